// Plane pieces and their stocks, conveyor belts and theirs, and the placing
// rules they share: the tray, holes, the screen's edges and the basket line.

#include <gtest/gtest.h>

#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include "game/minigames/spatreatmentfactory/ContactListener.h"
#include "game/minigames/spatreatmentfactory/ConveyorBelt.h"
#include "game/minigames/spatreatmentfactory/ConveyorBeltGenerator.h"
#include "game/minigames/spatreatmentfactory/Hole.h"
#include "game/minigames/spatreatmentfactory/Ingredient.h"
#include "game/minigames/spatreatmentfactory/PlanePiece.h"
#include "game/minigames/spatreatmentfactory/PlanePieceGenerator.h"
#include "tests/game/minigames/spatreatmentfactory/FactoryTestSupport.h"

using namespace QVR::SpaTreatmentFactory;
using factorytest::FactoryTest;
using factorytest::PlayHost;

namespace {

// The box reaches 1400 past the left and right of the 1024 x 768 screen and 200 past its top and
// bottom, so pieces can go over a screen edge without leaving the world.
const char* kPlacingWorld =
    "{lowerBound = {x = -1400, y = -200}, upperBound = {x = 2424, y = 968}, gravity = {x = 0, y = -10}}";
// A ramp 60 x 20 round its centre.
const char* kRamp = "center = {x = 0, y = 0}, shapePoints = {{{-30, -10}, {30, -10}, {30, 10}, {-30, 10}}}";
// No textureName is given, so a belt made from this has no picture: it cannot be hit by the mouse
// and counts as having height 0 when placed. The cog spacing follows from the numbers: (200 - 20)
// / (5 - 1) = 45 pixels.
const char* kBelt =
    "cognumber = 5, cogwidth = 20, cogheight = 8, width = 200, height = 20, motorspeed = 2, maxmotorforce = 50,"
    "angle = 0, directionX = 1, directionY = 0";

}  // namespace

// Plays the placing rules on a PlayHost with a world and a tray already set up. The makers below
// write a Lua table, hand it to the host as a level would and return the entity that came out of
// it. Tests then drag with the mouse or call OnDrop, and run Update or StepWorld by hand, so they
// decide how many frames pass.
class PlacingTest : public FactoryTest {
protected:
    PlacingTest() {
        host.sizes["ramp"] = {60, 20};
        host.sizes["stock"] = {64, 64};
        // The world comes before any piece or belt, since their bodies are made in it.
        auto world = Lua(kPlacingWorld);
        host.CreateWorld(world.get());
        FactoryHost::PieceArea tray;
        tray.x1 = 0;
        tray.y1 = 688;
        tray.x2 = 1024;
        tray.y2 = 768;
        host.SetPieceArea(tray);
    }

    // Puts the caller's keys, such as MaxNumber and position, into a table with the ramp's shape,
    // and returns the newest stock of the host's list.
    PlanePieceGenerator* PieceStock(const std::string& keys) {
        auto t = Lua(std::string("{textureName = 'stock', texturePieceName = 'ramp', ") + kRamp + ", " + keys + "}");
        host.CreatePieceGenerator(t.get());
        return host.GetPieceGenerators().back();
    }
    PlanePiece* Piece(float x, float y) {
        auto t = Lua(std::string("{textureName = 'ramp', isdraggable = true, ") + kRamp + ", position = {x = " +
                     std::to_string(x) + ", y = " + std::to_string(y) + "}}");
        host.CreatePlanePieces(t.get());
        return host.GetPlanePieces().back();
    }
    // The caller may replace the belt's keys but not the position, which is added after them, so
    // keys must not end in a comma.
    ConveyorBelt* Belt(float x, float y, const std::string& keys = kBelt) {
        auto t = Lua("{isdraggable = true, " + keys + ", position = {x = " + std::to_string(x) + ", y = " +
                     std::to_string(y) + "}}");
        host.CreateConveyorBelt(t.get());
        // Relies on the new belt being the last child of the root; a null result would mean that
        // something else was added after it.
        return QVR::Core::GameCast<ConveyorBelt>(host.root.GetChild(host.root.GetChildCount() - 1));
    }
    Hole* HoleAt(float x, float y) {
        auto t = Lua("{position = {x = " + std::to_string(x) + ", y = " + std::to_string(y) +
                     "}, shapePoints = {{{-90, -20}, {90, -20}, {80, 30}, {-80, 30}}}}");
        host.CreateHole(t.get());
        Hole* hole = host.GetHoles().back();
        // The picture's size matters and not just its presence: the rim that a piece slides off is
        // worked out from 200 x 80.
        hole->GetSprite()->SetTexture(RecordingTexture::Make(&host.pictures, "hole", 200, 80));
        return hole;
    }
    // Press, move and release of the left button over the activity.
    void Drag(const TPoint& from, const TPoint& to) {
        // The tree is updated once between move and release, so the carried entity sees a frame in
        // the hand before it is dropped.
        host.root.OnMouseDown(from);
        host.root.OnMouseMove(to);
        host.root.UpdateTree();
        host.root.OnMouseUp(to);
    }

