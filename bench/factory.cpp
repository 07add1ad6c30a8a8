// The treatment factory's frame with 300 ingredients: ours (ingredient,
// generator, plane piece and conveyor belt updates, the step through the
// physics adapter with its world-box and pair-count work, the contact records
// and their processing) against the same scene written directly on the
// installed Box2D (velocity limit and position read per ingredient, pieces
// held at their place, belt cogs run round, the step with a filter and a
// recording listener, hole hits sorted and their bodies destroyed). Both
// start every episode from the same 300 ingredients over six ramps (plane
// pieces on their anchors), five conveyor belts, a floor and a hole, and run
// 120 frames of it; every frame is timed and the p50 and p99 frame
// times are reported in milliseconds, by the wall clock and by the thread's
// CPU clock (which a busy machine's preemption does not inflate).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <time.h>
#include <vector>

#include <box2d/box2d.h>

#include "game/core/entities/Entity.h"
#include "game/minigames/spatreatmentfactory/ConveyorBelt.h"
#include "game/minigames/spatreatmentfactory/FactoryHost.h"
#include "game/minigames/spatreatmentfactory/Hole.h"
#include "game/minigames/spatreatmentfactory/Ingredient.h"
#include "game/minigames/spatreatmentfactory/IngredientGenerator.h"
#include "game/minigames/spatreatmentfactory/PhysicsWorld.h"
#include "game/minigames/spatreatmentfactory/PlanePiece.h"
#include "graphics/TSprite.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"

using namespace QVR::SpaTreatmentFactory;
using QVR::Core::Entity;

