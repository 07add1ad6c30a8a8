/*
 * Takes the floor settings that arrive as Lua tables or plain values and keeps them or hands them
 * to the tables that use them. Node numbers are checked against the navigation graph as they
 * arrive, so the graph must be loaded before the entry, exit and door nodes are set. Arguments
 * that are not script tables are ignored. The accepted entry nodes later supply the positions
 * where customers come in.
 */
#include "game/spa/level/LevelScriptApi.h"

#include "base/DebugLog.h"
#include "game/core/navigation/NavGraph.h"
#include "game/core/navigation/NavGraphLoader.h"
#include "game/spa/customers/CustomerKindTables.h"
#include "game/spa/customers/CustomerSpawner.h"
#include "game/spa/level/LuaTableWalk.h"
#include "game/spa/stations/StationConfigReader.h"
#include "game/spa/stations/StationStoneMassage.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"

namespace QVR::Tovereld2 {

using Core::GraphNavigation::NavGraph;
using Core::GraphNavigation::NavGraphLoader;

// Edges of the floor's file are one-way; the file lists both directions.
LevelScriptApi::LevelScriptApi() : mGraph(std::make_unique<NavGraph>(true)) {}

LevelScriptApi::~LevelScriptApi() = default;

void LevelScriptApi::RunConfigurationScripts(TScript& script, CustomerSpawner& spawner) {
    // The files run in the order of the list, and the spawner publishes its functions only after
    // the last of them.
    for (const char* file : kConfigurationScripts) script.RunScript(file);
    spawner.PublishScriptFunctions(script);
}

// Loads into the graph made by the constructor instead of replacing it, so node numbers accepted
// earlier stay usable.
void LevelScriptApi::LoadNavigationGraph(const TString& path) { NavGraphLoader::Load(path, *mGraph); }

// A refused node is logged and the caller skips its assignment, so a bad number leaves the earlier
// setting in place.
bool LevelScriptApi::CheckNode(int node, const char* what) const {
    if (mGraph->IsNode(node)) return true;
    DebugLog("BaseLevel: %s node %d is not a node of the level's graph (%d nodes); ignored", what, node,
             mGraph->GetNodeCount());
    return false;
}

void LevelScriptApi::SetCustomerEntryNodes(TLuaTable* nodes) {
    if (!IsScriptTable(nodes)) return;
    ForEachTableValue(*nodes, [this](TLuaTable* entry) {
        if (entry) {
            // An entry without a "node" field reads as 0, which is then checked like any other
            // number and is listed if the graph has a node 0.
            const int node = ScriptInt(entry->GetNumber("node", 0));
            // Nodes are appended: a second call extends the list, and a repeated node takes one
            // more place in the pick.
            if (CheckNode(node, "customer entry")) mEntryNodes.push_back(node);
        }
        return true;
    });
}

void LevelScriptApi::SetCustomerExitNode(int node) {
    if (CheckNode(node, "customer exit")) mExitNode = node;
}

void LevelScriptApi::SetCustomerEntryDoorNode(int node) {
    if (CheckNode(node, "customer entry door")) mEntryDoorNode = node;
}

void LevelScriptApi::SetCustomerPatienceTimer(int seconds) { mPatienceTimer = seconds; }

// Stored as given, with the third component fixed at 1; unlike the customer nodes, this point is
// not checked against the graph.
void LevelScriptApi::SetJanitorEntryPoint(float x, float y) { mJanitorEntryPoint = {x, y, 1}; }

void LevelScriptApi::SetMassageHelperEntryPoint(float x, float y) { mMassageHelperEntryPoint = {x, y, 1}; }

void LevelScriptApi::SetFoodHelperEntryPoint(float x, float y) { mFoodHelperEntryPoint = {x, y, 1}; }

void LevelScriptApi::SetStationConfiguration(TLuaTable* configuration) {
    if (IsScriptTable(configuration))
        ReadStationConfiguration(*configuration, &StationStoneMassage::SetPotContainerPosition);
}

void LevelScriptApi::SetWorkersVelocity(TLuaTable* velocities) {
    // Written into the member in place. LevelRegistry applies a velocity when a worker registers,
    // so values read after that do not reach a worker already placed.
    if (IsScriptTable(velocities)) ReadWorkersVelocity(*velocities, mVelocities);
}

void LevelScriptApi::SetCustomersVelocity(TLuaTable* velocities) {
    // Goes to the shared customer tables, not to a member of this object.
    if (IsScriptTable(velocities)) ReadCustomersVelocity(*velocities, CustomerKindTables::Instance());
}

void LevelScriptApi::SetCustomerStationOffset(TLuaTable* offsets) {
    if (IsScriptTable(offsets)) ReadCustomerStationOffsets(*offsets, CustomerKindTables::Instance());
}

bool LevelScriptApi::PickEntryPosition(MersenneTwister& random, TVec3* position) {
    // The picker returns an index into mEntryNodes, not a node number. A negative index means no
    // entry, and position is then left untouched.
    const int index = mEntryPicker.Pick(random, static_cast<int>(mEntryNodes.size()));
    if (index < 0) {
        DebugLog("BaseLevel::PickEntryPosition: the level has no customer entry node; no customer comes in");
        return false;
    }
    // Checked when listed; a later graph load only adds nodes.
    if (position) *position = mGraph->GetNode(mEntryNodes[static_cast<std::size_t>(index)]).position;
    return true;
}

}  // namespace QVR::Tovereld2
