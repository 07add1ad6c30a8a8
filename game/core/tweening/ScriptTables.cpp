/*
 * Walks script tables entry by entry and turns script numbers into ints. Both walks start from a
 * null key, which Next moves along, and own each value wrapper for one round only.
 */
#include "game/core/tweening/ScriptTables.h"

#include <climits>
#include <memory>

#include "script/TLuaObjectWrapper.h"

namespace QVR::Core::Tweening {

void ForEachEntry(TLuaTable& table, const std::function<void(lua_State* L)>& visit) {
    lua_State* L = table.GetState();
    TLuaObjectWrapper* key = nullptr;
    while (TLuaObjectWrapper* next = table.Next(key)) {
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
        // Only a table may reach TLuaTable, which takes the value off the stack; anything else is
        // popped by hand.
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            continue;
        }
        TLuaTable sub(L);  // takes the pushed value
        visit(sub);
    }
}

int TruncateToInt(double value) {
    // NaN alone differs from itself. The range tests precede the cast, which is undefined outside
    // int: 3e9 gives INT_MAX, -2.7 gives -2.
    if (!(value == value)) return 0;
    if (value >= double(INT_MAX)) return INT_MAX;
    if (value <= double(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace QVR::Core::Tweening
