// The treatment factory started by name through the game object on the demo
// set's tables and played sublevel: start message, a ramp and a belt laid by
// the player, a basket filled, time up, statistics with result 5, the
// treatment stock and its flag in the game's record, and the way back to the
// level selector; twice, the same way.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/TPlatform.h"
#include "fs/TAsset.h"
#include "game/core/activities/ActivityManager.h"
#include "game/core/activities/ScoreCounter.h"
#include "game/core/object/BaseGame.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/minigames/spatreatmentfactory/TreatmentFactoryMiniGame.h"
#include "support/GameTestSupport.h"
#include "support/RecordingTexture.h"
#include "tests/game/core/activities/ActivityTestSupport.h"

using namespace QVR::SpaTreatmentFactory;
using QVR::Core::GameCast;

namespace {

// Plays one factory sublevel from its start by class name to the windows after time up, and
// collects the outcome in a GameRun so that two runs compare as a whole. Play puts scripts and
// recorded pictures in place, opens a game scope with a fixed random seed, starts the activity,
// lays two pieces with the mouse and steps frames until a screen transition starts. It reads the
// record while the scope is alive and runs the transition's callback last, after which no activity
// is current. The frame count is compared too, so both runs must end on the same frame.
struct GameRun {
    std::vector<std::string> opened;
    int frames = 0;
    float score = 0.0f;
    uint32_t chocolateStock = 0;
    int32_t chocolateFlag = 0;
    float best = 0.0f;
    bool operator==(const GameRun& o) const {
        return opened == o.opened && frames == o.frames && score == o.score && chocolateStock == o.chocolateStock &&
               chocolateFlag == o.chocolateFlag && best == o.best;
    }
};

}  // namespace

class FactoryGameTest : public activitytest::ActivityTest {
protected:
    // A player of its own: the factory's best is kept per player.
    FactoryGameTest() {
        TPlatform::SetConfig("encryptionkey", "wjqkvmzrKPTF");
        TPlatform::SetConfig("installkey", "/games/spa");
        EXPECT_TRUE(QVR::Core::UserProfiles::Instance().InsertUser("Ann"));
    }
    // Profiles and configuration are reached through static calls and outlive the fixture, so they
    // are cleared here or the next test would find them.
    ~FactoryGameTest() override {
        QVR::Core::UserProfiles::Destroy();
        TPlatform::ClearConfig();
    }

