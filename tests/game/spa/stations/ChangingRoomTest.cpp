// The changing rooms: robes, doors, the janitor's restock and the tutorial's
// single robe.

#include "game/spa/stations/StationChangingRoomIn.h"
#include "game/spa/stations/StationChangingRoomOut.h"
#include "support/StationTestSupport.h"

namespace stationtest {
namespace {

using QVR::Tovereld2::StateStationIdle;
using QVR::Tovereld2::StateStationPostWork;
using QVR::Tovereld2::StateStationSettingUp;
using QVR::Tovereld2::StateStationWaitingSetup;
using QVR::Tovereld2::StateStationWorking;
using QVR::Tovereld2::StationChangingRoomIn;
using QVR::Tovereld2::StationChangingRoomOut;

// Fixture for the robe and door tests. The configuration it edits is shared by all rooms of that
// kind, so it is copied before a test and put back afterwards. A test first calls SetRobes, then
// MakeRoom, then plays a visit by sending messages with From and letting time pass with Frame.
class ChangingRoomTest : public StationTest {
protected:
    ChangingRoomTest()
        : saved(*Config()),
          customer(&trace, "c"),
          waiting(&trace, "w"),
          heroine(&trace, "veza", true),
          janitor(&trace, "janitor") {
        // The door becomes a child of this sprite while the customer changes, so the parent checks
        // need a real body.
        customer.body = TSprite::Create(0);
        waiting.wishedKind = Station::kChangingRoomIn;
        host.heroine = &heroine;
        // The names read upgrade level, "robes", robes left. These are the counts that the level 1
        // tests end up showing: 0, 1 and 3.
        for (const char* name : {"1_robes_0", "1_robes_1", "1_robes_3"})
            PutPicture(std::string("common/stations/changingroomin/") + name, 40, 40);
    }
    ~ChangingRoomTest() override { *Config() = saved; }

    // Points at the shared entry, not at a copy: what SetRobes writes stays for later tests until
    // the destructor restores it.
    static StationKindConfig* Config() { return StationKindConfig::ForTable("StationChangingRoomIn"); }
    void SetRobes(int capacity) {
        // 1000 is the working time and 500 the restocking time in milliseconds, which is why the
        // tests step 1001 and 501. The capacity must fit 16 bits, since the cast would wrap a
        // negative or larger number.
        Config()->SetBaseConfiguration(1000, 0, 0, 500, static_cast<uint16_t>(capacity), 0, 0, TVec3(0, 0, 1),
                                       TVec3(0, 0, 1), 0);
    }
    std::unique_ptr<StationChangingRoomIn> MakeRoom() {
        auto room = std::make_unique<StationChangingRoomIn>(&host);
        // The cast gives the address of the Entity part, the key under which the trace finds the
        // name to print, as in "c<2 room".
        trace.names[static_cast<Entity*>(room.get())] = "room";
        return room;
    }
    // The clock must move before Update, which then sees the time as passed. Tests pass one
    // millisecond more than a duration to be sure it has run out.
    void Frame(Station* s, unsigned ms) {
        timer.Advance(ms);
        s->Update();
    }
    // Cuts off the folder. Without a slash rfind gives npos, npos + 1 wraps to 0, and the whole
    // name comes back.
    static std::string Tail(const TString& name) {
        const std::string s = name.CStr();
        return s.substr(s.rfind('/') + 1);
    }

