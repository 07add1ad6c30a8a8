#include "game/minigames/spatreatmentfactory/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Later boxes the pair count's sweep reads at a time.
constexpr size_t kSweepWindow = 16;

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
        if (!Wants(PhysicsContactListener::kAdd)) return;
        PhysicsContactPoint point;
        Describe(contact, true, point);
        listener->Add(point);
    }
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override {
        // Called for touching contacts only, after BeginContact for new ones.
        if (!Wants(PhysicsContactListener::kPersist) || oldManifold->pointCount == 0) return;
        PhysicsContactPoint point;
        Describe(contact, false, point);
        listener->Persist(point);
    }
    void EndContact(b2Contact* contact) override {
        if (!Wants(PhysicsContactListener::kRemove)) return;
        PhysicsContactPoint point;
        Describe(contact, false, point);
        listener->Remove(point);
    }
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override {
        if (!Wants(PhysicsContactListener::kResult)) return;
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
    bool Wants(unsigned call) const { return listener && (listener->GetCalls() & call); }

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
    if (!body) return;
    RemoveProxies(body);
    mWorld->DestroyBody(body);
}

void PhysicsWorld::AddProxies(b2Fixture* fixture) {
    if (!fixture || !fixture->GetBody()->IsEnabled()) return;
    for (int i = 0; i < fixture->GetShape()->GetChildCount(); ++i)
        mProxies.push_back({&fixture->GetAABB(i), fixture->GetBody()});
}

void PhysicsWorld::RemoveProxies(b2Body* body) {
    if (!body->IsEnabled() || !body->GetFixtureList()) return;  // a stopped body has none
    mProxies.erase(std::remove_if(mProxies.begin(), mProxies.end(), [body](const Proxy& p) { return p.body == body; }),
                   mProxies.end());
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
    b2Fixture* fixture = body->CreateFixture(&fd);
    AddProxies(fixture);
    return fixture;
}

