/*
 * Tests profile naming and renaming. checkProfileName classifies a candidate name against the
 * other profiles' names, and sameProfileName and foldedProfileName compare names without regard to
 * letter case. saveProfileRenamed writes the profile under its new name and moves the stamp
 * (.txt), the log (.log) and any listed archives along with it. It returns a list of problems for
 * what it could not do, and throws when the new name cannot be used. The OldProfile fixture sets
 * up an "Old" profile with all of these files so each rename path starts from the same state.
 */
#include "app/core/profiles/ProfileRename.h"
#include "app/core/profiles/ProfileName.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kd;
using kd::test::TempDir;

namespace {

namespace fs = std::filesystem;

// Builds a record with only Name and Description set, which is all the rename and load checks
// below read.
TObjektZal profile(const std::string& name, const std::string& description = "") {
    TObjektZal r;
    r.Name = name;
    r.Description = description;
    return r;
}

std::string readFile(const TempDir& dir, const std::string& name) {
    return readWholeFile(dir.file(name));
}

// Renders a message id as "<id>" (10009 gives "<10009>"), so a test can see which ids
// describeProfileFileProblem picks and where it puts the surrounding text.
std::string messageText(int id) {
    return std::string("<").append(std::to_string(id)) + ">";
}

} // namespace

// Each kind of problem appears here: both path separators, a dot anywhere in the name ("x.y" as
// well as ".."), and a clash that ignores case ("DOKUMENTY" against "Dokumenty").
TEST(ProfileName, ChecksTheNameBeforeItBecomesAFileName) {
    const std::vector<std::string> others = {"Dokumenty", "Fotky"};
    EXPECT_EQ(checkProfileName("Účetnictví 2024", others), ProfileNameProblem::None);
    EXPECT_EQ(checkProfileName("", others), ProfileNameProblem::Empty);
    EXPECT_EQ(checkProfileName("a/b", others), ProfileNameProblem::Separator);
    EXPECT_EQ(checkProfileName("a\\b", others), ProfileNameProblem::Separator);
    EXPECT_EQ(checkProfileName("..", others), ProfileNameProblem::Dot);
    EXPECT_EQ(checkProfileName("x.y", others), ProfileNameProblem::Dot);
    EXPECT_EQ(checkProfileName("DOKUMENTY", others), ProfileNameProblem::Clash);
    EXPECT_EQ(checkProfileName("fotky", others), ProfileNameProblem::Clash);

    // None yields no text, and Dot must read differently in SK and CZ, so the language argument is
    // really used.
    EXPECT_EQ(profileNameProblemText(ProfileNameProblem::None, "x", "CZ"), "");
    EXPECT_EQ(profileNameProblemText(ProfileNameProblem::Clash, "fotky", "EN"),
              "A profile with this name already exists: fotky");
    EXPECT_NE(profileNameProblemText(ProfileNameProblem::Dot, "", "SK"),
              profileNameProblemText(ProfileNameProblem::Dot, "", "CZ"));
}

// Folding reaches past ASCII: Czech and Slovak capitals match their small forms and "ß" matches
// "SS", but accents stay, so "Data" and "Dáta" differ.
TEST(ProfileName, ComparesWithoutRegardToTheCaseOfCzechSlovakAndEnglishLetters) {
    EXPECT_TRUE(sameProfileName("účetnictví", "Účetnictví"));
    EXPECT_TRUE(sameProfileName("ÚČETNICTVÍ", "účetnictví"));
    EXPECT_TRUE(sameProfileName("Žluťoučký kůň ďábelsky úpěl", "ŽLUŤOUČKÝ KŮŇ ĎÁBELSKY ÚPĚL"));
    EXPECT_TRUE(sameProfileName("ľúbostná pieseň ĺ ŕ ä ô", "ĽÚBOSTNÁ PIESEŇ Ĺ Ŕ Ä Ô"));
    EXPECT_TRUE(sameProfileName("Straße", "STRASSE"));
    EXPECT_FALSE(sameProfileName("Data", "Dáta"));
    EXPECT_FALSE(sameProfileName("Data", "Data2"));
    EXPECT_EQ(checkProfileName("ÚČTY", {"účty"}), ProfileNameProblem::Clash);
    // A name that is no UTF-8 (Windows-1250 bytes) still compares by A-Z.
    EXPECT_TRUE(sameProfileName("\xDA\xE8ty", "\xDA\xE8TY"));
}

