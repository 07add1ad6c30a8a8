// The meditation game's demo particle scripts and asset list.

#include <gtest/gtest.h>

#include <string>

#include "fs/TAsset.h"
#include "fs/TFile.h"
#include "fs/TStringTable.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TTexture.h"
#include "script/TScript.h"
#include "support/LogCapture.h"
#include "support/ScriptTestSupport.h"

namespace {

// Checks the demo assets of the meditation game rather than its code: two particle scripts, the
// how-to text, the asset list against the level script, and the animations. The fixture copies the
// real files from the assets directory into the test's file system, registers the picture kinds
// and then empties the log, so a test can end by failing on each line logged since. The asset list
// test reads its files directly and needs no fixture.
const std::string kAssets = std::string(QVR_ASSETS_DIR) + "/";
const std::string kTextures = "level/meditation/texture/";

// Pictures load as in the game (kept in memory: there is no display).
class MeditationParticlesTest : public ScriptTest {
protected:
    MeditationParticlesTest() {
        // The registered kinds are shared by the whole process. Clearing them here and in the
        // destructor keeps one test's registrations from reaching the next.
        TAssetMap::ClearKindsForTest();
        TTexture::RegisterAssetKinds();
        for (const char* f : {"relaxing_dying_particle.lua", "dust.lua", "relaxing_particle.png", "wrong_particle.png",
                              "dust.png"})
            PutFile(kTextures + f, vfstest::ReadFile(kAssets + kTextures + f));
        ClearCapturedLog();
    }
    ~MeditationParticlesTest() override { TAssetMap::ClearKindsForTest(); }
};

TEST_F(MeditationParticlesTest, AThoughtBurstsOnceAndIsDoneWithEitherPicture) {
    for (const char* picture : {"", "textureName = 'wrong_particle'"}) {
        TLuaParticleSystem system;
        // Script text is run before Load, so that the global is already set when the particle
        // script is read.
        if (*picture) {
            ASSERT_EQ(system.GetScript()->DoLuaString(picture), 0);
        }
        ASSERT_TRUE(system.Load((kTextures + "relaxing_dying_particle.lua").c_str()));
        system.Update(50);
        EXPECT_EQ(system.GetParticleCount(), 0u) << "nothing before it is switched on";
        ASSERT_EQ(system.GetScript()->DoLuaString("gActive = true"), 0);
        system.Update(50);
        EXPECT_GT(system.GetParticleCount(), 0u);
        // gActive stays true, so the burst has to end by itself. The bound of 20 updates turns a
        // system that never ends into a failure instead of a hang.
        for (int i = 0; i < 20 && !system.IsDone(); ++i) system.Update(50);
        EXPECT_TRUE(system.IsDone()) << picture;
    }
    for (const std::string& line : CapturedLog()) ADD_FAILURE() << line;
}

TEST_F(MeditationParticlesTest, DustPuffsWhileActiveAndEndsAfter) {
    TLuaParticleSystem system;
    ASSERT_TRUE(system.Load((kTextures + "dust.lua").c_str()));
    ASSERT_EQ(system.GetScript()->DoLuaString("gActive = true"), 0);
    for (int i = 0; i < 6; ++i) system.Update(50);
    EXPECT_GT(system.GetParticleCount(), 3u);
    ASSERT_EQ(system.GetScript()->DoLuaString("gActive = false;"), 0);
    // Unlike the burst, dust is switched off by hand; up to 30 updates let the particles still
    // alive run out.
    for (int i = 0; i < 30 && !system.IsDone(); ++i) system.Update(50);
    EXPECT_TRUE(system.IsDone());
    for (const std::string& line : CapturedLog()) ADD_FAILURE() << line;
}

// Every name of the asset list is a file of the demo set, and every picture
// or sound the level script names is on the list.
// The how-to page before the first round says what the player meets: a dark
// thought takes two clicks (its toughness) and goes for the bright ones, not
// for Veza; a click on a bright one costs.
TEST_F(MeditationParticlesTest, TheHowToSaysWhatTheThoughtsDo) {
    PutFile("shipped.xml", vfstest::ReadFile(kAssets + "strings.xml"));
    TStringTable shipped;
    ASSERT_TRUE(shipped.Load("shipped.xml"));
    const std::string text = shipped.GetString("howto_meditation").CStr();
    for (const char* word : {"twice", "eat", "bright", "costs"})
        EXPECT_NE(text.find(word), std::string::npos) << word << " in: " << text;
    EXPECT_EQ(text.find("reach Veza"), std::string::npos) << text;
}

TEST(MeditationDemoAssetsTest, TheAssetListHoldsWhatTheLevelNames) {
    const std::string list = vfstest::ReadFile(kAssets + "level/meditation/meditation_asset.lua");
    const std::string level = vfstest::ReadFile(kAssets + "level/meditation/meditation.lua");
    ASSERT_FALSE(list.empty());
    ASSERT_FALSE(level.empty());
    // Steps from one opening quote to the next: the inner find gives the closing quote and the
    // search goes on behind it. In "a", "b" the position goes from 0 to 5. This relies on quotes
    // coming in pairs.
    for (size_t at = list.find('"'); at != std::string::npos; at = list.find('"', list.find('"', at + 1) + 1)) {
        const std::string name = list.substr(at + 1, list.find('"', at + 1) - at - 1);
        if (name == "sfx_type" || name == "music_type") continue;
        // The dot is searched from the last slash on, so a dot in a directory name is not taken
        // for an extension. A name without one may be a .png or a .jpg.
        const bool hasExtension = name.find('.', name.rfind('/')) != std::string::npos;
        EXPECT_TRUE(!vfstest::ReadFile(kAssets + name + (hasExtension ? "" : ".png")).empty() ||
                    (!hasExtension && !vfstest::ReadFile(kAssets + name + ".jpg").empty()))
            << name;
    }
    for (size_t at = level.find('"'); at != std::string::npos; at = level.find('"', level.find('"', at + 1) + 1)) {
        const std::string name = level.substr(at + 1, level.find('"', at + 1) - at - 1);
        // rfind from position 0 can match only at the start, so this keeps names under the two
        // asset directories and skips other quoted words.
        if (name.rfind("level/meditation/texture/", 0) != 0 && name.rfind("audio/", 0) != 0) continue;
        if (name.size() > 4 && name.substr(name.size() - 4) == ".lua") continue;
        // The quotes are part of the search, so a name that is only a piece of a longer listed
        // name does not count.
        EXPECT_NE(list.find("\"" + name + "\""), std::string::npos) << name;
    }
    // These two sounds must be listed whether or not the level script names them.
    EXPECT_NE(list.find("\"audio/sfx/meditation/med_idea_eat.ogg\""), std::string::npos);
    EXPECT_NE(list.find("\"audio/sfx/core/core_target.ogg\""), std::string::npos);
}

// The heroine has her three poses, the thoughts an "Idle" and a "Die".
TEST_F(MeditationParticlesTest, AnimationsLoadThroughTheAssetMap) {
    // The fixture registers only the plain picture kinds, so the animated one is added before the
    // map is asked for an .xml.
    TAnimatedTexture::RegisterAssetKinds();
    struct Animation {
        const char* name;
        int frames;
        const char* functions[2];
    };
    const Animation animations[] = {
        {"veza", 3, {"Idle", nullptr}}, {"relaxing", 2, {"Idle", "Die"}}, {"stressing", 2, {"Idle", "Die"}}};
    TAssetMap map;
    for (const Animation& a : animations) {
        const std::string base = kTextures + a.name;
        PutFile(base + ".xml", vfstest::ReadFile(kAssets + base + ".xml"));
        PutFile(base + ".png", vfstest::ReadFile(kAssets + base + ".png"));
        map.AddAsset((base + ".xml").c_str());
        std::shared_ptr<TAnimatedTexture> t = map.GetAnimatedTexture((base + ".xml").c_str());
        ASSERT_NE(t, nullptr) << a.name;
        EXPECT_EQ(t->GetFrameCount(), a.frames) << a.name;
        for (const char* f : a.functions) {
            if (f) {
                EXPECT_NE(t->GetScript().Find((std::string("function ") + f + "()").c_str()), -1) << a.name << f;
            }
        }
    }
    for (const std::string& line : CapturedLog()) ADD_FAILURE() << line;
}

}  // namespace
