#pragma once
// The effect of a screen transition: the transition window hands it a
// picture of the old screen, then updates and draws it each frame until it
// has finished. TransitionFade lets the picture fade away.

#include <memory>

struct TDrawParams;
class TSprite;
class TTexture;
class TWindow;

namespace QVR::Core {

class Transition {
public:
    explicit Transition(TWindow* owner) : mOwner(owner) {}
    virtual ~Transition() = default;
    Transition(const Transition&) = delete;
    Transition& operator=(const Transition&) = delete;

    // ---- virtual operations, in slot order
    virtual bool Start(const std::shared_ptr<TTexture>& snapshot) = 0;
    virtual void Draw(const TDrawParams& params) = 0;
    virtual bool Update() = 0;
    virtual bool IsFinished() = 0;

    // The transition window.
    TWindow* GetOwner() const { return mOwner; }

private:
    TWindow* mOwner;
};

class TransitionFade : public Transition {
public:
    // Alpha lost per update, and the alpha at which the fade is over: from
    // 1 the fade takes 24 updates.
    static constexpr float kStep = 0.04f;
    static constexpr float kDoneAlpha = 0.05f;

    explicit TransitionFade(TWindow* owner);
    ~TransitionFade() override;

    // Shows the snapshot from the screen's top-left corner, opaque.
    bool Start(const std::shared_ptr<TTexture>& snapshot) override;
    // Nothing before Start.
    void Draw(const TDrawParams& params) override;
    bool Update() override;
    // True without a sprite: there is nothing left to fade.
    bool IsFinished() override;

    // Null before Start.
    const std::shared_ptr<TSprite>& GetSprite() const { return mSprite; }

private:
    std::shared_ptr<TSprite> mSprite;
};

}  // namespace QVR::Core
