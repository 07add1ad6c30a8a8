// The demo spa level's treatment table, massage table and treatment chair
// played headless: a customer seated at the station, the heroine sent there,
// the station's game run from the customer's message 11 to the end of the
// service with a stepped clock, and the customer's hearts and bill, the
// station's pictures, particles and working time checked against the verdict.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DemoLevelTest.h"
#include "game/core/activities/ActivityManager.h"
#include "game/core/entities/MessageDispatcher.h"
#include "game/core/object/CheatMode.h"
#include "game/core/profiles/GameUserData.h"
#include "game/spa/customers/CustomerKinds.h"
#include "game/spa/customers/CustomerLevel.h"
#include "game/spa/customers/CustomerStates.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/props/Treatment.h"
#include "game/spa/stations/BodyWrapMinigame.h"
#include "game/spa/stations/MassageTableMinigame.h"
#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationKindConfig.h"
#include "game/spa/stations/StationMassageTable.h"
#include "game/spa/stations/StationMinigameBar.h"
#include "game/spa/stations/StationMinigameGauge.h"
#include "game/spa/stations/StationStates.h"
#include "game/spa/stations/StationTreatmentTable.h"
#include "game/spa/workers/Veza.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TParticleCollection.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "support/FakeTimer.h"

using namespace QVR::Tovereld2;
using QVR::Core::CheatMode;

namespace {

// Serves both as the stop condition handed to Play and as the check that a service is running; it
// looks for the working state itself, not for a timer or a picture.
bool Working(Station* s) { return s->GetStateMachine().IsInState(*StateStationWorking::Instance()); }

// A typical test runs StartLevel, Serve, StartedGame, a gauge move and PressGame, then plays on
// until the station is no longer working. The order matters: the game exists only after Serve has
// brought customer and heroine to the station, and the press takes its result from wherever the
// gauge stands at that moment.
class DemoTableStationsTest : public DemoLevelPlayTest {
protected:
    // The heroine gives the massages: a hired massage helper leaves.
    void DismissMassageHelper() {
        // Works whether or not the level has a helper. The update after the removal lets the level
        // finish it before the registry is asked again. A failing assertion here leaves this
        // function alone, and the calling test carries on.
        if (auto* helper = level->GetRegistry().GetMassageHelper()) {
            level->QVR::Core::BaseActivity::RemoveEntity(helper);
            level->Update();
        }
        ASSERT_EQ(level->GetRegistry().GetMassageHelper(), nullptr);
    }

    // Gives the first station of the kind in registry order, or null if the level has none, so
    // callers check the result before using it. A table added later by script does not replace the
    // one already found.
    Station* Find(int kind) {
        for (Station* s : level->GetRegistry().GetStations())
            if (s->GetKind() == kind) return s;
        return nullptr;
    }

    // A customer seated at the station as a drop seats it, and the heroine
    // sent there as a click sends her; played until the station asks its
    // customer for the game (the level then holds it) or works.
    Customer* Serve(Station* station, const std::function<void(Customer&)>& tastes = nullptr) {
        // Tastes are applied before the customer enters the registry, so they hold before it can
        // settle on a treatment. Kind, station and posture are set before the seated message,
        // which carries the station pointer as an integer. The result of Play is dropped: a
        // customer comes back even if the station never got going, so the caller has to check for
        // a game or for work.
        CustomerLevel& floor = level->GetCustomerLevel();
        auto* customer = new CustomerCowBoy(floor);
        if (tastes) tastes(*customer);
        // From here on the customer is left to the level; the tests never delete it.
        level->GetRegistry().AddCustomer(customer);
        customer->GetStateMachine().ChangeState(StateCustomerWaiting::Instance());
        customer->SetWishedKind(station->GetKind());
        customer->SetStation(station);
        customer->ShowArrivalPosture();
        floor.GetDispatcher().Send(0, customer, customer, Customer::kMsgSeated, reinterpret_cast<intptr_t>(station));
        // The station is the sender here, which is how the heroine learns where to go.
        floor.GetDispatcher().Send(0, station, level->GetRegistry().GetVeza(), 0);
        Play([&] { return level->GetStationMinigame() != nullptr || Working(station); });
        return customer;
    }

