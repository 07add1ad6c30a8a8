#pragma once
// What the game object asks of the transition window (WndTransition): to
// start a screen transition, and whether one runs. The window class installs
// its answer with Set; while none is installed no transition starts.

#include <memory>

class TString;
class TTask;

namespace QVR::Core {

class ScreenTransitions {
public:
    virtual ~ScreenTransitions() = default;

    // True while a screen transition runs.
    virtual bool IsRunning() = 0;
    // Covers the screen, runs `before` (may be null), then swaps the current
    // modal window for "scripts/windows/" + name, and fades. The transition
    // owns `before` either way; false when none started.
    virtual bool SwapToModalWithTransition(const TString& name, std::unique_ptr<TTask> before) = 0;
    // The same, opening the target as a new modal window.
    virtual bool DoModalWithTransition(const TString& name) = 0;
    // A transition with no target that fades at once.
    virtual void FadeOut() = 0;

    // The installed answer, or null.
    static ScreenTransitions* Get();
    // Not owned; null uninstalls.
    static void Set(ScreenTransitions* transitions);
};

}  // namespace QVR::Core
