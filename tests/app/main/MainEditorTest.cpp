/*
 * Tests the profile editor session and profile deletion on a main state that starts with the one
 * saved profile "Mzdy". A new profile joins the list only when saved, and a changed password must
 * be confirmed through a question. A rename is checked, then moves the profile's file, log, stamp
 * and archives, or says why they stay. The ui fake records each shown box and prompt and feeds
 * queued answers and input.
 */
#include "app/core/main/ProfileDeletion.h"
#include "app/core/main/ProfileEditSession.h"
#include "app/core/profiles/ProfilePassword.h"
#include "app/core/restore/NewestArchive.h"
#include "app/support/MainFixture.h"
#include "platform/AtomicFile.h"

#include <filesystem>

using namespace kd;
using namespace kd::test;

namespace {

bool exists(const std::string& path) {
    return std::filesystem::exists(path);
}

// Builds an in-memory record only; nothing is written, so the profile has no file.
std::unique_ptr<TObjektZal> profile(const std::string& name, std::uint8_t versions = 0) {
    auto record = std::make_unique<TObjektZal>();
    record->Name = name;
    record->VersionsKept = versions;
    return record;
}

class MainEditorTest : public MainStateFixture {
protected:
    // Writes Mzdy's file, builds the state and activates it, so the list starts with the single
    // row "Mzdy".
    MainEditorTest() {
        writeProfile("Mzdy");
        create();
        state.FormActivate();
    }

    // Member initialisation runs before the constructor body, so the session is built before the
    // profile is written and the state created.
    ProfileEditSession session{state};
};

} // namespace

TEST_F(MainEditorTest, NewProfileJoinsTheListOnlyWhenSaved) {
    state.settings.InitDestDir = "/mnt/zalohy";
    ProfileEditorValues values = session.NewProfileDefaults();
    // The default target comes from the InitDestDir setting; the list stays at one row until a
    // save.
    EXPECT_EQ(values.targetDir, "/mnt/zalohy");
    EXPECT_EQ(state.profiles.count(), 1);
    session.Cancel();
    EXPECT_EQ(state.profiles.count(), 1);
    EXPECT_FALSE(session.active());

    values = session.NewProfileDefaults();
    values.name = "Archiv";
    values.password = "abc";
    // No input is queued, so the question's answer does not match and nothing is confirmed.
    ASSERT_TRUE(session.ConfirmPassword("abc") == false); // nothing typed in the question
    ui.inputNext("abc");
    EXPECT_TRUE(session.ConfirmPassword("abc"));
    const auto result = session.SaveProfileEditor(values);
    ASSERT_EQ(result.outcome, ProfileEditSession::SaveOutcome::Saved);
    // "Archiv" sorts before "Mzdy", so the new row is 0.
    EXPECT_EQ(result.row, 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"Archiv", "Mzdy"}));
    EXPECT_EQ(decodeStoredPassword(state.profiles.record(0).Password), "abc");
    EXPECT_TRUE(exists(dir.file("Archiv.lus")));
}

TEST_F(MainEditorTest, OkWithoutConfirmingKeepsThePasswordAndAChangedOneIsAskedFor) {
    state.profiles.record(0).Password = encodeStoredPassword("stare");
    SaveProfile(state.profiles.record(0), dir.path());
    // The password loaded into the editor is the stored one decoded. Saving it unchanged asks no
    // question.
    ProfileEditorValues values = session.LoadProfileEditor(0);
    EXPECT_EQ(values.password, "stare");
    values.description = "nový popis";
    EXPECT_EQ(session.SaveProfileEditor(values).outcome, ProfileEditSession::SaveOutcome::Saved);
    EXPECT_TRUE(ui.prompts.empty());
    EXPECT_EQ(decodeStoredPassword(state.profiles.record(0).Password), "stare");
    EXPECT_EQ(state.profiles.texts(0)[1], "nový popis");

    // A changed password that the question does not confirm is not saved.
    values = session.LoadProfileEditor(0);
    values.password = "nove";
    // A confirmation that differs refuses the save. Queuing the same text next lets the same
    // values save, as the reload shows.
    ui.inputNext("jine");
    EXPECT_EQ(session.SaveProfileEditor(values).outcome,
              ProfileEditSession::SaveOutcome::PasswordNotConfirmed);
    ui.inputNext("nove");
    EXPECT_EQ(session.SaveProfileEditor(values).outcome, ProfileEditSession::SaveOutcome::Saved);
    TObjektZal reloaded;
    LoadProfile(reloaded, dir.path(), "Mzdy");
    EXPECT_EQ(decodeStoredPassword(reloaded.Password), "nove");
}

