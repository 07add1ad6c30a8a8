/*
 * Builds the graph in three vectors that share the node index: the points, the edges leaving each
 * point, and the lengths of those edges. AddNode opens a row in all of them at once, and Append
 * adds an edge together with its length, so entry i of both rows describes the same edge. Moving a
 * node therefore has to measure again the edges that touch it, in either direction.
 */
#include "game/core/navigation/NavGraph.h"

namespace QVR::Core::GraphNavigation {

int NavGraph::AddNode(const NavGraphNode& node) {
    if (node.index >= 0 && node.index < GetNodeCount()) {
        NavGraphNode& slot = mNodes[static_cast<std::size_t>(node.index)];
        // Writing the index also makes a slot marked -1 valid again; the edges already stored for
        // it stay.
        slot.index = node.index;
        slot.position = node.position;
        // Re-measure the edges at the moved node.
        for (std::size_t from = 0; from < mEdges.size(); ++from)
            for (std::size_t i = 0; i < mEdges[from].size(); ++i)
                if (mEdges[from][i].From == node.index || mEdges[from][i].To == node.index)
                    mLengths[from][i] = Length(mEdges[from][i]);
        return mNextNodeIndex;
    }
    mNodes.push_back(node);
    mEdges.emplace_back();
    mLengths.emplace_back();
    return mNextNodeIndex++;
}

float NavGraph::Length(const GraphEdge& edge) const {
    return (GetNode(edge.To).position - GetNode(edge.From).position).Length();
}

void NavGraph::Append(int from, const GraphEdge& edge) {
    mEdges[static_cast<std::size_t>(from)].push_back(edge);
    mLengths[static_cast<std::size_t>(from)].push_back(Length(edge));
}

bool NavGraph::HasEdgeTo(int from, int to) const {
    for (const GraphEdge& e : GetEdges(from))
        if (e.To == to) return true;
    return false;
}

void NavGraph::AddEdge(const GraphEdge& edge) {
    if (!IsNode(edge.From) || !IsNode(edge.To)) return;
    if (GetNode(edge.From).index == -1 || GetNode(edge.To).index == -1) return;
    if (!HasEdgeTo(edge.From, edge.To)) Append(edge.From, edge);
    // Each direction is checked by itself: if 5 to 2 is already there, adding 2 to 5 stores only
    // the missing one.
    if (!mDigraph && !HasEdgeTo(edge.To, edge.From)) Append(edge.To, GraphEdge(edge.To, edge.From, edge.Cost));
}

int NavGraph::NearestNode(const TVec3& point) const {
    if (mNodes.empty()) return -1;
    int best = 0;
    // Also the search limit: with every node this far away or farther, node 0 is the answer.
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
