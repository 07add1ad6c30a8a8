/*
 * Runs small Lua scripts through a particle system and checks the stream instructions they compile
 * to, the floats left in the particle records, and the log. Script calls such as Init and Anim
 * append to an initialisation and an animation stream; spawning runs the first on a new particle
 * and Update runs the second on the live ones. Attributes must be allocated before
 * SetNumParticles, which fixes the record length. The last test runs the same scripts compiled and
 * through functors and compares the results bit for bit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/MersenneTwister.h"
#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TParticleCollection.h"
#include "graphics/TParticleRenderer.h"
#include "graphics/TTexture.h"
#include "lua/lua.h"
#include "script/TScript.h"
#include "script/TScriptCode.h"
#include "support/EncodedPng.h"
#include "support/VfsFixture.h"

namespace {

std::string PngBytes(int w, int h) { return EncodedPng(w, h, 0xFFFFFFFFu); }

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // File system, config and asset kinds are shared by the process, so they are cleared
        // before this test builds its own.
        ShutdownFileSystem();
        TPlatform::ClearConfig();
        TAssetMap::ClearKindsForTest();
        TTexture::RegisterAssetKinds();
        // The two images differ in size, so the renderer's size tells which one was loaded.
        tmp.Write("assets/fx/spark.png", PngBytes(8, 4));
        tmp.Write("assets/fx/wide.png", PngBytes(32, 16));
        tmp.Write("assets/fx/rain.lua",
                  "SetNumParticles(20)\n"
                  "SetTexture('spark.png')\n"
                  "SetBlendMode(kBlendAdditiveAlpha)\n"
                  "pPosition:Init(Vec2(3, 4))\n"
                  "pPosition:Anim(pPosition + Vec2(0, 1))\n"
                  "function Create() end\n"
                  "function Update(s) Spawn(2) if GetParticleCount() >= 6 then Done() end end\n");
        // The missing bracket makes this a syntax error, which fails the load, unlike an error
        // raised while running.
        tmp.Write("assets/fx/broken.lua", "SetNumParticles(20\n");
        InitFileSystem(vfstest::FolderSetup(tmp));
    }
    void TearDown() override {
        ShutdownFileSystem();
        TAssetMap::ClearKindsForTest();
        TPlatform::ClearConfig();
    }

    // Runs script text in the system's state.
    static void Run(TLuaParticleSystem& s, const std::string& text) { s.GetScript()->DoLuaString(text.c_str()); }
    // Scripts leave their results in globals, and the tests read them back through this.
    static double Global(TLuaParticleSystem& s, const char* name) { return s.GetScript()->GetGlobalNumber(name); }
    // The floats of the particle in a record.
    static std::vector<float> Floats(const TLuaParticleSystem& s, int record, int first, int n) {
        const float* p = s.GetCollection().Record(record) + first;
        return std::vector<float>(p, p + n);
    }
    // New particles join the live list at its head, so the first live record is the latest spawn.
    static int Newest(const TLuaParticleSystem& s) { return s.GetCollection().FirstLive(); }

    vfstest::TempFolder tmp;
    vfstest::LogCapture log;
    TAssetManager manager;
};

}  // namespace

TEST_F(ParticleSystemTest, RendererAttributesComeFirst) {
    TLuaParticleSystem s;
    // Position takes floats 0 and 1, up 2 and 3, scale 4, colour 5 to 8 and frame 9. Later tests
    // read records by these offsets.
    EXPECT_EQ(s.GetStride(), 10);
    Run(s, "b1, s1 = GetParticleMemberParts(pColor) b2, s2 = GetParticleMemberParts(pFrame)\n"
           "b3, s3 = GetParticleMemberParts(Allocate(3))");
    EXPECT_EQ(Global(s, "b1"), 5);
    EXPECT_EQ(Global(s, "s1"), 4);
    EXPECT_EQ(Global(s, "b2"), 9);
    EXPECT_EQ(Global(s, "s2"), 1);
    // The first allocated attribute starts right after the renderer's ten floats, and its three
    // bring the stride to 13.
    EXPECT_EQ(Global(s, "b3"), 10);
    EXPECT_EQ(Global(s, "s3"), 3);
    EXPECT_EQ(s.GetStride(), 13);
}

TEST_F(ParticleSystemTest, CompileParamResultsAndInstructions) {
    struct Case {
        const char* node;
        int results;  // values CompileParam returns
        // The number of floats the node leaves on the stack; 0 for one that compiles to nothing.
        double size;
        // How far the pending stream grows: one for each operand and one for the operation, so an
        // attribute plus a vector takes 3. A constant vector counts as one operand however many
        // numbers it holds.
        size_t instructions;
    };
    const Case cases[] = {
        {"Vec2(1, 2)", 1, 2, 1},
        {"Vec3(1, 2, 3)", 1, 3, 1},
        {"Color(1, 2, 3, 4)", 1, 4, 1},
        {"Value(5)", 0, 0, 0},
        {"5", 1, 1, 1},
        {"pColor", 1, 4, 1},
        {"'text'", 1, 0, 0},
        {"Vec2(pColor, 3)", 1, 1, 3},  // compiled as fVec over its two entries
        {"pPosition + Vec2(1, 1)", 1, 2, 3},
        {"pPosition * 2", 1, 2, 3},
        {"-pUp", 1, 2, 2},
        {"pColor[2]", 1, 1, 3},
        {"fFade(fAge(), 0, 1000, Vec2(1, 1))", 1, 1, 5},
        {"fAlpha(pColor, 0.5)", 1, 4, 3},
        {"CreateValue('nosuch', {1, 2})", 1, 0, 0},
    };
    TLuaParticleSystem s;
    for (const Case& c : cases) {
        // One system serves all rows and its pending stream keeps growing, so the difference is
        // what counts.
        const size_t before = s.GetPendingStreamLength();
        Run(s, std::string("r = {CompileParam(") + c.node + ")} n = table.getn(r) v = r[1]");
        EXPECT_EQ(Global(s, "n"), c.results) << c.node;
        // A node without results leaves v nil, so there is no size to compare.
        if (c.results) {
            EXPECT_EQ(Global(s, "v"), c.size) << c.node;
        }
        EXPECT_EQ(s.GetPendingStreamLength() - before, c.instructions) << c.node;
    }
    EXPECT_TRUE(log.Contains("Lua error: Type not found: nosuch")) << log.Text();
}

TEST_F(ParticleSystemTest, UnknownOperationNamesAreReportedNotRun) {
    TLuaParticleSystem s;
    // The name holds a closing quote and a call to Done. If it were pasted into script source,
    // that call would run and end the system; it has to be treated as plain text and reported
    // whole.
    Run(s, "CompileParam(CreateValue(\"x'); Done(); --\", {}))");
    EXPECT_FALSE(s.IsDone());
    EXPECT_TRUE(log.Contains("Type not found: x'); Done(); --")) << log.Text();
}

TEST_F(ParticleSystemTest, FractionalRatesSpawnOnAlternateCalls) {
    TLuaParticleSystem s;
    Run(s, "CreateParticles(1)");  // before SetNumParticles: nothing
    EXPECT_EQ(s.GetParticleCount(), 0u);
    Run(s, "SetNumParticles(10)");
    std::vector<unsigned> spawned;
    for (int i = 0; i < 6; ++i) {
        const unsigned before = s.GetParticleCount();
        Run(s, "CreateParticles(0.5)");
        spawned.push_back(s.GetParticleCount() - before);
    }
    // The pattern fits a running balance that spawns while it is above zero: the first 0.5 spawns
    // one and leaves -0.5, the second brings it to 0 and spawns none, and the third starts over.
    EXPECT_EQ(spawned, (std::vector<unsigned>{1, 0, 1, 0, 1, 0}));
}

TEST_F(ParticleSystemTest, SpawningStopsAtCapacityAndAFailedAttemptUsesAUnit) {
    TLuaParticleSystem s;
    Run(s, "SetNumParticles(2) pLife = Allocate(1) Anim(fExpire(pLife)) pLife:Init(1)");
    // The stride is already 11 here, but the collection was made before Allocate; the second
    // SetNumParticles below rebuilds it at the new length.
    EXPECT_EQ(s.GetCollection().GetRecordFloats(), 10);  // Allocate after SetNumParticles: short records
    Run(s, "SetNumParticles(2) CreateParticles(3.5)");
    EXPECT_EQ(s.GetParticleCount(), 2u);
    // With two records, 0 and 1, the older particle sits in 1 and the newer in 0.
    EXPECT_EQ(s.GetCollection().NextLive(Newest(s)), 1) << "the first spawn took the highest record";
    // The attribute was initialised to 1, and a value other than zero makes fExpire act.
    s.Update(10);  // every particle expires
    EXPECT_EQ(s.GetParticleCount(), 0u);
    // Of the 3.5 asked for, two spawned and the failed third attempt used up one more, which
    // leaves 0.5. That is enough for one spawn once a record is free.
    Run(s, "CreateParticles(0)");  // the half unit left over
    EXPECT_EQ(s.GetParticleCount(), 1u);
}

TEST_F(ParticleSystemTest, InitialisationStartsFromTheRendererDefaults) {
    TLuaParticleSystem s;
    Run(s, "pColor:Init(Color(1, 0, 0.5, 1)) pLife = Allocate(1) pLife:Init(fExpire(1) + fAge() + 7)\n"
           "SetNumParticles(4) CreateParticles(1)");
    ASSERT_EQ(s.GetParticleCount(), 1u) << "expiry in the initialisation stream has no effect";
    // Position, up, scale and frame keep the renderer's defaults, the colour is the script's, and
    // the last float is 1 + 0 + 7: the expiry hands its argument on and no time has passed at
    // birth.
    EXPECT_EQ(Floats(s, Newest(s), 0, 11), (std::vector<float>{0, 0, 0, -1, 1, 1, 0, 0.5f, 1, 0, 8}));
    EXPECT_EQ(s.GetInitStreamLength(), 13u);
    EXPECT_EQ(s.GetAnimStreamLength(), 0u);
    // The global Init feeds the animation stream.
    Run(s, "Init(fExpire(1))");
    // The constant and the expiry make two instructions; with no attribute to write to, no
    // assignment follows.
    EXPECT_EQ(s.GetAnimStreamLength(), 2u);
    s.Update(16);
    EXPECT_EQ(s.GetParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, GravityAndAgeDrivenFade) {
    TLuaParticleSystem s;
    // Gravity is set up before Allocate, so the velocity takes floats 10 and 11 and the age comes
    // after it.
    Run(s, "SetUpGravity(100) pPosition:Anim(pPosition + fTimeScale(pVelocity))\n"
           "pAge = Allocate(1) pAge:Anim(pAge + fAge()) pScale:Anim(fFade(pAge, 0, 1000, 10))\n"
           "SetNumParticles(4) CreateParticles(1)");
    ASSERT_EQ(s.GetParticleCount(), 1u);
    const int p = Newest(s);
    s.Update(250);
    EXPECT_EQ(Floats(s, p, 10, 2), (std::vector<float>{0, 25}));   // velocity
    // A quarter second at 100 gives a velocity of 25, and 25 for a quarter second gives 6.25. The
    // position would still be 0 if it were animated before the velocity.
    EXPECT_EQ(Floats(s, p, 0, 2), (std::vector<float>{0, 6.25f}));  // position
    // The age is updated earlier in the stream than the scale, so the fade already sees 250 of
    // 1000 and gives a quarter of 10.
    EXPECT_FLOAT_EQ(Floats(s, p, 4, 1)[0], 2.5f);
    s.Update(750);
    EXPECT_EQ(Floats(s, p, 10, 2), (std::vector<float>{0, 100}));
    EXPECT_FLOAT_EQ(Floats(s, p, 4, 1)[0], 10);
    s.Update(500);
    // At age 1500 the fade is past its end and holds the last value.
    EXPECT_FLOAT_EQ(Floats(s, p, 4, 1)[0], 10);
}

TEST_F(ParticleSystemTest, ExpiredParticlesFinishTheirPassThenLeave) {
    TLuaParticleSystem s;
    // The expiry stands before the position in the stream, so the position check below shows
    // whether the rest still runs after it.
    Run(s, "pAge = Allocate(1) pAge:Anim(pAge + fAge()) Anim(fExpire(fGreater(pAge, 1000)))\n"
           "pPosition:Anim(pPosition + Vec2(1, 0)) SetNumParticles(3) CreateParticles(2)");
    // Looked up now because the live list is empty once the particles have expired.
    const int older = s.GetCollection().NextLive(Newest(s));
    s.Update(600);
    EXPECT_EQ(s.GetParticleCount(), 2u);
    s.Update(600);
    EXPECT_EQ(s.GetParticleCount(), 0u);
    // Two passes of +1: the age reached 1200 in the second one, and the position was still moved
    // in it.
    EXPECT_EQ(Floats(s, older, 0, 1)[0], 2) << "animated to the end of the expiring pass";
    // The pass goes from newest to oldest, so the older record is freed last and heads the free
    // list.
    EXPECT_EQ(s.GetCollection().FirstFree(), older) << "freed records come back first";
}

TEST_F(ParticleSystemTest, IndexingPastAnAttributeStopsTheStream) {
    TLuaParticleSystem s;
    // The script's indices start at 1: [2] is the velocity's second float, 9, and [3] lies past
    // its end.
    Run(s, "RequireVelocity() pVelocity:Init(Vec2(3, 9)) SetNumParticles(2) CreateParticles(1)\n"
           "pScale:Anim(pVelocity[2]) pFrame:Anim(pVelocity[3]) pColor:Anim(Color(0, 0, 0, 0))");
    s.Update(16);
    const int p = Newest(s);
    EXPECT_EQ(Floats(s, p, 4, 1)[0], 9);
    EXPECT_TRUE(log.Contains("Out of range parameter index [3]")) << log.Text();
    // The scale was written before the bad index and the colour would have come after it, so the
    // colour still has its default of ones.
    EXPECT_EQ(Floats(s, p, 5, 4), (std::vector<float>{1, 1, 1, 1})) << "the rest of the stream is skipped";
}

// A functor the game keeps: the system must never delete it.
class Glow : public TParticleFunction {
public:
    // Has to agree with the number of floats Evaluate pushes, since script nodes are sized from
    // this answer.
    uint8_t GetResultSize(uint8_t, const uint8_t*) override { return 3; }
    bool Evaluate(TParticleView*, TParticleContext* ctx) override {
        const float v[3] = {0.25f, 0.5f, 0.75f};
        return ctx->Push(v, 3);
    }
};

TEST_F(ParticleSystemTest, RegisteredFunctorsAreBorrowed) {
    Glow glow;
    {
        // The inner scope destroys the system while the functor is still alive, so the check after
        // it can tell whether the functor was left alone.
        TLuaParticleSystem s;
        s.Reset();
        EXPECT_EQ(s.RegisterFunction("glow", &glow), -1);
        EXPECT_STREQ(glow.GetName().CStr(), "glow");
        Run(s, "b, n = GetParticleMemberParts(glow)");
        // A functor has no place in the particle record, so its base is -1, while its size is
        // still reported.
        EXPECT_EQ(Global(s, "b"), -1);
        EXPECT_EQ(Global(s, "n"), 3);
        ASSERT_TRUE(s.Load("SetNumParticles(2) pColor:Init(fAlpha(glow, 0.5)) pScale:Init(glow[3]) CreateParticles(1)"));
        // The floats from offset 4: the scale is the functor's third value, and the colour is its
        // three values with the alpha 0.5 added.
        EXPECT_EQ(Floats(s, Newest(s), 4, 5), (std::vector<float>{0.75f, 0.25f, 0.5f, 0.75f, 0.5f}));
    }
    EXPECT_STREQ(glow.GetName().CStr(), "glow");
}

TEST_F(ParticleSystemTest, LoadingFilesAndText) {
    TLuaParticleSystem s;
    EXPECT_FALSE(s.Load("fx/missing.lua"));
    EXPECT_FALSE(s.Load("fx/broken.lua"));
    EXPECT_TRUE(log.Contains("Lua error:")) << log.Text();
    ASSERT_TRUE(s.Load("fx/rain.lua"));
    auto* renderer = static_cast<T2dParticleRenderer*>(s.GetRenderer());
    EXPECT_EQ(renderer->GetSize(), TVec2(8, 4)) << "texture found beside the script";
    EXPECT_EQ(renderer->GetBlendMode(), 2);
    EXPECT_EQ(s.GetCollection().GetCapacity(), 20);
    for (int frame = 0; frame < 3; ++frame) {
        // Checked before each update: the counts go 2, 4, 6, and the script calls Done on the
        // third.
        EXPECT_FALSE(s.IsDone());
        s.Update(16);
    }
    EXPECT_TRUE(s.IsDone());
    EXPECT_EQ(s.GetParticleCount(), 6u);
    // The newest particle started at (3, 4) and has already been moved by (0, 1), so particles
    // spawned in Update are animated in the same frame.
    EXPECT_EQ(Floats(s, Newest(s), 0, 2), (std::vector<float>{3, 5}));
    // A texture that cannot be found leaves the one in use.
    Run(s, "SetTexture('nothing.png')");
    EXPECT_EQ(renderer->GetSize(), TVec2(8, 4));
    Run(s, "SetTexture('fx/wide.png')");
    EXPECT_EQ(renderer->GetSize(), TVec2(32, 16));
    // Reloading clears the done flag; a run-time error leaves the system usable.
    EXPECT_TRUE(s.Load("error('boom')"));
    EXPECT_FALSE(s.IsDone());
    s.Update(16);
    // The six earlier particles and the earlier script's Update function survived the failed run,
    // so two more are spawned.
    EXPECT_EQ(s.GetParticleCount(), 8u);
}

TEST_F(ParticleSystemTest, SharedStateKeepsEachSystemsUpdate) {
    // Has to be set before the systems are created, so that both take the one shared Lua state.
    TPlatform::SetConfig("lpsonescript", "1");
    const char* script = "SetNumParticles(10) function Create() end function Update(s) Spawn(1) end";
    auto a = std::make_unique<TLuaParticleSystem>();
    ASSERT_TRUE(a->Load(script));
    auto b = std::make_unique<TLuaParticleSystem>();
    ASSERT_TRUE(b->Load(script));
    EXPECT_EQ(a->GetScript(), b->GetScript());
    // Stays usable after b is destroyed, because a still holds the shared script.
    lua_State* L = a->GetScript()->GetState();
    a->Update(16);
    a->Update(16);
    b->Update(16);
    EXPECT_EQ(a->GetParticleCount(), 2u);
    EXPECT_EQ(b->GetParticleCount(), 1u);
    // Each system keeps its update as "Update<n>", numbered on through the
    // process: a's is the lower of the two.
    auto updateNames = [L] {
        std::vector<std::string> names;
        lua_pushnil(L);
        while (lua_next(L, LUA_GLOBALSINDEX)) {
            // The key's type is checked first because lua_tostring would turn a number key into a
            // string in place and upset lua_next.
            if (lua_type(L, -2) == LUA_TSTRING && lua_isfunction(L, -1)) {
                const std::string key = lua_tostring(L, -2);
                if (key.size() > 6 && key.compare(0, 6, "Update") == 0 &&
                    key.find_first_not_of("0123456789", 6) == std::string::npos)
                    names.push_back(key);
            }
            // Drops the value and keeps the key, which lua_next needs for its next step.
            lua_pop(L, 1);
        }
        // Sorted by number, since as text "Update10" would come before "Update9".
        std::sort(names.begin(), names.end(), [](const std::string& x, const std::string& y) {
            return std::stol(x.substr(6)) < std::stol(y.substr(6));
        });
        return names;
    };
    const std::vector<std::string> both = updateNames();
    ASSERT_EQ(both.size(), 2u);
    // Destroying a system has to remove its own numbered function and leave the other's.
    b.reset();
    EXPECT_EQ(updateNames(), std::vector<std::string>{both[0]});
    a->Update(16);
    EXPECT_EQ(a->GetParticleCount(), 3u);
    // The shared state's other bindings pointed at the system that is gone:
    // they now raise a script error instead of reaching it.
    Run(*a, "SetNumParticles(3)");
    // The call raised an error, so the capacity keeps the 10 from the load.
    EXPECT_EQ(a->GetCollection().GetCapacity(), 10);
}

TEST_F(ParticleSystemTest, LimitsRefuseWithALogLine) {
    TLuaParticleSystem s;
    Run(s, "SetNumParticles(-5)");
    EXPECT_EQ(s.GetCollection().GetCapacity(), 0);
    // With the ten renderer floats this would make 260, and a refusal leaves the stride as it was.
    Run(s, "big = Allocate(250)");
    EXPECT_EQ(s.GetStride(), 10);
    EXPECT_TRUE(log.Contains("Allocate: a particle holds at most 255 floats")) << log.Text();
    // 10 + 245 is exactly 255, so the first call fits, and even one float more returns nil.
    Run(s, "last = Allocate(245) isnil = (Allocate(1) == nil) and 1 or 0");
    EXPECT_EQ(s.GetStride(), 255);
    EXPECT_EQ(Global(s, "isnil"), 1);
    s.Reset();
    // The attribute is allocated after the records were made with ten floats, so writing at offset
    // 10 is refused. 0/0 is a not-a-number count, which must not spoil the following spawn of 2.
    Run(s, "SetNumParticles(4) late = Allocate(2) late:Init(Vec2(1, 2)) CreateParticles(0/0) CreateParticles(2)");
    EXPECT_EQ(s.GetParticleCount(), 2u) << "a count that is not a number is ignored";
    EXPECT_TRUE(log.Contains("FAssign: 2 floats at 10 do not fit the particle's 10")) << log.Text();
    // Too large for a 32-bit int: the count is first held at 2147483647, as the log line shows,
    // and then cut to the particle limit.
    Run(s, "SetNumParticles(4000000000)");
    EXPECT_EQ(s.GetCollection().GetCapacity(), TLuaParticleSystem::kMaxParticles);
    EXPECT_TRUE(log.Contains("SetNumParticles: 2147483647 particles are more than")) << log.Text();
}

// Pushes 0: a stream that reads it through its handle runs its functors one by
// one, while the same stream with the number 0 in its place runs compiled.
class Zero : public TParticleFunction {
public:
    uint8_t GetResultSize(uint8_t, const uint8_t*) override { return 1; }
    bool Evaluate(TParticleView*, TParticleContext* ctx) override {
        const float v = 0;
        return ctx->Push(&v, 1);
    }
};

struct ParticleRun {
    // Free records are included, so a stray write into a dead particle shows up as well.
    std::vector<float> floats;  // every record
    std::vector<int> live;
    // The next number drawn after the run; it agrees between two runs only if both used up the
    // same number of draws.
    uint32_t nextDraw = 0;
};

ParticleRun RunParticles(const std::string& script, bool throughFunctors) {
    // Declared before the system, so it is destroyed after it and the borrowed pointer stays good.
    Zero zero;
    TLuaParticleSystem s;
    ParticleRandom().Seed(77);  // after the first system seeded it from a GUID
    std::string text = "pZ = Allocate(1)\n";
    // Both branches write the same zero to the same attribute, so the records have one layout and
    // differ only in how the streams are run.
    if (throughFunctors) {
        s.RegisterFunction("zero", &zero);
        text += "pZ:Init(zero) pZ:Anim(zero)\n";
    } else {
        text += "pZ:Init(0) pZ:Anim(0)\n";
    }
    text += script + "\nSetNumParticles(40) function Create() end function Update(s) Spawn(3) end\n";
    EXPECT_TRUE(s.Load(text.c_str()));
    // The seven steps add up to 1322 ms and repeat four times, 5288 in all, which is enough to
    // reach the expiry at age 2000. A step of 0 and a long one of 1000 are among them.
    const int steps[] = {16, 33, 0, 250, 16, 1000, 7};
    for (int i = 0; i < 28; ++i) s.Update(steps[i % 7]);
    ParticleRun run;
    const TParticleCollection& c = s.GetCollection();
    const float* data = c.Record(0);
    // Copies the whole block of records in one go, starting at record 0.
    run.floats.assign(data, data + static_cast<size_t>(c.GetCapacity()) * static_cast<size_t>(c.GetRecordFloats()));
    for (int i = c.FirstLive(); i != TParticleCollection::kNone; i = c.NextLive(i)) run.live.push_back(i);
    run.nextDraw = ParticleRandom().RandomUInt32();
    // Confirms that the two runs really took different paths; without this the comparison could
    // set a path against itself.
    EXPECT_EQ(s.IsInitStreamCompiled(), !throughFunctors) << script;
    EXPECT_EQ(s.IsAnimStreamCompiled(), !throughFunctors) << script;
    return run;
}

// Compiled streams give the very floats, random draws and expiries of the
// functors they stand for.
TEST_F(ParticleSystemTest, CompiledStreamsMatchTheFunctors) {
    const char* scripts[] = {
        // gravity, range, fade, alpha, expiry
        "pAge = Allocate(1) SetUpGravity(300) pVelocity:Init(fRange(Vec2(-60, -260), Vec2(60, -200)))\n"
        "pPosition:Anim(pPosition + fTimeScale(pVelocity)) pAge:Anim(pAge + fAge())\n"
        "pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 1500, 1, 500, 0))) Anim(fExpire(fGreaterEqual(pAge, 2000)))",
        // arithmetic, indices, picks, distances, circles
        "pA = Allocate(3) pB = Allocate(1) pA:Init(fRange(Vec3(0, 0, 0), Vec3(1, 2, 3))) pB:Init(fPick(1, 2, 3))\n"
        "pA:Anim(pA * 0.5 - pA / 4 + -pA) pB:Anim(fDistance(pA, Vec3(1, 1, 1)) + pA[2] + fVec(pB, 2)[2])\n"
        "pPosition:Anim(f2dRotation(pB) + f2dRadius(2)) pUp:Anim(f2dRadius(1, Vec2(0, 0)) + fVec(pB, pA[3]))\n"
        "pColor:Init(fPick(Color(1, 0, 0, 1), Color(0, 1, 0, 1)))",
        // cycles, comparisons, folded constants
        "pScale:Init(fOpenCycle(0, 10, 5)) pFrame:Init(fClosedCycle(0, 10, 5))\n"
        "pScale:Anim(fLess(pScale, 5) + fLessEqual(pFrame, 5) + fTimeScale(2) * 3)\n"
        "pColor:Anim(fFade(fAge() * 10, Color(1, 0, 0, 1), 100, Color(0, 1, 0, 0.5), 200, Color(0, 0, 1, 0)))\n"
        "pUp:Anim(fAlpha(Vec3(1, 1, 1), 0.5)[4] + pUp)",
        // values kept on the stack while the particle changes, copies between attributes
        "pA = Allocate(2) pB = Allocate(2) pA:Init(fRange(Vec2(0, 0), Vec2(9, 9))) pB:Init(Vec2(1, 2))\n"
        "Anim(pA) pA:Anim(pB) pB:Anim(pA + Vec2(1, 1)) pScale:Init(fExpire(fAge() + 1))\n"
        "Anim(fExpire(fGreater(pB[1], 40)))",
    };
    for (const char* script : scripts) {
        const ParticleRun compiled = RunParticles(script, false);
        const ParticleRun functors = RunParticles(script, true);
        // Sizes must agree first, because memcmp reads the same length from both.
        ASSERT_EQ(compiled.floats.size(), functors.floats.size()) << script;
        // Compares bytes, which is stricter than comparing floats: 0 and -0 count as different,
        // and identical not-a-number values as equal.
        EXPECT_EQ(std::memcmp(compiled.floats.data(), functors.floats.data(), compiled.floats.size() * sizeof(float)), 0)
            << script;
        // The order of the live list is compared too, not just which records are in it.
        EXPECT_EQ(compiled.live, functors.live) << script;
        EXPECT_EQ(compiled.nextDraw, functors.nextDraw) << script;
        // Two runs with no particle left alive could agree without proving much.
        EXPECT_FALSE(compiled.live.empty()) << script;
    }
    // A script error would stop both runs at the same place and let them match, so none may have
    // been logged.
    EXPECT_FALSE(log.Contains("Lua error")) << log.Text();
}
