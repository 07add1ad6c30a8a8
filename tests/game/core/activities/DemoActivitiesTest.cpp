// The demo set's activity scripts: what the manager and the activity base
// read from them, and the windows the pause scripts create (the story
// window's script is tried with the story window).

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "ActivityTestSupport.h"
#include "game/core/activities/ActivityManager.h"

using namespace QVR::Core;
using activitytest::ActivityTest;
using activitytest::TestActivity;

namespace {

// Runs the demo scripts from the asset folder through the activity code, so that a bad edit to the
// scripts fails here. Each test copies the files it needs into the fixture with Demo and only then
// builds the manager, starts the activity or runs the window script that reads them. The level
// test goes from level key to description to the props table the description names. The window
// tests run a script on a pushed modal and look for the named window under the root.
class DemoActivitiesTest : public ActivityTest {
protected:
    // Puts the demo file under its own name.
    void Demo(const std::string& name) {
        std::ifstream in(std::string(QVR_ASSETS_DIR) + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        // A file that can't be opened leaves the text empty and is reported here by name. The
        // assertion returns from Demo only, so the calling test still runs on without the file.
        ASSERT_FALSE(text.str().empty()) << name;
        PutFile(name, text.str());
    }
};

TEST_F(DemoActivitiesTest, ListsTenLevelsAndTheMinigamesWithTheirTables) {
    // The manager gets no load call, so both files must be in place before it is built and asked.
    Demo(ActivityManager::kDescriptionsFile);
    Demo(ActivityManager::kInitializationFile);
    ActivityManager manager;
    ASSERT_EQ(manager.GetLevelKeyCount(), 10);
    EXPECT_STREQ(manager.GetLevelKey(0).CStr(), "demo_spa");
    TString next;
    EXPECT_TRUE(manager.GetNextLevelKey("demo_spa", &next));
    EXPECT_STREQ(next.CStr(), "demo_spa2");
    // Level indexes count from zero in list order: demo_spa is 0, demo_spa2 is 1.
    EXPECT_EQ(manager.FindDescription("demo_spa2")->levelIndex, 1);
    // Every level but the first opens with a story and a minigame.
    for (int level = 1; level < 10; ++level) {
        const ActivityDescription* d = manager.FindDescription(manager.GetLevelKey(level));
        ASSERT_NE(d, nullptr) << level;
        EXPECT_EQ(d->levelIndex, level);
        const std::string story = d->GetIntroductionStory().CStr();
        // Looks in the asset folder itself, since the stories are not copied into the fixture.
        EXPECT_TRUE(std::filesystem::exists(std::string(QVR_ASSETS_DIR) + "/" + story)) << story;
        EXPECT_FALSE(d->startingMiniGame.IsEmpty()) << level;
        // The tests' own minigame is no class of the program: nothing would start.
        EXPECT_STRNE(d->startingMiniGame.CStr(), "DemoMiniGame") << level;
        // An unknown name gives index 1000, so an index below the count shows that the minigame is
        // really listed: with six minigames the valid ones are 0 to 5.
        EXPECT_LT(manager.GetMinigameIndex(d->startingMiniGame), manager.GetMinigameCount()) << level;
    }
    // Only the game's own minigames: the tests' DemoMiniGame is not shipped.
    EXPECT_EQ(manager.GetMinigameIndex("DemoMiniGame"), 1000);
    EXPECT_EQ(manager.GetMinigameCount(), 6);

    // Every level's five sublevels have their table, each with a day's
    // length and rising targets.
    for (int level = 0; level < 10; ++level) {
        const ActivityDescription* d = manager.FindDescription(manager.GetLevelKey(level));
        ASSERT_NE(d, nullptr) << level;
        // The caller owns the tables that FindInitTable and GetTable return, hence the unique_ptr
        // around each.
        std::unique_ptr<TLuaTable> table(manager.FindInitTable(d->propsTable));
        ASSERT_NE(table, nullptr) << d->propsTable.CStr();
        // Starting at -1 lets the first sublevel have a minimum of 0, which is also what a missing
        // key reads as. After that each must be strictly higher: 0 followed by 0 fails.
        double lastMinimum = -1;
        for (int sub = 1; sub <= 5; ++sub) {
            const std::string name = "sub" + std::to_string(sub);
            std::unique_ptr<TLuaTable> subTable(table->GetTable(name.c_str()));
            ASSERT_NE(subTable, nullptr) << d->propsTable.CStr() << "." << name;
            // The sublevel's own duration wins, then the level table's, then 75, which lies inside
            // the 60 to 120 checked below.
            const double seconds = subTable->GetNumber("duration", table->GetNumber("duration", 75));
            EXPECT_GE(seconds, 60) << d->propsTable.CStr() << "." << name;
            EXPECT_LE(seconds, 120) << d->propsTable.CStr() << "." << name;
            const double minimum = subTable->GetNumber("minimumScore", 0);
            EXPECT_GT(minimum, lastMinimum) << d->propsTable.CStr() << "." << name;
            // A missing expertScore reads as 0 and so fails against a minimum of 0 or more.
            EXPECT_GT(subTable->GetNumber("expertScore", 0), minimum) << d->propsTable.CStr() << "." << name;
            lastMinimum = minimum;
        }
    }
    // Minigame rounds last about the minigame base's 75 seconds.
    for (int i = 0; i < manager.GetMinigameCount(); ++i) {
        const ActivityDescription* d = manager.FindDescription(manager.GetMinigameName(i));
        ASSERT_NE(d, nullptr) << i;
        std::unique_ptr<TLuaTable> table(manager.FindInitTable(d->propsTable));
        ASSERT_NE(table, nullptr) << d->propsTable.CStr();
        for (int sub = 1; sub <= 3; ++sub) {
            const std::string name = "sub" + std::to_string(sub);
            std::unique_ptr<TLuaTable> subTable(table->GetTable(name.c_str()));
            ASSERT_NE(subTable, nullptr) << d->propsTable.CStr() << "." << name;
            double seconds = subTable->GetNumber("duration", 0);
            // Here a sublevel duration of 0 counts as not set and falls back to the table, while
            // in the level check above a written 0 would fail the lower bound.
            if (seconds == 0) seconds = table->GetNumber("duration", 75);
            EXPECT_GE(seconds, 60) << d->propsTable.CStr() << "." << name;
            EXPECT_LE(seconds, 90) << d->propsTable.CStr() << "." << name;
        }
    }
}

TEST_F(DemoActivitiesTest, ClothesHaveTwoDefaultsOfOneTypeAndTheFirstIsWorn) {
    Demo(BaseActivity::kClothesScript);
    TestActivity activity;
    activity.Start();
    const GarmentList& garments = activity.GetGarmentList();
    ASSERT_GE(garments.GetCount(), 2);
    const GarmentRecord* worn = garments.FindDefault(kGarmentRobe);
    ASSERT_NE(worn, nullptr);
    // Compares addresses: of two default robes, FindDefault must return the very record that
    // stands first in the list.
    EXPECT_EQ(worn, garments.At(0));
    EXPECT_TRUE(garments.At(1)->IsDefault());
    EXPECT_EQ(garments.At(1)->GetType(), kGarmentRobe);
}

TEST_F(DemoActivitiesTest, PauseScriptsCreateThePauseMenu) {
    for (const char* file : {"scripts/windows/wndpause.lua", "scripts/windows/wndpauseminigame.lua"}) {
        Demo(file);
        auto* modal = Push("pause");
        ASSERT_TRUE(wm->RunScriptFile(modal, file)) << file << "\n" << log.Text();
        EXPECT_NE(screen->FindChild("pausemenu", -1), nullptr) << file;
        wm->PopModal();
        // The check for the closed menu comes after the scheduled deletions have run. Both scripts
        // use the name pausemenu, so a menu left over from the first would make the second lookup
        // prove nothing.
        wm->DeleteScheduledWindows();
        EXPECT_EQ(screen->FindChild("pausemenu", -1), nullptr) << file;
    }
}

TEST_F(DemoActivitiesTest, MinigameEndWindowsOpen) {
    // Each row pairs a script with the window name looked up after it has run; another end window
    // needs only a new row.
    const struct {
        const char* file;
        const char* window;
    } windows[] = {{"scripts/windows/wndtimeup.lua", "WndTimeUp"}};
    for (const auto& w : windows) {
        Demo(w.file);
        auto* modal = Push(w.window);
        ASSERT_TRUE(wm->RunScriptFile(modal, w.file)) << w.file << "\n" << log.Text();
        EXPECT_NE(screen->FindChild(w.window, -1), nullptr) << w.file;
        wm->PopModal();
        wm->DeleteScheduledWindows();
    }
}

}  // namespace
