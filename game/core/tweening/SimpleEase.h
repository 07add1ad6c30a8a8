#pragma once
// One "ease" amount in -1..1: 0 moves evenly, positive values slow down
// towards the end, negative ones speed up.

#include "game/core/tweening/Tween.h"

namespace QVR::Core::Tweening {

class SimpleEase : public Tween {
public:
    // Reads "target" and "ease" (default 0, clamped to -1..1); null: defaults.
    explicit SimpleEase(TLuaTable* table = nullptr);

    float GetEase() const { return mEase; }
    // 0 for d <= 0; b before the start and b + c from the end on.
    float GetValue(float t, float b, float c, float d) const override;

private:
    float mEase = 0;
};

}  // namespace QVR::Core::Tweening