    StationKindConfig saved;
    FakeCustomer customer;
    FakeCustomer waiting;
    FakeWorker heroine;
    FakeWorker janitor;
    const TPoint inside{0, -10};
};

// Follows one robe through the whole cycle: Working, PostWork, WaitingSetup, SettingUp and back to
// Idle. Take also empties the trace, so each comparison sees just the messages since the one
// before, in order.
TEST_F(ChangingRoomTest, OneRobeServesOneCustomerThenTheJanitorRestocks) {
    // The script asks for one repeat, yet the pulse must still play after ten updates further
    // down, as long as the room waits.
    WriteAsset("common/stations/changingroomin/animations.lua",
               "Pulse = { repeatCount = 1, keyframes = { { index = 0, alpha = 1 }, { index = 2, alpha = 0 } } }\n");
    SetRobes(1);
    host.janitor = &janitor;
    auto room = MakeRoom();
    EXPECT_EQ(room->GetRobes(), 1);
    EXPECT_EQ(Tail(room->MakeSpriteName("")), "1_robes_1");
    EXPECT_FALSE(room->AcceptsVeza()) << "robes left: nobody is sent";
    EXPECT_FALSE(room->OnMouseDownOwn(inside));

    From(room.get(), &customer, 5);
    EXPECT_EQ(trace.Take(), (Lines{"tutorial 3 room", "c<2 room"}));
    EXPECT_TRUE(InState(room.get(), *StateStationWorking::Instance()));
    EXPECT_EQ(Tail(room->MakeSpriteName("door")), "1_door_closed");
    EXPECT_EQ(room->GetDoorSprite()->GetParent(), customer.body.get()) << "the door hides the customer";

    Frame(room.get(), 1001);
    EXPECT_EQ(trace.Take(), Lines{"c<3 room"});
    // The robe is used up when the work ends, 1 - 1 = 0, while the customer is still in the room.
    EXPECT_EQ(room->GetRobes(), 0);
    EXPECT_EQ(Tail(room->MakeSpriteName("door")), "1_door_open");
    // The door has to be back on the room before the customer leaves, or it would go along with
    // the body it hangs on.
    EXPECT_EQ(room->GetDoorSprite()->GetParent(), room->GetSprite().get());
    EXPECT_TRUE(InState(room.get(), *StateStationPostWork::Instance()));

    // A customer waiting for the room makes it call the janitor.
    host.customers = {&waiting, &customer};
    // With no robe left, the customer's leaving puts the room into WaitingSetup instead of Idle.
    From(room.get(), &customer, 2);
    EXPECT_TRUE(InState(room.get(), *StateStationWaitingSetup::Instance()));
    EXPECT_EQ(Tail(room->MakeSpriteName("")), "1_robes_0");
    EXPECT_EQ(trace.Take(), Lines{"janitor<11 room"});
    EXPECT_TRUE(room->IsPulsePlaying());
    for (int i = 0; i < 10; ++i) room->Update();
    EXPECT_TRUE(room->IsPulsePlaying()) << "for as long as it waits";
    // An empty room takes nobody dropped on it.
    FakeCustomer dragged(&trace, "d");
    // The wish matches this room, so the refusal comes from the missing robes and not from a wrong
    // kind of station.
    dragged.wishedKind = Station::kChangingRoomIn;
    dragged.BeginDrag(TPoint{0, 0});
    EXPECT_FALSE(room->AcceptsDragged());
    // The dragged entity is kept in static state and this one is a local, so it must be cleared
    // before the test ends.
    QVR::Core::DraggableEntity::ClearDragged();

    // The click sends the janitor, never the heroine.
    EXPECT_TRUE(room->OnMouseDownOwn(inside));
    EXPECT_EQ(trace.Take(), Lines{"janitor<0 room"});
    // The janitor counts as the worker from the click on, before he arrives. That is what makes
    // the second click below return false.
    EXPECT_EQ(room->GetWorker(), &janitor);
    EXPECT_FALSE(room->IsPulsePlaying());
    EXPECT_FALSE(room->GetAttentionSprite()->IsVisible());
    EXPECT_FALSE(room->OnMouseDownOwn(inside)) << "once on the way";

    From(room.get(), &janitor, 1);
    EXPECT_TRUE(InState(room.get(), *StateStationSettingUp::Instance()));
    EXPECT_EQ(trace.Take(), Lines{"janitor<2 room"});
    Frame(room.get(), 501);
    EXPECT_EQ(trace.Take(), (Lines{"janitor<4 room", "tutorial 35 room"}));
    EXPECT_EQ(room->GetRobes(), 1);
    EXPECT_EQ(Tail(room->MakeSpriteName("")), "1_robes_1");
    EXPECT_TRUE(InState(room.get(), *StateStationIdle::Instance()));
}

// The click is still taken, so it returns true, but no worker is assigned. Event 28 is sent during
// a tutorial and left out otherwise.
TEST_F(ChangingRoomTest, WithoutAJanitorAClickOnlyReportsTheTutorialEvent) {
    SetRobes(1);
    auto room = MakeRoom();
    From(room.get(), &customer, 5);
    Frame(room.get(), 1001);
    From(room.get(), &customer, 2);
    ASSERT_TRUE(InState(room.get(), *StateStationWaitingSetup::Instance()));
    // Drops the messages of the visit so that the loop compares what the clicks cause.
    trace.Take();
    for (bool tutorial : {false, true}) {
        host.tutorial = tutorial;
        EXPECT_TRUE(room->OnMouseDownOwn(inside));
        EXPECT_EQ(trace.Take(), tutorial ? Lines{"tutorial 28 room"} : Lines{});
        EXPECT_EQ(room->GetWorker(), nullptr);
    }
    // A miss does nothing at all.
    EXPECT_FALSE(room->OnMouseDownOwn(TPoint{500, 500}));
    EXPECT_EQ(trace.Take(), Lines{});
}

TEST_F(ChangingRoomTest, TheFirstSublevelsTutorialStartsWithOneRobe) {
    SetRobes(3);
    struct Row {
        bool tutorial;
        int level, sublevel;
        int robes;
    };
    // The first row meets all three conditions and gets 1 robe. Each other row breaks exactly one
    // of them and gets the full capacity of 3.
    for (const Row& r : {Row{true, 0, 0, 1}, Row{false, 0, 0, 3}, Row{true, 0, 1, 3}, Row{true, 1, 0, 3}}) {
        host.tutorial = r.tutorial;
        host.hasActivityInfo = true;
        host.level = r.level;
        host.sublevel = r.sublevel;
        auto room = MakeRoom();
        // The host's values must be set before this call, which fills the robes by the tutorial
        // rule.
        room->Reset();
        EXPECT_EQ(room->GetRobes(), r.robes) << r.tutorial << r.level << r.sublevel;
        EXPECT_EQ(Tail(room->MakeSpriteName("")), "1_robes_" + std::to_string(r.robes));
    }
}

// An upgrade bought or applied at a sublevel's start shows the room with its
// robes at once, whatever it had used before.
TEST_F(ChangingRoomTest, AnUpgradedRoomShowsItsRobesAtOnce) {
    SetRobes(3);
    for (const char* name : {"2_robes_3", "3_robes_3"})
        PutPicture(std::string("common/stations/changingroomin/") + name, 40, 40);
    auto room = MakeRoom();
    // The level becomes the prefix of the picture, so level 2 with 3 robes gives "2_robes_3". The
    // texture is compared as well, because a right name alone does not prove that the sprite shows
    // it.
    room->SetUpgradeState(2);
    EXPECT_EQ(room->GetRobes(), 3);
    EXPECT_EQ(Tail(room->MakeSpriteName("")), "2_robes_3");
    EXPECT_EQ(room->GetSprite()->GetTexture(), TTexture::Get("common/stations/changingroomin/2_robes_3"));

    // One robe used, then the next upgrade: back at capacity, and shown.
    From(room.get(), &customer, 5);
    Frame(room.get(), 1001);
    From(room.get(), &customer, 2);
    // Makes sure a robe is really gone, 3 - 1 = 2; otherwise the 3 after the upgrade would prove
    // nothing.
    ASSERT_EQ(room->GetRobes(), 2);
    room->SetUpgradeState(3);
    EXPECT_EQ(room->GetRobes(), 3);
    EXPECT_EQ(Tail(room->MakeSpriteName("")), "3_robes_3");
    EXPECT_EQ(room->GetSprite()->GetTexture(), TTexture::Get("common/stations/changingroomin/3_robes_3"));
}

// A capacity of 0 still lets a customer through. The count stays at 0 when the work ends, and the
// room then waits for setup.
TEST_F(ChangingRoomTest, RobesNeverGoBelowZero) {
    SetRobes(0);
    auto room = MakeRoom();
    From(room.get(), &customer, 5);
    Frame(room.get(), 1001);
    EXPECT_EQ(room->GetRobes(), 0);
    EXPECT_EQ(Tail(room->MakeSpriteName("")), "1_robes_0");
    From(room.get(), &customer, 2);
    EXPECT_TRUE(InState(room.get(), *StateStationWaitingSetup::Instance()));
}

TEST_F(ChangingRoomTest, OutgoingRoomClosesItsDoorOverTheCustomer) {
    StationChangingRoomOut room(&host);
    trace.names[static_cast<Entity*>(&room)] = "out";
    EXPECT_FALSE(room.AcceptsVeza());
    EXPECT_EQ(Tail(room.MakeSpriteName("door")), "1_door_open");
    host.tutorial = true;
    From(&room, &customer, 5);
    EXPECT_EQ(trace.Take(), (Lines{"tutorial 31 out", "c<2 out"}));
    EXPECT_EQ(Tail(room.MakeSpriteName("door")), "1_door_closed");
    EXPECT_EQ(room.GetDoorSprite()->GetParent(), customer.body.get());
    EXPECT_FALSE(room.GetOverlaySprite()->IsVisible()) << "no work overlay";
    // The fixture does not set this kind's configuration, so the duration is asked from the room
    // itself.
    Frame(&room, room.GetTimerDuration() + 1);
    EXPECT_EQ(trace.Take(), Lines{"c<3 out"});
    EXPECT_EQ(Tail(room.MakeSpriteName("door")), "1_door_open");
    EXPECT_EQ(room.GetDoorSprite()->GetParent(), room.GetSprite().get());
    From(&room, &customer, 2);
    // This room has no robes to restock, so it goes straight to Idle when the customer leaves.
    EXPECT_TRUE(InState(&room, *StateStationIdle::Instance()));
}

}  // namespace
}  // namespace stationtest
