// The massage game's script function.

#include "game/spa/stations/MassageTableMinigame.h"
#include "script/TLuaBinding.h"

namespace QVR::Tovereld2 {

void MassageTableMinigame::BindScriptFunctions(lua_State* L) {
    GetScriptBindings().Global(L, "CreateStationMinigameBar", this, &MassageTableMinigame::CreateStationMinigameBar);
}

}  // namespace QVR::Tovereld2
