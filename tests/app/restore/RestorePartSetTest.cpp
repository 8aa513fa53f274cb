// Restoring an archive split into numbered part files or spanned over disks when a
// part is missing, or the disk in the drive is not the one the restore needs: the log
// names the part or disk; status 2 with each entry that could not be restored named
// when the directory could be read, else status 1, never a partial restore that calls
// itself complete.
#include "app/support/RestoreFixture.h"

#include <gmock/gmock.h>

namespace kd::test {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

constexpr int kParts = 5;

class RestorePartSetTest : public RestoreFixture {
protected:
    RestorePartSetTest() {
        // Files of 30 KB in 64 KiB parts: most entries lie in a part of their own.
        for (int i = 0; i < 10; ++i)
            dir.write("src/big" + std::to_string(i) + ".bin",
                      std::string(30000, static_cast<char>('a' + i)) + std::to_string(i));
        EXPECT_EQ(0, runCommand("cd '" + dir.file("src") +
                                "' && zip -q -0 -s 64k -r ../set.zip . && cd .. && "
                                "for n in 1 2 3 4; do mv set.z0$n target/Data1.00$n; done && "
                                "mv set.zip target/Data1.005 && rm -r src && cp -a orig src"));
        EXPECT_TRUE(fs::exists(part(kParts)));
    }
    std::string part(int n) { return dir.file("target/Data1.00" + std::to_string(n)); }
    void addSetProfile(std::uint8_t splitMode) {
        addProfile("", 1, splitMode);
        create();
    }
    // The disks of a spanned set as a removable drive; only the listed parts are in it.
    void onlyDisks(std::initializer_list<int> parts) {
        volumes.addVolume(dir.file("target"), true);
        fs::create_directories(dir.file("disks"));
        for (int n = 1; n <= kParts; ++n)
            if (std::find(parts.begin(), parts.end(), n) == parts.end())
                fs::rename(part(n), dir.file("disks/" + std::to_string(n)));
    }
};

TEST_F(RestorePartSetTest, AMissingPartSpoilsOnlyTheEntriesItHoldsEachNamed) {
    addSetProfile(1);
    fs::remove(part(2));
    EXPECT_EQ(restore.RestoreBackup(0), RunResult::Incomplete);
    const RestoreOutcome& outcome = restore.LastOutcome();
    EXPECT_GT(outcome.failed, 0);
    EXPECT_GT(outcome.restored, outcome.failed);
    EXPECT_EQ(outcome.restored + outcome.failed + outcome.kept, engine.GetEntryCount());
    EXPECT_EQ(read("src/big7.bin"), std::string(30000, 'h') + "7"); // from the last part
    const std::string missing =
        "nelze obnovit: Chybí část 2 archivu rozděleného na části: " + part(2);
    const std::string log = read("Data.log");
    std::size_t named = 0;
    for (std::size_t at = log.find(missing); at != std::string::npos;
         at = log.find(missing, at + 1))
        ++named;
    EXPECT_EQ(named, static_cast<std::size_t>(outcome.failed));
}

TEST_F(RestorePartSetTest, WithoutTheLastPartNothingIsRestoredAndThePartIsNamed) {
    addSetProfile(1);
    fs::remove(part(kParts));
    EXPECT_THROW(restore.RestoreBackup(0), Exception);
    EXPECT_THAT(read("Data.log"),
                HasSubstr("Obnova nebyla dokončena: Chybí část 5 archivu rozděleného na části: " +
                          part(5)));
    EXPECT_TRUE(treeRestored()); // the source as it was: nothing written
}

TEST_F(RestorePartSetTest, AnEntryCutOffByTheEndOfTheLastPartIsNamedAndItsFileKept) {
    // The directory comes from the ".zfc" side file; the last part ends inside the data
    // of the set's last entry (big2.bin), whose file the restore would replace.
    addSetProfile(1);
    ASSERT_EQ(0, runCommand("cd '" + dir.file("target") + "' && python3 -c '" + R"(
import struct
last = open("Data1.005", "rb").read()
end = last.rfind(b"PK\x05\x06")
offset = struct.unpack("<L", last[end + 16:end + 20])[0]
open("Data1.zfc", "wb").write(last[offset:])
open("Data1.005", "wb").write(last[:last.rfind(b"PK\x03\x04") + 100])
)" + "'"));
    dir.write("src/big2.bin", "mine");
    ASSERT_EQ(0, runCommand("touch -d 2000-01-01 '" + dir.file("src") + "'/*.bin"));
    EXPECT_EQ(restore.RestoreBackup(0), RunResult::Incomplete);
    const RestoreOutcome& outcome = restore.LastOutcome();
    EXPECT_EQ(outcome.failed, 1);
    EXPECT_EQ(outcome.restored + outcome.failed + outcome.kept, engine.GetEntryCount());
    EXPECT_EQ(read("src/big2.bin"), "mine");
    EXPECT_EQ(read("src/big7.bin"), std::string(30000, 'h') + "7"); // on parts 4 and 5
    EXPECT_THAT(read("Data.log"), HasSubstr(run_log::padRight("big2.bin", 40) +
                                            "       nelze obnovit: archiv nelze dočíst, data "
                                            "souboru nejsou celá"));
}

TEST_F(RestorePartSetTest, ASpannedSetAsksForEachDiskByItsNumber) {
    addSetProfile(2);
    volumes.addVolume(dir.file("target"), true);
    for (int i = 0; i < 2 * kParts; ++i)
        ui.answerNext(MsgAnswer::Ok);
    EXPECT_EQ(restore.RestoreBackup(0), RunResult::Complete);
    EXPECT_EQ(read("src/big0.bin"), std::string(30000, 'a') + "0");
    std::vector<std::string> asked;
    for (const auto& shown : ui.shown)
        if (shown.buttons == MsgButtons::OkCancel)
            asked.push_back(shown.text);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), "Vložte disk 1 sady archivu " + dir.file("target/Data1") + ".");
}

TEST_F(RestorePartSetTest, ASpannedSetWithItsLastDiskInTheDriveEndsNamingTheDiskItNeeds) {
    addSetProfile(2);
    onlyDisks({kParts});
    create({"O", "DATA"}); // off screen: every question is answered Cancel
    state.FormActivate();
    EXPECT_EQ(state.ExitStatus, 1);
    EXPECT_THAT(read("Data.log"), HasSubstr("Obnova nebyla dokončena: Disk "));
    EXPECT_THAT(read("Data.log"),
                HasSubstr(" sady archivu " + dir.file("target/Data1") + " nebyl vložen."));
    EXPECT_TRUE(treeRestored());
}

TEST_F(RestorePartSetTest, ASpannedSetWithItsFirstDiskInTheDriveAsksForTheLastOne) {
    addSetProfile(2);
    onlyDisks({1});
    EXPECT_THROW(restore.RestoreBackup(0), Exception);
    EXPECT_THAT(read("Data.log"), HasSubstr("Poslední disk sady archivu " +
                                            dir.file("target/Data1") + " nebyl vložen"));
    EXPECT_TRUE(treeRestored());
}

} // namespace
} // namespace kd::test
