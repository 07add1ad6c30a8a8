/*
 * Runs small Box2D scenes through PhysicsWorld and checks the rules it keeps: which bodies are
 * static, when a body is stopped, how overlapping pairs are counted, what contact listeners hear
 * and which polygons become shapes. The helpers build a world, put balls and boxes in it and step
 * it, and the tests read positions, counts and records back. Listener and filter structs collect
 * what the world tells them while it steps. The pair count is taken during Step, so the tests that
 * compare it with a brute-force count do so before they change the scene.
 */
#include "game/minigames/spatreatmentfactory/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <box2d/box2d.h>

#include "support/LogCapture.h"

using namespace QVR::SpaTreatmentFactory;

namespace {

// Sixty steps make one second of simulated time, so the step counts below read as durations: 180
// steps are three seconds.
constexpr float kDt = 1.0f / 60.0f;

// The world box is a square round the origin, from -half to half on both axes. Tests about leaving
// the box pass a small half; the others keep 100 so that nothing reaches the edge.
PhysicsWorld MakeWorld(float half = 100.0f, b2Vec2 gravity = b2Vec2(0.0f, -10.0f)) {
    return PhysicsWorld(b2Vec2(-half, -half), b2Vec2(half, half), gravity, true);
}

// The order matters: the mass is worked out from the shapes, so SetMassFromShapes comes after
// CreateShape. A density of 0 gives no mass and so a static ball.
b2Body* Ball(PhysicsWorld& world, b2Vec2 at, float radius, float density) {
    PhysicsBodyDef def;
    def.position = at;
    b2Body* body = world.CreateBody(def);
    PhysicsCircleDef circle;
    circle.radius = radius;
    circle.density = density;
    world.CreateShape(body, circle);
    world.SetMassFromShapes(body);
    return body;
}

// hx and hy are half extents, as in Box2D's SetAsBox: a box of 1 by 1 is 2 wide and 2 high and
// weighs 4 at density 1. A density of 0 makes it static, which is how the tests build floors.
b2Body* Box(PhysicsWorld& world, b2Vec2 at, float hx, float hy, float density, bool sensor = false) {
    PhysicsBodyDef def;
    def.position = at;
    b2Body* body = world.CreateBody(def);
    PhysicsPolygonDef box;
    box.SetAsBox(hx, hy);
    box.density = density;
    box.isSensor = sensor;
    world.CreateShape(body, box);
    world.SetMassFromShapes(body);
    return body;
}

void StepN(PhysicsWorld& world, int steps) {
    for (int i = 0; i < steps; ++i) world.Step(kDt, 10);
}

// Keeps a copy of each added contact, so that a test can look at its point and normal after the
// stepping is done. Removals are only counted.
struct Recorder : PhysicsContactListener {
    std::vector<PhysicsContactPoint> added;
    int removed = 0;
    void Add(const PhysicsContactPoint& p) override { added.push_back(p); }
    void Remove(const PhysicsContactPoint&) override { ++removed; }
};

// Counts the questions as well as refusing them, so that a test can tell a refused pair from one
// that never met.
struct RefuseAll : PhysicsContactFilter {
    int asked = 0;
    bool ShouldCollide(b2Fixture*, b2Fixture*) override {
        ++asked;
        return false;
    }
};

// Every pair of fixtures of enabled bodies whose boxes overlap.
int BruteForcePairs(PhysicsWorld& world) {
    std::vector<b2AABB> boxes;
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
        // Box2D takes a disabled body's fixtures out of the broad phase, so GetAABB(0) would have
        // no proxy to read.
        if (!b->IsEnabled()) continue;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) boxes.push_back(f->GetAABB(0));
    }
    int pairs = 0;
    // Starting j after i counts a pair once and never a box against itself: three boxes that all
    // overlap give 3. Two shapes of one body, or two static bodies, count like any other pair.
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) pairs += b2TestOverlap(boxes[i], boxes[j]) ? 1 : 0;
    return pairs;
}

}  // namespace

