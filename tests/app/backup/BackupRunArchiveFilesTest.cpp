// The files a backup leaves in its target: who may read them, and what a run that
// runs out of room there says.
#include "app/core/backup/BackupTexts.h"
#include "app/support/BackupRunFixture.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace kd;
using namespace kd::test;

namespace {

namespace fs = std::filesystem;

mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

class BackupRunArchiveFilesTest : public BackupRunFixture {
protected:
    // Runs the backup with no file allowed to grow past bytes, as on a full disk; the
    // message it fails with.
    std::string failureWithFilesUpTo(rlim_t bytes) {
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        const rlimit small{bytes, limit.rlim_max};
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        std::string message;
        try {
            run();
        } catch (const std::exception& e) {
            message = e.what();
        }
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, previous);
        return message;
    }
};

// An archive holds files others may not read: it is the owner's alone, as are its
// parts, and its program may only be run by the owner. One the user shared stays so.
TEST_F(BackupRunArchiveFilesTest, ArchivesPartsAndProgramsAreTheOwnersAlone) {
    const mode_t mask = ::umask(0); // the widest a process may ask for
    noise("a.bin", 40000);
    profile.VersionsKept = 2;
    ASSERT_TRUE(run());
    EXPECT_EQ(modeOf(archive("P1.zip")), 0600u);

    profile.SplitMode = 1;
    profile.FirstPartSize = 16000;
    profile.NextPartSize = 16000;
    ASSERT_TRUE(run());
    std::size_t parts = 0;
    for (const auto& entry : fs::directory_iterator(target))
        if (entry.path().filename().string().starts_with("P2.")) {
            ++parts;
            EXPECT_EQ(modeOf(entry.path().string()), 0600u) << entry.path();
        }
    EXPECT_GE(parts, 3u);

    profile.SplitMode = 0;
    profile.VersionsKept = 0;
    profile.SelfExtract = true;
    ASSERT_TRUE(run());
    EXPECT_EQ(modeOf(archive("P.exe")), 0700u);

    // Shared on purpose, it is updated as it is.
    profile.SelfExtract = false;
    profile.Name = "Q";
    ASSERT_TRUE(run());
    ASSERT_EQ(::chmod(archive("Q.zip").c_str(), 0644), 0);
    file("b.txt", "b");
    ASSERT_TRUE(run());
    EXPECT_EQ(entries(archive("Q.zip")), (std::vector<std::string>{"a.bin", "b.txt"}));
    EXPECT_EQ(modeOf(archive("Q.zip")), 0644u);
    ::umask(mask);
}

// The oldest version goes only once the new archive is complete, so the target needs
// room for one archive more than the versions kept; a run short of it says so.
TEST_F(BackupRunArchiveFilesTest, ARunOutOfRoomSaysThatTheOldestVersionWouldMakeRoom) {
    noise("a.bin", 20000);
    profile.VersionsKept = 2;
    ASSERT_TRUE(run());
    ASSERT_TRUE(run());
    noise("a.bin", 200000, 7);

    // Files may grow to 100 kB only: the new archive does not fit.
    std::string message = failureWithFilesUpTo(100000);
    const std::string hint = backup_text::roomOfOldestVersion("CZ", archive("P1.zip"));
    EXPECT_NE(message.find(hint), std::string::npos) << message << "\n" << protocol();
    EXPECT_NE(protocol().find(hint), std::string::npos) << protocol();
    EXPECT_TRUE(fs::exists(archive("P1.zip")));
    EXPECT_TRUE(fs::exists(archive("P2.zip")));
    EXPECT_FALSE(fs::exists(archive("P3.zip")));

    // Without versions to drop, nothing is said of them.
    fs::remove(archive("P1.zip"));
    fs::remove(archive("P2.zip"));
    profile.VersionsKept = 3;
    message = failureWithFilesUpTo(100000);
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(message.find("nejstarší"), std::string::npos) << message;
}

} // namespace
