/*
 * Builds a grid of blocks and answers which cells are road and which are walls. The constructor
 * lays out the blocks, marks the start and final cells and computes the bounds;
 * SetNonPassableBlocks then records the wall list that the passable and non-passable queries read.
 * Cell lookups go through IndexOf, which turns a float row and column into an index of mBlocks or
 * -1, so its formula must match the row-major order in which the constructor fills mBlocks.
 */
#include "game/minigames/deliverytruck/City.h"

#include <cmath>

#include "base/DebugLog.h"
#include "base/MersenneTwister.h"
#include "base/TString.h"
#include "game/minigames/deliverytruck/Block.h"
#include "graphics/TSprite.h"

namespace QVR::SpaDeliveryTruck {

namespace {

// Truncated toward zero and kept in range; NaN gives 0.
int32_t TruncCount(float v) {
    if (!(v == v)) return 0;
    // The float literal rounds to 2147483648, so values that don't fit are caught before the cast,
    // which is undefined out of range.
    if (v >= 2147483647.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

City::City(DeliveryTruckHost* host, const TVec3& size, const TVec3& position, const TVec3& initial,
           const TVec3& final, float spacing)
    : Entity(TSprite::Create(0)), mHost(host), mSize(size), mInitial(initial), mFinal(final) {
    const int32_t rows = TruncCount(size.x), columns = TruncCount(size.y);
    // The product is taken in 64 bits so that two large counts can't overflow. A refused size
    // leaves rows and columns at 0, and the city then has no blocks.
    if (rows > 0 && columns > 0 && int64_t(rows) * columns <= kMaxCells) {
        mRows = rows;
        mColumns = columns;
    }
    mBlocks.reserve(static_cast<size_t>(mRows) * static_cast<size_t>(mColumns));
    float y = position.y;
    for (int32_t r = 0; r < mRows; ++r) {
        float x = position.x;
        Block* block = nullptr;
        for (int32_t c = 0; c < mColumns; ++c) {
            block = new Block(mHost, TString());
            block->SetPosition(TVec3(x, y, 1.0f));
            AddChild(block);
            mBlocks.push_back(block);
            x += spacing != 0.0f ? spacing : static_cast<float>(block->GetWidth());
        }
        // The row step uses the last block of the row just built. With spacing 0 and pictures 50
        // high, rows starting at y 25 lie at 25, 75 and 125.
        y += spacing != 0.0f ? spacing : static_cast<float>(block->GetHeight());
    }
    if (Block* start = GetInitialBlock()) start->SetTexture(kBeginTexture);
    // Comes after the start cell, so the end picture is applied last when both are the same cell.
    if (Block* end = GetBlock(mFinal.x, mFinal.y)) {
        end->SetTexture(kEndTexture);
        end->SetFinal(true);
    }
    ComputeBounds();
}

City::~City() = default;

bool City::CheckGrid(const char* caller, int64_t rows, int64_t columns, int64_t initialRow, int64_t initialColumn,
                     int64_t finalRow, int64_t finalColumn) {
    // The limit is inclusive: 1024 x 1024 is exactly kMaxCells and passes.
    if (rows <= 0 || columns <= 0 || rows * columns > kMaxCells) {
        DebugLog("ERROR: %s: a grid of %lld x %lld cells cannot be built (1 to %lld cells); no city", caller,
                 static_cast<long long>(rows), static_cast<long long>(columns), static_cast<long long>(kMaxCells));
        return false;
    }
    auto inside = [&](int64_t r, int64_t c) { return r >= 0 && r < rows && c >= 0 && c < columns; };
    if (!inside(initialRow, initialColumn) || !inside(finalRow, finalColumn)) {
        DebugLog("ERROR: %s: the initial cell (%lld, %lld) or the final cell (%lld, %lld) lies outside the %lld x "
                 "%lld grid; no city",
                 caller, static_cast<long long>(initialRow), static_cast<long long>(initialColumn),
                 static_cast<long long>(finalRow), static_cast<long long>(finalColumn), static_cast<long long>(rows),
                 static_cast<long long>(columns));
        return false;
    }
    return true;
}

int64_t City::IndexOf(float row, float column) const {
    const float r = std::trunc(row), c = std::trunc(column);
    // The range test is negated so that NaN also gives -1. With 4 columns, row 2.7 and column 1
    // give 4 * 2 + 1 = 9, while row -0.5 truncates to 0 and counts as inside.
    if (!(r >= 0.0f && r < static_cast<float>(mRows) && c >= 0.0f && c < static_cast<float>(mColumns))) return -1;
    return static_cast<int64_t>(mColumns) * static_cast<int64_t>(r) + static_cast<int64_t>(c);
}

Block* City::GetBlock(float row, float column) const {
    const int64_t i = IndexOf(row, column);
    return i < 0 ? nullptr : mBlocks[static_cast<size_t>(i)];
}

Block* City::GetInitialBlock() const { return GetBlock(mInitial.x, mInitial.y); }

void City::SetNonPassableBlocks(const std::vector<TVec3>& cells, MersenneTwister* randomTextures) {
    mNonPassableCells.clear();
    mNonPassableCells.reserve(cells.size());
    for (const TVec3& cell : cells) {
        Block* block = GetBlock(cell.x, cell.y);
        if (!block) {
            DebugLog("ERROR: City: the wall at (%g, %g) lies outside the %d x %d grid; skipped", cell.x, cell.y, mRows,
                     mColumns);
            continue;
        }
        // The cell is kept as given, duplicates included, so GetNonPassableBlocks returns a block
        // once for each entry.
        mNonPassableCells.push_back(cell);
        block->SetPassable(false);
        if (randomTextures)
            block->SetTexture(TString::Format("%s%d", kWallTexture, randomTextures->RandomInt(2, 7)));
        else
            block->SetTexture(kWallTexture);
    }
}

std::vector<TVec3> City::GetPassableCells() const {
    // Walls come from the list, not from the blocks' passable flags, so calling SetPassable on a
    // block alone doesn't change this result. A duplicate cell just marks the same slot again.
    std::vector<bool> wall(mBlocks.size(), false);
    for (const TVec3& cell : mNonPassableCells) {
        const int64_t i = IndexOf(cell.x, cell.y);
        if (i >= 0) wall[static_cast<size_t>(i)] = true;
    }
    std::vector<TVec3> cells;
    for (int32_t r = 0; r < mRows; ++r)
        for (int32_t c = 0; c < mColumns; ++c)
            if (!wall[static_cast<size_t>(r) * mColumns + c])
                cells.emplace_back(static_cast<float>(r), static_cast<float>(c), 1.0f);
    return cells;
}

std::vector<Block*> City::GetPassableBlocks() const {
    std::vector<Block*> blocks;
    for (const TVec3& cell : GetPassableCells()) blocks.push_back(GetBlock(cell.x, cell.y));
    return blocks;
}

std::vector<Block*> City::GetNonPassableBlocks() const {
    std::vector<Block*> blocks;
    for (const TVec3& cell : mNonPassableCells)
        if (Block* block = GetBlock(cell.x, cell.y)) blocks.push_back(block);
    return blocks;
}

void City::ComputeBounds() {
    // Reset first, so a city without blocks reports zero for all four edges.
    mBounds = Bounds();
    Block* first = GetBlock(0.0f, 0.0f);
    Block* last = GetBlock(static_cast<float>(mRows - 1), static_cast<float>(mColumns - 1));
    if (!first || !last) return;
    const float w = static_cast<float>(first->GetWidth()) / 2.0f;
    const float h = static_cast<float>(first->GetHeight()) / 2.0f;
    const TVec3 a = first->GetPosition(), b = last->GetPosition();
    // Positions are centres, hence the half sizes: first and last centres at x 25 and 125 with a
    // width of 50 give left 0 and right 150.
    mBounds.left = a.x - w;
    mBounds.right = b.x + w;
    mBounds.top = a.y - h;
    mBounds.bottom = b.y + h;
}

}  // namespace QVR::SpaDeliveryTruck
