/*
 * Feeds script text to drive::parseScript through a string stream and checks the commands and
 * errors it collects, each carrying the number of the line it came from.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "Script.h"

namespace {

drive::Script parse(const std::string& text) {
    std::istringstream in(text);
    return drive::parseScript(in);
}

TEST(DriveScript, ParsesCommandsWithQuotesAndFreeText) {
    auto script = parse(
        "# a journey\n"
        "wait 1.5\n"
        "\n"
        "until \"death effect_1.png\" 3\n"
        "type 请输入 a name\n"
        "set Name Risk Monk\n"
        "drag 100 200 300 200 0.5\n");
    ASSERT_TRUE(script.errors.empty());
    ASSERT_EQ(script.commands.size(), 5u);
    EXPECT_EQ(script.commands[0].line, 2);
    EXPECT_EQ(script.commands[1].args, (std::vector<std::string>{"death effect_1.png", "3"}));
    EXPECT_EQ(script.commands[2].args, (std::vector<std::string>{"请输入 a name"}));
    EXPECT_EQ(script.commands[3].args, (std::vector<std::string>{"Name", "Risk Monk"}));
    EXPECT_EQ(script.commands[4].args.size(), 5u);
}

TEST(DriveScript, ReportsEveryBadLineWithItsNumber) {
    // Three different faults: a missing argument, an unknown word and an unclosed quote. The good
    // last line must still come through as a command.
    auto script = parse("wait\nfly 3\ntap \"open\nwait 1\n");
    ASSERT_EQ(script.errors.size(), 3u);
    EXPECT_EQ(script.errors[0].line, 1);
    EXPECT_EQ(script.errors[1].line, 2);
    EXPECT_NE(script.errors[1].message.find("unknown command"), std::string::npos);
    EXPECT_EQ(script.errors[2].line, 3);
    EXPECT_EQ(script.commands.size(), 1u);
}

}  // namespace
