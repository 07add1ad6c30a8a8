// The shower, the shiatsu mat, the radio and the rest room.

#include "../customers/CustomerTestSupport.h"
#include "game/spa/stations/StationRadio.h"
#include "game/spa/stations/StationRestRoom.h"
#include "game/spa/stations/StationShiatsuMat.h"
#include "game/spa/stations/StationShower.h"
#include "support/StationTestSupport.h"

namespace stationtest {
namespace {

using QVR::Tovereld2::StateStationIdle;
using QVR::Tovereld2::StateStationPostWork;
using QVR::Tovereld2::StateStationWorking;
using QVR::Tovereld2::StationRadio;
using QVR::Tovereld2::StationRestRoom;
using QVR::Tovereld2::StationShiatsuMat;
using QVR::Tovereld2::StationShower;

// Formats a message as "a<7 0.75". It reads `extra` as a pointer to a float, so it may be called
// just for messages that carry one, here 6 and 7.
std::string Relax(const std::string& who, const EntityMessage& m) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s<%d %g", who.c_str(), m.message,
                  static_cast<double>(*reinterpret_cast<const float*>(m.extra)));
    return buf;
}

// A station customer that records the amount of 6 and 7.
class ListeningCustomer : public FakeCustomer {
public:
    ListeningCustomer(Trace* trace, const char* name) : FakeCustomer(trace, name), mTrace(trace), mName(name) {}
    // 6 and 7 are recorded here with their amount and not passed on, so they show up once.
    // Everything else goes to the base class, whose result is ignored.
    bool HandleMessage(const EntityMessage& m) override {
        if (m.message == 6 || m.message == 7) mTrace->Add(Relax(mName, m));
        else FakeCustomer::HandleMessage(m);
        return true;
    }

private:
    Trace* mTrace;
    std::string mName;
};

// A level customer the level has just placed.
class TracedCustomer : public QVR::Tovereld2::Customer {
public:
    // Built on the game's own Customer, which needs a level, because RelaxNearbyCustomer is given
    // a customer of this kind and not a FakeCustomer.
    TracedCustomer(QVR::Tovereld2::CustomerLevel& level, Trace* trace) : Customer(level), mTrace(trace) {}
    // Other messages are swallowed without reaching Customer, so the test sees the radio's
    // messages and no reactions to them.
    bool HandleMessage(const EntityMessage& m) override {
        if (m.message == 6 || m.message == 7) mTrace->Add(Relax("placed", m));
        return true;
    }

private:
    Trace* mTrace;
};

// Shared by the four kinds of station. The mat and radio tests overwrite shared configuration, so
// both entries are saved here and restored at the end.
class SimpleStationsTest : public StationTest {
protected:
    SimpleStationsTest()
        : savedMat(*ConfigOf("StationShiatsuMat")),
          savedRadio(*ConfigOf("StationRadio")),
          customer(&trace, "c"),
          heroine(&trace, "veza", true) {
        host.heroine = &heroine;
        // Gives the customer a real body sprite for the stations to work with.
        customer.body = TSprite::Create(0);
    }
    ~SimpleStationsTest() override {
        *ConfigOf("StationShiatsuMat") = savedMat;
        *ConfigOf("StationRadio") = savedRadio;
    }
    static StationKindConfig* ConfigOf(const char* table) { return StationKindConfig::ForTable(table); }
    // Builds a station on the fake host and names it for the trace. The caller owns it.
    template <class T>
    std::unique_ptr<T> Make(const char* name) {
        auto s = std::make_unique<T>(&host);
        trace.names[static_cast<Entity*>(s.get())] = name;
        return s;
    }
    void Frame(Station* s, unsigned ms) {
        timer.Advance(ms);
        s->Update();
    }

    StationKindConfig savedMat;
    StationKindConfig savedRadio;
    FakeCustomer customer;
    FakeWorker heroine;
    const TPoint inside{0, -10};
};

