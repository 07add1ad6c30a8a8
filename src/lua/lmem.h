// The block allocator behind every state's allocation function.
#pragma once

#include <cstddef>

// A state's blocks: small ones (up to 256 bytes) from per-size free lists
// carved out of large chunks; larger ones up to 16 MB rounded up to one of
// four sizes per power of two and, once freed, kept for the next block of
// that size (those above 32 KB only up to 16 MB in all); the rest straight
// from the general allocator. Closing the pool frees every chunk and every
// kept block. A pool serves one state and its threads: not thread-safe.
//
// In AddressSanitizer builds each block also carries a size record just
// before it: freeing or resizing with another size, or freeing twice, aborts
// with a message; kept blocks, the bytes past a block's size and the unused
// rest of a chunk are poisoned, so a stray access is reported.
struct LuaBlockPool;

LuaBlockPool* luaM_newpool();
void luaM_deletepool(LuaBlockPool* pool);
// The allocation function over a pool (its user value): a new block for a
// null block, the block's release (and null) for a new size of 0, else the
// block resized, its contents kept up to the smaller size; null when memory
// runs out, the old block then unchanged.
void* luaM_poolrealloc(void* pool, void* block, size_t oldsize, size_t newsize);
// Bytes of the freed blocks above 32 KB that the pool keeps.
size_t luaM_poolkeptlarge(const LuaBlockPool* pool);
