// Values and collectable objects of the interpreter.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lua/lua.h"

typedef uint8_t lu_byte;
typedef uint32_t lu_int32;
typedef uint32_t Instruction;
typedef size_t lu_mem;

// Internal object kinds beyond the value tags.
#define LUA_TPROTO 10
#define LUA_TUPVAL 11

// Bits of GCObject::marked.
#define MARKBIT 0x01   // reached by the current mark phase
#define FIXEDBIT 0x02  // never collected
#define FINALIZEDBIT 0x04  // userdata whose __gc has been scheduled
#define KEYWEAKBIT 0x08
#define VALUEWEAKBIT 0x10

struct GCObject {
  GCObject* next;
  lu_byte tt;
  lu_byte marked;
};

struct Table;
struct TString;
struct Udata;
struct Proto;
struct UpVal;
union Closure;

struct TValue {
  union {
    GCObject* gc;
    void* p;
    lua_Number n;
    int b;
  } value;
  int tt;
  // Used by table keys only (the room is there anyway): the next node of the
  // key's chain as a distance in nodes, 0 for none. Value copies leave it.
  int link;
};

// Value access.
#define ttype(o) ((o)->tt)
#define ttisnil(o) (ttype(o) == LUA_TNIL)
#define ttisnumber(o) (ttype(o) == LUA_TNUMBER)
#define ttisstring(o) (ttype(o) == LUA_TSTRING)
#define ttiswstring(o) (ttype(o) == LUA_TWSTRING)
#define ttistable(o) (ttype(o) == LUA_TTABLE)
#define ttisfunction(o) (ttype(o) == LUA_TFUNCTION)
#define ttisboolean(o) (ttype(o) == LUA_TBOOLEAN)
#define ttisuserdata(o) (ttype(o) == LUA_TUSERDATA)
#define ttisthread(o) (ttype(o) == LUA_TTHREAD)
#define ttislightuserdata(o) (ttype(o) == LUA_TLIGHTUSERDATA)
#define iscollectable(o) (ttype(o) >= LUA_TSTRING)

#define gcvalue(o) ((o)->value.gc)
#define pvalue(o) ((o)->value.p)
#define nvalue(o) ((o)->value.n)
#define bvalue(o) ((o)->value.b)
#define tsvalue(o) (reinterpret_cast<TString*>((o)->value.gc))
#define uvalue(o) (reinterpret_cast<Udata*>((o)->value.gc))
#define clvalue(o) (reinterpret_cast<Closure*>((o)->value.gc))
#define hvalue(o) (reinterpret_cast<Table*>((o)->value.gc))
#define thvalue(o) (reinterpret_cast<lua_State*>((o)->value.gc))

#define l_isfalse(o) (ttisnil(o) || (ttisboolean(o) && bvalue(o) == 0))

#define setnvalue(obj, x) { TValue* i_o = (obj); i_o->tt = LUA_TNUMBER; i_o->value.n = (x); }
#define chgnvalue(obj, x) ((obj)->value.n = (x))
#define setpvalue(obj, x) { TValue* i_o = (obj); i_o->tt = LUA_TLIGHTUSERDATA; i_o->value.p = (x); }
#define setbvalue(obj, x) { TValue* i_o = (obj); i_o->tt = LUA_TBOOLEAN; i_o->value.b = (x); }
#define setnilvalue(obj) ((obj)->tt = LUA_TNIL)
#define setgcvalue(obj, x, t) { TValue* i_o = (obj); i_o->tt = (t); i_o->value.gc = reinterpret_cast<GCObject*>(x); }
#define setsvalue(obj, x) setgcvalue(obj, x, (x)->tt)
#define setuvalue(obj, x) setgcvalue(obj, x, LUA_TUSERDATA)
#define setclvalue(obj, x) setgcvalue(obj, x, LUA_TFUNCTION)
#define sethvalue(obj, x) setgcvalue(obj, x, LUA_TTABLE)
#define setthvalue(obj, x) setgcvalue(obj, x, LUA_TTHREAD)
#define setobj(o1, o2) { const TValue* o2_ = (o2); TValue* o1_ = (o1); o1_->value = o2_->value; o1_->tt = o2_->tt; }