b2Fixture* PhysicsWorld::CreateShape(b2Body* body, const PhysicsCircleDef& def) {
    if (!body) return nullptr;
    b2CircleShape shape;
    shape.m_p = def.localPosition;
    shape.m_radius = def.radius;
    const b2FixtureDef fd = FixtureDef(def, &shape);
    b2Fixture* fixture = body->CreateFixture(&fd);
    AddProxies(fixture);
    return fixture;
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

void PhysicsWorld::Freeze(b2Body* body) {
    body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    body->SetAngularVelocity(0.0f);
    RemoveProxies(body);
    body->SetEnabled(false);
}

void PhysicsWorld::FreezeBodiesOutsideBox() {
    b2AABB box;
    box.lowerBound = mLower;
    box.upperBound = mUpper;
    if (!(mLower.x < mUpper.x && mLower.y < mUpper.y)) {
        // An empty box: every body stops, with shapes or without.
        for (b2Body* b = mWorld->GetBodyList(); b; b = b->GetNext())
            if (b->IsEnabled()) Freeze(b);
        return;
    }
    // A body stops when one of its shapes left the box. Shapeless bodies
    // stay; the proxies are those of the enabled bodies.
    for (size_t i = 0; i < mProxies.size();) {
        if (InBox(box, *mProxies[i].box)) {
            ++i;
            continue;
        }
        b2Body* body = mProxies[i].body;
        Freeze(body);  // takes its proxies out, this one included
        if (i < mProxies.size() && mProxies[i].body == body) ++i;
    }
}

void PhysicsWorld::RecountPairs() {
    mPairCount = CountPairs();
    mPairCountStale = false;
}

int PhysicsWorld::CountPairs() {
    // The boxes swept along the axis they spread most on: a box meets the
    // later ones that start before it ends. They are kept in the order of
    // the last count, which an insertion sort mends in about one pass.
    const size_t n = mProxies.size();
    if (n < 2) return 0;
    // The spread of the centres is gathered with the boxes and picks the
    // axis of the next count; the axis changes only for a clearly better
    // one, as each change costs a full sort. The count is the same on
    // either axis.
    float sum[2] = {0, 0}, sumSq[2] = {0, 0};
    const int axis = mAxis, other = 1 - axis;
    // The sort moves only the starts with the boxes' places; the boxes
    // follow once they are in order.
    mBoxes.resize(n);
    mKeys.resize(n);
    PairBox* boxes = mBoxes.data();
    SortKey* keys = mKeys.data();
    const bool resort = mResort;
    for (size_t i = 0; i < n; ++i) {
        const Proxy proxy = mProxies[i];
        const b2AABB& b = *proxy.box;
        const b2Vec2 c = b.GetCenter();
        sum[0] += c.x;
        sum[1] += c.y;
        sumSq[0] += c.x * c.x;
        sumSq[1] += c.y * c.y;
        float lo = axis ? b.lowerBound.y : b.lowerBound.x;
        // A box that is not a number meets nothing; it sorts last.
        if (std::isnan(lo)) lo = kInfinity;
        boxes[i] = {lo, axis ? b.upperBound.y : b.upperBound.x, other ? b.lowerBound.y : b.lowerBound.x,
                    other ? b.upperBound.y : b.upperBound.x, proxy};
        const SortKey key = {lo, static_cast<uint32_t>(i)};
        size_t j = i;
        if (!resort)
            for (; j > 0 && key.lo < keys[j - 1].lo; --j) keys[j] = keys[j - 1];
        keys[j] = key;
    }
    if (resort) {
        std::sort(mKeys.begin(), mKeys.end(), [](const SortKey& a, const SortKey& b) { return a.lo < b.lo; });
        mResort = false;
    }
    // Runs of lo, hi, olo and ohi in sweep order. Those the sweep reads
    // kSweepWindow at a time are padded with boxes that are not numbers and
    // so meet nothing.
    const size_t stride = n + kSweepWindow;
    mSweep.resize(4 * stride);
    float* lo = mSweep.data();
    float* hi = lo + stride;
    float* olo = hi + stride;
    float* ohi = olo + stride;
    for (size_t k = 0; k < n; ++k) {
        const PairBox& box = boxes[keys[k].index];
        lo[k] = box.lo;
        hi[k] = box.hi;
        olo[k] = box.olo;
        ohi[k] = box.ohi;
        mProxies[k] = box.proxy;
    }
    for (float* run : {lo, olo, ohi}) std::fill(run + n, run + stride, std::numeric_limits<float>::quiet_NaN());
    const float count = static_cast<float>(n);
    const float spread[2] = {sumSq[0] - sum[0] * sum[0] / count, sumSq[1] - sum[1] * sum[1] / count};
    if (spread[other] > 1.25f * spread[axis]) {
        mAxis = other;
        mResort = true;
    }
    int pairs = 0;
    for (size_t i = 0; i < n; ++i) {
        const float end = hi[i], a0 = olo[i], a1 = ohi[i];
        // The later boxes that start in time and meet this one across the
        // axis count; a window of them that are not all started in time ends
        // the run.
#if defined(__SSE2__)
        // Bits set in a four-bit mask: a table, as the target may lack a
        // population count instruction and the library call costs more.
        static constexpr int kBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
        const __m128 vend = _mm_set1_ps(end), va0 = _mm_set1_ps(a0), va1 = _mm_set1_ps(a1);
        // A whole window without a jump: most boxes meet fewer, and a run of
        // a length the processor cannot foresee costs more in mispredicted
        // jumps than the compares past its end.
        for (size_t j = i + 1;; j += kSweepWindow) {
            int all = 0xF;
            for (size_t k = j; k < j + kSweepWindow; k += 4) {
                const __m128 started = _mm_cmple_ps(_mm_loadu_ps(lo + k), vend);
                const __m128 across =
                    _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(olo + k), va1), _mm_cmple_ps(va0, _mm_loadu_ps(ohi + k)));
                pairs += kBits[_mm_movemask_ps(_mm_and_ps(started, across))];
                all &= _mm_movemask_ps(started);
            }
            // All started: real boxes, so the next window stays in the runs.
            if (all != 0xF) break;
        }
#else
        for (size_t j = i + 1; j < n; j += 4) {
            int started = 0, met = 0;
            for (size_t k = 0; k < 4; ++k) {
                const int s = lo[j + k] <= end;
                started += s;
                met += s & static_cast<int>(olo[j + k] <= a1) & static_cast<int>(a0 <= ohi[j + k]);
            }
            pairs += met;
            if (started < 4) break;
        }
#endif
    }
    return pairs;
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
