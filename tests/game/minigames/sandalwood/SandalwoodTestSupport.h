#pragma once
// Sandalwood garden tests: the activity with pictures of the demo sizes in
// memory, a seeded generator and its own progress record; a fixture over
// the activity tests' window manager that resets the products' shared
// acceleration.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/MersenneTwister.h"
#include "game/core/entities/EntityMessage.h"
#include "game/core/profiles/GameUserData.h"
#include "game/minigames/sandalwood/Basket.h"
#include "game/minigames/sandalwood/GardenerVeza.h"
#include "game/minigames/sandalwood/Mentor.h"
#include "game/minigames/sandalwood/Sandalwood.h"
#include "game/minigames/sandalwood/TreeProduct.h"
#include "graphics/TAnimatedTexture.h"
#include "support/EncodedPng.h"
#include "support/LogCapture.h"
#include "support/RecordingTexture.h"
#include "support/VfsFixture.h"
#include "tests/game/core/activities/ActivityTestSupport.h"

namespace sandalwoodtest {

using namespace QVR::SandalwoodMinigame;
using QVR::Tovereld2::GameUserData;

inline const std::string kFolder = "level/sandalwood/texture/";

// Every captured log line, one text.
inline std::string LogText() {
    std::string out;
    for (const std::string& line : CapturedLog()) out += line + "\n";
    return out;
}

class TestGarden : public Sandalwood {
public:
    explicit TestGarden(uint32_t seed = 7) { random.Seed(seed); }

    // Every garden picture exists: products and icons 32 pixels square,
    // the basket and the shadow at the demo's sizes.
    std::shared_ptr<TTexture> FindTexture(const TString& name) override {
        const std::string key = name.CStr();
        if (key.rfind(kFolder, 0) != 0 || missing) return nullptr;
        auto it = textures.find(key);
        if (it != textures.end()) return it->second;
        unsigned w = 32, h = 32;
        if (key == kFolder + "basquet_front") w = 52, h = 24;
        if (key == kFolder + "basquet_back") w = 52, h = 30;
        if (key == kFolder + "shadow") w = 48, h = 12;
        return textures[key] = RecordingTexture::Make(&draws, key, w, h);
    }
    std::shared_ptr<TAnimatedTexture> FindAnimatedTexture(const TString&) override { return animation; }
    MersenneTwister& GetRandom() override { return random; }
    GameUserData* GetUserData() override { return &record; }
    int GetMinigameIndex() const override { return minigameIndex; }
    bool SaveUserData(const GameUserData& saved) override {
        savedRecords.push_back(saved);
        return true;
    }

    // A uniform draw as the garden makes it, from a copy of the generator.
    static float Uniform(MersenneTwister& g) {
        return static_cast<float>(static_cast<double>(g.RandomUInt32()) * 2.3283063671497593e-10);
    }

    std::vector<RecordedDraw> draws;
    std::map<std::string, std::shared_ptr<TTexture>> textures;
    std::shared_ptr<TAnimatedTexture> animation;
    bool missing = false;
    MersenneTwister random;
    GameUserData record;
    int minigameIndex = 1;
    std::vector<GameUserData> savedRecords;
};

class SandalwoodTest : public activitytest::ActivityTest {
protected:
    SandalwoodTest() {
        timer.Set(10000);
        screen->GetClock().Start();
        ClearCapturedLog();
        TreeProduct::Acceleration = TVec3();
    }
    ~SandalwoodTest() override { TreeProduct::Acceleration = TVec3(); }

    // The demo's animation (and particle) scripts in the file system.
    void PutDemoFile(const std::string& name) {
        const std::string text = vfstest::ReadFile(std::string(QVR_ASSETS_DIR) + "/" + name);
        ASSERT_FALSE(text.empty()) << name;
        PutFile(name, text);
    }
    // A mentor of the garden with rows of min to max - 1 commands.
    static Mentor* MakeMentor(Sandalwood& game, int max, int min) {
        auto* mentor = new Mentor(&game);
        mentor->SetCommandSize(max, min);
        mentor->NewCommandSet();
        return mentor;
    }
    // A mentor whose row is exactly these commands, already entered.
    static Mentor* MentorWithRow(Sandalwood& game, const std::vector<ProductPick>& row) {
        Mentor* mentor = MakeMentor(game, 1, 1);
        mentor->SetCommands(row);
        mentor->Update();
        EXPECT_FALSE(mentor->IsEntering());
        return mentor;
    }
    // A product of the kind and variant at (x, y), caught or not.
    static TreeProduct* MakeProduct(Sandalwood& game, int kind, int variant, float x = 100, float y = 100) {
        const TVec3 at(x, y, 1);
        if (kind == kLeaf) return new Leaf(&game, variant, at, 0, 0, TVec3());
        if (kind == kFlower) return new Flower(&game, variant, TVec3(), at);
        return new Fruit(&game, variant, TVec3(), at);
    }
    static void Catch(Mentor& mentor, QVR::Core::Entity* product) {
        QVR::Core::EntityMessage message;
        message.message = Mentor::kCatchMessage;
        message.extra = reinterpret_cast<intptr_t>(product);
        message.receiver = &mentor;
        EXPECT_FALSE(mentor.HandleMessage(message));
    }
};

}  // namespace sandalwoodtest
