// The virtual machine: conversions, metamethod-aware access, arithmetic, the dispatch loop.
#include <cmath>
#include <cstring>

#include "lua/lopcodes.h"
#include "lua/lstate.h"

// ---- conversions

const TValue* luaV_tonumber(const TValue* obj, TValue* n) {
  lua_Number num;
  // A number is returned as is and n stays untouched. Callers must read the returned pointer, not
  // n, which is filled only when a string is converted.
  if (ttisnumber(obj)) return obj;
  if (ttisstring(obj) && luaO_str2d(svalue(obj), &num)) {
    setnvalue(n, num);
    return n;
  }
  if (ttiswstring(obj) && luaO_wstr2d(getwstr(tsvalue(obj)), tsvalue(obj)->len, &num)) {
    setnvalue(n, num);
    return n;
  }
  return nullptr;
}

// Replaces a number with its text in the same slot. Returns 0 for everything else, strings
// included, so callers test for a string first.
int luaV_tostring(lua_State* L, StkId obj) {
  if (!ttisnumber(obj)) return 0;
  char s[32];
  int l = luaO_num2str(nvalue(obj), s);
  setsvalue(obj, luaS_newlstr(L, s, static_cast<size_t>(l)));
  return 1;
}

int luaV_towstring(lua_State* L, StkId obj) {
  if (!ttisnumber(obj)) return 0;
  char s[32];
  lua_WChar w[32];
  int l = luaO_num2str(nvalue(obj), s);
  // Number text is widened unit by unit. Going through unsigned char avoids sign extension.
  for (int i = 0; i < l; i++) w[i] = static_cast<unsigned char>(s[i]);
  setsvalue(obj, luaS_newlwstr(L, w, static_cast<size_t>(l)));
  return 1;
}

// ---- metamethod calls

static void callTMres(lua_State* L, const TValue* f, const TValue* p1, const TValue* p2) {
  // EXTRA_STACK guarantees room for these three slots
  setobj(L->top, f);
  // Function and arguments are copied above the top before the call, so p1 and p2 may point into a
  // stack that moves during it.
  setobj(L->top + 1, p1);
  setobj(L->top + 2, p2);
  L->top += 3;
  luaD_call(L, L->top - 3, 1);
  // The single result stays just above the top, where the next push would overwrite it. Callers
  // read it immediately.
  L->top--;  // result is at L->top
}

// Like callTMres, but with three arguments and no result, as __newindex needs.
static void callTM(lua_State* L, const TValue* f, const TValue* p1, const TValue* p2, const TValue* p3) {
  setobj(L->top, f);
  setobj(L->top + 1, p1);
  setobj(L->top + 2, p2);
  setobj(L->top + 3, p3);
  L->top += 4;
  luaD_call(L, L->top - 4, 0);
}

void luaV_gettable(lua_State* L, const TValue* t, const TValue* key, StkId val) {
  // Kept as an offset because a metamethod can make the stack move, which would leave val pointing
  // at the old memory.
  ptrdiff_t res = savestack(L, val);
  // Declared outside the loop because t may point to it in the next round.
  TValue fallback;
  // Each round follows one step of an __index chain. The limit ends chains that lead back to
  // themselves, such as a table that is its own __index.
  for (int loop = 0; loop < MAXTAGLOOP; loop++) {
    const TValue* tm;
    if (ttistable(t)) {
      Table* h = hvalue(t);
      const TValue* v = ttisstring(key) ? luaH_getstr(h, tsvalue(key)) : luaH_get(h, key);
      // The metamethod matters only when the raw value is nil. Without one, that nil is the
      // result.
      if (!ttisnil(v) || (tm = fasttm(L, h->metatable, TM_INDEX)) == nullptr) {
        setobj(restorestack(L, res), v);
        return;
      }
    } else {
      // For types without metatables of their own this yields the per-type metatable itself. The
      // next round looks the key up there, so s:len() finds len directly in the string metatable,
      // with no __index field.
      tm = luaT_gettmbyobj(L, t, TM_INDEX);
      if (ttisnil(tm)) {
        if (!ttisuserdata(t)) luaG_typeerror(L, t, "index");
        // a userdata whose metatable has no __index reads the metatable itself
        sethvalue(&fallback, uvalue(t)->metatable);
        tm = &fallback;
      }
    }
    if (ttisfunction(tm)) {
      callTMres(L, tm, t, key);
      setobj(restorestack(L, res), L->top);
      return;
    }
    // A handler that is not a function is indexed in its turn, with the same key.
    t = tm;
  }
  luaG_runerror(L, "loop in gettable");
}

void luaV_settable(lua_State* L, const TValue* t, const TValue* key, StkId val) {
  TValue v;
  setobj(&v, val);  // `val' may move with the stack
  for (int loop = 0; loop < MAXTAGLOOP; loop++) {
    const TValue* tm;
    if (ttistable(t)) {
      Table* h = hvalue(t);
      const TValue* old = ttisstring(key) ? luaH_getstr(h, tsvalue(key)) : luaH_get(h, key);
      // An existing non-nil field is overwritten without asking __newindex, which applies only to
      // new keys.
      if (!ttisnil(old) || (tm = fasttm(L, h->metatable, TM_NEWINDEX)) == nullptr) {
        // The table may itself serve as a metatable. Its flags cache which events are absent, and
        // a new key could be one of them, so the cache is dropped.
        h->flags = 0;
        // The shared nil object means that the key has no slot, and writing to it would change nil
        // for everyone, so a slot is created. A slot that exists but holds nil is reused.
        TValue* slot = (old != &luaO_nilobject) ? const_cast<TValue*>(old) : luaH_newkey(L, h, key);
        setobj(slot, &v);
        return;
      }
    } else {
      tm = luaT_gettmbyobj(L, t, TM_NEWINDEX);
      if (ttisnil(tm)) luaG_typeerror(L, t, "index");
    }
    if (ttisfunction(tm)) {
      callTM(L, tm, t, key, &v);
      return;
    }
    t = tm;
  }
  luaG_runerror(L, "loop in settable");
}

