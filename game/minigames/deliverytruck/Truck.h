#pragma once
// The self-driving truck: it runs straight over the city's road blocks at
// its speed, takes a block's arrow when it comes within 30 pixels of the
// block's centre, turns back at walls and at the city's edge, picks up tea
// packs (load, score and speed go up) and crashes into obstacles (load and
// score go down, it shakes). It starts its start delay after being armed.
//
// Directions are compared exactly on x, y and z. Reverse flips z too, so a
// reversed truck (z = -1) differs from an arrow of the same x and y until
// its next turn. Times are the top modal window's clock in ms.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/TMath.h"
#include "base/TString.h"
#include "game/core/entities/MovableEntity.h"

class TLuaParticleSystem;
class TSound;

namespace QVR::SpaDeliveryTruck {

class Block;
class City;
class DeliveryTruckHost;
class TruckHost;

class Truck : public QVR::Core::MovableEntity {
    QVR_GAME_CLASS(Truck, QVR::Core::MovableEntity)

    static constexpr const char* kTextureBase = "level/deliverytruck/textures/truck";
    static constexpr const char* kCrashParticles = "level/deliverytruck/particles/stars_particles.lua";
    static constexpr const char* kPickupParticles = "level/deliverytruck/particles/particle_crash.lua";
    static constexpr const char* kCrashSound = "audio/sfx/deliverytruck/truck_crashed.ogg";
    static constexpr const char* kTeaSound = "audio/sfx/deliverytruck/truck_picked_tea.ogg";
    static constexpr const char* kSpecialTeaSound = "audio/sfx/deliverytruck/truck_picked_tea_special.ogg";
    static constexpr const char* kEngineSound = "audio/sfx/deliverytruck/truck.ogg";
    // A block's arrow is taken this close to its centre.
    static constexpr float kTurnDistance = 30.0f;
    // Walls push the truck this far beyond their edge.
    static constexpr int kWallGap = 4;

    // On the city's initial block, facing the direction, as a child of the
    // city. A null city gives a truck on no city (it then goes nowhere).
    Truck(const TString& textureBase, City* city, const TVec3& direction, uint32_t load, TruckHost* host);
    ~Truck() override;
    void Update() override;

    // Arms the start countdown, or completes it once the delay has passed.
    void ArmStart();
    void Turn(const TVec3& direction);
    // Turns to the velocity times -1 (z too).
    void Reverse();
    // "_01" right, "_02" up, "_03" down, "_04" left; others keep the picture.
    void SetDirectionTexture(const TVec3& direction);
    // Onto the centre line in the new direction, keeping the distance.
    void Align(const TVec3& centre);
    // The centre lies ahead along the axis of travel.
    bool IsBeforeCentre(const TVec3& centre) const;
    void KeepInsideCity();
    void BounceOffWalls();
    // The first tea pack overlapped, if any.
    void CollectTeaPacks();
    // The first obstacle overlapped, if any.
    void HitObstacles();
    // One shake step when the buzzing delay has passed.
    void Buzz();
    void StopBuzz() { mBuzzing = false; }
    void ShowCrashStars();
    // Marks both particle systems done and takes them off the activity's
    // list: the truck is about to go while the activity lives on.
    void StopParticles();

    void PlayEngine();
    void PauseEngine();
    void StopEngine();
    void PlayPickSound(bool advanced);

    uint32_t GetLoad() const { return mLoad; }
    void SetLoad(uint32_t load) { mLoad = load; }
    bool IsMoving() const { return mMoving; }
    void SetMoving(bool moving) { mMoving = moving; }
    bool IsArmed() const { return mArmed; }
    void SetArmed(bool armed) { mArmed = armed; }
    float GetStartTime() const { return mStartTime; }
    void SetStartTime(float time) { mStartTime = time; }
    void SetSpeedIncrease(float increase) { mSpeedIncrease = increase; }
    void SetMaxSpeed(float speed) { mMaxSpeed = speed; }
    void SetBuzzingDelay(float seconds) { mBuzzingDelay = seconds; }
    void SetBuzzingOffset(int32_t pixels) { mBuzzingOffset = pixels; }
    void SetStartDelay(float seconds) { mStartDelay = seconds; }
    bool IsBuzzing() const { return mBuzzing; }
    int32_t GetBuzzStep() const { return mBuzzStep; }
    const TVec3& GetPendingTurn() const { return mPendingTurn; }
    Block* GetApproachBlock() const { return mApproachBlock; }
    Block* GetLastBlock() const { return mLastBlock; }
    City* GetCity() const { return mCity; }
    TLuaParticleSystem* GetCrashParticles() const { return mCrashParticles.get(); }
    TLuaParticleSystem* GetPickupParticles() const { return mPickupParticles.get(); }

private:
    DeliveryTruckHost* CityHost() const;
    void RunParticles(TLuaParticleSystem* system, const char* script, bool reset);

    TruckHost* mHost;
    float mSpeedIncrease = 0.0f;
    float mMaxSpeed = 0.0f;
    uint32_t mLoad;
    City* mCity;
    std::vector<Block*> mPassableBlocks;
    bool mMoving = false;
    bool mArmed = false;
    float mStartDelay = 0.0f;
    float mStartTime = 0.0f;
    bool mBuzzing = false;
    int32_t mBuzzStep = 0;
    int32_t mBuzzingOffset = 0;
    float mBuzzingDelay = 0.0f;
    float mLastBuzzTime = 0.0f;
    std::unique_ptr<TLuaParticleSystem> mCrashParticles;
    std::unique_ptr<TLuaParticleSystem> mPickupParticles;
    bool mFirstCrash = true;
    Block* mApproachBlock = nullptr;
    Block* mLastBlock = nullptr;
    TString mTextureBase;
    TVec3 mPendingTurn{0.0f, 0.0f, 1.0f};
    std::shared_ptr<TSound> mCrashSound;
    std::shared_ptr<TSound> mTeaSound;
    std::shared_ptr<TSound> mSpecialTeaSound;
    std::shared_ptr<TSound> mEngineSound;
};

}  // namespace QVR::SpaDeliveryTruck
