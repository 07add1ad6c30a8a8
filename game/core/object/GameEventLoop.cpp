#include "game/core/object/GameEventLoop.h"

#include "base/TClock.h"
#include "base/TEvent.h"
#include "game/core/activities/BaseActivity.h"
#include "game/core/object/BaseGame.h"
#include "game/core/object/MousePosition.h"
#include "game/core/object/ScreenTransitions.h"

namespace QVR::Core {

namespace {

// While one of these is open the game is paused already, or must not be.
const char* const kNoPauseWindows[] = {"pausemenu", "WndStoryActivity", "WndTutorialPopUp", "TutorialWindowComplete"};

}  // namespace

bool GameEventLoop::PauseWindowOpen() {
    for (const char* name : kNoPauseWindows)
        if (mHost.WindowExists(name)) return true;
    return false;
}

void GameEventLoop::OnActivate(bool active) {
    BaseGame* game = BaseGame::Instance();
    if (!game) return;
    if (active) {
        game->OnDisplayChanged();
        return;
    }
    BaseActivity* activity = game->GetCurrentActivity();
    if (!activity || PauseWindowOpen()) return;
    if (game->IsSpaLevel(activity))
        activity->Pause();
    else
        mHost.OpenModal(BaseActivity::kPauseMinigameWindow);
}

bool GameEventLoop::CloseIsAsked() {
    // Without a confirmation window, closing ends the game at once; so it
    // does when the screen flow no longer waits (its script failed for
    // good): nobody could answer a question, and the player would be kept
    // in. Everything the game keeps is stored as it changes.
    return mHost.WindowExists(kClosingAsksWindow) && mHost.ScreenFlowWaits();
}

bool GameEventLoop::Dispatch(const TEvent& event) {
    // A transition swaps the contents of the top level when the screen is
    // covered: a question opened meanwhile would lose its own to the next
    // screen and wait for an answer nobody can give. It is asked once the
    // transition is over.
    ScreenTransitions* transitions = ScreenTransitions::Get();
    const bool fading = transitions && transitions->IsRunning();
    if (mCloseDue && !fading) {
        mCloseDue = false;
        if (!mHost.ScreenFlowWaits()) return false;
        mHost.RunScriptString(kCloseRequestScript);
    }
    switch (event.type) {
    case kEventQuit:
        return false;
    case kEventClose:
        // With a confirmation window the window manager hands the request to
        // the GUI script. That plain resume reaches only the loop that
        // waits, and after a launch the game window's dialog wait holds the
        // coroutine for good, so the question itself goes in as a command.
        if (!CloseIsAsked()) return false;
        if (fading)
            mCloseDue = true;
        else
            mHost.RunScriptString(kCloseRequestScript);
        break;
    case kEventActivate:
        OnActivate(event.data != 0);
        break;
    case kEventFullScreen:
        mHost.ReapplyDisplayMode();
        // The switch (Alt+Enter) asks for the other mode: a display that was
        // and stays full screen refused the window, which the player hears
        // of as from the options.
        if (mFullScreen && event.data != 0) mHost.TellWindowRefused();
        break;
    case kEventMouseMove:
        MousePosition::Instance().Set(event.x, event.y);
        break;
    default:
        break;
    }
    // While the windows have a left press, the game area may take it; where
    // it went is known after, and the game area reads it at the next press.
    const bool press = event.type == kEventLeftDown;
    if (press) MousePosition::Instance().OpenPress(event.x, event.y);
    mHost.HandleEvent(event);
    if (press) MousePosition::Instance().ClosePress(GetEngineTime());
    mFullScreen = mHost.IsFullScreen();
    return true;
}

void GameEventLoop::Run() {
    mFullScreen = mHost.IsFullScreen();
    TEvent event;
    mHost.GetEvent(&event);
    while (Dispatch(event)) mHost.GetEvent(&event);
}

}  // namespace QVR::Core
