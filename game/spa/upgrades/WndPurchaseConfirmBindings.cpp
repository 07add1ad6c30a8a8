// The confirm dialog's script functions, bound to the newest dialog.

#include "game/core/scripting/GuiScript.h"
#include "game/spa/upgrades/WndPurchaseConfirm.h"
#include "script/TLuaBinding.h"
#include "script/TScript.h"

namespace QVR::Tovereld2 {

void WndPurchaseConfirm::BindScriptFunctions() {
    TScript* script = Core::GetGuiScript();
    if (!script) return;
    lua_State* L = script->GetState();
    mBindings->Global(L, "PurchaseSelectedItem", this, &WndPurchaseConfirm::PurchaseSelectedItem);
    mBindings->Global(L, "DestroyPurchasePopUpWindow", this, &WndPurchaseConfirm::DestroyPurchasePopUpWindow);
}

}  // namespace QVR::Tovereld2