TEST(PhysicsWorldTest, ShapesWithoutMassMakeAStaticBody) {
    PhysicsWorld world = MakeWorld();
    b2Body* still = Box(world, b2Vec2(0, 5), 1, 1, 0.0f);
    b2Body* falls = Box(world, b2Vec2(5, 5), 1, 1, 1.0f);
    PhysicsBodyDef bare;
    bare.position.Set(-5, 5);
    // No shape at all is the other way to have no mass; this body must end up static like the box
    // of density 0.
    b2Body* anchor = world.CreateBody(bare);
    world.SetMassFromShapes(anchor);
    StepN(world, 60);
    EXPECT_TRUE(IsStatic(still));
    EXPECT_TRUE(IsStatic(anchor));
    EXPECT_EQ(still->GetPosition(), b2Vec2(0, 5));
    EXPECT_EQ(anchor->GetPosition(), b2Vec2(-5, 5));
    EXPECT_FALSE(IsStatic(falls));
    EXPECT_NEAR(falls->GetMass(), 4.0f, 1e-4f);
    // The margin is small. Without damping, 60 steps of 1/60 s at gravity 10 drop a body by
    // 10/3600 * (60 * 61 / 2) = 5.08, so from 5 it ends near -0.08; one step fewer would leave it
    // above zero.
    EXPECT_LT(falls->GetPosition().y, 0.0f);
}

TEST(PhysicsWorldTest, LeavingTheBoxStopsABodyForGood) {
    PhysicsWorld world = MakeWorld(10.0f);
    b2Body* ball = Ball(world, b2Vec2(0, 8), 0.5f, 1.0f);
    b2Body* floorInside = Box(world, b2Vec2(5, -9), 1, 0.5f, 0.0f);
    int steps = 0;
    // The cap of 600 steps, ten seconds, ends the loop if the ball is never stopped; the assertion
    // after it then fails.
    while (!IsFrozen(ball) && steps < 600) {
        world.Step(kDt, 10);
        ++steps;
    }
    ASSERT_TRUE(IsFrozen(ball));
    // Stopped once its box no longer meets the world box, as the old world did.
    // Its box spans the step's motion: stopped in the step after the ball
    // (radius 0.5, about 0.32 a step by then) went wholly below the box.
    EXPECT_LT(ball->GetPosition().y, -10.5f);
    // The lower bound is -11.16, two steps of travel past the height at which the ball has just
    // left the box.
    EXPECT_GT(ball->GetPosition().y, -10.5f - 2 * 0.33f);
    EXPECT_EQ(ball->GetLinearVelocity(), b2Vec2(0, 0));
    const b2Vec2 at = ball->GetPosition();
    // Being stopped is final: neither stepping nor SetXForm moves the ball any more, and SetXForm
    // says so by returning false.
    StepN(world, 30);
    EXPECT_EQ(ball->GetPosition(), at);
    EXPECT_FALSE(SetXForm(ball, b2Vec2(0, 0), 0.0f));
    EXPECT_EQ(ball->GetPosition(), at);
    EXPECT_FALSE(IsFrozen(floorInside));

    // A static body moved out of the box is stopped as well.
    EXPECT_TRUE(SetXForm(floorInside, b2Vec2(50, 0), 0.0f));
    // The move itself succeeds, since the floor is not stopped yet. It is the next step that finds
    // its box, now at x 49 to 51, outside a world that ends at 10.
    world.Step(kDt, 10);
    EXPECT_TRUE(IsFrozen(floorInside));
}

