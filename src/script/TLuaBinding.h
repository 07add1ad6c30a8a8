#pragma once
// Publishing engine operations to scripts.
//
// Every published operation is a native closure with one upvalue: a small
// userdata record naming the function, or the object and its member. One
// piece of glue per signature converts the Lua arguments (stack index 1 on),
// calls, and pushes the result.
//
//   class TSlider {
//       TLuaBindings mBindings;  // revokes this object's closures when it dies
//   public:
//       void Publish(lua_State* L) {
//           mBindings.Global(L, "SetSliderValue", this, &TSlider::SetValue);  // void SetValue(TString, float)
//           mBindings.Global(L, "GetSliderValue", this, &TSlider::GetValue);  // float GetValue() const
//       }
//   };
//   TLuaBindings::Function(L, "GetConfig", &GetConfigForScript);      // a free function
//   mBindings.Field(L, tableIndex, "Move", this, &TThing::Move);     // a table field
//
// Arguments: TString (text of a string or number, "" otherwise), int
// (truncated toward zero, clamped, NaN 0), unsigned (truncated through 64
// bits, low 32 kept: -1 gives 0xFFFFFFFF), float, double, bool (false only
// for nil and false), const char* (the text as Lua holds it, null for a value
// that is not a string or number; valid for the call), TLuaTable* (a handle
// on any value, owned by the state's root script and valid until the binding
// returns). Missing arguments read as nil; extra ones are ignored.
// Results: void, int, unsigned, float, double, bool, TString.
// Raw form: a member or function taking only lua_State* and returning int
// reads its own arguments and returns how many results it pushed.
// Further types plug in by specialising TLuaArg / TLuaResult.
//
// A call through a record whose TLuaBindings died (or was revoked) raises a
// Lua error instead of touching the object. Registration writes globals raw,
// so a script's __newindex on the globals cannot interfere. Main thread only.

#include <cstdint>
#include <cstring>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

#include "base/TString.h"
#include "lua/lua.h"

class TLuaTable;

// ---- conversions

TString LuaArgToString(lua_State* L, int index);
// A handle on a copy of the value at `index` (any value), handed to the root
// script of the state as a temporary (never null). When the state has no
// root script nobody adopts it: *adopted is set false and the caller owns it.
TLuaTable* NewLuaTableFromArg(lua_State* L, int index, bool* adopted = nullptr);
void PushLuaString(lua_State* L, TString s);

int LuaNumberToInt(double d);
unsigned LuaNumberToUnsigned(double d);

// Argument conversion: Get reads the stack into a holder that lives for the
// call; Pass hands it to the callee.
template <class T>
struct TLuaArg;

template <class T>
struct TLuaPlainArg {
    using Holder = T;
    static T& Pass(Holder& h) { return h; }
};

template <>
struct TLuaArg<int> : TLuaPlainArg<int> {
    static int Get(lua_State* L, int i) { return LuaNumberToInt(lua_tonumber(L, i)); }
};
template <>
struct TLuaArg<unsigned> : TLuaPlainArg<unsigned> {
    static unsigned Get(lua_State* L, int i) { return LuaNumberToUnsigned(lua_tonumber(L, i)); }
};
template <>
struct TLuaArg<float> : TLuaPlainArg<float> {
    static float Get(lua_State* L, int i) { return static_cast<float>(lua_tonumber(L, i)); }
};
template <>
struct TLuaArg<double> : TLuaPlainArg<double> {
    static double Get(lua_State* L, int i) { return lua_tonumber(L, i); }
};
template <>
struct TLuaArg<bool> : TLuaPlainArg<bool> {
    static bool Get(lua_State* L, int i) { return lua_toboolean(L, i) != 0; }
};
template <>
struct TLuaArg<TString> : TLuaPlainArg<TString> {
    static TString Get(lua_State* L, int i) { return LuaArgToString(L, i); }
};
template <>
struct TLuaArg<const char*> : TLuaPlainArg<const char*> {
    static const char* Get(lua_State* L, int i) { return lua_tostring(L, i); }
};

