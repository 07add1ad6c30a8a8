// The demo station assets that stationart writes: the particle scripts obey
// the two switches stations set, the overlays play their named animations.

#include <fstream>
#include <sstream>

#include "graphics/TAnimatedTexture.h"
#include "graphics/TLuaParticleSystem.h"
#include "script/TScript.h"
#include "support/StationTestSupport.h"

namespace stationtest {
namespace {

std::string DemoFile(const std::string& name) {
    std::ifstream in(std::string(QVR_ASSETS_DIR) + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class StationArtTest : public StationTest {
protected:
    // The demo file copied into the test's assets.
    void Copy(const std::string& name) {
        const std::string bytes = DemoFile(name);
        ASSERT_FALSE(bytes.empty()) << name << " is missing: run tools/stationart";
        WriteAsset(name, bytes);
    }
    // Frames of 100 ms until the system is done; false after `limit` frames.
    static bool RunsOut(TLuaParticleSystem& ps, int limit) {
        for (int i = 0; i < limit && !ps.IsDone(); ++i) ps.Update(100);
        return ps.IsDone();
    }
};

TEST_F(StationArtTest, ParticleScriptsEndOnlyOnceBothSwitchesAreOff) {
    Copy("particlesystems/sparkle.png");
    for (const char* name : {"common/stations/massagetable/working_particles.lua",
                             "common/stations/jacuzzi/setup_particles.lua"}) {
        SCOPED_TRACE(name);
        Copy(name);
        TLuaParticleSystem ps;
        ASSERT_TRUE(ps.Load(name));
        for (int i = 0; i < 5; ++i) ps.Update(100);
        EXPECT_GT(ps.GetParticleCount(), 0u);

        ps.GetScript()->DoLuaString("gActive = false");
        EXPECT_FALSE(RunsOut(ps, 40)) << "continueWave keeps the system going";
        EXPECT_EQ(ps.GetParticleCount(), 0u) << "but nothing new comes";
        ps.GetScript()->DoLuaString("continueWave = false");
        EXPECT_TRUE(RunsOut(ps, 2));
    }
}

TEST_F(StationArtTest, GreenPointLeavesComeInOneBurst) {
    Copy("particlesystems/leaf.png");
    Copy("particlesystems/eco_particles.lua");
    TLuaParticleSystem ps;
    ASSERT_TRUE(ps.Load("particlesystems/eco_particles.lua"));
    ps.Update(16);
    const unsigned burst = ps.GetParticleCount();
    EXPECT_GT(burst, 0u);
    ps.Update(16);
    EXPECT_EQ(ps.GetParticleCount(), burst);
    EXPECT_TRUE(RunsOut(ps, 30)) << "done with the last leaf";
}

TEST_F(StationArtTest, OverlaysPlayTheirAnimations) {
    struct Row {
        const char* overlay;
        const char* function;
    };
    for (const Row& r : {Row{"working_overlay", "function Work()"}, Row{"setup_overlay", "function Setup()"}}) {
        const std::string base = std::string("common/stations/shower/") + r.overlay;
        Copy(base + ".xml");
        Copy(base + ".png");
        const std::shared_ptr<TAnimatedTexture> texture = TAnimatedTexture::Get(base.c_str());
        ASSERT_TRUE(texture) << base;
        EXPECT_EQ(texture->GetFrameCount(), 4);
        EXPECT_NE(std::string(texture->GetScript().CStr()).find(r.function), std::string::npos);
    }
}

}  // namespace
}  // namespace stationtest
