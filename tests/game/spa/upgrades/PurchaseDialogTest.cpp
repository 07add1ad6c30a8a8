// The shop's purchase dialogs through the demo's window scripts: the cash
// colours and the short-cash layout of the confirm dialog, the variation
// window of a station already eco, the eco recommendation, and the two
// script functions with no shop running; with the shipped texts, so that
// what a question names and prices is what the player reads.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../windows/GameWindowTestSupport.h"
#include "fs/TStringTable.h"
#include "game/core/entities/Entity.h"
#include "game/core/entities/MovableEntity.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/core/widgets/QvrButton.h"
#include "game/spa/upgrades/PurchaseDialog.h"
#include "game/spa/upgrades/ShopLevel.h"
#include "game/spa/upgrades/UpgradeActivity.h"
#include "game/spa/upgrades/UpgradeRegistry.h"
#include "game/spa/upgrades/WndPurchaseConfirm.h"
#include "game/spa/upgrades/WndPurchaseVariationItem.h"
#include "graphics/TSprite.h"
#include "gui/TImage.h"
#include "gui/TText.h"
#include "gui/TWindowManager.h"
#include "gui/WidgetServices.h"
#include "support/GameTestSupport.h"
#include "support/VfsFixture.h"
#include "tests/game/spa/upgrades/ShopTestCatalogue.h"

using namespace QVR::Core;
using QVR::Tovereld2::ShopLevel;
using QVR::Tovereld2::UpgradeActivity;
using QVR::Tovereld2::UpgradeRegistry;
using QVR::Tovereld2::WndPurchaseVariationItem;
namespace Dialog = QVR::Tovereld2::PurchaseDialog;

namespace {

using shoptest::kShiatsu;

// The shop tests' own catalogue (on the demo floor's entities) stands in
// for the game's.
std::string Demo(const std::string& name) {
    // Only the exact name level/upgrades.lua is taken from the test data. Every other name is read
    // from the shipped assets, so the window scripts and texts under test are the real ones, while
    // prices such as the shower's 60 belong to the test catalogue.
    const std::string catalogue = std::string(QVR_TEST_DATA_DIR) + "/shopcatalogue/" + name;
    if (name == "level/upgrades.lua") return vfstest::ReadFile(catalogue);
    return vfstest::ReadFile(std::string(QVR_ASSETS_DIR) + "/" + name);
}

// The least a shop needs of a level: a floor of three named entities on an activity that is passed
// in, with the HUD and worker calls left empty. It borrows the activity, so the activity has to
// outlive it.
class Level : public ShopLevel {
public:
    explicit Level(BaseActivity& activity) : activity(activity) {
        // The stations start at state 0 and the helper at -1. The names have to match the
        // catalogue's EntityName values, since offers are tied to entities by name.
        for (const char* name : {"shower1", "shiatsumat1"}) Add(new Entity(TSprite::Create(0)), name, 0);
        Add(new MovableEntity(TSprite::Create(0)), "massagehelper", -1);
    }
    // Name and state are set before the entity joins the activity. No pointer is kept here; tests
    // get the entity back by name through Find.
    void Add(Entity* entity, const char* name, int state) {
        entity->SetName(name);
        entity->SetUpgradeState(state);
        activity.AddEntity(entity);
    }
    Entity* Find(const char* name) {
        return gametest::FindOnMainLayer(activity, name);
    }
    BaseActivity& GetLevelActivity() override { return activity; }
    // There is neither heroine nor janitor on this floor, so the shop has to run with null for
    // both.
    Entity* GetHeroine() override { return nullptr; }
    Entity* GetJanitor() override { return nullptr; }
    void DimHud() override {}
    void RestoreHud() override {}
    void SetUpgradeScreenOpen(bool) override {}
    void SetWorkersColor(const TVec4&) override {}
    int GetHudDockHeight() override { return 0; }
    // Answers from the field at the time of the call, so a test can change the day's advice while
    // the shop is open and see the next click judged by the new number.
    uint16_t GetRecommendedEcoStations() override { return recommendedEco; }
    TString GetPurchaseHint() override { return TString(); }

