// The shop's markers on the floor of a stand-in demo level: each kind of
// offer's overlay, price text and glow; the greyed pictures of the rest and
// their return; the recommendation; the variation icons; and the rebuild
// after a display device restore.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "base/TPlatform.h"
#include "game/core/drawing/TextSprite.h"
#include "game/core/entities/Entity.h"
#include "game/core/entities/MovableEntity.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/core/scripting/GuiScript.h"
#include "game/spa/upgrades/ShopLevel.h"
#include "game/spa/upgrades/UpgradeActivity.h"
#include "game/spa/upgrades/UpgradeRegistry.h"
#include "game/spa/workers/Worker.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "support/EncodedPng.h"
#include "support/GameTestSupport.h"
#include "support/ScriptTestSupport.h"
#include "support/TexturePixels.h"
#include "support/VfsFixture.h"
#include "tests/game/spa/upgrades/ShopTestCatalogue.h"

using QVR::Core::Entity;
using QVR::Tovereld2::GameUserData;
using QVR::Tovereld2::ShopLevel;
using QVR::Tovereld2::UpgradeActivity;
using QVR::Tovereld2::UpgradeRefreshTask;
using QVR::Tovereld2::UpgradeRegistry;

namespace {

using namespace shoptest;

constexpr uint32_t kGreyPixel = 0x80C8C8C8u, kColourPixel = 0xFFC86432u;

// The floor as the shop sees it; stations 100 x 80 (or as tall as asked),
// the staff 40 x 96.
class Floor : public ShopLevel {
public:
    ~Floor() override {
        activity.FlushRemovedEntities();
        activity.DeleteRemovedEntities();
    }
    Entity* Add(const char* name, int state, float x, float y, bool worker = false, int height = 80) {
        std::shared_ptr<TTexture> picture =
            texpx::Make(worker ? 40 : 100, worker ? 96 : height,
                        [](int px, int) { return px % 2 ? kGreyPixel : kColourPixel; });
        Entity* entity = worker ? new QVR::Core::MovableEntity(TSprite::Create(0, picture))
                                : new Entity(TSprite::Create(0, picture));
        entity->SetName(name);
        entity->SetUpgradeState(state);
        entity->SetPosition(TVec3(x, y, 1));
        activity.AddEntity(entity);
        return entity;
    }
    Entity* Find(const char* name) {
        return gametest::FindOnMainLayer(activity, name);
    }

    QVR::Core::BaseActivity& GetLevelActivity() override { return activity; }
    Entity* GetHeroine() override { return nullptr; }
    Entity* GetJanitor() override { return nullptr; }
    void DimHud() override { ++dims; }
    void RestoreHud() override {}
    void SetUpgradeScreenOpen(bool) override {}
    void SetWorkersColor(const TVec4&) override {}
    int GetHudDockHeight() override { return 0; }
    uint16_t GetRecommendedEcoStations() override { return 1; }
    TString GetPurchaseHint() override { return TString(); }

    gametest::RecordingActivity activity;
    int dims = 0;
};

class UpgradeOverlayTest : public ScriptTest {
protected:
    UpgradeOverlayTest() {
        TPlatform::SetConfig("encryptionkey", "wjqkvmzrKPTF");
        TPlatform::SetConfig("installkey", "/games/spa");
        QVR::Core::SetGuiScriptOverride(script);
        game = std::make_unique<gametest::GameScope>();
        QVR::Core::UserProfiles::Instance().InsertUser("Ann");
        const struct {
            const char* name;
            int w, h;
        } pictures[] = {{UpgradeActivity::kSaleOverlay, 96, 56},   {UpgradeActivity::kSmallSaleOverlay, 56, 22},
                        {UpgradeActivity::kUpgradeOverlay, 94, 54}, {UpgradeActivity::kSwapOverlay, 92, 52},
                        {UpgradeActivity::kRecommendation, 120, 30}, {UpgradeActivity::kTechIcon, 32, 32},
                        {UpgradeActivity::kEcoIcon, 30, 30}};
        for (const auto& p : pictures) PutFile(std::string(p.name) + ".png", EncodedPng(p.w, p.h, 0xFFFFFFFFu));
        Catalogue(DemoCatalogue());
        Record().cash = 500.0f;
    }
    ~UpgradeOverlayTest() override {
        shop.reset();
        floor.reset();
        game.reset();
        QVR::Core::UserProfiles::Destroy();
        UpgradeRegistry::Instance().Clear();
        QVR::Core::SetGuiScriptOverride(nullptr);
        TPlatform::ClearConfig();
    }

