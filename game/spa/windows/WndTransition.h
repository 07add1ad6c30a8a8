#pragma once
// The full-screen fade through which screens are swapped or opened. The
// window lies over every modal window; on its animator's first tick it
// covers the screen with a picture of the old one, opens the target window
// script below, and then lets the picture fade out (24 steps of 16 ms).

#include <memory>
#include <vector>

#include "base/TAnimTask.h"
#include "base/TString.h"
#include "gui/TWindow.h"

class TTask;
class TTexture;

namespace QVR::Core {

class Transition;
class WndTransition;

// Runs the transition window's step from the platform's frame task list, so
// the fade goes on while modal windows change below it.
class WndTransitionAnimator : public TAnimTask {
public:
    explicit WndTransitionAnimator(WndTransition* window);
    ~WndTransitionAnimator() override;
    // The window's step; true without a window.
    bool Body() override;

private:
    friend class WndTransition;
    WndTransition* mWindow;
};

class WndTransition : public TWindow {
public:
    static const TWindowClass kClass;
    static TWindow* Create();

    // A transition that then swaps the current modal window for
    // "scripts/windows/" + name; null without a window manager. Callers may
    // set its tasks before the first tick.
    static WndTransition* SwapToModalWithTransition(const TString& name);
    // The same, opening the window script as a new modal window on top.
    static WndTransition* DoModalWithTransition(const TString& name);
    // A fade of the current screen without a target; the picture is taken now.
    static WndTransition* FadeOut();
    // True while a transition window exists.
    static bool IsRunning();
    // The transition windows alive, oldest first.
    static const std::vector<WndTransition*>& GetLiveWindows();

    // A window for the type registry only: no transition, no animator.
    WndTransition();
    ~WndTransition() override;

    const char* GetClassName() const override { return "WndTransition"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); }
    void Draw() override;

    // Owned; run right before and right after the window script opens.
    void SetBeforeSwapTask(std::unique_ptr<TTask> task);
    void SetAfterSwapTask(std::unique_ptr<TTask> task);

    // One animator tick; false when the transition is over.
    bool Step();

    WndTransitionAnimator* GetAnimator() const { return mAnimator; }
    Transition* GetTransition() const { return mTransition.get(); }
    bool IsStarted() const { return mStarted; }
    const TString& GetTargetName() const { return mName; }
    bool OpensModally() const { return mModal; }

private:
    friend class WndTransitionAnimator;
    WndTransition(const TString& name, bool modal);
    static WndTransition* Begin(const TString& name, bool modal);

    void TakeSnapshot();
    void OpenTarget();
    // Leaves the overlay list and is deleted at the next event.
    void Finish();

    std::unique_ptr<Transition> mTransition;
    WndTransitionAnimator* mAnimator = nullptr;
    std::unique_ptr<TTask> mAfterSwap;
    std::unique_ptr<TTask> mBeforeSwap;
    bool mStarted = false;
    std::shared_ptr<TTexture> mSnapshot;
    TString mName;
    bool mModal = false;
};

}  // namespace QVR::Core
