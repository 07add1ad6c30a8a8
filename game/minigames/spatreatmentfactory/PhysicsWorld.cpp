#include "game/minigames/spatreatmentfactory/PhysicsWorld.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "base/DebugLog.h"

namespace QVR::SpaTreatmentFactory {

namespace {

// Points closer than this are one point to the library's polygon set-up.
constexpr float kWeldDistance = 0.5f * b2_linearSlop;
// Less area than this is no polygon (about a tenth of a pixel).
constexpr float kMinPolygonArea = b2_linearSlop * b2_linearSlop;

float Cross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The old world's range test: the box and the shape's box overlap.
bool InBox(const b2AABB& box, const b2AABB& aabb) {
    return aabb.lowerBound.x < box.upperBound.x && box.lowerBound.x < aabb.upperBound.x &&
           aabb.lowerBound.y < box.upperBound.y && box.lowerBound.y < aabb.upperBound.y;
}

b2Body* AsBody(const b2Body* body) { return const_cast<b2Body*>(body); }

}  // namespace

// ---- shape definitions

void PhysicsPolygonDef::SetAsBox(float hx, float hy) {
    vertexCount = 4;
    vertices[0].Set(-hx, -hy);
    vertices[1].Set(hx, -hy);
    vertices[2].Set(hx, hy);
    vertices[3].Set(-hx, hy);
}

bool PhysicsContactFilter::ShouldCollide(b2Fixture* shape1, b2Fixture* shape2) {
    const b2Filter& a = shape1->GetFilterData();
    const b2Filter& b = shape2->GetFilterData();
    if (a.groupIndex == b.groupIndex && a.groupIndex != 0) return a.groupIndex > 0;
    return (a.maskBits & b.categoryBits) != 0 && (a.categoryBits & b.maskBits) != 0;
}

bool IsUsablePolygon(const b2Vec2* vertices, int count) {
    if (!vertices || count < 3 || count > kMaxPolygonVertices) return false;
    b2Vec2 points[kMaxPolygonVertices];
    int unique = 0;
    for (int i = 0; i < count; ++i) {
        const b2Vec2& v = vertices[i];
        if (!v.IsValid()) return false;
        bool distinct = true;
        for (int j = 0; j < unique && distinct; ++j)
            distinct = b2DistanceSquared(v, points[j]) >= kWeldDistance * kWeldDistance;
        if (distinct) points[unique++] = v;
    }
    if (unique < 3) return false;
    // Monotone chain; collinear points are not corners.
    // At most eight points: an insertion sort by x, then y.
    for (int i = 1; i < unique; ++i) {
        const b2Vec2 p = points[i];
        int j = i;
        for (; j > 0 && (points[j - 1].x > p.x || (points[j - 1].x == p.x && points[j - 1].y > p.y)); --j)
            points[j] = points[j - 1];
        points[j] = p;
    }
    b2Vec2 hull[2 * kMaxPolygonVertices];
    int k = 0;
    for (int i = 0; i < unique; ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0f) --k;
        hull[k++] = points[i];
    }
    for (int i = unique - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0f) --k;
        hull[k++] = points[i];
    }
    const int corners = k - 1;
    if (corners < 3) return false;
    float area = 0.0f;
    for (int i = 0; i < corners; ++i) area += b2Cross(hull[i], hull[i + 1]);
    return 0.5f * area > kMinPolygonArea;
}

// ---- callbacks: the library's per-contact calls as per-point calls

class PhysicsWorld::Bridge : public b2ContactListener, public b2ContactFilter {
public:
    PhysicsContactListener* listener = nullptr;
    PhysicsContactFilter* filter = nullptr;

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        return filter ? filter->ShouldCollide(a, b) : b2ContactFilter::ShouldCollide(a, b);
    }
    void BeginContact(b2Contact* contact) override {
        if (!listener) return;
        PhysicsContactPoint point;
        Describe(contact, true, point);
        listener->Add(point);
    }
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override {
        // Called for touching contacts only, after BeginContact for new ones.
        if (!listener || oldManifold->pointCount == 0) return;
        PhysicsContactPoint point;
        Describe(contact, false, point);
        listener->Persist(point);
    }
    void EndContact(b2Contact* contact) override {
        if (!listener) return;
        PhysicsContactPoint point;
        Describe(contact, false, point);
        listener->Remove(point);
    }
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override {
        if (!listener) return;
        PhysicsContactPoint point;
        Describe(contact, false, point);
        PhysicsContactResult result;
        result.shape1 = point.shape1;
        result.shape2 = point.shape2;
        result.position = point.position;
        result.normal = point.normal;
        result.id = point.id;
        if (impulse->count > 0) {
            result.normalImpulse = impulse->normalImpulses[0];
            result.tangentImpulse = impulse->tangentImpulses[0];
        }
        listener->Result(result);
    }

