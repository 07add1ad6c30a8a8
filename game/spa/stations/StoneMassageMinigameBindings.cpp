// The stone massage minigame's script function.

#include "game/spa/stations/StoneMassageMinigame.h"
#include "script/TLuaBinding.h"

namespace QVR::Tovereld2 {

void StoneMassageMinigame::BindBarFunction(lua_State* L) {
    GetScriptBindings().Global(L, "CreateStationMinigameBar", this, &StoneMassageMinigame::CreateStationMinigameBar);
}

}  // namespace QVR::Tovereld2
