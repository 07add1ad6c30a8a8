// Reads the interpreter's call records; kept apart because the interpreter's
// internal headers clash with engine names.
#include "lua/lstate.h"

bool LuaIsYielded(const lua_State* L) { return L->ci != L->base_ci && (L->ci->state & CI_YIELD) != 0; }

// Whether the native function running in L may yield: no native call lies
// between it and the resume of its coroutine.
bool LuaCanYield(const lua_State* L) {
    if (L->nCcalls > 0 || L->ci == L->base_ci) return false;
    const CallInfo* caller = L->ci - 1;
    return caller == L->base_ci || !(caller->state & CI_C);
}

bool LuaIsMainThread(const lua_State* L) { return G(L)->mainthread == L; }

// The language of this version has no call that pushes a thread.
void LuaPushThread(lua_State* L) {
    lua_checkstack(L, 1);
    setthvalue(L->top, L);
    L->top++;
}
