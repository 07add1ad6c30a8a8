// Buffered input streams over a chunk reader, and growable byte buffers.
#pragma once

#include "lua/lstate.h"

#define EOZ (-1)

struct ZIO {
  size_t n;  // bytes still unread in the current block
  const char* p;
  lua_Chunkreader reader;
  void* data;
  lua_State* L;
  // Pushed-back characters come out last in, first out, and before anything left in the block.
  int npushed;
  int pushed[2];
};

void luaZ_init(ZIO* z, lua_State* L, lua_Chunkreader reader, void* data);
int luaZ_fill(ZIO* z);
inline int zgetc(ZIO* z) {
  if (z->npushed) return z->pushed[--z->npushed];
  if (z->n > 0) {
    z->n--;
    // The cast keeps byte 0xFF at 255, so it cannot be mistaken for EOZ.
    return static_cast<unsigned char>(*z->p++);
  }
  return luaZ_fill(z);
}
// At most two characters may be waiting at once, the size of pushed.
inline void zungetc(ZIO* z, int c) { z->pushed[z->npushed++] = c; }
size_t luaZ_read(ZIO* z, void* b, size_t n);

struct Mbuffer {
  char* buffer;
  size_t size;
};

inline void luaZ_initbuffer(Mbuffer* b) {
  b->buffer = nullptr;
  b->size = 0;
}
char* luaZ_openspace(lua_State* L, Mbuffer* buff, size_t n);
inline void luaZ_freebuffer(lua_State* L, Mbuffer* b) {
  luaM_realloc(L, b->buffer, b->size, 0);
  // Resetting both fields lets luaZ_openspace use the buffer again.
  b->buffer = nullptr;
  b->size = 0;
}