static int call_binTM(lua_State* L, const TValue* p1, const TValue* p2, StkId res, TMS event) {
  ptrdiff_t result = savestack(L, res);
  const TValue* tm = luaT_gettmbyobj(L, p1, event);
  // The left operand's handler takes precedence, and the right one's is consulted only if the left
  // has none.
  if (ttisnil(tm)) tm = luaT_gettmbyobj(L, p2, event);
  // A result of 0 tells the caller to raise its own error, which can name the operation.
  if (!ttisfunction(tm)) return 0;
  callTMres(L, tm, p1, p2);
  setobj(restorestack(L, result), L->top);
  return 1;
}

static const TValue* get_compTM(lua_State* L, Table* mt1, Table* mt2, TMS event) {
  const TValue* tm1 = fasttm(L, mt1, event);
  if (tm1 == nullptr) return nullptr;
  // Operands with the same metatable need no second lookup. Otherwise both must supply the same
  // handler, or the objects count as having none.
  if (mt1 == mt2) return tm1;
  const TValue* tm2 = fasttm(L, mt2, event);
  if (tm2 == nullptr) return nullptr;
  if (luaO_rawequalObj(tm1, tm2)) return tm1;
  return nullptr;
}

// Returns -1 when the operands share no handler, otherwise 0 or 1 for its answer. Callers must
// test for -1 before using the result as a truth value.
static int call_orderTM(lua_State* L, const TValue* p1, const TValue* p2, TMS event) {
  const TValue* tm1 = luaT_gettmbyobj(L, p1, event);
  if (ttisnil(tm1)) return -1;
  const TValue* tm2 = luaT_gettmbyobj(L, p2, event);
  if (!luaO_rawequalObj(tm1, tm2)) return -1;
  callTMres(L, tm1, p1, p2);
  return !l_isfalse(L->top);
}

// strcoll stops at a zero byte, so strings are compared piece by piece. For "a\0b" and "a\0c" the
// first pieces match, both pointers advance by 2, and "b" against "c" decides.
static int l_strcmp(const TString* ls, const TString* rs) {
  const char* l = getstr(ls);
  size_t ll = ls->len;
  const char* r = getstr(rs);
  size_t lr = rs->len;
  for (;;) {
    int temp = strcoll(l, r);
    if (temp != 0) return temp;
    size_t len = strlen(l);  // both equal up to a '\0'
    // The right string ends here. If the left one ends too they are equal, otherwise the left is
    // longer and therefore greater.
    if (len == lr) return (len == ll) ? 0 : 1;
    if (len == ll) return -1;
    len++;
    l += len;
    ll -= len;
    r += len;
    lr -= len;
  }
}

// Operands of different types raise an error, even a number and a numeric string. Wide strings
// have no built-in order and go through the handler lookup.
int luaV_lessthan(lua_State* L, const TValue* l, const TValue* r) {
  if (ttype(l) != ttype(r)) luaG_ordererror(L, l, r);
  if (ttisnumber(l)) return nvalue(l) < nvalue(r);
  if (ttisstring(l)) return l_strcmp(tsvalue(l), tsvalue(r)) < 0;
  int res = call_orderTM(L, l, r, TM_LT);
  if (res != -1) return res;
  luaG_ordererror(L, l, r);
}

static int luaV_lessequal(lua_State* L, const TValue* l, const TValue* r) {
  if (ttype(l) != ttype(r)) luaG_ordererror(L, l, r);
  if (ttisnumber(l)) return nvalue(l) <= nvalue(r);
  if (ttisstring(l)) return l_strcmp(tsvalue(l), tsvalue(r)) <= 0;
  int res = call_orderTM(L, l, r, TM_LE);
  if (res != -1) return res;
  // Without __le, a <= b is computed as not (b < a), which is why the operands are swapped and the
  // answer is negated.
  res = call_orderTM(L, r, l, TM_LT);
  if (res != -1) return !res;
  luaG_ordererror(L, l, r);
}

// Both values must already have the same tag, since only the first one's is examined. OP_EQ checks
// this before it calls.
int luaV_equalval(lua_State* L, const TValue* t1, const TValue* t2) {
  const TValue* tm;
  switch (ttype(t1)) {
    case LUA_TNIL: return 1;
    case LUA_TNUMBER: return nvalue(t1) == nvalue(t2);
    case LUA_TBOOLEAN: return bvalue(t1) == bvalue(t2);
    case LUA_TLIGHTUSERDATA: return pvalue(t1) == pvalue(t2);
    case LUA_TUSERDATA:
      if (uvalue(t1) == uvalue(t2)) return 1;
      tm = get_compTM(L, uvalue(t1)->metatable, uvalue(t2)->metatable, TM_EQ);
      break;
    case LUA_TTABLE:
      if (hvalue(t1) == hvalue(t2)) return 1;
      tm = get_compTM(L, hvalue(t1)->metatable, hvalue(t2)->metatable, TM_EQ);
      break;
    // The remaining types are equal only if they are the same object. For strings this relies on
    // equal contents sharing one object.
    default: return gcvalue(t1) == gcvalue(t2);
  }
  if (tm == nullptr) return 0;
  callTMres(L, tm, t1, t2);
  // Whatever the handler returns is reduced to 0 or 1, because OP_EQ compares the result with an
  // operand.
  return !l_isfalse(L->top);
}

// ---- concatenation

static inline int tostr_mode(lua_State* L, StkId o, bool wide) {
  // Converts a number in its slot as a side effect. In wide mode a narrow string does not qualify,
  // so such a pair goes to the metamethod instead.
  if (wide) return ttiswstring(o) || luaV_towstring(L, o);
  return ttisstring(o) || luaV_tostring(L, o);
}

// One buffer serves the whole state and never shrinks here. Its contents last only until the next
// user, so results are copied into string objects at once.
static char* getbuff(lua_State* L, size_t n) {
  global_State* g = G(L);
  if (n > g->Mbuffsize) {
    g->Mbuffer = static_cast<char*>(luaM_realloc(L, g->Mbuffer, g->Mbuffsize, n));
    g->Mbuffsize = n;
  }
  return g->Mbuffer;
}

