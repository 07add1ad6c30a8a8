#pragma once
// Script constructors: level and minigame scripts build the game's objects by
// calling a global named after the class with a description table, e.g.
// StationJacuzzi{ ... }. Classes register their constructor here from static
// initialisers; start-up exports them all, once, into the GUI script.

#include <map>

#include "base/TString.h"

class TLuaTable;
struct lua_State;

namespace QVR::Core {

class ScriptConstructorRegistry {
public:
    // Builds the object from the description table; the handle belongs to
    // the script layer and lives for the call.
    using Constructor = void (*)(TLuaTable* description);

    static ScriptConstructorRegistry& Instance();

    // False, and nothing changes, when the name is taken.
    bool Register(const TString& name, Constructor constructor);
    // Defines every constructor, in name order, as a global of the GUI
    // script. Only the first call with entries for a script state does
    // anything; a new state gets them again.
    void ExportToLua();
    void ExportToLua(lua_State* L);

    // Exported into some script state.
    bool IsExported() const { return mExported; }
    bool WasExportedTo(lua_State* L) const;
    const std::map<TString, Constructor>& GetEntries() const { return mEntries; }

private:
    std::map<TString, Constructor> mEntries;
    bool mExported = false;
};

// Registers a constructor from a static initialiser:
//   static ScriptConstructorRegistration reg("StationJacuzzi", &CreateStationJacuzzi);
struct ScriptConstructorRegistration {
    ScriptConstructorRegistration(const char* name, ScriptConstructorRegistry::Constructor constructor) {
        ScriptConstructorRegistry::Instance().Register(name, constructor);
    }
};

}  // namespace QVR::Core
