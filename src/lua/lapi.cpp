// The host API.
#include <cstring>

#include "lua/lstate.h"
#include "lua/lundump.h"
#include "lua/lzio.h"

// Every push may pass the room reserved for the current call: the stack then grows.
static inline void api_reserve(lua_State* L) {
  // Growing can move the whole stack, so stack addresses taken earlier go stale. Functions here
  // that both push and read an index reserve first and resolve the index afterwards.
  if (L->top >= L->ci->top) {
    luaD_checkstack(L, LUA_MINSTACK);
    L->ci->top = L->top + LUA_MINSTACK;
  }
}
#define api_incr_top(L) (L->top++)

// Turns an index into an address, or null when nothing is there. Positive indices count from the
// frame's base, small negative ones from the top, and those from LUA_REGISTRYINDEX down are
// pseudo-indices for the registry, the globals, registry integers and the running C function's
// upvalues.
static TValue* index2adr(lua_State* L, int idx) {
  if (idx > 0) {
    TValue* o = L->base + (idx - 1);
    return (o >= L->top) ? nullptr : o;
  }
  if (idx > LUA_REGISTRYINDEX) {
    // With three values on the stack -3 is the lowest valid index; -4 would reach below the frame.
    if (idx == 0 || -idx > L->top - L->base) return nullptr;
    return L->top + idx;
  }
  if (idx == LUA_REGISTRYINDEX) return registry(L);
  if (idx == LUA_GLOBALSINDEX) return gt(L);
  if (idx < LUA_REGISTRYINTINDEX) {
    // LUA_REGISTRYINTINDEX - 5 reads registry[5]. The result may be the shared nil, so it must not
    // be written through.
    return const_cast<TValue*>(luaH_getnum(hvalue(registry(L)), LUA_REGISTRYINTINDEX - idx));
  }
  // Upvalue indices need a running C function; the base level and Lua functions have none to
  // offer.
  if (L->ci == L->base_ci || isLua(L->ci)) return nullptr;
  Closure* func = curr_func(L);
  // LUA_GLOBALSINDEX - 1 gives n = 1, the first upvalue, kept in upvalue[0].
  int n = LUA_GLOBALSINDEX - idx;
  return (n <= func->c.nupvalues) ? &func->c.upvalue[n - 1] : nullptr;
}

TValue* luaA_index(lua_State* L, int idx) { return index2adr(L, idx); }

// Gives the shared nil for an invalid index, so readers need no null test. Callers that write must
// check the type first, or they would change that nil for everyone.
static inline TValue* adr(lua_State* L, int idx) {
  TValue* o = index2adr(L, idx);
  return o ? o : const_cast<TValue*>(&luaO_nilobject);
}

lua_CFunction lua_atpanic(lua_State* L, lua_CFunction panicf) {
  lua_CFunction old = G(L)->panic;
  G(L)->panic = panicf;
  return old;
}

lua_State* lua_newthread(lua_State* L) {
  // The collector runs before the object is made. Afterwards the new object would be unreachable
  // until it is on the stack, and a collection in between could free it. The other pushes that
  // call luaC_checkGC keep the same order.
  luaC_checkGC(L);
  api_reserve(L);
  lua_State* L1 = luaE_newthread(L);
  setthvalue(L->top, L1);
  api_incr_top(L);
  // The new thread takes over the hook settings, but its countdown starts afresh from the base
  // count.
  L1->hookmask = L->hookmask;
  L1->basehookcount = L->basehookcount;
  L1->hook = L->hook;
  L1->hookcount = L1->basehookcount;
  return L1;
}

// ---- stack

int lua_gettop(lua_State* L) { return static_cast<int>(L->top - L->base); }

// A non-negative idx is the new number of values, with nil filling added slots. A negative one is
// the new top counted from the old: -1 changes nothing and -3 drops two values.
void lua_settop(lua_State* L, int idx) {
  if (idx >= 0) {
    if (L->base + idx > L->ci->top) {
      luaD_checkstack(L, static_cast<int>(L->base + idx - L->top));
      // The address is worked out again from L->base because the check above may have moved the
      // stack.
      L->ci->top = L->base + idx;
    }
    while (L->top < L->base + idx) setnilvalue(L->top++);
    L->top = L->base + idx;
  } else {
    L->top += idx + 1;
  }
}

