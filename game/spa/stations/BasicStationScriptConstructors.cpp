// The level scripts' constructors of the front-of-house and simple station
// kinds, each with a description table, and the host they join.

#include "base/DebugLog.h"
#include "game/core/scripting/ScriptConstructorRegistry.h"
#include "game/spa/stations/StationCashRegister.h"
#include "game/spa/stations/StationChangingRoomIn.h"
#include "game/spa/stations/StationChangingRoomOut.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/stations/StationRadio.h"
#include "game/spa/stations/StationRestRoom.h"
#include "game/spa/stations/StationShiatsuMat.h"
#include "game/spa/stations/StationShower.h"
#include "game/spa/stations/StationWaitingChair.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Tovereld2 {

namespace {

// Raw and not owned here: whoever calls SetCurrent must replace or clear it before that host is
// destroyed, or the next script call would work on a dangling pointer.
StationHost* gCurrentHost = nullptr;

// The running level, or null with a log line naming the constructor.
StationHost* HostFor(const char* constructor) {
    if (!gCurrentHost) DebugLog("%s: no running level, nothing made", constructor);
    return gCurrentHost;
}

// The level owns the station from its construction on.
template <class T>
void Make(TLuaTable* description, const char* constructor) {
    // Looked up at each call, so the same registered function serves whichever level is current
    // when its script runs.
    StationHost* host = HostFor(constructor);
    if (!host) return;
    // T needs a constructor that takes just the host; a kind with a further argument, like the
    // register slot below, has to repeat these steps itself.
    T* station = new T(host);
    // Read after construction, so the script's values are applied over the defaults the
    // constructor set.
    station->ReadDescription(description);
}

}  // namespace

StationHost* StationHost::Current() { return gCurrentHost; }

// Null is accepted and turns every constructor in this file into a logged no-op.
void StationHost::SetCurrent(StationHost* host) { gCurrentHost = host; }

// The name passed here is used for the log line alone; it repeats the registered name, so the log
// shows which script call made nothing.
void StationWaitingChair::CreateFromScript(TLuaTable* d) { Make<StationWaitingChair>(d, "StationWaitingChair"); }
void StationCashRegister::CreateFromScript(TLuaTable* d) { Make<StationCashRegister>(d, "StationCashRegister"); }
void StationChangingRoomIn::CreateFromScript(TLuaTable* d) { Make<StationChangingRoomIn>(d, "StationChangingRoomIn"); }
void StationChangingRoomOut::CreateFromScript(TLuaTable* d) {
    Make<StationChangingRoomOut>(d, "StationChangingRoomOut");
}
void StationShower::CreateFromScript(TLuaTable* d) { Make<StationShower>(d, "StationShower"); }
void StationShiatsuMat::CreateFromScript(TLuaTable* d) { Make<StationShiatsuMat>(d, "StationShiatsuMat"); }
void StationRadio::CreateFromScript(TLuaTable* d) { Make<StationRadio>(d, "StationRadio"); }
void StationRestRoom::CreateFromScript(TLuaTable* d) { Make<StationRestRoom>(d, "StationRestRoom"); }

// The register is looked up at this moment, and the cast gives null when there is none or it is of
// another class. A script that wants the slot linked here must therefore make the register first.
void StationCashRegisterSlot::CreateFromScript(TLuaTable* d) {
    StationHost* host = HostFor("StationCashRegisterSlot");
    if (!host) return;
    // A free-standing place, tied to the level's register when it has one.
    auto* slot = new StationCashRegisterSlot(host, dynamic_cast<StationCashRegister*>(host->GetCashRegister()));
    slot->ReadDescription(d);
}

namespace {
// These objects register during static initialisation, before any level is current, so they pass
// on just a name and a function pointer. The name is what level scripts call and must stay in step
// with them.
Core::ScriptConstructorRegistration gChair("StationWaitingChair", &StationWaitingChair::CreateFromScript);
Core::ScriptConstructorRegistration gRegister("StationCashRegister", &StationCashRegister::CreateFromScript);
Core::ScriptConstructorRegistration gSlot("StationCashRegisterSlot", &StationCashRegisterSlot::CreateFromScript);
Core::ScriptConstructorRegistration gRoomIn("StationChangingRoomIn", &StationChangingRoomIn::CreateFromScript);
Core::ScriptConstructorRegistration gRoomOut("StationChangingRoomOut", &StationChangingRoomOut::CreateFromScript);
Core::ScriptConstructorRegistration gShower("StationShower", &StationShower::CreateFromScript);
Core::ScriptConstructorRegistration gShiatsu("StationShiatsuMat", &StationShiatsuMat::CreateFromScript);
Core::ScriptConstructorRegistration gRadio("StationRadio", &StationRadio::CreateFromScript);
Core::ScriptConstructorRegistration gRestRoom("StationRestRoom", &StationRestRoom::CreateFromScript);
}  // namespace

}  // namespace QVR::Tovereld2
