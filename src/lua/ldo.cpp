// Calls, protected calls and errors (as C++ exceptions), coroutines, chunk loading.
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>
#include <cstdint>
#include <cstdio>
#include <pthread.h>
#include <stdexcept>

#include "lua/lparser.h"
#include "lua/lstate.h"
#include "lua/lundump.h"
#include "lua/lzio.h"

static void seterrorobj(lua_State* L, int errcode, StkId oldtop) {
  switch (errcode) {
    case LUA_ERRMEM: setsvalue(oldtop, G(L)->memerrmsg); break;
    case LUA_ERRERR: setsvalue(oldtop, luaS_newliteral(L, "error in error handling")); break;
    case LUA_ERRSYNTAX:
    case LUA_ERRRUN: setobj(oldtop, L->top - 1); break;
    default: setnilvalue(oldtop); break;
  }
  L->top = oldtop + 1;
}

// Errors unwind as C++ exceptions, so that the destructors of native code between the
// error and the protected call run. When no such frame lies in between (only the
// interpreter's and its libraries' own frames, which hold nothing to destroy) the
// protected call is reached by a jump, which costs a fraction of an exception.
struct lua_longjmp {
  lua_longjmp* previous;
  jmp_buf b;
  volatile int status;
  int nforeign;
};

void luaD_throw(lua_State* L, int errcode) {
  lua_longjmp* lj = L->errorJmp;
  if (lj != nullptr) {
    if (G(L)->nforeign == lj->nforeign) {
      lj->status = errcode;
      _longjmp(lj->b, 1);
    }
    throw LuaException{errcode};
  }
  L->status = static_cast<lu_byte>(errcode);
  if (G(L)->panic) G(L)->panic(L);
  exit(EXIT_FAILURE);
}

int luaD_rawrunprotected(lua_State* L, Pfunc f, void* ud) {
  global_State* g = G(L);
  lua_longjmp lj;
  lj.status = 0;
  lj.previous = L->errorJmp;
  lj.nforeign = g->nforeign;
  int gcrunning = g->gcrunning;
  L->errorJmp = &lj;
  const char* volatile foreign = nullptr;  // what a native function's own exception said
  char what[160];
  if (_setjmp(lj.b) == 0) {
    try {
      f(L, ud);
    } catch (const LuaException& e) {
      lj.status = e.status;
    } catch (const std::bad_alloc&) {
      lj.status = LUA_ERRMEM;
    } catch (const std::exception& e) {
      // an exception of native code becomes an error of the protected call
      lj.status = LUA_ERRRUN;
      snprintf(what, sizeof(what), "%s", e.what());
      foreign = what;
    } catch (...) {
      lj.status = LUA_ERRRUN;
      foreign = "unknown";
    }
  }
  L->errorJmp = lj.previous;
  if (lj.status != 0) {
    g->nforeign = lj.nforeign;
    g->gcrunning = gcrunning;  // an error inside a finalizer ends the collection
    if (foreign != nullptr) {
      luaD_checkstack(L, 1);
      setsvalue(L->top, luaS_new(L, foreign));
      L->top++;
    }
  }
  return lj.status;
}

static void restore_stack_limit(lua_State* L) {
  if (L->size_ci > LUA_MAXCALLS) {
    int inuse = static_cast<int>(L->ci - L->base_ci);
    if (inuse + 1 < LUA_MAXCALLS) luaD_reallocCI(L, LUA_MAXCALLS);
  }
}

// ---- stack

static void correctstack(lua_State* L, TValue* oldstack) {
  L->top = (L->top - oldstack) + L->stack;
  for (GCObject* up = L->openupval; up != nullptr; up = up->next) {
    UpVal* uv = static_cast<UpVal*>(up);
    uv->v = (uv->v - oldstack) + L->stack;
  }
  for (CallInfo* ci = L->base_ci; ci <= L->ci; ci++) {
    ci->top = (ci->top - oldstack) + L->stack;
    ci->base = (ci->base - oldstack) + L->stack;
  }
  L->base = L->ci->base;
}

void luaD_reallocstack(lua_State* L, int newsize) {
  TValue* oldstack = L->stack;
  int realsize = newsize + 1 + EXTRA_STACK;
  luaM_reallocvector(L, L->stack, L->stacksize, realsize, TValue);
  for (int i = L->stacksize; i < realsize; i++) setnilvalue(L->stack + i);
  L->stacksize = realsize;
  L->stack_last = L->stack + newsize;
  correctstack(L, oldstack);
}

