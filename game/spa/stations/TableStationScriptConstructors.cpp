// The level scripts' constructors of the treatment table, the treatment
// chair and the massage table, each with a description table.

#include "base/DebugLog.h"
#include "game/core/scripting/ScriptConstructorRegistry.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/stations/StationMassageTable.h"
#include "game/spa/stations/StationTreatmentChair.h"
#include "game/spa/stations/StationTreatmentTable.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Tovereld2 {

namespace {

// The level owns the station from its construction on.
template <class T>
void Make(TLuaTable* description, const char* constructor) {
    StationHost* host = StationHost::Current();
    if (!host) {
        DebugLog("%s: no running level, nothing made", constructor);
        return;
    }
    T* station = new T(host);
    station->ReadDescription(description);
}

}  // namespace

void StationTreatmentTable::CreateFromScript(TLuaTable* d) { Make<StationTreatmentTable>(d, "StationTreatmentTable"); }
void StationTreatmentChair::CreateFromScript(TLuaTable* d) { Make<StationTreatmentChair>(d, "StationTreatmentChair"); }
void StationMassageTable::CreateFromScript(TLuaTable* d) { Make<StationMassageTable>(d, "StationMassageTable"); }

namespace {
Core::ScriptConstructorRegistration gTable("StationTreatmentTable", &StationTreatmentTable::CreateFromScript);
Core::ScriptConstructorRegistration gChair("StationTreatmentChair", &StationTreatmentChair::CreateFromScript);
Core::ScriptConstructorRegistration gMassage("StationMassageTable", &StationMassageTable::CreateFromScript);
}  // namespace

}  // namespace QVR::Tovereld2
