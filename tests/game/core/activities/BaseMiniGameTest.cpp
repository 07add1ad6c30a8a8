// The minigame base on a test minigame: the play sequence from the entry
// stories to the end, the eased score, durations, the tutorial, resets, the
// way on to a level, and its script functions.

#include "game/core/activities/BaseMiniGame.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ActivityTestSupport.h"
#include "game/core/activities/ActivityFactory.h"
#include "game/core/activities/ScoreCounter.h"
#include "game/core/activities/TutorialGuide.h"
#include "game/core/entities/Entity.h"
#include "game/core/object/BaseGame.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/screens/GameWindowRoles.h"
#include "game/core/widgets/QvrButton.h"
#include "gui/TText.h"
#include "support/GameTestSupport.h"

using namespace QVR::Core;
using activitytest::ActivityTest;
using activitytest::FakeClock;
using activitytest::Log;
using gametest::FakeLoadingWindow;
using gametest::FakeStatsWindow;
using FakeTutorial = gametest::FakeTutorialGuide;

namespace {

// A minigame that notes its hooks.
class TestMiniGame : public BaseMiniGame {
    QVR_GAME_CLASS(TestMiniGame, BaseMiniGame)

    explicit TestMiniGame(Log* log) : mLog(log) {}
    // Overriding without calling the base, this only logs the call, so the score, countdown and
    // flags that the tests find cleared after ResetMinigame must be cleared by the base class
    // itself.
    void Reset() override { Note("reset"); }
    TString GetStatsScript() override { return statsScript; }
    void OnPlayStart() override { Note("play"); }
    // The caller has to pass a real pointer, because best is written without a check. Only the
    // call and the result in it are verified; no test reads back the 42.
    void ApplyRewards(int result, float* best) override {
        Note("rewards " + std::to_string(result));
        *best = 42;
    }
    // The default kResultExpert turns up in the log as "rewards 6", so changing the default or the
    // constant changes the expected string in the full play test.
    int GetResult() override { return result; }
    TString GetReminderKey() override { return "#well done"; }
    // Runs on the frame after the tutorial window opens, not when the tutorial ends: the end
    // leaves only "reset" in the log. The base call has to stay, since the override is there to
    // add a note, not to replace the step.
    void RestartAfterTutorial() override {
        Note("tutorial start");
        BaseMiniGame::RestartAfterTutorial();
    }

    // Public so that a test can change it after Make; the game asks for the script again through
    // GetStatsScript rather than taking it at construction.
    TString statsScript = "teststats.lua";
    int result = kResultExpert;

private:
    // A null log is allowed and drops the notes. Games made by the factory lambda or pushed as a
    // mere current activity are built that way.
    void Note(const std::string& line) {
        if (mLog) mLog->push_back(line);
    }
    // Not owned. Make points it at the fixture's activityLog, which outlives the games because
    // they are locals of the test body or are popped within it.
    Log* mLog;
};

class BaseMiniGameTest : public ActivityTest {
protected:
    BaseMiniGameTest() {
        timer.Set(1000);
        // Written before the game scope is built, so the list is in place whenever the game object
        // reads it. Indices start at 0: lvA is level 0, lvB is level 1, and 2 is already past the
        // end, which the ContinueToLevel test relies on.
        PutFile("scripts/activities/activities.lua",
                "levels = { { readableKey = 'lvA', script = 'a' }, { readableKey = 'lvB', script = 'b' } }");
        scope = std::make_unique<gametest::GameScope>();
        // The creator is shared static state, so the old one is kept and put back in the
        // destructor; otherwise later tests in the same process would go on getting fake
        // tutorials.
        mPreviousTutorial = TutorialGuide::SetCreator(&FakeTutorial::Create);
        ClockWidget::SetCreator(&FakeClock::Create);
        score = new TText();
        // No test hands this text to the game; the name is the link. It starts with the label "#",
        // so the "0" read straight after Make shows that the game found it and wrote to it.
        score->SetName("txtScore");
        screen->AddChild(score, false);
        score->CreateText("#", 100, 20, 0, "__DEFAULT", 14, TVec4(1, 1, 1, 1));
    }
    ~BaseMiniGameTest() override {
        TutorialGuide::SetCreator(mPreviousTutorial);
        scope.reset();
    }