    BaseActivity& activity;
    uint16_t recommendedEco = 1;
};

// Runs the shipped dialog scripts over the small floor above. A test sets cash and, where needed,
// the bought flags, calls OpenShop, opens an entity through the shop, then finds the resulting
// windows by name and reads their labels and flags. Windows are driven in three ways: by script
// command, by a button's release action, or by real mouse and key events.
class PurchaseDialogTest : public gamewindowtest::GameWindowTest {
protected:
    PurchaseDialogTest() {
        // The window types have to be known before any script that creates one of them runs.
        RegisterGameWindowTypes(*wm);
        for (const char* name :
             {"scripts/windows/wndgame.lua", "scripts/windows/wndupgradeactivity.lua",
              "scripts/windows/wndpurchaseitem.lua", "scripts/windows/wndpurchaseitemdepends.lua",
              "scripts/windows/wndpurchaseitemvariation.lua", "scripts/windows/wndpurchaseconfirm.lua",
              "scripts/windows/wndpurchaseecorecommendation.lua", "level/upgrades.lua"})
            PutFile(name, Demo(name));
        // The size matters to the layout checks: a picture 60 wide has its left edge 30 left of
        // the point it is centred on.
        for (const char* name : {"common/stations/shiatsumat/2_0", "common/stations/shiatsumat/2_1"})
            PutPng(name, 60, 40, 0xFF40A040u);
        // The shipped texts, so that what a dialog names and prices shows.
        PutFile("strings.xml", Demo("strings.xml"));
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(strings.Load("strings.xml"));
        // The hook captures this fixture and hands out its string table, so the destructor has to
        // take it away again before the table is gone.
        WidgetServices().stringTable = [this] { return &strings; };
        // The script puts up the modal 'game', loads the game window into it and then waits for
        // messages in an endless loop, so that the modal stays up as the ground the shop's windows
        // open on.
        Gui("return function() PushModal('game') ReadFile('scripts/windows/wndgame.lua') while true do WaitForMessage() end end");
    }
    // The string hook and the upgrade registry are shared beyond this fixture. Left as they are,
    // the next test would find a hook into a destroyed object and the catalogue of this one.
    ~PurchaseDialogTest() override {
        WidgetServices().stringTable = nullptr;
        UpgradeRegistry::Instance().Clear();
    }

