/*
 * Keeps keyframes sorted by index and works out a property or colour at a frame. A query finds the
 * keyframe in force and the one that follows for that property, then lets the first one's tween
 * run between them. The lookups use binary search, so they depend on AddKeyframe keeping the
 * indices ascending and unique. A keyframe that takes part without giving a value inherits the one
 * reached just before it.
 */
#include "game/core/tweening/KeyframeSequence.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/core/tweening/Keyframe.h"
#include "game/core/tweening/ScriptTables.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Core::Tweening {

namespace {

bool IsAngle(int property) {
    return property == kPropertyRotation || property == kPropertySkewX || property == kPropertySkewY;
}

// How far an angle turns, by the starting keyframe's direction: the shorter
// way, or forwards or backwards with extra whole turns.
float TurnAngle(float change, const Keyframe& from) {
    // The result lies in -180..180: a change of 350 becomes -10, while exactly 180 stays positive.
    if (from.rotateDirection == 0) {
        change = std::fmod(change, 360.0f);
        if (change > 180) change -= 360;
        else if (change < -180) change += 360;
        return change;
    }
    // The whole turns wrap as unsigned, as stored descriptions expect.
    const auto turns = static_cast<float>(static_cast<uint32_t>(int64_t(from.rotateTimes) * 360));
    // Forwards: a change of -90 becomes 270, and with rotateTimes 1 it is 630. A change that is
    // already positive keeps its size.
    if (from.rotateDirection == 1) {
        if (change < 0) change = std::fmod(change, 360.0f) + 360;
        return change + turns;
    }
    // Backwards, the mirror case: 90 becomes -270, and one extra turn makes it -630.
    if (change > 0) change = std::fmod(change, 360.0f) - 360;
    return change - turns;
}

}  // namespace

KeyframeSequence::KeyframeSequence() : KeyframeSequence(nullptr) {}

KeyframeSequence::KeyframeSequence(TLuaTable* description) {
    std::unique_ptr<TLuaTable> keyframes(description ? description->GetTable("keyframes") : nullptr);
    if (keyframes) {
        ForEachSubTable(*keyframes, [this](TLuaTable& table) {
            auto keyframe = std::make_unique<Keyframe>(table);
            // Read now, because the keyframe is moved away on the next line.
            const int index = keyframe->index;
            // A keyframe refused for a duplicate index loses its label too, so the label of the
            // first one stays.
            if (!AddKeyframe(std::move(keyframe))) return;
            const TString label = table.GetString("label");
            if (!label.IsEmpty()) mLabels[index] = label;
        });
    }
    // Guarantees at least one keyframe after construction: frame 0 with default values.
    if (mKeyframes.empty()) {
        auto keyframe = std::make_unique<Keyframe>();
        keyframe->FillDefaults();
        AddKeyframe(std::move(keyframe));
    }
}

// Defined here, where Keyframe is a complete type, as unique_ptr needs to delete it.
KeyframeSequence::~KeyframeSequence() = default;

bool KeyframeSequence::AddKeyframe(std::unique_ptr<Keyframe> keyframe) {
    if (!keyframe) return false;
    const auto at = std::lower_bound(mKeyframes.begin(), mKeyframes.end(), keyframe->index,
                                     [](const std::unique_ptr<Keyframe>& k, int index) { return k->index < index; });
    // The first keyframe added for an index wins; the refused one is destroyed on return.
    if (at != mKeyframes.end() && (*at)->index == keyframe->index) return false;
    mKeyframes.insert(at, std::move(keyframe));
    return true;
}

int KeyframeSequence::GetFrameCount() const { return mKeyframes.empty() ? 0 : mKeyframes.back()->index + 1; }

