// Creation and release of states and threads; the memory front end.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lua/llex.h"
#include "lua/lstate.h"

// ---- memory
//
// A state's small blocks (tables, strings, closures, upvalues: most of what a
// script allocates, and mostly short-lived) come from per-size free lists
// carved out of large chunks, at a fraction of the general allocator's cost.
// Larger blocks (node and array parts, long strings) are rounded up to one of
// four sizes per power of two and, once freed, kept on per-size lists for the
// next block of that size (the largest only up to a limit): a table that grows
// again after a collection then finds its parts without the system mapping,
// clearing and unmapping fresh pages each time.
// Every caller passes a block's size along with it, so blocks carry no header.
// Sanitizer builds use the general allocator instead, so that it still sees
// every block, and check those sizes with a header of their own.

namespace {

constexpr size_t kGrain = 16;  // keeps every block 16-byte aligned, as userdata wants
constexpr size_t kPoolMax = 256;
constexpr size_t kClasses = kPoolMax / kGrain;
// Blocks up to this size are rounded and kept once freed, without a limit
// (as small blocks are); larger ones up to kKeptMax within kKeptLimit bytes.
constexpr size_t kMediumMax = 32 * 1024;
constexpr size_t kKeptMax = 16 * 1024 * 1024;
constexpr size_t kKeptLimit = 16 * 1024 * 1024;
// Four sizes per power of two from kPoolMax to kKeptMax.
constexpr size_t kRoundedClasses = 4 * 16;

struct FreeBlock {
  FreeBlock* next;
};

struct alignas(kGrain) Chunk {
  Chunk* next;
};

struct Pool {
  FreeBlock* free[kClasses];
  FreeBlock* rounded[kRoundedClasses];
  size_t keptLarge;  // bytes of freed blocks above kMediumMax on the lists
  char* bump;
  char* bumpEnd;
  Chunk* chunks;
};

#ifndef QVR_SANITIZED
// The rounded class of a block of n bytes, kPoolMax < n <= kKeptMax, and its size.
inline size_t roundedclass(size_t n) {
  const size_t m = n - 1;
  const int b = 63 - __builtin_clzll(m);  // 8 for 257..512
  return static_cast<size_t>(b - 8) * 4 + ((m >> (b - 2)) & 3);
}
inline size_t roundedsize(size_t c) { return (4 + (c & 3) + 1) << ((c >> 2) + 6); }
#endif

Pool* pool_new() {
  Pool* pool = static_cast<Pool*>(malloc(sizeof(Pool)));
  if (pool != nullptr) memset(static_cast<void*>(pool), 0, sizeof(Pool));
  return pool;
}

void pool_delete(Pool* pool) {
  if (pool == nullptr) return;
  for (Chunk* c = pool->chunks; c != nullptr;) {
    Chunk* next = c->next;
    free(c);
    c = next;
  }
  for (FreeBlock*& list : pool->rounded) {
    while (FreeBlock* b = list) {
      list = b->next;
      free(b);
    }
  }
  free(pool);
}

#ifndef QVR_SANITIZED
constexpr size_t kChunkSize = 64 * 1024;

inline size_t classof(size_t n) { return (n - 1) / kGrain; }

void* pool_get(Pool* pool, size_t n) {
  const size_t c = classof(n);
  if (FreeBlock* b = pool->free[c]) {
    pool->free[c] = b->next;
    return b;
  }
  const size_t size = (c + 1) * kGrain;
  if (static_cast<size_t>(pool->bumpEnd - pool->bump) < size) {
    Chunk* chunk = static_cast<Chunk*>(malloc(kChunkSize));
    if (chunk == nullptr) return nullptr;
    chunk->next = pool->chunks;
    pool->chunks = chunk;
    pool->bump = reinterpret_cast<char*>(chunk + 1);
    pool->bumpEnd = reinterpret_cast<char*>(chunk) + kChunkSize;
  }
  void* block = pool->bump;
  pool->bump += size;
  return block;
}

inline void pool_put(Pool* pool, void* block, size_t n) {
  FreeBlock* b = static_cast<FreeBlock*>(block);
  const size_t c = classof(n);
  b->next = pool->free[c];
  pool->free[c] = b;
}

void* rounded_get(Pool* pool, size_t n) {
  const size_t c = roundedclass(n);
  if (FreeBlock* b = pool->rounded[c]) {
    pool->rounded[c] = b->next;
    if (n > kMediumMax) pool->keptLarge -= roundedsize(c);
    return b;
  }
  return malloc(roundedsize(c));
}

void rounded_put(Pool* pool, void* block, size_t n) {
  const size_t c = roundedclass(n);
  if (n > kMediumMax) {
    if (pool->keptLarge + roundedsize(c) > kKeptLimit) {
      free(block);
      return;
    }
    pool->keptLarge += roundedsize(c);
  }
  FreeBlock* b = static_cast<FreeBlock*>(block);
  b->next = pool->rounded[c];
  pool->rounded[c] = b;
}

// How a block of n bytes is kept: 0 in the chunks, 1 rounded, 2 by malloc alone.
inline int kindof(size_t n) { return n <= kPoolMax ? 0 : n <= kKeptMax ? 1 : 2; }

void* block_get(Pool* pool, size_t n) {
  switch (kindof(n)) {
    case 0: return pool_get(pool, n);
    case 1: return rounded_get(pool, n);
    default: return malloc(n);
  }
}

void block_put(Pool* pool, void* block, size_t n) {
  switch (kindof(n)) {
    case 0: pool_put(pool, block, n); break;
    case 1: rounded_put(pool, block, n); break;
    default: free(block); break;
  }
}

// Whether blocks of sizes a and b are the same block size.
inline bool sameblock(size_t a, size_t b) {
  const int k = kindof(a);
  if (k != kindof(b)) return false;
  switch (k) {
    case 0: return classof(a) == classof(b);
    case 1: return roundedclass(a) == roundedclass(b);
    default: return false;
  }
}

void* l_alloc(void* ud, void* ptr, size_t osize, size_t nsize) {
  Pool* pool = static_cast<Pool*>(ud);
  if (ptr == nullptr) return nsize == 0 ? nullptr : block_get(pool, nsize);
  if (nsize == 0) {
    block_put(pool, ptr, osize);
    return nullptr;
  }
  if (sameblock(osize, nsize)) return ptr;
  if (kindof(osize) == 2 && kindof(nsize) == 2) return realloc(ptr, nsize);
  void* nb = block_get(pool, nsize);
  if (nb == nullptr) return nullptr;
  memcpy(nb, ptr, osize < nsize ? osize : nsize);
  block_put(pool, ptr, osize);
  return nb;
}
#else
// Each block is preceded by its size, which must match what the caller says.
void* l_alloc(void*, void* ptr, size_t osize, size_t nsize) {
  char* head = nullptr;
  if (ptr != nullptr) {
    head = static_cast<char*>(ptr) - kGrain;
    size_t stored;
    memcpy(&stored, head, sizeof(stored));
    if (stored != osize) {
      fprintf(stderr, "lua: block of %zu bytes released as %zu\n", stored, osize);
      abort();
    }
  }
  if (nsize == 0) {
    free(head);
    return nullptr;
  }
  char* nb = static_cast<char*>(realloc(head, nsize + kGrain));
  if (nb == nullptr) return nullptr;
  memcpy(nb, &nsize, sizeof(nsize));
  return nb + kGrain;
}
#endif

}  // namespace