static inline bool isnarrow(const TValue* o) { return ttisstring(o) || ttisnumber(o); }

// A narrow-mode pass whose two rightmost operands are strings or numbers, as
// the general pass below does it, except that numbers are written into the
// result as text instead of becoming strings of their own first. False (and
// nothing done) when the general pass must run.
static bool concat_narrow(lua_State* L, StkId top, int total, int* pn) {
  if (!isnarrow(top - 2) || !isnarrow(top - 1)) return false;
  *pn = 2;
  // An empty operand needs no new joined string. Only a number on the other side must still become
  // text, because the result has to be a string.
  if (ttisstring(top - 1) && tsvalue(top - 1)->len == 0) {  // the left operand is the result
    if (ttisnumber(top - 2)) luaV_tostring(L, top - 2);
    return true;
  }
  if (ttisstring(top - 2) && tsvalue(top - 2)->len == 0) {  // the right operand is the result
    if (ttisnumber(top - 1)) luaV_tostring(L, top - 1);
    setobj(top - 2, top - 1);
    return true;
  }
  // a number's text takes fewer than 32 bytes with its terminating zero
  lu_mem bound = 0;
  int n = 0;
  // Collects as many operands as possible from the right, allowing 32 bytes for each number. For
  // "a", 5, "bc" the bound is 1 + 32 + 2 = 35, though only 4 bytes are used.
  for (; n < total && isnarrow(top - n - 1); n++) bound += ttisstring(top - n - 1) ? tsvalue(top - n - 1)->len : 32;
  // The bound overestimates numbers, so exceeding it does not prove an overflow.
  if (bound > 4294967293u) return false;  // the general pass checks the exact length
  char* buffer = getbuff(L, bound);
  size_t pos = 0;
  for (int i = n; i > 0; i--) {
    const TValue* o = top - i;
    if (ttisstring(o)) {
      memcpy(buffer + pos, svalue(o), tsvalue(o)->len);
      pos += tsvalue(o)->len;
    } else {
      // Advances by the text length only, so the next operand overwrites the number's terminating
      // zero.
      pos += static_cast<size_t>(luaO_num2str(nvalue(o), buffer + pos));
    }
  }
  // The result goes into the lowest slot used, where the next round finds it as its rightmost
  // operand.
  setsvalue(top - n, luaS_newlstr(L, buffer, pos));
  *pn = n;
  return true;
}

void luaV_concat(lua_State* L, int total, int last) {
  // the last string or wide string operand picks narrow or wide mode
  bool wide = false;
  // Scans from the right, so the operand nearest the end decides for the whole expression. Numbers
  // and other types do not decide.
  for (StkId p = L->base + last; p > L->base + last - total; p--) {
    if (ttisstring(p)) break;
    if (ttiswstring(p)) {
      wide = true;
      break;
    }
  }
  do {
    // Works from the right end towards the left. The top is computed afresh in each round because
    // a metamethod may have moved the stack.
    StkId top = L->base + last + 1;
    int n = 2;
    if (!wide && concat_narrow(L, top, total, &n)) {
      // joined
    } else if (!tostr_mode(L, top - 2, wide) || !tostr_mode(L, top - 1, wide)) {
      if (!call_binTM(L, top - 2, top - 1, top - 2, TM_CONCAT)) {
        // The failed handler lookup is followed by fresh pointers, so that the error names a value
        // in the current stack.
        top = L->base + last + 1;
        StkId p1 = top - 2;
        if (ttisstring(p1)) p1 = top - 1;  // a wide string is no string here: it is named
        luaG_typeerror(L, p1, "concatenate");
      }
    } else if (tsvalue(top - 2)->len == 0) {
      setobj(top - 2, top - 1);  // nothing to join: the result is the right operand
    } else if (tsvalue(top - 1)->len > 0) {
      lu_mem tl = tsvalue(top - 1)->len;
      // Converts and counts further operands until one does not fit the mode. That one is left for
      // a later round, where its metamethod can run.
      for (n = 1; n < total && tostr_mode(L, top - n - 1, wide); n++) {
        tl += tsvalue(top - n - 1)->len;
        if (tl > 4294967293u) luaG_runerror(L, "string size overflow");
      }
      if (wide) {
        lua_WChar* buffer = reinterpret_cast<lua_WChar*>(getbuff(L, tl * sizeof(lua_WChar)));
        size_t pos = 0;
        for (int i = n; i > 0; i--) {
          size_t l = tsvalue(top - i)->len;
          memcpy(buffer + pos, getwstr(tsvalue(top - i)), l * sizeof(lua_WChar));
          pos += l;
        }
        setsvalue(top - n, luaS_newlwstr(L, buffer, tl));
      } else {
        char* buffer = getbuff(L, tl);
        size_t pos = 0;
        for (int i = n; i > 0; i--) {
          size_t l = tsvalue(top - i)->len;
          memcpy(buffer + pos, svalue(top - i), l);
          pos += l;
        }
        setsvalue(top - n, luaS_newlstr(L, buffer, tl));
      }
    }
    // n operands have become one: with five operands and n = 3, three remain and the last register
    // moves down by two. An empty right operand keeps n = 2 and leaves the left one as the result.
    total -= n - 1;
    last -= n - 1;
  } while (total > 1);
}

// ---- arithmetic