    PlayHost host;
};

TEST_F(PlacingTest, AStockGivesItsNumberThenRefuses) {
    PlanePieceGenerator* stock = PieceStock("MaxNumber = 2, position = {x = 100, y = 720}");
    EXPECT_EQ(stock->GetSprite()->params.alpha, 1.0f);
    // Pressing the stock takes a piece out of it and the release puts the piece down, so one drag
    // raises GetTaken by one.
    Drag({100, 720}, {300, 300});
    EXPECT_EQ(stock->GetTaken(), 1);
    ASSERT_EQ(stock->GetPieces().size(), 1u);
    PlanePiece* first = stock->GetPieces()[0];
    EXPECT_EQ(first->GetPosition(), TVec3(300, 300, 1));
    EXPECT_NE(first->GetBody(), nullptr);
    // The ramp's picture is 60 wide, and 60 * 0.8 = 48.
    EXPECT_EQ(first->GetWidth(), 48) << "0.8 of its picture";
    Drag({100, 720}, {500, 300});
    // The second piece was the last, so the stock fades at once and not at the first refusal. No
    // event is sent until a press is really refused.
    EXPECT_EQ(stock->GetSprite()->params.alpha, 0.3f);
    EXPECT_TRUE(host.events.empty());
    Drag({100, 720}, {600, 300});
    EXPECT_EQ(host.events, std::vector<int>{72});
    EXPECT_EQ(stock->GetTaken(), 2);
    stock->TakeBack(first);
    // Giving the same piece back again must change nothing. Otherwise the stock would count 0
    // taken while its second piece is still on the field.
    stock->TakeBack(first);
    EXPECT_EQ(stock->GetTaken(), 1) << "given back once";
    EXPECT_EQ(stock->GetSprite()->params.alpha, 1.0f);
    EXPECT_EQ(host.removals, 1);
    EXPECT_EQ(first->GetBody(), nullptr);

    // One piece of two is available again here, so the refusal comes from the stock being disabled
    // and not from its number.
    stock->SetDisabled(true);
    host.events.clear();
    Drag({100, 720}, {600, 300});
    EXPECT_EQ(host.events, std::vector<int>{72});
    EXPECT_FALSE(host.root.OnMouseDown({900, 100})) << "a miss is not taken";
}

TEST_F(PlacingTest, TheTrayTakesPiecesBackFromItsFirstEdgeOn) {
    // The stock lies outside the tray and holds 5, so none of the four drags is refused and a
    // piece comes back only through the place where it is dropped.
    PlanePieceGenerator* stock = PieceStock("MaxNumber = 5, position = {x = 100, y = 100}");
    const struct {
        int x, y;
        bool back;
    } cases[] = {{0, 688, true}, {1023, 767, true}, {1024, 700, false}, {500, 687, false}};
    // The tray holds its first edges but not its far ones: x from 0 to 1023 and y from 688 to 767.
    // The points lie on both sides of these limits.
    for (const auto& c : cases) {
        Drag({100, 100}, {c.x, c.y});
        // The piece just dragged out of the stock is the newest child of the root.
        PlanePiece* piece = QVR::Core::GameCast<PlanePiece>(host.root.GetChild(host.root.GetChildCount() - 1));
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->IsReturned(), c.back) << c.x << "," << c.y;
        EXPECT_TRUE(piece->IsCheckingPlacement());
    }
    // Four were taken and the two dropped in the tray came back.
    EXPECT_EQ(stock->GetTaken(), 2);
}

