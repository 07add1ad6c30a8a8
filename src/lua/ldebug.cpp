// Error messages with variable names, the code verifier and the debug interface.
#include <cstdarg>
#include <cstring>

#include "lua/lopcodes.h"
#include "lua/lstate.h"

// Answers questions about running functions from their call frames and bytecode, for error
// messages and for the debug interface. symbexec steps through a function's code without running
// it: luaG_checkcode uses it to verify the whole function, getobjname to find the instruction that
// last set a register. The error functions use such names and the current line to build a message,
// then leave through luaG_errormsg, which throws. lua_getstack stores a frame index in lua_Debug
// that lua_getinfo, lua_getlocal and lua_setlocal read back, so the frame must still be active by
// then.
static int currentpc(CallInfo* ci) {
  if (!isLua(ci)) return -1;
  return pcRel(ci->savedpc, ci_func(ci)->l.p);
}

int luaG_currentline(lua_State*, CallInfo* ci) {
  int pc = currentpc(ci);
  if (pc < 0) return -1;
  return getline_(ci_func(ci)->l.p, pc);
}

// ---- symbolic execution: the verifier, and which instruction last set a register

#define check(x) \
  if (!(x)) return 0;

static int precheck(const Proto* pt) {
  check(pt->maxstacksize <= MAXSTACK);
  check(pt->sizelineinfo == pt->sizecode || pt->sizelineinfo == 0);
  // The size is tested first, so that an empty function does not have code[-1] read.
  check(pt->sizecode > 0 && GET_OPCODE(pt->code[pt->sizecode - 1]) == OP_RETURN);
  check(pt->numparams + pt->is_vararg <= pt->maxstacksize);
  return 1;
}

// An instruction that leaves an open number of values must be followed by one that takes them all
// up to the stack top, which a B of 0 requests.
static int checkopenop(const Proto* pt, int pc) {
  if (pc + 1 >= pt->sizecode) return 0;
  Instruction i = pt->code[pc + 1];
  switch (GET_OPCODE(i)) {
    case OP_CALL:
    case OP_TAILCALL:
    case OP_RETURN: return GETARG_B(i) == 0;
    case OP_SETLISTO: return 1;
    default: return 0;
  }
}

// With a frame of 10 registers and 3 constants, 0 to 9 and MAXSTACK to MAXSTACK + 2 pass; values
// between the two ranges are refused.
static int checkRK(const Proto* pt, int r) {
  return r < pt->maxstacksize || (r >= MAXSTACK && r - MAXSTACK < pt->sizek);
}

#define checkreg(pt, reg) check((reg) < (pt)->maxstacksize)

