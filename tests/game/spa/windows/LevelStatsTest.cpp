// The level statistics window: each outcome's text, picture and marks, the
// comparison with the previous best, the tutorial rows, the crown, the
// delayed script function and the labels hidden until the script shows them.

#include <gtest/gtest.h>

#include <string>

#include "game/core/widgets/QvrBitmap.h"
#include "game/core/widgets/QvrText.h"
#include "game/spa/windows/LevelStatsSource.h"
#include "game/spa/windows/WndLevelStats.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TTexture.h"
#include "gui/TText.h"
#include "MenuTestSupport.h"

using namespace QVR::Core;
using namespace QVR::Tovereld2;

namespace {

// The numbers of a finished sublevel.
class FakeLevel : public LevelStatsSource {
public:
    // Null until a test assigns it. The comparison and green target tests leave it null, so
    // ShowResults has to cope with a level that has no activity.
    const BaseActivity* GetActivity() const override { return activity; }
    float GetMoneyScore() const override { return money; }
    // Bills and tips are kept apart here and added by the window: 100.75 + 20.5 gives the
    // "$121.25" expected in txtTotal. Both fractions are exact in binary, so the sum needs no
    // rounding.
    float GetTotalBills() const override { return 100.75f; }
    float GetTotalTips() const override { return 20.5f; }
    // Counts everyone, the furious included. The window shows 9 - 2 = 7 as served and 2 as angry.
    int GetCustomerCount() const override { return 9; }
    int GetFuriousCustomerCount() const override { return 2; }
    int GetMolesCaught() const override { return 3; }
    int GetMoleActions() const override { return 5; }
    float GetGreenTarget() const override { return green; }
    TString GetRequiredGreenLevelText() const override { return "Leaf"; }
    TString GetAchievedGreenLevelText() const override { return "Tree"; }
    bool IsMoneyKept() const override { return false; }

    const BaseActivity* activity = nullptr;
    // The score set against the previous best. It is separate from bills plus tips, so changing it
    // leaves txtTotal alone.
    float money = 150.0f;
    // A positive target keeps the green mark on show; zero hides it.
    float green = 10.0f;
};

// Every picture a test looks up by name has to be listed here, because the fixture creates files
// for these names only.
const char* const kStatsPictures[] = {"common/screens/stats/veza_agree", "common/screens/stats/veza_no_agree",
                                 "common/screens/stats/checkmark_plus", "common/screens/stats/checkmark",
                                 "common/screens/stats/x", "common/crown_gold", "common/crown_silver"};

// Supplies the pictures, the strings and a dialog with the children the tests look up. Expected
// values below quote these strings, so a changed text here must be changed there too.
class LevelStatsTest : public menutest::MenuTest {
protected:
    LevelStatsTest() {
        int shade = 1;
        // Seven names take the shades 0x10 to 0x70, so no two pictures have the same pixels.
        for (const char* name : kStatsPictures) PutPng(name, 4, 4, 0xFF000000u | static_cast<uint32_t>(shade++ * 0x10));
        PutStrings({{"dialog_sublevel_stats_title", "Results"},
                    {"you_won", "Won"},
                    {"you_won_expert", "Expert"},
                    {"you_won_gp_expert", "Green expert"},
                    {"you_lose", "Lost"},
                    {"highscore", "Best:"},
                    {"you_did_better", "Better"},
                    {"you_did_worse", "Worse"},
                    {"won_sublevel_for_first_time", "First win"},
                    {"sublevel_has_not_been_won_yet", "Not won yet"},
                    {"required_green_level", "Needed:"},
                    {"achieved_green_level", "Reached:"},
                    {"stats_tip", "Tip:"},
                    {"stats_total", "Money earned"},
                    {"stats_total_not_kept", "Money earned, not kept"},
                    {"tip_0_2", "Be quick."}});
    }

