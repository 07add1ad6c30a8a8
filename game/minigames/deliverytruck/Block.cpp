/*
 * Shows one city square as a sprite with a collider and an arrow as children, and handles its
 * clicks and blinking. A click hands the block to the host's arrow panel, which calls SetArrow
 * back with the chosen direction. Blinking runs on timestamps: StartBlinking sets the first due
 * time and Update moves it forward.
 */
#include "game/minigames/deliverytruck/Block.h"

#include "base/TClock.h"
#include "game/core/entities/TopModalClock.h"
#include "game/core/entities/TransformMath.h"
#include "game/minigames/deliverytruck/ArrowPanel.h"
#include "game/minigames/deliverytruck/DeliveryTruckHost.h"
#include "game/minigames/deliverytruck/DirectionArrow.h"
#include "graphics/TSprite.h"

namespace QVR::SpaDeliveryTruck {

namespace {

uint32_t Now() {
    // With no clock the time is 0, so blinking started then is due at 500 and doesn't flip while
    // the clock stays absent.
    TClock* clock = QVR::Core::GetTopModalClock();
    return clock ? static_cast<uint32_t>(clock->GetTime()) : 0;
}

float ToggledAlpha(float alpha) { return alpha < 0.9f ? 1.0f : 0.2f; }

}  // namespace

Block::Block(DeliveryTruckHost* host, const TString& textureName)
    : Entity(TSprite::Create(0)), mHost(host), mTextureName(textureName.IsEmpty() ? TString(kDefaultTexture) : textureName) {
    ApplyHostTexture(mHost, GetSprite().get(), mTextureName);
    mCollider = new Entity(TSprite::Create(0));
    ApplyHostTexture(mHost, mCollider->GetSprite().get(), kColliderTexture);
    mCollider->SetPosition(TVec3(0.0f, 0.0f, 1.0f));
    AddChild(mCollider);
    mArrow = new DirectionArrow(mHost);
    AddChild(mArrow);
}

Block::~Block() = default;

void Block::SetTexture(const TString& name) {
    if (ApplyHostTexture(mHost, GetSprite().get(), name)) mTextureName = name;
}

void Block::SetRotation(float radians) {
    mRotation = -radians;
    QVR::Core::SetTransformRotation(GetSprite()->params.matrix, radians);
}

void Block::SetArrow(const TVec3& direction) {
    mArrow->SetDirection(direction);
    // Indices count from 0 but picture names from 1, so index 2 asks for the prefix followed by 3.
    const int index = DirectionArrow::IndexOf(direction);
    if (index == DirectionArrow::kNoArrow)
        mArrow->SetTexture(kColliderTexture);
    else
        mArrow->SetTexture(TString::Format("%s%d", kArrowTexturePrefix, index + 1));
    mArrow->SetPosition(TVec3(0.0f, 0.0f, 0.0f));
    if (index != DirectionArrow::kNoArrow && mHost) mHost->OnArrowPlaced(index, this);
}

void Block::StartBlinking() {
    mBlinking = true;
    mNextBlinkTime = Now() + kBlinkInterval;
}

void Block::StopBlinking() {
    mBlinking = false;
    mNextBlinkTime = 0;
    // Blinking may stop on the faint half at 0.2, so full opacity is put back.
    GetSprite()->params.alpha = 1.0f;
}

void Block::Update() {
    if (!mBlinking) return;
    const uint32_t now = Now();
    // Returning here also keeps the unsigned subtraction below from wrapping.
    if (now < mNextBlinkTime) return;
    // Every flip that fell due since the last frame, without looping over a
    // long stall: after the first flip the alpha alternates.
    const uint32_t due = (now - mNextBlinkTime) / kBlinkInterval + 1;
    float& alpha = GetSprite()->params.alpha;
    alpha = ToggledAlpha(alpha);
    // Only the parity of the remaining flips matters. With a due time of 1000 and now at 2100, due
    // is 3: one flip is made, the other two cancel out, and the next due time becomes 2500.
    if ((due - 1) % 2 == 1) alpha = ToggledAlpha(alpha);
    mNextBlinkTime += due * kBlinkInterval;
}

bool Block::OnMouseDownOwn(const TPoint& point) {
    if (!HitTest(point, GetParentWorldTransform(), -1)) return false;
    if (TakesArrows() && mHost) {
        if (ArrowPanel* panel = mHost->GetArrowPanel()) panel->Open(this);
    }
    return true;
}

}  // namespace QVR::SpaDeliveryTruck
