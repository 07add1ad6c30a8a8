// The treatment factory's frame with 300 ingredients: ours (ingredient and
// generator updates, the step through the physics adapter with its world-box
// and pair-count work, the contact records and their processing) against the
// same scene written directly on the installed Box2D (velocity limit and
// position read per ingredient, the step with a filter and a recording
// listener, hole hits sorted and their bodies destroyed). Both start every
// episode from the same 300 ingredients over six ramps, a floor and a hole,
// and run 120 frames of it; every frame is timed and the p50 and p99 frame
// times are reported in milliseconds, by the wall clock and by the thread's
// CPU clock (which a busy machine's preemption does not inflate).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <time.h>
#include <vector>

#include <box2d/box2d.h>

#include "game/core/Entity.h"
#include "game/minigames/spatreatmentfactory/FactoryHost.h"
#include "game/minigames/spatreatmentfactory/Hole.h"
#include "game/minigames/spatreatmentfactory/Ingredient.h"
#include "game/minigames/spatreatmentfactory/IngredientGenerator.h"
#include "game/minigames/spatreatmentfactory/PhysicsWorld.h"
#include "graphics/TSprite.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"

using namespace QVR::SpaTreatmentFactory;
using QVR::Core::Entity;

namespace {

constexpr int kIngredients = 300;
constexpr int kFramesPerEpisode = 120;
constexpr float kRadiusPixels = (0.9f - 0.2f) * 8.0f;

// A static box in pixels: centre, half sizes, angle.
struct StaticBox {
    float x, y, hw, hh, angle;
};
const StaticBox kBoxes[] = {
    {512, 760, 520, 8, 0},    {250, 300, 110, 6, 0.35f}, {780, 300, 110, 6, -0.35f},
    {420, 460, 100, 6, -0.3f}, {620, 460, 100, 6, 0.3f},  {150, 560, 90, 6, 0.4f},
    {880, 560, 90, 6, -0.4f},
};
// The hole: a sensor over the floor's middle.
const TVec2 kHoleAt(512, 720);
const std::vector<TVec2> kHoleOutline = {{-150, -25}, {150, -25}, {150, 25}, {-150, 25}};

std::vector<TVec2> IngredientStarts() {
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> x(40.0f, 984.0f), y(0.0f, 240.0f);
    std::vector<TVec2> out;
    for (int i = 0; i < kIngredients; ++i) out.emplace_back(x(rng), y(rng));
    return out;
}

b2Vec2 World(const TVec2& p) { return FactoryHost::ToWorld(p, true); }

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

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
    ~BenchHost() override {
        DestroyWorld();
        Flush();
    }
    void AddEntity(Entity* e) override { root.AddChild(e); }
    void RemoveEntity(Entity* e) override {
        if (std::find(pending.begin(), pending.end(), e) == pending.end()) pending.push_back(e);
    }
    std::shared_ptr<TTexture> GetTexture(const TString&) const override { return nullptr; }
    double RandomUnit() override { return 0.5; }
    void OnHoleFilled() override {}
    void Flush() {
        for (Entity* e : pending) {
            if (Entity* parent = e->GetParent()) parent->RemoveChild(e);
            delete e;
        }
        pending.clear();
    }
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
        for (const StaticBox& b : kBoxes) {
            PhysicsBodyDef def;
            def.position = World(TVec2(b.x, b.y));
            def.angle = -b.angle;
            b2Body* body = world->CreateBody(def);
            PhysicsPolygonDef box;
            box.SetAsBox(FactoryHost::ToWorldLength(b.hw), FactoryHost::ToWorldLength(b.hh));
            world->CreateShape(body, box);
        }
        mHost->CreateHole(Table(mScript, "{position = {x = 512, y = 720},"
                                         "shapePoints = {{{-150, -25}, {150, -25}, {150, 25}, {-150, 25}}}}").get());
        mGenerator = new IngredientGenerator(*mHost, "");
        mHost->AddEntity(mGenerator);
        for (const TVec2& p : starts) {
            auto* ing = new Ingredient(*mHost, mGenerator, "", 0, TVec3(1, 2, 0));
            ing->SetPosition(TVec3(p, 1.0f));
            ing->CreateBody(0.9f, kRadiusPixels, 0.2f, 0.1f);
            mHost->AddEntity(ing);
        }
    }
    void Frame() { mHost->Frame(); }

private:
    TScript mScript;
    std::unique_ptr<BenchHost> mHost;
    IngredientGenerator* mGenerator;
};

