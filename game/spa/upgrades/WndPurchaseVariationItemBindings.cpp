// The variation window's script function, bound to the newest window.

#include "game/core/scripting/GuiScript.h"
#include "game/spa/upgrades/WndPurchaseVariationItem.h"
#include "script/TLuaBinding.h"
#include "script/TScript.h"

namespace QVR::Tovereld2 {

void WndPurchaseVariationItem::BindScriptFunctions() {
    TScript* script = Core::GetGuiScript();
    if (!script) return;
    mBindings->Global(script->GetState(), "ChooseUpgradeVariation", this, &WndPurchaseVariationItem::ChooseVariation);
}

}  // namespace QVR::Tovereld2
