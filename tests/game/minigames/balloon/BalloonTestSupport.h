#pragma once
// The balloon game in tests: pictures of chosen sizes in an asset map, the
// rectangle in place of the pixel test (no renderer), a seeded generator, a
// record of its own and the crash directions it was handed.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/MersenneTwister.h"
#include "fs/TAsset.h"
#include "game/core/profiles/GameUserData.h"
#include "game/minigames/balloon/BalloonHitTest.h"
#include "game/minigames/balloon/BalloonMiniGame.h"
#include "support/RecordingTexture.h"
#include "tests/game/core/activities/ActivityTestSupport.h"

namespace balloontest {

using QVR::Tovereld2::GameUserData;

struct Size {
    unsigned w, h;
};

// The demo pictures' sizes.
inline std::map<std::string, Size> DemoSizes() {
    std::map<std::string, Size> sizes;
    const std::string t = "level/balloon/textures/";
    sizes[t + "balloon"] = {64, 88};
    sizes[t + "bird"] = {48, 32};
    for (int i = 1; i <= 3; ++i) sizes[t + "item" + std::to_string(i)] = {40, 40};
    for (int i = 0; i < 5; ++i) {
        sizes[t + "tiletop" + std::to_string(i)] = {256, 160};
        sizes[t + "tilebottom" + std::to_string(i)] = {256, 200};
    }
    return sizes;
}

inline void AddPictures(TAssetMap& assets, std::vector<RecordedDraw>* draws, const std::map<std::string, Size>& sizes) {
    for (const auto& [name, size] : sizes) assets.AddAsset(name.c_str(), RecordingTexture::Make(draws, name, size.w, size.h));
}

class TestGame : public QVR::SpaBalloon::BalloonMiniGame {
public:
    explicit TestGame(uint32_t seed = 7) { random.Seed(seed); }

    MersenneTwister& GetRandom() override { return random; }
    GameUserData* GetUserData() override { return &record; }
    int GetMinigameIndex() const override { return minigameIndex; }
    bool SaveUserData(const GameUserData& saved) override {
        savedRecords.push_back(saved);
        return true;
    }
    void OnCrash(const TVec3& direction) override {
        crashes.push_back(direction);
        BalloonMiniGame::OnCrash(direction);
    }

    MersenneTwister random;
    GameUserData record;
    int minigameIndex = 0;
    std::vector<GameUserData> savedRecords;
    std::vector<TVec3> crashes;
};

class BalloonTest : public activitytest::ActivityTest {
protected:
    BalloonTest() {
        timer.Set(10000);
        screen->GetClock().Start();
        QVR::SpaBalloon::SetHitAlphaThreshold(-1);
    }
    ~BalloonTest() override { QVR::SpaBalloon::SetHitAlphaThreshold(255); }

    void Frame(QVR::SpaBalloon::BalloonMiniGame& game, unsigned ms = 8) {
        timer.Advance(ms);
        game.Update();
    }
    // A table of the GUI script, built from Lua text.
    std::unique_ptr<TLuaTable> LuaTable(const std::string& text) {
        Gui("gTmp = " + text);
        lua_pushliteral(G, "gTmp");
        lua_rawget(G, LUA_GLOBALSINDEX);
        return std::make_unique<TLuaTable>(G);
    }

    TAssetMap assets;
    std::vector<RecordedDraw> draws;
};

}  // namespace balloontest
