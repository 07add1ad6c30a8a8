#include "game/minigames/deliverytruck/GridSearch.h"

#include <cstdlib>

namespace QVR::SpaDeliveryTruck {

void GridSearch::Build(const std::vector<int32_t>& cells, int32_t rows, int32_t columns, int32_t startRow,
                       int32_t startColumn, int32_t goalRow, int32_t goalColumn) {
    mStartRow = startRow;
    mStartColumn = startColumn;
    mGoalRow = goalRow;
    mGoalColumn = goalColumn;
    mPath.clear();
    const int64_t count = static_cast<int64_t>(rows) * columns;
    if (rows <= 0 || columns <= 0 || count > static_cast<int64_t>(cells.size())) {
        mRows = mColumns = 0;
        mNodes.clear();
        return;
    }
    mRows = rows;
    mColumns = columns;
    mNodes.assign(static_cast<size_t>(count), GridNode{});
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            const size_t i = static_cast<size_t>(r) * columns + c;
            GridNode& n = mNodes[i];
            n.row = r;
            n.column = c;
            n.cost = static_cast<float>(cells[i]);
            if (c > 0) n.neighbours[n.neighbourCount++] = &mNodes[i - 1];
            if (c + 1 < columns) n.neighbours[n.neighbourCount++] = &mNodes[i + 1];
            if (r > 0) n.neighbours[n.neighbourCount++] = &mNodes[i - columns];
            if (r + 1 < rows) n.neighbours[n.neighbourCount++] = &mNodes[i + columns];
        }
    }
}

GridNode* GridSearch::NodeAt(int32_t row, int32_t column) {
    if (row < 0 || row >= mRows || column < 0 || column >= mColumns) return nullptr;
    return &mNodes[static_cast<size_t>(row) * mColumns + column];
}

const std::vector<GridSearch::Cell>& GridSearch::FindPath() {
    mPath.clear();
    if (mNodes.empty()) return mPath;
    for (GridNode& n : mNodes) {
        n.parent = nullptr;
        n.visited = false;
    }
    GridNode* start = NodeAt(mStartRow, mStartColumn);
    GridNode* goal = NodeAt(mGoalRow, mGoalColumn);
    // A goal outside the grid is never picked: the search would only run dry.
    if (!start || !goal) return mPath;

    const size_t bucketCount = static_cast<size_t>(mRows) + static_cast<size_t>(mColumns) - 1;
    if (mBuckets.size() < bucketCount) mBuckets.resize(bucketCount);
    mBucketHeads.assign(bucketCount, 0);
    for (size_t b = 0; b < bucketCount; ++b) mBuckets[b].clear();
    size_t lowest = bucketCount;

    // The start is the only open node at first, so it is expanded whatever
    // its own value; every node opened after it has cost 0, so its estimate
    // is its distance to the goal, and the first node of the lowest bucket is
    // the first open node of the smallest estimate.
    start->visited = true;
    GridNode* picked = start;
    for (;;) {
        if (picked == goal) {
            for (const GridNode* n = goal; n; n = n->parent) mPath.emplace_back(n->row, n->column);
            return mPath;
        }
        for (uint8_t k = 0; k < picked->neighbourCount; ++k) {
            GridNode* next = picked->neighbours[k];
            if (next->visited || next->cost != 0.0f) continue;
            next->visited = true;
            next->parent = picked;
            const size_t h = static_cast<size_t>(std::abs(next->row - mGoalRow) + std::abs(next->column - mGoalColumn));
            mBuckets[h].push_back(next);
            if (h < lowest) lowest = h;
        }
        while (lowest < bucketCount && mBucketHeads[lowest] == mBuckets[lowest].size()) ++lowest;
        if (lowest == bucketCount) return mPath;  // the open cells ran out
        picked = mBuckets[lowest][mBucketHeads[lowest]++];
    }
}

}  // namespace QVR::SpaDeliveryTruck
