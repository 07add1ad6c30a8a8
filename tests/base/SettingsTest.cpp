/*
 * Checks the settings store behind TPlatform: defaults, flags read as numbers, a switch tripped by
 * a write, and the change hook. The store, the hook and the line-wrap switch are static or global,
 * so the fixture resets all three before and after each test to keep one test's writes out of the
 * next.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/TPlatform.h"

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TPlatform::ClearConfig();
        TPlatform::SetSettingChangedHook(nullptr);
        ResetLegacyLineWrapForTest();
    }
    void TearDown() override { SetUp(); }
};

TEST_F(SettingsTest, EmptyValueIsNotReplacedByTheDefault) {
    TPlatform::SetConfig("k", "");
    EXPECT_STREQ(TPlatform::GetConfig("k", "def").CStr(), "");
    EXPECT_STREQ(TPlatform::GetConfig("absent", "def").CStr(), "def");
    TPlatform::SetConfig("k", "v2");
    EXPECT_STREQ(TPlatform::GetConfig("k", "def").CStr(), "v2");
    EXPECT_STREQ(TPlatform::GetConfig("K", "def").CStr(), "def") << "keys are case-sensitive";
}

TEST_F(SettingsTest, IsEnabledFollowsAtoi) {
    struct Case { const char* value; bool enabled; };
    // Leading blanks are skipped and parsing stops at the first non-digit, so "12abc" is 12 and
    // on, while "0x1" stops at the x and is 0. Any nonzero number counts, hence "-1" is on.
    const Case cases[] = {{"1", true}, {"2", true}, {" 1", true}, {"-1", true}, {"yes", false},
                          {"0", false}, {"", false}, {"0x1", false}, {"12abc", true}};
    for (const auto& c : cases) {
        TPlatform::SetConfig("flag", c.value);
        EXPECT_EQ(TPlatform::IsEnabled("flag"), c.enabled) << '"' << c.value << '"';
    }
    EXPECT_FALSE(TPlatform::IsEnabled("never-written"));
}

TEST_F(SettingsTest, LegacyLineWrapSwitchesOnWhateverTheValue) {
    EXPECT_FALSE(IsLegacyLineWrap());
    TPlatform::SetConfig("legacylinewrap", "0");
    EXPECT_TRUE(IsLegacyLineWrap());
    // The write itself sets the switch, so neither "0" nor an empty value turns it off again.
    TPlatform::SetConfig("legacylinewrap", "");
    EXPECT_TRUE(IsLegacyLineWrap());
}

TEST_F(SettingsTest, HookSeesEveryWriteAndLaterWritesWin) {
    std::vector<std::string> seen;
    // The hook refers to the local vector, which dies with the test body; TearDown removes the
    // hook before the next test writes a setting.
    TPlatform::SetSettingChangedHook([&](const TString& k, const TString& v) {
        seen.push_back(std::string(k.CStr()) + "=" + v.CStr());
    });
    TPlatform::SetConfig("vsync", "1");
    TPlatform::SetConfig("vsync", "0");
    EXPECT_EQ(seen, (std::vector<std::string>{"vsync=1", "vsync=0"}));
    EXPECT_STREQ(TPlatform::GetConfig("vsync").CStr(), "0");
}

}  // namespace
