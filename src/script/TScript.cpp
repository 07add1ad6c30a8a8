/*
 * Runs script files and strings on a Lua state or on a coroutine of it. RunScript and DoLuaString
 * load a chunk and hand it to RunFunction, which calls it with the global `_ALERT` as message
 * handler. If that call returns a function, it becomes the coroutine body: it runs to its first
 * yield there, and Body resumes it later. The script that opens the state is its root, found
 * through the registry that its coroutines share; it owns the temporary handles that TScriptEntry
 * frees around calls.
 */
#include "script/TScript.h"

#include <cstring>

#include "base/DebugLog.h"
#include "fs/TFile.h"
#include "lua/lauxlib.h"
#include "lua/lualib.h"
#include "script/TLuaBinding.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScriptCode.h"

namespace {

// Registry key of the root script. `_SCRIPT` is only for scripts to read: a
// script can overwrite it, so the engine never trusts it.
char kRootKey;

// Lua puts the name given to `require` in place of each `?` and tries the entries from left to
// right.
TString& SearchPath() {
    static TString path("assets/?;?;../?;../../?");
    return path;
}

// The indent starts at 2 and grows by 2 per level, so five levels (2 to 10) are printed and the
// sixth, at 12, becomes '...'. That limit also ends the recursion on a table that contains itself.
const char kDumpTableText[] =
    "function _Internal_DumpEntry(key, value, indent)\n"
    "  local s = string.rep(' ', indent) .. tostring(key) .. ' -> '\n"
    "  if type(value) == 'table' then\n"
    "    return s .. '{\\n' .. _Internal_DumpTable(value, indent + 2) .. string.rep(' ', indent) .. '}\\n'\n"
    "  end\n"
    "  return s .. tostring(value) .. '\\n'\n"
    "end\n"
    "function _Internal_DumpTable(t, indent)\n"
    "  if indent > 10 then return string.rep(' ', indent) .. '...\\n' end\n"
    "  local out = ''\n"
    "  table.foreach(t, function(k, v) out = out .. _Internal_DumpEntry(k, v, indent) end)\n"
    "  return out\n"
    "end\n"
    "function DumpTable(t)\n"
    "  DebugOut('Dump Table: \\n' .. _Internal_DumpTable(t, 2))\n"
    "  _accumulated_table_data = ''\n"
    "end\n";

// `arg` is the table Lua builds from `...`; the inner function captures it, so the arguments
// outlive the call that made the closure. Unused places are passed as nil.
const char kGetClosureText[] =
    "function GetClosure( f, ... ) return function() return f( arg[1], arg[2], arg[3], arg[4], arg[5], arg[6] ); "
    "end; end";

// Text of the value at `index` for log lines.
const char* TextOf(lua_State* L, int index) {
    if (lua_gettop(L) == 0) return "nil";
    // A number is converted to a string in place on the stack, and the pointer holds only while
    // the value stays there.
    const char* s = lua_tostring(L, index);
    return s ? s : lua_typename(L, lua_type(L, index));
}

// Returns no result, so a failed call that used this handler leaves nil as its error value: the
// message has to be logged here.
int LuaAlert(lua_State* L) {
    DebugLog("Lua error: %s", TextOf(L, -1));
    return 0;
}

int LuaToParams(lua_State* L) {
    const int n = lua_getn(L, 1);
    if (n <= 0) return 0;
    // Lua guarantees a native function only a small number of free slots, so room for n results is
    // reserved first. {5, 6, 7} comes back as three separate values.
    luaL_checkstack(L, n, "too many results to unpack");
    for (int i = 1; i <= n; ++i) {
        lua_pushnumber(L, i);
        lua_gettable(L, 1);
    }
    return n;
}

// The debug-output hook: nothing reaches the log or the screen.
void DiscardDebugOutput(TString) {}

// Read raw, so that an `__index` handler on the globals cannot run or raise an error outside a
// protected call.
void PushAlert(lua_State* L) {
    lua_pushliteral(L, "_ALERT");
    lua_rawget(L, LUA_GLOBALSINDEX);
}

}  // namespace

