/*
 * Switches one place on the ring between its empty and filled look and follows where it is on
 * screen. All pictures are fetched once in the constructor, so Fill and Empty only swap textures
 * and show or hide the glow. Update works out the screen position from the container's angle and
 * centre, separately from the child position set at construction.
 */
#include "game/minigames/mixerminigame/Slot.h"

#include <cmath>

#include "game/minigames/mixerminigame/ColorTable.h"
#include "game/minigames/mixerminigame/MixerHost.h"
#include "game/minigames/mixerminigame/WheelContainer.h"
#include "graphics/TSprite.h"

namespace QVR::MixerMinigame {

namespace {

// The glow of a filled slot.
constexpr uint8_t kGlowSize = 6;
const TVec4 kGlowColour(1.0f, 1.0f, 0.75f, 1.0f);
constexpr float kGlowStrength = 7.0f;
constexpr uint8_t kGlowPasses = 1;

std::shared_ptr<TTexture> HostTexture(MixerHost* host, const TString& name) {
    return host ? host->GetMixerTexture(name) : nullptr;
}

}  // namespace

Slot::Slot(MixerHost* host, const TString& slotTexture, WheelContainer* container, float angle, float distance)
    : Entity(TSprite::Create(0)), mHost(host), mContainer(container), mAngle(angle), mDistance(distance) {
    mSlotTexture = HostTexture(host, slotTexture);
    mCorrectTexture = HostTexture(host, kCorrectTexture);
    mEmptyPaint = HostTexture(host, kEmptyPaintTexture);
    mFullPaint = HostTexture(host, kFullPaintTexture);

    const std::shared_ptr<TSprite> sprite = GetSprite();
    sprite->SetTexture(mSlotTexture);
    // The glow sprite exists even without a picture, so Fill and Empty can use it unchecked.
    mGlow = TSprite::Create(-1, host && mSlotTexture ? host->GetMixerGlow(mSlotTexture, kGlowSize, kGlowColour,
                                                                          kGlowStrength, kGlowPasses)
                                                      : nullptr);
    mGlow->SetVisible(false);
    sprite->AddChild(mGlow);

    mPaint = new Entity(TSprite::Create(0, mEmptyPaint));
    AddChild(mPaint);
    // Relative to the container and set once; the container's rotation does the turning.
    SetPosition(TVec3(std::cos(angle) * distance, std::sin(angle) * distance, 1.0f));
}

Slot::~Slot() = default;

void Slot::Update() {
    const float containerAngle = mContainer ? mContainer->GetAngle() : 0.0f;
    const TVec3 centre = mContainer ? mContainer->GetPosition() : TVec3(0.0f, 0.0f, 1.0f);
    // The slot's own angle is fixed, so adding the container's gives its present direction. At
    // distance 100 and angle 0, with the container at (400, 300) turned by a quarter, the slot is
    // at about (400, 400). Without a container the centre is the origin.
    const float a = containerAngle + mAngle;
    mWorldX = std::cos(a) * mDistance + centre.x;
    mWorldY = std::sin(a) * mDistance + centre.y;
}

void Slot::SetWantedColour(const TString& name) {
    TVec4 rgba;
    if (mHost && mHost->GetColours().GetMixedRgba(name, &rgba)) mPaint->GetSprite()->params.colour = rgba;
    // Stored even when the name is unknown; the paint then keeps its former tint.
    mWantedColour = name;
}

// The wanted colour stays readable after filling; the wanted list is not touched here.
void Slot::Fill() {
    GetSprite()->SetTexture(mCorrectTexture);
    mPaint->GetSprite()->SetTexture(mFullPaint);
    mFilled = true;
    mGlow->SetVisible(true);
}

void Slot::Empty() {
    GetSprite()->SetTexture(mSlotTexture);
    mPaint->GetSprite()->SetTexture(mEmptyPaint);
    mFilled = false;
    mGlow->SetVisible(false);
}

}  // namespace QVR::MixerMinigame
