// Interpreter states and the internal interfaces between the core modules.
#pragma once

#include "lua/lobject.h"

// Events of metatables; the first five have an absence cache in Table::flags.
enum TMS {
  TM_INDEX,
  TM_NEWINDEX,
  TM_GC,
  TM_MODE,
  TM_EQ,
  TM_ADD,
  TM_SUB,
  TM_MUL,
  TM_DIV,
  TM_POW,
  TM_UNM,
  TM_LT,
  TM_LE,
  TM_CONCAT,
  TM_CALL,
  TM_N
};

#define NUM_TAGS 10
#define LUA_MAXCALLS 4096
#define LUA_MAXCCALLS 200
#define LUA_MAXCSTACK 2048
#define BASIC_CI_SIZE 8
#define BASIC_STACK_SIZE 45
#define EXTRA_STACK 5
#define MINSTRTABSIZE 32
#define MAXTAGLOOP 100

// CallInfo::state bits.
#define CI_C 1       // a native function
#define CI_FRESH 2   // a Lua frame entered from native code: its return leaves the VM loop
#define CI_TAIL 4    // reached by a tail call (debug info)
#define CI_YIELD 8   // a native function that yielded

struct CallInfo {
  StkId base;
  StkId top;
  const Instruction* savedpc;
  int nresults;
  int tailcalls;
  int state;
};

struct stringtable {
  GCObject** hash;
  lu_int32 nuse;
  int size;
};

typedef void* (*lua_Alloc)(void* ud, void* ptr, size_t osize, size_t nsize);

struct global_State {
  stringtable strt;
  lua_Alloc frealloc;
  void* ud;
  GCObject* rootgc;
  GCObject* rootudata;  // full userdata, kept apart for finalization
  GCObject* tmudata;    // userdata waiting for __gc
  char* Mbuffer;  // scratch buffer of the lexer and concatenation
  size_t Mbuffsize;
  lu_mem GCthreshold;
  lu_mem nblocks;
  int cstackerr;  // "C stack overflow" was raised and its handling may use the reserve
  int nforeign;  // native frames of code outside the interpreter, on the whole C stack
  lua_CFunction panic;
  TValue l_registry;
  lua_State* mainthread;
  Table* defmeta;  // the default metatable (its own metatable)
  Table* mt[NUM_TAGS];  // per-type metatables, slot 0 unused
  TValue mtv[NUM_TAGS];  // the same as values (nil in slot 0)
  Node dummynode[1];
  TString* tmname[TM_N];
  TString* tostringname;  // "__tostring", whose absence Table::flags caches too
  TString* memerrmsg;
  int gcrunning;
};

struct lua_State : GCObject {
  lu_byte status;
  lu_byte hookmask;
  lu_byte allowhook;
  lu_byte hookinit;
  StkId top;
  StkId base;
  global_State* l_G;
  CallInfo* ci;
  StkId stack_last;  // last free slot in the stack
  StkId stack;
  int stacksize;
  CallInfo* end_ci;
  CallInfo* base_ci;
  int size_ci;
  int nCcalls;  // native calls since the last resume (yield boundary)
  struct lua_longjmp* errorJmp;  // innermost protected call on this thread
  int basehookcount;
  int hookcount;
  lua_Hook hook;
  TValue l_gt;  // globals table
  GCObject* openupval;
  GCObject* gclist;
  ptrdiff_t errfunc;
};

#define G(L) ((L)->l_G)
#define gt(L) (&(L)->l_gt)
#define registry(L) (&G(L)->l_registry)

#define savestack(L, p) (reinterpret_cast<char*>(p) - reinterpret_cast<char*>((L)->stack))
#define restorestack(L, n) (reinterpret_cast<TValue*>(reinterpret_cast<char*>((L)->stack) + (n)))
#define saveci(L, p) (reinterpret_cast<char*>(p) - reinterpret_cast<char*>((L)->base_ci))
#define restoreci(L, n) (reinterpret_cast<CallInfo*>(reinterpret_cast<char*>((L)->base_ci) + (n)))

#define curr_func(L) (clvalue((L)->base - 1))
#define ci_func(ci) (clvalue((ci)->base - 1))
#define isLua(ci) (!((ci)->state & CI_C))

// Thrown to unwind to the innermost protected call.
struct LuaException {
  int status;
};

TValue* luaA_index(lua_State* L, int idx);

