#include <gtest/gtest.h>

#include <memory>

#include "StationMinigameTestSupport.h"
#include "game/core/widgets/WindowHelpers.h"
#include "graphics/TSprite.h"
#include "gui/TModalWindow.h"
#include "gui/TWindowManager.h"

using namespace QVR::Core;
using namespace QVR::Tovereld2;
using stationminigametest::FakeLevel;
using stationminigametest::Log;
using stationminigametest::StationMinigameTest;
using stationminigametest::TestGame;

namespace {

// The background spans (300, 200) to (700, 400); the customer (75, 550) to
// (125, 650).
class StationMinigameActivityTest : public StationMinigameTest {
protected:
    StationMinigameActivityTest() {
        parent = Make<WndGame>("{ name = 'WndGameParent', w = 1024, h = 768 }");
        customer = std::make_unique<Entity>(TSprite::Create(0, TTexture::Get("pic/customer")));
        customer->SetPosition(TVec3(100, 600, 1));
        PutFile("level/stationminigames/testgame/testgame_3.lua",
                "ranScript = 'testgame_3'\n"
                "CreateBackground{ texture = 'pic/background', px = 500, py = 300 }\n"
                "CreateStationMinigameBar{ background = 'pic/hbar', gauge = 'pic/gauge', optionCount = 3, speed = 0 }\n");
    }
    ~StationMinigameActivityTest() override { level.reset(); }

    // The fourth level runs in that sublevel with a game handed to it.
    TestGame* StartLevelWithGame(int sublevel) {
        game->GetActivityManager().StartActivity("l3", sublevel, nullptr);
        level = std::make_unique<FakeLevel>(game->GetActivityManager(), game->GetActivityManager().GetCurrentActivity(),
                                            &events);
        auto* minigame = new TestGame(customer.get(), &events);
        level->SetStationMinigame(minigame);
        return minigame;
    }
    BaseActivity* Overlay() const { return game->GetActivityManager().GetOverlayActivity(); }
    // A slot of the bar with (true) or without an option.
    static int SlotWith(StationMinigameBar& bar, bool option) {
        for (int slot : {0, 1, 2})
            if ((bar.GetOption(slot) != nullptr) == option) return slot;
        return -1;
    }

    TWindow* parent = nullptr;
    std::unique_ptr<Entity> customer;
    std::unique_ptr<FakeLevel> level;
};

}  // namespace

TEST_F(StationMinigameActivityTest, PendingGameStartsAsTheOverlayAndRunsTheLevelNumbersScript) {
    for (int sublevel : {0, 2}) {
        TestGame* minigame = StartLevelWithGame(sublevel);
        EXPECT_TRUE(level->pending);
        EXPECT_EQ(Overlay(), nullptr);
        Gui("ranScript = nil");

        level->Update();
        EXPECT_FALSE(level->pending);
        ASSERT_EQ(Overlay(), minigame);
        EXPECT_EQ(GuiString("ranScript"), "testgame_3") << sublevel;
        ASSERT_NE(minigame->GetWindow(), nullptr);
        EXPECT_EQ(minigame->GetWindow()->GetGame(), minigame);
        EXPECT_EQ(minigame->GetBackgroundPosition(), TVec3(500, 300, 1));
        EXPECT_EQ(minigame->GetBackgroundHeight(), 200.0f);
        ASSERT_NE(minigame->bar, nullptr);
        EXPECT_EQ(minigame->bar->GetSlotSize(), 100.0f);
        EXPECT_EQ(minigame->bar->GetOptions().size(), 2u);

        // The level's retry ends the overlay; the game closes its window.
        game->GetActivityManager().EndOverlayActivity();
        Send(MakeEvent(kEventIdle));
        EXPECT_EQ(FindChildWindow(parent, StationMinigameActivity::kWindowName), nullptr);
        game->GetActivityManager().PopActivity();
    }
}

