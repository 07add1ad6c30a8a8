// A spa level started by the activity manager from small level tables and
// played headless to its saved result with the cheat keys, and the routing
// of presses between the station minigame and the scene.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../../core/activities/ActivityTestSupport.h"
#include "base/MersenneTwister.h"
#include "fs/FileIndex.h"
#include "game/core/activities/ActivityManager.h"
#include "game/core/object/CheatMode.h"
#include "game/core/profiles/GameUserData.h"
#include "game/spa/customers/Customer.h"
#include "game/spa/hud/AnimatedProgressBar.h"
#include "game/spa/hud/ScoreBar.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/level/LevelGame.h"
#include "game/spa/level/LevelTutorial.h"
#include "game/spa/reminders/FirstTimeHints.h"
#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/tutorial/SpaLevelTutorial.h"
#include "game/spa/workers/WorkerLevel.h"
#include "gui/TText.h"

using namespace QVR::Tovereld2;
using QVR::Core::ActivityManager;
using QVR::Core::BaseActivity;
using QVR::Core::CheatMode;
using QVR::Core::Entity;

namespace {

class FakeGame : public LevelGame {
public:
    QVR::Core::ActivityManager* GetActivityManager() override { return activities.get(); }
    GameUserData* GetUserData() override { return &record; }
    MersenneTwister* GetRandom() override { return &random; }
    QVR::Core::BGMManager* GetMusic() override { return nullptr; }
    void ShowFinishTutorialButton(bool shown) override { finishButton = shown; }
    void StoreUserData() override {
        ++stores;
        std::memcpy(&stored, record.Data(), GameUserData::kSize);
    }
    void SubmitHighScore(float score) override { submitted = score; }

    std::unique_ptr<ActivityManager> activities;
    GameUserData record;
    GameUserData stored;
    MersenneTwister random;
    bool finishButton = true;
    int stores = 0;
    float submitted = -1;
};

// A station minigame over the level that takes every press.
class Minigame : public BaseActivity {
public:
    bool CheckEnd() override { return false; }
    QVR::Core::LeaveLoss GetLeaveLoss() const override { return QVR::Core::LeaveLoss::kRound; }
    bool OnMouseDown(const TPoint&) override {
        ++presses;
        return takesPresses;
    }
    int presses = 0;
    bool takesPresses = true;
};

// A scene entity that counts the presses the main layer hands it.
class Target : public Entity {
public:
    Target() : Entity(TSprite::Create(0)) {}
    bool OnMouseDown(const TPoint&) override {
        ++presses;
        return true;
    }
    int presses = 0;
};

class BaseLevelPlayTest : public activitytest::ActivityTest {
protected:
    BaseLevelPlayTest() {
        Put("scripts/activities/activities.lua",
            "levels = {{script = 'lvl/spa', readableKey = 'one', propsTable = 'one'},"
            "          {script = 'lvl/spa', readableKey = 'two', propsTable = 'two'}}");
        Put("scripts/activities/activityinitialization.lua",
            "one = {duration = 30, requiredEvidences = 2,"
            "       sub1 = {tutorial = true, entryStory = 'story.lua'},"
            "       sub2 = {minimumScore = 60, expertScore = 120, targetGreenPoints = 10, gpLevel = 1,"
            "               garmentToUnlock = 2, exitStory = 'exit.lua'},"
            "       sub3 = {}}"
            "two = {sub1 = {}}");
        Put("level/guiconfiguration.lua", "SetCompletionBar(10, 10) SetGreenPointsBar(10, 40)");
        game.activities = std::make_unique<ActivityManager>();
        LevelGame::Set(&game);
        CheatMode::Instance().SetAvailable(true);
        if (!CheatMode::Instance().IsActive()) CheatMode::Instance().Toggle();
    }
    ~BaseLevelPlayTest() override {
        if (CheatMode::Instance().IsActive()) CheatMode::Instance().Toggle();
        CheatMode::Instance().SetAvailable(false);
        game.activities.reset();
        LevelGame::Set(nullptr);
        SpaLevelTutorial::Register();  // back to the game's own
        for (const char* name : kFiles) RegisterMemoryFile(name, nullptr, 0);
    }
    void Put(const char* name, const char* text) {
        RegisterMemoryFile(name, text, static_cast<unsigned>(std::strlen(text)));
    }
    BaseLevel* Start(int sublevel) {
        game.activities->StartActivity("one", sublevel, nullptr);
        return QVR::Core::GameCast<BaseLevel>(game.activities->GetCurrentActivity());
    }
    // Frames and end checks until the level is over (at most n frames).
    bool PlayToEnd(BaseLevel* level, int n) {
        for (int i = 0; i < n; ++i) {
            level->Update();
            if (level->CheckEnd()) return true;
        }
        return false;
    }

