// Style lookups along the default-style chain, and conversions of what is
// found.

#include "support/WindowTestSupport.h"

namespace {

// Checks how a window style finds a key and converts what it finds. Tables are written as Lua
// text, wrapped for C++ and read through a style, while the default styles come from a Lua global
// that is consulted at lookup time, so a test can change it between two reads of the same style.
// Several checks compare the stack height before and after, since a lookup must leave the Lua
// stack balanced.
class WindowStyleTest : public ScriptTest {
protected:
    // Assigns the table to gTmp, then wraps that same table. The global still refers to it
    // afterwards, so a test can alter the table from Lua until the next call replaces gTmp.
    std::unique_ptr<TLuaTable> Table(const char* text) {
        EXPECT_EQ(script->DoLuaString((std::string("gTmp = ") + text).c_str()), 0) << text;
        lua_pushliteral(L, "gTmp");
        lua_rawget(L, LUA_GLOBALSINDEX);
        return std::make_unique<TLuaTable>(L);
    }
};

TEST_F(WindowStyleTest, LookupOrderFollowsTheDefaultStyleChain) {
    Run("base = {x = 3, y = 30, z = 300, parent = {w = 4000}}\n"
        "gCurrentDefaultStyle = {x = 2, y = 20, parent = base}");
    auto own = Table("{x = 1, parent = {y = 99, w = 99}, flag = false}");
    TWindowStyle style(own.get());
    const int top = lua_gettop(L);
    EXPECT_EQ(style.GetInt("x", -1), 1) << "own table first";
    EXPECT_EQ(style.GetInt("y", -1), 20) << "then the default style; the own table's parent is not followed";
    EXPECT_EQ(style.GetInt("z", -1), 300) << "then the default style's parent";
    // The search passes the default style and base before it reaches 4000 in base's parent; the 99
    // under the own table's parent is never seen.
    EXPECT_EQ(style.GetInt("w", -1), 4000) << "and on up the chain";
    EXPECT_EQ(style.GetInt("missing", -1), -1);
    EXPECT_FALSE(style.GetBool("flag", true)) << "false counts as found";
    EXPECT_EQ(lua_gettop(L), top);

    // A key set to nil in the window's table falls through.
    Run("gTmp.x = nil");
    // The own table no longer has x, so the default style's 2 answers before base's 3.
    EXPECT_EQ(style.GetInt("x", -1), 2);

    // Without a default style only the window's own table counts.
    Run("gCurrentDefaultStyle = nil");
    EXPECT_EQ(style.GetInt("y", -1), -1);
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(WindowStyleTest, ConversionsOfFoundValues) {
    auto t = Table("{p = 12.9, n = -12.9, s = '7', yes = 'yes', one = 1, zero = 0, tbl = {}, col = {0.5, 0.25, 1},"
                   " txt = 'text', num = 42, fn = function() end}");
    TWindowStyle style(t.get());
    EXPECT_EQ(style.GetInt("p", 0), 12);
    // Conversion cuts toward zero: rounding down would give -13 here.
    EXPECT_EQ(style.GetInt("n", 0), -12);
    EXPECT_EQ(style.GetNumber("s", 0), 7);
    EXPECT_EQ(style.GetNumber("tbl", 5), 0) << "a found non-number reads 0";
    EXPECT_EQ(std::string(style.GetString("num", "").CStr()), "42");
    EXPECT_EQ(std::string(style.GetString("tbl", "dflt").CStr()), "") << "found, but not text";
    EXPECT_EQ(std::string(style.GetString("missing", "dflt").CStr()), "dflt");

    const TVec4 def(9, 9, 9, 9);
    // The table has three entries, so x, y and z come from it and only w is left to the default.
    const TVec4 c = style.GetColor("col", def);
    EXPECT_FLOAT_EQ(c.x, 0.5f);
    EXPECT_FLOAT_EQ(c.z, 1.0f);
    EXPECT_FLOAT_EQ(c.w, 9.0f) << "a missing entry keeps the default's component";
    EXPECT_FLOAT_EQ(style.GetColor("txt", def).x, 9.0f);

    struct BoolCase {
        const char* key;
        bool expected;
        const char* logLine;  // "" = nothing logged
    };
    const BoolCase bools[] = {
        {"one", true, ""},
        {"zero", false, ""},
        {"missing", true, ""},  // the default
        {"yes", false, "PopBool used on lua string yes"},
        {"tbl", false, "PopBool used on a type that isn't a number, a boolean, or nil. (type: 5)"},
    };
    // The default passed is true, so a false result shows that the value was found and converted.
    for (const auto& b : bools) {
        EXPECT_EQ(style.GetBool(b.key, true), b.expected) << b.key;
        if (*b.logLine) {
            EXPECT_TRUE(log.Contains(b.logLine)) << b.key << "\n" << log.Text();
        }
    }

    // The caller owns the returned function and table objects, hence the unique_ptr.
    std::unique_ptr<TLuaFunction> fn(style.GetFunction("fn"));
    ASSERT_NE(fn, nullptr);
    fn->Push();
    EXPECT_TRUE(lua_isfunction(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(style.GetFunction("missing"), nullptr);
    std::unique_ptr<TLuaTable> sub(style.GetTable("col"));
    ASSERT_NE(sub, nullptr);
    // Lua arrays count from 1, so key 2 is the second entry.
    EXPECT_EQ(sub->GetNumber(2.0), 0.25);
}

TEST_F(WindowStyleTest, HostileStylesEndCleanly) {
    // A loop in the parent chain ends with a log line.
    Run("a = {} b = {parent = a} a.parent = b gCurrentDefaultStyle = a");
    auto own = Table("{}");
    TWindowStyle style(own.get());
    const int top = lua_gettop(L);
    // Neither table has x, so the search would go from a to b and back without end if the lookup
    // did not cut it short.
    EXPECT_EQ(style.GetInt("x", 5), 5);
    EXPECT_TRUE(log.Contains("ERROR: Style parent chain")) << log.Text();
    EXPECT_EQ(lua_gettop(L), top);

    // A table whose index handler raises: the read gives the default.
    Run("gCurrentDefaultStyle = nil "
        "gTmp = setmetatable({}, {__index = function() error('boom') end})");
    lua_pushliteral(L, "gTmp");
    lua_rawget(L, LUA_GLOBALSINDEX);
    TLuaTable raising(L);
    TWindowStyle bad(&raising);
    // Reading the absent x calls the handler, which raises. The lookup has to catch that itself,
    // as no protected call surrounds it here and an uncaught Lua error ends the program.
    EXPECT_EQ(bad.GetInt("x", 7), 7);
    EXPECT_EQ(lua_gettop(L), top);
}

}  // namespace
