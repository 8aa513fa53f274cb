// The archive's command as the self-extractor hands it to the shell.
#include <gtest/gtest.h>

#include "sfx/SfxCommand.h"

using namespace kd;

TEST(SfxCommand, EachMarkStandsForTheQuotedDestination) {
    EXPECT_EQ(SfxCommandFor("ls >< && cat ><x", "/tmp/d"), "ls '/tmp/d' && cat '/tmp/d'x");
    EXPECT_EQ(SfxCommandFor("make -C ><", ""), "make -C '.'");
    EXPECT_EQ(SfxCommandFor("echo done", "d"), "echo done");
    EXPECT_EQ(SfxCommandFor("><", "it's"), "'it'\\''s'");
}

// A destination holding the mark itself is put in once per mark, never taken for
// another mark (which would repeat the replacement without end).
TEST(SfxCommand, TheDestinationsOwnMarkIsNotReplaced) {
    EXPECT_EQ(SfxCommandFor("cd >< && ls ><", "a><b"), "cd 'a><b' && ls 'a><b'");
    EXPECT_EQ(SfxCommandFor("><><", "><"), "'><''><'");
}
