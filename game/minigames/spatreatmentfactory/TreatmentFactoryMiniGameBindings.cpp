/*
 * Gives the level scripts their way to build the factory: each global name is tied to a member
 * function called on this activity. The constructor calls it, so the names are in place before
 * Start, and the destructor revokes them through mBindings. Without a GUI script state nothing is
 * published.
 */
#include "game/minigames/spatreatmentfactory/TreatmentFactoryMiniGame.h"

// The level scripts' functions, globals of the GUI script bound to the
// activity constructed last; they do nothing once it is deleted.

#include "game/core/scripting/GuiScript.h"
#include "script/TScript.h"

namespace QVR::SpaTreatmentFactory {

void TreatmentFactoryMiniGame::PublishScriptFunctions() {
    TScript* script = Core::GetGuiScript();
    lua_State* L = script ? script->GetState() : nullptr;
    if (!L) return;
    using M = TreatmentFactoryMiniGame;
    // The Create functions are FactoryHost members and are bound through the base pointer; the
    // shadow texture setter belongs to the activity class and takes this.
    FactoryHost* host = this;
    mBindings.Global(L, "CreateIngredientGenerator", host, &FactoryHost::CreateIngredientGenerator);
    mBindings.Global(L, "CreateHole", host, &FactoryHost::CreateHole);
    mBindings.Global(L, "CreatePlanePieces", host, &FactoryHost::CreatePlanePieces);
    mBindings.Global(L, "CreatePieceGenerator", host, &FactoryHost::CreatePieceGenerator);
    mBindings.Global(L, "CreateBasket", host, &FactoryHost::CreateBasket);
    mBindings.Global(L, "CreateConveyorBelt", host, &FactoryHost::CreateConveyorBelt);
    mBindings.Global(L, "CreateConveyorGenerator", host, &FactoryHost::CreateConveyorGenerator);
    mBindings.Global(L, "CreateBasketManager", host, &FactoryHost::CreateBasketManager);
    mBindings.Global(L, "SetTutorialShadowTexture", this, &M::SetTutorialShadowTexture);
}

}  // namespace QVR::SpaTreatmentFactory
