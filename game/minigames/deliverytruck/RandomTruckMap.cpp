/*
 * Fills one row-major array of cell values by drawing random cells and keeping those that pass the
 * checks, with a path search from the initial cell to judge what can be reached. Generate writes
 * the walls, PlaceObstacles adds its cells to the same array and PlaceTeaPacks reads the result,
 * so the order of the calls decides what each of them sees. The Create methods turn the array and
 * the placements into a city and its managers. All draws share one generator, so one draw more or
 * less changes what follows.
 */
#include "game/minigames/deliverytruck/RandomTruckMap.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "base/DebugLog.h"
#include "base/MersenneTwister.h"
#include "game/minigames/deliverytruck/City.h"
#include "game/minigames/deliverytruck/ObstacleManager.h"
#include "game/minigames/deliverytruck/TeaPackManager.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::SpaDeliveryTruck {

namespace {

// Truncated toward zero and kept in range; NaN gives 0.
int32_t TruncToInt(double v) {
    // Only NaN differs from itself. It would fail both comparisons below and reach the cast, which
    // is undefined for it.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    // What is left lies strictly between the two limits, so the cast is defined: 3.9 gives 3 and
    // -3.9 gives -3.
    return static_cast<int32_t>(v);
}

// A negative count asks for nothing, and the wider type lets two counts be added without overflow.
int64_t NotNegative(int32_t count) { return std::max<int64_t>(0, count); }

}  // namespace

RandomTruckMap::Properties RandomTruckMap::ReadProperties(TLuaTable& table) {
    Properties p;
    p.rows = TruncToInt(table.GetNumber("rows"));
    p.columns = TruncToInt(table.GetNumber("columns"));
    p.initialRow = TruncToInt(table.GetNumber("initialRow"));
    p.initialColumn = TruncToInt(table.GetNumber("initialColumn"));
    p.finalRow = TruncToInt(table.GetNumber("finalRow"));
    p.finalColumn = TruncToInt(table.GetNumber("finalColumn"));
    p.wallCount = TruncToInt(table.GetNumber("nonPassableBlocksNumber"));
    p.simpleObstacleCount = TruncToInt(table.GetNumber("obstaclesNumber"));
    p.simpleTeaPackCount = TruncToInt(table.GetNumber("teaNumber"));
    // The returned table is owned here and freed at the end of the if. Without one the default
    // position (0, 0, 1) stays.
    if (std::unique_ptr<TLuaTable> position{table.GetTable("position")})
        p.position = TVec3(static_cast<float>(position->GetNumber("x")), static_cast<float>(position->GetNumber("y")),
                           1.0f);
    p.advancedObstacleCount = TruncToInt(table.GetNumber("advancedObstaclesNumber"));
    p.simpleObstaclePower = static_cast<float>(table.GetNumber("powerSimpleObstacles"));
    p.advancedObstaclePower = static_cast<float>(table.GetNumber("powerAdvancedObstacles"));
    p.advancedTeaPackCount = TruncToInt(table.GetNumber("teaAdvancedNumber"));
    p.simpleTeaPackPower = static_cast<float>(table.GetNumber("powerSimpleTeas"));
    p.advancedTeaPackPower = static_cast<float>(table.GetNumber("powerAdvancedTeas"));
    return p;
}

RandomTruckMap::RandomTruckMap(const Properties& properties, MersenneTwister& random)
    : mProperties(properties), mRandom(random) {
    // Multiplied in 64 bits, as 65536 x 65536 does not fit into 32. A refused grid leaves
    // mCellCount at 0, which the placement methods and IsGridValid take as no grid.
    const int64_t count = int64_t(properties.rows) * properties.columns;
    if (properties.rows > 0 && properties.columns > 0 && count <= City::kMaxCells)
        mCellCount = static_cast<int32_t>(count);
}

bool RandomTruckMap::IsGridValid() const {
    const Properties& p = mProperties;
    auto inside = [&p](int32_t r, int32_t c) { return r >= 0 && r < p.rows && c >= 0 && c < p.columns; };
    return mCellCount > 0 && inside(p.initialRow, p.initialColumn) && inside(p.finalRow, p.finalColumn);
}

// A 10 x 10 grid gets 1000 x 100 = 100000 draws.
int64_t RandomTruckMap::DrawLimit() const { return kDrawsPerCell * mCellCount; }

int32_t RandomTruckMap::DrawCell() { return mRandom.RandomInt(0, mCellCount - 1); }

// With 5 columns, index 13 is row 2, column 3. The index must come from a grid with columns, since
// it is divided by their number.
TVec3 RandomTruckMap::CellOf(int32_t index) const {
    return TVec3(static_cast<float>(index / mProperties.columns), static_cast<float>(index % mProperties.columns),
                 1.0f);
}

// Rows and columns are compared, not indices, so that the end of one row is no neighbour of the
// start of the next. With 5 columns and the initial cell (2, 0) at index 10, index 9 is (1, 4) and
// is not reserved as a neighbour, while index 5, which is (1, 0), is.
bool RandomTruckMap::IsReserved(int32_t index) const {
    const Properties& p = mProperties;
    const int32_t r = index / p.columns, c = index % p.columns;
    if (r == p.finalRow && c == p.finalColumn) return true;
    if (r == p.initialRow) return std::abs(c - p.initialColumn) <= 1;
    return c == p.initialColumn && std::abs(r - p.initialRow) == 1;
}

