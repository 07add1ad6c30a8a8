/*
 * Drives a truck through its city by one Update a frame: it moves, then looks at the road blocks
 * it overlaps, then at edges, walls and tea packs. The approach block, last block and pending turn
 * carry state between frames and decide whether a block's arrow is taken. An edge or wall stores
 * the refused heading as the pending turn and reverses the truck; the block loop reads it later.
 * Sounds, items and score go through the truck's host, pictures and particles through the city's,
 * and either may be absent.
 */
#include "game/minigames/deliverytruck/Truck.h"

#include <cmath>

#include "base/TClock.h"
#include "game/core/entities/TopModalClock.h"
#include "game/minigames/deliverytruck/Block.h"
#include "game/minigames/deliverytruck/City.h"
#include "game/minigames/deliverytruck/DeliveryTruckHost.h"
#include "game/minigames/deliverytruck/DirectionArrow.h"
#include "game/minigames/deliverytruck/Obstacle.h"
#include "game/minigames/deliverytruck/TeaPack.h"
#include "game/minigames/deliverytruck/TruckHost.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TSprite.h"
#include "sound/TSound.h"

namespace QVR::SpaDeliveryTruck {

namespace {

float Now() {
    TClock* clock = QVR::Core::GetTopModalClock();
    return clock ? static_cast<float>(static_cast<uint32_t>(clock->GetTime())) : 0.0f;
}

float Distance(const TVec3& a, const TVec3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A tie counts as vertical, and so does a zero velocity.
bool Horizontal(const TVec3& velocity) { return std::fabs(velocity.y) < std::fabs(velocity.x); }

// Marks "no refused heading" in mPendingTurn. No real heading has both x and y at 0, so the exact
// compare can't mistake one for it.
const TVec3 kNoTurn(0.0f, 0.0f, 1.0f);

}  // namespace

Truck::Truck(const TString& textureBase, City* city, const TVec3& direction, uint32_t load, TruckHost* host)
    : MovableEntity(TSprite::Create(0)), mHost(host), mLoad(load), mCity(city), mTextureBase(textureBase) {
    // Set before Turn, so a direction that matches none of the four pictures still leaves the
    // truck with one.
    ApplyHostTexture(CityHost(), GetSprite().get(), mTextureBase + "_01");
    if (mCity) {
        mCity->AddChild(this);
        if (Block* start = mCity->GetInitialBlock()) SetPosition(start->GetPosition());
    }
    Turn(direction);
    // The list is taken once here, so Update doesn't notice passable blocks the city gains or
    // loses afterwards.
    if (mCity) mPassableBlocks = mCity->GetPassableBlocks();
    if (mHost) {
        mCrashSound = mHost->GetSound(kCrashSound);
        mTeaSound = mHost->GetSound(kTeaSound);
        mSpecialTeaSound = mHost->GetSound(kSpecialTeaSound);
        mEngineSound = mHost->GetSound(kEngineSound);
    }
}

// Defined here because the unique_ptr members need the full TLuaParticleSystem type, which the
// header only declares.
Truck::~Truck() = default;

DeliveryTruckHost* Truck::CityHost() const { return mCity ? mCity->GetHost() : nullptr; }

void Truck::StopParticles() {
    DeliveryTruckHost* host = CityHost();
    for (TLuaParticleSystem* system : {mCrashParticles.get(), mPickupParticles.get()}) {
        // Each system is made at its first use, so a truck that never crashed or never picked up a
        // pack has a null here.
        if (!system) continue;
        system->SetDone();
        if (host) host->RemoveFrontParticleSystem(system);
    }
}

// ---- starting

void Truck::ArmStart() {
    // The first call only records the time; Update then calls again every frame until the delay is
    // over. With a delay of 2 s and a start at 5000 ms, the truck still waits at 7000 and leaves
    // on the first frame after it.
    const float now = Now();
    if (mStartTime == 0.0f) {
        mArmed = true;
        mStartTime = now;
    } else if ((now - mStartTime) / 1000.0f > mStartDelay) {
        ResetFrameClock();
        mMoving = true;
        PlayEngine();
    }
}

// ---- direction

void Truck::SetDirectionTexture(const TVec3& d) {
    const char* suffix = nullptr;
    // Exact compares also work for a reversed heading: 0 times -1 is -0, which equals 0, so (1, 0)
    // reversed picks "_04". z plays no part here.
    if (d.x == 1.0f && d.y == 0.0f)
        suffix = "_01";
    else if (d.x == 0.0f && d.y == -1.0f)
        suffix = "_02";
    else if (d.x == 0.0f && d.y == 1.0f)
        suffix = "_03";
    else if (d.x == -1.0f && d.y == 0.0f)
        suffix = "_04";
    if (suffix) ApplyHostTexture(CityHost(), GetSprite().get(), mTextureBase + suffix);
}

void Truck::Turn(const TVec3& direction) {
    SetVelocity(direction);
    SetDirectionTexture(direction);
}

void Truck::Reverse() { Turn(GetVelocity() * -1.0f); }

// Must follow Turn, as the new velocity selects the axis. A truck at (100, 190) turning right at
// centre (100, 200) is 10 away and lands on (90, 200). An offset of exactly 0 on the new axis goes
// to the smaller side.
void Truck::Align(const TVec3& c) {
    const TVec3 p = GetPosition();
    const float dist = Distance(p, c);
    TVec3 aligned = p;
    if (Horizontal(GetVelocity())) {
        aligned.y = c.y;
        aligned.x = p.x - c.x > 0.0f ? c.x + dist : c.x - dist;
    } else {
        aligned.x = c.x;
        aligned.y = p.y - c.y > 0.0f ? c.y + dist : c.y - dist;
    }
    SetPosition(aligned);
}

bool Truck::IsBeforeCentre(const TVec3& c) const {
    // A centre exactly reached is no longer ahead, so the arrow is taken on that very frame.
    const TVec3 d = c - GetPosition();
    const TVec3& v = GetVelocity();
    if (Horizontal(v)) return (v.x > 0.0f && d.x > 0.0f) || (v.x < 0.0f && d.x < 0.0f);
    return (v.y > 0.0f && d.y > 0.0f) || (v.y < 0.0f && d.y < 0.0f);
}

// ---- the frame

void Truck::Update() {
    MovableEntity::Update();
    if (mArmed && !mMoving) ArmStart();
    if (mMoving) SetPosition(GetPosition() + GetVelocity() * (GetSpeed() * GetFrameTime()));

    for (Block* block : mPassableBlocks) {
        if (!Overlaps(*block)) continue;
        if (mBuzzing) Buzz();
        HitObstacles();
        const TVec3 c = block->GetPosition();
        if (IsBeforeCentre(c)) {
            // Held until a block is handled, so the host hears of one entry per approach and not
            // one per frame.
            if (!mApproachBlock) {
                if (!block->IsFirstLocked() && mHost) mHost->OnTruckEntersBlock();
                mApproachBlock = block;
            }
            continue;
        }
        TVec3 r = block->GetArrow()->GetDirection();
        // Usually a block is handled once, when the truck passes the centre it was approaching.
        // The second case serves a truck that has just been turned back: if the last block's arrow
        // now points along neither the refused heading nor the current one, it is taken without
        // another pass over the centre.
        const bool handle = block == mApproachBlock || (mPendingTurn != kNoTurn && !mApproachBlock &&
                                                        block == mLastBlock && r != mPendingTurn && r != GetVelocity());
        if (!handle) continue;
        // Without a host a final block acts like any other; when the tutorial takes it, its arrow
        // is still followed.
        if (block->IsFinal() && mHost && !mHost->OnFinalBlockReached()) {
            mHost->RebuildCity(mLoad, GetSpeed());
            // This truck and its city are on their way out: another step
            // would drive into the new city's items.
            return;
        }
        // An arrow without a direction means straight on; Align below still pulls the truck onto
        // the centre line.
        if (r.x == 0.0f && r.y == 0.0f) r = GetVelocity();
        if (Distance(c, GetPosition()) < kTurnDistance) {
            // The arrow still points where the truck was turned back. Taking it again would send
            // the truck to and fro for good, so it is passed over once and the refusal forgotten.
            if (mApproachBlock && r == mPendingTurn && mLastBlock == block) {
                mPendingTurn = kNoTurn;
            } else {
                Turn(r);
                Align(c);
            }
        }
        // Also done when the truck is too far past the centre to turn; the arrow then goes unused
        // for this pass.
        mLastBlock = block;
        mApproachBlock = nullptr;
    }

    KeepInsideCity();
    BounceOffWalls();
    CollectTeaPacks();
}

// ---- walls and edges

void Truck::KeepInsideCity() {
    if (!mCity) return;
    const City::Bounds& b = mCity->GetCityBounds();
    const float w = static_cast<float>(GetWidth() / 2), h = static_cast<float>(GetHeight() / 2);
    const TVec3 p = GetPosition();
    // The caller reads the other coordinate afresh, so in a corner the second correction keeps the
    // first. With a half width of 20 and a left edge at 0, the truck is set to x = 20.
    auto correct = [this](float x, float y) {
        SetPosition(TVec3(x, y, 1.0f));
        mPendingTurn = GetVelocity();
        Reverse();
    };
    // Every test reads the position from before the first correction.
    if (b.left + w > p.x) correct(b.left + w, GetPosition().y);
    if (b.right - w < p.x) correct(b.right - w, GetPosition().y);
    if (b.top + h > p.y) correct(GetPosition().x, b.top + h);
    if (b.bottom - h < p.y) correct(GetPosition().x, b.bottom - h);
}

void Truck::BounceOffWalls() {
    if (!mLastBlock || !mCity) return;
    for (Block* wall : mCity->GetNonPassableBlocks()) {
        if (!Overlaps(*wall)) continue;
        // The truck is pushed back along the line from the wall to the last block. With that block
        // at x = 100, the wall at 200 on the same y, and widths of 40 and 100, it lands at 200 -
        // (20 + 4 + 50) = 126.
        const TVec3 from = mLastBlock->GetPosition(), at = wall->GetPosition();
        float dx = at.x - from.x, dy = at.y - from.y;
        const float length = std::hypot(dx, dy);
        if (length > 0.0f) {
            dx /= length;
            dy /= length;
        }
        const float x = at.x - dx * static_cast<float>(GetWidth() / 2 + kWallGap + wall->GetWidth() / 2);
        const float y = at.y - dy * static_cast<float>(GetHeight() / 2 + kWallGap + wall->GetHeight() / 2);
        SetPosition(TVec3(x, y, 1.0f));
        mPendingTurn = GetVelocity();
        Reverse();
        // One wall per frame: a second reversal would point the truck at the wall again.
        return;
    }
}

// ---- items

void Truck::CollectTeaPacks() {
    if (!mHost) return;
    for (TeaPack* pack : mHost->GetTeaPacks()) {
        if (!Overlaps(*pack)) continue;
        const float power = std::trunc(pack->GetPower());
        // Power 2.9 counts as 2 and a negative one as 0, since converting a negative float to
        // unsigned is undefined.
        const auto p = static_cast<uint32_t>(power > 0.0f ? power : 0.0f);
        mLoad += p;
        const float s = GetSpeed() + mSpeedIncrease;
        // A raise that would reach the maximum is dropped, not cut: at speed 95 with an increase
        // of 10 and a maximum of 100, the speed stays 95.
        if (mMaxSpeed > s) SetSpeed(s);
        if (!mPickupParticles) mPickupParticles = std::make_unique<TLuaParticleSystem>();
        RunParticles(mPickupParticles.get(), kPickupParticles, true);
        PlayPickSound(pack->IsAdvanced());
        mHost->AddScore(static_cast<float>(p));
        mHost->OnTeaPackCollected();
        // Last, because the host deletes the pack.
        mHost->RemoveTeaPack(pack);
        return;
    }
}

void Truck::HitObstacles() {
    if (!mHost) return;
    for (Obstacle* obstacle : mHost->GetObstacles()) {
        if (!Overlaps(*obstacle)) continue;
        const float power = std::trunc(obstacle->GetPower());
        const auto p = static_cast<uint32_t>(power > 0.0f ? power : 0.0f);
        // The load is unsigned and would wrap below 0: load 3 with power 5 gives 0. The score
        // loses the untruncated power.
        mLoad = p > mLoad ? 0 : mLoad - p;
        mHost->SubtractScore(obstacle->GetPower());
        if (!obstacle->IsPermanent()) mHost->RemoveObstacle(obstacle);
        // A permanent obstacle stays and strikes again on later calls while overlapped; this test
        // keeps the shake and the stars from restarting meanwhile.
        if (!mBuzzing) {
            mBuzzing = true;
            mLastBuzzTime = Now();
            ShowCrashStars();
        }
        if (mCrashSound) mCrashSound->Play(false);
        mHost->CountCrash();
        return;
    }
}

// ---- crash effects

void Truck::ShowCrashStars() {
    if (!mCrashParticles) mCrashParticles = std::make_unique<TLuaParticleSystem>();
    RunParticles(mCrashParticles.get(), kCrashParticles, !mFirstCrash);
    mFirstCrash = false;
}

void Truck::RunParticles(TLuaParticleSystem* system, const char* script, bool reset) {
    if (DeliveryTruckHost* host = CityHost()) host->RunFrontParticles(system, script, GetPosition(), reset);
}

void Truck::Buzz() {
    if (!mBuzzing) return;
    const float now = Now();
    if ((now - mLastBuzzTime) / 1000.0f <= mBuzzingDelay) return;
    const TVec3& v = GetVelocity();
    // Swapping x and y gives a vector across an axis-aligned heading. The four steps go +, -, -,
    // +, so at offset 3 a truck driving right is shifted in y by 3, 0, -3 and 0, and ends on its
    // line if the heading holds.
    const TVec3 side = TVec3(v.y, v.x, 1.0f) * static_cast<float>(mBuzzingOffset);
    ++mBuzzStep;
    if (mBuzzStep == 1) {
        SetPosition(GetPosition() + side);
    } else if (mBuzzStep == 2 || mBuzzStep == 3) {
        SetPosition(GetPosition() - side);
    } else {
        SetPosition(GetPosition() + side);
        mBuzzStep = 0;
        StopBuzz();
    }
    mLastBuzzTime = now;
}

// ---- sounds

void Truck::PlayEngine() {
    // Empty when the truck has no host or the activity lacks the asset; the truck is then silent.
    if (mEngineSound) mEngineSound->Play(true);
}

void Truck::PauseEngine() {
    if (mEngineSound) mEngineSound->Pause(true);
}

void Truck::StopEngine() {
    if (mEngineSound) mEngineSound->Stop();
}

void Truck::PlayPickSound(bool advanced) {
    const std::shared_ptr<TSound>& sound = advanced ? mSpecialTeaSound : mTeaSound;
    if (sound) sound->Play(false);
}

}  // namespace QVR::SpaDeliveryTruck