// Python's str.casefold() is the oracle, over every letter of both code pages with its
// capital and small forms (those of the Latin blocks).
TEST(ProfileName, FoldsEveryLetterOfTheCodePagesAsUnicodeDoes) {
    std::string table;
    // Python prints every letter of both code pages in each of its forms, keeping only code points
    // below 0x180, each followed by a tab and its casefold; the command must exit with 0.
    ASSERT_EQ(0, kd::test::runCommand(
                     "python3 -c \"\nfor cp in ('cp1250', 'cp852'):\n"
                     "  for b in range(256):\n"
                     "    c = bytes([b]).decode(cp, 'replace')\n"
                     "    if c.isalpha():\n"
                     "      for x in (c, c.upper(), c.lower()):\n"
                     "        if max(map(ord, x)) < 0x180:\n"
                     "          print(x + '\\t' + x.casefold())\n\"",
                     &table));
    int letters = 0;
    // Each printed line ends in a newline, so every find succeeds and start steps past the last
    // line to end the loop.
    for (std::size_t start = 0; start < table.size();) {
        const std::size_t end = table.find('\n', start);
        const std::string line = table.substr(start, end - start);
        start = end + 1;
        const std::size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos);
        // The failing line is streamed so a wrong fold names its letter.
        EXPECT_EQ(foldedProfileName(line.substr(0, tab)), line.substr(tab + 1)) << line;
        ++letters;
    }
    // Guards against an empty or cut-short table: more than 360 lines must have been compared.
    EXPECT_GT(letters, 3 * 120);
}

TEST(ProfileRename, WritesTheNewFileMovesTheStampAndRemovesTheOldFile) {
    TempDir dir;
    SaveProfile(profile("Old"), dir.path());
    dir.write("Old.txt", "1.2.2024\r\n10:00:00\r\n");
    dir.write("Old.log", "log");

    // With no archives to move, the profile file, stamp and log all take the new name and no
    // problem is reported.
    const auto problems = saveProfileRenamed(profile("New", "renamed"), dir.path(), "Old");
    EXPECT_TRUE(problems.empty());
    EXPECT_FALSE(fs::exists(dir.file("Old.lus")));
    EXPECT_FALSE(fs::exists(dir.file("Old.txt")));
    EXPECT_TRUE(fs::exists(dir.file("New.txt")));
    EXPECT_FALSE(fs::exists(dir.file("Old.log")));
    EXPECT_EQ(readFile(dir, "New.log"), "log");
    TObjektZal loaded;
    LoadProfile(loaded, dir.path(), "New");
    EXPECT_EQ(loaded.Description, "renamed");
}