void luaV_arith(lua_State* L, StkId ra, const TValue* rb, const TValue* rc, TMS op) {
  // Hold converted strings, so the operands in their registers keep their type.
  TValue tempb, tempc;
  const TValue *b, *c;
  // Both operands must be numbers or numeric strings. Otherwise metamethods are tried, and the
  // error is raised only if they fail.
  if ((b = luaV_tonumber(rb, &tempb)) != nullptr && (c = luaV_tonumber(rc, &tempc)) != nullptr) {
    switch (op) {
      case TM_ADD: setnvalue(ra, nvalue(b) + nvalue(c)); break;
      case TM_SUB: setnvalue(ra, nvalue(b) - nvalue(c)); break;
      case TM_MUL: setnvalue(ra, nvalue(b) * nvalue(c)); break;
      case TM_DIV: setnvalue(ra, nvalue(b) / nvalue(c)); break;
      case TM_POW: {
        // `^' on converted operands calls the global __pow
        const TValue* f = luaH_getstr(hvalue(gt(L)), G(L)->tmname[TM_POW]);
        if (!ttisfunction(f)) luaG_runerror(L, "`__pow' (`^' operator) is not a function");
        // The __pow function can move the stack, so the target register is kept as an offset.
        ptrdiff_t res = savestack(L, ra);
        TValue nb, nc;
        setobj(&nb, b);
        setobj(&nc, c);
        callTMres(L, f, &nb, &nc);
        setobj(restorestack(L, res), L->top);
        break;
      }
      default: break;
    }
  } else if (!call_binTM(L, rb, rc, ra, op)) {
    luaG_aritherror(L, rb, rc);
  }
}

// Bitwise operands: truncated toward zero through a 64-bit integer, low 32 bits.
static inline lu_int32 tobits(lua_Number d) {
  // Converting such values, or NaN, to an integer would be undefined, so they count as 0. Others
  // wrap to 32 bits: -1 gives 4294967295, 3.9 gives 3, and 4294967301 gives 5.
  if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return 0;
  return static_cast<lu_int32>(static_cast<int64_t>(d));
}

// ---- dispatch loop

#define RA(i) (base + GETARG_A(i))
#define RB(i) (base + GETARG_B(i))
// Operands below MAXSTACK are registers and the rest are constants, so MAXSTACK + 2 means constant
// 2.
#define RKB(i) ((GETARG_B(i) < MAXSTACK) ? RB(i) : k + (GETARG_B(i) - MAXSTACK))
#define RKC(i) ((GETARG_C(i) < MAXSTACK) ? base + GETARG_C(i) : k + (GETARG_C(i) - MAXSTACK))
#define KBx(i) (k + GETARG_Bx(i))
#define dojump(pc, i) ((pc) += (i))
// Anything that may call functions can move the stack and the call-info array.
// The saved pc gives error messages their line and the debug interface its position: it
// is stored before anything that can raise an error or call a function.
#define savepc() (ci->savedpc = pc)
// Anything that may call functions can move the stack and the call-info array.
#define Protect(x) { savepc(); x; base = L->base; ci = L->ci; hookmask = L->hookmask; }

static void traceexec(lua_State* L, const Instruction* pc) {
  lu_byte mask = L->hookmask;
  CallInfo* ci = L->ci;
  // The previous position is read before it is overwritten, as the line test below compares the
  // two.
  const Instruction* oldpc = ci->savedpc;
  ci->savedpc = pc;
  if (mask & LUA_MASKCOUNT) {
    // Counts down once per instruction. At zero the counter is reloaded before the hook runs.
    if (L->hookcount == 0) {
      L->hookcount = L->basehookcount;
      luaD_callhook(L, LUA_HOOKCOUNT, -1);
    } else {
      L->hookcount--;
    }
  }
  if (mask & LUA_MASKLINE) {
    Proto* p = ci_func(ci)->l.p;
    int npc = pcRel(pc, p);
    int newline = getline_(p, npc);
    // Reports a line on function entry, on a backward jump or on a change of line. The backward
    // test makes a loop written on a single line report every iteration.
    if (npc == 0 || pc <= oldpc || newline != getline_(p, pcRel(oldpc, p))) luaD_callhook(L, LUA_HOOKLINE, newline);
  }
}

// Two numbers are handled inline, and everything else goes to luaV_arith. The macro contains its
// own vmbreak, so nothing follows it where it is used.
#define arith_op(op, tm)                                   \
  {                                                        \
    TValue* rb = RKB(i);                                   \
    TValue* rc = RKC(i);                                   \
    if (ttisnumber(rb) && ttisnumber(rc)) {                \
      setnvalue(ra, nvalue(rb) op nvalue(rc));             \
    } else {                                               \
      Protect(luaV_arith(L, ra, rb, rc, tm));              \
    }                                                      \
    vmbreak;                                               \
  }

// expr refers to the a and b declared inside the macro. Unlike arithmetic, strings are not
// converted and no metamethod is tried: anything but two numbers is an error.
#define bit_op(expr)                                          \
  {                                                           \
    TValue* rb = RKB(i);                                      \
    TValue* rc = RKC(i);                                      \
    if (!ttisnumber(rb) || !ttisnumber(rc)) {                 \
      savepc();                                               \
      luaG_aritherror(L, rb, rc);                             \
    }                                                         \
    lu_int32 a = tobits(nvalue(rb));                          \
    lu_int32 b = tobits(nvalue(rc));                          \
    setnvalue(ra, static_cast<lua_Number>(static_cast<lu_int32>(expr))); \
    vmbreak;                                                  \
  }

// Dispatch: with GCC's labels as values each handler jumps straight to the next
// one, which branch predictors follow far better than one shared switch jump.
#if defined(__GNUC__)
#define vm_unlikely(x) __builtin_expect(!!(x), 0)
#else
#define vm_unlikely(x) (x)
#endif
#if defined(__GNUC__) && !defined(VM_NO_JUMP_TABLE)
#define VM_JUMP_TABLE 1
#define vmdispatch(o) goto* disptab[o];
#define vmcase(l) L_##l:
#define vmdefault L_DEFAULT:
// Fetches the next instruction and jumps to its handler without going back to the top of the loop.
#define vmbreak      \
  {                  \
    vmfetch();       \
    goto* disptab[GET_OPCODE(i)]; \
  }
#else
#define vmdispatch(o) switch (o)
#define vmcase(l) case l:
#define vmdefault default:
// Here it is a plain break, so a handler must not use vmbreak inside an inner loop or switch, or
// this build would leave only that.
#define vmbreak break
#endif

