#pragma once
// Shared by the fuzz targets that run scripts: an input may loop for ever or
// grow a string or table without end, which says nothing about the reader.
// A count hook ends the run with a script error once a budget of
// instructions is spent or the state holds more than a few megabytes, and
// "string.rep" (one call, any size) is taken away.

#include "lua/lauxlib.h"
#include "lua/lua.h"

namespace fuzzsupport {

class LuaBudget {
public:
    // Every kStep instructions the hook looks at the budget and the memory.
    static constexpr int kStep = 8;
    static constexpr int kMaxKilobytes = 16 * 1024;

    LuaBudget(lua_State* L, int instructions) : mState(L) {
        Left() = instructions / kStep;
        lua_sethook(L, &Hook, LUA_MASKCOUNT, kStep);
        lua_pushliteral(L, "string");
        lua_rawget(L, LUA_GLOBALSINDEX);
        if (lua_istable(L, -1)) {
            lua_pushliteral(L, "rep");
            lua_pushnil(L);
            lua_rawset(L, -3);
        }
        lua_pop(L, 1);
    }
    ~LuaBudget() { lua_sethook(mState, nullptr, 0, 0); }
    LuaBudget(const LuaBudget&) = delete;
    LuaBudget& operator=(const LuaBudget&) = delete;

private:
    static int& Left() {
        static int left = 0;
        return left;
    }
    static void Hook(lua_State* L, lua_Debug*) {
        if (--Left() < 0 || lua_getgccount(L) > kMaxKilobytes) luaL_error(L, "the fuzz budget is spent");
    }

    lua_State* mState;
};

}  // namespace fuzzsupport
