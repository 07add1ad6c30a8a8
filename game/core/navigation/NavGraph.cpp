#include "game/core/navigation/NavGraph.h"

namespace QVR::Core::GraphNavigation {

int NavGraph::AddNode(const NavGraphNode& node) {
    if (node.index >= 0 && node.index < GetNodeCount()) {
        NavGraphNode& slot = mNodes[static_cast<std::size_t>(node.index)];
        slot.index = node.index;
        slot.position = node.position;
        return mNextNodeIndex;
    }
    mNodes.push_back(node);
    mEdges.emplace_back();
    return mNextNodeIndex++;
}

bool NavGraph::HasEdgeTo(int from, int to) const {
    for (const GraphEdge& e : GetEdges(from))
        if (e.To == to) return true;
    return false;
}

void NavGraph::AddEdge(const GraphEdge& edge) {
    if (!IsNode(edge.From) || !IsNode(edge.To)) return;
    if (GetNode(edge.From).index == -1 || GetNode(edge.To).index == -1) return;
    if (!HasEdgeTo(edge.From, edge.To)) mEdges[static_cast<std::size_t>(edge.From)].push_back(edge);
    if (!mDigraph && !HasEdgeTo(edge.To, edge.From))
        mEdges[static_cast<std::size_t>(edge.To)].emplace_back(edge.To, edge.From, edge.Cost);
}

int NavGraph::NearestNode(const TVec3& point) const {
    if (mNodes.empty()) return -1;
    int best = 0;
    float bestDistance = 1.0e7f;
    for (int i = 0; i < GetNodeCount(); ++i) {
        const float distance = (GetNode(i).position - point).Length();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

}  // namespace QVR::Core::GraphNavigation
