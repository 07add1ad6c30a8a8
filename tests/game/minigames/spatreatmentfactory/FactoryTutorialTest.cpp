// The factory's tutorial: disabled stocks, the hole's signal, the blinking
// hint, the shadow of the next belt, belts on their targets and the events
// in order.

#include <gtest/gtest.h>

#include <string>

#include "game/minigames/spatreatmentfactory/Basket.h"
#include "game/minigames/spatreatmentfactory/BasketManager.h"
#include "game/minigames/spatreatmentfactory/ConveyorBelt.h"
#include "game/minigames/spatreatmentfactory/ConveyorBeltGenerator.h"
#include "game/minigames/spatreatmentfactory/IngredientGenerator.h"
#include "game/minigames/spatreatmentfactory/PlanePieceGenerator.h"
#include "support/LogCapture.h"
#include "tests/game/minigames/spatreatmentfactory/FactoryTestSupport.h"

using namespace QVR::SpaTreatmentFactory;
using factorytest::FactoryTest;
using factorytest::PlayHost;

namespace {

// Drives the tutorial by hand: tests build stocks and a basket line on one host, then call its
// tutorial hooks and send mouse input to its root. The order matters, since OnTutorialStart
// disables the stocks, OnHoleFilled opens the fourth, and a belt dropped on its target opens the
// fifth. Progress is read from the host's event list, which tests clear between phases so that
// each comparison covers one phase.
const char* kBelt =
    "cognumber = 3, cogwidth = 20, cogheight = 8, width = 200, height = 20, motorspeed = 2, maxmotorforce = 50,"
    "directionX = 1";

}  // namespace

// Starts each test with the tutorial on, two belt targets and a tolerance of 10, but with no
// stocks or baskets; a test adds those it needs.
class FactoryTutorialTest : public FactoryTest {
protected:
    FactoryTutorialTest() {
        // GetTexture returns null for a name missing from this map, so the pictures are registered
        // before anything that uses them is created.
        host.sizes["belts"] = {64, 64};
        host.sizes["shadow"] = {100, 30};
        host.sizes["basket"] = {100, 80};
        auto world = Lua("{lowerBound = {x = -1400, y = -200}, upperBound = {x = 2424, y = 968}}");
        host.CreateWorld(world.get());
        host.tutorial = true;
        host.SetTutorialShadowTexture("shadow");
        auto sub = Lua(
            "{tutorial = true, finalXPositionFirstBasket = 400.9, correctPositionOffsetAllowed = 10,"
            "conveyorPositions = {{300, 400}, {600, 450}}}");
        host.ReadTutorialTable(sub.get());
    }

    // Stock i stands at x = 100 * i + 50, so the two stocks the tutorial uses, 3 and 4, are
    // pressed at x 350 and 450. Each holds a single belt.
    void Stocks(int n) {
        for (int i = 0; i < n; ++i) {
            auto t = Lua("{textureName = 'belts', MaxNumber = 1, position = {x = " + std::to_string(100 * i + 50) +
                         ", y = 720}, " + kBelt + "}");
            host.CreateConveyorGenerator(t.get());
        }
    }
    void Line() {
        auto t = Lua(
            "{textureName = 'basket', maxBaskets = 1, shapePoints = {{{-40, 10}, {40, 10}, {40, 30}, {-40, 30}}},"
            "direction = {x = 1, y = 0}, speed = 100, finalPosition = {{100, 200, 300}},"
            "boxScorePosition = {{0, 0}, {0, 0}}, combinations = {{{0}, {1, 2}}}}");
        host.CreateBasketManager(t.get());
    }
    // Updates only the entity tree between move and release. No Frame runs, so the clock stands
    // still and entities waiting for removal are not deleted.
    void Drag(const TPoint& from, const TPoint& to) {
        host.root.OnMouseDown(from);
        host.root.OnMouseMove(to);
        host.root.UpdateTree();
        host.root.OnMouseUp(to);
    }
    ConveyorBeltGenerator* Stock(int i) { return host.GetBeltGenerators()[static_cast<size_t>(i)]; }

    // As a member of the derived fixture, it is built after the base has set the GUI script
    // override and destroyed before the base clears it.
    PlayHost host;
};