    void Catalogue(const std::string& text) {
        PutFile(UpgradeRegistry::kScript, text);
        ASSERT_TRUE(UpgradeRegistry::Instance().Load()) << log.Text();
    }
    GameUserData& Record() { return (*game)->GetUserData(); }
    // The demo's floor at its second sublevel.
    void DemoFloor() {
        floor = std::make_unique<Floor>();
        floor->Add("angelcaller1", -1, 100, 600);
        floor->Add("incense2", -1, 300, 600);
        floor->Add("massagehelper", -1, 250, 420, true);
        floor->Add("shiatsumat1", 0, 550, 330);
        floor->Add("shower1", 0, 960, 330);
        floor->Add("radio1", 0, 880, 600);
    }
    UpgradeActivity& Open(int level = 0, int sublevel = 1) {
        QVR::Tovereld2::ApplyBoughtUpgrades(floor->activity);
        shop = std::make_unique<UpgradeActivity>(*floor, level, sublevel);
        shop->Start();
        return *shop;
    }
    Entity* At(const char* name) { return floor->Find(name); }

    std::unique_ptr<gametest::GameScope> game;
    std::unique_ptr<Floor> floor;
    std::unique_ptr<UpgradeActivity> shop;
};

void ExpectColour(const TVec4& actual, const TVec4& expected, const std::string& what) {
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
    EXPECT_FLOAT_EQ(actual.z, expected.z) << what;
    EXPECT_FLOAT_EQ(actual.w, expected.w) << what;
}

TEST_F(UpgradeOverlayTest, EachKindOfOfferGetsItsOverlayPriceTextAndGlow) {
    // The mat's eco variation was bought before: now it is a free swap.
    Record().upgradeBought[kShiatsu] = 1;
    Record().upgradeVariation[kShiatsu] = 1;
    DemoFloor();
    UpgradeActivity& s = Open();
    struct Case {
        const char* name;
        const char* texture;
        float x, y;            // the overlay's place
        const char* text;
        float textX, textY;    // the text's top-left from the overlay
        TVec4 glow;
        bool sparkles;
    } cases[] = {
        // For sale, a small station: (x + 3, y), offset (-4, -8) in 56 x 22.
        {"incense2", UpgradeActivity::kSmallSaleOverlay, 303, 600, "new<br>$30", -32, -3, UpgradeActivity::kSaleGlow, true},
        // For sale, another station: offset (-4, -10) in 96 x 56.
        {"angelcaller1", UpgradeActivity::kSaleOverlay, 103, 600, "new<br>$50", -52, -18, UpgradeActivity::kSaleGlow, true},
        // For hire, a worker 40 x 96: beside it, level with its middle,
        // (x + w / 2 + 4 + the tag's half width, y - h / 2).
        {"massagehelper", UpgradeActivity::kSmallSaleOverlay, 302, 372, "new<br>$150", -32, -3, UpgradeActivity::kSaleGlow, false},
        // Owned, no variation chosen: (x + 3, y - 6), offset (-4, -8) in 94 x 54.
        {"shower1", UpgradeActivity::kUpgradeOverlay, 963, 324, "upgrade<br>$60", -51, -19, UpgradeActivity::kUpgradeGlow, false},
        // Owned with a chosen variation: (x + 3, y), "free" alone, offset (-4, -3) in 92 x 52.
        {"shiatsumat1", UpgradeActivity::kSwapOverlay, 553, 330, "free", -50, -23, UpgradeActivity::kSwapGlow, false},
    };
    for (const Case& c : cases) {
        Entity* entity = At(c.name);
        std::shared_ptr<TSprite> overlay = s.GetOverlay(entity);
        ASSERT_NE(overlay, nullptr) << c.name;
        EXPECT_EQ(overlay->GetTexture(), TTexture::Get(c.texture)) << c.name;
        EXPECT_EQ(overlay->GetParent(), s.GetOverlayRoot().get()) << c.name;
        EXPECT_NEAR(overlay->params.GetPosition().x, c.x, 0.01) << c.name;
        EXPECT_NEAR(overlay->params.GetPosition().y, c.y, 0.01) << c.name;
        std::shared_ptr<QVR::Core::TextSprite> price = s.GetPriceText(entity);
        ASSERT_NE(price, nullptr) << c.name;
        EXPECT_EQ(std::string(price->GetText().CStr()), c.text) << c.name;
        EXPECT_EQ(price->GetParent(), overlay.get()) << c.name;
        EXPECT_FLOAT_EQ(price->params.GetPosition().x, c.textX) << c.name;
        EXPECT_FLOAT_EQ(price->params.GetPosition().y, c.textY) << c.name;
        EXPECT_EQ(price->GetFontSize(), 12) << c.name;
        EXPECT_FALSE(price->IsChanged()) << c.name << ": rendered once made";
        ASSERT_TRUE(s.GetGlowColour(entity).has_value()) << c.name;
        ExpectColour(*s.GetGlowColour(entity), c.glow, c.name);
        ASSERT_NE(s.GetGlow(entity), nullptr) << c.name;
        EXPECT_EQ(s.GetGlow(entity)->GetParent(), entity->GetSprite().get()) << c.name;
        EXPECT_LT(s.GetGlow(entity)->GetLayer(), 0) << c.name << ": drawn under the entity";
        EXPECT_EQ(s.GetHighlightParticles(entity) != nullptr, c.sparkles) << c.name;
    }
    ExpectColour(At("angelcaller1")->GetSprite()->params.colour, TVec4(0.55f, 0.55f, 0.55f, 1),
                 "a station for sale is dim");
    ExpectColour(At("shower1")->GetSprite()->params.colour, TVec4(1, 1, 1, 1), "an owned station is not");
    EXPECT_EQ(s.GetOverlay(At("radio1")), nullptr);

    // An entity without an offer says its upgrade comes later.
    s.SetupEntityOverlay(At("radio1"));
    ASSERT_NE(s.GetPriceText(At("radio1")), nullptr);
    EXPECT_EQ(std::string(s.GetPriceText(At("radio1"))->GetText().CStr()), "upgrade_soon_available");

    // A purchase takes the markers of a sold-out offer away.
    ASSERT_TRUE(s.OpenEntity(At("incense2")));
    ASSERT_TRUE(s.PurchaseSelectedItem());
    EXPECT_EQ(s.GetOverlay(At("incense2")), nullptr);
    EXPECT_EQ(s.GetGlow(At("incense2")), nullptr);
    EXPECT_EQ(s.GetHighlightParticles(At("incense2")), nullptr);
    EXPECT_TRUE(At("incense2")->GetSprite()->GetChildren().empty()) << "no glow left under it";
}

TEST_F(UpgradeOverlayTest, EntitiesWithoutAnOfferAreGreyedAndGetTheirPicturesBack) {
    DemoFloor();
    const std::shared_ptr<TTexture> own = At("radio1")->GetSprite()->GetTexture();
    const std::shared_ptr<TTexture> shower = At("shower1")->GetSprite()->GetTexture();
    UpgradeActivity& s = Open();
    const std::shared_ptr<TTexture> grey = At("radio1")->GetSprite()->GetTexture();
    ASSERT_NE(grey, own);
    // Saturation 0.7 narrows the channels' spread, brightness -0.15 takes
    // 15 % off every channel; alpha stays.
    const uint32_t greyed = texpx::At(*grey, 1, 0), coloured = texpx::At(*grey, 0, 0);
    EXPECT_EQ(greyed >> 24, 0x80u);
    for (int shift : {0, 8, 16}) EXPECT_NEAR(static_cast<int>((greyed >> shift) & 0xFF), 170, 1) << shift;
    EXPECT_EQ(coloured >> 24, 0xFFu);
    const int spread = static_cast<int>((coloured >> 16) & 0xFF) - static_cast<int>(coloured & 0xFF);
    EXPECT_NEAR(spread, 0.7 * 0.85 * (0xC8 - 0x32), 2);
    EXPECT_EQ(texpx::At(*own, 1, 0), kGreyPixel) << "the own picture is untouched";
    EXPECT_EQ(At("shower1")->GetSprite()->GetTexture(), shower) << "an offered station keeps its picture";

    s.Exit();
    EXPECT_EQ(At("radio1")->GetSprite()->GetTexture(), own);
    EXPECT_EQ(s.GetGlow(At("shower1")), nullptr) << "every glow goes on exit";
    EXPECT_TRUE(At("shower1")->GetSprite()->GetChildren().empty());
}

TEST_F(UpgradeOverlayTest, ADeviceRestoreMakesGlowsAndGreyingAgain) {
    DemoFloor();
    UpgradeActivity& s = Open();
    const std::shared_ptr<TSprite> glow = s.GetGlow(At("shower1"));
    const std::shared_ptr<TTexture> grey = At("radio1")->GetSprite()->GetTexture();
    ASSERT_NE(glow, nullptr);

    UpgradeRefreshTask task(&s);
    EXPECT_TRUE(task.IsReady(0));
    EXPECT_TRUE(task.Run());
    EXPECT_EQ(floor->dims, 2) << "the HUD is dimmed again";
    ASSERT_NE(s.GetGlow(At("shower1")), nullptr);
    EXPECT_NE(s.GetGlow(At("shower1")), glow) << "made again";
    EXPECT_EQ(glow->GetParent(), nullptr) << "the old one is gone";
    EXPECT_EQ(At("shower1")->GetSprite()->GetChildren().size(), 1u);
    ExpectColour(*s.GetGlowColour(At("angelcaller1")), UpgradeActivity::kSaleGlow, "colour kept");
    const std::shared_ptr<TTexture> again = At("radio1")->GetSprite()->GetTexture();
    EXPECT_NE(again, grey);
    EXPECT_NEAR(static_cast<int>(texpx::At(*again, 1, 0) & 0xFF), 170, 1) << "greyed from its own picture";

    task.Detach();
    EXPECT_FALSE(task.IsReady(0));
    EXPECT_FALSE(task.Run());
}

TEST_F(UpgradeOverlayTest, TheRecommendationTakesTheFirstLowestPriorityWithoutAChosenVariation) {
    const std::string catalogue =
        "RegisterUpgrade{EntityName='a1', UpgradeState='1', Title='t', Level=1, SubLevel=2, Cost=5, Priority=0}\n"
        "RegisterUpgrade{EntityName='b1', UpgradeState='2', Title='t', Level=1, SubLevel=2, Cost=5, Priority=1,"
        " Eco={Title='e', Cost=6}}\n"
        "RegisterUpgrade{EntityName='c1', UpgradeState='1', Title='t', Level=1, SubLevel=2, Cost=5, Priority=3}\n"
        "RegisterUpgrade{EntityName='d1', UpgradeState='1', Title='t', Level=1, SubLevel=2, Cost=5, Priority=3}\n";
    Catalogue(catalogue);
    Record().upgradeBought[1] = 1;  // b1's tech variation was chosen
    Record().upgradeVariation[1] = 0;
    floor = std::make_unique<Floor>();
    floor->Add("a1", 0, 100, 300);
    floor->Add("b1", 0, 300, 300);
    floor->Add("d1", 0, 500, 400);  // before c1 in layer order
    floor->Add("c1", 0, 700, 300);
    UpgradeActivity& s = Open();
    EXPECT_EQ(s.GetRecommendedEntity(), At("d1"));
    EXPECT_TRUE(s.IsRecommendationShown());
    // Up by 0.45 h and down by the banner's height (394) would lie on d1's
    // own tag (367 to 421): it stands 8 pixels above the tag.
    EXPECT_FLOAT_EQ(s.GetRecommendationSprite()->params.GetPosition().x, 500);
    EXPECT_FLOAT_EQ(s.GetRecommendationSprite()->params.GetPosition().y, 367 - 8 - 15);
    EXPECT_EQ(s.GetRecommendationSprite()->GetTexture(), TTexture::Get(UpgradeActivity::kRecommendation));
    ASSERT_EQ(s.GetRecommendationSprite()->GetChildren().size(), 1u) << "the \"recommended\" text";

    // Bought, it is placed again: the other of the pair.
    ASSERT_TRUE(s.OpenEntity(At("d1")));
    ASSERT_TRUE(s.PurchaseSelectedItem());
    EXPECT_EQ(s.GetRecommendedEntity(), At("c1"));
    ASSERT_TRUE(s.OpenEntity(At("c1")));
    ASSERT_TRUE(s.PurchaseSelectedItem());
    EXPECT_EQ(s.GetRecommendedEntity(), nullptr) << "priority 0 and a chosen variation never qualify";
    EXPECT_FALSE(s.IsRecommendationShown());
    EXPECT_EQ(s.GetRecommendationSprite()->GetChildren().size(), 1u) << "the text is made once";
}

// Over a tall picture the banner goes up by 0.45 h (0.38 h for the angel
// caller, 0.45 h and left by 0.2 w for the stone massage), then down by its
// own height. Over a short one that would put it on the entity's own tag:
// it stands 8 pixels above the tag. It never runs off the screen.
TEST_F(UpgradeOverlayTest, TheRecommendationStandsClearOfItsTagAndOnTheScreen) {
    struct Case {
        const char* name;
        float x;
        int height;
        float bannerX, bannerY;
    } cases[] = {
        {"angelcaller1", 100, 240, 100, 600 - 0.38f * 240 + 30},
        {"stonemassage1", 500, 240, 500 - 0.2f * 100, 600 - 0.45f * 240 + 30},
        // The sale tag, 96 x 56 at (x + 3, 600), begins at 572.
        {"angelcaller1", 100, 80, 100, 572 - 8 - 15},
        {"shower1", 1000, 240, 1024 - 60, 600 - 0.45f * 240 + 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.height) + " high at " + std::to_string(c.x));
        shop.reset();
        Catalogue(std::string("RegisterUpgrade{EntityName='") + c.name +
                  "', UpgradeState='1', Title='t', Level=1, SubLevel=2, Cost=5, Priority=2}\n");
        floor = std::make_unique<Floor>();
        floor->Add(c.name, -1, c.x, 600, false, c.height);
        // The second level: the first level's second day keeps the stone
        // massage off the shelves.
        UpgradeActivity& s = Open(1, 1);
        ASSERT_TRUE(s.IsRecommendationShown());
        EXPECT_FLOAT_EQ(s.GetRecommendationSprite()->params.GetPosition().x, c.bannerX);
        EXPECT_FLOAT_EQ(s.GetRecommendationSprite()->params.GetPosition().y, c.bannerY);
    }
}

