// A backup's selection sees a symbolic link by its own time and state, never by
// those of what it points to.
#include "app/support/BackupRunFixture.h"

#include <fcntl.h>
#include <sys/stat.h>

using namespace kd;
using namespace kd::test;

namespace {

class BackupRunLinksTest : public BackupRunFixture {
protected:
    // A link in the source dated ageDays before now, its target's time aside.
    void link(const std::string& name, const std::string& text, double ageDays = 0) {
        const std::string path = source + "/" + name;
        ASSERT_EQ(::symlink(text.c_str(), path.c_str()), 0);
        const auto seconds = static_cast<std::time_t>(std::time(nullptr) - ageDays * 86400);
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
};

TEST_F(BackupRunLinksTest, AgeAndExcludedDirectoriesGoByTheLinkItself) {
    file("old.txt", "o", 10);
    file("new.txt", "n", 0.5);
    link("young-to-old", "old.txt", 0.5);
    link("old-to-young", "new.txt", 10);
    file("skip/x.txt", "x", 0.5);
    link("skip/young", "../new.txt", 0.5);
    profile.BackupKind = 1;
    profile.AgeDays = 2;
    profile.ExcludedDirs = source + "/skip";
    ASSERT_TRUE(run());
    EXPECT_EQ(entries(archive()), (std::vector<std::string>{"new.txt", "young-to-old"}));
    EXPECT_EQ(backup.lastOutcome().fileCount, 2u);
}

TEST_F(BackupRunLinksTest, TheArchiveAttributeOfALinkIsItsOwn) {
    const std::string a = file("a.txt", "a");
    link("a.lnk", "a.txt");
    profile.ArchiveBitOnly = true;
    profile.ResetArchiveBit = true;
    profile.NewArchive = true;
    ASSERT_TRUE(run());
    EXPECT_EQ(entries(archive()), (std::vector<std::string>{"a.lnk", "a.txt"}));
    // The file changes, the link does not.
    dir.write("src/a.txt", "changed");
    ASSERT_TRUE(run());
    EXPECT_EQ(entries(archive()), (std::vector<std::string>{"a.txt"}));
}

} // namespace

TEST_F(BackupRunLinksTest, AFileBelowAFolderSwappedForALinkIsLeftOutUnreadAndNamedInBothLogs) {
    noise("a.bin", 100000);
    file("sub/inner.txt", "inner");
    const std::string secret = dir.write("outside/inner.txt", "SECRET-OUTSIDE-THE-SOURCE");
    // While the first file is written, the folder of the second becomes a link out of
    // the source.
    bool swapped = false;
    writer.OnFilePercentDone = [&](TZipReader&, int) {
        if (!std::exchange(swapped, true)) {
            std::filesystem::rename(source + "/sub", source + "/sub.old");
            std::filesystem::create_directory_symlink(dir.file("outside"), source + "/sub");
        }
    };
    EXPECT_EQ(backup.RunBackup(profile, 0), RunResult::Incomplete);
    EXPECT_EQ(entries(archive()), (std::vector<std::string>{"a.bin", "sub/"}));
    EXPECT_EQ(readWholeFile(archive()).find("SECRET"), std::string::npos);
    EXPECT_EQ(backup.lastOutcome().leftOut, 1u);
    EXPECT_TRUE(inBothLogs("Soubor \"" + source +
                           "/sub/inner.txt\" se během čtení stále měnil, nebude zálohován (Jeho "
                           "cesta nyní vede přes symbolický odkaz; přes odkazy se nic nečte)"))
        << protocol();
}
