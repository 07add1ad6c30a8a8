#pragma once
// The demo spa level from the asset set, started headless by the activity
// manager of a stand-in game object.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "../../core/activities/ActivityTestSupport.h"
#include "fs/FileIndex.h"
#include "game/core/activities/ActivityManager.h"
#include "game/core/scripting/ScriptConstructorRegistry.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/level/LevelGame.h"
#include "game/spa/stations/StationMinigameActivity.h"
#include "graphics/TTexture.h"
#include "support/DemoLevelGame.h"
#include "support/FakeTimer.h"
#include "support/LevelConfigSnapshot.h"

class DemoLevelTest : public activitytest::ActivityTest {
protected:
    DemoLevelTest() {
        TTexture::RegisterAssetKinds();
        ScanAssetFolder(QVR_ASSETS_DIR, ".");
        QVR::Core::ScriptConstructorRegistry::Instance().ExportToLua(G);
        game.activities = std::make_unique<QVR::Core::ActivityManager>();
        QVR::Tovereld2::LevelGame::Set(&game);
    }
    ~DemoLevelTest() override {
        game.activities.reset();
        QVR::Tovereld2::LevelGame::Set(nullptr);
    }

    // The second sublevel of the first demo level, played until its opening
    // is over.
    ::testing::AssertionResult StartLevel() {
        game.activities->StartActivity("demo_spa", 1, nullptr);
        level = QVR::Core::GameCast<QVR::Tovereld2::BaseLevel>(game.activities->GetCurrentActivity());
        if (!level) return ::testing::AssertionFailure() << "no level: " << log.Text();
        for (int i = 0; i < 3; ++i) level->Update();
        if (!level->IsPlayStarted()) return ::testing::AssertionFailure() << "play never started";
        return ::testing::AssertionSuccess();
    }

    DemoLevelGame game;
    // The level's configuration script sets the kinds' shared values.
    LevelConfigSnapshot levelConfigs;
    QVR::Tovereld2::BaseLevel* level = nullptr;
};

// The same on a hand-driven clock.
class DemoLevelPlayTest : public DemoLevelTest {
protected:
    // The level goes before the clock.
    ~DemoLevelPlayTest() override { game.activities.reset(); }

    // Frames of 20 ms until the condition holds (at most 20 s of play).
    bool Play(const std::function<bool()>& done) {
        for (int i = 0; i < 1000; ++i) {
            if (done()) return true;
            timer.Advance(20);
            level->Update();
        }
        return done();
    }
    // Frames for as long as a station panel just opened takes no press: the
    // player has seen it.
    void SeePanel() {
        for (int ms = 0; ms < QVR::Tovereld2::StationMinigameActivity::kPressGuardTime; ms += 20) {
            timer.Advance(20);
            level->Update();
        }
    }

    FakeTimer timer;
};
