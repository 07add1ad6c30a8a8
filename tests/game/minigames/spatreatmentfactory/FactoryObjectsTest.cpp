// Units, shape tables, ingredients, generators, holes and contacts of the
// treatment factory on a bare world.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include <box2d/box2d.h>

#include "game/minigames/spatreatmentfactory/ContactListener.h"
#include "game/minigames/spatreatmentfactory/Hole.h"
#include "game/minigames/spatreatmentfactory/Ingredient.h"
#include "game/minigames/spatreatmentfactory/IngredientGenerator.h"
#include "support/LogCapture.h"
#include "tests/game/minigames/spatreatmentfactory/FactoryTestSupport.h"

using namespace QVR::SpaTreatmentFactory;
using factorytest::FactoryTest;
using factorytest::TestHost;

namespace {

// A world 1024 x 768 pixels with the screen's gravity.
const char* kObjectsWorld = "{lowerBound = {x = -200, y = -200}, upperBound = {x = 1224, y = 968}, gravity = {x = 0, y = -10}}";

}  // namespace

// Fixture with one host on the 1024 x 768 world. The helpers add generators, loose ingredients and
// crowds of circles to that host. A test then runs whole frames, or calls single parts such as
// StepWorld, Update or ProcessContacts by hand where it matters which of them does the work.
class FactoryObjectsTest : public FactoryTest {
protected:
    FactoryObjectsTest() {
        auto world = Lua(kObjectsWorld);
        // Has to come before the first generator or hole: without a world these make one of zero
        // size, which a later CreateWorld does not replace.
        host.CreateWorld(world.get());
    }

    // Takes the inside of a Lua table, without its braces. New generators go to the end of the
    // host's list, so the last one is the one just made.
    IngredientGenerator* Generator(const std::string& keys) {
        auto table = Lua("{" + keys + "}");
        host.CreateIngredientGenerator(table.get());
        return host.GetIngredientGenerators().back();
    }

    // An ingredient of a generator with a body at the pixel position.
    Ingredient* Drop(IngredientGenerator* g, TVec2 at, TVec3 maxVelocity = TVec3(0, 0, 0)) {
        auto* ingredient = new Ingredient(host, g, "ing", g ? g->GetIngredientType() : 0, maxVelocity);
        ingredient->SetPosition(TVec3(at, 1.0f));
        // CreateBody is given no position, so the ingredient is placed before this call.
        ingredient->CreateBody(0.9f, 5.6f, 0.2f, 0.1f);
        host.AddEntity(ingredient);
        return ingredient;
    }

    // Overlapping static circles in groups far apart: sum of n(n-1)/2 pairs.
    void Crowd(const std::vector<int>& groups) {
        float& x = crowdX;
        for (int n : groups) {
            for (int i = 0; i < n; ++i) {
                PhysicsBodyDef def;
                def.position.Set(x, 2.0f);
                b2Body* b = host.GetWorld()->CreateBody(def);
                PhysicsCircleDef circle;
                circle.radius = 0.2f;
                host.GetWorld()->CreateShape(b, circle);
            }
            // Centres 1 unit apart with a radius of 0.2 leave 0.6 between the edges, so no pair
            // forms across groups.
            x += 1.0f;
        }
    }

    TestHost host;
    // Where the next group goes, in world units. It is kept between calls, so a second Crowd
    // stands beside the first and adds only its own pairs.
    float crowdX = 2.0f;
};

TEST_F(FactoryObjectsTest, PixelsAndWorldUnitsRoundTrip) {
    EXPECT_EQ(FactoryHost::PixelsPerUnit, 66.666664f);
    // 100 / 66.667 is 1.5. With the flip, y is measured from the bottom of the screen: (768 - 100)
    // / 66.667 is 10.02.
    const b2Vec2 w = FactoryHost::ToWorld(TVec2(100, 100), true);
    EXPECT_FLOAT_EQ(w.x, 1.5f);
    EXPECT_FLOAT_EQ(w.y, 10.02f);
    const b2Vec2 plain = FactoryHost::ToWorld(TVec2(100, 100), false);
    EXPECT_FLOAT_EQ(plain.y, 1.5f);
    EXPECT_EQ(FactoryHost::ToWorld(TVec2(0, 768), true), b2Vec2(0, 0));
    EXPECT_FLOAT_EQ(FactoryHost::ToWorldLength(200.0f), 3.0f);
    // Includes points beyond the screen's edges, since the conversion does not clamp.
    const TVec2 points[] = {{0, 0}, {1024, 768}, {512.5f, -40}, {-300, 1200}, {33, 700}};
    for (const TVec2& p : points) {
        for (bool flip : {true, false}) {
            const TVec2 back = FactoryHost::ToPixels(FactoryHost::ToWorld(p, flip), flip);
            EXPECT_NEAR(back.x, p.x, 1e-3f);
            EXPECT_NEAR(back.y, p.y, 1e-3f);
        }
    }
    // The opposite way: 3 * 66.667 is 200, and world height 0 is the bottom row, 768.
    const TVec2 top = FactoryHost::ToPixels(b2Vec2(3, 0), true);
    EXPECT_FLOAT_EQ(top.x, 200.0f);
    EXPECT_FLOAT_EQ(top.y, 768.0f);
}