namespace {

constexpr int kIngredients = 300;
constexpr int kFramesPerEpisode = 120;
// Comes to 5.6 pixels. Both scenes use it, and PlainScene converts it to world units itself.
constexpr float kRadiusPixels = (0.9f - 0.2f) * 8.0f;

// A static box in pixels: centre, half sizes, angle.
struct StaticBox {
    float x, y, hw, hh, angle;
};
// Sizes are halves, so the floor spans y 752 to 768 and reaches 8 pixels past the screen on either
// side.
const StaticBox kFloor = {512, 760, 520, 8, 0};
// The ramps: plane pieces, their slope in their polygon.
const StaticBox kRamps[] = {
    {250, 300, 110, 6, 0.35f}, {780, 300, 110, 6, -0.35f}, {420, 460, 100, 6, -0.3f},
    {620, 460, 100, 6, 0.3f},  {150, 560, 90, 6, 0.4f},    {880, 560, 90, 6, -0.4f},
};
// The belts: centre and running direction.
struct BeltSpot {
    float x, y, dir;
};
const BeltSpot kBelts[] = {{110, 650, -1}, {260, 650, -1}, {764, 650, 1}, {914, 650, 1}, {512, 200, 1}};
constexpr int kBeltWidth = 140, kBeltHeight = 16, kCogs = 5, kCogWidth = 14, kCogHeight = 8;
constexpr float kMotorSpeed = 1.5f, kMotorForce = 100.0f;

// A ramp's corners in pixels round its centre (screen y down), turned as the
// world turns the box by -angle.
std::vector<TVec2> RampOutline(const StaticBox& b) {
    // The corners are turned with y up, then y is negated for the screen. For the first ramp
    // (angle 0.35) the corner (110, 6) becomes about (105.4, 32.1), so its right end is the lower
    // one.
    const float c = std::cos(-b.angle), s = std::sin(-b.angle);
    std::vector<TVec2> out;
    const float corners[4][2] = {{-b.hw, -b.hh}, {b.hw, -b.hh}, {b.hw, b.hh}, {-b.hw, b.hh}};
    for (const auto& k : corners) out.emplace_back(c * k[0] - s * k[1], -(s * k[0] + c * k[1]));
    return out;
}
// The hole: a sensor over the floor's middle.
const TVec2 kHoleAt(512, 720);
// Relative to kHoleAt, so the sensor covers x 362 to 662 and y 695 to 745. An ingredient lying on
// the floor has its top near y 741 and still overlaps it. OursScene repeats these numbers in its
// Lua text; a change must be made in both places.
const std::vector<TVec2> kHoleOutline = {{-150, -25}, {150, -25}, {150, 25}, {-150, 25}};

// The fixed seed gives both scenes, and each episode, the same starting points within one build.
std::vector<TVec2> IngredientStarts() {
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> x(40.0f, 984.0f), y(0.0f, 240.0f);
    std::vector<TVec2> out;
    for (int i = 0; i < kIngredients; ++i) out.emplace_back(x(rng), y(rng));
    return out;
}

// For positions on the screen. Offsets from a body's centre pass false instead and negate y by
// hand.
b2Vec2 World(const TVec2& p) { return FactoryHost::ToWorld(p, true); }

// Seconds and nanoseconds joined into milliseconds. It counts the calling thread alone, so work on
// other threads would not show.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Sorts the caller's samples in place. With 2400 frames, p50 is index 1200 and p99 is index 2376.
void Report(benchmark::State& state, std::vector<double>& frames, const char* prefix) {
    std::sort(frames.begin(), frames.end());
    if (frames.empty()) return;
    state.counters[std::string(prefix) + "p50_ms"] = frames[frames.size() / 2];
    state.counters[std::string(prefix) + "p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
}

// ---- ours

class BenchHost : public FactoryHost {
public:
    BenchHost() : root(TSprite::Create(0)) {}
    // Done here and not left to the base class, because RemoveEntity() and Flush() need the root
    // and the pending list, which are gone by the time the base destructor runs.
    ~BenchHost() override {
        DestroyWorld();
        Flush();
    }
    void AddEntity(Entity* e) override { root.AddChild(e); }
    // Just queues the entity, since a removal may be asked for while the tree is being walked or
    // the world is stepping. The search keeps an entity from being queued, and so deleted, twice.
    void RemoveEntity(Entity* e) override {
        if (std::find(pending.begin(), pending.end(), e) == pending.end()) pending.push_back(e);
    }
    std::shared_ptr<TTexture> GetTexture(const TString&) const override { return nullptr; }
    // A constant keeps the runs repeatable.
    double RandomUnit() override { return 0.5; }
    void OnHoleFilled() override {}
    void Flush() {
        for (Entity* e : pending) {
            // Detached before it is deleted, so the parent keeps no pointer to a freed child.
            if (Entity* parent = e->GetParent()) parent->RemoveChild(e);
            delete e;
        }
        pending.clear();
    }
    // Removals queued during the update or the step take effect at the start of the next frame, so
    // the cost of freeing them falls into that frame's time.
    void Frame() {
        Flush();
        root.UpdateTree();
        StepWorld();
    }
    Entity root;
    std::vector<Entity*> pending;
};

// A table built from Lua text.
std::unique_ptr<TLuaTable> Table(TScript& script, const char* text) {
    lua_State* L = script.GetState();
    script.DoLuaString((std::string("gBenchTable = ") + text).c_str());
    lua_pushliteral(L, "gBenchTable");
    // Swaps the key on the stack for the table, which is then on top when the wrapper is built.
    lua_rawget(L, LUA_GLOBALSINDEX);
    return std::make_unique<TLuaTable>(L);
}

class OursScene {
public:
    explicit OursScene(const std::vector<TVec2>& starts) : mHost(std::make_unique<BenchHost>()) {
        // A box round the screen with the game's gravity, as a level gives it.
        mHost->CreateWorld(Table(mScript, "{lowerBound = {x = -200, y = -200}, upperBound = {x = 1224, y = 968},"
                                          "gravity = {x = 0, y = -10}}").get());
        PhysicsWorld* world = mHost->GetWorld();
        {
            PhysicsBodyDef def;
            def.position = World(TVec2(kFloor.x, kFloor.y));
            b2Body* body = world->CreateBody(def);
            PhysicsPolygonDef box;
            box.SetAsBox(FactoryHost::ToWorldLength(kFloor.hw), FactoryHost::ToWorldLength(kFloor.hh));
            world->CreateShape(body, box);
        }
        for (const StaticBox& b : kRamps) {
            // The slope is already in the outline, so the piece gets a position and no angle, as
            // in PlainScene::AddPiece().
            auto* piece = new PlanePiece(*mHost, nullptr, "", {RampOutline(b)});
            piece->SetPosition(TVec3(b.x, b.y, 1.0f));
            piece->CreateBody();
            mHost->AddEntity(piece);
        }
        for (const BeltSpot& spot : kBelts) {
            ConveyorBelt::Params p;
            p.cogNumber = kCogs;
            p.width = kBeltWidth;
            p.height = kBeltHeight;
            p.cogWidth = kCogWidth;
            p.cogHeight = kCogHeight;
            p.motorSpeed = kMotorSpeed;
            p.maxMotorForce = kMotorForce;
            p.direction = TVec2(spot.dir, 0.0f);
            auto* belt = new ConveyorBelt(*mHost, nullptr, "", p);
            belt->SetPosition(TVec3(spot.x, spot.y, 1.0f));
            belt->CreateBody();
            mHost->AddEntity(belt);
        }
        mHost->CreateHole(Table(mScript, "{position = {x = 512, y = 720},"
                                         "shapePoints = {{{-150, -25}, {150, -25}, {150, 25}, {-150, 25}}}}").get());
        // Made before the ingredients, which take a pointer to it.
        mGenerator = new IngredientGenerator(*mHost, "");
        mHost->AddEntity(mGenerator);
        for (const TVec2& p : starts) {
            auto* ing = new Ingredient(*mHost, mGenerator, "", 0, TVec3(1, 2, 0));
            ing->SetPosition(TVec3(p, 1.0f));
            // The values match the friction, radius, restitution and density that PlainScene sets;
            // if they differ, the two timings no longer describe the same scene.
            ing->CreateBody(0.9f, kRadiusPixels, 0.2f, 0.1f);
            mHost->AddEntity(ing);
        }
    }
    void Frame() { mHost->Frame(); }

private:
    // Declared before the host so that it is destroyed after it: the world and the hole were set
    // up from this script's tables.
    TScript mScript;
    std::unique_ptr<BenchHost> mHost;
    IngredientGenerator* mGenerator;
};

// ---- the same on plain Box2D

struct Tag {
    // Bodies do not own a tag. Their user data points to one of the scene's two shared ones, or to
    // none for cogs and ramp anchors.
    bool ingredient;
    bool inactive;
};

// The world keeps pointers to this object as listener and filter, and the bodies point to its
// tags, so a scene must stay at one address for its whole life.
class PlainScene : public b2ContactListener, public b2ContactFilter {
public:
    explicit PlainScene(const std::vector<TVec2>& starts) : mWorld(b2Vec2(0, -10)) {
        mWorld.SetAllowSleeping(true);
        mWorld.SetContactListener(this);
        mWorld.SetContactFilter(this);
        {
            b2BodyDef def;
            def.position = World(TVec2(kFloor.x, kFloor.y));
            def.userData.pointer = reinterpret_cast<uintptr_t>(&mStatic);
            b2Body* body = mWorld.CreateBody(&def);
            b2PolygonShape box;
            box.SetAsBox(FactoryHost::ToWorldLength(kFloor.hw), FactoryHost::ToWorldLength(kFloor.hh));
            body->CreateFixture(&box, 0.0f);
        }
        for (const StaticBox& b : kRamps) AddPiece(b);
        for (const BeltSpot& spot : kBelts) AddBelt(spot);
        {
            b2BodyDef def;
            def.position = World(kHoleAt);
            def.userData.pointer = reinterpret_cast<uintptr_t>(&mStatic);
            b2Body* body = mWorld.CreateBody(&def);
            b2Vec2 v[4];
            // The outline has y down and Box2D has y up, hence the minus. The winding this gives
            // does not matter, as b2PolygonShape::Set() builds the convex hull itself.
            for (int i = 0; i < 4; ++i) v[i] = FactoryHost::ToWorld(TVec2(kHoleOutline[i].x, -kHoleOutline[i].y), false);
            b2PolygonShape shape;
            shape.Set(v, 4);
            b2FixtureDef fd;
            fd.shape = &shape;
            // A sensor reports contacts without pushing back, so ingredients pass through while
            // BeginContact() records them.
            fd.isSensor = true;
            mHole = body->CreateFixture(&fd);
        }
        for (const TVec2& p : starts) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = World(p);
            def.userData.pointer = reinterpret_cast<uintptr_t>(&mIngredient);
            b2Body* body = mWorld.CreateBody(&def);
            b2CircleShape circle;
            circle.m_radius = FactoryHost::ToWorldLength(kRadiusPixels);
            b2FixtureDef fd;
            fd.shape = &circle;
            fd.friction = 0.9f;
            fd.restitution = 0.2f;
            fd.density = 0.1f;
            body->CreateFixture(&fd);
            mBodies.push_back(body);
        }
    }

    // An active ingredient meets anything but another ingredient. Untagged cogs count as well:
    // their null tag makes the test true. Pairs without an ingredient, such as a cog and its belt,
    // are dropped, which also lets cogs overlap the belt's box.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        const Tag* ta = TagOf(a);
        const Tag* tb = TagOf(b);
        const bool activeA = ta && ta->ingredient && !ta->inactive;
        const bool activeB = tb && tb->ingredient && !tb->inactive;
        if (activeA) return !(tb && tb->ingredient);
        if (activeB) return !(ta && ta->ingredient);
        return false;
    }
    void BeginContact(b2Contact* contact) override {
        // Just notes the pair, because the world is locked during the step and bodies cannot be
        // destroyed until it ends. Contacts past 2048 in one step are not recorded.
        if (mCount < 2048) mRecords[mCount++] = {contact->GetFixtureA(), contact->GetFixtureB()};
    }

