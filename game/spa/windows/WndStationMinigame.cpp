#include "game/spa/windows/WndStationMinigame.h"

#include "game/core/BaseGame.h"
#include "game/core/GameWindowTypes.h"
#include "gui/TWindowManager.h"

namespace QVR::Tovereld2 {

const TWindowClass WndStationMinigame::kClass{&WndStationMinigame::Create};

TWindow* WndStationMinigame::Create() { return new WndStationMinigame(); }

namespace {
const Core::GameWindowClass kBind("WndStationMinigame", &WndStationMinigame::kClass);
}

WndStationMinigame::~WndStationMinigame() {
    if (Core::BaseGame* game = Core::BaseGame::Instance()) game->GetActivityManager().EndOverlayActivity();
}

void WndStationMinigame::PostChildrenInit(TWindowStyle& style) {
    WndQvr::PostChildrenInit(style);
    StartAnimation(8, true, true, false);
    if (TWindowManager* wm = GetWindowManager()) wm->SetFocus(this);
}

bool WndStationMinigame::OnTaskAnimate() {
    if (TWindowManager* wm = GetWindowManager()) wm->Invalidate();
    return true;
}

}  // namespace QVR::Tovereld2
