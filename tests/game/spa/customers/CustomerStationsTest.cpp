// What customers read of real stations and send them.

#include "game/spa/customers/CustomerStations.h"
#include "support/StationTestSupport.h"

namespace stationtest {
namespace {

namespace CS = QVR::Tovereld2::CustomerStations;
using QVR::Tovereld2::StateStationIdle;
using QVR::Tovereld2::StateStationWaitingSetup;
using QVR::Tovereld2::StateStationWorking;

// Both fakes get the same trace, under the names "c" and "w", so what either of them records ends
// up in one shared log.
class CustomerStationsTest : public StationTest {
protected:
    CustomerStationsTest() : customer(&trace, "c"), worker(&trace, "w") {
        config.SetBaseConfiguration(1000, 10, 1, 500, 1, 0, 2, TVec3(0, 0, 1), TVec3(0, 0, 1), 0);
    }
    StationKindConfig config{0xFFFFFFFFu, 1000};
    FakeCustomer customer;
    FakeWorker worker;
};

// The readers are compared with the station's own getters and not with fixed numbers, so other
// values in the config do not break them.
TEST_F(CustomerStationsTest, ReadsTheStationAndSendsAtOnce) {
    KindFlags flags;
    flags.kind = 5;
    flags.workerServes = true;
    auto st = MakeStation(flags, "st", &config);
    EXPECT_EQ(CS::Kind(*st), 5);
    EXPECT_TRUE(CS::IsFree(*st));
    EXPECT_FALSE(CS::IsWaitingSetup(*st));
    EXPECT_EQ(CS::Name(*st), st->GetName());
    EXPECT_FLOAT_EQ(CS::Price(*st), st->GetPrice());
    EXPECT_EQ(CS::PatienceIncrement(*st), st->GetPatienceIncrement());

    // The customer says it is there: the station is taken.
    CS::Send(host.dispatcher, *st, &customer, 5);
    // Message 5, with the customer as sender, is what takes the station; no state is set by hand
    // here.
    EXPECT_FALSE(CS::IsFree(*st));
    EXPECT_EQ(st->GetCustomer(), &customer);

    CS::SetMoleActing(*st, true);
    EXPECT_TRUE(st->IsDisturbed());
    CS::SetMoleActing(*st, false);
    EXPECT_FALSE(st->IsDisturbed());

    // The states are forced directly, so no worker or timer is needed. With false as second
    // argument Working counts as working, and with true WaitingSetup does as well.
    st->GetStateMachine().ChangeState(StateStationWorking::Instance());
    EXPECT_TRUE(CS::IsWorking(*st, false));
    EXPECT_FALSE(CS::IsInPostWork(*st, false));
    st->GetStateMachine().ChangeState(StateStationWaitingSetup::Instance());
    EXPECT_TRUE(CS::IsWaitingSetup(*st));
    EXPECT_TRUE(CS::IsWorking(*st, true));
}

}  // namespace
}  // namespace stationtest