TEST_F(StationMinigameActivityTest, PressesOffTheGameReachTheLevelAndOneOnTheCustomerEndsTheRound) {
    TestGame* minigame = StartLevelWithGame(1);
    level->Update();
    ASSERT_EQ(Overlay(), minigame);
    PassPressGuard();
    StationMinigameBar& bar = *minigame->bar;
    bar.GetGauge()->SetSpeed(30.0f);

    EXPECT_FALSE(level->Press(900, 100));
    EXPECT_FALSE(level->Press(299, 300));
    EXPECT_EQ(level->levelPresses, 2);

    // Over the slot without option the round goes on.
    bar.GetGauge()->SetPosition(bar.GetSlotPosition(SlotWith(bar, false)));
    EXPECT_TRUE(level->Press(500, 300));
    EXPECT_NE(minigame->GetWindow(), nullptr);
    EXPECT_EQ(level->game, minigame);
    EXPECT_TRUE(events.empty());

    const int slot = SlotWith(bar, true);
    bar.GetGauge()->SetPosition(bar.GetSlotPosition(slot));
    EXPECT_TRUE(level->Press(100, 600));
    EXPECT_EQ(minigame->GetWindow(), nullptr);
    EXPECT_EQ(level->game, nullptr);
    const std::string verdict = slot == 1 ? "good" : "bad";
    EXPECT_EQ(events, (Log{"round " + std::to_string(slot), "result stationminigame_result_" + verdict}));

    // Finishing: still updated and drawn until the window goes.
    const float x = bar.GetGauge()->GetPosition().x;
    timer.Advance(100);
    level->Update();
    EXPECT_EQ(Overlay(), minigame);
    EXPECT_NE(bar.GetGauge()->GetPosition().x, x);
    minigame->Draw();
    Send(MakeEvent(kEventIdle));
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(events.back(), "deleted");
    EXPECT_EQ(level->updates, 2);
}

// A press in the frame that opens the panel, before it is drawn, or within
// the guard time after was aimed at the floor: the level gets it and the
// round goes on. From the guard's end a press on the customer or the
// background answers the panel as before; updates and drawings meanwhile do
// not restart the guard.
TEST_F(StationMinigameActivityTest, APressBeforeThePanelShowsOrJustAfterIsTheLevels) {
    for (const TPoint at : {TPoint{100, 600}, TPoint{500, 300}}) {
        SCOPED_TRACE(at.x);
        events.clear();
        TestGame* minigame = StartLevelWithGame(0);
        level->Update();
        ASSERT_EQ(Overlay(), minigame);
        StationMinigameBar& bar = *minigame->bar;
        bar.GetGauge()->SetPosition(bar.GetSlotPosition(SlotWith(bar, true)));
        ASSERT_EQ(minigame->GetWindow()->GetPressGuardTime(), StationMinigameActivity::kPressGuardTime);

        const struct {
            int ms;  // since the update that opened the panel
            bool answers;
        } steps[] = {{0, false}, {16, false}, {120, false}, {StationMinigameActivity::kPressGuardTime - 1, false},
                     {StationMinigameActivity::kPressGuardTime, true}};
        int elapsed = 0;
        for (const auto& step : steps) {
            timer.Advance(step.ms - elapsed);
            elapsed = step.ms;
            const bool answered = level->Press(at.x, at.y);
            EXPECT_EQ(answered, step.answers) << step.ms << " ms";
            if (answered) break;
            level->Update();
            minigame->Draw();
        }
        EXPECT_EQ(level->levelPresses, 4);
        EXPECT_EQ(events.size(), 2u) << "one round, then the result";
        EXPECT_EQ(level->game, nullptr);
        Send(MakeEvent(kEventIdle));
        EXPECT_EQ(Overlay(), nullptr);
        game->GetActivityManager().PopActivity();
    }
}

// The host window's "pressGuardTime" sets the guard (below 0 it is none,
// said in the log). A window that covers the game as the panel opens (a
// lesson) stops the panel's clock: the guard runs once it is gone.
TEST_F(StationMinigameActivityTest, TheGuardTimeIsTheWindowsAndRunsWhileThePanelIsInSight) {
    const struct {
        const char* key;  // the window's entry
        int guard;
        const char* logged;
    } cases[] = {{"pressGuardTime = 40", 40, nullptr},
                 {"pressGuardTime = -5", 0, "pressGuardTime -5 is below 0"},
                 {"pressGuardTime = 0", 0, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        events.clear();
        PutFile(StationMinigameActivity::kWindowScript,
                std::string("MakeDialog{ WndStationMinigame { name = 'WndStationMinigame', w = kMax, h = kMax, ") +
                    c.key + " } }\n");
        TestGame* minigame = StartLevelWithGame(0);
        level->Update();
        ASSERT_NE(minigame->GetWindow(), nullptr);
        EXPECT_EQ(minigame->GetWindow()->GetPressGuardTime(), c.guard);
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        }
        StationMinigameBar& bar = *minigame->bar;
        bar.GetGauge()->SetPosition(bar.GetSlotPosition(SlotWith(bar, true)));

        auto* lesson = new TModalWindow();
        lesson->SetName("lesson");
        wm->PushModal(lesson);
        timer.Advance(1000);
        wm->DoPopModal("lesson");
        wm->DeleteScheduledWindows();
        if (c.guard > 0) {
            EXPECT_FALSE(level->Press(500, 300)) << "in sight for no time yet";
            timer.Advance(c.guard - 1);
            EXPECT_FALSE(level->Press(500, 300));
            timer.Advance(1);
        }
        ASSERT_TRUE(level->Press(500, 300));
        EXPECT_EQ(level->game, nullptr);
        Send(MakeEvent(kEventIdle));
        game->GetActivityManager().PopActivity();
    }
}

