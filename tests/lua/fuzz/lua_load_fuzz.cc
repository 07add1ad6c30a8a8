// libFuzzer target: the chunk loader, the lexer and the parser must fail cleanly on any
// input. A chunk that loads dumps and loads again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "lua/lauxlib.h"
#include "lua/lua.h"

namespace {

int Writer(lua_State*, const void* p, size_t sz, void* ud) {
  static_cast<std::string*>(ud)->append(static_cast<const char*>(p), sz);
  return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lua_State* L = lua_open();
  if (L == nullptr) return 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  if (luaL_loadbuffer(L, bytes, size, "=fuzz") == 0) {
    std::string dumped;
    if (lua_dump(L, Writer, &dumped)) {
      lua_settop(L, 0);
      if (luaL_loadbuffer(L, dumped.data(), dumped.size(), "=again") != 0) __builtin_trap();
    }
  }
  lua_close(L);
  return 0;
}
