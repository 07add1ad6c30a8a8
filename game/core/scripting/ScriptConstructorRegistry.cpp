#include "game/core/scripting/ScriptConstructorRegistry.h"

#include "game/core/scripting/GuiScript.h"
#include "lua/lua.h"
#include "script/TLuaBinding.h"
#include "script/TScript.h"

namespace QVR::Core {

ScriptConstructorRegistry& ScriptConstructorRegistry::Instance() {
    // Filled from static initialisers of other files: built on first use.
    static ScriptConstructorRegistry instance;
    return instance;
}

bool ScriptConstructorRegistry::Register(const TString& name, Constructor constructor) {
    return mEntries.emplace(name, constructor).second;
}

void ScriptConstructorRegistry::ExportToLua() {
    TScript* script = GetGuiScript();
    if (script) ExportToLua(script->GetState());
}

bool ScriptConstructorRegistry::WasExportedTo(lua_State* L) const {
    lua_pushlightuserdata(L, const_cast<ScriptConstructorRegistry*>(this));
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool exported = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return exported;
}

void ScriptConstructorRegistry::ExportToLua(lua_State* L) {
    // The mark lives in the state itself: a state made later (a new GUI
    // script) gets the constructors too, whatever address it has.
    if (mEntries.empty() || !L || WasExportedTo(L)) return;
    for (const auto& [name, constructor] : mEntries) TLuaBindings::Function(L, name.CStr(), constructor);
    lua_pushlightuserdata(L, this);
    lua_pushboolean(L, 1);
    lua_rawset(L, LUA_REGISTRYINDEX);
    mExported = true;
}

}  // namespace QVR::Core
