/*
 * Runs the belt: moves the tiles, creates and stacks the bottles, and starts the fill particles.
 * AddBottle sends a new bottle down, fills the waiting one and then makes the new one current. It
 * does not move the belt, so tiles and sound need a separate call to Advance. The tiles stop by
 * themselves at their targets, while the sound stops when an arriving bottle's state calls
 * StopSound. Two settings change their meaning during construction, so the order of the steps
 * there matters.
 */
#include "game/minigames/mixerminigame/Band.h"

#include <algorithm>

#include "game/core/activities/ParticleHelpers.h"
#include "game/minigames/mixerminigame/Bottle.h"
#include "game/minigames/mixerminigame/ColorTable.h"
#include "game/minigames/mixerminigame/MixerHost.h"
#include "game/spa/props/ParticleColor.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "sound/TSound.h"

namespace QVR::MixerMinigame {

namespace {

// Without a host or a name the result is null, which TextureHeight turns into a height of 0.
std::shared_ptr<TTexture> HostTexture(MixerHost* host, const TString& name) {
    return host && !name.IsEmpty() ? host->GetMixerTexture(name) : nullptr;
}

float TextureHeight(const std::shared_ptr<TTexture>& texture) {
    return texture ? static_cast<float>(texture->GetHeight()) : 0.0f;
}

std::unique_ptr<Tovereld2::ParticleColor> NewColour() {
    return std::unique_ptr<Tovereld2::ParticleColor>(
        static_cast<Tovereld2::ParticleColor*>(Tovereld2::ParticleColor::Create()));
}

}  // namespace

// ---- BandSegment

BandSegment::BandSegment(const std::shared_ptr<TTexture>& texture, float startY, float speed)
    : MovableEntity(TSprite::Create(0, texture), speed), mStartY(startY) {
    SetPosition(TVec3(0.0f, startY, 1.0f));
}

BandSegment::~BandSegment() = default;

// The target counts from where the tile is now, so a call during a move replaces whatever way was
// left.
void BandSegment::StartMove(float distance, float limit) {
    mMoving = true;
    mTargetY = GetPosition().y + distance;
    mLimit = limit;
}

void BandSegment::Update() {
    MovableEntity::Update();
    if (!mMoving) return;
    TVec3 p = GetPosition();
    p.y += GetSpeed() * GetFrameTime();
    const float height = TextureHeight(GetSprite()->GetTexture());
    // A tile wraps once its upper edge is past the limit, and goes back by the limit plus its own
    // height. With height 20 and limit 100, a tile at 111 goes to -9. Six tiles 20 apart span the
    // same 120, so the spacing survives the jump.
    if (mLimit < p.y - height * 0.5f) {
        // Past the slide top: back above the belt with the way still to go.
        const float remaining = std::max(0.0f, mTargetY - p.y);
        p.y -= mLimit + height;
        // The target has to jump with the tile. At 111 with a target of 130, 19 remain, so the new
        // target is -9 + 19 = 10.
        mTargetY = p.y + remaining;
    }
    // Snapping to the target drops the overshoot of the last frame, which would otherwise add up
    // from move to move.
    if (mTargetY <= p.y) {
        mMoving = false;
        p.y = mTargetY;
    }
    SetPosition(p);
}

void BandSegment::Reset() {
    mMoving = false;
    SetPosition(TVec3(0.0f, mStartY, 1.0f));
}

// ---- Band

Band::Band(MixerHost* host, const ConveyorSettings& settings)
    : Entity(TSprite::Create(0)),
      mHost(host),
      mSettings(settings),
      mDispenserPos(settings.dispenserPos),
      mParticles(std::make_unique<TLuaParticleSystem>()),
      mInitialColour(NewColour()),
      mFinalColour(NewColour()) {
    // AddBottle takes the stack count modulo this value, so it must not be 0.
    if (mSettings.maxBottles == 0) mSettings.maxBottles = 1;
    if (mHost) mHost->AddToMainLayer(this);
    CreateSegments();
    CreateSlide();
    // mDispenserPos is the copy taken before this call overwrites mSettings.dispenserPos with the
    // start y.
    AddFirstBottle(mSettings.bottleTexture, mSettings.bottleContentTexture, mDispenserPos);
    if (mHost) mMachineSound = mHost->GetMixerSound(kMachineSound);
}

Band::~Band() = default;

void Band::CreateSegments() {
    const std::shared_ptr<TTexture> tile = HostTexture(mHost, mSettings.tileTexture);
    for (int i = 0; i < kSegmentCount; ++i) {
        auto* segment = new BandSegment(tile, -10.0f + 20.0f * static_cast<float>(i), mSettings.conveyorSpeed);
        AddChild(segment);
        mSegments.push_back(segment);
    }
}

// The picture must be placed before slideY becomes the top edge: a slide 200 high at 300 leaves
// 200 there. A second run would shift the edge again.
void Band::CreateSlide() {
    const std::shared_ptr<TTexture> texture = HostTexture(mHost, mSettings.slideTexture);
    mSlide = new Entity(TSprite::Create(0, texture));
    mSlide->SetPosition(TVec3(mSettings.slideX, mSettings.slideY, 1.0f));
    AddChild(mSlide);
    // The slide top is where the tiles wrap.
    mSettings.slideY = mSettings.slideY - TextureHeight(texture) * 0.5f;
}

float Band::BottleHeight(const std::shared_ptr<TTexture>& texture) const { return TextureHeight(texture); }

void Band::AddFirstBottle(const TString& bottleTexture, const TString& contentTexture, float y) {
    const std::shared_ptr<TTexture> texture = HostTexture(mHost, bottleTexture);
    auto* bottle = new Bottle(this, texture, HostTexture(mHost, contentTexture));
    const float height = BottleHeight(texture);
    // A bottle 80 high starts at -40, so its lower edge is at the band's origin.
    mSettings.dispenserPos = -(height * 0.5f);  // the start y from now on
    mBottleHalfHeight = height * 0.5f;
    bottle->SetPosition(TVec3(0.0f, y, 1.0f));
    bottle->SetSpeed(mSettings.conveyorSpeed);
    bottle->SetTargetY(mSettings.slideFinalY);
    AddChild(bottle);
    mBottles.push_back(bottle);
    ++mStackCount;
    mCurrentBottle = bottle;
}

void Band::AddBottle(const TString& bottleTexture, const TString& contentTexture) {
    const std::shared_ptr<TTexture> texture = HostTexture(mHost, bottleTexture);
    auto* bottle = new Bottle(this, texture, HostTexture(mHost, contentTexture));
    // The stack starts over at the bottom.
    if (mStackCount % mSettings.maxBottles == 0) mStackCount = 0;
    bottle->SetPosition(TVec3(0.0f, mSettings.dispenserPos, 1.0f));
    bottle->SetSpeed(mSettings.conveyorSpeed);
    // With height 40, slideFinalY 300 and three bottles per stack, the targets run 300, 260, 220
    // and then 300 again. The cast cuts the stack offset to whole pixels.
    bottle->SetTargetY(mSettings.slideFinalY -
                       static_cast<float>(static_cast<uint32_t>(BottleHeight(texture) * static_cast<float>(mStackCount))));
    bottle->GetStateMachine().ChangeState(BottleEmptyState::Instance());
    AddChild(bottle);
    mBottles.push_back(bottle);
    ++mStackCount;

    // The waiting bottle gets the next content colour, white without a host. The particles run
    // from that colour to the same one with alpha 0.
    if (mCurrentBottle) {
        const TVec4 c = mHost ? mHost->GetColours().NextBottleColour(mHost->GetHighestLevel()) : TVec4(1, 1, 1, 1);
        mCurrentBottle->SetContentColour(c);
        mInitialColour->SetColor(c);
        mFinalColour->SetColor(TVec4(c.x, c.y, c.z, 0.0f));
        mParticles->Reset();
        mParticles->RegisterFunction("initialColor", mInitialColour.get());
        mParticles->RegisterFunction("finalColor", mFinalColour.get());
        const TVec3 band = GetPosition();
        const TVec3 at = mCurrentBottle->GetPosition();
        Core::RunWindowParticles(false, mParticles.get(), TVec3(band.x + at.x, band.y + at.y, 1.0f), kFillParticles);
        mCurrentBottle->GetStateMachine().ChangeState(BottleFilledState::Instance());
    }
    mCurrentBottle = bottle;
}

// The tiles travel as far as a new bottle does from its start to the dispenser: half height 40 and
// dispenser at 150 give 190.
void Band::Advance() {
    mMachineRunning = true;
    if (mMachineSound) mMachineSound->Play(true);
    for (BandSegment* segment : mSegments) segment->StartMove(mBottleHalfHeight + mDispenserPos, mSettings.slideY);
}

void Band::StopSound() {
    mMachineRunning = false;
    if (mMachineSound) mMachineSound->Stop();
}

// Bottles are detached before they are deleted, so the band keeps no child pointer to a dead one.
// The new first bottle takes mDispenserPos because the setting now holds the start y.
void Band::Reset() {
    for (Bottle* bottle : mBottles) {
        RemoveChild(bottle);
        delete bottle;
    }
    mBottles.clear();
    mCurrentBottle = nullptr;
    for (BandSegment* segment : mSegments) segment->Reset();
    mStackCount = 0;
    AddFirstBottle(mSettings.bottleTexture, mSettings.bottleContentTexture, mDispenserPos);
}

}  // namespace QVR::MixerMinigame