    static constexpr const char* kFiles[] = {"scripts/activities/activities.lua",
                                             "scripts/activities/activityinitialization.lua",
                                             "level/guiconfiguration.lua", "scripts/windows/wndspaclosedtag.lua"};
    FakeGame game;
};

TEST_F(BaseLevelPlayTest, TheSecondSublevelPlaysToASavedResultWithTheCheatKeys) {
    BaseLevel* level = Start(1);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(BaseLevel::GetCurrentLevel(), level);
    // While it runs the level answers the floor's constructors.
    EXPECT_NE(StationHost::Current(), nullptr);
    EXPECT_NE(WorkerLevel::Get(), nullptr);
    EXPECT_FALSE(game.finishButton);
    ASSERT_NE(level->GetMoneyBar(), nullptr);
    ASSERT_NE(level->GetGreenBar(), nullptr);

    level->Update();
    EXPECT_TRUE(level->IsPlayStarted());
    const std::vector<std::string> opened = Opened();
    EXPECT_NE(std::find(opened.begin(), opened.end(), "DoModal scripts/windows/wndmessage.lua"), opened.end());

    EXPECT_TRUE(level->OnKey('P', 0));
    EXPECT_TRUE(level->OnKey('R', 0));
    EXPECT_FLOAT_EQ(level->GetMoney(), 100.0f);
    EXPECT_FLOAT_EQ(level->GetGreenPoints(), 10.0f);
    EXPECT_FLOAT_EQ(game.record.cash, 0.0f) << "the day's money reaches the cash when the day is passed";
    EXPECT_FALSE(level->CheckEnd());
    EXPECT_TRUE(level->OnKey('X', 0));

    // The closed tag's script runs inside the closing-time notice's level.
    Put("scripts/windows/wndspaclosedtag.lua", "table.insert(gOpened, 'in the notice: wndspaclosedtag.lua')");
    ASSERT_TRUE(PlayToEnd(level, 10));
    EXPECT_EQ(level->ComputeOutcome(), 7);
    const std::vector<std::string> closing = Opened();
    const std::vector<std::string> expected = {"DoModal scripts/windows/wndspatimeup.lua",
                                               "in the notice: wndspaclosedtag.lua",
                                               "DoModal scripts/windows/wndlevelstats.lua",
                                               "DoModal scripts/windows/wndstoryactivity.lua"};
    EXPECT_EQ(closing, expected);
    // Saved: the pass, its money, the next sublevel, the garment.
    EXPECT_GE(game.stores, 1);
    EXPECT_EQ(game.stored.GetSublevelState(0, 1), 7);
    EXPECT_FLOAT_EQ(game.stored.bestScore[0][1], 100.0f);
    EXPECT_FLOAT_EQ(game.stored.totalEarnings, 100.0f);
    EXPECT_FLOAT_EQ(game.stored.cash, 100.0f);
    EXPECT_EQ(game.stored.GetSublevelState(0, 2), 1);
    EXPECT_EQ(game.stored.garmentUnlocked[2], 1);
    EXPECT_EQ(game.stored.evidenceCount, 2);
    EXPECT_FLOAT_EQ(game.submitted, 100.0f);

    game.activities.reset();
    EXPECT_EQ(StationHost::Current(), nullptr);
    EXPECT_EQ(WorkerLevel::Get(), nullptr);
}

TEST_F(BaseLevelPlayTest, TheHudTextsFollowMoneyAndGreenPoints) {
    const char* names[] = {"txtScore", "txtScoreCents", "txtTargetScore", "txtExpertScore",
                           "txtGreenTargetScore", "txtGreenExpertTargetScore", "txtGreenPointsScore"};
    for (const char* name : names) {
        auto* text = new TText();
        text->SetName(name);
        screen->AddChild(text, false);
        text->CreateText("as the window file says", 100, 20, 0, "__DEFAULT", 14, TVec4(1, 1, 1, 1));
    }
    auto label = [this](const char* name) {
        return std::string(static_cast<TText*>(screen->FindChild(name))->GetLabel().CStr());
    };
    BaseLevel* level = Start(1);
    ASSERT_NE(level, nullptr);
    level->Update();
    EXPECT_EQ(label("txtScore"), "$0.");
    EXPECT_EQ(label("txtScoreCents"), "00");
    EXPECT_EQ(label("txtTargetScore"), "$60");
    EXPECT_EQ(label("txtExpertScore"), "$120");
    EXPECT_EQ(label("txtGreenTargetScore"), "10");
    // No expert green target: the window keeps its text.
    EXPECT_EQ(label("txtGreenExpertTargetScore"), "as the window file says");
    EXPECT_EQ(label("txtGreenPointsScore"), "none_level_greenpoints");
    level->AddMoney(12.0f, 0.05f);
    EXPECT_EQ(label("txtScore"), "$12.");
    EXPECT_EQ(label("txtScoreCents"), "05");
    level->AddGreenPoints(10);
    EXPECT_NE(label("txtGreenPointsScore"), "none_level_greenpoints");
}

// The testers' money keys give the day their amount; the passed day brings
// it to the cash once, as any money of the day.
TEST_F(BaseLevelPlayTest, TheMoneyKeysCountTheirAmountOnce) {
    const struct {
        int key;
        float money;
    } cases[] = {{'P', 100.0f}, {'I', 100.01f}, {'U', 99.99f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<char>(c.key));
        game.record.Reset();
        BaseLevel* level = Start(2);  // no targets: any money passes
        ASSERT_NE(level, nullptr);
        level->Update();
        ASSERT_TRUE(level->OnKey(c.key, 0));
        EXPECT_FLOAT_EQ(level->GetMoney(), c.money);
        EXPECT_FLOAT_EQ(game.record.cash, 0.0f);
        level->OnKey('X', 0);
        ASSERT_TRUE(PlayToEnd(level, 10));
        ASSERT_GE(level->ComputeOutcome(), 5);
        EXPECT_FLOAT_EQ(game.stored.cash, c.money);
        EXPECT_FLOAT_EQ(game.stored.totalEarnings, c.money);
        game.activities->PopActivity();
    }
}

// The money bar follows every payment and theft of the day.
TEST_F(BaseLevelPlayTest, TheMoneyBarFollowsPaymentsAndThefts) {
    BaseLevel* level = Start(1);  // target 60, expert 120
    ASSERT_NE(level, nullptr);
    level->Update();
    ScoreBar* bar = level->GetMoneyBar();
    ASSERT_NE(bar, nullptr);
    level->AddMoney(25.0f, 5.0f);
    EXPECT_FLOAT_EQ(bar->GetBar(1)->GetTarget(), 0.5f);
    level->AddMoney(60.0f, 0.0f);
    EXPECT_FLOAT_EQ(bar->GetBar(1)->GetTarget(), 1.0f);
    EXPECT_FLOAT_EQ(bar->GetBar(2)->GetTarget(), 0.5f);
    level->SubtractMoney(75.0f);
    EXPECT_FLOAT_EQ(bar->GetBar(1)->GetTarget(), 0.25f);
}

TEST_F(BaseLevelPlayTest, ARetryStartsPlayAgainWithScoreZero) {
    BaseLevel* level = Start(1);
    ASSERT_NE(level, nullptr);
    level->Update();
    level->OnKey('P', 0);
    level->OnKey('R', 0);
    Opened();
    Gui("RetryLevel()");
    EXPECT_FLOAT_EQ(level->GetMoney(), 0.0f);
    EXPECT_FLOAT_EQ(level->GetGreenPoints(), 0.0f);
    EXPECT_FALSE(level->IsPlayStarted());
    level->Update();  // no staff: the wait ends
    level->Update();  // play again
    level->Update();
    EXPECT_TRUE(level->IsPlayStarted());
    const std::vector<std::string> opened = Opened();
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "DoModal scripts/windows/wndmessage.lua"), 1);
}

