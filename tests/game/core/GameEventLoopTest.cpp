/*
 * Checks what GameEventLoop makes of each kind of event, using a FakeHost that supplies events
 * from a queue and records what the loop asks of it. Most tests hand one event to Dispatch, whose
 * result says whether the loop goes on, and then look at the records of the host and of the
 * FakeGame. The last test lets Run fetch the events itself. The mouse position is shared by the
 * whole process, so its test sets it first.
 */
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "base/TEvent.h"
#include "game/core/GameEventLoop.h"
#include "game/core/MousePosition.h"
#include "support/GameTestSupport.h"

using namespace QVR::Core;
using gametest::FakeGame;

namespace {

TEvent Event(int type, int data = 0, int x = 0, int y = 0) {
    TEvent e;
    e.type = type;
    e.data = data;
    e.x = x;
    e.y = y;
    return e;
}

// Stands in for the window manager, the script engine and the display. Tests fill the queue, the
// open windows and the game pointer beforehand and read the records afterwards.
class FakeHost : public GameEventLoop::Host {
public:
    std::deque<TEvent> pending;
    std::set<std::string> windows;
    std::vector<int> handled;  // types handed to the window manager
    std::vector<std::string> scripts;
    int reapplied = 0;
    // Not owned; null plays the part of a program without a game object.
    FakeGame* game = nullptr;

    void GetEvent(TEvent* event) override {
        // An empty queue answers with a quit, so Run comes to an end even if a test forgets to
        // queue one.
        if (pending.empty()) {
            *event = Event(kEventQuit);
            return;
        }
        *event = pending.front();
        pending.pop_front();
    }
    // The lookup is exact, upper and lower case included, so a test sees precisely which spelling
    // the loop asks for.
    bool WindowExists(const TString& name) override { return windows.count(name.CStr()) != 0; }
    void HandleEvent(const TEvent& event) override { handled.push_back(event.type); }
    void RunScriptString(const TString& text) override { scripts.push_back(text.CStr()); }
    void ReapplyDisplayMode() override { ++reapplied; }
    GameObjectLink* GetGame() override { return game; }
};

// The loop is bound to the host and is therefore declared after it. The game is not attached:
// host.game stays null unless a test sets it, so the shared loop runs without a game.
struct LoopFixture : ::testing::Test {
    FakeHost host;
    FakeGame game;
    GameEventLoop loop{host};
};

TEST_F(LoopFixture, QuitAndUnconfirmedCloseEndTheLoopWithoutReachingTheWindows) {
    EXPECT_FALSE(loop.Dispatch(Event(kEventQuit)));
    EXPECT_FALSE(loop.Dispatch(Event(kEventClose)));
    EXPECT_TRUE(host.handled.empty());
}

TEST_F(LoopFixture, CloseGoesToTheWindowsWhileAQuitWindowExists) {
    host.windows = {"quitwindow"};
    EXPECT_TRUE(loop.Dispatch(Event(kEventClose)));
    EXPECT_EQ(host.handled, std::vector<int>{kEventClose});
    // A window of another name is no confirmation.
    host.windows = {"QuitWindow"};
    EXPECT_FALSE(loop.Dispatch(Event(kEventClose)));
}

// A spa level is paused by a call on the game, another activity by a script that opens the pause
// window. Any of the listed windows being open prevents both, and so does having no activity.
TEST_F(LoopFixture, LosingTheForegroundPausesOnlyARunningActivityWithoutPauseWindows) {
    using A = GameObjectLink::Activity;
    // Compared character for character with what the loop runs.
    const char* const kPauseScript = "DoModal('scripts/windows/wndpauseminigame.lua')";
    struct Case {
        const char* what;
        bool hasGame;
        A activity;
        const char* openWindow;  // null: none
        int pauses;
        bool script;
    };
    const Case cases[] = {
        {"no game object", false, A::kNone, nullptr, 0, false},
        {"no activity yet (menus)", true, A::kNone, nullptr, 0, false},
        {"spa level", true, A::kSpaLevel, nullptr, 1, false},
        {"minigame", true, A::kOther, nullptr, 0, true},
        {"level, pause menu open", true, A::kSpaLevel, "pausemenu", 0, false},
        {"minigame, pause menu open", true, A::kOther, "pausemenu", 0, false},
        {"story open", true, A::kOther, "WndStoryActivity", 0, false},
        {"tutorial pop-up open", true, A::kSpaLevel, "WndTutorialPopUp", 0, false},
        {"tutorial complete open", true, A::kOther, "TutorialWindowComplete", 0, false},
        {"unrelated window open", true, A::kOther, "wndoptions", 0, true},
    };
    for (const Case& c : cases) {
        // New fakes for each row, so the counts start from zero and no window stays open from the
        // row before.
        FakeHost h;
        FakeGame g;
        g.activity = c.activity;
        h.game = c.hasGame ? &g : nullptr;
        if (c.openWindow) h.windows.insert(c.openWindow);
        GameEventLoop l(h);
        // Data 0 means the foreground was lost, 1 that it was regained.
        EXPECT_TRUE(l.Dispatch(Event(kEventActivate, 0))) << c.what;
        EXPECT_EQ(g.pauses, c.pauses) << c.what;
        EXPECT_EQ(h.scripts, c.script ? std::vector<std::string>{kPauseScript} : std::vector<std::string>{}) << c.what;
        EXPECT_TRUE(g.displayChanges.empty()) << c.what;
        // Pausing does not use up the event; the windows still get it.
        EXPECT_EQ(h.handled, std::vector<int>{kEventActivate}) << c.what;
    }
}

TEST_F(LoopFixture, RegainingTheForegroundOnlyTellsTheGameTheDisplayChanged) {
    for (auto activity : {GameObjectLink::Activity::kNone, GameObjectLink::Activity::kSpaLevel,
                          GameObjectLink::Activity::kOther}) {
        FakeHost h;
        FakeGame g;
        g.activity = activity;
        h.game = &g;
        GameEventLoop l(h);
        EXPECT_TRUE(l.Dispatch(Event(kEventActivate, 1)));
        // Exactly one notice, carrying false, whatever the activity.
        EXPECT_EQ(g.displayChanges, std::vector<bool>{false});
        EXPECT_EQ(g.pauses, 0);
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

TEST_F(LoopFixture, MousePositionKeepsTheLastMoveAndStartsAtZero) {
    // One object for the whole process, not part of the fixture, so its values outlast a test.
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
    // Negative and large coordinates are kept as they come, without being clamped.
    loop.Dispatch(Event(kEventMouseMove, 0, -3, 900));
    EXPECT_EQ(pos.GetX(), -3);
    EXPECT_EQ(pos.GetY(), 900);
}

TEST_F(LoopFixture, RunHandsOnEveryEventUntilOneEndsTheLoop) {
    // With this window open, the close event in the queue is handed on instead of ending the loop
    // before the key press.
    host.windows = {"quitwindow"};
    host.pending = {Event(kEventIdle), Event(kEventClose), Event(kEventKeyDown, 'A'), Event(kEventQuit),
                    Event(kEventIdle)};
    loop.Run();
    // The quit ends the loop and is itself not handed on, so three of the four events read arrive
    // here.
    EXPECT_EQ(host.handled, (std::vector<int>{kEventIdle, kEventClose, kEventKeyDown}));
    // The event after the quit was never read.
    EXPECT_EQ(host.pending.size(), 1u);
}

}  // namespace