    // A minigame with the level tables given as script text (or none).
    std::unique_ptr<TestMiniGame> Make(const char* table, const char* sub, int sublevel = 0) {
        auto game = std::make_unique<TestMiniGame>(&activityLog);
        // Both tables are freed when Make returns, so the game must have taken what it needs from
        // them by the end of Start and may not keep the pointers. A null argument stays null,
        // meaning that the table does not exist, which differs from "{}".
        std::unique_ptr<TLuaTable> t(table ? Table(table) : nullptr);
        std::unique_ptr<TLuaTable> s(sub ? Table(sub) : nullptr);
        game->ReadLevelTable(t.get(), s.get(), sublevel);
        game->Start();
        return game;
    }
    // Advances the clock and runs one frame of the game object's loop:
    // Update, then CheckEnd.
    bool Frame(TestMiniGame& game, unsigned ms = 0) {
        // The clock moves before Update, so ms already counts in this frame. With the default 0
        // the play sequence still moves on by one step while no time passes. The result is true
        // once the game reports its end.
        timer.Advance(ms);
        game.Update();
        return game.CheckEnd();
    }
    std::string ScoreText() { return score->GetLabel().CStr(); }
    // Reads a global of the GUI's Lua state. A missing or non-string value gives an empty string,
    // while a number passes lua_isstring and comes back as text. The pop leaves the stack as it
    // was found.
    std::string GuiString(const char* global) {
        lua_pushstring(G, global);
        lua_rawget(G, LUA_GLOBALSINDEX);
        std::string out = lua_isstring(G, -1) ? lua_tostring(G, -1) : "";
        lua_pop(G, 1);
        return out;
    }
    // Hands over the log and empties it, so a check sees just what happened since the previous
    // call, and a bare Notes() throws old entries away. Opened() is used in the same way for
    // windows.
    std::vector<std::string> Notes() {
        std::vector<std::string> out;
        out.swap(activityLog);
        return out;
    }

