/*
 * Checks the glue that makes C++ members and free functions callable from Lua, by registering
 * them, running small chunks and looking at what arrived on either side. The first tests cover the
 * conversion of arguments and results by C++ type. The others cover lifetimes: how long a table
 * argument stays valid, and what a closure does once its object is gone or its bindings are
 * revoked. For that reason each bound object carries its own TLuaBindings, which ends together
 * with it.
 */
#include <climits>
#include <memory>
#include <string>

#include "lua/lauxlib.h"
#include "script/TLuaBinding.h"
#include "script/TLuaObjectWrapper.h"
#include "support/ScriptTestSupport.h"

namespace {

// Records what the glue handed over.
class Recorder {
public:
    void TakeInt(int v) { got = std::to_string(v); }
    void TakeUnsigned(unsigned v) { got = std::to_string(v); }
    void TakeFloat(float v) { got = std::to_string(v); }
    void TakeBool(bool v) { got = v ? "true" : "false"; }
    void TakeString(TString v) { got = "[" + std::string(v.CStr()) + "]"; }
    void TakeText(const char* v) { got = v ? v : "<null>"; }
    void TakeMixed(const TString& name, int x, int y) {
        got = std::string(name.CStr()) + " " + std::to_string(x) + " " + std::to_string(y);
    }
    int Twice(int v) const { return 2 * v; }
    unsigned AllOnes() { return 0xFFFFFFFFu; }
    bool Yes() { return true; }
    double Half(double v) { return v / 2; }
    TString Greet(TString who) { return TString("hi ") + who; }
    // Takes the Lua state itself, so it pushes its own results and returns their count. With
    // Raw(1, 2, 3) the stack top is 3, which shows that the arguments are still in place.
    int Raw(lua_State* L) {
        lua_pushnumber(L, lua_gettop(L));
        lua_pushliteral(L, "raw");
        return 2;
    }

