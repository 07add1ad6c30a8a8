// The demo's first meditation sublevel, started by the game object's
// activity manager on a generator with a fixed seed, in 8 ms frames, with
// a click on a stressing thought every few frames: the relaxation reaches
// the minimum before the time is up and the rewards are saved.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/TPlatform.h"
#include "fs/TPrefs.h"
#include "game/core/activities/ActivityManager.h"
#include "game/core/activities/ScoreCounter.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/minigames/meditation/MeditationMiniGame.h"
#include "game/minigames/meditation/RelaxingThought.h"
#include "game/minigames/meditation/StressingThought.h"
#include "game/minigames/meditation/ThoughtManager.h"
#include "support/GameTestSupport.h"
#include "support/VfsFixture.h"
#include "tests/game/minigames/meditation/MeditationTestSupport.h"

using namespace QVR::SpaMeditation;
using namespace meditationtest;

namespace {

struct Outcome {
    int frames = 0;
    int clicks = 0;
    float score = 0;
    int destroyed = 0;
    bool early = false;
    int index = -1;  // the meditation's place in the minigame list
    GameUserData saved;
};

class MeditationPlayThroughTest : public MeditationTest {
protected:
    MeditationPlayThroughTest() {
        TPlatform::SetConfig("encryptionkey", "wjqkvmzrKPTF");
        TPlatform::SetConfig("installkey", "/games/spa");
        const std::string t = "level/meditation/texture/";
        for (const std::string& file :
             {std::string("scripts/activities/activities.lua"), std::string("scripts/activities/activityinitialization.lua"),
              t + "relaxing_dying_particle.lua", t + "dust.lua", t + "veza.xml", t + "relaxing.xml", t + "stressing.xml"})
            PutFile(file, vfstest::AssetText(file));
        for (const char* picture : {"veza", "relaxing", "stressing", "shadow", "relaxing_sun", "relaxing_leaf",
                                    "stressing_bolt", "stressing_cloud", "relaxing_particle", "wrong_particle", "dust"})
            PutFile(t + picture + ".png", vfstest::AssetText(t + picture + ".png"));
        PutFile("level/meditation/meditation.lua",
                activitytest::WithoutHudCalls(vfstest::AssetText("level/meditation/meditation.lua")));
        for (const char* name : {"veza.xml", "relaxing.xml", "stressing.xml"})
            assets.AddAsset((t + name).c_str(), TAnimatedTexture::Get((t + name).c_str()));
        for (const char* name : {"shadow", "relaxing_sun", "relaxing_leaf", "stressing_bolt", "stressing_cloud"})
            assets.AddAsset((t + name).c_str());
    }
    ~MeditationPlayThroughTest() override {
        QVR::Core::UserProfiles::Destroy();
        TPlatform::ClearConfig();
    }

    Outcome Play() {
        ResetSingletons();
        Outcome out;
        gametest::GameScope scope;
        scope->GetRandom().Seed(55);
        QVR::Core::ActivityManager& manager = scope->GetActivityManager();
        manager.StartActivity(MeditationMiniGame::kClassName, 0, &assets);
        auto* game = dynamic_cast<MeditationMiniGame*>(manager.GetCurrentActivity());
        EXPECT_NE(game, nullptr);
        if (!game) return out;
        EXPECT_NE(game->GetHeroine(), nullptr);
        EXPECT_EQ(game->GetScoreCounter().GetMinimumScore(), 60.0f);
        // The demo's round is short: a minute gives the minimum room to come early.
        game->SetDuration(60);
        game->SetSecondsLeft(60);
        for (bool ended = false; !ended && out.frames < 20000; ++out.frames) {
            timer.Advance(8);
            // Two clicks on a relaxing thought destroy it (and cost its penalty).
            if (out.frames == 300 || out.frames == 312) {
                for (BaseRelaxingThought* r : game->GetThoughtManager().GetRelaxing()) {
                    if (!r->IsInputEnabled()) continue;
                    const TVec3 p = r->GetBody()->GetWorldTransform().matrix[2];
                    game->OnMouseDown(TPoint{static_cast<int>(p.x), static_cast<int>(p.y)});
                    break;
                }
            }
            if (out.frames % 12 == 0) {
                for (StressingThought* s : game->GetThoughtManager().GetStressing()) {
                    if (!s->IsInputEnabled()) continue;
                    const TVec3 p = s->GetPosition();
                    game->OnMouseDown(TPoint{static_cast<int>(p.x), static_cast<int>(p.y)});
                    ++out.clicks;
                    break;
                }
            }
            game->Update();
            if (game->IsGameOver() && game->GetSecondsLeft() > 0) out.early = true;
            ended = game->CheckEnd();
        }
        out.score = game->GetScoreCounter().GetScore();
        out.destroyed = game->GetDestroyedCount();
        out.index = manager.GetMinigameIndex(MeditationMiniGame::kClassName);
        EXPECT_EQ(Opened(), (std::vector<std::string>{"DoModal scripts/windows/wndstoryactivity.lua",
                                                      "DoModal scripts/windows/wndmessage.lua",
                                                      "DoModal scripts/windows/wndtimeup.lua",
                                                      "DoModal scripts/windows/wndmeditationstats.lua"}));
        std::vector<uint8_t> stored(GameUserData::kSize);
        EXPECT_EQ(TPrefs(false).GetBinary("userdata", stored.data(), static_cast<int>(stored.size()), 0), 0);
        out.saved.Load(stored.data(), stored.size());
        EXPECT_EQ(std::memcmp(out.saved.Data(), scope->GetUserData().Data(), GameUserData::kSize), 0);
        manager.PopActivity();
        return out;
    }

    TAssetMap assets;
};

}  // namespace

TEST_F(MeditationPlayThroughTest, TheDemoSublevelReachesItsMinimumEarlyTheSameWayTwice) {
    ASSERT_TRUE(QVR::Core::UserProfiles::Instance().InsertUser("Ann"));
    const Outcome a = Play();
    EXPECT_TRUE(a.early);
    // About eight seconds of the minute: four caught stressing thoughts
    // (the first one on the ground scores nothing) and one destroyed
    // relaxing thought.
    EXPECT_EQ(a.frames, 1155);
    EXPECT_EQ(a.clicks, 8);
    EXPECT_EQ(a.score, 4.0f);
    EXPECT_EQ(a.destroyed, 1);
    const auto* bytes = static_cast<const uint8_t*>(a.saved.Data());
    EXPECT_EQ(bytes[912] | (bytes[913] << 8), 20) << "sub1 marks its flag";
    EXPECT_EQ(bytes[914], 1);
    EXPECT_EQ(bytes[915] + bytes[916], 0);
    // The best at the meditation's place in the minigame list (the record's
    // own places or the player's item after them).
    ASSERT_GE(a.index, 0);
    EXPECT_EQ(a.saved.GetMinigameBestScore(a.index), a.score);

    const Outcome b = Play();
    EXPECT_EQ(b.frames, a.frames);
    EXPECT_EQ(b.clicks, a.clicks);
    EXPECT_EQ(b.score, a.score);
    EXPECT_EQ(b.destroyed, a.destroyed);
    EXPECT_EQ(std::memcmp(b.saved.Data(), a.saved.Data(), GameUserData::kSize), 0);
}
