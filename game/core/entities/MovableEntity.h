#pragma once
// An entity that measures the time between its updates on the top modal
// window's clock (so walking stops while a modal window covers the game) and
// carries a walking velocity. The walk controller tells it about its routes.

#include <cstdint>

#include "game/core/entities/Entity.h"

namespace QVR::Core {

class MovableEntity : public Entity {
    QVR_GAME_CLASS(MovableEntity, Entity)

    explicit MovableEntity(std::shared_ptr<TSprite> sprite, float speed = 4.0f);

    // Measures the frame time.
    void Update() override;

    // ---- virtual operations after Entity's, in slot order
    virtual void SetVelocity(TVec3 velocity) { mVelocity = velocity; }
    // The route to queued destination `requestId` is finished. Ids are
    // pointer-sized: walkers queue the destination entity itself.
    virtual void OnArrived(intptr_t /*requestId*/) {}
    // A waypoint was passed and `nextWaypoint` follows.
    virtual void OnWaypointReached(TVec3 /*nextWaypoint*/) {}
    // A route to the next queued destination was planned.
    virtual void OnRouteStarted() {}

    // The next frame time is measured from now.
    void ResetFrameClock();
    // Seconds between the last two updates.
    float GetFrameTime() const { return mFrameTime; }
    float GetSpeed() const { return mSpeed; }
    void SetSpeed(float speed) { mSpeed = speed; }
    // Pixels per second per axis.
    const TVec3& GetVelocity() const { return mVelocity; }

private:
    uint32_t mLastUpdateTime = 0;
    float mFrameTime = 0.0f;
    float mSpeed;
    TVec3 mVelocity;
};

}  // namespace QVR::Core
