#pragma once
// Places rectangles in a square page: shelves of one height each, filled
// left to right; freed places are used again by rectangles of the same
// height. Small pictures are mostly powers of two, so few heights occur.

#include <vector>

class TAtlasPacker {
public:
    explicit TAtlasPacker(int size) : mSize(size) {}

    // A free place of w x h; false when the page has none.
    bool Allocate(int w, int h, int* x, int* y);
    // Gives back a place that Allocate handed out.
    void Free(int x, int y, int w, int h);
    bool IsEmpty() const { return mLive == 0; }
    int GetSize() const { return mSize; }

private:
    struct Span {
        int x, w;
    };
    struct Shelf {
        int y, height;            // rows it owns
        int itemHeight;           // the height it serves now (at most `height`)
        int end = 0;              // everything right of it is free
        std::vector<Span> holes;  // freed places left of `end`, sorted by x
    };
    bool Take(Shelf& shelf, int w, int* x);

    int mSize;
    int mTop = 0;  // everything below it is free
    int mLive = 0;
    std::vector<Shelf> mShelves;
};