TEST_F(MainEditorTest, NonAsciiPasswordIsRefusedWithAMessage) {
    session.LoadProfileEditor(0);
    // A non-ASCII password is refused before any question, with the rule text in a box.
    EXPECT_FALSE(session.ConfirmPassword("heslíčko"));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, passwordRuleText("CZ"));
    EXPECT_TRUE(ui.prompts.empty());
}

TEST_F(MainEditorTest, RenameIsCheckedAndWritesTheNewFileFirst) {
    writeProfile("Sklad");
    state.profiles.add(profile("Sklad"));
    dir.write("Mzdy.txt", "7.3.2024\r\n9:00:00\r\n");
    dir.write("Mzdy.log", "log");

    ProfileEditorValues values = session.LoadProfileEditor(state.profiles.findByName("Mzdy"));
    // An empty name, one with a slash, "..", and another profile's name in any letter case are
    // each refused with one box, and Mzdy's file stays.
    for (const char* bad : {"", "a/b", "..", "SKLAD"}) {
        values.name = bad;
        EXPECT_EQ(session.SaveProfileEditor(values).outcome,
                  ProfileEditSession::SaveOutcome::Refused)
            << bad;
    }
    EXPECT_EQ(ui.shown.size(), 4u);
    EXPECT_TRUE(exists(dir.file("Mzdy.lus")));

    values.name = "Mzdy2024";
    // A valid rename moves the profile's file, log and stamp to the new name, keeps the row count
    // and shows no box.
    const auto result = session.SaveProfileEditor(values);
    ASSERT_EQ(result.outcome, ProfileEditSession::SaveOutcome::Saved);
    EXPECT_EQ(state.profiles.record(result.row).Name, "Mzdy2024");
    EXPECT_EQ(state.profiles.count(), 2);
    EXPECT_TRUE(exists(dir.file("Mzdy2024.lus")));
    EXPECT_FALSE(exists(dir.file("Mzdy.lus")));
    EXPECT_TRUE(exists(dir.file("Mzdy2024.log")));
    EXPECT_TRUE(exists(dir.file("Mzdy2024.txt")));
    EXPECT_EQ(ui.shown.size(), 4u);
}

