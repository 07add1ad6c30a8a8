#pragma once
// The running spa level's navigation graph, for the path planner. The level
// lives above the framework, so it hands in a function that finds its graph;
// until it does (and while no level runs) there is no graph.

namespace QVR::Core {

namespace GraphNavigation {
class NavGraph;
}

using NavGraphSource = GraphNavigation::NavGraph* (*)();

// Null removes the source.
void SetNavGraphSource(NavGraphSource source);
// The current level's graph, or null.
GraphNavigation::NavGraph* GetCurrentNavGraph();

}  // namespace QVR::Core
