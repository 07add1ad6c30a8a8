/*
 * Reads script values through handles: LuaValueToString pushes a handle's value onto the script
 * stack and converts it there, and ReadScriptStringList walks a table with it, keeping what can be
 * turned into text.
 */
#include "game/core/scripting/ScriptHelpers.h"

#include "game/core/scripting/GuiScript.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"

namespace QVR::Core {

TLuaTable* GetSubTable(TLuaTable* table, const char* name) { return table ? table->GetTable(name) : nullptr; }

TString LuaValueToString(const TLuaObjectWrapper* handle) {
    if (!handle) return TString();
    lua_State* L = handle->GetState();
    LuaStackGuard guard(L);
    // A copy: converting a number in place must not touch the stored value.
    handle->Push();
    const int type = lua_type(L, -1);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) return TString();
    const char* text = lua_tostring(L, -1);
    // The explicit length keeps text with zero bytes inside it whole.
    return text ? TString(text, static_cast<int>(lua_strlen(L, -1))) : TString();
}

std::unique_ptr<std::vector<TString>> ReadScriptStringList(const char* name, TLuaTable* table) {
    TScript* script = GetGuiScript();
    if (!script) return nullptr;
    std::unique_ptr<TLuaTable> list(table ? table->GetTable(name) : script->GetGlobalTable(name));
    if (!list) return nullptr;

    auto strings = std::make_unique<std::vector<TString>>();
    TLuaObjectWrapper* key = nullptr;
    while (TLuaObjectWrapper* next = list->Next(key)) {
        std::unique_ptr<TLuaObjectWrapper> value(next);
        lua_State* L = value->GetState();
        LuaStackGuard guard(L);
        value->Push();
        const int type = lua_type(L, -1);
        // The type is checked first because LuaValueToString gives "" for other values, which
        // would pass for an entry: {"a", true, 3} yields "a" and "3".
        if (type == LUA_TSTRING || type == LUA_TNUMBER) strings->push_back(LuaValueToString(value.get()));
    }
    return strings;
}

}  // namespace QVR::Core
