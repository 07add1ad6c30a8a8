// The stone massage with its pots and the tanning bed with its buttons, over
// a recording level: which messages a ready station takes, the pot's effect
// flag, particles and sound, the tutorial's fixed time, the pots' costs, the
// shared tanning time and the heroine let go while the customer tans.

#include "game/spa/stations/StationStoneMassage.h"
#include "game/spa/stations/StationTanningBed.h"
#include "game/spa/stations/StoneMassagePot.h"
#include "game/spa/stations/TanningBedButton.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TLuaParticleSystem.h"
#include "tests/game/spa/stations/StockStationSupport.h"

namespace stationtest {
namespace {

using QVR::Tovereld2::StateStationIdle;
using QVR::Tovereld2::StateStationPostWork;
using QVR::Tovereld2::StateStationWorking;
using QVR::Tovereld2::StationHost;
using QVR::Tovereld2::StationStoneMassage;
using QVR::Tovereld2::StationTanningBed;
using QVR::Tovereld2::StoneMassagePot;
using QVR::Tovereld2::TanningBedButton;

// The level as these stations use it: it lists pots and buttons, answers
// any glow colour and knows its tutorial.
class PropHost : public StockHost {
public:
    explicit PropHost(Trace* trace) : StockHost(trace) {}
    std::vector<StoneMassagePot*> pots;
    std::vector<TanningBedButton*> buttons;
    std::vector<TVec4> glowColours;
    // The list keeps bare pointers in the order the pots report themselves, and the cost test
    // relies on that order: props.pots[2] is the pot of its third script table.
    void AddStoneMassagePot(StoneMassagePot* pot) override {
        pots.push_back(pot);
        layer.AddChild(pot);
    }
    std::vector<StoneMassagePot*> GetStoneMassagePots() override { return pots; }
    void AddTanningBedButton(TanningBedButton* button) override {
        buttons.push_back(button);
        layer.AddChild(button);
    }
    std::vector<TanningBedButton*> GetTanningBedButtons() override { return buttons; }
    // Whatever picture, size or strength is asked for, the same glow comes back and the colour
    // alone is recorded. The cost test makes four pots and finds four colours, so entry n belongs
    // to pot n.
    std::shared_ptr<TTexture> GetGlowTexture(const std::shared_ptr<TTexture>&, int, const TVec4& colour, float,
                                             int) override {
        glowColours.push_back(colour);
        return glow;
    }
};

// The spa host the script constructors find.
class PropSpa : public spatest::FakeSpaHost {
public:
    // Null until the fixture's constructor points it at its PropHost. CreateFromScript is given a
    // table and no host, so without this link a pot made by script would have no level to report
    // to.
    StationHost* host = nullptr;
    StationHost* GetStationHost() override { return host; }
};

// A customer that lies in the bed: it records what the bed asks of it.
class TanningCustomer : public PlacedCustomer {
public:
    TanningCustomer(Trace* trace, const char* name) : PlacedCustomer(trace, name), mTrace(trace), mName(name) {}
    // In the timer's milliseconds. The tests set it before they send message 5, because the bed's
    // working time is expected to have changed as soon as that message is handled.
    int tanningTime = 0;
    bool waiting = false;
    int GetTanningTime() const override { return tanningTime; }
    TString GetTanningTextureName() const override { return "common/characters/test/lying"; }
    TString GetTanningAnimationName() const override { return "Jacuzzi"; }
    bool IsWaiting() const override { return waiting; }
    // Sets the flag that IsWaiting reads as well as tracing, so a bed that asks afterwards gets
    // the answer a real waiting customer would give.
    void StartWaiting() override {
        waiting = true;
        mTrace->Add(mName + " waits");
    }
    void PlayRobedStatic() override { mTrace->Add(mName + " Robed_Static"); }
    void HideFigure() override { mTrace->Add(mName + " hidden"); }
    void ShowFigure() override { mTrace->Add(mName + " shown"); }

private:
    Trace* mTrace;
    std::string mName;
};

// Puts both station kinds over one PropHost and one trace. Trace lines read receiver, message
// number, sender: "c<11 stone" is message 11 from the station "stone" to customer "c". Take is
// used throughout to compare just the lines since the last call.
class StoneMassageTanningBedTest : public StockStationTest {
protected:
    // Pictures, particle scripts, sounds and both kind configurations are put in place here,
    // before a test body makes its first station or pot from them.
    StoneMassageTanningBedTest()
        : props(&trace), heroine(&trace, "veza", true), customer(&trace, "c"), other(&trace, "d") {
        spaHost.host = &props;
        for (const char* name : {"stonemassage/1", "tanningbed/1", "tanningbed/tanning_bottom"})
            PutPicture(std::string("common/stations/") + name, 160, 80);
        PutPicture("common/stations/stonemassage/cold1", 40, 30);
        PutPicture("common/stations/stonemassage/hot1", 40, 30);
        PutPicture("test/missing", 10, 10);
        for (const char* name : {"working_particles_cold.lua", "working_particles_hot.lua"})
            WriteAsset(std::string("common/stations/stonemassage/") + name, "gActive = true\ncontinueWave = true\n");
        // The sound files hold plain text instead of audio. The tests compare the requested path,
        // so the contents do not matter to them.
        for (const char* name : {"core_stonemassage_cold", "core_stonemassage_hot", "core_tanning_bed"})
            WriteAsset(std::string("audio/sfx/core/") + name + ".ogg", "not played");
        stone = Configure("StationStoneMassage");
        // The first number is the working time of 2200 ms that the tests wait out. The -0.5 is a
        // share of the station's picture height: it returns in the expected height of the hot
        // pot's particles.
        stone->SetBaseConfiguration(2200, 50, 2, 1000, 0, 0, 0, TVec3(0, -0.5f, 1), TVec3(0, 0, 1), 0);
        tan = Configure("StationTanningBed");
        // The configured working time of 1 does not last: a customer arriving on a bed replaces it
        // with its own tanning time.
        tan->SetBaseConfiguration(1, 0, 2, 0, 0, 0, 0, TVec3(0, 0, 1), TVec3(0, 0, 1), 0);
        props.heroine = &heroine;
    }

