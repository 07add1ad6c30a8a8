#pragma once
// The hand-made city of the tutorial, from the level script's tables:
//   city = {size = {rows, columns}, position = {x, y},
//           initialBlock = {row, column}, finalBlock = {row, column},
//           nonPassableBlocks = {{row, column}, ...},
//           blockProperties = {{row, column, texture, degrees}, ...}}
//   teaPack = {teaPackProperties = {{row, column, texture, power, advanced}, ...}}
//   obstacles = {obstaclesProperties = {{row, column, texture, power, permanent}, ...}}
// Numbers default to 0, strings to ""; list entries that are no tables are
// skipped, as are entries naming a cell outside the grid (logged).

class TLuaTable;

namespace QVR::SpaDeliveryTruck {

class City;
class DeliveryTruckHost;
class ObstacleManager;
class TeaPackManager;

// Builds the city from the "city" table (walls in the plain wall picture),
// puts it into the host's main layer and then applies the block properties.
// Null without a table, or (logged) for a grid that cannot hold a city.
City* ReadFixedCity(TLuaTable* table, DeliveryTruckHost* host);
// The tea packs of the "teaPack" table on the city; an entry's "advanced"
// sets both its flags. Null without a table, or (logged) without a city.
TeaPackManager* ReadFixedTeaPacks(TLuaTable* table, City* city);
// The obstacles of the "obstacles" table on the city. Null without a table,
// or (logged) without a city.
ObstacleManager* ReadFixedObstacles(TLuaTable* table, City* city);

}  // namespace QVR::SpaDeliveryTruck
