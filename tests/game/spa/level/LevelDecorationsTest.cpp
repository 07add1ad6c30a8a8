/*
 * These tests run small Lua scripts against LevelDecorations and check what reaches a recording
 * host. The script functions each take one table; what they make goes to the host as back
 * particles, front particles or floor-layer entities, while LevelDecorations keeps the particle
 * count and the animator sprites. Sprites begin hidden: Start shows them, and Step moves animators
 * only after Start.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core/entities/Entity.h"
#include "game/spa/level/LevelDecorations.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TSprite.h"
#include "script/TLuaBinding.h"
#include "support/ScriptTestSupport.h"

using namespace QVR::Tovereld2;
using QVR::Core::Entity;

namespace {

struct FakeHost : DecorationHost {
    // The null texture is enough here: the entity and its sprite are still made, so the tests need
    // no image files.
    std::shared_ptr<TAnimatedTexture> GetAnimatedTexture(const TString& name) override {
        asked.push_back(name.CStr());
        return nullptr;
    }
    std::shared_ptr<TTexture> GetTexture(const TString& name) override {
        asked.push_back(name.CStr());
        return nullptr;
    }
    TClock* GetTopModalClock() override { return nullptr; }
    int GetFloorLayerZ() override { return 100; }
    // The host owns each floor entity from here on and deletes it when the fixture goes, so
    // references taken from the list hold for the whole test.
    void AddToFloorLayer(Entity* entity) override { floor.emplace_back(entity); }
    void AttachBackParticles(TLuaParticleSystem& system, const TVec3& position) override {
        back.push_back({&system, position});
    }
    void RunFrontParticles(TLuaParticleSystem& system, const TString& file, const TVec3& position) override {
        front.push_back({&system, position});
        frontFiles.push_back(file.CStr());
    }

    struct Placed {
        TLuaParticleSystem* system;
        TVec3 position;
    };
    // Both texture getters write to the same list, so it keeps the order of requests across the
    // two kinds.
    std::vector<std::string> asked, frontFiles;
    std::vector<std::unique_ptr<Entity>> floor;
    std::vector<Placed> back, front;
};

class LevelDecorationsTest : public ScriptTest {
protected:
    // The body runs after all members are built, so bindings is ready although it is declared
    // last. The host must stay above decorations, which is constructed with a reference to it.
    LevelDecorationsTest() { decorations.Publish(L, bindings); }

    FakeHost host;
    LevelDecorations decorations{host};
    TLuaBindings bindings;
};

TEST_F(LevelDecorationsTest, ParticlesGoBehindTheFloorOrInFrontOfTheLevel) {
    // Only leaves.lua exists. The front system needs no file, because the fake host just notes its
    // name.
    PutFile("level/leaves.lua", "function Update(s) end");
    Run(R"(CreateDecorationParticles{particleFileName = "level/leaves.lua", x = 512, y = 40}
           SetLevelParticleSystem{particleFileName = "level/steam.lua", x = 300}
           CreateDecorationParticles{particleFileName = "level/none.lua"})");
    ASSERT_EQ(host.back.size(), 2u);
    EXPECT_EQ(host.back[0].position, TVec3(512, 40, 1));
    EXPECT_EQ(host.back[1].position, TVec3(0, 0, 1));  // a missing file is still listed, empty
    ASSERT_EQ(host.front.size(), 1u);
    EXPECT_EQ(host.front[0].position, TVec3(300, 0, 1));
    EXPECT_EQ(host.frontFiles, (std::vector<std::string>{"level/steam.lua"}));
    // Two behind and one in front; the system whose file failed to load counts too.
    EXPECT_EQ(decorations.GetParticleSystemCount(), 3u);
    EXPECT_TRUE(log.Contains("decoration particles \"level/none.lua\" cannot be loaded"));
}

TEST_F(LevelDecorationsTest, AnimatedSpritesWaitHiddenInTheFloorLayerUntilPlayStarts) {
    Run(R"(CreateDecorationXmlAnimation{animationFileName = "fountain.xml", x = 975, y = 640,
                                        scale = 0.5, zBackGroundLayer = 1.9}
           CreateDecorationXmlAnimation{})");
    ASSERT_EQ(host.floor.size(), 2u);
    Entity& fountain = *host.floor[0];
    EXPECT_EQ(fountain.GetPosition(), TVec3(975, 640, 1));
    // The offset is added to the floor layer's 100 and loses its fraction: 100 + 1.9 gives 101.
    EXPECT_EQ(fountain.GetZ(), 101);
    EXPECT_FALSE(fountain.IsSpriteVisible());
    // The diagonal of the matrix holds the scale, so both axes must show 0.5.
    EXPECT_FLOAT_EQ(fountain.GetSprite()->params.matrix[0].x, 0.5f);
    EXPECT_FLOAT_EQ(fountain.GetSprite()->params.matrix[1].y, 0.5f);
    // Defaults: scale 1, the floor layer's z.
    EXPECT_FLOAT_EQ(host.floor[1]->GetSprite()->params.matrix[0].x, 1.0f);
    EXPECT_EQ(host.floor[1]->GetZ(), 100);
    EXPECT_EQ(host.asked, (std::vector<std::string>{"fountain.xml", ""}));

    EXPECT_FALSE(decorations.IsRunning());
    decorations.Start();
    EXPECT_TRUE(decorations.IsRunning());
    EXPECT_TRUE(fountain.IsSpriteVisible());
}

TEST_F(LevelDecorationsTest, AnimatorsMoveTheirSpriteOnlyOncePlayHasStarted) {
    Run(R"(CreateDecorationLuaAnimation{imageName = "plant", x = 36, y = 630, zBackGroundLayer = -2,
               animation = {keyframes = {{index = 0, x = 0}, {index = 4, x = 40}}}}
           CreateDecorationLuaAnimation{imageName = "still", scale = 2})");
    ASSERT_EQ(host.floor.size(), 2u);
    Entity& wrapper = *host.floor[0];
    EXPECT_EQ(wrapper.GetPosition(), TVec3(36, 630, 1));
    // A negative offset puts the entity below the floor layer: 100 - 2 = 98.
    EXPECT_EQ(wrapper.GetZ(), 98);
    ASSERT_EQ(decorations.GetAnimatorSprites().size(), 2u);
    const std::shared_ptr<TSprite>& plant = decorations.GetAnimatorSprites()[0];
    EXPECT_FALSE(plant->IsVisible());
    // Scale 0 (absent) leaves the sprite as it is; others scale it.
    EXPECT_FLOAT_EQ(plant->params.matrix[0].x, 1.0f);
    EXPECT_FLOAT_EQ(decorations.GetAnimatorSprites()[1]->params.matrix[1].y, 2.0f);

    // A step before Start must not use up animation time, or the 40 below would come one step
    // early.
    decorations.Step();
    EXPECT_FLOAT_EQ(plant->params.matrix[2].x, 0.0f);
    decorations.Start();
    EXPECT_TRUE(plant->IsVisible());
    // Keyframes without tweens hold their values; the last frame is reached
    // after four steps and the animation starts over, for ever.
    for (int i = 0; i < 3; ++i) decorations.Step();
    EXPECT_FLOAT_EQ(plant->params.matrix[2].x, 0.0f);
    decorations.Step();
    EXPECT_FLOAT_EQ(plant->params.matrix[2].x, 40.0f);
    // Each later round takes five steps: one back to keyframe 0, then four to index 4. Counted
    // from Start, 40 shows at steps 4, 9, 14 and 19.
    for (int loop = 0; loop < 3; ++loop) {
        decorations.Step();
        EXPECT_FLOAT_EQ(plant->params.matrix[2].x, 0.0f) << loop;
        for (int i = 0; i < 4; ++i) decorations.Step();
        EXPECT_FLOAT_EQ(plant->params.matrix[2].x, 40.0f) << loop;
    }
}

TEST_F(LevelDecorationsTest, ArgumentsThatAreNotTablesMakeNothing) {
    // The arguments are a number, a string, nothing and a boolean. The empty floor covers the two
    // animation functions, the zero count the two particle functions.
    Run(R"(CreateDecorationParticles(1) SetLevelParticleSystem("x")
           CreateDecorationXmlAnimation() CreateDecorationLuaAnimation(false))");
    EXPECT_TRUE(host.floor.empty());
    EXPECT_EQ(decorations.GetParticleSystemCount(), 0u);
}

}  // namespace
