// The upgrade shop over a stand-in of the demo level: the demo catalogue's
// offers, prices and sounds, what a purchase changes and stores, what the
// shop leaves in the level when it closes, and the record kept through a
// failed save or damaged flags.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "base/TPlatform.h"
#include "game/core/entities/Entity.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/core/scripting/GuiScript.h"
#include "game/spa/upgrades/ShopLevel.h"
#include "game/spa/upgrades/UpgradeActivity.h"
#include "game/spa/upgrades/UpgradeRegistry.h"
#include "game/spa/upgrades/WndUpgradeActivity.h"
#include "graphics/TSprite.h"
#include "sound/TSoundManager.h"
#include "sound/virtual/VirtualAudioDevice.h"
#include "support/GameTestSupport.h"
#include "support/RecordingTexture.h"
#include "support/ScriptTestSupport.h"
#include "support/VfsFixture.h"
#include "tests/game/spa/upgrades/ShopTestCatalogue.h"

using QVR::Core::Entity;
using QVR::Core::UserProfiles;
using QVR::Tovereld2::GameUserData;
using QVR::Tovereld2::ShopLevel;
using QVR::Tovereld2::UpgradeActivity;
using QVR::Tovereld2::UpgradeRegistry;

namespace {

using namespace shoptest;

// The demo level as the shop sees it: its floor entities in the main layer
// of a plain activity.
class DemoLevel : public ShopLevel {
public:
    // State 0 puts a station in place from the start and -1 marks one still for sale. The heroine
    // and janitor are ordinary entities here, because GetHeroine and GetJanitor look them up by
    // these two names.
    DemoLevel() {
        Add("veza", 0);
        Add("janitor", 0);
        Add("angelcaller1", -1);  // placed for sale
        Add("shower1", 0);
        Add("shiatsumat1", 0);
        Add("radio1", 0);
    }
    // A destructor's body runs before its members are destroyed, so entities taken out during the
    // test are flushed, then deleted, while the activity still exists.
    ~DemoLevel() override {
        activity.FlushRemovedEntities();
        activity.DeleteRemovedEntities();
    }
    // The entity goes to the activity with a bare new. The returned pointer only serves further
    // setup, such as SetEcoLevel(1) on a second mat.
    Entity* Add(const char* name, int state) {
        auto* entity = new Entity(TSprite::Create(0));
        entity->SetName(name);
        entity->SetUpgradeState(state);
        activity.AddEntity(entity);
        return entity;
    }
    // The lookup runs afresh at each call and gives null once an entity has left the layer, which
    // is how the exit tests see a station go.
    Entity* Find(const char* name) {
        return gametest::FindOnMainLayer(activity, name);
    }

    QVR::Core::BaseActivity& GetLevelActivity() override { return activity; }
    Entity* GetHeroine() override { return Find("veza"); }
    Entity* GetJanitor() override { return Find("janitor"); }
    // The HUD calls are counted rather than flagged, so a test can tell one call from two.
    void DimHud() override { ++dims; }
    void RestoreHud() override { ++restores; }
    void SetUpgradeScreenOpen(bool open) override { shopOpen = open; }
    void SetWorkersColor(const TVec4&) override {}
    int GetHudDockHeight() override { return 100; }
    // Read from a field at each call, so a test can change the recommendation while the shop is
    // open and see the next status follow it.
    uint16_t GetRecommendedEcoStations() override { return recommendedEco; }
    TString GetPurchaseHint() override { return "shop_hint_first"; }