TEST_F(FactoryObjectsTest, ShapeTablesAreRelativeToTheirCentre) {
    // The centre is taken off each real point: {30, 20} becomes (20, 0). Entries of the wrong kind
    // keep their place, so later indices do not shift: the 7 gives a zero point, from which no
    // centre is taken, and the 'x' gives an empty polygon.
    auto t = Lua("{center = {x = 10, y = 20}, shapePoints = {{{0, 0}, {30, 20}, 7, {40, 60}}, 'x', {{11, 21}}}}");
    const auto polygons = FactoryHost::ReadShapePoints(t.get());
    ASSERT_EQ(polygons.size(), 3u);
    ASSERT_EQ(polygons[0].size(), 4u);
    EXPECT_EQ(polygons[0][0], TVec2(-10, -20));
    EXPECT_EQ(polygons[0][1], TVec2(20, 0));
    EXPECT_EQ(polygons[0][2], TVec2(0, 0));  // not a table
    EXPECT_EQ(polygons[0][3], TVec2(30, 40));
    EXPECT_TRUE(polygons[1].empty());
    EXPECT_EQ(polygons[2][0], TVec2(1, 1));
    auto noCenter = Lua("{shapePoints = {{{5, 6}}}}");
    EXPECT_EQ(FactoryHost::ReadShapePoints(noCenter.get())[0][0], TVec2(5, 6));
    auto none = Lua("{}");
    EXPECT_TRUE(FactoryHost::ReadShapePoints(none.get()).empty());
}

TEST_F(FactoryObjectsTest, ScriptFunctionsMakeAnEmptyWorldUntilOneExists) {
    // Needs a host of its own, since the fixture's already has a world.
    TestHost other;
    auto g = Lua("{ingredientType = 1}");
    other.CreateIngredientGenerator(g.get());
    ASSERT_NE(other.GetWorld(), nullptr);
    EXPECT_EQ(other.GetWorld()->GetLowerBound(), b2Vec2(0, 0));
    EXPECT_EQ(other.GetWorld()->GetUpperBound(), b2Vec2(0, 0));
    // A "world" defined later is not read again.
    Run("world = {upperBound = {x = 100, y = 100}}");
    other.CreateWorld();
    EXPECT_EQ(other.GetWorld()->GetUpperBound(), b2Vec2(0, 0));

    // This host has no world yet, so the script's table set above is read: 100 pixels become 1.5
    // units.
    TestHost fromScript;
    fromScript.CreateWorld();
    EXPECT_FLOAT_EQ(fromScript.GetWorld()->GetUpperBound().x, 1.5f);
}