// Pseudo-indices and invalid indices name no stack slot: nothing moves then.
static inline StkId stackslot(lua_State* L, int idx) {
  StkId p = index2adr(L, idx);
  // A registry or upvalue address also comes back non-null, so only the range test shows that
  // shifting slots from there makes sense.
  return (p != nullptr && p >= L->base && p < L->top) ? p : nullptr;
}

// Closes the gap by moving the values above down one slot: removing -2 from a, b, c leaves a, c.
void lua_remove(lua_State* L, int idx) {
  StkId p = stackslot(L, idx);
  if (p == nullptr) return;
  while (++p < L->top) setobj(p - 1, p);
  L->top--;
}

void lua_insert(lua_State* L, int idx) {
  StkId p = stackslot(L, idx);
  if (p == nullptr) return;
  // Copies from the top down so that no value is overwritten before it has moved. The slot just
  // past the top holds the old top value meanwhile: inserting at 1 turns a, b, c into c, a, b.
  for (StkId q = L->top; q > p; q--) setobj(q, q - 1);
  setobj(p, L->top);
}

void lua_replace(lua_State* L, int idx) {
  // The address is resolved before the pop, so a negative idx still counts the value being moved.
  TValue* o = index2adr(L, idx);
  // registry integer indices are read-only views (an absent key is the shared nil)
  if (o && idx >= LUA_REGISTRYINTINDEX) setobj(o, L->top - 1);
  // The value is popped even when idx names nothing, so the caller's stack count stays the same.
  L->top--;
}

void lua_pushvalue(lua_State* L, int idx) {
  api_reserve(L);
  setobj(L->top, adr(L, idx));
  api_incr_top(L);
}

int lua_checkstack(lua_State* L, int size) {
  // The limit applies to the current frame's values plus the request; a refusal leaves the stack
  // untouched.
  if ((L->top - L->base + size) > LUA_MAXCSTACK) return 0;
  luaD_checkstack(L, size);
  // The frame's limit is only raised, so room granted earlier is kept.
  if (L->ci->top < L->top + size) L->ci->top = L->top + size;
  return 1;
}

void lua_xmove(lua_State* from, lua_State* to, int n) {
  if (from == to) return;
  luaD_checkstack(to, n);
  if (to->ci->top < to->top + n) to->ci->top = to->top + n;
  // Lowering the top leaves the values in their slots, from where they are copied in their
  // original order.
  from->top -= n;
  for (int i = 0; i < n; i++) {
    setobj(to->top, from->top + i);
    to->top++;
  }
}

// ---- access

int lua_type(lua_State* L, int idx) {
  TValue* o = index2adr(L, idx);
  return o == nullptr ? LUA_TNONE : ttype(o);
}

const char* lua_typename(lua_State*, int t) {
  if (t == LUA_TNONE) return "no value";
  if (t < 0 || t >= NUM_TAGS) return "?";
  return luaT_typenames[t];
}

int lua_iscfunction(lua_State* L, int idx) {
  TValue* o = index2adr(L, idx);
  return o != nullptr && iscfunction(o);
}

int lua_isnumber(lua_State* L, int idx) {
  TValue n;
  const TValue* o = index2adr(L, idx);
  // tonumber converts a numeric string into n and leaves the stack value as it was.
  return o != nullptr && tonumber(o, &n);
}

int lua_isstring(lua_State* L, int idx) {
  int t = lua_type(L, idx);
  // Numbers count because they convert to text. Wide strings count too, yet lua_tostring gives
  // null for them, so a true answer does not promise a narrow string.
  return t == LUA_TSTRING || t == LUA_TNUMBER || t == LUA_TWSTRING;
}

int lua_isuserdata(lua_State* L, int idx) {
  const TValue* o = index2adr(L, idx);
  return o != nullptr && (ttisuserdata(o) || ttislightuserdata(o));
}

