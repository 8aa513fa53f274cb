// Profiles whose runs store part of the tree restore from every archive they wrote,
// oldest first, each file from the newest archive that holds it.
#include "app/core/logs/RunLogs.h"
#include "app/core/restore/ArchiveChain.h"
#include "app/support/RestoreFixture.h"

#include <gmock/gmock.h>

namespace kd::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

class RestoreChainTest : public RestoreFixture {
protected:
    RestoreChainTest() {
        dir.write("Nastaven.txt", "ZALOHA=BEZDOT\r\n");
        // The files as the first run finds them, an hour before it.
        touch("src", "2024-03-07 09:00");
    }
    // Sets the modification time of the file (or every file below the directory).
    void touch(const std::string& name, const std::string& when) {
        ASSERT_EQ(0, runCommand("find '" + dir.file(name) + "' -exec touch -d '" + when + "' {} +"));
    }
    void edit(const std::string& name, const std::string& text, const std::string& when) {
        dir.write(name, text);
        touch(name, when);
    }
    // The profile "Data" of the kind and versions given, loaded.
    TObjektZal& profile(std::uint8_t kind, std::uint8_t versions, std::int16_t ageDays = 0) {
        addProfile("", versions);
        create();
        TObjektZal& record = state.profiles.record(0);
        record.BackupKind = kind;
        record.AgeDays = ageDays;
        return record;
    }
    void run(TObjektZal& record) {
        ASSERT_EQ(runs_.RunBackup(record, 0), RunResult::Complete);
        clock.advance(std::chrono::hours(1));
    }
    // Three runs: all files, then an edited and a new file, then two edited files.
    void threeRuns(TObjektZal& record) {
        run(record);
        edit("src/readme.txt", "v2\n", "2024-03-07 10:30");
        edit("src/new.txt", "new\n", "2024-03-07 10:30");
        run(record);
        edit("src/docs/letter.txt", "letter v3", "2024-03-07 11:30");
        edit("src/readme.txt", "v3\n", "2024-03-07 11:40");
        run(record);
    }
    void loseTheTree() { fs::remove_all(dir.file("src")); }
    // The profile's log from the restore's header on (the runs' lines come before).
    std::string restoreLog() {
        const std::string log = read("Data.log");
        return log.substr(std::min(log.rfind("Obnova souborů :"), log.size()));
    }
    // The tree as the third run left it.
    void expectTheLastRunsTree() {
        EXPECT_EQ(read("src/readme.txt"), "v3\n");
        EXPECT_EQ(read("src/docs/letter.txt"), "letter v3");
        EXPECT_EQ(read("src/new.txt"), "new\n");
        EXPECT_EQ(read("src/docs/deep/table.csv"), read("orig/docs/deep/table.csv"));
        EXPECT_EQ(read("src/photo.jpg"), read("orig/photo.jpg"));
    }
    // Where each archive is named in the profile's log (npos when it is not).
    std::vector<std::size_t> namedAt(const std::string& log, const std::vector<std::string>& names) {
        std::vector<std::size_t> at;
        for (const std::string& name : names)
            at.push_back(log.find("Obnova z archivu: " + dir.file("target/" + name) + "\r\n"));
        return at;
    }
};

TEST_F(RestoreChainTest, ChangedSinceTheLastRunWithoutVersionsTakesEveryDatedArchive) {
    TObjektZal& record = profile(2, 0);
    threeRuns(record);
    const std::vector<std::string> archives = {"Data_2024_3_7_10_0_0.zip", "Data_2024_3_7_11_0_0.zip",
                                               "Data_2024_3_7_12_0_0.zip"};
    for (const std::string& archive : archives)
        ASSERT_TRUE(fs::exists(dir.file("target/" + archive))) << archive;
    loseTheTree();
    EXPECT_EQ(restore.RestoreBackup(0), RunResult::Complete);
    expectTheLastRunsTree();
    const std::string log = restoreLog();
    const std::vector<std::size_t> at = namedAt(log, archives);
    ASSERT_NE(at[0], std::string::npos) << log;
    EXPECT_LT(at[0], at[1]);
    EXPECT_LT(at[1], at[2]);
    EXPECT_NE(at[2], std::string::npos);
    // Each file written once, from the newest archive holding it.
    EXPECT_EQ(log.find(dir.file("src/readme.txt")), log.rfind(dir.file("src/readme.txt")));
    EXPECT_LT(at[2], log.find(dir.file("src/readme.txt")));
    EXPECT_THAT(log, HasSubstr("Obnoveno souborů: 5\r\n"));
}

