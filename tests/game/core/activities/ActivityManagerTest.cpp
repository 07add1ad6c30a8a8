// The activity registry and manager: descriptions from the activities
// script, starting by name with the properties tables, the running list and
// the overlay slot.

#include "game/core/activities/ActivityManager.h"

#include <memory>

#include "ActivityTestSupport.h"
#include "fs/TAsset.h"

using namespace QVR::Core;
using activitytest::ActivityTest;
using activitytest::Log;
using activitytest::TestActivity;

namespace {

// Drives ActivityManager through scripts kept in test files. The fixture stores a descriptions
// script and a properties script before a test builds its manager, which takes its descriptions
// from the first; the second runs at each successful start. Started activities are made by the
// registered creator, tagged "made", and report to the fixture's log, so the tests compare whole
// logs to check the order of calls. The manager owns what it is handed, and the deletion lines in
// the log show when it lets go. The last two tests use no fixture and cover the factory singleton
// and a manager without a window manager.
BaseActivity* CreateTestActivity() { return new TestActivity("made"); }
// A namespace-scope object, so the creator is registered before the tests run. The name has to
// match the factoryName in kActivities, and the factory test at the end relies on this
// registration being the first of that name.
const ActivityRegistration kRegistration("ActivityManagerTestActivity", &CreateTestActivity);

// Each odd entry serves a check: the bare string and the 5 are skipped, the second spa1 is a
// repeated key, 3.7 and -2.5 show how fractions are cut, and the activities list repeats a factory
// name that minigames already used.
const char* const kActivities = R"(
levels = {
  { script = "level/level1", readableKey = "spa1", propsTable = "spa1Props", introductionStory = "intro1",
    startingMiniGame = "DemoMini", colorSwatch = 3.7, dressDetail = -2.5 },
  { script = "level/level2", readableKey = "spa2" },
  "not an entry",
  { script = "level/again", readableKey = "spa1" },
  { script = "level/level3", readableKey = "spa3" },
}
minigames = {
  { factoryName = "ActivityManagerTestActivity", script = "minigames/test", propsTable = "testProps" },
  { factoryName = "Unregistered", script = "minigames/none" },
  5,
}
activities = {
  { factoryName = "Shop", script = "shop" },
  { factoryName = "ActivityManagerTestActivity", script = "not the first" },
  { factoryName = "NoProps", propsTable = "missingProps" },
}
)";

// The counter keeps its value between runs because the Lua state stays the same, so it tells how
// often this script ran. testProps has no sub2 on purpose: sublevel n looks for sub(n+1), which
// leaves sublevel 1 without a table.
const char* const kInitialization = R"(
gInitRuns = (gInitRuns or 0) + 1
testProps = { tag = "general", sub1 = { tag = "one" }, sub3 = { tag = "three" } }
)";

class ActivityManagerTest : public ActivityTest {
protected:
    // Runs before the test body, so both files are in place when a manager is built there. A test
    // that needs other descriptions stores the file again before it builds its own manager.
    ActivityManagerTest() {
        PutFile(ActivityManager::kDescriptionsFile, kActivities);
        PutFile(ActivityManager::kInitializationFile, kInitialization);
    }
};

