#include "game/core/navigation/PathPlanner.h"

#include <iterator>
#include <vector>

#include "game/core/entities/MovableEntity.h"
#include "game/core/navigation/CurrentNavGraph.h"
#include "game/core/navigation/NavGraph.h"
#include "game/core/navigation/ShortestPathSearch.h"
#include "game/core/navigation/WalkController.h"

namespace QVR::Core {

namespace {

float DistanceSquared(const TVec3& a, const TVec3& b) { return (a - b).LengthSquared(); }

// Drops leading waypoints the walker at start has already left behind: a
// waypoint A goes, with all before it, when the walker is nearer the next
// waypoint W than A is and either W lies farther from the goal than A (the
// route turns back) or the walker is nearer the goal than A.
void TrimStart(std::list<TVec3>& waypoints, const TVec3& start, const TVec3& goal) {
    auto a = waypoints.begin();
    while (a != waypoints.end()) {
        const auto w = std::next(a);
        if (w == waypoints.end()) break;
        const float goalToA = DistanceSquared(goal, *a);
        if (DistanceSquared(*a, *w) > DistanceSquared(start, *w) &&
            (DistanceSquared(goal, *w) > goalToA || DistanceSquared(goal, start) < goalToA)) {
            waypoints.erase(waypoints.begin(), w);
            a = waypoints.begin();
        } else {
            a = w;
        }
    }
}

}  // namespace

bool PathPlanner::CreatePath(const WalkRequest& destination, std::list<TVec3>& waypoints) const {
    waypoints.clear();
    const GraphNavigation::NavGraph* graph = GetCurrentNavGraph();
    if (!graph) return false;
    const TVec3 start = mOwner->GetPosition();
    const TVec3& goal = destination.position;
    const int source = graph->NearestNode(start);
    const int target = graph->NearestNode(goal);
    if (source < 0 || target < 0) return false;

    const std::vector<int> path = GraphNavigation::ShortestPathSearch(*graph, source, target).GetPathToTarget();
    if (path.empty()) return false;
    for (int node : path) waypoints.push_back(graph->GetNode(node).position);

    TrimStart(waypoints, start, goal);
    waypoints.push_back(goal);
    // A goal nearer the walker than its own node is not walked to.
    if (DistanceSquared(goal, graph->GetNode(target).position) > DistanceSquared(goal, start)) waypoints.pop_back();
    return true;
}

}  // namespace QVR::Core