int lua_rawequal(lua_State* L, int index1, int index2) {
  StkId o1 = index2adr(L, index1);
  StkId o2 = index2adr(L, index2);
  // An invalid index equals nothing, not even itself. Unlike lua_equal, this comparison runs no
  // metamethods.
  return (o1 == nullptr || o2 == nullptr) ? 0 : luaO_rawequalObj(o1, o2);
}

int lua_equal(lua_State* L, int index1, int index2) {
  StkId o1 = index2adr(L, index1);
  StkId o2 = index2adr(L, index2);
  return (o1 == nullptr || o2 == nullptr) ? 0 : equalobj(L, o1, o2);
}

int lua_lessthan(lua_State* L, int index1, int index2) {
  StkId o1 = index2adr(L, index1);
  StkId o2 = index2adr(L, index2);
  return (o1 == nullptr || o2 == nullptr) ? 0 : luaV_lessthan(L, o1, o2);
}

lua_Number lua_tonumber(lua_State* L, int idx) {
  TValue n;
  const TValue* o = index2adr(L, idx);
  // The macro points o at n after converting a string, so nvalue(o) is right in both cases: "10"
  // gives 10. A result of 0 may also mean no number; lua_isnumber tells them apart.
  if (o != nullptr && tonumber(o, &n)) return nvalue(o);
  return 0;
}

int lua_toboolean(lua_State* L, int idx) {
  const TValue* o = index2adr(L, idx);
  // Only nil and false are false; 0 and the empty string are true.
  return o != nullptr && !l_isfalse(o);
}

const char* lua_tostring(lua_State* L, int idx) {
  StkId o = index2adr(L, idx);
  if (o == nullptr) return nullptr;
  if (ttisstring(o)) return svalue(o);
  if (!ttisnumber(o)) return nullptr;
  // Converts the number in place, so the slot itself becomes a string. Doing this to a key during
  // a lua_next walk would break the walk.
  luaV_tostring(L, o);
  // Taken before the collector runs; the text survives because the slot now refers to it.
  const char* s = svalue(o);
  luaC_checkGC(L);
  return s;
}

const lua_WChar* lua_towstring(lua_State* L, int idx) {
  StkId o = index2adr(L, idx);
  if (o == nullptr) return nullptr;
  if (ttiswstring(o)) return getwstr(tsvalue(o));
  if (!ttisnumber(o)) return nullptr;
  luaV_towstring(L, o);
  const lua_WChar* s = getwstr(tsvalue(o));
  luaC_checkGC(L);
  return s;
}

size_t lua_strlen(lua_State* L, int idx) {
  StkId o = index2adr(L, idx);
  if (o == nullptr) return 0;
  if (ttisstring(o) || ttiswstring(o)) return tsvalue(o)->len;
  if (ttisnumber(o)) {
    // Asking for the length also changes a number into a string: 12 becomes "12" and gives 2.
    luaV_tostring(L, o);
    return tsvalue(o)->len;
  }
  return 0;
}

lua_CFunction lua_tocfunction(lua_State* L, int idx) {
  StkId o = index2adr(L, idx);
  return (o == nullptr || !iscfunction(o)) ? nullptr : clvalue(o)->c.f;
}

void* lua_touserdata(lua_State* L, int idx) {
  StkId o = index2adr(L, idx);
  if (o == nullptr) return nullptr;
  switch (ttype(o)) {
    case LUA_TUSERDATA: {
      Udata* u = uvalue(o);
      // Length 1 is the mark set by lua_boxpointer: the caller gets the pointer stored in the
      // block, not the block's address.
      if (u->len == 1) {
        void* p;
        memcpy(&p, udata_block(u), sizeof(p));
        return p;
      }
      return udata_block(u);
    }
    case LUA_TLIGHTUSERDATA: return pvalue(o);
    default: return nullptr;
  }
}

lua_State* lua_tothread(lua_State* L, int idx) {
  StkId o = index2adr(L, idx);
  return (o == nullptr || !ttisthread(o)) ? nullptr : thvalue(o);
}