// ---- the same on plain Box2D

struct Tag {
    bool ingredient;
    bool inactive;
};

class PlainScene : public b2ContactListener, public b2ContactFilter {
public:
    explicit PlainScene(const std::vector<TVec2>& starts) : mWorld(b2Vec2(0, -10)) {
        mWorld.SetAllowSleeping(true);
        mWorld.SetContactListener(this);
        mWorld.SetContactFilter(this);
        for (const StaticBox& b : kBoxes) {
            b2BodyDef def;
            def.position = World(TVec2(b.x, b.y));
            def.angle = -b.angle;
            def.userData.pointer = reinterpret_cast<uintptr_t>(&mStatic);
            b2Body* body = mWorld.CreateBody(&def);
            b2PolygonShape box;
            box.SetAsBox(FactoryHost::ToWorldLength(b.hw), FactoryHost::ToWorldLength(b.hh));
            body->CreateFixture(&box, 0.0f);
        }
        {
            b2BodyDef def;
            def.position = World(kHoleAt);
            def.userData.pointer = reinterpret_cast<uintptr_t>(&mStatic);
            b2Body* body = mWorld.CreateBody(&def);
            b2Vec2 v[4];
            for (int i = 0; i < 4; ++i) v[i] = FactoryHost::ToWorld(TVec2(kHoleOutline[i].x, -kHoleOutline[i].y), false);
            b2PolygonShape shape;
            shape.Set(v, 4);
            b2FixtureDef fd;
            fd.shape = &shape;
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
        if (mCount < 2048) mRecords[mCount++] = {contact->GetFixtureA(), contact->GetFixtureB()};
    }

    void Frame() {
        std::vector<b2Body*> gone;
        for (b2Body* body : mBodies) {
            b2Vec2 v = body->GetLinearVelocity();
            if (v.y < -2.0f) {
                v.x = std::max(-1.0f, std::min(1.0f, v.x));
                body->SetLinearVelocity(v);
            }
            const TVec2 at = FactoryHost::ToPixels(body->GetPosition(), true);
            benchmark::DoNotOptimize(body->GetAngle());
            if (at.y > 768.0f) gone.push_back(body);
        }
        mCount = 0;
        mWorld.Step(1.0f / 60.0f, 10, 10);
        b2Body* queue[1024];
        int queued = 0;
        for (int i = 0; i < mCount && queued < 1024; ++i) {
            if (mRecords[i].a == mHole && TagOf(mRecords[i].b) == &mIngredient) queue[queued++] = mRecords[i].b->GetBody();
            else if (mRecords[i].b == mHole && TagOf(mRecords[i].a) == &mIngredient) queue[queued++] = mRecords[i].a->GetBody();
        }
        std::sort(queue, queue + queued);
        for (int i = 0, n = static_cast<int>(std::unique(queue, queue + queued) - queue); i < n; ++i)
            gone.push_back(queue[i]);
        std::sort(gone.begin(), gone.end());
        gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
        for (b2Body* body : gone) {
            mWorld.DestroyBody(body);
            mBodies.erase(std::find(mBodies.begin(), mBodies.end(), body));
        }
    }

private:
    static const Tag* TagOf(b2Fixture* f) { return reinterpret_cast<const Tag*>(f->GetBody()->GetUserData().pointer); }

    struct Record {
        b2Fixture* a;
        b2Fixture* b;
    };
    b2World mWorld;
    Tag mStatic{false, false};
    Tag mIngredient{true, false};
    b2Fixture* mHole = nullptr;
    std::vector<b2Body*> mBodies;
    Record mRecords[2048];
    int mCount = 0;
};

template <class Scene>
void RunEpisodes(benchmark::State& state) {
    const std::vector<TVec2> starts = IngredientStarts();
    std::vector<double> frames, cpuFrames;
    std::unique_ptr<Scene> scene;
    int frame = kFramesPerEpisode;
    for (auto _ : state) {
        if (frame == kFramesPerEpisode) {
            state.PauseTiming();
            scene.reset();
            scene = std::make_unique<Scene>(starts);
            frame = 0;
            state.ResumeTiming();
        }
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

BENCHMARK(BM_FactoryFrameOurs)->Unit(benchmark::kMicrosecond)->Iterations(kFramesPerEpisode * 20);
BENCHMARK(BM_FactoryFramePlainBox2D)->Unit(benchmark::kMicrosecond)->Iterations(kFramesPerEpisode * 20);

BENCHMARK_MAIN();
