#pragma once
// The level's source of customers. Only what the level's table reading needs
// exists so far; the spawner itself comes with the customer kinds.

#include <cstdint>

class TLuaTable;
class TScript;

namespace QVR::Tovereld2 {

class BaseLevel;
class Customer;

class CustomerSpawner {
public:
    // The sublevel's "customerStationsRequests" list (null when absent),
    // read once when the level's tables are read.
    void FillStationRequests(TLuaTable* requests);
    // The spawner's own script functions, published by the level after its
    // configuration scripts ran.
    void PublishScriptFunctions(TScript& script);

    // The level's frame and tutorial use these; the stand-in makes nobody.
    // One frame at the level clock's time (ms); true when a spawn was tried.
    bool Update(uint32_t /*now*/, BaseLevel& /*level*/) { return false; }
    // One spawn attempt now; the new customer or null.
    Customer* SpawnNext(BaseLevel& /*level*/) { return nullptr; }
    void Reset() {}
    // The next customer comes without waiting.
    void ClearNextSpawnDelay() {}
};

}  // namespace QVR::Tovereld2
