/*
 * Runs a best-first search from the constructor and leaves its result in mNodes, from which
 * GetPathToTarget reads the route backwards. A node without a frontier edge has not been found
 * yet, one with only a frontier edge waits in the heap, and a settled edge fixes how it was
 * reached. The heap reads path costs straight from these states, so a cost must be written before
 * the heap is told of it.
 */
#include "game/core/navigation/ShortestPathSearch.h"

#include <algorithm>
#include <memory>

#include "game/core/navigation/NavGraph.h"

namespace QVR::Core::GraphNavigation {

namespace {

// Min-heap of node indices keyed by their path cost, 1-based, with each
// node's heap position kept in its state. Entries move only on a strictly
// smaller key, so of equal keys the one that came first stays on top.
template <class NodeState>
class IndexedHeap {
public:
    // One slot more than the capacity, since position 0 stays unused: the parent of position p is
    // p / 2.
    IndexedHeap(NodeState* nodes, int capacity) : mNodes(nodes), mItems(new int[static_cast<size_t>(capacity) + 1]) {}

    bool Empty() const { return mSize == 0; }

    void Insert(int node) {
        ++mSize;
        Place(mSize, node);
        MoveUp(mSize);
    }

    // After the node's key went down.
    void Cheapened(int node) { MoveUp(mNodes[node].heapPosition); }

    // Needs a heap that is not empty. The last entry fills the gap at the top and sinks to its
    // place.
    int Pop() {
        const int top = mItems[1];
        Place(1, mItems[mSize]);
        --mSize;
        MoveDown(1);
        return top;
    }

private:
    double Key(int position) const { return mNodes[mItems[position]].pathCost; }

    void Place(int position, int node) {
        mItems[position] = node;
        mNodes[node].heapPosition = position;
    }

    // Parents slide down into the gap and the node is written once at the end. From position 5 it
    // is compared with position 2, then with position 1.
    void MoveUp(int position) {
        const int node = mItems[position];
        const double key = mNodes[node].pathCost;
        while (position > 1 && key < Key(position / 2)) {
            Place(position, mItems[position / 2]);
            position /= 2;
        }
        Place(position, node);
    }

    void MoveDown(int position) {
        if (mSize == 0) return;
        const int node = mItems[position];
        const double key = mNodes[node].pathCost;
        for (;;) {
            int child = position * 2;
            if (child > mSize) break;
            // On equal keys the left child is taken.
            if (child < mSize && Key(child + 1) < Key(child)) ++child;
            if (!(Key(child) < key)) break;
            Place(position, mItems[child]);
            position = child;
        }
        Place(position, node);
    }

    NodeState* mNodes;
    std::unique_ptr<int[]> mItems;
    int mSize = 0;
};

}  // namespace

ShortestPathSearch::ShortestPathSearch(const NavGraph& graph, int source, int target)
    : mGraph(graph), mSource(source), mTarget(target) {
    if (graph.IsNode(source) && graph.IsNode(target)) Search();
}

void ShortestPathSearch::Search() {
    const int count = mGraph.GetNodeCount();
    mNodes.assign(static_cast<size_t>(count), NodeState());
    NodeState* nodes = mNodes.data();
    IndexedHeap<NodeState> heap(nodes, count);

    heap.Insert(mSource);
    while (!heap.Empty()) {
        const int n = heap.Pop();
        nodes[n].settledEdge = nodes[n].frontierEdge;
        // Stops when the target leaves the heap, not when it is first found: until then a cheaper
        // way through another waiting node can still replace its frontier edge.
        if (n == mTarget) return;
        const std::vector<GraphEdge>& edges = mGraph.GetEdges(n);
        const float* lengths = mGraph.GetEdgeLengths(n).data();
        for (std::size_t i = 0; i < edges.size(); ++i) {
            const GraphEdge& e = edges[i];
            NodeState& to = nodes[e.To];
            // The length is in single precision; the sum is not.
            const double newCost = nodes[n].pathCost + static_cast<double>(lengths[i]) * e.Cost;
            // Example: from a node at cost 10, a length of 5 with factor 2 gives 20. A waiting
            // node known at 25 drops to 20 and moves up; one known at 20 keeps its earlier edge.
            if (!to.frontierEdge) {
                to.pathCost = newCost;
                to.frontierEdge = &e;
                heap.Insert(e.To);
            } else if (newCost < to.pathCost && !to.settledEdge) {
                to.pathCost = newCost;
                to.frontierEdge = &e;
                heap.Cheapened(e.To);
            }
        }
    }
}

std::vector<int> ShortestPathSearch::GetPathToTarget() const {
    std::vector<int> path;
    if (!mGraph.IsNode(mTarget)) return path;
    int current = mTarget;
    path.push_back(current);
    if (!mNodes.empty()) {
        // An edge leading back can give the source a settled edge too, so the walk stops at the
        // source's index and not just at a missing edge.
        while (current != mSource && mNodes[static_cast<size_t>(current)].settledEdge) {
            current = mNodes[static_cast<size_t>(current)].settledEdge->From;
            path.push_back(current);
        }
    }
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace QVR::Core::GraphNavigation