TEST_F(FactoryObjectsTest, GeneratorKeysAndPhysicsDefaults) {
    IngredientGenerator* full = Generator(
        "textureName = 'ing', working = true, maxDropNum = 3.7, uTimeBetweenCreation = 250.9,"
        "position = {x = 100, y = 50}, dropPosition = {x = 5, y = 30}, maxvelocity = {x = 2, y = 3},"
        "ingredientType = 2.9");
    EXPECT_TRUE(full->IsWorking());
    // The fraction is cut off, not rounded: 2.9 gives 2.
    EXPECT_EQ(full->GetIngredientType(), 2);
    EXPECT_EQ(full->GetGeneratorPosition().x, 100.0f);
    EXPECT_EQ(full->GetPosition().y, 50.0f);
    // No ingredientPhysics table was given, so all four values are defaults. Once the table
    // exists, the keys it lacks become 0, as the last generator shows.
    EXPECT_FLOAT_EQ(full->GetFriction(), 0.9f);
    EXPECT_FLOAT_EQ(full->GetRadius(), 0.9f);
    EXPECT_FLOAT_EQ(full->GetRestitution(), 0.2f);
    EXPECT_FLOAT_EQ(full->GetDensity(), 0.1f);

    IngredientGenerator* bare = Generator("");
    EXPECT_FALSE(bare->IsWorking());
    // Without the key the type is -1, which keeps it apart from type 0.
    EXPECT_EQ(bare->GetIngredientType(), -1);

    // Given only a radius, the other three are 0.
    IngredientGenerator* partial = Generator("ingredientPhysics = {radius = 2}");
    EXPECT_FLOAT_EQ(partial->GetRadius(), 2.0f);
    EXPECT_EQ(partial->GetFriction(), 0.0f);
    EXPECT_EQ(partial->GetRestitution(), 0.0f);
    EXPECT_EQ(partial->GetDensity(), 0.0f);
    EXPECT_EQ(host.root.GetChildCount(), 3u);
}

TEST_F(FactoryObjectsTest, MaxDropNumZeroDropsOneUntilTheReset) {
    IngredientGenerator* g = Generator("working = true, maxDropNum = 0, position = {x = 300, y = 100}");
    // One more than maxDropNum is dropped: 0 gives 1, and 2 gives 3 further down. With no interval
    // set a drop can come on each frame, so 20 frames leave ample room to show that the count
    // stops there.
    Frames(host, 20);
    EXPECT_EQ(g->GetDropped().size(), 1u);
    // Empties the list of drops as well, and with it the count that is held against the limit, so
    // the generator starts again.
    g->ResetIngredients();
    EXPECT_TRUE(g->GetDropped().empty());
    Frames(host, 20);
    EXPECT_EQ(g->GetDropped().size(), 1u);

    IngredientGenerator* three = Generator("working = true, maxDropNum = 2, position = {x = 500, y = 100}");
    Frames(host, 20);
    EXPECT_EQ(three->GetDropped().size(), 3u);
}

TEST_F(FactoryObjectsTest, DropsFollowTheInterval) {
    IngredientGenerator* g =
        Generator("working = true, maxDropNum = 10, uTimeBetweenCreation = 1000, position = {x = 300, y = 100}");
    // A drop needs more than 1000 ms, not exactly 1000: none at 1000, the first at 1001. The next
    // interval runs from that drop, so 2001 is still too early and 2002 is enough; from 2002 the
    // third comes at 3003.
    const struct {
        unsigned ms;
        size_t dropped;
    } steps[] = {{999, 0}, {1000, 0}, {1001, 1}, {2001, 1}, {2002, 2}, {3000, 2}, {3003, 3}};
    for (const auto& s : steps) {
        timer.Set(s.ms);
        host.Frame();
        EXPECT_EQ(g->GetDropped().size(), s.dropped) << s.ms;
    }
    // No drop while switched off.
    g->SetWorking(false);
    // Far past the interval and with the limit of 10 not reached, so only the switch holds the
    // drop back.
    timer.Set(9000);
    host.Frame();
    EXPECT_EQ(g->GetDropped().size(), 3u);
}

TEST_F(FactoryObjectsTest, DropOffsetsAreWholePixelsFromMinus8To8) {
    IngredientGenerator* g = Generator(
        "textureName = 'level/ing', ingredientType = 3, working = true, maxDropNum = 400,"
        "position = {x = 300, y = 100}, dropPosition = {x = 10, y = 20}");
    // Draws to be used first, one for each drop. The results fit floor(draw * 17) - 8: 0.5 gives
    // 8.5, cut to 8, so 0. The last two lie on either side of a step: just under 1/17 still gives
    // -8, and 1/17 gives -7.
    host.draws = {0.0, 0.99999999, 0.5, 1.0 / 17.0 - 1e-9, 1.0 / 17.0};
    const int forced[] = {-8, 8, 0, -8, -7};
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        timer.Advance(8);
        host.Frame();
        ASSERT_EQ(g->GetDropped().size(), static_cast<size_t>(i + 1));
        // Before its first step an ingredient is where it was dropped.
        const TVec3 at = g->GetDropped().back()->GetPosition();
        // The middle of the spread is position plus dropPosition, 300 + 10. Only x is scattered; y
        // stays at 100 + 20.
        const float dx = at.x - 310.0f;
        ASSERT_NEAR(dx, std::round(dx), 1e-3f);
        ASSERT_NEAR(at.y, 120.0f, 1e-3f);
        if (i < 5) {
            EXPECT_EQ(static_cast<int>(std::round(dx)), forced[i]) << i;
        }
        seen.insert(static_cast<int>(std::round(dx)));
    }
    EXPECT_EQ(*seen.begin(), -8);
    EXPECT_EQ(*seen.rbegin(), 8);
    // The offsets are whole numbers and the ends are -8 and 8, so 17 different ones mean that none
    // in between is left out.
    EXPECT_EQ(seen.size(), 17u);
    EXPECT_EQ(g->GetDropped().back()->GetType(), 3);
    // The first ones have fallen off the screen and were removed.
    EXPECT_EQ(g->GetDropped().front(), nullptr);
}

