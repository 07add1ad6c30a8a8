// The script functions every activity publishes in the GUI script.

#include "game/core/activities/BaseActivity.h"
#include "script/TLuaBinding.h"

namespace QVR::Core {

void BaseActivity::BindScriptFunctions(lua_State* L) {
    mBindings->Global(L, "SetClock", this, &BaseActivity::SetClock);
    mBindings->Global(L, "SetVezasClothes", this, &BaseActivity::SetVezasClothes);
}

}  // namespace QVR::Core
