/*
 * Passes window messages into Lua as boxed pointers and recognises them there by the identity of
 * one metatable kept in the registry. InstallMessageMetatable must run on a state before
 * PushLuaMessage is used on it, since the push attaches whatever table it finds. ToLuaMessage is
 * the shared gate: the metatable's functions, TLuaMessage and the wrapper's constructor all go
 * through it.
 */
#include "gui/TMessage.h"

#include <cstring>

#include "lua/lua.h"

const char kMessageMetatableKey[] = "kzMessageMetatable";

TMessageClassId TMessage::ClassId() {
    // Only the address matters: the variables of the two ClassId functions hold equal values but
    // are distinct objects, so the ids differ.
    static const char id = 0;
    return &id;
}

TMessageClassId TLuaMessageWrapper::ClassId() {
    static const char id = 0;
    return &id;
}

namespace {

void PushMetatable(lua_State* L) {
    lua_pushstring(L, kMessageMetatableKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

int MessageGc(lua_State* L) {
    delete ToLuaMessage(L, 1);
    return 0;
}

int MessageIndex(lua_State* L) {
    TMessage* m = ToLuaMessage(L, 1);
    if (!m) return 0;
    const char* key = lua_tostring(L, 2);
    if (key && strcmp(key, "type") == 0) {
        lua_pushnumber(L, m->type);
    } else if (key && strcmp(key, "name") == 0) {
        lua_pushlstring(L, m->name.CStr(), static_cast<size_t>(m->name.Length()));
    } else {
        lua_pushnil(L);
    }
    return 1;
}

// The first three fields of a wrapper come from the Lua message on top.
TMessage* TopMessage(lua_State* L) { return ToLuaMessage(L, -1); }

}  // namespace

void InstallMessageMetatable(lua_State* L) {
    PushMetatable(L);
    const bool present = lua_istable(L, -1);
    lua_pop(L, 1);
    // An installed table has to stay, because messages already carrying it would fail the identity
    // test against a new one.
    if (present) return;
    lua_pushstring(L, kMessageMetatableKey);
    lua_newtable(L);
    lua_pushliteral(L, "__gc");
    lua_pushcfunction(L, &MessageGc);
    lua_rawset(L, -3);
    lua_pushliteral(L, "__index");
    lua_pushcfunction(L, &MessageIndex);
    lua_rawset(L, -3);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void PushLuaMessage(lua_State* L, TMessage* message) {
    lua_boxpointer(L, message);
    PushMetatable(L);
    // Without an installed metatable the nil is popped and the value stays a plain userdata, which
    // ToLuaMessage answers with null.
    if (lua_istable(L, -1))
        lua_setmetatable(L, -2);
    else
        lua_pop(L, 1);
}

TMessage* ToLuaMessage(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA) return nullptr;
    // The pushes below would shift a relative index, so with three values on the stack -1 becomes
    // 3. Pseudo-indices such as the registry do not move and are left alone.
    if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(L) + index + 1;
    if (!lua_getmetatable(L, index)) return nullptr;
    PushMetatable(L);
    const bool ours = lua_istable(L, -1) && lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    return ours ? static_cast<TMessage*>(lua_touserdata(L, index)) : nullptr;
}

TMessage* TLuaMessage::GetMessage() const {
    Push();
    TMessage* m = ToLuaMessage(mState, -1);
    lua_pop(mState, 1);
    return m;
}

namespace {

int TypeOf(TMessage* m) { return m ? m->type : TMessage::kGeneric; }
TString NameOf(TMessage* m) { return m ? m->name : TString(); }
TWindow* TargetOf(TMessage* m) { return m ? m->target : nullptr; }

}  // namespace

// The base class is constructed before mLuaMessage, so its three reads still find the message on
// top of the stack; only then does mLuaMessage take it off. A value that is no message gives
// kGeneric, an empty name and no target.
TLuaMessageWrapper::TLuaMessageWrapper(lua_State* L)
    : TMessage(TypeOf(TopMessage(L)), NameOf(TopMessage(L)), TargetOf(TopMessage(L))), mLuaMessage(L) {}
