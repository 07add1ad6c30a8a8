// Compiled chunks are read and written by a later step; until then they are refused.
#include "lua/lundump.h"

Proto* luaU_undump(lua_State* L, ZIO*, Mbuffer*, const char* name) {
  luaG_runerror(L, "cannot load compiled chunk %s", name);
}

int luaU_dump(lua_State*, const Proto*, lua_Chunkwriter, void*) { return 0; }