// ---- memory
void* luaM_realloc(lua_State* L, void* block, lu_mem oldsize, lu_mem size);
[[noreturn]] void luaM_toobig(lua_State* L);
#define luaM_free(L, b, s) luaM_realloc(L, (b), (s), 0)
#define luaM_freearray(L, b, n, t) luaM_realloc(L, (b), (n) * sizeof(t), 0)
#define luaM_newvector(L, n, t) static_cast<t*>(luaM_realloc(L, nullptr, 0, (lu_mem)(n) * sizeof(t)))
#define luaM_reallocvector(L, v, oldn, n, t) \
  ((v) = static_cast<t*>(luaM_realloc(L, v, (lu_mem)(oldn) * sizeof(t), (lu_mem)(n) * sizeof(t))))
void* luaM_growaux(lua_State* L, void* block, int* size, int size_elem, int limit, const char* errormsg);
#define luaM_growvector(L, v, nelems, size, t, limit, e) \
  if ((nelems) + 1 > (size)) ((v) = static_cast<t*>(luaM_growaux(L, v, &(size), sizeof(t), limit, e)))

// ---- objects
void luaC_link(lua_State* L, GCObject* o, lu_byte tt);
void luaC_collectgarbage(lua_State* L);
void luaC_callallgcTM(lua_State* L);
void luaC_separateudata(lua_State* L, bool all);
void luaC_freeall(lua_State* L);
#define luaC_checkGC(L) \
  { if (G(L)->nblocks >= G(L)->GCthreshold) luaC_collectgarbage(L); }

// ---- strings
void luaS_resize(lua_State* L, int newsize);
TString* luaS_newlstr(lua_State* L, const char* str, size_t l);
TString* luaS_newlwstr(lua_State* L, const lua_WChar* str, size_t l);
Udata* luaS_newudata(lua_State* L, size_t s);
void luaS_freeall(lua_State* L);
#define luaS_new(L, s) luaS_newlstr(L, s, strlen(s))
#define luaS_newliteral(L, s) luaS_newlstr(L, "" s, (sizeof(s) / sizeof(char)) - 1)
#define luaS_fix(s) ((s)->marked |= FIXEDBIT)
#define sizestring(l) (sizeof(TString) + ((l) + 1) * sizeof(char))
#define sizewstring(l) (sizeof(TString) + ((l) + 1) * sizeof(lua_WChar))
#define sizeudata(l) (sizeof(Udata) + (l))
lu_int32 luaS_hash(const char* str, size_t l);
lu_int32 luaS_whash(const lua_WChar* str, size_t l);

// ---- functions and closures
Proto* luaF_newproto(lua_State* L);
Closure* luaF_newCclosure(lua_State* L, int nelems, TValue* e);
Closure* luaF_newLclosure(lua_State* L, int nelems, TValue* e);
UpVal* luaF_findupval(lua_State* L, StkId level);
void luaF_close(lua_State* L, StkId level);
void luaF_freeproto(lua_State* L, Proto* f);
void luaF_freeclosure(lua_State* L, Closure* c);
const char* luaF_getlocalname(const Proto* func, int local_number, int pc);
#define sizeCclosure(n) (sizeof(CClosure) + sizeof(TValue) * ((n)-1))
#define sizeLclosure(n) (sizeof(LClosure) + sizeof(UpVal*) * ((n)-1))

// ---- tables
// The next node of a key's chain, or null.
inline Node* gnext(Node* n) { return n->i_key.link ? n + n->i_key.link : nullptr; }
inline void setgnext(Node* n, Node* next) { n->i_key.link = next ? static_cast<int>(next - n) : 0; }
const TValue* luaH_getnum(Table* t, int key);
TValue* luaH_setnum(lua_State* L, Table* t, int key);
// Strings and wide strings; inline, as the machine's field and global accesses use it.
inline const TValue* luaH_getstr(Table* t, TString* key) {
  Node* n = &t->node[key->hash & ((1u << t->lsizenode) - 1)];
  do {
    if (n->i_key.tt == key->tt && n->i_key.value.gc == key) return &n->i_val;  // tag first: a nil key's value is unset
    n = gnext(n);
  } while (n);
  return &luaO_nilobject;
}
const TValue* luaH_get(Table* t, const TValue* key);
TValue* luaH_set(lua_State* L, Table* t, const TValue* key);
// Inserts a key known to be absent (after a lookup gave luaO_nilobject).
TValue* luaH_newkey(lua_State* L, Table* t, const TValue* key);
Table* luaH_new(lua_State* L, int narray, int lnhash);
void luaH_free(lua_State* L, Table* t);
int luaH_next(lua_State* L, Table* t, StkId key);
int luaH_getn(Table* t);
Node* luaH_mainposition(const Table* t, const TValue* key);
#define gnode(t, i) (&(t)->node[i])
#define gkey(n) (&(n)->i_key)
#define gval(n) (&(n)->i_val)

