// Base library and coroutine functions.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>

#include "lua/lauxlib.h"
#include "lua/llibs.h"
#include "lua/lualib.h"

// Wide text goes to the standard output as UTF-8, in pieces of at most 511 units.
static void write_wide(const lua_WChar* s, size_t len) {
  // Sized for the largest piece: a unit takes at most 3 bytes, and a surrogate pair takes 4 bytes
  // for two units. A pair that starts at the last place of a piece reads one unit past end, so 510
  // * 3 + 4 = 1534 bytes is the most written.
  char out[511 * 3 + 4];
  size_t i = 0;
  while (i < len) {
    size_t n = 0;
    size_t end = i + 511 < len ? i + 511 : len;
    for (; i < end; i++) {
      unsigned c = s[i];
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < len && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
        // A high and a low surrogate make one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200
        // = 0x1F600, written as F0 9F 98 80. A surrogate without its partner takes the three-byte
        // form below.
        unsigned cp = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00u);
        out[n++] = static_cast<char>(0xF0 | (cp >> 18));
        out[n++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[n++] = static_cast<char>(0x80 | (cp & 0x3F));
        // Steps onto the low surrogate. If that unit ends the piece or lies past it, i is moved
        // beyond the pair by hand and the piece is written; otherwise the loop's own step does it.
        i++;
        if (i + 1 >= end) {
          i++;
          break;
        }
      } else if (c < 0x80) {
        out[n++] = static_cast<char>(c);
      } else if (c < 0x800) {
        out[n++] = static_cast<char>(0xC0 | (c >> 6));
        out[n++] = static_cast<char>(0x80 | (c & 0x3F));
      } else {
        out[n++] = static_cast<char>(0xE0 | (c >> 12));
        out[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[n++] = static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    fwrite(out, 1, n, stdout);
  }
}

static int luaB_print(lua_State* L) {
  int n = lua_gettop(L);
  // The two converters are fetched once and sit at n + 1 and n + 2, above the arguments. They come
  // from the globals, so a script that replaces tostring changes what print shows.
  lua_pushliteral(L, "towstring");
  lua_gettable(L, LUA_GLOBALSINDEX);
  lua_pushliteral(L, "tostring");
  lua_gettable(L, LUA_GLOBALSINDEX);
  for (int i = 1; i <= n; i++) {
    bool wide = lua_type(L, i) == LUA_TWSTRING;
    lua_pushvalue(L, wide ? n + 1 : n + 2);
    lua_pushvalue(L, i);
    lua_call(L, 1, 1);
    if (i > 1) fputs("\t", stdout);
    if (lua_type(L, -1) == LUA_TWSTRING) {
      write_wide(lua_towstring(L, -1), lua_strlen(L, -1));
    } else {
      const char* s = lua_tostring(L, -1);
      if (s == nullptr) return luaL_error(L, "`tostring' must return a string to `print'");
      fwrite(s, 1, lua_strlen(L, -1), stdout);
    }
    lua_pop(L, 1);
  }
  fputs("\n", stdout);
  return 0;
}

static int luaB_tonumber(lua_State* L) {
  int base = luaL_optint(L, 2, 10);
  if (base == 10) {
    luaL_checkany(L, 1);
    if (lua_isnumber(L, 1)) {
      lua_pushnumber(L, lua_tonumber(L, 1));
      return 1;
    }
  } else {
    char narrow[100];
    const char* s1;
    if (lua_type(L, 1) == LUA_TWSTRING) {
      size_t len = lua_strlen(L, 1);
      // narrow holds 99 characters and the closing zero; a longer wide string gives nil, even
      // before the base is checked.
      if (len >= 100) {
        lua_pushnil(L);
        return 1;
      }
      const lua_WChar* w = lua_towstring(L, 1);
      for (size_t i = 0; i < len; i++) narrow[i] = static_cast<char>(w[i] & 0xFF);
      narrow[len] = '\0';
      s1 = narrow;
    } else {
      s1 = luaL_checkstring(L, 1);
    }
    luaL_argcheck(L, 2 <= base && base <= 36, 2, "base out of range");
    char* s2;
    errno = 0;
    unsigned long long n = strtoull(s1, &s2, base);
    // When s2 equals s1 no digits were read. Otherwise just white space may follow the number, so
    // "12x" in base 8 gives nil.
    if (s1 != s2) {
      while (isspace(static_cast<unsigned char>(*s2))) s2++;
      if (*s2 == '\0') {
        // the result is a 32-bit unsigned value, as the runtime's strtoul gives it
        const char* p = s1;
        while (isspace(static_cast<unsigned char>(*p))) p++;
        bool neg = *p == '-';
        // strtoull negates the value after a minus sign, so this undoes it to test the size. For
        // "-ff" in base 16 mag is 255 and v wraps to 4294967041; a size over 32 bits is capped at
        // 4294967295, with or without the sign.
        unsigned long long mag = neg ? (0ULL - n) : n;
        uint32_t v;
        if (errno == ERANGE || mag > 0xFFFFFFFFULL)
          v = 0xFFFFFFFFu;
        else
          v = neg ? static_cast<uint32_t>(0u - static_cast<uint32_t>(mag)) : static_cast<uint32_t>(mag);
        lua_pushnumber(L, static_cast<lua_Number>(v));
        return 1;
      }
    }
  }
  lua_pushnil(L);
  return 1;
}

static int luaB_error(lua_State* L) {
  // Level 1 reports the place that called error, level 2 the caller of that function; 0 leaves the
  // message without a position.
  int level = luaL_optint(L, 2, 1);
  luaL_checkany(L, 1);
  int t = lua_type(L, 1);
  // a wide string message is passed unchanged: prefixing it would fail to concatenate
  if ((t == LUA_TSTRING || t == LUA_TNUMBER) && level > 0) {
    luaL_where(L, level);
    lua_pushvalue(L, 1);
    lua_concat(L, 2);
  } else {
    lua_pushvalue(L, 1);
  }
  return lua_error(L);
}

// Every table has a metatable here, so these look up "__metatable" on each call: the
// name is kept interned as their upvalue.
static int getprotection(lua_State* L) {
  // Leaves the __metatable value on top and returns 1, or leaves the stack as it was and returns
  // 0. Upvalue 1 must hold that name, so the calling closure has to be made with it, as
  // luaopen_base does for setmetatable.
  if (!lua_getmetatable(L, 1)) return 0;
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_rawget(L, -2);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 2);
    return 0;
  }
  lua_remove(L, -2);
  return 1;
}

