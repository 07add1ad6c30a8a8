/*
 * Inspects script values by pushing them on the Lua stack and testing the type there, leaving the
 * stack at its former height afterwards.
 */
#include "game/spa/level/LuaTableWalk.h"

#include <memory>

#include "lua/lua.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Tovereld2 {

bool IsScriptTable(TLuaObjectWrapper* value) {
    if (!value) return false;
    lua_State* L = value->GetState();
    value->Push();
    const bool table = lua_istable(L, -1);
    lua_pop(L, 1);
    return table;
}

// The entry handle is freed after each visit, so the visitor must not keep the pointer.
void ForEachTableValue(TLuaTable& table, const std::function<bool(TLuaTable* entry)>& visit) {
    TLuaObjectWrapper* key = nullptr;
    while (TLuaObjectWrapper* found = table.Next(key)) {
        std::unique_ptr<TLuaObjectWrapper> value(found);
        lua_State* L = value->GetState();
        value->Push();
        std::unique_ptr<TLuaTable> entry;
        if (lua_istable(L, -1))
            entry = std::make_unique<TLuaTable>(L);  // takes the pushed value
        else
            lua_pop(L, 1);
        if (!visit(entry.get())) {
            // Next carries the key from call to call; a walk that stops early has to free it here.
            delete key;
            return;
        }
    }
}

}  // namespace QVR::Tovereld2
