#pragma once
// What the framework asks of game windows that are built with the screens:
// the loading window (WndLoading) and the minigames' statistics windows
// (derived from WndEndOfGameStats). A window class takes part by deriving
// from the matching role next to its window base class, as the engine's
// widgets do; the framework finds such a window by name and asks Of.

#include "base/TString.h"

class TWindow;

namespace QVR::Core {

class BaseActivity;

// The loading window, named "WndLoading" in the top modal window.
class LoadingWindowRole {
public:
    static constexpr const char* kWindowName = "WndLoading";

    virtual ~LoadingWindowRole() = default;
    // Null for null or a window of another class.
    static LoadingWindowRole* Of(TWindow* window);
    // The loading window inside the top modal window, or null.
    static LoadingWindowRole* FindInTopModal();

    // Queues the assets of the activity `name` for the sublevel (a level's
    // with the common assets); the activity starts once they are in.
    virtual void LoadAssetList(const TString& name, int sublevel, bool isLevel) = 0;
    // The minigame it starts goes on to the level afterwards.
    virtual void SetContinueToLevel(bool continueToLevel) = 0;
};

// A minigame's statistics window, named "WndEndOfGameStats" in the top
// modal window.
class EndOfGameStatsRole {
public:
    static constexpr const char* kWindowName = "WndEndOfGameStats";

    virtual ~EndOfGameStatsRole() = default;
    static EndOfGameStatsRole* Of(TWindow* window);
    static EndOfGameStatsRole* FindInTopModal();

    // Fills the window with the minigame's outcome; it may set the result
    // code and the best score. False when it shows nothing.
    virtual bool ShowResults(BaseActivity* minigame, int* result, float* best) = 0;
};

}  // namespace QVR::Core
