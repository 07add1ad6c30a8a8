#include "script/TLuaObjectWrapper.h"

#include "base/DebugLog.h"

namespace {

// Registry keys of the cached protected helpers.
char kProtectedGetKey;
char kProtectedNextKey;

int ProtectedGet(lua_State* L) {
    lua_gettable(L, 1);
    return 1;
}

int ProtectedNext(lua_State* L) {
    lua_settop(L, 2);
    return lua_next(L, 1) ? 2 : 0;
}

// Pushes a native helper, made once per state and kept in the registry.
void PushHelper(lua_State* L, char* tag, lua_CFunction fn) {
    lua_pushlightuserdata(L, tag);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isfunction(L, -1)) return;
    lua_pop(L, 1);
    lua_pushcfunction(L, fn);
    lua_pushlightuserdata(L, tag);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

bool HasIndexHandler(lua_State* L, int index) {
    if (!lua_getmetatable(L, index)) return false;
    lua_pushliteral(L, "__index");
    lua_rawget(L, -2);
    const bool has = !lua_isnil(L, -1);
    lua_pop(L, 2);
    return has;
}

int Absolute(lua_State* L, int index) {
    return (index < 0 && index > LUA_REGISTRYINDEX) ? lua_gettop(L) + index + 1 : index;
}

// Logs the error value on top of the stack and pops it.
void LogAndPopError(lua_State* L) {
    const char* msg = lua_tostring(L, -1);
    DebugLog("Lua error: %s", msg ? msg : "(error object is not a string)");
    lua_pop(L, 1);
}

}  // namespace

void LuaSafeGetTable(lua_State* L, int index) {
    index = Absolute(L, index);
    if (lua_istable(L, index)) {
        lua_pushvalue(L, -1);
        lua_rawget(L, index);
        if (!lua_isnil(L, -1) || !HasIndexHandler(L, index)) {
            lua_remove(L, -2);
            return;
        }
        lua_pop(L, 1);
    } else if (!HasIndexHandler(L, index)) {
        lua_pop(L, 1);
        lua_pushnil(L);
        return;
    }
    PushHelper(L, &kProtectedGetKey, &ProtectedGet);
    lua_pushvalue(L, index);
    lua_pushvalue(L, -3);
    if (lua_pcall(L, 2, 1, 0) != 0) {
        LogAndPopError(L);
        lua_pushnil(L);
    }
    lua_remove(L, -2);
}

void LuaSafeGetGlobal(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    LuaSafeGetTable(L, LUA_GLOBALSINDEX);
}

// ---- TLuaObjectWrapper

bool LuaIsMainThread(const lua_State* L);  // LuaCallState.cpp
void LuaPushThread(lua_State* L);

TLuaObjectWrapper::TLuaObjectWrapper(lua_State* L) : mState(L) {
    lua_pushlightuserdata(L, this);
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    // A coroutine that scripts made ends, and the collector would take it
    // while the handle still names it: it lives as long as the handle.
    if (!LuaIsMainThread(L)) {
        lua_pushlightuserdata(L, ThreadKey());
        LuaPushThread(L);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
}

TLuaObjectWrapper::~TLuaObjectWrapper() {
    lua_pushlightuserdata(mState, this);
    lua_pushnil(mState);
    lua_rawset(mState, LUA_REGISTRYINDEX);
    if (!LuaIsMainThread(mState)) {
        lua_pushlightuserdata(mState, ThreadKey());
        lua_pushnil(mState);
        lua_rawset(mState, LUA_REGISTRYINDEX);
    }
}

void TLuaObjectWrapper::Push() const {
    lua_pushlightuserdata(mState, const_cast<TLuaObjectWrapper*>(this));
    lua_rawget(mState, LUA_REGISTRYINDEX);
}

void TLuaObjectWrapper::PushTo(lua_State* L) const {
    Push();
    if (L != mState) lua_xmove(mState, L, 1);
}

// ---- TLuaFunction

int TLuaFunction::Call() {
    lua_State* L = mState;
    Push();
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return 0;
    }
    // The handler goes right below the function (not at the bottom of the
    // stack), so values the caller holds keep their indices.
    lua_pushliteral(L, "_ALERT");
    lua_rawget(L, LUA_GLOBALSINDEX);
    lua_insert(L, -2);
    return lua_pcall(L, 0, 1, lua_gettop(L) - 1);
}

