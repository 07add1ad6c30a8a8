// Table library.
#include <cstring>

#include "lua/lauxlib.h"
#include "lua/llibs.h"
#include "lua/lualib.h"

// Implements the table functions that scripts call, working on the Lua stack with the table kept
// at index 1. Elements are read and written with raw access, so metamethods play no part in moving
// them. Functions that need a length check the table's type first, then ask luaL_getn, and insert
// and remove store the new length through luaL_setn before they shift elements. Sorting goes from
// luaB_sort to auxsort, which relies on the comparison function, or nil, being at index 2.
#define aux_getn(L, n) (luaL_checktype(L, n, LUA_TTABLE), luaL_getn(L, n))

// The length is read once, before the first call; the first non-nil result ends the walk and is
// returned.
static int luaB_foreachi(lua_State* L) {
  int n = aux_getn(L, 1);
  luaL_checktype(L, 2, LUA_TFUNCTION);
  for (int i = 1; i <= n; i++) {
    lua_pushvalue(L, 2);
    lua_pushnumber(L, static_cast<lua_Number>(i));
    lua_rawgeti(L, 1, i);
    lua_call(L, 2, 1);
    if (!lua_isnil(L, -1)) return 1;
    lua_pop(L, 1);
  }
  return 0;
}

static int luaB_foreach(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  luaL_checktype(L, 2, LUA_TFUNCTION);
  lua_pushnil(L);
  for (;;) {
    if (lua_next(L, 1) == 0) return 0;
    lua_pushvalue(L, 2);
    lua_pushvalue(L, -3);
    lua_pushvalue(L, -3);
    lua_call(L, 2, 1);
    if (!lua_isnil(L, -1)) return 1;
    // Drops the result and the value but leaves the key, which lua_next needs to find the next
    // entry.
    lua_pop(L, 2);
  }
}

static int luaB_getn(lua_State* L) {
  lua_pushnumber(L, static_cast<lua_Number>(aux_getn(L, 1)));
  return 1;
}

static int luaB_setn(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  luaL_setn(L, 1, luaL_checkint(L, 2));
  return 0;
}

static int luaB_tinsert(lua_State* L) {
  int v = lua_gettop(L);  // the value to insert is the last argument
  int n = aux_getn(L, 1) + 1;
  int pos;
  if (v == 2) {
    pos = n;  // insert at the end
  } else {
    pos = luaL_checkint(L, 2);
    // A position past the end stretches the length to it, and the loop below then moves nothing.
    if (pos > n) n = pos;
  }
  luaL_setn(L, 1, n);
  // Runs from the top down so no element is overwritten before it is copied: with 3 elements and
  // pos 2, 3 goes to 4, then 2 to 3.
  while (--n >= pos) {  // move up elements
    lua_rawgeti(L, 1, n);
    lua_rawseti(L, 1, n + 1);
  }
  lua_pushvalue(L, v);
  lua_rawseti(L, 1, pos);
  return 0;
}

static int luaB_tremove(lua_State* L) {
  int n = aux_getn(L, 1);
  int pos = luaL_optint(L, 2, n);
  if (n <= 0) return 0;  // the table is empty
  luaL_setn(L, 1, n - 1);
  // Stays on the stack beneath the balanced get and set pairs below, to be returned at the end.
  lua_rawgeti(L, 1, pos);  // result = t[pos]
  for (; pos < n; pos++) {
    lua_rawgeti(L, 1, pos + 1);
    lua_rawseti(L, 1, pos);
  }
  lua_pushnil(L);
  lua_rawseti(L, 1, n);
  return 1;
}

static int str_concat(lua_State* L) {
  luaL_Buffer b;
  size_t lsep;
  const char* sep = luaL_optlstring(L, 2, "", &lsep);
  luaL_checktype(L, 1, LUA_TTABLE);
  int i = luaL_optint(L, 3, 1);
  int last = luaL_optint(L, 4, luaL_getn(L, 1));
  luaL_buffinit(L, &b);
  for (; i <= last; i++) {
    lua_rawgeti(L, 1, i);
    int t = lua_type(L, -1);
    luaL_argcheck(L, t == LUA_TSTRING || t == LUA_TNUMBER, 1, "table contains non-strings");
    luaL_addvalue(&b);
    if (i != last) luaL_addlstring(&b, sep, lsep);
  }
  luaL_pushresult(&b);
  return 1;
}