    gametest::RecordingActivity activity;
    int dims = 0, restores = 0;
    bool shopOpen = false;
    uint16_t recommendedEco = 1;
};

class UpgradeShopTest : public ScriptTest {
protected:
    // The body runs before any test body, so extraCatalogue is still empty when the script is
    // written below. A test that fills it has to write the file and load the registry again.
    UpgradeShopTest() {
        TPlatform::SetConfig("encryptionkey", "wjqkvmzrKPTF");
        TPlatform::SetConfig("installkey", "/games/spa");
        sound = std::make_unique<TSoundManager>(std::make_unique<VirtualAudioDevice>(1024), false);
        EXPECT_TRUE(sound->Init());
        QVR::Core::SetGuiScriptOverride(script);
        game = std::make_unique<gametest::GameScope>();
        UserProfiles::Instance().InsertUser("Ann");
        PutFile(UpgradeRegistry::kScript, DemoCatalogue() + extraCatalogue);
        EXPECT_TRUE(UpgradeRegistry::Instance().Load()) << log.Text();
        // Enough for the longest run of purchases here: the price test spends 60 + 100 + 0 + 0 +
        // 80 = 240 of it.
        Record().cash = 500.0f;
    }
    // The shop was built on *level, so it goes first. The profiles, registry, script override and
    // configuration are global and outlive the fixture, so they are reset by hand or the next test
    // would start with this one's state.
    ~UpgradeShopTest() override {
        shop.reset();
        level.reset();
        game.reset();
        UserProfiles::Destroy();
        UpgradeRegistry::Instance().Clear();
        QVR::Core::SetGuiScriptOverride(nullptr);
        sound.reset();
        TPlatform::ClearConfig();
    }

    // A reference to the live record: assigning through it replaces the player's whole progress in
    // place, which Stored and the restart test rely on.
    GameUserData& Record() { return (*game)->GetUserData(); }
    // A shop at the demo's second sublevel over a fresh level, started.
    UpgradeActivity& OpenShop(int levelIndex = 0, int sublevel = 1) {
        // The old shop refers to the old level, so it is destroyed before that level is replaced.
        // Bought upgrades are applied before the new shop exists, so that Start already meets each
        // station in its bought state.
        shop.reset();
        level = std::make_unique<DemoLevel>();
        QVR::Tovereld2::ApplyBoughtUpgrades(level->activity);
        shop = std::make_unique<UpgradeActivity>(*level, levelIndex, sublevel);
        shop->Start();
        return *shop;
    }
    // Opening selects the entity and previews its upgrade, then the variation is set: -1 for none,
    // 0 for tech, 1 for eco. False means either that nothing is on offer or that the purchase was
    // refused; after a refusal the preview is still on.
    bool Buy(const char* name, int variation = -1) {
        if (!shop->OpenEntity(level->Find(name))) return false;
        shop->SetChosenVariation(variation);
        return shop->PurchaseSelectedItem();
    }
    // The record as stored for the player, read back by a fresh profile store.
    GameUserData Stored() {
        // The live record belongs to the game, so it survives the profile store's end and can be
        // copied afterwards. Loading overwrites it with what the file holds; that is copied out,
        // and the live values are put back so the test can go on unchanged.
        UserProfiles::Destroy();
        GameUserData saved = Record();
        UserProfiles::Instance().LoadUserData();
        GameUserData stored = Record();
        Record() = saved;
        return stored;
    }

