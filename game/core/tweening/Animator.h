#pragma once
// Plays a keyframe sequence on an animated object, one frame per Update,
// relative to the transform the object had when it was bound: keyframe
// positions are offsets from the bound position (through positionMatrix),
// scales multiply the bound scales, angles add to the bound angles and
// alpha multiplies the bound alpha. The matrix is built afresh from those
// base values on every frame.
//
// Description table: "repeatCount" (1; 0 = for ever), "autoRewind",
// "orientToPath", "transformationPoint" {x, y} (the pivot as fractions of
// the object's bounds), "positionMatrix" {x, y, scaleX, scaleY, rotation}
// and "keyframes" (KeyframeSequence.h).

#include <memory>

#include "base/TMath.h"

class TLuaTable;

namespace QVR::Core::Tweening {

class AnimatedObject;
class KeyframeSequence;

class Animator {
public:
    // The target is not owned; null leaves the animator unbound.
    Animator(TLuaTable* description, AnimatedObject* target);
    Animator(std::unique_ptr<KeyframeSequence> sequence, AnimatedObject* target);
    ~Animator();
    Animator(const Animator&) = delete;
    Animator& operator=(const Animator&) = delete;

    // Binds the object and captures its transform, alpha and bounds as the
    // base of every frame. Null changes nothing.
    void SetTarget(AnimatedObject* target);
    // Captures the bound object's base values again, after its owner moved
    // or scaled it.
    void RecaptureTarget();

    void Play();   // from frame 0, loop count cleared
    void Reset();  // stopped on frame 0
    // Stopped on the last frame, or on frame 0 with autoRewind.
    void Stop();
    // Advances one frame while playing.
    void Update();
    // Shows the frame (clamped to the sequence). Does nothing without a
    // target, or with one that has nothing to animate.
    void GotoFrame(int frame);

    int GetCurrentFrame() const { return mCurrentFrame; }
    int GetFrameCount() const;
    bool IsPlaying() const { return mPlaying; }
    int GetLoopCount() const { return mLoopCount; }
    int GetRepeatCount() const { return mRepeatCount; }
    void SetRepeatCount(int count) { mRepeatCount = count; }
    bool GetAutoRewind() const { return mAutoRewind; }
    void SetAutoRewind(bool rewind) { mAutoRewind = rewind; }
    bool GetOrientToPath() const { return mOrientToPath; }
    // Widgets move an animation by changing it.
    TMat3& GetPositionMatrix() { return mPositionMatrix; }
    const TVec2* GetTransformationPoint() const { return mTransformationPoint.get(); }
    const KeyframeSequence& GetSequence() const { return *mSequence; }
    AnimatedObject* GetTarget() const { return mTarget; }

private:
    void Advance();

    bool mAutoRewind = false;
    int mLoopCount = 0;
    int mRepeatCount = 1;
    std::unique_ptr<KeyframeSequence> mSequence;
    AnimatedObject* mTarget = nullptr;
    TVec2 mPivot;
    TRect mBaseBounds;
    float mBaseScaleX = 1, mBaseScaleY = 1;
    float mBaseSkewX = 0, mBaseSkewY = 0;  // degrees
    float mBaseX = 0, mBaseY = 0;
    float mBaseAlpha = 1;
    TMat3 mBaseMatrix;
    std::unique_ptr<TVec2> mTransformationPoint;
    bool mPlaying = false;
    int mCurrentFrame = -1;
    bool mOrientToPath = false;
    TMat3 mPositionMatrix;
};

}  // namespace QVR::Core::Tweening
