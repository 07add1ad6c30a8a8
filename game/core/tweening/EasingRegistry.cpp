#include "game/core/tweening/EasingRegistry.h"

namespace QVR::Core::Tweening {

namespace {

// Built on first use: registrations run from static initialisers of other
// files, in no fixed order.
std::map<TString, EasingFunction>& Table() {
    static std::map<TString, EasingFunction> table;
    return table;
}

}  // namespace

bool RegisterEasingFunction(const TString& name, EasingFunction function) {
    if (!function) return false;
    return Table().emplace(name, function).second;
}

EasingFunction FindEasingFunction(const TString& name) {
    const auto& table = Table();
    const auto it = table.find(name);
    return it == table.end() ? nullptr : it->second;
}

const std::map<TString, EasingFunction>& GetEasingFunctions() { return Table(); }

}  // namespace QVR::Core::Tweening