TEST(PhysicsWorldTest, AnEmptyBoxStopsEveryBody) {
    PhysicsWorld world(b2Vec2(0, 0), b2Vec2(0, 0), b2Vec2(0, -10), true);
    // This box lies right over the world's single point and must be stopped all the same, so
    // covering an empty world box is not enough to stay in play.
    b2Body* across = Box(world, b2Vec2(0, 0), 2, 2, 1.0f);
    b2Body* fixed = Box(world, b2Vec2(0, -3), 5, 0.5f, 0.0f);
    world.Step(kDt, 10);
    EXPECT_TRUE(IsFrozen(across));
    EXPECT_TRUE(IsFrozen(fixed));
    EXPECT_EQ(world.GetPairCount(), 0);
}

TEST(PhysicsWorldTest, PairCountsMatchBruteForce) {
    // The expected numbers come from brute force on the very same scene, so nothing here depends
    // on which values the distributions make of this seed.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-6.0f, 6.0f);
    std::uniform_real_distribution<float> size(0.2f, 1.5f);
    for (int scene = 0; scene < 12; ++scene) {
        PhysicsWorld world = MakeWorld(8.0f);
        RefuseAll refuse;
        // Refused pairs count too.
        if (scene % 2) world.SetContactFilter(&refuse);
        // From 3 bodies in the first scene to 36 in the last. Every third body is static, and
        // balls and boxes take turns.
        const int bodies = 3 + scene * 3;
        for (int i = 0; i < bodies; ++i) {
            const b2Vec2 at(pos(rng), pos(rng));
            const float density = (i % 3 == 0) ? 0.0f : 1.0f;
            if (i % 2)
                Ball(world, at, size(rng), density);
            else
                Box(world, at, size(rng), size(rng), density);
        }
        for (int step = 0; step < 40; ++step) {
            world.Step(kDt, 10);
            if (step % 10 == 0) {
                ASSERT_EQ(world.GetPairCount(), BruteForcePairs(world)) << scene << "/" << step;
            }
        }
        // The loop compares after steps 0, 10, 20 and 30; this takes in the last step, 39, as
        // well.
        EXPECT_EQ(world.GetPairCount(), BruteForcePairs(world)) << scene;
    }
}

// The count keeps its boxes from step to step: bodies made, destroyed,
// given more shapes or stopped by the world box in between are followed.
TEST(PhysicsWorldTest, PairCountsFollowBodiesMadeDestroyedAndStopped) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-5.0f, 5.0f);
    std::uniform_real_distribution<float> size(0.2f, 1.2f);
    PhysicsWorld world = MakeWorld(6.0f);
    std::vector<b2Body*> bodies;
    // The index picks the kind: odd ones are balls, even ones boxes, and a box whose index divides
    // by 3 is static. Indices 0, 6 and 12 are therefore static boxes.
    auto make = [&](int i) {
        const b2Vec2 at(pos(rng), pos(rng));
        bodies.push_back(i % 2 ? Ball(world, at, size(rng), 1.0f) : Box(world, at, size(rng), size(rng), i % 3 ? 1.0f : 0.0f));
    };
    for (int i = 0; i < 30; ++i) make(i);
    int stopped = 0;
    for (int step = 0; step < 150; ++step) {
        world.Step(kDt, 10);
        // Compared straight after the step and before the switch changes the scene, because the
        // count describes the world as it was at the step.
        ASSERT_EQ(world.GetPairCount(), BruteForcePairs(world)) << step;
        switch (step % 5) {
            case 0:  // one goes, stopped or not
                if (!bodies.empty()) {
                    const size_t k = rng() % bodies.size();
                    // The body is destroyed while its pointer is still in the list, then erased,
                    // so that the later loops over the list never touch a body that is gone.
                    world.DestroyBody(bodies[k]);
                    bodies.erase(bodies.begin() + static_cast<long>(k));
                }
                break;
            case 1: make(step); break;
            // The body is picked at random and may already be stopped, so shapes are added to
            // stopped bodies too.
            case 2: {  // a second shape on a body
                if (bodies.empty()) break;
                PhysicsCircleDef extra;
                extra.radius = 0.4f;
                extra.localPosition.Set(0.5f, 0.0f);
                extra.density = 1.0f;
                world.CreateShape(bodies[rng() % bodies.size()], extra);
                break;
            }
            default: break;
        }
        // A stopped body is added again at each later step, so this is no count of bodies; it only
        // tells whether one was stopped at all.
        for (b2Body* b : bodies) stopped += IsFrozen(b) ? 1 : 0;
    }
    // Bodies fell out of the box on the way, and the count left them.
    EXPECT_GT(stopped, 0);
}

