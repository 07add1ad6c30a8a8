/*
 * Makes Lua load script files through the engine's file layer by handing its loader three
 * callbacks; a read count of zero or below reaches Lua as 0 bytes.
 */
#include "script/LuaFileSystem.h"

#include "fs/TFile.h"
#include "lua/lauxlib.h"

namespace {

void* OpenScriptFile(const char* path, int mode) { return OpenFile(path, mode); }

size_t ReadScriptFile(void* file, void* buffer, size_t size) {
  int n = FileRead(static_cast<TFile*>(file), buffer, static_cast<int>(size));
  return n > 0 ? static_cast<size_t>(n) : 0;
}

void CloseScriptFile(void* file) { CloseFile(static_cast<TFile*>(file)); }

const luaL_FileSystem kEngineFiles = {OpenScriptFile, ReadScriptFile, CloseScriptFile};

}  // namespace

void UseEngineFilesForScripts() { luaL_setfilesystem(&kEngineFiles); }
