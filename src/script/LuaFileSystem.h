#pragma once
// Routes the files that scripts load (luaL_loadfile, loadfile, dofile, require)
// through the engine's virtual file system.

void UseEngineFilesForScripts();
