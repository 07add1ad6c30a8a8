/*
 * Builds a whole delivery truck map from counts and a random generator, and searches grids of
 * cells for a path. Generate places walls, obstacles and tea packs by drawing cell indices and
 * asks FindPath whether a cell can be reached from the initial one. All draws come from one
 * generator and rejected ones use it up too, so the order of draws and checks decides the result.
 * In the cells 0 is free, -1 a wall, 1 an obstacle and 3 the final block.
 */
#pragma once
// The map generator and its search written out plainly, step by step as
// first described: a fresh node graph per search with neighbour lists,
// linear open and closed lists, and placement loops without bounds. The
// tests hold the real ones to the same cells, placements and paths.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "base/MersenneTwister.h"

namespace refmap {

using Path = std::vector<std::pair<int32_t, int32_t>>;

struct Node {
    Node* parent = nullptr;
    std::vector<Node*> neighbours;
    float cost = 0;
    int row = 0, column = 0;
};

// Picks the open node with the least cell value plus Manhattan distance to the goal. The way
// already covered does not count, so a path need not be the shortest. The result runs from goal to
// start and is empty when there is no way; a start equal to the goal gives one entry.
inline Path FindPath(const std::vector<int32_t>& cells, int rows, int columns, int sr, int sc, int gr, int gc) {
    std::vector<Node> nodes;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            Node n;
            n.row = r;
            n.column = c;
            n.cost = static_cast<float>(cells[static_cast<size_t>(r * columns + c)]);
            nodes.push_back(n);
        }
    auto find = [&](int r, int c) -> Node* {
        for (Node& n : nodes)
            if (n.row == r && n.column == c) return &n;
        return nullptr;
    };
    // Neighbours and parents point into nodes, so the vector must not grow from here on. The order
    // left, right, up, down decides which of two equal nodes is opened first.
    for (Node& n : nodes) {
        const int around[4][2] = {{n.row, n.column - 1}, {n.row, n.column + 1}, {n.row - 1, n.column}, {n.row + 1, n.column}};
        for (const auto& a : around)
            if (Node* m = find(a[0], a[1])) n.neighbours.push_back(m);
    }
    Path path;
    if (nodes.empty()) return path;
    Node* start = find(sr, sc);
    if (!start) return path;
    const bool goalInGrid = find(gr, gc) != nullptr;
    std::vector<Node*> open{start}, closed;
    auto h = [&](const Node* n) {
        return n->cost + static_cast<float>(std::abs(n->row - gr) + std::abs(n->column - gc));
    };
    while (!open.empty()) {
        size_t best = 0;
        // The strict comparison keeps the earliest opened of equal nodes. With a goal outside the
        // grid best stays 0, and the search floods outwards until nothing is open.
        if (goalInGrid)
            for (size_t i = 1; i < open.size(); ++i)
                if (h(open[i]) < h(open[best])) best = i;
        Node* picked = open[best];
        if (picked->row == gr && picked->column == gc) {
            for (Node* n = picked; n; n = n->parent) path.emplace_back(n->row, n->column);
            return path;
        }
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(best));
        closed.push_back(picked);
        for (Node* m : picked->neighbours) {
            const bool listed = std::find(open.begin(), open.end(), m) != open.end() ||
                                std::find(closed.begin(), closed.end(), m) != closed.end();
            // A non-zero cell is never entered, not even as the goal. The start's own value is not
            // tested.
            if (!listed && m->cost == 0) {
                m->parent = picked;
                open.push_back(m);
            }
        }
    }
    return path;
}

struct Props {
    int rows, columns, initialRow, initialColumn, finalRow, finalColumn;
    int walls, obstacles, advancedObstacles, teas, advancedTeas;
};

struct Item {
    int row, column;
    bool advanced;
    bool operator==(const Item& o) const {
        return row == o.row && column == o.column && advanced == o.advanced;
    }
};

struct Map {
    std::vector<int32_t> cells;  // after the obstacles and the final mark
    std::vector<int> wallTextures;  // the number drawn for each wall, in index order
    std::vector<Item> obstacles, teas;
};

// Generate, the city's wall pictures, obstacles, mark, tea packs: the draws
// in the order the activity makes them. The counts must fit.
inline Map Generate(const Props& p, MersenneTwister& random) {
    const int count = p.rows * p.columns;
    auto draw = [&] { return random.RandomInt(0, count - 1); };
    // Keeps the start, its direct neighbours and the final block free. With 5 columns and the
    // start at (1, 2), index 7, that is 2, 6, 8 and 12 besides the final block.
    auto reserved = [&](int i) {
        const int r = i / p.columns, c = i % p.columns;
        return (r == p.initialRow && c == p.initialColumn) || (r == p.finalRow && c == p.finalColumn) ||
               (r == p.initialRow && std::abs(c - p.initialColumn) == 1) ||
               (c == p.initialColumn && std::abs(r - p.initialRow) == 1);
    };
    auto reaches = [&](const std::vector<int32_t>& cells, int r, int c) {
        return !FindPath(cells, p.rows, p.columns, p.initialRow, p.initialColumn, r, c).empty();
    };
    Map map;
    // A layout that cuts off the final block is thrown away whole, but its draws stay spent.
    do {
        map.cells.assign(static_cast<size_t>(count), 0);
        for (int placed = 0; placed < p.walls;) {
            const int i = draw();
            if (map.cells[static_cast<size_t>(i)] != 0 || reserved(i)) continue;
            map.cells[static_cast<size_t>(i)] = -1;
            ++placed;
        }
    } while (!reaches(map.cells, p.finalRow, p.finalColumn));
    for (int32_t cell : map.cells)
        if (cell == -1) map.wallTextures.push_back(random.RandomInt(2, 7));

    int left = p.advancedObstacles;
    while (static_cast<int>(map.obstacles.size()) < p.advancedObstacles + p.obstacles) {
        const int i = draw();
        if (map.cells[static_cast<size_t>(i)] != 0 || reserved(i)) continue;
        map.cells[static_cast<size_t>(i)] = 1;
        // The obstacle is tried in place and taken back if it closes the last way to the final
        // block.
        if (!reaches(map.cells, p.finalRow, p.finalColumn)) {
            map.cells[static_cast<size_t>(i)] = 0;
            continue;
        }
        map.obstacles.push_back({i / p.columns, i % p.columns, left > 0});
        if (left > 0) --left;
    }
    // Has to wait until the obstacles are done, because their check must still enter this cell.
    // From here on the ways to tea packs cannot lead through it.
    map.cells[static_cast<size_t>(p.finalRow * p.columns + p.finalColumn)] = 3;

    left = p.advancedTeas;
    while (static_cast<int>(map.teas.size()) < p.advancedTeas + p.teas) {
        const int i = draw();
        const int r = i / p.columns, c = i % p.columns;
        if (map.cells[static_cast<size_t>(i)] != 0 || reserved(i)) continue;
        // Packs leave no mark in cells, so a second one on the same cell is caught here.
        if (std::any_of(map.teas.begin(), map.teas.end(), [&](const Item& t) { return t.row == r && t.column == c; }))
            continue;
        if (!reaches(map.cells, r, c)) continue;
        map.teas.push_back({r, c, left > 0});
        if (left > 0) --left;
    }
    return map;
}

}  // namespace refmap