private:
    // The contact's first point. Sensor contacts keep no manifold, so theirs
    // is worked out here.
    static void Describe(b2Contact* contact, bool withVelocity, PhysicsContactPoint& point) {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        b2Body* ba = fa->GetBody();
        b2Body* bb = fb->GetBody();
        point.shape1 = fa;
        point.shape2 = fb;
        point.friction = contact->GetFriction();
        point.restitution = contact->GetRestitution();
        b2Manifold manifold = *contact->GetManifold();
        if (manifold.pointCount == 0 && (fa->IsSensor() || fb->IsSensor()))
            contact->Evaluate(&manifold, ba->GetTransform(), bb->GetTransform());
        if (manifold.pointCount == 0) {
            point.position = 0.5f * (ba->GetPosition() + bb->GetPosition());
            return;
        }
        b2WorldManifold world;
        world.Initialize(&manifold, ba->GetTransform(), fa->GetShape()->m_radius, bb->GetTransform(),
                         fb->GetShape()->m_radius);
        point.position = world.points[0];
        point.normal = world.normal;
        point.separation = world.separations[0];
        point.id = manifold.points[0].id.key;
        if (withVelocity)
            point.velocity = bb->GetLinearVelocityFromWorldPoint(point.position) -
                             ba->GetLinearVelocityFromWorldPoint(point.position);
    }
};

// ---- world

PhysicsWorld::PhysicsWorld(const b2Vec2& lowerBound, const b2Vec2& upperBound, const b2Vec2& gravity,
                           bool doSleep)
    : mWorld(std::make_unique<b2World>(gravity)),
      mBridge(std::make_unique<Bridge>()),
      mLower(lowerBound),
      mUpper(upperBound) {
    mWorld->SetAllowSleeping(doSleep);
    mWorld->SetContactListener(mBridge.get());
    mWorld->SetContactFilter(mBridge.get());
}

// The library's world goes first: it still calls the bridge while it tears
// its contacts down.
PhysicsWorld::~PhysicsWorld() { mWorld.reset(); }

void PhysicsWorld::SetContactListener(PhysicsContactListener* listener) { mBridge->listener = listener; }

void PhysicsWorld::SetContactFilter(PhysicsContactFilter* filter) { mBridge->filter = filter; }

b2Body* PhysicsWorld::CreateBody(const PhysicsBodyDef& def) {
    b2BodyDef bd;
    bd.type = b2_staticBody;
    bd.position = def.position;
    bd.angle = def.angle;
    bd.linearDamping = def.linearDamping;
    bd.angularDamping = def.angularDamping;
    bd.allowSleep = def.allowSleep;
    bd.awake = !def.isSleeping;
    bd.fixedRotation = def.fixedRotation;
    bd.bullet = def.isBullet;
    bd.userData.pointer = reinterpret_cast<uintptr_t>(def.userData);
    return mWorld->CreateBody(&bd);
}

void PhysicsWorld::DestroyBody(b2Body* body) {
    if (body) mWorld->DestroyBody(body);
}

namespace {

b2FixtureDef FixtureDef(const PhysicsShapeDef& def, const b2Shape* shape) {
    b2FixtureDef fd;
    fd.shape = shape;
    fd.friction = def.friction;
    fd.restitution = def.restitution;
    fd.density = def.density;
    fd.isSensor = def.isSensor;
    fd.filter.categoryBits = def.filter.categoryBits;
    fd.filter.maskBits = def.filter.maskBits;
    fd.filter.groupIndex = def.filter.groupIndex;
    return fd;
}

}  // namespace

b2Fixture* PhysicsWorld::CreateShape(b2Body* body, const PhysicsPolygonDef& def) {
    if (!body) return nullptr;
    if (!IsUsablePolygon(def.vertices, def.vertexCount)) {
        DebugLog("ERROR: treatment factory: a polygon of %d points is not a convex shape with an area; skipped",
                 def.vertexCount);
        return nullptr;
    }
    b2PolygonShape shape;
    shape.Set(def.vertices, def.vertexCount);
    const b2FixtureDef fd = FixtureDef(def, &shape);
    return body->CreateFixture(&fd);
}

b2Fixture* PhysicsWorld::CreateShape(b2Body* body, const PhysicsCircleDef& def) {
    if (!body) return nullptr;
    b2CircleShape shape;
    shape.m_p = def.localPosition;
    shape.m_radius = def.radius;
    const b2FixtureDef fd = FixtureDef(def, &shape);
    return body->CreateFixture(&fd);
}

void PhysicsWorld::SetMassFromShapes(b2Body* body) {
    if (!body) return;
    float mass = 0.0f;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        b2MassData md;
        f->GetShape()->ComputeMass(&md, f->GetDensity());
        mass += md.mass;
    }
    const b2BodyType type = mass > 0.0f ? b2_dynamicBody : b2_staticBody;
    if (body->GetType() != type)
        body->SetType(type);
    else
        body->ResetMassData();
}

