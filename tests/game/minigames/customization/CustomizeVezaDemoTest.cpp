// The demo dress-up screen started by name: its level script builds the
// figure and one icon per garment of level/vezasclothes.lua, every picture
// its asset list names exists, and the screen starts dressed and described.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fs/TAsset.h"
#include "game/core/activities/ActivityManager.h"
#include "game/core/profiles/GameUserData.h"
#include "game/minigames/customization/CustomizableVeza.h"
#include "game/minigames/customization/CustomizeVezaGame.h"
#include "game/minigames/customization/Garment.h"
#include "graphics/TDeviceTextureData.h"
#include "graphics/TTexture.h"
#include "script/TLuaBinding.h"
#include "support/GameTestSupport.h"
#include "support/VfsFixture.h"
#include "tests/game/core/activities/ActivityTestSupport.h"

using namespace QVR::CustomizationMiniGame;

namespace {

class DressUpDemoTest : public activitytest::ActivityTest {
protected:
    DressUpDemoTest() {
        TDeviceTextureData::Install();
        TTexture::RegisterAssetKinds();
        for (const char* file : {"scripts/activities/activities.lua", "scripts/activities/activityinitialization.lua",
                                 "level/vezasclothes.lua", "level/customization/customization.lua",
                                 "level/customization/customization_asset.lua"})
            PutFile(file, vfstest::AssetText(file));
        TLuaBindings::Function(G, "Garment", &Garment::Construct);
        TLuaBindings::Function(G, "CustomizableVeza", &CustomizableVeza::Construct);
        // The asset list's pictures, as the loading window would hold them.
        Gui("gPictures = {} function LoadAssetsFromScript(t) for _, p in t.pictures do table.insert(gPictures, p) end end");
        Gui(vfstest::AssetText("level/customization/customization_asset.lua"));
        for (const std::string& picture : GuiListEntries("gPictures")) {
            pictures.push_back(picture);
            const std::string png = vfstest::AssetText(picture + ".png");
            if (png.empty()) continue;
            PutFile(picture + ".png", png);
            assets.AddAsset(picture.c_str());
        }
    }
    ~DressUpDemoTest() override { SetTextureDataFactory(nullptr); }
    std::vector<std::string> pictures;
    TAssetMap assets;
};

TEST_F(DressUpDemoTest, TheLevelScriptMatchesTheGarmentListAndEveryPictureExists) {
    EXPECT_EQ(pictures.size(), 2u + 17u * 4u);
    for (const std::string& picture : pictures) EXPECT_FALSE(vfstest::AssetText(picture + ".png").empty()) << picture;

    gametest::GameScope scope;
    QVR::Tovereld2::GameUserData& record = scope->GetUserData();
    record.UnlockGarment(9);
    QVR::Core::ActivityManager& manager = scope->GetActivityManager();
    manager.StartActivity("CustomizeVezaGame", 0, &assets);
    auto* game = dynamic_cast<CustomizeVezaGame*>(manager.GetCurrentActivity());
    ASSERT_NE(game, nullptr);

    const QVR::Core::GarmentList& list = game->GetGarmentList();
    ASSERT_EQ(list.GetCount(), 17);
    const std::vector<Garment*> icons = game->GetGarments();
    ASSERT_EQ(icons.size(), 17u);
    for (int id = 0; id < 17; ++id) {
        const QVR::Core::GarmentRecord* wanted = list.At(id);
        ASSERT_NE(wanted, nullptr);
        EXPECT_EQ(icons[id]->GetId(), id);
        EXPECT_STREQ(icons[id]->GetTextureName().CStr(), wanted->GetTextureName().CStr()) << id;
        EXPECT_EQ(icons[id]->GetType(), wanted->GetType()) << id;
        EXPECT_EQ(icons[id]->IsDefault(), wanted->IsDefault()) << id;
        EXPECT_NE(icons[id]->GetSprite()->GetTexture(), nullptr) << id;
    }

    // A fresh player: the defaults on, the newly unlocked garment marked,
    // the garment at the reset last-unlocked id (13) described.
    CustomizableVeza* figure = game->GetFigure();
    ASSERT_NE(figure, nullptr);
    ASSERT_NE(figure->GetPants(), nullptr);
    ASSERT_NE(figure->GetShirt(), nullptr);
    ASSERT_NE(figure->GetShoes(), nullptr);
    EXPECT_STREQ(figure->GetPants()->GetTextureName().CStr(), "linen_pants");
    EXPECT_STREQ(figure->GetShirt()->GetTextureName().CStr(), "linen_shirt");
    EXPECT_STREQ(figure->GetShoes()->GetTextureName().CStr(), "sandals");
    EXPECT_EQ(figure->GetRobe(), nullptr);
    EXPECT_TRUE(icons[9]->IsNewlyUnlocked());
    EXPECT_EQ(record.garmentSeen[9], 1);
    EXPECT_EQ(record.newGarmentPending, 0);
    EXPECT_EQ(game->GetDescriptionPanel()->GetSprite()->GetTexture(),
              game->GetTexture("level/customization/texture/silk_pants_desc"));

    // Where the locked garments are won, as the levels' tables say: the
    // first level's days give five, the last days of the second to eighth
    // levels seven more; the defaults come from no day.
    const std::map<int, std::pair<int, int>> won = {
        {9, {0, 0}},  {10, {0, 1}}, {8, {0, 2}},  {11, {0, 3}}, {5, {0, 4}},  {13, {1, 4}},
        {12, {2, 4}}, {14, {3, 4}}, {6, {4, 4}},  {15, {5, 4}}, {7, {6, 4}},  {16, {7, 4}},
    };
    for (int id = 0; id < 17; ++id) {
        int level = -1, day = -1;
        const bool found = game->FindWinningDay(id, &level, &day);
        const auto it = won.find(id);
        EXPECT_EQ(found, it != won.end()) << id;
        if (found && it != won.end()) {
            EXPECT_EQ(std::make_pair(level, day), it->second) << id;
        }
        EXPECT_EQ(found, !icons[id]->IsDefault()) << id << ": every garment not given by default is won on a day";
    }

    // Dressed in the newly unlocked shoes and a robe, saved for the spa.
    figure->Wear(icons[9]);
    figure->Wear(icons[8]);
    Gui("Save()");
    for (int id = 0; id < 17; ++id) EXPECT_EQ(record.garmentWorn[id], id == 8 || id == 9 ? 1 : 0) << id;
    // Close: the game object fades back to the level selector.
    gametest::FakeScreenTransitions transitions;
    scope->Update();
    EXPECT_TRUE(transitions.started.empty());
    Gui("Close()");
    scope->Update();
    EXPECT_EQ(transitions.started, (std::vector<std::string>{"swap wndlevelselectorx.lua"}));
    manager.PopActivity();
}

}  // namespace
