/*
 * Turns keyframe values into the matrix, alpha, colour and visibility of one animated object.
 * SetTarget splits the object's transform into scales, axis angles and a base point; GotoFrame
 * combines these with the sequence's values for a frame and writes the result. Play, Reset, Stop
 * and Advance decide which frame that is and keep the loop count. Since the base is captured only
 * on binding, an object moved by its owner needs RecaptureTarget, or the next visible frame puts
 * it back.
 */
#include "game/core/tweening/Animator.h"

#include <algorithm>
#include <cmath>

#include "game/core/tweening/AnimatedObject.h"
#include "game/core/tweening/Keyframe.h"
#include "game/core/tweening/KeyframeSequence.h"
#include "game/core/tweening/ScriptTables.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Core::Tweening {

namespace {

constexpr float kDegreesPerRadian = 57.295776f;
constexpr float kRadiansPerDegree = 0.017453292f;

float Number(TLuaTable& table, const char* key, double def) { return static_cast<float>(table.GetNumber(key, def)); }

}  // namespace

Animator::Animator(TLuaTable* description, AnimatedObject* target) {
    if (description) {
        mRepeatCount = TruncateToInt(description->GetNumber("repeatCount", 1));
        mAutoRewind = description->GetBool("autoRewind", false);
        mOrientToPath = description->GetBool("orientToPath", false);
        if (std::unique_ptr<TLuaTable> point{description->GetTable("transformationPoint")})
            mTransformationPoint = std::make_unique<TVec2>(Number(*point, "x", 0), Number(*point, "y", 0));
        if (std::unique_ptr<TLuaTable> m{description->GetTable("positionMatrix")}) {
            mPositionMatrix.Scale(Number(*m, "scaleX", 1.0), Number(*m, "scaleY", 1.0));
            mPositionMatrix.Rotate(Number(*m, "rotation", 0) * 3.1415927f / 180);
            // Written last, so x and y replace whatever translation the matrix holds and are
            // neither scaled nor rotated.
            mPositionMatrix[2] = TVec3(Number(*m, "x", 0), Number(*m, "y", 0), 1);
        }
    }
    mSequence = std::make_unique<KeyframeSequence>(description);
    // Needs the transformation point already read, as that decides the pivot.
    SetTarget(target);
}

Animator::Animator(std::unique_ptr<KeyframeSequence> sequence, AnimatedObject* target) : mSequence(std::move(sequence)) {
    if (!mSequence) mSequence = std::make_unique<KeyframeSequence>();
    SetTarget(target);
}

Animator::~Animator() = default;

void Animator::SetTarget(AnimatedObject* target) {
    if (!target) return;
    mTarget = target;
    const TMat3 m = target->GetMatrix();
    // Axis lengths are never negative, so mirroring goes into the angles: an x axis of (-2, 0)
    // gives scale 2 and 180 degrees.
    mBaseScaleX = std::hypot(m[0].x, m[0].y);
    mBaseScaleY = std::hypot(m[1].x, m[1].y);
    mBaseSkewX = std::atan2(-m[1].x, m[1].y) * kDegreesPerRadian;
    mBaseSkewY = std::atan2(m[0].y, m[0].x) * kDegreesPerRadian;
    mBaseAlpha = target->GetAlpha();
    mBaseMatrix = m;
    mBaseBounds = target->GetLocalBounds();
    if (mTransformationPoint) {
        const TRect& b = mBaseBounds;
        // Bounds from 10 to 110 with a fraction of 0.5 put the pivot at 60, in the object's own
        // coordinates.
        mPivot = TVec2(static_cast<float>(b.left) + static_cast<float>(b.right - b.left) * mTransformationPoint->x,
                       static_cast<float>(b.top) + static_cast<float>(b.bottom - b.top) * mTransformationPoint->y);
        const TVec2 base = m.TransformPoint(mPivot);
        mBaseX = base.x;
        mBaseY = base.y;
    } else {
        mPivot = TVec2();
        mBaseX = m[2].x;
        mBaseY = m[2].y;
    }
}

// What the object holds now becomes the base, so a frame's offset or reduced alpha that is still
// applied is taken in too.
void Animator::RecaptureTarget() { SetTarget(mTarget); }

int Animator::GetFrameCount() const { return mSequence->GetFrameCount(); }

void Animator::Play() {
    mPlaying = true;
    mLoopCount = 0;
    GotoFrame(0);
}

