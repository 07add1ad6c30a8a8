/*
 * Walks a script table from a null key, handing the visitor either the raw stack entries or just
 * the values that are tables.
 */
#include "game/core/tweening/TableWalk.h"

#include <memory>

#include "script/TLuaObjectWrapper.h"

namespace QVR::Core::Tweening {

void ForEachEntry(TLuaTable& table, const std::function<void(lua_State* L)>& visit) {
    lua_State* L = table.GetState();
    TLuaObjectWrapper* key = nullptr;
    while (TLuaObjectWrapper* next = table.Next(key)) {
        // Next hands over a new wrapper each round; owning it here frees it on every way out, the
        // continue below included.
        std::unique_ptr<TLuaObjectWrapper> value(next);
        LuaStackGuard guard(L);
        key->Push();
        value->Push();
        visit(L);
    }
}

void ForEachSubTable(TLuaTable& table, const std::function<void(TLuaTable& value)>& visit) {
    lua_State* L = table.GetState();
    TLuaObjectWrapper* key = nullptr;
    while (TLuaObjectWrapper* next = table.Next(key)) {
        std::unique_ptr<TLuaObjectWrapper> value(next);
        value->Push();
        // TLuaTable consumes the pushed value, so a value of another type has to be popped here to
        // keep the stack level.
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            continue;
        }
        TLuaTable sub(L);  // takes the pushed value
        visit(sub);
    }
}

}  // namespace QVR::Core::Tweening
