/*
 * Moves the falling products and takes them out near the bottom of the screen. The base
 * constructor gives a product its texture and adds it to the game. Fruits and flowers then advance
 * by elapsed clock time under a shared acceleration, while leaves follow a swinging curve by a
 * fixed step per update. Each Update tests for the bottom before it moves anything and stops there
 * once the product has been removed.
 */
#include "game/minigames/sandalwood/TreeProduct.h"

#include <cmath>

#include "base/TClock.h"
#include "game/core/display/DisplayMode.h"
#include "game/core/entities/TopModalClock.h"
#include "game/core/entities/TransformMath.h"
#include "game/minigames/sandalwood/Sandalwood.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"

namespace QVR::SandalwoodMinigame {

namespace {

constexpr float kPi = 3.1415927f;

// Reads 0 when there is no top modal clock; while that lasts, StepTime gives 0 and nothing timed
// moves.
uint32_t Now() {
    TClock* clock = QVR::Core::GetTopModalClock();
    return clock ? static_cast<uint32_t>(clock->GetTime()) : 0;
}

std::shared_ptr<TTexture> ProductTexture(Sandalwood* game, int kind, int variant) {
    if (!game) return nullptr;
    return game->FindTexture(Sandalwood::BuildProductTextureName(kind, variant, TString(), TString()));
}

}  // namespace

// Shared by all products and set by the game's ReadConfig, so a new value also affects those
// already falling.
TVec3 TreeProduct::Acceleration;

TreeProduct::TreeProduct(Sandalwood* game, int kind, int variant, const TVec3& position)
    : MovableEntity(TSprite::Create(0, ProductTexture(game, kind, variant)), 0.0f), mGame(game), mVariant(variant) {
    // Puts the hotspot at the picture's bottom centre; the halving is in whole pixels, so a width
    // of 65 gives 32. Without a texture the hotspot is left alone.
    if (std::shared_ptr<TTexture> texture = GetSprite()->GetTexture())
        SetHotspot(TVec2(static_cast<float>(texture->GetWidth() / 2), static_cast<float>(texture->GetHeight())));
    SetPosition(position);
    // Runs before the derived constructor's body, so a virtual call made from here would not reach
    // Fruit, Flower or Leaf.
    if (mGame) mGame->AddEntity(this);
}

// Seconds since the previous call, so it belongs once in each update. The unsigned difference
// survives a wrap of the counter: from 4294967291 to 5 is 10 ms, or 0.01. StartTimeNow makes the
// first step count from construction.
float TreeProduct::StepTime() {
    const uint32_t now = Now();
    const float dt = static_cast<float>(now - mLastUpdateTime) / 1000.0f;
    mLastUpdateTime = now;
    return dt;
}

void TreeProduct::StartTimeNow() { mLastUpdateTime = Now(); }

// With a screen height of 768 and a texture 60 high, the product goes once its y reaches 708.
// After true the caller must not move it further.
bool TreeProduct::RemoveAtBottom() {
    std::shared_ptr<TTexture> texture = GetSprite()->GetTexture();
    const int height = texture ? static_cast<int>(texture->GetHeight()) : 0;
    const float bottom = static_cast<float>(QVR::Core::DisplayMode::Instance().GetHeight() - height);
    if (GetPosition().y < bottom) return false;
    if (mGame) mGame->RemoveProduct(this);
    return true;
}

// ---- fruit

Fruit::Fruit(Sandalwood* game, int variant, const TVec3& velocity, const TVec3& position)
    : TreeProduct(game, 0, variant, position) {
    SetVelocity(velocity);
    StartTimeNow();
}

void Fruit::Update() {
    const float dt = StepTime();
    if (RemoveAtBottom()) return;
    TVec3 velocity = GetVelocity();
    // Speed first, then position with the new speed: 100 with acceleration 200 over 0.05 s becomes
    // 110 and moves y by 5.5. Only y changes, so a fruit falls straight down.
    velocity.y += Acceleration.y * dt;
    SetVelocity(velocity);
    TVec3 position = GetPosition();
    position.y += velocity.y * dt;
    SetPosition(position);
}

// ---- flower

Flower::Flower(Sandalwood* game, int variant, const TVec3& velocity, const TVec3& position)
    : TreeProduct(game, 2, variant, position) {
    TVec3 v = velocity;
    // Sends about half of the flowers the other way; without a game no draw is made and the
    // direction stays.
    if (game && game->UniformDraw() > 0.5f) v.x = -v.x;
    SetVelocity(v);
    StartTimeNow();
}

void Flower::Update() {
    const float dt = StepTime();
    if (RemoveAtBottom()) return;
    // A copy, because the sign of x may be flipped for this flower alone.
    TVec3 a = Acceleration;
    TVec3 velocity = GetVelocity();
    // The sideways push follows the flower's direction.
    if (velocity.x < 0) a.x = -a.x;
    velocity.x += a.x * dt;
    velocity.y += a.y * dt;
    velocity.z += a.z * dt;
    SetVelocity(velocity);
    TVec3 position = GetPosition();
    position.y += velocity.y * dt;
    position.x += velocity.x * dt;
    SetPosition(position);
    // A fixed turn per update, independent of dt, unlike the movement above.
    GetSprite()->params.matrix.Rotate(kSpinPerUpdate);
}

// ---- leaf

Leaf::Leaf(Sandalwood* game, int variant, const TVec3& position, float angleRotation, float angleIncrement,
           const TVec3& amplitude)
    : TreeProduct(game, 1, variant, position),
      mAnchor(position),
      mAngleRotation(angleRotation),
      mAngleIncrement(angleIncrement),
      mAmplitude(amplitude) {}

void Leaf::Update() {
    if (RemoveAtBottom()) return;
    // The fraction is dropped at every step, so from a whole angle an increment of 3.7 adds just
    // 3.
    mAngle = std::fmod(std::trunc(mAngle + mAngleIncrement), 360.0f);
    mPhase = std::fmod(std::trunc(mAngle), 180.0f);
    // The exact comparison works because the phase is a whole number. At phase 0 both curve terms
    // below are 0, so taking the current position as anchor causes no jump.
    if (mPhase == 0.0f) {
        // Every half swing turns to the other side with new widths.
        mAnchor = GetPosition();
        const float side = mAmplitude.x >= 0 ? 1.0f : -1.0f;
        const float r1 = mGame ? mGame->UniformDraw() : 0.0f;
        const float r2 = mGame ? mGame->UniformDraw() : 0.0f;
        // Reverses the sign and draws a width from 60 to 180: a swing of 90 to the right with r1
        // 0.5 is followed by one of 120 to the left.
        mAmplitude.x = -(r1 * 120.0f + 60.0f) * side;
        mAmplitude.y = r2 * 10.0f + 20.0f;
    }
    const float a = mPhase * kPi / 180.0f;
    TVec3 position = GetPosition();
    // Over a half swing x goes from the anchor to the full width, while y dips to its full depth
    // at phase 90 and comes back. With anchor 400 and width 120, phase 90 gives x 460.
    position.x = (1.0f - std::cos(a)) * 0.5f * mAmplitude.x + mAnchor.x;
    position.y = (1.0f - std::cos(2.0f * a)) * 0.5f * mAmplitude.y + mAnchor.y;
    SetPosition(position);
    mAmplitude.y *= 0.99f;
    // This steady drop of the anchor is what brings the leaf down, as Acceleration plays no part
    // here.
    mAnchor.y += 1.0f;
    // The tilt runs from plus mAngleRotation degrees at angle 0, through level at 90, to minus at
    // 180; the last factor turns degrees into radians.
    QVR::Core::SetTransformRotation(GetSprite()->params.matrix,
                                    std::cos(mAngle * kPi / 180.0f) * mAngleRotation * 0.017453292f);
}

}  // namespace QVR::SandalwoodMinigame
