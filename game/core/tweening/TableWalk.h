#pragma once
// Walks a script table in its own traversal order. The order is fixed only
// for list-style tables ({ {...}, {...} }), so descriptions that depend on
// it are written as lists.

#include <functional>

class TLuaTable;
struct lua_State;

namespace QVR::Core::Tweening {

// visit sees the key at -2 and the value at -1 of L's stack and must leave
// the stack as it found it.
void ForEachEntry(TLuaTable& table, const std::function<void(lua_State* L)>& visit);
// Each value that is itself a table; values of other types are skipped.
void ForEachSubTable(TLuaTable& table, const std::function<void(TLuaTable& value)>& visit);

}  // namespace QVR::Core::Tweening
