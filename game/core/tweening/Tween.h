#pragma once
// A tween answers one question: the value at time t of a movement that
// starts at b, changes by c and lasts d. Keyframe animations ask it, with
// frame numbers as time, how a property moves to the next keyframe.

#include <memory>

class TLuaTable;

namespace QVR::Core::Tweening {

class Tween {
public:
    virtual ~Tween() = default;

    // The animated property served (property ids of Keyframe.h; 0 = all).
    int GetTargetProperty() const { return mTarget; }
    void SetTargetProperty(int target) { mTarget = target; }

    virtual float GetValue(float t, float b, float c, float d) const = 0;

    // The tween a table describes by its "type": "SimpleEase", "CustomEase",
    // "BezierEase" or "FunctionEase"; null for any other type.
    static std::unique_ptr<Tween> FromTable(TLuaTable& table);

protected:
    Tween() = default;
    // Reads "target" (truncated, default 0); a null table leaves 0.
    explicit Tween(TLuaTable* table);

private:
    int mTarget = 0;
};

}  // namespace QVR::Core::Tweening
