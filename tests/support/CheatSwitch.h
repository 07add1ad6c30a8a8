#pragma once
// Cheat mode is a record of the whole process: a test that switched it on
// (or a program run in the test's process) puts it back as a fresh process
// has it, off and not available.

#include "game/core/object/CheatMode.h"

inline void SwitchCheatsOff() {
    QVR::Core::CheatMode& cheats = QVR::Core::CheatMode::Instance();
    if (cheats.IsActive()) {
        cheats.SetAvailable(true);
        cheats.Toggle();
    }
    cheats.SetAvailable(false);
}