    TText* score = nullptr;
    std::unique_ptr<gametest::GameScope> scope;

private:
    TutorialGuide::Creator mPreviousTutorial = nullptr;
};

using Strings = std::vector<std::string>;

TEST_F(BaseMiniGameTest, DisplayedScoreEasesHalfWayEachFrameThenLandsExactly) {
    auto game = Make("{ duration = 30 }", nullptr);
    EXPECT_EQ(ScoreText(), "0");
    // The sequence takes one step a frame: the first opens the start message and the second begins
    // play. Points are added after both, so that starting the play cannot clear them.
    Frame(*game);  // start message
    Frame(*game);  // play begins
    game->GetScoreCounter().Add(100);
    EXPECT_EQ(game->GetDisplayTarget(), 100.0f);
    // Each frame halves the gap until it is small, then lands. From 98.4375 the gap is 1.5625, so
    // the next value is 99.21875; there the gap is 0.78125 and the next frame gives 100 instead of
    // 99.609375. All the values are exact in binary, so comparing floats with EXPECT_EQ is sound
    // here.
    const float expected[] = {50, 75, 87.5f, 93.75f, 96.875f, 98.4375f, 99.21875f, 100};
    for (float value : expected) {
        Frame(*game);
        EXPECT_EQ(game->GetDisplayedScore(), value);
        // The HUD drops the fraction: 87.5 reads "87" and 99.21875 reads "99".
        EXPECT_EQ(ScoreText(), std::to_string(static_cast<int>(value)));
    }
    // A negative target means there is nothing left to ease towards, so a further frame leaves 100
    // alone.
    EXPECT_LT(game->GetDisplayTarget(), 0.0f);
    Frame(*game);
    EXPECT_EQ(game->GetDisplayedScore(), 100.0f);
}

TEST_F(BaseMiniGameTest, OnePlayGoesFromTheStoriesToTheEnd) {
    // The stories append to one global instead of setting it. The final "first second " therefore
    // proves both the order and that neither ran twice, which the window log cannot show, as both
    // open the same window script.
    PutFile("stories/first.lua", "gStory = (gStory or '') .. 'first '");
    PutFile("stories/second.lua", "gStory = (gStory or '') .. 'second '");
    auto game = Make("{ duration = 3 }", "{ entryStory = 'stories/first.lua', secondEntryStory = 'stories/second.lua' }");
    Gui("SetClock(900, 20)");
    FakeClock* clock = FakeClock::Last();
    ASSERT_NE(clock, nullptr);
    auto* stats = new FakeStatsWindow();
    // The game is not told about this window; it has to find it by name, and shownFor later proves
    // that it did and passed itself along.
    stats->SetName("WndEndOfGameStats");
    screen->AddChild(stats, false);
    Opened();

    // One story a frame; nothing else runs meanwhile.
    EXPECT_FALSE(Frame(*game));
    EXPECT_EQ(Opened(), Strings{"DoModal scripts/windows/wndstoryactivity.lua"});
    EXPECT_FALSE(Frame(*game));
    EXPECT_EQ(Opened(), Strings{"DoModal scripts/windows/wndstoryactivity.lua"});
    EXPECT_EQ(GuiString("gStory"), "first second ");
    EXPECT_FALSE(game->IsStarted());

    // The start message: the countdown restarts with the clock widget.
    EXPECT_FALSE(Frame(*game, 10000));
    EXPECT_TRUE(game->IsStarted());
    EXPECT_EQ(Opened(), Strings{"DoModal scripts/windows/wndmessage.lua"});
    // This frame moved the clock by 10000 ms against a duration of 3 s, yet all 3 seconds remain,
    // because the countdown starts at the start message and not at Make.
    EXPECT_EQ(game->GetSecondsLeft(), 3);
    EXPECT_EQ(clock->starts, 1);
    EXPECT_TRUE(Notes().empty());

    // Play: OnPlayStart once.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Frame(*game, 500));
    EXPECT_EQ(Notes(), Strings{"play"});
    EXPECT_EQ(clock->starts, 2);
    // The countdown runs from the start message, not from the first play frame: three frames of
    // 500 ms make 1500 ms, one whole second has gone, and 3 - 1 = 2.
    EXPECT_EQ(game->GetSecondsLeft(), 2);
    game->GetScoreCounter().Add(7);

    // Time up: its window, then the statistics with the rewards, then the end.
    EXPECT_FALSE(Frame(*game, 2000));
    // Now 3500 ms have passed on a 3 s game; the value stops at 0 and does not go negative.
    EXPECT_EQ(game->GetSecondsLeft(), 0);
    EXPECT_TRUE(game->IsTimeUpShown());
    EXPECT_EQ(Opened(), Strings{"DoModal scripts/windows/wndtimeup.lua"});
    // Easing alone would have reached 3.5 and shown "3" on this frame. Running out of time puts
    // the whole score on the HUD at once and drops the easing target.
    EXPECT_EQ(ScoreText(), "7");
    EXPECT_LT(game->GetDisplayTarget(), 0.0f);
    // A late score change no longer moves the HUD.
    game->GetScoreCounter().Add(1);
    EXPECT_FALSE(Frame(*game, 16));
    EXPECT_TRUE(game->IsStatsShown());
    EXPECT_EQ(Opened(), Strings{"DoModal scripts/windows/teststats.lua"});
    EXPECT_EQ(Notes(), Strings{"rewards 6"});
    EXPECT_EQ(stats->shownFor, game.get());
    // The point added after the time-up window is included on the frame that opens the statistics:
    // 7 + 1 reads "8", the score the player sees under that window.
    EXPECT_EQ(ScoreText(), "8");
    EXPECT_TRUE(Frame(*game, 16));
    // The end is a lasting state: further frames keep returning true, and the empty log after them
    // shows that the rewards are not applied a second time.
    EXPECT_TRUE(Frame(*game, 16));
    EXPECT_TRUE(Notes().empty());
}

TEST_F(BaseMiniGameTest, WithoutClockOrStatsScriptThePlayStillEnds) {
    auto game = Make("{ duration = 1 }", nullptr);
    // With no statistics script the step still takes its own frame and sets IsStatsShown, but it
    // opens no window and skips ApplyRewards, which is why "play" is the only note at the end.
    game->statsScript = "";
    EXPECT_EQ(game->GetClockWidget(), nullptr);
    EXPECT_FALSE(Frame(*game));
    EXPECT_FALSE(Frame(*game, 100));
    EXPECT_FALSE(Frame(*game, 1000));
    EXPECT_FALSE(Frame(*game));
    EXPECT_TRUE(game->IsStatsShown());
    EXPECT_TRUE(Frame(*game));
    EXPECT_EQ(Notes(), Strings{"play"});
    EXPECT_EQ(Opened(), (Strings{"DoModal scripts/windows/wndmessage.lua", "DoModal scripts/windows/wndtimeup.lua"}));
}

TEST_F(BaseMiniGameTest, DurationsComeFromTheTablesAndSetDuration) {
    // The sub-level's duration wins over the class table's when it is above zero: 40 and 3 give 3.
    // A sub-level value of 0 counts as not set, so 40.9 and 0 give 40, with the fraction cut off.
    // With no duration in either table the default is 75.
    struct Case {
        const char* table;
        const char* sub;
        int duration;
    } cases[] = {
        {"{}", nullptr, 75},
        {"{ duration = 40.9 }", "{ duration = 0 }", 40},
        {"{ duration = 40 }", "{ duration = 3 }", 3},
        {"{}", "{}", 75},
    };
    for (const Case& c : cases) {
        auto game = Make(c.table, c.sub);
        EXPECT_EQ(game->GetDurationSeconds(), static_cast<unsigned>(c.duration)) << c.table << " " << (c.sub ? c.sub : "");
        EXPECT_EQ(game->GetSecondsLeft(), c.duration) << c.table;
    }
    // SetDuration sets the duration only; the countdown takes it at the next step.
    auto game = Make("{ duration = 10 }", nullptr);
    Gui("SetDuration(20.7)");
    EXPECT_EQ(game->GetDurationSeconds(), 20u);
    // The seconds left are a stored result of the last countdown step, so they still show the old
    // 10 here. The start message then restarts from 20, and 1000 ms later 19 remain.
    EXPECT_EQ(game->GetSecondsLeft(), 10);
    Frame(*game);
    Frame(*game, 1000);
    EXPECT_EQ(game->GetSecondsLeft(), 19);
}

TEST_F(BaseMiniGameTest, GameOverEndsWithTimeLeft) {
    auto game = Make("{ duration = 60 }", nullptr);
    Frame(*game);
    Frame(*game, 1000);
    Opened();
    game->SetGameOver(true);
    // Only 2 of the 60 seconds have gone. Game over forces the seconds left to 0 and then takes
    // the same path as a timeout: time-up window, statistics, end, one frame apiece.
    EXPECT_FALSE(Frame(*game, 1000));
    EXPECT_EQ(game->GetSecondsLeft(), 0);
    EXPECT_EQ(Opened(), Strings{"DoModal scripts/windows/wndtimeup.lua"});
    EXPECT_FALSE(Frame(*game));
    EXPECT_TRUE(Frame(*game));
}

// The time-up window says why play ended: its heading as written when the
// time ran out (or no reason was given), the minigame's reason when the game
// ended with time left; a reset forgets the reason.
TEST_F(BaseMiniGameTest, AnEarlyEndPutsItsReasonInTheTimeUpHeading) {
    // Replaces the script's DoModal with one that still records the call but also pushes a real
    // dialog, since the game can only rewrite a heading that exists on the top modal.
    Gui("function DoModal(f) table.insert(gOpened, 'DoModal ' .. f) PushModal(f) "
        "  MakeDialog { Text { name = 'heading', x = 0, y = 0, w = 300, h = 40, label = '#Time is up!' } } end");
    struct Case {
        const char* what;
        const char* reason;  // null: the game ends by SetGameOver; "": the clock runs out
        bool resetFirst;     // the reason given, then a fresh play
        const char* heading;
    };
    // The "#" tells the two outcomes apart. A heading the game leaves alone keeps its label as
    // written in the dialog, "#" included, while a reason set by the game is stored without it:
    // "#Fully relaxed!" becomes "Fully relaxed!".
    const Case cases[] = {
        {"the clock runs out", "", false, "#Time is up!"},
        {"ended with time left for a reason", "#Fully relaxed!", false, "Fully relaxed!"},
        {"ended with time left, no reason", nullptr, false, "#Time is up!"},
        {"ended with time left, no reason, after a reset", nullptr, true, "#Time is up!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto game = Make("{ duration = 60 }", nullptr);
        Frame(*game);
        // The start message goes as the game closes it: the game's clock runs again.
        wm->DoPopModal(wm->GetTopModal()->GetIdText());
        Frame(*game, 1000);
        if (c.resetFirst) {
            game->EndEarly("#Fully relaxed!");
            // Clearing game over has to forget the reason too. Otherwise the SetGameOver(true)
            // that follows, which gives no reason, would show "Fully relaxed!" from the play
            // before.
            game->SetGameOver(false);  // what the minigames' Reset does
        }
        if (!c.reason)
            game->SetGameOver(true);
        else if (*c.reason)
            game->EndEarly(c.reason);
        else
            timer.Advance(60000);
        EXPECT_FALSE(Frame(*game, 16));
        ASSERT_TRUE(game->IsTimeUpShown());
        auto* heading = dynamic_cast<TText*>(wm->GetTopModal()->FindChild("heading", -1));
        ASSERT_NE(heading, nullptr);
        EXPECT_STREQ(heading->GetLabel().CStr(), c.heading);
        // The time-up window is taken off by hand so that the next case's game starts with the
        // same top modal as the first one did.
        wm->PopModal();
        Opened();
    }
}

// A game that ends on the frame after a point (the meditation's last catch
// fills its bar): the time-up and statistics windows open over the HUD as
// they do in the game, and the HUD still shows the whole score, the number
// the statistics show.
TEST_F(BaseMiniGameTest, TheHudShowsTheWholeScoreUnderTheEndWindows) {
    Gui("function DoModal(f) table.insert(gOpened, 'DoModal ' .. f) PushModal(f) end");
    auto game = Make("{ duration = 60 }", nullptr);
    // Taken before the game opens anything, so it is the window that the later ones are stacked
    // on, and comparing against it shows that the time-up window really is on top.
    TModalWindow* hud = wm->GetTopModal();
    Frame(*game);
    wm->DoPopModal(wm->GetTopModal()->GetIdText());  // the start message, as the game closes it
    Frame(*game, 1000);
    game->GetScoreCounter().Add(8);
    // The display goes 4, 6, 7 and reaches 8 by the fifth frame at the latest, so six frames are
    // enough. They add 96 ms to the first second, far from the 60 s limit, so the end below comes
    // from SetGameOver alone.
    for (int i = 0; i < 6; ++i) Frame(*game, 16);
    ASSERT_EQ(ScoreText(), "8");

    game->GetScoreCounter().Add(1);
    game->SetGameOver(true);
    EXPECT_FALSE(Frame(*game, 16));  // the score eases half-way, then the time is up
    EXPECT_NE(wm->GetTopModal(), hud) << "the time-up window is on top";
    // Half-way from 8 to 9 is 8.5, which would read "8". The whole score has to be written
    // although its text now sits in a window below the top one.
    EXPECT_EQ(ScoreText(), "9");
    wm->PopModal();
    EXPECT_FALSE(Frame(*game, 16));
    EXPECT_TRUE(game->IsStatsShown());
    EXPECT_EQ(ScoreText(), "9");
    EXPECT_EQ(Opened(), (Strings{"DoModal scripts/windows/wndmessage.lua", "DoModal scripts/windows/wndtimeup.lua",
                                 "DoModal scripts/windows/teststats.lua"}));
}

TEST_F(BaseMiniGameTest, ResetMinigameStartsAFreshPlay) {
    auto game = Make("{ duration = 30 }", nullptr);
    Frame(*game);
    Frame(*game, 5000);
    game->GetScoreCounter().Add(12);
    // With the 5000 ms before it this makes 31 s on a 30 s game, so this frame is the time-up and
    // the next one the statistics.
    Frame(*game, 26000);
    Frame(*game);
    ASSERT_TRUE(game->IsStatsShown());
    Notes();
    Opened();

    Gui("ResetMinigame()");
    EXPECT_FALSE(game->IsStarted());
    EXPECT_FALSE(game->IsTimeUpShown());
    EXPECT_FALSE(game->IsStatsShown());
    EXPECT_EQ(game->GetScoreCounter().GetScore(), 0.0f);
    // A reset sets the shown score straight to 0; it does not ease down from 12. Otherwise the new
    // play would begin with the old score still counting on the HUD.
    EXPECT_EQ(game->GetDisplayedScore(), 0.0f);
    EXPECT_EQ(ScoreText(), "0");
    EXPECT_EQ(game->GetSecondsLeft(), 30);
    EXPECT_EQ(Notes(), Strings{"reset"});
    // The start message and OnPlayStart come again.
    EXPECT_FALSE(Frame(*game));
    EXPECT_EQ(Opened(), Strings{"DoModal scripts/windows/wndmessage.lua"});
    EXPECT_FALSE(Frame(*game, 100));
    EXPECT_EQ(Notes(), Strings{"play"});
}

TEST_F(BaseMiniGameTest, TutorialEndsAfterItsDelayAndAFreshPlayFollows) {
    // The three widgets below are found by name, like the score text. The finish button is hidden
    // by the game at start, shown while the tutorial runs and hidden again after it.
    auto* complete = new TWindow();
    complete->SetName("TutorialWindowComplete");
    screen->AddChild(complete, false);
    auto* completeText = new TText();
    completeText->SetName("txtTutorialComplete");
    complete->AddChild(completeText, false);
    completeText->CreateText("#", 100, 20, 0, "__DEFAULT", 14, TVec4(1, 1, 1, 1));
    auto* finish = new QvrButton();
    finish->SetName("btnFinishTutorial");
    screen->AddChild(finish, false);

    auto game = Make("{ duration = 20 }", "{ tutorial = true, tutorialPosX = 300.8, tutorialPosY = 200 }");
    FakeTutorial* tutorial = FakeTutorial::Last();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(game->GetTutorial(), tutorial);
    // Script positions are cut to whole numbers, not rounded: 300.8 becomes 300.
    EXPECT_EQ(tutorial->x, 300);
    EXPECT_EQ(tutorial->y, 200);
    EXPECT_TRUE(game->IsTutorialActive());
    EXPECT_FALSE(finish->HasFlags(TWindow::kVisible));
    Opened();

    EXPECT_FALSE(Frame(*game));
    // With a tutorial this window takes the place of the start message. The next frame calls
    // RestartAfterTutorial and begins the tutorial itself.
    EXPECT_EQ(Opened(), Strings{"DoModal scripts/windows/tutorial.lua"});
    EXPECT_FALSE(Frame(*game, 100));
    EXPECT_EQ(Notes(), Strings{"tutorial start"});
    EXPECT_TRUE(finish->HasFlags(TWindow::kVisible));
    EXPECT_EQ(tutorial->animatorUpdates, 1);
    // The countdown stands still while the tutorial runs.
    EXPECT_FALSE(Frame(*game, 60000));
    EXPECT_EQ(game->GetSecondsLeft(), 20);
    game->TutorialEvent(74, nullptr);
    EXPECT_EQ(tutorial->events, std::vector<int>{74});
    // Points scored during the tutorial are there to be lost: the score must be 0 again when the
    // real play begins.
    game->GetScoreCounter().Add(3);

    // The last step starts the end clock; the tutorial ends 4500 ms later.
    game->StartTutorialClock();
    ASSERT_NE(game->GetTutorialClock(), nullptr);
    // The two frames pin the boundary: at 4499 ms the tutorial is still there, and at exactly 4500
    // ms it ends, so the comparison includes the limit.
    EXPECT_FALSE(Frame(*game, 4499));
    EXPECT_EQ(game->GetTutorial(), tutorial);
    EXPECT_FALSE(Frame(*game, 1));
    EXPECT_EQ(game->GetTutorial(), nullptr);
    // The guide is destroyed, not just detached from the game, so the local tutorial pointer must
    // not be used after this point.
    EXPECT_EQ(FakeTutorial::Last(), nullptr);
    EXPECT_EQ(game->GetTutorialClock(), nullptr);
    EXPECT_FALSE(game->IsTutorialActive());
    EXPECT_FALSE(finish->HasFlags(TWindow::kVisible));
    EXPECT_EQ(Opened(), Strings{"DoModal scripts/windows/tutorialend.lua"});
    // The text comes from GetReminderKey, with the leading "#" of "#well done" removed.
    EXPECT_STREQ(completeText->GetLabel().CStr(), "well done");
    EXPECT_EQ(Notes(), Strings{"reset"});
    EXPECT_EQ(game->GetScoreCounter().GetScore(), 0.0f);

    // A fresh play: start message and the full countdown.
    EXPECT_FALSE(Frame(*game, 100));
    EXPECT_EQ(Opened(), Strings{"DoModal scripts/windows/wndmessage.lua"});
    EXPECT_EQ(game->GetSecondsLeft(), 20);
    EXPECT_FALSE(Frame(*game, 1000));
    EXPECT_EQ(game->GetSecondsLeft(), 19);
    EXPECT_EQ(Notes(), Strings{"play"});
}

TEST_F(BaseMiniGameTest, FinishTutorialFromScriptAndAShorterDelay) {
    auto game = Make("{ duration = 20 }", "{ tutorial = true }");
    game->SetTutorialEndDelay(0);
    Frame(*game);
    Frame(*game);
    Notes();
    // Ends the tutorial at once, without the end clock or another frame, and calls Reset just as
    // the delayed end does.
    Gui("FinishTutorial()");
    EXPECT_EQ(game->GetTutorial(), nullptr);
    EXPECT_FALSE(game->IsTutorialActive());
    EXPECT_EQ(Notes(), Strings{"reset"});
    // Without a tutorial the clock is not started, and FinishTutorial again is harmless.
    game->StartTutorialClock();
    EXPECT_EQ(game->GetTutorialClock(), nullptr);
    Gui("FinishTutorial()");
    EXPECT_TRUE(Notes().empty());

    // Delay 0: the tutorial ends on the frame after its clock starts.
    auto quick = Make("{}", "{ tutorial = true }");
    quick->SetTutorialEndDelay(0);
    Frame(*quick);
    Frame(*quick);
    quick->StartTutorialClock();
    // No time passes in this frame. With a delay of 0, an elapsed time of 0 already reaches the
    // limit.
    Frame(*quick);
    EXPECT_EQ(quick->GetTutorial(), nullptr);
}

// The player's progress record remembers a tutorial round she has been
// through (its last step or the finish button), by the minigame's place in
// the list; the round started again then plays without it.
TEST_F(BaseMiniGameTest, ATutorialEndedOnceIsNotMadeAgainForTheSameMinigame) {
    ActivityFactory::Instance().Register("TestMiniGame",
                                         [] { return static_cast<BaseActivity*>(new TestMiniGame(nullptr)); });
    ActivityManager& manager = BaseGame::Instance()->GetActivityManager();
    // Sub-level 0 reads the entry named sub1. Both minigames get a tutorial, so its absence in the
    // second launch can only come from the player's record.
    PutFile("scripts/activities/activityinitialization.lua",
            "first = { sub1 = { tutorial = true } } second = { sub1 = { tutorial = true } }");
    // The test minigame is placed second on purpose: its index is 1, so a record written to a
    // fixed slot 0 would be noticed.
    PutFile("minigames.lua", "minigames = { { factoryName = 'Other', script = 'o', propsTable = 'second' },"
                             "              { factoryName = 'TestMiniGame', script = 'm', propsTable = 'first' } }");
    manager.LoadDescriptions("minigames.lua");
    const int index = manager.GetMinigameIndex("TestMiniGame");
    ASSERT_EQ(index, 1);
    auto launch = [&] {
        manager.StartActivity("TestMiniGame", 0, nullptr);
        return GameCast<TestMiniGame>(manager.GetCurrentActivity());
    };
    QVR::Tovereld2::GameUserData& record = BaseGame::Instance()->GetUserData();
    // Sets the slot to a state in which the tutorial has not been done; ending the tutorial then
    // replaces this value with kMinigameTutorialDone.
    record.minigameUnlocked[index] = 1;

    TestMiniGame* game = launch();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->GetTutorial(), nullptr);
    Frame(*game);
    Frame(*game);
    Gui("FinishTutorial()");
    EXPECT_EQ(record.minigameUnlocked[index], QVR::Tovereld2::GameUserData::kMinigameTutorialDone);
    EXPECT_EQ(record.minigameUnlocked[0], 0) << "the other minigame's tutorial is still to come";
    manager.PopActivity();

    // The tables still ask for a tutorial. The record overrides them, so no guide is made and the
    // first frame goes straight to the start message.
    game = launch();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetTutorial(), nullptr);
    EXPECT_TRUE(game->IsTutorialDoneBefore());
    EXPECT_FALSE(game->IsTutorialActive());
    Opened();
    Frame(*game);
    EXPECT_EQ(Opened(), Strings{"DoModal scripts/windows/wndmessage.lua"}) << "the round starts at once";
    manager.PopActivity();
}

