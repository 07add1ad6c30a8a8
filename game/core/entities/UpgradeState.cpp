/*
 * Turns state text into its number by comparing it with fixed strings: "3" matches at index 2 and
 * returns 3.
 */
#include "game/core/entities/UpgradeState.h"

#include "base/TString.h"

namespace QVR::Core {

int ParseUpgradeState(const TString& text) {
    if (text == "not") return -1;
    static const char* const kStates[] = {"1", "2", "3", "4", "5"};
    for (int i = 0; i < 5; ++i)
        if (text == kStates[i]) return i + 1;
    return 0;
}

}  // namespace QVR::Core
