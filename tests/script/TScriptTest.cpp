/*
 * Checks how a script object loads, compiles and runs Lua code, and how it reports what goes
 * wrong. Source text or a file becomes a compiled chunk, files by way of a shared cache; the chunk
 * runs at once, and if it returns a function, that function becomes a coroutine body which the
 * task list resumes pass by pass. Calls made while a body is suspended may be queued instead of
 * run. Errors end up in the log and in return codes, and the tests check that the state stays
 * usable afterwards. Since results stay on the Lua stack for the caller, many tests reset or check
 * its height.
 */
#include <memory>
#include <string>
#include <vector>

#include "base/TTaskList.h"
#include "lua/lauxlib.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScriptCode.h"
#include "support/ScriptTestSupport.h"

namespace {

using ScriptRunTest = ScriptTest;

// The chunk returns its body as a function. Steps goes 1 at the start, 2 and 3 in the next two
// untimed passes, and 13 in the last one, where the loop ends and 10 is added.
TEST_F(ScriptRunTest, CoroutineBodyRunsAcrossTaskPasses) {
    PutFile("scripts/body.lua",
            "steps = 0\n"
            "return function()\n"
            "  for i = 1, 3 do steps = steps + 1 coroutine.yield() end\n"
            "  steps = steps + 10\n"
            "end\n");
    TTaskList tasks;
    tasks.Add(script);
    EXPECT_TRUE(script->IsStopped());
    ASSERT_TRUE(script->RunScript("scripts/body.lua")) << log.Text();
    EXPECT_EQ(Number("steps"), 1) << "the body starts at once";
    EXPECT_TRUE(script->IsYielded());
    EXPECT_FALSE(script->IsStopped());

    tasks.Run(0);
    EXPECT_EQ(Number("steps"), 2);
    tasks.Run(1);
    EXPECT_EQ(Number("steps"), 2) << "timed tasks run only in the idle pass";
    timer.Advance(16);
    tasks.Run(0);
    EXPECT_EQ(Number("steps"), 3);
    tasks.Run(0);
    EXPECT_EQ(Number("steps"), 13) << "the body returned";
    EXPECT_FALSE(script->IsYielded());
    // Stopping and leaving the list are separate: the finished script stays in the list, but a
    // further pass does not run it.
    EXPECT_TRUE(script->IsStopped()) << "a finished body unschedules the task";
    tasks.Run(0);
    EXPECT_EQ(Number("steps"), 13);
    EXPECT_TRUE(tasks.Contains(script)) << "the task list keeps the script";
    EXPECT_EQ(lua_gettop(L), 0);
    tasks.Remove(script);
}

TEST_F(ScriptRunTest, BodyThatFailsOrNeverYieldsStopsTheTask) {
    Run("n = 0");
    struct Case {
        const char* body;
        const char* logged;
        double n;
    };
    // The two messages differ in letter case: the lower-case one is for an error before the first
    // yield, the upper-case one for an error on a later resume. This keeps the second case's log
    // text from satisfying the third.
    const Case cases[] = {
        {"return function() n = n + 1 end", nullptr, 1},
        {"return function() n = n + 1 error('at start') end", "lua_resume error: ", 1},
        {"return function() n = n + 1 coroutine.yield() error('later') end", "lua_resume ERROR: ", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        Run("n = 0");
        // The chunk itself succeeds by returning a function, so the result is 0 even when the body
        // fails at its first start; that failure shows in the log and in the stopped state.
        ASSERT_EQ(script->DoLuaString(c.body), 0);
        // The first two bodies have already ended here. The third waits at its yield and needs one
        // more resume to reach its error.
        if (!script->IsStopped()) script->Run();
        EXPECT_TRUE(script->IsStopped());
        EXPECT_FALSE(script->IsYielded());
        EXPECT_EQ(Number("n"), c.n);
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        }
        EXPECT_EQ(lua_gettop(L), 0);
    }
    // The state stays usable for later calls.
    Run("n = 99");
    EXPECT_EQ(Number("n"), 99);
}

TEST_F(ScriptRunTest, FileCompilesOnceWhileItsCodeIsHeld) {
    PutFile("scripts/once.lua", "version = 1");
    TString error;
    // The cache does not keep an entry alive by itself: the code lasts while somebody holds the
    // pointer, and during that time changes to the file go unseen.
    auto first = TScriptCode::Get("scripts/once.lua", "", &error);
    ASSERT_NE(first, nullptr) << error.CStr();
    PutFile("scripts/once.lua", "version = 2");
    EXPECT_EQ(TScriptCode::Get("scripts/once.lua", "", nullptr), first) << "served from the cache";
    ASSERT_TRUE(script->RunScript("scripts/once.lua"));
    EXPECT_EQ(Number("version"), 1) << "the cached code ran, not the changed file";

    // This was the last holder, as running the script did not retain the code, so the next run has
    // to read the file again.
    first.reset();
    ASSERT_TRUE(script->RunScript("scripts/once.lua"));
    EXPECT_EQ(Number("version"), 2) << "a released entry compiles again";

    // The asset maps share the cache.
    TScriptCode::RegisterAssetKind();
    // Held across the lookup so that the entry cannot expire; the pointer comparison below then
    // shows that the map's name without an extension leads to the same cached code.
    auto held = TScriptCode::Get("scripts/once.lua", "", nullptr);
    TAssetMap map;
    map.AddAsset("scripts/once");
    ASSERT_TRUE(map.HasAsset("scripts/once"));
    EXPECT_EQ(TScriptCode::FromAsset(map.Lookup("scripts/once", "%s")), held);
}

TEST_F(ScriptRunTest, SyntaxErrorIsReportedAndRetriedOnTheNextRequest) {
    PutFile("scripts/bad.lua", "x = = 1");
    TString error;
    EXPECT_EQ(TScriptCode::Get("scripts/bad.lua", "", &error), nullptr);
    // The message starts from the script's path and line, so a script error can be traced to its
    // file.
    EXPECT_NE(std::string(error.CStr()).find("scripts/bad.lua:1:"), std::string::npos) << error.CStr();

    EXPECT_FALSE(script->RunScript("scripts/bad.lua"));
    EXPECT_TRUE(log.Contains("Lua error: scripts/bad.lua:1:")) << log.Text();

    PutFile("scripts/bad.lua", "fixed = 1");
    EXPECT_TRUE(script->RunScript("scripts/bad.lua")) << "nothing was cached for the failure";
    EXPECT_EQ(Number("fixed"), 1);

    EXPECT_FALSE(script->RunScript("scripts/missing.lua"));
    EXPECT_FALSE(script->RunScript(""));
    // The error argument may be null even when the request fails.
    EXPECT_EQ(TScriptCode::Get("", "", nullptr), nullptr);
    EXPECT_EQ(lua_gettop(L), 0);
}

// Script files are read as text (carriage returns dropped) unless they hold a
// compiled chunk, which is read as raw bytes.
TEST_F(ScriptRunTest, FilesLoadAsTextOrAsCompiledChunks) {
    // The long string spans a line break, so a carriage return that survived loading would show up
    // in its value.
    PutFile("scripts/crlf.lua", "long = [[a\r\nb]]\r\nshort = 'x'\r\n");
    ASSERT_TRUE(script->RunScript("scripts/crlf.lua")) << log.Text();
    EXPECT_EQ(String("long"), "a\nb");
    EXPECT_EQ(String("short"), "x");

    auto code = TScriptCode::Get("scripts/crlf.lua", "", nullptr);
    ASSERT_NE(code, nullptr);
    // Octal 33 is the escape byte that opens a Lua binary chunk; source text would start with a
    // letter here.
    EXPECT_EQ(code->GetCode().CStr()[0], '\033') << "the cache holds the compiled chunk";
    const TString bytes = code->GetCode();
    // The length is passed explicitly because a compiled chunk can contain zero bytes, where a
    // plain C string would end.
    PutFile("scripts/compiled.luac", std::string(bytes.CStr(), static_cast<size_t>(code->GetSize())));
    // Cleared so that the value checked below can come only from running the compiled file.
    Run("long = nil");
    ASSERT_TRUE(script->RunScript("scripts/compiled.luac")) << log.Text();
    EXPECT_EQ(String("long"), "a\nb");

    TString error;
    // The first 30 bytes keep the binary signature, so the file is still taken for a compiled
    // chunk and fails for being too short, not for bad syntax.
    PutFile("scripts/cut.luac", std::string(bytes.CStr(), 30));
    EXPECT_EQ(TScriptCode::Get("scripts/cut.luac", "", &error), nullptr);
    EXPECT_STREQ(error.CStr(), "unexpected end of file in scripts/cut.luac");
}

TEST_F(ScriptRunTest, RunScriptReportsRuntimeErrors) {
    PutFile("scripts/throws.lua", "error('thrown')");
    EXPECT_FALSE(script->RunScript("scripts/throws.lua"));
    EXPECT_TRUE(log.Contains("Lua error: scripts/throws.lua:1: thrown")) << log.Text();
    // A failed run logs two entries: the Lua message, and the path with the status, where 1 is
    // LUA_ERRRUN.
    EXPECT_TRUE(log.Contains("Failed to run script scripts/throws.lua: 1"));
    EXPECT_EQ(lua_gettop(L), 0);
}

// Records the closures offered while the coroutine waits, as a window
// script would queue them.
class QueueingScript : public TScript {
public:
    // Returning true tells RunFunction that the call has been taken over. The closure is on top of
    // this script's stack, and the handle pops and anchors it, so it outlasts the caller's stack.
    bool DeferCall() override {
        queued.push_back(std::make_unique<TLuaFunction>(GetState()));
        return true;
    }
    // Being a member of the derived class, the queue is destroyed before the TScript part, so
    // leftover handles are released first.
    std::vector<std::unique_ptr<TLuaFunction>> queued;
};

// Leaves the function below its arguments 1 to 7, the layout a Lua call expects: eight slots in
// all.
void PushCallWithSevenArguments(lua_State* L) {
    lua_pushliteral(L, "Record");
    lua_rawget(L, LUA_GLOBALSINDEX);
    for (int i = 1; i <= 7; ++i) lua_pushnumber(L, i);
}

// table.concat fails on nil, so the seventh argument is appended through tostring; a dropped one
// then reads as "nil" instead of raising an error.
const char kRecordText[] =
    "function Record(a, b, c, d, e, f, g) got = table.concat({a, b, c, d, e, f}, ',') .. ',' .. tostring(g) "
    "return 'done' end";

TEST_F(ScriptRunTest, CallsIntoASuspendedCoroutineAreDeferredWithSixArguments) {
    auto* queueing = new QueueingScript();
    lua_State* Q = queueing->GetState();
    ASSERT_EQ(queueing->DoLuaString(kRecordText), 0);
    ASSERT_EQ(queueing->DoLuaString("return function() while true do coroutine.yield() end end"), 0);
    ASSERT_TRUE(queueing->IsYielded());

    PushCallWithSevenArguments(Q);
    // Zero here means accepted, not executed: the call asks for one result, yet none has been
    // computed when RunFunction returns.
    EXPECT_EQ(queueing->RunFunction(7, 1), 0);
    ASSERT_EQ(queueing->queued.size(), 1u);
    lua_pushliteral(Q, "got");
    lua_rawget(Q, LUA_GLOBALSINDEX);
    EXPECT_TRUE(lua_isnil(Q, -1)) << "nothing ran yet";
    lua_settop(Q, 0);

    // The waiting coroutine runs the closure later.
    queueing->queued[0]->Call();
    lua_settop(Q, 0);
    lua_pushliteral(Q, "got");
    lua_rawget(Q, LUA_GLOBALSINDEX);
    EXPECT_STREQ(lua_tostring(Q, -1), "1,2,3,4,5,6,nil") << "the seventh argument is dropped";
    lua_settop(Q, 0);
    queueing->queued.clear();
    delete queueing;

    // The base script refuses: the call runs at once with its result.
    Run(kRecordText);
    Run("return function() while true do coroutine.yield() end end");
    ASSERT_TRUE(script->IsYielded());
    const int top = lua_gettop(L);
    PushCallWithSevenArguments(L);
    // A refused call still loses its seventh argument, as the check on `got` shows, but its result
    // "done" is on the stack straight away.
    EXPECT_EQ(script->RunFunction(7, 1), 0);
    EXPECT_STREQ(lua_tostring(L, -1), "done");
    lua_settop(L, top);
    EXPECT_EQ(String("got"), "1,2,3,4,5,6,nil");

    // More than one result is never deferred: all arguments arrive.
    PushCallWithSevenArguments(L);
    EXPECT_EQ(script->RunFunction(7, 2), 0);
    lua_settop(L, top);
    EXPECT_EQ(String("got"), "1,2,3,4,5,6,7");
    EXPECT_TRUE(script->IsYielded());
}

TEST_F(ScriptRunTest, RunFunctionFailuresAreLoggedByResultCount) {
    Run("function Fail() error('fails') end");
    // One result and two results take different paths on failure: both return LUA_ERRRUN, but the
    // hint about too many results is logged for two and must not appear for one.
    for (int results : {1, 2}) {
        lua_pushliteral(L, "Fail");
        lua_rawget(L, LUA_GLOBALSINDEX);
        EXPECT_EQ(script->RunFunction(0, results), LUA_ERRRUN);
        lua_settop(L, 0);
    }
    EXPECT_TRUE(log.Contains("Lua error: ")) << log.Text();
    EXPECT_TRUE(log.Contains("TScript::RunFunction failure. Too many return results? (2, FAILURE CODE 1)"));
    EXPECT_FALSE(log.Contains("Too many return results? (1,"));
}

TEST_F(ScriptRunTest, DoLuaStringReportsErrorsToScriptsSafely) {
    EXPECT_EQ(script->DoLuaString("x = = 1"), LUA_ERRSYNTAX);
    EXPECT_TRUE(log.Contains("DoLuaString Lua Error: ")) << log.Text();
    EXPECT_TRUE(log.Contains("\n\twhen parsing x = = 1"));
    lua_settop(L, 0);

    // Once a script defines this global function, it receives the error text, including the part
    // that quotes the source being parsed.
    Run("function LuaErrorMessage(text) shown = text end");
    EXPECT_NE(script->DoLuaString("y = = 2"), 0);
    lua_settop(L, 0);
    EXPECT_NE(String("shown").find("\twhen parsing"), std::string::npos) << String("shown");

    // A handler that fails, or one that is not a function, cannot end the process.
    const char* handlers[] = {"function LuaErrorMessage() error('handler broke') end", "LuaErrorMessage = 5",
                              "LuaErrorMessage = {}"};
    for (const char* handler : handlers) {
        SCOPED_TRACE(handler);
        Run(handler);
        EXPECT_NE(script->DoLuaString("z = = 3"), 0);
        lua_settop(L, 0);
    }
    EXPECT_TRUE(log.Contains("handler broke"));

    // A length shorter than the text runs only that part.
    EXPECT_EQ(script->DoLuaString("part = 1 part = 2", 8), 0);
    EXPECT_EQ(Number("part"), 1);
    // Asking for a result leaves it on the stack.
    EXPECT_EQ(script->DoLuaString("return 7", -1, 1), 0);
    EXPECT_EQ(script->PopNumber(), 7);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ScriptRunTest, SearchPathReachesScriptsVerbatim) {
    // The path is not tied to one script object, so it is put back at the end; EXPECT checks do
    // not leave the test early, so the restore is reached.
    const TString saved = GetScriptSearchPath();
    EXPECT_EQ(saved, TString("assets/?;?;../?;../../?"));
    // Quotes and long-bracket ends in folder names cannot break out of the value.
    const TString hostile("it's]] ; os = nil --/?;x\"?");
    SetScriptSearchPath(hostile);
    Run("seen = LUA_PATH");
    EXPECT_EQ(String("seen"), hostile.CStr());
    SetScriptSearchPath(saved);
}

TEST_F(ScriptRunTest, ToParamsSpreadsATable) {
    struct Case {
        const char* table;
        int count;
        const char* values;
    };
    // A hole does not end the list: {1, nil, 3} spreads to three values. A declared n counts even
    // without entries, so {n = 2} gives two nils, and a value that is not a table gives nothing.
    const Case cases[] = {
        {"{1, nil, 3}", 3, "1,nil,3"},
        {"{n = 2}", 2, "nil,nil"},
        {"{}", 0, ""},
        {"'not a table'", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // The function goes on the stack first; the text run below leaves its single result above
        // it, ready as the argument for lua_pcall. With LUA_MULTRET the stack height afterwards is
        // the number of values returned.
        lua_pushliteral(L, "toparams");
        lua_rawget(L, LUA_GLOBALSINDEX);
        ASSERT_EQ(script->DoLuaString((std::string("return ") + c.table).c_str(), -1, 1), 0);
        ASSERT_EQ(lua_pcall(L, 1, LUA_MULTRET, 0), 0);
        ASSERT_EQ(lua_gettop(L), c.count);
        std::string values;
        for (int i = 1; i <= c.count; ++i) {
            if (i > 1) values += ",";
            // Nil is tested first because lua_tostring returns a null pointer for it, which must
            // not be appended to a std::string.
            values += lua_isnil(L, i) ? "nil" : lua_tostring(L, i);
        }
        EXPECT_EQ(values, c.values);
        lua_settop(L, 0);
    }
    // A huge declared size is a script error, not a crash.
    EXPECT_NE(script->DoLuaString("toparams({n = 100000000})"), 0);
    lua_settop(L, 0);
}

TEST_F(ScriptRunTest, ThreadsShareGlobalsAndTheRootScript) {
    // The caller owns the threads. They are released when the test body ends, while the root
    // script they belong to still exists.
    std::unique_ptr<TScript> a(script->CreateThread());
    std::unique_ptr<TScript> b(script->CreateThread());
    ASSERT_NE(a->GetState(), b->GetState());
    ASSERT_EQ(a->DoLuaString("sharedValue = 'from a'"), 0);
    ASSERT_EQ(b->DoLuaString("copied = sharedValue"), 0);
    EXPECT_EQ(String("copied"), "from a");
    for (TScript* s : {a.get(), b.get()}) {
        lua_State* T = s->GetState();
        lua_pushliteral(T, "_SCRIPT");
        lua_gettable(T, LUA_GLOBALSINDEX);
        // Both threads see the root script's pointer in this global, not their own TScript, since
        // they share one table of globals.
        EXPECT_EQ(lua_touserdata(T, -1), script);
        lua_pop(T, 1);
        EXPECT_EQ(TScript::GetRoot(T), script);
    }
    // A script overwriting `_SCRIPT` does not mislead the engine.
    Run("_SCRIPT = 5");
    // The root is found without relying on the global, which scripts can write to.
    EXPECT_EQ(TScript::GetRoot(a->GetState()), script);

    // A coroutine script runs its own body.
    ASSERT_EQ(a->DoLuaString("return function() ticks = 1 coroutine.yield() ticks = 2 end"), 0);
    EXPECT_TRUE(a->IsYielded());
    EXPECT_FALSE(script->IsYielded());
    a->Run();
    EXPECT_EQ(Number("ticks"), 2);
    EXPECT_TRUE(a->IsStopped());
}

TEST_F(ScriptRunTest, StandardGlobalsAndAccessors) {
    Run("DumpTable({ a = { b = 1 }, c = 'd' }) DebugOut('quiet')");
    EXPECT_EQ(String("_accumulated_table_data"), "");
    EXPECT_FALSE(log.Contains("quiet")) << "debug output is discarded";
    EXPECT_FALSE(log.Contains("Dump Table"));
    Run("math_open = tostring(math ~= nil)");
    EXPECT_EQ(String("math_open"), "false") << "the mathematical library is not opened";

    script->SetGlobalString("name", "va'lue");
    EXPECT_EQ(String("name"), "va'lue");
    Run("color = { 0.5, 'x' } count = '12'");
    // The string "12" is converted to a number, while an unset global reads as 0.
    EXPECT_EQ(script->GetGlobalNumber("count"), 12);
    EXPECT_EQ(script->GetGlobalNumber("nothing"), 0);
    EXPECT_EQ(std::unique_ptr<TLuaTable>(script->GetGlobalTable("count")), nullptr);
    std::unique_ptr<TLuaTable> color(script->GetGlobalTable("color"));
    ASSERT_NE(color, nullptr);
    color->Push();
    // There is no default here, unlike GetFloat4 on a table handle: 'x' and the missing third and
    // fourth entries become 0.
    EXPECT_EQ(script->PopFloat4(), TVec4(0.5f, 0, 0, 0));
    // The Pop calls remove the value even when its type is wrong, and give zeros or an empty
    // string for it; the final height check relies on that.
    lua_pushnumber(L, 3);
    EXPECT_EQ(script->PopFloat4(), TVec4()) << "not a table: zeros";
    lua_pushnumber(L, 2.5);
    EXPECT_EQ(script->PopString(), TString("2.5"));
    lua_newtable(L);
    EXPECT_EQ(script->PopString(), TString(""));
    lua_pushliteral(L, "x");
    EXPECT_EQ(script->PopNumber(), 0);
    EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace
