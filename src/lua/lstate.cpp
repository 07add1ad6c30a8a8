// Creation and release of states and threads.
#include <cstring>

#include "lua/llex.h"
#include "lua/lmem.h"
#include "lua/lstate.h"

// Builds the stack and call records of L1, allocating through L; for the main thread both are the
// same state. With 45 basic and 5 extra slots the stack has 50, and stack_last is slot 44, which
// leaves five above it in reserve.
static void stack_init(lua_State* L1, lua_State* L) {
  L1->stack = luaM_newvector(L, BASIC_STACK_SIZE + EXTRA_STACK, TValue);
  // Recorded before the next allocation, which may throw, so that a later release passes the right
  // size.
  L1->stacksize = BASIC_STACK_SIZE + EXTRA_STACK;
  for (int i = 0; i < L1->stacksize; i++) setnilvalue(L1->stack + i);
  L1->top = L1->stack;
  L1->stack_last = L1->stack + (L1->stacksize - EXTRA_STACK) - 1;
  L1->base_ci = luaM_newvector(L, BASIC_CI_SIZE, CallInfo);
  L1->ci = L1->base_ci;
  L1->ci->state = CI_C;
  // curr_func reads base - 1, so even the base frame needs a slot there.
  setnilvalue(L1->top++);  // the `function' slot of the base frame
  L1->base = L1->ci->base = L1->top;
  L1->ci->top = L1->top + LUA_MINSTACK;
  L1->ci->nresults = 0;
  L1->ci->tailcalls = 0;
  L1->ci->savedpc = nullptr;
  L1->size_ci = BASIC_CI_SIZE;
  L1->end_ci = L1->base_ci + L1->size_ci;
}

// Null pointers and zero sizes let the release code run on a state whose stack_init did not
// finish. The object header and l_G are left to the caller.
static void preinit_state(lua_State* L) {
  L->stack = nullptr;
  L->stacksize = 0;
  L->top = L->base = nullptr;
  L->ci = L->base_ci = L->end_ci = nullptr;
  L->size_ci = 0;
  L->nCcalls = 0;
  L->errorJmp = nullptr;
  L->status = 0;
  L->hook = nullptr;
  L->hookmask = 0;
  L->hookinit = 0;
  L->allowhook = 1;
  L->basehookcount = 0;
  L->hookcount = 0;
  L->openupval = nullptr;
  L->gclist = nullptr;
  L->errfunc = 0;
  setnilvalue(gt(L));
}

static void f_luaopen(lua_State* L, void*) {
  global_State* g = G(L);
  stack_init(L, L);
  // the default metatable is its own metatable
  g->defmeta = nullptr;
  // defmeta is still null while this table is made, so its metatable is set by hand.
  Table* dm = luaH_new(L, 0, 0);
  dm->metatable = dm;
  g->defmeta = dm;
  for (int t = 1; t < NUM_TAGS; t++) {
    Table* mt = luaH_new(L, 0, 0);
    mt->metatable = dm;
    g->mt[t] = mt;
    sethvalue(&g->mtv[t], mt);
  }
  sethvalue(gt(L), luaH_new(L, 0, 4));
  sethvalue(registry(L), luaH_new(L, 4, 4));
  // The string table starts with no buckets, so they must exist before the first string is
  // created.
  luaS_resize(L, MINSTRTABSIZE);
  luaT_init(L);
  luaX_init(L);
  // Created now and fixed against collection, so that reporting exhausted memory needs no new
  // string.
  g->memerrmsg = luaS_newliteral(L, "not enough memory");
  luaS_fix(g->memerrmsg);
  // Ends the ban on collection set in lua_open: with 10000 bytes in use, the first one comes at
  // 40000.
  g->GCthreshold = 4 * g->nblocks;
}

