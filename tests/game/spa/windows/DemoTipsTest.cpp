// The results' tip of a demo day (the string "tip_<level>_<day>") names
// only what the player can use that day: the stone massage, the tanning bed
// or the jacuzzi only on a day whose customers reach it (a customer's
// requests reach the stone massage from the third on, the tanning bed from
// the fourth, the jacuzzi with the fifth: the level tables'
// customerStationsRequests); a minigame or what it stocks only from the
// level that brings it; a kind of customer or a mole only on a day that
// sends one. What the tips and hints say earns green points holds for the
// shipped stations, and the mole story counts what the levels ask.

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

// The text names the word: it stands there, in any case, at the start of a
// word ("tea" in "the tea table", not in "steals").
bool Names(const std::string& text, const std::string& word) {
    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1))
        if (at == 0 || !std::isalpha(static_cast<unsigned char>(lower[at - 1]))) return true;
    return false;
}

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
    const std::pair<const char*, int> stations[] = {{"stone massage", 3}, {"tanning bed", 4}, {"jacuzzi", 5}};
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

// A tip names a minigame, or what only a minigame stocks (incense from the
// garden or the balloon, tea from the truck, the enhanced treatments from
// the factory or the mixer), only on a level that has reached it: the level
// whose introduction starts the first of those minigames, or a later one.
// Before it the stock is empty: the incense on the floor cannot burn.
TEST_F(DemoTipsTest, ATipNamesOnlyTheMinigamesItsLevelHasReached) {
    Gui(vfstest::AssetText("scripts/activities/activities.lua"));
    Gui("gFirst = {} for i, a in levels do "
        "  if a.startingMiniGame and not gFirst[a.startingMiniGame] then gFirst[a.startingMiniGame] = i - 1 end end "
        "local function First(names) local first = 99 "
        "  for _, name in names do local at = gFirst[name] or 99 if at < first then first = at end end "
        "  return first end "
        "gReached = { First{'Sandalwood'} .. '|sandalwood garden', First{'BalloonMiniGame'} .. '|balloon', "
        "  First{'Sandalwood', 'BalloonMiniGame'} .. '|incense', First{'DeliveryTruckMiniGame'} .. '|delivery truck', "
        "  First{'DeliveryTruckMiniGame'} .. '|tea', First{'TreatmentFactoryMiniGame'} .. '|treatment factory', "
        "  First{'TreatmentFactoryMiniGame', 'Mixer'} .. '|enhanced treatment', First{'Mixer'} .. '|mixer', "
        "  First{'MeditationMiniGame'} .. '|meditation' }");
    for (const std::string& entry : GuiListEntries("gReached")) {
        const int first = std::stoi(entry.substr(0, entry.find('|')));
        const std::string name = entry.substr(entry.find('|') + 1);
        ASSERT_LT(first, 10) << name << " is never reached";
        for (int level = 0; level < first; ++level)
            for (int day = 0; day < 5; ++day) {
                const std::string label = "tip_" + std::to_string(level) + "_" + std::to_string(day);
                const std::string tip = strings.GetString(label.c_str()).CStr();
                EXPECT_FALSE(Names(tip, name)) << label << ", before level " << first + 1 << ": " << tip;
            }
    }
}

// A tip names a kind of customer, or a mole, only on a day that sends one:
// the day's script registers the kinds (level/<script><day>.lua), the day's
// table asks for its moles (moleCount).
TEST_F(DemoTipsTest, ADaysTipNamesOnlyTheCustomersItsDaySends) {
    RunShippedLevels();
    // "level|day|day script|moles" of every day of every level.
    Gui("gDays = {} "
        "for level, a in levels do local props = _G[a.propsTable or ''] "
        "  if type(props) == 'table' then for day = 1, 5 do local sub = props['sub' .. day] or {} "
        "    table.insert(gDays, (level - 1) .. '|' .. (day - 1) .. '|' .. a.script .. day .. '.lua|' .. "
        "      (sub.moleCount or 0)) "
        "  end end end");
    const std::vector<std::string> days = GuiListEntries("gDays");
    ASSERT_EQ(days.size(), 50u) << "five days of ten levels";
    // The kinds a day script registers: its RegisterCustomer<kind> calls;
    // every other floor function does nothing here.
    auto kindsOf = [this](const std::string& script) {
        Gui("gKinds = {} setmetatable(_G, { __index = function(_, name) "
            "  local _, _, kind = string.find(name, '^RegisterCustomer(.+)') "
            "  if kind then return function() table.insert(gKinds, kind) end end "
            "  return function() end end })");
        Gui(vfstest::AssetText(script));
        Gui("setmetatable(_G, nil)");
        return GuiList("gKinds");
    };
    const std::pair<const char*, const char*> customers[] = {
        {"mother", "Mother"},   {"twins", "HollywoodTwins"}, {"cowboy", "Cowboy"},      {"teenager", "Teenager"},
        {"lady", "ElegantLady"}, {"businessm", "Businessman"}, {"old man", "OldMan"}};
    for (const std::string& day : days) {
        const size_t a = day.find('|'), b = day.find('|', a + 1), c = day.rfind('|');
        const std::string label = "tip_" + day.substr(0, a) + "_" + day.substr(a + 1, b - a - 1);
        const std::string script = day.substr(b + 1, c - b - 1);
        const int moles = std::stoi(day.substr(c + 1));
        const std::string tip = strings.GetString(label.c_str()).CStr();
        const std::string kinds = "," + kindsOf(script) + ",";
        ASSERT_NE(kinds, ",,") << script << " sends nobody";
        for (const auto& [word, kind] : customers) {
            if (Names(tip, word)) {
                EXPECT_NE(kinds.find("," + std::string(kind) + ","), std::string::npos)
                    << label << " speaks of the " << word << ", whom " << script << " does not send: " << tip;
            }
        }
        if (Names(tip, "mole")) {
            EXPECT_GT(moles, 0) << label << " speaks of moles: " << tip;
        }
    }
}

// The mole story's page on the icons draws as many as the levels ask the
// player to catch (every level the same: "requiredEvidences").
TEST_F(DemoTipsTest, TheMoleStoryDrawsAsManyIconsAsTheLevelsAsk) {
    RunShippedLevels();
    Gui("gAsked = {} for _, a in levels do local props = _G[a.propsTable or ''] or {} "
        "  table.insert(gAsked, props.requiredEvidences or 0) end");
    const std::vector<std::string> asked = GuiListEntries("gAsked");
    ASSERT_EQ(asked.size(), 10u);
    for (const std::string& count : asked) ASSERT_EQ(count, asked.front()) << "every level asks alike";
    Gui("gIcons = {} function StoryPage(t) local n = 0 "
        "  for _, image in (t.imageChildren or {}) do "
        "    if image[2] == 'common/gui/mole' or image[2] == 'common/gui/mole_empty' then n = n + 1 end end "
        "  if n > 0 then table.insert(gIcons, n) end end");
    Gui(vfstest::AssetText("stories/level1_moles.lua"));
    EXPECT_EQ(GuiList("gIcons"), asked.front()) << "one page draws the icons, one for each mole asked";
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
