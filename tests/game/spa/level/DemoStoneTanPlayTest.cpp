// The demo level's stone massage and tanning bed played headless (and every
// station's panel closed by a right press): a customer
// seated at the station, the heroine called, the customer's message 11
// starting the station's minigame over the level, the frame clock moving
// the mercury or the gauge to a chosen place, the press, and the service run
// to its end. The pictures keep their pixels, so bars and stones have their
// demo sizes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "DemoLevelTest.h"
#include "game/core/activities/ActivityManager.h"
#include "game/core/entities/MessageDispatcher.h"
#include "game/spa/customers/CustomerKinds.h"
#include "game/spa/customers/CustomerLevel.h"
#include "game/spa/customers/CustomerStates.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/stations/StationMassageTable.h"
#include "game/spa/stations/StationMinigameGauge.h"
#include "game/spa/stations/StationStates.h"
#include "game/spa/stations/StationStoneMassage.h"
#include "game/spa/stations/StationTanningBed.h"
#include "game/spa/stations/StationTreatmentTable.h"
#include "game/spa/stations/StoneMassageBar.h"
#include "game/spa/stations/StoneMassageMinigame.h"
#include "game/spa/stations/StoneMassagePot.h"
#include "game/spa/stations/TanningBedButton.h"
#include "game/spa/stations/TanningBedMinigame.h"
#include "game/spa/workers/Veza.h"
#include "game/spa/workers/WorkerStates.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TDeviceTextureData.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"

using namespace QVR::Tovereld2;

namespace {

class DemoStoneTanPlayTest : public DemoLevelPlayTest {
protected:
    DemoStoneTanPlayTest() { TDeviceTextureData::Install(); }
    ~DemoStoneTanPlayTest() override {
        game.activities.reset();
        SetTextureDataFactory(nullptr);
    }

