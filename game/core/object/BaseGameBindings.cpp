// The script functions the game object publishes in the GUI script.

#include "game/core/object/BaseGame.h"
#include "script/TLuaBinding.h"

namespace QVR::Core {

void BaseGame::BindScriptFunctions(lua_State* L) {
    mBindings->Global(L, "ReturnToLevelSelector", this, &BaseGame::RequestReturnToLevelSelector);
    mBindings->Global(L, "SwapToModalWithTransition", this, &BaseGame::SwapToModalWithTransition);
    mBindings->Global(L, "DoModalWithTransition", this, &BaseGame::DoModalWithTransition);
    mBindings->Global(L, "FadeOut", this, &BaseGame::FadeOut);
    mBindings->Global(L, "CurrentActivityIsMinigame", this, &BaseGame::CurrentActivityIsMinigame);
}

}  // namespace QVR::Core