static int luaB_getmetatable(lua_State* L) {
  luaL_checkany(L, 1);
  if (!lua_getmetatable(L, 1)) {
    lua_pushnil(L);
    return 1;
  }
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_rawget(L, -2);
  if (lua_isnil(L, -1)) lua_pop(L, 1);  // no __metatable field: the metatable itself
  return 1;
}

static int luaB_setmetatable(lua_State* L) {
  int t = lua_type(L, 2);
  luaL_checktype(L, 1, LUA_TTABLE);
  // A missing second argument has a type of its own and is refused, so a script must write nil to
  // remove a metatable.
  luaL_argcheck(L, t == LUA_TNIL || t == LUA_TTABLE, 2, "nil or table expected");
  if (getprotection(L)) luaL_error(L, "cannot change a protected metatable");
  // Drops extra arguments so that the new metatable is on top, where lua_setmetatable takes it;
  // the table at 1 is then left as the result.
  lua_settop(L, 2);
  lua_setmetatable(L, 1);
  return 1;
}

static void getfunc(lua_State* L) {
  // Pushes the function that argument 1 stands for, either itself or the one running at that stack
  // level; without an argument it is level 1, the caller.
  if (lua_isfunction(L, 1)) {
    lua_pushvalue(L, 1);
  } else {
    lua_Debug ar;
    int level = luaL_optint(L, 1, 1);
    luaL_argcheck(L, level >= 0, 1, "level must be non-negative");
    if (lua_getstack(L, level, &ar) == 0) luaL_argerror(L, 1, "invalid level");
    lua_getinfo(L, "f", &ar);
    if (lua_isnil(L, -1)) luaL_error(L, "no function environment for tail call at level %d", level);
  }
}

static int aux_getfenv(lua_State* L) {
  // Expects the function on top and leaves two values above it: the environment and its raw __fenv
  // field. The result tells whether that field is set.
  lua_getfenv(L, -1);
  lua_pushliteral(L, "__fenv");
  lua_rawget(L, -2);
  return !lua_isnil(L, -1);
}

static int luaB_getfenv(lua_State* L) {
  getfunc(L);
  if (!aux_getfenv(L)) lua_pop(L, 1);  // no __fenv field: return the environment
  return 1;
}

