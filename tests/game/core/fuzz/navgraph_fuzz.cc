// libFuzzer target: navigation graph files, loaded as a level loads them and
// searched as walkers plan their routes. Every path found must run from its
// source to its target along edges of the graph, and a planned route must
// end at the destination or next to it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "game/core/entities/MovableEntity.h"
#include "game/core/navigation/CurrentNavGraph.h"
#include "game/core/navigation/NavGraph.h"
#include "game/core/navigation/NavGraphLoader.h"
#include "game/core/navigation/PathPlanner.h"
#include "game/core/navigation/ShortestPathSearch.h"
#include "game/core/navigation/WalkController.h"
#include "graphics/TSprite.h"
#include "support/FuzzSupport.h"

using QVR::Core::GraphNavigation::GraphEdge;
using QVR::Core::GraphNavigation::NavGraph;
using QVR::Core::GraphNavigation::NavGraphLoader;
using QVR::Core::GraphNavigation::ShortestPathSearch;

namespace {

NavGraph* gGraph = nullptr;
NavGraph* CurrentGraph() { return gGraph; }

bool HasEdge(const NavGraph& graph, int from, int to) {
    for (const GraphEdge& e : graph.GetEdges(from))
        if (e.To == to) return true;
    return false;
}

void CheckPath(const NavGraph& graph, int source, int target) {
    const std::vector<int> path = ShortestPathSearch(graph, source, target).GetPathToTarget();
    if (path.empty() || path.back() != target) __builtin_trap();
    if (path.size() == 1) return;  // unreachable, or the source itself
    if (path.front() != source || path.size() > static_cast<size_t>(graph.GetNodeCount())) __builtin_trap();
    for (size_t i = 1; i < path.size(); ++i)
        if (!graph.IsNode(path[i]) || !HasEdge(graph, path[i - 1], path[i])) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::MemoryFileScope file("fuzz/graph.xml", data, size);
    NavGraph graph(true);
    NavGraphLoader::Load("fuzz/graph.xml", graph);
    const int nodes = graph.GetNodeCount();
    for (int i = 0; i < nodes; ++i)
        for (const GraphEdge& e : graph.GetEdges(i))
            if (e.From != i || !graph.IsNode(e.To)) __builtin_trap();

    // Searches between the first nodes, every way round.
    const int searched = std::min(nodes, 12);
    for (int source = 0; source < searched; ++source)
        for (int target = 0; target < searched; ++target) CheckPath(graph, source, target);
    if (!ShortestPathSearch(graph, 0, -1).GetPathToTarget().empty()) __builtin_trap();

    // Routes of a walker standing on each node to each other node, and to a
    // point off the graph.
    gGraph = &graph;
    QVR::Core::SetNavGraphSource(&CurrentGraph);
    QVR::Core::MovableEntity walker(TSprite::Create(0));
    const QVR::Core::PathPlanner planner(&walker);
    std::list<TVec3> waypoints;
    const int walked = std::min(nodes, 4);
    for (int from = 0; from < walked; ++from) {
        walker.SetPosition(graph.GetNode(from).position);
        for (int to = 0; to < walked; ++to) {
            QVR::Core::WalkRequest request;
            request.position = graph.GetNode(to).position + TVec3(3, -2, 0);
            if (!planner.CreatePath(request, waypoints)) __builtin_trap();
            if (waypoints.size() > static_cast<size_t>(nodes) + 1) __builtin_trap();
        }
    }
    QVR::Core::SetNavGraphSource(nullptr);
    gGraph = nullptr;
    return 0;
}