TEST_F(BaseMiniGameTest, ContinueToLevelTakesOnlyALevelTheGameHas) {
    auto* loading = new FakeLoadingWindow();
    loading->SetName("WndLoading");
    screen->AddChild(loading, false);
    struct Case {
        int level, sublevel;
        // What the third frame returns. If the level exists, the game swaps to the loading window
        // itself and reports false; for index 2, one past the two levels, or -1 it loads nothing
        // and ends in the ordinary way.
        bool ends;
        const char* loaded;
    } cases[] = {
        {1, 2, false, "lvB 2 level"},
        {0, 0, false, "lvA 0 level"},
        {2, 0, true, nullptr},
        {-1, 0, true, nullptr},
    };
    for (const Case& c : cases) {
        BaseGame::Instance()->GetUserData().highestLevel = c.level;
        BaseGame::Instance()->GetUserData().highestSublevel = c.sublevel;
        auto game = Make("{ duration = 1 }", nullptr);
        game->SetContinueToLevel(true);
        game->SetGameOver(true);
        // Game over is already set, so no time needs to pass: this frame is the time-up and the
        // next the statistics, which leaves the decision about the level to the third.
        Frame(*game);
        Frame(*game);
        Opened();
        EXPECT_EQ(Frame(*game), c.ends) << c.level;
        if (c.loaded) {
            EXPECT_EQ(Opened(), Strings{"SwapToModal scripts/windows/wndloading.lua"}) << c.level;
            EXPECT_EQ(loading->loads, Strings{c.loaded});
        } else {
            EXPECT_TRUE(Opened().empty()) << c.level;
            EXPECT_TRUE(loading->loads.empty()) << c.level;
        }
        // One loading window serves all the cases, so its list is emptied to keep a load from one
        // case out of the next.
        loading->loads.clear();
    }
}

