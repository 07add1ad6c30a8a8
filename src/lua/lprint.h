// Readable listings of compiled functions.
#pragma once

#include <cstdio>

#include "lua/lua.h"

// Lists the Lua function on top of the stack and every function nested in it.
// Returns 0 when the top value is not a Lua function.
int lua_printfunction(lua_State* L, FILE* out, int full);