// Apart from the start, the search enters only cells of value 0. A goal holding a wall, an
// obstacle or the final cell's mark is therefore not reached.
bool RandomTruckMap::Reaches(const std::vector<int32_t>& cells, int32_t row, int32_t column) {
    mSearch.Build(cells, mProperties.rows, mProperties.columns, mProperties.initialRow, mProperties.initialColumn, row,
                  column);
    return !mSearch.FindPath().empty();
}

std::vector<int32_t> RandomTruckMap::PlaceBlocks(std::vector<int32_t>* order) {
    if (order) order->clear();
    if (mCellCount <= 0) return {};
    std::vector<int32_t> cells(static_cast<size_t>(mCellCount), 0);
    const int64_t wanted = NotNegative(mProperties.wallCount);
    int64_t placed = 0;
    for (int64_t draws = 0, limit = DrawLimit(); placed < wanted && draws < limit; ++draws) {
        const int32_t i = DrawCell();
        // A cell already walled or reserved uses up a draw but places nothing, so the draw limit
        // is what ends the loop when more walls are wanted than fit.
        if (cells[static_cast<size_t>(i)] != 0 || IsReserved(i)) continue;
        cells[static_cast<size_t>(i)] = -1;
        ++placed;
        if (order) order->push_back(i);
    }
    return cells;
}

void RandomTruckMap::Generate() {
    mCells.clear();
    const Properties& p = mProperties;
    if (!City::CheckGrid("RandomTruckMap", p.rows, p.columns, p.initialRow, p.initialColumn, p.finalRow,
                         p.finalColumn))
        return;
    const size_t wanted = static_cast<size_t>(NotNegative(p.wallCount));
    std::vector<int32_t> order;
    // A complete layout that cuts the way is thrown away whole and drawn anew. At most 10000
    // layouts are tried, the first included.
    for (int layouts = 1;; ++layouts) {
        std::vector<int32_t> cells = PlaceBlocks(&order);
        const bool complete = order.size() == wanted;
        if (complete && Reaches(cells, p.finalRow, p.finalColumn)) {
            mCells = std::move(cells);
            return;
        }
        // Draws that ran out will run out again.
        if (!complete || layouts >= kMaxRegenerations) break;
    }
    // The last layout's walls in the order drawn, up to the first that cuts
    // the way.
    mCells.assign(static_cast<size_t>(mCellCount), 0);
    size_t kept = 0;
    // Walls return one at a time with a search after each, and the first that cuts the way is
    // taken back and ends the loop. If the order is 7, 12, 3 and 12 cuts the way, only 7 stays,
    // and 3 is not tried.
    for (int32_t i : order) {
        mCells[static_cast<size_t>(i)] = -1;
        if (!Reaches(mCells, p.finalRow, p.finalColumn)) {
            mCells[static_cast<size_t>(i)] = 0;
            break;
        }
        ++kept;
    }
    DebugLog("ERROR: RandomTruckMap: %zu of %zu walls placed: no more fit on the %d x %d grid with the final cell "
             "reachable",
             kept, wanted, p.rows, p.columns);
}

bool RandomTruckMap::CanPlaceItem(const ItemPlacement& placement, int32_t index) const {
    // Before Generate has filled the cells their size is 0, so the size test refuses every index.
    if (index < 0 || index >= mCellCount || mCells.size() != static_cast<size_t>(mCellCount)) return false;
    if (mCells[static_cast<size_t>(index)] != 0 || IsReserved(index)) return false;
    const TVec3 cell = CellOf(index);
    return std::find(placement.cells.begin(), placement.cells.end(), cell) == placement.cells.end();
}

ItemPlacement RandomTruckMap::PlaceObstacles() {
    ItemPlacement placement;
    if (mCellCount <= 0 || mCells.size() != static_cast<size_t>(mCellCount)) return placement;
    const Properties& p = mProperties;
    int64_t advancedLeft = NotNegative(p.advancedObstacleCount);
    const int64_t wanted = advancedLeft + NotNegative(p.simpleObstacleCount);
    // A cell whose obstacle cut the way still cuts it once more obstacles
    // stand: it need not be searched again.
    std::vector<uint8_t> cuts(static_cast<size_t>(mCellCount), 0);
    int64_t draws = 0;
    const int64_t limit = DrawLimit();
    while (static_cast<int64_t>(placement.Size()) < wanted) {
        // The value before the increment is tested, so exactly `limit` draws can be made before
        // the loop gives up.
        if (draws++ >= limit) {
            DebugLog("ERROR: RandomTruckMap: %zu of %lld obstacles placed: no more fit without cutting the way to "
                     "the final cell",
                     placement.Size(), static_cast<long long>(wanted));
            break;
        }
        const int32_t i = DrawCell();
        const size_t at = static_cast<size_t>(i);
        // A placed obstacle's cell is 1, so this is CanPlaceItem.
        if (mCells[at] != 0 || IsReserved(i) || cuts[at]) continue;
        // Set on trial, so that the search sees the obstacle. It blocks the search just as a wall
        // does, hence a way that touches no obstacle must remain; otherwise the cell becomes road
        // again.
        mCells[at] = 1;
        if (!Reaches(mCells, p.finalRow, p.finalColumn)) {
            mCells[at] = 0;
            cuts[at] = 1;
            continue;
        }
        // The first successes go to the advanced obstacles. With 2 advanced and 3 simple wanted
        // but room for only 4, the result is 2 advanced and 2 simple.
        if (advancedLeft > 0) {
            --advancedLeft;
            placement.Add(CellOf(i), kAdvancedObstacleTexture, false, p.advancedObstaclePower, false);
        } else {
            placement.Add(CellOf(i), TString(), false, p.simpleObstaclePower, false);
        }
    }
    return placement;
}