void luaD_reallocCI(lua_State* L, int newsize) {
  CallInfo* oldci = L->base_ci;
  luaM_reallocvector(L, L->base_ci, L->size_ci, newsize, CallInfo);
  L->size_ci = newsize;
  L->ci = (L->ci - oldci) + L->base_ci;
  L->end_ci = L->base_ci + L->size_ci;
}

void luaD_growstack(lua_State* L, int n) {
  if (n <= L->stacksize)
    luaD_reallocstack(L, 2 * L->stacksize);
  else
    luaD_reallocstack(L, L->stacksize + n + EXTRA_STACK);
}

static void luaD_growCI(lua_State* L) {
  if (L->size_ci > LUA_MAXCALLS) luaD_throw(L, LUA_ERRERR);  // overflow while handling overflow
  luaD_reallocCI(L, 2 * L->size_ci);
  if (L->size_ci > LUA_MAXCALLS) luaG_runerror(L, "stack overflow");
}

static inline CallInfo* next_ci(lua_State* L) {
  if (L->ci + 1 == L->end_ci) luaD_growCI(L);
  return ++L->ci;
}

// ---- hooks

void luaD_callhook(lua_State* L, int event, int line) {
  lua_Hook hook = L->hook;
  if (hook && L->allowhook) {
    ptrdiff_t top = savestack(L, L->top);
    ptrdiff_t ci_top = savestack(L, L->ci->top);
    lua_Debug ar;
    ar.event = event;
    ar.currentline = line;
    ar.i_ci = static_cast<int>(L->ci - L->base_ci);
    luaD_checkstack(L, LUA_MINSTACK);
    L->ci->top = L->top + LUA_MINSTACK;
    L->allowhook = 0;
    G(L)->nforeign++;
    (*hook)(L, &ar);
    G(L)->nforeign--;
    L->allowhook = 1;
    L->ci->top = restorestack(L, ci_top);
    L->top = restorestack(L, top);
  }
}

// ---- calls

static void adjust_varargs(lua_State* L, int nfixargs, StkId base) {
  int actual = static_cast<int>(L->top - base);
  if (actual < nfixargs) {
    luaD_checkstack(L, nfixargs - actual);
    for (; actual < nfixargs; ++actual) setnilvalue(L->top++);
  }
  actual -= nfixargs;
  Table* htab = luaH_new(L, actual, 1);
  for (int i = 0; i < actual; i++) setobj(luaH_setnum(L, htab, i + 1), L->top - actual + i);
  TValue nname;
  setsvalue(&nname, luaS_newliteral(L, "n"));
  setnvalue(luaH_set(L, htab, &nname), static_cast<lua_Number>(actual));
  L->top -= actual;
  sethvalue(L->top, htab);
  incr_top(L);
}

static StkId tryfuncTM(lua_State* L, StkId func) {
  const TValue* tm = luaT_gettmbyobj(L, func, TM_CALL);
  ptrdiff_t funcr = savestack(L, func);
  if (!ttisfunction(tm)) luaG_typeerror(L, func, "call");
  // open a hole in the stack at `func'
  for (StkId p = L->top; p > func; p--) setobj(p, p - 1);
  incr_top(L);
  func = restorestack(L, funcr);
  setobj(func, tm);
  return func;
}

StkId luaD_precall(lua_State* L, StkId func, int nresults) {
  if (!ttisfunction(func)) func = tryfuncTM(L, func);
  Closure* cl = clvalue(func);
  if (!cl->c.isC) {
    Proto* p = cl->l.p;
    ptrdiff_t funcr = savestack(L, func);
    if (L->stack_last - L->top <= p->maxstacksize) {
      luaD_growstack(L, p->maxstacksize);
      func = restorestack(L, funcr);
    }
    if (p->is_vararg) {
      adjust_varargs(L, p->numparams, func + 1);
      func = restorestack(L, funcr);
    } else if (L->top > func + 1 + p->numparams) {
      L->top = func + 1 + p->numparams;  // drop extra arguments
    }
    StkId base = func + 1;
    luaD_enterframe(L, next_ci(L), base, p, nresults);
    return base;
  }
  ptrdiff_t funcr = savestack(L, func);
  luaD_checkstack(L, LUA_MINSTACK);
  CallInfo* ci = next_ci(L);
  L->base = ci->base = restorestack(L, funcr) + 1;
  ci->top = L->top + LUA_MINSTACK;
  ci->state = CI_C;
  ci->nresults = nresults;
  ci->savedpc = nullptr;
  ci->tailcalls = 0;
  if (L->hookmask & LUA_MASKCALL) luaD_callhook(L, LUA_HOOKCALL, -1);
  CClosure* ccl = &clvalue(L->base - 1)->c;
  int n;
  if (ccl->trusted) {
    n = (*ccl->f)(L);
  } else {
    G(L)->nforeign++;
    n = (*ccl->f)(L);
    G(L)->nforeign--;
  }
  if (n < 0) return PRECALL_YIELD;
  luaD_poscall(L, nresults, L->top - n);
  return PRECALL_DONE;
}

