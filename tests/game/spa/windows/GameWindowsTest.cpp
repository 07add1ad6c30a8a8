// The game area window, the station minigame's host and the timed message,
// over a game object running a recording activity.

#include <gtest/gtest.h>

#include "GameWindowTestSupport.h"
#include "game/core/object/CheatMode.h"
#include "game/core/object/GameEventLoop.h"
#include "gui/TModalWindow.h"
#include "gui/TWindowManager.h"
#include "game/spa/windows/WndGame.h"
#include "game/spa/windows/WndMessage.h"
#include "game/spa/windows/WndQvr.h"
#include "game/spa/windows/WndStationMinigame.h"

using namespace QVR::Core;
using namespace QVR::Tovereld2;
using gamewindowtest::GameWindowTest;
using gamewindowtest::Log;
using gamewindowtest::RecordingActivity;

namespace {

class GameWindowsTest : public GameWindowTest {
protected:
    ~GameWindowsTest() override { CheatMode::Instance().SetAvailable(false); }
};

constexpr int kShiftCtrl = 1 | 2;

// The one window of a level over the game: it takes the press and closes
// its level on the press or on the release, as a notice's OK does.
class ClosingWindow : public TWindow {
public:
    explicit ClosingWindow(bool onPress) : mOnPress(onPress) {}
    bool OnMouseDown(const TPoint&) override {
        if (mOnPress) Close();
        return true;
    }
    bool OnMouseUp(const TPoint&) override {
        if (!mOnPress) Close();
        return true;
    }

private:
    void Close() { GetWindowManager()->DoPopModal(GetModalParent()->GetIdText()); }
    bool mOnPress;
};

// The game's loop over the fixture's windows.
class WindowsHost : public GameEventLoop::Host {
public:
    explicit WindowsHost(TWindowManager& wm) : mWm(wm) {}
    void GetEvent(TEvent* event) override { *event = MakeEvent(kEventQuit); }
    bool WindowExists(const TString&) override { return false; }
    void HandleEvent(const TEvent& event) override { mWm.HandleEvent(event); }
    void RunScriptString(const TString&) override {}
    void OpenModal(const TString&) override {}
    void ReapplyDisplayMode() override {}
    bool ScreenFlowWaits() override { return false; }

private:
    TWindowManager& mWm;
};

}  // namespace

TEST_F(GameWindowsTest, GameWindowIsAQvrWindowAndAWindowOnly) {
    std::unique_ptr<TWindow> window(WndGame::Create());
    EXPECT_STREQ(window->GetClassName(), "WndGame");
    EXPECT_TRUE(window->IsKindOf(&WndGame::kClass));
    EXPECT_TRUE(window->IsKindOf(&WndQvr::kClass));
    EXPECT_TRUE(window->IsKindOf(&TWindow::kClass));
    EXPECT_FALSE(window->IsKindOf(&WndMessage::kClass));
    EXPECT_FALSE(window->IsKindOf(&WndStationMinigame::kClass));

    std::unique_ptr<TWindow> host(WndStationMinigame::Create());
    EXPECT_TRUE(host->IsKindOf(&WndQvr::kClass));
    EXPECT_FALSE(host->IsKindOf(&WndGame::kClass));
}

TEST_F(GameWindowsTest, GameWindowForwardsTheMouseAndOnlyTheRightButtonPress) {
    auto* window = Make<WndGame>("{ name = 'WndGameParent', w = 200, h = 200 }");
    EXPECT_EQ(wm->GetFocus(), window);
    // Without an activity nothing answers.
    EXPECT_FALSE(window->OnMouseDown({1, 1}));
    EXPECT_FALSE(window->OnMouseButton({1, 1}, 1));
    EXPECT_FALSE(window->OnKeyDown('C', kShiftCtrl));
    EXPECT_TRUE(TakeLog().empty());

    RecordingActivity* activity = StartRecording();
    ASSERT_NE(activity, nullptr);
    TakeLog();
    EXPECT_TRUE(window->OnMouseDown({1, 1}));
    EXPECT_TRUE(window->OnMouseUp({1, 1}));
    EXPECT_TRUE(window->OnMouseMove({1, 1}));
    EXPECT_TRUE(window->OnMouseButton({1, 1}, 1));
    for (int code : {0, 2, 3, 6, 7}) EXPECT_FALSE(window->OnMouseButton({1, 1}, code)) << code;
    EXPECT_EQ(TakeLog(), (Log{"down", "up", "move", "second"}));

    activity->handles = false;
    EXPECT_FALSE(window->OnMouseDown({1, 1}));
}

