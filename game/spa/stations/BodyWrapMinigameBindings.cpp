// The body wrap game's script function.

#include "game/spa/stations/BodyWrapMinigame.h"
#include "script/TLuaBinding.h"

namespace QVR::Tovereld2 {

void BodyWrapMinigame::BindScriptFunctions(lua_State* L) {
    GetScriptBindings().Global(L, "CreateStationMinigameBar", this, &BodyWrapMinigame::CreateStationMinigameBar);
}

}  // namespace QVR::Tovereld2
