#include "game/spa/windows/WndReminder.h"

#include "base/TClock.h"
#include "game/core/entities/TopModalClock.h"
#include "game/core/screens/GameWindowTypes.h"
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
}

bool WndReminder::OnTaskAnimate() {
    TWindowManager* wm = GetWindowManager();
    if (!wm) return true;
    wm->Invalidate();
    if (!mGone && TopModalTime() - mShownAt > mLifeTime) {
        // Leaves the tree now; the manager deletes it at the next event.
        mGone = true;
        if (TWindow* parent = GetParent()) parent->RemoveChild(this);
        wm->DestroyWindowLater(this);
    }
    return true;
}

}  // namespace QVR::Tovereld2