// A picture that stands on its foot (its hotspot the bottom middle, as the
// floor's stations do) glows all round, not round its foot.
TEST_F(UpgradeOverlayTest, TheGlowRingsAPictureThatStandsOnItsFoot) {
    floor = std::make_unique<Floor>();
    Entity* shower = floor->Add("shower1", 0, 960, 330);
    shower->SetHotspot(TVec2(50, 80));
    UpgradeActivity& s = Open();
    std::shared_ptr<TSprite> glow = s.GetGlow(shower);
    ASSERT_NE(glow, nullptr);
    const TDrawParams at = TDrawParams::Concatenate(shower->GetSprite()->params, shower->GetParentWorldTransform());
    // The picture covers 910..1010 x 250..330; the glow 12 more each way.
    EXPECT_EQ(glow->GetBounds(at, 0), TRect(898, 238, 1022, 342));
}

TEST_F(UpgradeOverlayTest, VariationIconsShowGearForTechAndLeafForEco) {
    Record().upgradeBought[kShiatsu] = 1;
    Record().upgradeVariation[kShiatsu] = 1;
    DemoFloor();
    UpgradeActivity& s = Open();
    std::shared_ptr<TSprite> leaf = s.GetVariationIcon(At("shiatsumat1"));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->GetTexture(), TTexture::Get(UpgradeActivity::kEcoIcon));
    EXPECT_FLOAT_EQ(leaf->params.GetPosition().x, 550 + 25);
    EXPECT_FLOAT_EQ(leaf->params.GetPosition().y, 330 - 0.85f * 80);
    EXPECT_FLOAT_EQ(leaf->params.matrix[0].x, 0.75f);
    EXPECT_EQ(s.GetVariationIcon(At("shower1")), nullptr) << "no variation, no icon";

    // Switching to tech for free turns the icon into the gear.
    ASSERT_TRUE(s.OpenEntity(At("shiatsumat1")));
    s.SetChosenVariation(0);
    const float cash = Record().cash;
    ASSERT_TRUE(s.PurchaseSelectedItem());
    EXPECT_FLOAT_EQ(Record().cash, cash);
    EXPECT_EQ(s.GetVariationIcon(At("shiatsumat1")), leaf) << "the same icon, updated";
    EXPECT_EQ(leaf->GetTexture(), TTexture::Get(UpgradeActivity::kTechIcon));

    // An unknown eco level leaves the picture.
    At("shiatsumat1")->SetEcoLevel(7);
    s.UpdateVariationIcon(At("shiatsumat1"));
    EXPECT_EQ(leaf->GetTexture(), TTexture::Get(UpgradeActivity::kTechIcon));
}

