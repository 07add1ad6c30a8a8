#pragma once
// The factory's physics in the shape its code was written for (a world with
// a box, shapes on bodies, a listener told of each new contact point),
// carried out by the installed library's newer interface:
// - shapes are fixtures (b2Fixture* is the shape handle);
// - the world box: after every step a body with a fixture wholly outside
//   the box is stopped and disabled for good, as the old world froze it;
//   an empty box stops every body;
// - a body whose shapes give no mass is static (the newer library would make
//   it a falling 1 kg body); SetMassFromShapes makes it dynamic otherwise;
// - GetPairCount: pairs of fixtures whose boxes overlap, pairs the filter
//   refused included, counted once per step from the broad phase's boxes;
// - the listener's Add/Persist/Remove/Result come from Begin/PreSolve/End/
//   PostSolve, one point per contact; the filter judges fixture pairs.
// Joints keep their meaning and go through the library's joint definitions.
// The entity of a body is its user data.

#include <cstdint>
#include <memory>
#include <vector>

#include <box2d/b2_collision.h>
#include <box2d/b2_math.h>

class b2Body;
class b2Fixture;
class b2Joint;
class b2World;
struct b2JointDef;

namespace QVR::Core {
class Entity;
}

namespace QVR::SpaTreatmentFactory {

// At most this many points per polygon shape.
constexpr int kMaxPolygonVertices = 8;

// Collision filtering data of a shape.
struct PhysicsFilter {
    uint16_t categoryBits = 0x0001;
    uint16_t maskBits = 0xFFFF;
    int16_t groupIndex = 0;
};

struct PhysicsShapeDef {
    float friction = 0.2f;
    float restitution = 0.0f;
    float density = 0.0f;
    bool isSensor = false;
    PhysicsFilter filter;
};

struct PhysicsPolygonDef : PhysicsShapeDef {
    // Axis-aligned box of half extents (hx, hy) round the body's origin.
    void SetAsBox(float hx, float hy);
    b2Vec2 vertices[kMaxPolygonVertices];
    int vertexCount = 0;
};

struct PhysicsCircleDef : PhysicsShapeDef {
    b2Vec2 localPosition{0.0f, 0.0f};
    float radius = 1.0f;
};

struct PhysicsBodyDef {
    b2Vec2 position{0.0f, 0.0f};
    float angle = 0.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    bool allowSleep = true;
    bool isSleeping = false;
    bool fixedRotation = false;
    bool isBullet = false;
    Core::Entity* userData = nullptr;
};

// One contact point as the listener sees it.
struct PhysicsContactPoint {
    b2Fixture* shape1 = nullptr;
    b2Fixture* shape2 = nullptr;
    b2Vec2 position{0.0f, 0.0f};
    b2Vec2 velocity{0.0f, 0.0f};  // of shape2's point relative to shape1's
    b2Vec2 normal{0.0f, 0.0f};    // from shape1 to shape2
    float separation = 0.0f;
    float friction = 0.0f;
    float restitution = 0.0f;
    uint32_t id = 0;
};

// A solved contact point with its impulses.
struct PhysicsContactResult {
    b2Fixture* shape1 = nullptr;
    b2Fixture* shape2 = nullptr;
    b2Vec2 position{0.0f, 0.0f};
    b2Vec2 normal{0.0f, 0.0f};
    float normalImpulse = 0.0f;
    float tangentImpulse = 0.0f;
    uint32_t id = 0;
};

// Told of contact points during a step; nothing by default.
class PhysicsContactListener {
public:
    // The calls a listener takes: the world works out the points of these
    // only, so a listener of new points alone costs nothing in between.
    enum Calls : unsigned { kAdd = 1, kPersist = 2, kRemove = 4, kResult = 8, kEveryCall = 15 };
    explicit PhysicsContactListener(unsigned calls = kEveryCall) : mCalls(calls) {}
    virtual ~PhysicsContactListener() = default;
    unsigned GetCalls() const { return mCalls; }
    // A new contact point.
    virtual void Add(const PhysicsContactPoint& /*point*/) {}
    // A point that was there in the previous step.
    virtual void Persist(const PhysicsContactPoint& /*point*/) {}
    // A point that went away.
    virtual void Remove(const PhysicsContactPoint& /*point*/) {}
    // A point after the solver.
    virtual void Result(const PhysicsContactResult& /*result*/) {}

private:
    unsigned mCalls;
};

// Decides whether two shapes may collide; by default from their filter data.
class PhysicsContactFilter {
public:
    virtual ~PhysicsContactFilter() = default;
    virtual bool ShouldCollide(b2Fixture* shape1, b2Fixture* shape2);
};

// True when the points make a polygon the library can take: 3 to 8 points
// whose hull, after merging points closer than the library's weld distance,
// has at least 3 corners and an area.
bool IsUsablePolygon(const b2Vec2* vertices, int count);

class PhysicsWorld {
public:
    // The box runs from lower to upper; gravity in units per second squared.
    PhysicsWorld(const b2Vec2& lowerBound, const b2Vec2& upperBound, const b2Vec2& gravity, bool doSleep);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Not owned; null removes it.
    void SetContactListener(PhysicsContactListener* listener);
    void SetContactFilter(PhysicsContactFilter* filter);

