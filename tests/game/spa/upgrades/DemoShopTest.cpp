// The upgrade shop over the real demo spa level at its shop sublevel: every
// offer of the demo floor is marked, the rest greyed, the cheapest priority
// recommended; a purchase upgrades the station at once and lowers the cash;
// closing the shop sends away what was left unbought.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "../../core/activities/ActivityTestSupport.h"
#include "fs/FileIndex.h"
#include "game/core/activities/ActivityManager.h"
#include "game/core/drawing/TextSprite.h"
#include "game/core/object/BaseGame.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/scripting/ScriptConstructorRegistry.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/level/LevelGame.h"
#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationKindConfig.h"
#include "game/spa/upgrades/UpgradeActivity.h"
#include "game/spa/upgrades/UpgradeRegistry.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "support/DemoLevelGame.h"
#include "support/GameTestSupport.h"
#include "support/LevelConfigSnapshot.h"
#include "support/VfsFixture.h"

using namespace QVR::Tovereld2;
using QVR::Core::Entity;

namespace {

class DemoShopTest : public activitytest::ActivityTest {
protected:
    DemoShopTest() {
        TTexture::RegisterAssetKinds();
        ScanAssetFolder(QVR_ASSETS_DIR, ".");
        QVR::Core::ScriptConstructorRegistry::Instance().ExportToLua(G);
        QVR::Core::BaseGame* real = QVR::Core::BaseGame::Create();
        game.shared = &real->GetActivityManager();
        game.sharedRecord = &real->GetUserData();
        LevelGame::Set(&game);
    }
    ~DemoShopTest() override {
        UpgradeRegistry::Instance().Clear();
        QVR::Core::BaseGame::Destroy();
        LevelGame::Set(nullptr);
    }
    static Entity* Find(BaseLevel& level, const char* name) {
        return gametest::FindOnMainLayer(level, name);
    }
    LevelConfigSnapshot levelConfigs;
    DemoLevelGame game;
};

TEST_F(DemoShopTest, TheShopMarksTheDemoFloorAndAPurchaseUpgradesTheStationAtOnce) {
    GameUserData& record = QVR::Core::BaseGame::Instance()->GetUserData();
    record.cash = 400.0f;
    ASSERT_TRUE(UpgradeRegistry::Instance().Load()) << log.Text();
    game.shared->StartActivity("demo_spa", 1, nullptr);
    auto* shop = dynamic_cast<UpgradeActivity*>(game.shared->GetCurrentActivity());
    ASSERT_NE(shop, nullptr) << log.Text();
    auto& level = dynamic_cast<BaseLevel&>(shop->GetLevel());

    std::set<std::string> offered;
    for (Entity* entity : shop->GetOfferedEntities()) {
        offered.insert(entity->GetName().CStr());
        ASSERT_NE(shop->GetOverlay(entity), nullptr) << entity->GetName().CStr();
        ASSERT_NE(shop->GetPriceText(entity), nullptr) << entity->GetName().CStr();
        EXPECT_TRUE(shop->GetGlowColour(entity).has_value()) << entity->GetName().CStr();
    }
    // Not the food helper: it waits for the larger tea table, sold from the
    // second level on, and is sold with it. Not the second incense: no
    // incense can be had before the sixth level.
    const std::set<std::string> expected = {"angelcaller1", "shower1", "shiatsumat1", "massagehelper"};
    EXPECT_EQ(offered, expected);
    // The helper for hire wears the small tag and does not sparkle.
    Entity* helper = Find(level, "massagehelper");
    ASSERT_TRUE(helper);
    EXPECT_EQ(shop->GetOverlay(helper)->GetTexture(), TTexture::Get(UpgradeActivity::kSmallSaleOverlay));
    EXPECT_EQ(shop->GetHighlightParticles(helper), nullptr);
    EXPECT_FALSE(shop->GetEntitiesWithoutOffer().empty());
    EXPECT_EQ(shop->GetRecommendedEntity(), Find(level, "shower1")) << "the lowest priority";
    shop->Update();
    shop->Draw();

    Entity* shower = Find(level, "shower1");
    ASSERT_TRUE(shop->OpenEntity(shower));
    ASSERT_TRUE(shop->PurchaseSelectedItem());
    EXPECT_FLOAT_EQ(record.cash, 220.0f) << "the shower's upgrade costs 180";
    EXPECT_EQ(shower->GetUpgradeState(), 2);
    EXPECT_EQ(shop->GetOverlay(shower), nullptr) << "nothing more on offer";
    EXPECT_EQ(shop->GetRecommendedEntity(), Find(level, "angelcaller1"));

    game.shared->PopActivity();
    EXPECT_EQ(game.shared->GetCurrentActivity(), static_cast<QVR::Core::BaseActivity*>(&level));
    EXPECT_EQ(Find(level, "massagehelper"), nullptr) << "not hired: sent away";
    EXPECT_EQ(Find(level, "incense2"), nullptr) << "not for sale: taken away";
    EXPECT_EQ(level.GetRegistry().GetMassageHelper(), nullptr);
    EXPECT_EQ(Find(level, "shower1"), shower);
    EXPECT_EQ(shower->GetUpgradeState(), 2);
}

// The shop sells each thing as something new: a station or helper the
// floor holds already is never offered again at the state it has (the
// tag would say "Upgrade" and the purchase change nothing). At the sixth
// level's first day every entry of the catalogue is on offer; the second
// incense, a small station for sale, wears the small tag and sparkles.
TEST_F(DemoShopTest, EveryOfferOfTheDemoFloorGivesSomethingNew) {
    ASSERT_TRUE(UpgradeRegistry::Instance().Load()) << log.Text();
    game.shared->StartActivity("demo_spa6", 0, nullptr);
    auto* shop = dynamic_cast<UpgradeActivity*>(game.shared->GetCurrentActivity());
    ASSERT_NE(shop, nullptr) << log.Text();
    EXPECT_GE(shop->GetOfferedEntities().size(), 9u);
    Entity* incense = Find(dynamic_cast<BaseLevel&>(shop->GetLevel()), "incense2");
    ASSERT_NE(incense, nullptr);
    EXPECT_EQ(shop->GetOverlay(incense)->GetTexture(), TTexture::Get(UpgradeActivity::kSmallSaleOverlay));
    EXPECT_NE(shop->GetHighlightParticles(incense), nullptr);
    for (Entity* entity : shop->GetOfferedEntities()) {
        const std::optional<UpgradeEntry> offer = UpgradeRegistry::Instance().GetOffer(entity->GetName(), 5, 0);
        ASSERT_TRUE(offer) << entity->GetName().CStr();
        const int now = entity->GetUpgradeState();
        EXPECT_TRUE(now == -1 || offer->state > std::max(now, 1))
            << entity->GetName().CStr() << " stands at state " << now << " and is sold at state " << offer->state;
    }
}

// The first day opens no shop, so what the shop sells stands on its floor
// only once bought: the helpers for hire, the second incense and the angel
// caller.
TEST_F(DemoShopTest, ADayWithoutTheShopHoldsOnlyWhatThePlayerOwns) {
    GameUserData& record = QVR::Core::BaseGame::Instance()->GetUserData();
    ASSERT_TRUE(UpgradeRegistry::Instance().Load()) << log.Text();
    for (bool bought : {false, true}) {
        SCOPED_TRACE(bought ? "everything bought" : "nothing bought");
        for (uint16_t& flag : record.upgradeBought) flag = bought ? 1 : 0;
        while (game.shared->GetCurrentActivity()) game.shared->PopActivity();
        game.shared->StartActivity("demo_spa", 0, nullptr);
        auto* level = dynamic_cast<BaseLevel*>(game.shared->GetCurrentActivity());
        ASSERT_NE(level, nullptr) << "no shop on the first day\n" << log.Text();
        for (const char* name : {"massagehelper", "foodhelper", "incense2", "angelcaller1"}) {
            Entity* entity = Find(*level, name);
            EXPECT_EQ(entity != nullptr, bought) << name;
            if (entity) {
                EXPECT_GE(entity->GetUpgradeState(), 1) << name;
            }
        }
        EXPECT_EQ(level->GetRegistry().GetMassageHelper() != nullptr, bought);
        EXPECT_EQ(level->GetRegistry().GetFoodHelper() != nullptr, bought);
        EXPECT_NE(Find(*level, "janitor"), nullptr) << "not for sale: always there";
    }
    while (game.shared->GetCurrentActivity()) game.shared->PopActivity();
}

// The mat bought as tech or eco on the second day stands on the floor of
// the days after as the version bought: its picture ("2_0", "2_1") and the
// green points its work earns (the shipped configuration's tech or eco
// increment on its base), with the shop of that day open and after it.
TEST_F(DemoShopTest, AVariationBoughtLooksAndEarnsAsBoughtOnTheDaysAfter) {
    GameUserData& record = QVR::Core::BaseGame::Instance()->GetUserData();
    for (int variation : {0, 1}) {
        SCOPED_TRACE(variation ? "eco" : "tech");
        record.Reset();
        record.cash = 1000.0f;
        ASSERT_TRUE(UpgradeRegistry::Instance().Load()) << log.Text();
        game.shared->StartActivity("demo_spa", 1, nullptr);
        auto* shop = dynamic_cast<UpgradeActivity*>(game.shared->GetCurrentActivity());
        ASSERT_NE(shop, nullptr) << log.Text();
        ASSERT_TRUE(shop->OpenEntity(Find(dynamic_cast<BaseLevel&>(shop->GetLevel()), "shiatsumat1")));
        shop->SetChosenVariation(variation);
        ASSERT_TRUE(shop->PurchaseSelectedItem());
        while (game.shared->GetCurrentActivity()) game.shared->PopActivity();

        const StationKindConfig* config = StationKindConfig::ForTable("StationShiatsuMat");
        ASSERT_TRUE(config && config->GetUpgradeRecord(0));
        const StationUpgradeRecord& first = *config->GetUpgradeRecord(0);
        const int earns = config->GetBaseGreenPoints() +
                          (variation ? first.ecoGreenPointsIncrement : first.greenPointsIncrement);
        const std::shared_ptr<TTexture> picture =
            TTexture::Get(TString::Format("common/stations/shiatsumat/2_%i", variation));
        ASSERT_NE(picture, nullptr);
        for (int day : {2, 3}) {
            SCOPED_TRACE("day " + std::to_string(day + 1));
            game.shared->StartActivity("demo_spa", day, nullptr);
            shop = dynamic_cast<UpgradeActivity*>(game.shared->GetCurrentActivity());
            ASSERT_NE(shop, nullptr) << "the switch between the two stays on offer\n" << log.Text();
            auto& level = dynamic_cast<BaseLevel&>(shop->GetLevel());
            for (bool shopOpen : {true, false}) {
                if (!shopOpen) game.shared->PopActivity();
                auto* mat = dynamic_cast<Station*>(Find(level, "shiatsumat1"));
                ASSERT_NE(mat, nullptr);
                EXPECT_EQ(mat->GetUpgradeState(), 2);
                EXPECT_EQ(mat->GetEcoLevel(), variation);
                EXPECT_TRUE(mat->GetSprite()->GetTexture() == picture)
                    << "drawn as 2_" << variation << (shopOpen ? " in the shop" : " on the floor") << "; as 2: "
                    << (mat->GetSprite()->GetTexture() == TTexture::Get("common/stations/shiatsumat/2"));
                EXPECT_EQ(mat->GetGreenPoints(), earns);
            }
            while (game.shared->GetCurrentActivity()) game.shared->PopActivity();
        }
    }
}

// The shop asks before an eco version ("This day needs no more eco stations
// than the spa already has") only where that is so: with no eco station on
// the floor, a day with a green target sells it without the question, and
// every such day of every level recommends an eco station; the tutorial
// day, without a green target, recommends none and asks.
TEST_F(DemoShopTest, TheEcoQuestionComesOnlyOnADayThatNeedsNoMoreEcoStations) {
    GameUserData& record = QVR::Core::BaseGame::Instance()->GetUserData();
    constexpr int kShiatsu = 2;  // the shipped catalogue's index
    record.upgradeBought[kShiatsu] = 1;
    record.upgradeVariation[kShiatsu] = 0;  // the tech mat
    ASSERT_TRUE(UpgradeRegistry::Instance().Load()) << log.Text();
    // Something new for sale everywhere, not on the floor: the shop opens
    // every day.
    Gui("RegisterUpgrade{ EntityName = 'standin', UpgradeState = '1', Title = 'standin', Level = 1, SubLevel = 1, "
        "Cost = 1 }");
    const struct {
        const char* level;
        int day;
        bool asks;
    } days[] = {{"demo_spa", 0, true}, {"demo_spa", 1, false}, {"demo_spa", 2, false},
                {"demo_spa", 4, false}, {"demo_spa2", 0, false}, {"demo_spa10", 4, false}};
    for (const auto& d : days) {
        SCOPED_TRACE(std::string(d.level) + " day " + std::to_string(d.day + 1));
        game.shared->StartActivity(d.level, d.day, nullptr);
        auto* shop = dynamic_cast<UpgradeActivity*>(game.shared->GetCurrentActivity());
        ASSERT_NE(shop, nullptr) << log.Text();
        EXPECT_EQ(shop->IsEcoChoiceWithinRecommendation("shiatsumat"), !d.asks);
        while (game.shared->GetCurrentActivity()) game.shared->PopActivity();
    }

    for (const char* script : {"activities.lua", "activityinitialization.lua"})
        Gui(vfstest::ReadFile(std::string(QVR_ASSETS_DIR) + "/scripts/activities/" + script));
    Gui("gDays = {} gFaults = {} "
        "for _, a in levels do local props = _G[a.propsTable or ''] "
        "  if type(props) == 'table' then for day = 1, 5 do local sub = props['sub' .. day] or {} "
        "    table.insert(gDays, a.readableKey .. day) "
        "    if ((sub.targetGreenPoints or 0) > 0) ~= ((sub.recommendedEcoStations or 0) > 0) then "
        "      table.insert(gFaults, a.readableKey .. ' day ' .. day) end "
        "  end end end");
    EXPECT_EQ(GuiListEntries("gDays").size(), 50u) << "five days of ten spa levels";
    EXPECT_EQ(GuiList("gFaults"), "") << "a green target and an eco recommendation go together";
}

// The shop opens for something new to buy. The free swap between the mat's
// tech and eco versions, on offer at every day once one was bought, does
// not open it alone: the days after, with nothing else for sale, start
// without a shop; a day that sells something new offers the swap beside it.
TEST_F(DemoShopTest, TheShopOpensForSomethingNewNotForTheFreeSwapAlone) {
    GameUserData& record = QVR::Core::BaseGame::Instance()->GetUserData();
    constexpr int kShiatsu = 2;  // the shipped catalogue's index
    constexpr int kTreatmentTable = 7;
    ASSERT_TRUE(UpgradeRegistry::Instance().Load()) << log.Text();
    ASSERT_EQ(UpgradeRegistry::Instance().GetOffer("treattable1", 0, 2)->index, kTreatmentTable);
    const struct {
        const char* level;
        int day;
        bool tableBought;
        bool opens;
    } days[] = {{"demo_spa", 2, true, false}, {"demo_spa2", 3, true, false}, {"demo_spa10", 4, true, false},
                {"demo_spa", 2, false, true}};
    for (const auto& d : days) {
        SCOPED_TRACE(std::string(d.level) + " day " + std::to_string(d.day + 1) +
                     (d.tableBought ? ", everything bought" : ", the treatment table's upgrade for sale"));
        for (uint16_t& bought : record.upgradeBought) bought = 1;
        record.upgradeVariation[kShiatsu] = 0;
        record.upgradeBought[kTreatmentTable] = d.tableBought ? 1 : 0;
        game.shared->StartActivity(d.level, d.day, nullptr);
        auto* shop = dynamic_cast<UpgradeActivity*>(game.shared->GetCurrentActivity());
        ASSERT_EQ(shop != nullptr, d.opens) << log.Text();
        if (shop) {
            Entity* mat = Find(dynamic_cast<BaseLevel&>(shop->GetLevel()), "shiatsumat1");
            ASSERT_NE(mat, nullptr);
            EXPECT_EQ(shop->GetOverlay(mat)->GetTexture(), TTexture::Get(UpgradeActivity::kSwapOverlay))
                << "the swap on offer beside";
        } else {
            EXPECT_NE(dynamic_cast<BaseLevel*>(game.shared->GetCurrentActivity()), nullptr) << "the day starts";
        }
        while (game.shared->GetCurrentActivity()) game.shared->PopActivity();
    }
}

}  // namespace
