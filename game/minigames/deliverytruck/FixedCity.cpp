/*
 * Turns the level script's Lua tables into the tutorial's city, tea packs and obstacles.
 * ReadFixedCity has to run first, because the other two readers place their items on its city and
 * give null without one; OnTutorialStart calls them in that order and keeps both managers in
 * unique_ptrs. The two item readers share ReadItems, which gathers list entries into an
 * ItemPlacement from which the manager creates its objects.
 */
#include "game/minigames/deliverytruck/FixedCity.h"

#include <cmath>
#include <memory>
#include <vector>

#include "base/DebugLog.h"
#include "game/minigames/deliverytruck/Block.h"
#include "game/minigames/deliverytruck/City.h"
#include "game/minigames/deliverytruck/DeliveryTruckHost.h"
#include "game/minigames/deliverytruck/ItemPlacement.h"
#include "game/minigames/deliverytruck/ObstacleManager.h"
#include "game/minigames/deliverytruck/TeaPackManager.h"
#include "lua/lauxlib.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::SpaDeliveryTruck {

namespace {

using TablePtr = std::unique_ptr<TLuaTable>;

constexpr double kDegreesToRadians = 3.1415927 / 180.0;

// Whole number toward zero, in range (NaN gives 0).
int64_t Whole(double v) {
    if (!(v == v)) return 0;
    // The limit lies just below 2^53, about 9.007e15, up to which a double holds whole numbers
    // exactly, and well inside int64_t, so the cast is defined.
    if (v >= 9.0e15) return int64_t(9.0e15);
    if (v <= -9.0e15) return -int64_t(9.0e15);
    return static_cast<int64_t>(v);
}

// Pushes the table only to measure it; the guard restores the Lua stack on return. A value that is
// no table counts as length 0.
int ListLength(TLuaTable& table) {
    lua_State* L = table.GetState();
    LuaStackGuard guard(L);
    table.Push();
    return lua_istable(L, -1) ? luaL_getn(L, -1) : 0;
}

// The entries of the list that are tables, in order.
std::vector<TablePtr> TableEntries(TLuaTable& list) {
    std::vector<TablePtr> entries;
    const int n = ListLength(list);
    // Lua lists start at 1. An entry that is no table gives a null pointer and is left out, so
    // positions in the result can differ from those in the script.
    for (int i = 1; i <= n; ++i)
        if (TablePtr entry{list.GetTable(static_cast<double>(i))}) entries.push_back(std::move(entry));
    return entries;
}

// The list under the key as item placements; [5] sets both flags.
ItemPlacement ReadItems(TLuaTable& table, const char* key) {
    ItemPlacement placement;
    TablePtr list{table.GetTable(key)};
    // A missing list gives an empty placement, so the manager is still created, just without
    // items.
    if (!list) return placement;
    for (const TablePtr& entry : TableEntries(*list)) {
        // Any number but 0 counts as set, and a missing field reads as 0, hence unset.
        const bool flag = entry->GetNumber(5.0) != 0.0;
        placement.Add(TVec3(static_cast<float>(Whole(entry->GetNumber(1.0))),
                            static_cast<float>(Whole(entry->GetNumber(2.0))), 1.0f),
                      entry->GetString(3.0), flag, static_cast<float>(entry->GetNumber(4.0)), flag);
    }
    return placement;
}

}  // namespace

City* ReadFixedCity(TLuaTable* table, DeliveryTruckHost* host) {
    if (!table) return nullptr;
    // A missing sub-table leaves its numbers at 0, and CheckGrid then decides whether such a grid
    // can stand.
    int64_t rows = 0, columns = 0, initialRow = 0, initialColumn = 0, finalRow = 0, finalColumn = 0;
    if (TablePtr size{table->GetTable("size")}) {
        rows = Whole(size->GetNumber("rows"));
        columns = Whole(size->GetNumber("columns"));
    }
    if (TablePtr initial{table->GetTable("initialBlock")}) {
        initialRow = Whole(initial->GetNumber("row"));
        initialColumn = Whole(initial->GetNumber("column"));
    }
    if (TablePtr final{table->GetTable("finalBlock")}) {
        finalRow = Whole(final->GetNumber("row"));
        finalColumn = Whole(final->GetNumber("column"));
    }
    TVec3 position(0.0f, 0.0f, 1.0f);
    if (TablePtr at{table->GetTable("position")})
        position = TVec3(static_cast<float>(at->GetNumber("x")), static_cast<float>(at->GetNumber("y")), 1.0f);
    // Checked as 64-bit whole numbers, before they are narrowed to float and before a city is
    // allocated, so a refusal leaves nothing to free.
    if (!City::CheckGrid("city", rows, columns, initialRow, initialColumn, finalRow, finalColumn)) return nullptr;

    auto* city = new City(host, TVec3(static_cast<float>(rows), static_cast<float>(columns), 1.0f), position,
                          TVec3(static_cast<float>(initialRow), static_cast<float>(initialColumn), 1.0f),
                          TVec3(static_cast<float>(finalRow), static_cast<float>(finalColumn), 1.0f), 0.0f);
    std::vector<TVec3> walls;
    if (TablePtr list{table->GetTable("nonPassableBlocks")}) {
        for (const TablePtr& entry : TableEntries(*list))
            walls.emplace_back(static_cast<float>(Whole(entry->GetNumber(1.0))),
                               static_cast<float>(Whole(entry->GetNumber(2.0))), 1.0f);
    }
    // Called even with an empty wall list, and before the block properties, which then change the
    // picture and rotation of single blocks.
    city->SetNonPassableBlocks(walls, nullptr);
    if (host) host->AddEntity(city);

    if (TablePtr list{table->GetTable("blockProperties")}) {
        for (const TablePtr& entry : TableEntries(*list)) {
            const double row = entry->GetNumber(1.0), column = entry->GetNumber(2.0);
            Block* block = city->GetBlock(static_cast<float>(row), static_cast<float>(column));
            if (!block) {
                DebugLog("ERROR: city: blockProperties names the cell (%g, %g) outside the grid; skipped", row, column);
                // One bad entry does not stop the rest of the list from being applied.
                continue;
            }
            block->SetTexture(entry->GetString(3.0));
            // The script gives degrees and the block takes radians: 90 becomes about 1.5708.
            block->SetRotation(static_cast<float>(entry->GetNumber(4.0) * kDegreesToRadians));
        }
    }
    return city;
}

TeaPackManager* ReadFixedTeaPacks(TLuaTable* table, City* city) {
    if (!table) return nullptr;
    if (!city) {
        DebugLog("ERROR: teaPack: there is no city to put the tea packs on");
        return nullptr;
    }
    // The caller owns the returned manager.
    auto* manager = new TeaPackManager(city);
    manager->CreateTeaPacks(ReadItems(*table, "teaPackProperties"));
    return manager;
}

ObstacleManager* ReadFixedObstacles(TLuaTable* table, City* city) {
    if (!table) return nullptr;
    if (!city) {
        DebugLog("ERROR: obstacles: there is no city to put the obstacles on");
        return nullptr;
    }
    // Uses the same entry layout as the tea packs; only the list's key and the manager differ.
    auto* manager = new ObstacleManager(city);
    manager->CreateObstacles(ReadItems(*table, "obstaclesProperties"));
    return manager;
}

}  // namespace QVR::SpaDeliveryTruck
