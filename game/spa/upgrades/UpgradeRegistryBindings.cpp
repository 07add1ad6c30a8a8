// The catalogue script's one function, and the load that runs the script.

#include "game/core/scripting/GuiScript.h"
#include "game/spa/upgrades/UpgradeRegistry.h"
#include "script/TLuaBinding.h"
#include "script/TScript.h"

namespace QVR::Tovereld2 {

bool UpgradeRegistry::Load() {
    // Each run numbers the items from 0 again: the catalogue holds each once.
    Clear();
    TScript* script = Core::GetGuiScript();
    if (!script) return false;
    mBindings->Global(script->GetState(), "RegisterUpgrade", this, &UpgradeRegistry::RegisterUpgrade);
    return script->RunScript(kScript);
}

}  // namespace QVR::Tovereld2
