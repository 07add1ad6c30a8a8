#pragma once
// Held over a whole program run inside a test's process: puts back what the
// run leaves in process-wide records that a real process ends with, so the
// next start in the process begins as a fresh program would.

#include "game/spa/upgrades/UpgradeRegistry.h"
#include "support/CheatSwitch.h"
#include "support/LevelConfigSnapshot.h"

class FreshStart {
public:
    FreshStart() = default;
    ~FreshStart() {
        SwitchCheatsOff();
        // The game window reads the shop's catalogue on its first open.
        QVR::Tovereld2::UpgradeRegistry::Instance().Clear();
    }
    FreshStart(const FreshStart&) = delete;
    FreshStart& operator=(const FreshStart&) = delete;

private:
    // What the levels' configuration scripts set.
    LevelConfigSnapshot mLevelConfigs;
};