// Renaming "alpha" takes its versions, parts, program, ".zfc", log and stamp to the
// new name, but not "alpha3.zip", the archive of the profile "alpha3" beside it; the
// renamed profile finds its newest archive again.
TEST_F(MainEditorTest, RenameTakesTheProfilesOwnArchivesAlong) {
    const std::string target = dir.file("zalohy");
    // These are the profile's versions, part set, program, ".zfc" and other files of its own, plus
    // files of other names. "alpha3.zip" belongs to the profile "alpha3".
    for (const char* file : {"alpha1.zip", "alpha2.001", "alpha2.002", "alpha2.exe", "alpha2.zfc",
                             "alpha_2024_3_7_10_0_0.zip", ".alpha1.zip.Ab12Cd", "alpha3.zip",
                             "alphabet.zip", "beta1.zip"})
        dir.write(std::string("zalohy/") + file, file);
    for (const auto& [name, versions] : {std::pair{"alpha", 2}, {"alpha3", 0}}) {
        TObjektZal record;
        record.Name = name;
        record.Masks = "*";
        record.TargetDir = target + "/";
        record.VersionsKept = static_cast<std::uint8_t>(versions);
        SaveProfile(record, dir.path());
    }
    dir.write("alpha.txt", "7.3.2024\r\n9:00:00\r\n");
    dir.write("alpha.log", "log");
    state.loadProfiles();

    ProfileEditorValues values = session.LoadProfileEditor(state.profiles.findByName("alpha"));
    values.name = "Delta";
    ASSERT_EQ(session.SaveProfileEditor(values).outcome, ProfileEditSession::SaveOutcome::Saved);
    EXPECT_TRUE(ui.shown.empty());
    for (const char* file : {"Delta1.zip", "Delta2.001", "Delta2.002", "Delta2.exe", "Delta2.zfc",
                             "Delta_2024_3_7_10_0_0.zip", ".Delta1.zip.Ab12Cd", "alpha3.zip",
                             "alphabet.zip", "beta1.zip"})
        EXPECT_TRUE(exists(target + "/" + file)) << file;
    EXPECT_FALSE(exists(target + "/alpha1.zip"));
    EXPECT_TRUE(exists(dir.file("Delta.log")));
    EXPECT_TRUE(exists(dir.file("Delta.txt")));
    EXPECT_FALSE(exists(dir.file("alpha.txt")));
    const TObjektZal& renamed = state.profiles.record(state.profiles.findByName("Delta"));
    // Column 7 still shows a last run, so the stamp moved with the rest.
    EXPECT_NE(state.profiles.texts(state.profiles.rowOf(&renamed))[7], " "); // it has run
    const auto newest = findNewestArchive(renamed);
    ASSERT_TRUE(newest);
    // The newest archive, version 2 of the part set, is found under the new name.
    EXPECT_EQ(newest->version, 2);
}

// Where the archives cannot follow (a target out of reach, a new name that another
// profile's archives take), they and the log stay, the stamp goes and a box says why.
TEST_F(MainEditorTest, RenameThatCannotTakeTheArchivesAlongSaysSoAndDropsTheStamp) {
    dir.write("zalohy/Mzdy1.zip", "version 1");
    ProfileEditorValues values = session.LoadProfileEditor(0);
    values.targetDir = dir.file("zalohy");
    values.versions = "3";
    // Sets the target and the number of versions first, so "Mzdy1.zip" is one of the profile's
    // archives.
    ASSERT_EQ(session.SaveProfileEditor(values).outcome, ProfileEditSession::SaveOutcome::Saved);
    state.profiles.add(profile("Mzdy21"));
    // "Mzdy21" exists only in memory, with the same target spelled with a trailing slash.
    state.profiles.record(state.profiles.findByName("Mzdy21")).TargetDir = dir.file("zalohy/");
    dir.write("Mzdy.txt", "7.3.2024\r\n9:00:00\r\n");
    dir.write("Mzdy.log", "log");

    // "Mzdy1.zip" would become "Mzdy21.zip", which the profile "Mzdy21" owns (the
    // editor warns of the names, too).
    values = session.LoadProfileEditor(state.profiles.findByName("Mzdy"));
    values.name = "Mzdy2";
    // The save itself succeeds, and only the box tells that the archives and log stayed.
    ASSERT_EQ(session.SaveProfileEditor(values).outcome, ProfileEditSession::SaveOutcome::Saved);
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.back().caption, "Upozornění");
    EXPECT_EQ(ui.shown.back().text,
              "Profil je přejmenován, ale jeho zálohy a protokol zůstaly pod původním označením "
              "\"Mzdy\": jméno patří archivu jiného profilu: " +
                  dir.file("zalohy/Mzdy21.zip") +
                  ". Pod novým označením profil ještě neproběhl: spusťte zálohu ručně, plánované "
                  "zálohy začnou až po ní.");
    EXPECT_TRUE(exists(dir.file("zalohy/Mzdy1.zip")));
    EXPECT_TRUE(exists(dir.file("Mzdy.log")));
    // The stamp is removed under both names, so column 7 shows " " and the profile counts as not
    // run.
    EXPECT_FALSE(exists(dir.file("Mzdy.txt")));
    EXPECT_FALSE(exists(dir.file("Mzdy2.txt")));
    EXPECT_EQ(state.profiles.texts(state.profiles.findByName("Mzdy2"))[7], " ");

    // In English, for a target that cannot be reached.
    LanguageCode = "EN";
    // Switches the language, so the box for an unreachable target comes in English.
    ResourceStrings.LoadLanguage("EN");
    dir.write("Mzdy2.txt", "7.3.2024\r\n9:00:00\r\n");
    values = session.LoadProfileEditor(state.profiles.findByName("Mzdy2"));
    values.targetDir = dir.file("odpojeny");
    ASSERT_EQ(session.SaveProfileEditor(values).outcome, ProfileEditSession::SaveOutcome::Saved);
    ui.shown.clear();
    values = session.LoadProfileEditor(state.profiles.findByName("Mzdy2"));
    values.name = "Mzdy9";
    ASSERT_EQ(session.SaveProfileEditor(values).outcome, ProfileEditSession::SaveOutcome::Saved);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text,
              "The profile is renamed, but its backups and log stay under its former name "
              "\"Mzdy2\": the target directory cannot be reached: " +
                  dir.file("odpojeny") +
                  " (No such file or directory). Under its new name the profile has not run "
                  "yet: start a backup by hand; scheduled backups begin after it.");
    EXPECT_FALSE(exists(dir.file("Mzdy2.txt")));
    EXPECT_FALSE(exists(dir.file("Mzdy9.txt")));
}

