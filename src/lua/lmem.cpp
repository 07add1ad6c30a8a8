// The block allocator of the states (see lmem.h) and the memory front end.
//
// Most of what a script allocates (tables, strings, closures, upvalues) is
// small and short-lived: per-size free lists carved out of large chunks serve
// it at a fraction of the general allocator's cost. Larger blocks (node and
// array parts, long strings) are kept once freed, so that a table growing
// again after a collection finds its parts without the system mapping,
// clearing and unmapping fresh pages each time. Every caller passes a
// block's size along with it, so shipped blocks carry no header.
#include "lua/lmem.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lua/lstate.h"

#if defined(__SANITIZE_ADDRESS__)
#define QVR_LUA_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QVR_LUA_POISON 1
#endif
#endif
#ifdef QVR_LUA_POISON
#include <sanitizer/asan_interface.h>
#endif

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
constexpr size_t kChunkSize = 64 * 1024;

#ifdef QVR_LUA_POISON
// The size record before each block; it also keeps neighbouring blocks of a
// chunk apart, so running off a block's end is reported.
constexpr size_t kHead = kGrain;
constexpr size_t kFreed = ~static_cast<size_t>(0);
inline void poison(void* p, size_t n) { ASAN_POISON_MEMORY_REGION(p, n); }
inline void unpoison(void* p, size_t n) { ASAN_UNPOISON_MEMORY_REGION(p, n); }
#else
constexpr size_t kHead = 0;
inline void poison(void*, size_t) {}
inline void unpoison(void*, size_t) {}
#endif

struct FreeBlock {
  FreeBlock* next;
};

struct alignas(kGrain) Chunk {
  Chunk* next;
};

}  // namespace

struct LuaBlockPool {
  FreeBlock* free[kClasses];
  FreeBlock* rounded[kRoundedClasses];
  size_t keptLarge;  // bytes of freed blocks above kMediumMax on the lists
  char* bump;
  char* bumpEnd;
  Chunk* chunks;
};

