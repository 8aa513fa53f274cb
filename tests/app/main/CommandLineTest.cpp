/*
 * Tests CommandLine::parse. "a" and "o", in either letter case, set run or restore and take the
 * next argument as a profile name. "s" sets a delay from the next argument, and "1" marks a start
 * with the system. Every argument is also read as a switch itself, including one already taken as
 * a name.
 */
#include "app/core/main/CommandLine.h"

#include <gtest/gtest.h>

using namespace kd;

namespace {

// The program path is a parameter because a program named "1" also marks a start with the system.
CommandLine parse(std::vector<std::string> arguments, const std::string& program = "/opt/kd") {
    return CommandLine::parse(program, arguments);
}

} // namespace

using Switches = std::vector<CommandLine::ProfileSwitch>;

TEST(CommandLineTest, RunAndRestoreSwitchesInAnyLetterCase) {
    const CommandLine run = parse({"A", "Účetnictví-DATA"});
    EXPECT_TRUE(run.RunSwitch);
    EXPECT_FALSE(run.RestoreSwitch);
    // The name as typed: messages show it so, and the profiles match it in any case.
    EXPECT_EQ(run.ProfileSwitches, (Switches{{false, "Účetnictví-DATA"}}));

    // The unknown "x" is skipped; only "O" and its name count.
    const CommandLine restore = parse({"x", "O", "Mzdy"});
    EXPECT_TRUE(restore.RestoreSwitch);
    EXPECT_EQ(restore.ProfileSwitches, (Switches{{true, "Mzdy"}}));
    EXPECT_FALSE(restore.RunSwitch);
}

TEST(CommandLineTest, EverySwitchIsKeptInTheOrderGiven) {
    // Both flags are set, and each switch keeps its own entry, duplicates included.
    const CommandLine line = parse({"a", "P1", "o", "P2", "A", "P3", "a", "P1"});
    EXPECT_TRUE(line.RunSwitch);
    EXPECT_TRUE(line.RestoreSwitch);
    EXPECT_EQ(line.ProfileSwitches,
              (Switches{{false, "P1"}, {true, "P2"}, {false, "P3"}, {false, "P1"}}));
}

TEST(CommandLineTest, SwitchAsTheLastArgumentHasAnEmptyName) {
    const CommandLine line = parse({"a"});
    EXPECT_TRUE(line.RunSwitch);
    EXPECT_EQ(line.ProfileSwitches, (Switches{{false, ""}}));
}

TEST(CommandLineTest, TheArgumentAfterASwitchIsASwitchToo) {
    // "a s" backs up the profile "s" and also sets the delay from the next argument.
    const CommandLine line = parse({"a", "s", "7"});
    // "s" is the name for "a" and is also read as a delay switch taking "7".
    EXPECT_EQ(line.ProfileSwitches, (Switches{{false, "s"}}));
    EXPECT_TRUE(line.DelaySwitch);
    EXPECT_EQ(line.DelayMinutes, 7);
    // A profile named "1" is also the started-with-the-system mark.
    EXPECT_TRUE(parse({"o", "1"}).StartedWithSystem);
}

TEST(CommandLineTest, DelayMinutes) {
    struct Case {
        std::vector<std::string> arguments;
        int minutes;
    };
    // Only plain digits, with an optional "+", give minutes. A leading blank, a trailing letter or
    // a minus give 0, an overflowing value is capped at 366 days in minutes, and the last "s"
    // wins.
    const Case cases[] = {
        {{"s", "10"}, 10},         {{"S", "+5"}, 5},
        {{"s", "x"}, 0},           {{"s", "10x"}, 0},
        {{"s", " 10"}, 0},         {{"s"}, 0},
        {{"s", "-20"}, 0},         {{"s", "99999999999999999999"}, 366 * 24 * 60},
        {{"s", "3", "s", "4"}, 4},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse(c.arguments);
        EXPECT_TRUE(line.DelaySwitch);
        EXPECT_EQ(line.DelayMinutes, c.minutes) << ::testing::PrintToString(c.arguments);
    }
    // A number with no "s" before it sets no delay.
    EXPECT_FALSE(parse({"10"}).DelaySwitch);
}

TEST(CommandLineTest, StartedWithTheSystem) {
    EXPECT_TRUE(parse({"1"}).StartedWithSystem);
    EXPECT_TRUE(parse({}, "1").StartedWithSystem);
    // Only exactly "1" marks the start; "01" and "11" do not.
    EXPECT_FALSE(parse({"01", "11", "wait"}).StartedWithSystem);
    EXPECT_FALSE(parse({}).RunSwitch);
}
