// Walking, facing, idle animations and the worker states.

#include "WorkerTestSupport.h"

namespace workertest {
namespace {

using W = Worker;

// Clicking a station that is already queued adds nothing, so far, near, far leaves two entries.
// Walking advances as frames are run: 25 px in an ordinary one, plus one frame to pass the node
// where a walk starts. The trace then shows code 1 on arrival and code 3 on release.
TEST_F(WorkerTest, StationsAreWalkedInClickOrderEachOnce) {
    auto w = Hire<Worker>("w");
    auto far = MakeAt(Station::kShower, "far", 3);
    auto near = MakeAt(Station::kShower, "near", 1);
    Tell(w.get(), far.get(), W::kGoToStation);
    Tell(w.get(), near.get(), W::kGoToStation);
    Tell(w.get(), far.get(), W::kGoToStation);
    EXPECT_EQ(Queue(w.get()), (std::vector<intptr_t>{Id(far.get()), Id(near.get())}));
    EXPECT_TRUE(In(w.get(), *WorkerWalking::Instance()));
    EXPECT_EQ(w->GetWalkTarget(), Id(far.get()));

    // The first frame passes the node she stands on; then 300 px at 25 px a
    // frame, and back 200 px to the near station.
    Frame(w.get());
    EXPECT_EQ(w->GetAnimation(), TString("SideR"));
    Frames(w.get(), 12);
    EXPECT_EQ(w->GetPosition(), TVec3(300, 0, 1));
    EXPECT_EQ(trace.Take(), Lines({"far<1 w"}));
    EXPECT_EQ(w->GetStation(), far.get());
    EXPECT_EQ(w->GetAnimation(), TString("SideL"));  // toward the next
    // One frame to pass the far node and eight steps of 25 px for the 200 px back.
    Frames(w.get(), 9);
    EXPECT_EQ(w->GetPosition(), TVec3(100, 0, 1));
    // The far station, which did not answer, is released as she leaves.
    EXPECT_EQ(trace.Take(), Lines({"far<3 w", "near<1 w"}));
    // The arrival itself doesn't end the walk; the next frame finds the queue empty and goes idle.
    Frame(w.get());
    EXPECT_TRUE(In(w.get(), *WorkerIdle::Instance()));

    // Clicked again where she stands: arrived at once, no walk.
    Tell(w.get(), near.get(), W::kGoToStation);
    EXPECT_EQ(trace.Take(), Lines({"near<1 w"}));
    EXPECT_TRUE(In(w.get(), *WorkerIdle::Instance()));
    EXPECT_EQ(w->GetWalkController().GetRequestCount(), 0);
}

// The limit is inclusive: 1000 ms still moves her a full 200 px, from 25 to 225, while 1001 ms is
// dropped whole rather than cut to a second.
TEST_F(WorkerTest, AFrameLongerThanASecondMovesNothing) {
    auto w = Hire<Worker>("w");
    auto far = MakeAt(Station::kShower, "far", 3);
    Tell(w.get(), far.get(), W::kGoToStation);
    Frames(w.get(), 2);  // off her node, then one step
    EXPECT_EQ(w->GetPosition(), TVec3(25, 0, 1));
    Frame(w.get(), 1001);
    EXPECT_EQ(w->GetPosition(), TVec3(25, 0, 1));
    Frame(w.get(), 1000);
    EXPECT_EQ(w->GetPosition(), TVec3(225, 0, 1));
}

TEST_F(WorkerTest, FacingFollowsTheLargerAxis) {
    struct Case {
        TVec3 target;
        int facing;
        const char* animation;
    } cases[] = {
        {{10, 3, 1}, W::kRight, "SideR"}, {{-10, 3, 1}, W::kLeft, "SideL"},
        {{3, 10, 1}, W::kFront, "Front"}, {{3, -10, 1}, W::kBack, "Back"},
        {{10, 10, 1}, W::kFront, "Front"},  // a tie goes to the vertical
    };
    for (const Case& c : cases) {
        auto w = Hire<Worker>("w");
        // Starts mirrored and with the head overlay shown, to see what a change of facing resets.
        w->GetSprite()->params.matrix[0].x = -1.0f;
        w->GetHeadOverlay()->SetVisible(true);
        w->UpdateFacing(&c.target);
        EXPECT_EQ(w->GetFacing(), c.facing) << c.animation;
        EXPECT_EQ(w->GetAnimation(), TString(c.animation));
        EXPECT_FALSE(w->GetHeadOverlay()->IsVisible());
        // Front and back undo the mirroring; the sideways facings leave the matrix as it was.
        EXPECT_EQ(w->GetSprite()->params.matrix[0].x, c.facing >= W::kFront ? 1.0f : -1.0f) << c.animation;
    }
    auto w = Hire<Worker>("w");
    const TVec3 right(10, 0, 1);
    w->UpdateFacing(&right);
    // A different animation is put on first, so that an unneeded restart by the next call would
    // show.
    w->PlayAnimation("Working");
    w->UpdateFacing(&right);  // no change, no new animation
    EXPECT_EQ(w->GetAnimation(), TString("Working"));
    // No target means standing still, which also brings back the resting animation.
    w->UpdateFacing(nullptr);
    EXPECT_EQ(w->GetFacing(), W::kStill);
    EXPECT_EQ(w->GetAnimation(), TString("Static"));
}

TEST_F(WorkerTest, WaitReleasesTheStationOnlyWithAnotherDestination) {
    auto a = MakeAt(Station::kShower, "a", 1);
    auto b = MakeAt(Station::kShower, "b", 2);
    a->answer = [](int code, Entity* sender) {
        if (code == 1) Tell(static_cast<Worker*>(sender), nullptr, W::kWait);
    };
    {
        // One destination: she stays at it.
        auto w = Hire<Worker>("w");
        // The station answers the arrival with a wait order. The lambda holds this block's worker
        // by reference, so the next block must install its own before walking.
        a->answer = [&](int code, Entity*) {
            if (code == 1) Tell(w.get(), a.get(), W::kWait);
        };
        Tell(w.get(), a.get(), W::kGoToStation);
        // One frame to pass the start node and four steps of 25 px reach node 1.
        Frames(w.get(), 5);
        EXPECT_EQ(trace.Take(), Lines({"a<1 w"}));
        EXPECT_TRUE(In(w.get(), *WorkerIdle::Instance()));
        EXPECT_EQ(w->GetStation(), a.get());
    }
    {
        // Two: she lets the first go and walks on.
        auto w = Hire<Worker>("w");
        a->answer = [&](int code, Entity*) {
            if (code == 1) Tell(w.get(), a.get(), W::kWait);
        };
        Tell(w.get(), a.get(), W::kGoToStation);
        Tell(w.get(), b.get(), W::kGoToStation);
        Frames(w.get(), 5);
        // Arrival and release fall in the same frame, because the wait order finds a second
        // destination in the queue.
        EXPECT_EQ(trace.Take(), Lines({"a<1 w", "a<3 w"}));
        EXPECT_TRUE(In(w.get(), *WorkerWalking::Instance()));
        Frames(w.get(), 5);
        EXPECT_EQ(trace.Take(), Lines({"b<1 w"}));
    }
}

// One rule runs through the cases: with a station queued she releases the present one and walks
// on, otherwise she goes idle and sends nothing.
TEST_F(WorkerTest, WaitingAndWorkingEndAsTheStationSays) {
    auto a = MakeAt(Station::kShower, "a", 1);
    auto b = MakeAt(Station::kShower, "b", 2);
    struct Case {
        const char* what;
        const QVR::Core::State<Worker>* from;
        int code;
        bool queued;
        const QVR::Core::State<Worker>* to;
        bool handled;
    } cases[] = {
        {"cancel while waiting, nothing queued", WorkerWaitingToWork::Instance(), W::kServiceCancelled, false,
         WorkerIdle::Instance(), true},
        {"cancel while waiting, one queued", WorkerWaitingToWork::Instance(), W::kServiceCancelled, true,
         WorkerWalking::Instance(), true},
        {"finish while waiting", WorkerWaitingToWork::Instance(), W::kWorkFinished, true, WorkerWalking::Instance(),
         false},
        {"finish while working, one queued", WorkerWorking::Instance(), W::kWorkFinished, true,
         WorkerWalking::Instance(), true},
        {"finish while working, nothing queued", WorkerWorking::Instance(), W::kWorkFinished, false,
         WorkerIdle::Instance(), true},
        {"start while waiting", WorkerWaitingToWork::Instance(), W::kStartWorking, false, WorkerWorking::Instance(),
         true},
    };
    for (const Case& c : cases) {
        auto w = Hire<Worker>("w");
        // The table keeps pointers to const while the state machine takes plain ones, hence the
        // cast.
        w->GetStateMachine().ChangeState(const_cast<QVR::Core::State<Worker>*>(c.from));
        w->SetStation(a.get());
        if (c.queued) w->QueueStation(b.get());
        // Clears what the setup recorded, so the expected lines hold the answer to this one
        // message.
        trace.Take();
        EXPECT_EQ(Tell(w.get(), a.get(), c.code), c.handled) << c.what;
        EXPECT_TRUE(w->GetStateMachine().IsInState(*c.to)) << c.what;
        if (c.to == WorkerWalking::Instance()) {
            EXPECT_EQ(trace.Take(), Lines({"a<3 w"})) << c.what;
            // The station is let go before walking, so that it can't be released a second time.
            EXPECT_EQ(w->GetStation(), nullptr) << c.what;
        } else {
            EXPECT_EQ(trace.Take(), Lines()) << c.what;
        }
    }
}

TEST_F(WorkerTest, WorkingPlaysTheStationsAnimation) {
    struct Case {
        int kind;
        const char* animation;
    } cases[] = {{Station::kJacuzzi, "Static"},
                 {Station::kCashRegister, "Charge"},
                 {Station::kFoodTable, "Charge"},
                 {Station::kShower, "Working"}};
    for (const Case& c : cases) {
        auto s = MakeAt(c.kind, "s", 1);
        auto w = Hire<Worker>("w");
        w->SetStation(s.get());
        Tell(w.get(), s.get(), W::kStartWorking);
        EXPECT_TRUE(In(w.get(), *WorkerWorking::Instance()));
        EXPECT_EQ(w->GetAnimation(), TString(c.animation));
        Tell(w.get(), s.get(), W::kWorkFinished);
        EXPECT_EQ(w->GetAnimation(), TString("Static"));
    }
}

TEST_F(WorkerTest, IdleAnimationsComeEveryThirteenToEighteenWholeSeconds) {
    // The numbers are drawn in turn: delay, animation, delay, animation. So 0.0 gives 13 s, 0.99
    // picks Idle2, 0.5 gives 16 s and 0.3 picks Idle1.
    level.randoms = {0.0, 0.99, 0.5, 0.3};
    auto w = Hire<Worker>("w");  // scheduled with r = 0: 13 s
    const uint32_t start = W::Now();
    EXPECT_EQ(w->GetNextIdleTime(), start + 13000u);
    // At exactly the scheduled time nothing plays yet; the time must be past, so one more
    // millisecond is needed.
    timer.Advance(13000);
    w->Update();
    EXPECT_EQ(w->GetAnimation(), TString("Static"));  // due, not yet past
    timer.Advance(1);
    w->Update();
    EXPECT_EQ(w->GetAnimation(), TString("Idle2"));  // r = 0.99
    // Next with r = 0.5: 3 whole seconds more than 13.
    EXPECT_EQ(w->GetNextIdleTime(), start + 13001u + 16000u);
    // The delay counts from the moment the last animation began, at 13001 ms, so 16001 more is the
    // first millisecond past it.
    timer.Advance(16001);
    w->Update();
    EXPECT_EQ(w->GetAnimation(), TString("Idle1"));  // r = 0.3; then the seeded generator
    // Still the full delay, since the clock hasn't moved since the update that set it.
    const uint32_t next = w->GetNextIdleTime() - W::Now();
    EXPECT_GE(next, 13000u);
    EXPECT_LE(next, 18000u);
    EXPECT_EQ(next % 1000u, 0u);
}

TEST_F(WorkerTest, ReadDescriptionPlacesTheWorkerAtItsRestNode) {
    auto w = Hire<Worker>("w");
    // Node numbers are cut to 16 bits: 65539 - 65536 = 3.
    Run("T = { restNode = 2, tanningBedRestNode = 65539, yOffsetShadow = 7 }");
    std::unique_ptr<TLuaTable> t(script->GetGlobalTable("T"));
    w->ReadDescription(t.get());
    EXPECT_EQ(w->GetRestPosition(), TVec3(200, 0, 1));
    EXPECT_EQ(w->GetPosition(), TVec3(200, 0, 1));
    EXPECT_EQ(w->GetTanningBedRestPosition(), TVec3(300, 0, 1));  // 65539 as 16 bits: 3
    EXPECT_EQ(w->GetShadow()->params.GetPosition(), TVec2(0, 7));

    // Nodes outside the graph: logged, the worker keeps its place.
    auto lost = Hire<Worker>("lost");
    // A position off the graph, so that a kept place can't be mistaken for a node.
    lost->SetPosition(TVec3(40, 50, 1));
    Run("U = { restNode = 9, tanningBedRestNode = -1 }");
    std::unique_ptr<TLuaTable> u(script->GetGlobalTable("U"));
    lost->ReadDescription(u.get());
    // The rest position falls back to where the worker stands, not to the origin.
    EXPECT_EQ(lost->GetRestPosition(), TVec3(40, 50, 1));
    EXPECT_EQ(lost->GetPosition(), TVec3(40, 50, 1));
    EXPECT_NE(log.Text().find("ERROR: Worker::ReadDescription: [restNode: 9]"), std::string::npos) << log.Text();
    // The log shows the number after the cut to 16 bits, so -1 appears as 65535.
    EXPECT_NE(log.Text().find("[tanningBedRestNode: 65535]"), std::string::npos);
}

TEST_F(WorkerTest, GoToRestWalksBackWithoutAStation) {
    auto w = Hire<Worker>("w");
    auto a = MakeAt(Station::kShower, "a", 1);
    w->SetPosition(TVec3(300, 0, 1));
    w->SetStation(a.get());
    w->GoToRest();
    // The station is released at once, before the first frame of the walk.
    EXPECT_EQ(trace.Take(), Lines({"a<3 w"}));
    // Twelve steps of 25 px cover the 300 px; the other two frames pass the start node and end the
    // walk.
    Frames(w.get(), 14);
    EXPECT_EQ(w->GetPosition(), TVec3(0, 0, 1));
    EXPECT_TRUE(In(w.get(), *WorkerIdle::Instance()));
    EXPECT_EQ(w->GetStation(), nullptr);
}

}  // namespace
}  // namespace workertest
