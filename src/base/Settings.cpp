/*
 * Holds the process-wide settings as text pairs in a map created on first use. SetConfig stores a
 * pair before calling the hook, so a hook that reads the setting sees the new value.
 */
#include <cstdlib>
#include <map>

#include "base/TPlatform.h"

namespace {

std::map<TString, TString>& Store() {
    static std::map<TString, TString> store;
    return store;
}

TPlatform::SettingHook& Hook() {
    static TPlatform::SettingHook hook;
    return hook;
}

bool gLegacyLineWrap = false;

}  // namespace

void TPlatform::SetConfig(const TString& key, const TString& value) {
    Store()[key] = value;
    // Setting the key turns the flag on whatever the value, and ClearConfig does not turn it off.
    if (key == TString("legacylinewrap")) gLegacyLineWrap = true;
    if (Hook()) Hook()(key, value);
}

TString TPlatform::GetConfig(const TString& key, const TString& def) {
    const auto& store = Store();
    auto it = store.find(key);
    return it == store.end() ? def : it->second;
}

// A missing key or text without a leading number, such as "true", counts as 0 and so as off.
bool TPlatform::IsEnabled(const TString& key) { return atoi(GetConfig(key, TString()).CStr()) != 0; }

void TPlatform::ClearConfig() { Store().clear(); }

void TPlatform::SetSettingChangedHook(SettingHook hook) { Hook() = std::move(hook); }

bool IsLegacyLineWrap() { return gLegacyLineWrap; }

void ResetLegacyLineWrapForTest() { gLegacyLineWrap = false; }