// The customer's arrival alone starts the work, although the host has a heroine. The second visit
// needs the shower back in Idle and adds event 26, sent before the customer is told to start.
TEST_F(SimpleStationsTest, ShowerRefusesTheHeroineAndWorksWithoutHer) {
    PutPicture("common/stations/shower/1", 40, 40);
    auto shower = Make<StationShower>("shower");
    EXPECT_FALSE(shower->OnMouseDownOwn(inside));
    EXPECT_EQ(trace.Take(), Lines{});

    From(shower.get(), &customer, 5);
    EXPECT_EQ(trace.Take(), Lines{"c<2 shower"});
    EXPECT_TRUE(InState(shower.get(), *StateStationWorking::Instance()));
    Frame(shower.get(), shower->GetTimerDuration() + 1);
    EXPECT_EQ(trace.Take(), Lines{"c<3 shower"});
    EXPECT_TRUE(InState(shower.get(), *StateStationPostWork::Instance()));
    From(shower.get(), &customer, 2);
    EXPECT_TRUE(InState(shower.get(), *StateStationIdle::Instance()));

    // The tutorial hears of the arrival.
    host.tutorial = true;
    From(shower.get(), &customer, 5);
    EXPECT_EQ(trace.Take(), (Lines{"tutorial 26 shower", "c<2 shower"}));
}

// The bonus is added to the base price before the upgrade's factor: 10 + 40 = 50 at level 1, and
// 50 * 1.5 = 75 at level 2.
TEST_F(SimpleStationsTest, ShiatsuMatHidesTheFigureAndChargesTheMeditationBonus) {
    ConfigOf("StationShiatsuMat")->SetBaseConfiguration(1000, 10, 0, 0, 0, 0, 0, TVec3(0, 0, 1), TVec3(0, 0, 1), 0);
    ConfigOf("StationShiatsuMat")->SetUpgradeValues(0, 0, 0.5f, 0, 0, 0, 0, 0);
    host.meditationBonus = 40;
    auto mat = Make<StationShiatsuMat>("mat");
    mat->SetUpgradeState(1);
    EXPECT_FLOAT_EQ(mat->GetPrice(), 50.0f);
    mat->SetUpgradeState(2);
    EXPECT_FLOAT_EQ(mat->GetPrice(), 75.0f) << "the upgrade's factor applies to the bonus too";
    // The rule the meditation's results show the price by.
    for (int level : {-1, 0, 1, 2, 3, 5}) {
        mat->SetUpgradeState(level);
        EXPECT_EQ(StationShiatsuMat::PriceFor(*ConfigOf("StationShiatsuMat"), level, 40), mat->GetPrice()) << level;
    }
    // The loop ends at level 5, so the level is set back before the working time is checked.
    mat->SetUpgradeState(1);

    From(mat.get(), &customer, 5);
    EXPECT_TRUE(customer.figureHidden);
    // The figure is hidden on arrival, but nobody gets a message yet: the mat's work starts with
    // the heroine.
    EXPECT_EQ(trace.Take(), Lines{});
    mat->Update();
    EXPECT_TRUE(customer.figureHidden) << "also while the mat waits for the heroine";

    // Must be set before she arrives, because the duration is worked out when the work starts:
    // 1000 * (1 - 0.25) = 750.
    heroine.shiatsuBonus = 0.25f;
    From(mat.get(), &heroine, 1);
    EXPECT_EQ(trace.Take(), (Lines{"c<2 mat", "veza<5 mat"}));
    EXPECT_EQ(mat->GetTimerDuration(), 750u) << "the heroine's gear";
    EXPECT_TRUE(customer.figureHidden);
    Frame(mat.get(), 751);
    // The figure comes back when the work ends, not when the customer leaves.
    EXPECT_FALSE(customer.figureHidden);
    EXPECT_EQ(trace.Take(), (Lines{"c<3 mat", "veza<4 mat"}));

    // Staff get no bonus.
    FakeWorker staff(&trace, "staff");
    staff.shiatsuBonus = 0.25f;
    // This worker has the same 0.25 but is not marked as the heroine, so the mat counts 0 for it.
    mat->SetWorker(&staff, true);
    EXPECT_EQ(mat->GetWorkerBonus(), 0.0f);
}

