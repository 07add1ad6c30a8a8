/*
 * A small window class registered under its own name, so it can be created through its class
 * record. Drawing it only asks the window manager for another redraw, and its key handler consumes
 * each key it receives.
 */
#include "game/spa/windows/WndUserName.h"

#include "game/core/screens/GameWindowTypes.h"
#include "game/core/widgets/QvrButton.h"
#include "game/core/widgets/WindowHelpers.h"
#include "gui/TWindowManager.h"

namespace QVR::Tovereld2 {

const TWindowClass WndUserName::kClass{&WndUserName::Create};

TWindow* WndUserName::Create() { return new WndUserName(); }

namespace {
const Core::GameWindowClass kBind("WndUserName", &WndUserName::kClass);
constexpr int kEnter = 13;
}  // namespace

WndUserName::WndUserName() = default;
WndUserName::~WndUserName() = default;

void WndUserName::PostChildrenInit(TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    StartAnimation(16, true, true, false);
}

bool WndUserName::OnTaskAnimate() { return true; }

void WndUserName::Draw() {
    if (TWindowManager* wm = GetWindowManager()) wm->Invalidate();
}

bool WndUserName::OnKeyDown(int key, int) {
    // Without a btnOK child, Enter does nothing, yet it is still reported as handled like other
    // keys.
    if (key == kEnter)
        if (Core::QvrButton* ok = Core::FindChildButton(this, "btnOK")) ok->RunAction(Core::QvrButton::kRelease);
    return true;
}

}  // namespace QVR::Tovereld2