TEST_F(ActivityManagerTest, DescriptionsKeepTheFirstOfANameAndListEveryLevelKey) {
    ActivityManager manager;

    const ActivityDescription* spa1 = manager.FindDescription("spa1");
    ASSERT_NE(spa1, nullptr);
    EXPECT_STREQ(spa1->script.CStr(), "level/level1");
    // Level entries carry no factoryName; the manager fills in BaseLevel for them.
    EXPECT_STREQ(spa1->factoryName.CStr(), "BaseLevel");
    EXPECT_STREQ(spa1->propsTable.CStr(), "spa1Props");
    EXPECT_STREQ(spa1->GetIntroductionStory().CStr(), "intro1");
    EXPECT_STREQ(spa1->startingMiniGame.CStr(), "DemoMini");
    // Fractions are cut toward zero: 3.7 gives 3 and -2.5 gives -2, where rounding down would give
    // -3.
    EXPECT_EQ(spa1->colorSwatch, 3);
    EXPECT_EQ(spa1->dressDetail, -2);
    EXPECT_EQ(spa1->flag, 1);

    // Missing strings read empty, missing numbers -1.
    const ActivityDescription* spa2 = manager.FindDescription("spa2");
    ASSERT_NE(spa2, nullptr);
    EXPECT_TRUE(spa2->propsTable.IsEmpty());
    EXPECT_TRUE(spa2->introductionStory.IsEmpty());
    EXPECT_EQ(spa2->colorSwatch, -1);
    EXPECT_EQ(spa2->dressDetail, -1);

    // Levels count the descriptions registered before them: the repeated
    // key registered nothing, so spa3 is number 2.
    EXPECT_EQ(spa1->levelIndex, 0);
    EXPECT_EQ(spa2->levelIndex, 1);
    EXPECT_EQ(manager.FindDescription("spa3")->levelIndex, 2);
    // Five entries give four keys: the bare string is dropped, while the second spa1 is listed
    // although it made no description. A key's position can therefore differ from its levelIndex,
    // as for spa3 at position 3 with index 2.
    ASSERT_EQ(manager.GetLevelKeyCount(), 4);
    const char* const keys[] = {"spa1", "spa2", "spa1", "spa3"};
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(manager.GetLevelKey(i).CStr(), keys[i]) << i;
    EXPECT_TRUE(manager.GetLevelKey(4).IsEmpty());
    EXPECT_TRUE(manager.GetLevelKey(-1).IsEmpty());

    // Minigames and other activities go by factory name with level index 0;
    // only minigames are listed, and the first description of a name stays.
    const ActivityDescription* mini = manager.FindDescription("ActivityManagerTestActivity");
    ASSERT_NE(mini, nullptr);
    // The activities list names the same factory with the script "not the first"; the minigame's
    // description wins.
    EXPECT_STREQ(mini->script.CStr(), "minigames/test");
    EXPECT_STREQ(mini->readableKey.CStr(), "ActivityManagerTestActivity");
    EXPECT_EQ(mini->levelIndex, 0);
    EXPECT_NE(manager.FindDescription("Shop"), nullptr);
    EXPECT_EQ(manager.FindDescription("nothing"), nullptr);
    // The 5 in the list is not counted. "Unregistered" is, since listing a minigame does not
    // depend on a creator for it.
    ASSERT_EQ(manager.GetMinigameCount(), 2);
    EXPECT_STREQ(manager.GetMinigameName(1).CStr(), "Unregistered");
    EXPECT_TRUE(manager.GetMinigameName(2).IsEmpty());
    EXPECT_EQ(manager.GetMinigameIndex("ActivityManagerTestActivity"), 0);
    EXPECT_EQ(manager.GetMinigameIndex("Unregistered"), 1);
    // Shop has a description but is no minigame, and a level key answers 1000. Neither is a
    // position in the list of two, so a result needs checking before it is used as an index.
    EXPECT_EQ(manager.GetMinigameIndex("Shop"), ActivityManager::kNoMinigame);
    EXPECT_EQ(manager.GetMinigameIndex("spa1"), 1000);
}

TEST_F(ActivityManagerTest, NextLevelKeyStopsAtTheLastKey) {
    PutFile(ActivityManager::kDescriptionsFile,
            "levels = { { readableKey = 'a' }, { readableKey = 'b' }, { readableKey = 'c' } }");
    ActivityManager manager;
    struct Case {
        const char* key;
        bool found;
        const char* next;
    };
    // The search does not wrap around: "c" is the last key and finds nothing, just like an unknown
    // or an empty key. On failure the output keeps its "-".
    const Case cases[] = {{"a", true, "b"}, {"b", true, "c"}, {"c", false, "-"}, {"x", false, "-"}, {"", false, "-"}};
    for (const Case& c : cases) {
        // Set anew for each case, so that a write on a failed search would show.
        TString next = "-";
        EXPECT_EQ(manager.GetNextLevelKey(c.key, &next), c.found) << c.key;
        EXPECT_STREQ(next.CStr(), c.next) << c.key;
    }
    PutFile(ActivityManager::kDescriptionsFile, "levels = {}");
    // A second manager is needed because the first still holds the three keys it read from the
    // earlier file.
    ActivityManager empty;
    TString next;
    EXPECT_FALSE(empty.GetNextLevelKey("a", &next));
}

