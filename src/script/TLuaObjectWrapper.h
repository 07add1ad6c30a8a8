#pragma once
// Handles that keep Lua values alive from engine code.
//
// A handle anchors its value in the registry of its state under a light
// userdata holding the handle's own address, so the collector keeps the value
// exactly as long as the handle lives. Handles are not copyable: the address
// is the key. Every getter leaves the Lua stack as it found it, and none of
// them lets a script error escape: a metamethod that raises an error is
// logged and the read gives the default.

#include "base/TMath.h"
#include "base/TString.h"
#include "lua/lua.h"

// Restores the stack top on scope exit, so early returns stay balanced.
class LuaStackGuard {
public:
    explicit LuaStackGuard(lua_State* L) : mState(L), mTop(lua_gettop(L)) {}
    ~LuaStackGuard() { lua_settop(mState, mTop); }
    LuaStackGuard(const LuaStackGuard&) = delete;
    LuaStackGuard& operator=(const LuaStackGuard&) = delete;
    int GetTop() const { return mTop; }

private:
    lua_State* mState;
    int mTop;
};

class TLuaObjectWrapper {
public:
    // Takes (pops) the value on top of the stack; any value, nil included.
    explicit TLuaObjectWrapper(lua_State* L);
    virtual ~TLuaObjectWrapper();
    TLuaObjectWrapper(const TLuaObjectWrapper&) = delete;
    TLuaObjectWrapper& operator=(const TLuaObjectWrapper&) = delete;

    // Pushes the referenced value on the stack of the handle's state.
    void Push() const;
    // Pushes it on the stack of L, a thread of the same state (the handle
    // may have been made on another coroutine).
    void PushTo(lua_State* L) const;
    lua_State* GetState() const { return mState; }

protected:
    lua_State* mState;

private:
    // The registry key that keeps a coroutine the handle was made on alive.
    void* ThreadKey() const { return reinterpret_cast<char*>(const_cast<TLuaObjectWrapper*>(this)) + 1; }
};

class TLuaFunction : public TLuaObjectWrapper {
public:
    using TLuaObjectWrapper::TLuaObjectWrapper;

    // Calls the value with no arguments and one result, `_ALERT` as message
    // handler. Leaves the handler and the result on the stack (the caller
    // drops them) and returns the call status. A value that is not a
    // function is not called: the stack is left as it was and 0 returned.
    int Call();
};

class TLuaTable : public TLuaObjectWrapper {
public:
    using TLuaObjectWrapper::TLuaObjectWrapper;

    // Pushes the field (metamethods apply) and returns true when it is not
    // nil; otherwise pushes nothing and returns false.
    bool PushField(const char* key);
    bool PushField(double index);

    // Typed fields: the default when the field is nil.
    TString GetString(const char* key, const TString& def = TString());  // "" for a non-text value
    TString GetString(double index, const TString& def = TString());
    double GetNumber(const char* key, double def = 0);  // 0 when not convertible
    double GetNumber(double index, double def = 0);
    bool GetBool(const char* key, bool def = false);  // false only for false
    // A new handle when the field is a table (the caller owns it), else null.
    TLuaTable* GetTable(const char* key);
    TLuaTable* GetTable(double index);
    // Entries 1-4 of the table at `index`, missing ones from `def`; the
    // whole default when that field is not a table.
    TVec4 GetFloat4(double index, const TVec4& def);

    // One traversal step. `key` holds the current key (null to start) and is
    // deleted; returns a new handle on the value and stores a new handle on
    // its key in `key`, or returns null and nulls `key` at the end. The
    // caller owns both new handles.
    TLuaObjectWrapper* Next(TLuaObjectWrapper*& key);
};

// A coroutine of a parent state, anchored in the parent's registry.
class TLuaThread {
public:
    explicit TLuaThread(lua_State* parent);
    virtual ~TLuaThread();
    TLuaThread(const TLuaThread&) = delete;
    TLuaThread& operator=(const TLuaThread&) = delete;

    lua_State* GetState() const { return mThread; }

private:
    TLuaObjectWrapper* mAnchor;
    lua_State* mThread;
};

// Engine-side table read that a script cannot turn into a fatal error: with
// the key on top and the table (or any value) at `index`, replaces the key
// by the value. Plain tables are read raw; an `__index` handler or a value
// that is not a table is read in a protected call, and an error there is
// logged and gives nil.
void LuaSafeGetTable(lua_State* L, int index);
// The same for a global.
void LuaSafeGetGlobal(lua_State* L, const char* name);