typedef TValue* StkId;

// Strings and wide strings share this header; the characters follow it.
struct TString : GCObject {
  lu_byte reserved;  // index+1 of a reserved word, 0 otherwise
  lu_int32 hash;
  size_t len;  // bytes for strings, 16-bit units for wide strings
};

#define getstr(ts) ((char*)((ts) + 1))
#define getwstr(ts) ((lua_WChar*)((ts) + 1))
#define svalue(o) getstr(tsvalue(o))

struct alignas(16) Udata : GCObject {
  Table* metatable;
  size_t len;  // block size; 1 marks a boxed pointer
};
#define udata_block(u) (reinterpret_cast<char*>((u) + 1))

struct LocVar {
  TString* varname;
  int startpc;  // first point where the variable is active
  int endpc;    // first point where it is dead
};

struct Proto : GCObject {
  TValue* k;
  Instruction* code;
  Proto** p;
  int* lineinfo;
  LocVar* locvars;
  TString** upvalues;
  TString* source;
  int sizeupvalues;
  int sizek;
  int sizecode;
  int sizelineinfo;
  int sizep;
  int sizelocvars;
  int lineDefined;
  GCObject* gclist;
  lu_byte nups;
  lu_byte numparams;
  lu_byte is_vararg;
  lu_byte maxstacksize;
};

struct UpVal : GCObject {
  TValue* v;  // points into a stack while open, to `value' once closed
  TValue value;
};

struct ClosureHeader : GCObject {
  lu_byte isC;
  lu_byte nupvalues;
  lu_byte trusted;  // a native function of the interpreter's libraries
  GCObject* gclist;
  TValue g;  // environment
};

struct CClosure : ClosureHeader {
  lua_CFunction f;
  TValue upvalue[1];
};

struct LClosure : ClosureHeader {
  Proto* p;
  UpVal* upvals[1];
};

union Closure {
  CClosure c;
  LClosure l;
};

#define iscfunction(o) (ttisfunction(o) && clvalue(o)->c.isC)
#define isLfunction(o) (ttisfunction(o) && !clvalue(o)->c.isC)

// 32 bytes: the chain link lives in the key's spare room.
struct Node {
  TValue i_key;
  TValue i_val;
};

struct Table : GCObject {
  lu_byte flags;  // 1<<p means tagmethod(p) is absent
  lu_byte lsizenode;
  Table* metatable;
  TValue* array;
  Node* node;
  Node* firstfree;
  GCObject* gclist;
  int sizearray;
};

#define lmod(s, size) (static_cast<int>((s) & ((size)-1)))
#define twoto(x) (1 << (x))
#define sizenode(t) (twoto((t)->lsizenode))

extern const TValue luaO_nilobject;

int luaO_log2(unsigned int x);
int luaO_int2fb(unsigned int x);
#define fb2int(x) ((((x)&7) << ((x) >> 3)))

int luaO_rawequalObj(const TValue* t1, const TValue* t2);
// C-locale decimal reading of a narrow string (leading/trailing white space allowed).
int luaO_str2d(const char* s, lua_Number* result);
// Reading of a wide string as the dialect defines it.
int luaO_wstr2d(const lua_WChar* s, size_t len, lua_Number* result);
// "%.14g" in the C locale; buff must hold 32 chars; returns length.
int luaO_num2str(lua_Number n, char* buff);

const char* luaO_pushvfstring(lua_State* L, const char* fmt, va_list argp);
const char* luaO_pushfstring(lua_State* L, const char* fmt, ...);
void luaO_chunkid(char* out, const char* source, int len);