TEST_F(ActivityManagerTest, StartingReadsThePropertiesAndTheSublevelTable) {
    ActivityManager manager;
    TAssetMap assets;
    struct Case {
        int sublevel;
        const char* table;  // what ReadLevelTable saw
    };
    // Sublevel 2 reads sub3; a missing sub table passes null.
    const Case cases[] = {{0, "made:table general one 0"}, {2, "made:table general three 2"},
                          {1, "made:table general null 1"}};
    // The same manager runs all three cases, so the earlier activities stay in the running list
    // and the newest one has to be the current one, with its own sublevel in its record.
    for (const Case& c : cases) {
        activityLog.clear();
        manager.StartActivity("ActivityManagerTestActivity", c.sublevel, &assets);
        // The table is read before Start, so an activity can already use its properties there. For
        // sublevel 2 the line holds the tag of testProps, then "three" from sub3, then the number
        // itself.
        EXPECT_EQ(activityLog, (Log{c.table, "made:start"})) << c.sublevel;
        BaseActivity* current = manager.GetCurrentActivity();
        ASSERT_NE(current, nullptr);
        EXPECT_STREQ(current->GetScriptName().CStr(), "minigames/test");
        EXPECT_EQ(current->GetSublevel(), c.sublevel);
        EXPECT_EQ(current->GetAssetMap(), &assets);
        TString name;
        // No case expects -5, so an output left unwritten is noticed.
        int level = -5, sublevel = -5;
        ASSERT_TRUE(manager.GetActivityInfo(current, &name, &level, &sublevel));
        EXPECT_STREQ(name.CStr(), "ActivityManagerTestActivity");
        EXPECT_EQ(level, 0);
        EXPECT_EQ(sublevel, c.sublevel);
    }
    // The properties script runs again for every start.
    EXPECT_EQ(gui->GetGlobalNumber("gInitRuns"), 3.0);
}

TEST_F(ActivityManagerTest, UnknownNamesAndFactoriesStartNothing) {
    ActivityManager manager;
    // No description; a factory nobody registered. (Levels start the spa
    // level, which the program registers.)
    for (const char* name : {"nothing", "Unregistered", ""}) {
        manager.StartActivity(name, 0, nullptr);
        EXPECT_EQ(manager.GetCurrentActivity(), nullptr) << name;
    }
    EXPECT_TRUE(activityLog.empty());
    EXPECT_EQ(manager.FindInitTable("missingProps"), nullptr);
    // A global of the name that is no table is not found either.
    Gui("notATable = 5");
    EXPECT_EQ(manager.FindInitTable("notATable"), nullptr);
    // FindInitTable hands a new wrapper to the caller, who has to delete it.
    std::unique_ptr<TLuaTable> found(manager.FindInitTable("testProps"));
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->GetString("tag").CStr(), "general");
}

TEST_F(ActivityManagerTest, AMissingPropertiesTableSkipsReadLevelTable) {
    PutFile(ActivityManager::kDescriptionsFile,
            "activities = { { factoryName = 'ActivityManagerTestActivity', propsTable = 'missingProps' } }");
    ActivityManager manager;
    manager.StartActivity("ActivityManagerTestActivity", 0, nullptr);
    // The start goes on without properties. This differs from a missing sub table, where
    // ReadLevelTable is still called and gets null for the sub table.
    EXPECT_EQ(activityLog, Log{"made:start"});
    EXPECT_NE(manager.GetCurrentActivity(), nullptr);
}