// Scans the code before lastpc and returns the instruction that last set reg, or 0 as soon as a
// check fails. With NO_REG, jumps are checked but not followed.
static Instruction symbexec(const Proto* pt, int lastpc, int reg) {
  int last = pt->sizecode - 1;  // the final RETURN: a neutral answer
  check(precheck(pt));
  for (int pc = 0; pc < lastpc; pc++) {
    const Instruction i = pt->code[pc];
    int op = GET_OPCODE(i);
    if (op >= NUM_OPCODES) continue;  // the machine passes over these
    int a = GETARG_A(i);
    int b = 0, c = 0;
    checkreg(pt, a);
    switch (getOpMode(op)) {
      case iABC:
        b = GETARG_B(i);
        c = GETARG_C(i);
        if (testOpMode(op, OPM_B)) checkreg(pt, b);
        if (testOpMode(op, OPM_BK)) check(checkRK(pt, b));
        if (testOpMode(op, OPM_CK)) check(checkRK(pt, c));
        break;
      case iABx:
        b = GETARG_Bx(i);
        if (testOpMode(op, OPM_K)) check(b < pt->sizek);
        break;
      case iAsBx: b = GETARG_sBx(i); break;
    }
    if (testOpMode(op, OPM_SETA) && a == reg) last = pc;
    // A test may skip the instruction after it, so that one must be a JMP and another must follow.
    if (testOpMode(op, OPM_T)) {
      check(pc + 2 < pt->sizecode);
      check(GET_OPCODE(pt->code[pc + 1]) == OP_JMP);
    }
    switch (op) {
      case OP_LOADBOOL: check(c == 0 || pc + 2 < pt->sizecode); break;
      case OP_LOADNIL:
        if (a <= reg && reg <= b) last = pc;
        break;
      case OP_GETUPVAL:
      case OP_SETUPVAL: check(b < pt->nups); break;
      case OP_GETGLOBAL:
      case OP_SETGLOBAL: check(ttisstring(&pt->k[b])); break;
      case OP_SELF:
        checkreg(pt, a + 1);
        if (reg == a + 1) last = pc;
        break;
      case OP_CONCAT: check(c < MAXSTACK && b < c); break;
      case OP_FORLOOP:
      case OP_TFORPREP: checkreg(pt, a + 2); [[fallthrough]];
      case OP_JMP: {
        int dest = pc + 1 + b;
        check(0 <= dest && dest < pt->sizecode);
        // follow forward jumps that do not pass `lastpc'
        if (reg != NO_REG && pc < dest && dest <= lastpc) pc += b;
        break;
      }
      case OP_CALL:
      case OP_TAILCALL: {
        if (b != 0) checkreg(pt, a + b - 1);
        // C is the result count plus one, so 0 becomes LUA_MULTRET and 1 means no results.
        c--;
        if (c == LUA_MULTRET) {
          check(checkopenop(pt, pc));
        } else if (c != 0) {
          checkreg(pt, a + c - 1);
        }
        // A call may overwrite its own register and those above it, so it counts as the last to
        // set them.
        if (reg >= a) last = pc;
        break;
      }
      case OP_RETURN:
        b--;
        if (b > 0) checkreg(pt, a + b - 1);
        break;
      case OP_TFORLOOP:
        checkreg(pt, a + c + 5);
        if (reg >= a) last = pc;
        break;
      // The items follow the table in a, and the low bits of b count them from zero: 2 means
      // registers a + 1 to a + 3.
      case OP_SETLIST: checkreg(pt, a + (b & (LFIELDS_PER_FLUSH - 1)) + 1); break;
      case OP_CLOSURE: {
        check(b < pt->sizep);
        int nup = pt->p[b]->nups;
        check(pc + nup < pt->sizecode);
        // CLOSURE is followed by one pseudo-instruction per upvalue, telling where to capture it
        // from.
        for (int j = 1; j <= nup; j++) {
          int op1 = GET_OPCODE(pt->code[pc + j]);
          check(op1 == OP_GETUPVAL || op1 == OP_MOVE);
        }
        break;
      }
      default: break;
    }
  }
  return pt->code[last];
}

#undef check

// Zero is the sign of a failed check, and sizecode as the limit carries the scan to the end.
int luaG_checkcode(const Proto* pt) { return symbexec(pt, pt->sizecode, NO_REG) != 0; }

// A key held in a register gives a negative index here; its value cannot be read from the code, so
// the name is "?".
static const char* kname(const Proto* p, int c) {
  c = c - MAXSTACK;
  if (c >= 0 && ttisstring(&p->k[c])) return svalue(&p->k[c]);
  return "?";
}

// Tries the active locals first, where register 0 is local number 1, then judges by the
// instruction that filled the register. Returns the kind of name, or null if the origin gives
// none.
static const char* getobjname(CallInfo* ci, int stackpos, const char** name) {
  if (!isLua(ci)) return nullptr;
  const Proto* p = ci_func(ci)->l.p;
  int pc = currentpc(ci);
  *name = luaF_getlocalname(p, stackpos + 1, pc);
  if (*name) return "local";
  Instruction i = symbexec(p, pc, stackpos);
  switch (GET_OPCODE(i)) {
    case OP_GETGLOBAL: {
      int g = GETARG_Bx(i);
      if (ttisstring(&p->k[g])) {
        *name = svalue(&p->k[g]);
        return "global";
      }
      return nullptr;
    }
    case OP_MOVE: {
      int a = GETARG_A(i);
      int b = GETARG_B(i);
      // Follows a copy to its source, and only downward, so the recursion must end.
      if (b < a) return getobjname(ci, b, name);
      return nullptr;
    }
    case OP_GETTABLE: {
      *name = kname(p, GETARG_C(i));
      return "field";
    }
    case OP_SELF: {
      *name = kname(p, GETARG_C(i));
      return "method";
    }
    default: return nullptr;
  }
}