TEST_F(MainEditorTest, MaskFieldWithoutAMaskIsRefusedWithAMessage) {
    ProfileEditorValues values = session.LoadProfileEditor(0);
    const std::string saved = readWholeFile(dir.file("Mzdy.lus"));
    // A field whose pieces, split at ";" and blanks, hold no mask is refused, and both the file
    // and the record keep "*.*". ";*.doc" holds one mask and is stored as typed.
    for (const char* none : {"", ";", " ; ;"}) {
        values.masks = none;
        EXPECT_EQ(session.SaveProfileEditor(values).outcome,
                  ProfileEditSession::SaveOutcome::Refused)
            << none;
    }
    ASSERT_EQ(ui.shown.size(), 3u);
    EXPECT_EQ(ui.shown[0].text, "Filtr souborů je prázdný: zadejte alespoň jednu masku souborů "
                                "(například *.*), jinak by záloha nic neuložila.");
    EXPECT_EQ(ui.shown[0].caption, "Upozornění");
    EXPECT_EQ(readWholeFile(dir.file("Mzdy.lus")), saved);
    EXPECT_EQ(state.profiles.record(0).Masks, "*.*");

    values.masks = ";*.doc";
    EXPECT_EQ(session.SaveProfileEditor(values).outcome, ProfileEditSession::SaveOutcome::Saved);
    EXPECT_EQ(state.profiles.record(0).Masks, ";*.doc");
}

TEST_F(MainEditorTest, DeleteAnsweredNoKeepsEverythingAndYesRemovesFileStampAndRow) {
    dir.write("Mzdy.txt", "stamp");
    dir.write("Mzdy.log", "log");
    // "No" removes nothing. "Yes" removes the file, the stamp and the row, but the log stays.
    ui.answerNext(MsgAnswer::No);
    EXPECT_FALSE(DeleteProfile(state, 0));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Opravdu chcete smazat nastavení \"Mzdy\"");
    EXPECT_EQ(ui.shown[0].caption, "Dotaz");
    EXPECT_EQ(state.profiles.count(), 1);
    EXPECT_TRUE(exists(dir.file("Mzdy.lus")));
    EXPECT_TRUE(exists(dir.file("Mzdy.txt")));

    ui.answerNext(MsgAnswer::Yes);
    EXPECT_TRUE(DeleteProfile(state, 0));
    EXPECT_EQ(state.profiles.count(), 0);
    EXPECT_FALSE(exists(dir.file("Mzdy.lus")));
    EXPECT_FALSE(exists(dir.file("Mzdy.txt")));
    EXPECT_TRUE(exists(dir.file("Mzdy.log")));
}

