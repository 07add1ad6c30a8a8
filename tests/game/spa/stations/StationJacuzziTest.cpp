// The jacuzzi and its bottles: the janitor's refill, picking, dragging,
// pouring and using a bottle, and the bottles that go back to the shelf.

#include "game/core/entities/DraggableEntity.h"
#include "game/spa/stations/JacuzziBottle.h"
#include "game/spa/stations/StationJacuzzi.h"
#include "tests/game/spa/stations/StockStationSupport.h"

namespace stationtest {
namespace {

using QVR::Core::DraggableEntity;
using QVR::Tovereld2::JacuzziBottle;
using QVR::Tovereld2::StateStationIdle;
using QVR::Tovereld2::StateStationPostWork;
using QVR::Tovereld2::StateStationWaitingSetup;
using QVR::Tovereld2::StateStationWorking;
using QVR::Tovereld2::StationJacuzzi;

// Notes the hearts the station gives as the bath ends (message 3).
class BathingCustomer : public PlacedCustomer {
public:
    using PlacedCustomer::PlacedCustomer;
    // Must be set before the bath, as Bathe does; while it is null, message 3 leaves `bathHearts`
    // alone.
    Station* station = nullptr;
    // -1 means that no bath has ended yet, which keeps it apart from a bath that gave 0 hearts.
    int bathHearts = -1;
    bool HandleMessage(const EntityMessage& m) override {
        // Asked while the message is being handled, because the increment depends on the bottle,
        // and the bottle is gone by the time the test regains control.
        if (m.message == 3 && station) bathHearts = station->GetPatienceIncrement();
        return PlacedCustomer::HandleMessage(m);
    }
};

// These points fit the default places, a jacuzzi at (300, 300) and a bottle at (600, 500). A test
// that passes another x must bring its own point, such as (700, 480).
constexpr TPoint kOnJacuzzi{300, 250};
constexpr TPoint kOnShelf{600, 480};
constexpr TPoint kOnFloor{900, 700};

class StationJacuzziTest : public StockStationTest {
protected:
    // The janitor is built but not put into the stock, so a test can start without one; Refill
    // adds him.
    StationJacuzziTest() : janitor(&trace, "janitor"), customer(&trace, "c") {
        for (const char* name : {"1", "1_empty", "2", "2_empty"}) PutPicture(std::string("common/stations/jacuzzi/") + name, 170, 110);
        for (const char* name : {"bubbles", "rose", "salt"})
            PutPicture(std::string("common/stations/jacuzzi/traetment_") + name, 20, 40);
        WriteAsset("common/stations/jacuzzi/animations.lua",
                   "Pulse = { keyframes = {"
                   " { index = 0, alpha = 1, tweens = { { type = 'SimpleEase' } } }, { index = 4, alpha = 0 } } }\n");
        // Type 1 is the rose bottle, and the pouring test expects exactly this path among the
        // particle runs.
        WriteAsset("common/stations/jacuzzi/rose_particles.lua", "gActive = true\ncontinueWave = true\n");
        config = Configure("StationJacuzzi");
        // 3000 is the length of the bath and 2500 that of the refill. The 3 is the configured
        // increment, yet a bath with a bottle gives 1 heart and one without gives 0.
        config->SetBaseConfiguration(3000, 10, 3, 2500, 0, 0, 0, TVec3(0, 0, 1), TVec3(0, 0, 1), 0);
        // The customer wants a jacuzzi from the start, so a refusal in the drag tests has some
        // other cause.
        customer.wishedKind = Station::kJacuzzi;
        customer.station = nullptr;
    }