    std::string extraCatalogue;
    std::unique_ptr<TSoundManager> sound;
    std::unique_ptr<gametest::GameScope> game;
    std::unique_ptr<DemoLevel> level;
    std::unique_ptr<UpgradeActivity> shop;
};

TEST_F(UpgradeShopTest, TheDemoSublevelOffersItsStationsAndDimsTheRest) {
    UpgradeActivity& s = OpenShop();
    std::vector<std::string> offered;
    for (Entity* entity : s.GetOfferedEntities()) offered.push_back(entity->GetName().CStr());
    EXPECT_EQ(offered, (std::vector<std::string>{"angelcaller1", "shower1", "shiatsumat1"}));
    ASSERT_EQ(s.GetEntitiesWithoutOffer().size(), 1u);
    EXPECT_EQ(s.GetEntitiesWithoutOffer()[0]->GetName(), TString("radio1"));
    EXPECT_FALSE(level->Find("veza")->IsSpriteVisible());
    EXPECT_FALSE(level->Find("janitor")->IsSpriteVisible());
    EXPECT_EQ(level->dims, 1);
    EXPECT_TRUE(level->shopOpen);
    // Both indices count from 0, so (0, 1) is the first level's second sublevel, the one OpenShop
    // uses by default.
    EXPECT_TRUE(UpgradeRegistry::Instance().HasUpgradesAt(0, 1));
    EXPECT_FALSE(UpgradeRegistry::Instance().HasUpgradesAt(0, 0)) << "no shop over the tutorial";
}

// The cases share one shop and one record, so their order matters. Eco costs 100 the first time;
// once the mat is bought, going to tech and back to eco costs 0 and plays the swap sound.
TEST_F(UpgradeShopTest, PricesAndSoundsOfTechEcoAndSwap) {
    struct Case {
        const char* name;
        int variation;
        float price;
        const char* sound;
    } cases[] = {
        {"shower1", -1, 60, UpgradeActivity::kPurchaseSound},
        {"shiatsumat1", 1, 100, UpgradeActivity::kPurchaseSound},  // eco
        {"shiatsumat1", 0, 0, UpgradeActivity::kSwapSound},        // back to tech: free
        {"shiatsumat1", 1, 0, UpgradeActivity::kSwapSound},
    };
    OpenShop();
    for (const Case& c : cases) {
        const float before = Record().cash;
        ASSERT_TRUE(Buy(c.name, c.variation)) << c.name << " " << c.variation;
        EXPECT_FLOAT_EQ(before - Record().cash, c.price) << c.name << " " << c.variation;
        EXPECT_EQ(shop->GetLastSound(), TString(c.sound)) << c.name << " " << c.variation;
    }
    // Tech first costs the plain price.
    Record().upgradeBought[kShiatsu] = 0;
    // Both fields go back to the unbought values, 0 and -1. The shop is then reopened, because the
    // mat in the old level still stands in its bought state.
    Record().upgradeVariation[kShiatsu] = -1;
    OpenShop();
    const float before = Record().cash;
    ASSERT_TRUE(Buy("shiatsumat1", 0));
    EXPECT_FLOAT_EQ(before - Record().cash, 80);
}

TEST_F(UpgradeShopTest, APurchaseChangesCashStateAndRecordAndOutlivesARestart) {
    OpenShop();
    ASSERT_TRUE(Buy("shiatsumat1", 1));
    Entity* mat = level->Find("shiatsumat1");
    EXPECT_FLOAT_EQ(Record().cash, 400);
    EXPECT_EQ(mat->GetUpgradeState(), 2);
    EXPECT_EQ(mat->GetEcoLevel(), 1);
    EXPECT_EQ(Record().upgradeBought[kShiatsu], 1);
    EXPECT_EQ(Record().upgradeVariation[kShiatsu], 1);
    EXPECT_EQ(shop->GetClickedEntity(), nullptr);
    // The purchase cleared the selection, so a repeated call has nothing to act on and the cash
    // stays at 500 - 100 = 400.
    EXPECT_FALSE(shop->PurchaseSelectedItem()) << "a second yes buys nothing";
    EXPECT_FLOAT_EQ(Record().cash, 400);

    const GameUserData stored = Stored();
    EXPECT_EQ(stored.upgradeBought[kShiatsu], 1) << "stored at once";
    EXPECT_EQ(stored.upgradeVariation[kShiatsu], 1);
    EXPECT_FLOAT_EQ(stored.cash, 400);

    // The next start puts the upgrade back on the station, as the version
    // bought: a station with a variation, drawn as its eco picture.
    Record() = stored;
    // A fresh level places the mat at state 0, so the state 2 and eco level 1 expected below can
    // only come from the record.
    OpenShop();
    EXPECT_EQ(level->Find("shiatsumat1")->GetUpgradeState(), 2);
    EXPECT_EQ(level->Find("shiatsumat1")->GetEcoLevel(), 1);
    EXPECT_TRUE(level->Find("shiatsumat1")->IsEco());
}

TEST_F(UpgradeShopTest, APriceAboveTheCashChangesNothing) {
    Record().cash = 59.0f;
    OpenShop();
    EXPECT_FALSE(Buy("shower1"));
    EXPECT_FLOAT_EQ(Record().cash, 59);
    EXPECT_EQ(Record().upgradeBought[kShower], 0);
    EXPECT_EQ(level->Find("shower1")->GetUpgradeState(), 2) << "still the preview";
    // A refused purchase does not undo the preview by itself. This call returns the shower from
    // the previewed state 2 to the 0 it was placed with.
    shop->RestoreOriginalUpgradeStatusForHoveredEntity();
    EXPECT_EQ(level->Find("shower1")->GetUpgradeState(), 0);
    Record().cash = 60.0f;
    EXPECT_TRUE(Buy("shower1")) << "exactly the cash";
    EXPECT_FLOAT_EQ(Record().cash, 0);
}

TEST_F(UpgradeShopTest, TheCloseRequestUndoesThePreviewAtTheNextUpdate) {
    OpenShop();
    Entity* shower = level->Find("shower1");
    ASSERT_TRUE(shop->OpenEntity(shower));
    EXPECT_EQ(shower->GetUpgradeState(), 2) << "previewed";
    EXPECT_EQ(shop->GetHoveredEntityName(), TString("shower1"));
    EXPECT_EQ(shop->GetHoveredEntityBaseName(), TString("shower"));
    EXPECT_FLOAT_EQ(shop->GetHoveredCost(), 60);
    // The script's "and 1 or 0" turns the answer into a number, so both false and nil read as 0.
    Run("confirm = ShowConfirmBuyWindow() and 1 or 0");
    EXPECT_EQ(Number("confirm"), 0) << "no purchase window open";
    Run("DestroyPurchaseWindow()");
    EXPECT_EQ(shower->GetUpgradeState(), 2) << "acted on in the next update";
    // The update carries out the script's request: the preview is undone and the selection
    // cleared, which is why the purchase below fails.
    shop->Update();
    EXPECT_EQ(shower->GetUpgradeState(), 0);
    EXPECT_EQ(shop->GetClickedEntity(), nullptr);
    EXPECT_FALSE(shop->PurchaseSelectedItem());
    EXPECT_FALSE(shop->OpenEntity(level->Find("radio1"))) << "nothing on offer";
}

TEST_F(UpgradeShopTest, AClickOpensTheOfferedEntityUnderIt) {
    std::vector<RecordedDraw> draws;
    OpenShop();
    // The level's sprites are made without a picture, so each gets one of 100 x 100 to be hit by a
    // click. The positions below lie 300 apart, so no two pictures overlap.
    for (const char* name : {"shower1", "radio1", "angelcaller1"}) {
        Entity* entity = level->Find(name);
        entity->GetSprite()->SetTexture(RecordingTexture::Make(&draws, name, 100, 100));
    }
    level->Find("shower1")->SetPosition(TVec3(200, 300, 1));
    level->Find("radio1")->SetPosition(TVec3(500, 300, 1));
    level->Find("angelcaller1")->SetPosition(TVec3(800, 300, 1));
    EXPECT_FALSE(shop->OnMouseDown(TPoint{500, 300})) << "the radio has no offer";
    EXPECT_EQ(shop->GetClickedEntity(), nullptr);
    EXPECT_TRUE(shop->OnMouseDown(TPoint{200, 300}));
    EXPECT_EQ(shop->GetClickedEntity(), level->Find("shower1"));
    shop->RestoreOriginalUpgradeStatusForHoveredEntity();
    EXPECT_TRUE(shop->OnMouseDown(TPoint{800, 300}));
    EXPECT_EQ(shop->GetClickedEntity(), level->Find("angelcaller1"));
    // Each offer previews its own target state: the angel caller goes from -1 to 1, while the
    // shower goes from 0 to 2.
    EXPECT_EQ(level->Find("angelcaller1")->GetUpgradeState(), 1) << "previewed as bought";
}

TEST_F(UpgradeShopTest, OnExitBoughtStationsForSaleStayAndUnboughtOnesLeave) {
    OpenShop();
    ASSERT_TRUE(Buy("angelcaller1"));
    EXPECT_EQ(level->Find("angelcaller1")->GetUpgradeState(), 1);
    shop->Exit();
    EXPECT_NE(level->Find("angelcaller1"), nullptr);
    EXPECT_EQ(level->restores, 1);
    EXPECT_FALSE(level->shopOpen);
    EXPECT_TRUE(level->Find("veza")->IsSpriteVisible());

    Record().upgradeBought[kAngelCaller] = 0;
    OpenShop();
    // The preview shows the same state 1 as a real purchase, so the exit must not take the state
    // on screen as proof that the station was bought.
    ASSERT_TRUE(shop->OpenEntity(level->Find("angelcaller1")));  // previewed, then left
    shop->Exit();
    EXPECT_EQ(level->Find("angelcaller1"), nullptr);
    EXPECT_NE(level->Find("shower1"), nullptr);
}

// A station nobody owns that the shop does not offer that day is not left
// on the floor for free: the shop sends it away as a day without one does.
TEST_F(UpgradeShopTest, OnExitUnownedStationsNotForSaleTodayLeaveToo) {
    OpenShop();
    // Added after Start, so Exit has to find it in the level as it stands at that moment.
    level->Add("foodtable1", -1);  // sold only in the second level
    shop->Exit();
    EXPECT_EQ(level->Find("foodtable1"), nullptr);
    EXPECT_EQ(level->Find("angelcaller1"), nullptr);
    EXPECT_NE(level->Find("shower1"), nullptr);
}

TEST_F(UpgradeShopTest, EcoStationsAreCountedByBaseName) {
    OpenShop();
    // Two mats share the base name shiatsumat and count once, so 1 matches the recommendation of
    // 1. The shower makes 2: more than 1, less than 3. A radio would be the third, which fits 3
    // but not 2, while another shiatsumat adds nothing.
    level->Add("shiatsumat2", 0)->SetEcoLevel(1);
    level->Find("shiatsumat1")->SetEcoLevel(1);
    Run("status = GetEcoStationsStatus()");
    EXPECT_EQ(String("status"), "right") << "one base name against a recommendation of 1";
    level->Find("shower1")->SetEcoLevel(1);
    EXPECT_EQ(shop->GetEcoStationsStatus(), TString("more"));
    level->recommendedEco = 3;
    EXPECT_EQ(shop->GetEcoStationsStatus(), TString("less"));
    EXPECT_TRUE(shop->IsEcoChoiceWithinRecommendation("radio"));
    level->recommendedEco = 2;
    EXPECT_FALSE(shop->IsEcoChoiceWithinRecommendation("radio"));
    EXPECT_TRUE(shop->IsEcoChoiceWithinRecommendation("shiatsumat")) << "already counted";
}

TEST_F(UpgradeShopTest, TheStoneMassageOfTheSecondSublevelIsShownEcoAndNotOffered) {
    extraCatalogue =
        "\nRegisterUpgrade{EntityName='stonemassage1', UpgradeState='2', Title='t', Level=1, SubLevel=1, Cost=5,"
        " Eco={Title='e', Cost=6}}\n";
    PutFile(UpgradeRegistry::kScript, DemoCatalogue() + extraCatalogue);
    ASSERT_TRUE(UpgradeRegistry::Instance().Load());
    // OpenShop is not used here, because the stone massage must be in the level before Start runs.
    level = std::make_unique<DemoLevel>();
    Entity* stone = level->Add("stonemassage1", 0);
    shop = std::make_unique<UpgradeActivity>(*level, 0, 1);
    shop->Start();
    EXPECT_EQ(stone->GetEcoLevel(), 1);
    for (Entity* entity : shop->GetOfferedEntities()) EXPECT_NE(entity, stone);
    EXPECT_FALSE(shop->OpenEntity(stone));
}

// The window goes to the side of the entity with more room and is then held within the screen and
// above the dock, even if it covers part of the entity.
TEST(UpgradeShopPlacementTest, ThePurchaseWindowStaysInsideTheShop) {
    struct Case {
        TRect entity;
        int x, y;
    } cases[] = {
        {{100, 200, 200, 300}, 200, 200},  // room on the right: beside it
        {{700, 200, 800, 300}, 300, 200},  // more room on the left: to its left
        {{900, 200, 1000, 300}, 500, 200},
        {{150, 600, 300, 700}, 300, 368},  // raised above the dock
        {{450, 100, 520, 200}, 520, 100},
        {{600, 100, 700, 200}, 200, 100},
        {{100, 100, 700, 200}, 624, 100},  // right side chosen, and sticks out
        {{300, 100, 1000, 200}, 0, 100},   // left side chosen, too little room
    };
    // With a 400 x 300 window, an entity from 100 to 700 has 324 free on its right and 100 on its
    // left. Starting at 700 the window would end at 1100, so it moves back to 1024 - 400 = 624.
    // The lowest top is 768 - 100 - 300 = 368.
    for (const Case& c : cases) {
        const TPoint at = UpgradeActivity::PlacePurchaseWindow(c.entity, 400, 300, 1024, 768, 100);
        EXPECT_EQ(at.x, c.x) << c.entity.left << "," << c.entity.right;
        EXPECT_EQ(at.y, c.y) << c.entity.top;
    }
}

TEST_F(UpgradeShopTest, ASaveCutOffBeforeItsRenameKeepsEveryStoredPurchase) {
    OpenShop();
    ASSERT_TRUE(Buy("shower1"));
    // The next save cannot write its temporary file (a folder that holds
    // something stands there), as a crash before the rename leaves things.
    tmp.Write("user/prefs.dat.tmp/inside", "held");
    // The purchase still succeeds when its save fails: it holds in the live record, and only the
    // file stays behind. The stored cash is therefore 500 - 60 = 440, without the angel caller's
    // price.
    ASSERT_TRUE(Buy("angelcaller1"));
    // The log names the failed save, not a player who is there.
    EXPECT_NE(log.Text().find("the progress record was not stored (the save failed: Directory not empty)"),
              std::string::npos)
        << log.Text();
    EXPECT_EQ(log.Text().find("no current player"), std::string::npos);
    const GameUserData stored = Stored();
    EXPECT_EQ(stored.upgradeBought[kShower], 1);
    EXPECT_FLOAT_EQ(stored.cash, 440);
}

TEST_F(UpgradeShopTest, OutOfRangeFlagsKeepEveryPurchase) {
    // A bought value other than 0 or 1 still reads as bought, so the shower is neither listed nor
    // opened again. The mat likewise keeps state 2 and loses only its variation.
    Record().upgradeBought[kShower] = 0xBEEF;
    Record().upgradeBought[kShiatsu] = 3;
    Record().upgradeVariation[kShiatsu] = 77;
    OpenShop();
    EXPECT_EQ(level->Find("shower1")->GetUpgradeState(), 2);
    EXPECT_EQ(level->Find("shiatsumat1")->GetUpgradeState(), 2);
    EXPECT_EQ(level->Find("shiatsumat1")->GetEcoLevel(), -1) << "a damaged variation reads as none";
    for (Entity* entity : shop->GetOfferedEntities()) EXPECT_NE(entity->GetName(), TString("shower1"));
    EXPECT_FALSE(shop->OpenEntity(level->Find("shower1")));
}

TEST_F(UpgradeShopTest, TheShopWindowEndsOnlyTheShop) {
    level = std::make_unique<DemoLevel>();
    // This shop goes on the game's activity stack instead of into the fixture's own pointer, so
    // the manager ends it. The level stays with the fixture, since the shop refers to it while it
    // runs.
    auto* running = game->Push<UpgradeActivity>(*level, 0, 1);
    auto* other = game->Push<gametest::RecordingActivity>();
    // The window is created and destroyed at once, cast to its own type so that its destructor
    // runs. With another activity on top the stack stays as it is; after the pop, the same line
    // ends the shop and leaves no current activity.
    delete static_cast<QVR::Tovereld2::WndUpgradeActivity*>(QVR::Tovereld2::WndUpgradeActivity::Create());
    EXPECT_EQ((*game)->GetCurrentActivity(), other) << "another activity on top stays";
    (*game)->GetActivityManager().PopActivity();
    EXPECT_EQ((*game)->GetCurrentActivity(), running);
    delete static_cast<QVR::Tovereld2::WndUpgradeActivity*>(QVR::Tovereld2::WndUpgradeActivity::Create());
    EXPECT_EQ((*game)->GetCurrentActivity(), nullptr);
}

}  // namespace
