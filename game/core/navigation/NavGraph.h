#pragma once
// The navigation graph: points on the spa floor and the edges between them
// that may be walked. A node's index is its position in the graph; edges
// leaving a node are kept in the order they were added.

#include <cstddef>
#include <vector>

#include "base/TMath.h"

namespace QVR::Core::GraphNavigation {

class GraphNode {
public:
    virtual ~GraphNode() = default;
};

class NavGraphNode : public GraphNode {
public:
    NavGraphNode() = default;
    NavGraphNode(int index_, const TVec3& position_) : index(index_), position(position_) {}

    int index = -1;  // -1: an invalid (removed) node
    TVec3 position;  // floor position in level pixels
};

class GraphEdge {
public:
    GraphEdge() = default;
    GraphEdge(int from, int to, double cost) : From(from), To(to), Cost(cost) {}
    virtual ~GraphEdge() = default;

    int From = -1;
    int To = -1;
    double Cost = 1.0;  // factor on the edge's length
};

class NavGraph {
public:
    // A digraph keeps edges one-way; otherwise every edge is also added
    // reversed.
    explicit NavGraph(bool digraph) : mDigraph(digraph) {}

    // Overwrites the node at node.index when that slot exists and returns the
    // next free index unchanged; otherwise appends the node (as given) and
    // returns the index it was appended at. This is also the way to move a
    // node: nodes are read-only otherwise, as their edges' lengths are kept.
    int AddNode(const NavGraphNode& node);
    // Ignored when From or To is no node, or an invalid one; an edge to a
    // node that From already leads to is not added again.
    void AddEdge(const GraphEdge& edge);

    const NavGraphNode& GetNode(int index) const { return mNodes[static_cast<std::size_t>(index)]; }
    int GetNodeCount() const { return static_cast<int>(mNodes.size()); }
    bool IsNode(int index) const { return index >= 0 && index < GetNodeCount(); }
    // The edges leaving a node, in the order they were added.
    const std::vector<GraphEdge>& GetEdges(int index) const { return mEdges[static_cast<std::size_t>(index)]; }
    // The length of each of those edges, in single precision.
    const std::vector<float>& GetEdgeLengths(int index) const { return mLengths[static_cast<std::size_t>(index)]; }
    bool IsDigraph() const { return mDigraph; }
    int GetNextNodeIndex() const { return mNextNodeIndex; }

    // The node nearest to a point in 3-D, the lower index on a tie; -1 when
    // the graph has no nodes.
    int NearestNode(const TVec3& point) const;

private:
    bool HasEdgeTo(int from, int to) const;
    void Append(int from, const GraphEdge& edge);
    float Length(const GraphEdge& edge) const;

    std::vector<NavGraphNode> mNodes;
    // Stored by value: a search holds pointers to them while it runs, so the
    // graph must not change during a search.
    std::vector<std::vector<GraphEdge>> mEdges;
    // Beside each edge its length, measured once: the search would otherwise
    // spend most of its time measuring.
    std::vector<std::vector<float>> mLengths;
    bool mDigraph;
    int mNextNodeIndex = 0;
};

}  // namespace QVR::Core::GraphNavigation
