#pragma once
// Reading description tables: walks in the table's own traversal order,
// which is fixed only for list-style tables ({ {...}, {...} }), so
// descriptions that depend on it are written as lists; and whole numbers.

#include <functional>

class TLuaTable;
struct lua_State;

namespace QVR::Core::Tweening {

// visit sees the key at -2 and the value at -1 of L's stack and must leave
// the stack as it found it.
void ForEachEntry(TLuaTable& table, const std::function<void(lua_State* L)>& visit);
// Each value that is itself a table; values of other types are skipped.
void ForEachSubTable(TLuaTable& table, const std::function<void(TLuaTable& value)>& visit);

// A script number truncated toward zero, kept inside the int range (NaN: 0).
int TruncateToInt(double value);

}  // namespace QVR::Core::Tweening
