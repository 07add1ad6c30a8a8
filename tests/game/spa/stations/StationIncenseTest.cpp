// The incense (radius hearts, burning, the shared stock) and the angel
// caller (chimes in play time).

#include <cmath>

#include "game/spa/props/Marker.h"
#include "game/spa/stations/AngelCaller.h"
#include "game/spa/stations/StationIncense.h"
#include "tests/game/spa/stations/StockStationSupport.h"

namespace stationtest {
namespace {

using QVR::Tovereld2::AngelCaller;
using QVR::Tovereld2::StateStationIdle;
using QVR::Tovereld2::StateStationWorking;
using QVR::Tovereld2::StationIncense;

// Records the relaxation value that came with messages 6 and 7.
class RelaxedCustomer : public PlacedCustomer {
public:
    using PlacedCustomer::PlacedCustomer;
    // Pairs of message number and value in order of arrival, so one literal can check a whole
    // chime: `{{7, 0.25f}, {6, 0.25f}}` is a start followed by an end.
    std::vector<std::pair<int, float>> relax;
    bool HandleMessage(const EntityMessage& m) override {
        // The float is copied out while the message is being handled, so the record does not
        // depend on how long the sender keeps what `extra` points to. Senders of 6 and 7 must pass
        // a float there.
        if (m.message == 6 || m.message == 7) relax.emplace_back(m.message, *reinterpret_cast<float*>(m.extra));
        return PlacedCustomer::HandleMessage(m);
    }
};

class StationIncenseTest : public StockStationTest {
protected:
    // The pictures are written before Configure, and the heroine is put into the shared stock,
    // where an incense can find her as its worker.
    StationIncenseTest() : heroine(&trace, "veza", true) {
        PutPicture("common/stations/incense/1", 40, 70);
        PutPicture("common/stations/overlays/quantity", 20, 20);
        config = Configure("StationIncense");
        // The tests lean on two of these values: 5000 is the working time in milliseconds, and 2
        // is the number of hearts a customer gains from one lighting.
        config->SetBaseConfiguration(5000, 0, 2, 0, 0, 0.5f, 0, TVec3(0, 0, 1), TVec3(0, 0, 1), 0);
        stock.heroine = &heroine;
    }

    std::unique_ptr<StationIncense> MakeIncense(const char* name = "incense") {
        auto incense = std::make_unique<StationIncense>(&stock);
        // The name is keyed by the `Entity` address, hence the cast. It can only be registered
        // once the station exists, so lines traced by the constructor do not carry it.
        trace.names[static_cast<Entity*>(incense.get())] = name;
        incense->SetUpgradeState(1);
        incense->SetPosition(TVec3(500, 400, 1));
        return incense;
    }

    // The heroine arrives and lights it.
    void Light(StationIncense& incense) { From(&incense, &heroine, 1); }

    // Frames until the clock has moved on by `ms`.
    void Pass(StationIncense& incense, unsigned ms) {
        // The timer jumps and one Update covers the whole span, however long. Work that ends
        // through a message therefore needs a further Update from the caller.
        timer.Advance(ms);
        incense.Update();
    }

