/*
 * Drives a walker along its route, one waypoint at a time. GetDirection and Step both work on the
 * front waypoint, and both turn to Arrive when none is left; Arrive ends the current request and
 * plans the next. The walker's callbacks may change the queue and the route while these methods
 * run.
 */
#include "game/core/navigation/WalkController.h"

#include <memory>

#include "game/core/entities/MovableEntity.h"
#include "game/core/navigation/PathPlanner.h"

namespace QVR::Core {

WalkController::WalkController(MovableEntity* owner) : mOwner(owner) {}

WalkController::~WalkController() { ClearRequests(); }

WalkRequest* WalkController::AddRequest(intptr_t id, const TVec3& position) {
    for (WalkRequest* request : mRequests)
        if (request->id == id) return request;
    auto* request = new WalkRequest{position, id};
    mRequests.PushBack(request);
    return request;
}

// Leaves the waypoints alone, so a route already planned is still walked unless ClearWaypoints is
// called too.
void WalkController::ClearRequests() {
    for (WalkRequest* request : mRequests) delete request;
    mRequests.Clear();
}

bool WalkController::PlanRoute() {
    const WalkRequest* request = GetCurrentRequest();
    if (!request) return false;
    if (!PathPlanner(mOwner).CreatePath(*request, mWaypoints)) return false;
    // The planner ends on the destination itself; drop that copy so the walk
    // ends on the destination's node.
    if (!mWaypoints.empty()) mWaypoints.pop_back();
    return true;
}

void WalkController::Arrive() {
    // Out of the queue before the walker hears of it: walkers clear, queue
    // and plan anew from inside OnArrived.
    if (std::unique_ptr<WalkRequest> finished{mRequests.PopFront()}) {
        mWaypoints.clear();
        mOwner->OnArrived(finished->id);
    }
    // Plans for whatever queue the callback left. A plan can succeed with no waypoint remaining;
    // then no start is reported and the next frame's call arrives at once.
    if (PlanRoute() && !mWaypoints.empty()) mOwner->OnRouteStarted();
}

TVec3 WalkController::GetDirection() {
    if (mWaypoints.empty()) {
        Arrive();
        return TVec3();
    }
    TVec3 direction = mWaypoints.front() - mOwner->GetPosition();
    direction.Normalize();
    return direction;
}

TVec3 WalkController::Step(float frameTime) {
    if (mWaypoints.empty()) {
        Arrive();
        return TVec3();
    }
    const TVec3 toWaypoint = mWaypoints.front() - mOwner->GetPosition();
    TVec3 unit = toWaypoint;
    unit.Normalize();
    const TVec3& velocity = mOwner->GetVelocity();
    const TVec3 step(velocity.x * frameTime * unit.x, velocity.y * frameTime * unit.y, unit.z);
    const float stepLength = step.Length();
    // Example: velocity 100 over 0.05 s along x is a step of 5, so a waypoint 4 away is passed and
    // one 6 away is kept. At most one waypoint is dropped per call.
    if (toWaypoint.Length() < stepLength || (stepLength < 0.001f && frameTime > 0)) {
        mWaypoints.pop_front();
        if (!mWaypoints.empty())
            mOwner->OnWaypointReached(mWaypoints.front());
        else
            Arrive();
    }
    return step;
}

}  // namespace QVR::Core
