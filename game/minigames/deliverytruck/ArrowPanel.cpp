/*
 * Lays out five direction buttons from a table and turns a click on one of them into an arrow on a
 * block. Open takes the target block, OnMouseDownOwn passes the hit button's direction to that
 * block's SetArrow, and Close drops the target. Both mClosed and mTarget gate clicks, so a press
 * does nothing until Open has run.
 */
#include "game/minigames/deliverytruck/ArrowPanel.h"

#include "game/core/entities/TransformMath.h"
#include "game/minigames/deliverytruck/Block.h"
#include "game/minigames/deliverytruck/DeliveryTruckHost.h"
#include "game/minigames/deliverytruck/DirectionArrow.h"
#include "graphics/TSprite.h"

namespace QVR::SpaDeliveryTruck {

namespace {

struct ButtonSpec {
    TVec3 direction;
    float x, y;
    float rotation;
    const char* texture;
};

// Rows follow the Button enum, since the constructor stores row i in mButtons[i]. The y axis grows
// downward, so the up button has a negative offset. One arrow picture serves all four sides,
// turned by the rotation, for example by pi for down.
const ButtonSpec kButtonSpecs[ArrowPanel::kButtonCount] = {
    {TVec3(0.0f, -1.0f, 1.0f), 0.0f, -ArrowPanel::kButtonOffset, 0.0f, ArrowPanel::kArrowTexture},
    {TVec3(0.0f, 1.0f, 1.0f), 0.0f, ArrowPanel::kButtonOffset, 3.1415927f, ArrowPanel::kArrowTexture},
    {TVec3(-1.0f, 0.0f, 1.0f), -ArrowPanel::kButtonOffset, 0.0f, -1.5707964f, ArrowPanel::kArrowTexture},
    {TVec3(1.0f, 0.0f, 1.0f), ArrowPanel::kButtonOffset, 0.0f, 1.5707964f, ArrowPanel::kArrowTexture},
    {TVec3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, 0.0f, ArrowPanel::kStopTexture},
};

}  // namespace

ArrowPanel::ArrowPanel(DeliveryTruckHost* host) : Entity(TSprite::Create(0)), mHost(host) {
    ApplyHostTexture(mHost, GetSprite().get(), kBackTexture);
    GetSprite()->SetVisible(false);
    for (int i = 0; i < kButtonCount; ++i) {
        const ButtonSpec& spec = kButtonSpecs[i];
        auto* button = new DirectionArrow(mHost);
        button->SetDirection(spec.direction);
        button->SetPosition(TVec3(spec.x, spec.y, 1.0f));
        QVR::Core::SetTransformRotation(button->GetSprite()->params.matrix, spec.rotation);
        button->SetTexture(spec.texture);
        AddChild(button);
        mButtons[i] = button;
    }
}

ArrowPanel::~ArrowPanel() = default;

DirectionArrow* ArrowPanel::GetButton(int button) const {
    return button >= 0 && button < kButtonCount ? mButtons[button] : nullptr;
}

void ArrowPanel::Open(Block* block) {
    // A panel that is already open keeps its target, so a second block can't take it over.
    if (!mClosed || !block) return;
    if (mHost) mHost->AddEntity(this);
    mClosed = false;
    mTarget = block;
    SetPosition(block->GetPosition());
    SetVisible(true);
}

void ArrowPanel::Close() {
    mTarget = nullptr;
    mClosed = true;
    SetVisible(false);
}

bool ArrowPanel::OnMouseDownOwn(const TPoint& point) {
    if (mClosed || !mTarget) return false;
    const TDrawParams world = GetWorldTransform();
    for (DirectionArrow* button : mButtons) {
        if (!button->HitTest(point, world, -1)) continue;
        // The direction must reach the block before Close, which clears mTarget.
        mTarget->SetArrow(button->GetDirection());
        Close();
        return true;
    }
    return false;
}

}  // namespace QVR::SpaDeliveryTruck
