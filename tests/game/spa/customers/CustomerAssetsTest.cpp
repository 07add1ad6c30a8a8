// The demo set's customer pictures, effects, particles and sounds as the
// customer uses them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CustomerTestSupport.h"
#include "fs/FileIndex.h"
#include "fs/TFile.h"
#include "game/core/tweening/KeyframeSequence.h"
#include "game/core/tweening/Keyframe.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TLuaParticleSystem.h"
#include "script/TLuaObjectWrapper.h"
#include "lua/lua.h"
#include "script/TScript.h"

namespace customertest {
namespace {

// Mounts the real assets folder before each test and shuts the file system down after it, so no
// test depends on what another has loaded. The tests read picture scripts as plain text, run the
// style and particle scripts in Lua, and otherwise only ask whether a file or picture is there.
class CustomerAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TFileSystemSetup files;
        files.assetsFolder = QVR_ASSETS_DIR;
        InitFileSystem(files);
    }
    void TearDown() override { ShutdownFileSystem(); }

    // Searches the script's text without running it. The spelling has to match exactly, with one
    // space and an empty parameter list. Because the brackets belong to the search, asking for
    // "Idle" is not satisfied by "function Idle1()".
    static bool Defines(const std::shared_ptr<TAnimatedTexture>& t, const std::string& name) {
        return std::string(t->GetScript().CStr()).find("function " + name + "()") != std::string::npos;
    }
};

const char* const kSets[] = {"businessman", "elegantlady", "cowboy", "teenager",
                             "mother",      "grandpa",     "twin1",  "twin2"};

TEST_F(CustomerAssetsTest, EverySetHasItsPosesMoodsAndFaces) {
    for (const char* set : kSets) {
        // Folder and file share the set's name: "cowboy" gives common/characters/cowboy/cowboy,
        // and a variant is appended to that, as in common/characters/cowboy/cowboy_mad.
        const std::string base = std::string("common/characters/") + set + "/" + set;
        std::vector<std::string> variants = {"", "_mad", "_impatient", "_happy"};
        // Only this set has allergy pictures, so it is checked in eight variants and the others in
        // four. The name is wrapped in a std::string because comparing two char pointers would
        // compare addresses.
        if (std::string(set) == "elegantlady")
            for (const char* v : {"_allergy", "_mad_allergy", "_impatient_allergy", "_happy_allergy"})
                variants.push_back(v);
        for (const std::string& v : variants) {
            auto body = TAnimatedTexture::Get((base + v).c_str());
            // An ASSERT, since the lines below dereference the picture; it ends the whole test at
            // the first one that fails to load.
            ASSERT_NE(body, nullptr) << base + v;
            EXPECT_EQ(body->GetWidth(), 56u) << base + v;
            EXPECT_EQ(body->GetHeight(), 120u) << base + v;
            for (const std::string& animation : BodyAnimations())
                EXPECT_TRUE(Defines(body, animation)) << base + v << " " << animation;
            // Actions of moles end; in a tutorial the thieves go on until
            // stopped, and the robe thrower, whom clicks do not stop there,
            // ends its throw (the tutorial's hint waits for that).
            const std::string script = body->GetScript().CStr();
            // The flag tells whether the function's text must contain die(). The names keep their
            // brackets so that "Throwing_Robes()" cannot match inside "Throwing_Robes_Tutorial()".
            const std::pair<const char*, bool> actions[] = {
                {"Throwing_Robes()", true},        {"Robbing_Cash_Easy()", true},
                {"Robbing_Treatments_L()", true},  {"Robbing_Jacuzzi_Easy()", true},
                {"Throwing_Robes_Tutorial()", true}, {"Robbing_Cash_Tutorial()", false},
                {"Robbing_Treatments_R_Tutorial()", false}};
            for (const auto& [action, ends] : actions) {
                // The position found is that of the name, behind its own "function " keyword, so
                // the search for the next "function " cannot stop at this one. For the last
                // function that search gives npos, and substr then cuts at the end of the script.
                const size_t at = script.find(action);
                ASSERT_NE(at, std::string::npos);
                // Up to the next function: the script's lines may come joined.
                const std::string body = script.substr(at, script.find("function ", at) - at);
                // Checked both ways: an action marked false fails when die() does turn up in it.
                EXPECT_EQ(body.find("die()") != std::string::npos, ends) << action;
            }
        }
        // Heads are looked up once per set, outside the variant loop: moods are functions in the
        // one head script, not pictures of their own.
        auto head = TAnimatedTexture::Get((base + "_head").c_str());
        ASSERT_NE(head, nullptr) << set;
        EXPECT_TRUE(TFile::Exists((base + "_head.xml").c_str()));
        EXPECT_EQ(head->GetWidth(), 40u);
        for (const std::string& face : HeadAnimations()) EXPECT_TRUE(Defines(head, face)) << set << " " << face;
    }
}

