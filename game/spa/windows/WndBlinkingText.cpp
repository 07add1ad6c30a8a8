/*
 * Runs a blinking text and the end of its dialog from one clock, started once the children are
 * ready. The animation task compares that clock with the life time and pops the parent dialog,
 * while Draw uses it to choose the shown or hidden half of a blink. Draw also invalidates the
 * manager each time, so that the blink keeps being repainted.
 */
#include "game/spa/windows/WndBlinkingText.h"

#include "game/core/screens/GameWindowTypes.h"
#include "graphics/TRenderer.h"
#include "gui/TWindowManager.h"

namespace QVR::Core {

const TWindowClass WndBlinkingText::kClass{&WndBlinkingText::Create};

TWindow* WndBlinkingText::Create() { return new WndBlinkingText(); }

namespace {
const GameWindowClass kBind("WndBlinkingText", &WndBlinkingText::kClass);
}

WndBlinkingText::WndBlinkingText() = default;

WndBlinkingText::~WndBlinkingText() { mText.Release(); }

void WndBlinkingText::PostChildrenInit(TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    StartAnimation(16, true, true, false);
    if (TWindowManager* wm = GetWindowManager()) wm->SetFocus(this);
    mClock.Stop();
    mClock.Start();
}

bool WndBlinkingText::OnTaskAnimate() {
    if (static_cast<uint32_t>(mClock.GetTime()) < mLifeTime) return true;
    TWindowManager* wm = GetWindowManager();
    // The parent is popped by name, as this window is only a child of the dialog.
    if (wm && GetParent()) wm->DoPopModal(GetParent()->GetName());
    return false;
}

void WndBlinkingText::Draw() {
    if (TWindowManager* wm = GetWindowManager()) wm->Invalidate();
    TWindow::Draw();
    const uint32_t now = static_cast<uint32_t>(mClock.GetTime());
    const uint32_t sinceToggle = now - mLastToggle;
    // With a period of 500 the text shows from 0 to 499 and hides from 500 on. A draw at 1010
    // restarts the cycle there, but sinceToggle is still 1010, so that frame stays hidden and the
    // next one shows the text.
    if (sinceToggle >= 2 * mBlinkPeriod) mLastToggle = now;
    mTextShown = sinceToggle < mBlinkPeriod;
    if (!mTextShown || !mText.text) return;
    TRenderer* renderer = TRenderer::GetInstance();
    if (!renderer->Begin2d()) return;
    mText.Draw();
    renderer->End2d();
}

}  // namespace QVR::Core
