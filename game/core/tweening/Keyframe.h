#pragma once
// One keyframe of an animation: the frame it sits on, the property values
// it gives, an optional colour, visibility and draw mode, how angles turn
// towards the next keyframe, and the tweens that lead there.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/TMath.h"
#include "game/core/tweening/Tween.h"

namespace QVR::Core::Tweening {

// Animated properties. The grouped ids (0, 3, 4, 7) only name what a tween
// serves; keyframes hold values for the single ones.
enum AnimatedProperty : int {
    kPropertyAll = 0,
    kPropertyX = 1,
    kPropertyY = 2,
    kPropertyPosition = 3,  // x and y
    kPropertyScale = 4,     // scaleX and scaleY
    kPropertyScaleX = 5,
    kPropertyScaleY = 6,
    kPropertyRotation = 7,  // skewX and skewY
    kPropertySkewX = 8,     // degrees: angle of the y axis
    kPropertySkewY = 9,     // degrees: angle of the x axis
    kPropertyAlpha = 10,
    kPropertyColor = 11,
    kPropertyCount = 12,
};

// The value keyframe 0 takes for a property it does not give.
float DefaultPropertyValue(int property);

class Keyframe {
public:
    // Frame 0, nothing given.
    Keyframe() = default;
    Keyframe(const Keyframe&) = delete;
    Keyframe& operator=(const Keyframe&) = delete;

    // Reads one keyframe table. Values of -99999 and below count as not
    // given. Keyframe 0 gets the default of every value it lacks.
    explicit Keyframe(TLuaTable& table);

    bool HasValue(int property) const { return (mGiven >> property) & 1u; }
    float GetValue(int property) const { return mValues[property]; }
    // For the single properties 1, 2, 5, 6, 8, 9 and 10.
    void SetValue(int property, float value);
    // Gives every missing value (and the colour) its default.
    void FillDefaults();

    // Whether the keyframe takes part for a property: it gives a value, has
    // a colour (for 11), is blank, or has a tween for all properties. Every
    // keyframe takes part for 0.
    bool HasProperty(int property) const;
    // The first tween for the property or its group, else the first tween
    // for all properties; null when there is none.
    const Tween* GetTween(int property) const;
    void AddTween(std::unique_ptr<Tween> tween);
    const std::vector<std::unique_ptr<Tween>>& GetTweens() const { return mTweens; }

    bool blank = false;
    int rotateTimes = 0;
    int rotateDirection = 0;  // 0 the shorter way, 1 positive, other negative
    int index = 0;
    int blendMode = 0;
    std::optional<TVec4> color;

private:
    std::vector<std::unique_ptr<Tween>> mTweens;
    bool mHasTweenForAll = false;
    uint32_t mGiven = 0;
    float mValues[kPropertyCount] = {};
};

}  // namespace QVR::Core::Tweening
