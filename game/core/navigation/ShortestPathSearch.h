#pragma once
// The cheapest way between two nodes of a navigation graph: a uniform-cost
// search over an indexed binary heap that stops when the target is settled.
// An edge costs its length (in single precision) times its Cost factor.
// Between equally cheap routes the one whose last edge was found first wins.

#include <vector>

namespace QVR::Core::GraphNavigation {

class GraphEdge;
class NavGraph;

class ShortestPathSearch {
public:
    // Searches at once. The graph must stay unchanged while the search object
    // is used.
    ShortestPathSearch(const NavGraph& graph, int source, int target);

    // The node indices from the source to the target; just [target] when the
    // target cannot be reached or is the source; empty when the target is no
    // node.
    std::vector<int> GetPathToTarget() const;

private:
    struct NodeState {
        double pathCost = 0;
        const GraphEdge* frontierEdge = nullptr;  // best edge into the node so far
        const GraphEdge* settledEdge = nullptr;   // the edge it was finally reached by
        int heapPosition = 0;
    };

    void Search();

    const NavGraph& mGraph;
    int mSource;
    int mTarget;
    std::vector<NodeState> mNodes;
};

}  // namespace QVR::Core::GraphNavigation
