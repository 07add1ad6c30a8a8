// Reads the interpreter's call records; kept apart because the interpreter's
// internal headers clash with engine names.
#include "lua/lstate.h"

bool LuaIsYielded(const lua_State* L) { return L->ci != L->base_ci && (L->ci->state & CI_YIELD) != 0; }
