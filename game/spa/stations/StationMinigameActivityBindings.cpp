// The script functions every station minigame publishes in the GUI script.

#include "game/spa/stations/StationMinigameActivity.h"
#include "script/TLuaBinding.h"

namespace QVR::Tovereld2 {

void StationMinigameActivity::BindScriptFunctions(lua_State* L) {
    mBindings->Global(L, "CreateBackground", this, &StationMinigameActivity::CreateBackground);
}

}  // namespace QVR::Tovereld2
