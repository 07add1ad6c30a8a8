// The mixer's statistics window from its demo script: values and mentor,
// and the treatment rows by the highest level reached.

#include "game/core/activities/ScoreCounter.h"
#include "game/core/profiles/GameUserData.h"
#include "game/minigames/mixerminigame/Mixer.h"
#include "game/minigames/mixerminigame/WndMixerStats.h"
#include "gui/TImage.h"
#include "tests/game/spa/windows/StatsWindowTestSupport.h"

using QVR::MixerMinigame::Mixer;
using QVR::MixerMinigame::WndMixerStats;

namespace {

class MixerStatsTest : public statswindowtest::StatsWindowTest {
protected:
    QVR::Core::CrownedStatsWindow* OpenAtLevel(int level) {
        // Set before the window opens, since the rows are laid out for the level the player has by
        // then.
        game->GetUserData().highestLevel = level;
        return Open("wndmixerstats.lua", &WndMixerStats::kClass);
    }
};

TEST_F(MixerStatsTest, ShowsTheBottlesAndTreatmentsGivenAndItsMentor) {
    PutPng("mentors/mixer", 20, 20);
    auto* stats = OpenAtLevel(9);
    ASSERT_NE(stats, nullptr);
    ExpectRefused(stats, "txtWheels");

    Mixer mixer;
    // The mentor's picture and place come from the sublevel's table, so the window must take them
    // from the mixer and not from its own script.
    auto sub = StyleTable("{ mentor = { texture = 'mentors/mixer', x = 33, y = 44 } }");
    mixer.ReadLevelTable(nullptr, sub.get(), 0);
    mixer.GetScoreCounter().SetScore(30);
    QVR::Tovereld2::GameUserData record;
    float best = 0;
    // Comes after the score is set and before the window is filled, so that the rewards are worked
    // out from the 30 points.
    mixer.ApplyRewardsTo(record, 0, 5, &best);
    int code = 5;
    ASSERT_TRUE(stats->ShowResults(&mixer, &code, nullptr));
    // The expected texts are read back from the mixer: the test ties the window to the mixer's own
    // counts and does not fix how many treatments 30 points earn.
    EXPECT_EQ(Text(stats, "txtWheels"), std::to_string(mixer.GetProduced()));
    EXPECT_EQ(Text(stats, "txtTreatmentsChocolate"), "x " + std::to_string(mixer.GetChocolateGiven()));
    EXPECT_EQ(Text(stats, "txtTreatmentsAloe"), "x " + std::to_string(mixer.GetAloeGiven()));
    EXPECT_EQ(Text(stats, "txtTreatmentsButter"), "x " + std::to_string(mixer.GetButterGiven()));
    TImage* mentor = QVR::Core::FindImageWindow("bmpMentor", stats);
    ASSERT_NE(mentor, nullptr);
    EXPECT_EQ(mentor->GetTexture(), TTexture::Get("mentors/mixer"));
    EXPECT_EQ(mentor->GetRect().left, 33);
    EXPECT_EQ(mentor->GetRect().top, 44);
}

// Every mixer round passes; one that produced no bottle is not praised: its
// line says the round is over and that no bottle was made.
TEST_F(MixerStatsTest, ARoundWithoutABottleIsNotPraised) {
    auto* stats = OpenAtLevel(9);
    ASSERT_NE(stats, nullptr);
    // The belt's settings must be in the script state before Start, and HasBand below makes sure
    // the round really has its belt. Without that check, a count of zero could just mean that
    // there was nothing to make bottles with.
    Gui("conveyorBelt = { x = 900, y = 150, dispenserPos = 60, fallPosition = 140, slideFinalPosY = 540,"
        " bottleAcceleration = 900, bottleUpSpeed = -300, bottleUpSpeedIncreaseRate = 100, maxBottles = 4 }");
    Mixer mixer;
    mixer.SetDurationSeconds(30);
    ASSERT_TRUE(mixer.Start()) << log.Text();
    ASSERT_TRUE(mixer.HasBand());
    int code = 5;
    ASSERT_TRUE(stats->ShowResults(&mixer, &code, nullptr));
    EXPECT_EQ(Text(stats, "txtStageCompletion"), Label(WndMixerStats::kNothingMade));
    EXPECT_NE(Text(stats, "txtStageCompletion"), Label("you_won"));
    EXPECT_EQ(Text(stats, "txtWheels"), "0");
    // The crown goes with the praise: it stays hidden although the round itself passes.
    EXPECT_FALSE(stats->GetCrown()->IsVisible());

    mixer.ProduceBottle();
    ASSERT_EQ(mixer.GetProduced(), 1u);
    // The same window is filled a second time, so the line has to be written anew on each call and
    // not only when the window opens.
    ASSERT_TRUE(stats->ShowResults(&mixer, &code, nullptr));
    EXPECT_EQ(Text(stats, "txtStageCompletion"), Label("you_won")) << "one bottle made";
}

TEST_F(MixerStatsTest, TreatmentRowsFollowTheHighestLevel) {
    // The script's layout: chocolate at x 200, aloe 360, butter 520 (y 300),
    // each text 60 to the left; the middle M is 360.
    struct Case {
        int level;
        bool aloe, butter;
        int chocolateX, aloeX;
    };
    // The rows stand 160 apart and are centred on 360 by how many are shown: one at 360, two at
    // 360 - 80 = 280 and 360 + 80 = 440, three at 200, 360 and 520. The aloeX of the first case is
    // never read, as its aloe row is hidden.
    const Case cases[] = {{3, false, false, 360, 360}, {4, true, false, 280, 440}, {7, true, true, 200, 360}};
    for (const Case& c : cases) {
        // A fresh window for each level, as the layout is checked right after opening, without any
        // results shown.
        auto* stats = OpenAtLevel(c.level);
        ASSERT_NE(stats, nullptr) << c.level;
        EXPECT_TRUE(Shown(stats, "bmpChocolate")) << c.level;
        EXPECT_EQ(Shown(stats, "bmpAloe"), c.aloe) << c.level;
        EXPECT_EQ(Shown(stats, "txtTreatmentsAloe"), c.aloe) << c.level;
        EXPECT_EQ(Shown(stats, "bmpButter"), c.butter) << c.level;
        EXPECT_EQ(Shown(stats, "txtTreatmentsButter"), c.butter) << c.level;
        EXPECT_EQ(RectOf(stats, "bmpChocolate").left, c.chocolateX) << c.level;
        // The text moves with its picture and keeps its distance: at level 4 the picture is at 280
        // and the text at 220.
        EXPECT_EQ(RectOf(stats, "txtTreatmentsChocolate").left, c.chocolateX - 60) << c.level;
        EXPECT_EQ(RectOf(stats, "bmpChocolate").top, 300) << c.level;
        if (c.aloe) {
            EXPECT_EQ(RectOf(stats, "bmpAloe").left, c.aloeX) << c.level;
            EXPECT_EQ(RectOf(stats, "txtTreatmentsAloe").left, c.aloeX - 60) << c.level;
        }
        // Closes this level's window before the next one opens, so that they don't pile up.
        CloseTop();
    }
}

}  // namespace
