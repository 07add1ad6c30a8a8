// The story window's page buttons for its window script.

#include "game/spa/windows/WndStoryActivity.h"
#include "script/TLuaBinding.h"

namespace QVR::Core {

void WndStoryActivity::BindScriptFunctions(lua_State* L) {
    mBindings->Global(L, "OnBtnNext", this, &WndStoryActivity::OnBtnNext);
    mBindings->Global(L, "OnBtnPrevious", this, &WndStoryActivity::OnBtnPrevious);
}

}  // namespace QVR::Core
