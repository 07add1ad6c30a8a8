// Compiled chunks: loading and writing.
#pragma once

#include "lua/lzio.h"

Proto* luaU_undump(lua_State* L, ZIO* z, Mbuffer* buff, const char* name);
int luaU_dump(lua_State* L, const Proto* f, lua_Chunkwriter w, void* data);