// Tests the local copy of the hook mask, so every step that might change the mask must reload it.
// A hook can also move the stack, hence ra is computed last, from the fresh base.
#define vmfetch()                                                  \
  {                                                                \
    i = *pc++;                                                     \
    if (vm_unlikely(hookmask & (LUA_MASKLINE | LUA_MASKCOUNT))) {  \
      traceexec(L, pc);                                            \
      base = L->base;                                              \
      ci = L->ci;                                                  \
      hookmask = L->hookmask;                                      \
    }                                                              \
    ra = RA(i);                                                    \
  }

void luaV_execute(lua_State* L) {
// Reached whenever the current frame changes outside the inline paths. All cached state below is
// loaded again from L, so the frame's saved pc must be correct before jumping here.
reentry:
  CallInfo* ci = L->ci;
  // The running function occupies the slot just below its first register.
  LClosure* cl = &clvalue(L->base - 1)->l;
  StkId base = L->base;
  TValue* k = cl->p->k;
  const Instruction* pc = ci->savedpc;
  lu_byte hookmask = L->hookmask;
  // Only a frame at its first instruction reports a call. Coming back to a frame halfway through
  // passes here too and must not report again.
  if ((hookmask & LUA_MASKCALL) && pc == cl->p->code) {
    luaD_callhook(L, LUA_HOOKCALL, -1);
    base = L->base;
    ci = L->ci;
  }
  Instruction i;
  StkId ra;
#ifdef VM_JUMP_TABLE
  // Has a slot for every value the opcode field can hold, so a jump cannot index outside it. The
  // entries must follow the opcode numbering, and spare values lead to the default handler.
  static const void* const disptab[1 << SIZE_OP] = {
      &&L_OP_MOVE, &&L_OP_LOADK, &&L_OP_LOADBOOL, &&L_OP_LOADNIL, &&L_OP_GETUPVAL, &&L_OP_GETGLOBAL,
      &&L_OP_GETTABLE, &&L_OP_SETGLOBAL, &&L_OP_SETUPVAL, &&L_OP_SETTABLE, &&L_OP_NEWTABLE, &&L_OP_SELF,
      &&L_OP_ADD, &&L_OP_SUB, &&L_OP_MUL, &&L_OP_DIV, &&L_OP_AND, &&L_OP_OR,
      &&L_OP_SHL, &&L_OP_SHR, &&L_OP_POW, &&L_OP_UNM, &&L_OP_NOT, &&L_OP_CONCAT,
      &&L_OP_JMP, &&L_OP_EQ, &&L_OP_LT, &&L_OP_LE, &&L_OP_TEST, &&L_OP_CALL,
      &&L_OP_TAILCALL, &&L_OP_RETURN, &&L_OP_FORLOOP, &&L_OP_TFORLOOP, &&L_OP_TFORPREP, &&L_OP_SETLIST,
      &&L_OP_SETLISTO, &&L_OP_CLOSE, &&L_OP_CLOSURE, &&L_DEFAULT, &&L_DEFAULT, &&L_DEFAULT,
      &&L_DEFAULT, &&L_DEFAULT, &&L_DEFAULT, &&L_DEFAULT, &&L_DEFAULT, &&L_DEFAULT,
      &&L_DEFAULT, &&L_DEFAULT, &&L_DEFAULT, &&L_DEFAULT, &&L_DEFAULT, &&L_DEFAULT,
      &&L_DEFAULT, &&L_DEFAULT, &&L_DEFAULT, &&L_DEFAULT, &&L_DEFAULT, &&L_DEFAULT,
      &&L_DEFAULT, &&L_DEFAULT, &&L_DEFAULT, &&L_DEFAULT};
  static_assert(NUM_OPCODES == 39, "the jump table lists every opcode in order");
#endif
  for (;;) {
    // With the jump table this runs only for the first instruction, because each handler then
    // fetches the next one itself.
    vmfetch();
    vmdispatch(GET_OPCODE(i)) {
      vmcase(OP_MOVE) setobj(ra, RB(i)); vmbreak;
      vmcase(OP_LOADK) setobj(ra, KBx(i)); vmbreak;
      vmcase(OP_LOADBOOL)
        setbvalue(ra, GETARG_B(i));
        // Skipping the next instruction lets two of these in a row produce true or false: the
        // first loads its value and jumps over the second.
        if (GETARG_C(i)) pc++;
        vmbreak;
      vmcase(OP_LOADNIL) {
        TValue* rb = RB(i);
        do {
          // Clears registers from B down to A, at least one in every case.
          setnilvalue(rb--);
        } while (rb >= ra);
        vmbreak;
      }
      vmcase(OP_GETUPVAL) setobj(ra, cl->upvals[GETARG_B(i)]->v); vmbreak;
      vmcase(OP_GETGLOBAL) {
        TValue* rb = KBx(i);
        // Tries a raw lookup in the function's own globals table first. Only a nil result needs
        // the slower path, where an __index on that table may apply.
        const TValue* v = luaH_getstr(hvalue(&cl->g), tsvalue(rb));
        if (!ttisnil(v)) {
          setobj(ra, v);
        } else {
          Protect(luaV_gettable(L, &cl->g, rb, ra));
        }
        vmbreak;
      }
      vmcase(OP_GETTABLE) {
        TValue* rb = RB(i);
        TValue* rc = RKC(i);
        if (ttistable(rb)) {
          // String keys use the dedicated lookup. A nil result falls through to luaV_gettable,
          // which repeats the lookup and considers __index.
          const TValue* v = ttisstring(rc) ? luaH_getstr(hvalue(rb), tsvalue(rc)) : luaH_get(hvalue(rb), rc);
          if (!ttisnil(v)) {
            setobj(ra, v);
            vmbreak;
          }
        }
        Protect(luaV_gettable(L, rb, rc, ra));
        vmbreak;
      }
      vmcase(OP_SETGLOBAL) {
        const TValue* v = luaH_getstr(hvalue(&cl->g), tsvalue(KBx(i)));
        if (!ttisnil(v)) {
          // The field exists and is not nil, so __newindex does not apply and the value can be
          // stored directly.
          setobj(const_cast<TValue*>(v), ra);
        } else {
          Protect(luaV_settable(L, &cl->g, KBx(i), ra));
        }
        vmbreak;
      }
      vmcase(OP_SETUPVAL) setobj(cl->upvals[GETARG_B(i)]->v, ra); vmbreak;
      vmcase(OP_SETTABLE) {
        TValue* rb = RKB(i);
        TValue* rc = RKC(i);
        if (ttistable(ra)) {
          Table* h = hvalue(ra);
          const TValue* v = ttisstring(rb) ? luaH_getstr(h, tsvalue(rb)) : luaH_get(h, rb);
          if (!ttisnil(v)) {
            setobj(const_cast<TValue*>(v), rc);
            vmbreak;
          }
          if (fasttm(L, h->metatable, TM_NEWINDEX) == nullptr) {  // a new key, no __newindex
            savepc();
            // As in luaV_settable, a new key may be an event name cached as absent, so the cache
            // is cleared before the key is added.
            h->flags = 0;
            TValue* slot = (v != &luaO_nilobject) ? const_cast<TValue*>(v) : luaH_newkey(L, h, rb);
            setobj(slot, rc);
            vmbreak;
          }
        }
        Protect(luaV_settable(L, ra, rb, rc));
        vmbreak;
      }
      vmcase(OP_NEWTABLE) {
        int b = GETARG_B(i);
        savepc();
        // B packs an exponent above its lowest three bits. Large exponents are refused before
        // fb2int expands them into a size.
        if ((b >> 3) > 26) luaG_runerror(L, "table overflow");  // only loaded code can ask for this
        b = fb2int(b);
        // The table is in its register before the collector may run, which keeps it reachable.
        sethvalue(ra, luaH_new(L, b, GETARG_C(i)));
        Protect(luaC_checkGC(L));
        vmbreak;
      }
      vmcase(OP_SELF) {
        StkId rb = RB(i);
        TValue* rc = RKC(i);
        // Prepares a method call: the object goes to ra + 1 as the first argument and the method
        // to ra. The object is copied first because rb may be the same register as ra.
        setobj(ra + 1, rb);
        if (ttistable(ra + 1)) {
          const TValue* v = ttisstring(rc) ? luaH_getstr(hvalue(ra + 1), tsvalue(rc)) : luaH_get(hvalue(ra + 1), rc);
          if (!ttisnil(v)) {
            setobj(ra, v);
            vmbreak;
          }
        }
        Protect(luaV_gettable(L, ra + 1, rc, ra));
        vmbreak;
      }
      // The next four handlers fall back to metamethods, the four bit operations after them do
      // not. Shift counts use their low five bits, so shifting by 33 shifts by 1.
      vmcase(OP_ADD) arith_op(+, TM_ADD)
      vmcase(OP_SUB) arith_op(-, TM_SUB)
      vmcase(OP_MUL) arith_op(*, TM_MUL)
      vmcase(OP_DIV) arith_op(/, TM_DIV)
      vmcase(OP_AND) bit_op(a & b)
      vmcase(OP_OR) bit_op(a | b)
      vmcase(OP_SHL) bit_op(a << (b & 31))
      vmcase(OP_SHR) bit_op(a >> (b & 31))
      vmcase(OP_POW) {
        TValue* rb = RKB(i);
        TValue* rc = RKC(i);
        if (ttisnumber(rb) && ttisnumber(rc)) {
          // On two numbers this operator is a bitwise exclusive or: 6 and 3 give 5. Other operands
          // go to luaV_arith, which calls the global __pow for numeric strings.
          setnvalue(ra, static_cast<lua_Number>(tobits(nvalue(rb)) ^ tobits(nvalue(rc))));
        } else {
          Protect(luaV_arith(L, ra, rb, rc, TM_POW));
        }
        vmbreak;
      }
      vmcase(OP_UNM) {
        const TValue* rb = RB(i);
        TValue temp;
        if (tonumber(rb, &temp)) {
          // rb may now point to temp, which holds the converted string, so the value is read
          // through rb rather than from the register.
          setnvalue(ra, -nvalue(rb));
        } else {
          // Unary minus has a single operand, so its handler is called with nil as the second one.
          setnilvalue(&temp);
          rb = RB(i);
          Protect(if (!call_binTM(L, RB(i), &temp, ra, TM_UNM)) luaG_aritherror(L, RB(i), &temp));
        }
        vmbreak;
      }
      vmcase(OP_NOT) {
        int res = l_isfalse(RB(i));
        setbvalue(ra, res);
        vmbreak;
      }
      vmcase(OP_CONCAT) {
        int b = GETARG_B(i);
        int c = GETARG_C(i);
        // Joins registers B to C: for B = 2 and C = 4 that is three values, with the result left
        // in register B.
        Protect(luaV_concat(L, c - b + 1, c));
        // The register is computed again because metamethods may have moved the stack, which makes
        // the earlier ra stale.
        setobj(RA(i), base + b);
        Protect(luaC_checkGC(L));
        vmbreak;
      }
      // The offset counts from the following instruction, as pc has already moved past this one.
      vmcase(OP_JMP) dojump(pc, GETARG_sBx(i)); vmbreak;
      vmcase(OP_EQ) {
        TValue* rb = RKB(i);
        TValue* rc = RKC(i);
        int res;
        // Values of different types are unequal without asking any metamethod, so 0 and "0"
        // differ.
        if (ttype(rb) != ttype(rc)) {
          res = 0;
        } else if (ttisnumber(rb)) {
          res = nvalue(rb) == nvalue(rc);
        } else {
          Protect(res = luaV_equalval(L, rb, rc));
        }
        // A jump instruction always follows. On a mismatch with A it is skipped, otherwise it is
        // carried out here: with an offset of 5, pc moves by 6, one of them for the jump itself.
        if (res != GETARG_A(i))
          pc++;
        else
          dojump(pc, GETARG_sBx(*pc) + 1);
        vmbreak;
      }
      vmcase(OP_LT) {
        TValue* rb = RKB(i);
        TValue* rc = RKC(i);
        int res;
        if (ttisnumber(rb) && ttisnumber(rc))
          res = nvalue(rb) < nvalue(rc);
        else
          Protect(res = luaV_lessthan(L, rb, rc));
        // Skips or performs the following jump exactly as OP_EQ does.
        if (res != GETARG_A(i))
          pc++;
        else
          dojump(pc, GETARG_sBx(*pc) + 1);
        vmbreak;
      }
      vmcase(OP_LE) {
        TValue* rb = RKB(i);
        TValue* rc = RKC(i);
        int res;
        if (ttisnumber(rb) && ttisnumber(rc))
          res = nvalue(rb) <= nvalue(rc);
        else
          Protect(res = luaV_lessequal(L, rb, rc));
        if (res != GETARG_A(i))
          pc++;
        else
          dojump(pc, GETARG_sBx(*pc) + 1);
        vmbreak;
      }
      vmcase(OP_TEST) {
        TValue* rb = RB(i);
        // Copies the tested value only when the jump is taken, which is how `and' and `or' yield
        // an operand instead of a boolean. With C = 1 a true value is kept and jumps.
        if (l_isfalse(rb) == GETARG_C(i)) {
          pc++;
        } else {
          setobj(ra, rb);
          dojump(pc, GETARG_sBx(*pc) + 1);
        }
        vmbreak;
      }
      vmcase(OP_CALL) {
        int b = GETARG_B(i);
        int nresults = GETARG_C(i) - 1;
        // B is the argument count plus one, so B = 3 passes two. With B = 0 an earlier instruction
        // has left L->top behind the last argument.
        if (b != 0) L->top = ra + b;
        savepc();
        if (ttisfunction(ra) && !clvalue(ra)->c.isC && !(L->hookmask & LUA_MASKCALL)) {
          // A script function with fixed parameters, room on the stack and a
          // free call record: luaD_precall's work done here, and the new
          // frame entered without leaving the loop.
          LClosure* ncl = &clvalue(ra)->l;
          Proto* p = ncl->p;
          // Any condition that fails sends the call to luaD_precall instead.
          if (!p->is_vararg && L->stack_last - L->top > p->maxstacksize && L->ci + 1 != L->end_ci) {
            StkId nbase = ra + 1;
            if (L->top > nbase + p->numparams) L->top = nbase + p->numparams;  // drop extra arguments
            // The caller's pc was saved above, before ci changes. From here on every cached local
            // must be switched to the new frame.
            ci = ++L->ci;
            luaD_enterframe(L, ci, nbase, p, nresults);
            cl = ncl;
            base = nbase;
            k = p->k;
            pc = p->code;
            hookmask = L->hookmask;
            vmbreak;
          }
        }
        StkId r = luaD_precall(L, ra, nresults);
        if (r == PRECALL_DONE) {
          ci = L->ci;
          hookmask = L->hookmask;
          // With a fixed result count the top returns to the frame's limit. With an open count it
          // stays, since the next instruction uses it to find the last result.
          if (nresults >= 0) L->top = ci->top;
          base = L->base;
          vmbreak;
        }
        // A yield leaves the loop altogether. The saved pc lets luaV_execute continue after the
        // call later.
        if (r == PRECALL_YIELD) return;
        goto reentry;
      }
      vmcase(OP_TAILCALL) {
        int b = GETARG_B(i);
        if (b != 0) L->top = ra + b;
        savepc();
        // The frame's registers are about to be overwritten, so closures that captured them must
        // get their own copies first.
        if (L->openupval && static_cast<UpVal*>(L->openupval)->v >= base) luaF_close(L, base);
        StkId r = luaD_precall(L, ra, LUA_MULTRET);
        if (r == PRECALL_DONE) {
          base = L->base;  // results are in place for the RETURN that follows
          ci = L->ci;
          hookmask = L->hookmask;
          vmbreak;
        }
        if (r == PRECALL_YIELD) return;
        {
          // move the new frame down over the current one
          CallInfo* nci = L->ci;
          CallInfo* oci = nci - 1;
          StkId func = oci->base - 1;
          StkId pfunc = nci->base - 1;
          // only the function and its parameters (and the table of extra arguments) are
          // set: the rest of the new frame is nil
          Proto* np = clvalue(pfunc)->l.p;
          // Counts the function itself, its parameters and, for variadic functions, the table of
          // extra arguments: two fixed parameters give 3.
          int live = 1 + np->numparams + (np->is_vararg ? 1 : 0);
          int aux = static_cast<int>(L->top - pfunc);
          // Copying upward from the lowest slot works although the frames may overlap, because the
          // target lies below the source.
          for (int j = 0; j < live; j++) setobj(func + j, pfunc + j);
          for (int j = live; j < aux; j++) setnilvalue(func + j);
          oci->top = L->top = func + aux;
          oci->base = L->base = func + 1;
          oci->savedpc = nci->savedpc;
          oci->tailcalls++;
          oci->state |= CI_TAIL;
          // Drops the callee's call record and reuses the current one, so a chain of tail calls
          // does not use up call records.
          L->ci = oci;
        }
        goto reentry;
      }
      vmcase(OP_RETURN) {
        int b = GETARG_B(i);
        // B is the result count plus one, so B = 1 returns nothing. B = 0 returns everything up to
        // the current top.
        if (b != 0) L->top = ra + b - 1;
        savepc();
        if (L->openupval && static_cast<UpVal*>(L->openupval)->v >= base) luaF_close(L, base);
        // Marks a frame at which this run of the loop must end and return to its C caller. Both
        // values are read before the frame is popped.
        int fresh = ci->state & CI_FRESH;
        int wanted = ci->nresults;
        if (!fresh && !(L->hookmask & (LUA_MASKRET | LUA_MASKCALL))) {
          // Back to the calling script function without leaving the loop:
          // luaD_poscall's work done here.
          StkId res = base - 1;
          StkId first = ra;
          const StkId last = L->top;
          if (wanted >= 0) {
            // Gives the caller exactly the number it asked for: one result where three are wanted
            // becomes the value and two nils, and surplus results are dropped.
            for (int n = wanted; n > 0; n--) {
              if (first < last) {
                setobj(res, first);
                first++;
              } else {
                setnilvalue(res);
              }
              res++;
            }
          } else {
            while (first < last) {
              setobj(res, first);
              res++;
              first++;
            }
          }
          ci = --L->ci;
          base = L->base = ci->base;
          // For an open count the top marks the end of the results, which the caller's next
          // instruction relies on.
          L->top = wanted >= 0 ? ci->top : res;
          cl = &clvalue(base - 1)->l;
          k = cl->p->k;
          pc = ci->savedpc;
          hookmask = L->hookmask;
          vmbreak;
        }
        // Used when a hook has to see the return or the frame belongs to a C caller.
        luaD_poscall(L, wanted, ra);
        if (fresh) return;
        if (wanted >= 0) L->top = L->ci->top;
        goto reentry;
      }
      vmcase(OP_FORLOOP) {
        if (ttisnumber(ra) && ttisnumber(ra + 1) && ttisnumber(ra + 2)) {
          lua_Number step = nvalue(ra + 2);
          // The step is added before the test, so the register must start one step below the first
          // value. For 1 to 3 it starts at 0, runs with 1, 2 and 3, and stops at 4.
          lua_Number idx = nvalue(ra) + step;
          lua_Number limit = nvalue(ra + 1);
          // The sign of the step selects the comparison. A step of zero is treated like a negative
          // one.
          if (step > 0 ? idx <= limit : idx >= limit) {
            dojump(pc, GETARG_sBx(i));
            chgnvalue(ra, idx);
          }
          vmbreak;
        }
        savepc();
        const TValue* plimit = ra + 1;
        const TValue* pstep = ra + 2;
        if (!ttisnumber(ra)) luaG_runerror(L, "`for' initial value must be a number");
        // A numeric string is converted into its own register, so later iterations take the fast
        // path above. The initial value gets no such conversion.
        if (!tonumber(plimit, ra + 1)) luaG_runerror(L, "`for' limit must be a number");
        if (!tonumber(pstep, ra + 2)) luaG_runerror(L, "`for' step must be a number");
        lua_Number step = nvalue(pstep);
        lua_Number idx = nvalue(ra) + step;
        lua_Number limit = nvalue(plimit);
        if (step > 0 ? idx <= limit : idx >= limit) {
          dojump(pc, GETARG_sBx(i));
          chgnvalue(ra, idx);
        }
        vmbreak;
      }
      vmcase(OP_TFORLOOP) {
        int c = GETARG_C(i);
        // The call is set up above the loop variables so that iterator, state and control value
        // survive it. With C = 1 there are two variables, in ra + 2 and ra + 3, and the call
        // starts at ra + 4.
        StkId cb = ra + c + 3;
        setobj(cb + 2, ra + 2);
        setobj(cb + 1, ra + 1);
        setobj(cb, ra);
        L->top = cb + 3;
        Protect(luaD_call(L, cb, c + 1));
        L->top = ci->top;
        // The iterator may have moved the stack, so both pointers are computed again before the
        // results are copied.
        ra = RA(i);
        cb = ra + c + 3;
        for (int j = 0; j <= c; j++) setobj(ra + 2 + j, cb + j);
        // A nil first variable ends the loop by skipping the jump back. Otherwise that jump is
        // performed here.
        if (ttisnil(ra + 2))
          pc++;
        else
          dojump(pc, GETARG_sBx(*pc) + 1);
        vmbreak;
      }
      vmcase(OP_TFORPREP) {
        savepc();
        if (ttistable(ra)) {
          // Lets a table stand in place of an iterator: the table becomes the state and the global
          // next the iterator. The table must be copied before its register is overwritten.
          setobj(ra + 1, ra);
          setobj(ra, luaH_getstr(hvalue(gt(L)), luaS_newliteral(L, "next")));
        }
        dojump(pc, GETARG_sBx(i));
        vmbreak;
      }
      vmcase(OP_SETLIST)
      vmcase(OP_SETLISTO) {
        int bc = GETARG_Bx(i);
        int n;
        if (GET_OPCODE(i) == OP_SETLIST) {
          // The low bits of Bx hold the item count less one and the rest the offset. If a flush
          // were 32 items, Bx = 34 would store 3 items at indices 33 to 35.
          n = (bc & (LFIELDS_PER_FLUSH - 1)) + 1;
        } else {
          // The last item was an open call, so the count comes from the top, which is then put
          // back to the frame's limit.
          n = static_cast<int>(L->top - ra) - 1;
          L->top = ci->top;
        }
        savepc();
        if (!ttistable(ra)) luaG_typeerror(L, ra, "index");  // only loaded code can do this
        Table* h = hvalue(ra);
        bc &= ~(LFIELDS_PER_FLUSH - 1);
        // Stores from the highest index down.
        for (; n > 0; n--) {
          TValue* slot = luaH_setnum(L, h, bc + n);
          setobj(slot, ra + n);
        }
        vmbreak;
      }
      vmcase(OP_CLOSE) luaF_close(L, ra); vmbreak;
      vmcase(OP_CLOSURE) {
        savepc();
        Proto* p = cl->p->p[GETARG_Bx(i)];
        int nup = p->nups;
        // The new closure shares the globals table of the function that creates it.
        Closure* ncl = luaF_newLclosure(L, nup, &cl->g);
        ncl->l.p = p;
        // One pseudo-instruction per upvalue follows and says where to take it from. Advancing pc
        // here consumes them, so they are never executed.
        for (int j = 0; j < nup; j++, pc++) {
          // An upvalue of the enclosing function is shared directly. Otherwise a register of this
          // frame is captured, and luaF_findupval lets closures over the same register share one
          // upvalue.
          if (GET_OPCODE(*pc) == OP_GETUPVAL)
            ncl->l.upvals[j] = cl->upvals[GETARG_B(*pc)];
          else
            ncl->l.upvals[j] = luaF_findupval(L, base + GETARG_B(*pc));
        }
        // Stored in its register before the collector can run, so the closure is reachable.
        setclvalue(ra, ncl);
        Protect(luaC_checkGC(L));
        vmbreak;
      }
      vmdefault vmbreak;  // unknown opcodes are passed over
    }
  }
}