    std::string got;
    TLuaBindings bindings;
};

class LuaBindingTest : public ScriptTest {
protected:
    void Publish(Recorder& r) {
        r.bindings.Global(L, "TakeInt", &r, &Recorder::TakeInt);
        r.bindings.Global(L, "TakeUnsigned", &r, &Recorder::TakeUnsigned);
        r.bindings.Global(L, "TakeFloat", &r, &Recorder::TakeFloat);
        r.bindings.Global(L, "TakeBool", &r, &Recorder::TakeBool);
        r.bindings.Global(L, "TakeString", &r, &Recorder::TakeString);
        r.bindings.Global(L, "TakeText", &r, &Recorder::TakeText);
        r.bindings.Global(L, "TakeMixed", &r, &Recorder::TakeMixed);
        r.bindings.Global(L, "Twice", &r, &Recorder::Twice);
        r.bindings.Global(L, "AllOnes", &r, &Recorder::AllOnes);
        r.bindings.Global(L, "Yes", &r, &Recorder::Yes);
        r.bindings.Global(L, "Half", &r, &Recorder::Half);
        r.bindings.Global(L, "Greet", &r, &Recorder::Greet);
        r.bindings.Global(L, "Raw", &r, &Recorder::Raw);
    }
};

TEST_F(LuaBindingTest, ArgumentsConvertByType) {
    Recorder r;
    Publish(r);
    struct Case {
        const char* call;
        std::string want;
    };
    // Signed integers drop the fraction towards zero (-2.9 gives -2), stop at the limits of int,
    // and turn NaN into 0. Unsigned ones wrap modulo 4294967296, so -1 gives 4294967295 and
    // 4294967296 + 5.7 gives 5. Booleans follow Lua, where 0 counts as true. A table, nil or
    // boolean given for a TString arrives as an empty string, while nil for a const char* arrives
    // as null.
    const Case cases[] = {
        {"TakeInt(2.9)", "2"},
        {"TakeInt(-2.9)", "-2"},
        {"TakeInt('12')", "12"},
        {"TakeInt('abc')", "0"},
        {"TakeInt()", "0"},
        {"TakeInt(0/0)", "0"},
        {"TakeInt(1e300)", std::to_string(INT_MAX)},
        {"TakeInt(-1e300)", std::to_string(INT_MIN)},
        {"TakeUnsigned(-1)", "4294967295"},
        {"TakeUnsigned(4294967296 + 5.7)", "5"},
        {"TakeUnsigned(1e300)", "0"},
        {"TakeFloat(0.5)", std::to_string(0.5f)},
        {"TakeBool(nil)", "false"},
        {"TakeBool(false)", "false"},
        {"TakeBool(0)", "true"},
        {"TakeBool()", "false"},
        {"TakeString({})", "[]"},
        {"TakeString(nil)", "[]"},
        {"TakeString(true)", "[]"},
        {"TakeString(12)", "[12]"},
        {"TakeString('ok', 'extra')", "[ok]"},
        {"TakeText('text')", "text"},
        {"TakeText(nil)", "<null>"},
        {"TakeMixed('ok', 10.7, -3.2)", "ok 10 -3"},
    };
    for (const Case& c : cases) {
        // Without this marker, a call that never reached the recorder could pass on the text of
        // the case before it.
        r.got = "<not called>";
        Run(c.call);
        EXPECT_EQ(r.got, c.want) << c.call;
    }
}

TEST_F(LuaBindingTest, ResultsConvertByType) {
    Recorder r;
    Publish(r);
    struct Case {
        const char* expr;
        const char* want;
    };
    // An assignment keeps only the first result, so the two from Raw are joined into one string. A
    // void member has to return nothing at all, not nil or 0, hence the length of a table built
    // from its results.
    const Case cases[] = {
        {"Twice(21)", "42"},
        {"AllOnes()", "4294967295"},
        {"tostring(Yes())", "true"},
        {"Half(5)", "2.5"},
        {"Greet('you')", "hi you"},
        {"table.getn({TakeInt(1)})", "0"},
        {"table.concat({Raw(1, 2, 3)}, ' ')", "3 raw"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(script->DoLuaString((std::string("result = ") + c.expr).c_str()), 0) << c.expr << log.Text();
        EXPECT_EQ(String("result"), c.want) << c.expr;
    }
}

// A binding that re-enters the script while its own table argument is in use.
class Reentrant {
public:
    explicit Reentrant(TScript* s) : script(s) {}
    // Reads its table only after two nested calls have brought tables of their own. If those calls
    // released the outer table, v and w would be lost; with { v = 1, w = 10 } the result must be
    // 11.
    double Outer(TLuaTable* t) {
        script->DoLuaString("Inner({ v = 2 }) Inner({ v = 3 })");
        return t->GetNumber("v") + t->GetNumber("w");
    }
    double Inner(TLuaTable* t) { return innerSum += t->GetNumber("v"); }
    TScript* script;
    double innerSum = 0;
    TLuaBindings bindings;
};

TEST_F(LuaBindingTest, TableArgumentsLiveUntilTheirBindingReturns) {
    Reentrant obj(script);
    obj.bindings.Global(L, "Outer", &obj, &Reentrant::Outer);
    obj.bindings.Global(L, "Inner", &obj, &Reentrant::Inner);
    // Taken after registration, so that anything the bindings themselves anchor is not counted as
    // a table argument.
    const int anchored = AnchoredValues();

    Run("result = Outer({ v = 1, w = 10 })");
    EXPECT_EQ(Number("result"), 11) << "the outer table survived the nested entry";
    EXPECT_EQ(obj.innerSum, 5);
    // Just one more than before: the tables of the two Inner calls are already released, and only
    // Outer's is left.
    EXPECT_EQ(AnchoredValues(), anchored + 1) << "the outer call's table waits for the next entry";

    // This chunk calls no binding; entering the script is enough to release the table.
    Run("x = 1");
    EXPECT_EQ(AnchoredValues(), anchored) << "the next entry released it";
}

TEST_F(LuaBindingTest, TableArgumentWithoutARootScriptIsFreedAfterTheCall) {
    lua_State* bare = lua_open();
    // Inner never uses the script pointer, so null will do here. The object leaves scope after
    // lua_close, so its bindings end when their state is already gone.
    Reentrant obj(nullptr);
    obj.bindings.Global(bare, "Inner", &obj, &Reentrant::Inner);
    ASSERT_EQ(lua_dostring(bare, "Inner({ v = 4 })"), 0);
    EXPECT_EQ(obj.innerSum, 4);
    lua_close(bare);  // the sanitizer reports a handle that outlived its call
}

class Counter {
public:
    void Add(int n) { total += n; }
    int total = 0;
    TLuaBindings bindings;
};

// The global name moves to the second object, while the first keeps the total of 1 from before.
TEST_F(LuaBindingTest, ReRegisteringANameActsOnTheNewestObject) {
    Counter first, second;
    first.bindings.Global(L, "Add", &first, &Counter::Add);
    Run("Add(1)");
    second.bindings.Global(L, "Add", &second, &Counter::Add);
    Run("Add(5)");
    EXPECT_EQ(first.total, 1);
    EXPECT_EQ(second.total, 5);
}

TEST_F(LuaBindingTest, CallingADestroyedObjectRaisesALuaError) {
    auto counter = std::make_unique<Counter>();
    counter->bindings.Global(L, "Add", counter.get(), &Counter::Add);
    // A second reference to the closure, which stays callable whatever happens to the global Add.
    Run("keep = Add Add(2)");
    EXPECT_EQ(counter->total, 2);
    counter.reset();
    // A new object of the same kind reuses the freed slot, not the old closures.
    Counter successor;
    EXPECT_NE(script->DoLuaString("keep(3)"), 0);
    EXPECT_NE(script->DoLuaString("Add(3)"), 0);
    // Clears what the failed chunks left on the stack before the next ones run.
    lua_settop(L, 0);
    EXPECT_EQ(successor.total, 0);
    EXPECT_TRUE(log.Contains("after its object was destroyed")) << log.Text();
    // The error can be caught by the script itself. tostring turns the boolean into text that
    // String() can compare.
    Run("ok, message = pcall(Add, 1) ok = tostring(ok)");
    EXPECT_EQ(String("ok"), "false");
    EXPECT_NE(String("message").find("destroyed"), std::string::npos);

    // Revoking cuts the closures made so far; new ones work.
    successor.bindings.Global(L, "Add", &successor, &Counter::Add);
    // Holds the closure made before Revoke, since the global is about to be replaced by a new one.
    Run("old = Add");
    successor.bindings.Revoke();
    successor.bindings.Global(L, "Add", &successor, &Counter::Add);
    EXPECT_NE(script->DoLuaString("old(1)"), 0);
    Run("Add(4)");
    lua_settop(L, 0);
    // Had old(1) still got through, the total would be 5.
    EXPECT_EQ(successor.total, 4);
}

struct Named {
    virtual ~Named() = default;
    std::string name = "named";
};
struct Movable {
    virtual ~Movable() = default;
    void MoveBy(int dx) { x += dx; }
    int GetX() const { return x; }
    int x = 0;
};
// A second base sits at an offset inside the object: the binding must call
// the member on the adjusted pointer.
struct Sprite : Named, Movable {
    TLuaBindings bindings;
};

int Triple(int v) { return 3 * v; }

TEST_F(LuaBindingTest, SecondBasesFieldsAndFreeFunctions) {
    Sprite sprite;
    sprite.bindings.Global(L, "MoveBy", &sprite, &Movable::MoveBy);
    lua_newtable(L);
    // The new table is on top of the stack, at -1. The name is then pushed and moved below it,
    // because lua_rawset expects the key under the value and pops both.
    sprite.bindings.Field(L, -1, "GetX", &sprite, &Movable::GetX);
    lua_pushliteral(L, "sprite");
    lua_insert(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
    TLuaBindings::Function(L, "Triple", &Triple);

    Run("MoveBy(4) MoveBy(3) x = sprite.GetX() t = Triple(5)");
    EXPECT_EQ(sprite.x, 7);
    // A call on the unadjusted pointer would write into the Named part instead, so the name is
    // checked as well as x.
    EXPECT_EQ(sprite.name, "named");
    EXPECT_EQ(Number("x"), 7);
    EXPECT_EQ(Number("t"), 15);

    // The generic invoker reads from any first index.
    lua_pushliteral(L, "ignored");
    lua_pushnumber(L, 2);
    // Arguments start at index 2, so the string at 1 is skipped and x goes from 7 to 9. The return
    // value is the number of results, 0 for a void member.
    EXPECT_EQ(LuaInvoke(static_cast<Movable*>(&sprite), &Movable::MoveBy, L, 2), 0);
    EXPECT_EQ(sprite.x, 9);
    lua_settop(L, 0);
}

// __newindex runs when a missing global is assigned, so a registration by ordinary assignment
// would raise the error here. The last chunk only calls and assigns nothing: Triple(2) gives 6,
// which Add then counts.
TEST_F(LuaBindingTest, RegistrationIgnoresGlobalWriteHandlers) {
    Run("setmetatable(_G, { __newindex = function() error('strict globals') end })");
    Counter counter;
    counter.bindings.Global(L, "Add", &counter, &Counter::Add);
    TLuaBindings::Function(L, "Triple", &Triple);
    Run("Add(Triple(2))");
    EXPECT_EQ(counter.total, 6);
}

}  // namespace