    // A ramp: a dynamic polygon on a shapeless anchor, turning at most 5
    // degrees, put back in place every frame.
    void AddPiece(const StaticBox& b) {
        Piece piece;
        piece.at = World(TVec2(b.x, b.y));
        b2BodyDef anchor;
        anchor.position = piece.at;
        piece.anchor = mWorld.CreateBody(&anchor);
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = piece.at;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&mStatic);
        piece.body = mWorld.CreateBody(&def);
        // The slope lives in the polygon, so an angle of 0 is the ramp's rest position and Frame()
        // can put it back with that.
        const std::vector<TVec2> outline = RampOutline(b);
        b2Vec2 v[4];
        for (int i = 0; i < 4; ++i) v[i] = FactoryHost::ToWorld(TVec2(outline[i].x, -outline[i].y), false);
        b2PolygonShape shape;
        shape.Set(v, 4);
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.friction = 0.9f;
        fd.restitution = 0.2f;
        fd.density = 0.1f;
        piece.body->CreateFixture(&fd);
        b2RevoluteJointDef joint;
        joint.Initialize(piece.anchor, piece.body, piece.at);
        joint.enableLimit = true;
        joint.lowerAngle = -5.0f * 3.1415927f / 180.0f;
        joint.upperAngle = 5.0f * 3.1415927f / 180.0f;
        // The motor speed stays at its default of 0, so the motor works as a brake that resists
        // turning with a torque of up to 2.
        joint.enableMotor = true;
        joint.maxMotorTorque = 2.0f;
        mWorld.CreateJoint(&joint);
        mPieces.push_back(piece);
    }

    // A belt: a static box with cogs on prismatic motors, each tied to the
    // next; a cog past the end goes back to the start once the trailing one
    // made room.
    void AddBelt(const BeltSpot& spot) {
        Belt belt;
        // The four sizes are halves in world units, as SetAsBox() expects.
        belt.hw = FactoryHost::ToWorldLength(kBeltWidth) / 2;
        belt.hh = FactoryHost::ToWorldLength(kBeltHeight) / 2;
        belt.cw = FactoryHost::ToWorldLength(kCogWidth) / 2;
        belt.ch = FactoryHost::ToWorldLength(kCogHeight) / 2;
        belt.dir = spot.dir;
        // 70 pixels from the belt's centre, 7 beyond the outermost starting place of a cog's
        // centre.
        belt.end = FactoryHost::ToWorldLength(kBeltWidth / 2);
        b2BodyDef def;
        def.position = World(TVec2(spot.x, spot.y));
        def.userData.pointer = reinterpret_cast<uintptr_t>(&mStatic);
        belt.main = mWorld.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(belt.hw, belt.hh);
        belt.main->CreateFixture(&box, 0.0f);
        // In pixels (140 - 14) / 4 = 31.5, so the five cogs start at -63, -31.5, 0, 31.5 and 63
        // from the belt's centre.
        belt.spacing = (2 * belt.hw - 2 * belt.cw) / (kCogs - 1);
        // The end from which the cogs run: left for a belt going right, right for one going left.
        // A cog's centre sits 2 pixels above the belt's top, so of its 8 pixels 6 stick out.
        belt.start = b2Vec2(spot.dir < 0 ? belt.hw - belt.cw : -belt.hw + belt.cw, belt.hh + belt.ch / 2);
        // The axis points the way the belt runs, so one positive motor speed serves both
        // directions.
        const b2Vec2 axis(spot.dir < 0 ? -1.0f : 1.0f, 0.0f);
        for (int i = 0; i < kCogs; ++i) {
            b2BodyDef cd;
            cd.type = b2_dynamicBody;
            cd.position = belt.main->GetWorldPoint(b2Vec2(belt.start.x + i * spot.dir * belt.spacing, belt.start.y));
            b2Body* cog = mWorld.CreateBody(&cd);
            b2PolygonShape cogBox;
            cogBox.SetAsBox(belt.cw, belt.ch);
            cog->CreateFixture(&cogBox, 1.0f)->SetFriction(1.0f);
            b2PrismaticJointDef motor;
            motor.Initialize(belt.main, cog, cog->GetPosition(), axis);
            motor.enableMotor = true;
            motor.motorSpeed = kMotorSpeed;
            motor.maxMotorForce = kMotorForce;
            mWorld.CreateJoint(&motor);
            // links[i] ties cog i to the one after it. The slot is filled once that next cog
            // exists, so the last one stays null and the chain is open at its end.
            belt.links.push_back(nullptr);
            // back() is still the previous cog here, since this one is added on the next line.
            if (i > 0) belt.links[static_cast<size_t>(i - 1)] = Link(belt.cogs.back(), cog, cog->GetPosition());
            belt.cogs.push_back(cog);
        }
        mBelts.push_back(belt);
    }

    void Frame() {
        for (Piece& piece : mPieces) {
            // The step lets gravity and impacts move the ramps, so they are put back first.
            // SetTransform() changes the place and angle and leaves the velocities alone.
            piece.anchor->SetTransform(piece.at, 0.0f);
            piece.body->SetTransform(piece.at, 0.0f);
        }
        for (Belt& belt : mBelts) RunCogs(belt);
        std::vector<b2Body*> gone;
        for (b2Body* body : mBodies) {
            b2Vec2 v = body->GetLinearVelocity();
            // Limits the sideways speed of a fast falling body and leaves the fall itself: (3, -4)
            // becomes (1, -4), while (3, -1) is not touched.
            if (v.y < -2.0f) {
                v.x = std::max(-1.0f, std::min(1.0f, v.x));
                body->SetLinearVelocity(v);
            }
            const TVec2 at = FactoryHost::ToPixels(body->GetPosition(), true);
            // The angle is read for its cost alone, as nothing here uses it.
            benchmark::DoNotOptimize(body->GetAngle());
            // Below the screen's bottom edge. The body is just listed, because destroying it would
            // change mBodies during the loop over it.
            if (at.y > 768.0f) gone.push_back(body);
        }
        // Emptied before the step, so the records hold the contacts that began in this step.
        mCount = 0;
        mWorld.Step(1.0f / 60.0f, 10, 10);
        b2Body* queue[1024];
        int queued = 0;
        // Box2D may report the hole as either fixture, so both orders are tried. At most 1024 hits
        // are queued.
        for (int i = 0; i < mCount && queued < 1024; ++i) {
            if (mRecords[i].a == mHole && TagOf(mRecords[i].b) == &mIngredient) queue[queued++] = mRecords[i].b->GetBody();
            else if (mRecords[i].b == mHole && TagOf(mRecords[i].a) == &mIngredient) queue[queued++] = mRecords[i].a->GetBody();
        }
        // std::unique() drops neighbours only, so equal pointers have to be brought together
        // first.
        std::sort(queue, queue + queued);
        for (int i = 0, n = static_cast<int>(std::unique(queue, queue + queued) - queue); i < n; ++i)
            gone.push_back(queue[i]);
        // A body can be listed both for leaving the screen and for a hole hit. Destroying it twice
        // would be an error, so the merged list is cleared of repeats too.
        std::sort(gone.begin(), gone.end());
        gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
        for (b2Body* body : gone) {
            // Allowed now that the step is over. The pointer is then taken out of mBodies, or the
            // next frame would read a freed body.
            mWorld.DestroyBody(body);
            mBodies.erase(std::find(mBodies.begin(), mBodies.end(), body));
        }
    }

