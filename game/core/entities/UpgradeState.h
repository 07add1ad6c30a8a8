#pragma once
// Upgrade states of level entities: -1 not owned yet ("not"), 0 as the level
// places it, 1 to 5 the states the upgrade catalogue sells.

class TString;

namespace QVR::Core {

// "not" gives -1, "1" to "5" give 1 to 5, any other text 0.
int ParseUpgradeState(const TString& text);

}  // namespace QVR::Core