const void* lua_topointer(lua_State* L, int idx) {
  StkId o = index2adr(L, idx);
  if (o == nullptr) return nullptr;
  switch (ttype(o)) {
    case LUA_TTABLE:
    case LUA_TFUNCTION:
    case LUA_TTHREAD: return gcvalue(o);
    // Follows lua_touserdata, so a boxed pointer is reported as the pointer inside it.
    case LUA_TUSERDATA:
    case LUA_TLIGHTUSERDATA: return lua_touserdata(L, idx);
    default: return nullptr;
  }
}

// ---- push

void lua_pushnil(lua_State* L) {
  api_reserve(L);
  setnilvalue(L->top);
  api_incr_top(L);
}

void lua_pushnumber(lua_State* L, lua_Number n) {
  api_reserve(L);
  setnvalue(L->top, n);
  api_incr_top(L);
}

void lua_pushlstring(lua_State* L, const char* s, size_t len) {
  luaC_checkGC(L);
  api_reserve(L);
  setsvalue(L->top, luaS_newlstr(L, s, len));
  api_incr_top(L);
}

void lua_pushstring(lua_State* L, const char* s) {
  if (s == nullptr)
    lua_pushnil(L);
  else
    lua_pushlstring(L, s, strlen(s));
}

void lua_pushlwstring(lua_State* L, const lua_WChar* s, size_t len) {
  api_reserve(L);
  setsvalue(L->top, luaS_newlwstr(L, s, len));
  api_incr_top(L);
}

void lua_pushwstring(lua_State* L, const lua_WChar* s) {
  if (s == nullptr) {
    lua_pushnil(L);
    return;
  }
  size_t len = 0;
  while (s[len]) len++;
  lua_pushlwstring(L, s, len);
}

const char* lua_pushvfstring(lua_State* L, const char* fmt, va_list argp) {
  luaC_checkGC(L);
  api_reserve(L);
  // The text belongs to the string pushed on the stack and is valid only while that string is
  // reachable.
  return luaO_pushvfstring(L, fmt, argp);
}

const char* lua_pushfstring(lua_State* L, const char* fmt, ...) {
  luaC_checkGC(L);
  api_reserve(L);
  va_list argp;
  va_start(argp, fmt);
  const char* ret = luaO_pushvfstring(L, fmt, argp);
  va_end(argp);
  return ret;
}

void lua_pushcclosure(lua_State* L, lua_CFunction fn, int n) {
  luaC_checkGC(L);
  api_reserve(L);
  // The closure is created while its n values are still on the stack. They then become its
  // upvalues in push order, the first pushed being upvalue 1, and the closure takes their place.
  Closure* cl = luaF_newCclosure(L, n, gt(L));
  cl->c.f = fn;
  L->top -= n;
  while (n--) setobj(&cl->c.upvalue[n], L->top + n);
  setclvalue(L->top, cl);
  api_incr_top(L);
}

void lua_pushboolean(lua_State* L, int b) {
  api_reserve(L);
  // Storing 0 or 1 makes any two true values identical for raw comparison.
  setbvalue(L->top, (b != 0));
  api_incr_top(L);
}

void lua_pushlightuserdata(lua_State* L, void* p) {
  api_reserve(L);
  setpvalue(L->top, p);
  api_incr_top(L);
}

void lua_boxpointer(lua_State* L, void* p) {
  luaC_checkGC(L);
  api_reserve(L);
  // The block has room for a whole pointer although its length is then set to 1.
  Udata* u = luaS_newudata(L, sizeof(void*));
  u->len = 1;  // marks a boxed pointer
  memcpy(udata_block(u), &p, sizeof(p));
  setuvalue(L->top, u);
  api_incr_top(L);
}

// ---- get

void lua_gettable(lua_State* L, int idx) {
  StkId t = adr(L, idx);
  // The key's slot receives the result, so the stack height does not change. Metamethods may run
  // here, unlike in lua_rawget.
  luaV_gettable(L, t, L->top - 1, L->top - 1);
}

static Table* checktable(lua_State* L, const TValue* t) {
  // The type error does not return, so callers can use the table without a test.
  if (!ttistable(t)) luaG_typeerror(L, t, "index");
  return hvalue(t);
}

void lua_rawget(lua_State* L, int idx) {
  Table* h = checktable(L, adr(L, idx));
  setobj(L->top - 1, luaH_get(h, L->top - 1));
}

