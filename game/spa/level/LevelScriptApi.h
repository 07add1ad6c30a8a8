#pragma once
// The spa floor as the level's scripts describe it: the navigation graph,
// where customers come in and leave, their patience, the staff's entry
// points and walking velocities. The level publishes the script functions
// that set these (bound to itself; a later level rebinds them) and runs the
// fixed configuration scripts, which also hand the station configuration
// and the customer kinds' velocities and offsets to their program-wide
// stores.
//
// Node numbers are checked against the graph loaded so far: a number that
// names no node is logged and ignored.

#include <memory>
#include <vector>

#include "base/TMath.h"
#include "base/TString.h"
#include "game/spa/level/EntryNodePicker.h"
#include "game/spa/level/LevelTables.h"
#include "game/spa/stations/StationConfigReader.h"

class MersenneTwister;
class TLuaBindings;
class TLuaTable;
class TScript;
struct lua_State;

namespace QVR::Core::GraphNavigation {
class NavGraph;
}

namespace QVR::Tovereld2 {

class CustomerSpawner;

class LevelScriptApi {
public:
    // The configuration scripts, in the order they run.
    static constexpr const char* kConfigurationScripts[] = {
        kStationConfigurationScript,
        "level/peoplevelocity.lua",
        "level/customersstationalignment.lua",
    };

    LevelScriptApi();
    ~LevelScriptApi();
    LevelScriptApi(const LevelScriptApi&) = delete;
    LevelScriptApi& operator=(const LevelScriptApi&) = delete;

    // Publishes the floor's script functions as globals of the state, bound
    // to this object through `bindings` (which revoke them when they die).
    void Publish(lua_State* L, TLuaBindings& bindings);
    // Runs the configuration scripts in `script`, then lets the spawner
    // publish its functions. A missing script is reported by the script
    // layer and leaves the values it would set as they were.
    void RunConfigurationScripts(TScript& script, CustomerSpawner& spawner);

    // ---- script functions
    void LoadNavigationGraph(const TString& path);
    // {{node = n}, ...}: appended in table order.
    void SetCustomerEntryNodes(TLuaTable* nodes);
    void SetCustomerExitNode(int node);
    void SetCustomerEntryDoorNode(int node);
    void SetCustomerPatienceTimer(int seconds);
    void SetJanitorEntryPoint(float x, float y);
    void SetMassageHelperEntryPoint(float x, float y);
    void SetFoodHelperEntryPoint(float x, float y);
    void SetStationConfiguration(TLuaTable* configuration);
    void SetWorkersVelocity(TLuaTable* velocities);
    void SetCustomersVelocity(TLuaTable* velocities);
    void SetCustomerStationOffset(TLuaTable* offsets);

    // ---- queries
    Core::GraphNavigation::NavGraph& GetNavigationGraph() { return *mGraph; }
    const std::vector<int>& GetCustomerEntryNodes() const { return mEntryNodes; }
    // -1 until a script names a node of the graph.
    int GetCustomerExitNode() const { return mExitNode; }
    int GetCustomerEntryDoorNode() const { return mEntryDoorNode; }
    int GetCustomerPatienceTimer() const { return mPatienceTimer; }
    const TVec3& GetJanitorEntryPoint() const { return mJanitorEntryPoint; }
    const TVec3& GetMassageHelperEntryPoint() const { return mMassageHelperEntryPoint; }
    const TVec3& GetFoodHelperEntryPoint() const { return mFoodHelperEntryPoint; }
    const WorkerVelocities& GetWorkerVelocities() const { return mVelocities; }

    // The position of a customer's entry node, never the one picked last
    // when there are several. False, logged, and no position without an
    // entry node: the caller makes no customer then.
    bool PickEntryPosition(MersenneTwister& random, TVec3* position);

private:
    // Logged as `what` when the node is not in the graph.
    bool CheckNode(int node, const char* what) const;

    std::unique_ptr<Core::GraphNavigation::NavGraph> mGraph;
    std::vector<int> mEntryNodes;
    EntryNodePicker mEntryPicker;
    int mExitNode = -1;
    int mEntryDoorNode = -1;
    int mPatienceTimer = 1000;  // until a script sets it
    TVec3 mJanitorEntryPoint{0, 0, 1};
    TVec3 mMassageHelperEntryPoint{0, 0, 1};
    TVec3 mFoodHelperEntryPoint{0, 0, 1};
    WorkerVelocities mVelocities;
};

}  // namespace QVR::Tovereld2