// The name comes from the caller's call instruction, not from the function itself. A tail call has
// replaced the caller's frame and a C caller has no bytecode, so neither gives a name.
static const char* getfuncname(lua_State* L, CallInfo* ci, const char** name) {
  if ((isLua(ci) && (ci->state & CI_TAIL)) || ci - 1 <= L->base_ci || !isLua(ci - 1)) return nullptr;
  ci--;
  Instruction i = ci_func(ci)->l.p->code[currentpc(ci)];
  if (GET_OPCODE(i) == OP_CALL || GET_OPCODE(i) == OP_TAILCALL || GET_OPCODE(i) == OP_TFORLOOP)
    return getobjname(ci, GETARG_A(i), name);
  return nullptr;
}

// Tests each slot for equality because o may point outside the stack, where ordering pointers
// would have no defined meaning.
static int isinstack(CallInfo* ci, const TValue* o) {
  for (StkId p = ci->base; p < ci->top; p++)
    if (o == p) return 1;
  return 0;
}

void luaG_typeerror(lua_State* L, const TValue* o, const char* op) {
  const char* name = nullptr;
  const char* t = luaT_typenames[ttype(o)];
  const char* kind = isinstack(L->ci, o) ? getobjname(L->ci, static_cast<int>(o - L->base), &name) : nullptr;
  if (kind)
    luaG_runerror(L, "attempt to %s %s `%s' (a %s value)", op, kind, name, t);
  else
    luaG_runerror(L, "attempt to %s a %s value", op, t);
}

void luaG_concaterror(lua_State* L, StkId p1, StkId p2) {
  // A string on the left cannot be the cause, so the right operand is blamed.
  if (ttisstring(p1)) p1 = p2;
  luaG_typeerror(L, p1, "concatenate");
}

void luaG_aritherror(lua_State* L, const TValue* p1, const TValue* p2) {
  TValue temp;
  if (luaV_tonumber(p1, &temp) == nullptr) p2 = p1;  // the first operand is wrong
  luaG_typeerror(L, p2, "perform arithmetic on");
}

void luaG_ordererror(lua_State* L, const TValue* p1, const TValue* p2) {
  const char* t1 = luaT_typenames[ttype(p1)];
  const char* t2 = luaT_typenames[ttype(p2)];
  if (t1[2] == t2[2])
    luaG_runerror(L, "attempt to compare two %s values", t1);
  else
    luaG_runerror(L, "attempt to compare %s with %s", t1, t2);
}

// Pushes the extended message above the plain one; in a C function the plain one stays. Either way
// the message is on top, where luaG_errormsg expects it.
static void addinfo(lua_State* L, const char* msg) {
  CallInfo* ci = L->ci;
  if (isLua(ci)) {
    char buff[LUA_IDSIZE];
    int line = luaG_currentline(L, ci);
    luaO_chunkid(buff, getstr(ci_func(ci)->l.p->source), LUA_IDSIZE);
    luaO_pushfstring(L, "%s:%d: %s", buff, line, msg);
  }
}

void luaG_errormsg(lua_State* L) {
  if (L->errfunc != 0) {
    StkId errfunc = restorestack(L, L->errfunc);
    if (!ttisfunction(errfunc)) luaD_throw(L, LUA_ERRERR);
    // Moves the message up a slot and puts the handler beneath it, forming a call with one
    // argument whose single result becomes the error value.
    setobj(L->top, L->top - 1);
    setobj(L->top - 1, errfunc);
    incr_top(L);
    luaD_call(L, L->top - 2, 1);
  }
  luaD_throw(L, LUA_ERRRUN);
}

void luaG_runerror(lua_State* L, const char* fmt, ...) {
  va_list argp;
  va_start(argp, fmt);
  addinfo(L, luaO_pushvfstring(L, fmt, argp));
  // Must come before luaG_errormsg, which does not return.
  va_end(argp);
  luaG_errormsg(L);
}

// ---- debug interface

int lua_sethook(lua_State* L, lua_Hook func, int mask, int count) {
  // A missing function or an empty mask turns the hook off, so both fields are cleared together.
  if (func == nullptr || mask == 0) {
    mask = 0;
    func = nullptr;
  }
  L->hook = func;
  L->basehookcount = count;
  L->hookcount = count;
  L->hookmask = static_cast<lu_byte>(mask);
  L->hookinit = 0;
  return 1;
}

lua_Hook lua_gethook(lua_State* L) { return L->hook; }
int lua_gethookmask(lua_State* L) { return L->hookmask; }
int lua_gethookcount(lua_State* L) { return L->basehookcount; }

