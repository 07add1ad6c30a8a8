/*
 * Turns a description table into the matching ease object; FromTable chooses the class, and the
 * base constructor reads which property it serves.
 */
#include "game/core/tweening/Tween.h"

#include "game/core/tweening/CurveEase.h"
#include "game/core/tweening/FunctionEase.h"
#include "game/core/tweening/ScriptTables.h"
#include "game/core/tweening/SimpleEase.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Core::Tweening {

Tween::Tween(TLuaTable* table) {
    // A fraction is cut off, so 2.9 targets property 2.
    if (table) mTarget = TruncateToInt(table->GetNumber("target", 0));
}

std::unique_ptr<Tween> Tween::FromTable(TLuaTable& table) {
    // The match is exact and case-sensitive, and callers must expect null.
    const TString type = table.GetString("type");
    if (type == "SimpleEase") return std::make_unique<SimpleEase>(&table);
    if (type == "CustomEase") return std::make_unique<CustomEase>(&table);
    if (type == "BezierEase") return std::make_unique<BezierEase>(&table);
    if (type == "FunctionEase") return std::make_unique<FunctionEase>(&table);
    return nullptr;
}

}  // namespace QVR::Core::Tweening
