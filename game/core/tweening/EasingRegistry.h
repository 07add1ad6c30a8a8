#pragma once
// Named easing functions, (t, b, c, d) -> value, shared by every FunctionEase.
// The table is filled by static initialisers before main and only read after.

#include <map>

#include "base/TString.h"

namespace QVR::Core::Tweening {

// Named tuning values of a FunctionEase ("overshootAmount", ...).
using EasingParams = std::map<TString, float>;

// params is null when the ease has none.
using EasingFunction = float (*)(float t, float b, float c, float d, const EasingParams* params);

// False, and nothing changes, when the name is taken.
bool RegisterEasingFunction(const TString& name, EasingFunction function);
// Null when the name is not registered.
EasingFunction FindEasingFunction(const TString& name);
const std::map<TString, EasingFunction>& GetEasingFunctions();

}  // namespace QVR::Core::Tweening
