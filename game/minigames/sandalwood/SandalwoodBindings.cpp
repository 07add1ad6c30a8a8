// The garden's own script function, besides the minigame's.

#include "game/minigames/sandalwood/Sandalwood.h"
#include "script/TLuaBinding.h"

namespace QVR::SandalwoodMinigame {

void Sandalwood::BindScriptFunctions(lua_State* L) {
    mBindings->Global(L, "SetRewardPerCombo", this, &Sandalwood::SetRewardPerCombo);
}

}  // namespace QVR::SandalwoodMinigame