// Upvalues are closed while the stack still exists, and objects are freed before the arrays. L and
// g go last, through a copied allocator pointer because g holds the original, and then the pool
// that supplied them.
static void close_state(lua_State* L) {
  global_State* g = G(L);
  luaF_close(L, L->stack);
  luaC_freeall(L);
  luaM_freearray(L, g->strt.hash, g->strt.size, GCObject*);
  luaM_realloc(L, g->Mbuffer, g->Mbuffsize, 0);
  luaM_freearray(L, L->base_ci, L->size_ci, CallInfo);
  luaM_freearray(L, L->stack, L->stacksize, TValue);
  lua_Alloc f = g->frealloc;
  void* ud = g->ud;
  f(ud, L, sizeof(lua_State), 0);
  f(ud, g, sizeof(global_State), 0);
  luaM_deletepool(static_cast<LuaBlockPool*>(ud));
}

lua_State* luaE_newthread(lua_State* L) {
  lua_State* L1 = static_cast<lua_State*>(luaM_realloc(L, nullptr, 0, sizeof(lua_State)));
  // Linked first, so that if stack_init throws, the collector already knows the thread.
  luaC_link(L, L1, LUA_TTHREAD);
  preinit_state(L1);
  L1->l_G = L->l_G;
  stack_init(L1, L);
  setobj(gt(L1), gt(L));
  return L1;
}

void luaE_freethread(lua_State* L, lua_State* L1) {
  luaM_freearray(L, L1->base_ci, L1->size_ci, CallInfo);
  luaM_freearray(L, L1->stack, L1->stacksize, TValue);
  luaM_free(L, L1, sizeof(lua_State));
}

static int default_panic(lua_State*) { return 0; }

lua_State* lua_open(void) {
  lua_Alloc f = luaM_poolrealloc;
  LuaBlockPool* pool = luaM_newpool();
  if (pool == nullptr) return nullptr;
  lua_State* L = static_cast<lua_State*>(f(pool, nullptr, 0, sizeof(lua_State)));
  global_State* g = static_cast<global_State*>(f(pool, nullptr, 0, sizeof(global_State)));
  if (L == nullptr || g == nullptr) {
    if (L != nullptr) f(pool, L, sizeof(lua_State), 0);
    if (g != nullptr) f(pool, g, sizeof(global_State), 0);
    luaM_deletepool(pool);
    return nullptr;
  }
  // Zeroing also gives the object lists and the scratch buffer the null values close_state needs
  // if opening fails early.
  memset(static_cast<void*>(g), 0, sizeof(global_State));
  L->next = nullptr;
  L->tt = LUA_TTHREAD;
  L->marked = 0;
  preinit_state(L);
  L->l_G = g;
  g->frealloc = f;
  g->ud = pool;
  g->mainthread = L;
  g->panic = default_panic;
  g->strt.size = 0;
  g->strt.nuse = 0;
  g->strt.hash = nullptr;
  setnilvalue(registry(L));
  for (int i = 0; i < NUM_TAGS; i++) {
    g->mt[i] = nullptr;
    setnilvalue(&g->mtv[i]);
  }
  setnilvalue(gkey(g->dummynode));
  setnilvalue(gval(g->dummynode));
  setgnext(g->dummynode, nullptr);
  // These two blocks did not go through luaM_realloc, so they are counted by hand.
  g->nblocks = sizeof(lua_State) + sizeof(global_State);
  g->GCthreshold = ~static_cast<lu_mem>(0);  // no collection while the state is built
  if (luaD_rawrunprotected(L, f_luaopen, nullptr) != 0) {
    close_state(L);
    return nullptr;
  }
  return L;
}

static void callallgcTM(lua_State* L, void*) { luaC_callallgcTM(L); }

void lua_close(lua_State* L) {
  L = G(L)->mainthread;
  luaF_close(L, L->stack);
  // every pending finalizer runs, even when one of them fails
  do {
    // A failed finalizer can leave the frame and counters as they were in mid-call, so each round
    // restarts from the base frame.
    L->ci = L->base_ci;
    L->base = L->top = L->ci->base;
    L->nCcalls = 0;
    G(L)->cstackerr = 0;
    G(L)->gcrunning = 0;
  } while (luaD_rawrunprotected(L, callallgcTM, nullptr) != 0);
  close_state(L);
}