    // Starts an activity, builds the floor on it and opens the shop for level 0, day 1. Both count
    // from zero here, while the catalogue counts from one, so this is its Level = 1, SubLevel = 2.
    // Gives null when the activity does not start or no shop opens, which callers assert on. Each
    // call makes a new Level, so changes to entities belong after it.
    UpgradeActivity* OpenShop() {
        running = StartRecording(1);
        if (!running) return nullptr;
        level = std::make_unique<Level>(*running);
        // What the record holds as bought is put on the floor before the shop looks at it. A test
        // therefore sets upgradeBought and upgradeVariation before OpenShop; cash can still be
        // changed later.
        QVR::Tovereld2::ApplyBoughtUpgrades(*running);
        if (!QVR::Tovereld2::OpenUpgradeShopIfDue(*level, 0, 1)) return nullptr;
        return dynamic_cast<UpgradeActivity*>(game->GetCurrentActivity());
    }
    TWindow* Window(const char* name) { return wm->GetScreen()->FindChild(name, -1); }
    std::string Label(TWindow* parent, const char* name) {
        auto* text = dynamic_cast<TText*>(parent ? parent->FindChild(name, -1) : nullptr);
        return text ? text->GetLabel().CStr() : "<none>";
    }
    // A null window counts as not shown, so a check for a hidden child does not by itself prove
    // that the child exists.
    static bool Shown(TWindow* window) { return window && window->HasFlags(TWindow::kVisible); }
    static std::string Text(const char* label) { return Dialog::Text(label).CStr(); }
    // Opens the question by script from the topmost modal, without a click on Buy. The shop's
    // selected entity has to be set first, by OpenEntity.
    void OpenConfirm() {
        wm->RunScriptString(wm->GetTopModal(), "DoModal('scripts/windows/wndpurchaseconfirm.lua')");
    }
    void BuyEcoPastTheAdvice(bool byButton);
    // Releases the button as a click does and lets the scripts run.
    void Press(TWindow* parent, const char* name) {
        // A failed assertion leaves only this helper; the calling test goes on.
        auto* button = QvrButton::Cast(parent ? parent->FindChild(name, -1) : nullptr);
        ASSERT_NE(button, nullptr) << name;
        // Running the release action directly goes round the mouse, and with it round the short
        // wait a real click on a fresh question has to sit out. That is why tests can press Yes
        // right after the question appears.
        button->RunAction(QvrButton::kRelease);
        // The clock moves before the idle event is sent, so that the waiting scripts can go on and
        // open or close their windows before the test looks for them.
        timer.Advance(20);
        Send(MakeEvent(kEventIdle));
    }
    // The middle of a child, in the window's coordinates.
    static TPoint Middle(TWindow* child) {
        const TRect& r = child->GetRect();
        return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    TStringTable strings;
    // Borrowed from StartRecording and null until OpenShop has run.
    gamewindowtest::RecordingActivity* running = nullptr;
    std::unique_ptr<Level> level;
};

TEST_F(PurchaseDialogTest, ACostEqualToTheCashIsGreenAndKeepsBothButtons) {
    // The boundary case: the shower costs exactly 60, so the comparison of cash and cost has to
    // include equality. The purchase then leaves 60 - 60 = 0.
    game->GetUserData().cash = 60.0f;
    UpgradeActivity* shop = OpenShop();
    ASSERT_NE(shop, nullptr) << log.Text();
    ASSERT_TRUE(shop->OpenEntity(level->Find("shower1")));
    TWindow* item = Window("WndPurchaseItem");
    ASSERT_NE(item, nullptr) << log.Text();
    EXPECT_EQ(Label(item, "txtTitle"), Text("upgrade_shower_2"));
    EXPECT_EQ(Label(item, "txtDescription"), Text("upgrade_shower_2_desc"));
    EXPECT_EQ(Label(item, "txtCost"), Text("price") + ": $60.00");
    // The dialogs colour the cash 08f639 when it is enough and 932601 when it is short; the other
    // tests rely on the same two values.
    EXPECT_EQ(Label(item, "txtDisposablaCash"), Text("cash") + ": <font color='08f639'>$60.00</font>");

    OpenConfirm();
    TWindow* confirm = Window("WndPurchaseConfirm");
    ASSERT_NE(confirm, nullptr) << log.Text();
    EXPECT_TRUE(Shown(confirm->FindChild("btnYes", -1)));
    EXPECT_TRUE(Shown(confirm->FindChild("btnNo", -1)));
    // The structural bits stay set on a window that still exists, so they are masked out; what is
    // left, visibility included, has to be zero.
    EXPECT_EQ(item->GetFlags() & ~TWindow::kStructuralMask, 0u) << "the purchase window is hidden";

    Gui("PurchaseSelectedItem()");  // the yes button's command
    EXPECT_FLOAT_EQ(game->GetUserData().cash, 0);
    // The station goes from 0 straight to 2: a purchase sets the state the catalogue entry names
    // and does not count up by one.
    EXPECT_EQ(level->Find("shower1")->GetUpgradeState(), 2);
}

// The click on Buy that asks is not the answer: a second click on Yes 100 ms
// later (a double click's) buys nothing and leaves the question up; once it
// could be read, Yes buys. Enter answers Yes, Escape goes back.
TEST_F(PurchaseDialogTest, TheClickOnBuyThatAsksDoesNotAnswerAndTheKeysDo) {
    // Sends a real click at the middle of the button in screen coordinates. The move comes first,
    // so that the button is under the mouse when it is pressed.
    const auto click = [&](TWindow* button) {
        ASSERT_NE(button, nullptr);
        const TRect r = button->GetScreenRect();
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        for (int type : {kEventMouseMove, kEventLeftDown, kEventLeftUp}) Send(MakeEvent(type, x, y));
    };
    // A key press arrives as two events, key down and character, and the frame after them lets the
    // dialog act on it.
    const auto key = [&](int k) {
        for (int type : {kEventKeyDown, kEventChar}) Send(MakeEvent(type, 0, 0, k));
        Frame();
    };
    // The faces the buttons are hit on.
    for (const char* face : {"common/gui/button_normal.png", "common/gui/button_pressed.png",
                             "common/gui/button_over.png"})
        PutFile(face, Demo(face));
    // Just enough for both purchases of this test: 210 - 60 for the shower leaves 150, and 150 for
    // the helper leaves 0. Any purchase made too early would show in the sums in between.
    game->GetUserData().cash = 210.0f;
    UpgradeActivity* shop = OpenShop();
    ASSERT_NE(shop, nullptr) << log.Text();
    // Brings up the question through a real click on Buy. A purchase window that is still open is
    // used again, so the helper works both for a fresh entity and after a question that was turned
    // down.
    const auto ask = [&](const char* entity) {
        if (!shop->GetPurchaseWindow()) {
            ASSERT_TRUE(shop->OpenEntity(level->Find(entity)));
        }
        Frame();
        click(Window("WndPurchaseItem")->FindChild("btnBuy", -1));
        ASSERT_NE(Window("WndPurchaseConfirm"), nullptr) << log.Text();
        Frame();
    };

    ask("shower1");
    // These 80 ms come on top of the frame that ask has already run after the question opened.
    timer.Advance(80);
    click(Window("WndPurchaseConfirm")->FindChild("btnYes", -1));
    Frame();
    ASSERT_NE(Window("WndPurchaseConfirm"), nullptr) << "the question is up still";
    EXPECT_FLOAT_EQ(game->GetUserData().cash, 210);
    // Fifteen frames without input let the guarded time pass; the same click on the same button
    // then counts as an answer.
    for (int i = 0; i < 15; ++i) Frame();
    click(Window("WndPurchaseConfirm")->FindChild("btnYes", -1));
    Frame();
    shop->Update();
    EXPECT_EQ(Window("WndPurchaseConfirm"), nullptr);
    EXPECT_FLOAT_EQ(game->GetUserData().cash, 150) << "read, Yes buys";

    ask("massagehelper");
    key(kKeyEscape);
    EXPECT_EQ(Window("WndPurchaseConfirm"), nullptr);
    EXPECT_FLOAT_EQ(game->GetUserData().cash, 150) << "Escape goes back";
    ask("massagehelper");
    key(kKeyEnter);
    shop->Update();
    EXPECT_EQ(Window("WndPurchaseConfirm"), nullptr);
    EXPECT_FLOAT_EQ(game->GetUserData().cash, 0) << "Enter buys";
}

TEST_F(PurchaseDialogTest, TooLittleCashForAWorkerLeavesOnlyNo) {
    // The helper costs 150, so 100 is too little.
    game->GetUserData().cash = 100.0f;
    UpgradeActivity* shop = OpenShop();
    ASSERT_NE(shop, nullptr) << log.Text();
    ASSERT_TRUE(shop->OpenEntity(level->Find("massagehelper")));
    ASSERT_NE(Window("WndPurchaseItem"), nullptr);
    EXPECT_EQ(Label(Window("WndPurchaseItem"), "txtDisposablaCash"),
              Text("cash") + ": <font color='932601'>$100.00</font>");

    OpenConfirm();
    TWindow* confirm = Window("WndPurchaseConfirm");
    ASSERT_NE(confirm, nullptr) << log.Text();
    TWindow* no = confirm->FindChild("btnNo", -1);
    ASSERT_NE(no, nullptr);
    EXPECT_FALSE(Shown(confirm->FindChild("btnYes", -1)));
    EXPECT_TRUE(Shown(no));
    // The lone No button is moved towards the middle. Each product is cut to a whole number on its
    // own: a window 801 wide and a button 101 wide give 400 - 35 = 365. That is a screen position,
    // so it is converted to the window's coordinates before the comparison; only x is used.
    const int screenX = static_cast<int>(confirm->Width() * 0.5) - static_cast<int>(no->Width() * 0.35);
    EXPECT_EQ(no->Left(), confirm->ScreenToClient(TPoint{screenX, 0}).x);
    EXPECT_EQ(no->Top(), 454) << "its y, as the script places it, stays";
    // A worker is hired, not bought, and the notice has its own wording for that.
    EXPECT_EQ(Label(confirm, "txtDescription"), Text("not_enough_money_to_hire"));

    Gui("DestroyPurchasePopUpWindow()");  // the no button's command
    // No closes the purchase window along with the question, so the player is back on the shop
    // floor.
    EXPECT_EQ(shop->GetPurchaseWindow(), nullptr);
    EXPECT_FLOAT_EQ(game->GetUserData().cash, 100);
}

TEST_F(PurchaseDialogTest, AVariationWindowOfAnEcoStationOffersAFreeSwapToTechOnly) {
    // Set before OpenShop, so the mat enters the shop as the eco version (variation 1). The cash
    // of 10 covers neither the 80 nor the 100 of a purchase, which shows that a swap does not
    // depend on it.
    game->GetUserData().upgradeBought[kShiatsu] = 1;
    game->GetUserData().upgradeVariation[kShiatsu] = 1;
    game->GetUserData().cash = 10.0f;
    UpgradeActivity* shop = OpenShop();
    ASSERT_NE(shop, nullptr) << log.Text();
    ASSERT_TRUE(shop->OpenEntity(level->Find("shiatsumat1")));
    auto* window = dynamic_cast<WndPurchaseVariationItem*>(Window("WndPurchaseItemVariation"));
    ASSERT_NE(window, nullptr) << log.Text();
    EXPECT_EQ(window->GetVariation(), 1);
    const std::string free = Text("price") + ": " + Text("free_swap");
    EXPECT_EQ(Label(window, "txtCost"), free);
    EXPECT_EQ(Label(window, "txtEcoCost"), free);
    // Nothing is to be paid, so the line with the player's cash is hidden.
    EXPECT_FALSE(Shown(window->FindChild("txtCash", -1)));
    EXPECT_TRUE(Shown(window->FindChild("txtEcoSelected", -1)));
    EXPECT_FALSE(Shown(window->FindChild("txtTechSelected", -1)));
    EXPECT_TRUE(Shown(window->FindChild("btnChooseTech", -1)));
    EXPECT_FALSE(Shown(window->FindChild("btnChooseEco", -1))) << "eco is chosen already";

    // The picture children are named by number: 0 and 1 are the tech and eco pictures, 2 and 3 the
    // glows behind them in the same order. The first two numbers match the variation values.
    auto* tech = dynamic_cast<TImage*>(window->FindChild("0", -1));
    auto* eco = dynamic_cast<TImage*>(window->FindChild("1", -1));
    auto* techGlow = dynamic_cast<TImage*>(window->FindChild("2", -1));
    auto* ecoGlow = dynamic_cast<TImage*>(window->FindChild("3", -1));
    ASSERT_TRUE(tech && eco && techGlow && ecoGlow);
    EXPECT_EQ(tech->GetTexture(), TTexture::Get("common/stations/shiatsumat/2_0"));
    EXPECT_FLOAT_EQ(tech->GetAlpha(), window->GetImageAlpha());
    // The script places the picture at x 170. It is 60 wide, so its left edge lands at 170 - 30 =
    // 140, and the glow starts 6 further left at 134.
    EXPECT_EQ(tech->Left(), 170 - 30) << "centred on its scripted place";
    EXPECT_EQ(techGlow->Left(), 170 - 30 - 6);

    // The handlers are called directly with window coordinates. A glow shows as alpha 1 under the
    // mouse and 0 elsewhere; the point (1, 1) lies on neither picture.
    window->OnMouseMove(Middle(eco));
    EXPECT_FLOAT_EQ(ecoGlow->GetAlpha(), 0) << "the chosen picture does not glow";
    window->OnMouseMove(Middle(tech));
    EXPECT_FLOAT_EQ(techGlow->GetAlpha(), 1);
    EXPECT_NE(techGlow->GetTexture(), nullptr);
    window->OnMouseMove(TPoint{1, 1});
    EXPECT_FLOAT_EQ(techGlow->GetAlpha(), 0);

    // A click on the version already owned has to leave the choice at -1, meaning none made, and
    // open no question.
    window->OnMouseDown(Middle(eco));
    EXPECT_EQ(shop->GetChosenVariation(), -1) << "eco is already chosen";
    EXPECT_EQ(Window("WndPurchaseConfirm"), nullptr);
}

// The cash under the two offers is red only when it buys neither: between
// the tech price ($80) and the eco price ($100) the tech offer is within reach.
TEST_F(PurchaseDialogTest, TheCashIsRedOnlyWhenItCoversNeitherVariation) {
    UpgradeActivity* shop = OpenShop();
    ASSERT_NE(shop, nullptr) << log.Text();
    // The lower of the two prices decides, here 80: 79.99 is red and 80.00 already green. At 90
    // the eco version is still out of reach, yet the colour stays green.
    const std::pair<float, const char*> cases[] = {
        {79.99f, "<font color='932601'>$79.99</font>"},
        {80.0f, "<font color='08f639'>$80.00</font>"},
        {90.0f, "<font color='08f639'>$90.00</font>"},
        {100.0f, "<font color='08f639'>$100.00</font>"},
    };
    for (const auto& [cash, shown] : cases) {
        // The cash is set before the window opens, and the window is closed at the end of each
        // round, so every label is built from that round's amount.
        game->GetUserData().cash = cash;
        ASSERT_TRUE(shop->OpenEntity(level->Find("shiatsumat1")));
        TWindow* window = Window("WndPurchaseItemVariation");
        ASSERT_NE(window, nullptr) << log.Text();
        EXPECT_EQ(Label(window, "txtCash"), Text("cash") + ": " + shown) << "with $" << cash;
        Press(window, "btnClose");
        shop->Update();
        ASSERT_EQ(Window("WndPurchaseItemVariation"), nullptr);
    }
}

// A catalogue whose eco version has no price sells the mat as its tech
// version alone: the plain purchase window, whose cash is red when short
// (an eco price of 0 would make it green, and the eco version free).
TEST_F(PurchaseDialogTest, AnEcoVersionWithoutAPriceIsNoOfferAndTheShortCashShowsRed) {
    // The Eco table has a Title but no Cost, and that alone keeps it from being an offer. The file
    // is replaced before the registry loads and the shop opens.
    PutFile("level/upgrades.lua",
            "RegisterUpgrade{ EntityName = 'shiatsumat1', UpgradeState = '2', Title = 'upgrade_shiatsumat_2',\n"
            "                 Level = 1, SubLevel = 2, Cost = 80, Eco = { Title = 'upgrade_shiatsumat_2_eco' } }\n");
    ASSERT_TRUE(UpgradeRegistry::Instance().Load()) << log.Text();
    game->GetUserData().cash = 79.99f;
    UpgradeActivity* shop = OpenShop();
    ASSERT_NE(shop, nullptr) << log.Text();
    ASSERT_TRUE(shop->OpenEntity(level->Find("shiatsumat1")));
    EXPECT_EQ(Window("WndPurchaseItemVariation"), nullptr) << "no eco version to choose";
    TWindow* item = Window("WndPurchaseItem");
    ASSERT_NE(item, nullptr) << log.Text();
    EXPECT_EQ(Label(item, "txtCost"), Text("price") + ": $80.00");
    EXPECT_EQ(Label(item, "txtDisposablaCash"), Text("cash") + ": <font color='932601'>$79.99</font>");
}

TEST_F(PurchaseDialogTest, ChoosingEcoBeyondTheRecommendationAsksFirst) {
    UpgradeActivity* shop = OpenShop();
    ASSERT_NE(shop, nullptr) << log.Text();
    // Set after OpenShop, which builds the floor anew. The shower now counts as the one eco
    // station.
    level->Find("shower1")->SetEcoLevel(1);  // one eco station already
    ASSERT_TRUE(shop->OpenEntity(level->Find("shiatsumat1")));
    auto* window = dynamic_cast<WndPurchaseVariationItem*>(Window("WndPurchaseItemVariation"));
    ASSERT_NE(window, nullptr) << log.Text();
    EXPECT_EQ(window->GetVariation(), -1);
    TWindow* eco = window->FindChild("1", -1);
    ASSERT_NE(eco, nullptr);

    // With one eco station standing, choosing eco for the mat would make two. Against a
    // recommendation of 1 that is one too many and the advice comes up; against 2, as set below,
    // it still fits.
    level->recommendedEco = 1;
    EXPECT_TRUE(window->OnMouseDown(Middle(eco)));
    // The choice is recorded at the click, before the advice is answered, so that the dialogs that
    // follow know which variation they are about.
    EXPECT_EQ(shop->GetChosenVariation(), 1);
    EXPECT_NE(Window("WndPurchaseEcoRecommendation"), nullptr) << log.Text();
    EXPECT_EQ(Window("WndPurchaseConfirm"), nullptr);

    level->recommendedEco = 2;  // room for one more: straight to the question
    EXPECT_TRUE(window->OnMouseDown(Middle(eco)));
    EXPECT_NE(Window("WndPurchaseConfirm"), nullptr) << log.Text();
}

// Each variation has a button that says it chooses it, and a title over its
// side; the question that follows names the variation chosen, as its side
// does, with its price; so does the notice when the cash is short.
TEST_F(PurchaseDialogTest, EachVariationHasItsButtonAndTheQuestionNamesTheChoice) {
    struct Case {
        const char* button;
        const char* title;  // the side's title
        float cash;
        std::string description;
        const char* price;  // "": none named
        bool yes;
    };
    const std::string tech = Text("upgrade_shiatsumat_2"), eco = Text("upgrade_shiatsumat_2_eco");
    // If both titles were the same text, a question naming the wrong variation would still pass
    // the checks below.
    ASSERT_NE(tech, eco);
    const Case cases[] = {
        {"btnChooseEco", "txtEcoTitle", 500, Dialog::Text("confirm_purchase_eco", eco.c_str(), "100.00").CStr(),
         "$100.00", true},
        {"btnChooseTech", "txtTitle", 500, Dialog::Text("confirm_purchase_tech", tech.c_str(), "80.00").CStr(),
         "$80.00", true},
        {"btnChooseEco", "txtEcoTitle", 10, Dialog::Text("not_enough_money_for_eco", eco.c_str()).CStr(), "", false},
        {"btnChooseTech", "txtTitle", 10, Dialog::Text("not_enough_money_for_tech", tech.c_str()).CStr(), "", false},
    };
    UpgradeActivity* shop = OpenShop();
    ASSERT_NE(shop, nullptr) << log.Text();
    for (const Case& c : cases) {
        // One shop serves all the cases: 500 covers either variation and 10 covers neither. No is
        // pressed each time, so the mat stays unbought and both buttons are offered again in the
        // next round.
        game->GetUserData().cash = c.cash;
        ASSERT_TRUE(shop->OpenEntity(level->Find("shiatsumat1")));
        TWindow* window = Window("WndPurchaseItemVariation");
        ASSERT_NE(window, nullptr) << log.Text();
        for (const char* name : {"btnChooseTech", "btnChooseEco"})
            EXPECT_TRUE(Shown(window->FindChild(name, -1))) << name << " before any choice";
        EXPECT_EQ(Label(window, "txtTitle"), tech);
        EXPECT_EQ(Label(window, "txtEcoTitle"), eco);
        const std::string title = Label(window, c.title);
        Press(window, c.button);
        TWindow* confirm = Window("WndPurchaseConfirm");
        ASSERT_NE(confirm, nullptr) << c.button << "\n" << log.Text();
        const std::string question = Label(confirm, "txtDescription");
        EXPECT_EQ(question, c.description) << c.button << " with $" << c.cash;
        // Needed beside the equality above. Both sides of that are built from the same shipped
        // text, so a text that left out the title would still compare equal; only the search shows
        // that the player really reads it.
        EXPECT_NE(question.find(title), std::string::npos) << question << ": the side's title, " << title;
        EXPECT_NE(question.find(c.price), std::string::npos) << question << ": the price, " << c.price;
        EXPECT_EQ(Shown(confirm->FindChild("btnYes", -1)), c.yes) << c.button;
        Press(confirm, "btnNo");  // back to the shop, nothing bought
        shop->Update();
        EXPECT_EQ(Window("WndPurchaseConfirm"), nullptr);
        EXPECT_EQ(Window("WndPurchaseItemVariation"), nullptr);
    }
    // The 10 is the amount set for the last case.
    EXPECT_FLOAT_EQ(game->GetUserData().cash, 10);
}

// Switching to a variation bought already is free and asked as a switch,
// never as a purchase, however the question is reached: by the picture or
// the button, within the eco count the day recommends or past its advice,
// with cash for the purchase or without. Yes charges nothing.
TEST_F(PurchaseDialogTest, ASwitchToAnOwnedVariationIsAskedAsAFreeSwitch) {
    struct Step {
        int to;  // 0 tech, 1 eco
        bool byButton;
        float cash;
        bool advice;  // to eco with another eco station already: the day's advice comes first
    };
    // Each step from the variation the one before it left.
    const Step steps[] = {
        {0, true, 500, false}, {1, false, 500, false}, {0, false, 10, false}, {1, true, 10, false},
        {0, true, 500, false}, {1, true, 500, true},   {0, false, 500, false}, {1, false, 10, true},
    };
    game->GetUserData().upgradeBought[kShiatsu] = 1;
    game->GetUserData().upgradeVariation[kShiatsu] = 1;  // the eco mat, bought
    UpgradeActivity* shop = OpenShop();
    ASSERT_NE(shop, nullptr) << log.Text();
    level->recommendedEco = 1;
    for (const Step& s : steps) {
        const std::string step = std::string(s.to ? "to eco" : "to tech") +
                                 (s.byButton ? " by the button" : " by the picture") +
                                 (s.advice ? " past the advice" : "") + " with $" + std::to_string(int(s.cash));
        game->GetUserData().cash = s.cash;
        // With the shower at 1 there is one eco station besides the mat, so a switch to eco makes
        // two against the recommended 1 and brings the advice. At -1 the shower does not count,
        // and the switch makes just one.
        level->Find("shower1")->SetEcoLevel(s.advice ? 1 : -1);
        ASSERT_TRUE(shop->OpenEntity(level->Find("shiatsumat1"))) << step;
        TWindow* window = Window("WndPurchaseItemVariation");
        ASSERT_NE(window, nullptr) << step << "\n" << log.Text();
        if (s.byButton)
            Press(window, s.to ? "btnChooseEco" : "btnChooseTech");
        else
            window->OnMouseDown(Middle(window->FindChild(s.to ? "1" : "0", -1)));
        if (s.advice) {
            TWindow* advice = Window("WndPurchaseEcoRecommendation");
            ASSERT_NE(advice, nullptr) << step << "\n" << log.Text();
            Press(advice, "btnYes");
        }
        TWindow* confirm = Window("WndPurchaseConfirm");
        ASSERT_NE(confirm, nullptr) << step << "\n" << log.Text();
        const std::string question = Label(confirm, "txtDescription");
        EXPECT_EQ(question, Text(s.to ? "confirm_swap_eco" : "confirm_swap_tech")) << step;
        // Ties the test to the wording of the shipped text: both swap questions have to contain
        // the word "free".
        EXPECT_NE(question.find("free"), std::string::npos) << step << ": " << question;
        EXPECT_TRUE(Shown(confirm->FindChild("btnYes", -1))) << step;

        Press(confirm, "btnYes");
        shop->Update();
        EXPECT_EQ(Window("WndPurchaseConfirm"), nullptr) << step;
        EXPECT_EQ(Window("WndPurchaseItemVariation"), nullptr) << step;
        // Unchanged with 500 and with 10 alike. A charge of 80 or 100 would show in the first
        // case, and a check against the price would have blocked the second.
        EXPECT_FLOAT_EQ(game->GetUserData().cash, s.cash) << step;
        // This is also the starting point of the next step.
        EXPECT_EQ(game->GetUserData().upgradeVariation[kShiatsu], s.to) << step;
    }
}

TEST_F(PurchaseDialogTest, ThePrerequisiteWindowShowsThePrerequisitesMessage) {
    struct Case {
        const char* message;  // DependentMsg; empty: none given
        const char* shown;
    } cases[] = {
        {"food_helper_upgrade_1_depends_on_table", "food_helper_upgrade_1_depends_on_table"},  // the demo's
        {"shower_needs_the_mat", "shower_needs_the_mat"},
        {"", "food_helper_upgrade_1_depends_on_table"},
    };
    // The shop opens with the fixture's catalogue. The loop then replaces the file and reloads the
    // registry under the open shop, and the next OpenEntity has to follow the new entry.
    UpgradeActivity* shop = OpenShop();
    ASSERT_NE(shop, nullptr) << log.Text();
    for (const Case& c : cases) {
        // The shower's upgrade depends on the mat, which was never bought and stands at state 0,
        // so the click leads to the prerequisite window instead of the purchase window. Without a
        // DependentMsg the dialog falls back to the food helper's text.
        PutFile("level/upgrades.lua",
                std::string("RegisterUpgrade{EntityName='shower1', UpgradeState='2', Title='upgrade_shower_2', Level=1,"
                            " SubLevel=2, Cost=60, DependentOn='shiatsumat1'") +
                    (*c.message ? std::string(", DependentMsg='") + c.message + "'" : std::string()) + "}\n");
        ASSERT_TRUE(UpgradeRegistry::Instance().Load()) << log.Text();
        ASSERT_TRUE(shop->OpenEntity(level->Find("shower1"))) << c.message;
        TWindow* depends = Window("WndPurchaseItemDepends");
        ASSERT_NE(depends, nullptr) << log.Text();
        // The shop keeps the prerequisite window in the same place as an ordinary purchase window,
        // so the same closing path serves both.
        EXPECT_EQ(depends, shop->GetPurchaseWindow());
        EXPECT_EQ(Label(depends, "txtTitle"), Text("upgrade_shower_2")) << c.message;
        EXPECT_EQ(Label(depends, "txtDescription"), Text(c.shown)) << c.message;
        Gui("DestroyPurchaseWindow()");
        shop->Update();
        EXPECT_EQ(Window("WndPurchaseItemDepends"), nullptr);
    }
}

TEST_F(PurchaseDialogTest, TheTwoScriptFunctionsDoNothingWithoutARunningShop) {
    game->GetUserData().cash = 500.0f;
    // An activity runs, but no Level is built and no shop opened, so the script functions find an
    // activity that is not a shop.
    ASSERT_NE(StartRecording(1), nullptr);
    std::unique_ptr<TWindow> confirm(QVR::Tovereld2::WndPurchaseConfirm::Create());
    // Both calls run in one script. The first has to return normally without a shop; a script
    // error there would keep the second from running and its message out of the log.
    Gui("PurchaseSelectedItem() DestroyPurchasePopUpWindow()");
    EXPECT_FLOAT_EQ(game->GetUserData().cash, 500);
    EXPECT_NE(log.Text().find("PurchaseSelectedItem: no upgrade shop is running"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("DestroyPurchasePopUpWindow: no upgrade shop is running"), std::string::npos);
}

}  // namespace


// A yes to the eco advice goes on to the confirmation, which names the eco
// variation and buys it; by the eco button and by the eco picture alike.
void PurchaseDialogTest::BuyEcoPastTheAdvice(bool byButton) {
    // The eco mat costs 100, so a single charge leaves 400. The advice dialog itself must not cost
    // anything or charge twice.
    game->GetUserData().cash = 500;
    UpgradeActivity* shop = OpenShop();
    ASSERT_NE(shop, nullptr) << log.Text();
    level->Find("shower1")->SetEcoLevel(1);  // the one eco station the day recommends
    level->recommendedEco = 1;
    ASSERT_TRUE(shop->OpenEntity(level->Find("shiatsumat1")));
    TWindow* window = Window("WndPurchaseItemVariation");
    ASSERT_NE(window, nullptr) << log.Text();
    if (byButton)
        Press(window, "btnChooseEco");
    else
        window->OnMouseDown(Middle(window->FindChild("1", -1)));
    TWindow* advice = Window("WndPurchaseEcoRecommendation");
    ASSERT_NE(advice, nullptr) << log.Text();

    Press(advice, "btnYes");
    // The advice has to be gone once it is answered, with the confirmation in its place; the yes
    // to the advice alone buys nothing.
    EXPECT_EQ(Window("WndPurchaseEcoRecommendation"), nullptr);
    TWindow* confirm = Window("WndPurchaseConfirm");
    ASSERT_NE(confirm, nullptr) << log.Text();
    const std::string eco = Text("upgrade_shiatsumat_2_eco");
    const std::string question = Label(confirm, "txtDescription");
    EXPECT_EQ(question, Dialog::Text("confirm_purchase_eco", eco.c_str(), "100.00").CStr());
    // As with the other questions, the title and price are searched for on their own, since the
    // equality above would also hold for a shipped text that named neither.
    EXPECT_NE(question.find(eco), std::string::npos) << question << ": the eco title, " << eco;
    EXPECT_NE(question.find("$100.00"), std::string::npos) << question << ": the eco price";

    Press(confirm, "btnYes");
    shop->Update();
    EXPECT_EQ(Window("WndPurchaseConfirm"), nullptr);
    EXPECT_FLOAT_EQ(game->GetUserData().cash, 400);
    EXPECT_EQ(game->GetUserData().upgradeVariation[kShiatsu], 1);
}

// Each way has a test of its own with a fresh record. After the first purchase the eco mat would
// be owned, and a second pass would find nothing left to buy.
TEST_F(PurchaseDialogTest, AYesToTheEcoAdviceByItsButtonGoesOnToTheConfirmation) { BuyEcoPastTheAdvice(true); }

TEST_F(PurchaseDialogTest, AYesToTheEcoAdviceByItsPictureGoesOnToTheConfirmation) { BuyEcoPastTheAdvice(false); }