// ---- quicksort

static void set2(lua_State* L, int i, int j) {
  // The top value goes to i and the one beneath it to j, so pushing a[i] then a[j] first makes
  // this a swap.
  lua_rawseti(L, 1, i);
  lua_rawseti(L, 1, j);
}

static int sort_comp(lua_State* L, int a, int b) {
  if (!lua_isnil(L, 2)) {
    lua_pushvalue(L, 2);
    // Both indexes are relative to the top: a shifts by one for the pushed function, b by two for
    // the function and the copy of a.
    lua_pushvalue(L, a - 1);
    lua_pushvalue(L, b - 2);
    lua_call(L, 2, 1);
    int res = lua_toboolean(L, -1);
    lua_pop(L, 1);
    return res;
  }
  return lua_lessthan(L, a, b);
}

static void auxsort(lua_State* L, int l, int u) {
  while (l < u) {
    // sort elements a[l], a[(l+u)/2] and a[u]
    lua_rawgeti(L, 1, l);
    lua_rawgeti(L, 1, u);
    if (sort_comp(L, -1, -2))
      set2(L, l, u);
    else
      lua_pop(L, 2);
    if (u - l == 1) break;
    int i = (l + u) / 2;
    lua_rawgeti(L, 1, i);
    lua_rawgeti(L, 1, l);
    if (sort_comp(L, -2, -1)) {
      set2(L, i, l);
    } else {
      lua_pop(L, 1);
      lua_rawgeti(L, 1, u);
      if (sort_comp(L, -1, -2))
        set2(L, i, u);
      else
        lua_pop(L, 2);
    }
    if (u - l == 2) break;
    lua_rawgeti(L, 1, i);  // pivot
    // One copy goes to a[u-1]; the other stays on the stack as P for the comparisons below.
    lua_pushvalue(L, -1);
    lua_rawgeti(L, 1, u - 1);
    set2(L, i, u - 1);
    // a[l] <= P == a[u-1] <= a[u], only need to sort from l+1 to u-2
    i = l;
    int j = u - 1;
    for (;;) {
      // The scans stop without bounds tests under a consistent order, since a[u-1] equals P and
      // a[l] is not above it; running past either end exposes a bad comparison function.
      while (lua_rawgeti(L, 1, ++i), sort_comp(L, -1, -2)) {
        if (i > u) luaL_error(L, "invalid order function for sorting");
        lua_pop(L, 1);
      }
      while (lua_rawgeti(L, 1, --j), sort_comp(L, -3, -1)) {
        if (j < l) luaL_error(L, "invalid order function for sorting");
        lua_pop(L, 1);
      }
      if (j < i) {
        lua_pop(L, 3);
        break;
      }
      set2(L, i, j);
    }
    lua_rawgeti(L, 1, u - 1);
    lua_rawgeti(L, 1, i);
    set2(L, u - 1, i);
    // a[l..i-1] <= a[i] == P <= a[i+1..u]; recurse into the smaller part
    if (i - l < u - i) {
      // Now j..i is the smaller part and l..u the larger, which the loop continues with, keeping
      // recursion shallow: for 1..10 with the pivot at 4, recurse on 1..3 and loop on 5..10.
      j = l;
      i = i - 1;
      l = i + 2;
    } else {
      j = i + 1;
      i = u;
      u = j - 2;
    }
    auxsort(L, j, i);
  }
}

static int luaB_sort(lua_State* L) {
  int n = aux_getn(L, 1);
  luaL_checkstack(L, 40, "");
  if (!lua_isnoneornil(L, 2)) luaL_checktype(L, 2, LUA_TFUNCTION);
  // Fills index 2 with nil when no function was given, which makes sort_comp use lua_lessthan.
  lua_settop(L, 2);
  auxsort(L, 1, n);
  return 0;
}

static const luaL_reg tab_funcs[] = {{"concat", str_concat}, {"foreach", luaB_foreach},
                                     {"foreachi", luaB_foreachi}, {"getn", luaB_getn},
                                     {"setn", luaB_setn},       {"sort", luaB_sort},
                                     {"insert", luaB_tinsert},  {"remove", luaB_tremove},
                                     {nullptr, nullptr}};

int luaopen_table(lua_State* L) {
  luaI_openlib(L, LUA_TABLIBNAME, tab_funcs, 0);
  return 1;
}
