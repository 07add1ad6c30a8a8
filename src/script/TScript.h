#pragma once
// A script: one interpreter context packaged as a timed task.
//
// A root script owns its Lua state; a script made by CreateThread runs in a
// coroutine of its root's state and shares its globals. When a script hands
// back a function (a file whose chunk returns one, or RunFunction with one
// result), the function becomes the script's coroutine body: it starts at
// once and the task resumes it on every pass of its task list until it
// returns or fails. Errors reach the global `_ALERT` ("Lua error: %s" in the
// engine log).
//
// Temporaries: values that bindings wrapped for one call. The root script of
// a state owns them; each entry (RunFunction, Resume) drops what was left
// from before, and a nested entry (a binding that runs script again) drops
// only what it made itself, so the outer binding's arguments stay valid.

#include <vector>

#include "base/TAnimTask.h"
#include "base/TMath.h"
#include "base/TString.h"

struct lua_State;
class TLuaObjectWrapper;
class TLuaTable;
class TLuaThread;

class TScript : public TAnimTask {
public:
    // Null: a new state with this script as its root (`_SCRIPT`). Otherwise
    // works on the given state. Leaves the task unscheduled either way.
    explicit TScript(lua_State* L = nullptr);
    ~TScript() override;
    TScript(const TScript&) = delete;
    TScript& operator=(const TScript&) = delete;

    // Resumes the coroutine body.
    bool Body() override;
    // Offered a call (a closure on top of the stack) while the coroutine is
    // suspended. True takes it; the base pops it and refuses, so the call
    // runs at once.
    virtual bool DeferCall();

    // A new script on a new coroutine of this script's state; caller owns it.
    TScript* CreateThread();

    // Compiles (once, cached) and runs a file; false on any failure.
    bool RunScript(const TString& file);
    // Calls the function below `nargs` arguments on top of the stack with
    // `nresults` results; returns the Lua status (0 success).
    int RunFunction(int nargs, int nresults);
    // Compiles and runs text; length -1 takes the whole text. Returns the
    // Lua status (0 success).
    int DoLuaString(const TString& text, int length = -1, int nresults = 0);
    // Resumes the coroutine with `nargs` values from the top of the stack.
    int Resume(int nargs);
    // True while the coroutine is suspended in a yield.
    bool IsYielded() const;

    lua_State* GetState() const { return mState; }
    // The root script of a state (null for a state no script made).
    static TScript* GetRoot(lua_State* L);

    // Top-of-stack readers: each pops the value it reads.
    double PopNumber();           // 0 when not convertible
    TString PopString();          // "" unless a string or number
    TVec4 PopFloat4();            // entries 1-4 of a table, raw; 0 when missing
    bool PopBool();               // see LuaPopBool
    // Global accessors: the stack is left unchanged.
    void SetGlobalString(const TString& name, const TString& value);
    TLuaTable* GetGlobalTable(const TString& name);  // caller owns; null if no table
    double GetGlobalNumber(const TString& name);     // 0 when nil

protected:
    // After a resume of the coroutine body with that status: when the body
    // finished or failed, unschedules the task and drops what it left.
    void EndBodyIfFinished(int status);

private:
    friend bool AddTemporary(TLuaObjectWrapper* wrapper);
    friend class TScriptEntry;

    void InstallGlobals();
    int CallProtected(int nargs, int nresults);

    lua_State* mState = nullptr;
    TLuaThread* mThread = nullptr;  // set for coroutine scripts
    bool mOwnsState = false;
    // Root only: temporaries and how deep the script is entered.
    std::vector<TLuaObjectWrapper*> mTemporaries;
    int mEntryDepth = 0;
    // Stack height under the coroutine body's function (root state).
    int mBodyBase = -1;
};

// Pops the top value as a boolean: nil false, a boolean itself, a number
// true unless 0; a string or any other type is false and logged.
bool LuaPopBool(lua_State* L);

// Hands a wrapper to the root script of its state, which deletes it at a
// later entry. False (the caller keeps it) when the state has no root.
bool AddTemporary(TLuaObjectWrapper* wrapper);

// The search path given to `LUA_PATH` before script text runs.
TString GetScriptSearchPath();
void SetScriptSearchPath(const TString& path);
// Sets the global `LUA_PATH` of a state (through the API: no text is pasted
// into a chunk, so any character in the path is safe).
void SetLuaPathGlobal(lua_State* L, const TString& path);
