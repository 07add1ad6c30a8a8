// The level selector's script functions; each binds to the newest selector.

#include "game/spa/windows/WndLevelSelectorX.h"
#include "script/TLuaBinding.h"

namespace QVR::Core {

// Scripts call these global names, so a name must stay as it is even when its method is renamed.
// LaunchMiniGame is bound rather than StartMiniGame, so a script gets no result that tells it
// whether the minigame started.
void WndLevelSelectorX::BindScriptFunctions(lua_State* L) {
    mBindings->Global(L, "ScrollForward", this, &WndLevelSelectorX::ScrollForward);
    mBindings->Global(L, "ScrollBack", this, &WndLevelSelectorX::ScrollBack);
    mBindings->Global(L, "StopScroll", this, &WndLevelSelectorX::StopScroll);
    mBindings->Global(L, "SetLevelSelectorMusic", this, &WndLevelSelectorX::SetLevelSelectorMusic);
    mBindings->Global(L, "LaunchSublevel", this, &WndLevelSelectorX::LaunchSublevel);
    mBindings->Global(L, "LaunchNextLevel", this, &WndLevelSelectorX::LaunchNextLevel);
    mBindings->Global(L, "LaunchMiniGame", this, &WndLevelSelectorX::LaunchMiniGame);
}

}  // namespace QVR::Core