    StationKindConfig* config;
    FakeWorker heroine;
};

// Upgrade state 1 gives a radius of 200 around (500, 400). The comparison is strict: 199.99 away
// gains, exactly 200 does not.
TEST_F(StationIncenseTest, HeartsGoToCustomersJustInsideTheRadius) {
    stock.incense = 5;
    auto incense = MakeIncense();
    const float r = incense->GetRelaxingRadius();
    EXPECT_EQ(r, 200.0f);
    PlacedCustomer inside(&trace, "in", 500 + r - 0.01f, 400);
    // 0.7 * 200 is 140 on each axis, a distance of about 198, so this customer is just inside the
    // circle.
    PlacedCustomer diagonal(&trace, "diag", 500 + r * 0.7f, 400 + r * 0.7f);
    PlacedCustomer at(&trace, "at", 500, 400 + r);
    PlacedCustomer beyond(&trace, "out", 500 - r - 1, 400);
    // Stands at the very centre, so walking is the one thing that can keep the hearts away.
    PlacedCustomer walking(&trace, "walk", 500, 400);
    walking.walking = true;
    // Filled before Light, because the hearts are expected straight from the heroine's arrival
    // message, with no Update in between.
    stock.customers = {&inside, &diagonal, &at, &beyond, &walking};
    Light(*incense);
    EXPECT_TRUE(InState(incense.get(), *StateStationWorking::Instance()));
    EXPECT_EQ(inside.gained, 2);
    EXPECT_EQ(diagonal.gained, 2);
    EXPECT_EQ(at.gained, 0);
    EXPECT_EQ(beyond.gained, 0);
    EXPECT_EQ(walking.gained, 0);
}

// The customer is not in `stock.customers`, so its hearts can only come from the direct
// RelaxNearby calls. Of the two calls made close by, at about 14 from the incense, one pays: 2
// hearts, not 4.
TEST_F(StationIncenseTest, ACustomerPlacedNearGainsOncePerLighting) {
    stock.incense = 5;
    auto incense = MakeIncense();
    PlacedCustomer later(&trace, "later", 2000, 2000);
    incense->RelaxNearby(&later);  // not lit
    Light(*incense);
    incense->RelaxNearby(&later);  // too far
    later.SetPosition(TVec3(510, 410, 1));
    incense->RelaxNearby(&later);
    incense->RelaxNearby(&later);
    EXPECT_EQ(later.gained, 2);
}

// Burning outlasts the work: the station is idle again after about 5 seconds, while the burn is
// counted from the lighting and not from the end of the work.
TEST_F(StationIncenseTest, BurnsSixtySecondsFromTheLightingAndCannotBeRelitMeanwhile) {
    stock.incense = 1;
    auto incense = MakeIncense();
    Light(*incense);
    // The portion is taken from the stock at the lighting, not when the work or the burn ends.
    EXPECT_EQ(stock.incense, 0);
    EXPECT_EQ(incense->GetQuantityMarker()->GetNumber(), 0);
    Pass(*incense, 5001);
    incense->Update();  // the timer's message ends the work
    EXPECT_TRUE(InState(incense.get(), *StateStationIdle::Instance()));
    EXPECT_TRUE(incense->IsBurning());
    EXPECT_FALSE(incense->AcceptsVeza());
    trace.Take();

    // The heroine sent while it worked arrives: nothing is lit, she goes on.
    stock.incense = 3;
    // The stock is 3 here, so it is the burning that prevents a second lighting. The heroine is
    // released with message 4 and no portion is spent.
    Light(*incense);
    EXPECT_TRUE(InState(incense.get(), *StateStationIdle::Instance()));
    EXPECT_EQ(stock.incense, 3);
    EXPECT_EQ(trace.Take(), Lines{"veza<4 incense"});
    // Emptied again because the reminder at burn-out depends on the stock at that moment.
    stock.incense = 0;

    // 5001 + 54999 is exactly 60000, which still counts as burning; one millisecond more puts it
    // out.
    Pass(*incense, 60000 - 5001);  // 60000 after the lighting
    EXPECT_TRUE(incense->IsBurning());
    Pass(*incense, 1);
    EXPECT_FALSE(incense->IsBurning());
    EXPECT_EQ(trace.Take(), Lines{"reminder 25 incense"});
}

TEST_F(StationIncenseTest, BurnOutWithStockLeftRemindsOfNothing) {
    stock.incense = 2;
    auto incense = MakeIncense();
    Light(*incense);
    Pass(*incense, 5001);
    incense->Update();
    trace.Take();
    // 65001 ms after the lighting, well past the burn. One of the two portions is left, so no
    // reminder is sent and the heroine is accepted again.
    Pass(*incense, 60000);
    EXPECT_FALSE(incense->IsBurning());
    EXPECT_TRUE(incense->AcceptsVeza());
    EXPECT_EQ(trace.Take(), Lines{});
}

TEST_F(StationIncenseTest, EmptyStockRefusesTheHeroine) {
    stock.incense = 0;
    auto incense = MakeIncense();
    EXPECT_FALSE(incense->AcceptsVeza());
    EXPECT_FALSE(incense->OnMouseDownOwn(TPoint{500, 380}));
    EXPECT_EQ(trace.Take(), Lines{});
    stock.incense = 1;
    // No Update stands between the new stock and this answer, so acceptance follows the current
    // stock.
    EXPECT_TRUE(incense->AcceptsVeza());
}

TEST_F(StationIncenseTest, TwoIncensesUseTheOneStock) {
    stock.incense = 2;
    auto first = MakeIncense("first");
    auto second = MakeIncense("second");
    Light(*first);
    Light(*second);
    EXPECT_EQ(stock.incense, 0);
    EXPECT_EQ(second->GetQuantityMarker()->GetNumber(), 0);
    EXPECT_FALSE(first->AcceptsVeza());
    EXPECT_FALSE(second->AcceptsVeza());
}

class AngelCallerTest : public StockStationTest {
protected:
    AngelCallerTest() : a(&trace, "a"), b(&trace, "b") {
        config = Configure("StationAngelCaller");
        // 3000 is the length of a chime in milliseconds, and 0.25 is the value the customers
        // receive with messages 7 and 6.
        config->SetBaseConfiguration(3000, 0, 0, 0, 0, 0.25f, 0, TVec3(0, 0, 1), TVec3(0, 0, 1), 0);
        stock.customers = {&a, &b};
    }
    std::unique_ptr<AngelCaller> MakeCaller() {
        auto caller = std::make_unique<AngelCaller>(&stock);
        caller->SetUpgradeState(1);
        return caller;
    }
    StationKindConfig* config;
    RelaxedCustomer a;
    RelaxedCustomer b;
};

TEST_F(AngelCallerTest, FirstChimeComesThirtyFiveToFortyFiveSecondsAfterPlayStarts) {
    // The draws give waits of 35000, 40000 and 45000: 0.5 * 10001 is cut to 5000, and 0.99999 *
    // 10001 to 10000. The factor 10001 is what brings the upper end within reach.
    for (double r : {0.0, 0.5, 0.99999}) {
        stock.playStarted = false;
        stock.random = r;
        auto caller = MakeCaller();
        caller->Update();
        // Longer than the longest wait of 45000, so a caller that counted time before play starts
        // would show here.
        timer.Advance(70000);
        caller->Update();
        EXPECT_TRUE(caller->IsWaitingForStart());
        stock.playStarted = true;
        caller->Update();
        const uint32_t start = static_cast<uint32_t>(screen->GetClock().GetTime());
        const uint32_t wait = static_cast<uint32_t>(r * 10001) + 35000;
        EXPECT_EQ(caller->GetNextChimeTime(), start + wait) << r;
        EXPECT_GE(wait, 35000u);
        EXPECT_LE(wait, 45000u);
        // The chime is due on its exact millisecond: silent at wait - 1, chiming at wait.
        timer.Advance(wait - 1);
        caller->Update();
        EXPECT_FALSE(caller->IsChiming());
        timer.Advance(1);
        caller->Update();
        EXPECT_TRUE(caller->IsChiming());
        a.relax.clear();
        b.relax.clear();
    }
}

// Neither `playStarted` nor `random` is set here: the test relies on the fixture starting with
// play under way and a draw that gives the shortest wait, 35000.
TEST_F(AngelCallerTest, ChimeRelaxesEveryCustomerUntilItsEnd) {
    auto caller = MakeCaller();
    caller->Update();
    timer.Advance(35000);
    caller->Update();
    ASSERT_TRUE(caller->IsChiming());
    EXPECT_EQ(a.relax, (std::vector<std::pair<int, float>>{{7, 0.25f}}));
    EXPECT_EQ(b.relax, (std::vector<std::pair<int, float>>{{7, 0.25f}}));
    timer.Advance(2999);
    caller->Update();
    EXPECT_TRUE(caller->IsChiming());
    timer.Advance(1);
    caller->Update();
    EXPECT_FALSE(caller->IsChiming());
    EXPECT_EQ(a.relax, (std::vector<std::pair<int, float>>{{7, 0.25f}, {6, 0.25f}}));
    EXPECT_EQ(b.relax.size(), 2u);
    // The next wait is counted from the end of this chime, not from its start.
    EXPECT_EQ(caller->GetNextChimeTime(), static_cast<uint32_t>(screen->GetClock().GetTime()) + 35000);
}

// The end is not checked in the frame that starts the chime, so even a length of 0 lasts until the
// next Update, and customers still get both messages, 7 and then 6.
TEST_F(AngelCallerTest, ZeroWorkingTimeEndsTheChimeTheNextFrame) {
    config->SetBaseConfiguration(0, 0, 0, 0, 0, 0.25f, 0, TVec3(0, 0, 1), TVec3(0, 0, 1), 0);
    auto caller = MakeCaller();
    caller->Update();
    timer.Advance(35000);
    caller->Update();
    EXPECT_TRUE(caller->IsChiming());
    timer.Advance(16);
    caller->Update();
    EXPECT_FALSE(caller->IsChiming());
    EXPECT_EQ(a.relax.size(), 2u);
}

TEST_F(AngelCallerTest, CannotBeClickedOrHighlighted) {
    auto caller = MakeCaller();
    EXPECT_FALSE(caller->OnMouseDownOwn(TPoint{0, 0}));
    EXPECT_FALSE(caller->OnMouseMoveOwn(TPoint{0, 0}));
    EXPECT_EQ(trace.Take(), Lines{});
}

}  // namespace
}  // namespace stationtest
