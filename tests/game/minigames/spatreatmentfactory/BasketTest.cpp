// Baskets, their counters and the basket line: combinations, parking,
// counting, completion, leaving and replacement.

#include <gtest/gtest.h>

#include <cmath>

#include <box2d/b2_body.h>

#include "game/core/drawing/TextSprite.h"
#include "game/minigames/spatreatmentfactory/Basket.h"
#include "game/minigames/spatreatmentfactory/BasketManager.h"
#include "game/minigames/spatreatmentfactory/ContactListener.h"
#include "game/minigames/spatreatmentfactory/Ingredient.h"
#include "game/minigames/spatreatmentfactory/IngredientGenerator.h"
#include "game/minigames/spatreatmentfactory/IngredientScore.h"
#include "support/LogCapture.h"
#include "tests/game/minigames/spatreatmentfactory/FactoryTestSupport.h"

using namespace QVR::SpaTreatmentFactory;
using factorytest::FactoryTest;
using factorytest::PlayHost;

namespace {

// Tests the basket line through a PlayHost, with Lua tables describing the world, the line and the
// baskets. Line builds baskets under a manager, while Loose builds a single one without it. The
// tests do not simulate travel: they put a basket where they need it, then call Update,
// CheckOffScreen or ProcessContacts and look at the result. The world has to exist before baskets
// are created, because their bodies live in it.
bool Logged(const std::string& part) {
    for (const std::string& line : CapturedLog())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// Baskets start 1024 to the side of their parking spot. A spot at 0 reached from the left starts
// at -1024 and one at 1000 reached from the right starts at 2024, both within these bounds.
const char* kBasketWorld =
    "{lowerBound = {x = -1400, y = -200}, upperBound = {x = 2424, y = 968}, gravity = {x = 0, y = -10}}";
// A basket: a sensor floor, a wall and the lid.
const char* kShape =
    "center = {x = 0, y = 0}, shapePoints = {"
    "{{-40, 10}, {40, 10}, {40, 30}, {-40, 30}},"
    "{{-50, -30}, {-40, -30}, {-40, 40}, {-50, 40}},"
    "{{-50, -40}, {50, -40}, {50, -30}, {-50, -30}}}";

}  // namespace

class BasketTest : public FactoryTest {
protected:
    BasketTest() {
        // The width of 100 matters to the parking and overlap tests, which derive their limits
        // from it.
        host.sizes["basket"] = {100, 80};
        auto world = Lua(kBasketWorld);
        host.CreateWorld(world.get());
    }

    // Builds a line from the fixed pictures and shape plus the caller's keys, which are pasted
    // into the same Lua table and so must be comma-separated fields.
    BasketManager* Line(const std::string& keys) {
        auto t = Lua(std::string("{textureName = 'basket', filledTextureName = 'bottle', ") + kShape + ", " + keys +
                     "}");
        host.CreateBasketManager(t.get());
        return host.GetBasketManager();
    }

    // Builds a basket of treatment 1 at (500, 400) with score boxes 20 to either side. Each row of
    // the Lua list is an ingredient type and a count: {{1, 2}, {4, 3}} asks for two of type 1 and
    // three of type 4.
    Basket* Loose(const std::string& required) {
        // The unnamed shape table lives until the end of this statement, long enough for
        // ReadShapePoints to read it.
        auto* basket = new Basket(host, "basket", "bottle", FactoryHost::ReadShapePoints(Lua(std::string("{") + kShape + "}").get()),
                                  1, TVec3(-20, 0, 1), TVec3(20, 0, 1), 1.0f);
        basket->SetPosition(TVec3(500, 400, 1));
        basket->CreateBody();
        host.AddEntity(basket);
        auto list = Lua(required);
        // Lua lists count from 1, and the missing table after the last entry ends the loop.
        for (double i = 1; ; ++i) {
            std::unique_ptr<TLuaTable> r(list->GetTable(i));
            if (!r) break;
            basket->AddRequirement(static_cast<int>(r->GetNumber(1.0)), static_cast<int>(r->GetNumber(2.0)));
        }
        return basket;
    }

