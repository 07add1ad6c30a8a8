// Command-line runner for the engine's script language: runs a script file, or
// prints the listing of its compiled functions.
#include <cstdio>
#include <cstring>

#include "lua/lauxlib.h"
#include "lua/lprint.h"
#include "lua/lua.h"
#include "lua/lualib.h"

static void usage() {
  fprintf(stderr,
          "usage: qvrlua [-l] [-L] script [args]\n"
          "  -l  print the listing of the script's functions instead of running it\n"
          "  -L  the same, with constants, locals and upvalues\n");
}

int main(int argc, char** argv) {
  int listing = 0;
  int i = 1;
  // A lone "-" is not an option: it ends the loop and is taken as the script name.
  for (; i < argc && argv[i][0] == '-' && argv[i][1] != '\0'; i++) {
    if (strcmp(argv[i], "-l") == 0) {
      listing = 1;
    } else if (strcmp(argv[i], "-L") == 0) {
      listing = 2;
    } else if (strcmp(argv[i], "--") == 0) {
      // The break skips the loop's own i++, so step past "--" here; the next argument is the
      // script even if it starts with a dash.
      i++;
      break;
    } else {
      usage();
      return 1;
    }
  }
  if (i >= argc) {
    usage();
    return 1;
  }
  const char* script = argv[i];
  lua_State* L = lua_open();
  if (L == nullptr) {
    fprintf(stderr, "qvrlua: cannot create state: not enough memory\n");
    return 1;
  }
  luaopen_base(L);
  luaopen_table(L);
  luaopen_string(L);
  luaopen_math(L);
  lua_settop(L, 0);

  // the script's arguments, with the script name at index 0
  lua_newtable(L);
  for (int j = i; j < argc; j++) {
    lua_pushstring(L, argv[j]);
    lua_rawseti(L, -2, j - i);
  }
  lua_pushliteral(L, "n");
  // n leaves out the script name: for "qvrlua -l a.lua x y", argc is 5 and i is 2, so n is 2.
  lua_pushnumber(L, argc - i - 1);
  lua_rawset(L, -3);
  lua_pushliteral(L, "arg");
  // Moves the key below the table, since lua_settable expects the value on top.
  lua_insert(L, -2);
  lua_settable(L, LUA_GLOBALSINDEX);

  // Only compiles the script, leaving a function or an error message on the stack.
  int status = luaL_loadfile(L, script);
  if (status == 0 && listing) {
    lua_printfunction(L, stdout, listing == 2);
    lua_close(L);
    return 0;
  }
  if (status == 0) status = lua_pcall(L, 0, 0, 0);
  if (status != 0) {
    // The text belongs to the Lua state, so print it before lua_close.
    const char* msg = lua_tostring(L, -1);
    fflush(stdout);
    fprintf(stderr, "qvrlua: %s\n", msg ? msg : "(error object is not a string)");
  }
  fflush(stdout);
  lua_close(L);
  return status == 0 ? 0 : 1;
}
