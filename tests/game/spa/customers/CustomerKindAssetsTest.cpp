// The demo set's customer kinds: their own animations and sounds, and the
// demo level's spawn scripts read by a spawner.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "fs/FileIndex.h"
#include "fs/TFile.h"
#include "game/spa/customers/CustomerBusiness.h"
#include "game/spa/customers/CustomerHollywoodTwins.h"
#include "game/spa/customers/CustomerKinds.h"
#include "game/spa/customers/CustomerSpawner.h"
#include "game/spa/level/LevelScriptApi.h"
#include "graphics/TAnimatedTexture.h"
#include "script/TLuaBinding.h"
#include "script/TScript.h"

namespace {

using namespace QVR::Tovereld2;

// Gives each test the real assets folder and a way to read a single function out of a picture's
// script. The first two tests look for the animations and sounds that particular kinds need; the
// last runs the demo's day scripts against spawners and checks what they registered.
class CustomerKindAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TFileSystemSetup files;
        files.assetsFolder = QVR_ASSETS_DIR;
        InitFileSystem(files);
    }
    void TearDown() override { ShutdownFileSystem(); }

    // The definition of the function in the picture's script ("" without).
    static std::string Function(const char* picture, const std::string& name) {
        // A picture that fails to load gives the same empty result as a missing function, so
        // callers need only one check.
        auto t = TAnimatedTexture::Get(picture);
        if (!t) return "";
        const std::string script = t->GetScript().CStr();
        // Searches from the end, because in Lua a later definition of the same name replaces an
        // earlier one.
        const size_t at = script.rfind("function " + name + "()");
        // Returns the text up to the end of the line, or of the script if no newline follows. A
        // caller looking for a call such as die() therefore sees only what stands on the
        // definition's own line.
        return at == std::string::npos ? "" : script.substr(at, script.find('\n', at) - at);
    }
};

TEST_F(CustomerKindAssetsTest, KindAnimations) {
    for (const char* mood : {"", "_mad", "_impatient", "_happy"}) {
        const std::string cowboy = std::string("common/characters/cowboy/cowboy") + mood;
        // Each idle comes in two numbered versions, so "Robed_Idle" is looked up as Robed_Idle1
        // and Robed_Idle2. "Idle1" is not met by "Robed_Idle1", since the search includes the word
        // "function " right before the name.
        for (const char* idle : {"Sitting_Idle", "Robed_Idle", "Sitting_Robed_Idle", "Idle"})
            for (const char* n : {"1", "2"})
                EXPECT_NE(Function(cowboy.c_str(), std::string(idle) + n), "") << cowboy << " " << idle << n;
        const std::string teenager = std::string("common/characters/teenager/teenager") + mood;
        EXPECT_NE(Function(teenager.c_str(), "Wrap"), "") << teenager;
        for (const char* twin : {"twin1/twin1", "twin2/twin2"}) {
            const std::string set = std::string("common/characters/") + twin + mood;
            EXPECT_NE(Function(set.c_str(), "Side"), "") << set;
        }
    }
    // Outside the mood loop, as twin heads vary by side and not by mood: the moods are functions
    // inside each head's script.
    for (const char* twin : {"twin1/twin1", "twin2/twin2"})
        for (const char* side : {"_head_left", "_head_right"}) {
            const std::string head = std::string("common/characters/") + twin + side;
            EXPECT_TRUE(TFile::Exists((head + ".xml").c_str())) << head;
            for (const char* face : {"Normal", "Talk", "Mad", "Happy"})
                EXPECT_NE(Function(head.c_str(), face), "") << head << " " << face;
        }
    // The stressed businessman's face plays out, so that he can leave.
    EXPECT_NE(Function("common/characters/businessman/businessman_head", "Stress").find("die()"), std::string::npos);
}

TEST_F(CustomerKindAssetsTest, KindSounds) {
    // These are the words used in sound file names, which can differ from the picture set's name:
    // "bman" here, "businessman" there. For "twin2" the first path becomes
    // audio/sfx/core/core_humm_twin2.ogg.
    for (const char* word : {"bman", "elegantlady", "cowboy", "teenager", "mother", "old_man", "twin1", "twin2"}) {
        EXPECT_TRUE(TFile::Exists((std::string("audio/sfx/core/core_humm_") + word + ".ogg").c_str())) << word;
        EXPECT_TRUE(TFile::Exists((std::string("audio/sfx/core/_core_drag_") + word + ".ogg").c_str())) << word;
    }
    for (const char* sound : {CustomerHollywoodTwins::kChatSound, "audio/sfx/core/core_snoring.ogg",
                              "audio/sfx/core/core_crying.ogg"})
        EXPECT_TRUE(TFile::Exists(sound)) << sound;
}