TEST_F(FactoryObjectsTest, SidewaysSpeedIsLimitedOnlyWhileFallingFast) {
    IngredientGenerator* g = Generator("");
    const struct {
        b2Vec2 velocity;
        float expectedX;
    } cases[] = {
        {{5, -3.5f}, 1.0f},   // falling faster than 3: limited
        {{-5, -3.5f}, -1.0f},
        {{0.5f, -3.5f}, 0.5f},  // within the limit
        {{5, -3.0f}, 5.0f},   // exactly 3: kept
        {{5, -1.0f}, 5.0f},   // slow
        {{5, 4.0f}, 5.0f},    // rising
    };
    for (const auto& c : cases) {
        // The limits are 1 for x and 3 for y. The y value is no cap: it is the falling speed
        // beyond which x is held between -1 and 1, while the fall itself stays as it was.
        Ingredient* ing = Drop(g, TVec2(300, 300), TVec3(1, 3, 0));
        ing->GetBody()->SetLinearVelocity(c.velocity);
        // Called directly, without a world step, so gravity cannot change the speed just set.
        ing->Update();
        EXPECT_FLOAT_EQ(ing->GetBody()->GetLinearVelocity().x, c.expectedX) << c.velocity.x << "," << c.velocity.y;
        EXPECT_FLOAT_EQ(ing->GetBody()->GetLinearVelocity().y, c.velocity.y);
    }
}

TEST_F(FactoryObjectsTest, IngredientSpriteFollowsItsBody) {
    IngredientGenerator* g = Generator("");
    Ingredient* ing = Drop(g, TVec2(300, 300));
    // Moves and turns the body alone, so the sprite can be right only if Update copies the new
    // place back to pixels.
    SetXForm(ing->GetBody(), FactoryHost::ToWorld(TVec2(400, 200), true), 2.0f);
    ing->Update();
    EXPECT_NEAR(ing->GetPosition().x, 400.0f, 1e-3f);
    EXPECT_NEAR(ing->GetPosition().y, 200.0f, 1e-3f);
    EXPECT_NEAR(ing->GetLastPosition().y, 200.0f, 1e-3f);
    // A twentieth of the body's turn, mirrored.
    const TMat3& m = ing->GetSprite()->params.matrix;
    // 2.0 / 20 with the sign turned is -0.1; atan2 reads the angle back out of the matrix.
    EXPECT_NEAR(std::atan2(m.m[0].y, m.m[0].x), -0.1f, 1e-5f);
    EXPECT_EQ(ing->GetZ(), 100);

    // An unchanged turn leaves the sprite alone; a new one, or a sprite
    // turned by something else in between, is turned again.
    TMat3& sprite = ing->GetSprite()->params.matrix;
    // A copy to compare with; sprite is a reference and shows whatever Update does to the matrix.
    const TMat3 turned = sprite;
    ing->Update();
    EXPECT_EQ(sprite, turned);
    sprite.Rotate(0.7f);
    ing->Update();
    // Back at -0.1 and not 0.6: the turn is set afresh and not added to what the matrix held.
    EXPECT_NEAR(std::atan2(sprite.m[0].y, sprite.m[0].x), -0.1f, 1e-5f);
    SetXForm(ing->GetBody(), FactoryHost::ToWorld(TVec2(400, 200), true), -4.0f);
    ing->Update();
    // The sign turns for the other direction as well: -4.0 / 20 gives 0.2.
    EXPECT_NEAR(std::atan2(sprite.m[0].y, sprite.m[0].x), 0.2f, 1e-5f);
}

