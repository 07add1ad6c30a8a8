// The statistics windows' shared behaviour, shown on the sandalwood garden's
// window built by its demo script: the outcome texts and the crown by
// result, the garden's values, another activity refused, and the mentor.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "game/core/activities/ScoreCounter.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/core/widgets/QvrText.h"
#include "game/core/widgets/WidgetSupport.h"
#include "game/core/widgets/WindowHelpers.h"
#include "game/minigames/sandalwood/Sandalwood.h"
#include "game/minigames/sandalwood/WndSandalwoodStats.h"
#include "game/spa/windows/WndEndOfGameStats.h"
#include "graphics/TDeviceTextureData.h"
#include "graphics/TSprite.h"
#include "gui/TImage.h"
#include "tests/game/spa/windows/StatsWindowTestSupport.h"

using namespace QVR::Core;
using QVR::SandalwoodMinigame::Sandalwood;
using QVR::SandalwoodMinigame::WndSandalwoodStats;

namespace {

// Opens the scripted statistics window, hands it gardens prepared in memory through ShowResults,
// and reads the text widgets, the crown and the mentor picture back. The fixture stores the two
// mentor pictures up front, and Garden supplies a round with known rows, reward and incense.
// Several tests show more than one result in the same window, so each ShowResults has to replace
// what the previous one left behind.
class StatsWindowTest : public statswindowtest::StatsWindowTest {
protected:
    StatsWindowTest() {
        PutPng("level/sandalwood/texture/mentor", 40, 60);
        PutPng("mentors/judge", 30, 50);
    }
    // The qualified name is needed: this Open hides the base's two-argument one of the same name.
    WndEndOfGameStats* Open() { return statswindowtest::StatsWindowTest::Open("wndsandalwoodstats.lua", &WndSandalwoodStats::kClass); }
    // A garden of 4 rows, 3 a row, 12 incense, its mentor as in `mentor`.
    std::unique_ptr<Sandalwood> Garden(const std::string& mentor) {
        auto garden = std::make_unique<Sandalwood>();
        // Each AddCorrectCatch adds one row, so four calls make the "4" expected in txtCorrect.
        for (int i = 0; i < 4; ++i) garden->AddCorrectCatch();
        garden->SetRewardPerCombo(3);
        // The fraction is deliberate: the window shows "x 12", so 12.7 is cut down and not rounded
        // to 13.
        garden->GetScoreCounter().SetScore(12.7f);
        // The argument is Lua source for the mentor's own table, so "{}" gives a mentor that names
        // neither picture nor place.
        auto sub = StyleTable("{ mentor = " + mentor + " }");
        garden->ReadLevelTable(nullptr, sub.get(), 0);
        return garden;
    }
};

TEST_F(StatsWindowTest, OutcomeTextsAndTheCrownFollowTheResult) {
    WndEndOfGameStats* stats = Open();
    ASSERT_NE(stats, nullptr);
    auto garden = Garden("{}");
    // The expert result first, so the crown must go again after it.
    const std::pair<int, const char*> cases[] = {{6, "you_won_expert"}, {5, "you_won"}, {1, "you_lose"}};
    // One window serves all three results: 6 shows the crown, and 5 and 1 must hide it again.
    for (const auto& [result, label] : cases) {
        // ShowResults takes a pointer, so it gets a copy that can be compared with the original
        // result afterwards.
        int code = result;
        float best = 0;
        EXPECT_TRUE(stats->ShowResults(garden.get(), &code, &best)) << result;
        EXPECT_EQ(Text(stats, "txtStageCompletion"), Label(label)) << result;
        EXPECT_EQ(Text(stats, "txtTitle"), Label("dialog_sublevel_stats_title")) << result;
        EXPECT_EQ(static_cast<CrownedStatsWindow*>(stats)->GetCrown()->IsVisible(), result == 6) << result;
        EXPECT_EQ(code, result) << "the code is only read";
        stats->Draw();  // the crown's pass runs whatever the result
    }
}

// Every garden round passes; one without a row completed or incense made is
// not praised: its line says the round is over and that no row was
// completed. A row alone, or incense alone, is praised. A failed round
// stays a failure.
TEST_F(StatsWindowTest, AGardenRoundWithNothingGatheredIsNotPraised) {
    WndEndOfGameStats* stats = Open();
    ASSERT_NE(stats, nullptr);
    struct Case {
        int rows;
        float incense;
        int result;
        const char* label;
    };
    // The first two rows differ only in the result: with nothing gathered, 5 gives the special
    // line, but 1 still gives the plain failure text.
    const Case cases[] = {
        {0, 0, 5, WndSandalwoodStats::kNothingGathered},
        {0, 0, 1, "you_lose"},
        {2, 0, 5, "you_won"},
        {0, 7, 5, "you_won"},
    };
    for (const Case& c : cases) {
        // Rows only add up, so each case needs a new garden; with 0 rows the loop below does not
        // run.
        Sandalwood garden;
        for (int i = 0; i < c.rows; ++i) garden.AddCorrectCatch();
        garden.GetScoreCounter().SetScore(c.incense);
        int code = c.result;
        // The best-score pointer may be null. A refusal ends the test here, because the text would
        // still be the previous case's.
        ASSERT_TRUE(stats->ShowResults(&garden, &code, nullptr)) << c.rows << " rows, " << c.incense << " incense";
        EXPECT_EQ(Text(stats, "txtStageCompletion"), Label(c.label))
            << c.rows << " rows, " << c.incense << " incense, result " << c.result;
    }
    // If both labels resolved to the same text, the comparisons above could not tell the two
    // outcomes apart.
    EXPECT_NE(Label(WndSandalwoodStats::kNothingGathered), Label("you_won"));
}

TEST_F(StatsWindowTest, SandalwoodShowsRowsRewardAndIncenseAndPlacesItsMentor) {
    WndEndOfGameStats* stats = Open();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(wm->GetFocus(), stats);
    // The fractional position checks that whole pixels are used: 12.9 becomes 12 and 34.2 becomes
    // 34.
    auto garden = Garden("{ texture = 'mentors/judge', x = 12.9, y = 34.2 }");
    int code = 5;
    ASSERT_TRUE(stats->ShowResults(garden.get(), &code, nullptr));
    EXPECT_EQ(Text(stats, "txtCorrect"), "4");
    EXPECT_EQ(Text(stats, "txtMultiplier"), "x 3");
    EXPECT_EQ(Text(stats, "txtIncense"), "x 12");
    TImage* mentor = FindImageWindow("bmpMentor", stats);
    ASSERT_NE(mentor, nullptr);
    EXPECT_EQ(mentor->GetTexture(), TTexture::Get("mentors/judge"));
    EXPECT_EQ(mentor->GetScale(), 1.0f);
    EXPECT_EQ(mentor->GetRect().left, 12);
    EXPECT_EQ(mentor->GetRect().top, 34);
}

TEST_F(StatsWindowTest, AnotherActivityClassIsRefusedWithNothingChanged) {
    WndEndOfGameStats* stats = Open();
    ASSERT_NE(stats, nullptr);
    // The texts are read before any result is shown, so they are the window's starting state to
    // compare with.
    const std::string title = Text(stats, "txtTitle"), correct = Text(stats, "txtCorrect");
    gamewindowtest::PlainMiniGame other;
    // Result 6 would show the crown if the window accepted the activity, so the hidden crown below
    // also proves the refusal.
    int code = 6;
    EXPECT_FALSE(stats->ShowResults(&other, &code, nullptr));
    EXPECT_FALSE(stats->ShowResults(nullptr, &code, nullptr));
    EXPECT_EQ(Text(stats, "txtTitle"), title);
    EXPECT_EQ(Text(stats, "txtCorrect"), correct);
    EXPECT_FALSE(static_cast<CrownedStatsWindow*>(stats)->GetCrown()->IsVisible());
}

TEST_F(StatsWindowTest, AnEmptyMentorNameLeavesTheScriptedPicture) {
    WndEndOfGameStats* stats = Open();
    ASSERT_NE(stats, nullptr);
    TImage* mentor = FindImageWindow("bmpMentor", stats);
    ASSERT_NE(mentor, nullptr);
    const auto picture = mentor->GetTexture();
    const TRect rect = mentor->GetRect();
    // The position differs from the scripted one on purpose: an empty picture name must make the
    // window ignore x and y as well as the texture.
    auto garden = Garden("{ texture = '', x = 5, y = 6 }");
    int code = 5;
    ASSERT_TRUE(stats->ShowResults(garden.get(), &code, nullptr));
    EXPECT_EQ(mentor->GetTexture(), picture);
    EXPECT_EQ(mentor->GetRect().left, rect.left);
    EXPECT_EQ(mentor->GetRect().top, rect.top);
}

TEST_F(StatsWindowTest, TheBaseShowsNothingAndEachTypeNameMakesItsClass) {
    // The base is constructed directly, without a script or widgets, and its ShowResults just
    // reports false.
    WndEndOfGameStats base;
    int code = 5;
    EXPECT_FALSE(base.ShowResults(nullptr, &code, nullptr));
    EXPECT_STREQ(base.GetClassName(), "WndEndOfGameStats");
    // The role lookup must lead from a window back to the same object.
    EXPECT_EQ(EndOfGameStatsRole::Of(&base), &base);

    for (const GameWindowType& type : GetGameWindowTypes()) {
        if (std::string(type.name) != "WndSandalwoodStats") continue;
        ASSERT_EQ(type.windowClass, &WndSandalwoodStats::kClass);
        // The caller owns the window made from the type entry, so the unique_ptr deletes it.
        std::unique_ptr<TWindow> made(CreateWindowOfType(type.windowClass));
        EXPECT_STREQ(made->GetClassName(), "WndSandalwoodStats");
        EXPECT_TRUE(made->IsKindOf(&WndEndOfGameStats::kClass));
    }
}

}  // namespace