// A double click whose first click closes the window it lands on, or a
// click whose press closes it, reaches nothing of the game beneath: neither
// the second press nor a release whose press went to the window. A double
// click on the game area is the game's, and once a double click is over a
// click where the window was is the game's again. A press handed to the game
// area outside the loop (a direct call) leaves no mark on the loop's next
// press.
TEST_F(GameWindowsTest, TheActivityGetsOnlyTheClicksThatBeginOnTheGameArea) {
    auto* area = Make<WndGame>("{ name = 'WndGameParent', w = 640, h = 480 }");
    ASSERT_NE(StartRecording(), nullptr);
    WindowsHost host(*wm);
    GameEventLoop loop(host);
    const auto doubleClick = [&] {
        for (int type : {kEventLeftDown, kEventLeftUp, kEventLeftDown, kEventLeftUp})
            loop.Dispatch(MakeEvent(type, 100, 100));
    };
    const struct {
        const char* what;
        bool covered;
        bool closesOnPress;
        bool strayPressBefore;
        Log reached;
    } cases[] = {
        {"on the game area", false, false, false, {"down", "up", "down", "up"}},
        {"on a window its first release closes", true, false, false, {}},
        {"on a window its first press closes", true, true, false, {}},
        {"on a window its first release closes, after a stray press", true, false, true, {}},
        {"on the game area, after a stray press", false, false, true, {"down", "up", "down", "up"}},
    };
    for (const auto& cut : cases) {
        SCOPED_TRACE(cut.what);
        timer.Advance(WndGame::kDoubleClickMs + 1);
        TModalWindow* level = nullptr;
        if (cut.covered) {
            level = new TModalWindow();
            wm->PushModal(level);
            auto* window = new ClosingWindow(cut.closesOnPress);
            level->AddChild(window, false);
            window->SetPosition(50, 50);
            window->SetSize(100, 100);
        }
        if (cut.strayPressBefore) area->OnMouseDown({300, 300});
        TakeLog();
        doubleClick();
        EXPECT_EQ(TakeLog(), cut.reached);
        EXPECT_NE(wm->GetTopModal(), level) << "the window closed";

        timer.Advance(WndGame::kDoubleClickMs);
        for (int type : {kEventLeftDown, kEventLeftUp}) loop.Dispatch(MakeEvent(type, 100, 100));
        EXPECT_EQ(TakeLog(), (Log{"down", "up"})) << "a click of its own";
    }
}

TEST_F(GameWindowsTest, ShiftCtrlCTogglesTheCheatsBeforeTheActivitySeesIt) {
    auto* window = Make<WndGame>("{ name = 'WndGameParent' }");
    CheatMode::Instance().SetAvailable(true);
    const bool before = CheatMode::Instance().IsActive();

    RecordingActivity* activity = StartRecording();
    activity->keys = "Cx";
    TakeLog();
    EXPECT_TRUE(window->OnKeyDown('C', kShiftCtrl));
    EXPECT_NE(CheatMode::Instance().IsActive(), before);
    EXPECT_TRUE(TakeLog().empty());

    EXPECT_TRUE(window->OnKeyDown('C', 0));
    EXPECT_TRUE(window->OnKeyDown('x', kShiftCtrl));
    EXPECT_FALSE(window->OnKeyDown('y', 0));
    EXPECT_EQ(TakeLog(), (Log{"key C", "key x", "key y"}));

    // With no activity the toggle does nothing.
    game->GetActivityManager().PopActivity();
    const bool now = CheatMode::Instance().IsActive();
    EXPECT_FALSE(window->OnKeyDown('C', kShiftCtrl));
    EXPECT_EQ(CheatMode::Instance().IsActive(), now);
    if (CheatMode::Instance().IsActive()) CheatMode::Instance().Toggle();
}

