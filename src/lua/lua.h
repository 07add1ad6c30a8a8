// Host API of the engine's script language.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#define LUA_VERSION "Lua 5.0.2"

// Passed as nresults to keep every result a call returns. OP_CALL in the machine stores the wanted
// count plus one, so a C operand of 0 becomes 0 - 1 = -1, this value.
#define LUA_MULTRET (-1)

// Pseudo-indices.
#define LUA_REGISTRYINDEX (-10000)
#define LUA_GLOBALSINDEX (-10001)
// Upvalue i sits below the globals index, counting downward: lua_upvalueindex(1) is -10001 - 1 =
// -10002. All pseudo-indices must stay far below the negative stack indices.
#define lua_upvalueindex(i) (LUA_GLOBALSINDEX - (i))
// Indices below this one read the registry's integer keys: index -40000 - k is registry[k].
#define LUA_REGISTRYINTINDEX (-40000)
// For k = 5 this gives -40005. Only non-negative k make sense here, since a negative one would
// climb back above the base value into the range of the other pseudo-indices.
#define lua_registryintindex(k) (LUA_REGISTRYINTINDEX - (k))

// Error codes of lua_pcall, lua_load, lua_resume.
#define LUA_ERRRUN 1
#define LUA_ERRFILE 2
#define LUA_ERRSYNTAX 3
#define LUA_ERRMEM 4
#define LUA_ERRERR 5

struct lua_State;
// A fixed 16-bit unit rather than wchar_t, whose width differs between platforms. Compiled chunks
// store exactly two bytes per unit, so this width is part of their format.
typedef uint16_t lua_WChar;
// The chunk header records a number size of 8 bytes, so changing this type also breaks loading and
// dumping of compiled chunks.
typedef double lua_Number;

// The arguments are on the function's own stack. The return value is the number of results, taken
// from the top of that stack.
typedef int (*lua_CFunction)(lua_State* L);
// Called repeatedly for the next piece of a chunk. It stores the piece's length in sz, and a null
// pointer or zero length ends the input.
typedef const char* (*lua_Chunkreader)(lua_State* L, void* ud, size_t* sz);
// Called many times for one function: luaU_dump hands over each field as its own block, some only
// one byte long. A block is valid only during the call, since many are local variables of the
// dumper.
typedef int (*lua_Chunkwriter)(lua_State* L, const void* p, size_t sz, void* ud);

// Value tags.
#define LUA_TNONE (-1)
// Tags also index luaT_typenames and the per-type metatables, so their values and order must match
// those arrays. Nil must stay 0 and LUA_TNONE below it, because lua_isnoneornil tests for <= 0.
#define LUA_TNIL 0
#define LUA_TBOOLEAN 1
// Light and full userdata share the type name "userdata" but are separate tags: a light one is a
// bare pointer compared by value, a full one has a metatable of its own.
#define LUA_TLIGHTUSERDATA 2
#define LUA_TNUMBER 3
#define LUA_TSTRING 4
#define LUA_TTABLE 5
#define LUA_TFUNCTION 6
#define LUA_TUSERDATA 7
#define LUA_TTHREAD 8
// Wide strings are a type apart from LUA_TSTRING: the two never compare equal, and concatenating
// them does not convert one into the other.
#define LUA_TWSTRING 9

#define LUA_MINSTACK 20

// State manipulation.
lua_State* lua_open(void);
void lua_close(lua_State* L);
lua_State* lua_newthread(lua_State* L);
lua_CFunction lua_atpanic(lua_State* L, lua_CFunction panicf);

// Basic stack manipulation.
int lua_gettop(lua_State* L);
void lua_settop(lua_State* L, int idx);
void lua_pushvalue(lua_State* L, int idx);
void lua_remove(lua_State* L, int idx);
void lua_insert(lua_State* L, int idx);
void lua_replace(lua_State* L, int idx);
int lua_checkstack(lua_State* L, int sz);
void lua_xmove(lua_State* from, lua_State* to, int n);

