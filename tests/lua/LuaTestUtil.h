// A state with the standard libraries whose `print' writes into a string.
#pragma once

#include <string>

#include "lua/lauxlib.h"
#include "lua/lua.h"
#include "lua/lualib.h"

class LuaState {
 public:
  LuaState() {
    L = lua_open();
    luaopen_base(L);
    luaopen_table(L);
    luaopen_string(L);
    luaopen_math(L);
    lua_settop(L, 0);
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, &LuaState::Print, 1);
    lua_pushliteral(L, "print");
    lua_insert(L, -2);
    lua_settable(L, LUA_GLOBALSINDEX);
  }
  ~LuaState() { lua_close(L); }
  LuaState(const LuaState&) = delete;
  LuaState& operator=(const LuaState&) = delete;

  // Runs a chunk; returns what it printed, or "ERROR: " and the error message.
  std::string Run(const std::string& code, const char* name = "=test") {
    out.clear();
    int status = luaL_loadbuffer(L, code.data(), code.size(), name);
    if (status == 0) status = lua_pcall(L, 0, 0, 0);
    if (status != 0) {
      const char* msg = lua_tostring(L, -1);
      std::string r = out + "ERROR: " + (msg ? msg : "?");
      lua_pop(L, 1);
      return r;
    }
    return out;
  }

  // Evaluates an expression and returns print's rendering of its values.
  std::string Eval(const std::string& expr) {
    std::string r = Run("print(" + expr + ")");
    if (!r.empty() && r.back() == '\n') r.pop_back();
    return r;
  }

  lua_State* L;
  std::string out;

 private:
  static int Print(lua_State* L) {
    auto* self = static_cast<LuaState*>(lua_touserdata(L, lua_upvalueindex(1)));
    int n = lua_gettop(L);
    for (int i = 1; i <= n; i++) {
      if (i > 1) self->out += '\t';
      lua_pushliteral(L, "tostring");
      lua_gettable(L, LUA_GLOBALSINDEX);
      lua_pushvalue(L, i);
      lua_call(L, 1, 1);
      size_t len = lua_strlen(L, -1);
      const char* s = lua_tostring(L, -1);
      if (s) self->out.append(s, len);
      lua_pop(L, 1);
    }
    self->out += '\n';
    return 0;
  }
};