TEST_F(CustomerKindAssetsTest, TheDemoLevelsSpawnScripts) {
    // One Lua state serves the whole test. Each spawner publishes its functions into it just
    // before a day script runs, and that script's registrations then go to the spawner published
    // last.
    TScript script;
    // Each day's script sets the customers' patience for the kinds it sends.
    LevelScriptApi floor;
    TLuaBindings floorBindings;
    // Has to come before the first RunScript, because the day scripts call the level's functions
    // as well as the spawner's.
    floor.Publish(script.GetState(), floorBindings);
    CustomerSpawner tutorial;
    tutorial.PublishScriptFunctions(script);
    ASSERT_TRUE(script.RunScript("level/demo/spa1.lua"));
    // Stops the test before entry 0 is read from an empty list.
    ASSERT_GE(tutorial.GetRegistrations().size(), 1u);
    EXPECT_EQ(tutorial.GetRegistrations()[0].kindName, "CustomerBusinessman") << "the tutorial's customer comes first";

    CustomerSpawner play;
    play.PublishScriptFunctions(script);
    ASSERT_TRUE(script.RunScript("level/demo/spa2.lua"));
    EXPECT_EQ(play.GetBaseDelay(), 8000);
    EXPECT_EQ(play.GetSpread(), 3000);
    std::string kinds;
    int moleKinds = 0;
    for (const CustomerRegistration& r : play.GetRegistrations()) {
        // Joins the names in registration order, each followed by a space, so the single
        // comparison after the loop checks kinds, order, number and repeats together.
        kinds += std::string(r.kindName.CStr()) + " ";
        EXPECT_EQ(r.tanningTime, 3000);
        // The tanning time is checked for every registration; the fields below only for the one
        // that can send moles.
        if (!r.moleKind) continue;
        ++moleKinds;
        EXPECT_EQ(r.moleCount, 1);
        EXPECT_GT(r.throwRobesWait, 0);
        EXPECT_GT(r.stealTreatmentsWait, 0);
        EXPECT_GT(r.stealCashWait, 0);
        EXPECT_GT(r.treatmentsToSteal, 0);
        EXPECT_GT(r.moneyToSteal, 0.0f);
    }
    EXPECT_EQ(kinds, "CustomerElegantLady CustomerElegantLady CustomerCowBoy CustomerTeenager ");
    EXPECT_EQ(moleKinds, 1);
    // With the count of one above, this also says that the first CustomerElegantLady entry is the
    // mole kind and the second is an ordinary one.
    EXPECT_TRUE(play.GetRegistrations()[0].moleKind) << "the mole the day's story tells of comes first";
    // Running the script only registers kinds; the first customer is still to be picked.
    EXPECT_TRUE(play.IsFirstPickPending());

    // Every day asks only for the kinds the demo set has pictures and
    // sounds for, and comes at a steady rhythm.
    const std::set<std::string> drawn = {"CustomerBusinessman", "CustomerElegantLady", "CustomerCowBoy",
                                         "CustomerTeenager",    "CustomerMother",      "CustomerOldMan",
                                         "CustomerHollywoodTwins"};
    // The days run in turn in the same Lua state, and 3 gives level/demo/spa3.lua.
    for (int day = 1; day <= 5; ++day) {
        const std::string file = "level/demo/spa" + std::to_string(day) + ".lua";
        // A new spawner for each day, so its list holds that day's registrations alone.
        CustomerSpawner spawner;
        spawner.PublishScriptFunctions(script);
        ASSERT_TRUE(script.RunScript(file.c_str())) << file;
        // Without this check an empty list would pass the loop below unnoticed.
        EXPECT_FALSE(spawner.GetRegistrations().empty()) << file;
        // Keeps the base delay minus the spread above zero; day 2, with 8000 and 3000, leaves
        // 5000.
        EXPECT_GT(spawner.GetBaseDelay(), spawner.GetSpread()) << file;
        for (const CustomerRegistration& r : spawner.GetRegistrations())
            EXPECT_TRUE(drawn.count(r.kindName.CStr())) << r.kindName.CStr() << " in " << file;
    }
}

}  // namespace