TEST_F(PlacingTest, APieceOverAHoleSlidesOffItsRim) {
    Hole* hole = HoleAt(500, 400);
    PlanePiece* piece = Piece(560, 400);
    // The radius of a circle with the same area as the hole's 200 x 80 picture, about 71.4 pixels.
    const float rim = std::sqrt(200.0f * 80.0f / 3.1415927f);
    // What comes back is the hole's centre, the point the piece is then moved away from, and not
    // where it should go.
    EXPECT_EQ(host.FindCoveredHole(piece), TVec3(500, 400, 0));
    // Dropping starts the placement check; from then on each Update moves the piece one step,
    // until it lies free.
    piece->OnDrop({560, 400});
    float x = 560.0f;
    int frames = 0;
    while (piece->IsCheckingPlacement() && frames < 100) {
        piece->Update();
        ++frames;
        if (piece->IsCheckingPlacement()) {
            // The hole's centre lies in line (z 0 against the piece's 1).
            const float step = 5.0f * (x - 500.0f) / std::sqrt((x - 500.0f) * (x - 500.0f) + 1.0f);
            x += step;
            ASSERT_NEAR(piece->GetPosition().x, x, 1e-3f);
        }
    }
    EXPECT_LT(frames, 100);
    EXPECT_GT(piece->GetPosition().x - 30.0f, rim - 1.0f) << "its left edge is past the rim";
    // No hole is found any more, which is the same answer that ended the sliding.
    EXPECT_EQ(host.FindCoveredHole(piece), FactoryHost::NoTarget());
    EXPECT_EQ(piece->GetPosition().y, 400.0f);
    (void)hole;
}

TEST_F(PlacingTest, EdgesPushPiecesAndBeltsBack) {
    PlanePiece* piece = Piece(1040, 300);
    // The target is a point to be pushed away from, like a hole's centre. It lies one piece width
    // beyond the edge, 1024 + 60 = 1084, so the piece moves left, back onto the screen.
    EXPECT_EQ(host.PushTarget(piece), TVec3(1084, 300, 1));
    piece->OnDrop({1040, 300});
    float last = 1040.0f;
    while (piece->IsCheckingPlacement()) {
        piece->Update();
        // The update that ends the check does not have to move the piece, so the position is
        // compared only while the check goes on.
        if (piece->IsCheckingPlacement()) {
            EXPECT_FLOAT_EQ(piece->GetPosition().x, last - 5.0f);
            last -= 5.0f;
        }
    }
    EXPECT_LE(piece->GetPosition().x, 1024.0f);
    // The same rule at the left edge: 0 - 60 = -60.
    EXPECT_EQ(host.PushTarget(Piece(-3, 300)), TVec3(-60, 300, 1));
    EXPECT_EQ(host.PushTarget(Piece(300, 750)), TVec3(300, 768, 1));
    // The limit itself is allowed: 748 plus the piece's height of 20 is exactly 768, while 750 is
    // over it.
    EXPECT_EQ(host.PushTarget(Piece(300, 748)), FactoryHost::NoTarget());

    ConveyorBelt* belt = Belt(300, 730);
    EXPECT_EQ(host.PushTarget(belt), TVec3(300, 768, 1)) << "no picture: height 0";
    belt->OnDrop({300, 730});
    // These are y values: the belt dropped at 730 goes up by 5 an update.
    const float xs[] = {725, 720, 715};
    for (float y : xs) {
        belt->Update();
        EXPECT_FLOAT_EQ(belt->GetPosition().y, y);
        // The bodies must move along with the belt while it is pushed; otherwise ingredients would
        // meet it where it no longer is.
        const TVec2 body = FactoryHost::ToPixels(belt->GetMainBody()->GetPosition(), true);
        EXPECT_NEAR(body.y, y, 1e-3f);
    }
    // At 715 nothing pushes any more, so the fourth update ends the check and leaves the belt
    // where it is.
    belt->Update();
    EXPECT_FALSE(belt->IsCheckingPlacement());
    EXPECT_FLOAT_EQ(belt->GetPosition().y, 715.0f);
}

