/*
 * Hosts a station minigame's panel and ties its end to the game object's overlay activity. SetGame
 * hands the game over, PostChildrenInit prepares redrawing, focus and the press guard, and the
 * destructor tells the hosted game before it ends the activity.
 */
#include "game/spa/windows/WndStationMinigame.h"

#include "base/DebugLog.h"
#include "game/core/entities/DraggableEntity.h"
#include "game/core/object/BaseGame.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/spa/stations/StationMinigameActivity.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowStyle.h"

namespace QVR::Tovereld2 {

const TWindowClass WndStationMinigame::kClass{&WndStationMinigame::Create};

TWindow* WndStationMinigame::Create() { return new WndStationMinigame(); }

namespace {
const Core::GameWindowClass kBind("WndStationMinigame", &WndStationMinigame::kClass);
}

WndStationMinigame::WndStationMinigame() : mPressGuardTime(StationMinigameActivity::kPressGuardTime) {}

WndStationMinigame::~WndStationMinigame() {
    Core::BaseGame* game = Core::BaseGame::Instance();
    // The flag tells two null cases apart: a window that never got a game ends whatever overlay
    // activity there is, while one released by SetGame(null) ends none.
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
    mPressGuardTime = style.GetInt("pressGuardTime", StationMinigameActivity::kPressGuardTime);
    // The message is written before the value is replaced, so it shows the number from the style;
    // -50, for example, is logged and then becomes 0.
    if (mPressGuardTime < 0) {
        DebugLog("ERROR: WndStationMinigame: pressGuardTime %d is below 0; presses answer the panel at once",
                 mPressGuardTime);
        mPressGuardTime = 0;
    }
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
