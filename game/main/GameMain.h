#pragma once
// The game's entry function and its main callback.

class TPlatform;

// Stores the game's identity in the settings store (callable before the
// engine exists).
void ApplyGameSettings();
// Stores the settings and runs the engine around GameMain. Returns the
// program's status: 0, or 1 when the main window could not be opened or the
// game's main script could not be run (the player was told so).
int GameEntry(const char* commandLine);
// The engine runs this once its services exist: sets up the display, the
// window types and the scripts, then runs the event loop until quit.
int GameMain(TPlatform* platform, const char* commandLine);