TEST_F(BaseLevelPlayTest, ThePassedTutorialSublevelSkipsItsStoryAndFinishesTheTutorialFromItsScript) {
    struct Tutorial : LevelTutorial {
        bool IsFinished() override { return finished; }
        void ForceFinish() override { finished = true; }
        bool finished = false;
    };
    LevelTutorial::SetFactory([](BaseLevel&) { return std::make_unique<Tutorial>(); });
    game.record.SetSublevelState(0, 0, 5);
    BaseLevel* level = Start(0);
    ASSERT_NE(level, nullptr);
    level->Update();  // passed before: play at once, no story
    EXPECT_TRUE(level->IsPlayStarted());
    level->Update();  // the tutorial takes over
    EXPECT_TRUE(level->IsTutorialRunning());
    std::vector<std::string> opened = Opened();
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "DoModal scripts/windows/wndstoryactivity.lua"), 0);
    // While it runs money does not count.
    level->AddMoney(10, 2);
    EXPECT_FLOAT_EQ(level->GetMoney(), 0.0f);
    level->Update();
    EXPECT_TRUE(game.finishButton);
    Gui("FinishTutorial()");
    EXPECT_FALSE(game.finishButton);
    for (int i = 0; i < 3; ++i) level->Update();
    EXPECT_FALSE(level->IsTutorialRunning());
}