    // The keys are pasted into the middle of a Lua table, before the children, so a non-empty
    // argument must end with a comma. The X position of 40.7 has a fraction on purpose: it lets a
    // test see that the window truncates to 40 instead of rounding to 41.
    WndLevelStats* Window(const std::string& keys = "") {
        std::string children;
        for (const char* t : {"txtTitle", "txtStageCompletion", "txtPreviousScoreComparison", "txtTotal",
                              "txtGpRequired", "txtGpAchieved", "txtMolesCaptured", "txtServedCustomers",
                              "txtAngryCustomers", "txtTips"})
            children += std::string("QvrText { name = '") + t + "', w = 200, h = 20, label = '#', "
                        "font = { 'mono.mvec', 10, {0, 0, 0, 1} } }, ";
        // The bitmaps are declared without a picture, so Picture gives null until the window sets
        // one.
        for (const char* b : {"bmpVeza", "bmpStatusMoney", "bmpStatusGreenPoints", "bmpGreenPoints", "bmpMole",
                              "bmpBadge"})
            children += std::string("QvrBitmap { name = '") + b + "', x = 0, y = 0, w = 4, h = 4 }, ";
        children += "Text { name = 'lblTotal', x = 0, y = 0, w = 200, h = 20, label = 'stats_total' }, ";
        // One label sits inside another so that hiding can be checked on a nested child as well as
        // on a direct one.
        children += "Window { name = 'btnRetry', x = 0, y = 0, w = 10, h = 10 }, "
                    "Text { name = 'plain', x = 0, y = 0, w = 10, h = 10, label = '#p', "
                    "Text { name = 'inner', x = 0, y = 0, w = 10, h = 10, label = '#i' } }, ";
        return RunAs<WndLevelStats>(
            "MakeDialog { WndLevelStats { name = 'WndLevelStats', w = 800, h = 600, vezaAgreePositionX = 40.7, "
            "vezaAgreePositionY = 12, " + keys + children + "} }",
            "WndLevelStats");
    }
    // The name must belong to a QvrText child, as the result of the cast is used directly. The
    // text comes back with its markup, which is why expected values contain outline tags.
    std::string Text(WndLevelStats* w, const char* name) {
        return QvrText::Cast(w->FindChild(name))->GetFullText().CStr();
    }
    // Gives null for a child that is absent, is no QvrBitmap or has no sprite yet. A null result
    // therefore means that no picture was set.
    TTexture* Picture(WndLevelStats* w, const char* name) {
        QvrBitmap* b = QvrBitmap::Cast(w->FindChild(name));
        return b && b->GetSprite() ? b->GetSprite()->GetTexture().get() : nullptr;
    }
    // Pictures are compared by address, which relies on a name giving the same texture object at
    // each lookup.
    static TTexture* Texture(const char* name) { return TTexture::Get(name).get(); }
};

TEST_F(LevelStatsTest, EachOutcomeShowsItsTextPictureMarksAndCrown) {
    struct Case {
        // Outcomes 2 to 4 are losses: money missed, green missed, both missed. 5 is a plain win, 6
        // beats the money goal, 7 the green goal and 8 both, as the marks in the table show.
        int outcome;
        const char* text;
        bool agrees;
        const char* money;
        const char* green;
        const char* crown;  // at level 0, sublevel 2; null: left as it was
    };
    const char* plus = "common/screens/stats/checkmark_plus";
    const char* check = "common/screens/stats/checkmark";
    const char* cross = "common/screens/stats/x";
    const Case cases[] = {
        {2, "Lost", false, cross, check, nullptr},
        {3, "Lost", false, check, cross, nullptr},
        {4, "Lost", false, cross, cross, nullptr},
        {5, "Won", true, check, check, "common/crown_silver"},
        {6, "Expert", true, plus, check, "common/crown_silver"},
        {7, "Green expert", true, check, plus, "common/crown_silver"},
        {8, "Expert", true, plus, plus, "common/crown_gold"},
    };
    for (const Case& c : cases) {
        FakeLevel level;
        level.activity = StartRecording(2);
        WndLevelStats* w = Window();
        ASSERT_NE(w, nullptr);
        // A best of -1 stands for a sublevel not won before; zero would count as a real score.
        w->ShowResults(&level, c.outcome, -1);
        EXPECT_EQ(Text(w, "txtTitle"), "Results") << c.outcome;
        EXPECT_EQ(Text(w, "txtStageCompletion"), c.text) << c.outcome;
        EXPECT_EQ(Picture(w, "bmpVeza"),
                  Texture(c.agrees ? "common/screens/stats/veza_agree" : "common/screens/stats/veza_no_agree"))
            << c.outcome;
        const TVec3 at = QvrBitmap::Cast(w->FindChild("bmpVeza"))->GetPositionMatrix()[2];
        EXPECT_EQ(at.x, c.agrees ? 40.0f : 0.0f) << "the approving picture moves, truncated; outcome " << c.outcome;
        EXPECT_EQ(Picture(w, "bmpStatusMoney"), Texture(c.money)) << c.outcome;
        EXPECT_EQ(Picture(w, "bmpStatusGreenPoints"), Texture(c.green)) << c.outcome;
        EXPECT_EQ(Picture(w, "bmpBadge"), c.crown ? Texture(c.crown) : nullptr) << c.outcome;
        EXPECT_FALSE(Visible(w->FindChild("btnRetry"))) << "never offered; outcome " << c.outcome;
        EXPECT_EQ(Text(w, "txtTotal"), "$121.25") << "dollars and cents, as on the HUD";
        EXPECT_EQ(Text(w, "txtGpRequired"), "Needed: Leaf");
        EXPECT_EQ(Text(w, "txtGpAchieved"), "Reached: Tree");
        EXPECT_EQ(Text(w, "txtMolesCaptured"), "3 / 5");
        EXPECT_EQ(Text(w, "txtServedCustomers"), "7");
        EXPECT_EQ(Text(w, "txtAngryCustomers"), "2");
        EXPECT_EQ(Text(w, "txtTips"), "<br><outline color='000000' size='0'>Tip: Be quick.</outline>");
        // Windows are looked up by name, so the finished one gives up "WndLevelStats" before the
        // next round builds another.
        w->SetName("done");
        // Undoes this round's StartRecording, so activities don't pile up across the seven cases.
        game->GetActivityManager().PopActivity();
    }
}

// The same outcome 6 earns gold at sublevel 0 but silver at sublevel 1, so the crown depends on
// the sublevel as well as the outcome.
TEST_F(LevelStatsTest, ExpertAtTheFirstSublevelEarnsGoldAndItsTutorialRowsHide) {
    FakeLevel level;
    level.activity = StartRecording(0);
    WndLevelStats* first = Window();
    first->ShowResults(&level, 6, -1);
    EXPECT_EQ(Picture(first, "bmpBadge"), Texture("common/crown_gold"));
    for (const char* row : {"bmpGreenPoints", "bmpMole", "txtGpRequired", "txtGpAchieved", "txtMolesCaptured"})
        EXPECT_FALSE(Visible(first->FindChild(row))) << row;
    first->SetName("done");
    game->GetActivityManager().PopActivity();

    level.activity = StartRecording(1);
    WndLevelStats* second = Window();
    // Labels start hidden, so they are shown first. Otherwise the mole text would be hidden
    // whatever ShowResults did, and the check that txtGpRequired is visible would fail.
    second->ShowAllLabels();
    second->ShowResults(&level, 6, -1);
    EXPECT_EQ(Picture(second, "bmpBadge"), Texture("common/crown_silver"));
    EXPECT_FALSE(Visible(second->FindChild("bmpMole")));
    EXPECT_FALSE(Visible(second->FindChild("txtMolesCaptured")));
    EXPECT_TRUE(Visible(second->FindChild("bmpGreenPoints"))) << "only the mole row at sublevel 1";
    EXPECT_TRUE(Visible(second->FindChild("txtGpRequired")));
}

TEST_F(LevelStatsTest, TheComparisonWithThePreviousBest) {
    struct Case {
        int outcome;
        // A loss with a best of 0 or more just states that best. A win must exceed it to be
        // better: 150 against 80 is, while 150 against 150 counts as worse and repeats the old
        // score. With -1 the text depends only on winning or losing.
        float money, best;
        const char* text;
    };
    const std::string o = "<outline color='000000' size='0'>";
    const Case cases[] = {
        {4, 150, 80, "Best: $80.00"},
        {2, 150, 0, "Best: $0.00"},
        {5, 150, 80, "<outline color='000000' size='0'>Better</outline>"},
        {5, 150, 150,
         "<outline color='000000' size='0'>Worse</outline><outline color='000000' size='0'>$150.00</outline>"},
        {8, 100, 150,
         "<outline color='000000' size='0'>Worse</outline><outline color='000000' size='0'>$150.00</outline>"},
        {5, 150, -1, "First win"},
        {3, 150, -1, "Not won yet"},
    };
    for (const Case& c : cases) {
        FakeLevel level;
        level.money = c.money;
        WndLevelStats* w = Window();
        w->ShowResults(&level, c.outcome, c.best);
        EXPECT_EQ(Text(w, "txtPreviousScoreComparison"), c.text) << c.outcome << " " << c.money << " " << c.best;
        w->SetName("done");
    }
}

TEST_F(LevelStatsTest, WithoutAGreenTargetItsMarkHidesAndWithoutALevelNothingIsFilled) {
    FakeLevel level;
    level.green = 0;
    WndLevelStats* w = Window();
    // Comes before ShowResults, so the hidden mark is the work of the zero target and not of the
    // initial hiding.
    w->ShowAllLabels();
    w->ShowResults(&level, 5, -1);
    EXPECT_FALSE(Visible(w->FindChild("bmpStatusGreenPoints")));
    w->SetName("done");

    WndLevelStats* none = Window();
    // Outcome 8 would bring a title and a crown if a level were given, so the empty title and
    // missing picture show that the null level stopped the filling.
    none->ShowResults(nullptr, 8, 10);
    EXPECT_EQ(Text(none, "txtTitle"), "");
    EXPECT_EQ(Picture(none, "bmpBadge"), nullptr);
}

// The delay counts ticks. A delay of 1 fires on the first tick, 3.9 has not fired after two, and 3
// fires a single time in ten. A missing, zero or negative delay never fires.
TEST_F(LevelStatsTest, TheDelayedFunctionRunsOnceWhenTheDelayReachesZero) {
    struct Case {
        const char* delay;  // the style's entry, empty for none
        int ticks;
        int runs;
    };
    const Case cases[] = {{"", 5, 0}, {"delay = 0,", 5, 0}, {"delay = -1,", 5, 0},
                          {"delay = 1,", 1, 1}, {"delay = 3.9,", 2, 0}, {"delay = 3,", 10, 1}};
    for (const Case& c : cases) {
        // The counter is a script global that outlives each window, so it is reset before every
        // case.
        Gui("gRuns = 0");
        WndLevelStats* w = Window(std::string(c.delay) + " onDelay = function() gRuns = gRuns + 1 end, ");
        ASSERT_NE(w, nullptr);
        Tick(w, c.ticks);
        EXPECT_EQ(gui->GetGlobalNumber("gRuns"), c.runs) << c.delay << " after " << c.ticks;
        w->SetName("done");
    }
}

TEST_F(LevelStatsTest, LabelsStayHiddenUntilShowAllLabels) {
    WndLevelStats* w = Window();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(Visible(w->FindChild("plain")));
    EXPECT_FALSE(Visible(w->FindChild("inner"))) << "the whole subtree";
    EXPECT_TRUE(Visible(w->FindChild("bmpVeza"))) << "pictures are not labels";
    // Calls the script's global function, not the window's method, so this also covers the binding
    // between the two.
    Gui("ShowAllLabels()");
    EXPECT_TRUE(Visible(w->FindChild("plain")));
    EXPECT_TRUE(Visible(w->FindChild("inner")));
}

}  // namespace
