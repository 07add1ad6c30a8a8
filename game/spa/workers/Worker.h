#pragma once
// A walking character that operates stations: the heroine and her staff. It
// keeps its destinations in a walk controller (a station's request id is the
// station itself, 0 the rest position) and runs one of the worker states;
// stations talk to it only through messages.

#include <cstdint>
#include <memory>

#include "game/core/entities/MovableEntity.h"
#include "game/core/entities/StateMachine.h"
#include "game/spa/stations/StationLinks.h"

class TAnimatedSprite;
class TSprite;
class TTexture;

namespace QVR::Core {
class WalkController;
}  // namespace QVR::Core

namespace QVR::Tovereld2 {

class Station;
class WorkerLevel;

class Worker : public Core::MovableEntity, public StationWorker {
    QVR_GAME_CLASS(Worker, Core::MovableEntity)

    // Message codes a worker hears.
    enum Message : int {
        kGoToStation = 0,
        kArrived = 1,
        kStartWorking = 2,
        kWorkFinished = 4,
        kWait = 5,
        kServiceCancelled = 6,
        kWaitForCustomer = 7,
        kDirectionChanged = 8,
        kRouteStarted = 9,
    };
    // Message codes a worker sends to stations.
    static constexpr int kStationWorkerArrived = 1;
    static constexpr int kStationWorkerReleased = 3;
    static constexpr const char* kShadowTexture = "common/characters/overlays/shadow";

    // Facing values.
    enum Facing : int { kStill = -1, kRight = 0, kLeft = 1, kFront = 2, kBack = 3 };

    // The level is not owned; null makes a worker without pictures.
    explicit Worker(WorkerLevel* level);
    ~Worker() override;

    // ---- MovableEntity's operations the worker replaces
    // The current state's Execute.
    void Update() override;
    // The current state's answer.
    bool HandleMessage(const Core::EntityMessage& message) override;
    // The entity keys, then "restNode", "tanningBedRestNode", "yOffsetShadow".
    void ReadDescription(TLuaTable* description) override;
    bool OnMouse2Own(const TPoint& /*point*/) override { return false; }
    void OnArrived(intptr_t requestId) override;
    void OnWaypointReached(TVec3 nextWaypoint) override;
    void OnRouteStarted() override;

    // ---- the worker's own operations, in slot order
    virtual void SetWorking(bool working);
    virtual TVec3 GetRestPosition() { return mRestPosition; }
    virtual void StopAndIdle();
    virtual void StopIfWalking();
    virtual void GoIdle();
    virtual void WalkTo(intptr_t id, const TVec3& position);
    virtual void GoToRest();
    virtual void PlayIdleAnimation();
    virtual void SetColor(const TVec4& rgba);
    virtual void OnAnimationChanged(const TString& /*name*/) {}

    // ---- StationWorker
    Core::Entity* GetEntity() override { return this; }
    bool IsHeroine() const override { return false; }
    void WalkOnOrIdle() override;

    // ---- walking
    // One frame along the route on the top modal clock.
    void StepAlongRoute();
    // Facing toward a point; null: still.
    void UpdateFacing(const TVec3* target);
    // Toward the first queued request, still when none.
    void FaceFirstRequest();
    void ScheduleIdleAnimation();
    // Queues the station's worker position with the station as id.
    void QueueStation(Station* station);
    // Ends the frame measurement at now.
    void RestartFrameClock();
    // Queued destinations; while the arrival at the first is being told, it
    // still counts (the walk controller has already dropped it).
    int GetQueuedCount() const;

    // Plays on the body and tells OnAnimationChanged.
    void PlayAnimation(const TString& name);
    void HideHeadOverlay();

    // ---- messages to stations (delivered at once)
    void SendToStation(Station* station, int code);
    // The station a message came from, or null.
    static Station* StationFromSender(void* sender);
    static intptr_t RequestId(Station* station) { return reinterpret_cast<intptr_t>(station); }
    static Station* StationFromId(intptr_t id) { return reinterpret_cast<Station*>(id); }

    // ---- accessors
    Core::WalkController& GetWalkController() { return *mWalk; }
    Core::StateMachine<Worker>& GetStateMachine() { return *mMachine; }
    Station* GetStation() const { return mStation; }
    void SetStation(Station* station) { mStation = station; }
    int GetFacing() const { return mFacing; }
    intptr_t GetWalkTarget() const { return mWalkTarget; }
    void SetWalkTarget(intptr_t target) { mWalkTarget = target; }
    uint32_t GetNextIdleTime() const { return mNextIdleTime; }
    TVec3 GetTanningBedRestPosition() const { return mTanningBedRestPosition; }
    // The last animation played.
    const TString& GetAnimation() const { return mAnimation; }
    std::shared_ptr<TAnimatedSprite> GetBody() const { return mBody; }
    // The body's picture (its animation sheet); null without one.
    std::shared_ptr<TTexture> GetBodyTexture() const;
    std::shared_ptr<TAnimatedSprite> GetHeadOverlay() const { return mHeadOverlay; }
    std::shared_ptr<TSprite> GetShadow() const { return mShadow; }
    std::shared_ptr<TSprite> GetMarker() const { return mMarker; }
    WorkerLevel* GetLevel() const { return mLevel; }
    // Now on the top modal clock; 0 without one.
    static uint32_t Now();

protected:
    void SetMarker(std::shared_ptr<TSprite> marker) { mMarker = std::move(marker); }

private:
    WorkerLevel* mLevel;
    std::shared_ptr<TSprite> mShadow;
    uint32_t mNextIdleTime = 0;
    uint32_t mLastStepTime = 0;
    std::unique_ptr<Core::StateMachine<Worker>> mMachine;
    std::unique_ptr<Core::WalkController> mWalk;
    int mFacing = kStill;
    std::shared_ptr<TSprite> mMarker;
    std::shared_ptr<TAnimatedSprite> mBody;
    std::shared_ptr<TAnimatedSprite> mHeadOverlay;
    Station* mStation = nullptr;
    intptr_t mWalkTarget = 0;
    bool mArriving = false;
    TVec3 mRestPosition{0, 0, 1};
    TVec3 mTanningBedRestPosition{0, 0, 1};
    TString mAnimation;
};

}  // namespace QVR::Tovereld2
