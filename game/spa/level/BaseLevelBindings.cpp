#include "game/spa/level/BaseLevel.h"
#include "script/TLuaBinding.h"
#include "script/TScript.h"

// The level's HUD and tutorial functions, called by "level/guiconfiguration.lua",
// the game screen's buttons and the level's own scripts.

namespace QVR::Tovereld2 {

void BaseLevel::PublishScriptFunctions() {
    lua_State* L = GetScript()->GetState();
    using B = BaseLevel;
    mBindings.Global(L, "SetCompletionBar", this, &B::SetCompletionBar);
    mBindings.Global(L, "SetGreenPointsBar", this, &B::SetGreenPointsBar);
    mBindings.Global(L, "SetGreenPointsGoalBox", this, &B::SetGreenPointsGoalBox);
    mBindings.Global(L, "SetGreenContainerBar", this, &B::SetGreenContainerBar);
    mBindings.Global(L, "SetGreenPointsBox", this, &B::SetGreenPointsBox);
    mBindings.Global(L, "SetHudDock", this, &B::SetHudDock);
    mBindings.Global(L, "SetEvidenceHoles", this, &B::SetEvidenceHoles);
    mBindings.Global(L, "FinishTutorial", this, &B::FinishTutorial);
    mBindings.Global(L, "RetryLevel", this, &B::RetryLevel);
    mBindings.Global(L, "RestartLevel", this, &B::RestartLevel);
}

}  // namespace QVR::Tovereld2