// Owns the handle only when no root script took it.
class TLuaTableArg {
public:
    explicit TLuaTableArg(TLuaTable* table, bool owned) : mTable(table), mOwned(owned) {}
    TLuaTableArg(TLuaTableArg&& o) noexcept : mTable(o.mTable), mOwned(o.mOwned) { o.mOwned = false; }
    TLuaTableArg(const TLuaTableArg&) = delete;
    TLuaTableArg& operator=(const TLuaTableArg&) = delete;
    ~TLuaTableArg();
    TLuaTable* Get() const { return mTable; }

private:
    TLuaTable* mTable;
    bool mOwned;
};

template <>
struct TLuaArg<TLuaTable*> {
    using Holder = TLuaTableArg;
    static TLuaTableArg Get(lua_State* L, int i);
    static TLuaTable* Pass(Holder& h) { return h.Get(); }
};

// Result conversion: pushes the value, returns the number of results.
template <class T>
struct TLuaResult;

template <>
struct TLuaResult<int> {
    static int Push(lua_State* L, int v) { return lua_pushnumber(L, v), 1; }
};
template <>
struct TLuaResult<unsigned> {
    static int Push(lua_State* L, unsigned v) { return lua_pushnumber(L, v), 1; }
};
template <>
struct TLuaResult<float> {
    static int Push(lua_State* L, float v) { return lua_pushnumber(L, v), 1; }
};
template <>
struct TLuaResult<double> {
    static int Push(lua_State* L, double v) { return lua_pushnumber(L, v), 1; }
};
template <>
struct TLuaResult<bool> {
    static int Push(lua_State* L, bool v) { return lua_pushboolean(L, v ? 1 : 0), 1; }
};
template <>
struct TLuaResult<TString> {
    static int Push(lua_State* L, TString v) { return PushLuaString(L, std::move(v)), 1; }
};

// ---- invokers

namespace luabind {

template <class T>
using Bare = std::remove_cvref_t<T>;

template <class R, class... A>
constexpr bool kIsRaw = std::is_same_v<R, int> && sizeof...(A) == 1 &&
                        (std::is_same_v<A, lua_State*> && ...);

// Converts the arguments from stack index `first` on, calls, pushes the result.
template <class R, class... A, class F, size_t... I>
int Invoke(lua_State* L, int first, F&& call, std::index_sequence<I...>) {
    if constexpr (kIsRaw<R, A...>) {
        (void)first;
        return call(L);
    } else {
        // Braced initialisation converts left to right.
        [[maybe_unused]] std::tuple<typename TLuaArg<Bare<A>>::Holder...> held{
            TLuaArg<Bare<A>>::Get(L, first + static_cast<int>(I))...};
        (void)L;
        if constexpr (std::is_void_v<R>) {
            call(TLuaArg<Bare<A>>::Pass(std::get<I>(held))...);
            return 0;
        } else {
            return TLuaResult<Bare<R>>::Push(L, call(TLuaArg<Bare<A>>::Pass(std::get<I>(held))...));
        }
    }
}

template <class M>
struct MemberTraits;
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...)> {
    using Class = C;
    template <class Obj>
    static int Invoke(Obj* object, R (C::*member)(A...), lua_State* L, int first) {
        return luabind::Invoke<R, A...>(
            L, first, [&](auto&&... a) -> R { return (object->*member)(std::forward<decltype(a)>(a)...); },
            std::index_sequence_for<A...>{});
    }
};
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...) const> {
    using Class = const C;
    template <class Obj>
    static int Invoke(Obj* object, R (C::*member)(A...) const, lua_State* L, int first) {
        return luabind::Invoke<R, A...>(
            L, first, [&](auto&&... a) -> R { return (object->*member)(std::forward<decltype(a)>(a)...); },
            std::index_sequence_for<A...>{});
    }
};

template <class R, class... A>
int InvokeFunction(R (*fn)(A...), lua_State* L, int first) {
    return luabind::Invoke<R, A...>(
        L, first, [&](auto&&... a) -> R { return fn(std::forward<decltype(a)>(a)...); },
        std::index_sequence_for<A...>{});
}