TEST_F(MainEditorTest, DeletingAProfileWhoseFileIsGoneSaysSoAndKeepsTheRow) {
    // With the file gone no question is asked: a box says so and the row is kept.
    std::filesystem::remove(dir.file("Mzdy.lus"));
    EXPECT_FALSE(DeleteProfile(state, 0));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Nastavení \"Mzdy\" již neexistuje, nelze smazat");
    EXPECT_EQ(state.profiles.count(), 1);
}

TEST_F(MainEditorTest, ListSortsByTextIgnoringLetterCase) {
    const auto add = [&](const char* name, std::uint8_t versions) {
        state.profiles.add(profile(name, versions));
    };
    add("beta", 9);
    add("Alfa", 10);
    add("gama", 2);
    EXPECT_EQ(names(), (std::vector<std::string>{"Alfa", "beta", "gama", "Mzdy"}));
    // Mzdy's text in that column sorts before "10", so it comes first.
    state.profiles.sortBy(5); // "Počet indexů": as text, so "10" before "2" before "9"
    EXPECT_EQ(names(), (std::vector<std::string>{"Mzdy", "Alfa", "gama", "beta"}));
    // "1" sorts after Mzdy's text and before "10", so "delta" is row 1.
    add("delta", 1); // a new row goes to its place in the current order
    EXPECT_EQ(names()[1], "delta");
}

// "Mzdy3" beside "Mzdy" in one target: version 3 of one is the other's archive name.
TEST_F(MainEditorTest, NameThatIsAnotherWithDigitsInTheSameTargetIsWarnedOfAndSaved) {
    ProfileEditorValues values = session.LoadProfileEditor(0);
    values.targetDir = dir.file("zalohy");
    ASSERT_EQ(session.SaveProfileEditor(values).outcome, ProfileEditSession::SaveOutcome::Saved);
    ASSERT_TRUE(ui.shown.empty());

    // Only "Mzdy3" is "Mzdy" followed by digits. "Mzdy_3", "Mzdy3a" and "Mzd" are saved without a
    // warning. The trailing slash still counts as the same target.
    for (const char* name : {"Mzdy3", "Mzdy_3", "Mzdy3a", "Mzd"}) {
        values = session.NewProfileDefaults();
        values.name = name;
        values.targetDir = dir.file("zalohy") + "/"; // the same, spelled otherwise
        ASSERT_EQ(session.SaveProfileEditor(values).outcome, ProfileEditSession::SaveOutcome::Saved)
            << name;
    }
    ASSERT_EQ(ui.shown.size(), 1u); // only for "Mzdy3"
    EXPECT_NE(ui.shown[0].text.find("Profil \"Mzdy\" zálohuje do stejného adresáře"),
              std::string::npos)
        << ui.shown[0].text;
    EXPECT_NE(ui.shown[0].text.find("\"Mzdy3.zip\""), std::string::npos);
    EXPECT_TRUE(exists(dir.file("Mzdy3.lus")));

    values = session.NewProfileDefaults();
    values.name = "Mzdy12";
    // Digits after the name bring no warning when the target differs.
    values.targetDir = dir.file("jinam"); // another target
    ASSERT_EQ(session.SaveProfileEditor(values).outcome, ProfileEditSession::SaveOutcome::Saved);
    EXPECT_EQ(ui.shown.size(), 1u);
}