void luaD_poscall(lua_State* L, int wanted, StkId firstResult) {
  if (L->hookmask & LUA_MASKRET) {
    ptrdiff_t fr = savestack(L, firstResult);
    luaD_callhook(L, LUA_HOOKRET, -1);
    firstResult = restorestack(L, fr);
  }
  StkId res = L->base - 1;
  L->ci--;
  L->base = L->ci->base;
  while (wanted != 0 && firstResult < L->top) {
    setobj(res, firstResult);
    res++;
    firstResult++;
    wanted--;
  }
  while (wanted-- > 0) setnilvalue(res++);
  L->top = res;
}

// The native stack of the running thread. Nested native calls and coroutine
// resumes are bounded by the room actually left on it, not by a count across
// threads: a chain of coroutines is as deep as the stack allows.
namespace {
struct CStack {
  uintptr_t low = 0, high = 0;
  size_t soft = 0, hard = 0;  // room below which an error is raised, resp. thrown bare
  bool known = false;
};
thread_local CStack tCStack;

const CStack& cstack() {
  CStack& cs = tCStack;
  if (!cs.known) {
    cs.known = true;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      void* addr = nullptr;
      size_t size = 0;
      if (pthread_attr_getstack(&attr, &addr, &size) == 0 && addr != nullptr && size > 0) {
        cs.low = reinterpret_cast<uintptr_t>(addr);
        cs.high = cs.low + size;
        // an error raised at the soft limit still runs its message formatting,
        // error handlers and unwinding above the hard one
        size_t reserve = size / 8;
        if (reserve < (256u << 10)) reserve = size / 2 < (256u << 10) ? size / 2 : (256u << 10);
        if (reserve > (1u << 20)) reserve = 1u << 20;
        cs.soft = reserve;
        cs.hard = reserve / 2;
      }
      pthread_attr_destroy(&attr);
    }
  }
  return cs;
}

// Bytes left below the caller's frame; SIZE_MAX when the stack is unknown
// (another stack than the thread's own, or no bounds available).
inline size_t cstackroom() {
  const CStack& cs = cstack();
  const uintptr_t sp = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  if (sp <= cs.low || sp >= cs.high) return SIZE_MAX;
  return sp - cs.low;
}
}  // namespace

static void ccall_enter(lua_State* L) {
  global_State* g = G(L);
  if (++L->nCcalls >= LUA_MAXCCALLS) {
    if (L->nCcalls == LUA_MAXCCALLS) {
      luaG_runerror(L, "C stack overflow");
    } else if (L->nCcalls >= LUA_MAXCCALLS + (LUA_MAXCCALLS >> 3)) {
      luaD_throw(L, LUA_ERRERR);
    }
  }
  const size_t room = cstackroom();
  const CStack& cs = tCStack;
  if (room >= cs.soft) {
    g->cstackerr = 0;
  } else if (room < cs.hard) {
    luaD_throw(L, LUA_ERRERR);
  } else if (!g->cstackerr) {
    g->cstackerr = 1;  // the handling of this error may go deeper, down to the hard limit
    luaG_runerror(L, "C stack overflow");
  }
}

static void ccall_leave(lua_State* L) { L->nCcalls--; }

void luaD_call(lua_State* L, StkId func, int nResults) {
  ccall_enter(L);  // an error unwinds to a protected call, which restores the counters
  StkId r = luaD_precall(L, func, nResults);
  if (r != PRECALL_DONE && r != PRECALL_YIELD) {
    L->ci->state |= CI_FRESH;
    luaV_execute(L);
  }
  ccall_leave(L);
}

int luaD_pcall(lua_State* L, Pfunc func, void* u, ptrdiff_t old_top, ptrdiff_t ef) {
  int oldnCcalls = L->nCcalls;
  ptrdiff_t old_ci = saveci(L, L->ci);
  lu_byte old_allowhooks = L->allowhook;
  ptrdiff_t old_errfunc = L->errfunc;
  L->errfunc = ef;
  int status = luaD_rawrunprotected(L, func, u);
  if (status != 0) {
    StkId oldtop = restorestack(L, old_top);
    luaF_close(L, oldtop);
    seterrorobj(L, status, oldtop);
    L->nCcalls = oldnCcalls;
    L->ci = restoreci(L, old_ci);
    L->base = L->ci->base;
    L->allowhook = old_allowhooks;
    restore_stack_limit(L);
  }
  L->errfunc = old_errfunc;
  return status;
}