TEST_F(FactoryTutorialTest, TheTablesKeysAreReadOnlyForATutorial) {
    EXPECT_EQ(host.GetFirstBasketFinalX(), 400);
    EXPECT_EQ(host.GetPositionTolerance(), 10);
    ASSERT_EQ(host.GetBeltTargets().size(), 2u);
    EXPECT_EQ(host.GetBeltTargets()[1], TVec3(600, 450, 1));
    // This host's own tutorial switch stays false, so it is the table's tutorial key that decides
    // whether the targets are read.
    PlayHost plain;
    auto sub = Lua("{finalXPositionFirstBasket = 400, conveyorPositions = {{1, 2}}}");
    plain.ReadTutorialTable(sub.get());
    EXPECT_TRUE(plain.GetBeltTargets().empty());
    // Entries that are not tables still take a slot: three entries give three targets, the first
    // at (0, 0) and the last with the 5, 6 of the table before it.
    auto odd = Lua("{tutorial = true, conveyorPositions = {'x', {5, 6}, 7}}");
    plain.ReadTutorialTable(odd.get());
    ASSERT_EQ(plain.GetBeltTargets().size(), 3u);
    EXPECT_EQ(plain.GetBeltTargets()[0], TVec3(0, 0, 1));
    EXPECT_EQ(plain.GetBeltTargets()[2], TVec3(5, 6, 1));
}

TEST_F(FactoryTutorialTest, StepsRunInOrder) {
    Stocks(5);
    Line();
    auto pieces = Lua("{textureName = 'belts', MaxNumber = 1, position = {x = 900, y = 720}}");
    host.CreatePieceGenerator(pieces.get());
    timer.Set(1000);
    host.OnTutorialStart();
    Basket* basket = host.GetBasketManager()->GetBaskets()[0];
    EXPECT_EQ(basket->GetRequired(1), 15);
    // The tutorial's 400.9, cut to 400, replaces the 100, 200 and 300 that Line gives as final
    // positions.
    EXPECT_EQ(basket->GetTarget().x, 400.0f);
    EXPECT_TRUE(basket->IsMoving());
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Stock(i)->IsDisabled());
    EXPECT_TRUE(host.GetPieceGenerators()[0]->IsDisabled());
    Drag({350, 720}, {300, 400});
    EXPECT_EQ(host.events, std::vector<int>{72}) << "disabled";
    host.events.clear();

    host.OnHoleFilled();
    EXPECT_EQ(host.events, (std::vector<int>{65, 66}));
    EXPECT_FALSE(Stock(3)->IsDisabled());
    EXPECT_EQ(host.GetHintEntity(), Stock(3));
    // The hint blinks every 500 ms.
    const float alphas[] = {1.0f, 0.2f, 0.2f, 1.0f};
    // The hint began at 1000, so it changes at 1500 and 2000; each change is sampled one
    // millisecond before and exactly on time.
    const unsigned times[] = {1499, 1500, 1999, 2000};
    for (int i = 0; i < 4; ++i) {
        timer.Set(times[i]);
        host.UpdateFactory();
        EXPECT_EQ(Stock(3)->GetSprite()->params.alpha, alphas[i]) << times[i];
    }

    // The first belt: taken, shown where it goes, dropped there.
    host.root.OnMouseDown({350, 720});
    EXPECT_EQ(host.events, (std::vector<int>{65, 66, 68, 69}));
    EXPECT_EQ(host.GetHintEntity(), nullptr);
    EXPECT_EQ(Stock(3)->GetSprite()->params.alpha, 1.0f);
    ASSERT_NE(host.GetShadowEntity(), nullptr);
    EXPECT_EQ(host.GetShadowEntity()->GetPosition(), TVec3(300, 400, 1));
    EXPECT_EQ(host.GetShadowEntity()->GetWidth(), 80);
    ConveyorBelt* first = Stock(3)->GetBelts()[0];
    EXPECT_FALSE(first->IsSolid()) << "ingredients pass until it lies on its target";
    // Off by 9 on both axes. The straight distance is about 12.7, so this drop counts only because
    // the tolerance of 10 applies to x and y separately.
    host.root.OnMouseMove({309, 391});
    host.root.UpdateTree();
    host.root.OnMouseUp({309, 391});
    EXPECT_EQ(host.events, (std::vector<int>{65, 66, 68, 69, 73, 67}));
    EXPECT_TRUE(first->IsSolid());
    EXPECT_FALSE(first->IsDraggable());
    EXPECT_EQ(host.GetShadowEntity(), nullptr);
    EXPECT_EQ(host.GetTutorialStep(), 1);
    EXPECT_TRUE(Stock(3)->IsDisabled());
    EXPECT_FALSE(Stock(4)->IsDisabled());
    EXPECT_EQ(host.GetHintEntity(), Stock(4));

    // The second belt, first dropped beside its target.
    host.events.clear();
    // 611 is 11 away from 600, just past the tolerance, so the belt stays passable, the shadow
    // remains and the step does not advance.
    Drag({450, 720}, {611, 450});
    EXPECT_EQ(host.events, (std::vector<int>{70, 71}));
    ConveyorBelt* second = Stock(4)->GetBelts()[0];
    EXPECT_FALSE(second->IsSolid());
    EXPECT_NE(host.GetShadowEntity(), nullptr);
    host.events.clear();
    Drag({611, 450}, {600, 441});
    EXPECT_EQ(host.events, std::vector<int>{}) << "a belt without a picture is not hit";
    // The mouse cannot pick this belt up again, so the drop is called directly. The belt still
    // lies at x 611, so this one misses too.
    second->OnDrop({0, 0});
    EXPECT_FALSE(second->IsSolid());
    // 441 is 9 away from 450, within the tolerance.
    second->SetPosition(TVec3(600, 441, 1));
    second->DestroyBodies();
    second->OnDrop({600, 441});
    EXPECT_EQ(host.events, (std::vector<int>{73, 71}));
    EXPECT_TRUE(second->IsSolid());
    EXPECT_EQ(host.GetTutorialStep(), 2);
    // Both targets are used up at step 2, so even the exact centre of the last one is refused.
    EXPECT_FALSE(host.IsBeltOnTarget(600, 450)) << "no targets left";

    // A basket completed ends the tutorial at once.
    host.events.clear();
    host.OnBasketCompleted();
    EXPECT_EQ(host.events, std::vector<int>{74});
    EXPECT_EQ(host.tutorialEnds, 1);
}