TEST_F(FactoryObjectsTest, PairCountGuards) {
    // Stands at x 900, 13.5 units across and far from the circles, which begin at 2, so the
    // ingredient it drops adds no pair to the count.
    IngredientGenerator* g = Generator("working = true, maxDropNum = 50, position = {x = 900, y = 100}");
    // 990 + 6 + 3 = 999 pairs: drops go on.
    Crowd({45, 4, 3});
    Frames(host, 1);
    EXPECT_EQ(g->GetDropped().size(), 1u);
    EXPECT_EQ(host.GetWorld()->GetPairCount(), 999);

    // A second host, because the first already holds a crowd of 999 pairs and the limit is to be
    // met exactly.
    TestHost busy;
    auto world = Lua(kObjectsWorld);
    busy.CreateWorld(world.get());
    auto table = Lua("{working = true, maxDropNum = 50, position = {x = 900, y = 100}}");
    busy.CreateIngredientGenerator(table.get());
    IngredientGenerator* stopped = busy.GetIngredientGenerators().back();
    {
        // 990 + 10 = 1000 pairs: no drop.
        float x = 2.0f;
        // Built by hand, since Crowd puts its circles into the fixture's own host.
        for (int n : {45, 5}) {
            for (int i = 0; i < n; ++i) {
                PhysicsBodyDef def;
                def.position.Set(x, 2.0f);
                PhysicsCircleDef circle;
                circle.radius = 0.2f;
                busy.GetWorld()->CreateShape(busy.GetWorld()->CreateBody(def), circle);
            }
            x += 1.0f;
        }
    }
    // Five frames with no interval set would give five drops, so the empty list comes from the
    // pair count alone.
    for (int i = 0; i < 5; ++i) {
        timer.Advance(8);
        busy.Frame();
    }
    EXPECT_EQ(busy.GetWorld()->GetPairCount(), 1000);
    EXPECT_TRUE(stopped->GetDropped().empty());
}

TEST_F(FactoryObjectsTest, IngredientsLeaveACrowdedWorld) {
    IngredientGenerator* g = Generator("");
    Ingredient* ing = Drop(g, TVec2(900, 100));
    // 2926 + 66 + 6 + 1 + 1 = 3000 pairs: it stays.
    Crowd({77, 12, 4, 2, 2});
    // The pairs are counted during the step, so it has to run before the ingredient looks at the
    // number.
    host.StepWorld();
    ASSERT_EQ(host.GetWorld()->GetPairCount(), 3000);
    host.root.UpdateTree();
    g->Update();
    EXPECT_EQ(host.removals, 0);
    // One more pair: it asks to go.
    Crowd({2});
    host.StepWorld();
    ASSERT_EQ(host.GetWorld()->GetPairCount(), 3001);
    // The ingredient only queues itself here; the generator's Update carries out the removal. Both
    // calls are needed, in this order.
    ing->Update();
    g->Update();
    EXPECT_EQ(host.removals, 1);
    // The ingredient can still be read although it is removed: its body goes at once, but the
    // object itself is deleted only by a later Flush.
    EXPECT_TRUE(ing->IsDestroyed());
    EXPECT_EQ(ing->GetBody(), nullptr);
}