private:
    static const Tag* TagOf(b2Fixture* f) { return reinterpret_cast<const Tag*>(f->GetBody()->GetUserData().pointer); }

    struct Piece {
        b2Body* anchor;
        b2Body* body;
        b2Vec2 at;
    };
    struct Belt {
        b2Body* main = nullptr;
        std::vector<b2Body*> cogs;
        // As many entries as cogs. A null entry marks where the chain is open, and that place
        // moves as cogs go round.
        std::vector<b2Joint*> links;
        float hw = 0, hh = 0, cw = 0, ch = 0, spacing = 0, dir = 1, end = 0;
        b2Vec2 start{0, 0};
    };

    b2Joint* Link(b2Body* a, b2Body* b, const b2Vec2& anchorB) {
        b2DistanceJointDef def;
        // Both anchors are b's position, so on a's side the joint holds a point one spacing ahead
        // of a, and b is kept close to that point.
        def.Initialize(a, b, anchorB, anchorB);
        def.collideConnected = true;
        return mWorld.CreateJoint(&def);
    }
    // Sends a cog that has run off the end back to the start, behind the cog that was last, and
    // moves the chain's open place along with it.
    void RunCogs(Belt& belt) {
        const int n = static_cast<int>(belt.cogs.size());
        for (int i = 0; i < n; ++i) {
            b2Body* cog = belt.cogs[static_cast<size_t>(i)];
            // A sleeping body is not simulated, and its motor would stand still.
            if (!cog->IsAwake()) cog->SetAwake(true);
            if (std::fabs(belt.main->GetLocalPoint(cog->GetPosition()).x) < belt.end) continue;
            // Neighbours in a ring: of five cogs, cog 4 has 3 before it and 0 after it. On the
            // first turn cog 4 is in front and cog 0 is the last one, behind which it has to go.
            const int prev = i == 0 ? n - 1 : i - 1;
            const int next = i == 0 ? 1 : (i == n - 1 ? 0 : i + 1);
            b2Body* trailing = belt.cogs[static_cast<size_t>(next)];
            const float lx = belt.main->GetLocalPoint(trailing->GetPosition()).x;
            // One spacing on from the start, at -31.5 pixels for a belt running right. There is
            // room once the trailing cog has come that far; until then the cog is left as it is
            // and tried again next frame.
            const float t = belt.dir > 0 ? -belt.hw + belt.cw + belt.spacing : belt.hw - belt.cw - belt.spacing;
            const bool room = belt.dir > 0 ? (t <= lx && lx < belt.hw) : (-belt.hw < lx && lx <= t);
            if (!room) continue;
            // The trailing cog has usually gone a little past the mark. Setting it exactly there
            // gives the new joint a length of one spacing.
            trailing->SetTransform(belt.main->GetWorldPoint(b2Vec2(t, belt.start.y)), 0.0f);
            cog->SetTransform(belt.main->GetWorldPoint(belt.start), 0.0f);
            // A reference into the vector, so that setting it to null marks the slot itself. The
            // cog that was second is now in front and has nothing ahead to be tied to.
            if (b2Joint*& link = belt.links[static_cast<size_t>(prev)]) {
                mWorld.DestroyJoint(link);
                link = nullptr;
            }
            // Destroys a joint still held in this slot, as the pointer is overwritten below and
            // the joint could not be reached again.
            if (b2Joint*& link = belt.links[static_cast<size_t>(i)]) mWorld.DestroyJoint(link);
            b2DistanceJointDef def;
            def.Initialize(cog, trailing, cog->GetPosition(), trailing->GetPosition());
            def.collideConnected = true;
            belt.links[static_cast<size_t>(i)] = mWorld.CreateJoint(&def);
        }
    }

    struct Record {
        // The fixtures belong to the world and die with their bodies, so Frame() reads the records
        // before it destroys anything.
        b2Fixture* a;
        b2Fixture* b;
    };
    b2World mWorld;
    Tag mStatic{false, false};
    Tag mIngredient{true, false};
    b2Fixture* mHole = nullptr;
    std::vector<b2Body*> mBodies;
    std::vector<Piece> mPieces;
    std::vector<Belt> mBelts;
    Record mRecords[2048];
    int mCount = 0;
};

