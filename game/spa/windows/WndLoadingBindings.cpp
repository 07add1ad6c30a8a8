// The script function the loading window publishes in the GUI script.

#include "game/spa/windows/WndLoading.h"
#include "script/TLuaBinding.h"

namespace QVR::Core {

void WndLoading::BindScriptFunctions(lua_State* L) {
    mBindings->Global(L, "LoadAssetsFromScript", this, &WndLoading::LoadAssetsFromScript);
}

}  // namespace QVR::Core
