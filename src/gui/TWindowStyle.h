#pragma once
// Reads a window's settings from its Lua description table. A key missing
// from the table is looked up in the global default style
// "gCurrentDefaultStyle" and then along that style's "parent" chain; every
// getter takes the default used when the key is found nowhere. A key set to
// false counts as found. Getters leave the Lua stack as they found it and
// never let a script error escape.

#include "base/TMath.h"
#include "base/TString.h"

class TLuaObjectWrapper;
class TLuaTable;
class TLuaFunction;

class TWindowStyle {
public:
    // The handle is not owned and must outlive the style.
    explicit TWindowStyle(TLuaObjectWrapper* table) : mTable(table) {}
    virtual ~TWindowStyle() = default;

    // Steps along the default style's "parent" chain before a lookup gives
    // up (the chain may loop).
    static constexpr int kMaxChainSteps = 100;

    double GetNumber(const TString& key, double def);
    // GetNumber truncated toward zero.
    int GetInt(const TString& key, int def);
    // A string or a number as text; "" for any other found value.
    TString GetString(const TString& key, const TString& def);
    // Entries 1-4 of a found table as numbers, missing ones from `def`; `def`
    // when the found value is not a table.
    TVec4 GetColor(const TString& key, const TVec4& def);
    // See LuaPopBool.
    bool GetBool(const TString& key, bool def);
    // New handles on the found value (the caller owns them); null when the
    // key is found nowhere.
    TLuaTable* GetTable(const TString& key);
    TLuaFunction* GetFunction(const TString& key);

    TLuaObjectWrapper* GetHandle() const { return mTable; }

private:
    // Pushes the value and returns true when found; pushes nothing otherwise.
    bool FindKey(const TString& key);

    TLuaObjectWrapper* mTable;
};
