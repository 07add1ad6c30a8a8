#pragma once
// The mixer's conveyor settings, from the level's "conveyorBelt" table.

#include <cstdint>

#include "base/TString.h"

namespace QVR::MixerMinigame {

struct ConveyorSettings {
    TString tileTexture, bottleTexture, bottleContentTexture, slideTexture;
    // dispenserPos: the y where a bottle waits to be filled; slideFinalY:
    // the y of the lowest bottle of the stack.
    float dispenserPos = 0, slideX = 0, slideY = 0, slideFinalY = 0;
    float conveyorSpeed = 0;
    // Bottles per stack before it starts again at the bottom.
    uint32_t maxBottles = 0;
};

}  // namespace QVR::MixerMinigame
