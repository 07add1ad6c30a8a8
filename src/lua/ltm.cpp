// Metamethod names and lookup, with per-type metatables for non-table values.
#include <cstring>

#include "lua/lstate.h"

const char* const luaT_typenames[] = {"nil", "boolean", "userdata", "number", "string", "table",
                                      "function", "userdata", "thread", "wstring", "proto", "upval"};

void luaT_init(lua_State* L) {
  static const char* const eventname[] = {"__index", "__newindex", "__gc", "__mode", "__eq",
                                          "__add", "__sub", "__mul", "__div", "__pow",
                                          "__unm", "__lt", "__le", "__concat", "__call"};
  for (int i = 0; i < TM_N; i++) {
    G(L)->tmname[i] = luaS_new(L, eventname[i]);
    luaS_fix(G(L)->tmname[i]);
  }
  G(L)->tostringname = luaS_newliteral(L, "__tostring");
  luaS_fix(G(L)->tostringname);
}

Table* luaT_getmetatable(lua_State* L, const TValue* o) {
  switch (ttype(o)) {
    case LUA_TNIL: return nullptr;
    case LUA_TTABLE: return hvalue(o)->metatable;
    case LUA_TUSERDATA: return uvalue(o)->metatable;
    default: return G(L)->mt[ttype(o)];
  }
}

const TValue* luaT_gettostring(lua_State* L, Table* mt) {
  if (mt->flags & TOSTRING_ABSENT) return nullptr;
  const TValue* tm = luaH_getstr(mt, G(L)->tostringname);
  if (ttisnil(tm)) {
    mt->flags |= TOSTRING_ABSENT;
    return nullptr;
  }
  return tm;
}

// Raw field of a metatable; caches absence for the first events.
const TValue* luaT_gettm(Table* events, TMS event, TString* ename) {
  const TValue* tm = luaH_getstr(events, ename);
  if (ttisnil(tm)) {
    if (event <= TM_EQ) events->flags |= static_cast<lu_byte>(1u << event);
    return nullptr;
  }
  return tm;
}

// For tables and full userdata: the metatable's field. For any other value: the
// per-type metatable itself, whatever the event (nil for nil values).
const TValue* luaT_gettmbyobj(lua_State* L, const TValue* o, TMS event) {
  Table* mt;
  switch (ttype(o)) {
    case LUA_TTABLE: mt = hvalue(o)->metatable; break;
    case LUA_TUSERDATA: mt = uvalue(o)->metatable; break;
    case LUA_TNIL: return &luaO_nilobject;
    default: return &G(L)->mtv[ttype(o)];
  }
  return luaH_getstr(mt, G(L)->tmname[event]);
}
