/*
 * Hands out places in a page shelf by shelf. Allocate tries shelves serving the same height, then
 * an empty shelf, then opens a new one at mTop; Take finds the room inside a shelf, holes before
 * the free end. Free undoes this: it merges holes and draws end and mTop back.
 */
#include "graphics/opengl/TAtlasPacker.h"

#include <algorithm>

bool TAtlasPacker::Take(Shelf& shelf, int w, int* x) {
    for (size_t i = 0; i < shelf.holes.size(); ++i) {
        Span& hole = shelf.holes[i];
        // The leftmost hole wide enough is cut from its left: taking 6 from x 10, width 8 leaves x
        // 16, width 2.
        if (hole.w < w) continue;
        *x = hole.x;
        hole.x += w;
        hole.w -= w;
        if (hole.w == 0) shelf.holes.erase(shelf.holes.begin() + static_cast<long>(i));
        return true;
    }
    if (shelf.end + w > mSize) return false;
    *x = shelf.end;
    shelf.end += w;
    return true;
}

bool TAtlasPacker::Allocate(int w, int h, int* x, int* y) {
    if (w <= 0 || h <= 0 || w > mSize || h > mSize) return false;
    for (Shelf& shelf : mShelves) {
        if (shelf.itemHeight != h || !Take(shelf, w, x)) continue;
        *y = shelf.y;
        ++mLive;
        return true;
    }
    // A shelf left empty by frees serves another height that fits it.
    for (Shelf& shelf : mShelves) {
        // A shelf of 10 rows takes heights 5 to 10, so at least half its rows are used.
        if (shelf.end != 0 || shelf.height < h || shelf.height > 2 * h) continue;
        shelf.holes.clear();
        shelf.itemHeight = h;
        if (!Take(shelf, w, x)) continue;
        *y = shelf.y;
        ++mLive;
        return true;
    }
    if (mTop + h > mSize) return false;
    Shelf shelf;
    shelf.y = mTop;
    shelf.height = shelf.itemHeight = h;
    mTop += h;
    mShelves.push_back(shelf);
    // Cannot fail: the shelf is empty and w is at most mSize.
    Take(mShelves.back(), w, x);
    *y = mShelves.back().y;
    ++mLive;
    return true;
}

void TAtlasPacker::Free(int x, int y, int w, int /*h*/) {
    for (Shelf& shelf : mShelves) {
        // y alone identifies the shelf, since no two share a top row.
        if (shelf.y != y) continue;
        --mLive;
        auto at = std::lower_bound(shelf.holes.begin(), shelf.holes.end(), x,
                                   [](const Span& s, int v) { return s.x < v; });
        at = shelf.holes.insert(at, Span{x, w});
        // Joins the neighbours it touches.
        if (at + 1 != shelf.holes.end() && at->x + at->w == (at + 1)->x) {
            at->w += (at + 1)->w;
            shelf.holes.erase(at + 1);
        }
        if (at != shelf.holes.begin() && (at - 1)->x + (at - 1)->w == at->x) {
            (at - 1)->w += at->w;
            at = shelf.holes.erase(at) - 1;
        }
        // A hole that reaches the end gives the room back to the end.
        if (!shelf.holes.empty() && shelf.holes.back().x + shelf.holes.back().w == shelf.end) {
            shelf.end = shelf.holes.back().x;
            shelf.holes.pop_back();
        }
        // Empty shelves at the bottom give their rows back.
        while (!mShelves.empty() && mShelves.back().end == 0) {
            mTop = mShelves.back().y;
            mShelves.pop_back();
        }
        // The pops may have destroyed this shelf, so the loop must not go on.
        return;
    }
}