static int luaB_setfenv(lua_State* L) {
  luaL_checktype(L, 2, LUA_TTABLE);
  getfunc(L);
  if (aux_getfenv(L)) luaL_error(L, "`setfenv' cannot change a protected environment");
  lua_pop(L, 2);
  lua_pushvalue(L, 2);
  // The lua_isnumber test is needed because lua_tonumber also gives 0 for a function. Level 0
  // replaces the globals of the running thread instead of a function's environment.
  if (lua_isnumber(L, 1) && lua_tonumber(L, 1) == 0) {
    lua_replace(L, LUA_GLOBALSINDEX);
  } else if (lua_setfenv(L, -2) == 0) {
    luaL_error(L, "`setfenv' cannot change environment of given function");
  }
  return 0;
}

static int luaB_rawequal(lua_State* L) {
  luaL_checkany(L, 1);
  luaL_checkany(L, 2);
  lua_pushboolean(L, lua_rawequal(L, 1, 2));
  return 1;
}

static int luaB_rawget(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  luaL_checkany(L, 2);
  lua_rawget(L, 1);
  return 1;
}

static int luaB_rawset(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  luaL_checkany(L, 2);
  luaL_checkany(L, 3);
  lua_rawset(L, 1);
  return 1;
}

static int luaB_gcinfo(lua_State* L) {
  lua_pushnumber(L, static_cast<lua_Number>(lua_getgccount(L)));
  lua_pushnumber(L, static_cast<lua_Number>(lua_getgcthreshold(L)));
  return 2;
}

static int luaB_collectgarbage(lua_State* L) {
  lua_setgcthreshold(L, luaL_optint(L, 1, 0));
  return 0;
}

static int luaB_type(lua_State* L) {
  luaL_checkany(L, 1);
  lua_pushstring(L, lua_typename(L, lua_type(L, 1)));
  return 1;
}

static int luaB_next(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_settop(L, 2);
  if (lua_next(L, 1)) return 2;
  lua_pushnil(L);
  return 1;
}

static int luaB_pairs(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  // The global next is looked up at each call, so a replaced next is used by pairs; the nil pushed
  // last is the key that starts the traversal.
  lua_pushliteral(L, "next");
  lua_rawget(L, LUA_GLOBALSINDEX);
  lua_pushvalue(L, 1);
  lua_pushnil(L);
  return 3;
}

static int luaB_ipairs(lua_State* L) {
  lua_Number i = lua_tonumber(L, 2);
  luaL_checktype(L, 1, LUA_TTABLE);
  // One function plays two parts: with the table alone it returns the global ipairs, the table and
  // 0, and with an index it takes a step. For {"a", "b"} the steps from 0, 1 and 2 give 1 "a", 2
  // "b" and nothing, which ends the loop.
  if (i == 0 && lua_isnone(L, 2)) {
    lua_pushliteral(L, "ipairs");
    lua_rawget(L, LUA_GLOBALSINDEX);
    lua_pushvalue(L, 1);
    lua_pushnumber(L, 0);
    return 3;
  }
  i++;
  lua_pushnumber(L, i);
  lua_rawgeti(L, 1, static_cast<int>(i));
  return lua_isnil(L, -1) ? 0 : 2;
}

static int load_aux(lua_State* L, int status) {
  if (status == 0) return 1;
  lua_pushnil(L);
  lua_insert(L, -2);
  return 2;
}

static int luaB_loadstring(lua_State* L) {
  size_t l;
  const char* s = luaL_checklstring(L, 1, &l);
  const char* chunkname = luaL_optstring(L, 2, s);
  return load_aux(L, luaL_loadbuffer(L, s, l, chunkname));
}

static int luaB_loadfile(lua_State* L) {
  const char* fname = luaL_optstring(L, 1, nullptr);
  return load_aux(L, luaL_loadfile(L, fname));
}

static int luaB_dofile(lua_State* L) {
  const char* fname = luaL_optstring(L, 1, nullptr);
  // Taken before the load, so whatever the call leaves above this height is the chunk's results;
  // the loaded function itself is consumed by the call.
  int n = lua_gettop(L);
  int status = luaL_loadfile(L, fname);
  if (status != 0) lua_error(L);
  lua_call(L, 0, LUA_MULTRET);
  return lua_gettop(L) - n;
}

