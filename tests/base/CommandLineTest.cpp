/*
 * Checks how switches are read from a command line held as one string, and how that string is
 * built from argv. The two directions have to agree: the builder quotes a switch value with blanks
 * because the parser ends an unquoted value at the first blank. The options switch is different,
 * as its pairs go straight into the platform configuration, which the fixture therefore clears
 * around each test.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/CommandLine.h"
#include "base/TPlatform.h"

namespace {

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override { TPlatform::ClearConfig(); }
    void TearDown() override { TPlatform::ClearConfig(); }
};

// A key ends at its first '=', so a second switch after a blank is read as a plain pair: the key
// "options" with the value "a=2".
TEST_F(CommandLineTest, OptionsSwitchStoresPairs) {
    using Pairs = std::map<std::string, std::string>;
    const struct {
        const char* line;
        Pairs set;
    } cases[] = {
        {"options=a=1&b=2", {{"a", "1"}, {"b", "2"}}},
        // A blank ends a value when no '&' follows, and parsing goes on.
        {"options=a=1 b=2", {{"a", "1"}, {"b", "2"}}},
        // A key without '=' ends parsing.
        {"options=a", {}},
        {"options=a=1&b", {{"a", "1"}}},
        {"options=k=1&k=2", {{"k", "2"}}},
        {"options=a=", {{"a", ""}}},
        {"options=a=1&", {{"a", "1"}}},
        // An '&' later in the line wins over the blank before it.
        {"options=a=1 b=2&c=3", {{"a", "1 b=2"}, {"c", "3"}}},
        // A blank right after the switch: nothing.
        {"options= a=1", {}},
        {"--multiple options=vsync=0&memorymax=5 -wd=x", {{"vsync", "0"}, {"memorymax", "5"}}},
        // Only the first switch counts.
        {"options=a=1 options=a=2", {{"a", "1"}, {"options", "a=2"}}},
        {"no switch a=1", {}},
    };
    for (const auto& c : cases) {
        // Pairs from the case before would otherwise pass for pairs of this line.
        TPlatform::ClearConfig();
        ApplyOptionsSwitch(c.line);
        for (const auto& [key, value] : c.set)
            EXPECT_STREQ(TPlatform::GetConfig(key.c_str(), "<absent>").CStr(), value.c_str())
                << c.line << ": " << key;
        // Looks for keys that a wrong parse would leave behind. The default "<absent>" tells a key
        // that was never stored from one stored with an empty value, as "options=a=" does.
        for (const char* absent : {"b", "c", "k", "a"})
            if (!c.set.count(absent)) {
                EXPECT_STREQ(TPlatform::GetConfig(absent, "<absent>").CStr(), "<absent>") << c.line << ": " << absent;
            }
    }
}

// A quoted folder runs to the closing quote, or to the end of the line if there is none. An empty
// value still counts as found, so callers have to check the result and the folder separately.
TEST_F(CommandLineTest, WorkingFolderSwitch) {
    const struct {
        const char* line;
        bool found;
        const char* folder;
    } cases[] = {
        {"-wd=/tmp/game", true, "/tmp/game"},
        {"-wd=/tmp/game --multiple", true, "/tmp/game"},
        {"-wd=\"/tmp/my game\" --multiple", true, "/tmp/my game"},
        {"-wd=\"/tmp/my game", true, "/tmp/my game"},
        {"--multiple -wd=", true, ""},
        {"-wd=\"\"", true, ""},
        {"--multiple", false, ""},
    };
    for (const auto& c : cases) {
        TString folder;
        EXPECT_EQ(ParseWorkingFolder(c.line, &folder), c.found) << c.line;
        // What the folder holds after a failed search is left open here.
        if (c.found) {
            EXPECT_STREQ(folder.CStr(), c.folder) << c.line;
        }
    }
}

// Only a blank ends the word, so '=' and '?' inside an address are kept.
TEST_F(CommandLineTest, SwitchWordsEndAtABlank) {
    TString word;
    EXPECT_TRUE(ParseSwitchWord("x -url=http://a/b?c=1 --multiple", "-url=", &word));
    EXPECT_STREQ(word.CStr(), "http://a/b?c=1");
    EXPECT_FALSE(ParseSwitchWord("--multiple", "-url=", &word));
    EXPECT_TRUE(HasSwitch("a--multiplez", "--multiple")) << "a plain substring test";
    EXPECT_FALSE(HasSwitch("--Multiple", "--multiple"));
}

// The program's name is dropped and the arguments are joined with blanks. Quotes go around a
// switch value with blanks unless it already has them. The options switch stays unquoted, since a
// blank there parts two pairs, and so does an argument that is no switch.
TEST_F(CommandLineTest, BuildCommandLineKeepsBlanksOfSwitchValues) {
    const struct {
        std::vector<const char*> argv;
        const char* line;
    } cases[] = {
        {{"prog"}, ""},
        {{"prog", "--multiple"}, "--multiple"},
        {{"prog", "-wd=/a b", "--multiple"}, "-wd=\"/a b\" --multiple"},
        {{"prog", "-wd=\"/a b\""}, "-wd=\"/a b\""},
        {{"prog", "options=a=1&b=2"}, "options=a=1&b=2"},
        {{"prog", "options=a=1 b=2"}, "options=a=1 b=2"},
        {{"prog", "-wd=/a", "x y"}, "-wd=/a x y"},
    };
    for (const auto& c : cases) {
        // The vector has no null pointer at its end, so the builder has to stop by the count.
        const TString line = BuildCommandLine(static_cast<int>(c.argv.size()), c.argv.data());
        EXPECT_STREQ(line.CStr(), c.line);
    }
    // A folder with blanks survives the round trip.
    const char* argv[] = {"prog", "--multiple", "-wd=/my games/spa"};
    // Without the added quotes the parser would stop at the blank and return "/my".
    TString folder;
    ASSERT_TRUE(ParseWorkingFolder(BuildCommandLine(3, argv), &folder));
    EXPECT_STREQ(folder.CStr(), "/my games/spa");
}

}  // namespace
