// For the interpreter's own libraries: registration of trusted native functions, whose
// frames hold nothing that needs a destructor.
#pragma once

#include "lua/lauxlib.h"

void luaI_openlib(lua_State* L, const char* libname, const luaL_reg* l, int nup);
// Marks the native function at idx as trusted.
void luaI_trust(lua_State* L, int idx);