// Message 7 carries the factor when the music starts, and 6 carries the same amount when it ends.
// At level 2 that is 0.25 + 0.5 = 0.75.
TEST_F(SimpleStationsTest, RadioRelaxesEveryCustomerWhileItPlays) {
    ConfigOf("StationRadio")->SetBaseConfiguration(2000, 0, 0, 0, 0, 0.25f, 0, TVec3(0, 0, 1), TVec3(0, 0, 1), 0);
    ConfigOf("StationRadio")->SetUpgradeValues(0, 0, 0, 0.5f, 0, 0, 0, 0);
    // The content does not matter. The files just have to exist, as the host records the request
    // instead of playing the sound.
    for (int level : {0, 1, 2, 3}) WriteAsset("audio/sfx/core/core_radio_upgrade_" + std::to_string(level) + ".ogg", "x");
    ListeningCustomer a(&trace, "a");
    ListeningCustomer b(&trace, "b");
    // `placed` is left out of this list, so it hears from the radio just when RelaxNearbyCustomer
    // is called for it.
    host.customers = {&a, &b};
    customertest::FakeLevel level;
    TracedCustomer placed(level, &trace);

    auto radio = Make<StationRadio>("radio");
    radio->SetUpgradeState(2);
    ASSERT_NE(radio->GetSpeakers(), nullptr);
    EXPECT_EQ(radio->GetSpeakers()->GetPosition(), TVec3(0, 0, 1)) << "no radioNode: at the origin";
    EXPECT_TRUE(radio->GetSpeakers()->IsSpriteVisible());
    // Must have no effect before the radio plays, or a customer placed near an idle radio would be
    // relaxed by it.
    radio->RelaxNearbyCustomer(&placed);
    EXPECT_EQ(trace.Take(), Lines{}) << "silent while idle";

    From(radio.get(), &heroine, 1);
    EXPECT_EQ(trace.Take(), (Lines{"veza<5 radio", "a<7 0.75", "b<7 0.75"}));
    EXPECT_EQ(host.soundRequests.back(), "audio/sfx/core/core_radio_upgrade_2.ogg");
    EXPECT_FALSE(radio->LoopsWorkingSound()) << "the music plays once";
    // Moved twice while it plays: the base factor twice.
    radio->RelaxNearbyCustomer(&placed);
    radio->RelaxNearbyCustomer(&placed);
    // These calls give the base factor of 0.25 without the upgrade's 0.5, once per call and with
    // no check for repeats.
    EXPECT_EQ(trace.Take(), (Lines{"placed<7 0.25", "placed<7 0.25"}));

    Frame(radio.get(), radio->GetTimerDuration() + 1);
    // The listeners get back the same 0.75 they were given at the start. `placed` gets no message
    // 6, as it is not among the host's customers.
    EXPECT_EQ(trace.Take(), (Lines{"veza<4 radio", "a<6 0.75", "b<6 0.75"}));
    EXPECT_TRUE(InState(radio.get(), *StateStationIdle::Instance()));
    EXPECT_FALSE(radio->GetSpeakersOverlay()->IsVisible());
}

TEST_F(SimpleStationsTest, RadioSpeakersStandAtTheirNode) {
    host.nodes = {{0, TVec3(0, 0, 1)}, {4, TVec3(120, 80, 1)}};
    // Node 4 exists in the list above and 9 does not, so `t` covers the normal case and `u` the
    // failing lookup.
    Run("t = { node = 0, radioNode = 4 } u = { node = 0, radioNode = 9 }");
    auto radio = Make<StationRadio>("radio");
    // The unique_ptr takes over the table from GetGlobalTable and frees it at the end of the test.
    std::unique_ptr<TLuaTable> t(script->GetGlobalTable("t"));
    radio->ReadDescription(t.get());
    EXPECT_EQ(radio->GetSpeakers()->GetPosition(), TVec3(120, 80, 1));
    // The overlay hangs on the speakers, so it moves with them and not with the radio.
    EXPECT_EQ(radio->GetOverlaySprite()->GetParent(), radio->GetSpeakers()->GetSprite().get());

    auto other = Make<StationRadio>("other");
    std::unique_ptr<TLuaTable> u(script->GetGlobalTable("u"));
    other->ReadDescription(u.get());
    // An unknown node is logged as an error, and the speakers stay at the origin.
    EXPECT_EQ(other->GetSpeakers()->GetPosition(), TVec3(0, 0, 1));
    EXPECT_TRUE(log.Contains("ERROR: StationRadio::ReadDescription: [radioNode: 9] is not a node"));
}

// The room makes itself known to the host when it is built. It accepts a customer, but even with
// the heroine there too it stays in Idle and sends no messages.
TEST_F(SimpleStationsTest, RestRoomNeverWorks) {
    auto room = Make<StationRestRoom>("rest");
    EXPECT_EQ(host.restRoom, room.get());
    From(room.get(), &customer, 5);
    EXPECT_EQ(room->GetCustomer(), &customer);
    From(room.get(), &heroine, 1);
    EXPECT_TRUE(InState(room.get(), *StateStationIdle::Instance()));
    EXPECT_EQ(trace.Take(), Lines{});
}

}  // namespace
}  // namespace stationtest