TEST_F(BaseMiniGameTest, ScriptFunctionsActOnTheNewestMinigameAndFailAfterIt) {
    auto* menu = new QvrButton();
    menu->SetName("menu_open");
    screen->AddChild(menu, false);
    auto game = Make("{ hudDockImage = 'common/gui/dock' }", "{ mentor = { texture = 'm', x = 3.5, y = 4 } }");
    EXPECT_EQ(game->GetScoreFactor(), 1.0f);
    EXPECT_STREQ(game->GetMentor().CStr(), "m");
    EXPECT_EQ(game->GetMentorX(), 3.5f);
    EXPECT_EQ(game->GetMentorY(), 4.0f);

    Gui("SetScoreFactor({ scoreFactor = 0.5 }) SetScoreTextPosition(40.7, 50) SetMenuButton(60, 70) SetHudDock(5, 6)");
    EXPECT_EQ(game->GetScoreFactor(), 0.5f);
    EXPECT_EQ(score->Left(), 40);
    EXPECT_EQ(score->Top(), 50);
    EXPECT_EQ(menu->Left(), 60);
    EXPECT_EQ(menu->Top(), 70);
    ASSERT_EQ(game->GetHudLayer()->GetChildCount(), 1u);
    EXPECT_EQ(game->GetHudLayer()->GetChild(0)->GetPosition().x, 5.0f);
    // A table without the field sets the factor to 0; it neither keeps the 0.5 nor returns to the
    // starting value of 1.
    Gui("SetScoreFactor({})");
    EXPECT_EQ(game->GetScoreFactor(), 0.0f);

    // Popped through the activity manager: the functions are script errors now.
    BaseGame::Instance()->GetActivityManager().PushActivity(game.release());
    BaseGame::Instance()->GetActivityManager().PopActivity();
    for (const char* call : {"ResetMinigame()", "FinishTutorial()", "SetDuration(3)", "SetHudDock(1, 2)",
                             "SetScoreFactor({})", "SetScoreTextPosition(1, 2)", "SetMenuButton(1, 2)"})
        EXPECT_NE(GuiStatus(call), 0) << call;
}

