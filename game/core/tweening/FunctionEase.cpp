/*
 * Turns a script's function name and method into a function pointer once, at construction, and
 * copies the numeric parameters; GetValue then just calls through the pointer.
 */
#include "game/core/tweening/FunctionEase.h"

#include <memory>

#include "game/core/tweening/ScriptTables.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Core::Tweening {

namespace {

// The stand-in when the registry lacks even its default entry.
float PlainLinear(float t, float b, float c, float d, const EasingParams*) { return c * t / d + b; }

}  // namespace

FunctionEase::FunctionEase(TLuaTable* table) : Tween(table) {
    // Set before the null check, so mFunction is valid on each path out of the constructor.
    mFunction = FindEasingFunction("Linear::easeOut");
    if (!mFunction) mFunction = &PlainLinear;
    if (!table) return;
    // "Cubic" alone gives "Cubic::easeOut".
    const TString name = table->GetString("functionName", "Linear") + "::" + table->GetString("easingMethod", "easeOut");
    if (EasingFunction found = FindEasingFunction(name)) mFunction = found;
    std::unique_ptr<TLuaTable> params(table->GetTable("params"));
    if (!params) return;
    ForEachEntry(*params, [this](lua_State* L) {
        // The key's type is tested first because lua_tostring converts a number key in place,
        // which can break a lua_next traversal. Numeric strings pass as values.
        if (lua_type(L, -2) != LUA_TSTRING || !lua_isnumber(L, -1)) return;
        mParams[TString(lua_tostring(L, -2))] = static_cast<float>(lua_tonumber(L, -1));
    });
}

float FunctionEase::GetValue(float t, float b, float c, float d) const {
    // A null map makes the functions use their built-in defaults.
    return mFunction(t, b, c, d, mParams.empty() ? nullptr : &mParams);
}

}  // namespace QVR::Core::Tweening
