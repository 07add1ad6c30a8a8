#pragma once
// The level's source of customers. Only what the level's table reading needs
// exists so far; the spawner itself comes with the customer kinds.

class TLuaTable;
class TScript;

namespace QVR::Tovereld2 {

class CustomerSpawner {
public:
    // The sublevel's "customerStationsRequests" list (null when absent),
    // read once when the level's tables are read.
    void FillStationRequests(TLuaTable* requests);
    // The spawner's own script functions, published by the level after its
    // configuration scripts ran.
    void PublishScriptFunctions(TScript& script);
};

}  // namespace QVR::Tovereld2