static int luaB_assert(lua_State* L) {
  luaL_checkany(L, 1);
  if (!lua_toboolean(L, 1)) return luaL_error(L, "%s", luaL_optstring(L, 2, "assertion failed!"));
  lua_settop(L, 1);
  return 1;
}

static int luaB_unpack(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  // The size may be a recorded one, in which case nils inside the table are returned too. The
  // stack is grown before the pushes, which do not grow it themselves.
  int n = luaL_getn(L, 1);
  luaL_checkstack(L, n, "table too big to unpack");
  for (int i = 1; i <= n; i++) lua_rawgeti(L, 1, i);
  return n;
}

static int luaB_pcall(lua_State* L) {
  luaL_checkany(L, 1);
  // The function and its arguments are consumed, so afterwards the stack holds just the results or
  // the error message, and the flag inserted at 1 comes first.
  int status = lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
  lua_pushboolean(L, (status == 0));
  lua_insert(L, 1);
  return lua_gettop(L);
}

static int luaB_xpcall(lua_State* L) {
  luaL_checkany(L, 2);
  lua_settop(L, 2);
  lua_insert(L, 1);  // the error handler goes under the function
  // The handler stays at index 1 during the call, and its slot is then reused for the flag. The
  // function is called without arguments.
  int status = lua_pcall(L, 0, LUA_MULTRET, 1);
  lua_pushboolean(L, (status == 0));
  lua_replace(L, 1);
  return lua_gettop(L);
}

static int luaB_tostring(lua_State* L) {
  char buff[64];
  luaL_checkany(L, 1);
  // __tostring takes priority for values of any type and its result is returned as it is, which is
  // why print tests what it gets.
  if (luaL_callmeta(L, 1, "__tostring")) return 1;
  switch (lua_type(L, 1)) {
    case LUA_TNUMBER:
      lua_tostring(L, 1);  // converts the argument in place
      lua_pushvalue(L, 1);
      return 1;
    case LUA_TSTRING: lua_pushvalue(L, 1); return 1;
    case LUA_TWSTRING: {
      // the low byte of every unit
      size_t len = lua_strlen(L, 1);
      const lua_WChar* w = lua_towstring(L, 1);
      luaL_Buffer b;
      luaL_buffinit(L, &b);
      for (size_t i = 0; i < len; i++) luaL_putchar(&b, w[i] & 0xFF);
      luaL_pushresult(&b);
      return 1;
    }
    case LUA_TBOOLEAN: lua_pushstring(L, (lua_toboolean(L, 1) ? "true" : "false")); return 1;
    case LUA_TTABLE: snprintf(buff, sizeof(buff), "table: %p", lua_topointer(L, 1)); break;
    case LUA_TFUNCTION: snprintf(buff, sizeof(buff), "function: %p", lua_topointer(L, 1)); break;
    case LUA_TUSERDATA:
    case LUA_TLIGHTUSERDATA: snprintf(buff, sizeof(buff), "userdata: %p", lua_touserdata(L, 1)); break;
    case LUA_TTHREAD: snprintf(buff, sizeof(buff), "thread: %p", static_cast<void*>(lua_tothread(L, 1))); break;
    case LUA_TNIL: lua_pushliteral(L, "nil"); return 1;
    default: buff[0] = '\0'; break;
  }
  lua_pushstring(L, buff);
  return 1;
}

static void pushwide(lua_State* L, const char* s, size_t len, bool signext) {
  luaL_Buffer b;
  luaL_wbuffinit(L, &b);
  for (size_t i = 0; i < len; i++) {
    // With signext a byte of 0x80 or more fills the upper half: 0xE9 becomes 0xFFE9, otherwise
    // 0x00E9. The low byte is the same either way, so tostring, which keeps low bytes, gives the
    // original byte back.
    lua_WChar u = signext ? static_cast<lua_WChar>(static_cast<signed char>(s[i]))
                          : static_cast<lua_WChar>(static_cast<unsigned char>(s[i]));
    luaL_addlwstring(&b, &u, 1);
  }
  luaL_pushresult(&b);
}