TEST_F(UpgradeOverlayTest, AStaffMemberForHireGlowsAroundTheFrameOnShow) {
    const std::string sheet = "common/characters/massagehelper/massagehelper";
    for (const char* ext : {".xml", ".png"}) {
        std::ifstream in(std::string(QVR_ASSETS_DIR) + "/" + sheet + ext, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        PutFile(sheet + ext, bytes.str());
    }
    std::shared_ptr<TAnimatedTexture> body = TAnimatedTexture::Get(sheet.c_str());
    ASSERT_NE(body, nullptr) << log.Text();
    ASSERT_GT(body->GetFrameCount(), 1);
    floor = std::make_unique<Floor>();
    auto* helper = new QVR::Tovereld2::Worker(nullptr);
    helper->GetBody()->SetTexture(body);
    helper->GetBody()->params.SetPosition(TVec2(0, -48));
    helper->SetName("massagehelper");
    helper->SetUpgradeState(-1);
    helper->SetPosition(TVec3(250, 420, 1));
    floor->activity.AddEntity(helper);
    UpgradeActivity& s = Open();

    std::shared_ptr<TSprite> glow = s.GetGlow(helper);
    ASSERT_NE(glow, nullptr);
    ASSERT_NE(glow->GetTexture(), nullptr);
    const TRect frame = body->GetFrameRect(body->GetCurrentFrame());
    // The frame and the glow's 12-pixel margin on each side, not the sheet.
    EXPECT_EQ(static_cast<int>(glow->GetTexture()->GetWidth()), frame.right - frame.left + 24);
    EXPECT_EQ(static_cast<int>(glow->GetTexture()->GetHeight()), frame.bottom - frame.top + 24);
    EXPECT_FLOAT_EQ(glow->params.GetPosition().y, -48) << "around the body";
    // The overlay sits beside the body frame, level with its middle.
    const float h = static_cast<float>(frame.bottom - frame.top);
    EXPECT_FLOAT_EQ(s.GetOverlay(helper)->params.GetPosition().y, 420 - 0.5f * h);
}

TEST_F(UpgradeOverlayTest, SmallEntitiesAreKnownByName) {
    floor = std::make_unique<Floor>();
    for (const char* name : {"jacuzzi_bottle_1", "jacuzzi_bottle_3", "radio1", "incense1", "incense2"})
        EXPECT_TRUE(UpgradeActivity::IsSmallEntity(floor->Add(name, 0, 0, 0))) << name;
    for (const char* name : {"radio2", "incense", "shower1"})
        EXPECT_FALSE(UpgradeActivity::IsSmallEntity(floor->Add(name, 0, 0, 0))) << name;
}

TEST_F(UpgradeOverlayTest, OverlaysAfterTheFirstFollowItsFrame) {
    std::ifstream in(std::string(QVR_ASSETS_DIR) + "/" + UpgradeActivity::kOverlayAnimations, std::ios::binary);
    std::stringstream animation;
    animation << in.rdbuf();
    PutFile(UpgradeActivity::kOverlayAnimations, animation.str());
    DemoFloor();
    UpgradeActivity& s = Open();
    // Many frames of the shop: every overlay moves exactly as the first one.
    for (int i = 0; i < 20; ++i) s.Update();
    const float firstDy = s.GetOverlay(At("angelcaller1"))->params.GetPosition().y - 600;
    const float otherDy = s.GetOverlay(At("shower1"))->params.GetPosition().y - 324;
    EXPECT_LT(firstDy, -0.5f) << "the overlays bob";
    EXPECT_FLOAT_EQ(firstDy, otherDy);
}

}  // namespace
