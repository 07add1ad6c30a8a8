// The demo mixer started by the activity manager, headless on a fixed seed:
// its wheels turn and, with no spoon yet, it runs to time-up and its
// statistics with result 5 and nothing produced, the same way every run.
// Also the reward saved as the player's "userdata" without a new best.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/activities/ActivityManager.h"
#include "game/core/activities/ScoreCounter.h"
#include "game/core/object/BaseGame.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/minigames/mixerminigame/Mixer.h"
#include "game/minigames/mixerminigame/MixingWheel.h"
#include "game/minigames/mixerminigame/Slot.h"
#include "game/minigames/mixerminigame/WheelContainer.h"
#include "support/GameTestSupport.h"
#include "tests/game/core/activities/ActivityTestSupport.h"

using namespace QVR::MixerMinigame;
using QVR::Core::ActivityManager;
using QVR::Core::BaseGame;

namespace {

struct Trace {
    std::vector<std::string> wanted;  // at the start
    std::vector<float> angles;        // at the end
    std::vector<std::string> opened;
    int frames = 0;
    uint32_t produced = 99;
    float best = -2;
    bool operator==(const Trace& o) const {
        return wanted == o.wanted && angles == o.angles && opened == o.opened && frames == o.frames &&
               produced == o.produced && best == o.best;
    }
};

}  // namespace

class MixerDemoTest : public activitytest::ActivityTest {
protected:
    MixerDemoTest() {
        timer.Set(1000);
        for (const char* name : {"scripts/activities/activities.lua", "scripts/activities/activityinitialization.lua",
                                 "level/mixer/mixer.lua"})
            Demo(name);
        QVR::Core::ClockWidget::SetCreator(&activitytest::FakeClock::Create);
    }
    ~MixerDemoTest() override { QVR::Core::UserProfiles::Destroy(); }

    void Demo(const std::string& name) {
        std::ifstream in(std::string(QVR_ASSETS_DIR) + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_FALSE(text.str().empty()) << name;
        PutFile(name, text.str());
    }

    // Sublevel 1 (the demo's "sub2") from the start to the end of its
    // statistics, in 16 ms frames of the game object's loop.
    Trace Play() {
        Trace trace;
        gametest::GameScope game;
        game->GetRandom().Seed(20261214u);
        ActivityManager& manager = game->GetActivityManager();
        manager.StartActivity(Mixer::kFactoryName, 1, nullptr);
        auto* mixer = dynamic_cast<Mixer*>(manager.GetCurrentActivity());
        EXPECT_NE(mixer, nullptr);
        if (!mixer) return trace;
        EXPECT_EQ(mixer->GetWheels().GetWheels().size(), 2u);
        for (const TString& colour : mixer->GetWheels().GetWanted()) trace.wanted.push_back(colour.CStr());
        EXPECT_EQ(trace.wanted.size(), 11u);
        EXPECT_NE(mixer->GetReminders(), nullptr);
        EXPECT_EQ(mixer->GetDurationSeconds(), 75u);
        // A minute lets the wheels turn.
        mixer->SetDuration(60);
        mixer->SetSecondsLeft(60);

        for (trace.frames = 1; trace.frames < 5000; ++trace.frames) {
            timer.Advance(16);
            mixer->Update();
            if (mixer->CheckEnd()) break;
        }
        for (WheelContainer* c : mixer->GetWheels().GetContainers()) {
            EXPECT_EQ(c->GetParent(), mixer->GetMainLayer());
            trace.angles.push_back(c->GetAngle());
        }
        trace.produced = mixer->GetProduced();
        EXPECT_EQ(mixer->GetScoreCounter().GetScore(), 0.0f);
        trace.opened = Opened();
        const int index = manager.GetMinigameIndex(Mixer::kFactoryName);
        EXPECT_NE(index, QVR::Tovereld2::GameUserData::kNoMinigame);
        trace.best = game->GetUserData().GetMinigameBestScore(index);
        return trace;
    }
};

TEST_F(MixerDemoTest, DemoSublevelTurnsItsWheelsAndRunsToTimeUpTheSameWayEachRun) {
    // A player keeps the mixer's best, wherever its place in the list is.
    ASSERT_TRUE(QVR::Core::UserProfiles::Instance().InsertUser("Ann"));
    const Trace first = Play();
    ASSERT_EQ(first.angles.size(), 2u);
    // 60 s of 16 ms frames, then the time-up and statistics steps.
    EXPECT_GT(first.frames, 3700);
    EXPECT_LT(first.frames, 3800);
    for (float angle : first.angles) EXPECT_GT(angle, 10.0f) << "the wheels turned";
    EXPECT_EQ(first.produced, 0u) << "no spoon, no bottle";
    // Result 5 stores the score (0) over the empty best (-1).
    EXPECT_EQ(first.best, 0.0f);
    const std::vector<std::string> opened = {"DoModal scripts/windows/wndmessage.lua",
                                             "DoModal scripts/windows/wndtimeup.lua",
                                             "DoModal scripts/windows/wndmixerstats.lua"};
    EXPECT_EQ(first.opened, opened);

    const Trace second = Play();
    EXPECT_TRUE(first == second);
}

TEST_F(MixerDemoTest, RewardIsSavedAsTheUserdataEvenWithoutANewBest) {
    gametest::GameScope game;
    auto& profiles = QVR::Core::UserProfiles::Instance();
    ASSERT_TRUE(profiles.InsertUser("mixer"));
    QVR::Tovereld2::GameUserData& record = game->GetUserData();
    record.highestLevel = 4;
    const int index = game->GetActivityManager().GetMinigameIndex(Mixer::kFactoryName);
    ASSERT_TRUE(record.SetMinigameBestScore(index, 100.0f));
    record.treatmentStock[0] = 80;
    // The player's items count once her record is stored.
    ASSERT_TRUE(profiles.SaveUserData(record));

    game->GetActivityManager().StartActivity(Mixer::kFactoryName, 2, nullptr);
    auto* mixer = dynamic_cast<Mixer*>(game->GetActivityManager().GetCurrentActivity());
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->GetTreatmentMultiplier(), 1.5f);
    float best = 0;
    mixer->ApplyRewards(5, &best);
    EXPECT_EQ(best, 100.0f);

    record.Reset();
    profiles.LoadUserData();
    EXPECT_EQ(record.highestLevel, 4);
    EXPECT_EQ(record.GetMinigameBestScore(index), 100.0f);
    EXPECT_EQ(record.treatmentStock[0], 80u) << "a stock the factory filled past the cap is kept";
    EXPECT_EQ(record.treatmentUnlocked[0], 1);
    EXPECT_EQ(record.treatmentUnlocked[2], 1) << "aloe from level index 4";
    EXPECT_EQ(record.treatmentUnlocked[1], 0);
}
