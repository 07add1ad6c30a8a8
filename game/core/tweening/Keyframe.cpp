/*
 * Reads a keyframe from a script table and answers what it says about a property. Values sit in an
 * array indexed by property id, with a bit in mGiven marking those really given, so a given 0
 * differs from a missing value. Tweens are owned here in the order added, and that order decides
 * which one GetTween returns.
 */
#include "game/core/tweening/Keyframe.h"

#include <algorithm>

#include "game/core/tweening/ScriptTables.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Core::Tweening {

namespace {

constexpr double kNotGiven = -99999.0;
// Frame numbers stay far enough inside the int range for frame arithmetic.
constexpr int kFrameLimit = 1 << 29;
// The cut-off lies one above the marker, so the comparison does not hinge on an exact match;
// -99998 itself still counts as given.
constexpr double kLowestGiven = -99998.0;

const struct {
    int property;
    const char* key;
} kValueKeys[] = {
    {kPropertyX, "x"},         {kPropertyY, "y"},         {kPropertyScaleX, "scaleX"}, {kPropertyScaleY, "scaleY"},
    {kPropertySkewX, "skewX"}, {kPropertySkewY, "skewY"}, {kPropertyAlpha, "alpha"},
};

// The single properties whose tween may be given for their group.
int GroupOf(int property) {
    switch (property) {
        case kPropertyX:
        case kPropertyY:
            return kPropertyPosition;
        case kPropertyScaleX:
        case kPropertyScaleY:
            return kPropertyScale;
        case kPropertySkewX:
        case kPropertySkewY:
            return kPropertyRotation;
        default:
            return -1;
    }
}

}  // namespace

float DefaultPropertyValue(int property) {
    switch (property) {
        case kPropertyScaleX:
        case kPropertyScaleY:
        case kPropertyAlpha:
            return 1.0f;
        default:
            return 0.0f;
    }
}

Keyframe::Keyframe(TLuaTable& table) {
    rotateDirection = TruncateToInt(table.GetNumber("rotateDirection", 0));
    rotateTimes = TruncateToInt(table.GetNumber("rotateTimes", 0));
    blank = table.GetBool("blank", false);
    blendMode = TruncateToInt(table.GetNumber("blendMode", 0));
    for (const auto& entry : kValueKeys) {
        const double v = table.GetNumber(entry.key, kNotGiven);
        if (v >= kLowestGiven) SetValue(entry.property, static_cast<float>(v));
    }
    if (std::unique_ptr<TLuaTable> c{table.GetTable("color")}) {
        // Missing channels read as 1, and alpha is fixed at 1.
        color = TVec4(static_cast<float>(c->GetNumber("red", 1.0)), static_cast<float>(c->GetNumber("green", 1.0)),
                      static_cast<float>(c->GetNumber("blue", 1.0)), 1.0f);
    }
    // With both limits at 2^29, the distance between two keyframes is at most 2^30 and fits an
    // int.
    index = std::clamp(TruncateToInt(table.GetNumber("index", 0)), -kFrameLimit, kFrameLimit);
    // Must follow the reading of values and colour, as it fills only what is still missing. A
    // table without "index" is keyframe 0 too.
    if (index == 0) FillDefaults();
    if (std::unique_ptr<TLuaTable> tweens{table.GetTable("tweens")}) {
        ForEachSubTable(*tweens, [this](TLuaTable& t) {
            if (auto tween = Tween::FromTable(t)) AddTween(std::move(tween));
        });
    }
}

void Keyframe::SetValue(int property, float value) {
    // Keeps the array index and the shift below in range.
    if (property <= kPropertyAll || property >= kPropertyColor) return;
    mValues[property] = value;
    mGiven |= 1u << property;
}

void Keyframe::FillDefaults() {
    for (const auto& entry : kValueKeys)
        if (!HasValue(entry.property)) SetValue(entry.property, DefaultPropertyValue(entry.property));
    if (!color) color = TVec4(1, 1, 1, 1);
}

bool Keyframe::HasProperty(int property) const {
    // A blank keyframe takes part for all properties, so it also ends tweens that lead up to it.
    if (property == kPropertyAll || blank || mHasTweenForAll) return true;
    if (property == kPropertyColor) return color.has_value();
    return property > 0 && property < kPropertyCount && HasValue(property);
}

const Tween* Keyframe::GetTween(int property) const {
    // For x (1) this is 3, so a position tween serves it as well; alpha and colour have no group.
    const int group = GroupOf(property);
    for (const auto& t : mTweens) {
        const int target = t->GetTargetProperty();
        if (target == property || target == group) return t.get();
    }
    // A separate pass, so that a tween for all properties does not hide a more specific one added
    // after it.
    for (const auto& t : mTweens)
        if (t->GetTargetProperty() == kPropertyAll) return t.get();
    return nullptr;
}

void Keyframe::AddTween(std::unique_ptr<Tween> tween) {
    if (!tween) return;
    // HasProperty reads this flag instead of searching the list, so tweens must be added through
    // here.
    if (tween->GetTargetProperty() == kPropertyAll) mHasTweenForAll = true;
    mTweens.push_back(std::move(tween));
}

}  // namespace QVR::Core::Tweening