void Animator::Reset() {
    mPlaying = false;
    mLoopCount = 0;
    GotoFrame(0);
}

void Animator::Stop() {
    mPlaying = false;
    mLoopCount = 0;
    if (mAutoRewind) {
        GotoFrame(0);
        return;
    }
    const int last = GetFrameCount() - 1;
    if (mCurrentFrame != last) GotoFrame(last);
}

void Animator::Update() {
    if (mPlaying) Advance();
}

void Animator::Advance() {
    if (mCurrentFrame < GetFrameCount() - 1) {
        GotoFrame(mCurrentFrame + 1);
        return;
    }
    // With a repeat count of 2, the first end makes the loop count 1 and starts over, the second
    // makes it 2 and stops. Zero skips the counting; a negative count loops for ever but still
    // counts.
    if (mRepeatCount != 0) {
        ++mLoopCount;
        if (mRepeatCount > 0 && mLoopCount >= mRepeatCount) {
            Stop();
            return;
        }
    }
    GotoFrame(0);
}

void Animator::GotoFrame(int frame) {
    if (!mTarget || !mTarget->CanAnimate()) return;
    const KeyframeSequence& seq = *mSequence;
    const int count = seq.GetFrameCount();
    // An empty sequence has count 0, so the upper limit is held at 0 to keep the clamp range
    // valid.
    frame = std::clamp(frame, 0, std::max(0, count - 1));
    mCurrentFrame = frame;

    const Keyframe* k = seq.GetKeyframeAtOrBefore(frame, kPropertyAll);
    // Hidden first, so a blank keyframe, or none found, leaves the object unseen; otherwise the
    // last step shows it again.
    mTarget->SetVisible(false);
    if (!k || k->blank) return;

    const float x = seq.GetValue(kPropertyX, frame);
    const float y = seq.GetValue(kPropertyY, frame);
    const TVec2 d = mPositionMatrix.TransformPoint(TVec2(x, y)) + TVec2(mBaseX, mBaseY);
    const float sx = seq.GetValue(kPropertyScaleX, frame) * mBaseScaleX;
    const float sy = seq.GetValue(kPropertyScaleY, frame) * mBaseScaleY;

    float angleX, angleY;  // degrees: of the x axis and of the y axis
    if (mOrientToPath) {
        // Along the step to the next frame; the last frame keeps the
        // direction of the step that led to it.
        float dx, dy;
        if (frame + 1 < count) {
            dx = seq.GetValue(kPropertyX, frame + 1) - x;
            dy = seq.GetValue(kPropertyY, frame + 1) - y;
        } else if (frame > 0) {
            dx = x - seq.GetValue(kPropertyX, frame - 1);
            dy = y - seq.GetValue(kPropertyY, frame - 1);
        } else {
            dx = dy = 0;
        }
        // Taken from the raw keyframe positions, so a rotation in the position matrix does not
        // turn it; a step of (0, 5) gives 90 degrees. Keyframe skews are ignored in this mode.
        const float a = std::atan2(dy, dx) * kDegreesPerRadian;
        angleY = mBaseSkewX + a;
        angleX = a + mBaseSkewY;
    } else {
        angleY = seq.GetValue(kPropertySkewX, frame) + mBaseSkewX;
        angleX = seq.GetValue(kPropertySkewY, frame) + mBaseSkewY;
    }
    const float alpha = seq.GetValue(kPropertyAlpha, frame) * mBaseAlpha;

    const float ax = angleX * kRadiansPerDegree, ay = angleY * kRadiansPerDegree;
    TMat3 n;
    n[0] = TVec3(std::cos(ax) * sx, std::sin(ax) * sx, 0);
    n[1] = TVec3(-std::sin(ay) * sy, std::cos(ay) * sy, 0);
    // The pivot lands on d.
    const TVec2 pivotImage(mPivot.x * n[0].x + mPivot.y * n[1].x, mPivot.x * n[0].y + mPivot.y * n[1].y);
    n[2] = TVec3(d.x - pivotImage.x, d.y - pivotImage.y, 1);

    mTarget->SetAlpha(alpha);
    mTarget->SetMatrix(n);
    TVec4 color;
    // A frame without a colour leaves the object's present one in place.
    if (seq.GetColor(frame, color)) mTarget->SetColor(color);
    mTarget->SetBlendMode(k->blendMode);
    mTarget->SetVisible(true);
}

}  // namespace QVR::Core::Tweening
