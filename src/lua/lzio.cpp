/*
 * Refills a stream from its reader callback one block at a time, copies bytes out across block
 * boundaries, and grows scratch buffers on request.
 */
#include "lua/lzio.h"

#include <cstring>

void luaZ_init(ZIO* z, lua_State* L, lua_Chunkreader reader, void* data) {
  z->reader = reader;
  z->data = data;
  z->n = 0;
  z->p = nullptr;
  z->L = L;
  z->npushed = 0;
}

int luaZ_fill(ZIO* z) {
  size_t size;
  G(z->L)->nforeign++;
  const char* buff = z->reader(z->L, z->data, &size);
  G(z->L)->nforeign--;
  if (buff == nullptr || size == 0) return EOZ;
  // The first byte is returned at once, so it is not counted as unread: a 5-byte block leaves n at
  // 4.
  z->n = size - 1;
  z->p = buff;
  return static_cast<unsigned char>(*(z->p++));
}

size_t luaZ_read(ZIO* z, void* b, size_t n) {
  char* out = static_cast<char*>(b);
  while (n) {
    if (z->npushed) {
      *out++ = static_cast<char>(z->pushed[--z->npushed]);
      n--;
      continue;
    }
    if (z->n == 0) {
      int c = luaZ_fill(z);
      if (c == EOZ) return n;  // bytes missing
      *out++ = static_cast<char>(c);
      n--;
      continue;
    }
    size_t m = (n <= z->n) ? n : z->n;
    memcpy(out, z->p, m);
    z->n -= m;
    z->p += m;
    out += m;
    n -= m;
  }
  return 0;
}

char* luaZ_openspace(lua_State* L, Mbuffer* buff, size_t n) {
  if (n > buff->size) {
    // A first request for 10 bytes allocates 32, so later requests up to 32 reuse the same memory.
    if (n < 32) n = 32;
    buff->buffer = static_cast<char*>(luaM_realloc(L, buff->buffer, buff->size, n));
    buff->size = n;
  }
  return buff->buffer;
}
