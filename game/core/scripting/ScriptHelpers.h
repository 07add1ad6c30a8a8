#pragma once
// Small readers of script values shared by the game layer.

#include <memory>
#include <vector>

#include "base/TString.h"

class TLuaObjectWrapper;
class TLuaTable;

namespace QVR::Core {

// A new handle on the table's sub-table of that name (the caller owns it),
// or null; null for a null table too.
TLuaTable* GetSubTable(TLuaTable* table, const char* name);

// The referenced value as the script language turns it into text: strings
// as they are, numbers formatted; "" for any other value or a null handle.
// The script stack is left as it was.
TString LuaValueToString(const TLuaObjectWrapper* handle);

// The strings and numbers (as text) of a list, in traversal order; other
// values are skipped. The list is the GUI script's global of that name, or,
// when a table is given, that table's sub-table of the name. Null when there
// is no GUI script or no such table.
std::unique_ptr<std::vector<TString>> ReadScriptStringList(const char* name, TLuaTable* table = nullptr);

}  // namespace QVR::Core