// Access functions (stack -> C).
int lua_isnumber(lua_State* L, int idx);
int lua_isstring(lua_State* L, int idx);
int lua_iscfunction(lua_State* L, int idx);
int lua_isuserdata(lua_State* L, int idx);
int lua_type(lua_State* L, int idx);
const char* lua_typename(lua_State* L, int tp);

int lua_equal(lua_State* L, int idx1, int idx2);
int lua_rawequal(lua_State* L, int idx1, int idx2);
int lua_lessthan(lua_State* L, int idx1, int idx2);

lua_Number lua_tonumber(lua_State* L, int idx);
int lua_toboolean(lua_State* L, int idx);
const char* lua_tostring(lua_State* L, int idx);
const lua_WChar* lua_towstring(lua_State* L, int idx);
size_t lua_strlen(lua_State* L, int idx);
lua_CFunction lua_tocfunction(lua_State* L, int idx);
void* lua_touserdata(lua_State* L, int idx);
lua_State* lua_tothread(lua_State* L, int idx);
const void* lua_topointer(lua_State* L, int idx);

// Push functions (C -> stack).
void lua_pushnil(lua_State* L);
void lua_pushnumber(lua_State* L, lua_Number n);
void lua_pushlstring(lua_State* L, const char* s, size_t l);
void lua_pushstring(lua_State* L, const char* s);
void lua_pushlwstring(lua_State* L, const lua_WChar* s, size_t l);
void lua_pushwstring(lua_State* L, const lua_WChar* s);
const char* lua_pushvfstring(lua_State* L, const char* fmt, va_list argp);
const char* lua_pushfstring(lua_State* L, const char* fmt, ...);
// Pops n values from the stack and binds them to the function, which reaches them through
// lua_upvalueindex(1) to lua_upvalueindex(n).
void lua_pushcclosure(lua_State* L, lua_CFunction fn, int n);
void lua_pushboolean(lua_State* L, int b);
void lua_pushlightuserdata(lua_State* L, void* p);
void lua_boxpointer(lua_State* L, void* p);

// Get functions (Lua -> stack).
void lua_gettable(lua_State* L, int idx);
void lua_rawget(lua_State* L, int idx);
void lua_rawgeti(lua_State* L, int idx, int n);
void lua_newtable(lua_State* L);
void* lua_newuserdata(lua_State* L, size_t sz);
int lua_getmetatable(lua_State* L, int objindex);
void lua_getfenv(lua_State* L, int idx);
void lua_gettypemetatable(lua_State* L, int tag);
int lua_getn(lua_State* L, int idx);

// Set functions (stack -> Lua).
void lua_settable(lua_State* L, int idx);
void lua_rawset(lua_State* L, int idx);
void lua_rawseti(lua_State* L, int idx, int n);
int lua_setmetatable(lua_State* L, int objindex);
int lua_setfenv(lua_State* L, int idx);
void lua_settypemetatable(lua_State* L, int tag);

// Load and call.
void lua_call(lua_State* L, int nargs, int nresults);
// An errfunc of 0 means no error handler. Otherwise it is the stack index of a function that
// receives the error message before the stack unwinds.
int lua_pcall(lua_State* L, int nargs, int nresults, int errfunc);
int lua_cpcall(lua_State* L, lua_CFunction func, void* ud);
int lua_load(lua_State* L, lua_Chunkreader reader, void* dt, const char* chunkname);
int lua_dump(lua_State* L, lua_Chunkwriter writer, void* data);

// Coroutines.
int lua_yield(lua_State* L, int nresults);
int lua_resume(lua_State* L, int narg);

// Collector.
int lua_getgcthreshold(lua_State* L);
int lua_getgccount(lua_State* L);
void lua_setgcthreshold(lua_State* L, int newthreshold);

// Miscellaneous.
const char* lua_version(void);
int lua_error(lua_State* L);
// Pops a key and pushes the next key and its value, or pushes nothing and returns 0 at the end.
// Start a traversal by pushing nil.
int lua_next(lua_State* L, int idx);
void lua_concat(lua_State* L, int n);

