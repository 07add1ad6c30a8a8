// The level scripts' constructors of the heroine and the staff: "Veza",
// "FoodHelper", "MassageHelper" and "Janitor", each with a description table.

#include "base/DebugLog.h"
#include "game/core/scripting/ScriptConstructorRegistry.h"
#include "game/spa/workers/Staff.h"
#include "game/spa/workers/Veza.h"
#include "game/spa/workers/WorkerLevel.h"
#include "game/spa/workers/WorkerStates.h"

namespace QVR::Tovereld2 {

namespace {

// Shared guard of the four constructors: each returns at once on null, before anything is
// allocated, so a script run without a level leaves only a log line.
WorkerLevel* LevelFor(const char* constructor) {
    WorkerLevel* level = WorkerLevel::Get();
    if (!level) DebugLog("%s: no running spa level, nothing made", constructor);
    return level;
}

void CreateVeza(TLuaTable* description) {
    WorkerLevel* level = LevelFor("Veza");
    if (!level) return;
    // Nothing here deletes the worker; from SetVeza on the level holds the pointer. The
    // description is read first, so the level receives her already described.
    auto* veza = new Veza(level);
    veza->ReadDescription(description);
    level->SetVeza(veza);
}

void CreateFoodHelper(TLuaTable* description) {
    WorkerLevel* level = LevelFor("FoodHelper");
    if (!level) return;
    auto* helper = new FoodHelper(level);
    helper->ReadDescription(description);
    level->SetFoodHelper(helper);
}

void CreateMassageHelper(TLuaTable* description) {
    WorkerLevel* level = LevelFor("MassageHelper");
    if (!level) return;
    auto* helper = new MassageHelper(level);
    // Unlike Veza and the food helper, this one reaches the level before its description is read,
    // so whatever the level sets on it is in place by then.
    level->SetMassageHelper(helper);
    helper->ReadDescription(description);
}

void CreateJanitor(TLuaTable* description) {
    WorkerLevel* level = LevelFor("Janitor");
    if (!level) return;
    auto* janitor = new Janitor(level);
    janitor->SetPosition(level->GetJanitorEntryPoint());
    // The idle state is entered before the janitor is handed to the level, so the level never
    // receives one without a state.
    janitor->GetStateMachine().ChangeState(WorkerIdle::Instance());
    level->SetJanitor(janitor);
    // Places it at its rest node.
    janitor->ReadDescription(description);
}

// These objects register the functions while they are constructed, during static initialisation;
// no other code here has to call anything.
Core::ScriptConstructorRegistration gVeza("Veza", &CreateVeza);
Core::ScriptConstructorRegistration gFoodHelper("FoodHelper", &CreateFoodHelper);
Core::ScriptConstructorRegistration gMassageHelper("MassageHelper", &CreateMassageHelper);
Core::ScriptConstructorRegistration gJanitor("Janitor", &CreateJanitor);

}  // namespace

}  // namespace QVR::Tovereld2