TEST_F(PlacingTest, APieceGivesWayFiveDegreesAndStraightensAtItsUpdate) {
    PlanePiece* piece = Piece(500, 300);
    b2Body* body = piece->GetBody();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(IsStatic(body));
    for (float torque : {50.0f, -50.0f}) {
        for (int i = 0; i < 30; ++i) {
            // Box2D clears applied forces after a step, so the torque has to be given again before
            // each one.
            body->ApplyTorque(torque, true);
            host.StepWorld();
            EXPECT_LE(std::fabs(body->GetAngle()), 5.0f * 3.1415927f / 180.0f + 0.01f);
        }
        // The limit of 5 degrees is 0.087 rad. Above 0.07 the piece has really leaned, so the
        // limit check inside the loop was put to use.
        EXPECT_GT(std::fabs(body->GetAngle()), 0.07f) << "it did turn";
        piece->Update();
        EXPECT_EQ(body->GetAngle(), 0.0f);
    }
    // Carried elsewhere, its anchor goes along.
    piece->SetPosition(TVec3(700, 200, 1));
    // Update takes the body and its anchor to the new place. The ten steps after it would show an
    // anchor left behind, as the joint would pull the body back towards it.
    piece->Update();
    for (int i = 0; i < 10; ++i) host.StepWorld();
    const TVec2 at = FactoryHost::ToPixels(body->GetPosition(), true);
    EXPECT_NEAR(at.x, 700.0f, 1.0f);
    EXPECT_NEAR(at.y, 200.0f, 1.0f);
}

TEST_F(PlacingTest, CogsStartAtTheDirectionsEndAndWrapAfterOneSpacing) {
    for (int dir : {1, -1}) {
        ConveyorBelt* belt =
            // The motor's axis turns with the direction: one speed runs both ways.
            Belt(500, 300, "cognumber = 5, cogwidth = 20, cogheight = 8, width = 200, height = 20, motorspeed = 2,"
                           "maxmotorforce = 50, directionX = " + std::to_string(dir));
        // World units in one pixel; LocalX and GetSpacing answer in world units, while the
        // expected distances are thought out in pixels.
        const float unit = 1.0f / FactoryHost::PixelsPerUnit;
        const auto& cogs = belt->GetCogs();
        ASSERT_EQ(cogs.size(), 5u);
        EXPECT_NEAR(belt->GetSpacing(), 45.0f * unit, 1e-5f);
        // Cog centres run from -90 to 90, half of 200 - 20, so that the end cogs stay within the
        // belt. Cog 0 stands at the start and cog 4 leads, whichever way the belt runs.
        EXPECT_NEAR(belt->LocalX(cogs[0]), -dir * 90.0f * unit, 1e-4f);
        EXPECT_NEAR(belt->LocalX(cogs[4]), dir * 90.0f * unit, 1e-4f);
        // The five cogs form an open chain with four links; the slot after the leading cog is
        // empty.
        EXPECT_EQ(belt->GetLinks()[4], nullptr);
        for (int i = 0; i < 4; ++i) EXPECT_NE(belt->GetLinks()[static_cast<size_t>(i)], nullptr);

        // Run until the leading cog jumps back to the start.
        int wrapped = -1;
        for (int frame = 0; frame < 600 && wrapped < 0; ++frame) {
            const float before = belt->LocalX(cogs[4]);
            belt->Update();
            host.StepWorld();
            // Normal running moves the cog forward, and by little, in one frame. Only the jump to
            // the start takes it back by more than 50 pixels, and multiplying by dir makes the
            // test hold for both directions.
            if (dir * (belt->LocalX(cogs[4]) - before) < -50.0f * unit) wrapped = frame;
        }
        ASSERT_GE(wrapped, 0) << dir;
        // It jumped when the trailing cog had run one spacing from the start.
        EXPECT_EQ(belt->GetLinks()[3], nullptr);
        EXPECT_NE(belt->GetLinks()[4], nullptr);
        for (b2Body* cog : cogs) {
            const b2Vec2 p = cog->GetPosition();
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
            // Half the belt is 100 pixels; one more is allowed for the run before a jump.
            EXPECT_LE(std::fabs(belt->LocalX(cog)), 101.0f * unit);
        }
        // The second belt is made at the same place in the same world, so the first one's bodies
        // have to go.
        belt->DestroyBodies();
    }
}