static int luaB_towstring(lua_State* L) {
  luaL_checkany(L, 1);
  switch (lua_type(L, 1)) {
    case LUA_TNIL: pushwide(L, "nil", 3, false); return 1;
    case LUA_TBOOLEAN:
    case LUA_TLIGHTUSERDATA: return luaL_argerror(L, 1, "value expected");
    case LUA_TNUMBER: {
      lua_pushvalue(L, 1);
      lua_towstring(L, -1);
      return 1;
    }
    case LUA_TSTRING: {
      size_t len;
      const char* s = lua_tostring(L, 1);
      len = lua_strlen(L, 1);
      pushwide(L, s, len, true);  // bytes read as signed values
      return 1;
    }
    case LUA_TWSTRING: lua_pushvalue(L, 1); return 1;
    default: {
      char buff[64];
      const char* kind = lua_typename(L, lua_type(L, 1));
      snprintf(buff, sizeof(buff), "%s: %p", kind, lua_topointer(L, 1));
      pushwide(L, buff, strlen(buff), false);
      return 1;
    }
  }
}

static int luaB_newproxy(lua_State* L) {
  lua_settop(L, 1);
  lua_newuserdata(L, 0);
  if (lua_toboolean(L, 1) == 0) return 1;  // no metatable of its own
  if (lua_isboolean(L, 1)) {
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_pushboolean(L, 1);
    lua_rawset(L, lua_upvalueindex(1));  // weaktable[m] = true
  } else {
    int validproxy = 0;
    // A new proxy may share the metatable of an existing one. The rawget swaps that metatable for
    // its entry in the weak table, so one that newproxy did not make gives nil and is refused; the
    // metatable is then fetched again.
    if (lua_getmetatable(L, 1)) {
      lua_rawget(L, lua_upvalueindex(1));
      validproxy = lua_toboolean(L, -1);
      lua_pop(L, 1);
    }
    luaL_argcheck(L, validproxy, 1, "boolean or proxy expected");
    lua_getmetatable(L, 1);
  }
  lua_setmetatable(L, 2);
  return 1;
}

// ---- require

#define REQTAB "_LOADED"
#define LUA_PATH_VAR "LUA_PATH"
#define LUA_PATH_SEP ';'
#define LUA_PATH_MARK '?'
#define LUA_PATH_DEFAULT "?;?.lua"

static void getglobal(lua_State* L, const char* name) {
  lua_pushstring(L, name);
  lua_gettable(L, LUA_GLOBALSINDEX);
}

static void setglobal(lua_State* L, const char* name) {
  lua_pushstring(L, name);
  lua_insert(L, -2);
  lua_settable(L, LUA_GLOBALSINDEX);
}

static const char* getpath(lua_State* L) {
  getglobal(L, LUA_PATH_VAR);
  const char* path = lua_tostring(L, -1);
  lua_pop(L, 1);  // the string stays reachable from the globals
  if (path) return path;
  path = getenv(LUA_PATH_VAR);
  if (path) return path;
  return LUA_PATH_DEFAULT;
}

static const char* pushnextpath(lua_State* L, const char* path) {
  if (*path == '\0') return nullptr;
  // path stands at the separator that ended the previous template. "?;?.lua" gives "?", then
  // "?.lua", then null at the end.
  if (*path == LUA_PATH_SEP) path++;
  const char* l = strchr(path, LUA_PATH_SEP);
  if (l == nullptr) l = path + strlen(path);
  lua_pushlstring(L, path, static_cast<size_t>(l - path));
  return l;
}

// Replaces every mark of the template on top with the package name.
static void pushcomposename(lua_State* L) {
  // The package name must be at index 1. For "?.lua" and the name foo the parts are an empty
  // string, foo and .lua, so n is 3 and they join to foo.lua. The template stays below them on the
  // stack, which keeps path valid.
  const char* path = lua_tostring(L, -1);
  const char* wild;
  int n = 1;
  while ((wild = strchr(path, LUA_PATH_MARK)) != nullptr) {
    luaL_checkstack(L, 3, "too many marks in a path component");
    lua_pushlstring(L, path, static_cast<size_t>(wild - path));
    lua_pushvalue(L, 1);
    path = wild + 1;
    n += 2;
  }
  lua_pushstring(L, path);
  lua_concat(L, n);
}