TEST_F(ActivityManagerTest, PushPopAndRunningRecords) {
    ActivityManager manager;
    manager.PopActivity();  // empty: nothing happens
    manager.PushActivity(nullptr);
    EXPECT_EQ(manager.GetCurrentActivity(), nullptr);

    manager.StartActivity("ActivityManagerTestActivity", 0, nullptr);
    BaseActivity* level = manager.GetCurrentActivity();
    // The manager owns the activity once it is pushed; the raw pointer is kept for comparisons and
    // is dead after the pop.
    auto* shop = new TestActivity("shop");
    manager.PushActivity(shop);
    EXPECT_EQ(manager.GetCurrentActivity(), shop);
    // A pushed activity has no record; the outputs stay as they were.
    TString name = "keep";
    int index = 7, sublevel = 8;
    EXPECT_FALSE(manager.GetActivityInfo(shop, &name, &index, &sublevel));
    EXPECT_STREQ(name.CStr(), "keep");
    EXPECT_EQ(index, 7);
    EXPECT_EQ(sublevel, 8);

    activityLog.clear();
    manager.PopActivity();
    // Exit comes before deletion, so an activity can still clean up while it is whole.
    EXPECT_EQ(activityLog, (Log{"shop:exit", "shop:deleted"}));
    EXPECT_EQ(manager.GetCurrentActivity(), level);
    manager.PopActivity();
    EXPECT_EQ(manager.GetCurrentActivity(), nullptr);
    // The second pop has deleted this activity, so the pointer is just a value to look up and the
    // search must not follow it.
    EXPECT_FALSE(manager.GetActivityInfo(level, &name, &index, &sublevel));
}

TEST_F(ActivityManagerTest, TheOverlaySlotTakesOneActivityAndDeletesWhatItRefuses) {
    ActivityManager manager;
    // Null is refused and leaves the slot free: the next call still succeeds.
    EXPECT_FALSE(manager.SetOverlayActivity(nullptr));
    auto* first = new TestActivity("first");
    EXPECT_TRUE(manager.SetOverlayActivity(first));
    EXPECT_EQ(manager.GetOverlayActivity(), first);
    EXPECT_EQ(manager.GetCurrentActivity(), nullptr);  // never in the running list

    // The refused one is deleted without being started (ASan sees no leak).
    EXPECT_FALSE(manager.SetOverlayActivity(new TestActivity("second")));
    EXPECT_EQ(manager.GetOverlayActivity(), first);
    EXPECT_EQ(activityLog, (Log{"first:start", "second:deleted"}));

    activityLog.clear();
    manager.EndOverlayActivity();
    manager.EndOverlayActivity();  // empty: nothing
    EXPECT_EQ(activityLog, (Log{"first:exit", "first:deleted"}));
    EXPECT_EQ(manager.GetOverlayActivity(), nullptr);
}

TEST_F(ActivityManagerTest, DestroyingTheManagerDeletesEverythingWithoutExit) {
    {
        // The inner scope ends the manager while the fixture's log is still alive to take the
        // destructor lines.
        ActivityManager manager;
        manager.PushActivity(new TestActivity("back"));
        manager.PushActivity(new TestActivity("front"));
        manager.SetOverlayActivity(new TestActivity("overlay"));
        activityLog.clear();
    }
    // The overlay goes first, then the running list from front to back. No ":exit" line appears,
    // so work that must happen at the end of an activity cannot rely on Exit alone.
    EXPECT_EQ(activityLog, (Log{"overlay:deleted", "front:deleted", "back:deleted"}));
}

TEST(ActivityFactoryTest, TheFirstRegistrationOfANameStays) {
    ActivityFactory& factory = ActivityFactory::Instance();
    // Had this creator replaced the first one, Create below would return null. Without the fixture
    // there is no log, so the made object's deletion is noted nowhere.
    EXPECT_FALSE(factory.Register("ActivityManagerTestActivity", [] () -> BaseActivity* { return nullptr; }));
    EXPECT_FALSE(factory.Register("NullCreator", nullptr));
    std::unique_ptr<BaseActivity> made(factory.Create("ActivityManagerTestActivity"));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(GameCast<TestActivity>(made.get()), nullptr);
    EXPECT_EQ(factory.Create("NoSuchActivity"), nullptr);
}

TEST(ActivityManagerWithoutScriptTest, ReadsNothingAndFindsNoTables) {
    // Guards the premise: with a window manager left over from another test, the checks below
    // would prove nothing.
    ASSERT_EQ(GetWindowManager(), nullptr);
    ActivityManager manager;
    EXPECT_EQ(manager.GetLevelKeyCount(), 0);
    EXPECT_EQ(manager.GetMinigameCount(), 0);
    EXPECT_EQ(manager.FindInitTable("testProps"), nullptr);
    // The creator is registered, but without descriptions the name leads nowhere.
    manager.StartActivity("ActivityManagerTestActivity", 0, nullptr);
    EXPECT_EQ(manager.GetCurrentActivity(), nullptr);
}

}  // namespace
