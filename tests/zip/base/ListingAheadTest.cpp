// Directories listed ahead on other threads come out as if listed when taken.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"
#include "zip/base/ListingAhead.h"
#include "zip/base/TDirSearch.h"

using namespace kd;

namespace {

// Directories are suffixed "/" so a comparison also catches an entry that changed kind.
std::vector<std::string> names(const DirListing& listing) {
    std::vector<std::string> result;
    for (const DirEntry& entry : listing.entries)
        result.push_back(entry.name + (entry.isDirectory ? "/" : ""));
    return result;
}

TEST(ListingAhead, ListsTheSubdirectoriesAheadWithinItsLimitAndGivesListDirectorysListings) {
    test::TempDir t;
    for (const std::string dir : {"top/a/x", "top/b", "top/c"})
        for (int i = 0; i < 30; ++i)
            t.write(dir + "/f" + std::to_string(i), dir);
    ListingAhead ahead(2, 2, std::make_shared<const SourceRoot>(t.path()));
    const std::string top = t.file("top/");
    // A non-recursive Take lists nothing ahead, as the unchanged Room shows.
    EXPECT_EQ(names(ahead.Take(top, false)), names(listDirectory(top)));
    EXPECT_EQ(ahead.Room(), 2u); // nothing listed ahead
    // A recursive Take starts listing its subdirectories ahead, which uses up Room.
    EXPECT_EQ(names(ahead.Take(top, true)), names(listDirectory(top)));
    // a and b listed ahead, then no room for more.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The listing threads run on their own, so the loop polls for up to 30 seconds until the room
    // is used.
    while (ahead.Room() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(ahead.Room(), 0u);
    // Depth first: a/x before c. Every directory listed ahead is taken, the last ones
    // perhaps before a thread started them.
    for (const std::string dir : {"top/a/", "top/a/x/", "top/b/", "top/c/"})
        EXPECT_EQ(names(ahead.Take(t.file(dir), true)), names(listDirectory(t.file(dir)))) << dir;
    // Taking every listing made ahead gives all the room back.
    EXPECT_EQ(ahead.Room(), 2u);
    // A missing directory gives an error code and takes no room.
    EXPECT_NE(ahead.Take(t.file("gone/"), true).error, 0);
    EXPECT_EQ(ahead.Room(), 2u);
}

TEST(ListingAhead, ARecursiveSearchFindsEveryFileOfAWideTreeInOrder) {
    test::TempDir t;
    // tree/ is listed only to be erased below, since the search does not return its own start
    // directory.
    std::vector<std::string> expected{t.file("tree/")};
    for (int d = 0; d < 40; ++d) {
        // The numbers 100 to 139 all have three digits, so the names sort the same as the numbers.
        const std::string dir = "tree/d" + std::to_string(100 + d);
        expected.push_back(t.file(dir + "/"));
        for (int s = 0; s < 3; ++s) {
            const std::string sub = dir + "/s" + std::to_string(s);
            expected.push_back(t.file(sub + "/"));
            expected.push_back(t.write(sub + "/file", "x"));
        }
    }
    expected.erase(expected.begin());
    TDirSearch search(t.file("tree/"), true, "*.*");
    std::vector<std::string> found;
    for (TSearchRec rec; search.NextFile(rec);)
        found.push_back(rec.Name);
    EXPECT_EQ(found, expected);
}

} // namespace
