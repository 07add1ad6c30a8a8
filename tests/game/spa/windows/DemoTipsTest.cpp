// The results' tip of a demo day (the string "tip_<level>_<day>") speaks of
// the tanning bed or the jacuzzi only on a day whose customers reach it: a
// customer's requests reach the tanning bed from the fourth on and the
// jacuzzi with the fifth (the level tables' customerStationsRequests). What
// the tips and hints say earns green points holds for the shipped stations.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../core/activities/ActivityTestSupport.h"
#include "fs/TStringTable.h"
#include "support/VfsFixture.h"

namespace {

class DemoTipsTest : public activitytest::ActivityTest {};

TEST_F(DemoTipsTest, ADaysTipNamesOnlyStationsItsCustomersReach) {
    PutFile("shipped.xml", vfstest::AssetText("strings.xml"));
    TStringTable strings;
    ASSERT_TRUE(strings.Load("shipped.xml"));
    Gui(vfstest::AssetText("scripts/activities/activities.lua"));
    Gui(vfstest::AssetText("scripts/activities/activityinitialization.lua"));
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

// The second day's tip and the first green day's hint tell alike what earns
// green points, and it holds for the shipped stations: a station's work
// earns its green points times the customer's hearts, plus one, so every
// treatment a customer wishes for earns some (its base above 0), a happy
// customer more, and an eco version more than the tech one.
TEST_F(DemoTipsTest, TheTipAndTheHintTellAlikeWhatEarnsGreenPoints) {
    PutFile("shipped.xml", vfstest::AssetText("strings.xml"));
    TStringTable strings;
    ASSERT_TRUE(strings.Load("shipped.xml"));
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

}  // namespace