    // The name is stored under the station's Entity address, since that is the type the trace
    // looks senders up by; the cast keeps the key right for a class with several bases. The caller
    // owns the station, while props lists it by bare pointer.
    template <class T>
    std::unique_ptr<T> Make(const char* name) {
        auto station = std::make_unique<T>(&props);
        trace.names[static_cast<Entity*>(station.get())] = name;
        station->SetUpgradeState(1);
        station->SetPosition(TVec3(400, 300, 1));
        props.stations.push_back(station.get());
        return station;
    }
    // Type 0 is traced as "cold" and any other number as "hot", so a test that passes neither 0
    // nor 1 would get a misleading name in its trace.
    StoneMassagePot* Pot(int type) {
        auto* pot = new StoneMassagePot(&props, type);
        trace.names[static_cast<Entity*>(pot)] = type == 0 ? "cold" : "hot";
        return pot;
    }
    // Customer and heroine at the station: it asks the customer for its game.
    void Serve(Station& station, FakeCustomer& c) {
        // The order matters to the trace: message 5 brings the customer, message 1 the heroine.
        // With both present the station sends 7 to the heroine and 11 to the customer, and is then
        // ready for a pot or button.
        From(&station, &c, 5);
        From(&station, &heroine, 1);
    }

    // Declared before spaHost and the figures, so it is destroyed after them; spaHost.host points
    // at it for that whole time.
    PropHost props;
    PropSpa spaHost;
    FakeWorker heroine;
    TanningCustomer customer;
    TanningCustomer other;
    StationKindConfig* stone = nullptr;
    StationKindConfig* tan = nullptr;
};

// Two stations hear about the same pot, but just the one with customer and heroine may take it.
// The idle one is asked first, so its refusal cannot be explained by the pot being taken already.
TEST_F(StoneMassageTanningBedTest, OnlyAReadyStoneMassageTakesThePotAndWorksWithIt) {
    auto massage = Make<StationStoneMassage>("stone");
    auto idle = Make<StationStoneMassage>("idle");
    StoneMassagePot* cold = Pot(0);
    StoneMassagePot* hot = Pot(1);
    Serve(*massage, customer);
    EXPECT_EQ(trace.Take(), (Lines{"veza<7 stone", "c<11 stone", "reminder 4 stone"}));
    EXPECT_TRUE(massage->IsReadyForItem());
    EXPECT_FALSE(idle->IsReadyForItem());

    // The minigame's broadcast: every station hears it, the idle one and
    // the one without worker refuse it.
    EXPECT_FALSE(Deliver(idle.get(), hot, 12));
    EXPECT_TRUE(Deliver(massage.get(), hot, 12));
    EXPECT_TRUE(InState(massage.get(), *StateStationWorking::Instance()));
    EXPECT_EQ(massage->GetPotItem(), hot);
    // Message 12 marks the pot as a direct hit and message 13 takes the mark away; the next test
    // checks the other half with a cold pot.
    EXPECT_TRUE(hot->IsDirectHit());
    EXPECT_EQ(idle->GetPotItem(), nullptr);
    EXPECT_EQ(trace.Take(), (Lines{"c<13 hot", "c<2 stone", "veza<2 stone", "reminder 5 stone"}));
    // A pot that comes while it works changes nothing.
    EXPECT_FALSE(Deliver(massage.get(), cold, 13));
    EXPECT_EQ(massage->GetPotItem(), hot);

    // The hot pot's particles a little lower, its sound once.
    ASSERT_EQ(props.particles.count(massage->GetWorkingParticles()), 1u);
    // The hot pot adds 0.1 to the configured -0.5, and the picture is 80 high: 300 + (-0.4 * 80) =
    // 268. Without the addition the particles would sit at 260.
    EXPECT_EQ(props.particles[massage->GetWorkingParticles()], TVec3(400, 300 + (-0.5f + 0.1f) * 80, 1));
    EXPECT_EQ(props.soundRequests.back(), "audio/sfx/core/core_stonemassage_hot.ogg");
    EXPECT_FALSE(massage->LoopsWorkingSound());

    // One millisecond past the configured 2200. The tanning test below shows that reaching the
    // exact time is not yet enough to end the work.
    timer.Advance(2201);
    massage->Update();
    // The stone massage goes on to its post-work state, where the heroine gets message 4 and the
    // customer 3. The tanning bed ends in the idle state instead.
    EXPECT_TRUE(InState(massage.get(), *StateStationPostWork::Instance()));
    EXPECT_EQ(trace.Take(), (Lines{"tutorial 47 stone", "c<3 stone", "veza<4 stone"}));
}

TEST_F(StoneMassageTanningBedTest, AnInnerStonesPotWorksWeakerWithItsOwnParticles) {
    auto massage = Make<StationStoneMassage>("stone");
    StoneMassagePot* cold = Pot(0);
    Serve(*massage, customer);
    // Set to true beforehand, so that the false expected below can come from message 13 alone and
    // not from the pot's starting value.
    cold->SetDirectHit(true);
    EXPECT_TRUE(Deliver(massage.get(), cold, 13));
    EXPECT_FALSE(cold->IsDirectHit());
    EXPECT_EQ(massage->GetWorkingSoundName(), TString("core_stonemassage_cold"));
    EXPECT_TRUE(massage->GetWorkingParticles()->GetScript() != nullptr);
    EXPECT_EQ(props.soundRequests.back(), "audio/sfx/core/core_stonemassage_cold.ogg");
}

TEST_F(StoneMassageTanningBedTest, DuringATutorialTheStoneMassageWorksFiveSecondsAndReportsItsSteps) {
    props.tutorial = true;
    auto massage = Make<StationStoneMassage>("stone");
    // Drops whatever making the station traced, so the next comparison starts at the customer's
    // arrival.
    trace.Take();
    From(massage.get(), &customer, 5);
    EXPECT_EQ(trace.Take(), (Lines{"tutorial 40 stone", "tutorial 41 stone"}));
    From(massage.get(), &heroine, 1);
    EXPECT_EQ(trace.Take(), (Lines{"tutorial 43 stone", "tutorial 42 stone", "veza<7 stone", "c<11 stone",
                                   "reminder 4 stone"}));
    // The tutorial's 5000 ms replace the configured 2200 for as long as the host reports a
    // tutorial. The flag is read when the time is asked for: two lines on, the same station
    // answers 2200 again.
    EXPECT_EQ(massage->GetWorkingTime(), 5000);
    props.tutorial = false;
    EXPECT_EQ(massage->GetWorkingTime(), 2200);
}

TEST_F(StoneMassageTanningBedTest, PotsKeepACostPerTypeAndAnyOtherTypeMatchesNothing) {
    // Costs are static and outlive this test, so both are saved here and put back in its last two
    // lines; otherwise tests running later would see 6 and 7.5.
    const float before[2] = {StoneMassagePot::GetCost(0), StoneMassagePot::GetCost(1)};
    // The first two tables set the cost of their own type. The third has no type and becomes -1,
    // the fourth has the unknown type 4; their costs of 9 and 11 are stored nowhere, and GetCost
    // answers 0 for both.
    for (const char* text : {"t = {type = 0, cost = 6}", "t = {type = 1, cost = 7.5}", "t = {cost = 9}",
                             "t = {type = 4, cost = 11}"}) {
        Run(text);
        std::unique_ptr<TLuaTable> t(script->GetGlobalTable("t"));
        StoneMassagePot::CreateFromScript(t.get());
    }
    ASSERT_EQ(props.pots.size(), 4u);
    EXPECT_EQ(StoneMassagePot::GetCost(0), 6.0f);
    EXPECT_EQ(StoneMassagePot::GetCost(1), 7.5f);
    EXPECT_EQ(StoneMassagePot::GetCost(-1), 0.0f);
    EXPECT_EQ(StoneMassagePot::GetCost(4), 0.0f);
    EXPECT_EQ(props.pots[2]->GetType(), -1);
    // A pot of unknown type still gets a picture name, and the fixture supplies that file, so
    // making such a pot ends in a log line rather than a failed load.
    EXPECT_EQ(StoneMassagePot::TextureName(-1), TString("test/missing"));
    EXPECT_TRUE(log.Contains("StoneMassagePot: type -1 is neither cold (0) nor hot (1)"));
    EXPECT_TRUE(log.Contains("StoneMassagePot: type 4 is neither"));
    // Hidden props with their type's glow colour.
    for (StoneMassagePot* pot : props.pots) EXPECT_FALSE(pot->IsSpriteVisible());
    EXPECT_EQ(props.glowColours[0], TVec4(0.54f, 0.56f, 0.9f, 1.0f));
    EXPECT_EQ(props.glowColours[1], TVec4(0.93f, 0.05f, 0.2f, 1.0f));
    ASSERT_EQ(props.glowColours.size(), 4u);
    // An unknown type glows in fully transparent black, so its request is still counted but shows
    // nothing.
    EXPECT_EQ(props.glowColours[2], TVec4(0, 0, 0, 0));
    StoneMassagePot::SetCost(0, before[0]);
    StoneMassagePot::SetCost(1, before[1]);
}

// The tanning time belongs to the station kind, not to one bed. The first customer sets 3000 for
// both beds; the second, lying down elsewhere, then raises it to 5000 for the first customer too.
TEST_F(StoneMassageTanningBedTest, TheLatestCustomerOnAnyBedSetsEveryBedsTanningTime) {
    auto first = Make<StationTanningBed>("bed1");
    auto second = Make<StationTanningBed>("bed2");
    customer.tanningTime = 3000;
    From(first.get(), &customer, 5);
    EXPECT_EQ(first->GetWorkingTime(), 3000);
    EXPECT_EQ(second->GetWorkingTime(), 3000);
    other.tanningTime = 5000;
    From(second.get(), &other, 5);
    EXPECT_EQ(first->GetWorkingTime(), 5000);
    EXPECT_EQ(second->GetWorkingTime(), 5000);
    // The lying pictures show the customers.
    EXPECT_TRUE(first->GetTanningCustomer()->IsSpriteVisible());
    EXPECT_TRUE(first->GetTanningCustomerBack()->IsSpriteVisible());
    EXPECT_EQ(first->GetTanningAnimation(), TString("Jacuzzi"));
}

TEST_F(StoneMassageTanningBedTest, TheHeroineGoesOnWhileTheCustomerTansAndItWaitsInItsRobeAfterwards) {
    auto bed = Make<StationTanningBed>("bed");
    auto* low = new TanningBedButton(&props, 0);
    trace.names[static_cast<Entity*>(low)] = "low";
    customer.tanningTime = 3000;
    trace.Take();
    Serve(*bed, customer);
    EXPECT_EQ(trace.Take(), (Lines{"c hidden", "veza<7 bed", "c<11 bed"}));
    EXPECT_TRUE(bed->IsReadyForItem());

    EXPECT_TRUE(Deliver(bed.get(), low, 15));
    EXPECT_EQ(bed->GetButtonItem(), low);
    EXPECT_TRUE(InState(bed.get(), *StateStationWorking::Instance()));
    // With the massage the heroine gets message 2 and stays for the work. Here she is released at
    // the press and gets 5, while the customer alone gets 2.
    EXPECT_EQ(trace.Take(), (Lines{"c<14 low", "c<2 bed", "veza walks on or idles", "veza<5 bed"}));

    // At exactly 3000 ms the bed still works and the extra millisecond ends it: the time has to be
    // exceeded, not just reached.
    timer.Advance(3000);
    bed->Update();
    EXPECT_TRUE(InState(bed.get(), *StateStationWorking::Instance()));
    timer.Advance(1);
    bed->Update();
    EXPECT_TRUE(InState(bed.get(), *StateStationIdle::Instance()));
    // The customer is set waiting, made visible and put in its robe before message 3 reaches it,
    // so by the time it reacts it is a standing figure again.
    EXPECT_EQ(trace.Take(), (Lines{"c waits", "c shown", "c Robed_Static", "c<3 bed", "veza<4 bed"}));
    EXPECT_FALSE(bed->GetTanningCustomer()->IsSpriteVisible());
    EXPECT_FALSE(bed->GetTanningCustomerBack()->IsSpriteVisible());
}

// Message 6 reserves the bed, 5 means the customer is there and 2 that it leaves. The figure is
// hidden on 5 alone; hiding it on 6 would make a customer vanish while still walking.
TEST_F(StoneMassageTanningBedTest, OnlyACustomerThatArrivedLiesInTheBedAndOneLeavingEarlyGetsUp) {
    auto bed = Make<StationTanningBed>("bed");
    trace.Take();
    // Reserved on its way: it still walks.
    From(bed.get(), &customer, 6);
    EXPECT_FALSE(bed->GetTanningCustomer()->IsSpriteVisible());
    EXPECT_EQ(trace.Take(), Lines{});
    From(bed.get(), &customer, 5);
    EXPECT_TRUE(bed->GetTanningCustomer()->IsSpriteVisible());
    EXPECT_EQ(trace.Take(), Lines{"c hidden"});
    // It walks away before its turn.
    From(bed.get(), &customer, 2);
    EXPECT_EQ(bed->GetCustomer(), nullptr);
    EXPECT_FALSE(bed->GetTanningCustomer()->IsSpriteVisible());
    EXPECT_FALSE(bed->GetTanningCustomerBack()->IsSpriteVisible());
    // Leaving early shows the figure again without the waiting and the robe pose that follow a
    // finished tan.
    EXPECT_EQ(trace.Take(), Lines{"c shown"});
}

}  // namespace
}  // namespace stationtest