TEST(PhysicsWorldTest, PairCountIncludesShapesOfOneBodyAndIsTakenOncePerStep) {
    PhysicsWorld world = MakeWorld();
    PhysicsBodyDef def;
    b2Body* body = world.CreateBody(def);
    PhysicsCircleDef a;
    a.radius = 1.0f;
    PhysicsCircleDef b = a;
    // Centres 1 apart with radii of 1 overlap, which gives the single pair of the first count. The
    // ball added later overlaps both circles: 1 + 2 = 3.
    b.localPosition.Set(1.0f, 0.0f);
    world.CreateShape(body, a);
    world.CreateShape(body, b);
    world.Step(kDt, 10);
    EXPECT_EQ(world.GetPairCount(), 1);
    Ball(world, b2Vec2(0, 0), 1.0f, 0.0f);
    EXPECT_EQ(world.GetPairCount(), 1);  // counted at the step
    world.Step(kDt, 10);
    EXPECT_EQ(world.GetPairCount(), 3);
}

TEST(PhysicsWorldTest, OneRecordPerNewCircleContactAndNoneForARefusedPair) {
    for (bool refused : {false, true}) {
        PhysicsWorld world = MakeWorld();
        Recorder recorder;
        RefuseAll refuse;
        world.SetContactListener(&recorder);
        if (refused) world.SetContactFilter(&refuse);
        b2Body* ground = Box(world, b2Vec2(0, 0), 5, 0.5f, 0.0f);
        b2Body* ball = Ball(world, b2Vec2(0, 3), 0.5f, 1.0f);
        StepN(world, 180);
        if (refused) {
            EXPECT_TRUE(recorder.added.empty());
            // Shows that the silence comes from the filter: the pair did meet and the world did
            // ask about it.
            EXPECT_GT(refuse.asked, 0);
            EXPECT_LT(ball->GetPosition().y, -1.0f);
            continue;
        }
        // The ball lands within the first second and rests for the remaining time, yet lasting
        // contact must not add further records.
        ASSERT_EQ(recorder.added.size(), 1u);
        const PhysicsContactPoint& p = recorder.added[0];
        // Which shape comes first is left open, and the normal's sign depends on it, hence the
        // absolute value below.
        EXPECT_TRUE((p.shape1->GetBody() == ground && p.shape2->GetBody() == ball) ||
                    (p.shape1->GetBody() == ball && p.shape2->GetBody() == ground));
        EXPECT_NEAR(p.position.y, 0.5f, 0.05f);
        EXPECT_NEAR(std::abs(p.normal.y), 1.0f, 1e-3f);
        // The ground's top is at 0.5 and the ball's radius is 0.5, so at rest its centre is at 1.
        EXPECT_NEAR(ball->GetPosition().y, 1.0f, 0.05f);
        // Neither body was given user data, so there is no entity to find.
        EXPECT_EQ(GetEntity(p.shape1), nullptr);
        EXPECT_EQ(recorder.removed, 0);
    }
}