void lua_rawgeti(lua_State* L, int idx, int n) {
  api_reserve(L);
  Table* h = checktable(L, adr(L, idx));
  setobj(L->top, luaH_getnum(h, n));
  api_incr_top(L);
}

void lua_newtable(lua_State* L) {
  luaC_checkGC(L);
  api_reserve(L);
  sethvalue(L->top, luaH_new(L, 0, 0));
  api_incr_top(L);
}

void* lua_newuserdata(lua_State* L, size_t size) {
  luaC_checkGC(L);
  api_reserve(L);
  if (size >= 4294967293u) luaM_toobig(L);  // before rounding, which would wrap the largest sizes
  if (size & 1) size++;  // an odd length marks a boxed pointer only
  Udata* u = luaS_newudata(L, size);
  setuvalue(L->top, u);
  api_incr_top(L);
  return udata_block(u);
}

int lua_getmetatable(lua_State* L, int objindex) {
  api_reserve(L);
  StkId obj = index2adr(L, objindex);
  // Nothing is pushed when 0 is returned; callers must pop only after a 1.
  if (obj == nullptr) return 0;
  Table* mt;
  switch (ttype(obj)) {
    case LUA_TNIL: return 0;
    case LUA_TTABLE: mt = hvalue(obj)->metatable; break;
    case LUA_TUSERDATA: mt = uvalue(obj)->metatable; break;
    // Other types have no metatable per value and share the one set through lua_settypemetatable.
    default: mt = G(L)->mt[ttype(obj)]; break;
  }
  if (mt == nullptr) return 0;
  sethvalue(L->top, mt);
  api_incr_top(L);
  return 1;
}

void lua_getfenv(lua_State* L, int idx) {
  api_reserve(L);
  StkId o = adr(L, idx);
  // C functions and values that are not functions report the thread's globals; one value is pushed
  // in each case.
  setobj(L->top, isLfunction(o) ? &clvalue(o)->l.g : gt(L));
  api_incr_top(L);
}

void lua_gettypemetatable(lua_State* L, int tag) {
  api_reserve(L);
  // Tag 0, nil, is excluded along with tags out of range. Nil is pushed then, so the caller has
  // one value to pop either way.
  if (tag > 0 && tag < NUM_TAGS && G(L)->mt[tag] != nullptr) {
    sethvalue(L->top, G(L)->mt[tag]);
  } else {
    setnilvalue(L->top);
  }
  api_incr_top(L);
}

int lua_getn(lua_State* L, int idx) {
  StkId o = index2adr(L, idx);
  if (o == nullptr || !ttistable(o)) return 0;
  Table* h = hvalue(o);
  // A numeric field "n" takes precedence over counting the entries.
  const TValue* n = luaH_getstr(h, luaS_newliteral(L, "n"));
  if (ttisnumber(n)) {
    lua_Number v = nvalue(n);
    // Converting an out-of-range double to int is undefined, so the value is clamped first: 3e9
    // gives 2147483647. The negated test also catches NaN, which fails both comparisons and ends
    // as the smallest int.
    if (!(v > -2147483649.0 && v < 2147483648.0)) return v > 0 ? 2147483647 : (-2147483647 - 1);
    return static_cast<int>(v);
  }
  return luaH_getn(h);
}

// ---- set

void lua_settable(lua_State* L, int idx) {
  StkId t = adr(L, idx);
  // Key and value stay on the stack during the call, since a metamethod may run and they must
  // remain reachable; they are popped only afterwards.
  luaV_settable(L, t, L->top - 2, L->top - 1);
  L->top -= 2;
}

void lua_rawset(lua_State* L, int idx) {
  Table* h = checktable(L, adr(L, idx));
  // The slot may be newly made and stays valid only until the table next grows, so it is filled at
  // once.
  TValue* slot = luaH_set(L, h, L->top - 2);
  setobj(slot, L->top - 1);
  L->top -= 2;
}

void lua_rawseti(lua_State* L, int idx, int n) {
  Table* h = checktable(L, adr(L, idx));
  TValue* slot = luaH_setnum(L, h, n);
  setobj(slot, L->top - 1);
  L->top--;
}

