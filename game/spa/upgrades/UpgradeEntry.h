#pragma once
// One item of the upgrade catalogue. Levels and sublevels are zero-based
// and compared unsigned, so a negative one sorts after every real one.

#include <cstdint>

#include "base/TString.h"

namespace QVR::Tovereld2 {

struct UpgradeEntry {
    uint32_t level = 0;
    uint32_t sublevel = 0;
    // Place in the progress record's bought and variation arrays.
    int32_t index = 0;
    // String-table label; with "_desc" appended, the description's.
    TString title;
    // The entity's upgrade state once bought.
    int32_t state = 0;
    float cost = 0.0f;
    // 0: never recommended; lower goes first.
    uint32_t priority = 0;
    // An eco version is on sale beside the tech one; only then do the two
    // eco fields hold anything, and the eco price is above 0.
    bool hasEco = false;
    TString ecoTitle;
    float ecoCost = 0.0f;
};

}  // namespace QVR::Tovereld2
