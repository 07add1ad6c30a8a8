#pragma once
// The platform facade. This header holds the process-wide settings store;
// the rest of the facade joins it as the platform layer grows.

#include <functional>

#include "core/TString.h"

class TPlatform {
public:
    // Settings store: one process-wide key -> value table.
    static void SetConfig(const TString& key, const TString& value);
    static TString GetConfig(const TString& key, const TString& def = TString());
    static bool IsEnabled(const TString& key);
    // Empties the store (the facade's destructor does this at shutdown).
    static void ClearConfig();
    // The facade's change hook, run by SetConfig once the facade exists.
    using SettingHook = std::function<void(const TString& key, const TString& value)>;
    static void SetSettingChangedHook(SettingHook hook);
};

// Process-wide legacy line-wrap flag of the text layout: switched on by any
// write of "legacylinewrap", never off again.
bool IsLegacyLineWrap();
void ResetLegacyLineWrapForTest();