    // The game the level started as its overlay at its next frame, once the
    // player has seen it.
    template <class T>
    T* StartedGame() {
        // Null means that no game was asked for, that no overlay came up, or that the overlay is
        // another type of game than T. Callers assert on the pointer before touching it.
        if (!level->GetStationMinigame()) return nullptr;
        level->Update();
        SeePanel();
        return dynamic_cast<T*>(game.activities->GetOverlayActivity());
    }

    // Steps the clock (5 ms at a time) until the gauge is over the slot.
    static bool DriveGaugeTo(StationMinigameBar& bar, int slot, FakeTimer& timer) {
        // The slot is tested before the clock moves, so a gauge already in place stays where it
        // is. The limit of 2000 steps of 5 ms gives 10 seconds of game time, after which the
        // result is false instead of an endless loop. The gauge alone is updated, so the level
        // plays no frames meanwhile.
        for (int i = 0; i < 2000; ++i) {
            if (bar.GetGaugeSlot() == slot) return true;
            timer.Advance(5);
            bar.GetGauge()->Update();
        }
        return false;
    }

    // A press on the game's background, as the level hands it on.
    void PressGame(QVR::Tovereld2::StationMinigameActivity& minigame) {
        // The point pressed is the same whichever option is wanted; the position of the gauge
        // makes the choice. Going through the level's own mouse handler also tests that the level
        // passes the press to the running game.
        const TVec3 p = minigame.GetBackgroundPosition();
        level->OnMouseDown(TPoint{static_cast<int>(p.x), static_cast<int>(p.y)});
    }
};

// The pictures the bar shows in its slots, by name.
std::multiset<std::string> OptionNames(const BodyWrapMinigame& minigame) {
    // A multiset ignores which slot holds which picture but still counts duplicates. A missing or
    // unknown picture is entered as "?", so it makes the comparison fail instead of vanishing from
    // it.
    std::multiset<std::string> names;
    for (const auto& [slot, option] : minigame.GetBar()->GetOptions()) {
        const std::shared_ptr<TTexture> shown = option->GetSprite() ? option->GetSprite()->GetTexture() : nullptr;
        std::string name = "?";
        // Pictures are recognised by comparing texture pointers, which relies on TTexture::Get
        // handing back the same object for the same name.
        for (const char* n : {"mud", "chocolate", "citric", "butter", "seaweed", "aloe"})
            if (shown && shown == TTexture::Get(TString("common/stations/minigames/bodywrap/") + n)) name = n;
        names.insert(name);
    }
    return names;
}

// Returns the first slot found with a jar of this type, or -1 if none is offered. Check for -1
// before using the result as a key into the options.
int SlotOfType(const BodyWrapMinigame& minigame, unsigned type) {
    for (const auto& [slot, jar] : minigame.GetOptions())
        if (jar->GetType() == type) return slot;
    return -1;
}

}  // namespace

