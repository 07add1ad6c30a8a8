#pragma once
// One place on a wheel's ring that wants a mixed colour. Empty it shows the
// wheel's slot picture and an empty paint tinted with the wanted colour;
// filled it shows the right-jar picture, the full paint and a glow. It knows
// where it is on screen, refreshed every update from its container's turn.

#include <memory>

#include "base/TString.h"
#include "game/core/entities/Entity.h"

class TTexture;

namespace QVR::MixerMinigame {

class MixerHost;
class WheelContainer;

class Slot : public Core::Entity {
public:
    static constexpr const char* kCorrectTexture = "level/mixer/texture/wheel_jar_correct";
    static constexpr const char* kEmptyPaintTexture = "level/mixer/texture/wheel_paint_empty";
    static constexpr const char* kFullPaintTexture = "level/mixer/texture/wheel_paint_full";

    // At (cos angle, sin angle) x distance in its container.
    Slot(MixerHost* host, const TString& slotTexture, WheelContainer* container, float angle, float distance);
    ~Slot() override;

    void Update() override;

    // Tints the paint when the colour is a known mixed colour.
    void SetWantedColour(const TString& name);
    const TString& GetWantedColour() const { return mWantedColour; }
    void Fill();
    void Empty();
    bool IsFilled() const { return mFilled; }

    float GetAngle() const { return mAngle; }
    float GetDistance() const { return mDistance; }
    float GetWorldX() const { return mWorldX; }
    float GetWorldY() const { return mWorldY; }
    Core::Entity* GetPaint() const { return mPaint; }
    const std::shared_ptr<TSprite>& GetGlow() const { return mGlow; }

private:
    MixerHost* mHost;
    TString mWantedColour;
    std::shared_ptr<TTexture> mSlotTexture;
    std::shared_ptr<TTexture> mCorrectTexture;
    std::shared_ptr<TTexture> mEmptyPaint;
    std::shared_ptr<TTexture> mFullPaint;
    bool mFilled = false;
    Core::Entity* mPaint = nullptr;  // a child entity
    WheelContainer* mContainer;
    float mAngle;
    float mDistance;
    float mWorldX = 0.0f;
    float mWorldY = 0.0f;
    std::shared_ptr<TSprite> mGlow;
};

}  // namespace QVR::MixerMinigame
