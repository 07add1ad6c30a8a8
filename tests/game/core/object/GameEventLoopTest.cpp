#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/TEvent.h"
#include "game/core/object/GameEventLoop.h"
#include "game/core/object/MousePosition.h"
#include "support/GameTestSupport.h"

using namespace QVR::Core;
using gametest::GameScope;
using gametest::OtherActivity;
using gametest::RecordingActivity;

namespace {

TEvent Event(int type, int data = 0, int x = 0, int y = 0) {
    TEvent e;
    e.type = type;
    e.data = data;
    e.x = x;
    e.y = y;
    return e;
}

class FakeHost : public GameEventLoop::Host {
public:
    std::deque<TEvent> pending;
    std::set<std::string> windows;
    std::vector<int> handled;  // types handed to the window manager
    std::vector<std::string> scripts;
    int reapplied = 0;

    void GetEvent(TEvent* event) override {
        if (pending.empty()) {
            *event = Event(kEventQuit);
            return;
        }
        *event = pending.front();
        pending.pop_front();
    }
    bool WindowExists(const TString& name) override { return windows.count(name.CStr()) != 0; }
    void HandleEvent(const TEvent& event) override { handled.push_back(event.type); }
    void RunScriptString(const TString& text) override { scripts.push_back(text.CStr()); }
    void OpenModal(const TString& file) override { scripts.push_back("DoModal " + std::string(file.CStr())); }
    void ReapplyDisplayMode() override { ++reapplied; }
    bool IsFullScreen() override { return fullScreen; }
    void TellWindowRefused() override { ++refusals; }
    bool ScreenFlowWaits() override { return flowWaits; }
    bool flowWaits = true;
    bool fullScreen = false;
    int refusals = 0;
};

struct LoopFixture : ::testing::Test {
    FakeHost host;
    GameEventLoop loop{host};
};

// What runs in a case: nothing, a game without activity, a spa level (its
// class registered as the level's) or another activity.
enum class Running { kNoGame, kNoActivity, kSpaLevel, kOther };

TEST_F(LoopFixture, QuitAndUnconfirmedCloseEndTheLoopWithoutReachingTheWindows) {
    EXPECT_FALSE(loop.Dispatch(Event(kEventQuit)));
    EXPECT_FALSE(loop.Dispatch(Event(kEventClose)));
    EXPECT_TRUE(host.handled.empty());
    EXPECT_TRUE(host.scripts.empty()) << "nothing is asked";
}

// A quit (a signal) ends the loop at once, confirmation window or not; a
// close asks through the screen flow while a confirmation window exists and
// the flow waits to take the question. A flow whose script has ended could
// answer nothing: the close then ends the loop as without the window.
TEST_F(LoopFixture, CloseGoesToTheWindowsWhileAQuitWindowExistsAndTheScreenFlowCanAsk) {
    host.windows = {"quitwindow"};
    EXPECT_FALSE(loop.Dispatch(Event(kEventQuit)));
    EXPECT_TRUE(loop.Dispatch(Event(kEventClose)));
    EXPECT_EQ(host.handled, std::vector<int>{kEventClose});
    // The quit question goes to the GUI script as a command.
    EXPECT_EQ(host.scripts, std::vector<std::string>{GameEventLoop::kCloseRequestScript});
    // A window of another name is no confirmation.
    host.windows = {"QuitWindow"};
    EXPECT_FALSE(loop.Dispatch(Event(kEventClose)));

    host.windows = {"quitwindow"};
    host.flowWaits = false;
    EXPECT_FALSE(loop.Dispatch(Event(kEventClose)));
    EXPECT_EQ(host.scripts.size(), 1u) << "nothing more is asked";
}

// A transition swaps the top level's contents: the quit question waits
// until it is over, and is asked once; without a confirmation window the
// request still ends the loop at once. A screen flow that ended meanwhile
// can ask nothing: the close then ends the loop once the transition is over.
TEST_F(LoopFixture, ACloseDuringATransitionIsAskedOnceTheTransitionIsOver) {
    gametest::FakeScreenTransitions transitions;
    transitions.running = true;
    host.windows = {"quitwindow"};
    EXPECT_TRUE(loop.Dispatch(Event(kEventClose)));
    EXPECT_TRUE(loop.Dispatch(Event(kEventIdle)));
    EXPECT_TRUE(host.scripts.empty()) << "nothing opens over a transition";
    EXPECT_EQ(host.handled, (std::vector<int>{kEventClose, kEventIdle}));
    transitions.running = false;
    EXPECT_TRUE(loop.Dispatch(Event(kEventIdle)));
    EXPECT_TRUE(loop.Dispatch(Event(kEventIdle)));
    EXPECT_EQ(host.scripts, std::vector<std::string>{GameEventLoop::kCloseRequestScript});

    transitions.running = true;
    EXPECT_TRUE(loop.Dispatch(Event(kEventClose)));
    host.flowWaits = false;
    EXPECT_TRUE(loop.Dispatch(Event(kEventIdle))) << "the transition runs on";
    transitions.running = false;
    EXPECT_FALSE(loop.Dispatch(Event(kEventIdle)));
    EXPECT_EQ(host.scripts.size(), 1u) << "nothing more is asked";

    transitions.running = true;
    host.windows.clear();
    EXPECT_FALSE(loop.Dispatch(Event(kEventClose)));
}

TEST_F(LoopFixture, LosingTheForegroundPausesOnlyARunningActivityWithoutPauseWindows) {
    using A = Running;
    const char* const kPauseScript = "DoModal wndpauseminigame.lua";
    struct Case {
        const char* what;
        A activity;
        const char* openWindow;  // null: none
        int pauses;
        bool script;
    };
    const Case cases[] = {
        {"no game object", A::kNoGame, nullptr, 0, false},
        {"no activity yet (menus)", A::kNoActivity, nullptr, 0, false},
        {"spa level", A::kSpaLevel, nullptr, 1, false},
        {"minigame", A::kOther, nullptr, 0, true},
        {"level, pause menu open", A::kSpaLevel, "pausemenu", 0, false},
        {"minigame, pause menu open", A::kOther, "pausemenu", 0, false},
        {"story open", A::kOther, "WndStoryActivity", 0, false},
        {"tutorial pop-up open", A::kSpaLevel, "WndTutorialPopUp", 0, false},
        {"tutorial complete open", A::kOther, "TutorialWindowComplete", 0, false},
        {"unrelated window open", A::kOther, "wndoptions", 0, true},
    };
    for (const Case& c : cases) {
        FakeHost h;
        std::unique_ptr<GameScope> game;
        RecordingActivity* activity = nullptr;
        if (c.activity != A::kNoGame) {
            game = std::make_unique<GameScope>();
            BaseGame::SetSpaLevelClass(OtherActivity::ClassId());
            if (c.activity == A::kSpaLevel) activity = game->Push<OtherActivity>();
            if (c.activity == A::kOther) activity = game->Push<RecordingActivity>();
        }
        if (c.openWindow) h.windows.insert(c.openWindow);
        GameEventLoop l(h);
        EXPECT_TRUE(l.Dispatch(Event(kEventActivate, 0))) << c.what;
        EXPECT_EQ(activity ? activity->pauses : 0, c.pauses) << c.what;
        EXPECT_EQ(h.scripts, c.script ? std::vector<std::string>{kPauseScript} : std::vector<std::string>{}) << c.what;
        if (activity) {
            EXPECT_EQ(activity->displayChanges, 0) << c.what;
        }
        EXPECT_EQ(h.handled, std::vector<int>{kEventActivate}) << c.what;
    }
}

TEST_F(LoopFixture, RegainingTheForegroundOnlyTellsTheGameTheDisplayChanged) {
    for (Running running : {Running::kNoActivity, Running::kSpaLevel, Running::kOther}) {
        FakeHost h;
        GameScope game;
        BaseGame::SetSpaLevelClass(OtherActivity::ClassId());
        RecordingActivity* activity = nullptr;
        if (running == Running::kSpaLevel) activity = game.Push<OtherActivity>();
        if (running == Running::kOther) activity = game.Push<RecordingActivity>();
        GameEventLoop l(h);
        EXPECT_TRUE(l.Dispatch(Event(kEventActivate, 1)));
        if (activity) {
            EXPECT_EQ(activity->displayChanges, 1);
            EXPECT_EQ(activity->pauses, 0);
        }
        EXPECT_TRUE(h.scripts.empty());
    }
    // Without a game object nothing is told, and nothing breaks.
    EXPECT_TRUE(loop.Dispatch(Event(kEventActivate, 1)));
}

TEST_F(LoopFixture, DisplayModeEventReappliesTheModeAndGoesOn) {
    EXPECT_TRUE(loop.Dispatch(Event(kEventFullScreen, 1)));
    EXPECT_EQ(host.reapplied, 1);
    EXPECT_EQ(host.handled, std::vector<int>{kEventFullScreen});
}

// The switch (Alt+Enter) asks for the other mode: full screen before and
// after is a window refused, which the player is told of.
TEST_F(LoopFixture, ASwitchThatStaysFullScreenTellsThePlayer) {
    const struct {
        bool before, after;
        int refusals;
    } cases[] = {{true, true, 1}, {true, false, 0}, {false, true, 0}, {false, false, 0}};
    for (const auto& c : cases) {
        FakeHost h;
        GameEventLoop l(h);
        h.fullScreen = c.before;
        EXPECT_TRUE(l.Dispatch(Event(kEventIdle)));
        h.fullScreen = c.after;
        EXPECT_TRUE(l.Dispatch(Event(kEventFullScreen, c.after ? 1 : 0)));
        EXPECT_EQ(h.reapplied, 1);
        EXPECT_EQ(h.refusals, c.refusals) << c.before << " to " << c.after;
    }
}

TEST_F(LoopFixture, MousePositionKeepsTheLastMoveAndStartsAtZero) {
    MousePosition& pos = MousePosition::Instance();
    // Zero before any move; other tests in this process may have moved it.
    pos.Set(0, 0);
    EXPECT_EQ(pos.GetX(), 0);
    EXPECT_EQ(pos.GetY(), 0);
    loop.Dispatch(Event(kEventMouseMove, 0, 120, 45));
    // Clicks carry positions too, but only moves are recorded.
    loop.Dispatch(Event(kEventLeftDown, 0, 7, 8));
    loop.Dispatch(Event(kEventIdle));
    EXPECT_EQ(pos.GetX(), 120);
    EXPECT_EQ(pos.GetY(), 45);
    loop.Dispatch(Event(kEventMouseMove, 0, -3, 900));
    EXPECT_EQ(pos.GetX(), -3);
    EXPECT_EQ(pos.GetY(), 900);
}

TEST_F(LoopFixture, RunHandsOnEveryEventUntilOneEndsTheLoop) {
    host.windows = {"quitwindow"};
    host.pending = {Event(kEventIdle), Event(kEventClose), Event(kEventKeyDown, 'A'), Event(kEventQuit),
                    Event(kEventIdle)};
    loop.Run();
    EXPECT_EQ(host.handled, (std::vector<int>{kEventIdle, kEventClose, kEventKeyDown}));
    // The event after the quit was never read.
    EXPECT_EQ(host.pending.size(), 1u);
}

}  // namespace
