#include "game/spa/customers/CustomerSpawner.h"

namespace QVR::Tovereld2 {

void CustomerSpawner::FillStationRequests(TLuaTable* /*requests*/) {}

void CustomerSpawner::PublishScriptFunctions(TScript& /*script*/) {}

}  // namespace QVR::Tovereld2
