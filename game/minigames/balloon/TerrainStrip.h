#pragma once
// The terrain: a top and a bottom row of tiles scrolling left edge to edge;
// a tile leaving on the left goes to the back of its row. A crash pushes
// every tile back to the right for a while.

#include <cstdint>
#include <deque>

#include "base/TMath.h"
#include "base/TString.h"

namespace QVR::SpaBalloon {

class Balloon;
class BalloonMiniGame;
class Terrain;

struct TerrainSettings {
    int tileCount = 0;
    TString texturePrefix;
    TVec3 velocity{0, 0, 0};
    TVec3 acceleration{0, 0, 0};
    int crashVelocity = 0;
    int crashAcceleration = 0;
    float power = 0.0f;
};

class TerrainStrip {
public:
    // Builds the tiles into the game's main layer.
    TerrainStrip(BalloonMiniGame* game, Balloon* balloon, const TerrainSettings& settings);
    ~TerrainStrip();
    TerrainStrip(const TerrainStrip&) = delete;
    TerrainStrip& operator=(const TerrainStrip&) = delete;

    void Build();
    void Update();
    // Whether any tile's picture covers the point.
    bool IsInside(int x, int y);
    void OnCrash(const TVec3& direction);
    void EndCrash();
    void Start();
    void Stop();
    // Tiles removed, rebuilt and stopped.
    void Reset();

    float GetPower() const { return mSettings.power; }
    bool IsCrashed() const { return mCrashed; }
    const std::deque<Terrain*>& GetTopRow() const { return mTop; }
    const std::deque<Terrain*>& GetBottomRow() const { return mBottom; }
    const TerrainSettings& GetSettings() const { return mSettings; }

private:
    void Recycle(std::deque<Terrain*>& row, bool top);
    void FollowFront(std::deque<Terrain*>& row, float width);
    template <class F>
    void ForEachTile(F f);

    BalloonMiniGame* mGame;
    Balloon* mBalloon;
    TerrainSettings mSettings;
    std::deque<Terrain*> mTop;  // owned by the main layer; front = leftmost
    std::deque<Terrain*> mBottom;
    bool mCrashed = false;
    float mTimeStep = 0.0f;
    uint32_t mLastTime = 0;
};

}  // namespace QVR::SpaBalloon
