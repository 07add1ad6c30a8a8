#pragma once
// The game's entry function and its main callback.

class TPlatform;

// Stores the game's identity in the settings store and runs the engine.
int GameEntry(const char* commandLine);
// The engine runs this once its services exist; the event loop lives here.
int GameMain(TPlatform* platform, const char* commandLine);