    // A failed ASSERT leaves only this helper: Play goes on, and the test is marked as failed.
    void Demo(const std::string& name) {
        // Opened as binary so that line endings reach the script loader unchanged.
        std::ifstream in(std::string(QVR_ASSETS_DIR) + "/" + name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        // The empty braces make a default iterator, which stands for the end of the stream, so the
        // whole file is read.
        PutFile(name, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    void Picture(const std::string& name, unsigned w, unsigned h) {
        assets.AddAsset(name.c_str(), RecordingTexture::Make(&pictures, name, w, h));
    }

    GameRun Play() {
        GameRun out;
        for (const char* file : {"scripts/activities/activities.lua", "scripts/activities/activityinitialization.lua",
                                 "level/treatmentfactory/treatmentfactory2.lua"})
            Demo(file);
        const std::string t = "level/treatmentfactory/textures/";
        for (int i = 0; i < 3; ++i) {
            Picture(t + "ingredient" + std::to_string(i), 12, 12);
            Picture(t + "generator" + std::to_string(i), 64, 64);
            Picture(t + "bottle" + std::to_string(i), 120, 90);
        }
        Picture(t + "basket", 120, 90);
        Picture(t + "box_treatment", 40, 40);
        Picture(t + "ramp", 150, 50);
        Picture(t + "stock_ramps", 64, 64);
        Picture(t + "stock_belts", 64, 64);

        // Declared before the scope and so destroyed after it: the fake is still there while the
        // game is torn down.
        gametest::FakeScreenTransitions transitions;
        gametest::GameScope scope;
        // Seeded before the activity starts, so that random draws made during its setup repeat as
        // well.
        scope->GetRandom().Seed(5489u);
        timer.Set(1000);
        // The answer is ignored here. The list taken after the run is compared as a whole, so
        // windows from before this point must not be in it.
        Opened();
        scope->GetActivityManager().StartActivity("TreatmentFactoryMiniGame", 1, &assets);
        auto* game = GameCast<TreatmentFactoryMiniGame>(scope->GetCurrentActivity());
        EXPECT_NE(game, nullptr);
        // EXPECT does not stop the function, and ASSERT cannot be used in one that returns a
        // value, so this return keeps a null game from being used below.
        if (!game) return out;
        EXPECT_EQ(game->GetDurationSeconds(), 75u) << "the minigame base's round";
        // A minute fills baskets.
        game->SetDuration(60);
        // The time left is set along with the duration, so that the round really has 60 seconds to
        // run.
        game->SetSecondsLeft(60);
        const int index = scope->GetActivityManager().GetMinigameIndex(TreatmentFactoryMiniGame::kClassName);
        EXPECT_NE(index, QVR::Tovereld2::GameUserData::kNoMinigame);
        // Two updates, 16 ms on the clock, are enough for play to have started; the pieces are
        // laid only after that.
        for (int i = 0; i < 2; ++i) {
            scope->Update();
            timer.Advance(8);
        }
        EXPECT_TRUE(game->IsPlayStarted());
        // The player lays a ramp and a belt from the tray.
        const TPoint moves[2][2] = {{{150, 720}, {240, 300}}, {{60, 720}, {320, 460}}};
        for (const auto& m : moves) {
            // A piece is pressed, dragged and released, with one frame between the move and the
            // release, so the game updates once while the piece is held at its target.
            game->OnMouseDown(m[0]);
            game->OnMouseMove(m[1]);
            scope->Update();
            timer.Advance(8);
            game->OnMouseUp(m[1]);
        }
        // Ends at the first transition. The limit of 9000 frames is 72 seconds of game clock, more
        // than the 60 second round, and keeps a round that never finishes from hanging the test.
        while (transitions.started.empty() && out.frames < 9000) {
            scope->Update();
            timer.Advance(8);
            ++out.frames;
            // Leaves before the score is read, so the score kept is the one of the last frame
            // before the transition, while the frame count includes the frame that started it.
            if (!transitions.started.empty()) break;
            out.score = game->GetScoreCounter().GetScore();
        }
        out.opened = Opened();
        const auto& record = scope->GetUserData();
        // Copies four raw bytes, whatever their alignment. The offsets count from the start of the
        // record's data, so a change in its layout has to be followed here.
        std::memcpy(&out.chocolateStock, reinterpret_cast<const uint8_t*>(record.Data()) + 452, 4);
        std::memcpy(&out.chocolateFlag, reinterpret_cast<const uint8_t*>(record.Data()) + 468, 4);
        out.best = record.GetMinigameBestScore(index);
        EXPECT_EQ(transitions.started, std::vector<std::string>{"swap wndlevelselectorx.lua"});
        // The callback is run by hand to complete the change of screen; the check after it shows
        // that the activity has been let go.
        EXPECT_TRUE(transitions.RunCallback());
        EXPECT_EQ(scope->GetCurrentActivity(), nullptr);
        return out;
    }

    TAssetMap assets;
    std::vector<RecordedDraw> pictures;
};

TEST_F(FactoryGameTest, PlaysToTimeUpAndPaysTheTreatmentsIntoTheRecord) {
    const GameRun first = Play();
    EXPECT_EQ(first.opened, (std::vector<std::string>{"DoModal scripts/windows/wndmessage.lua",
                                                      "DoModal scripts/windows/wndtimeup.lua",
                                                      "DoModal scripts/windows/wndtreatmentfactorystats.lua"}));
    EXPECT_GE(first.score, 1.0f);
    EXPECT_EQ(first.chocolateStock, 1u);
    EXPECT_EQ(first.chocolateFlag, 1);
    EXPECT_EQ(first.best, first.score) << "the factory's best-score slot";
    // The same fixture and player serve again, so the outcome must not depend on what the first
    // run left behind.
    const GameRun second = Play();
    EXPECT_TRUE(first == second);
}
