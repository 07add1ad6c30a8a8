// The food helper's trips, the janitor's queue and advice, and the script
// constructors of the heroine and the staff.

#include "WorkerTestSupport.h"
#include "game/core/scripting/ScriptConstructorRegistry.h"

namespace workertest {
namespace {

// Drives the hired staff frame by frame against a fake level whose nodes lie 100 px apart, then
// checks where they stand, what waits in their walk queue and which messages the stations
// recorded. A queue entry is a station's id, or 0 for the walk back to rest. Trace lines read
// station, code, worker: code 1 marks an arrival and code 3 a release. Taking the trace empties
// it, so each check sees what happened since the last one. The last test builds the workers
// through the script registry instead of hiring them.
class StaffTest : public WorkerTest {
protected:
    StaffTest() {
        // The height of 60 fixes the offsets checked below: a body hangs half of it up, at -30.
        PutAnimations(FoodHelper::kTexture, 30, 60);
        PutAnimations(MassageHelper::kTexture, 30, 60);
        PutAnimations(Janitor::kTexture, 30, 60);
    }
};

TEST_F(StaffTest, StaffShowTheirBodyAndMarker) {
    auto j = Hire<Janitor>("j");
    // Half the picture height puts the feet, not the middle, on the worker's position.
    EXPECT_EQ(j->GetBody()->params.GetPosition(), TVec2(0, -30));
    ASSERT_TRUE(j->GetMarker());
    EXPECT_EQ(j->GetMarker()->params.GetPosition(), TVec2(10, -60));
    j->GetMarker()->SetVisible(true);
    j->StopAndIdle();
    EXPECT_FALSE(j->GetMarker()->IsVisible());
}

TEST_F(StaffTest, FoodHelperTripsEndAtRest) {
    auto table = MakeAt(Station::kFoodTable, "table", 3);
    auto h = Hire<FoodHelper>("h");
    Tell(h.get(), table.get(), Worker::kGoToStation);
    // The way home is queued together with the trip, so the helper needs no further order to
    // return.
    EXPECT_EQ(Queue(h.get()), (std::vector<intptr_t>{Id(table.get()), 0}));
    // Its first frame sets off anew from where it stands.
    Frames(h.get(), 14);
    // Fourteen frames to node 3: one to set off anew, one to pass the node it stands on and twelve
    // steps of 25 px for the 300 px.
    EXPECT_EQ(trace.Take(), Lines({"table<1 h"}));
    Frames(h.get(), 14);
    // The table is released as the helper leaves it, and the walk home sends no message because
    // request 0 names no station.
    EXPECT_EQ(trace.Take(), Lines({"table<3 h"}));
    EXPECT_EQ(h->GetPosition(), h->GetRestPosition());
    EXPECT_TRUE(In(h.get(), *WorkerIdle::Instance()));

    // Working at the table: "Working", not the cash register's "Charge".
    h->SetWorking(true);
    EXPECT_EQ(h->GetAnimation(), TString("Working"));
}

TEST_F(StaffTest, FoodHelperGoesBackToItsTableTheFrameAfterGoIdle) {
    auto table = MakeAt(Station::kFoodTable, "table", 2);
    level.foodTable = table.get();
    auto h = Hire<FoodHelper>("h");
    h->GoIdle();
    EXPECT_TRUE(In(h.get(), *WorkerIdle::Instance()));
    // Going idle fills the queue but leaves the walk for the next frame, so the state is still
    // idle here.
    EXPECT_FALSE(h->HasStarted());
    EXPECT_EQ(Queue(h.get()), (std::vector<intptr_t>{Id(table.get()), 0}));
    Frame(h.get());
    EXPECT_TRUE(In(h.get(), *WorkerWalking::Instance()));
    // One frame to pass its own node and eight steps of 25 px reach the table 200 px away.
    Frames(h.get(), 9);
    EXPECT_EQ(trace.Take(), Lines({"table<1 h"}));

    // No food table: nothing queued, no null station walked to.
    level.foodTable = nullptr;
    auto lone = Hire<FoodHelper>("lone");
    lone->GoIdle();
    EXPECT_EQ(lone->GetWalkController().GetRequestCount(), 0);
    Frames(lone.get(), 3);
    EXPECT_TRUE(In(lone.get(), *WorkerIdle::Instance()));
    EXPECT_TRUE(log.Contains("FoodHelper::GoIdle: the level has no food table"));
}

TEST_F(StaffTest, JanitorPutsStationsBeforeItsReturnToRest) {
    auto a = MakeAt(Station::kChangingRoomIn, "a", 1);
    auto b = MakeAt(Station::kJacuzzi, "b", 2);
    auto c = MakeAt(Station::kJacuzzi, "c", 3);
    const TVec3 rest = level.nodes[0];
    {
        auto j = Hire<Janitor>("j");
        // With an empty queue the station is put in front of a return to rest, and the route waits
        // for a later frame.
        j->WalkTo(Id(a.get()), a->workerAt);
        EXPECT_EQ(Queue(j.get()), (std::vector<intptr_t>{Id(a.get()), 0}));
        EXPECT_EQ(j->GetWalkController().GetWaypointCount(), 0);  // not planned
    }
    {
        // One queued (its walk home): replaced, and planned at once.
        auto j = Hire<Janitor>("j");
        // Away from rest with the walk home queued, the janitor must turn round at once, hence the
        // waypoints expected below.
        j->SetPosition(TVec3(300, 0, 1));
        j->GetWalkController().AddRequest(0, rest);
        j->WalkTo(Id(a.get()), a->workerAt);
        EXPECT_EQ(Queue(j.get()), (std::vector<intptr_t>{Id(a.get()), 0}));
        EXPECT_GT(j->GetWalkController().GetWaypointCount(), 0);
    }
    {
        // Each further station goes in just before the closing 0, so click order is kept and the
        // return stays last.
        auto j = Hire<Janitor>("j");
        j->WalkTo(Id(a.get()), a->workerAt);
        j->WalkTo(Id(b.get()), b->workerAt);
        j->WalkTo(Id(c.get()), c->workerAt);
        EXPECT_EQ(Queue(j.get()), (std::vector<intptr_t>{Id(a.get()), Id(b.get()), Id(c.get()), 0}));
    }
}

TEST_F(StaffTest, JanitorAdvisesOnlyWhenIdle) {
    auto room = MakeAt(Station::kChangingRoomIn, "room", 2);
    auto j = Hire<Janitor>("j");
    Tell(j.get(), room.get(), Janitor::kAdvice);
    EXPECT_EQ(j->GetAnimation(), TString("Advice"));
    EXPECT_TRUE(j->IsAdvising());
    // While advising no idle animation replaces it.
    timer.Advance(20000);
    j->Update();
    EXPECT_EQ(j->GetAnimation(), TString("Advice"));

    // Sent to the station: the advice ends and it walks.
    Tell(j.get(), room.get(), Worker::kGoToStation);
    EXPECT_FALSE(j->IsAdvising());
    EXPECT_TRUE(In(j.get(), *WorkerWalking::Instance()));
    // Advice asked for on the way is ignored, and below the same holds while working.
    Tell(j.get(), room.get(), Janitor::kAdvice);
    EXPECT_NE(j->GetAnimation(), TString("Advice"));
    j->GetStateMachine().ChangeState(WorkerWorking::Instance());
    Tell(j.get(), room.get(), Janitor::kAdvice);
    EXPECT_EQ(j->GetAnimation(), TString("Working"));
}

TEST_F(StaffTest, ScriptConstructorsHandTheWorkersToTheLevel) {
    PutAnimations("common/characters/veza/veza", 40, 80);
    // Default shoes give the heroine her speed factor; without them she would get 0 and log an
    // error.
    level.garments.Add(std::make_unique<GarmentRecord>("flats", QVR::Core::kGarmentShoes, 1.0f, "", true));
    auto& entries = QVR::Core::ScriptConstructorRegistry::Instance().GetEntries();
    Run("V = { restNode = 1 } F = { restNode = 2 } M = { restNode = 3 } J = { restNode = 1 }");
    const char* const names[] = {"Veza", "FoodHelper", "MassageHelper", "Janitor"};
    const char* const tables[] = {"V", "F", "M", "J"};
    // The two arrays run in parallel: constructor i receives table i, and the level takes the
    // workers in that order.
    for (int i = 0; i < 4; ++i) {
        auto it = entries.find(names[i]);
        ASSERT_NE(it, entries.end()) << names[i];
        std::unique_ptr<TLuaTable> t(script->GetGlobalTable(tables[i]));
        it->second(t.get());
    }
    EXPECT_EQ(trace.Take(),
              Lines({"level takes veza", "level takes food helper", "level takes massage helper", "level takes janitor"}));
    ASSERT_EQ(level.made.size(), 4u);
    EXPECT_STREQ(level.made[0]->GetClassName(), "Veza");
    EXPECT_EQ(level.made[0]->GetPosition(), TVec3(100, 0, 1));
    EXPECT_EQ(level.made[1]->GetPosition(), TVec3(200, 0, 1));
    EXPECT_EQ(level.made[2]->GetPosition(), TVec3(300, 0, 1));
    // The janitor comes in at the entry point but stands at its rest node.
    EXPECT_EQ(level.made[3]->GetPosition(), TVec3(100, 0, 1));
    EXPECT_TRUE(level.made[3]->IsA(Janitor::ClassId()));
    EXPECT_TRUE(level.made[3]->IsA(Worker::ClassId()));

    // Without a level nothing is made.
    WorkerLevel::Set(nullptr);
    std::unique_ptr<TLuaTable> v(script->GetGlobalTable("V"));
    entries.find("Veza")->second(v.get());
    EXPECT_EQ(level.made.size(), 4u);
}

}  // namespace
}  // namespace workertest
