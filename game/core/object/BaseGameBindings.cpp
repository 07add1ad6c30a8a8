// The script functions the game object publishes in the GUI script.

#include "game/core/object/BaseGame.h"
#include "game/core/activities/BaseActivity.h"
#include "game/core/screens/BrokenScreen.h"
#include "game/core/widgets/WindowHelpers.h"
#include "script/TLuaBinding.h"

namespace QVR::Core {

void BaseGame::BindScriptFunctions(lua_State* L) {
    mBindings->Global(L, "ReturnToLevelSelector", this, &BaseGame::RequestReturnToLevelSelector);
    mBindings->Global(L, "EndActivities", this, &BaseGame::EndActivities);
    mBindings->Global(L, "SwapToModalWithTransition", this, &BaseGame::SwapToModalWithTransition);
    mBindings->Global(L, "DoModalWithTransition", this, &BaseGame::DoModalWithTransition);
    mBindings->Global(L, "FadeOut", this, &BaseGame::FadeOut);
    mBindings->Global(L, "CurrentActivityIsMinigame", this, &BaseGame::CurrentActivityIsMinigame);
    mBindings->Global(L, "GetLeaveQuestion", this, &BaseGame::GetLeaveQuestion);
    mBindings->Global(L, "GetQuitQuestion", this, &BaseGame::GetQuitQuestion);
    mBindings->Global(L, "IsActivityRunning", this, &BaseGame::IsActivityRunning);
    mBindings->Global(L, "PauseEffects", this, &BaseGame::PauseEffects);
    // "IsPauseWindow"(script): whether the window script is a pause window.
    TLuaBindings::Function(L, "IsPauseWindow", &BaseActivity::IsPauseWindow);
    // "TellBrokenScreen"(script, way on): a screen whose script failed.
    TLuaBindings::Function(L, "TellBrokenScreen", &TellBrokenScreen);
    // "CloseLevelsAbove"(name or id): the windows opened over that level go.
    TLuaBindings::Function(L, "CloseLevelsAbove", &CloseLevelsAbove);
}

}  // namespace QVR::Core
