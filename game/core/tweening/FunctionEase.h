#pragma once
// A tween that runs one of the registered easing functions by name
// ("Cubic::easeIn", ...). It adds no guards of its own: functions such as
// Back and Elastic overshoot, and all of them go on past t = d.

#include "game/core/tweening/EasingRegistry.h"
#include "game/core/tweening/Tween.h"

namespace QVR::Core::Tweening {

class FunctionEase : public Tween {
public:
    // Reads "target", "functionName" (default "Linear"), "easingMethod"
    // (default "easeOut") and "params" (name = number pairs). A name that is
    // not registered leaves the linear function. Null: the defaults.
    explicit FunctionEase(TLuaTable* table = nullptr);

    float GetValue(float t, float b, float c, float d) const override;

    EasingFunction GetFunction() const { return mFunction; }
    const EasingParams& GetParams() const { return mParams; }

private:
    EasingFunction mFunction;
    EasingParams mParams;
};

}  // namespace QVR::Core::Tweening