// The first catch that fills an empty evidence icon teaches what the icons
// count; after a passed day they all start filled, and a day passed before
// teaches nothing. A retry forgets the lesson still waiting.
TEST_F(BaseLevelPlayTest, AMoleCaughtIntoAnEmptyEvidenceIconIsALessonOnlyOnADayNotPassed) {
    struct Case {
        int evidenceCount;
        bool passedBefore;
        bool lesson;
    } cases[] = {{0, false, true}, {1, false, false}, {0, true, false}};
    for (const Case& c : cases) {
        game.record.evidenceCount = c.evidenceCount;
        game.record.SetSublevelState(0, 2, c.passedBefore ? 5 : 1);
        BaseLevel* level = Start(2);
        ASSERT_NE(level, nullptr);
        Gui("SetEvidenceHoles{ {20, 50}, {56, 50}, {92, 50} }");
        ASSERT_EQ(level->GetEvidenceHoles().size(), 3u);
        level->Update();
        ASSERT_TRUE(level->IsPlayStarted());
        level->CountMoleCaught();
        EXPECT_EQ(level->GetFirstTimeHints().IsDue(FirstTimeHints::kEvidence), c.lesson)
            << "evidence " << c.evidenceCount << (c.passedBefore ? ", passed before" : "");
        // A lesson still waiting is not the retried day's.
        level->RetryLevel();
        EXPECT_FALSE(level->GetFirstTimeHints().IsDue(FirstTimeHints::kEvidence));
        game.activities->PopActivity();
    }
}

