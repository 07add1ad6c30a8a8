#pragma once
// Animates an engine sprite through its draw parameters. The sprite is
// shared with whoever shows it. Without a sprite every setter does nothing
// and the getters answer identity, hidden, 0 and empty.

#include <memory>

#include "game/core/tweening/AnimatedObject.h"

class TSprite;

namespace QVR::Core::Tweening {

class AnimatedTSprite : public AnimatedObject {
public:
    explicit AnimatedTSprite(std::shared_ptr<TSprite> sprite);
    ~AnimatedTSprite() override;

    TMat3 GetMatrix() override;
    void SetMatrix(const TMat3& matrix) override;
    bool IsVisible() override;
    void SetVisible(const bool& visible) override;
    float GetAlpha() override;
    void SetAlpha(const float& alpha) override;
    TVec4 GetColor() override;
    bool SetColor(const TVec4& color) override;
    int GetBlendMode() override;
    bool SetBlendMode(const int& mode) override;
    // The sprite and its children measured with the sprite's own matrix set
    // to identity for the moment, under identity parent parameters.
    TRect GetLocalBounds() override;
    bool CanAnimate() override { return mSprite != nullptr; }

    std::shared_ptr<TSprite> GetSprite() const { return mSprite; }
    void SetSprite(std::shared_ptr<TSprite> sprite);

private:
    std::shared_ptr<TSprite> mSprite;
};

}  // namespace QVR::Core::Tweening