static int luaB_require(lua_State* L) {
  int status = LUA_ERRFILE;
  luaL_checkstring(L, 1);
  lua_settop(L, 1);
  getglobal(L, REQTAB);
  if (!lua_istable(L, 2)) return luaL_error(L, "`" REQTAB "' is not a table");
  const char* path = getpath(L);
  lua_pushvalue(L, 1);
  lua_rawget(L, 2);
  if (lua_toboolean(L, -1)) return 1;  // already loaded: its result
  // Just a file that cannot be read lets the search go on; another failure, such as a syntax
  // error, stops it and is reported. Cutting the stack to 3 drops the template, file name and
  // message of the previous try.
  while (status == LUA_ERRFILE) {
    lua_settop(L, 3);
    if ((path = pushnextpath(L, path)) == nullptr) break;
    pushcomposename(L);
    status = luaL_loadfile(L, lua_tostring(L, -1));
  }
  switch (status) {
    case 0:
      // The package can read its own name in _REQUIREDNAME. The previous value waits under the
      // chunk and is put back after the call, so a nested require gives the outer package its name
      // back.
      getglobal(L, "_REQUIREDNAME");  // the previous name
      lua_insert(L, -2);
      lua_pushvalue(L, 1);
      setglobal(L, "_REQUIREDNAME");
      lua_call(L, 0, 1);
      lua_insert(L, -2);
      setglobal(L, "_REQUIREDNAME");
      // A package that returns nothing is recorded as true, because the check above takes nil as
      // not loaded.
      if (lua_isnil(L, -1)) {
        lua_pushboolean(L, 1);
        lua_replace(L, -2);
      }
      lua_pushvalue(L, 1);
      lua_pushvalue(L, -2);
      lua_rawset(L, 2);
      return 1;
    case LUA_ERRFILE:
      return luaL_error(L, "could not load package `%s' from path `%s'", lua_tostring(L, 1), getpath(L));
    default:
      return luaL_error(L, "error loading package `%s' (%s)", lua_tostring(L, 1), lua_tostring(L, -1));
  }
}

static const luaL_reg base_funcs[] = {{"error", luaB_error},
                                      {"getfenv", luaB_getfenv},
                                      {"setfenv", luaB_setfenv},
                                      {"next", luaB_next},
                                      {"ipairs", luaB_ipairs},
                                      {"pairs", luaB_pairs},
                                      {"print", luaB_print},
                                      {"tonumber", luaB_tonumber},
                                      {"tostring", luaB_tostring},
                                      {"towstring", luaB_towstring},
                                      {"type", luaB_type},
                                      {"assert", luaB_assert},
                                      {"unpack", luaB_unpack},
                                      {"rawequal", luaB_rawequal},
                                      {"rawget", luaB_rawget},
                                      {"rawset", luaB_rawset},
                                      {"pcall", luaB_pcall},
                                      {"xpcall", luaB_xpcall},
                                      {"collectgarbage", luaB_collectgarbage},
                                      {"gcinfo", luaB_gcinfo},
                                      {"loadfile", luaB_loadfile},
                                      {"dofile", luaB_dofile},
                                      {"loadstring", luaB_loadstring},
                                      {"require", luaB_require},
                                      {nullptr, nullptr}};

// ---- coroutines

static int auxresume(lua_State* L, lua_State* co, int narg) {
  if (!lua_checkstack(co, narg)) luaL_error(L, "too many arguments to resume");
  lua_xmove(L, co, narg);
  int status = lua_resume(co, narg);
  // A status of 0 covers both a yield and a normal end; the values on the coroutine's stack are
  // what it yielded or returned. Moving them off also leaves an ended coroutine with the empty
  // stack that luaB_costatus looks for.
  if (status == 0) {
    int nres = lua_gettop(co);
    if (!lua_checkstack(L, nres)) luaL_error(L, "too many results to resume");
    lua_xmove(co, L, nres);
    return nres;
  }
  lua_xmove(co, L, 1);  // the error message
  return -1;
}

static int luaB_coresume(lua_State* L) {
  lua_State* co = lua_tothread(L, 1);
  luaL_argcheck(L, co, 1, "coroutine expected");
  int r = auxresume(L, co, lua_gettop(L) - 1);
  if (r < 0) {
    lua_pushboolean(L, 0);
    lua_insert(L, -2);
    return 2;
  }
  lua_pushboolean(L, 1);
  // Puts the flag under the results: with r of 2, the order a, b, true becomes true, a, b.
  lua_insert(L, -(r + 1));
  return r + 1;
}

static int luaB_auxwrap(lua_State* L) {
  lua_State* co = lua_tothread(L, lua_upvalueindex(1));
  int r = auxresume(L, co, lua_gettop(L));
  if (r < 0) {
    // The coroutine's error is raised again in the caller. A string gets the caller's position in
    // front; other values, wide strings and tables among them, pass unchanged.
    if (lua_type(L, -1) == LUA_TSTRING) {
      luaL_where(L, 1);
      lua_insert(L, -2);
      lua_concat(L, 2);
    }
    lua_error(L);
  }
  return r;
}

