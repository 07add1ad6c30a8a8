// The tanning bed minigame's script function.

#include "game/spa/stations/TanningBedMinigame.h"
#include "script/TLuaBinding.h"

namespace QVR::Tovereld2 {

void TanningBedMinigame::BindBarFunction(lua_State* L) {
    GetScriptBindings().Global(L, "CreateStationMinigameBar", this, &TanningBedMinigame::CreateStationMinigameBar);
}

}  // namespace QVR::Tovereld2
