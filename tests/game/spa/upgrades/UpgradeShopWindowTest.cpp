// The shop through the demo's real window scripts: the game window loads the
// demo catalogue, the shop opens under "WndGameParent" with the cash and the
// hint, and finishing ends the shop and resumes the level. A shop whose
// window script cannot run is handed to the screen flow and gives way to the
// day.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../windows/GameWindowTestSupport.h"
#include "game/core/entities/Entity.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/spa/upgrades/ShopLevel.h"
#include "game/spa/upgrades/UpgradeActivity.h"
#include "game/spa/upgrades/UpgradeRegistry.h"
#include "game/spa/upgrades/WndUpgradeActivity.h"
#include "graphics/TSprite.h"
#include "gui/TText.h"
#include "support/AssetOverlay.h"
#include "support/VfsFixture.h"

using namespace QVR::Core;
using QVR::Tovereld2::ShopLevel;
using QVR::Tovereld2::UpgradeActivity;
using QVR::Tovereld2::UpgradeRegistry;

namespace {

// The shop tests' own catalogue (on the demo floor's entities) stands in
// for the game's.
std::string Demo(const std::string& name) {
    const std::string catalogue = std::string(QVR_TEST_DATA_DIR) + "/shopcatalogue/" + name;
    if (name == "level/upgrades.lua") return vfstest::ReadFile(catalogue);
    return vfstest::ReadFile(std::string(QVR_ASSETS_DIR) + "/" + name);
}

// The running level: the demo's shower on the floor of a recording activity.
class Level : public ShopLevel {
public:
    explicit Level(BaseActivity& activity) : activity(activity) {
        shower = new Entity(TSprite::Create(0));
        shower->SetName("shower1");
        activity.AddEntity(shower);
    }
    BaseActivity& GetLevelActivity() override { return activity; }
    Entity* GetHeroine() override { return nullptr; }
    Entity* GetJanitor() override { return nullptr; }
    void DimHud() override { dimmed = true; }
    void RestoreHud() override { dimmed = false; }
    void SetUpgradeScreenOpen(bool) override {}
    void SetWorkersColor(const TVec4&) override {}
    int GetHudDockHeight() override { return 0; }
    uint16_t GetRecommendedEcoStations() override { return 1; }
    TString GetPurchaseHint() override { return hint; }

    BaseActivity& activity;
    Entity* shower;
    bool dimmed = false;
    TString hint = "shop_hint_first";
};

class UpgradeShopWindowTest : public gamewindowtest::GameWindowTest {
protected:
    UpgradeShopWindowTest() {
        RegisterGameWindowTypes(*wm);
        for (const char* name : {"scripts/windows/wndgame.lua", "scripts/windows/wndupgradeactivity.lua",
                                 "level/upgrades.lua"})
            PutFile(name, Demo(name));
        game->GetUserData().cash = 123.5f;
        Gui("return function() PushModal('game') ReadFile('scripts/windows/wndgame.lua') while true do WaitForMessage() end end");
    }
    ~UpgradeShopWindowTest() override { UpgradeRegistry::Instance().Clear(); }

