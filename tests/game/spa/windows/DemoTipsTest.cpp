// The results' tip of a demo day (the string "tip_<level>_<day>") speaks of
// the tanning bed or the jacuzzi only on a day whose customers reach it: a
// customer's requests reach the tanning bed from the fourth on and the
// jacuzzi with the fifth (the level tables' customerStationsRequests). What
// the tips and hints say earns green points holds for the shipped stations.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "../../core/activities/ActivityTestSupport.h"
#include "fs/TStringTable.h"
#include "support/VfsFixture.h"

namespace {

class DemoTipsTest : public activitytest::ActivityTest {
protected:
    void SetUp() override {
        activitytest::ActivityTest::SetUp();
        PutFile("shipped.xml", vfstest::AssetText("strings.xml"));
        ASSERT_TRUE(strings.Load("shipped.xml"));
    }
    // The shipped levels' table with every level's settings.
    void RunShippedLevels() {
        Gui(vfstest::AssetText("scripts/activities/activities.lua"));
        Gui(vfstest::AssetText("scripts/activities/activityinitialization.lua"));
    }

    TStringTable strings;
};

TEST_F(DemoTipsTest, ADaysTipNamesOnlyStationsItsCustomersReach) {
    RunShippedLevels();
    // "level|day|most requests" of every day of every level.
    Gui("gDays = {} "
        "for level, a in levels do local props = _G[a.propsTable or ''] "
        "  if type(props) == 'table' then for day = 1, 5 do local sub = props['sub' .. day] or {} "
        "    local most = 0 "
        "    for _, n in (sub.customerStationsRequests or {}) do if n > most then most = n end end "
        "    table.insert(gDays, (level - 1) .. '|' .. (day - 1) .. '|' .. most) "
        "  end end end");
    const std::vector<std::string> days = GuiListEntries("gDays");
    ASSERT_EQ(days.size(), 50u) << "five days of ten levels";
    const std::pair<const char*, int> stations[] = {{"tanning bed", 4}, {"jacuzzi", 5}};
    for (const std::string& day : days) {
        const size_t a = day.find('|'), b = day.rfind('|');
        const std::string label = "tip_" + day.substr(0, a) + "_" + day.substr(a + 1, b - a - 1);
        const int most = std::stoi(day.substr(b + 1));
        const std::string tip = strings.GetString(label.c_str()).CStr();
        for (const auto& [station, requests] : stations) {
            if (tip.find(station) != std::string::npos) {
                EXPECT_GE(most, requests) << label << " speaks of the " << station << ": " << tip;
            }
        }
    }
}

// A tip names a minigame's gift (the garden's or the balloon's incense) only
// on a level that has reached it: the level whose introduction starts it,
// or a later one.
TEST_F(DemoTipsTest, ATipNamesOnlyTheMinigamesItsLevelHasReached) {
    Gui(vfstest::AssetText("scripts/activities/activities.lua"));
    Gui("gFirst = {} for i, a in levels do "
        "  if a.startingMiniGame and not gFirst[a.startingMiniGame] then gFirst[a.startingMiniGame] = i - 1 end end "
        "gReached = { (gFirst.Sandalwood or 99) .. '|sandalwood garden', (gFirst.BalloonMiniGame or 99) .. '|balloon' }");
    for (const std::string& entry : GuiListEntries("gReached")) {
        const int first = std::stoi(entry.substr(0, entry.find('|')));
        const std::string name = entry.substr(entry.find('|') + 1);
        ASSERT_LT(first, 10) << name << " is never reached";
        for (int level = 0; level < first; ++level)
            for (int day = 0; day < 5; ++day) {
                const std::string label = "tip_" + std::to_string(level) + "_" + std::to_string(day);
                const std::string tip = strings.GetString(label.c_str()).CStr();
                std::string lower = tip;
                for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                EXPECT_EQ(lower.find(name), std::string::npos) << label << ", before level " << first + 1 << ": " << tip;
            }
    }
}

// The second day's tip and the first green day's hint tell alike what earns
// green points, and it holds for the shipped stations: a station's work
// earns its green points times the customer's hearts, plus one, so every
// treatment a customer wishes for earns some (its base above 0), a happy
// customer more, and an eco version more than the tech one.
TEST_F(DemoTipsTest, TheTipAndTheHintTellAlikeWhatEarnsGreenPoints) {
    const std::string statement =
        "Every treatment earns green points, more for a happy customer and more at an eco station";
    for (const char* label : {"tip_0_1", "lesson_green", "howto_basics"}) {
        const std::string text = strings.GetString(label).CStr();
        EXPECT_NE(text.find(statement), std::string::npos) << label << ": " << text;
    }

    Gui("function SetStationConfiguration(t) gConfig = t end");
    Gui(vfstest::AssetText("level/stationconfiguration.lua"));
    Gui("gFaults = {} "
        "for _, kind in {'StationMassageTable', 'StationShiatsuMat', 'StationTreatmentTable', "
        "                'StationTreatmentChair', 'StationStoneMassage', 'StationTanningBed', 'StationJacuzzi', "
        "                'StationShower'} do "
        "  local t = gConfig[kind] or {} "
        "  if ((t.BaseConfiguration or {}).baseGreenPoints or 0) <= 0 then "
        "    table.insert(gFaults, kind .. ' earns none') end "
        "  for i, up in (t.Upgrades or {}) do "
        "    local tech, eco = up.greenPointsIncrement or 0, (up.eco or {}).greenPointsIncrement or 0 "
        "    if eco <= tech or tech < 0 then table.insert(gFaults, kind .. ' upgrade ' .. i .. ': eco ' .. eco .. "
        "      ', tech ' .. tech) end "
        "  end "
        "end");
    EXPECT_EQ(GuiList("gFaults"), "");
}

// The demo's levels all play the same spa, with everything bought kept: a
// level on the spa of the level before says so in its introduction and in
// its days' opening stories, never that the spa is a new one.
TEST_F(DemoTipsTest, ALevelOnTheSameSpaDoesNotCallItANewOne) {
    RunShippedLevels();
    Gui("gStories = {} "
        "for i, a in levels do local before = levels[i - 1] "
        "  if before and before.script == a.script then "
        "    if a.introductionStory then table.insert(gStories, a.introductionStory) end "
        "    local props = _G[a.propsTable or ''] or {} "
        "    for day = 1, 5 do local sub = props['sub' .. day] or {} "
        "      if sub.entryStory then table.insert(gStories, sub.entryStory) end end "
        "  end end");
    const std::vector<std::string> stories = GuiListEntries("gStories");
    ASSERT_GE(stories.size(), 10u) << "nine introductions and the second level's first morning";
    Gui("function StoryPage(t) table.insert(gPages, t.TitleText or '') table.insert(gPages, t.ContentText or '') end");
    for (const std::string& story : stories) {
        Gui("gPages = {}");
        Gui(vfstest::AssetText(story));
        for (const std::string& label : GuiListEntries("gPages")) {
            if (label.empty()) continue;
            std::string text = strings.GetString(label.c_str()).CStr();
            for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            for (const char* claim : {"new spa", "another spa"})
                EXPECT_EQ(text.find(claim), std::string::npos) << story << ", " << label << ": " << text;
        }
    }
}

}  // namespace
