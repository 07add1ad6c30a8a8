#pragma once
// The enter and loop animations of a bitmap or text widget, both played on
// the widget's one sprite. The enter animation may wait a number of ticks,
// keeping the sprite hidden meanwhile; the loop runs whenever the enter
// animation does not play (also while it waits) and for ever.

#include <memory>

class TSprite;
class TWindowStyle;

namespace QVR::Core::Tweening {
class AnimatedTSprite;
class Animator;
}  // namespace QVR::Core::Tweening

namespace QVR::Core {

class WidgetAnimations {
public:
    WidgetAnimations();
    ~WidgetAnimations();
    WidgetAnimations(const WidgetAnimations&) = delete;
    WidgetAnimations& operator=(const WidgetAnimations&) = delete;

    // "enteranimation" with "delay" (ticks; a delay other than 0 hides the
    // sprite) and "loopanimation". The sprite may be null: the animations
    // then have nothing to move.
    void Read(TWindowStyle& style, const std::shared_ptr<TSprite>& sprite);
    // After the description is read: the enter animation goes to its first
    // frame; a waiting one hides the sprite, one without a delay plays now.
    void Start();
    // One animation tick.
    void Tick();

    // Multiplies the offsets of both animations by the scale and lets them
    // take the sprite's transform again (after the owner changed it).
    void ScaleOffsets(float sx, float sy);
    void Recapture();

    Tweening::Animator* GetEnterAnimator() const { return mEnter.get(); }
    Tweening::Animator* GetLoopAnimator() const { return mLoop.get(); }
    int GetEnterDelay() const { return mEnterDelay; }
    bool IsEnterStarted() const { return mEnterStarted; }
    bool IsLoopStarted() const { return mLoopStarted; }

private:
    void SetSpriteVisible(bool visible);
    void StartEnter();

    std::shared_ptr<TSprite> mSprite;
    int mEnterDelay = 0;
    bool mEnterStarted = false;
    bool mLoopStarted = false;
    // Declared before the animators that hold it, so it goes after them.
    std::unique_ptr<Tweening::AnimatedTSprite> mAnimated;
    std::unique_ptr<Tweening::Animator> mEnter;
    std::unique_ptr<Tweening::Animator> mLoop;
};

}  // namespace QVR::Core