TEST_F(PlacingTest, OneCogJumpsBackAloneWithoutNaN) {
    ConveyorBelt* belt = Belt(500, 300,
                              "cognumber = 1, cogwidth = 20, cogheight = 8, width = 200, height = 20, motorspeed = 3,"
                              "maxmotorforce = 50, directionX = 1");
    ASSERT_EQ(belt->GetCogs().size(), 1u);
    // One cog has no neighbour, so there are no gaps to share the width among: (200 - 20) / (1 -
    // 1) would divide by zero. The spacing is 0 instead.
    EXPECT_EQ(belt->GetSpacing(), 0.0f);
    b2Body* cog = belt->GetCogs()[0];
    bool jumped = false;
    for (int frame = 0; frame < 400; ++frame) {
        const float before = belt->LocalX(cog);
        belt->Update();
        host.StepWorld();
        ASSERT_TRUE(std::isfinite(cog->GetPosition().x) && std::isfinite(cog->GetPosition().y));
        // The belt runs towards greater x, so a step back of more than half a world unit can only
        // be the jump.
        if (belt->LocalX(cog) < before - 0.5f) jumped = true;
    }
    EXPECT_TRUE(jumped);
}

TEST_F(PlacingTest, BeltsHaveBodiesOnlyWhileInPlace) {
    ConveyorBelt* belt = Belt(400, 300);
    ASSERT_NE(belt->GetMainBody(), nullptr);
    const int bodies = host.GetWorld()->GetBodyCount();
    // One main body and five cogs.
    EXPECT_EQ(bodies, 6);
    EXPECT_FALSE(belt->OnMouseDown({400, 300})) << "no picture, no hit";
    belt->DestroyBodies();
    EXPECT_EQ(host.GetWorld()->GetBodyCount(), 0);
    // Dropping builds all six again, so a belt can be carried and put down without being created
    // anew.
    belt->OnDrop({400, 300});
    EXPECT_EQ(host.GetWorld()->GetBodyCount(), 6);
}