TEST_F(StationMinigameActivityTest, WithoutAHostWindowTheLevelEndsTheGameAfterItsPress) {
    parent->SetName("elsewhere");
    TestGame* minigame = StartLevelWithGame(0);
    level->Update();
    ASSERT_EQ(Overlay(), minigame);
    EXPECT_EQ(minigame->GetWindow(), nullptr);
    level->Update();
    EXPECT_EQ(Overlay(), minigame);
    PassPressGuard();

    minigame->bar->GetGauge()->SetPosition(minigame->bar->GetSlotPosition(SlotWith(*minigame->bar, true)));
    EXPECT_TRUE(level->Press(500, 300));
    EXPECT_TRUE(minigame->NeedsOverlayEnd());
    level->Update();
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(events.back(), "deleted");

    // The slot is free for the next game.
    TestGame* next = new TestGame(customer.get(), &events);
    level->SetStationMinigame(next);
    level->Update();
    EXPECT_EQ(Overlay(), next);
}

TEST_F(StationMinigameActivityTest, NoBarFromTheScriptEndsTheGameWithoutVerdict) {
    PutFile("level/stationminigames/testgame/testgame_3.lua",
            "CreateBackground{ texture = 'pic/background', px = 500, py = 300 }\n");
    TestGame* minigame = StartLevelWithGame(0);
    level->Update();
    EXPECT_EQ(minigame->bar, nullptr);
    PassPressGuard();
    EXPECT_TRUE(level->Press(500, 300));
    EXPECT_EQ(events, (Log{"no verdict", "result "}));
    Send(MakeEvent(kEventIdle));
    EXPECT_EQ(Overlay(), nullptr);
}

TEST_F(StationMinigameActivityTest, ADeletedGamesFunctionsNoLongerReachItAndItsWindowEndsNoOtherGame) {
    TestGame* first = StartLevelWithGame(0);
    level->Update();
    WndStationMinigame* firstWindow = first->GetWindow();
    ASSERT_NE(firstWindow, nullptr);
    // The retry deletes the game; its window is closed at the next event.
    game->GetActivityManager().EndOverlayActivity();
    EXPECT_EQ(firstWindow->GetGame(), nullptr);

    auto* second = new TestGame(customer.get(), &events);
    level->SetStationMinigame(second);
    level->Update();
    ASSERT_EQ(Overlay(), second);
    EXPECT_NE(second->GetWindow(), firstWindow);
    Send(MakeEvent(kEventIdle));
    EXPECT_EQ(Overlay(), second);
    ASSERT_NE(second->GetWindow(), nullptr);

    // A script calling the functions of a deleted game gets an error.
    delete new TestGame(customer.get(), &events);
    EXPECT_NE(gui->DoLuaString("CreateBackground{ texture = 'pic/option' }"), 0);
    EXPECT_NE(gui->DoLuaString("CreateStationMinigameBar{ optionCount = 2 }"), 0);
    EXPECT_EQ(second->GetBackgroundPosition(), TVec3(500, 300, 1));
}

// Leaving during a game loses what leaving its level loses (the level's
// tutorial loses practice money only); without a level nothing is lost.
TEST_F(StationMinigameActivityTest, LeavingLosesWhatTheLevelLoses) {
    struct Level : BaseActivity {
        LeaveLoss loss = LeaveLoss::kDay;
        bool CheckEnd() override { return false; }
        LeaveLoss GetLeaveLoss() const override { return loss; }
    } running;
    FakeLevel host(game->GetActivityManager(), &running, &events);
    std::unique_ptr<TestGame> minigame = std::make_unique<TestGame>(customer.get(), &events);
    EXPECT_EQ(minigame->GetLeaveLoss(), LeaveLoss::kNothing);
    minigame->SetLevel(&host);
    for (LeaveLoss loss : {LeaveLoss::kDay, LeaveLoss::kTutorial, LeaveLoss::kNothing}) {
        running.loss = loss;
        EXPECT_EQ(minigame->GetLeaveLoss(), loss);
    }
}
