#pragma once
// A walker's queue of destinations and the route to the first of them. The
// walker asks each frame for the direction to walk and lets the controller
// decide when a waypoint or the destination is reached; the controller tells
// the walker through OnWaypointReached, OnArrived and OnRouteStarted.

#include <cstdint>
#include <list>

#include "base/TMath.h"
#include "game/core/navigation/CursorList.h"

namespace QVR::Core {

class MovableEntity;

struct WalkRequest {
    TVec3 position;
    // The caller's name for the destination: walkers use the destination
    // entity itself, 0 for none.
    intptr_t id = 0;
};

class WalkController {
public:
    explicit WalkController(MovableEntity* owner);
    ~WalkController();
    WalkController(const WalkController&) = delete;
    WalkController& operator=(const WalkController&) = delete;

    // Queues a destination at the end, unless one with this id is queued
    // already (that one keeps its place and position). Does not plan. Answers
    // the queued request.
    WalkRequest* AddRequest(intptr_t id, const TVec3& position);
    // The destination being walked to, or null.
    WalkRequest* GetCurrentRequest() const { return mRequests.Front(); }
    int GetRequestCount() const { return static_cast<int>(mRequests.Size()); }
    int GetWaypointCount() const { return static_cast<int>(mWaypoints.size()); }
    // The queue in order, with its cursor, for showing it.
    CursorList<WalkRequest>& GetRequests() { return mRequests; }
    const std::list<TVec3>& GetWaypoints() const { return mWaypoints; }

    void ClearRequests();
    void ClearWaypoints() { mWaypoints.clear(); }

    // Plans the route to the first request over the current level's graph,
    // ending on the destination. False with nothing queued or no graph.
    bool PlanRoute();

    // The unit vector from the walker to the next waypoint. With the route
    // used up the walker has arrived: see Arrive.
    TVec3 GetDirection();
    // Bookkeeping of one frame of dt seconds: passes the next waypoint once
    // the walker is less than one step (velocity x dt per axis) away from it,
    // or when not moving at all while time passes. Answers that step.
    TVec3 Step(float frameTime);

private:
    // The first request is done: the walker hears OnArrived, then the route
    // to the next request starts.
    void Arrive();

    CursorList<WalkRequest> mRequests;  // owned
    std::list<TVec3> mWaypoints;        // first: the next point to reach
    MovableEntity* mOwner;
};

}  // namespace QVR::Core