    template <class T>
    T* Find() {
        for (Station* s : level->GetRegistry().GetStations())
            if (s->IsA(T::ClassId())) return static_cast<T*>(s);
        return nullptr;
    }
    // A customer wanting the station's kind, seated there as a drop seats it.
    Customer* Seat(Station& station, int hearts) {
        auto* customer = new CustomerCowBoy(level->GetCustomerLevel());
        level->GetRegistry().AddCustomer(customer);
        customer->SetHearts(hearts);
        customer->SetHeartBonus(1);
        // Hearts change only by the service here.
        customer->SetPatienceRates(0, 0);
        customer->SetTanningTime(3000);
        customer->GetStateMachine().ChangeState(StateCustomerWaiting::Instance());
        customer->SetWishedKind(station.GetKind());
        customer->SetStation(&station);
        customer->ShowArrivalPosture();
        level->GetCustomerLevel().GetDispatcher().Send(0, customer, customer, Customer::kMsgSeated,
                                                       reinterpret_cast<intptr_t>(&station));
        return customer;
    }
    // The player calls the heroine to the station (the station's press
    // without its picture test: headless pictures keep no alpha).
    void CallHeroine(Station& station) {
        level->GetCustomerLevel().GetDispatcher().Send(0, static_cast<QVR::Core::Entity*>(&station),
                                                       level->GetRegistry().GetVeza(), 0);
    }
    // The heroine is called and the customer's game comes up over the level,
    // where the player sees it.
    template <class G>
    G* CallHeroineForGame(Station& station) {
        CallHeroine(station);
        if (!Play([&] { return game.activities->GetOverlayActivity() != nullptr; })) {
            ADD_FAILURE() << "no game came up";
            return nullptr;
        }
        SeePanel();
        return dynamic_cast<G*>(game.activities->GetOverlayActivity());
    }
    // The ending press, on the game's background; the level offers it to
    // the game first.
    void PressBackground(StationMinigameActivity& minigame) {
        QVR::Core::Entity* background = minigame.GetBackground();
        const TRect r = background->GetSprite()->GetBounds(background->GetParentWorldTransform(), 0);
        level->OnMouseDown(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
};

// The red and blue of the middle of an entity's picture.
struct Tone {
    int red = 0, blue = 0, spread = 0;  // spread: the strongest channel less the weakest
};
Tone MiddleTone(QVR::Core::Entity& entity) {
    Tone tone;
    std::shared_ptr<TTexture> texture = entity.GetSprite() ? entity.GetSprite()->GetTexture() : nullptr;
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (!texture || !texture->Lock(&pixels, &pitch)) return tone;
    const uint32_t p = pixels[(texture->GetHeight() / 2) * static_cast<unsigned>(pitch) + texture->GetWidth() / 2];
    texture->Unlock();
    const int b = p & 0xff, g = p >> 8 & 0xff, r = p >> 16 & 0xff;
    tone.red = r;
    tone.blue = b;
    tone.spread = std::max({r, g, b}) - std::min({r, g, b});
    return tone;
}

struct StoneCase {
    int key;             // the stone under the mercury's top
    float mercury;       // the column's level there
    bool ownStone;       // message 12 (else 13)
    int pot;             // 0 the level's first pot (cold), 1 its second (hot)
};

TEST_F(DemoStoneTanPlayTest, TheThermometerPicksAPotByTheStoneUnderTheMercury) {
    ASSERT_TRUE(StartLevel());
    auto* massage = Find<StationStoneMassage>();
    ASSERT_NE(massage, nullptr);
    const std::vector<StoneMassagePot*> pots = level->GetRegistry().GetStoneMassagePots();
    ASSERT_EQ(pots.size(), 2u);
    ASSERT_EQ(pots[0]->GetType(), StoneMassagePot::kCold);
    EXPECT_EQ(StoneMassagePot::GetCost(StoneMassagePot::kHot), 7.0f);

    const StoneCase cases[] = {
        {0, 0.875f, true, 1}, {4, 0.625f, false, 1}, {3, 0.375f, false, 0}, {2, 0.125f, true, 0}};
    int ownSpread[2] = {}, innerSpread[2] = {};
    for (const StoneCase& c : cases) {
        SCOPED_TRACE(c.key);
        massage->Reset();
        Customer* customer = Seat(*massage, 2);
        auto* minigame = CallHeroineForGame<StoneMassageMinigame>(*massage);
        ASSERT_NE(minigame, nullptr) << log.Text();
        ASSERT_NE(minigame->GetBar(), nullptr);
        EXPECT_EQ(minigame->GetOptions().size(), 2u);
        EXPECT_EQ(minigame->GetOptions().at(2), pots[0]);
        EXPECT_EQ(minigame->GetOptions().at(0), pots[1]);
        ASSERT_TRUE(massage->IsReadyForItem());

        // The clock moves the mercury to the stone; the arrow follows its top.
        auto* column = static_cast<StationMinigameBarGauge*>(minigame->GetBar()->GetGauge());
        ASSERT_TRUE(Play([&] { return std::fabs(column->GetLevel() - c.mercury) < 0.02f; }));
        EXPECT_EQ(minigame->GetBar()->GetGaugeSlot(), c.key);
        EXPECT_EQ(minigame->GetArrow()->GetPosition().y, minigame->GetBar()->GetMarkerPosition().y);

        StoneMassagePot* pot = pots[static_cast<size_t>(c.pot)];
        const bool wished = pot->GetType() == customer->GetStonePreference();
        // The stone's colour tells what it gives: red the hot pot, blue the
        // cold one, strong at the pot's own stone, pale at an inner one.
        const Tone tone = MiddleTone(*minigame->GetBar()->GetStone(c.key));
        if (pot->GetType() == StoneMassagePot::kHot)
            EXPECT_GT(tone.red, tone.blue);
        else
            EXPECT_GT(tone.blue, tone.red);
        (c.ownStone ? ownSpread : innerSpread)[pot->GetType()] = tone.spread;
        PressBackground(*minigame);
        const char* label = wished ? (c.ownStone ? "stationminigame_result_good" : "stationminigame_result_normal")
                                   : "stationminigame_result_bad";
        EXPECT_EQ(minigame->GetResultText(), TString(label));
        EXPECT_EQ(massage->GetPotItem(), pot);
        EXPECT_EQ(pot->IsDirectHit(), c.ownStone);
        EXPECT_TRUE(massage->GetStateMachine().IsInState(*StateStationWorking::Instance()));
        EXPECT_EQ(massage->GetWorkingSoundName(),
                  TString(pot->GetType() == 0 ? "core_stonemassage_cold" : "core_stonemassage_hot"));
        // Hearts by the wish: +1, +1 on the pot's own stone, +1 bonus;
        // else -1, -2 on its own stone.
        const int expected = wished ? 2 + 1 + (c.ownStone ? 1 : 0) + 1 : 2 - (c.ownStone ? 2 : 1);
        EXPECT_EQ(customer->GetHearts(), expected);
        EXPECT_TRUE(customer->GetStateMachine().IsInState(*StateCustomerServing::Instance()));
        EXPECT_FLOAT_EQ(customer->GetItemCharge(), StoneMassagePot::GetCost(pot->GetType()));

        // The service runs to its end.
        ASSERT_TRUE(Play([&] { return !massage->GetStateMachine().IsInState(*StateStationWorking::Instance()); }));
        EXPECT_EQ(game.activities->GetOverlayActivity(), nullptr);
        EXPECT_TRUE(customer->GetStateMachine().IsInState(*StateCustomerWaiting::Instance()));
        level->RemoveEntity(customer);
    }
    for (int type : {0, 1}) EXPECT_GT(ownSpread[type], innerSpread[type]) << "type " << type;
}

TEST_F(DemoStoneTanPlayTest, APressWithTheMercuryOverNoStoneIsIgnored) {
    ASSERT_TRUE(StartLevel());
    auto* massage = Find<StationStoneMassage>();
    ASSERT_NE(massage, nullptr);
    Seat(*massage, 3);
    auto* minigame = CallHeroineForGame<StoneMassageMinigame>(*massage);
    ASSERT_NE(minigame, nullptr) << log.Text();
    // The top stone taken away: its place shows no stone.
    minigame->GetBar()->GetStone(0)->SetPosition(TVec3(0, -1000, 1));
    auto* column = static_cast<StationMinigameBarGauge*>(minigame->GetBar()->GetGauge());
    ASSERT_TRUE(Play([&] { return std::fabs(column->GetLevel() - 0.875f) < 0.02f; }));
    column->SetSpeed(0);
    ASSERT_EQ(minigame->GetBar()->GetGaugeSlot(), 1);
    PressBackground(*minigame);
    EXPECT_EQ(game.activities->GetOverlayActivity(), minigame);
    EXPECT_EQ(minigame->GetResultText(), TString());
    EXPECT_EQ(massage->GetPotItem(), nullptr);
    EXPECT_TRUE(massage->IsReadyForItem());
}

TEST_F(DemoStoneTanPlayTest, TheCustomerTansWhileTheHeroineGoesOnAndThenWaitsInItsRobe) {
    ASSERT_TRUE(StartLevel());
    auto* bed = Find<StationTanningBed>();
    auto* massage = Find<StationStoneMassage>();
    ASSERT_NE(bed, nullptr) << level->GetRegistry().GetStations().size() << log.Text();
    ASSERT_NE(massage, nullptr);
    Veza* veza = level->GetRegistry().GetVeza();
    ASSERT_NE(veza, nullptr);
    ASSERT_EQ(level->GetRegistry().GetTanningBedButtons().size(), 3u);

    struct TanCase {
        int slot;         // 0 low (the cowboy's wish), 1 medium (he dislikes it)
        bool queued;      // the heroine has somewhere else to go
    };
    for (const TanCase& c : {TanCase{0, false}, TanCase{1, true}}) {
        SCOPED_TRACE(c.slot);
        bed->Reset();
        Customer* customer = Seat(*bed, 3);
        EXPECT_EQ(bed->GetWorkingTime(), 3000);
        EXPECT_TRUE(bed->GetTanningCustomer()->IsSpriteVisible());
        auto* minigame = CallHeroineForGame<TanningBedMinigame>(*bed);
        ASSERT_NE(minigame, nullptr) << log.Text();
        ASSERT_EQ(minigame->GetOptions().size(), 3u);
        TanningBedButton* button = minigame->GetOptions().at(c.slot);
        if (c.queued) CallHeroine(*massage);

        StationMinigameBar* bar = minigame->GetBar();
        const float x = bar->GetSlotPosition(c.slot).x;
        ASSERT_TRUE(Play([&] { return std::fabs(bar->GetGaugePosition().x - x) < 15; }));
        PressBackground(*minigame);
        const bool wished = button->GetLevel() == customer->GetWantedTanLevel();
        EXPECT_EQ(minigame->GetResultText(),
                  TString(wished ? "stationminigame_result_good" : "stationminigame_result_bad"));
        EXPECT_EQ(bed->GetButtonItem(), button);
        EXPECT_TRUE(bed->GetStateMachine().IsInState(*StateStationWorking::Instance()));
        EXPECT_EQ(bed->GetTimerDuration(), 3000u);
        EXPECT_EQ(customer->GetHearts(), wished ? 3 : 2);
        // Free while the customer tans: on to the next place, or idle here.
        EXPECT_TRUE(veza->GetStateMachine().IsInState(c.queued ? static_cast<QVR::Core::State<Worker>&>(
                                                                     *WorkerWalking::Instance())
                                                               : *WorkerIdle::Instance()));

        ASSERT_TRUE(Play([&] { return !bed->GetStateMachine().IsInState(*StateStationWorking::Instance()); }));
        EXPECT_TRUE(customer->GetStateMachine().IsInState(*StateCustomerWaiting::Instance()));
        EXPECT_FALSE(bed->GetTanningCustomer()->IsSpriteVisible());
        EXPECT_TRUE(customer->GetBody()->IsVisible());
        EXPECT_EQ(customer->GetBodyAnimation(), TString("Robed_Static"));
        level->RemoveEntity(customer);
        massage->Reset();
    }
}

// A right press while a station's panel is open closes the panel, and the
// heroine, waiting there for its result, lets go of the station: its customer
// stays, nobody works it, and a call brings her back with a fresh panel,
// whose result starts the service. No station is left waiting for a panel
// that has gone.
TEST_F(DemoStoneTanPlayTest, ARightPressOverAPanelLetsGoOfTheStationAndACallBringsThePanelBack) {
    ASSERT_TRUE(StartLevel());
    Veza* veza = level->GetRegistry().GetVeza();
    for (Station* station : std::vector<Station*>{Find<StationMassageTable>(), Find<StationTreatmentTable>(),
                                                  Find<StationStoneMassage>(), Find<StationTanningBed>()}) {
        ASSERT_NE(station, nullptr);
        SCOPED_TRACE(station->GetKind());
        Customer* customer = Seat(*station, 3);
        ASSERT_NE(CallHeroineForGame<StationMinigameActivity>(*station), nullptr) << log.Text();
        level->OnMouse2(TPoint{5, 5});
        ASSERT_TRUE(Play([&] { return game.activities->GetOverlayActivity() == nullptr; }));
        EXPECT_EQ(station->GetCustomer(), customer);
        EXPECT_EQ(station->GetWorker(), nullptr);
        EXPECT_TRUE(station->GetStateMachine().IsInState(*StateStationIdle::Instance()));
        EXPECT_TRUE(veza->GetStateMachine().IsInState(*WorkerIdle::Instance()));

        auto* again = CallHeroineForGame<StationMinigameActivity>(*station);
        ASSERT_NE(again, nullptr) << "the station is stuck";
        // One press a round (the massage has three).
        for (int press = 0; press < 3 && game.activities->GetOverlayActivity() == again &&
                            !station->GetStateMachine().IsInState(*StateStationWorking::Instance());
             ++press)
            PressBackground(*again);
        EXPECT_TRUE(station->GetStateMachine().IsInState(*StateStationWorking::Instance()));
        ASSERT_TRUE(Play([&] { return !station->GetStateMachine().IsInState(*StateStationWorking::Instance()); }));
        level->RemoveEntity(customer);
        station->Reset();
    }
}

}  // namespace