TEST_F(BaseMiniGameTest, ClassAndSubBackground) {
    auto game = Make("{ backgroundImage = 'bg' }", "{ subBackgroundImage = { texture = 'sub', x = 10, y = 20, zLayer = 4 } }");
    EXPECT_TRUE(game->IsA(BaseMiniGame::ClassId()));
    EXPECT_TRUE(game->IsA(BaseActivity::ClassId()));
    EXPECT_EQ(GameCast<BaseMiniGame>(static_cast<BaseActivity*>(game.get())), game.get());
    Entity* sub = game->GetSubBackground();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(game->GetFloorLayer()->GetChild(0), sub);
    EXPECT_EQ(sub->GetPosition().x, 10.0f);
    EXPECT_EQ(sub->GetPosition().y, 20.0f);
    EXPECT_EQ(sub->GetZ(), 4);
    // The game object counts it as a minigame once start-up registered the class.
    auto* current = new TestMiniGame(nullptr);
    BaseGame::Instance()->GetActivityManager().PushActivity(current);
    EXPECT_FALSE(BaseGame::Instance()->CurrentActivityIsMinigame());
    BaseGame::AddMinigameClass(BaseMiniGame::ClassId());
    EXPECT_TRUE(BaseGame::Instance()->CurrentActivityIsMinigame());
    // Escape opens the minigames' pause window.
    Opened();
    game->OnKey(27, 0);
    EXPECT_EQ(Opened(), Strings{"DoModal scripts/windows/wndpauseminigame.lua"});
}

