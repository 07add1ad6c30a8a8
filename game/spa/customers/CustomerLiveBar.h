#pragma once
// The row of small hearts beside a customer. The customer sets the filled
// fraction every frame; a lost heart bursts in place, the others stay idle,
// and the last visible heart can shake while patience runs out. The bar
// knows nothing of customers.

#include <cstdint>
#include <vector>

#include "base/TMath.h"
#include "game/core/entities/Entity.h"

namespace QVR::Tovereld2 {

class CustomerLevel;

class CustomerLiveBar : public Core::Entity {
public:
    static constexpr const char* kHeartTexture = "common/characters/overlays/heart.xml";
    // Horizontal step between hearts.
    static constexpr float kHeartSpacing = 14.0f;

    // Hearts take their picture from the level (none without one).
    explicit CustomerLiveBar(const CustomerLevel* level);
    ~CustomerLiveBar() override;

    // Lays the hearts out again when the fill changed since the last layout.
    void Update() override;

    // Clamped to [0, 1]; shown at the next Update.
    void SetFill(float fill);
    // Grows the row (new hearts tinted `colour`) or drops hearts from its end.
    void SetHeartCount(uint16_t count, const TVec4& colour);
    // Tints every heart.
    void SetColor(const TVec4& colour);
    // Starts or stops the shaking of the last visible heart.
    void Shake(bool on);

    float GetFill() const { return mFill; }
    float GetShownFill() const { return mShownFill; }
    bool IsShaking() const { return mShaking; }
    unsigned GetHeartCount() const { return static_cast<unsigned>(mHearts.size()); }
    Core::Entity* GetHeart(unsigned index) const { return index < mHearts.size() ? mHearts[index] : nullptr; }

private:
    void PlayHeart(unsigned index, const char* animation);

    const CustomerLevel* mLevel;
    float mFill = 0.0f;
    float mShownFill = 0.0f;
    bool mShaking = false;
    std::vector<Core::Entity*> mHearts;  // children of the bar
};

}  // namespace QVR::Tovereld2
