/*
 * Covers a change of screen with a fading picture of the old one. Begin puts the window in the
 * manager's overlay list and gives the platform an animator task, whose ticks call Step. The first
 * tick takes the snapshot if there is none, starts the fade and opens the target; later ticks
 * advance the fade until Finish removes the window. Window and animator point at each other, and
 * whichever is destroyed first clears the other's pointer.
 */
#include "game/spa/windows/WndTransition.h"

#include <algorithm>

#include "base/TPlatform.h"
#include "game/core/object/ScreenTransitions.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/core/screens/Transition.h"
#include "game/core/widgets/WindowHelpers.h"
#include "graphics/TDrawParams.h"
#include "graphics/TRenderer.h"
#include "graphics/TTexture.h"
#include "gui/TModalWindow.h"
#include "gui/TWindowManager.h"

namespace QVR::Core {

const TWindowClass WndTransition::kClass{&WndTransition::Create};

TWindow* WndTransition::Create() { return new WndTransition(); }

namespace {

const GameWindowClass kBind("WndTransition", &WndTransition::kClass);

// Transition windows alive: one ending while another runs leaves the other
// reported.
std::vector<WndTransition*>& LiveWindows() {
    // Being local to the function, the list is built at its first use, whatever the order in which
    // static objects are set up.
    static std::vector<WndTransition*> windows;
    return windows;
}

// The game object's way to the transitions.
class Transitions : public ScreenTransitions {
public:
    Transitions() { ScreenTransitions::Set(this); }
    ~Transitions() override {
        // Another object may have been registered since; that one is left in place.
        if (ScreenTransitions::Get() == this) ScreenTransitions::Set(nullptr);
    }
    bool IsRunning() override { return WndTransition::IsRunning(); }
    bool SwapToModalWithTransition(const TString& name, std::unique_ptr<TTask> before) override {
        WndTransition* window = WndTransition::SwapToModalWithTransition(name);
        if (!window) return false;
        // The window script opens at the first tick, not in the call above, so the task is still
        // in time. When no window could be made, the task is dropped without being run.
        window->SetBeforeSwapTask(std::move(before));
        return true;
    }
    bool DoModalWithTransition(const TString& name) override {
        return WndTransition::DoModalWithTransition(name) != nullptr;
    }
    void FadeOut() override { WndTransition::FadeOut(); }
};
// Constructing this object at program start is what registers the transitions with the game
// object.
const Transitions kTransitions;

constexpr int kStepInterval = 16;

}  // namespace

WndTransitionAnimator::WndTransitionAnimator(WndTransition* window) : mWindow(window) {
    Schedule(kStepInterval, true, true, false);
}

WndTransitionAnimator::~WndTransitionAnimator() {
    // This keeps the window's destructor from deleting an animator that is already gone.
    if (mWindow) mWindow->mAnimator = nullptr;
}

bool WndTransitionAnimator::Body() { return mWindow ? mWindow->Step() : true; }

WndTransition::WndTransition() { LiveWindows().push_back(this); }

WndTransition::WndTransition(const TString& name, bool modal)
    : mTransition(std::make_unique<TransitionFade>(this)), mName(name), mModal(modal) {
    LiveWindows().push_back(this);
}

WndTransition::~WndTransition() {
    std::vector<WndTransition*>& live = LiveWindows();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (mAnimator) {
        // The link is cut first so that the animator's destructor does not reach back into this
        // window. The task must also leave the platform's list before the delete, or the list
        // would keep a dead pointer.
        mAnimator->mWindow = nullptr;
        if (TPlatform* platform = TPlatform::GetInstance()) platform->RemoveTask(mAnimator);
        delete mAnimator;
    }
}

WndTransition* WndTransition::Begin(const TString& name, bool modal) {
    TWindowManager* wm = GetWindowManager();
    if (!wm) return nullptr;
    auto* window = new WndTransition(name, modal);
    if (TScreen* screen = wm->GetScreen()) window->SetSize(screen->Width(), screen->Height());
    wm->AddOverlayWindow(window);
    window->mAnimator = new WndTransitionAnimator(window);
    if (TPlatform* platform = TPlatform::GetInstance()) platform->AddTask(window->mAnimator);
    return window;
}

WndTransition* WndTransition::SwapToModalWithTransition(const TString& name) { return Begin(name, false); }

WndTransition* WndTransition::DoModalWithTransition(const TString& name) { return Begin(name, true); }

WndTransition* WndTransition::FadeOut() {
    WndTransition* window = Begin(TString(), false);
    // Step finds this picture and takes no second one, so the fade shows the screen as it was at
    // the call, even if it changes before the first tick.
    if (window) window->TakeSnapshot();
    return window;
}

bool WndTransition::IsRunning() { return !LiveWindows().empty(); }

const std::vector<WndTransition*>& WndTransition::GetLiveWindows() { return LiveWindows(); }

void WndTransition::SetBeforeSwapTask(std::unique_ptr<TTask> task) { mBeforeSwap = std::move(task); }

void WndTransition::SetAfterSwapTask(std::unique_ptr<TTask> task) { mAfterSwap = std::move(task); }

bool WndTransition::Step() {
    if (TWindowManager* wm = GetWindowManager()) wm->Invalidate();
    // A window made for the type registry has nothing to run.
    if (!mTransition) return true;
    if (!mStarted) {
        if (!mSnapshot) TakeSnapshot();
        if (!mSnapshot) {
            // No picture of the old screen: the target still opens, unfaded.
            OpenTarget();
            Finish();
            return false;
        }
        // The order matters: the picture is taken and the fade started before the target opens,
        // since a later picture would show the new screen. The first tick then goes on to Update,
        // so it already counts as a step of the fade.
        mTransition->Start(mSnapshot);
        mStarted = true;
        OpenTarget();
    }
    mTransition->Update();
    if (mTransition->IsFinished()) {
        Finish();
        return false;
    }
    return true;
}

void WndTransition::TakeSnapshot() {
    TWindowManager* wm = GetWindowManager();
    TScreen* screen = wm ? wm->GetScreen() : nullptr;
    if (!screen) return;
    std::shared_ptr<TTexture> target = TTexture::CreateRenderTarget(screen->Width(), screen->Height(), false);
    if (!target) return;
    TRenderer* renderer = TRenderer::GetInstance();
    if (!renderer->BeginRenderTarget(target, 0)) return;
    if (renderer->Begin2d()) {
        // As a frame does: the screen's background first.
        renderer->FillRect(TRect(0, 0, screen->Width(), screen->Height()), screen->GetBackground(), nullptr);
        screen->DrawTree();
        renderer->End2d();
    }
    renderer->EndRenderTarget();
    mSnapshot = target;
}

void WndTransition::OpenTarget() {
    // A plain fade-out has no name: nothing opens, and neither task is run.
    if (mName.IsEmpty()) return;
    if (mBeforeSwap) mBeforeSwap->Run();
    if (mModal)
        DoModalScript(mName);
    else
        SwapToModalScript(mName);
    if (mAfterSwap) mAfterSwap->Run();
}

void WndTransition::Finish() {
    TWindowManager* wm = GetWindowManager();
    if (!wm) return;
    // The call comes from inside this window's own Step, so the window leaves the overlay list now
    // but its deletion has to wait.
    wm->RemoveOverlayWindow(this);
    wm->DestroyWindowLater(this);
}

void WndTransition::Draw() {
    if (!mTransition) return;
    TRenderer* renderer = TRenderer::GetInstance();
    if (!renderer->Begin2d()) return;
    mTransition->Draw(TDrawParams());
    renderer->End2d();
}

}  // namespace QVR::Core