// A listener is told the calls it takes and no others.
TEST(PhysicsWorldTest, ListenersHearOnlyTheCallsTheyTake) {
    // The mask given to the base says which calls this listener takes. The order of counts, Add,
    // Persist, Remove, Result, must match the order of each[] below, because one index reads both.
    struct Counter : PhysicsContactListener {
        explicit Counter(unsigned calls) : PhysicsContactListener(calls) {}
        int counts[4] = {};
        void Add(const PhysicsContactPoint&) override { ++counts[0]; }
        void Persist(const PhysicsContactPoint&) override { ++counts[1]; }
        void Remove(const PhysicsContactPoint&) override { ++counts[2]; }
        void Result(const PhysicsContactResult&) override { ++counts[3]; }
    };
    // All calls, a single one and a pair of two: the last two show that bits are looked at one by
    // one.
    for (unsigned calls : {unsigned(PhysicsContactListener::kEveryCall), unsigned(PhysicsContactListener::kAdd),
                           unsigned(PhysicsContactListener::kPersist | PhysicsContactListener::kRemove)}) {
        PhysicsWorld world = MakeWorld();
        Counter counter(calls);
        world.SetContactListener(&counter);
        Box(world, b2Vec2(0, 0), 5, 0.5f, 0.0f);
        b2Body* ball = Ball(world, b2Vec2(0, 2), 0.5f, 1.0f);
        StepN(world, 90);  // lands and rests
        // The ball is still resting on the ground, so destroying it is what ends the contact and
        // brings the Remove call.
        world.DestroyBody(ball);
        const unsigned each[4] = {PhysicsContactListener::kAdd, PhysicsContactListener::kPersist,
                                  PhysicsContactListener::kRemove, PhysicsContactListener::kResult};
        for (int c = 0; c < 4; ++c) {
            if (calls & each[c])
                EXPECT_GT(counter.counts[c], 0) << calls << " call " << c;
            else
                EXPECT_EQ(counter.counts[c], 0) << calls << " call " << c;
        }
    }
}

TEST(PhysicsWorldTest, ASensorReportsOneContactWithItsPoint) {
    PhysicsWorld world = MakeWorld();
    Recorder recorder;
    world.SetContactListener(&recorder);
    b2Body* sensor = Box(world, b2Vec2(0, 0), 2, 1, 0.0f, true);
    b2Body* ball = Ball(world, b2Vec2(0, 3), 0.25f, 1.0f);
    // One second drops the ball about 5.08, from 3 to about -2.08. That is clear of the sensor's
    // lower edge at -1, so the contact has both begun and ended.
    StepN(world, 60);
    ASSERT_EQ(recorder.added.size(), 1u);
    const PhysicsContactPoint& p = recorder.added[0];
    EXPECT_TRUE(p.shape1->GetBody() == sensor || p.shape2->GetBody() == sensor);
    // The sensor's top is at 1. The ball arrives at nearly 6 units a second, about 0.1 a step, so
    // the overlap is first seen a little way in; the tolerance leaves room for that.
    EXPECT_NEAR(p.position.y, 1.0f, 0.3f);
    // Sensors do not stop what they touch.
    EXPECT_LT(ball->GetPosition().y, -1.0f);
    EXPECT_EQ(recorder.removed, 1);
}

TEST(PhysicsWorldTest, OnlyUsablePolygonsBecomeShapes) {
    struct Case {
        const char* name;
        std::vector<b2Vec2> points;
        bool usable;
    };
    // The refused cases fail in different ways: too few points, too many, no area, points so close
    // that they merge, only two distinct points, and a triangle too flat to use. The octagon is
    // accepted and nine points are not, which pins the limit from both sides.
    const std::vector<Case> cases = {
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, true},
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true},
        {"octagon",
         {{1, 0}, {0.7f, 0.7f}, {0, 1}, {-0.7f, 0.7f}, {-1, 0}, {-0.7f, -0.7f}, {0, -1}, {0.7f, -0.7f}},
         true},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"nine points",
         {{1, 0}, {0.8f, 0.6f}, {0.3f, 0.95f}, {-0.3f, 0.95f}, {-0.8f, 0.6f}, {-1, 0}, {-0.8f, -0.6f}, {0, -1},
          {0.8f, -0.6f}},
         false},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}}, false},
        {"welded", {{0, 0}, {0.001f, 0}, {0, 0.001f}}, false},
        {"repeated", {{0, 0}, {0, 0}, {1, 1}, {1, 1}}, false},
        {"sliver", {{0, 0}, {1, 0}, {0.5f, 0.00002f}}, false},
    };
    for (const Case& c : cases) {
        PhysicsWorld world = MakeWorld();
        PhysicsBodyDef def;
        b2Body* body = world.CreateBody(def);
        PhysicsPolygonDef polygon;
        polygon.vertexCount = static_cast<int>(c.points.size());
        // The copy stops at the array's end, while vertexCount still says nine, so the refusal
        // rests on the count and nothing is written past the array.
        for (size_t i = 0; i < c.points.size() && i < kMaxPolygonVertices; ++i) polygon.vertices[i] = c.points[i];
        // Cleared just before the call, so that the log holds this case alone: one entry for a
        // refusal, none for a shape that was made.
        ClearCapturedLog();
        b2Fixture* shape = world.CreateShape(body, polygon);
        EXPECT_EQ(shape != nullptr, c.usable) << c.name;
        EXPECT_EQ(CapturedLog().size(), c.usable ? 0u : 1u) << c.name;
    }
}

