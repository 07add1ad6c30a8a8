#pragma once
// The city the truck drives through: rows x columns blocks laid out
// row-major from the position of the first block's centre, each block as
// wide and high as its own picture (or a fixed spacing). The initial block
// shows "begin", the final one "end" and takes no arrows; walls are the
// non-passable blocks. The bounds (left, right, top, bottom) are the outer
// edges of the corner blocks.

#include <cstdint>
#include <vector>

#include "base/TMath.h"
#include "game/core/entities/Entity.h"

class MersenneTwister;

namespace QVR::SpaDeliveryTruck {

class Block;
class DeliveryTruckHost;

class City : public QVR::Core::Entity {
    QVR_GAME_CLASS(City, QVR::Core::Entity)

    static constexpr const char* kBeginTexture = "level/deliverytruck/textures/begin";
    static constexpr const char* kEndTexture = "level/deliverytruck/textures/end";
    static constexpr const char* kWallTexture = "level/deliverytruck/textures/block";
    // A grid larger than this is refused by the readers (a mistyped level
    // table must not take the memory).
    static constexpr int64_t kMaxCells = int64_t(1) << 20;

    struct Bounds {
        float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    };

    // size (rows, columns, 1); initial and final (row, column, 1); spacing 0:
    // each block's own size. A cell outside the grid is no block.
    City(DeliveryTruckHost* host, const TVec3& size, const TVec3& position, const TVec3& initial,
         const TVec3& final, float spacing);
    ~City() override;

    // Whether a city of rows x columns from the initial to the final cell can
    // be built; when not, logs why with the caller's name.
    static bool CheckGrid(const char* caller, int64_t rows, int64_t columns, int64_t initialRow,
                          int64_t initialColumn, int64_t finalRow, int64_t finalColumn);

    // The cells (row, column, 1) become walls, keeping the order given: not
    // passable, the wall picture "block", or with a generator one of "block2"
    // to "block7" drawn from it. Cells outside the grid are skipped (logged).
    void SetNonPassableBlocks(const std::vector<TVec3>& cells, MersenneTwister* randomTextures);
    // Null outside the grid (the arguments are truncated).
    Block* GetBlock(float row, float column) const;
    Block* GetInitialBlock() const;
    // Row-major, walls left out.
    std::vector<TVec3> GetPassableCells() const;
    std::vector<Block*> GetPassableBlocks() const;
    // In the order of the wall list.
    std::vector<Block*> GetNonPassableBlocks() const;
    void ComputeBounds();

    const TVec3& GetSize() const { return mSize; }
    int32_t GetRows() const { return mRows; }
    int32_t GetColumns() const { return mColumns; }
    const TVec3& GetInitialCell() const { return mInitial; }
    const TVec3& GetFinalCell() const { return mFinal; }
    const std::vector<Block*>& GetBlocks() const { return mBlocks; }
    const std::vector<TVec3>& GetNonPassableCells() const { return mNonPassableCells; }
    const Bounds& GetCityBounds() const { return mBounds; }
    DeliveryTruckHost* GetHost() const { return mHost; }

private:
    // Index of the cell, or -1 outside the grid.
    int64_t IndexOf(float row, float column) const;

    DeliveryTruckHost* mHost;
    TVec3 mSize;
    int32_t mRows = 0;
    int32_t mColumns = 0;
    TVec3 mInitial;
    TVec3 mFinal;
    std::vector<Block*> mBlocks;  // children
    std::vector<TVec3> mNonPassableCells;
    Bounds mBounds;
};

}  // namespace QVR::SpaDeliveryTruck