// ---- metamethods
void luaT_init(lua_State* L);
const TValue* luaT_gettm(Table* events, TMS event, TString* ename);
const TValue* luaT_gettmbyobj(lua_State* L, const TValue* o, TMS event);
// The metatable of a value (its own for tables and userdata, else its type's; null for nil).
Table* luaT_getmetatable(lua_State* L, const TValue* o);
// The field "__tostring" of a metatable, or null.
const TValue* luaT_gettostring(lua_State* L, Table* mt);
#define TOSTRING_ABSENT (1u << (TM_EQ + 1))
extern const char* const luaT_typenames[];
#define gfasttm(g, et, e) \
  (((et)->flags & (1u << (e))) ? nullptr : luaT_gettm(et, e, (g)->tmname[e]))
#define fasttm(l, et, e) gfasttm(G(l), et, e)

// ---- calls, errors, coroutines
typedef void (*Pfunc)(lua_State* L, void* ud);
void luaD_resetprotection(lua_State* L);
struct ZIO;
int luaD_load(lua_State* L, ZIO* z, const char* name);
void luaD_callhook(lua_State* L, int event, int line);
StkId luaD_precall(lua_State* L, StkId func, int nresults);
// Opens a script function's frame in the call record ci, its arguments from
// base on: stack top, code and wanted results; the locals not passed are nil.
inline void luaD_enterframe(lua_State* L, CallInfo* ci, StkId base, Proto* p, int nresults) {
  L->base = ci->base = base;
  ci->top = base + p->maxstacksize;
  ci->savedpc = p->code;
  ci->tailcalls = 0;
  ci->state = 0;
  ci->nresults = nresults;
  for (StkId st = L->top; st < ci->top; st++) setnilvalue(st);
  L->top = ci->top;
}
void luaD_call(lua_State* L, StkId func, int nResults);
int luaD_pcall(lua_State* L, Pfunc func, void* u, ptrdiff_t oldtop, ptrdiff_t ef);
void luaD_poscall(lua_State* L, int wanted, StkId firstResult);
void luaD_reallocCI(lua_State* L, int newsize);
void luaD_reallocstack(lua_State* L, int newsize);
void luaD_growstack(lua_State* L, int n);
[[noreturn]] void luaD_throw(lua_State* L, int errcode);
int luaD_rawrunprotected(lua_State* L, Pfunc f, void* ud);
#define luaD_checkstack(L, n) \
  if ((char*)L->stack_last - (char*)L->top <= (n) * (int)sizeof(TValue)) luaD_growstack(L, n);
#define incr_top(L) { luaD_checkstack(L, 1); L->top++; }
// precall result for a native function whose results are already in place
#define PRECALL_DONE (reinterpret_cast<StkId>(1))
#define PRECALL_YIELD (reinterpret_cast<StkId>(2))

// ---- states
lua_State* luaE_newthread(lua_State* L);
void luaE_freethread(lua_State* L, lua_State* L1);

// ---- virtual machine
int luaV_tostring(lua_State* L, StkId obj);
int luaV_towstring(lua_State* L, StkId obj);
const TValue* luaV_tonumber(const TValue* obj, TValue* n);
int luaV_lessthan(lua_State* L, const TValue* l, const TValue* r);
int luaV_equalval(lua_State* L, const TValue* t1, const TValue* t2);
void luaV_gettable(lua_State* L, const TValue* t, const TValue* key, StkId val);
void luaV_settable(lua_State* L, const TValue* t, const TValue* key, StkId val);
void luaV_execute(lua_State* L);
void luaV_concat(lua_State* L, int total, int last);
void luaV_arith(lua_State* L, StkId ra, const TValue* rb, const TValue* rc, TMS op);
#define tonumber(o, n) (ttisnumber(o) || (((o) = luaV_tonumber(o, n)) != nullptr))
#define equalobj(L, o1, o2) (ttype(o1) == ttype(o2) && luaV_equalval(L, o1, o2))

// ---- debug
[[noreturn]] void luaG_typeerror(lua_State* L, const TValue* o, const char* opname);
[[noreturn]] void luaG_concaterror(lua_State* L, StkId p1, StkId p2);
[[noreturn]] void luaG_aritherror(lua_State* L, const TValue* p1, const TValue* p2);
[[noreturn]] void luaG_ordererror(lua_State* L, const TValue* p1, const TValue* p2);
[[noreturn]] void luaG_runerror(lua_State* L, const char* fmt, ...);
[[noreturn]] void luaG_errormsg(lua_State* L);
int luaG_checkcode(const Proto* pt);
int luaG_currentline(lua_State* L, CallInfo* ci);
#define pcRel(pc, p) (static_cast<int>((pc) - (p)->code) - 1)
#define getline_(f, pc) (((f)->lineinfo) ? (f)->lineinfo[pc] : 0)
