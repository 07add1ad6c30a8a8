/*
 * Counts a pop-up's age on the top modal window's clock and takes it out of its parent when the
 * time is up or an accepted press closes it. PostChildrenInit stamps the start and reads the
 * settings that the animation tick and the press handler test later. Both ways out end in Go.
 */
#include "game/spa/windows/WndReminder.h"

#include "base/TClock.h"
#include "game/core/entities/TopModalClock.h"
#include "game/core/screens/GameWindowTypes.h"
#include "gui/TModalWindow.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowStyle.h"

namespace QVR::Tovereld2 {

const TWindowClass WndReminder::kClass{&WndReminder::Create};

TWindow* WndReminder::Create() { return new WndReminder(); }

namespace {
const Core::GameWindowClass kBind("WndReminder", &WndReminder::kClass);

int32_t TopModalTime() {
    const TClock* clock = Core::GetTopModalClock();
    return clock ? clock->GetTime() : 0;
}
}  // namespace

void WndReminder::Init(TWindowStyle& style) {
    TWindow::Init(style);
    StartAnimation(16, true, true, false);
}

void WndReminder::PostChildrenInit(TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    mShownAt = TopModalTime();
    mLifeTime = static_cast<int32_t>(style.GetNumber("lifeTime", 2000));
    mCloseOnClick = style.GetBool("closeOnClick", false);
    // Without "closeOnClick" a press closes nothing, so the guard gets a time of 0.
    mPressGuard.SetTime(mCloseOnClick ? TPressGuard::kDefaultTime : 0);
}

int WndReminder::GuardTime() const {
    const TModalWindow* modal = GetModalParent();
    return modal ? modal->GetClock().GetTime() : 0;
}

void WndReminder::Draw() {
    WndOverGame::Draw();
    mPressGuard.Shown(GuardTime());
}

bool WndReminder::IsEarlyPress() const { return mPressGuard.IsEarly(GuardTime()); }

bool WndReminder::OnTaskAnimate() {
    TWindowManager* wm = GetWindowManager();
    if (!wm) return true;
    wm->Invalidate();
    // Its level's frame runs this just before drawing it.
    if (IsShown()) mPressGuard.Shown(GuardTime());
    // The comparison is strict: shown at 5000 with a life time of 2000, the window stays at 7000
    // and goes at the first tick past it.
    if (mLifeTime > 0 && TopModalTime() - mShownAt > mLifeTime) Go();
    return true;
}

bool WndReminder::OnMouseDown(const TPoint& p) {
    if (mCloseOnClick && !IsEarlyPress()) Go();
    return WndOverGame::OnMouseDown(p);
}

void WndReminder::Go() {
    TWindowManager* wm = GetWindowManager();
    // Deletion is deferred, so the flag keeps a second call from removing and queuing the window
    // again.
    if (mGone || !wm) return;
    mGone = true;
    if (TWindow* parent = GetParent()) parent->RemoveChild(this);
    wm->DestroyWindowLater(this);
}

}  // namespace QVR::Tovereld2