TEST_F(FactoryObjectsTest, ContactFilterTable) {
    IngredientGenerator* g = Generator("");
    Ingredient* a = Drop(g, TVec2(100, 100));
    Ingredient* b = Drop(g, TVec2(200, 100));
    Ingredient* idle = Drop(g, TVec2(300, 100));
    idle->SetInactive(true);
    QVR::Core::Entity plain(TSprite::Create(0));
    auto outline = std::vector<TVec2>{{-10, -10}, {10, -10}, {0, 10}};
    Hole hole(host, "", outline);
    using QVR::Core::Entity;
    // The rule behind the rows: an active ingredient meets everything listed except another
    // ingredient, a null entity included; an inactive one meets nothing; and a pair without an
    // ingredient is refused. The order of the two makes no difference.
    const struct {
        const char* name;
        const Entity* a;
        const Entity* b;
        bool collide;
    } cases[] = {
        {"null, null", nullptr, nullptr, false},
        {"ingredient, null", a, nullptr, true},
        {"null, ingredient", nullptr, a, true},
        {"ingredient, ingredient", a, b, false},
        {"ingredient, inactive", a, idle, false},
        {"inactive, ingredient", idle, a, false},
        {"inactive, null", idle, nullptr, false},
        {"inactive, hole", idle, &hole, false},
        {"ingredient, hole", a, &hole, true},
        {"hole, ingredient", &hole, b, true},
        {"ingredient, generator", a, g, true},
        {"hole, entity", &hole, &plain, false},
        {"generator, null", g, nullptr, false},
    };
    for (const auto& c : cases) EXPECT_EQ(QvrContactFilter::ShouldCollide(c.a, c.b), c.collide) << c.name;

    // The world asks about shapes: the same answers, asked again too (the
    // filter keeps what it learnt of each shape), and an ingredient's state
    // is read at each question.
    PhysicsWorld& world = *host.GetWorld();
    auto shapeOf = [&world](const Entity* e) {
        PhysicsBodyDef def;
        // The filter gets from a shape to its entity through the body's user data; null stands for
        // a body that belongs to no entity.
        def.userData = const_cast<Entity*>(e);
        PhysicsCircleDef circle;
        return world.CreateShape(world.CreateBody(def), circle);
    };
    QvrContactFilter filter;
    for (int round = 0; round < 2; ++round)
        for (const auto& c : cases)
            EXPECT_EQ(filter.ShouldCollide(shapeOf(c.a), shapeOf(c.b)), c.collide) << c.name << " " << round;
    // These two shapes are kept and asked about again after the state changes. If the filter had
    // stored its answer with the shape, and not just whose shape it is, the later questions would
    // still say no.
    b2Fixture* idleShape = shapeOf(idle);
    b2Fixture* none = shapeOf(nullptr);
    EXPECT_FALSE(filter.ShouldCollide(idleShape, none));
    idle->SetInactive(false);
    EXPECT_TRUE(filter.ShouldCollide(idleShape, none));
    EXPECT_TRUE(filter.ShouldCollide(none, idleShape));
}

TEST_F(FactoryObjectsTest, ListenerKeepsExactly2048Records) {
    ContactListener listener(&host);
    // A made-up address, used as a mark. It is stored and compared but must never be followed.
    b2Fixture* tag = reinterpret_cast<b2Fixture*>(0x10);
    // 52 more points than the buffer takes; what happens to the surplus is the point of the test.
    for (int i = 0; i < 2100; ++i) {
        PhysicsContactPoint p;
        p.shape1 = tag;
        p.id = static_cast<uint32_t>(i);
        p.position.Set(static_cast<float>(i), 1);
        listener.Add(p);
    }
    const ContactBuffer& buffer = host.GetContacts();
    EXPECT_EQ(buffer.count, 2048);
    // The last slot holds point 2047, so the 52 that came later were dropped.
    EXPECT_EQ(buffer.records[2047].id, 2047u);
    EXPECT_EQ(buffer.records[0].shape1, tag);
    // If the buffer wrapped around, this record would have been overwritten by point 2053.
    EXPECT_EQ(buffer.records[5].position.x, 5.0f);
    // Cleared before each step.
    host.StepWorld();
    // No bodies stand in this world, so the step adds no contacts of its own and the count stays
    // at 0.
    EXPECT_EQ(host.GetContacts().count, 0);
}

TEST_F(FactoryObjectsTest, AHoleCountsTo25AndTellsOnceAt26) {
    auto t = Lua("{position = {x = 500, y = 600}, shapePoints = {{{-50, -50}, {50, -50}, {50, 50}, {-50, 50}}}}");
    host.CreateHole(t.get());
    ASSERT_EQ(host.GetHoles().size(), 1u);
    Hole* hole = host.GetHoles()[0];
    // 25 is still within the count, so the host hears nothing yet.
    for (int i = 1; i <= 25; ++i) hole->CountSwallowed();
    EXPECT_EQ(hole->GetSwallowed(), 25);
    EXPECT_EQ(host.holesFilled, 0);
    // The 26th call passes the limit and tells the host. The counter then stays at 26, so the ten
    // calls below cannot tell it again.
    hole->CountSwallowed();
    EXPECT_EQ(hole->GetSwallowed(), 26);
    EXPECT_EQ(host.holesFilled, 1);
    for (int i = 0; i < 10; ++i) hole->CountSwallowed();
    EXPECT_EQ(hole->GetSwallowed(), 26);
    EXPECT_EQ(host.holesFilled, 1);
}