b2Joint* PhysicsWorld::CreateJoint(const b2JointDef& def) { return mWorld->CreateJoint(&def); }

void PhysicsWorld::DestroyJoint(b2Joint* joint) {
    if (joint) mWorld->DestroyJoint(joint);
}

void PhysicsWorld::Step(float timeStep, int iterations) {
    mWorld->Step(timeStep, iterations, iterations);
    FreezeBodiesOutsideBox();
    mPairCountStale = true;
}

void PhysicsWorld::FreezeBodiesOutsideBox() {
    b2AABB box;
    box.lowerBound = mLower;
    box.upperBound = mUpper;
    const bool empty = !(mLower.x < mUpper.x && mLower.y < mUpper.y);
    for (b2Body* b = mWorld->GetBodyList(); b; b = b->GetNext()) {
        if (!b->IsEnabled()) continue;
        bool inside = !empty;
        for (b2Fixture* f = b->GetFixtureList(); f && inside; f = f->GetNext())
            for (int i = 0; i < f->GetShape()->GetChildCount() && inside; ++i) inside = InBox(box, f->GetAABB(i));
        if (inside) continue;
        b->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        b->SetAngularVelocity(0.0f);
        b->SetEnabled(false);
    }
}

int PhysicsWorld::GetPairCount() {
    if (mPairCountStale) {
        mPairCount = CountPairs();
        mPairCountStale = false;
    }
    return mPairCount;
}

int PhysicsWorld::CountPairs() {
    // The broad phase's own boxes of every proxy, swept along the axis they
    // spread most on: a box meets the later ones that start before it ends.
    mBoxes.clear();
    float sum[2] = {0, 0}, sumSq[2] = {0, 0};
    for (b2Body* b = mWorld->GetBodyList(); b; b = b->GetNext()) {
        if (!b->IsEnabled()) continue;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
                const b2AABB& box = f->GetAABB(i);
                mBoxes.push_back(box);
                const b2Vec2 c = box.GetCenter();
                sum[0] += c.x;
                sum[1] += c.y;
                sumSq[0] += c.x * c.x;
                sumSq[1] += c.y * c.y;
            }
        }
    }
    if (mBoxes.size() < 2) return 0;
    const float n = static_cast<float>(mBoxes.size());
    const int axis = (sumSq[1] - sum[1] * sum[1] / n > sumSq[0] - sum[0] * sum[0] / n) ? 1 : 0;
    const int other = 1 - axis;
    auto lower = [](const b2AABB& b, int k) { return k ? b.lowerBound.y : b.lowerBound.x; };
    auto upper = [](const b2AABB& b, int k) { return k ? b.upperBound.y : b.upperBound.x; };
    std::sort(mBoxes.begin(), mBoxes.end(),
              [&](const b2AABB& a, const b2AABB& b) { return lower(a, axis) < lower(b, axis); });
    int count = 0;
    const size_t size = mBoxes.size();
    for (size_t i = 0; i < size; ++i) {
        const b2AABB& a = mBoxes[i];
        const float end = upper(a, axis);
        for (size_t j = i + 1; j < size && lower(mBoxes[j], axis) <= end; ++j) {
            const b2AABB& b = mBoxes[j];
            if (lower(b, other) <= upper(a, other) && lower(a, other) <= upper(b, other)) ++count;
        }
    }
    return count;
}

int PhysicsWorld::GetBodyCount() const { return mWorld->GetBodyCount(); }

b2Body* PhysicsWorld::GetBodyList() { return mWorld->GetBodyList(); }

// ---- bodies and shapes

Core::Entity* GetEntity(const b2Body* body) {
    return body ? reinterpret_cast<Core::Entity*>(AsBody(body)->GetUserData().pointer) : nullptr;
}

Core::Entity* GetEntity(const b2Fixture* shape) { return shape ? GetEntity(shape->GetBody()) : nullptr; }

b2Body* GetBody(b2Fixture* shape) { return shape ? shape->GetBody() : nullptr; }

bool SetXForm(b2Body* body, const b2Vec2& position, float angle) {
    if (!body || !body->IsEnabled()) return false;
    body->SetTransform(position, angle);
    return true;
}

void WakeUp(b2Body* body) {
    if (body) body->SetAwake(true);
}

void PutToSleep(b2Body* body) {
    if (body) body->SetAwake(false);
}

bool IsSleeping(const b2Body* body) { return body && !body->IsAwake(); }

bool IsFrozen(const b2Body* body) { return body && !body->IsEnabled(); }

bool IsStatic(const b2Body* body) { return body && body->GetType() == b2_staticBody; }

}  // namespace QVR::SpaTreatmentFactory