TEST_F(GameWindowsTest, GameWindowRunsTheGameOnEveryTick) {
    auto* window = Make<WndGame>("{ name = 'WndGameParent' }");
    RecordingActivity* activity = StartRecording();
    EXPECT_TRUE(window->OnTaskAnimate());
    EXPECT_TRUE(window->OnTaskAnimate());
    EXPECT_EQ(activity->updates, 2);
    window->Draw();
    Frame();
}

TEST_F(GameWindowsTest, ClosingTheStationMinigameHostEndsTheOverlayActivity) {
    ASSERT_TRUE(game->GetActivityManager().SetOverlayActivity(new RecordingActivity()));
    TakeLog();
    auto* host = Make<WndStationMinigame>("{ name = 'WndStationMinigame' }");
    EXPECT_EQ(wm->GetFocus(), host);
    EXPECT_TRUE(host->OnTaskAnimate());
    dialog->RemoveChild(host);
    delete host;
    EXPECT_EQ(game->GetActivityManager().GetOverlayActivity(), nullptr);
    EXPECT_EQ(TakeLog(), (Log{"exit", "deleted"}));

    // Without a game object nothing is ended.
    QVR::Core::BaseGame::Destroy();
    game = nullptr;
    delete WndStationMinigame::Create();
}

TEST_F(GameWindowsTest, MessageClosesItsModalAfterTheCountDownAndRestartsTheActivityClock) {
    RecordingActivity* activity = StartRecording();
    ASSERT_NE(activity, nullptr);
    TModalWindow* top = Push("message");
    auto* message = Make<WndMessage>("{ name = 'WndMessage', countDown = 1000 }", top);
    EXPECT_EQ(message->GetCountDown(), 1000u);
    EXPECT_TRUE(message->RestartsActivityClock());
    EXPECT_EQ(wm->GetFocus(), message);
    TakeLog();

    timer.Advance(999);
    EXPECT_TRUE(message->OnTaskAnimate());
    EXPECT_EQ(wm->GetTopModal(), top);
    timer.Advance(1);
    EXPECT_TRUE(message->OnTaskAnimate());
    EXPECT_EQ(wm->GetTopModal(), dialog);
    // The clock restarts as the message closes, not a frame later when it
    // is deleted: a question opened meanwhile (the game window closed) would
    // find the day's clock started under it.
    EXPECT_EQ(TakeLog(), (Log{"restart clock"}));
    // A later tick before deletion closes nothing more.
    EXPECT_TRUE(message->OnTaskAnimate());
    EXPECT_EQ(wm->GetTopModal(), dialog);
    Send(MakeEvent(kEventIdle));
    EXPECT_TRUE(TakeLog().empty()) << "restarted once";
}

TEST_F(GameWindowsTest, AKeyClosesTheMessageAtOnceAndResetTimerFalseLeavesTheClock) {
    StartRecording();
    TModalWindow* top = Push("message");
    auto* message = Make<WndMessage>("{ name = 'WndMessage', countDown = 5000, resetTimer = false }", top);
    EXPECT_FALSE(message->RestartsActivityClock());
    TakeLog();
    EXPECT_TRUE(message->OnKeyDown('a', 0));
    EXPECT_EQ(wm->GetTopModal(), dialog);
    Send(MakeEvent(kEventIdle));
    EXPECT_TRUE(TakeLog().empty());
}