    // A static body until SetMassFromShapes finds mass.
    b2Body* CreateBody(const PhysicsBodyDef& def);
    // Its shapes and joints go with it.
    void DestroyBody(b2Body* body);
    // Null, with a log line, for a polygon IsUsablePolygon refuses.
    b2Fixture* CreateShape(b2Body* body, const PhysicsPolygonDef& def);
    b2Fixture* CreateShape(b2Body* body, const PhysicsCircleDef& def);
    // Dynamic when the shapes give mass, static otherwise.
    void SetMassFromShapes(b2Body* body);

    b2Joint* CreateJoint(const b2JointDef& def);
    void DestroyJoint(b2Joint* joint);

    // Steps with `iterations` velocity and position iterations, then stops
    // the bodies that left the box.
    void Step(float timeStep, int iterations);
    // Fixture pairs whose boxes overlap; counted at most once per step.
    int GetPairCount() {
        if (mPairCountStale) RecountPairs();
        return mPairCount;
    }

    int GetBodyCount() const;
    b2Body* GetBodyList();
    // The library's world, for what the old interface did the same way.
    b2World* GetNative() const { return mWorld.get(); }
    b2Vec2 GetLowerBound() const { return mLower; }
    b2Vec2 GetUpperBound() const { return mUpper; }

private:
    class Bridge;
    // A fixture proxy's box (the library keeps it up to date) and its body.
    struct Proxy {
        const b2AABB* box;
        b2Body* body;
    };
    // A box of the pair count: its extent along the sweep axis (lo, hi),
    // across it (olo, ohi), and where it came from.
    struct PairBox {
        float lo, hi, olo, ohi;
        Proxy proxy;
    };
    // A box's start along the sweep axis and its place in mBoxes.
    struct SortKey {
        float lo;
        uint32_t index;
    };
    void FreezeBodiesOutsideBox();
    void Freeze(b2Body* body);
    void RecountPairs();
    int CountPairs();
    void AddProxies(b2Fixture* fixture);
    void RemoveProxies(b2Body* body);

    std::unique_ptr<b2World> mWorld;
    std::unique_ptr<Bridge> mBridge;
    // The proxies of every enabled body, in the order of the last count:
    // bodies move little between steps, so they stay nearly sorted.
    std::vector<Proxy> mProxies;
    // Scratch space of the pair count, kept between steps.
    std::vector<PairBox> mBoxes;  // in the order of the last count
    std::vector<SortKey> mKeys;   // their starts and places, sorted
    std::vector<float> mSweep;    // lo, hi, olo and ohi, one run each
    int mAxis = 0;
    bool mResort = true;
    b2Vec2 mLower;
    b2Vec2 mUpper;
    int mPairCount = 0;
    bool mPairCountStale = true;
};

// ---- body and shape operations of the old interface
// The entity a body carries, or null.
Core::Entity* GetEntity(const b2Body* body);
// The entity of the shape's body, or null (also for a null shape).
Core::Entity* GetEntity(const b2Fixture* shape);
b2Body* GetBody(b2Fixture* shape);
// False, and nothing moves, when the body was stopped by the world box.
bool SetXForm(b2Body* body, const b2Vec2& position, float angle);
void WakeUp(b2Body* body);
// Sleeps with its velocities cleared.
void PutToSleep(b2Body* body);
bool IsSleeping(const b2Body* body);
// Stopped for good by the world box.
bool IsFrozen(const b2Body* body);
bool IsStatic(const b2Body* body);

}  // namespace QVR::SpaTreatmentFactory