TEST_F(PlacingTest, TheFilterLetsIngredientsThroughCarriedAndHollowBelts) {
    auto gen = Lua("{ingredientType = 1}");
    host.CreateIngredientGenerator(gen.get());
    auto* ing = new Ingredient(host, host.GetIngredientGenerators()[0], "", 1, TVec3());
    host.AddEntity(ing);
    ConveyorBelt* belt = Belt(400, 300);
    PlanePiece* piece = Piece(600, 300);
    using QVR::Core::DraggableEntity;
    // The world asks about shapes, made once here as the world keeps them:
    // the same answer as the rule on the entities, with the belt's and the
    // piece's state read at each question.
    PhysicsWorld& world = *host.GetWorld();
    // Gives an entity a shape on a body of its own, tied to it through userData, so the filter can
    // be asked about it without using the belt's or the piece's real bodies.
    auto shapeOf = [&world](QVR::Core::Entity* e) {
        PhysicsBodyDef def;
        def.userData = e;
        PhysicsCircleDef circle;
        return world.CreateShape(world.CreateBody(def), circle);
    };
    b2Fixture* ingShape = shapeOf(ing);
    b2Fixture* beltShape = shapeOf(belt);
    b2Fixture* pieceShape = shapeOf(piece);
    QvrContactFilter filter;
    // Asks the filter both ways, by entity and by shape, and checks that they agree. It returns
    // the entity rule's answer, so each expectation below covers both.
    auto collide = [&](QVR::Core::Entity* a, b2Fixture* sa, QVR::Core::Entity* b, b2Fixture* sb) {
        const bool rule = QvrContactFilter::ShouldCollide(a, b);
        EXPECT_EQ(filter.ShouldCollide(sa, sb), rule) << a->GetClassName() << ", " << b->GetClassName();
        return rule;
    };
    EXPECT_TRUE(collide(ing, ingShape, belt, beltShape));
    EXPECT_TRUE(collide(piece, pieceShape, ing, ingShape));
    belt->BeginDrag({400, 300});
    EXPECT_FALSE(collide(ing, ingShape, belt, beltShape)) << "carried";
    EXPECT_TRUE(collide(ing, ingShape, piece, pieceShape));
    // Only one entity is dragged at a time: taking up the piece lets go of the belt, which is why
    // the belt stops ingredients again two lines down.
    piece->BeginDrag({600, 300});
    EXPECT_FALSE(collide(piece, pieceShape, ing, ingShape)) << "in the hand";
    EXPECT_TRUE(collide(ing, ingShape, belt, beltShape));
    belt->SetSolid(false);
    EXPECT_FALSE(collide(belt, beltShape, ing, ingShape)) << "not solid";
    EXPECT_FALSE(collide(belt, beltShape, piece, pieceShape));
    // The belt is made solid again and the drag is cleared, so the ingredient being inactive is
    // the one reason left for both refusals.
    ing->SetInactive(true);
    belt->SetSolid(true);
    DraggableEntity::ClearDragged();
    EXPECT_FALSE(collide(ing, ingShape, belt, beltShape)) << "inactive";
    EXPECT_FALSE(collide(piece, pieceShape, ing, ingShape)) << "inactive";
    // The dragged entity is shared by the whole class and outlives this test, so it is cleared for
    // the tests that follow.
    DraggableEntity::ClearDragged();
}

TEST_F(PlacingTest, ClearingTheFieldSendsPiecesAndBeltsOffAlongTheLine) {
    host.sizes["belts"] = {64, 64};
    PlanePieceGenerator* stock = PieceStock("MaxNumber = 3, position = {x = 100, y = 720}");
    auto t = Lua(std::string("{textureName = 'belts', MaxNumber = 2, position = {x = 200, y = 720}, ") + kBelt + "}");
    host.CreateConveyorGenerator(t.get());
    ConveyorBeltGenerator* belts = host.GetBeltGenerators()[0];
    Drag({100, 720}, {500, 300});
    Drag({200, 720}, {700, 300});
    ASSERT_EQ(belts->GetBelts().size(), 1u);
    ConveyorBelt* belt = belts->GetBelts()[0];
    EXPECT_NE(belt->GetMainBody(), nullptr);
    // Disabled on purpose, so that the check after ClearField shows the stock being enabled again.
    stock->SetDisabled(true);
    host.SetLine(TVec3(1, 0, 1), 200.0f);
    host.ClearField();
    EXPECT_FALSE(stock->IsDisabled());
    // The bodies go at once, before any frame has run, so pieces and belts on their way off cannot
    // push ingredients.
    EXPECT_EQ(belt->GetMainBody(), nullptr);
    EXPECT_EQ(stock->GetPieces()[0]->GetBody(), nullptr);
    // Entities leave over time, so the clock is moved on by 8 before each tree update. The loop
    // ends when both stocks have everything back; the cap of 400 rounds lets the test fail rather
    // than hang.
    for (int i = 0; i < 400 && (stock->GetTaken() || belts->GetTaken()); ++i) {
        timer.Advance(8);
        host.Flush();
        host.root.UpdateTree();
    }
    EXPECT_EQ(stock->GetTaken(), 0);
    EXPECT_EQ(belts->GetTaken(), 0);
    // A returned count alone is not enough: the stocks must also forget the entities, or they
    // would keep pointers to ones that have left.
    EXPECT_TRUE(stock->GetPieces().empty());
    EXPECT_TRUE(belts->GetBelts().empty());
}