namespace {

using Pool = LuaBlockPool;

// ---- the lists' links, which lie in poisoned blocks

inline FreeBlock* push(FreeBlock*& list, void* block) {
  FreeBlock* b = static_cast<FreeBlock*>(block);
  unpoison(b, sizeof(FreeBlock));
  b->next = list;
  poison(b, sizeof(FreeBlock));
  list = b;
  return b;
}

inline FreeBlock* pop(FreeBlock*& list) {
  FreeBlock* b = list;
  if (b != nullptr) {
    unpoison(b, sizeof(FreeBlock));
    list = b->next;
  }
  return b;
}

// ---- block sizes

inline size_t classof(size_t n) { return (n - 1) / kGrain; }
// The rounded class of a block of n bytes, kPoolMax < n <= kKeptMax, and its size.
inline size_t roundedclass(size_t n) {
  const size_t m = n - 1;
  const int b = 63 - __builtin_clzll(m);  // 8 for 257..512
  return static_cast<size_t>(b - 8) * 4 + ((m >> (b - 2)) & 3);
}
inline size_t roundedsize(size_t c) { return (4 + (c & 3) + 1) << ((c >> 2) + 6); }

// How a block of n bytes is kept: 0 in the chunks, 1 rounded, 2 by malloc alone.
inline int kindof(size_t n) { return n <= kPoolMax ? 0 : n <= kKeptMax ? 1 : 2; }

// The bytes a block of n bytes really has.
inline size_t capacity(size_t n) {
  switch (kindof(n)) {
    case 0: return (classof(n) + 1) * kGrain;
    case 1: return roundedsize(roundedclass(n));
    default: return n;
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

// ---- checks of sanitizer builds

#ifdef QVR_LUA_POISON
inline void sethead(void* block, size_t n) {
  char* head = static_cast<char*>(block) - kHead;
  unpoison(head, sizeof(n));
  memcpy(head, &n, sizeof(n));
  poison(head, kHead);
}

// The block's record must say what the caller says.
void checkhead(void* block, size_t n) {
  char* head = static_cast<char*>(block) - kHead;
  size_t stored;
  unpoison(head, sizeof(stored));
  memcpy(&stored, head, sizeof(stored));
  poison(head, kHead);
  if (stored == kFreed) {
    fprintf(stderr, "lua: block of %zu bytes at %p released twice\n", n, block);
    abort();
  }
  if (stored != n) {
    fprintf(stderr, "lua: block of %zu bytes at %p released as %zu\n", stored, block, n);
    abort();
  }
}

// A block handed out with n bytes: those open (and not zero, as fresh pages
// would be), the rest of its room closed.
inline void handout(void* block, size_t n, bool fill) {
  unpoison(block, n);
  if (fill) memset(block, 0xbe, n);
  poison(static_cast<char*>(block) + n, capacity(n) - n);
  sethead(block, n);
}

inline void takeback(void* block, size_t n) {
  sethead(block, kFreed);
  poison(block, capacity(n));
}
#else
inline void checkhead(void*, size_t) {}
inline void handout(void*, size_t, bool) {}
inline void takeback(void*, size_t) {}
#endif

// ---- small blocks

void* pool_get(Pool* pool, size_t n) {
  const size_t c = classof(n);
  if (FreeBlock* b = pop(pool->free[c])) return b;
  const size_t size = (c + 1) * kGrain;
  if (static_cast<size_t>(pool->bumpEnd - pool->bump) < kHead + size) {
    Chunk* chunk = static_cast<Chunk*>(malloc(kChunkSize));
    if (chunk == nullptr) return nullptr;
    chunk->next = pool->chunks;
    pool->chunks = chunk;
    pool->bump = reinterpret_cast<char*>(chunk + 1);
    pool->bumpEnd = reinterpret_cast<char*>(chunk) + kChunkSize;
    poison(pool->bump, static_cast<size_t>(pool->bumpEnd - pool->bump));
  }
  void* block = pool->bump + kHead;
  pool->bump += kHead + size;
  return block;
}

// ---- rounded blocks

void* rounded_get(Pool* pool, size_t n) {
  const size_t c = roundedclass(n);
  if (FreeBlock* b = pop(pool->rounded[c])) {
    if (n > kMediumMax) pool->keptLarge -= roundedsize(c);
    return b;
  }
  char* raw = static_cast<char*>(malloc(kHead + roundedsize(c)));
  return raw == nullptr ? nullptr : raw + kHead;
}

void rounded_put(Pool* pool, void* block, size_t n) {
  const size_t c = roundedclass(n);
  if (n > kMediumMax) {
    if (pool->keptLarge + roundedsize(c) > kKeptLimit) {
      free(static_cast<char*>(block) - kHead);
      return;
    }
    pool->keptLarge += roundedsize(c);
  }
  push(pool->rounded[c], block);
}

// ---- every block

void* block_get(Pool* pool, size_t n) {
  void* block;
  switch (kindof(n)) {
    case 0: block = pool_get(pool, n); break;
    case 1: block = rounded_get(pool, n); break;
    default: {
      char* raw = static_cast<char*>(malloc(kHead + n));
      block = raw == nullptr ? nullptr : raw + kHead;
      break;
    }
  }
  if (block != nullptr) handout(block, n, true);
  return block;
}

void block_put(Pool* pool, void* block, size_t n) {
  takeback(block, n);
  switch (kindof(n)) {
    case 0: push(pool->free[classof(n)], block); break;
    case 1: rounded_put(pool, block, n); break;
    default: free(static_cast<char*>(block) - kHead); break;
  }
}

}  // namespace

LuaBlockPool* luaM_newpool() {
  Pool* pool = static_cast<Pool*>(malloc(sizeof(Pool)));
  if (pool != nullptr) memset(static_cast<void*>(pool), 0, sizeof(Pool));
  return pool;
}

void luaM_deletepool(LuaBlockPool* pool) {
  if (pool == nullptr) return;
  for (Chunk* c = pool->chunks; c != nullptr;) {
    Chunk* next = c->next;
    unpoison(c, kChunkSize);
    free(c);
    c = next;
  }
  for (FreeBlock*& list : pool->rounded) {
    while (FreeBlock* b = pop(list)) free(reinterpret_cast<char*>(b) - kHead);
  }
  free(pool);
}

void* luaM_poolrealloc(void* ud, void* ptr, size_t osize, size_t nsize) {
  Pool* pool = static_cast<Pool*>(ud);
  if (ptr == nullptr) return nsize == 0 ? nullptr : block_get(pool, nsize);
  checkhead(ptr, osize);
  if (nsize == 0) {
    block_put(pool, ptr, osize);
    return nullptr;
  }
  if (sameblock(osize, nsize)) {
    handout(ptr, nsize, false);
    return ptr;
  }
  if (kindof(osize) == 2 && kindof(nsize) == 2) {
    char* raw = static_cast<char*>(realloc(static_cast<char*>(ptr) - kHead, kHead + nsize));
    if (raw == nullptr) return nullptr;
    handout(raw + kHead, nsize, false);
    return raw + kHead;
  }
  void* nb = block_get(pool, nsize);
  if (nb == nullptr) return nullptr;
  memcpy(nb, ptr, osize < nsize ? osize : nsize);
  block_put(pool, ptr, osize);
  return nb;
}

size_t luaM_poolkeptlarge(const LuaBlockPool* pool) { return pool->keptLarge; }

// ---- the memory front end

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