TEST_F(FactoryObjectsTest, HolesSwallowFallingIngredients) {
    auto t = Lua("{position = {x = 500, y = 600}, shapePoints = {{{-50, -50}, {50, -50}, {50, 50}, {-50, 50}}}}");
    host.CreateHole(t.get());
    Hole* hole = host.GetHoles()[0];
    ASSERT_NE(hole->GetSensorShape(), nullptr);
    // A sensor reports a touch without pushing back, so ingredients enter the hole and do not
    // bounce off it.
    EXPECT_TRUE(hole->GetSensorShape()->IsSensor());
    // This link from body to entity is how the hole can be found again from a contact's shape.
    EXPECT_EQ(GetEntity(hole->GetBody()), hole);
    IngredientGenerator* g = Generator("working = true, maxDropNum = 2, position = {x = 500, y = 300}");
    // The drops start at y 300 and the hole's square begins at y 550, so they have 250 pixels to
    // fall; 200 frames are enough for all three.
    Frames(host, 200);
    // Three and not two, because a generator drops one more than maxDropNum.
    EXPECT_EQ(hole->GetSwallowed(), 3);
    EXPECT_EQ(host.removals, 3);
    ASSERT_EQ(g->GetDropped().size(), 3u);
    for (Ingredient* ing : g->GetDropped()) EXPECT_EQ(ing, nullptr);
    // An inactive ingredient falls through the hole uncounted and goes once
    // it is below the screen.
    Ingredient* idle = Drop(g, TVec2(500, 400));
    idle->SetInactive(true);
    Frames(host, 200);
    EXPECT_EQ(hole->GetSwallowed(), 3);
    // Three were taken by the hole and one left below the screen; both ways end in the same
    // removal.
    EXPECT_EQ(host.removals, 4);
}

TEST_F(FactoryObjectsTest, CreateHoleNeedsAUsablePolygon) {
    // In order: no polygon key, an empty list, two points, three points on one line and so without
    // area, and nine points, one more than Box2D's usual limit of eight for a polygon.
    const char* bad[] = {
        "{position = {x = 1, y = 2}}",
        "{shapePoints = {}}",
        "{shapePoints = {{{0, 0}, {10, 0}}}}",
        "{shapePoints = {{{0, 0}, {10, 0}, {20, 0}}}}",
        "{shapePoints = {{{0,0},{10,0},{20,5},{25,10},{25,20},{20,25},{10,30},{0,30},{-5,15}}}}",
    };
    for (const char* text : bad) {
        auto t = Lua(text);
        // Emptied for each table, so the single message expected below belongs to this one.
        ClearCapturedLog();
        host.CreateHole(t.get());
        EXPECT_TRUE(host.GetHoles().empty()) << text;
        EXPECT_EQ(CapturedLog().size(), 1u) << text;
    }
    // Only the first polygon counts; its centre is taken off.
    auto good = Lua(
        "{textureName = 'nothing', position = {x = 100, y = 700}, center = {x = 10, y = 10},"
        "shapePoints = {{{0, 0}, {20, 0}, {10, 20}}, {{0, 0}}}}");
    host.CreateHole(good.get());
    ASSERT_EQ(host.GetHoles().size(), 1u);
    // Three points, so the second polygon was neither added nor allowed to spoil the first,
    // although a single point could not make a hole.
    EXPECT_EQ(host.GetHoles()[0]->GetOutline().size(), 3u);
    // (0, 0) less the centre (10, 10). The outline stays relative to the hole; its position is not
    // added.
    EXPECT_EQ(host.GetHoles()[0]->GetOutline()[0], TVec2(-10, -10));
    // The refused tables left nothing in the tree: the one child is this hole.
    EXPECT_EQ(host.root.GetChildCount(), 1u);
}