// ---- TLuaTable

namespace {

// With a table below a key on the stack: leaves the field's value in their
// place and true, or nothing and false when the field is nil.
bool ReplaceWithField(lua_State* L) {
    LuaSafeGetTable(L, -2);
    lua_remove(L, -2);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

TString TopAsString(lua_State* L) {
    const char* s = lua_tostring(L, -1);
    return s ? TString(s, static_cast<int>(lua_strlen(L, -1))) : TString();
}

}  // namespace

bool TLuaTable::PushField(const char* key) {
    Push();
    lua_pushstring(mState, key);
    return ReplaceWithField(mState);
}

bool TLuaTable::PushField(double index) {
    Push();
    lua_pushnumber(mState, index);
    return ReplaceWithField(mState);
}

TString TLuaTable::GetString(const char* key, const TString& def) {
    LuaStackGuard guard(mState);
    return PushField(key) ? TopAsString(mState) : def;
}

TString TLuaTable::GetString(double index, const TString& def) {
    LuaStackGuard guard(mState);
    return PushField(index) ? TopAsString(mState) : def;
}

double TLuaTable::GetNumber(const char* key, double def) {
    LuaStackGuard guard(mState);
    return PushField(key) ? lua_tonumber(mState, -1) : def;
}

double TLuaTable::GetNumber(double index, double def) {
    LuaStackGuard guard(mState);
    return PushField(index) ? lua_tonumber(mState, -1) : def;
}

bool TLuaTable::GetBool(const char* key, bool def) {
    LuaStackGuard guard(mState);
    return PushField(key) ? lua_toboolean(mState, -1) != 0 : def;
}

TLuaTable* TLuaTable::GetTable(const char* key) {
    LuaStackGuard guard(mState);
    if (!PushField(key) || !lua_istable(mState, -1)) return nullptr;
    return new TLuaTable(mState);
}

TLuaTable* TLuaTable::GetTable(double index) {
    LuaStackGuard guard(mState);
    if (!PushField(index) || !lua_istable(mState, -1)) return nullptr;
    return new TLuaTable(mState);
}

TVec4 TLuaTable::GetFloat4(double index, const TVec4& def) {
    LuaStackGuard guard(mState);
    if (!PushField(index) || !lua_istable(mState, -1)) return def;
    const int t = lua_gettop(mState);
    float out[4] = {def.x, def.y, def.z, def.w};
    for (int i = 0; i < 4; ++i) {
        lua_pushnumber(mState, i + 1);
        LuaSafeGetTable(mState, t);
        if (!lua_isnil(mState, -1)) out[i] = static_cast<float>(lua_tonumber(mState, -1));
        lua_pop(mState, 1);
    }
    return TVec4(out[0], out[1], out[2], out[3]);
}

TLuaObjectWrapper* TLuaTable::Next(TLuaObjectWrapper*& key) {
    lua_State* L = mState;
    LuaStackGuard guard(L);
    TLuaObjectWrapper* current = key;
    key = nullptr;
    Push();
    if (!lua_istable(L, -1)) {
        delete current;
        return nullptr;
    }
    // A key the table no longer holds makes next raise an error: protect it.
    PushHelper(L, &kProtectedNextKey, &ProtectedNext);
    lua_pushvalue(L, -2);
    if (current)
        current->Push();
    else
        lua_pushnil(L);
    delete current;
    if (lua_pcall(L, 2, 2, 0) != 0) {
        LogAndPopError(L);
        return nullptr;
    }
    if (lua_isnil(L, -2)) return nullptr;
    auto* value = new TLuaObjectWrapper(L);
    key = new TLuaObjectWrapper(L);
    return value;
}

// ---- TLuaThread

TLuaThread::TLuaThread(lua_State* parent) {
    mThread = lua_newthread(parent);
    mAnchor = new TLuaObjectWrapper(parent);
}

TLuaThread::~TLuaThread() { delete mAnchor; }