    PlayHost host;
};

TEST_F(BasketTest, CombinationsCycleThroughTheSlots) {
    // The generator has to be there before the baskets are replaced, since a new basket switches
    // on the generators of the types it needs. Type 7 is in all three combinations, so every
    // replacement concerns it.
    auto* gen = new IngredientGenerator(host, "");
    gen->SetIngredientType(7);
    host.AddEntity(gen);
    BasketManager* line = Line(
        "maxBaskets = 2, speed = 1, direction = {x = 1, y = 0},"
        "finalPosition = {{100, 100, 300}, {600, 600, 300}}, boxScorePosition = {{-20, 0}, {20, 0}},"
        "combinations = {{{0}, {7, 1}}, {{1}, {7, 1}}, {{2}, {7, 1}}}");
    ASSERT_NE(line, nullptr);
    // This is a copy of the list, so baskets[1] still names the original basket when the loop
    // checks that slot 1 was left alone.
    auto baskets = line->GetBaskets();
    ASSERT_EQ(baskets.size(), 2u);
    EXPECT_EQ(baskets[0]->GetTreatment(), 0u);
    EXPECT_EQ(baskets[1]->GetTreatment(), 1u);
    EXPECT_EQ(baskets[0]->GetPosition().x, 100.0f - 1024.0f) << "comes in from the left";
    EXPECT_EQ(baskets[0]->GetTarget(), TVec3(100, 300, 1));

    // Slot 0 leaves on the right twice: combinations 2, then 0.
    const uint32_t expected[] = {2u, 0u};
    // The first two baskets took combinations 0 and 1, so the next replacement gets 2 and the one
    // after wraps round to 0.
    for (uint32_t treatment : expected) {
        gen->SetWorking(true);
        Basket* old = line->GetBaskets()[0];
        // At 1125 a basket 100 wide lies wholly beyond the right edge at 1024, so the line treats
        // it as gone.
        old->SetPosition(TVec3(1024.0f + 101.0f, 300, 1));
        line->CheckOffScreen(0);
        Basket* fresh = line->GetBaskets()[0];
        ASSERT_NE(fresh, old);
        EXPECT_TRUE(old->IsRemoved());
        EXPECT_EQ(old->GetBody(), nullptr);
        EXPECT_EQ(fresh->GetTreatment(), treatment);
        EXPECT_TRUE(fresh->IsMoving());
        EXPECT_TRUE(gen->IsWorking()) << "the new basket switched its generator on after the field was cleared";
        EXPECT_EQ(line->GetBaskets()[1], baskets[1]);
        // The checks above still read the removed basket, so the flush comes after them.
        host.Flush();
    }
    EXPECT_EQ(host.removals, 2);
}

// The field is cleared when a basket leaves, which switches every generator
// off; the basket still parked in the other slot keeps waiting for its
// ingredients, so its generators come back on. A finished one's stay off.
TEST_F(BasketTest, ABasketStillWaitingKeepsItsGeneratorsWhenTheOtherLeaves) {
    // Indexed by ingredient type; each new generator is taken from the back of the host's list.
    IngredientGenerator* gens[3] = {};
    for (int type = 0; type < 3; ++type) {
        auto table = Lua("{ingredientType = " + std::to_string(type) + "}");
        host.CreateIngredientGenerator(table.get());
        gens[type] = host.GetIngredientGenerators().back();
    }
    // Each combination asks for one ingredient of its own type, so the state of a generator shows
    // which basket still needs it.
    BasketManager* line = Line(
        "maxBaskets = 2, speed = 1, direction = {x = 1, y = 0},"
        "finalPosition = {{100, 100, 300}, {600, 600, 300}}, boxScorePosition = {{-20, 0}, {20, 0}},"
        "combinations = {{{0}, {0, 1}}, {{1}, {1, 1}}, {{2}, {2, 1}}}");
    ASSERT_NE(line, nullptr);
    Basket* waiting = line->GetBaskets()[1];
    ASSERT_EQ(waiting->GetRequired(1), 1);

    Basket* done = line->GetBaskets()[0];
    done->SetPosition(TVec3(1024.0f + 101.0f, 300, 1));
    // Slot 0 gives up combination 0 and receives combination 2, while slot 1 keeps combination 1.
    // That is why types 1 and 2 must be on and type 0 off.
    line->CheckOffScreen(0);
    EXPECT_FALSE(gens[0]->IsWorking()) << "no basket asks for type 0 any more";
    EXPECT_TRUE(gens[1]->IsWorking()) << "the parked basket still waits for type 1";
    EXPECT_TRUE(gens[2]->IsWorking()) << "the new basket asks for type 2";
    host.Flush();

    // Once the waiting basket is full, the next clearing leaves its type off.
    waiting->AddIngredient(1);
    // The basket has its one required ingredient and is closed by hand, so no Update is needed to
    // finish it.
    waiting->Close();
    // Slot 0 is read again because it now holds the replacement, not the basket that left first.
    Basket* next = line->GetBaskets()[0];
    next->SetPosition(TVec3(1024.0f + 101.0f, 300, 1));
    line->CheckOffScreen(0);
    EXPECT_FALSE(gens[1]->IsWorking());
    EXPECT_TRUE(gens[0]->IsWorking()) << "the new basket takes combination 0";
    EXPECT_FALSE(gens[2]->IsWorking()) << "its basket left";
}

TEST_F(BasketTest, ACountOfZeroDrawsBetweenMinAndMax) {
    // Each spawn draws the parking x first, then the count.
    const struct {
        double draw;
        int count;
    } cases[] = {{0.0, 2}, {0.34, 3}, {0.999, 4}};
    // In {3, 0, 2, 4} the type is 3, the count 0 asks for a draw, and 2 to 4 is the range with
    // both ends included. Three counts share the draw evenly: 0.34 times 3 is 1.02, which gives 2
    // + 1 = 3, and 0.999 gives 2 + 2 = 4.
    for (const auto& c : cases) {
        PlayHost other;
        auto world = Lua(kBasketWorld);
        other.CreateWorld(world.get());
        // The first value goes to the parking spot, halfway between 100 and 200, hence the target
        // of 150. Swapping the two values would change both results.
        other.draws = {0.5, c.draw};
        auto t = Lua(std::string("{maxBaskets = 1, ") + kShape +
                     ", finalPosition = {{100, 200, 300}}, boxScorePosition = {{0, 0}, {0, 0}},"
                     "combinations = {{{0}, {3, 0, 2, 4}}}}");
        other.CreateBasketManager(t.get());
        Basket* b = other.GetBasketManager()->GetBaskets()[0];
        EXPECT_EQ(b->GetRequired(3), c.count) << c.draw;
        EXPECT_EQ(b->GetTarget().x, 150.0f);
    }
}

TEST_F(BasketTest, ParkingSpotsAreWholePixelsInTheirRange) {
    BasketManager* line = Line(
        "maxBaskets = 1, direction = {x = -1, y = 0}, finalPosition = {{100.7, 110.2, 250}},"
        "boxScorePosition = {{0, 0}, {0, 0}}, combinations = {{{0}, {1, 1}}}");
    // The range 100.7 to 110.2 is cut to 100 to 110, and with both ends included that makes 11
    // possible spots.
    bool seen[11] = {};
    // With even draws, the chance that 400 tries miss a given spot is (10/11) to the power 400,
    // which is negligible.
    for (int i = 0; i < 400; ++i) {
        // Each call draws a new spot but leaves the basket already on the line alone; its own
        // target is compared at the end.
        const TVec3 t = line->TargetPosition(0);
        ASSERT_EQ(t.x, std::floor(t.x));
        ASSERT_GE(t.x, 100.0f);
        ASSERT_LE(t.x, 110.0f);
        EXPECT_EQ(t.y, 250.0f);
        // The assertions above end the test on a value outside 100 to 110, so the index stays
        // within 0 to 10.
        seen[static_cast<int>(t.x) - 100] = true;
    }
    for (bool s : seen) EXPECT_TRUE(s);
    EXPECT_EQ(line->GetBaskets()[0]->GetPosition().x, line->GetBaskets()[0]->GetTarget().x + 1024.0f)
        << "comes in from the right";
}

TEST_F(BasketTest, CounterTextStopsAtTheRequiredCount) {
    Basket* b = Loose("{{1, 2}}");
    IngredientScore* score = b->GetScore(1);
    ASSERT_NE(score, nullptr);
    // The counter's place is relative to the basket: the box at (-20, 0) is shifted by (-1, -20),
    // and the basket's own (500, 400) does not enter into it.
    EXPECT_EQ(score->GetPosition(), TVec3(-21, -20, 1));
    // Three ingredients go into a basket that asks for two: the text stays at "2/2" while the
    // collected count goes on to 3.
    const char* texts[] = {"1/2", "2/2", "2/2"};
    EXPECT_STREQ(score->GetText().CStr(), "0/2");
    for (const char* text : texts) {
        b->AddIngredient(1);
        EXPECT_STREQ(score->GetText().CStr(), text);
    }
    EXPECT_EQ(b->GetCollected(1), 3);
    b->AddIngredient(2);
    EXPECT_EQ(b->GetCollected(2), 0) << "not asked for";
    b->Close();
    b->AddIngredient(1);
    EXPECT_EQ(b->GetCollected(1), 3) << "a closed basket counts nothing";
    // Closing takes the sensor away, so contacts can no longer be matched to this basket, although
    // it still has a body.
    EXPECT_EQ(b->GetSensorShape(), nullptr);
    ASSERT_NE(b->GetBody(), nullptr);
    EXPECT_EQ(GetEntity(b->GetBody()), nullptr) << "the lid carries no entity";
}

TEST_F(BasketTest, ASecondScoreBoxTakesTheSecondRequirement) {
    Basket* b = Loose("{{1, 2}, {4, 3}}");
    // The second requirement uses the second box, so 20 becomes 19 with the same shift as the
    // first box.
    EXPECT_EQ(b->GetScore(4)->GetPosition(), TVec3(19, -20, 1));
    EXPECT_STREQ(b->GetScore(4)->GetText().CStr(), "0/3");
    // Replacing the counts also rewrites the text at once, without an Update.
    b->SetAllRequiredCounts(15);
    EXPECT_EQ(b->GetRequired(1), 15);
    EXPECT_STREQ(b->GetScore(1)->GetText().CStr(), "0/15");
}

TEST_F(BasketTest, OnlyAStillBasketCountsButEveryTouchingIngredientGoes) {
    auto gen = Lua("{ingredientType = 1}");
    host.CreateIngredientGenerator(gen.get());
    IngredientGenerator* g = host.GetIngredientGenerators().back();
    BasketManager* line = Line(
        "maxBaskets = 1, direction = {x = 1, y = 0}, finalPosition = {{500, 500, 400}},"
        "boxScorePosition = {{0, 0}, {0, 0}}, combinations = {{{0}, {1, 5}}}");
    Basket* b = line->GetBaskets()[0];
    // The basket is put on its spot and marked as parked by hand, so the line's own Update is not
    // needed.
    b->SetPosition(TVec3(500, 400, 1));
    b->SetParked(true);
    // The still case must run first: the collected count carries over, so 2 after the second pass
    // means the moving basket added nothing.
    for (bool moving : {false, true}) {
        b->SetMoving(moving);
        auto* ing = new Ingredient(host, g, "", 1, TVec3());
        ing->SetPosition(TVec3(500, 400, 1));
        // The contact records below use the body's first fixture, so the body has to be made
        // before them.
        ing->CreateBody(0.9f, 5.6f, 0.2f, 0.1f);
        host.AddEntity(ing);
        ContactBuffer& contacts = host.GetContacts();
        // The two records hold the same pair in opposite order, because either side of a contact
        // may be the basket. Each record counts once, and the requirement of 5 keeps the basket
        // from finishing at 2.
        contacts.count = 2;
        contacts.records[0].shape1 = b->GetSensorShape();
        contacts.records[0].shape2 = ing->GetBody()->GetFixtureList();
        contacts.records[1].shape1 = ing->GetBody()->GetFixtureList();
        contacts.records[1].shape2 = b->GetSensorShape();
        ProcessContacts(host);
        g->Update();
        EXPECT_TRUE(ing->IsDestroyed()) << moving;
        EXPECT_EQ(b->GetCollected(1), 2) << "two records of the still basket count, the moving one none";
    }
}

TEST_F(BasketTest, AFinishedBasketScoresOnceAndLeavesOnAClick) {
    Basket* b = Loose("{{1, 1}}");
    // The click lands on the centre of the basket, where Loose puts it.
    const TPoint at{500, 400};
    EXPECT_FALSE(b->OnMouseDown(at)) << "still accepting";
    EXPECT_FALSE(b->IsMoving());
    b->AddIngredient(1);
    // The bottle's picture name is the filled texture name followed by the treatment, here
    // "bottle" and 1. Its size must be known before Update switches the picture.
    host.sizes["bottle1"] = {60, 90};
    // One Update after the last ingredient stops the basket accepting, shows the bottle and counts
    // the treatment.
    b->Update();
    EXPECT_TRUE(b->IsBottleShown());
    EXPECT_FALSE(b->IsAccepting());
    EXPECT_EQ(host.GetTreatmentCount(1), 1u);
    EXPECT_EQ(b->GetSprite()->GetTexture()->GetWidth(), 60u) << "shows the bottle";
    EXPECT_FALSE(b->IsMoving()) << "shown for a second first";
    // The click sends the basket off at once instead of waiting out the bottle's time.
    EXPECT_TRUE(b->OnMouseDown(at));
    EXPECT_TRUE(b->IsMoving());
    b->Update();
    EXPECT_EQ(host.GetTreatmentCount(1), 1u) << "counted once";
}

TEST_F(BasketTest, AShownBottleLeavesAfterItsTime) {
    Basket* b = Loose("{{1, 1}}");
    b->AddIngredient(1);
    // The clock is set before the first Update because the bottle's time starts there. At 1999
    // only 999 ms have passed and it stays; at 2000 the full 1000 ms are reached and it leaves.
    timer.Set(1000);
    b->Update();
    timer.Set(1999);
    b->Update();
    EXPECT_FALSE(b->IsMoving());
    timer.Set(2000);
    b->Update();
    EXPECT_TRUE(b->IsMoving());
}

TEST_F(BasketTest, BasketsParkOnlyOnScreenAndClear) {
    // Baskets 100 wide, parking spots far behind the ones checked.
    const struct {
        float dx, x;
        bool parks;
    } cases[] = {
        {1, 973, true},    // 1024 - 50 = 974
        {1, 974, false},   // right half off-screen: keeps going
        {-1, 34, true},    // a third of 100 is 33
        {-1, 33, false},
    };
    for (const auto& c : cases) {
        PlayHost other;
        other.sizes["basket"] = {100, 80};
        auto world = Lua(kBasketWorld);
        other.CreateWorld(world.get());
        // The spot lies behind the basket in its direction of travel, 0 when going right and 1000
        // when going left. The target is therefore already passed, and only the screen limits
        // decide whether it parks.
        const float spot = c.dx > 0 ? 0.0f : 1000.0f;
        auto t = Lua(std::string("{textureName = 'basket', maxBaskets = 1, ") + kShape + ", direction = {x = " +
                     std::to_string(c.dx) + ", y = 0}, finalPosition = {{" + std::to_string(spot) + ", " +
                     std::to_string(spot) + ", 300}}, boxScorePosition = {{0, 0}, {0, 0}},"
                                            "combinations = {{{0}, {1, 1}}}}");
        other.CreateBasketManager(t.get());
        BasketManager* line = other.GetBasketManager();
        Basket* b = line->GetBaskets()[0];
        b->SetPosition(TVec3(c.x, 300, 1));
        line->Update();
        EXPECT_EQ(b->IsParked(), c.parks) << c.dx << " " << c.x;
        // A basket that may not park has to keep moving, so the two flags are always opposite
        // here.
        EXPECT_EQ(b->IsMoving(), !c.parks);
        EXPECT_EQ(other.events, c.parks ? std::vector<int>{64} : std::vector<int>{});
    }
}

TEST_F(BasketTest, ABlockedBasketKeepsMoving) {
    BasketManager* line = Line(
        "maxBaskets = 2, direction = {x = 1, y = 0}, finalPosition = {{100, 100, 300}, {120, 120, 300}},"
        "boxScorePosition = {{0, 0}, {0, 0}}, combinations = {{{0}, {1, 1}}}");
    auto b = line->GetBaskets();
    // Both baskets are past their spots at 100 and 120, but their centres are 50 apart and each is
    // 100 wide, so they overlap and neither may park.
    b[0]->SetPosition(TVec3(400, 300, 1));
    b[1]->SetPosition(TVec3(450, 300, 1));
    line->Update();
    EXPECT_FALSE(b[0]->IsParked());
    EXPECT_FALSE(b[1]->IsParked());
    EXPECT_TRUE(b[0]->IsMoving());
    // Now the centres are 300 apart, so a single Update parks both.
    b[1]->SetPosition(TVec3(700, 300, 1));
    line->Update();
    EXPECT_TRUE(b[0]->IsParked());
    EXPECT_TRUE(b[1]->IsParked());
}

TEST_F(BasketTest, BadLineTablesAreLoggedAndRepeatThePreviousEntry) {
    ClearCapturedLog();
    // An empty combination list leaves the line with no baskets at all, and the log names the key.
    BasketManager* line = Line("maxBaskets = 2, direction = {x = 1, y = 0}, combinations = {}");
    EXPECT_TRUE(line->GetBaskets().empty());
    EXPECT_TRUE(Logged("\"combinations\""));

    PlayHost other;
    auto world = Lua(kBasketWorld);
    other.CreateWorld(world.get());
    // Three baskets are asked for, but only one usable parking entry and one score box are given.
    // The entry 'x' and the absent third one both repeat (10, 10, 200), and the second box repeats
    // (5, 6).
    auto t = Lua(std::string("{maxBaskets = 3, ") + kShape +
                 ", direction = {x = 1, y = 0}, finalPosition = {{10, 10, 200}, 'x'},"
                 "boxScorePosition = {{5, 6}}, combinations = {{{2}, {1, 1}}, {5, {1, 1}}, {{0}}}}");
    other.CreateBasketManager(t.get());
    const auto& s = other.GetBasketManager()->GetSettings();
    ASSERT_EQ(s.finalPositions.size(), 3u);
    EXPECT_EQ(s.finalPositions[1], TVec3(10, 10, 200));
    EXPECT_EQ(s.finalPositions[2], TVec3(10, 10, 200));
    EXPECT_EQ(s.secondBoxPosition, TVec3(5, 6, 1));
    // The second combination's first entry is no table: the treatments shift
    // and the last one repeats.
    ASSERT_EQ(s.treatments.size(), 3u);
    EXPECT_EQ(s.treatments[0], 2u);
    EXPECT_EQ(s.treatments[1], 0u);
    EXPECT_EQ(s.treatments[2], 0u);
    EXPECT_TRUE(Logged("\"finalPosition\""));
    EXPECT_TRUE(Logged("\"boxScorePosition\""));
    EXPECT_TRUE(Logged("name no treatment"));
}

TEST_F(BasketTest, LooseBasketsBelongToTheActivity) {
    // This basket comes from its own table and not from a line, with its requirements listed
    // directly.
    auto t = Lua(std::string("{textureName = 'basket', treatmentName = 2, position = {x = 300, y = 200}, ") + kShape +
                 ", boxScorePosition = {{0, 0}, {10, 0}}, ingredientsRequired = {{1, 3}, {2, 4}}}");
    host.CreateBasket(t.get());
    ASSERT_EQ(host.GetLooseBaskets().size(), 1u);
    const Basket& b = *host.GetLooseBaskets()[0];
    EXPECT_EQ(b.GetParent(), nullptr) << "in no layer";
    EXPECT_EQ(b.GetTreatment(), 2u);
    EXPECT_EQ(b.GetRequired(2), 4);
    ASSERT_NE(b.GetBody(), nullptr);
    // Each requirement gets its own overlay text, so index 1 belongs to ingredient 2 with its
    // count of 4.
    ASSERT_EQ(host.GetOverlayTexts().size(), 2u);
    // The comparison is exact, including the space at the end.
    EXPECT_STREQ(host.GetOverlayTexts()[1]->GetText().CStr(), "Is required 4 number of the Ingredient 2 ");
    // The third matrix row holds the text's position, here 100 to the right of the basket's x and
    // level with its y.
    EXPECT_EQ(host.GetOverlayTexts()[1]->params.matrix[2], TVec3(400, 200, 1));
}