// The files the user changed after the last backup stay; one older than every copy
// comes back as the newest archive has it, not as an earlier one.
TEST_F(RestoreChainTest, YoungerThanDaysWithVersionsTakesTheVersionsInOrder) {
    TObjektZal& record = profile(1, 5, 1);
    threeRuns(record);
    EXPECT_EQ(restoreChain(record, ProfileArchives(record.TargetDir, record.Name)).size(), 3u);
    // The second and third runs store only files younger than a day: every file again.
    // Aged by two days, the next run stores only the file changed since.
    clock.advance(std::chrono::hours(48));
    edit("src/photo.jpg", "photo v4", "2024-03-09 13:00");
    run(record);
    ASSERT_TRUE(fs::exists(dir.file("target/Data4.zip")));

    edit("src/readme.txt", "stale\n", "2024-03-07 08:00");
    edit("src/new.txt", "mine, newer\n", "2024-03-09 15:00");
    fs::remove(dir.file("src/docs/letter.txt"));
    EXPECT_EQ(restore.RestoreBackup(0), RunResult::Complete);
    EXPECT_EQ(read("src/readme.txt"), "v3\n");
    EXPECT_EQ(read("src/docs/letter.txt"), "letter v3");
    EXPECT_EQ(read("src/photo.jpg"), "photo v4");
    EXPECT_EQ(read("src/new.txt"), "mine, newer\n");
    const std::string log = restoreLog();
    EXPECT_THAT(log, HasSubstr(run_log::padRight(dir.file("src/new.txt"), 40) +
                               "       ponechán, soubor je novější než v záloze\r\n"));
    const std::vector<std::size_t> at =
        namedAt(log, {"Data1.zip", "Data2.zip", "Data3.zip", "Data4.zip"});
    for (std::size_t i = 1; i < at.size(); ++i)
        EXPECT_LT(at[i - 1], at[i]) << i;
    EXPECT_NE(at.back(), std::string::npos);
}

// One archive of the chain that cannot be read leaves the files only it held missing
// or older: the others are restored, the archive is named, and the restore failed.
TEST_F(RestoreChainTest, DamagedArchiveOfTheChainIsNamedAndTheRestoreFails) {
    dir.write("Nastaven.txt", "");
    TObjektZal& record = profile(2, 3);
    threeRuns(record);
    dir.write("target/Data2.zip", "no archive at all");
    loseTheTree();
    ui.shown.clear();
    EXPECT_EQ(restore.RestoreBackup(0), RunResult::Failed);
    EXPECT_EQ(read("src/readme.txt"), "v3\n");
    EXPECT_EQ(read("src/docs/letter.txt"), "letter v3");
    EXPECT_FALSE(fs::exists(dir.file("src/new.txt"))); // only the damaged archive had it
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_THAT(ui.shown[0].text, HasSubstr("Obnova skončila, ale některé soubory obnovit nešlo."));
    EXPECT_THAT(ui.shown[0].text, HasSubstr(dir.file("target/Data2.zip") +
                                            ": archiv nelze přečíst, jeho soubory nejsou "
                                            "obnoveny: "));
    const std::string log = restoreLog();
    EXPECT_THAT(log, HasSubstr(run_log::padRight(dir.file("target/Data2.zip"), 40) +
                               "       nelze obnovit: archiv nelze přečíst"));
    const std::vector<std::size_t> at = namedAt(log, {"Data1.zip", "Data2.zip", "Data3.zip"});
    EXPECT_NE(at[0], std::string::npos);
    EXPECT_EQ(at[1], std::string::npos);
    EXPECT_NE(at[2], std::string::npos);
}

TEST_F(RestoreChainTest, FullProfileRestoresItsNewestArchiveAlone) {
    TObjektZal& record = profile(0, 3);
    threeRuns(record);
    EXPECT_EQ(restoreChain(record, ProfileArchives(record.TargetDir, record.Name)).size(), 1u);
    loseTheTree();
    EXPECT_EQ(restore.RestoreBackup(0), RunResult::Complete);
    expectTheLastRunsTree();
    const std::string log = restoreLog();
    EXPECT_EQ(namedAt(log, {"Data1.zip"})[0], std::string::npos);
    EXPECT_NE(namedAt(log, {"Data3.zip"})[0], std::string::npos);
}

} // namespace
} // namespace kd::test
