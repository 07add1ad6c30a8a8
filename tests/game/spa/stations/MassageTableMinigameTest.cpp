// The massage game's rounds over the station minigame fixture: how many
// presses a "repeatCount" asks for, what stays on screen, and the mean.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "StationMinigameTestSupport.h"
#include "game/core/widgets/WindowHelpers.h"
#include "game/spa/stations/MassageTableMinigame.h"
#include "game/spa/stations/StationMassageTable.h"

using namespace QVR::Core;
using namespace QVR::Tovereld2;
using stationminigametest::FakeLevel;
using stationminigametest::StationMinigameTest;

namespace {

// The background spans (300, 200) to (700, 400).
class MassageTableMinigameTest : public StationMinigameTest {
protected:
    MassageTableMinigameTest() { Make<WndGame>("{ name = 'WndGameParent', w = 1024, h = 768 }"); }
    ~MassageTableMinigameTest() override { level.reset(); }

    // The fourth level's massage script with that repeat count entry, and
    // a game started over it.
    MassageTableMinigame* Start(const std::string& repeatCount) {
        PutFile("level/stationminigames/massagetable/massagetable_3.lua",
                "CreateBackground{ texture = 'pic/background', px = 500, py = 300 }\n"
                "CreateStationMinigameBar{ background = 'pic/hbar', gauge = 'pic/gauge', direction = 0, "
                "optionCount = 3, speed = 0, px = 0, py = -60, pxOffset = 0, pyOffset = 50" +
                    repeatCount + " }\n");
        game->GetActivityManager().StartActivity("l3", 0, nullptr);
        level = std::make_unique<FakeLevel>(game->GetActivityManager(),
                                            game->GetActivityManager().GetCurrentActivity(), &events);
        auto* minigame = new MassageTableMinigame(nullptr, nullptr);
        level->SetStationMinigame(minigame);
        level->Update();
        return minigame;
    }
    // The gauge `offset` px right of the marked hand, then a press.
    static float PressAt(FakeLevel& level, MassageTableMinigame& minigame, float offset) {
        StationMinigameBar* bar = minigame.GetBar();
        for (const auto& [slot, marked] : minigame.GetMarks())
            if (marked) bar->GetGauge()->SetPosition(bar->GetCenteredSlotPosition(slot) + TVec3(offset, 0, 0));
        level.Press(500, 300);
        return offset;
    }

    std::unique_ptr<FakeLevel> level;
};

}  // namespace

TEST_F(MassageTableMinigameTest, EachPressButTheLastLaysOutAFreshBarBelowTheFrozenOne) {
    MassageTableMinigame* minigame = Start(", repeatCount = 3");
    ASSERT_EQ(game->GetActivityManager().GetOverlayActivity(), minigame);
    PassPressGuard();
    ASSERT_NE(minigame->GetBar(), nullptr);
    EXPECT_EQ(minigame->GetRoundsLeft(), 3);
    StationMinigameBar* first = minigame->GetBar();
    EXPECT_EQ(first->GetOptions().size(), 3u);
    int marks = 0;
    for (const auto& [slot, marked] : minigame->GetMarks()) marks += marked;
    EXPECT_EQ(marks, 1);

    PressAt(*level, *minigame, 4.0f);
    StationMinigameBar* second = minigame->GetBar();
    ASSERT_NE(second, first);
    EXPECT_EQ(second->GetPosition(), first->GetPosition() + TVec3(0, 50, 0));
    EXPECT_EQ(first->GetGauge()->GetSpeed(), 0.0f);
    EXPECT_NE(minigame->GetWindow(), nullptr);
    PressAt(*level, *minigame, 8.0f);
    EXPECT_NE(minigame->GetWindow(), nullptr);
    EXPECT_EQ(level->game, minigame);
    EXPECT_TRUE(events.empty());

    // The third press ends the game with the mean of the three rounds.
    PressAt(*level, *minigame, 12.0f);
    EXPECT_EQ(minigame->GetWindow(), nullptr);
    EXPECT_EQ(level->game, nullptr);
    EXPECT_FLOAT_EQ(minigame->GetMeanDistance(), 8.0f);
    // Three frozen bars and the one laid out by the last press.
    int bars = 0;
    for (unsigned i = 0; i < minigame->GetBackground()->GetChildCount(); ++i)
        if (dynamic_cast<StationMinigameBar*>(minigame->GetBackground()->GetChild(i))) ++bars;
    EXPECT_EQ(bars, 4);
}

// The first round waits until the panel has been in sight for the guard
// time: a press before, however it hits, is the level's and ends no round.
TEST_F(MassageTableMinigameTest, APressBeforeThePanelIsSeenEndsNoRound) {
    MassageTableMinigame* minigame = Start(", repeatCount = 2");
    StationMinigameBar* first = minigame->GetBar();
    ASSERT_NE(first, nullptr);
    PressAt(*level, *minigame, 4.0f);
    timer.Advance(StationMinigameActivity::kPressGuardTime - 1);
    level->Update();
    PressAt(*level, *minigame, 4.0f);
    EXPECT_EQ(level->levelPresses, 2);
    EXPECT_EQ(minigame->GetBar(), first);
    EXPECT_EQ(minigame->GetRoundsLeft(), 2);

    timer.Advance(1);
    PressAt(*level, *minigame, 4.0f);
    EXPECT_EQ(level->levelPresses, 2);
    EXPECT_NE(minigame->GetBar(), first);
    EXPECT_EQ(minigame->GetRoundsLeft(), 1);
}

TEST_F(MassageTableMinigameTest, ARepeatCountBelowOneCountsAsOneRound) {
    for (const char* entry : {"", ", repeatCount = 0", ", repeatCount = -2", ", repeatCount = 0.5"}) {
        SCOPED_TRACE(entry);
        events.clear();
        MassageTableMinigame* minigame = Start(entry);
        PassPressGuard();
        EXPECT_EQ(minigame->GetRepeatCount(), 1);
        PressAt(*level, *minigame, 20.0f);
        // The next case starts over a level popped below: a game still
        // running would outlive it.
        ASSERT_EQ(level->game, nullptr) << "the first press is the last";
        // The mean of one round, not a division by zero.
        EXPECT_FLOAT_EQ(minigame->GetMeanDistance(), 20.0f);
        Send(MakeEvent(kEventIdle));
        ASSERT_EQ(game->GetActivityManager().GetOverlayActivity(), nullptr);
        game->GetActivityManager().PopActivity();
    }
}

TEST(MassageTableFactor, MeanDistancesGiveTheWorkingTimeFactorAndLabel) {
    struct Case {
        float distance, factor;
        const char* label;
    };
    const Case cases[] = {
        {0.0f, 0.85f, "stationminigame_result_good"},    {8.0f, 0.85f, "stationminigame_result_good"},
        {8.01f, 1.0f, "stationminigame_result_normal"},  {40.0f, 1.0f, "stationminigame_result_normal"},
        {40.01f, 1.15f, "stationminigame_result_bad"},   {std::nanf(""), 1.15f, "stationminigame_result_bad"},
    };
    for (const Case& c : cases) {
        TString label;
        EXPECT_EQ(StationMassageTable::FactorForDistance(c.distance, &label), c.factor) << c.distance;
        EXPECT_EQ(label, TString(c.label)) << c.distance;
    }
}
