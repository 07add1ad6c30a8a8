#pragma once
// The items on a grid of rows and columns: a path that moves at most one row
// from column to column and keeps clear of the terrain. Items leaving on the
// left come back on the right.

#include <vector>

#include "base/TMath.h"
#include "base/TString.h"

namespace QVR::SpaBalloon {

class Balloon;
class BalloonMiniGame;
class Item;
class TerrainStrip;

struct ItemFieldSettings {
    int textureCount = 0;
    TString texturePrefix;
    int rows = 0;
    int columns = 0;
    TVec3 velocity{0, 0, 0};
    TVec3 acceleration{0, 0, 0};
    int crashVelocity = 0;
    int crashAcceleration = 0;
    float power = 0.0f;
};

class ItemField {
public:
    // Bounded tries for a free row; data without one keeps the last row.
    static constexpr int kMaxRowDraws = 100;
    static constexpr int kClearance = 30;

    // Builds the items into the game's main layer.
    ItemField(BalloonMiniGame* game, Balloon* balloon, TerrainStrip* terrain, const ItemFieldSettings& settings);
    ~ItemField();
    ItemField(const ItemField&) = delete;
    ItemField& operator=(const ItemField&) = delete;

    void Build();
    // Recycles the front item; ends a push-back that has slowed down.
    void Update();
    // x < 0 pushes the items back, x > 0 ends a push-back.
    void OnCrash(const TVec3& direction);
    void EndCrash();
    void Start();
    // Every item removed from the game.
    void Clear();
    void Reset();

    // The cell of column k (plus offset) in a row next to the current one.
    TVec3 NextCellPosition(int column, int offset);

    const std::vector<Item*>& GetItems() const { return mItems; }
    int GetCurrentRow() const { return mCurrentRow; }
    void SetCurrentRow(int row) { mCurrentRow = row; }
    bool IsCrashed() const { return mCrashed; }
    int GetRowHeight() const;
    int GetColumnWidth() const;
    const ItemFieldSettings& GetSettings() const { return mSettings; }

private:
    bool BlockedAt(float x, float y) const;

    BalloonMiniGame* mGame;
    Balloon* mBalloon;
    TerrainStrip* mTerrain;
    ItemFieldSettings mSettings;
    std::vector<Item*> mItems;  // owned by the main layer
    int mCurrentRow = 1;
    bool mCrashed = false;
};

}  // namespace QVR::SpaBalloon