void SetLuaPathGlobal(lua_State* L, const TString& path) {
    lua_pushliteral(L, "LUA_PATH");
    PushLuaString(L, path);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

TString GetScriptSearchPath() { return SearchPath(); }
void SetScriptSearchPath(const TString& path) { SearchPath() = path; }

// Marks an entry into script code for the temporaries of the root script:
// the outermost entry drops what earlier calls left; a nested entry drops,
// when it ends, only what was made inside it.
class TScriptEntry {
public:
    explicit TScriptEntry(lua_State* L) : mRoot(TScript::GetRoot(L)) {
        if (!mRoot) return;
        // Temporaries of the outermost entry survive its end and go only here, at the next one.
        // With 3 temporaries present, a nested entry marks 3; if its call adds 2, its end frees
        // those 2 and keeps the first 3.
        if (mRoot->mEntryDepth == 0) FreeBackTo(0);
        mMark = mRoot->mTemporaries.size();
        ++mRoot->mEntryDepth;
    }
    ~TScriptEntry() {
        if (!mRoot) return;
        if (--mRoot->mEntryDepth > 0) FreeBackTo(mMark);
    }
    TScriptEntry(const TScriptEntry&) = delete;
    TScriptEntry& operator=(const TScriptEntry&) = delete;

private:
    void FreeBackTo(size_t mark) {
        auto& temps = mRoot->mTemporaries;
        while (temps.size() > mark) {
            TLuaObjectWrapper* w = temps.back();
            temps.pop_back();
            delete w;
        }
    }

    TScript* mRoot;
    size_t mMark = 0;
};

// On true the root script owns the handle and deletes it; on false ownership stays with the
// caller.
bool AddTemporary(TLuaObjectWrapper* wrapper) {
    TScript* root = TScript::GetRoot(wrapper->GetState());
    if (!root) return false;
    root->mTemporaries.push_back(wrapper);
    return true;
}

// Null when the state was not opened by a TScript, because the registry then has nothing under
// this key.
TScript* TScript::GetRoot(lua_State* L) {
    lua_pushlightuserdata(L, &kRootKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* root = static_cast<TScript*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return root;
}

// A null L opens a new state and makes this script its root. The root is registered before any
// script code runs, so bindings called from there can find it.
TScript::TScript(lua_State* L) {
    if (!L) {
        L = lua_open();
        mOwnsState = true;
        lua_pushlightuserdata(L, &kRootKey);
        lua_pushlightuserdata(L, this);
        lua_rawset(L, LUA_REGISTRYINDEX);
        lua_pushliteral(L, "_SCRIPT");
        lua_pushlightuserdata(L, this);
        lua_rawset(L, LUA_GLOBALSINDEX);
    }
    mState = L;
    Stop();
    InstallGlobals();
}

TScript::~TScript() {
    if (mOwnsState) {
        // Each handle's destructor writes to the registry, so the handles must go before the state
        // closes.
        for (TLuaObjectWrapper* w : mTemporaries) delete w;
        mTemporaries.clear();
        lua_close(mState);
    } else {
        delete mThread;
    }
}

// Also runs for scripts made by CreateThread. A new Lua thread starts with its creator's globals
// table, so a script's own `_ALERT` or `DebugOut` is overwritten then.
void TScript::InstallGlobals() {
    lua_State* L = mState;
    LuaStackGuard guard(L);
    luaopen_base(L);
    luaopen_string(L);
    luaopen_table(L);
    lua_settop(L, guard.GetTop());
    lua_pushcfunction(L, &LuaAlert);
    luabind::SetField(L, LUA_GLOBALSINDEX, "_ALERT");
    TLuaBindings::Function(L, "DebugOut", &DiscardDebugOutput);
    lua_pushcfunction(L, &LuaToParams);
    luabind::SetField(L, LUA_GLOBALSINDEX, "toparams");
    lua_dobuffer(L, kDumpTableText, sizeof(kDumpTableText) - 1, "DumpTable");
}

TScript* TScript::CreateThread() {
    // TLuaThread anchors the coroutine before the constructor below runs Lua code on it; otherwise
    // the collector could take it. The new script deletes the thread object in its destructor.
    auto* thread = new TLuaThread(mState);
    auto* script = new TScript(thread->GetState());
    script->mThread = thread;
    return script;
}

bool LuaIsYielded(const lua_State* L);  // LuaCallState.cpp

bool TScript::IsYielded() const { return LuaIsYielded(mState); }

bool TScript::RunScript(const TString& file) {
    lua_State* L = mState;
    const int top = lua_gettop(L);
    if (file.IsEmpty() || !TFile::Exists(file)) return false;

    TString error;
    std::shared_ptr<TScriptCode> code = TScriptCode::Get(file, GetScriptSearchPath(), &error);
    // Stays in place when no code was obtained, which leads into the error branch below.
    int status = LUA_ERRFILE;
    if (code) {
        const TString bytes = code->GetCode();
        // The leading "@" tells Lua that the chunk name is a file name, which error messages then
        // show with the line.
        const TString chunkName = TString("@") + file;
        status = luaL_loadbuffer(L, bytes.CStr(), code->GetSize(), chunkName.CStr());
    }
    if (status != 0) {
        PushAlert(L);
        if (!code)
            PushLuaString(L, error);  // the compiler's message
        else
            lua_insert(L, -2);  // the loader's message is the argument
        if (lua_isfunction(L, -2))
            lua_pcall(L, 1, 0, 0);
        else
            DebugLog("Lua error: %s", TextOf(L, -1));
        lua_settop(L, top);
        return false;
    }

    // One result is requested so that a script can return its coroutine body.
    status = RunFunction(0, 1);
    if (status != 0) DebugLog("Failed to run script %s: %d", file.CStr(), status);
    lua_settop(L, top);
    return status == 0;
}

int TScript::CallProtected(int nargs, int nresults) {
    lua_State* L = mState;
    // With 2 arguments and a top of 5 the function is at 3. The handler is inserted there and
    // moves the function to 4; removing it afterwards leaves the results, or the error value,
    // starting at 3.
    const int base = lua_gettop(L) - nargs;  // the function
    PushAlert(L);
    lua_insert(L, base);
    const int status = lua_pcall(L, nargs, nresults, base);
    lua_remove(L, base);
    return status;
}

int TScript::RunFunction(int nargs, int nresults) {
    lua_State* L = mState;
    TScriptEntry entry(L);

    // A call made while the coroutine is suspended may be deferred, but only if the caller wants
    // at most one result, since a deferred call can supply nothing but nil.
    if (IsYielded() && nresults <= 1) {
        // Wrap the call in a closure over its first six arguments and offer
        // it to the suspended coroutine.
        const int base = lua_gettop(L) - nargs;  // the function
        PushAlert(L);
        lua_insert(L, base);
        lua_pushliteral(L, "GetClosure");
        lua_rawget(L, LUA_GLOBALSINDEX);
        if (!lua_isfunction(L, -1)) {
            lua_pop(L, 1);
            lua_dostring(L, kGetClosureText);
            lua_pushliteral(L, "GetClosure");
            lua_rawget(L, LUA_GLOBALSINDEX);
        }
        lua_insert(L, base + 1);
        const int status = lua_pcall(L, nargs + 1, 1, base);
        lua_remove(L, base);
        if (status != 0) return status;
        // The handle pops the closure and keeps it alive in the registry, so it can be pushed
        // again after DeferCall has consumed its copy.
        TLuaFunction closure(L);
        closure.Push();
        if (DeferCall()) {
            // The caller finds the results it asked for (as nil).
            for (int i = 0; i < nresults; ++i) lua_pushnil(L);
            return 0;
        }
        closure.Push();
        nargs = 0;
    }

    const int status = CallProtected(nargs, nresults);
    if (status != 0) {
        if (nresults > 1)
            DebugLog("TScript::RunFunction failure. Too many return results? (%d, FAILURE CODE %d)", nresults,
                     status);
        return status;
    }

    if (!IsYielded() && nresults == 1 && lua_isfunction(L, -1)) {
        // The function becomes the coroutine body.
        if (GetOverdue() == -1) Schedule(0, true, true, false);
        // The stack height below the body function. A function at index 1 gives 0, and cutting
        // back to it drops what the body returns.
        mBodyBase = lua_gettop(L) - 1;
        const int resumed = lua_resume(L, 0);
        if (resumed != 0) {
            DebugLog("lua_resume error: %s", TextOf(L, -1));
            lua_settop(L, 0);
        } else if (!IsYielded()) {
            lua_settop(L, mBodyBase);
        } else {
            lua_settop(L, 0);  // drop the yielded values
        }
        if (!IsYielded()) {
            Stop();
            mBodyBase = -1;
        }
        // In place of the function, so that callers may pop one result.
        lua_pushnil(L);
    }
    // An error in the body's first run is only logged above, so 0 means that the call itself
    // succeeded.
    return 0;
}

// Must consume the closure on top in either case. Returning false makes RunFunction call it at
// once.
bool TScript::DeferCall() {
    lua_pop(mState, 1);
    return false;
}

int TScript::Resume(int nargs) {
    lua_State* L = mState;
    TScriptEntry entry(L);
    // The status is 0 for a yield as well as for a normal end; IsYielded tells them apart.
    const int status = lua_resume(L, nargs);
    if (status != 0) {
        DebugLog("lua_resume ERROR: %s", TextOf(L, -1));
        lua_pop(L, 1);
    }
    return status;
}

bool TScript::Body() {
    EndBodyIfFinished(Resume(0));
    return true;
}

void TScript::EndBodyIfFinished(int status) {
    if (status != 0 || !IsYielded()) {
        Stop();
        // The height check matters because lua_settop would otherwise fill a shorter stack with
        // nils.
        if (status == 0 && mBodyBase >= 0 && lua_gettop(mState) >= mBodyBase) lua_settop(mState, mBodyBase);
        mBodyBase = -1;
    }
}

int TScript::DoLuaString(const TString& text, int length, int nresults) {
    lua_State* L = mState;
    // Written before each chunk, so a path that a script put in `LUA_PATH` is replaced at the next
    // call.
    SetLuaPathGlobal(L, GetScriptSearchPath());
    // Never read past the string's buffer (it may hold bytecode with zeros).
    if (length < 0 || length > text.Capacity()) length = text.Length();

    const char* phase;
    int status = luaL_loadbuffer(L, text.CStr(), static_cast<size_t>(length), text.CStr());
    if (status != 0) {
        phase = "parsing";
    } else {
        // A caller that wants no result still requests one, so that a returned function can start
        // as the coroutine body; the extra value is popped below.
        status = RunFunction(0, nresults == 0 ? 1 : nresults);
        if (status == 0) {
            if (nresults == 0) lua_pop(L, 1);
            return 0;
        }
        phase = "running";
    }

    // A runtime error that went through LuaAlert arrives as nil and skips this block. Parse errors
    // arrive as strings, since no handler sees them.
    if (lua_type(L, -1) == LUA_TSTRING) {
        const TString formatted = TString::Format("Lua Error: %s\n\twhen %s", lua_tostring(L, -1), phase);
        DebugLog("DoLuaString %s %s", formatted.CStr(), text.CStr());
        // Scripts may show the error; their handler runs protected.
        const int top = lua_gettop(L);
        LuaSafeGetGlobal(L, "LuaErrorMessage");
        if (lua_isfunction(L, -1)) {
            PushLuaString(L, formatted);
            CallProtected(1, 0);
        }
        // Drops whatever the handler left; the original error value stays on top for the caller.
        lua_settop(L, top);
    }
    return status;
}

double TScript::PopNumber() {
    const double v = lua_tonumber(mState, -1);
    lua_pop(mState, 1);
    return v;
}

TString TScript::PopString() {
    // Read before the pop, as Lua may free the string once it is off the stack.
    TString s = LuaArgToString(mState, -1);
    lua_pop(mState, 1);
    return s;
}

// Missing entries read as 0, so {1, 2} gives (1, 2, 0, 0), and a value that is not a table gives
// four zeros. Entries are read raw, unlike in TLuaTable::GetFloat4.
TVec4 TScript::PopFloat4() {
    float v[4] = {0, 0, 0, 0};
    if (lua_istable(mState, -1)) {
        for (int i = 0; i < 4; ++i) {
            lua_rawgeti(mState, -1, i + 1);
            v[i] = static_cast<float>(lua_tonumber(mState, -1));
            lua_pop(mState, 1);
        }
    }
    lua_pop(mState, 1);
    return TVec4(v[0], v[1], v[2], v[3]);
}

// Stricter than Lua's own truth test: the number 0, strings and tables all give false, and the
// last two are logged.
bool LuaPopBool(lua_State* L) {
    bool v = false;
    switch (lua_type(L, -1)) {
    case LUA_TNONE:
    case LUA_TNIL: break;
    case LUA_TBOOLEAN: v = lua_toboolean(L, -1) != 0; break;
    case LUA_TNUMBER: v = lua_tonumber(L, -1) != 0; break;
    case LUA_TSTRING: DebugLog("PopBool used on lua string %s", lua_tostring(L, -1)); break;
    default:
        DebugLog("PopBool used on a type that isn't a number, a boolean, or nil. (type: %d)", lua_type(L, -1));
        break;
    }
    lua_pop(L, 1);
    return v;
}

bool TScript::PopBool() { return LuaPopBool(mState); }

void TScript::SetGlobalString(const TString& name, const TString& value) {
    PushLuaString(mState, name);
    PushLuaString(mState, value);
    lua_rawset(mState, LUA_GLOBALSINDEX);
}

// The caller owns the returned handle; it is not added to the temporaries.
TLuaTable* TScript::GetGlobalTable(const TString& name) {
    LuaStackGuard guard(mState);
    LuaSafeGetGlobal(mState, name.CStr());
    return lua_istable(mState, -1) ? new TLuaTable(mState) : nullptr;
}

// Gives 0 for a missing global or one that does not convert to a number.
double TScript::GetGlobalNumber(const TString& name) {
    LuaStackGuard guard(mState);
    LuaSafeGetGlobal(mState, name.CStr());
    return lua_tonumber(mState, -1);
}