TEST_F(FactoryObjectsTest, ProcessingRemovesEachBodyOnceAndAtMost1024) {
    auto t = Lua("{position = {x = 500, y = 600}, shapePoints = {{{-50, -50}, {50, -50}, {50, 50}, {-50, 50}}}}");
    host.CreateHole(t.get());
    Hole* hole = host.GetHoles()[0];
    IngredientGenerator* g = Generator("");
    std::vector<Ingredient*> ings;
    // The world is not stepped in this test, so the ingredients stay where they are put, 30 to a
    // row, and the contact records are just those written by hand below.
    for (int i = 0; i < 1100; ++i) ings.push_back(Drop(g, TVec2(20.0f + static_cast<float>(i % 30) * 30.0f, 50)));
    QVR::Core::Entity plain(TSprite::Create(0));
    auto fixture = [](Ingredient* ing) { return ing->GetBody()->GetFixtureList(); };

    // The same ingredient twice, in both orders, and a record of no interest.
    ContactBuffer& buffer = host.GetContacts();
    // The count says how many records are read, so it must match the entries filled in by hand.
    buffer.count = 3;
    buffer.records[0].shape1 = hole->GetSensorShape();
    buffer.records[0].shape2 = fixture(ings[0]);
    buffer.records[1].shape1 = fixture(ings[1]);
    buffer.records[1].shape2 = fixture(ings[0]);
    buffer.records[2].shape1 = fixture(ings[0]);
    buffer.records[2].shape2 = hole->GetSensorShape();
    ProcessContacts(host);
    // Both records with the hole count, although they name the same ingredient; the one between
    // two ingredients does not.
    EXPECT_EQ(hole->GetSwallowed(), 2);
    // Removal waits for the generator's Update. The ingredient was hit twice but goes once, since
    // its body must not be destroyed a second time.
    g->Update();
    EXPECT_EQ(host.removals, 1);
    EXPECT_TRUE(ings[0]->IsDestroyed());

    // 1099 hits in one step: the first 1024 count, the rest wait.
    buffer.count = 1099;
    for (int i = 0; i < 1099; ++i) {
        buffer.records[i].shape1 = hole->GetSensorShape();
        // Shifted by one, because ings[0] is already removed and has no body to take a fixture
        // from.
        buffer.records[i].shape2 = fixture(ings[static_cast<size_t>(i) + 1]);
    }
    ProcessContacts(host);
    g->Update();
    EXPECT_EQ(host.removals, 1 + 1024);
    // Record i holds ings[i + 1]: the 1024th record, index 1023, is ings[1024], the last to go,
    // and ings[1025] is the first left over.
    EXPECT_FALSE(ings[1025]->IsDestroyed());
    EXPECT_TRUE(ings[1024]->IsDestroyed());
}

TEST_F(FactoryObjectsTest, AResetForgetsQueuedRemovals) {
    IngredientGenerator* g = Generator("working = true, maxDropNum = 5, position = {x = 500, y = 100}");
    Frames(host, 5);
    ASSERT_EQ(g->GetDropped().size(), 5u);
    Ingredient* first = g->GetDropped()[0];
    // Only queues it: the removal would come with the generator's next Update, but the reset gets
    // there first.
    first->QueueForRemoval();
    g->ResetIngredients();
    // All five go in the reset, the queued one once like the others.
    EXPECT_EQ(host.removals, 5);
    // The removed ingredients are deleted before the generator's next update.
    host.Flush();
    // Switched off so that the update drops nothing new. All it could still do is work through the
    // queue, where an entry left over would point to a deleted ingredient.
    g->SetWorking(false);
    g->Update();
    EXPECT_EQ(host.removals, 5);
    // Only the generator itself remains under the root.
    EXPECT_EQ(host.root.GetChildCount(), 1u);
}

TEST_F(FactoryObjectsTest, ClearingTheFieldMakesIngredientsPassThrough) {
    IngredientGenerator* g = Generator("working = true, maxDropNum = 3, position = {x = 500, y = 100}");
    Frames(host, 3);
    // Marks the ingredients already dropped and leaves them in the list; they are not removed
    // here.
    g->MarkIngredientsInactive();
    for (Ingredient* ing : g->GetDropped()) EXPECT_TRUE(ing->IsInactive());
    // No generator here has type 7, so this call finds nothing to switch on.
    host.SwitchOnGeneratorFor(7);
    host.SwitchOffGenerators();
    EXPECT_FALSE(g->IsWorking());
    IngredientGenerator* second = Generator("ingredientType = 4");
    IngredientGenerator* third = Generator("ingredientType = 4");
    // Two generators share type 4; the search ends at the first, so the third stays off.
    host.SwitchOnGeneratorFor(4);
    EXPECT_TRUE(second->IsWorking());
    EXPECT_FALSE(third->IsWorking());
}