// Each case starts a fresh level and follows one jar from the offer to the bill. The customer
// wishes for type 1 throughout, so choosing type 1 gives the good verdict and choosing type 2 the
// bad one, while the stock decides which pictures and which jar stand for a type.
TEST_F(DemoTableStationsTest, BodyWrapOffersTheSpasJarsAndTheChosenOneWrapsTheCustomer) {
    struct Case {
        const char* name;
        std::vector<int> stock;  // treatment stocks of types 0 to 2
        const char* extraJars;   // level script run after the floor is built
        int removePlain;         // the plain jar of this type leaves first (-1: none)
        unsigned choose;         // the type the gauge is stopped on
        std::multiset<std::string> options;
        const char* verdict;
    };
    // With three butters in stock the floor holds three plain jars and a stocked one, four in all,
    // and type 1 shows as butter. In the last case the plain jar of type 1 leaves, three remain,
    // and the same stocked jar shows as citric.
    const Case cases[] = {
        {"basic jars, the wish", {0, 0, 0}, "", -1, 1, {"mud", "citric", "seaweed"}, "stationminigame_result_good"},
        {"basic jars, another", {0, 0, 0}, "", -1, 2, {"mud", "citric", "seaweed"}, "stationminigame_result_bad"},
        {"a stocked butter", {0, 3, 0}, "", -1, 1, {"mud", "butter", "seaweed"}, "stationminigame_result_good"},
        {"two stocked butters", {0, 3, 0}, "Treatment{ type = 1, enhanced = true, cost = 30, x = 360, y = 520 }", -1,
         1, {"mud", "butter", "seaweed"}, "stationminigame_result_good"},
        // Three jars or fewer show the basic pictures, a stocked jar too.
        {"three jars, one stocked", {0, 3, 0}, "", 1, 1, {"mud", "citric", "seaweed"}, "stationminigame_result_good"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stock has to be in the record before StartLevel, because the level puts out its
        // stocked jars from it.
        for (int t = 0; t < 3; ++t) game.record.treatmentStock[t] = static_cast<uint32_t>(c.stock[static_cast<size_t>(t)]);
        ASSERT_TRUE(StartLevel());
        if (*c.extraJars) Gui(c.extraJars);
        if (c.removePlain >= 0) {
            // IsAvailable tells a stocked jar from a plain one, so the stocked jar of the same
            // type stays on the floor.
            for (Treatment* jar : level->GetRegistry().GetTreatments())
                if (static_cast<int>(jar->GetType()) == c.removePlain && !jar->IsAvailable())
                    level->QVR::Core::BaseActivity::RemoveEntity(jar);
            level->Update();
        }
        auto* table = dynamic_cast<StationTreatmentTable*>(Find(Station::kTreatmentTable));
        ASSERT_NE(table, nullptr);
        // A copy, taken after the removal is complete, so the search below works on a fixed list.
        const std::vector<Treatment*> jars = level->GetRegistry().GetTreatments();
        // The first stocked jar of the chosen type, else its plain jar.
        Treatment* expectedJar = nullptr;
        // Two passes give stocked jars priority over plain ones wherever they stand in the list.
        // With two stocked butters the earlier one is expected; the second pass changes nothing
        // once a jar has been found.
        for (Treatment* jar : jars)
            if (jar->GetType() == c.choose && jar->IsAvailable() && !expectedJar) expectedJar = jar;
        for (Treatment* jar : jars)
            if (jar->GetType() == c.choose && !expectedJar) expectedJar = jar;

        // The customer likes type 1 only, so its wish bubble shows butter/citric.
        Customer* customer = Serve(table, [](Customer& cu) {
            // One liked type and no hated ones make the wish predictable. Starting at 2 hearts
            // leaves room below the limit of 5 for the heart a liked jar gives.
            cu.LikedTreatments() = {1};
            cu.HatedTreatments().clear();
            cu.SetHearts(2);
        });
        auto* minigame = StartedGame<BodyWrapMinigame>();
        ASSERT_NE(minigame, nullptr) << log.Text();
        EXPECT_FALSE(Working(table)) << "the table waits for the jar";
        EXPECT_EQ(customer->GetWishedTreatment(), 1);
        EXPECT_EQ(OptionNames(*minigame), c.options);
        ASSERT_NE(minigame->GetBar(), nullptr);
        EXPECT_EQ(minigame->GetBar()->GetOptions().size(), 3u);

        const int slot = SlotOfType(*minigame, c.choose);
        ASSERT_GE(slot, 0);
        EXPECT_EQ(minigame->GetOptions().at(slot), expectedJar);
        // Read before the press, since applying the jar takes a use from it.
        const int usesBefore = expectedJar->GetQuantity();
        ASSERT_TRUE(DriveGaugeTo(*minigame->GetBar(), slot, timer));
        // The heroine walked to the table meanwhile: hearts may have gone.
        const int heartsBeforeJar = customer->GetHearts();
        PressGame(*minigame);
        EXPECT_EQ(minigame->GetResultText(), TString(c.verdict));
        // The level lets go of the game during the press itself, without another frame, while the
        // game object can still be asked for its result text.
        EXPECT_EQ(level->GetStationMinigame(), nullptr);
        EXPECT_TRUE(level->GetResultPopup().IsVisible());

        // Message 7 reached the table: it works with the jar, wrapped.
        ASSERT_TRUE(Working(table));
        EXPECT_EQ(table->GetTreatmentItem(), expectedJar);
        // A stocked jar goes from 3 uses to 2. A plain jar reports -1, having no count to run
        // down.
        EXPECT_EQ(expectedJar->GetQuantity(), expectedJar->IsAvailable() ? usesBefore - 1 : -1);
        EXPECT_EQ(table->GetSprite()->GetTexture(), TTexture::Get("common/stations/treatmenttable/1_c"));
        EXPECT_EQ(table->GetShadowSprite()->GetTexture(), TTexture::Get("common/stations/treatmenttable/shadow_c"));
        const TVec4 colour = expectedJar->SampleColor();
        // The particle script reads the table's colours: it spawns in them.
        TLuaParticleSystem* particles = table->GetWorkingParticles();
        // Five steps of 20 are enough for the first particles to appear while their fading has
        // barely begun, which the alpha check below depends on.
        for (int i = 0; i < 5; ++i) particles->Update(20);
        ASSERT_GT(particles->GetParticleCount(), 0u);
        // The colour is read straight from the particle's record as four floats starting at index
        // 5. A change to the record's layout has to be followed here.
        const float* rgba = particles->GetCollection().Record(particles->GetCollection().FirstLive()) + 5;
        EXPECT_NEAR(rgba[0], colour.x, 1e-5);
        EXPECT_NEAR(rgba[1], colour.y, 1e-5);
        EXPECT_NEAR(rgba[2], colour.z, 1e-5);
        // Alpha runs from 0.6 at birth to 0 at the end of a particle's life, so a young particle
        // lies just under or at 0.6.
        EXPECT_GT(rgba[3], 0.5f);
        EXPECT_LE(rgba[3], 0.6f);
        EXPECT_EQ(table->GetInitialColor().GetColor(), TVec4(colour.x, colour.y, colour.z, 0.6f));
        EXPECT_EQ(table->GetFinalColor().GetColor(), TVec4(colour.x, colour.y, colour.z, 0.0f));
        // Only the table took the jar.
        for (Station* s : level->GetRegistry().GetStations()) {
            if (s == table) continue;
            EXPECT_EQ(s->GetTreatmentItem(), nullptr) << s->GetName().CStr();
        }

        // Price, item charge and hearts are noted while the table still works, because the end of
        // the service changes the customer. The bill must then equal the table's price plus the
        // charge for the jar.
        const float price = table->GetPrice();
        const float charge = customer->GetItemCharge();
        const int hearts = customer->GetHearts();
        ASSERT_TRUE(Play([&] { return !Working(table); }));
        EXPECT_EQ(table->GetSprite()->GetTexture(), TTexture::Get("common/stations/treatmenttable/1"));
        EXPECT_EQ(table->GetShadowSprite()->GetTexture(), TTexture::Get("common/stations/treatmenttable/shadow"));
        EXPECT_FLOAT_EQ(customer->GetBill(), price + charge);
        // The liked jar gave its heart when applied; the end of the service
        // gives the table's patience increment.
        const bool good = std::string(c.verdict) == "stationminigame_result_good";
        // If the customer still has 2 hearts at the press, the good jar makes it 3 at once and the
        // bad jar leaves it at 2. The patience increment comes on top at the end, and the total
        // stops at 5.
        EXPECT_EQ(hearts, heartsBeforeJar + (good ? 1 : 0));
        EXPECT_EQ(customer->GetHearts(), std::min(5, hearts + table->GetPatienceIncrement()));
        // The level is taken off the activity stack and the pointer cleared, so that the next case
        // starts with a level of its own and cannot touch the old one.
        game.activities->PopActivity();
        level = nullptr;
    }
}

// Follows a jar with a single use through three moments: one use before the press, none while the
// table works, and gone from the registry once the work stops.
TEST_F(DemoTableStationsTest, TheLastChargeOfAStockedJarRemovesItWhenTheWorkStops) {
    game.record.treatmentStock[1] = 1;
    ASSERT_TRUE(StartLevel());
    auto* table = dynamic_cast<StationTreatmentTable*>(Find(Station::kTreatmentTable));
    ASSERT_NE(table, nullptr);
    // A second table, without customer or worker, hears message 7 too.
    Gui("StationTreatmentTable{ EntityName = 'treattable2', node = 10, UpgradeState = '1' }");
    // The newly scripted station is expected at the end of the registry; the next two assertions
    // confirm that it is the new treatment table and not the first one.
    Station* other = level->GetRegistry().GetStations().back();
    ASSERT_NE(other, table);
    ASSERT_EQ(other->GetKind(), Station::kTreatmentTable);
    EXPECT_FALSE(level->GetRegistry().GetTreatments().front()->AcceptsDragged());
    Serve(table);
    auto* minigame = StartedGame<BodyWrapMinigame>();
    ASSERT_NE(minigame, nullptr);
    EXPECT_TRUE(level->GetRegistry().GetTreatments().front()->AcceptsDragged()) << "the jars glow for the table";
    const int slot = SlotOfType(*minigame, 1);
    Treatment* butter = minigame->GetOptions().at(slot);
    ASSERT_TRUE(butter->IsAvailable());
    ASSERT_TRUE(DriveGaugeTo(*minigame->GetBar(), slot, timer));
    PressGame(*minigame);
    ASSERT_TRUE(Working(table));
    EXPECT_FALSE(Working(other));
    EXPECT_EQ(other->GetTreatmentItem(), nullptr);
    EXPECT_EQ(butter->GetQuantity(), 0) << "one charge used";
    // The same list is searched again after the work, so it must be the registry's own list and
    // not a snapshot taken now.
    const auto& jars = level->GetRegistry().GetTreatments();
    EXPECT_NE(std::find(jars.begin(), jars.end(), butter), jars.end()) << "the jar stays while the work runs";
    ASSERT_TRUE(Play([&] { return !Working(table); }));
    // The jar has left the level by now, so its pointer is only compared and must not be followed.
    EXPECT_EQ(std::find(jars.begin(), jars.end(), butter), jars.end());
    EXPECT_EQ(table->GetTreatmentItem(), nullptr);
}

// Three presses at a chosen distance from the marked hand give a known mean, and the mean sets
// both the verdict and the factor on the working time. A smaller distance means a shorter service.
TEST_F(DemoTableStationsTest, TheMassageTakesThreeRoundsAndItsMeanDistanceSetsTheWorkingTime) {
    struct Case {
        float offset;  // of the gauge from the marked hand, each round
        float factor;
        const char* verdict;
    };
    const Case cases[] = {
        {5.0f, 0.85f, "stationminigame_result_good"},
        {40.0f, 1.0f, "stationminigame_result_normal"},
        {60.0f, 1.15f, "stationminigame_result_bad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verdict);
        ASSERT_TRUE(StartLevel());
        DismissMassageHelper();
        auto* table = dynamic_cast<StationMassageTable*>(Find(Station::kMassageTable));
        ASSERT_NE(table, nullptr);
        // A base working time of 10000 ms at level 1.
        StationKindConfig* config = StationKindConfig::ForTable("StationMassageTable");
        // Price, patience and green points are passed back unchanged, so the working time can be
        // set without altering the figures checked at the end. The table already exists, and the
        // assertion below shows that it picks up the new value all the same.
        config->SetBaseConfiguration(10000, config->GetBasePrice(), config->GetBasePatienceIncrement(), 0, 0, 0,
                                     config->GetBaseGreenPoints(), TVec3(0, -0.45f, 1), TVec3(0, 0, 1), 0);
        ASSERT_EQ(table->GetWorkingTime(), 10000);
        Customer* customer = Serve(table);
        auto* minigame = StartedGame<MassageTableMinigame>();
        ASSERT_NE(minigame, nullptr) << log.Text();
        EXPECT_EQ(minigame->GetRepeatCount(), 3);

        // The bars are kept because the game puts a new one in place after the first and second
        // press, and the old ones are still read after the last round.
        std::vector<StationMinigameBar*> bars;
        for (int round = 0; round < 3; ++round) {
            StationMinigameBar* bar = minigame->GetBar();
            ASSERT_NE(bar, nullptr);
            bars.push_back(bar);
            // The marks map each slot to a flag, and the slot whose flag is set holds the hand to
            // hit. The value -1 remains if no slot is marked.
            int marked = -1;
            for (const auto& [slot, target] : minigame->GetMarks())
                if (target) marked = slot;
            ASSERT_GE(marked, 0);
            EXPECT_EQ(minigame->GetMarks().size(), 3u);
            // The gauge is placed directly instead of being driven by the clock, so the distance
            // is exact. Three rounds at 40 give (40 + 40 + 40) / 3 = 40 as the mean.
            bar->GetGauge()->SetPosition(bar->GetCenteredSlotPosition(marked) + TVec3(c.offset, 0, 0));
            EXPECT_FALSE(Working(table));
            PressGame(*minigame);
            // The first two presses keep the same game and swap its bar; the third ends the game,
            // so there is no next bar to compare.
            if (round < 2) {
                EXPECT_EQ(level->GetStationMinigame(), minigame) << "round " << round;
                EXPECT_NE(minigame->GetBar(), bar);
            }
        }
        // The first three bars stand still; the game is over.
        for (StationMinigameBar* bar : bars) EXPECT_EQ(bar->GetGauge()->GetSpeed(), 0.0f);
        EXPECT_FLOAT_EQ(minigame->GetMeanDistance(), c.offset);
        EXPECT_EQ(level->GetStationMinigame(), nullptr);
        EXPECT_EQ(minigame->GetResultText(), TString(c.verdict));
        ASSERT_TRUE(Working(table));
        // The product is cut, not rounded, and the factor is a float. 0.85 gives 8500 ms, but 1.15
        // is stored slightly below its value, so 10000 times it is cut to 11499 ms and not 11500.
        EXPECT_EQ(table->GetTimerDuration(), static_cast<uint32_t>(std::trunc(10000.0 * c.factor)));
        for (Station* s : level->GetRegistry().GetStations()) {
            if (s == table) continue;
            EXPECT_FALSE(Working(s)) << s->GetName().CStr();
        }

        const float price = table->GetPrice();
        const int hearts = customer->GetHearts();
        level->Update();  // the windowless game ends
        EXPECT_EQ(game.activities->GetOverlayActivity(), nullptr);
        ASSERT_TRUE(Play([&] { return !Working(table); }));
        // No item is used in a massage, so the bill is the table's price alone.
        EXPECT_FLOAT_EQ(customer->GetBill(), price);
        EXPECT_EQ(customer->GetHearts(), std::min(5, hearts + table->GetPatienceIncrement()));
        game.activities->PopActivity();
        level = nullptr;
    }
}

// With a helper in the level the table turns the heroine away, and the service has to start from
// the seated customer alone, at the plain working time.
TEST_F(DemoTableStationsTest, WithAMassageHelperTheHeroineIsRefusedAndNoGameAppears) {
    ASSERT_TRUE(StartLevel());
    // The helper is scripted in only if the level did not bring one, so the test holds for either
    // setup.
    if (!level->GetRegistry().GetMassageHelper())
        Gui("MassageHelper{ EntityName = 'massagehelper', restNode = 5, tanningBedRestNode = 5, yOffsetShadow = 46 }");
    ASSERT_NE(level->GetRegistry().GetMassageHelper(), nullptr);
    auto* table = dynamic_cast<StationMassageTable*>(Find(Station::kMassageTable));
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->AcceptsVeza());
    // Seats the customer by the same steps as Serve, but sends no message to the heroine; Serve
    // would also stop at a game, which must not appear here.
    CustomerLevel& floor = level->GetCustomerLevel();
    auto* customer = new CustomerCowBoy(floor);
    level->GetRegistry().AddCustomer(customer);
    customer->GetStateMachine().ChangeState(StateCustomerWaiting::Instance());
    customer->SetWishedKind(Station::kMassageTable);
    customer->SetStation(table);
    customer->ShowArrivalPosture();
    floor.GetDispatcher().Send(0, customer, customer, Customer::kMsgSeated, reinterpret_cast<intptr_t>(table));
    // The table called the helper, who walks there and works without a game.
    ASSERT_TRUE(Play([&] { return Working(table); })) << log.Text();
    EXPECT_EQ(level->GetStationMinigame(), nullptr);
    EXPECT_EQ(game.activities->GetOverlayActivity(), nullptr);
    // Without a game there is no verdict to scale the time, so the factor stays at 1 and the timer
    // equals the working time exactly.
    EXPECT_EQ(table->GetWorkingTimeFactor(), 1.0f);
    EXPECT_EQ(table->GetTimerDuration(), static_cast<uint32_t>(table->GetWorkingTime()));
}

TEST_F(DemoTableStationsTest, TheTreatmentChairWorksOnceWorkerAndCustomerAreThere) {
    ASSERT_TRUE(StartLevel());
    Station* chair = Find(Station::kTreatmentChair);
    ASSERT_NE(chair, nullptr);
    // The chair has no game, so Serve returns because the chair is working, not because the level
    // holds a game.
    Customer* customer = Serve(chair);
    EXPECT_TRUE(Working(chair));
    EXPECT_EQ(level->GetStationMinigame(), nullptr);
    const float price = chair->GetPrice();
    ASSERT_TRUE(Play([&] { return !Working(chair); }));
    EXPECT_FLOAT_EQ(customer->GetBill(), price);
}

// The same game is pressed twice, first over the empty slot and then over a jar, to show that the
// ignored press neither ends the game nor spoils the next one.
TEST_F(DemoTableStationsTest, APressOverASlotWithoutAJarIsIgnored) {
    ASSERT_TRUE(StartLevel());
    // Two jars left for three slots.
    level->QVR::Core::BaseActivity::RemoveEntity(level->GetRegistry().GetTreatments().back());
    level->Update();
    ASSERT_EQ(level->GetRegistry().GetTreatments().size(), 2u);
    auto* table = dynamic_cast<StationTreatmentTable*>(Find(Station::kTreatmentTable));
    ASSERT_NE(table, nullptr);
    Serve(table);
    auto* minigame = StartedGame<BodyWrapMinigame>();
    ASSERT_NE(minigame, nullptr);
    ASSERT_EQ(minigame->GetOptions().size(), 2u);
    int empty = -1;
    // Two jars fill two of the slots 0 to 2, which leaves exactly one for this loop to find.
    for (int slot : {0, 1, 2})
        if (!minigame->GetOptions().count(slot)) empty = slot;
    ASSERT_TRUE(DriveGaugeTo(*minigame->GetBar(), empty, timer));
    PressGame(*minigame);
    EXPECT_EQ(level->GetStationMinigame(), minigame);
    EXPECT_FALSE(Working(table));

    // Any offered jar will do, as the verdict is not checked here.
    const int slot = minigame->GetOptions().begin()->first;
    ASSERT_TRUE(DriveGaugeTo(*minigame->GetBar(), slot, timer));
    PressGame(*minigame);
    EXPECT_EQ(level->GetStationMinigame(), nullptr);
    EXPECT_TRUE(Working(table));
}

// The picture name is built from the upgrade state and the eco level, with "_c" added while a
// customer is wrapped: state 2 at eco level 1 gives "2_1", then "2_1_c", then "2_1" again. The
// customer's own body is hidden for just that time.
TEST_F(DemoTableStationsTest, AnUpgradedEcoTableWrapsInItsOwnPictureAndRestoresIt) {
    ASSERT_TRUE(StartLevel());
    auto* table = dynamic_cast<StationTreatmentTable*>(Find(Station::kTreatmentTable));
    ASSERT_NE(table, nullptr);
    table->MarkEco();
    table->SetEcoLevel(1);
    table->SetUpgradeState(2);
    EXPECT_EQ(table->GetSprite()->GetTexture(), TTexture::Get("common/stations/treatmenttable/2_1"));
    Customer* customer = Serve(table);
    auto* minigame = StartedGame<BodyWrapMinigame>();
    ASSERT_NE(minigame, nullptr);
    const int slot = minigame->GetOptions().begin()->first;
    ASSERT_TRUE(DriveGaugeTo(*minigame->GetBar(), slot, timer));
    PressGame(*minigame);
    ASSERT_TRUE(Working(table));
    EXPECT_EQ(table->GetSprite()->GetTexture(), TTexture::Get("common/stations/treatmenttable/2_1_c"));
    EXPECT_FALSE(customer->GetBodySprite()->IsVisible()) << "the wrapped picture stands for the customer";
    ASSERT_TRUE(Play([&] { return !Working(table); }));
    EXPECT_EQ(table->GetSprite()->GetTexture(), TTexture::Get("common/stations/treatmenttable/2_1"));
    EXPECT_TRUE(customer->GetBodySprite()->IsVisible());
}

// The customer is removed while the game waits for a press. One update must end both the game and
// its overlay, leaving the table idle.
TEST_F(DemoTableStationsTest, AGameWhoseCustomerLeavesEndsWithoutReadingIt) {
    ASSERT_TRUE(StartLevel());
    Station* table = Find(Station::kTreatmentTable);
    ASSERT_NE(table, nullptr);
    Customer* customer = Serve(table);
    auto* minigame = StartedGame<BodyWrapMinigame>();
    ASSERT_NE(minigame, nullptr);
    // Neither the customer nor the game pointer is followed after this point, as both objects may
    // be gone once the level has updated.
    level->QVR::Core::BaseActivity::RemoveEntity(customer);
    level->Update();
    EXPECT_EQ(level->GetStationMinigame(), nullptr);
    EXPECT_EQ(game.activities->GetOverlayActivity(), nullptr);
    // Presses go to the level again.
    level->OnMouseDown(TPoint{512, 300});
    EXPECT_FALSE(Working(table));
}