// The records, placed in the userdata block. Plain data: Lua frees them with
// the closure and no finaliser is needed.
template <class F>
struct FunctionRecord {
    F function;
};
template <class M>
struct MemberRecord {
    uint32_t slot;
    uint32_t generation;
    typename MemberTraits<M>::Class* object;
    M member;
};

bool IsLive(uint32_t slot, uint32_t generation);
// Raises the Lua error of a call to a dead object (does not return).
int DeadObjectError(lua_State* L);

template <class F>
int FunctionGlue(lua_State* L) {
    auto* rec = static_cast<FunctionRecord<F>*>(lua_touserdata(L, lua_upvalueindex(1)));
    return InvokeFunction(rec->function, L, 1);
}

template <class M>
int MemberGlue(lua_State* L) {
    auto* rec = static_cast<MemberRecord<M>*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (!IsLive(rec->slot, rec->generation)) return DeadObjectError(L);
    return MemberTraits<M>::Invoke(rec->object, rec->member, L, 1);
}

// Sets t[name] = closure on top (raw), popping the closure.
void SetField(lua_State* L, int table, const char* name);

}  // namespace luabind

// Calls a member with arguments from stack index `first` on and pushes its
// result; returns the number of results. The invoker behind every glue.
template <class Obj, class M>
int LuaInvoke(Obj* object, M member, lua_State* L, int first) {
    return luabind::MemberTraits<M>::Invoke(object, member, L, first);
}
template <class C>
int InvokeWithBool(C* object, void (C::*member)(bool), lua_State* L, int index) {
    return LuaInvoke(object, member, L, index);
}

// The bindings one object published. Destroying it (or Revoke) turns every
// closure made through it into a stub that raises a Lua error, so scripts
// that still hold the closures cannot reach a dead object.
class TLuaBindings {
public:
    TLuaBindings();
    ~TLuaBindings();
    TLuaBindings(const TLuaBindings&) = delete;
    TLuaBindings& operator=(const TLuaBindings&) = delete;

    // Revokes the closures made so far; later ones work again.
    void Revoke();

    // Pushes a closure calling `member` on `object`.
    template <class M>
    void Push(lua_State* L, typename luabind::MemberTraits<M>::Class* object, M member) {
        using Rec = luabind::MemberRecord<M>;
        static_assert(std::is_trivially_destructible_v<Rec>);
        void* block = lua_newuserdata(L, sizeof(Rec));
        new (block) Rec{mSlot, mGeneration, object, member};
        lua_pushcclosure(L, &luabind::MemberGlue<M>, 1);
    }
    // Global `name` := closure (a later registration of the name replaces it).
    template <class M>
    void Global(lua_State* L, const char* name, typename luabind::MemberTraits<M>::Class* object, M member) {
        Push(L, object, member);
        luabind::SetField(L, LUA_GLOBALSINDEX, name);
    }
    // Field `name` of the table at `table` := closure.
    template <class M>
    void Field(lua_State* L, int table, const char* name, typename luabind::MemberTraits<M>::Class* object,
               M member) {
        if (table < 0 && table > LUA_REGISTRYINDEX) table = lua_gettop(L) + table + 1;
        Push(L, object, member);
        luabind::SetField(L, table, name);
    }

    // Free functions: no object, nothing to revoke.
    template <class R, class... A>
    static void PushFunction(lua_State* L, R (*fn)(A...)) {
        using Rec = luabind::FunctionRecord<R (*)(A...)>;
        void* block = lua_newuserdata(L, sizeof(Rec));
        new (block) Rec{fn};
        lua_pushcclosure(L, &luabind::FunctionGlue<R (*)(A...)>, 1);
    }
    template <class R, class... A>
    static void Function(lua_State* L, const char* name, R (*fn)(A...)) {
        PushFunction(L, fn);
        luabind::SetField(L, LUA_GLOBALSINDEX, name);
    }

private:
    uint32_t mSlot;
    uint32_t mGeneration;
};
