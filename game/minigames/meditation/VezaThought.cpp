/*
 * Gives both kinds of thought their body, movement and reaction to clicks. The thought is a parent
 * entity with a body child and, if a specific texture is named, an overlay child on top.
 * Subclasses and states set the direction through PickWanderTarget and MoveTowardTarget, and
 * Update turns it into movement on the next frame. OnPress wears down the toughness and, at zero,
 * switches input off, leaving the change of state to the subclass. Particle systems are lent to
 * the activity and must be taken back before they are freed.
 */
#include "game/minigames/meditation/VezaThought.h"

#include <cmath>

#include "base/DebugLog.h"
#include "base/MersenneTwister.h"
#include "base/TClock.h"
#include "game/core/entities/TopModalClock.h"
#include "game/minigames/meditation/MeditationMiniGame.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TSprite.h"

namespace QVR::SpaMeditation {

namespace {

constexpr int kAreaWidth = 800;

// Created on first use and handed out as the holder itself, so the reset can swap the clock inside
// it.
std::unique_ptr<TClock>& SharedClockHolder() {
    static std::unique_ptr<TClock> clock = std::make_unique<TClock>();
    return clock;
}

// Counts up from 1 across all thoughts, so each gets its own number in order of creation.
uint32_t NextSerial() {
    static uint32_t serial = 0;
    return ++serial;
}

}  // namespace

TClock& SharedThoughtClock() { return *SharedClockHolder(); }

// Destroys the old clock, so a reference taken from SharedThoughtClock before this call must not
// be used afterwards.
void ResetSharedThoughtClock() { SharedClockHolder() = std::make_unique<TClock>(); }

// Gives 0 when there is no modal clock, so time then stands still for deadlines.
uint32_t ThoughtNow() {
    TClock* clock = QVR::Core::GetTopModalClock();
    return clock ? static_cast<uint32_t>(clock->GetTime()) : 0;
}

// Without a clicked sound the dead sound serves for both. A collision radius of 0 means it is
// measured from the drawn bounds at the end, which needs the children attached first.
VezaThought::VezaThought(MeditationMiniGame& game, const Look& look)
    : MovableEntity(TSprite::Create(0), look.speed),
      mGame(game),
      mActivity(&game),
      mInitialToughness(static_cast<uint32_t>(look.toughness)),
      mToughness(static_cast<uint32_t>(look.toughness)),
      mTextureName(look.texture),
      mSpecificTexture(look.specificTexture),
      mRotSpeed(look.rotSpeed),
      mCollisionRadius(look.collisionRadius),
      mClickedSound(look.clickedSound.IsEmpty() ? look.deadSound : look.clickedSound),
      mDeadSound(look.deadSound),
      mScale(look.scale),
      mClickedParticles(std::make_unique<TLuaParticleSystem>()),
      mClickedParticleName(look.clickedParticleSystem),
      mSerial(NextSerial()) {
    mBodySprite = TAnimatedSprite::Create(0);
    mBodySprite->SetClock(QVR::Core::GetTopModalClock());
    if (std::shared_ptr<TAnimatedTexture> texture = game.FindAnimation(look.texture)) {
        mBodySprite->SetTexture(texture);
        PlayBody("Idle");
    } else {
        // A missing picture is logged and the thought lives on without a body texture; PlayBody
        // then only notes the animation name.
        DebugLog("ERROR: VezaThought: the picture \"%s\" is not among the minigame's assets", look.texture.CStr());
    }
    mBody = new QVR::Core::Entity(mBodySprite);
    mBody->SetPosition(TVec3(look.bodyOffsetX, 0, 1));
    AddChild(mBody);
    if (!look.specificTexture.IsEmpty()) {
        std::shared_ptr<TTexture> overlay = game.GetTexture(look.specificTexture);
        if (!overlay)
            DebugLog("ERROR: VezaThought: the picture \"%s\" is not among the minigame's assets",
                     look.specificTexture.CStr());
        mOverlay = new QVR::Core::Entity(TSprite::Create(0, overlay));
        mOverlay->SetPosition(TVec3(look.bodyOffsetX, 0, 1));
        AddChild(mOverlay);
    }
    // Spins either way with equal chance: a draw of 0.3 doubles to 0.6 and truncates to 0, which
    // flips the sign, while 0.7 gives 1 and keeps it.
    if (static_cast<int>(game.GetRandom().RandomReal53() * 2) == 0) mRotSpeed = -mRotSpeed;
    // Measured while the thought stands at the origin.
    if (mCollisionRadius == 0) mCollisionRadius = static_cast<float>(GetBounds(TDrawParams()).right) / 2.0f;
}

// Runs before the unique_ptr member frees the particles, so the activity is not left pointing at
// them.
VezaThought::~VezaThought() { mActivity->RemoveFrontParticleSystem(mClickedParticles.get()); }

void VezaThought::PlayBody(const TString& animation) {
    mBodyAnimation = animation;
    if (mBodySprite->GetAnimatedTexture()) mBodySprite->Play(animation);
}

int VezaThought::HalfWidth() const { return mBody->GetWidth() / 2; }

int VezaThought::HalfHeight() const { return mBody->GetHeight() / 2; }

void VezaThought::Update() {
    MovableEntity::Update();
    if (GetSpeed() == 0) return;
    // The direction has length 1 or 0, so speed 100 over a frame of 0.02 moves the thought 2
    // pixels.
    SetPosition(GetPosition() + mDirection * (GetSpeed() * GetFrameTime()));
}

bool VezaThought::OnPress(const TPoint& point) {
    if (!IsInputEnabled() || !HitTest(point, GetParentWorldTransform(), -1)) return false;
    // Toughness is unsigned, and the test keeps it from wrapping below zero. A thought that starts
    // at 0 dies on its first hit.
    if (mToughness > 0) --mToughness;
    // Scales multiply up: two hits at 0.9 leave 0.81 of the size. Body and overlay get the same
    // factor so that they stay matched.
    mClickScale *= mScale;
    mBody->GetSprite()->params.matrix.Scale(mScale);
    if (mOverlay) mOverlay->GetSprite()->params.matrix.Scale(mScale);
    if (mToughness == 0) {
        // Later clicks now fail the first test, so a thought dies only once.
        SetInputEnabled(false);
        mGame.PlaySound(mDeadSound);
        PlayBody("Die");
        return true;
    }
    mGame.PlaySound(mClickedSound);
    // The first hit always starts the particles; later hits start them again only when the last
    // run is over, so quick clicks do not cut it short.
    if (mFirstClick) {
        mGame.RunParticles(false, mClickedParticles.get(), GetPosition(), mClickedParticleName);
        mFirstClick = false;
    } else if (mClickedParticles->IsDone()) {
        mGame.RunParticles(true, mClickedParticles.get(), GetPosition(), mClickedParticleName);
    }
    return true;
}

void VezaThought::DrawShape() { Draw(TDrawParams()); }

void VezaThought::PickWanderTarget() {
    MersenneTwister random;
    random.Seed(ThoughtNow());
    const int w = HalfWidth(), h = HalfHeight();
    // Keeps the whole body inside the area: with a half width of 30, x is 30 plus a draw from 0 to
    // 740, so at most 770. The body must not be larger than the area, or the range would turn
    // negative.
    const int x = w + random.RandomInt(0, kAreaWidth - 2 * w);
    const int y = h + random.RandomInt(0, mGame.GetPlayHeight() - 2 * h);
    mTarget = TVec3(static_cast<float>(x), static_cast<float>(y), 1);
}

void VezaThought::MoveTowardTarget() {
    const TVec3 d = mTarget - GetPosition();
    const float length = std::hypot(d.x, d.y);
    // Close enough: a new target for the next frames; this one still ends
    // the step towards the old one.
    if (length < 1) PickWanderTarget();
    // The length was taken before any new target was picked, so it still belongs to the old one.
    // At exactly zero the thought rests for a frame instead of dividing by zero.
    mDirection = length > 0 ? TVec3(d.x / length, d.y / length, 0) : TVec3(0, 0, 0);
}

// Adds a small turn to the sprite's matrix at each call, so the rotation builds up at the same
// pace whatever the frame rate.
void VezaThought::Spin() { GetSprite()->params.matrix.Rotate(mRotSpeed * GetFrameTime()); }

// Two circles touch when the distance is at most the sum of the radii, compared in squares. Radii
// 20 and 15 give 1225, and an offset of (21, 28) gives 441 + 784 = 1225, which just counts.
bool VezaThought::Touches(const VezaThought& other) const {
    const TVec3 a = GetPosition(), b = other.GetPosition();
    const float dx = a.x - b.x, dy = a.y - b.y;
    const float r = mCollisionRadius + other.mCollisionRadius;
    return dx * dx + dy * dy <= r * r;
}

void VezaThought::HideOverlay() {
    if (mOverlay) mOverlay->SetVisible(false);
}

}  // namespace QVR::SpaMeditation
