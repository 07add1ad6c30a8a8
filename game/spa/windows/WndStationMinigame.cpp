#include "game/spa/windows/WndStationMinigame.h"

#include "game/core/entities/DraggableEntity.h"
#include "game/core/object/BaseGame.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/spa/stations/StationMinigameActivity.h"
#include "gui/TWindowManager.h"

namespace QVR::Tovereld2 {

const TWindowClass WndStationMinigame::kClass{&WndStationMinigame::Create};

TWindow* WndStationMinigame::Create() { return new WndStationMinigame(); }

namespace {
const Core::GameWindowClass kBind("WndStationMinigame", &WndStationMinigame::kClass);
}

WndStationMinigame::~WndStationMinigame() {
    Core::BaseGame* game = Core::BaseGame::Instance();
    if (!mGameSet) {
        if (game) game->GetActivityManager().EndOverlayActivity();
        return;
    }
    if (!mGame) return;
    mGame->OnWindowDestroyed();
    // A retry may have put another game in the slot since.
    if (game && game->GetActivityManager().GetOverlayActivity() == mGame) game->GetActivityManager().EndOverlayActivity();
}

void WndStationMinigame::SetGame(StationMinigameActivity* game) {
    mGame = game;
    mGameSet = true;
}

void WndStationMinigame::PostChildrenInit(TWindowStyle& style) {
    WndQvr::PostChildrenInit(style);
    StartAnimation(8, true, true, false);
    if (TWindowManager* wm = GetWindowManager()) wm->SetFocus(this);
    // The panel covers the floor and its presses are the station game's: a
    // customer held meanwhile goes back where she was taken from.
    Core::DraggableEntity::CancelDrag();
}

bool WndStationMinigame::OnTaskAnimate() {
    if (TWindowManager* wm = GetWindowManager()) wm->Invalidate();
    return true;
}

}  // namespace QVR::Tovereld2