void luaM_toobig(lua_State* L) { luaG_runerror(L, "memory allocation error: block too big"); }

void* luaM_realloc(lua_State* L, void* block, lu_mem oldsize, lu_mem size) {
  global_State* g = G(L);
  if (size >= 4294967293u) luaM_toobig(L);
  void* nb = g->frealloc(g->ud, block, oldsize, size);
  if (nb == nullptr && size > 0) luaD_throw(L, LUA_ERRMEM);
  g->nblocks = g->nblocks - oldsize + size;
  return nb;
}

void* luaM_growaux(lua_State* L, void* block, int* size, int size_elem, int limit, const char* errormsg) {
  int newsize;
  if (*size >= limit / 2) {
    if (*size >= limit - 5) luaG_runerror(L, "%s", errormsg);
    newsize = limit;
  } else {
    newsize = (*size) * 2;
    if (newsize < 4) newsize = 4;
  }
  void* nb = luaM_realloc(L, block, static_cast<lu_mem>(*size) * size_elem,
                          static_cast<lu_mem>(newsize) * size_elem);
  *size = newsize;
  return nb;
}

static void stack_init(lua_State* L1, lua_State* L) {
  L1->stack = luaM_newvector(L, BASIC_STACK_SIZE + EXTRA_STACK, TValue);
  L1->stacksize = BASIC_STACK_SIZE + EXTRA_STACK;
  for (int i = 0; i < L1->stacksize; i++) setnilvalue(L1->stack + i);
  L1->top = L1->stack;
  L1->stack_last = L1->stack + (L1->stacksize - EXTRA_STACK) - 1;
  L1->base_ci = luaM_newvector(L, BASIC_CI_SIZE, CallInfo);
  L1->ci = L1->base_ci;
  L1->ci->state = CI_C;
  setnilvalue(L1->top++);  // the `function' slot of the base frame
  L1->base = L1->ci->base = L1->top;
  L1->ci->top = L1->top + LUA_MINSTACK;
  L1->ci->nresults = 0;
  L1->ci->tailcalls = 0;
  L1->ci->savedpc = nullptr;
  L1->size_ci = BASIC_CI_SIZE;
  L1->end_ci = L1->base_ci + L1->size_ci;
}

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
  luaS_resize(L, MINSTRTABSIZE);
  luaT_init(L);
  luaX_init(L);
  g->memerrmsg = luaS_newliteral(L, "not enough memory");
  luaS_fix(g->memerrmsg);
  g->GCthreshold = 4 * g->nblocks;
}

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
  pool_delete(static_cast<Pool*>(ud));
}

lua_State* luaE_newthread(lua_State* L) {
  lua_State* L1 = static_cast<lua_State*>(luaM_realloc(L, nullptr, 0, sizeof(lua_State)));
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
  lua_Alloc f = l_alloc;
  Pool* pool = pool_new();
  if (pool == nullptr) return nullptr;
  lua_State* L = static_cast<lua_State*>(f(pool, nullptr, 0, sizeof(lua_State)));
  global_State* g = static_cast<global_State*>(f(pool, nullptr, 0, sizeof(global_State)));
  if (L == nullptr || g == nullptr) {
    if (L != nullptr) f(pool, L, sizeof(lua_State), 0);
    if (g != nullptr) f(pool, g, sizeof(global_State), 0);
    pool_delete(pool);
    return nullptr;
  }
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
    L->ci = L->base_ci;
    L->base = L->top = L->ci->base;
    L->nCcalls = 0;
    G(L)->cstackerr = 0;
    G(L)->gcrunning = 0;
  } while (luaD_rawrunprotected(L, callallgcTM, nullptr) != 0);
  close_state(L);
}