static int luaB_cocreate(lua_State* L) {
  lua_State* NL = lua_newthread(L);
  // The new thread lies above the arguments, so index 1 is still the function. A copy of it then
  // waits on the thread's own stack for the first resume.
  luaL_argcheck(L, lua_isfunction(L, 1) && !lua_iscfunction(L, 1), 1, "Lua function expected");
  lua_pushvalue(L, 1);
  lua_xmove(L, NL, 1);
  return 1;
}

static int luaB_cowrap(lua_State* L) {
  luaB_cocreate(L);
  lua_pushcclosure(L, luaB_auxwrap, 1);
  luaI_trust(L, -1);
  return 1;
}

static int luaB_yield(lua_State* L) { return lua_yield(L, lua_gettop(L)); }

static int luaB_costatus(lua_State* L) {
  lua_State* co = lua_tothread(L, 1);
  luaL_argcheck(L, co, 1, "coroutine expected");
  if (L == co) {
    lua_pushliteral(L, "running");
  } else {
    lua_Debug ar;
    // A coroutine not yet started has no active call either, but its function is still on its
    // stack, so both tests are needed to call it dead.
    if (lua_getstack(co, 0, &ar) == 0 && lua_gettop(co) == 0)
      lua_pushliteral(L, "dead");
    else
      lua_pushliteral(L, "suspended");
  }
  return 1;
}

static const luaL_reg co_funcs[] = {{"create", luaB_cocreate},   {"wrap", luaB_cowrap},
                                    {"resume", luaB_coresume},   {"yield", luaB_yield},
                                    {"status", luaB_costatus},   {nullptr, nullptr}};

// Indexed by type tag, so the order must follow the LUA_T values and reach LUA_TWSTRING. Entry 0
// has no name, and the loop in luaopen_base starts at 1.
static const char* const typemt_names[] = {nullptr,     "_boolean",  "_lightuserdata", "_number",
                                           "_string",   "_table",    "_function",      "_userdata",
                                           "_thread",   "_wstring"};

int luaopen_base(lua_State* L) {
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  luaI_openlib(L, nullptr, base_funcs, 0);  // into the table on top
  lua_pushliteral(L, "_G");
  lua_pushvalue(L, -2);
  lua_rawset(L, -3);
  lua_pushliteral(L, "getmetatable");
  // The name becomes the closure's upvalue. base_funcs is registered with no upvalues, so
  // getmetatable and setmetatable are added by hand.
  lua_pushliteral(L, "__metatable");
  lua_pushcclosure(L, luaB_getmetatable, 1);
  luaI_trust(L, -1);
  lua_rawset(L, -3);
  lua_pushliteral(L, "setmetatable");
  lua_pushliteral(L, "__metatable");
  lua_pushcclosure(L, luaB_setmetatable, 1);
  luaI_trust(L, -1);
  lua_rawset(L, -3);
  lua_pushliteral(L, "_VERSION");
  lua_pushliteral(L, LUA_VERSION);
  lua_rawset(L, -3);
  lua_pushliteral(L, REQTAB);
  lua_newtable(L);
  lua_rawset(L, -3);
  // newproxy keeps a weak-keyed table of the metatables it made
  lua_pushliteral(L, "newproxy");
  lua_newtable(L);
  // This second table is the metatable that makes the first one's keys weak, so a recorded
  // metatable can still be collected once its proxies are gone. The first table then becomes
  // newproxy's upvalue.
  lua_newtable(L);
  lua_pushliteral(L, "__mode");
  lua_pushliteral(L, "k");
  lua_rawset(L, -3);
  lua_setmetatable(L, -2);
  lua_pushcclosure(L, luaB_newproxy, 1);
  luaI_trust(L, -1);
  lua_rawset(L, -3);
  lua_pop(L, 1);
  luaI_openlib(L, LUA_COLIBNAME, co_funcs, 0);
  lua_pop(L, 1);
  for (int t = 1; t <= LUA_TWSTRING; t++) {
    lua_pushstring(L, typemt_names[t]);
    lua_gettypemetatable(L, t);
    lua_rawset(L, LUA_REGISTRYINDEX);
  }
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  return 1;
}