// The tests' own minigame (its scripts under tests/data/demominigame),
// played through the game object from its start to the transition back to
// the level selector.
class DemoMiniGame : public BaseMiniGame {
    QVR_GAME_CLASS(DemoMiniGame, BaseMiniGame)
    static BaseActivity* Create() { return new DemoMiniGame(); }
    void Reset() override {}
    TString GetStatsScript() override { return "demostats.lua"; }
};

class DemoMiniGameTest : public ActivityTest {
protected:
    // Copies a file from the test data directory to the same relative path in the test's own
    // files. A missing file fails the test, but ASSERT_TRUE leaves just this helper, so the
    // calling test runs on.
    void Demo(const std::string& name) {
        std::ifstream in(std::string(QVR_TEST_DATA_DIR) + "/demominigame/" + name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        PutFile(name, std::string(std::istreambuf_iterator<char>(in), {}));
    }
};

TEST_F(DemoMiniGameTest, PlaysThreeSecondsThenTimeUpStatisticsAndTheLevelSelector) {
    for (const char* file : {"scripts/activities/activities.lua", "scripts/activities/activityinitialization.lua",
                             "minigames/demo.lua"})
        Demo(file);
    ActivityFactory::Instance().Register("DemoMiniGame", &DemoMiniGame::Create);
    ClockWidget::SetCreator(&FakeClock::Create);
    // Declared before the scope, so it is destroyed after it and is still there while the game
    // object shuts down.
    gametest::FakeScreenTransitions transitions;
    gametest::GameScope scope;
    timer.Set(1000);
    scope->GetActivityManager().StartActivity("DemoMiniGame", 0, nullptr);
    auto* game = GameCast<DemoMiniGame>(scope->GetCurrentActivity());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetDurationSeconds(), 3u);
    EXPECT_EQ(game->GetScoreCounter().GetMinimumScore(), 10.0f);
    FakeClock* clock = FakeClock::Last();
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->GetPosition().x, 900.0f);
    EXPECT_EQ(game->GetHudLayer()->GetChildCount(), 2u) << "the clock and the dock";

    int frames = 0;
    // The limit of 100 frames turns a game that never ends into a failed count instead of a hang.
    // Time moves after Update, so the first frame runs at 1000 ms.
    while (transitions.started.empty() && frames < 100) {
        scope->Update();
        timer.Advance(100);
        ++frames;
    }
    EXPECT_EQ(Opened(), (Strings{"DoModal scripts/windows/wndmessage.lua", "DoModal scripts/windows/wndtimeup.lua",
                                 "DoModal scripts/windows/demostats.lua"}));
    EXPECT_EQ(transitions.started, Strings{"swap wndlevelselectorx.lua"});
    // 100 ms frames: the start message, 30 frames of play (the last runs the
    // time out and opens the time-up window), the statistics, the end.
    EXPECT_EQ(frames, 1 + 30 + 2);
    // The clock widget is started twice in one play, at the start message and again when play
    // begins, but stopped once.
    EXPECT_EQ(clock->starts, 2);
    EXPECT_EQ(clock->stops, 1);
    // The fake keeps the transition's callback until it is run here, and the activity is expected
    // to be gone once that has happened.
    ASSERT_TRUE(transitions.RunCallback());
    EXPECT_EQ(scope->GetCurrentActivity(), nullptr);
}

}  // namespace
