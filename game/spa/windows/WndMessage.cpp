#include "game/spa/windows/WndMessage.h"

#include "game/core/activities/BaseActivity.h"
#include "game/core/object/BaseGame.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/core/widgets/WindowHelpers.h"
#include "gui/TModalWindow.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowStyle.h"

namespace QVR::Core {

const TWindowClass WndMessage::kClass{&WndMessage::Create};

TWindow* WndMessage::Create() { return new WndMessage(); }

namespace {
const GameWindowClass kBind("WndMessage", &WndMessage::kClass);
}

WndMessage::WndMessage() : mWindowManager(GetWindowManager()) {}

namespace {
void RestartActivityClock() {
    BaseGame* game = BaseGame::Instance();
    if (BaseActivity* activity = game ? game->GetCurrentActivity() : nullptr) activity->RestartClock();
}
}  // namespace

WndMessage::~WndMessage() {
    // One that closed itself restarted the clock then.
    if (mResetTimer && !mClosed) RestartActivityClock();
}

void WndMessage::PostChildrenInit(TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    StartAnimation(16, true, true, false);
    Core::TakeKeys(this);
    mCountDown = static_cast<uint32_t>(style.GetNumber("countDown", 1000));
    mResetTimer = style.GetBool("resetTimer", true);
    mClock.Stop();
    mClock.Start();
}

bool WndMessage::OnTaskAnimate() {
    if (static_cast<uint32_t>(mClock.GetTime()) >= mCountDown) Close();
    return true;
}

bool WndMessage::OnKeyDown(int, int) {
    Close();
    return true;
}

void WndMessage::Draw() {
    if (mWindowManager) mWindowManager->Invalidate();
}

void WndMessage::Close() {
    // A second pop would close the window below this one's.
    if (mClosed || !mWindowManager) return;
    if (TModalWindow* top = mWindowManager->GetTopModal()) {
        mClosed = true;
        mWindowManager->DoPopModal(top->GetName());
        // Now, not once the window is deleted a frame later: a question
        // opened meanwhile (closing the game window) would find the clock
        // started under it.
        if (mResetTimer) RestartActivityClock();
    }
}

}  // namespace QVR::Core
