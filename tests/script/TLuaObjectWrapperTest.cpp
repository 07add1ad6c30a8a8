/*
 * Checks the C++ handles through which engine code holds Lua tables, functions, threads and plain
 * values. A handle takes the value on top of a Lua stack, pops it and anchors it in the registry
 * until the handle is deleted. The tests set values up with a script, read them back through
 * handles, then compare the stack height or the count of anchored values, as a leak in either
 * would not show in the results. Later tests bring in failing functions, raising metatables and
 * values that are not tables.
 */
#include <memory>
#include <set>
#include <string>

#include "script/TLuaObjectWrapper.h"
#include "support/ScriptTestSupport.h"

namespace {

class LuaHandleTest : public ScriptTest {
protected:
    // A handle on the global `name`.
    std::unique_ptr<TLuaTable> Table(const char* name) {
        // The raw read swaps the name for the global's value and the handle pops that value, so
        // the stack height does not change.
        lua_pushstring(L, name);
        lua_rawget(L, LUA_GLOBALSINDEX);
        return std::make_unique<TLuaTable>(L);
    }
};

TEST_F(LuaHandleTest, GettersGiveFieldsOrDefaultsAndKeepTheStack) {
    Run("t = { f = false, s = '12', n = 7, str = 'abc', sub = {}, [1] = 'one', [2] = 2.5 }");
    auto t = Table("t");
    // With a value already on the stack, a getter that pops one too many shows up as a lower top.
    lua_pushliteral(L, "sentinel");
    const int top = lua_gettop(L);

    struct Case {
        const char* what;
        std::string got, want;
    };
    // Defaults stand in for missing fields, not for present ones of another type: f is false, so
    // GetNumber("f", 9) gives 0 rather than 9, and GetString("f", "d") gives an empty string
    // rather than "d".
    const Case cases[] = {
        {"bool false, default true", std::to_string(t->GetBool("f", true)), "0"},
        {"bool missing, default true", std::to_string(t->GetBool("none", true)), "1"},
        {"bool of a string", std::to_string(t->GetBool("str", false)), "1"},
        {"string of false", t->GetString("f", "d").CStr(), ""},
        {"string of a number", t->GetString("n").CStr(), "7"},
        {"string of a table", t->GetString("sub", "d").CStr(), ""},
        {"string missing", t->GetString("none", "dflt").CStr(), "dflt"},
        {"string by index", t->GetString(1.0).CStr(), "one"},
        {"number of false", std::to_string(t->GetNumber("f", 9)), std::to_string(0.0)},
        {"number of '12'", std::to_string(t->GetNumber("s")), std::to_string(12.0)},
        {"number of 'abc'", std::to_string(t->GetNumber("str", 9)), std::to_string(0.0)},
        {"number missing", std::to_string(t->GetNumber("none", 3)), std::to_string(3.0)},
        {"number by index", std::to_string(t->GetNumber(2.0)), std::to_string(2.5)},
        {"number by missing index", std::to_string(t->GetNumber(3.0, -1)), std::to_string(-1.0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.want) << c.what;
    }
    EXPECT_EQ(lua_gettop(L), top) << "getters leave the stack as they found it";

    // GetTable hands over a handle the caller must delete, or null when the field holds a number
    // or a string.
    std::unique_ptr<TLuaTable> sub(t->GetTable("sub"));
    EXPECT_NE(sub, nullptr);
    EXPECT_EQ(std::unique_ptr<TLuaTable>(t->GetTable("n")), nullptr);
    EXPECT_EQ(std::unique_ptr<TLuaTable>(t->GetTable(1.0)), nullptr);
    EXPECT_FALSE(t->PushField("none"));
    ASSERT_TRUE(t->PushField("n"));
    EXPECT_EQ(lua_tonumber(L, -1), 7);
    lua_pop(L, 1);
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(LuaHandleTest, Float4FillsMissingEntriesFromTheDefault) {
    Run("t = { {0.5, 0.25}, 4, {1, 'x', nil, 2} }");
    auto t = Table("t");
    const TVec4 ones(1, 1, 1, 1);
    EXPECT_EQ(t->GetFloat4(1, ones), TVec4(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(t->GetFloat4(2, ones), ones) << "a number field gives the default";
    EXPECT_EQ(t->GetFloat4(9, ones), ones) << "a missing field gives the default";
    EXPECT_EQ(t->GetFloat4(3, ones), TVec4(1, 0, 1, 2)) << "a non-numeric entry reads 0";
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaHandleTest, NextWalksEveryPairAndReleasesItsHandles) {
    Run("empty = {} full = { a = 1, b = 2, [3] = 'c' }");
    auto empty = Table("empty");
    TLuaObjectWrapper* key = nullptr;
    EXPECT_EQ(empty->Next(key), nullptr);
    EXPECT_EQ(key, nullptr);
    // The count includes the handle on `empty`, which lives to the end of the test, so the two
    // counts match once the handles of the walk and `full` are gone.
    const int anchoredBefore = AnchoredValues();
    // A key handle passed in is deleted even when the table is empty.
    lua_pushliteral(L, "stale");
    key = new TLuaObjectWrapper(L);
    EXPECT_EQ(empty->Next(key), nullptr);
    EXPECT_EQ(key, nullptr);

    auto full = Table("full");
    std::set<std::string> seen;
    key = nullptr;
    // Next starts from a null key, replaces the key handle as it goes and sets it to null at the
    // end. The value handle belongs to the caller.
    while (TLuaObjectWrapper* value = full->Next(key)) {
        // lua_tostring converts a number in place, so it must work on pushed copies: the key
        // handle has to keep the number 3 for the next step to find its place.
        key->Push();
        value->Push();
        seen.insert(std::string(lua_tostring(L, -2)) + "=" + lua_tostring(L, -1));
        lua_pop(L, 2);
        delete value;
    }
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(seen, (std::set<std::string>{"a=1", "b=2", "3=c"}));
    full.reset();
    EXPECT_EQ(AnchoredValues(), anchoredBefore) << "no handle is left in the registry";
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaHandleTest, HandleKeepsItsValueAliveExactlyAsLongAsItLives) {
    // The weak table lets the script look for the function without keeping it alive, so the global
    // f and the handle are what can hold it.
    Run("weak = setmetatable({}, { __mode = 'v' }) f = function() return 42 end weak[1] = f");
    auto handle = [&] {
        lua_pushliteral(L, "f");
        lua_rawget(L, LUA_GLOBALSINDEX);
        return new TLuaFunction(L);
    };
    delete handle();
    Run("collectgarbage(0) alive1 = tostring(weak[1] ~= nil)");
    EXPECT_EQ(String("alive1"), "true") << "Lua still references the function";

    TLuaFunction* last = handle();
    Run("f = nil collectgarbage(0) alive2 = tostring(weak[1] ~= nil)");
    EXPECT_EQ(String("alive2"), "true") << "the handle is the last anchor";
    delete last;
    Run("collectgarbage(0) alive3 = tostring(weak[1] ~= nil)");
    EXPECT_EQ(String("alive3"), "false");
}

TEST_F(LuaHandleTest, FunctionCallRunsOnlyFunctions) {
    Run("calls = 0 ok = function() calls = calls + 1 return 'r' end bad = function() error('boom') end "
        "label = 'not callable'");
    lua_pushliteral(L, "keep");
    const int top = lua_gettop(L);

    lua_pushliteral(L, "label");
    lua_rawget(L, LUA_GLOBALSINDEX);
    TLuaFunction label(L);
    // Zero also comes back when nothing was callable, so the result alone does not tell that a
    // function ran.
    EXPECT_EQ(label.Call(), 0);
    EXPECT_EQ(lua_gettop(L), top) << "a string is not called and the stack is untouched";

    lua_pushliteral(L, "ok");
    lua_rawget(L, LUA_GLOBALSINDEX);
    TLuaFunction ok(L);
    EXPECT_EQ(ok.Call(), 0);
    // The error handler sits at top + 1 and the result at top + 2; the caller restores the height
    // itself.
    ASSERT_EQ(lua_gettop(L), top + 2) << "the handler and the result stay for the caller";
    EXPECT_STREQ(lua_tostring(L, -1), "r");
    EXPECT_STREQ(lua_tostring(L, top), "keep") << "values the caller holds keep their places";
    lua_settop(L, top);
    EXPECT_EQ(Number("calls"), 1);

    lua_pushliteral(L, "bad");
    lua_rawget(L, LUA_GLOBALSINDEX);
    TLuaFunction bad(L);
    EXPECT_NE(bad.Call(), 0);
    lua_settop(L, top);
    EXPECT_TRUE(log.Contains("Lua error: ")) << log.Text();
    EXPECT_TRUE(log.Contains("boom"));
}

// Engine-side reads must survive whatever scripts did to metatables.
TEST_F(LuaHandleTest, HostileMetatablesCannotTurnReadsIntoFatalErrors) {
    // A read of a missing field that honours the metatable raises an error here, and outside a
    // protected call that error would reach Lua's panic handling and end the process.
    Run("t = setmetatable({ plain = 1 }, { __index = function(t, k) error('no field ' .. k) end }) "
        "inherit = setmetatable({}, { __index = { color = 'red' } })");
    auto t = Table("t");
    EXPECT_EQ(t->GetNumber("plain"), 1) << "present fields read raw";
    EXPECT_EQ(t->GetString("absent", "dflt"), TString("dflt"));
    EXPECT_TRUE(log.Contains("no field absent")) << "the handler's error is logged";
    EXPECT_EQ(Table("inherit")->GetString("color"), TString("red")) << "__index still applies";

    // A handle on a value that is not a table reads defaults.
    lua_pushnil(L);
    TLuaTable onNil(L);
    EXPECT_EQ(onNil.GetNumber("x", 5), 5);
    lua_pushnumber(L, 3);
    TLuaTable onNumber(L);
    EXPECT_FALSE(onNumber.GetBool("x", false));
    TLuaObjectWrapper* key = nullptr;
    EXPECT_EQ(onNumber.Next(key), nullptr);

    // A key the table does not hold ends the walk instead of exiting.
    lua_pushliteral(L, "not a key of t");
    // lua_next raises an error for a key that is not in the table, so Next has to contain that
    // error and still clear the key.
    key = new TLuaObjectWrapper(L);
    EXPECT_EQ(t->Next(key), nullptr);
    EXPECT_EQ(key, nullptr);

    // Handles anchor through raw registry writes: the shared table metatable
    // may carry any handler.
    Run("local mt = getmetatable({}) if mt then mt.__newindex = function() error('write') end end");
    // Where tables share no metatable the script above changes nothing. Where they do, anchoring
    // this table with an ordinary registry write would call the raising handler.
    lua_newtable(L);
    TLuaTable fresh(L);
    fresh.Push();
    EXPECT_TRUE(lua_istable(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaHandleTest, ThreadIsACoroutineOfItsParent) {
    auto* thread = new TLuaThread(L);
    lua_State* co = thread->GetState();
    ASSERT_NE(co, nullptr);
    EXPECT_NE(co, L);
    Run("shared = 'from parent'");
    lua_pushliteral(co, "shared");
    lua_gettable(co, LUA_GLOBALSINDEX);
    EXPECT_STREQ(lua_tostring(co, -1), "from parent");
    lua_pop(co, 1);
    // Counted while the thread handle lives, so deleting it must lower the count by exactly one.
    // After that `co` must not be used, as the collector may free it.
    const int anchored = AnchoredValues();
    delete thread;
    EXPECT_EQ(AnchoredValues(), anchored - 1) << "the coroutine is released to the collector";
}

}  // namespace
