// The demo pictures and particle script of the delivery truck's city.

#include <gtest/gtest.h>

#include <string>

#include "graphics/CodecStream.h"
#include "graphics/ImageCodecs.h"
#include "fs/TAsset.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TTexture.h"
#include "script/TScript.h"
#include "support/LogCapture.h"
#include "support/ScriptTestSupport.h"

namespace {

// Ends in a slash so that callers append relative paths directly.
const std::string kFolder = std::string(QVR_ASSETS_DIR) + "/level/deliverytruck/";

TEST(DeliveryTruckDemoAssetsTest, PicturesOfTheCity) {
    struct Picture {
        const char* name;
        int side;
    };
    // Everything that covers a block is the block's size, so the city's
    // rows and columns line up; the panel's buttons fit on its plate.
    const Picture pictures[] = {
        {"block", 48},  {"block2", 48},    {"block3", 48},   {"block4", 48},   {"block5", 48},
        {"block6", 48}, {"block7", 48},    {"blockCollider", 48}, {"begin", 48}, {"end", 48},
        {"arrow1", 48}, {"arrow2", 48},    {"arrow3", 48},   {"arrow4", 48},   {"arrow", 24},
        {"stop", 24},   {"backpanel", 88}, {"teapack", 28},  {"teapack1", 28}, {"obstacle", 32},
        {"obstacle1", 32}, {"truck_01", 32}, {"truck_02", 32}, {"truck_03", 32}, {"truck_04", 32},
    };
    for (const Picture& p : pictures) {
        const std::string bytes = vfstest::ReadFile(kFolder + "textures/" + p.name + ".png");
        // An empty file ends the test here, so the decoder is not handed zero bytes.
        ASSERT_FALSE(bytes.empty()) << p.name;
        MemoryReadStream in(bytes.data(), bytes.size());
        TDecodedImage image;
        ASSERT_TRUE(DecodePng(in, image)) << p.name;
        // One side length is checked against both dimensions, so each picture must be square. A
        // wrong size lets the loop go on, while a failed read or decode above ends the test.
        EXPECT_EQ(image.width, p.side) << p.name;
        EXPECT_EQ(image.height, p.side) << p.name;
    }
}

// Pictures load as in the game (kept in memory: there is no display).
class WorkingParticlesTest : public ScriptTest {
protected:
    // The registered kinds live outside the fixture, so they are cleared before registering and
    // again in the destructor; otherwise one test's registrations would carry over into the next.
    WorkingParticlesTest() {
        TAssetMap::ClearKindsForTest();
        TTexture::RegisterAssetKinds();
    }
    ~WorkingParticlesTest() override { TAssetMap::ClearKindsForTest(); }
};

TEST_F(WorkingParticlesTest, SteamsOnlyWhileActive) {
    const char* files[] = {"particles/working_particles.lua", "particles/puff.png"};
    // The files go in under the same game path that Load asks for below.
    for (const char* f : files) PutFile(std::string("level/deliverytruck/") + f, vfstest::ReadFile(kFolder + f));
    // Cleared after the files are in place, so the loop at the end fails the test only for lines
    // logged from the load onwards.
    ClearCapturedLog();
    TLuaParticleSystem system;
    ASSERT_TRUE(system.Load("level/deliverytruck/particles/working_particles.lua"));
    for (int i = 0; i < 10; ++i) system.Update(100);
    EXPECT_EQ(system.GetParticleCount(), 0u);
    // The switch is a global in the system's own script, so it is set by running Lua there; 0
    // means the chunk ran without error.
    ASSERT_EQ(system.GetScript()->DoLuaString("gActive = true"), 0);
    for (int i = 0; i < 10; ++i) system.Update(100);
    EXPECT_GT(system.GetParticleCount(), 5u);
    for (const std::string& line : CapturedLog()) ADD_FAILURE() << line;
}

// The truck's crash stars and pick-up puff stay on (gActive true) until the
// truck resets them: each bursts once.
TEST_F(WorkingParticlesTest, TruckParticlesBurstOnce) {
    PutFile("level/deliverytruck/particles/star.png", vfstest::ReadFile(kFolder + "particles/star.png"));
    PutFile("fx/spark.png", vfstest::ReadFile(std::string(QVR_ASSETS_DIR) + "/fx/spark.png"));
    // Each script gets a fresh system, so the gActive set for the first does not reach the second.
    for (const char* script : {"stars_particles.lua", "particle_crash.lua"}) {
        const std::string name = std::string("level/deliverytruck/particles/") + script;
        PutFile(name, vfstest::ReadFile(kFolder + "particles/" + script));
        ClearCapturedLog();
        TLuaParticleSystem system;
        ASSERT_TRUE(system.Load(name.c_str())) << script;
        system.Update(100);
        EXPECT_EQ(system.GetParticleCount(), 0u) << script;
        ASSERT_EQ(system.GetScript()->DoLuaString("gActive = true"), 0);
        // One step of 50 must already show more than five particles. The 20 steps of 100 that
        // follow outlast them, and since gActive is still true, a count of zero proves that no
        // second burst came.
        system.Update(50);
        EXPECT_GT(system.GetParticleCount(), 5u) << script;
        for (int i = 0; i < 20; ++i) system.Update(100);
        EXPECT_EQ(system.GetParticleCount(), 0u) << script << ": one burst only";
        for (const std::string& line : CapturedLog()) ADD_FAILURE() << script << ": " << line;
    }
}

TEST(DeliveryTruckDemoAssetsTest, TruckSounds) {
    for (const char* name : {"truck", "truck_crashed", "truck_picked_tea", "truck_picked_tea_special"}) {
        const std::string bytes =
            vfstest::ReadFile(std::string(QVR_ASSETS_DIR) + "/audio/sfx/deliverytruck/" + name + ".ogg");
        // An Ogg stream begins with these four bytes. Taking substr from position 0 is valid even
        // on an empty string, so an empty file fails the comparison instead of throwing.
        EXPECT_EQ(bytes.substr(0, 4), "OggS") << name;
    }
}

}  // namespace