int lua_setmetatable(lua_State* L, int objindex) {
  TValue* obj = adr(L, objindex);
  TValue* mt = L->top - 1;
  // Nil selects the state's default metatable instead of removing the metatable. Any other value
  // that is not a table changes nothing and gives 0.
  Table* t = ttisnil(mt) ? G(L)->defmeta : (ttistable(mt) ? hvalue(mt) : nullptr);
  int res = 0;
  if (t != nullptr) {
    // Only tables and full userdata carry a metatable of their own; for other types use
    // lua_settypemetatable.
    if (ttistable(obj)) {
      hvalue(obj)->metatable = t;
      res = 1;
    } else if (ttisuserdata(obj)) {
      uvalue(obj)->metatable = t;
      res = 1;
    }
  }
  L->top--;
  return res;
}

void lua_settypemetatable(lua_State* L, int tag) {
  TValue* mt = L->top - 1;
  if (ttistable(mt) && tag > 0 && tag < NUM_TAGS) {
    // The metatable is kept both as a pointer and as a Lua value, and the two must change
    // together. Nil is ignored, so a type's metatable can be replaced here but not cleared.
    G(L)->mt[tag] = hvalue(mt);
    sethvalue(&G(L)->mtv[tag], hvalue(mt));
  }
  L->top--;
}

int lua_setfenv(lua_State* L, int idx) {
  StkId o = adr(L, idx);
  int res = 0;
  // Only Lua functions take a new environment, and only a table is accepted; otherwise 0 is
  // returned and the value is still popped.
  if (isLfunction(o) && ttistable(L->top - 1)) {
    setobj(&clvalue(o)->l.g, L->top - 1);
    res = 1;
  }
  L->top--;
  return res;
}

// ---- calls

void lua_call(lua_State* L, int nargs, int nresults) {
  // The function lies below its arguments: with two arguments it is three slots under the top. The
  // results replace it and the arguments.
  StkId func = L->top - (nargs + 1);
  luaD_call(L, func, nresults);
}

// Carries the call's details through the single pointer that luaD_pcall hands to f_call.
struct CallS {
  StkId func;
  int nresults;
};

static void f_call(lua_State* L, void* ud) {
  CallS* c = static_cast<CallS*>(ud);
  luaD_call(L, c->func, c->nresults);
}

int lua_pcall(lua_State* L, int nargs, int nresults, int errfunc) {
  ptrdiff_t func = 0;
  // The handler is kept as an offset because the stack may move during the call; 0 means no
  // handler.
  if (errfunc != 0) func = savestack(L, adr(L, errfunc));
  CallS c;
  c.func = L->top - (nargs + 1);
  c.nresults = nresults;
  // The function's own position is where the stack is cut back after an error, so function and
  // arguments are gone and the error value takes their place.
  return luaD_pcall(L, f_call, &c, savestack(L, c.func), func);
}

struct CCallS {
  lua_CFunction func;
  void* ud;
};

static void f_Ccall(lua_State* L, void* ud) {
  CCallS* c = static_cast<CCallS*>(ud);
  // Creating the closure inside the protected call means that running out of memory here also
  // comes back as an error code.
  Closure* cl = luaF_newCclosure(L, 0, gt(L));
  cl->c.f = c->func;
  setclvalue(L->top, cl);
  incr_top(L);
  setpvalue(L->top, c->ud);
  incr_top(L);
  // The closure and its one argument are the top two values; results are discarded.
  luaD_call(L, L->top - 2, 0);
}

int lua_cpcall(lua_State* L, lua_CFunction func, void* ud) {
  CCallS c{func, ud};
  // Nothing has been pushed yet, so the current top is the level restored after an error.
  return luaD_pcall(L, f_Ccall, &c, savestack(L, L->top), 0);
}

int lua_load(lua_State* L, lua_Chunkreader reader, void* data, const char* chunkname) {
  if (chunkname == nullptr) chunkname = "?";
  ZIO z;
  luaZ_init(&z, L, reader, data);
  return luaD_load(L, &z, chunkname);
}

