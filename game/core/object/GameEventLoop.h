#pragma once
// The game's only loop: takes each platform event, handles the few the game
// answers itself (quit, close, activation, display-mode switch, pointer
// position) and hands every event that does not end the loop to the window
// manager, which draws, runs tasks and drives the windows.

#include "base/TString.h"

struct TEvent;

namespace QVR::Core {

class GameEventLoop {
public:
    // The loop's view of the engine; tests put a fake in its place.
    class Host {
    public:
        virtual ~Host() = default;
        virtual void GetEvent(TEvent* event) = 0;
        // True when a window of that name exists anywhere in the window tree.
        virtual bool WindowExists(const TString& name) = 0;
        // Hands the event to the window manager.
        virtual void HandleEvent(const TEvent& event) = 0;
        // Runs Lua text in the GUI script with the top modal window as parent.
        virtual void RunScriptString(const TString& text) = 0;
        // Opens a window script of the window folder as a modal window over
        // the top one (DoModalScript): its name is never read as Lua.
        virtual void OpenModal(const TString& file) = 0;
        // Applies the display mode the platform now reports.
        virtual void ReapplyDisplayMode() = 0;
        // Whether the platform's display runs full screen now.
        virtual bool IsFullScreen() { return false; }
        // Tells the player that the display could not switch to a window and
        // stays full screen.
        virtual void TellWindowRefused() {}
        // True while the screen flow (the GUI coroutine) waits for a message,
        // so that it can take a question; false once its script has ended.
        virtual bool ScreenFlowWaits() = 0;
    };

    // A window of this name anywhere in the tree says that closing the game
    // window asks first: the screens where it does carry a zero-size one.
    static constexpr const char* kClosingAsksWindow = "quitwindow";
    // The screen-flow script's quit question, handed to the GUI coroutine as
    // a command so that it is asked wherever the coroutine waits.
    static constexpr const char* kCloseRequestScript = "if AskToQuit then AskToQuit() end";

    explicit GameEventLoop(Host& host) : mHost(host) {}

    // Handles one event; false when it ends the loop.
    bool Dispatch(const TEvent& event);
    // Runs until an event ends the loop.
    void Run();

private:
    void OnActivate(bool active);
    bool PauseWindowOpen();
    // False when the close ends the game at once.
    bool CloseIsAsked();

    Host& mHost;
    // A close request that came while a screen transition ran.
    bool mCloseDue = false;
    // The display's mode as the previous event left it.
    bool mFullScreen = false;
};

}  // namespace QVR::Core
