#pragma once
// Plans a walker's route to a destination over the current spa level's
// navigation graph: from the node nearest the walker to the node nearest the
// destination, without the leading nodes the walker has already passed, and
// on to the destination itself.

#include <list>

#include "base/TMath.h"

namespace QVR::Core {

class MovableEntity;
struct WalkRequest;

class PathPlanner {
public:
    explicit PathPlanner(MovableEntity* owner) : mOwner(owner) {}

    // Fills waypoints (emptied first) with the route from the owner's
    // position. False when no level graph is there or it has no nodes.
    bool CreatePath(const WalkRequest& destination, std::list<TVec3>& waypoints) const;

private:
    MovableEntity* mOwner;
};

}  // namespace QVR::Core