// Convenience macros of the classic API.
#define lua_unboxpointer(L, i) lua_touserdata(L, i)
// Sets the top relative to itself: lua_pop(L, 1) becomes lua_settop(L, -2), which leaves the
// second value from the top as the new top.
#define lua_pop(L, n) lua_settop(L, -(n)-1)
// Pushes the name first and the function second, because lua_settable expects the key below the
// value. L is evaluated several times, so it must have no side effects.
#define lua_register(L, n, f) (lua_pushstring(L, n), lua_pushcfunction(L, f), lua_settable(L, LUA_GLOBALSINDEX))
#define lua_pushcfunction(L, f) lua_pushcclosure(L, f, 0)
#define lua_isfunction(L, n) (lua_type(L, n) == LUA_TFUNCTION)
#define lua_istable(L, n) (lua_type(L, n) == LUA_TTABLE)
#define lua_islightuserdata(L, n) (lua_type(L, n) == LUA_TLIGHTUSERDATA)
#define lua_isnil(L, n) (lua_type(L, n) == LUA_TNIL)
#define lua_isboolean(L, n) (lua_type(L, n) == LUA_TBOOLEAN)
#define lua_iswstring(L, n) (lua_type(L, n) == LUA_TWSTRING)
#define lua_isnone(L, n) (lua_type(L, n) == LUA_TNONE)
// One comparison covers both cases because none is -1 and nil is 0, while every other tag is
// positive.
#define lua_isnoneornil(L, n) (lua_type(L, n) <= 0)
// The empty literal in front makes this compile only for string literals. The length comes from
// sizeof less the terminating zero, so "abc" gives 4 - 1 = 3 and embedded zeros are kept.
#define lua_pushliteral(L, s) lua_pushlstring(L, "" s, (sizeof(s) / sizeof(char)) - 1)
#define lua_getregistry(L) lua_pushvalue(L, LUA_REGISTRYINDEX)

// Debug interface.
#define LUA_HOOKCALL 0
#define LUA_HOOKRET 1
#define LUA_HOOKLINE 2
#define LUA_HOOKCOUNT 3
// Has no mask bit of its own, unlike the four events above it.
#define LUA_HOOKTAILRET 4

// Each mask is one bit at the position of its event, so masks combine with |: line (4) and count
// (8) together are 12. The machine tests these bits before every instruction.
#define LUA_MASKCALL (1 << LUA_HOOKCALL)
#define LUA_MASKRET (1 << LUA_HOOKRET)
#define LUA_MASKLINE (1 << LUA_HOOKLINE)
#define LUA_MASKCOUNT (1 << LUA_HOOKCOUNT)

// Includes the terminating zero, so a shortened source name has at most 59 visible characters.
#define LUA_IDSIZE 60

// The letters in brackets are the lua_getinfo options that fill each field. Fields whose option
// was not requested hold nothing meaningful.
struct lua_Debug {
  int event;
  const char* name;      // (n)
  const char* namewhat;  // (n) "global", "local", "field", "method"
  const char* what;      // (S) "Lua", "C", "main", "tail"
  const char* source;    // (S)
  int currentline;       // (l)
  int nups;              // (u) number of upvalues
  int linedefined;       // (S)
  char short_src[LUA_IDSIZE];  // (S)
  // Links the record to a live call, so it is only usable while that function is still active.
  int i_ci;              // active function (private)
};

typedef void (*lua_Hook)(lua_State* L, lua_Debug* ar);

int lua_getstack(lua_State* L, int level, lua_Debug* ar);
int lua_getinfo(lua_State* L, const char* what, lua_Debug* ar);
const char* lua_getlocal(lua_State* L, const lua_Debug* ar, int n);
const char* lua_setlocal(lua_State* L, const lua_Debug* ar, int n);
const char* lua_getupvalue(lua_State* L, int funcindex, int n);
const char* lua_setupvalue(lua_State* L, int funcindex, int n);
int lua_sethook(lua_State* L, lua_Hook func, int mask, int count);
lua_Hook lua_gethook(lua_State* L);
int lua_gethookmask(lua_State* L);
int lua_gethookcount(lua_State* L);
