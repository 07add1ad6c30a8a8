#include "script/TLuaBinding.h"

#include <climits>
#include <vector>

#include "lua/lauxlib.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"

TString LuaArgToString(lua_State* L, int index) {
    const char* s = lua_tostring(L, index);
    return s ? TString(s, static_cast<int>(lua_strlen(L, index))) : TString();
}

TLuaTable* NewLuaTableFromArg(lua_State* L, int index, bool* adopted) {
    lua_pushvalue(L, index);
    auto* table = new TLuaTable(L);
    const bool ok = AddTemporary(table);
    if (adopted) *adopted = ok;
    return table;
}

void PushLuaString(lua_State* L, TString s) { lua_pushlstring(L, s.CStr(), static_cast<size_t>(s.Length())); }

int LuaNumberToInt(double d) {
    if (!(d == d)) return 0;
    if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(d);
}

unsigned LuaNumberToUnsigned(double d) {
    // Outside the 64-bit range (and NaN) there are no low bits to keep.
    if (!(d > -9223372036854775808.0 && d < 9223372036854775808.0)) return 0;
    return static_cast<unsigned>(static_cast<uint64_t>(static_cast<int64_t>(d)));
}

TLuaTableArg::~TLuaTableArg() {
    if (mOwned) delete mTable;
}

TLuaTableArg TLuaArg<TLuaTable*>::Get(lua_State* L, int i) {
    bool adopted = false;
    TLuaTable* table = NewLuaTableFromArg(L, i, &adopted);
    return TLuaTableArg(table, !adopted);
}

// ---- liveness of published objects

namespace {

// One slot per live TLuaBindings; its generation changes whenever the
// closures made through it are revoked, so a record with an older generation
// is dead even after the slot is reused.
struct SlotTable {
    std::vector<uint32_t> generations;
    std::vector<uint32_t> free;
};

// Never destroyed: bindings held by function-local statics outlive any
// static table and still release their slot at exit.
SlotTable& Slots() {
    static SlotTable* table = new SlotTable;
    return *table;
}

}  // namespace

namespace luabind {

bool IsLive(uint32_t slot, uint32_t generation) {
    const auto& g = Slots().generations;
    return slot < g.size() && g[slot] == generation;
}

int DeadObjectError(lua_State* L) {
    return luaL_error(L, "script binding called after its object was destroyed");
}

void SetField(lua_State* L, int table, const char* name) {
    lua_pushstring(L, name);
    lua_insert(L, -2);
    lua_rawset(L, table);
}

}  // namespace luabind

TLuaBindings::TLuaBindings() {
    SlotTable& s = Slots();
    if (!s.free.empty()) {
        mSlot = s.free.back();
        s.free.pop_back();
    } else {
        mSlot = static_cast<uint32_t>(s.generations.size());
        s.generations.push_back(0);
    }
    mGeneration = ++s.generations[mSlot];
}

TLuaBindings::~TLuaBindings() {
    SlotTable& s = Slots();
    ++s.generations[mSlot];
    s.free.push_back(mSlot);
}

void TLuaBindings::Revoke() { mGeneration = ++Slots().generations[mSlot]; }
