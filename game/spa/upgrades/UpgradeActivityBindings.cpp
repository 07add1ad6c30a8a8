// The shop's script functions, bound to the newest shop.

#include "game/core/scripting/GuiScript.h"
#include "game/spa/upgrades/UpgradeActivity.h"
#include "script/TLuaBinding.h"
#include "script/TScript.h"

namespace QVR::Tovereld2 {

// Binds six of the shop's methods as globals in the GUI script's Lua state, each called on this
// object. The two purchase windows are bound to their Request methods, while the upgrade window
// goes straight to DestroyUpgradeWindow. If there is no GUI script yet, nothing is bound and no
// error is raised.
void UpgradeActivity::BindScriptFunctions() {
    TScript* script = Core::GetGuiScript();
    if (!script) return;
    lua_State* L = script->GetState();
    using U = UpgradeActivity;
    mBindings->Global(L, "DestroyUpgradeWindow", this, &U::DestroyUpgradeWindow);
    mBindings->Global(L, "DestroyPurchaseWindow", this, &U::RequestClosePurchaseWindow);
    mBindings->Global(L, "DestroyPurchaseVariantWindow", this, &U::RequestCloseVariationWindow);
    mBindings->Global(L, "ShowConfirmBuyWindow", this, &U::ShowConfirmBuyWindow);
    mBindings->Global(L, "RestoreOriginalUpgradeStatusForHoveredEntity", this,
                      &U::RestoreOriginalUpgradeStatusForHoveredEntity);
    mBindings->Global(L, "GetEcoStationsStatus", this, &U::GetEcoStationsStatus);
}

}  // namespace QVR::Tovereld2