    std::unique_ptr<StationJacuzzi> MakeJacuzzi(const char* name = "jac", float x = 300) {
        auto jacuzzi = std::make_unique<StationJacuzzi>(&stock);
        trace.names[static_cast<Entity*>(jacuzzi.get())] = name;
        jacuzzi->SetUpgradeState(1);
        jacuzzi->SetPosition(TVec3(x, 300, 1));
        return jacuzzi;
    }
    // A shelf bottle of the level script, owned by the main layer.
    JacuzziBottle* MakeBottle(int type, float x = 600) {
        // Once made, the bottle is listed in `stock.bottles`. The pointer returned here is not an
        // owner: a used bath or RemoveFromLevel takes the bottle away, and the tests do not touch
        // the pointer after that.
        auto* bottle = new JacuzziBottle(&stock, type);
        bottle->SetPosition(TVec3(x, 500, 1));
        trace.names[static_cast<Entity*>(bottle)] = "bottle" + std::to_string(type);
        return bottle;
    }
    // The janitor is called, refills it and goes.
    void Refill(StationJacuzzi& jacuzzi, const TPoint& on = kOnJacuzzi) {
        stock.janitor = &janitor;
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(jacuzzi.OnMouseDownOwn(on));
        From(&jacuzzi, &janitor, 1);
        timer.Advance(2501);
        jacuzzi.Update();
        From(&jacuzzi, &janitor, 3);
        ASSERT_TRUE(InState(&jacuzzi, *StateStationIdle::Instance()));
    }
    // The bath runs to its end.
    void Bathe(StationJacuzzi& jacuzzi) {
        customer.station = &jacuzzi;
        From(&jacuzzi, &customer, 5);
        ASSERT_TRUE(InState(&jacuzzi, *StateStationWorking::Instance()));
        timer.Advance(3001);
        jacuzzi.Update();
    }
    // Picks the shelf bottle and drops its copy at the point.
    JacuzziBottle* PourAt(JacuzziBottle* shelf, const TPoint& at) {
        // Presses at the default shelf point, so the bottle must stand at x = 600. A refused press
        // gives null. After a missed drop the returned copy is already in `stock.removed`, which
        // still holds it, so comparing the pointer is fine.
        if (!shelf->OnMouseDownOwn(kOnShelf)) return nullptr;
        JacuzziBottle* copy = shelf->GetCopy();
        copy->EndDrag(at);
        return copy;
    }