TEST_F(CustomerAssetsTest, HeartsBubbleAndIcons) {
    auto heart = TAnimatedTexture::Get("common/characters/overlays/heart.xml");
    ASSERT_NE(heart, nullptr);
    for (const char* a : {"Idle", "Explode", "Shake"}) EXPECT_TRUE(Defines(heart, a)) << a;
    // A wider picture would overlap the next heart in the row.
    EXPECT_LE(heart->GetWidth(), 14u) << "hearts stand 14 pixels apart";
    for (const char* picture : {Customer::kHeartPlusPicture, Customer::kHeartMinusPicture})
        EXPECT_NE(TTexture::Get(picture), nullptr) << picture;
    const char* const ideas[] = {"balloon",      "changingin",  "treatchair",     "massage",   "shiatsu",
                                 "shower",       "jacuzzi",     "changingout",    "stonemassage", "tanningbed",
                                 "cold",         "hot",         "tanlow",         "tanmedium", "tanhigh",
                                 "treatchocolate", "treatmud",  "treatbutter",    "treatcitric", "treataloe",
                                 "treatseaweed", "mole"};
    for (const char* idea : ideas)
        EXPECT_NE(TTexture::Get((std::string("common/characters/ideas/") + idea).c_str()), nullptr) << idea;
}

TEST_F(CustomerAssetsTest, EffectAnimationsEndHidden) {
    TScript script;
    // Running the script creates the global tables that are read below from the same Lua state.
    ASSERT_TRUE(script.RunScript(Customer::kStyleScript));
    lua_State* L = script.GetState();
    for (const char* name : {"CustomerHeart", "CustomerScore", "CustomerDie"}) {
        lua_pushstring(L, name);
        // Pops the name and pushes the global's value, so the value is at index -1 for the check
        // and for the TLuaTable built next. Nothing else may be pushed in between.
        lua_rawget(L, LUA_GLOBALSINDEX);
        ASSERT_TRUE(lua_istable(L, -1)) << name;
        TLuaTable table(L);
        const KeyframeSequence sequence(&table);
        ASSERT_GT(sequence.GetFrameCount(), 10) << name;
        // A blank last keyframe is what leaves the effect hidden once it has played.
        EXPECT_TRUE(sequence.GetKeyframes().back()->blank) << name;
    }
    lua_pushstring(L, "CustomerScoreFont");
    lua_rawget(L, LUA_GLOBALSINDEX);
    ASSERT_TRUE(lua_istable(L, -1));
    TLuaTable font(L);
    EXPECT_TRUE(TFile::Exists(font.GetString("font", "")));
    // The default of 0 makes a missing size fail as well.
    EXPECT_GT(font.GetNumber("size", 0), 0);
}

TEST_F(CustomerAssetsTest, MoleParticlesFollowGActive) {
    const char* const files[] = {"particlesystems/mole_evil_action_particles.lua",
                                 "level/balloon/textures/clicked_particle.lua",
                                 "level/deliverytruck/particles/particle_crash.lua"};
    for (const char* file : files) {
        // A fresh system for each file, so gActive starts unset and nothing carries over from the
        // file before.
        TLuaParticleSystem system;
        ASSERT_TRUE(system.Load(file)) << file;
        system.Update(100);
        EXPECT_EQ(system.GetParticleCount(), 0u) << file << ": nothing before gActive";
        system.GetScript()->DoLuaString("gActive = true");
        system.Update(100);
        system.Update(100);
        // There must be particles at this point, or the zero count at the end would prove nothing
        // about their dying out.
        const unsigned made = system.GetParticleCount();
        EXPECT_GT(made, 0u) << file;
        system.GetScript()->DoLuaString("gActive = false");
        // Thirty steps of 100 give the particles 3000 time units to run out after the script stops
        // making new ones.
        for (int i = 0; i < 30; ++i) system.Update(100);
        EXPECT_EQ(system.GetParticleCount(), 0u) << file << ": the last ones die out";
    }
}

TEST_F(CustomerAssetsTest, Sounds) {
    // The first sound is given without a folder and has to be found by its bare name; the others
    // are given by full path. The files are looked up, not played.
    for (const char* sound : {"core_uh_place.ogg", "audio/sfx/core/core_mole_about_to_perform_evil_action.ogg",
                              "audio/sfx/core/core_mole_clicked.ogg", "audio/sfx/core/core_mole_stopped.ogg"})
        EXPECT_TRUE(TFile::Exists(sound)) << sound;
}

}  // namespace
}  // namespace customertest
