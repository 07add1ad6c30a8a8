#pragma once
// The random city of normal play. From the level's "randomMapProperties" it
// scatters walls over a rows x columns grid until the final cell can be
// reached from the initial cell, then places obstacles that never cut that
// connection (after which the final cell is marked 3) and tea packs that can
// all be reached from the initial cell. Nothing is ever placed on the
// initial cell, its four neighbours or the final cell. Every draw comes from
// the generator it is given (the game object's), so a seed fixes the map.
//
// Cell values: 0 road, -1 wall, 1 obstacle, 3 the final cell once marked.
//
// The level's counts may not fit; every placement loop stops after
// kDrawsPerCell x cells draws, and the walls after kMaxRegenerations new
// layouts. Then fewer items are placed and an "ERROR: " line is logged: the
// walls keep the last layout, in placement order, that left the final cell
// reachable (no walls at all always does).
//
// Call order: Generate, CreateCity, CreateObstacleManager,
// CreateTeaPackManager.

#include <cstdint>
#include <vector>

#include "base/TMath.h"
#include "game/minigames/deliverytruck/GridSearch.h"
#include "game/minigames/deliverytruck/ItemPlacement.h"

class MersenneTwister;
class TLuaTable;

namespace QVR::SpaDeliveryTruck {

class City;
class DeliveryTruckHost;
class ObstacleManager;
class TeaPackManager;

class RandomTruckMap {
public:
    static constexpr const char* kAdvancedObstacleTexture = "level/deliverytruck/textures/obstacle1";
    static constexpr const char* kAdvancedTeaPackTexture = "level/deliverytruck/textures/teapack1";
    static constexpr int64_t kDrawsPerCell = 1000;
    static constexpr int kMaxRegenerations = 10000;

    // The keys of "randomMapProperties", whole numbers truncated toward zero.
    struct Properties {
        int32_t rows = 0;                   // "rows"
        int32_t columns = 0;                // "columns"
        int32_t initialRow = 0;             // "initialRow"
        int32_t initialColumn = 0;          // "initialColumn"
        int32_t finalRow = 0;               // "finalRow"
        int32_t finalColumn = 0;            // "finalColumn"
        int32_t wallCount = 0;              // "nonPassableBlocksNumber"
        int32_t simpleObstacleCount = 0;    // "obstaclesNumber"
        int32_t simpleTeaPackCount = 0;     // "teaNumber"
        TVec3 position{0.0f, 0.0f, 1.0f};   // "position" {"x", "y"}: the first block's centre
        int32_t advancedObstacleCount = 0;  // "advancedObstaclesNumber"
        float simpleObstaclePower = 0.0f;   // "powerSimpleObstacles"
        float advancedObstaclePower = 0.0f; // "powerAdvancedObstacles"
        int32_t advancedTeaPackCount = 0;   // "teaAdvancedNumber"
        float simpleTeaPackPower = 0.0f;    // "powerSimpleTeas"
        float advancedTeaPackPower = 0.0f;  // "powerAdvancedTeas"
    };
    // Missing keys read as 0.
    static Properties ReadProperties(TLuaTable& table);

    // Keeps the generator; it must outlive the map.
    RandomTruckMap(const Properties& properties, MersenneTwister& random);

    // Walls until the final cell is reachable. A grid that cannot hold a
    // city (no rows or columns, too many cells, the initial or final cell
    // outside) is logged and leaves the cells empty.
    void Generate();
    // The city of the generated cells at the position, its walls in one of
    // the random wall pictures; null (logged) for a grid that cannot hold one.
    City* CreateCity(DeliveryTruckHost* host);
    // Places the obstacles, makes them on the parent city, then marks the
    // final cell 3.
    ObstacleManager* CreateObstacleManager(City* parent);
    // Places the tea packs and makes them on the parent city.
    TeaPackManager* CreateTeaPackManager(City* parent);

    // A fresh wall layout: wallCount cells drawn among those that may take a
    // wall. `order`, when given, receives the wall cells' indices in the
    // order drawn; fewer than wallCount when the draws ran out.
    std::vector<int32_t> PlaceBlocks(std::vector<int32_t>* order = nullptr);
    // The advanced obstacles first, each kept only when the final cell stays
    // reachable; their cells become 1.
    ItemPlacement PlaceObstacles();
    // The advanced tea packs first, each on a cell reachable from the
    // initial cell; the cells do not change.
    ItemPlacement PlaceTeaPacks();
    // The cell is road, not the initial cell, one of its neighbours or the
    // final cell, and holds no item of the placement yet.
    bool CanPlaceItem(const ItemPlacement& placement, int32_t index) const;
    // The wall cells (row, column, 1) in index order.
    std::vector<TVec3> GetWalls() const;

    // Whether the grid can hold a city (no log).
    bool IsGridValid() const;
    const Properties& GetProperties() const { return mProperties; }
    int32_t GetCellCount() const { return mCellCount; }
    // Empty until generated.
    const std::vector<int32_t>& GetCells() const { return mCells; }

private:
    bool IsReserved(int32_t index) const;
    // The generator's draws for one placement loop.
    int64_t DrawLimit() const;
    int32_t DrawCell();
    bool Reaches(const std::vector<int32_t>& cells, int32_t row, int32_t column);
    TVec3 CellOf(int32_t index) const;

    Properties mProperties;
    int32_t mCellCount = 0;
    MersenneTwister& mRandom;
    std::vector<int32_t> mCells;
    GridSearch mSearch;  // arrays kept between searches
};

}  // namespace QVR::SpaDeliveryTruck
