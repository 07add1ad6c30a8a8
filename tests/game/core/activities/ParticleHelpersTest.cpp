// Particle effects started in, and finished for, the current activity.

#include "game/core/activities/ParticleHelpers.h"

#include <memory>

#include "ActivityTestSupport.h"
#include "game/core/object/BaseGame.h"
#include "graphics/TLuaParticleSystem.h"
#include "script/TScript.h"
#include "support/GameTestSupport.h"

using namespace QVR::Core;
using activitytest::ActivityTest;
using activitytest::TestActivity;

namespace {

// Follows one particle effect through its life: run with no current activity, run again into a
// pushed activity's front list, then finished. The fixture writes an empty level list and holds
// the GameScope under which BaseGame and its activity manager are used. The steps build on each
// other, so their order matters.
class ParticleHelpersTest : public ActivityTest {
protected:
    ParticleHelpersTest() {
        PutFile("scripts/activities/activities.lua", "levels = {}");
        scope = std::make_unique<gametest::GameScope>();
    }
    // Ends the scope before the ActivityTest base is torn down.
    ~ParticleHelpersTest() override { scope.reset(); }
    std::unique_ptr<gametest::GameScope> scope;
};

TEST_F(ParticleHelpersTest, RunShowsTheEffectInTheCurrentActivityAndFinishEndsIt) {
    PutFile("fx/spark.lua", "SetNumParticles(4) gLoaded = (gLoaded or 0) + 1");
    TLuaParticleSystem spark, other;
    // Without a current activity the effect still loads and runs.
    RunWindowParticles(false, &spark, TVec3(1, 2, 1), "fx/spark.lua");
    // The script counts its own loads, so 1 means that it ran exactly once.
    EXPECT_EQ(spark.GetScript()->GetGlobalNumber("gLoaded"), 1.0);

    auto* activity = new TestActivity();
    BaseGame::Instance()->GetActivityManager().PushActivity(activity);
    RunWindowParticles(true, &spark, TVec3(5, 6, 1), "fx/spark.lua");
    ASSERT_EQ(activity->GetFrontParticles().size(), 1u);
    // The entry points to the caller's system and is no copy, so spark must outlive its use there.
    EXPECT_EQ(activity->GetFrontParticles()[0].system, &spark);
    EXPECT_EQ(activity->GetFrontParticles()[0].position, TVec3(5, 6, 1));
    ASSERT_NE(spark.GetScript(), nullptr);
    lua_State* L = spark.GetScript()->GetState();
    lua_pushliteral(L, "gActive");
    lua_rawget(L, LUA_GLOBALSINDEX);
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_pop(L, 1);

    // A missing file changes nothing.
    RunWindowParticles(true, &other, TVec3(0, 0, 1), "fx/none.lua");
    // Still the one entry for spark: the failed load added none for other.
    EXPECT_EQ(activity->GetFrontParticles().size(), 1u);
    RunWindowParticles(true, nullptr, TVec3(0, 0, 1), "fx/spark.lua");

    EXPECT_FALSE(spark.IsDone());
    FinishActivityParticles();
    EXPECT_TRUE(spark.IsDone());
    BaseGame::Instance()->GetActivityManager().PopActivity();
    // With the activity popped there is nothing to finish, and the call must cope with that.
    FinishActivityParticles();
}

}  // namespace
