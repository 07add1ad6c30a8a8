#include "game/spa/customers/CustomerSpawner.h"

namespace QVR::Tovereld2 {

void CustomerSpawner::FillStationRequests(TLuaTable* /*requests*/) {}

}  // namespace QVR::Tovereld2