TEST(PhysicsWorldTest, SleepAndWake) {
    PhysicsWorld world = MakeWorld();
    b2Body* ball = Ball(world, b2Vec2(0, 0), 0.5f, 1.0f);
    ball->SetLinearVelocity(b2Vec2(1, 0));
    // Sleeping takes the velocity away as well, so the body does not move off with its old speed
    // when woken.
    PutToSleep(ball);
    EXPECT_TRUE(IsSleeping(ball));
    EXPECT_EQ(ball->GetLinearVelocity(), b2Vec2(0, 0));
    StepN(world, 10);
    EXPECT_EQ(ball->GetPosition(), b2Vec2(0, 0));
    WakeUp(ball);
    StepN(world, 10);
    EXPECT_FALSE(IsSleeping(ball));
    // Ten steps of free fall are about 10/3600 * 55 = 0.15, enough to show that gravity acts
    // again.
    EXPECT_LT(ball->GetPosition().y, 0.0f);
}

TEST(PhysicsWorldTest, JointsKeepTheirMeaning) {
    PhysicsWorld world = MakeWorld();
    PhysicsBodyDef def;
    b2Body* anchor = world.CreateBody(def);
    world.SetMassFromShapes(anchor);
    b2Body* plank = Box(world, b2Vec2(0, 0), 2, 0.1f, 1.0f);
    b2RevoluteJointDef joint;
    // Initialize works out the local anchors from where the bodies stand now, so both must be in
    // place before it is called.
    joint.Initialize(anchor, plank, b2Vec2(0, 0));
    joint.enableLimit = true;
    joint.lowerAngle = -5.0f * 3.1415927f / 180.0f;
    joint.upperAngle = 5.0f * 3.1415927f / 180.0f;
    joint.enableMotor = true;
    // With motorSpeed left at its default of 0 the motor acts as friction. The ball weighs about
    // 20 * 3.14 * 0.04 = 2.5, which at 1.8 from the pivot turns with about 45, far more than 2, so
    // the limit and not the motor has to stop the plank.
    joint.maxMotorTorque = 2.0f;
    b2Joint* made = world.CreateJoint(joint);
    ASSERT_NE(made, nullptr);
    // A ball landing on one end turns the plank to its limit only.
    Ball(world, b2Vec2(1.8f, 2), 0.2f, 20.0f);
    StepN(world, 120);
    EXPECT_NEAR(plank->GetPosition().x, 0.0f, 1e-3f);
    EXPECT_LE(std::abs(plank->GetAngle()), 5.0f * 3.1415927f / 180.0f + 0.01f);
    // The limit is 0.087 rad. Passing 0.05 shows that the plank really turned, since one that
    // never moved would meet the limit check too.
    EXPECT_GT(std::abs(plank->GetAngle()), 0.05f);
    world.DestroyJoint(made);
}