ItemPlacement RandomTruckMap::PlaceTeaPacks() {
    ItemPlacement placement;
    if (mCellCount <= 0 || mCells.size() != static_cast<size_t>(mCellCount)) return placement;
    const Properties& p = mProperties;
    int64_t advancedLeft = NotNegative(p.advancedTeaPackCount);
    const int64_t wanted = advancedLeft + NotNegative(p.simpleTeaPackCount);
    // Tea packs leave the cells as they are, so what cannot be reached now
    // never can; `taken` is the placement's own cells.
    std::vector<uint8_t> taken(static_cast<size_t>(mCellCount), 0);
    std::vector<uint8_t> unreachable(static_cast<size_t>(mCellCount), 0);
    int64_t draws = 0;
    const int64_t limit = DrawLimit();
    while (static_cast<int64_t>(placement.Size()) < wanted) {
        if (draws++ >= limit) {
            DebugLog("ERROR: RandomTruckMap: %zu of %lld tea packs placed: no more free cells can be reached",
                     placement.Size(), static_cast<long long>(wanted));
            break;
        }
        const int32_t i = DrawCell();
        const size_t at = static_cast<size_t>(i);
        if (mCells[at] != 0 || IsReserved(i) || taken[at] || unreachable[at]) continue;
        // The goal is the drawn cell itself. Obstacles block this search, so they must be placed
        // before the tea packs for each pack to have a way free of them.
        if (!Reaches(mCells, i / p.columns, i % p.columns)) {
            unreachable[at] = 1;
            continue;
        }
        taken[at] = 1;
        if (advancedLeft > 0) {
            --advancedLeft;
            placement.Add(CellOf(i), kAdvancedTeaPackTexture, true, p.advancedTeaPackPower, true);
        } else {
            placement.Add(CellOf(i), TString(), false, p.simpleTeaPackPower, false);
        }
    }
    return placement;
}

std::vector<TVec3> RandomTruckMap::GetWalls() const {
    std::vector<TVec3> walls;
    // Only -1 counts as a wall; obstacle cells and the marked final cell are left out.
    for (size_t i = 0; i < mCells.size(); ++i)
        if (mCells[i] == -1) walls.push_back(CellOf(static_cast<int32_t>(i)));
    return walls;
}

City* RandomTruckMap::CreateCity(DeliveryTruckHost* host) {
    const Properties& p = mProperties;
    if (!City::CheckGrid("RandomTruckMap", p.rows, p.columns, p.initialRow, p.initialColumn, p.finalRow,
                         p.finalColumn))
        return nullptr;
    auto* city = new City(host, TVec3(static_cast<float>(p.rows), static_cast<float>(p.columns), 1.0f), p.position,
                          TVec3(static_cast<float>(p.initialRow), static_cast<float>(p.initialColumn), 1.0f),
                          TVec3(static_cast<float>(p.finalRow), static_cast<float>(p.finalColumn), 1.0f), 0.0f);
    // The walls come from whatever the cells hold now: before Generate the list is empty. The city
    // gets the map's own generator, so any draws made there come before those for the obstacles.
    city->SetNonPassableBlocks(GetWalls(), &mRandom);
    return city;
}

ObstacleManager* RandomTruckMap::CreateObstacleManager(City* parent) {
    auto* manager = new ObstacleManager(parent);
    manager->CreateObstacles(PlaceObstacles());
    // The mark has to follow PlaceObstacles, whose search must still be able to enter the final
    // cell. The tea pack search then finds that cell closed, so a cell reached only by entering it
    // gets no pack. IsGridValid keeps the index inside the array: with 5 columns, (3, 4) is 3 x 5
    // + 4 = 19.
    if (IsGridValid() && mCells.size() == static_cast<size_t>(mCellCount))
        mCells[static_cast<size_t>(mProperties.finalRow) * mProperties.columns + mProperties.finalColumn] = 3;
    return manager;
}

TeaPackManager* RandomTruckMap::CreateTeaPackManager(City* parent) {
    auto* manager = new TeaPackManager(parent);
    manager->CreateTeaPacks(PlaceTeaPacks());
    return manager;
}

}  // namespace QVR::SpaDeliveryTruck