// The archives, the log and the stamp belong together: all take the new name, or all
// keep the old one and the stamp goes, so that the renamed profile starts afresh.
// "Old" with its stamp, log, a version and a part in target/.
class OldProfile {
public:
    OldProfile() {
        SaveProfile(profile("Old"), dir.path());
        dir.write("Old.txt", "stamp");
        dir.write("Old.log", "log");
        dir.write("target/Old1.zip", "version 1");
        dir.write("target/Old2.001", "part 1");
    }
    // ArchiveMoves pairs each archive with its new path and carries a reason; a non-empty reason
    // stops every move before any is tried.
    std::vector<ProfileFileProblem> renameToNew(const std::string& obstacle = "") {
        const ArchiveMoves archives{
            {{dir.file("target/Old1.zip"), dir.file("target/New1.zip")},
             {dir.file("target/Old2.001"), dir.file("target/New2.001")}},
            obstacle};
        return saveProfileRenamed(profile("New"), dir.path(), "Old", archives);
    }
    std::string read(const std::string& name) const { return readFile(dir, name); }
    bool exists(const std::string& name) const { return fs::exists(dir.file(name)); }
    // Everything under the old name but the stamp, which is dropped.
    void expectKeptUnderTheOldName() const {
        EXPECT_EQ(read("Old.log"), "log");
        EXPECT_EQ(read("target/Old1.zip"), "version 1");
        EXPECT_FALSE(exists("target/New1.zip"));
        EXPECT_FALSE(exists("Old.txt"));
        EXPECT_FALSE(exists("New.txt"));
        EXPECT_TRUE(exists("New.lus"));
        EXPECT_FALSE(exists("Old.lus"));
    }

    TempDir dir;
};

// The archives, the log and the stamp belong together: all take the new name, or all
// keep the old one and the stamp goes, so that the renamed profile starts afresh.
TEST(ProfileRename, ArchivesLogAndStampTakeTheNewNameTogetherOrNotAtAll) {
    OldProfile moved;
    EXPECT_TRUE(moved.renameToNew().empty());
    EXPECT_EQ(moved.read("target/New1.zip"), "version 1");
    EXPECT_EQ(moved.read("target/New2.001"), "part 1");
    EXPECT_EQ(moved.read("New.log"), "log");
    EXPECT_EQ(moved.read("New.txt"), "stamp");
    EXPECT_FALSE(moved.exists("target/Old1.zip"));
    EXPECT_FALSE(moved.exists("Old.lus"));

    // A new name taken by another file: nothing moves, nothing is written over.
    OldProfile taken;
    // New.log already belongs to another file, so the whole group stays put and the reason names
    // the file in the way.
    taken.dir.write("New.log", "someone else's");
    auto problems = taken.renameToNew();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], (ProfileFileProblem{ProfileFileProblem::Kind::KeptUnderOldName, "Old",
                                               "soubor již existuje: " + taken.dir.file("New.log")}));
    EXPECT_EQ(taken.read("New.log"), "someone else's");
    taken.expectKeptUnderTheOldName();
    // The message combines a fixed Czech text with the old name and the reason, under the caption
    // id 10009.
    const MessageBoxText box = describeProfileFileProblem(problems[0], messageText);
    EXPECT_EQ(box.caption, "<10009>");
    EXPECT_EQ(box.text, "Profil je přejmenován, ale jeho zálohy a protokol zůstaly pod původním "
                        "označením \"Old\": soubor již existuje: " +
                            taken.dir.file("New.log") +
                            ". Pod novým označením profil ještě neproběhl: spusťte zálohu ručně, "
                            "plánované zálohy začnou až po ní.");

    // A move that fails undoes those made before it.
    OldProfile failing;
    // Removing the second archive makes its move fail after the first one has succeeded, so seeing
    // Old1.zip back and New1.zip absent proves the undo.
    fs::remove(failing.dir.file("target/Old2.001"));
    problems = failing.renameToNew();
    ASSERT_EQ(problems.size(), 1u);
    // rfind with position 0 checks only the prefix, since the text after "(" depends on the
    // system's error message.
    EXPECT_EQ(problems[0].reason.rfind(
                  "soubor nelze přejmenovat: " + failing.dir.file("target/Old2.001") + " (", 0),
              0u)
        << problems[0].reason;
    failing.expectKeptUnderTheOldName();

    // An obstacle the caller found keeps everything too.
    OldProfile unreachable;
    // The caller's reason is passed through word for word as the problem's reason.
    problems = unreachable.renameToNew("unreachable");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].reason, "unreachable");
    unreachable.expectKeptUnderTheOldName();
}