const Keyframe* KeyframeSequence::GetKeyframeAtOrBefore(int frame, int property) const {
    // Past the last keyframe there is nothing to show: GetValue gives 0 and GetColor false.
    if (mKeyframes.empty() || frame > mKeyframes.back()->index) return nullptr;
    // Returned whether or not it has the property, and also for frames before it.
    if (mKeyframes.front()->index >= frame) return mKeyframes.front().get();
    // The last keyframe at or before the frame.
    auto it = std::upper_bound(mKeyframes.begin(), mKeyframes.end(), frame,
                               [](int f, const std::unique_ptr<Keyframe>& k) { return f < k->index; });
    auto i = static_cast<size_t>(it - mKeyframes.begin()) - 1;
    if (mKeyframes[i]->index == frame) {
        if (mKeyframes[i]->HasProperty(property)) return mKeyframes[i].get();
        // Cannot go below 0: the first keyframe lies before the frame here, so i is at least 1.
        --i;
    }
    // Stops short of the first keyframe, which is the fallback even without the property.
    for (; i > 0; --i)
        if (mKeyframes[i]->HasProperty(property)) return mKeyframes[i].get();
    return mKeyframes.front().get();
}

const Keyframe* KeyframeSequence::GetKeyframeAfter(int frame, int property) const {
    auto it = std::upper_bound(mKeyframes.begin(), mKeyframes.end(), frame,
                               [](int f, const std::unique_ptr<Keyframe>& k) { return f < k->index; });
    for (; it != mKeyframes.end(); ++it)
        if ((*it)->HasProperty(property)) return it->get();
    return nullptr;
}

float KeyframeSequence::GetValue(int property, int frame) const {
    // k supplies the start value and the tween. If it gives no value, the recursion further down
    // asks for the frame before it; the frame falls with each step and the search ends at the
    // first keyframe at the latest.
    const Keyframe* k = GetKeyframeAtOrBefore(frame, property);
    if (!k || k->blank) return 0;

    float start;
    if (k->HasValue(property))
        start = k->GetValue(property);
    else if (k->index == 0)
        start = 0;
    else if (k == mKeyframes.front().get())
        // A first keyframe after frame 0 has nothing earlier to hold.
        start = DefaultPropertyValue(property);
    else
        start = GetValue(property, k->index - 1);

    const Tween* tween = k->GetTween(property);
    // Frames before a first keyframe after 0 show that keyframe as it is.
    if (frame <= k->index || !tween) return start;

    // A tween for all properties runs to the very next keyframe; any other skips keyframes that
    // take no part for the property.
    const Keyframe* next = GetKeyframeAfter(frame, tween->GetTargetProperty() == kPropertyAll ? kPropertyAll : property);
    if (!next || next->blank) return start;
    // No value at the far end means no change, though an angle can still make whole turns through
    // TurnAngle.
    const float end = next->HasValue(property) ? next->GetValue(property) : start;
    float change = end - start;
    if (IsAngle(property)) change = TurnAngle(change, *k);
    // next lies after k, so the duration is above 0. For x going from 0 at frame 0 to 10 at frame
    // 5, a linear tween gives 4 at frame 2.
    return tween->GetValue(static_cast<float>(frame - k->index), start, change, static_cast<float>(next->index - k->index));
}

bool KeyframeSequence::GetColor(int frame, TVec4& color) const {
    const Keyframe* k = GetKeyframeAtOrBefore(frame, kPropertyColor);
    if (!k || !k->color) return false;
    const Tween* tween = k->GetTween(kPropertyColor);
    const Keyframe* next = tween && frame > k->index ? GetKeyframeAfter(frame, kPropertyColor) : nullptr;
    if (!next || !next->color) {
        color = *k->color;
        return true;
    }
    // Run from 0 to 1, the tween yields one mixing fraction for the three channels. At 0.25, a
    // channel going from 0.2 to 0.6 becomes 0.3.
    const float e = tween->GetValue(static_cast<float>(frame - k->index), 0, 1, static_cast<float>(next->index - k->index));
    // An overshooting ease can push the fraction outside 0..1, so the mixed channel is clamped.
    const auto mix = [e](float a, float b) { return std::clamp((1 - e) * a + e * b, 0.0f, 1.0f); };
    color = TVec4(mix(k->color->x, next->color->x), mix(k->color->y, next->color->y), mix(k->color->z, next->color->z), 1.0f);
    return true;
}

}  // namespace QVR::Core::Tweening
