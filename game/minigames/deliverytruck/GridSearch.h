#pragma once
// The reachability search of the delivery map: a greedy best-first search on
// a grid of cell values. From the start it always expands the open cell
// nearest the goal by cost + Manhattan distance (on ties the one opened
// first); only cells of value exactly 0 are entered, whatever the start's own
// value. Neighbours are opened left, right, up, down. The path runs from the
// goal back to the start, both included.
//
// Nodes live in one array and carry a visited flag; the open cells wait in
// buckets by their distance to the goal, each bucket in opening order. That
// expands the cells in the same order as scanning one open list for the
// first smallest estimate, so every path is the same, in time linear in the
// grid. A search object can be built again and again; it keeps its arrays.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace QVR::SpaDeliveryTruck {

struct GridNode {
    GridNode* parent = nullptr;
    // Left, right, up, down, those inside the grid.
    GridNode* neighbours[4] = {};
    uint8_t neighbourCount = 0;
    // Opened or expanded in the current search.
    bool visited = false;
    float cost = 0.0f;
    int32_t row = 0;
    int32_t column = 0;
};

class GridSearch {
public:
    using Cell = std::pair<int32_t, int32_t>;  // (row, column)

    // One node per cell, row-major, cost = the cell value. Without rows or
    // columns, or with fewer cells than rows x columns, there are no nodes.
    void Build(const std::vector<int32_t>& cells, int32_t rows, int32_t columns, int32_t startRow,
               int32_t startColumn, int32_t goalRow, int32_t goalColumn);
    // Empty when the goal cannot be reached, there are no nodes or the start
    // (or the goal) is no cell of the grid.
    const std::vector<Cell>& FindPath();

    const std::vector<GridNode>& GetNodes() const { return mNodes; }
    const std::vector<Cell>& GetPath() const { return mPath; }

private:
    GridNode* NodeAt(int32_t row, int32_t column);

    std::vector<GridNode> mNodes;
    // Open nodes by Manhattan distance to the goal; a bucket's nodes before
    // its head index have been taken.
    std::vector<std::vector<GridNode*>> mBuckets;
    std::vector<size_t> mBucketHeads;
    std::vector<Cell> mPath;
    int32_t mStartRow = 0, mStartColumn = 0, mGoalRow = 0, mGoalColumn = 0;
    int32_t mRows = 0, mColumns = 0;
};

}  // namespace QVR::SpaDeliveryTruck