// Level 0 is the running function, and frames lost to tail calls count as levels. With level 2 and
// 3 tail calls in the current frame, level goes to 1, then to -2, and the lost frame is reported
// if another frame lies below.
int lua_getstack(lua_State* L, int level, lua_Debug* ar) {
  CallInfo* ci;
  for (ci = L->ci; level > 0 && ci > L->base_ci; ci--) {
    level--;
    if (isLua(ci)) level -= ci->tailcalls;
  }
  if (level > 0 || ci == L->base_ci) return 0;
  if (level < 0) {
    // Index 0 is free as a marker, since base_ci itself is refused above.
    ar->i_ci = 0;  // a frame lost to a tail call
    return 1;
  }
  ar->i_ci = static_cast<int>(ci - L->base_ci);
  return 1;
}

static Proto* getluaproto(CallInfo* ci) { return isLua(ci) ? ci_func(ci)->l.p : nullptr; }

const char* lua_getlocal(lua_State* L, const lua_Debug* ar, int n) {
  CallInfo* ci = L->base_ci + ar->i_ci;
  Proto* fp = getluaproto(ci);
  const char* name = nullptr;
  if (fp) {
    name = luaF_getlocalname(fp, n, currentpc(ci));
    if (name) {
      // Locals count from 1, so n 1 is the slot at base.
      setobj(L->top, ci->base + (n - 1));
      incr_top(L);
    }
  }
  return name;
}

const char* lua_setlocal(lua_State* L, const lua_Debug* ar, int n) {
  CallInfo* ci = L->base_ci + ar->i_ci;
  Proto* fp = getluaproto(ci);
  // Popped on each path, even when nothing is assigned, so the caller's stack stays balanced.
  L->top--;
  if (fp == nullptr) return nullptr;
  const char* name = luaF_getlocalname(fp, n, currentpc(ci));
  // A parenthesis starts the names of internal variables, such as loop control values, which must
  // not be changed.
  if (name == nullptr || name[0] == '(') return nullptr;
  setobj(ci->base + (n - 1), L->top);
  return name;
}

static void funcinfo(lua_Debug* ar, const TValue* func) {
  Closure* cl = clvalue(func);
  if (cl->c.isC) {
    // The leading '=' tells luaO_chunkid to use the rest as it stands.
    ar->source = "=[C]";
    ar->linedefined = -1;
    ar->what = "C";
  } else {
    ar->source = getstr(cl->l.p->source);
    ar->linedefined = cl->l.p->lineDefined;
    ar->what = (ar->linedefined == 0) ? "main" : "Lua";
  }
  luaO_chunkid(ar->short_src, ar->source, LUA_IDSIZE);
}

static void info_tailcall(lua_Debug* ar) {
  ar->name = ar->namewhat = "";
  ar->what = "tail";
  ar->linedefined = ar->currentline = -1;
  ar->source = "=(tail call)";
  luaO_chunkid(ar->short_src, ar->source, LUA_IDSIZE);
  ar->nups = 0;
}

int lua_getinfo(lua_State* L, const char* what, lua_Debug* ar) {
  StkId f;
  CallInfo* ci = nullptr;
  int status = 1;
  if (*what != '>') {
    if (ar->i_ci == 0) {
      info_tailcall(ar);
      return 1;
    }
    ci = L->base_ci + ar->i_ci;
    // The called function sits one slot below the base of its frame.
    f = ci->base - 1;
  } else {
    what++;
    f = L->top - 1;
    L->top--;  // the function given is popped ('f' pushes it back)
  }
  for (; *what; what++) {
    switch (*what) {
      case 'S': funcinfo(ar, f); break;
      case 'l': ar->currentline = (ci) ? luaG_currentline(L, ci) : -1; break;
      case 'u': ar->nups = clvalue(f)->c.nupvalues; break;
      case 'n':
        ar->namewhat = (ci) ? getfuncname(L, ci, &ar->name) : nullptr;
        if (ar->namewhat == nullptr) {
          ar->namewhat = "";
          ar->name = nullptr;
        }
        break;
      case 'f':
        // After '>' f is the slot at the top itself, so this only puts the popped function back.
        setobj(L->top, f);
        incr_top(L);
        break;
      // An unknown letter makes the result 0, yet the remaining letters are still handled.
      default: status = 0;
    }
  }
  return status;
}