template <class Scene>
void RunEpisodes(benchmark::State& state) {
    const std::vector<TVec2> starts = IngredientStarts();
    std::vector<double> frames, cpuFrames;
    std::unique_ptr<Scene> scene;
    // Starts at the full count so that the first iteration builds a scene.
    int frame = kFramesPerEpisode;
    for (auto _ : state) {
        if (frame == kFramesPerEpisode) {
            state.PauseTiming();
            // Freed before the next one is built, so two scenes do not exist at once. Both steps
            // lie between PauseTiming() and ResumeTiming() and outside the frame samples.
            scene.reset();
            scene = std::make_unique<Scene>(starts);
            frame = 0;
            state.ResumeTiming();
        }
        // The CPU clock is read outside the wall clock's interval, so the wall time does not
        // include the cost of reading it.
        const double c0 = ThreadCpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        scene->Frame();
        const auto t1 = std::chrono::steady_clock::now();
        cpuFrames.push_back(ThreadCpuMs() - c0);
        frames.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        ++frame;
    }
    scene.reset();
    Report(state, frames, "");
    Report(state, cpuFrames, "cpu_");
}

void BM_FactoryFrameOurs(benchmark::State& state) { RunEpisodes<OursScene>(state); }
void BM_FactoryFramePlainBox2D(benchmark::State& state) { RunEpisodes<PlainScene>(state); }

}  // namespace

// 20 whole episodes, 2400 frames. A fixed count makes both benchmarks cover the same stretch of
// the scene; one chosen by the library could stop in mid-episode and weigh the busy early frames
// differently.
BENCHMARK(BM_FactoryFrameOurs)->Unit(benchmark::kMicrosecond)->Iterations(kFramesPerEpisode * 20);
BENCHMARK(BM_FactoryFramePlainBox2D)->Unit(benchmark::kMicrosecond)->Iterations(kFramesPerEpisode * 20);

BENCHMARK_MAIN();