// The first day with a green target says what it needs as play starts,
// before the day can fail: on a day not passed, while the player has passed
// no day with a green target (only a met target passes such a day).
TEST_F(BaseLevelPlayTest, OnlyTheFirstDayWithAGreenTargetTeachesIt) {
    struct Case {
        const char* name;
        int sublevel;
        int passedLevel, passedSublevel, passedState;
        bool lesson;
    } cases[] = {
        {"the first day with a green target", 1, -1, 0, 0, true},
        {"after a day passed without one", 1, 0, 0, 6, true},
        {"after a green target met on another day", 1, 1, 0, 7, false},
        {"passed before", 1, 0, 1, 8, false},
        {"a day without one", 2, -1, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.record.Reset();
        if (c.passedLevel >= 0) game.record.SetSublevelState(c.passedLevel, c.passedSublevel, c.passedState);
        BaseLevel* level = Start(c.sublevel);
        ASSERT_NE(level, nullptr);
        level->Update();
        ASSERT_TRUE(level->IsPlayStarted());
        level->Update();
        EXPECT_EQ(level->GetFirstTimeHints().IsShown(FirstTimeHints::kGreen), c.lesson);
        game.activities->PopActivity();
    }
}

// A reminder open over the floor holds a lesson back, as a station's panel
// does: the lesson comes once the reminder is gone.
TEST_F(BaseLevelPlayTest, ALessonWaitsWhileAReminderIsOpen) {
    BaseLevel* level = Start(1);
    ASSERT_NE(level, nullptr);
    level->Update();
    auto* reminder = new TWindow();
    reminder->SetName("WndReminder");
    screen->AddChild(reminder, false);
    level->Update();
    const FirstTimeHints& hints = level->GetFirstTimeHints();
    EXPECT_TRUE(hints.IsDue(FirstTimeHints::kGreen));
    EXPECT_FALSE(hints.IsShown(FirstTimeHints::kGreen));
    screen->RemoveChild(reminder);
    wm->DestroyWindowLater(reminder);
    wm->DeleteScheduledWindows();
    level->Update();
    EXPECT_TRUE(hints.IsShown(FirstTimeHints::kGreen));
}

// Only the last day of the last city, passed, ends the game: the game
// then shows its ending instead of the level selector.
TEST_F(BaseLevelPlayTest, OnlyThePassedLastDayOfTheLastCityFinishesTheGame) {
    static const std::string levels = [] {
        std::string text = "levels = {";
        for (int i = 0; i < 10; ++i) {
            const std::string key = "'c" + std::to_string(i) + "'";
            text += "{script = 'lvl/spa', readableKey = " + key + ", propsTable = " + key + "},";
        }
        return text + "}";
    }();
    static const std::string tables = [] {
        std::string text;
        for (int i = 0; i < 10; ++i)
            text += "c" + std::to_string(i) +
                    " = {sub1 = {}, sub2 = {}, sub3 = {}, sub4 = {}, sub5 = {minimumScore = 50}}\n";
        return text;
    }();
    Put("scripts/activities/activities.lua", levels.c_str());
    Put("scripts/activities/activityinitialization.lua", tables.c_str());
    game.activities = std::make_unique<ActivityManager>();  // reads the ten cities
    const struct {
        int level, sublevel;
        float money;
        bool finished;
    } cases[] = {{9, 4, 100, true}, {9, 4, 0, false}, {9, 3, 100, false}, {8, 4, 100, false}};
    for (const auto& c : cases) {
        game.activities->StartActivity(("c" + std::to_string(c.level)).c_str(), c.sublevel, nullptr);
        auto* level = QVR::Core::GameCast<BaseLevel>(game.activities->GetCurrentActivity());
        ASSERT_NE(level, nullptr);
        level->Update();
        for (float money = 0; money < c.money; money += 100) level->OnKey('P', 0);
        EXPECT_EQ(level->IsGameFinished(), c.finished) << "level " << c.level << ", day " << c.sublevel + 1;
        game.activities->PopActivity();
    }
}

// A customer dropped on the changing room of the other kind is told where
// she can go once a day not passed before: by the tutorial's pop-up while a
// tutorial runs (that counts as the day's lesson), else by a first-time
// hint. Once told, a drop there is a plain bad drop again.
TEST_F(BaseLevelPlayTest, TheChangingRoomsAreTaughtOnceADayNotPassed) {
    struct Tutorial : LevelTutorial {
        bool IsFinished() override { return false; }
        void ForceFinish() override {}
        void OnEvent(int event, Entity*) override { events.push_back(event); }
        std::vector<int>& events;
        explicit Tutorial(std::vector<int>& e) : events(e) {}
    };
    struct Case {
        bool passedBefore;
        bool tutorial;
        bool taught;
    } cases[] = {{false, false, true}, {true, false, false}, {false, true, true}, {true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.passedBefore ? "passed before" : "new day") + (c.tutorial ? ", tutorial" : ""));
        game.record.SetSublevelState(0, 2, c.passedBefore ? 5 : 1);
        BaseLevel* level = Start(2);
        ASSERT_NE(level, nullptr);
        level->Update();
        ASSERT_TRUE(level->IsPlayStarted());
        std::vector<int> events;
        if (c.tutorial) level->SetTutorial(std::make_unique<Tutorial>(events));
        auto customer = std::make_unique<Customer>(level->GetCustomerLevel());
        customer->SetWishedKind(Station::kChangingRoomOut);
        EXPECT_EQ(level->TeachChangingRooms(*customer, Station::kChangingRoomOut), c.taught);
        const FirstTimeHints& hints = level->GetFirstTimeHints();
        EXPECT_EQ(hints.IsDue(FirstTimeHints::kChangingRooms), c.taught && !c.tutorial);
        EXPECT_EQ(events, c.taught && c.tutorial ? std::vector<int>{LevelTutorial::kOtherChangingRoomEvent}
                                                 : std::vector<int>{});
        level->SetTutorial(nullptr);
        level->Update();  // the hint shows
        EXPECT_EQ(hints.IsShown(FirstTimeHints::kChangingRooms), c.taught);
        EXPECT_FALSE(level->TeachChangingRooms(*customer, Station::kChangingRoomIn)) << "once";
        EXPECT_EQ(events.size(), c.taught && c.tutorial ? 1u : 0u);
        customer.reset();
        game.activities->PopActivity();
    }
}

