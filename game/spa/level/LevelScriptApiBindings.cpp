/*
 * Makes methods of LevelScriptApi callable from Lua as globals, each under the method's own name.
 * Publish has to run before RunConfigurationScripts and before any other script that calls these
 * names. The binding layer turns the script's arguments into the parameters of the bound method.
 */
#include "game/spa/level/LevelScriptApi.h"
#include "script/TLuaBinding.h"

// The floor's script functions, called by the level's own scripts and the
// configuration scripts. Missing numbers read as 0.

namespace QVR::Tovereld2 {

// Each binding is given the bare this pointer, so the bindings must be gone before this object is
// destroyed.
void LevelScriptApi::Publish(lua_State* L, TLuaBindings& bindings) {
    using A = LevelScriptApi;
    bindings.Global(L, "LoadNavigationGraph", this, &A::LoadNavigationGraph);
    bindings.Global(L, "SetCustomerEntryNodes", this, &A::SetCustomerEntryNodes);
    bindings.Global(L, "SetCustomerExitNode", this, &A::SetCustomerExitNode);
    bindings.Global(L, "SetCustomerEntryDoorNode", this, &A::SetCustomerEntryDoorNode);
    bindings.Global(L, "SetCustomerPatienceTimer", this, &A::SetCustomerPatienceTimer);
    bindings.Global(L, "SetJanitorEntryPoint", this, &A::SetJanitorEntryPoint);
    bindings.Global(L, "SetMassageHelperEntryPoint", this, &A::SetMassageHelperEntryPoint);
    bindings.Global(L, "SetFoodHelperEntryPoint", this, &A::SetFoodHelperEntryPoint);
    bindings.Global(L, "SetStationConfiguration", this, &A::SetStationConfiguration);
    bindings.Global(L, "SetWorkersVelocity", this, &A::SetWorkersVelocity);
    bindings.Global(L, "SetCustomersVelocity", this, &A::SetCustomersVelocity);
    bindings.Global(L, "SetCustomerStationOffset", this, &A::SetCustomerStationOffset);
}

}  // namespace QVR::Tovereld2
