/*
 * Looks a setting up by walking a chain of Lua tables and converts what it finds to the C++ type
 * asked for. FindKey does the walk for every getter: on success it leaves one value on the Lua
 * stack, which the getter must take off again, and on failure nothing, so the getter can return
 * its default at once.
 */
#include "gui/TWindowStyle.h"

#include <cmath>

#include "base/DebugLog.h"
#include "script/TLuaBinding.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"

namespace {

// With the key's name pushed above the value at `table`, replaces the name
// by the field; a table read that fails gives nil.
void ReadField(lua_State* L, int table, const TString& key) {
    PushLuaString(L, key);
    if (lua_istable(L, table)) {
        LuaSafeGetTable(L, table);
    } else {
        // The name goes off first, because the global lookup takes it as a C string and pushes
        // only the result.
        lua_pop(L, 1);
        LuaSafeGetGlobal(L, key.CStr());
    }
}

}  // namespace

bool TWindowStyle::FindKey(const TString& key) {
    if (!mTable) return false;
    lua_State* L = mTable->GetState();
    mTable->Push();
    // Step 0 reads the window's table, step 1 the default style and step 101 its hundredth parent;
    // if that misses too, the walk gives up.
    for (int step = 0;; ++step) {
        ReadField(L, lua_gettop(L), key);
        if (!lua_isnil(L, -1)) {
            // Drops the table from under the value, so that one slot remains for the caller.
            lua_remove(L, -2);
            return true;
        }
        lua_pop(L, 1);
        if (step > kMaxChainSteps) {
            DebugLog("ERROR: Style parent chain longer than %d steps (a loop?) looking up '%s'", kMaxChainSteps,
                     key.CStr());
            lua_pop(L, 1);
            return false;
        }
        // The window's own table's "parent" is not followed: after it comes
        // the default style.
        if (step == 0) {
            LuaSafeGetGlobal(L, "gCurrentDefaultStyle");
        } else {
            lua_pushliteral(L, "parent");
            LuaSafeGetTable(L, -2);
        }
        // Drops the table just searched; the stack holds one table however long the chain is.
        lua_remove(L, -2);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            return false;
        }
    }
}

double TWindowStyle::GetNumber(const TString& key, double def) {
    if (!FindKey(key)) return def;
    lua_State* L = mTable->GetState();
    // A found value that is no number gives 0, not def.
    const double v = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return v;
}

int TWindowStyle::GetInt(const TString& key, int def) {
    const double v = GetNumber(key, static_cast<double>(def));
    return LuaNumberToInt(std::trunc(v));
}

TString TWindowStyle::GetString(const TString& key, const TString& def) {
    if (!FindKey(key)) return def;
    lua_State* L = mTable->GetState();
    TString s = LuaArgToString(L, -1);
    lua_pop(L, 1);
    return s;
}

TVec4 TWindowStyle::GetColor(const TString& key, const TVec4& def) {
    if (!FindKey(key)) return def;
    lua_State* L = mTable->GetState();
    // Starting from def lets a short table override only its first parts: {0.5} over (0, 0, 0, 1)
    // gives (0.5, 0, 0, 1).
    TVec4 out = def;
    if (lua_istable(L, -1)) {
        float* parts[4] = {&out.x, &out.y, &out.z, &out.w};
        for (int i = 0; i < 4; ++i) {
            lua_rawgeti(L, -1, i + 1);
            if (!lua_isnil(L, -1)) *parts[i] = static_cast<float>(lua_tonumber(L, -1));
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    return out;
}

bool TWindowStyle::GetBool(const TString& key, bool def) {
    if (!FindKey(key)) return def;
    return LuaPopBool(mTable->GetState());
}

TLuaTable* TWindowStyle::GetTable(const TString& key) {
    if (!FindKey(key)) return nullptr;
    return new TLuaTable(mTable->GetState());
}

TLuaFunction* TWindowStyle::GetFunction(const TString& key) {
    if (!FindKey(key)) return nullptr;
    return new TLuaFunction(mTable->GetState());
}
