#include "app/core/restore/NewestArchive.h"
#include "app/support/BackupRunFixture.h"

using namespace kd;
using namespace kd::test;

namespace {

// "Data" keeps three versions, "Data3" none, both into one target: "Data3.zip" is
// Data3's archive, never a version of Data.
class BackupRunOwnershipTest : public BackupRunFixture {
protected:
    BackupRunOwnershipTest() {
        profile.Name = "Data";
        profile.VersionsKept = 3;
        auto other = std::make_unique<TObjektZal>(profile);
        other->Name = "Data3";
        other->VersionsKept = 0;
        other->SourceDir = dir.file("other") + "/";
        data3 = other.get();
        profiles.add(std::move(other));
        dir.write("other/only-in-data3.txt", "Data3's own");
    }
    RunResult runData3() { return backup.RunBackup(*data3, 0); }
    std::string newest(const TObjektZal& record) {
        const auto found = findNewestArchive(record, ProfileArchives(record, profiles));
        return found ? std::filesystem::path(found->path).filename().string() : "none";
    }
    std::vector<std::string> targetFiles() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(target))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TObjektZal* data3 = nullptr;
};

TEST_F(BackupRunOwnershipTest, RotationSkipsTheNumberAnotherProfileOwns) {
    file("a.txt", "Data's file");
    ASSERT_EQ(backup.RunBackup(profile, 0), RunResult::Complete);
    ASSERT_EQ(backup.RunBackup(profile, 0), RunResult::Complete);
    ASSERT_EQ(runData3(), RunResult::Complete);
    const auto data3Bytes = readWholeFile(archive("Data3.zip"));

    for (int run = 0; run < 3; ++run)
        ASSERT_EQ(backup.RunBackup(profile, 0), RunResult::Complete) << run;
    // Data keeps its three versions on the numbers around Data3's.
    EXPECT_EQ(targetFiles(),
              (std::vector<std::string>{"Data1.zip", "Data2.zip", "Data3.zip", "Data4.zip"}));
    EXPECT_EQ(readWholeFile(archive("Data3.zip")), data3Bytes);
    EXPECT_EQ(entries(archive("Data3.zip")), (std::vector<std::string>{"only-in-data3.txt"}));
    EXPECT_EQ(entries(archive("Data4.zip")), (std::vector<std::string>{"a.txt"}));
    EXPECT_EQ(newest(profile), "Data4.zip");
    EXPECT_EQ(newest(*data3), "Data3.zip");
}

TEST_F(BackupRunOwnershipTest, RestoreFindsNoneWhenOnlyAnotherProfilesArchiveIsThere) {
    ASSERT_EQ(runData3(), RunResult::Complete);
    EXPECT_EQ(newest(profile), "none");
    profile.VersionsKept = 0;
    EXPECT_EQ(newest(profile), "none");
    profile.BackupKind = 2;
    EXPECT_EQ(newest(profile), "none");
}

} // namespace