    StationKindConfig* config;
    FakeWorker janitor;
    BathingCustomer customer;
};

TEST_F(StationJacuzziTest, BottleIsPickedPouredAndUsedUpByTheBath) {
    auto jacuzzi = MakeJacuzzi();
    EXPECT_EQ(jacuzzi->GetSpriteStateSuffix(), TString("empty"));
    Refill(*jacuzzi);
    EXPECT_EQ(jacuzzi->GetSpriteStateSuffix(), TString(""));
    JacuzziBottle* shelf = MakeBottle(1);
    // Drops what the refill traced, so the next Take shows the pour alone.
    trace.Take();

    ASSERT_TRUE(shelf->OnMouseDownOwn(kOnShelf));
    JacuzziBottle* copy = shelf->GetCopy();
    ASSERT_TRUE(copy);
    EXPECT_EQ(DraggableEntity::GetDragged(), copy);
    EXPECT_EQ(copy->GetShelf(), shelf);
    EXPECT_FALSE(shelf->IsSpriteVisible());
    EXPECT_TRUE(shelf->IsCopyOut());
    EXPECT_EQ(stock.bottles, std::vector<JacuzziBottle*>{shelf}) << "a copy is never listed";

    // Dropped on a ready jacuzzi, the copy is kept as its item and merely hidden. The shelf bottle
    // stays hidden too and waits to learn whether its copy is used or returned.
    copy->EndDrag(kOnJacuzzi);
    EXPECT_EQ(jacuzzi->GetBottleItem(), copy);
    EXPECT_FALSE(copy->IsSpriteVisible());
    EXPECT_EQ(stock.particleRuns, std::vector<std::string>{"common/stations/jacuzzi/rose_particles.lua"});
    EXPECT_EQ(trace.Take(), Lines{"reminder 5 jac"});
    EXPECT_FALSE(jacuzzi->IsReadyForItem());

    Bathe(*jacuzzi);
    EXPECT_EQ(customer.bathHearts, 1);
    EXPECT_TRUE(InState(jacuzzi.get(), *StateStationPostWork::Instance()));
    EXPECT_EQ(jacuzzi->GetBottleItem(), nullptr);
    // The bath uses up the copy and the shelf bottle together: the list is empty and no bottle
    // entity remains.
    EXPECT_TRUE(stock.bottles.empty());
    EXPECT_EQ(stock.CountBottleEntities(), 0);
    // The order matters: the customer gets message 3, and reads the hearts, before the bottle
    // leaves.
    EXPECT_EQ(trace.Take(), (Lines{"c<2 jac", "c<3 jac", "bottle 1 leaves"}));

    // The customer's message 2 frees the jacuzzi, which is then empty and waits for the janitor
    // before it can serve again.
    From(jacuzzi.get(), &customer, 2);
    EXPECT_TRUE(InState(jacuzzi.get(), *StateStationWaitingSetup::Instance()));
    EXPECT_EQ(jacuzzi->GetSpriteStateSuffix(), TString("empty"));
}

TEST_F(StationJacuzziTest, ABathWithoutABottleGivesNoHeartWhateverTheConfiguration) {
    // Increments 0 and 3 both end in 0 hearts, even at upgrade state 2, so the heart of a bath
    // comes from the bottle and not from the configuration.
    for (int increment : {0, 3}) {
        config->SetBaseConfiguration(3000, 10, increment, 2500, 0, 0, 0, TVec3(0, 0, 1), TVec3(0, 0, 1), 0);
        auto jacuzzi = MakeJacuzzi();
        jacuzzi->SetUpgradeState(2);
        Refill(*jacuzzi);
        Bathe(*jacuzzi);
        EXPECT_EQ(customer.bathHearts, 0) << increment;
    }
}

TEST_F(StationJacuzziTest, AMissedDropReturnsTheBottle) {
    auto jacuzzi = MakeJacuzzi();
    Refill(*jacuzzi);
    JacuzziBottle* shelf = MakeBottle(0);
    JacuzziBottle* copy = PourAt(shelf, kOnFloor);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(shelf->IsSpriteVisible());
    EXPECT_FALSE(shelf->IsCopyOut());
    EXPECT_EQ(jacuzzi->GetBottleItem(), nullptr);
    // The copy is removed and the shelf bottle shown again; the next pick makes a new copy instead
    // of reusing this one.
    EXPECT_EQ(stock.removed.back().get(), copy);
    // It can be picked again.
    EXPECT_TRUE(PourAt(shelf, kOnJacuzzi));
    EXPECT_EQ(jacuzzi->GetBottleItem(), shelf->GetCopy());
}

TEST_F(StationJacuzziTest, ARefusedDropReturnsTheBottle) {
    auto jacuzzi = MakeJacuzzi();
    Refill(*jacuzzi);
    JacuzziBottle* shelf = MakeBottle(2);
    ASSERT_TRUE(shelf->OnMouseDownOwn(kOnShelf));
    // A customer arrives during the drag.
    From(jacuzzi.get(), &customer, 5);
    ASSERT_TRUE(shelf->GetCopy());
    shelf->GetCopy()->EndDrag(kOnJacuzzi);
    EXPECT_EQ(jacuzzi->GetBottleItem(), nullptr);
    EXPECT_TRUE(shelf->IsSpriteVisible());
    EXPECT_FALSE(shelf->IsCopyOut());
}

// A window took the pointer while the bottle was carried over the bath: let
// go where it was taken, it goes back to its shelf, poured nowhere.
TEST_F(StationJacuzziTest, ABottleWhoseDragIsBrokenOffGoesBackToItsShelf) {
    auto jacuzzi = MakeJacuzzi();
    Refill(*jacuzzi);
    JacuzziBottle* shelf = MakeBottle(1);
    ASSERT_TRUE(shelf->OnMouseDownOwn(kOnShelf));
    JacuzziBottle* copy = shelf->GetCopy();
    ASSERT_TRUE(copy);
    // Puts the copy right over a ready jacuzzi, where a normal drop would pour it. Breaking off
    // the drag must return it wherever it is.
    copy->SetPosition(jacuzzi->GetPosition());
    DraggableEntity::CancelDrag();
    EXPECT_EQ(DraggableEntity::GetDragged(), nullptr);
    EXPECT_EQ(jacuzzi->GetBottleItem(), nullptr);
    EXPECT_TRUE(shelf->IsSpriteVisible());
    EXPECT_FALSE(shelf->IsCopyOut());
    EXPECT_EQ(stock.removed.back().get(), copy);
    EXPECT_TRUE(jacuzzi->IsReadyForItem());
}

TEST_F(StationJacuzziTest, ASecondBottleIsRefused) {
    auto jacuzzi = MakeJacuzzi();
    Refill(*jacuzzi);
    JacuzziBottle* first = MakeBottle(0);
    JacuzziBottle* second = MakeBottle(1, 700);
    ASSERT_TRUE(PourAt(first, kOnJacuzzi));
    // The jacuzzi is no longer ready: the second shelf bottle gives no copy.
    EXPECT_FALSE(second->OnMouseDownOwn(TPoint{700, 480}));
    // A copy that reaches it anyway is refused by the jacuzzi.
    EXPECT_FALSE(From(jacuzzi.get(), second, 14));
    EXPECT_EQ(jacuzzi->GetBottleItem(), first->GetCopy());
}

TEST_F(StationJacuzziTest, OnlyTheFirstJacuzziTakesBottles) {
    auto first = MakeJacuzzi("first", 300);
    auto second = MakeJacuzzi("second", 700);
    Refill(*first);
    // The second jacuzzi is filled as well, so its refusal comes from its place behind the first
    // and not from being empty.
    Refill(*second, TPoint{700, 250});
    JacuzziBottle* shelf = MakeBottle(0, 900);
    ASSERT_TRUE(shelf->OnMouseDownOwn(TPoint{900, 480}));
    shelf->GetCopy()->EndDrag(TPoint{700, 250});
    EXPECT_EQ(second->GetBottleItem(), nullptr);
    EXPECT_FALSE(shelf->IsCopyOut());
}

TEST_F(StationJacuzziTest, PressingAShelfBottleDoesNothingWithItsCopyOutOrNoReadyJacuzzi) {
    auto jacuzzi = MakeJacuzzi();
    JacuzziBottle* shelf = MakeBottle(0);
    EXPECT_FALSE(shelf->OnMouseDownOwn(kOnShelf)) << "the jacuzzi is empty";
    EXPECT_EQ(shelf->GetCopy(), nullptr);
    Refill(*jacuzzi);
    EXPECT_FALSE(shelf->OnMouseDownOwn(kOnFloor)) << "a miss";
    ASSERT_TRUE(shelf->OnMouseDownOwn(kOnShelf));
    JacuzziBottle* copy = shelf->GetCopy();
    // With the copy out, a second press is refused and the first copy stays in place, so one shelf
    // bottle has at most one copy.
    EXPECT_FALSE(shelf->OnMouseDownOwn(kOnShelf));
    EXPECT_EQ(shelf->GetCopy(), copy);
    EXPECT_FALSE(copy->OnMouseDownOwn(kOnShelf)) << "a copy makes no copy";
    EXPECT_EQ(shelf->GetPosition(), TVec3(600, 500, 1)) << "a shelf bottle never moves";
}

TEST_F(StationJacuzziTest, ResetReturnsAnUnusedBottle) {
    auto jacuzzi = MakeJacuzzi();
    Refill(*jacuzzi);
    JacuzziBottle* shelf = MakeBottle(0);
    ASSERT_TRUE(PourAt(shelf, kOnJacuzzi));
    // Unlike the end of a bath, a reset spends nothing: the bottle is still listed and visible on
    // its shelf. The filling is lost, though, and the jacuzzi waits for its setup again.
    jacuzzi->Reset();
    EXPECT_EQ(jacuzzi->GetBottleItem(), nullptr);
    EXPECT_TRUE(shelf->IsSpriteVisible());
    EXPECT_FALSE(shelf->IsCopyOut());
    EXPECT_EQ(stock.bottles.size(), 1u);
    EXPECT_TRUE(InState(jacuzzi.get(), *StateStationWaitingSetup::Instance()));
}

TEST_F(StationJacuzziTest, WithoutAJanitorAClickSendsNobody) {
    auto jacuzzi = MakeJacuzzi();
    FakeWorker heroine(&trace, "veza", true);
    // The heroine is available on purpose: the empty trace shows that the click does not fall back
    // to her.
    stock.heroine = &heroine;
    trace.Take();
    // The click counts as handled although nobody goes. State and worker are unchanged, so the
    // same click works later, once there is a janitor.
    EXPECT_TRUE(jacuzzi->OnMouseDownOwn(kOnJacuzzi));
    EXPECT_EQ(trace.Take(), Lines{});
    EXPECT_TRUE(InState(jacuzzi.get(), *StateStationWaitingSetup::Instance()));
    EXPECT_EQ(jacuzzi->GetWorker(), nullptr);

    // With one, the janitor goes; a filled jacuzzi sends nobody.
    stock.janitor = &janitor;
    EXPECT_TRUE(jacuzzi->OnMouseDownOwn(kOnJacuzzi));
    EXPECT_EQ(trace.Take(), Lines{"janitor<0 jac"});
    // The janitor is already on his way, so a second click is refused and does not call him twice.
    EXPECT_FALSE(jacuzzi->OnMouseDownOwn(kOnJacuzzi));
}

TEST_F(StationJacuzziTest, APulsingJacuzziRefusesACustomer) {
    auto jacuzzi = MakeJacuzzi();
    // Set after the jacuzzi is made. With janitor and customer in the stock beforehand, the pulse
    // would already start during construction, as the next test shows.
    stock.janitor = &janitor;
    stock.customers = {&customer};
    trace.Take();
    jacuzzi->PlayNeedsSetupEffect();
    EXPECT_TRUE(jacuzzi->IsPulsePlaying());
    EXPECT_EQ(trace.Take(), Lines{"janitor<11 jac"});
    customer.BeginDrag(TPoint{0, 0});
    EXPECT_FALSE(jacuzzi->AcceptsDragged());
    // The dragged entity is shared by the whole program, so it is cleared here before the same
    // customer is dragged again below.
    DraggableEntity::ClearDragged();

    // The janitor called: the pulse stops, and once filled the customer is taken.
    ASSERT_TRUE(jacuzzi->OnMouseDownOwn(kOnJacuzzi));
    EXPECT_FALSE(jacuzzi->IsPulsePlaying());
    EXPECT_FALSE(jacuzzi->GetAttentionSprite()->IsVisible());
    // The steps of Refill are written out because its opening click has already been made, and
    // another would be refused.
    From(jacuzzi.get(), &janitor, 1);
    timer.Advance(2501);
    jacuzzi->Update();
    From(jacuzzi.get(), &janitor, 3);
    customer.BeginDrag(TPoint{0, 0});
    EXPECT_TRUE(jacuzzi->AcceptsDragged());
}

TEST_F(StationJacuzziTest, EnteringWaitingSetupPromptsWaitingCustomers) {
    stock.janitor = &janitor;
    stock.customers = {&customer};
    auto jacuzzi = MakeJacuzzi();
    EXPECT_TRUE(jacuzzi->IsPulsePlaying());
    // The sender shows as "?" because the prompt goes out while the constructor runs, before
    // MakeJacuzzi can register the name.
    EXPECT_EQ(trace.Take(), Lines{"janitor<11 ?"});
}

TEST_F(StationJacuzziTest, ScriptTypesOutsideTheThreeMakeNothing) {
    // A missing type and type 3 are passed over in silence, while 7 and -2 each leave a log line.
    // None of the four makes a bottle.
    for (const char* text : {"t = {}", "t = {type = 3}", "t = {type = 7}", "t = {type = -2}"}) {
        Run(text);
        std::unique_ptr<TLuaTable> t(script->GetGlobalTable("t"));
        JacuzziBottle::CreateFromScript(t.get());
    }
    EXPECT_TRUE(stock.bottles.empty());
    EXPECT_TRUE(log.Contains("JacuzziBottle: no bottle type 7, nothing made"));
    EXPECT_TRUE(log.Contains("JacuzziBottle: no bottle type -2, nothing made"));
    EXPECT_FALSE(log.Contains("no bottle type 3"));
    EXPECT_FALSE(log.Contains("no bottle type -1"));
}

TEST_F(StationJacuzziTest, AMoleTakingAPouredBottleLeavesTheJacuzziWithoutIt) {
    auto jacuzzi = MakeJacuzzi();
    Refill(*jacuzzi);
    JacuzziBottle* shelf = MakeBottle(0);
    ASSERT_TRUE(PourAt(shelf, kOnJacuzzi));
    // Removing the shelf bottle also takes its poured copy out of the jacuzzi, so no pointer to it
    // stays behind. The water remains: the bath below still runs, but gives 0 hearts.
    JacuzziBottle::RemoveFromLevel(shelf);
    EXPECT_EQ(jacuzzi->GetBottleItem(), nullptr);
    EXPECT_TRUE(stock.bottles.empty());
    Bathe(*jacuzzi);
    EXPECT_EQ(customer.bathHearts, 0);
}

}  // namespace
}  // namespace stationtest