TEST_F(BaseLevelPlayTest, APressTheMinigameTakesReachesNeitherTheSceneNorTheReminder) {
    BaseLevel* level = Start(1);
    ASSERT_NE(level, nullptr);
    auto* target = new Target;
    level->AddEntity(target);
    // An open hint closes with a press on the scene.
    auto openHint = [this] {
        auto* hint = new TWindow();
        hint->SetName("WndReminder");
        screen->AddChild(hint, false);
    };
    openHint();
    level->OnMouseDown(TPoint{5, 5});
    EXPECT_EQ(target->presses, 1);
    EXPECT_EQ(screen->FindChild("WndReminder"), nullptr);
    wm->DeleteScheduledWindows();

    auto* minigame = new Minigame;
    level->SetStationMinigame(minigame);
    // A second one while the first runs is dropped; the first stays.
    level->SetStationMinigame(new Minigame);
    EXPECT_EQ(level->GetStationMinigame(), minigame);
    level->Update();
    level->Update();
    ASSERT_EQ(game.activities->GetOverlayActivity(), minigame);
    openHint();
    EXPECT_FALSE(level->OnMouseDown(TPoint{5, 5}));
    EXPECT_EQ(minigame->presses, 1);
    EXPECT_EQ(target->presses, 1);
    EXPECT_NE(screen->FindChild("WndReminder"), nullptr);
    minigame->takesPresses = false;
    level->OnMouseDown(TPoint{5, 5});
    EXPECT_EQ(target->presses, 2);
    wm->DeleteScheduledWindows();

    // A right press closes the minigame before the scene hears it.
    level->OnMouse2(TPoint{5, 5});
    EXPECT_EQ(level->GetStationMinigame(), nullptr);
    EXPECT_EQ(game.activities->GetOverlayActivity(), nullptr);
}

}  // namespace
