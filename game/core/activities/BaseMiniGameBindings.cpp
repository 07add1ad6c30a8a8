// The script functions every minigame publishes in the GUI script, besides
// the activity's.

#include "game/core/activities/BaseMiniGame.h"
#include "script/TLuaBinding.h"

namespace QVR::Core {

void BaseMiniGame::BindScriptFunctions(lua_State* L) {
    mBindings->Global(L, "SetDuration", this, &BaseMiniGame::SetDuration);
    mBindings->Global(L, "SetScoreTextPosition", this, &BaseMiniGame::SetScoreTextPosition);
    mBindings->Global(L, "SetHudDock", this, &BaseMiniGame::SetHudDock);
    mBindings->Global(L, "SetMenuButton", this, &BaseMiniGame::SetMenuButton);
    mBindings->Global(L, "ResetMinigame", this, &BaseMiniGame::ResetMinigame);
    mBindings->Global(L, "SetScoreFactor", this, &BaseMiniGame::SetScoreFactorFromTable);
    mBindings->Global(L, "FinishTutorial", this, &BaseMiniGame::FinishTutorial);
}

}  // namespace QVR::Core