TEST_F(FactoryTutorialTest, TooFewBeltStocksSkipTheStockSteps) {
    // The steps use stocks 3 and 4, which three stocks do not provide. The hole's events are still
    // sent, but no hint appears and the log says why.
    Stocks(3);
    ClearCapturedLog();
    host.OnTutorialStart();
    host.OnHoleFilled();
    EXPECT_EQ(host.events, (std::vector<int>{65, 66}));
    EXPECT_EQ(host.GetHintEntity(), nullptr);
    bool logged = false;
    for (const std::string& line : CapturedLog()) logged = logged || line.find("five belt stocks") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(FactoryTutorialTest, FinishingRemovesTheShadowAndTheHint) {
    Stocks(5);
    host.OnTutorialStart();
    host.OnHoleFilled();
    timer.Advance(500);
    host.UpdateFactory();
    EXPECT_EQ(Stock(3)->GetSprite()->params.alpha, 0.2f);
    host.FinishTutorial();
    EXPECT_EQ(host.GetHintEntity(), nullptr);
    EXPECT_EQ(Stock(3)->GetSprite()->params.alpha, 1.0f);
    // The fourth stock is still enabled and the host's switch still on, so a press shows the
    // shadow again, giving the second FinishTutorial one to remove.
    host.root.OnMouseDown({350, 720});
    ASSERT_NE(host.GetShadowEntity(), nullptr);
    // Kept because the host forgets the shadow on finishing. Removal is deferred, so the pointer
    // can still be found in the pending list.
    QVR::Core::Entity* shadow = host.GetShadowEntity();
    host.FinishTutorial();
    EXPECT_EQ(host.GetShadowEntity(), nullptr);
    EXPECT_NE(std::find(host.pending.begin(), host.pending.end(), shadow), host.pending.end());
    // The press was never released, and the dragged entity is static state that would outlive this
    // test's host.
    QVR::Core::DraggableEntity::ClearDragged();
}

TEST_F(FactoryTutorialTest, AResetSendsBeltsAwayAndBasketsSwitchOnTheirGenerators) {
    host.tutorial = false;
    Stocks(1);
    auto gen = Lua("{ingredientType = 1}");
    host.CreateIngredientGenerator(gen.get());
    Line();
    Drag({50, 720}, {300, 300});
    ASSERT_EQ(Stock(0)->GetBelts().size(), 1u);
    ConveyorBelt* belt = Stock(0)->GetBelts()[0];
    EXPECT_NE(belt->GetMainBody(), nullptr);
    // Switched off first, so that a working generator after Reset shows that the basket turned it
    // on.
    host.SwitchOffGenerators();
    host.SetGameOver(true);
    host.Reset();
    EXPECT_FALSE(host.IsGameOver());
    EXPECT_EQ(belt->GetMainBody(), nullptr) << "sliding off along the line";
    EXPECT_TRUE(host.GetIngredientGenerators()[0]->IsWorking()) << "the basket needs type 1";
    QVR::Core::DraggableEntity::ClearDragged();
}
