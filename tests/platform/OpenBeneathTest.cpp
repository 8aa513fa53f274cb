// Paths below a directory are opened without following a symbolic link anywhere on
// the way, with openat2 and with the part-by-part walk used where it is missing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>

#include "platform/OpenBeneath.h"
#include "platform/SourceLookup.h"
#include "platform/SourceRoot.h"
#include "support/TempDir.h"

using namespace kd;

namespace {

// A root with links inside it, to its own directories, out of it and to a file.
struct LinkedTree {
    LinkedTree() {
        t.write("root/a/b/f.txt", "inside");
        t.write("out/b/f.txt", "outside");
        std::filesystem::create_directory_symlink("a", t.file("root/alink"));
        std::filesystem::create_directory_symlink(t.file("out"), t.file("root/a/outlink"));
        std::filesystem::create_symlink("b/f.txt", t.file("root/a/flink"));
    }
    test::TempDir t;
};

// Each test runs once with openat2 and once with the walk.
class OpenBeneathTest : public ::testing::TestWithParam<bool>, protected LinkedTree {
protected:
    OpenBeneathTest() { WalkBeneathForTests(GetParam()); }
    ~OpenBeneathTest() override { WalkBeneathForTests(false); }

    // errno of opening path below the root, 0 when it opened.
    int openError(const char* path, int flags = O_RDONLY) {
        errno = 0;
        const UniqueFd fd = OpenBeneath(root.Fd(), path, flags);
        return fd ? 0 : errno;
    }

    SourceRoot root{t.file("root")};
};

TEST_P(OpenBeneathTest, OpensPlainPathsAndRefusesEveryLinkOnTheWay) {
    EXPECT_EQ(openError("a/b/f.txt"), 0);
    EXPECT_EQ(openError("a//b/./f.txt"), 0);
    EXPECT_EQ(openError("a/b/", O_RDONLY | O_DIRECTORY), 0);
    EXPECT_EQ(openError("", O_RDONLY | O_DIRECTORY), 0); // the root itself
    EXPECT_EQ(openError("alink/b/f.txt"), ELOOP);        // a link to a directory inside
    EXPECT_EQ(openError("a/outlink/b/f.txt"), ELOOP);    // and outside
    EXPECT_EQ(openError("a/outlink/", O_RDONLY | O_DIRECTORY), ELOOP);
    EXPECT_EQ(openError("a/flink"), ELOOP); // a link at the end
    EXPECT_EQ(openError("a/missing/f.txt"), ENOENT);
    EXPECT_EQ(openError("a/b/f.txt/x"), ENOTDIR);
    EXPECT_EQ(openError("../root/a/b/f.txt"), EXDEV); // never above where it started
    // With O_PATH | O_NOFOLLOW, a link at the end is opened itself.
    const UniqueFd link = OpenBeneath(root.Fd(), "a/flink", O_PATH | O_NOFOLLOW);
    struct stat st {};
    ASSERT_TRUE(link);
    ASSERT_EQ(::fstat(link.get(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_P(OpenBeneathTest, ALookupReachesFilesFromTheDeepestRootHoldingThem) {
    SourceRoots roots;
    // The root itself may be a link: the user named it.
    roots.Add(std::make_shared<const SourceRoot>(t.file("root/alink")));
    roots.Add(std::make_shared<const SourceRoot>(t.file("root")));
    ASSERT_NE(roots.Find(t.file("root/a/b/f.txt")), nullptr);
    EXPECT_EQ(roots.Find(t.file("root/a/b/f.txt"))->Dir(), t.file("root/"));
    EXPECT_EQ(roots.Find(t.file("root/alink/b/f.txt"))->Dir(), t.file("root/alink/"));
    EXPECT_EQ(roots.Find(t.file("rootless/f.txt")), nullptr);
    SourceLookup lookup(&roots);
    struct stat st {};
    EXPECT_TRUE(lookup.Stat(t.file("root/a/b/f.txt"), st));
    EXPECT_EQ(st.st_size, 6);
    EXPECT_TRUE(lookup.Stat(t.file("root/alink/b/f.txt"), st)); // below the linked root
    EXPECT_TRUE(lookup.Stat(t.file("root/a/b/"), st));          // a directory itself
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_TRUE(lookup.Stat(t.file("root/a/flink"), st)); // a link is looked at itself
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    errno = 0;
    EXPECT_FALSE(lookup.Stat(t.file("root/a/outlink/b/f.txt"), st));
    EXPECT_EQ(errno, ELOOP);
    EXPECT_FALSE(lookup.Open(t.file("root/a/flink"), O_RDONLY));
    EXPECT_EQ(errno, ELOOP);
    EXPECT_TRUE(lookup.Open(t.file("root/a/b/f.txt"), O_RDONLY));
    // Outside every root, the directory is taken as named, links and all.
    SourceLookup unrooted;
    EXPECT_TRUE(unrooted.Stat(t.file("root/a/outlink/b/f.txt"), st));
    EXPECT_EQ(st.st_size, 7);
    // A directory swapped for a link after it was looked in is not looked in again.
    ASSERT_TRUE(lookup.Stat(t.file("root/a/b/f.txt"), st));
    std::filesystem::rename(t.file("root/a/b"), t.file("root/a/b.old"));
    std::filesystem::create_directory_symlink(t.file("out/b"), t.file("root/a/b"));
    EXPECT_TRUE(lookup.Stat(t.file("root/a/flink"), st)); // another directory first
    errno = 0;
    EXPECT_FALSE(lookup.Stat(t.file("root/a/b/f.txt"), st));
    EXPECT_EQ(errno, ELOOP);
}

INSTANTIATE_TEST_SUITE_P(Openat2AndWalk, OpenBeneathTest, ::testing::Values(false, true),
                         [](const auto& test) { return test.param ? "Walk" : "Openat2"; });

} // namespace