// A change of case only must not count as a clash with the profile itself, and it must leave no
// file under the old spelling.
TEST(ProfileRename, ChangingOnlyTheLetterCaseRenames) {
    TempDir dir;
    SaveProfile(profile("abc"), dir.path());
    EXPECT_TRUE(saveProfileRenamed(profile("ABC"), dir.path(), "abc").empty());
    EXPECT_TRUE(fs::exists(dir.file("ABC.lus")));
    EXPECT_FALSE(fs::exists(dir.file("abc.lus")));
}

// A clash with another profile, a separator or an empty name all throw before anything is written:
// Two keeps its description and One.lus stays.
TEST(ProfileRename, RefusesToOverwriteAnotherProfileOrAnInvalidName) {
    TempDir dir;
    SaveProfile(profile("One", "first"), dir.path());
    SaveProfile(profile("Two", "second"), dir.path());
    EXPECT_THROW(saveProfileRenamed(profile("Two", "first"), dir.path(), "One"), Exception);
    EXPECT_THROW(saveProfileRenamed(profile("../Two"), dir.path(), "One"), Exception);
    EXPECT_THROW(saveProfileRenamed(profile(""), dir.path(), "One"), Exception);
    TObjektZal two;
    LoadProfile(two, dir.path(), "Two");
    EXPECT_EQ(two.Description, "second");
    EXPECT_TRUE(fs::exists(dir.file("One.lus")));
}

TEST(ProfileRename, KeepsTheOldFileWhenTheNewOneCannotBeWritten) {
    TempDir dir;
    SaveProfile(profile("Old", "kept"), dir.path());
    dir.write("Old.txt", "stamp");
    // Writing the new file fails here, so nothing may be removed first: both the old profile and
    // its stamp must still be there afterwards.
    const std::string tooLong(300, 'x'); // longer than a file name may be
    EXPECT_THROW(saveProfileRenamed(profile(tooLong), dir.path(), "Old"), Exception);
    TObjektZal old;
    LoadProfile(old, dir.path(), "Old");
    EXPECT_EQ(old.Description, "kept");
    EXPECT_TRUE(fs::exists(dir.file("Old.txt")));
}

TEST(ProfileRename, MissingOldFileIsReportedAndTheNewOneSaved) {
    TempDir dir;
    // The new file is still saved when the old one cannot be found, and the absence is reported as
    // a Missing problem.
    const auto problems = saveProfileRenamed(profile("New"), dir.path(), "Gone");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], (ProfileFileProblem{ProfileFileProblem::Kind::Missing, "Gone"}));
    EXPECT_TRUE(fs::exists(dir.file("New.lus")));
    const MessageBoxText box = describeProfileFileProblem(problems[0], messageText);
    EXPECT_EQ(box.caption, "<10009>");
    // The old name sits between the two message ids 11004 and 11005.
    EXPECT_EQ(box.text, "<11004>Gone<11005>");

    // CannotDelete uses a different caption id, and its text puts the file name after a single id.
    const MessageBoxText cannot = describeProfileFileProblem(
        {ProfileFileProblem::Kind::CannotDelete, "Old.lus"}, messageText);
    EXPECT_EQ(cannot.caption, "<20000>");
    EXPECT_EQ(cannot.text, "<11003>Old.lus");
}

TEST(ProfileRename, SavingUnderTheSameNameJustSaves) {
    TempDir dir;
    dir.write("Same.txt", "stamp");
    // An empty old name, or one equal to the new name, is a plain save: no problem is reported and
    // the stamp stays.
    EXPECT_TRUE(saveProfileRenamed(profile("Same", "v1"), dir.path(), "").empty());
    EXPECT_TRUE(saveProfileRenamed(profile("Same", "v2"), dir.path(), "Same").empty());
    TObjektZal r;
    LoadProfile(r, dir.path(), "Same");
    EXPECT_EQ(r.Description, "v2");
    EXPECT_TRUE(fs::exists(dir.file("Same.txt")));
}