// ---- coroutines

static void resume(lua_State* L, void* ud) {
  int nargs = *static_cast<int*>(ud);
  CallInfo* ci = L->ci;
  if (ci == L->base_ci) {
    StkId r = luaD_precall(L, L->top - (nargs + 1), LUA_MULTRET);
    if (r == PRECALL_DONE || r == PRECALL_YIELD) return;
    L->ci->state |= CI_FRESH;
    luaV_execute(L);
    return;
  }
  // resuming a native function that yielded: the arguments are its results
  ci->state &= ~CI_YIELD;
  luaD_poscall(L, ci->nresults, L->top - nargs);
  if (L->ci != L->base_ci) {
    if (ci->nresults >= 0) L->top = L->ci->top;
    luaV_execute(L);
  }
}

static int resume_error(lua_State* L, const char* msg) {
  L->top = L->ci->base;
  setsvalue(L->top, luaS_new(L, msg));
  incr_top(L);
  return LUA_ERRRUN;
}

int lua_resume(lua_State* L, int nargs) {
  if (L->ci == L->base_ci) {
    if (nargs >= L->top - L->base) return resume_error(L, "cannot resume dead coroutine");
  } else if (!(L->ci->state & CI_YIELD)) {
    return resume_error(L, "cannot resume non-suspended coroutine");
  }
  // each coroutine counts its own native calls; the stack bounds the nesting
  if (cstackroom() < tCStack.soft) return resume_error(L, "C stack overflow");
  lu_byte old_allowhooks = L->allowhook;
  L->nCcalls = 0;
  int status = luaD_rawrunprotected(L, resume, &nargs);
  if (status != 0) {
    L->ci = L->base_ci;  // the thread is dead
    L->base = L->ci->base;
    L->nCcalls = 0;
    luaF_close(L, L->base);
    seterrorobj(L, status, L->base);
    L->allowhook = old_allowhooks;
    restore_stack_limit(L);
  }
  return status;
}

int lua_yield(lua_State* L, int nresults) {
  CallInfo* ci = L->ci;
  if (L->nCcalls > 0) luaG_runerror(L, "attempt to yield across metamethod/C-call boundary");
  if (ci->state & CI_C) {
    if ((ci - 1) != L->base_ci && ((ci - 1)->state & CI_C)) luaG_runerror(L, "cannot yield a C function");
    if (L->top - nresults > ci->base) {
      for (int i = 0; i < nresults; i++) setobj(ci->base + i, L->top - nresults + i);
      L->top = ci->base + nresults;
    }
  }
  ci->state |= CI_YIELD;
  return -1;
}

// ---- chunk loading

struct SParser {
  ZIO* z;
  Mbuffer buff;
  Mbuffer wbuff;
  const char* name;
};

static void f_parser(lua_State* L, void* ud) {
  SParser* p = static_cast<SParser*>(ud);
  ZIO* z = p->z;
  bool wide = false;
  int c = zgetc(z);
  if (c == 0xFF) {
    int c2 = zgetc(z);
    if (c2 == 0xFE) {
      wide = true;
    } else {
      if (c2 != EOZ) zungetc(z, c2);
      zungetc(z, c);
    }
  } else if (c != EOZ) {
    zungetc(z, c);
  }
  Proto* tf;
  c = wide ? EOZ : zgetc(z);
  if (!wide && c != EOZ) zungetc(z, c);
  if (c == 27)
    tf = luaU_undump(L, z, &p->buff, p->name);
  else
    tf = luaY_parser(L, z, &p->buff, &p->wbuff, p->name, wide);
  Closure* cl = luaF_newLclosure(L, 0, gt(L));
  cl->l.p = tf;
  setclvalue(L->top, cl);
  incr_top(L);
}

int luaD_load(lua_State* L, ZIO* z, const char* name) {
  SParser p;
  p.z = z;
  p.name = name;
  luaZ_initbuffer(&p.buff);
  luaZ_initbuffer(&p.wbuff);
  luaC_checkGC(L);
  lu_mem old_blocks = G(L)->nblocks;
  int status = luaD_pcall(L, f_parser, &p, savestack(L, L->top), L->errfunc);
  luaZ_freebuffer(L, &p.buff);
  luaZ_freebuffer(L, &p.wbuff);
  if (status == 0) G(L)->GCthreshold += (G(L)->nblocks - old_blocks);
  return status;
}
