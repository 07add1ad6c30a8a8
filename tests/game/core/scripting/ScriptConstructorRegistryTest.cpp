/*
 * Checks the registry that maps names to C++ constructor functions and publishes them as global
 * functions in a Lua state. Entries are registered first and exported afterwards; a script call
 * then passes its table to the matching function, which notes the call in a shared list. Export
 * happens once per state, so the order of registering and exporting decides what a script can see.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/scripting/ScriptConstructorRegistry.h"
#include "script/TLuaObjectWrapper.h"
#include "support/ScriptTestSupport.h"

using QVR::Core::ScriptConstructorRegistry;

namespace {

// Global because the constructors are plain function pointers and have no object in which to keep
// a result.
std::vector<std::string> gBuilt;

void BuildStation(TLuaTable* description) { gBuilt.push_back("station:" + std::string(description->GetString("name").CStr())); }
void BuildOther(TLuaTable* description) { gBuilt.push_back("other:" + std::string(description->GetString("name").CStr())); }
void BuildLate(TLuaTable*) { gBuilt.push_back("late"); }

class RegistryTest : public ScriptTest {
protected:
    // The list outlives each fixture, so entries from an earlier test would otherwise show up in
    // the next.
    RegistryTest() { gBuilt.clear(); }
    ScriptConstructorRegistry registry;
};

TEST_F(RegistryTest, DuplicateRegistrationKeepsTheFirst) {
    EXPECT_TRUE(registry.Register("StationJacuzzi", &BuildStation));
    EXPECT_FALSE(registry.Register("StationJacuzzi", &BuildOther));
    EXPECT_TRUE(registry.Register("Decoration", &BuildOther));
    ASSERT_EQ(registry.GetEntries().size(), 2u);
    EXPECT_EQ(registry.GetEntries().at("StationJacuzzi"), &BuildStation);
    // Entries are kept in name order.
    EXPECT_STREQ(registry.GetEntries().begin()->first.CStr(), "Decoration");
}

TEST_F(RegistryTest, ExportedGlobalsBuildFromTheirTableAndReturnNothing) {
    registry.Register("StationJacuzzi", &BuildStation);
    registry.Register("Decoration", &BuildOther);
    registry.ExportToLua(L);
    EXPECT_TRUE(registry.IsExported());
    // A call that comes last in a table constructor contributes all its results, so a constructor
    // that returns nothing leaves r empty and the count at 0.
    Run("r = { StationJacuzzi{ name = 'jac1' } }; count = table.getn(r)");
    Run("Decoration{ name = 'plant' }");
    EXPECT_EQ(gBuilt, (std::vector<std::string>{"station:jac1", "other:plant"}));
    EXPECT_EQ(Number("count"), 0);
}

TEST_F(RegistryTest, SecondExportDoesNothingEvenWithNewEntries) {
    registry.Register("StationJacuzzi", &BuildStation);
    registry.ExportToLua(L);
    // A script replaces a constructor; the registry does not restore it.
    Run("StationJacuzzi = function(t) replaced = t.name end");
    // Registering still works after an export, but the second export to the same state is skipped
    // as a whole, so "Late" stays nil there and the script's replacement for StationJacuzzi
    // survives.
    registry.Register("Late", &BuildLate);
    registry.ExportToLua(L);
    Run("StationJacuzzi{ name = 'x' }");
    EXPECT_EQ(String("replaced"), "x");
    EXPECT_TRUE(gBuilt.empty());
    lua_pushstring(L, "Late");
    lua_gettable(L, LUA_GLOBALSINDEX);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

TEST_F(RegistryTest, ANewScriptStateGetsTheConstructorsToo) {
    registry.Register("StationJacuzzi", &BuildStation);
    registry.ExportToLua(L);
    // A later state (the GUI script made again) is not the one marked.
    lua_State* other = lua_open();
    ASSERT_NE(other, nullptr);
    // The export mark belongs to one particular state, so a fresh one starts unmarked even though
    // IsExported would already be true.
    EXPECT_FALSE(registry.WasExportedTo(other));
    registry.ExportToLua(other);
    EXPECT_TRUE(registry.WasExportedTo(other));
    lua_pushstring(other, "StationJacuzzi");
    lua_gettable(other, LUA_GLOBALSINDEX);
    EXPECT_TRUE(lua_isfunction(other, -1));
    lua_pop(other, 1);
    lua_close(other);
}

TEST_F(RegistryTest, EmptyRegistryOrNoScriptLeavesItUnexported) {
    // An export with no entries must not set the mark, or the real export further down would be
    // skipped. The null state is treated the same way.
    registry.ExportToLua(L);
    EXPECT_FALSE(registry.IsExported());
    registry.Register("Veza", &BuildOther);
    registry.ExportToLua(nullptr);
    EXPECT_FALSE(registry.IsExported());
    registry.ExportToLua(L);
    EXPECT_TRUE(registry.IsExported());
    Run("Veza{ name = 'v' }");
    EXPECT_EQ(gBuilt, std::vector<std::string>{"other:v"});
}

}  // namespace
