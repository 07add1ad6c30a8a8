/*
 * Registers the decoration functions as Lua globals bound to this object, so a script's call lands
 * directly in its methods; the object must therefore exist for as long as scripts can call them.
 */
#include "game/spa/level/LevelDecorations.h"
#include "script/TLuaBinding.h"

// The decoration functions the level's own scripts call.

namespace QVR::Tovereld2 {

void LevelDecorations::Publish(lua_State* L, TLuaBindings& bindings) {
    using D = LevelDecorations;
    bindings.Global(L, "CreateDecorationParticles", this, &D::CreateDecorationParticles);
    bindings.Global(L, "CreateDecorationXmlAnimation", this, &D::CreateDecorationXmlAnimation);
    bindings.Global(L, "CreateDecorationLuaAnimation", this, &D::CreateDecorationLuaAnimation);
    bindings.Global(L, "SetLevelParticleSystem", this, &D::SetLevelParticleSystem);
}

}  // namespace QVR::Tovereld2
