#pragma once
// Walks the values of a script table in traversal order (list order for a
// list), handing each value to the visitor as a table handle, or null when
// the value is not a table. The visitor returns false to stop.

#include <functional>

class TLuaObjectWrapper;
class TLuaTable;

namespace QVR::Tovereld2 {

// A script function's table argument may hold any value.
bool IsScriptTable(TLuaObjectWrapper* value);

void ForEachTableValue(TLuaTable& table, const std::function<bool(TLuaTable* entry)>& visit);

}  // namespace QVR::Tovereld2
