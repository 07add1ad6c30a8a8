#pragma once
// The engine's main function: builds the platform, runs the game's main
// callback and tears everything down again.

#include "base/TString.h"

class TPlatform;
class TPlatformData;

// The game's main callback; its result is ignored.
using TGameMainFn = int (*)(TPlatform* platform, const char* commandLine);

// Runs the engine around `gameMain`. Returns the process status: 0, or 1
// when the main window could not be opened (the callback is then not run).
// A second start on the player data of a running one (unless allowMultiple)
// ends the process with status 0 before any log or window.
int PlatformMain(const char* commandLine, TGameMainFn gameMain, bool allowMultiple);

// Seeds the C library's generator from the clock and builds the platform
// layer; null when that fails.
TPlatformData* CreatePlatformData(const TString& commandLine, bool allowMultiple);

// The canonical form of a path (symbolic links and "." resolved); a trailing
// '/' is kept. A path that does not exist comes back unchanged.
TString ToShortPath(const TString& path);
