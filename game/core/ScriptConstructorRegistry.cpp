#include "game/core/ScriptConstructorRegistry.h"

#include "game/core/GuiScript.h"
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

void ScriptConstructorRegistry::ExportToLua(lua_State* L) {
    if (mExported || mEntries.empty() || !L) return;
    for (const auto& [name, constructor] : mEntries) TLuaBindings::Function(L, name.CStr(), constructor);
    mExported = true;
}

}  // namespace QVR::Core
