/*
 * Computes a quadratic ease whose single amount blends between an even movement and a full
 * slow-down or speed-up.
 */
#include "game/core/tweening/SimpleEase.h"

#include <algorithm>

#include "script/TLuaObjectWrapper.h"

namespace QVR::Core::Tweening {

SimpleEase::SimpleEase(TLuaTable* table) : Tween(table) {
    if (table) mEase = std::clamp(static_cast<float>(table->GetNumber("ease", 0)), -1.0f, 1.0f);
}

float SimpleEase::GetValue(float t, float b, float c, float d) const {
    if (d <= 0) return 0;
    if (t <= 0) return b;
    const float f = t / d;
    if (f >= 1) return b + c;
    const float e = mEase;
    if (e == 0) return b + c * f;
    // Halfway (f = 0.5), e = 1 gives 0.5 * 1.5 = 0.75 of the change; e = -1 below gives 0.25.
    if (e > 0) return b + c * f * (e * (2 - f) + (1 - e));
    return b + c * f * (-e * f + (1 + e));
}

}  // namespace QVR::Core::Tweening
