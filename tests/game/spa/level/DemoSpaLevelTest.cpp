// The demo spa level from the asset set, started by the activity manager and
// played headless: its scripts build the floor (stations, staff, props) and
// the HUD, and the cheat keys take its second sublevel to a saved result.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "../../core/activities/ActivityTestSupport.h"
#include "base/MersenneTwister.h"
#include "fs/FileIndex.h"
#include "game/core/ActivityManager.h"
#include "game/core/CheatMode.h"
#include "game/core/GameUserData.h"
#include "game/core/navigation/NavGraph.h"
#include "game/core/ScriptConstructorRegistry.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/level/LevelGame.h"
#include "graphics/TTexture.h"

using namespace QVR::Tovereld2;
using QVR::Core::CheatMode;

namespace {

class Game : public LevelGame {
public:
    QVR::Core::ActivityManager* GetActivityManager() override { return activities.get(); }
    GameUserData* GetUserData() override { return &record; }
    MersenneTwister* GetRandom() override { return &random; }
    QVR::Core::BGMManager* GetMusic() override { return nullptr; }
    void StoreUserData() override { ++stores; }
    void SubmitHighScore(float) override {}

    std::unique_ptr<QVR::Core::ActivityManager> activities;
    GameUserData record;
    MersenneTwister random;
    int stores = 0;
};

class DemoSpaLevelTest : public activitytest::ActivityTest {
protected:
    DemoSpaLevelTest() {
        TTexture::RegisterAssetKinds();
        ScanAssetFolder(QVR_ASSETS_DIR, ".");
        QVR::Core::ScriptConstructorRegistry::Instance().ExportToLua(G);
        game.activities = std::make_unique<QVR::Core::ActivityManager>();
        LevelGame::Set(&game);
        CheatMode::Instance().SetAvailable(true);
        if (!CheatMode::Instance().IsActive()) CheatMode::Instance().Toggle();
    }
    ~DemoSpaLevelTest() override {
        if (CheatMode::Instance().IsActive()) CheatMode::Instance().Toggle();
        CheatMode::Instance().SetAvailable(false);
        game.activities.reset();
        LevelGame::Set(nullptr);
    }
    Game game;
};

TEST_F(DemoSpaLevelTest, TheSecondSublevelBuildsItsFloorAndPlaysToASavedResult) {
    ASSERT_EQ(game.activities->GetLevelKeyCount(), 10) << log.Text();
    game.activities->StartActivity("demo_spa", 1, nullptr);
    auto* level = QVR::Core::GameCast<BaseLevel>(game.activities->GetCurrentActivity());
    ASSERT_NE(level, nullptr) << log.Text();
    EXPECT_EQ(level->GetNavigationGraph().GetNodeCount(), 33);
    // The floor scripts made the stations, the staff and the props.
    EXPECT_GE(level->GetRegistry().GetStations().size(), 8u);
    EXPECT_NE(level->GetRegistry().GetVeza(), nullptr);
    EXPECT_NE(level->GetRegistry().GetJanitor(), nullptr);
    EXPECT_NE(level->GetRegistry().GetCashRegister(), nullptr);
    EXPECT_EQ(level->GetRegistry().GetJacuzziBottles().size(), 3u);
    // The HUD of the configuration script.
    EXPECT_NE(level->GetMoneyBar(), nullptr);
    EXPECT_NE(level->GetGreenBar(), nullptr);
    // Level 0's second sublevel shows no evidence holes.
    EXPECT_TRUE(level->GetEvidenceHoles().empty());

    for (int i = 0; i < 3; ++i) level->Update();
    EXPECT_TRUE(level->IsPlayStarted());
    level->OnKey('P', 0);
    level->OnKey('R', 0);
    level->OnKey('X', 0);
    bool ended = false;
    for (int i = 0; i < 20 && !ended; ++i) {
        level->Update();
        level->Draw();
        ended = level->CheckEnd();
    }
    ASSERT_TRUE(ended);
    // Money 100 of 60/120 and the green target 10 met: passed with green.
    EXPECT_EQ(game.record.GetSublevelState(0, 1), 7);
    EXPECT_EQ(game.record.GetSublevelState(0, 2), 1);
    EXPECT_FLOAT_EQ(game.record.bestScore[0][1], 100.0f);
    EXPECT_GE(game.stores, 1);
}

}  // namespace
