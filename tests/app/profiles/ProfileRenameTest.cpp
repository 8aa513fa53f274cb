#include "app/core/profiles/ProfileRename.h"
#include "app/core/profiles/ProfileName.h"
#include "platform/Exception.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kd;
using kd::test::TempDir;

namespace {

namespace fs = std::filesystem;

TObjektZal profile(const std::string& name, const std::string& description = "") {
    TObjektZal r;
    r.Name = name;
    r.Description = description;
    return r;
}

std::string messageText(int id) {
    return "<" + std::to_string(id) + ">";
}

} // namespace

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

    EXPECT_EQ(profileNameProblemText(ProfileNameProblem::None, "x", "CZ"), "");
    EXPECT_EQ(profileNameProblemText(ProfileNameProblem::Clash, "fotky", "EN"),
              "A profile with this name already exists: fotky");
    EXPECT_NE(profileNameProblemText(ProfileNameProblem::Dot, "", "SK"),
              profileNameProblemText(ProfileNameProblem::Dot, "", "CZ"));
}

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
    for (std::size_t start = 0; start < table.size();) {
        const std::size_t end = table.find('\n', start);
        const std::string line = table.substr(start, end - start);
        start = end + 1;
        const std::size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos);
        EXPECT_EQ(foldedProfileName(line.substr(0, tab)), line.substr(tab + 1)) << line;
        ++letters;
    }
    EXPECT_GT(letters, 3 * 120);
}

TEST(ProfileRename, WritesTheNewFileMovesTheStampAndRemovesTheOldFile) {
    TempDir dir;
    SaveProfile(profile("Old"), dir.path());
    dir.write("Old.txt", "1.2.2024\r\n10:00:00\r\n");
    dir.write("Old.log", "log");

    const auto problems = saveProfileRenamed(profile("New", "renamed"), dir.path(), "Old");
    EXPECT_TRUE(problems.empty());
    EXPECT_FALSE(fs::exists(dir.file("Old.lus")));
    EXPECT_FALSE(fs::exists(dir.file("Old.txt")));
    EXPECT_TRUE(fs::exists(dir.file("New.txt")));
    EXPECT_TRUE(fs::exists(dir.file("Old.log")));
    TObjektZal loaded;
    LoadProfile(loaded, dir.path(), "New");
    EXPECT_EQ(loaded.Description, "renamed");
}

TEST(ProfileRename, ChangingOnlyTheLetterCaseRenames) {
    TempDir dir;
    SaveProfile(profile("abc"), dir.path());
    EXPECT_TRUE(saveProfileRenamed(profile("ABC"), dir.path(), "abc").empty());
    EXPECT_TRUE(fs::exists(dir.file("ABC.lus")));
    EXPECT_FALSE(fs::exists(dir.file("abc.lus")));
}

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
    const std::string tooLong(300, 'x'); // longer than a file name may be
    EXPECT_THROW(saveProfileRenamed(profile(tooLong), dir.path(), "Old"), Exception);
    TObjektZal old;
    LoadProfile(old, dir.path(), "Old");
    EXPECT_EQ(old.Description, "kept");
    EXPECT_TRUE(fs::exists(dir.file("Old.txt")));
}

TEST(ProfileRename, MissingOldFileIsReportedAndTheNewOneSaved) {
    TempDir dir;
    const auto problems = saveProfileRenamed(profile("New"), dir.path(), "Gone");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], (ProfileFileProblem{ProfileFileProblem::Kind::Missing, "Gone"}));
    EXPECT_TRUE(fs::exists(dir.file("New.lus")));
    const MessageBoxText box = describeProfileFileProblem(problems[0], messageText);
    EXPECT_EQ(box.caption, "<10009>");
    EXPECT_EQ(box.text, "<11004>Gone<11005>");

    const MessageBoxText cannot = describeProfileFileProblem(
        {ProfileFileProblem::Kind::CannotDelete, "Old.lus"}, messageText);
    EXPECT_EQ(cannot.caption, "<20000>");
    EXPECT_EQ(cannot.text, "<11003>Old.lus");
}

TEST(ProfileRename, SavingUnderTheSameNameJustSaves) {
    TempDir dir;
    dir.write("Same.txt", "stamp");
    EXPECT_TRUE(saveProfileRenamed(profile("Same", "v1"), dir.path(), "").empty());
    EXPECT_TRUE(saveProfileRenamed(profile("Same", "v2"), dir.path(), "Same").empty());
    TObjektZal r;
    LoadProfile(r, dir.path(), "Same");
    EXPECT_EQ(r.Description, "v2");
    EXPECT_TRUE(fs::exists(dir.file("Same.txt")));
}
