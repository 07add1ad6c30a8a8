#pragma once
// The thin layer over SDL's video and event services: one main window, its
// messages as TPlatformMessage records, the clipboard and the title. It keeps
// the bookkeeping the window system does for us elsewhere (mouse hover and
// leave tracking, the click that activates the window, desktop changes, the
// posted quit).

#include <cstdint>
#include <deque>
#include <vector>

#include "app/PlatformMessage.h"
#include "base/TMath.h"
#include "base/TString.h"

struct SDL_Window;
union SDL_Event;

class TSdlWindowSystem {
public:
    using TickSource = uint32_t (*)();

    // `ticks` is the millisecond clock used for hover and activation timing.
    explicit TSdlWindowSystem(TickSource ticks);
    ~TSdlWindowSystem();
    TSdlWindowSystem(const TSdlWindowSystem&) = delete;
    TSdlWindowSystem& operator=(const TSdlWindowSystem&) = delete;

    // Starts SDL's video and event services; false (logged) when none.
    bool InitVideo();
    bool HasVideo() const { return mVideo; }
    void GetDesktopSize(int* width, int* height) const;

    // The main window, created hidden with an OpenGL surface when the video
    // driver has one.
    bool CreateWindow(const char* title, int width, int height);
    void DestroyWindow();
    SDL_Window* GetWindow() const { return mWindow; }
    void ShowWindow(int width, int height);
    void SetTitle(const char* utf8);
    TString GetTitle() const;
    bool IsForeground() const;
    void RaiseWindow();
    // Shown, restored when minimised, raised above the other windows and
    // given the input focus.
    void BringToFront();
    void GetWindowSize(int* width, int* height) const;
    uint32_t GetWindowId() const;

    bool SetClipboardText(const char* text);
    bool HasClipboardText() const;
    TString GetClipboardText() const;

    // Takes the next message; false when none waits.
    bool PeekMessage(TPlatformMessage* msg);
    // A quit posted by PostQuit comes after every waiting message.
    void PostQuit() { mQuitPosted = true; }
    bool TakeQuit();
    // Waits at most `ms` for a message to arrive.
    void WaitForMessage(int ms);
    // The window system's mouse tracking: hover fires once after the pointer
    // rests for 400 ms; leave fires once when the pointer leaves the window.
    bool ArmHover();
    bool ArmLeave();
    // Shift (1) and ctrl (2) as the keyboard is now.
    int GetModifiers() const;
    // A periodic kTimer message.
    void StartTimer(int intervalMs);
    void StopTimer();

    // Translation of one SDL event, queued as messages (tests feed events in
    // directly through SDL's queue; this is the only place that reads them).
    void Translate(const SDL_Event& event);

    // Takes the keyboard focus and comes above the other windows: a click
    // on the window asks for it, and without a window manager nobody else
    // hands it over.
    void TakeFocus();

    static constexpr uint32_t kHoverTime = 400;
    static constexpr int kHoverDistance = 4;
    // SDL tells nothing of a desktop whose resolution changed: its monitors
    // are looked at this often, and a change comes as a display change.
    static constexpr uint32_t kDesktopCheckInterval = 500;

private:
    void Queue(const TPlatformMessage& msg) { mPending.push_back(msg); }
    void CheckHover();
    void CheckDesktop();
    static bool ButtonOf(uint8_t sdlButton, TPlatformMessage::Button* button);
    // Moves a point in window pixels onto the window's nearest pixel.
    void ClampToWindow(int* x, int* y) const;
    // Releases the buttons held down here that are up by now.
    void ReleaseLostButtons();

    TickSource mTicks;
    bool mVideo = false;
    SDL_Window* mWindow = nullptr;
    // The window's input connection, waited on directly; -1: SDL's own wait.
    int mInputFd = -1;
    std::deque<TPlatformMessage> mPending;
    bool mQuitPosted = false;
    int mTimerId = 0;
    uint32_t mTimerEvent = 0;

    int mMouseX = 0, mMouseY = 0;
    bool mHoverArmed = false;
    uint32_t mHoverStart = 0;
    int mHoverX = 0, mHoverY = 0;
    bool mLeaveArmed = false;
    // SDL_BUTTON masks of the buttons whose press went out and release not.
    uint32_t mButtonsHeld = 0;

    bool mHasFocus = false;

    std::vector<TRect> mMonitors;
    uint32_t mLastDesktopCheck = 0;
};

// The virtual-key code and extended flag of an SDL key (keycode as SDL
// reports it, scancode for the key's position). With num lock off the keypad
// gives the navigation keys.
int VirtualKeyFromSdl(int keycode, int scancode, bool numLock, bool* extended);
