#pragma once
// What "scripts/activities/activities.lua" says of one activity, and what a
// running activity was started as.

#include <cstdint>

#include "base/TString.h"

namespace QVR::Core {

struct ActivityDescription {
    TString script;
    // A level's "readableKey", else the factory name; the description's name.
    TString readableKey;
    // "BaseLevel" for every level.
    TString factoryName;
    int32_t flag = 1;
    // A level's place among the descriptions read before it; 0 otherwise.
    int32_t levelIndex = 0;
    // The activity's table in "scripts/activities/activityinitialization.lua".
    TString propsTable;
    // Levels only.
    TString introductionStory;
    TString startingMiniGame;
    int16_t dressDetail = -1;
    int16_t colorSwatch = -1;

    const TString& GetIntroductionStory() const { return introductionStory; }
};

struct RunningActivity {
    int32_t levelIndex = 0;
    int32_t sublevel = 0;
    // The description name it was started by.
    TString name;
};

}  // namespace QVR::Core