    std::string Text(const char* name) {
        auto* text = dynamic_cast<TText*>(wm->GetScreen()->FindChild(name, -1));
        return text ? text->GetLabel().CStr() : "<none>";
    }
};

TEST_F(UpgradeShopWindowTest, TheShopOpensOverTheLevelAndFinishingResumesIt) {
    ASSERT_TRUE(gui->IsWaitingForMessage()) << log.Text();
    ASSERT_NE(wm->GetTopModal()->FindChild("WndGameParent"), nullptr) << log.Text();
    ASSERT_NE(wm->GetScreen()->FindChild("WndGameParent", -1), nullptr) << log.Text();
    ASSERT_TRUE(UpgradeRegistry::Instance().HasUpgradesAt(0, 1)) << "the game window loaded the demo catalogue";
    EXPECT_FALSE(UpgradeRegistry::Instance().HasUpgradesAt(0, 0));

    gamewindowtest::RecordingActivity* running = StartRecording(1);
    ASSERT_NE(running, nullptr);
    Level level(*running);
    ASSERT_TRUE(QVR::Tovereld2::OpenUpgradeShopIfDue(level, 0, 1));
    auto* shop = dynamic_cast<UpgradeActivity*>(game->GetCurrentActivity());
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(level.dimmed);
    ASSERT_NE(shop->GetShopWindow(), nullptr) << log.Text();
    EXPECT_EQ(shop->GetShopWindow()->GetParent(), wm->GetScreen()->FindChild("WndGameParent", -1));
    EXPECT_EQ(Text("txtCash"), "$123.50");
    EXPECT_NE(Text("txtHint"), "#");
    EXPECT_EQ(static_cast<QVR::Tovereld2::WndUpgradeActivity*>(shop->GetShopWindow())->GetMusic(),
              TString("audio/music/loop_10s.ogg"));
    ASSERT_EQ(shop->GetOfferedEntities().size(), 1u);

    ASSERT_NE(wm->GetScreen()->FindChild("btnFinish", -1), nullptr);
    Gui("DestroyUpgradeWindow()");  // the finish button's command
    Frame();
    Frame();
    EXPECT_EQ(game->GetCurrentActivity(), running) << log.Text();
    EXPECT_FALSE(level.dimmed);
    EXPECT_EQ(wm->GetScreen()->FindChild("WndUpgradeActivity", -1), nullptr);
    EXPECT_NE(level.activity.GetMainLayer()->IndexOfChild(level.shower), -1) << "an owned station stays";
}

// A shop window whose script cannot run (a syntax error, or a failure once
// the window was made), or runs and makes no shop window, once opened a shop
// with no cash, no Done and no way out but the pause: that day could never be
// played. Now the failure goes to the screen flow once, which tells the
// player, the shop ends before it is seen, and the level's day goes on with
// what the player owns.
TEST_F(UpgradeShopWindowTest, AShopWhoseWindowCannotOpenIsHandedOnAndGivesWayToTheDay) {
    const struct {
        const char* what;
        std::string script;
    } cases[] = {
        {"a syntax error",
         vfstest::ReadFile(std::string(testassets::kBrokenShopWindow) + "/scripts/windows/wndupgradeactivity.lua")},
        {"failing once the window is made",
         "MakeDialog{ WndUpgradeActivity{ name = 'WndUpgradeActivity', x = 0, y = 0, w = 1024, h = 768 } }\n"
         "error('the shop cannot go on')\n"},
        {"no shop window made",
         vfstest::ReadFile(testassets::BrokenWindows("shopnowindow") + "/scripts/windows/wndupgradeactivity.lua")},
    };
    Gui("function OnScreenScriptFailed(file, err, loading)\n"
        "  handed = handed .. tostring(file) .. ' ' .. tostring(loading) .. ';'\n"
        "end");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.script.empty());
        PutFile("scripts/windows/wndupgradeactivity.lua", c.script);
        Gui("handed = ''");
        gamewindowtest::RecordingActivity* running = StartRecording(1);
        ASSERT_NE(running, nullptr);
        Level level(*running);
        EXPECT_FALSE(QVR::Tovereld2::OpenUpgradeShopIfDue(level, 0, 1)) << log.Text();
        EXPECT_EQ(game->GetCurrentActivity(), running) << "the day, not the shop";
        EXPECT_FALSE(level.dimmed);
        EXPECT_EQ(GlobalString(gui->GetState(), "handed"), "scripts/windows/wndupgradeactivity.lua true;")
            << log.Text();
        Frame();
        Frame();
        EXPECT_EQ(wm->GetScreen()->FindChild("WndUpgradeActivity", -1), nullptr) << "nothing of the shop stays";
        EXPECT_EQ(game->GetCurrentActivity(), running);
        EXPECT_NE(level.activity.GetMainLayer()->IndexOfChild(level.shower), -1) << "an owned station stays";
        game->GetActivityManager().PopActivity();
    }
}

}  // namespace
