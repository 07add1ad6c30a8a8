// Standard libraries.
#pragma once

#include "lua/lua.h"

#define LUA_COLIBNAME "coroutine"
#define LUA_TABLIBNAME "table"
#define LUA_STRLIBNAME "string"
#define LUA_MATHLIBNAME "math"

// Each opener has the lua_CFunction signature, so the host can push and call it like any other C
// function.
int luaopen_base(lua_State* L);
int luaopen_table(lua_State* L);
int luaopen_string(lua_State* L);
int luaopen_math(lua_State* L);
