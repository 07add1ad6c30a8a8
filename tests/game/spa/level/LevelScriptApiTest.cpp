/*
 * Checks how Lua scripts describe a level's floor: snippets call the published functions, and the
 * getters of one LevelScriptApi are then read for what was stored. The graph has to be loaded
 * first, because entry, door and exit node numbers are checked against it. Velocities of workers
 * stay in the api object, while velocities and station offsets of customers go to the program-wide
 * CustomerKindTables. The last test runs the shipped configuration scripts and the demo spa
 * through the same path.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/MersenneTwister.h"
#include "game/core/navigation/NavGraph.h"
#include "game/spa/customers/CustomerKindTables.h"
#include "game/spa/customers/CustomerSpawner.h"
#include "game/spa/level/LevelScriptApi.h"
#include "script/TLuaBinding.h"
#include "script/TLuaObjectWrapper.h"
#include "support/ScriptTestSupport.h"
#include "support/LevelConfigSnapshot.h"

using namespace QVR::Tovereld2;

namespace {

// Nodes are numbered from 0 in the order listed, so valid numbers are 0 to 3. Nodes 0 and 1 share
// Y 742 and their X values add up to 1024, which the alternation test uses to compute one from the
// other.
const char* kFloor = R"(<?xml version="1.0"?><NavGraph><Nodes>
    <Node X="40" Y="742"/><Node X="984" Y="742"/><Node X="512" Y="690"/><Node X="512" Y="752"/>
  </Nodes><Edges>
    <Edge From="0" To="2" Cost="1"/><Edge From="2" To="0" Cost="1"/>
    <Edge From="1" To="2" Cost="1"/><Edge From="2" To="1" Cost="1"/>
    <Edge From="2" To="3" Cost="1"/><Edge From="3" To="2" Cost="1"/>
  </Edges></NavGraph>)";

class LevelScriptApiTest : public ScriptTest {
protected:
    // The graph is stored and the functions are published before each test body, so a snippet can
    // call them and load the floor at once.
    LevelScriptApiTest() {
        PutFile("level/floor.xml", kFloor);
        api.Publish(L, bindings);
    }

    // Restored after tests that run the configuration scripts.
    LevelConfigSnapshot levelConfigs;
    // Declared before the bindings, so it is destroyed after them and outlives what was published
    // for it.
    LevelScriptApi api;
    TLuaBindings bindings;
    CustomerSpawner spawner;
};

TEST_F(LevelScriptApiTest, TheLevelScriptDescribesTheFloor) {
    // Before any script speaks, patience is 1000 and the exit node is -1, which means that none is
    // set.
    EXPECT_EQ(api.GetCustomerPatienceTimer(), 1000);
    EXPECT_EQ(api.GetCustomerExitNode(), -1);
    // The four entry items give three nodes: 1, then 0.9 cut to 0, the string dropped, and the
    // empty table read as 0.
    Run(R"(
        LoadNavigationGraph("level/floor.xml")
        SetCustomerEntryNodes{{node = 1}, {node = 0.9}, "skipped", {}}
        SetCustomerEntryDoorNode(2)
        SetCustomerExitNode(3.7)
        SetCustomerPatienceTimer(60.5)
        SetJanitorEntryPoint(40, 742.5)
        SetMassageHelperEntryPoint(984)
        SetFoodHelperEntryPoint(1, 2)
    )");
    EXPECT_EQ(api.GetNavigationGraph().GetNodeCount(), 4);
    // Numbers truncate toward zero; an entry without "node" is node 0.
    EXPECT_EQ(api.GetCustomerEntryNodes(), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(api.GetCustomerEntryDoorNode(), 2);
    EXPECT_EQ(api.GetCustomerExitNode(), 3);
    EXPECT_EQ(api.GetCustomerPatienceTimer(), 60);
    // Entry points are 2D in the script and get z = 1. A coordinate left out reads as 0, so
    // SetMassageHelperEntryPoint(984) gives (984, 0, 1).
    EXPECT_EQ(api.GetJanitorEntryPoint(), TVec3(40, 742.5f, 1));
    EXPECT_EQ(api.GetMassageHelperEntryPoint(), TVec3(984, 0, 1));
    EXPECT_EQ(api.GetFoodHelperEntryPoint(), TVec3(1, 2, 1));
}

// Each number is judged alone: a bad one drops neither its valid neighbours in the list nor a
// value set earlier.
TEST_F(LevelScriptApiTest, NodeNumbersOutsideTheGraphAreLoggedAndIgnored) {
    // With four nodes, 4 is the first number past the end and -1 the first below the start. The
    // exit is set to 3 before the bad 9, to show that 3 survives.
    Run(R"(
        LoadNavigationGraph("level/floor.xml")
        SetCustomerEntryNodes{{node = 4}, {node = -1}, {node = 1}}
        SetCustomerExitNode(3)
        SetCustomerExitNode(9)
        SetCustomerEntryDoorNode(-2)
    )");
    EXPECT_EQ(api.GetCustomerEntryNodes(), (std::vector<int>{1}));
    EXPECT_EQ(api.GetCustomerExitNode(), 3);
    EXPECT_EQ(api.GetCustomerEntryDoorNode(), -1);
    EXPECT_TRUE(log.Contains("customer entry node 4 is not a node of the level's graph (4 nodes); ignored"));
    EXPECT_TRUE(log.Contains("customer exit node 9 is not"));
    EXPECT_TRUE(log.Contains("customer entry door node -2 is not"));
}

// A failed load leaves no nodes, so even 0 is out of range and both setters keep nothing.
TEST_F(LevelScriptApiTest, WithoutAGraphFileNoNodeIsTakenAndNobodyComesIn) {
    Run(R"(
        LoadNavigationGraph("level/none.xml")
        SetCustomerEntryNodes{{node = 0}, {node = 1}}
        SetCustomerExitNode(0)
    )");
    EXPECT_TRUE(api.GetCustomerEntryNodes().empty());
    EXPECT_EQ(api.GetCustomerExitNode(), -1);
    MersenneTwister random;
    // Filled with sevens beforehand, so that a failed pick writing to its output would show.
    TVec3 position{7, 7, 7};
    EXPECT_FALSE(api.PickEntryPosition(random, &position));
    EXPECT_EQ(position, TVec3(7, 7, 7));
    EXPECT_TRUE(log.Contains("the level has no customer entry node; no customer comes in"));
}

// With two nodes the first pick is random and the later ones are forced to switch; with one node
// there is nothing to switch to and it repeats.
TEST_F(LevelScriptApiTest, EntryPositionsAlternateBetweenTwoNodesAndStayWithOne) {
    Run(R"(LoadNavigationGraph("level/floor.xml") SetCustomerEntryNodes{{node = 0}, {node = 1}})");
    MersenneTwister random;
    random.Seed(5489);
    TVec3 first, position;
    ASSERT_TRUE(api.PickEntryPosition(random, &first));
    for (int i = 1; i < 8; ++i) {
        ASSERT_TRUE(api.PickEntryPosition(random, &position));
        // Odd picks are the opposite node and even picks the first one again: if first.x is 40,
        // then i = 1 expects 1024 - 40 = 984 and i = 2 expects 40. The check holds whichever side
        // the seed starts on.
        EXPECT_EQ(position.x, (i % 2 ? 1024 - first.x : first.x)) << i;
        EXPECT_EQ(position.y, 742);
    }

    // This second api is not published, so script calls would reach the fixture's one. Its graph
    // and its table of nodes are therefore passed to it directly from C++.
    LevelScriptApi single;
    single.LoadNavigationGraph("level/floor.xml");
    Run("t = {{node = 2}}");
    std::unique_ptr<TLuaTable> nodes(script->GetGlobalTable("t"));
    single.SetCustomerEntryNodes(nodes.get());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(single.PickEntryPosition(random, &position));
        EXPECT_EQ(position, TVec3(512, 690, 1));
    }
}

// Each script appends to the global `order`. Only the station script creates it, so running
// another one first would concatenate nil, which is an error in Lua.
TEST_F(LevelScriptApiTest, ConfigurationScriptsRunInOrderAndFillTheStores) {
    PutFile("level/stationconfiguration.lua", "order = 'station' SetStationConfiguration{}");
    PutFile("level/peoplevelocity.lua", R"(order = order .. ' people'
        SetWorkersVelocity{Veza = {x = 320}, Janitor = {x = 280, y = 240}}
        SetCustomersVelocity{CustomerGeek = {y = 150}})");
    PutFile("level/customersstationalignment.lua", R"(order = order .. ' offsets'
        SetCustomerStationOffset{CustomerGeek = {{3, 10.5, -4}, 7, {5}}})");
    api.RunConfigurationScripts(*script, spawner);
    EXPECT_EQ(String("order"), "station people offsets");

    // Veza gives only x, so her y stays at the default 300; the helpers are not listed and keep
    // 300 on both axes.
    const WorkerVelocities& v = api.GetWorkerVelocities();
    EXPECT_EQ(v.veza, TVec3(320, 300, 1));
    EXPECT_EQ(v.janitor, TVec3(280, 240, 1));
    EXPECT_EQ(v.foodHelper, TVec3(300, 300, 1));
    EXPECT_EQ(v.massageHelper, TVec3(300, 300, 1));

    // Customers default to 200 where workers default to 300. An offset item is {station kind, x,
    // y}: {3, 10.5, -4} sets kind 3, the bare 7 is not a table and sets nothing, and {5} has no
    // coordinates and reads (0, 0).
    CustomerKindTables& kinds = CustomerKindTables::Instance();
    EXPECT_EQ(kinds.GetVelocity("CustomerGeek"), TVec3(200, 150, 1));
    EXPECT_EQ(kinds.GetVelocity("CustomerMime"), TVec3(200, 200, 1));
    EXPECT_EQ(kinds.GetStationOffset("CustomerGeek", 3), TVec2(10.5f, -4));
    EXPECT_EQ(kinds.GetStationOffset("CustomerGeek", 5), TVec2(0, 0));
}

// Two of the three scripts are absent here, and the one that exists must still run and take
// effect.
TEST_F(LevelScriptApiTest, AMissingConfigurationScriptKeepsTheDefaults) {
    PutFile("level/peoplevelocity.lua", "SetWorkersVelocity{MassageHelper = {y = 100}}");
    api.RunConfigurationScripts(*script, spawner);
    EXPECT_EQ(api.GetWorkerVelocities().massageHelper, TVec3(300, 100, 1));
    EXPECT_EQ(api.GetWorkerVelocities().veza, TVec3(300, 300, 1));
}

// Covers a number, a string, no argument at all, nil and a boolean, since a script may pass any of
// them.
TEST_F(LevelScriptApiTest, ArgumentsThatAreNotTablesChangeNothing) {
    Run(R"(SetCustomerEntryNodes(5) SetWorkersVelocity("fast") SetCustomersVelocity()
           SetCustomerStationOffset(nil) SetStationConfiguration(false))");
    EXPECT_TRUE(api.GetCustomerEntryNodes().empty());
    EXPECT_EQ(api.GetWorkerVelocities().veza, TVec3(300, 300, 1));
}

// Ties the shipped scripts to their graph: an edit to either that breaks the node numbers or the
// speeds expected here fails this test.
TEST_F(LevelScriptApiTest, TheDemoSpaDescribesAUsableFloor) {
    for (const char* name : {"level/stationconfiguration.lua", "level/peoplevelocity.lua",
                             "level/customersstationalignment.lua", "level/demo/spa.lua", "level/demo/navgraph.xml"}) {
        // The scripts run from the fixture's own files, so the shipped ones are read from the
        // assets folder and put there under the same names.
        std::ifstream in(std::string(QVR_ASSETS_DIR) + "/" + name);
        ASSERT_TRUE(in) << name;
        std::ostringstream text;
        text << in.rdbuf();
        PutFile(name, text.str());
    }
    api.RunConfigurationScripts(*script, spawner);
    EXPECT_EQ(api.GetWorkerVelocities().veza, TVec3(320, 260, 1));
    EXPECT_EQ(CustomerKindTables::Instance().GetVelocity("CustomerElegantLady"), TVec3(170, 140, 1));
    EXPECT_NE(CustomerKindTables::Instance().GetStationOffsets("CustomerElegantLady"), nullptr);

    // The decorations are the level's own; here they are only counted.
    Run(R"(decorations = 0
        function CreateDecorationParticles() decorations = decorations + 1 end
        CreateDecorationXmlAnimation = CreateDecorationParticles
        CreateDecorationLuaAnimation = CreateDecorationParticles
        SetLevelParticleSystem = CreateDecorationParticles
        -- The props, stations and staff have tests of their own.
        function dofile() end)");
    ASSERT_TRUE(script->RunScript("level/demo/spa.lua")) << log.Text();
    EXPECT_EQ(Number("decorations"), 4);
    EXPECT_EQ(api.GetCustomerEntryNodes(), (std::vector<int>{0, 1}));
    EXPECT_EQ(api.GetCustomerEntryDoorNode(), 2);
    EXPECT_EQ(api.GetCustomerExitNode(), 3);
    // Each day's script sets the patience for the kinds it sends.
    EXPECT_EQ(api.GetCustomerPatienceTimer(), 1000);
    // A rejected node number is logged with this word, so its absence shows that each node the
    // demo names exists in its graph.
    EXPECT_FALSE(log.Contains("ignored"));
    MersenneTwister random;
    TVec3 position;
    EXPECT_TRUE(api.PickEntryPosition(random, &position));
}

}  // namespace