int lua_dump(lua_State* L, lua_Chunkwriter writer, void* data) {
  TValue* o = L->top - 1;
  // Upvalues cannot be written out, so a function that has some gives 0 and the writer is not
  // called. The function stays on the stack.
  if (isLfunction(o) && clvalue(o)->l.nupvalues == 0) return luaU_dump(L, clvalue(o)->l.p, writer, data);
  return 0;
}

// ---- collector

#define GCscalel(x) ((x) >> 10)
// Sizes are bytes inside and units of 1024 bytes outside: a threshold of 100 becomes 102400.
#define GCscaleu(x) ((x) << 10)
#define GCunscale(x) (static_cast<int>((x) > GCscalel(static_cast<lu_mem>(2147483647)) ? 2147483647 : (x)))

int lua_getgcthreshold(lua_State* L) { return GCunscale(GCscalel(G(L)->GCthreshold)); }
int lua_getgccount(lua_State* L) { return GCunscale(GCscalel(G(L)->nblocks)); }

void lua_setgcthreshold(lua_State* L, int newthreshold) {
  // A negative value would turn into a huge unsigned threshold, so it counts as 0.
  if (newthreshold < 0) newthreshold = 0;
  G(L)->GCthreshold = GCscaleu(static_cast<lu_mem>(newthreshold));
  // Checked at once, so a threshold below the current use starts a collection now; 0 forces one.
  luaC_checkGC(L);
}

// ---- misc

const char* lua_version(void) { return LUA_VERSION; }

// Raises the value on top of the stack and does not return; the int type lets a C function end
// with "return lua_error(L)".
int lua_error(lua_State* L) { luaG_errormsg(L); }

int lua_next(lua_State* L, int idx) {
  Table* h = checktable(L, adr(L, idx));
  api_reserve(L);
  // Replaces the key on top by the next key and writes its value one slot higher, hence the
  // reserve. At the end the key is popped and 0 returned. To go on, the caller pops the value and
  // leaves the key; nil starts the walk.
  int more = luaH_next(L, h, L->top - 1);
  if (more)
    api_incr_top(L);
  else
    L->top--;
  return more;
}

void lua_concat(lua_State* L, int n) {
  // A count of 1 needs no work, as the single value is already the result.
  if (n >= 2) {
    luaC_checkGC(L);
    // The last argument is the offset of the top value from the base, 2 when three values are
    // present. The result lands in the lowest of the n slots, so n - 1 are dropped.
    luaV_concat(L, n, static_cast<int>(L->top - L->base) - 1);
    L->top -= (n - 1);
  } else if (n == 0) {
    api_reserve(L);
    setsvalue(L->top, luaS_newlstr(L, nullptr, 0));
    api_incr_top(L);
  }
}

// Finds an upvalue for reading or writing and returns its name, or null when there is none. val is
// set only when a name is returned, so callers must test the name first.
static const char* aux_upvalue(lua_State* L, int funcindex, int n, TValue** val) {
  StkId fi = index2adr(L, funcindex);
  if (fi == nullptr || !ttisfunction(fi)) return nullptr;
  Closure* f = clvalue(fi);
  if (f->c.isC) {
    if (n < 1 || n > f->c.nupvalues) return nullptr;
    *val = &f->c.upvalue[n - 1];
    // Upvalues of C functions have no names; the empty text still differs from the null that means
    // not found.
    return "";
  }
  Proto* p = f->l.p;
  // The limit is the number of recorded names, so a function without them reports no upvalues.
  if (n < 1 || n > p->sizeupvalues) return nullptr;
  *val = f->l.upvals[n - 1]->v;
  return getstr(p->upvalues[n - 1]);
}

const char* lua_getupvalue(lua_State* L, int funcindex, int n) {
  TValue* val;
  const char* name = aux_upvalue(L, funcindex, n, &val);
  if (name) {
    api_reserve(L);
    setobj(L->top, val);
    api_incr_top(L);
  }
  return name;
}

const char* lua_setupvalue(lua_State* L, int funcindex, int n) {
  TValue* val;
  const char* name = aux_upvalue(L, funcindex, n, &val);
  if (name) {
    // The value is popped only when the upvalue exists; after a null result the caller still has
    // to remove it.
    L->top--;
    setobj(val, L->top);
  }
  return name;
}
