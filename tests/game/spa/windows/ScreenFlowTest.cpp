// The screen flow as the game runs it: the shipped scripts/mainloop.lua in
// the GUI coroutine of the headless game, from the main menu on, with the
// screen transitions swapping their targets in at once. Closing the window
// during a day, the shop, a minigame round or the dress-up asks first, in the
// words of the pause's way back to the map about what is lost; and every
// screen whose script fails, while it is read or later in a handler, is told
// in a box and leaves the player a way on.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/core/activities/BaseMiniGame.h"
#include "game/core/object/SoundGroups.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/core/widgets/QvrButton.h"
#include "game/core/widgets/QvrText.h"
#include "game/core/widgets/WindowHelpers.h"
#include "game/minigames/customization/CustomizableVeza.h"
#include "game/minigames/customization/CustomizeVezaGame.h"
#include "game/minigames/customization/Garment.h"
#include "game/minigames/mixerminigame/Mixer.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/upgrades/UpgradeActivity.h"
#include "game/spa/windows/WndTransition.h"
#include "gui/TModalWindow.h"
#include "gui/TImage.h"
#include "gui/TSlider.h"
#include "gui/TText.h"
#include "gui/TWidgetRoles.h"
#include "gui/TWindowScript.h"
#include "script/TLuaObjectWrapper.h"
#include "support/AssetOverlay.h"
#include "support/BoxRecorder.h"
#include "support/HeadlessGame.h"
#include "support/ScriptedPlayer.h"

namespace {

using QVR::Core::BaseMiniGame;
using QVR::Core::QvrButton;
using QVR::Core::WndTransition;

constexpr const char* kMenuScript = "scripts/windows/wndmainmenu.lua";

class ScreenFlowTest : public headless::HeadlessGame {
protected:
    ScreenFlowTest() : HeadlessGame(kShippedMainScript) {
        transitions.swap = true;
        wm->SwapScriptFlag(true);  // labels are translated, as once the game's strings have loaded
        game->GetUserData().levelSelectorWelcomeShown = 1;  // the map opens nothing of its own
    }

    std::string Global(const char* name) { return GlobalString(gui->GetState(), name); }
    std::string TextOnTop(const char* name) {
        auto* text = dynamic_cast<TText*>(OnTop(name));
        return text ? text->GetLabel().CStr() : "<no " + std::string(name) + ">";
    }

    // A framework button of the top level pressed (or let go) as a click
    // does it; then two frames.
    void RunButton(const char* name, int event = QvrButton::kRelease) {
        QvrButton* button = QvrButton::Cast(OnTop(name));
        ASSERT_NE(button, nullptr) << name << "\n" << log.Text();
        button->RunAction(event);
        Frame();
        Frame();
    }
    // Frames until `done` holds with the game window on top for half a
    // second (a story due opens meanwhile), reading the stories and start
    // messages on the way.
    bool Settle(const std::function<bool()>& done, int frames = 600) {
        int steady = 0;
        for (int i = 0; i < frames && steady < 30; ++i) {
            TModalWindow* top = wm->GetTopModal();
            TWindow* finish = top && !GameOnTop() ? top->FindChild("btnFinish", -1) : nullptr;
            if (TButtonRole* button = finish ? TButtonRole::Of(finish) : nullptr) button->Press();
            if (QvrButton* qvr = QvrButton::Cast(finish)) qvr->RunAction(QvrButton::kRelease);
            Frame();
            steady = done() && GameOnTop() ? steady + 1 : 0;
        }
        return done() && GameOnTop();
    }

    // ---- where the player is
    bool StartShop() {
        return StartSublevel("demo_spa", 1) &&
               Settle([] { return QVR::Tovereld2::UpgradeActivity::Current() != nullptr; });
    }
    bool StartDay() {
        if (!StartSublevel("demo_spa", 1)) return false;
        headless::ScriptedPlayer player(*this, headless::ScriptedPlayer::Style::kSlow);
        return player.PlayUntil([&] { return Level() && Level()->IsPlayStarted() && GameOnTop(); }, 3000);
    }
    bool StartRound(const char* name) {
        return StartSublevel(name, 1, false) && Settle([&] {
                   auto* round = dynamic_cast<BaseMiniGame*>(game->GetCurrentActivity());
                   return round && round->IsPlayStarted();
               });
    }
    bool StartDressUp() {
        return StartSublevel("CustomizeVezaGame", 0, false) &&
               Settle([] { return QVR::CustomizationMiniGame::CustomizeVezaGame::Current() != nullptr; });
    }
    // The round's end: its time-up notice read, its statistics opened.
    bool EndRound() {
        auto* round = dynamic_cast<BaseMiniGame*>(game->GetCurrentActivity());
        if (!round) return false;
        round->SetGameOver(true);
        for (int i = 0; i < 60 && !OnTop("btnTimeUpOk"); ++i) Frame();
        if (!OnTop("btnTimeUpOk")) return false;
        ClickOnTop("btnTimeUpOk");
        for (int i = 0; i < 10; ++i) Frame();
        return true;
    }

    // ---- what the player sees after
    bool MenuShown() { return Global("gScreen") == kMenuScript && OnTop("mainmenu") != nullptr; }
    // The menu's buttons answer: the credits open over it and close.
    bool MenuAnswers() {
        if (!MenuShown()) return false;
        ClickOnTop("btnCredits");
        const bool opened = OnTop("credits") != nullptr;
        if (opened) ClickOnTop("btnClose");
        return opened && MenuShown();
    }
    // The map is shown and nothing runs any more. The way back to it goes
    // through the game window's next frame.
    bool MapShown() {
        for (int i = 0; i < 10 && !OnTop("btnMainMenu"); ++i) Frame();
        return OnTop("btnMainMenu") != nullptr && !game->GetCurrentActivity();
    }
    // The game window on top again, and the day's or round's clock running.
    bool GameGoesOn() {
        if (!GameOnTop()) return false;
        const int before = GameModal()->GetClock().GetTime();
        for (int i = 0; i < 60; ++i) Frame();
        return GameModal()->GetClock().GetTime() - before >= 900;
    }

    // ---- the quit question
    // What it says when the window is closed here; it stays open.
    std::string AskedOnClose() {
        Deliver(MakeEvent(kEventClose));
        Frame();
        return OnTop("quitquestion") ? TextOnTop("question") : "<no question>";
    }
};

// Wherever the player is, closing the window asks first and says what
// quitting loses there, in the words the pause's way back to the map says it;
// on the menu nothing is lost. While asked the game's clock stands; Stay goes
// on where the player was.
TEST_F(ScreenFlowTest, ClosingTheWindowAsksWhatIsLostAndStayGoesOnWithTheClockHeld) {
    const auto stay = [&] {
        const int before = GameModal() ? GameModal()->GetClock().GetTime() : 0;
        for (int i = 0; i < 60; ++i) Frame();
        if (GameModal()) {
            EXPECT_EQ(GameModal()->GetClock().GetTime(), before) << "the clock stands while asked";
        }
        ClickOnTop("btnNo");
        EXPECT_EQ(OnTop("quitquestion"), nullptr);
    };
    ASSERT_TRUE(MenuShown()) << log.Text();
    EXPECT_EQ(AskedOnClose(), strings.GetString("quit_question").CStr());
    stay();
    EXPECT_TRUE(MenuAnswers());

    const struct {
        const char* place;
        std::function<bool()> start;
        const char* label;
        const char* lost;
    } places[] = {
        {"the shop", [&] { return StartShop(); }, "quit_leave_shop", "What you bought is kept."},
        {"a day", [&] { return StartDay(); }, "quit_leave_day", "What this day has earned so far is lost."},
        {"a minigame round", [&] { return StartRound("Mixer"); }, "quit_leave_round",
         "What this round has earned so far is lost."},
        {"the dress-up", [&] { return StartDressUp(); }, "quit_leave_dressup",
         "Clothes put on since the last Save are not kept."},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.place);
        ASSERT_TRUE(p.start()) << log.Text();
        const std::string asked = AskedOnClose();
        EXPECT_EQ(asked, strings.GetString(p.label).CStr());
        EXPECT_EQ(asked, std::string("Leave the spa for today? ") + p.lost);
        // The pause's way back to the map says the same of the loss.
        EXPECT_NE(std::string(strings.GetString(game->GetLeaveQuestion()).CStr()).find(p.lost), std::string::npos);
        stay();
        EXPECT_TRUE(GameGoesOn());
    }
    EXPECT_EQ(quits, 0);
}

// Yes quits with what is kept: the store is written, and the day's takings
// are not in the progress the next start reads.
TEST_F(ScreenFlowTest, YesQuitsWithWhatIsKept) {
    ASSERT_TRUE(StartDay()) << log.Text();
    const float cash = game->GetUserData().cash;
    Level()->AddMoney(100.01f, 0.0f);
    EXPECT_NE(AskedOnClose().find("What this day has earned so far is lost."), std::string::npos);
    ClickOnTop("btnYes");
    Frame();
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(Global("gAskingToQuit") == "true");
    QVR::Core::UserProfiles::Instance().LoadUserData();
    EXPECT_EQ(game->GetUserData().cash, cash);
}

// A button that closes its own window, whose command opens another window
// over it: that window stays until it is answered, and the button's own
// closes after it. The menu goes on.
TEST_F(ScreenFlowTest, AClickThatClosesItsWindowLeavesTheWindowItsCommandOpenedUntilItIsAnswered) {
    constexpr const char* kOwn = "scripts/windows/testown.lua";
    PutFile("scripts/windows/testover.lua",
            "MakeDialog { QvrButton { name = 'btnOverOk', x = 0, y = 0, w = 120, h = 40, close = true,"
            " graphics = { 'common/gui/qvr_button_up' } } }");
    PutFile(kOwn,
            "MakeDialog { QvrButton { name = 'btnGoOn', x = 0, y = 0, w = 120, h = 40, close = true,"
            " graphics = { 'common/gui/qvr_button_up' },"
            " command = function() DoModal('scripts/windows/testover.lua') gAnswered = 'yes' end } }");
    ASSERT_TRUE(MenuShown()) << log.Text();
    ASSERT_EQ(wm->RunScriptString(wm->GetTopModal(), TString("DoModal('") + kOwn + "')"), 0);
    Frame();
    ClickOnTop("btnGoOn");
    EXPECT_NE(OnTop("btnOverOk"), nullptr) << "what the command opened stays";
    EXPECT_NE(QVR::Core::FindOpenLevel(kOwn), nullptr) << "the button's own window waits beneath";

    ClickOnTop("btnOverOk");
    Frame();
    EXPECT_EQ(Global("gAnswered"), "yes") << "the command went on once answered";
    EXPECT_EQ(QVR::Core::FindOpenLevel(kOwn), nullptr) << "then the button's own window goes";
    EXPECT_TRUE(MenuAnswers()) << log.Text();
}

// The only player, who has played, deleted through the player change: the
// menu behind the name request welcomes nobody (no "Welcome back," over an
// empty name); the next player's name brings the new player's welcome.
TEST_F(ScreenFlowTest, TheMenuWelcomesNobodyOnceTheLastPlayerIsDeleted) {
    // What the menu greets with: the label of its shown greeting line (the
    // menu was read before the labels were translated) and the name.
    const auto greeting = [&] {
        TModalWindow* menu = QVR::Core::FindOpenLevel(kMenuScript);
        if (!menu) return std::string("<no menu>");
        std::string shown;
        for (const char* name : {"welcome", "welcomeNew"}) {
            TWindow* line = menu->FindChild(name, -1);
            if (line && (line->GetFlags() & TWindow::kVisible) && TLabelRole::Of(line))
                shown += std::string(TLabelRole::Of(line)->GetLabel().CStr()) + " ";
        }
        auto* name = QVR::Core::QvrText::Cast(menu->FindChild("txtPlayerName", -1));
        return shown + "[" + (name ? name->GetFullText().CStr() : "<no name line>") + "]";
    };
    auto& profiles = QVR::Core::UserProfiles::Instance();
    ASSERT_EQ(profiles.UserCount(), 1);
    profiles.MarkAsPlayed();
    ASSERT_EQ(gui->DoLuaString("ShowMenuWelcome()"), 0);
    Frame();
    ASSERT_TRUE(MenuShown()) << log.Text();
    ASSERT_EQ(greeting(), "menu_welcome [Tester]");

    ClickOnTop("btnChangePlayer");
    ClickOnTop("btnDelete");
    ClickOnTop("btnYes");
    ASSERT_EQ(profiles.UserCount(), 0);
    ASSERT_NE(OnTop("WndUserName"), nullptr) << "nobody plays: the name is asked for\n" << log.Text();
    EXPECT_EQ(greeting(), "[]") << "the menu behind the name request";

    TLabelRole* entry = TLabelRole::Of(OnTop("entry"));
    ASSERT_NE(entry, nullptr);
    entry->SetLabel("Ann");
    ClickOnTop("btnOK");
    // The player change shows the new player, and OK there goes back.
    ASSERT_NE(OnTop("changeplayer"), nullptr) << log.Text();
    ClickOnTop("btnOK");
    EXPECT_TRUE(MenuShown());
    EXPECT_EQ(greeting(), "menu_welcome_new [Ann]");
}

// A click as a mouse gives it, through the game's event loop: the pointer
// moves onto the point, presses and lets go.
void ClickAt(headless::HeadlessGame& t, TPoint p) {
    for (int type : {kEventMouseMove, kEventLeftDown, kEventLeftUp}) t.Deliver(MakeEvent(type, p.x, p.y));
}

TPoint Middle(const TRect& r) { return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// A question a button opens is not answered by the gesture that opened it.
// A double click on the button, its second click 100 ms after the first
// and on the question's Yes (at the same spot where Yes lies under it, as
// under the pause's Back to the map), leaves the question up and nothing
// done; a moment later, Yes answers. Over the questions the player meets:
// quitting, deleting a player, leaving a day, leaving a minigame round.
TEST_F(ScreenFlowTest, AQuestionIsNotAnsweredByTheDoubleClickThatOpenedIt) {
    auto& profiles = QVR::Core::UserProfiles::Instance();
    const auto pause = [&] {
        PressKey(kKeyEscape);
        Frame();
        return OnTop("pausemenu") != nullptr;
    };
    const struct {
        const char* what;
        std::function<bool()> reach;  // the opening button shows
        const char* opener;
        float along;  // where on the button the clicks land, from its left edge
        std::function<bool()> answered;
        std::function<void()> after = nullptr;  // back where the next case begins
    } cases[] = {
        {"quitting", [&] { return MenuShown(); }, "btnQuit", 0.5f, [&] { return quits == 1; }},
        {"deleting a player",
         [&] {
             if (!profiles.InsertUser("Bo") || !MenuShown()) return false;
             ClickOnTop("btnChangePlayer");
             ClickOnTop("Bo");
             return OnTop("btnDelete") != nullptr;
         },
         "btnDelete", 0.5f, [&] { return !profiles.UserExists("Bo"); }, [&] { ClickOnTop("btnOK"); }},
        {"leaving a day", [&] { return StartDay() && pause(); }, "btnLeave", 0.25f, [&] { return MapShown(); }},
        {"leaving a minigame round", [&] { return StartRound("Mixer") && pause(); }, "btnLeave", 0.25f,
         [&] { return MapShown(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.reach()) << log.Text();
        TWindow* opener = OnTop(c.opener);
        ASSERT_NE(opener, nullptr);
        const TRect r = opener->GetScreenRect();
        const TPoint first{r.left + static_cast<int>(r.Width() * c.along), (r.top + r.bottom) / 2};
        ClickAt(*this, first);
        for (int i = 0; i < 6; ++i) Frame();
        TWindow* yes = OnTop("btnYes");
        ASSERT_NE(yes, nullptr) << "the button asks first";
        const TRect y = yes->GetScreenRect();
        ClickAt(*this, y.Contains(first.x, first.y) ? first : Middle(y));
        Frame();
        Frame();
        EXPECT_EQ(OnTop("btnYes"), yes) << "the question is up still";
        EXPECT_FALSE(c.answered());

        ClickOnTop("btnYes");
        EXPECT_TRUE(c.answered()) << "read, Yes answers";
        if (c.after) c.after();
    }
}

// Enter and Escape in the menu's side windows, as the platform delivers them
// (the key, then its character): Escape closes each as its Close, Cancel or
// No does, Enter presses its default button. Only the quit question's Enter
// quits; the question before a player's deletion answers Enter with No. In
// the player change, Escape (as Cancel) leaves whoever plays as they were,
// whoever the list shows chosen.
TEST_F(ScreenFlowTest, EnterAndEscapeAnswerEveryWindowOfTheMenuAsItsButtonsDo) {
    auto& profiles = QVR::Core::UserProfiles::Instance();
    ASSERT_TRUE(profiles.InsertUser("Bo"));
    profiles.ChangeUser(0);  // "Tester"
    const auto key = [&](int k) {
        PressKey(k);
        Frame();
        Frame();
    };

    // The clicks first: the options' fade draws nothing on the harness's
    // display, and a window not drawn takes no click.
    ASSERT_TRUE(MenuShown()) << log.Text();
    ClickOnTop("btnChangePlayer");
    ClickOnTop("Bo");
    ClickOnTop("btnDelete");
    ASSERT_NE(OnTop("Question"), nullptr);
    key(kKeyEnter);
    EXPECT_EQ(OnTop("Question"), nullptr);
    EXPECT_TRUE(profiles.UserExists("Bo")) << "Enter answers No";
    ClickOnTop("btnDelete");
    key(kKeyEscape);
    EXPECT_TRUE(profiles.UserExists("Bo"));
    ASSERT_NE(OnTop("changeplayer"), nullptr) << "back in the list";
    key(kKeyEnter);
    EXPECT_STREQ(profiles.GetCurrentUser().CStr(), "Bo") << "Enter is OK";

    for (const char* leave : {"Escape", "btnCancel"}) {
        SCOPED_TRACE(leave);
        ClickOnTop("btnChangePlayer");
        ClickOnTop("Tester");
        if (std::string(leave) == "Escape")
            key(kKeyEscape);
        else
            ClickOnTop(leave);
        EXPECT_EQ(OnTop("changeplayer"), nullptr);
        EXPECT_STREQ(profiles.GetCurrentUser().CStr(), "Bo") << "another player chosen, then left";
    }

    const struct {
        const char* opener;
        const char* window;
        int key;
        int quits;
    } cases[] = {
        {"btnChangePlayer", "changeplayer", kKeyEscape, 0}, {"btnChangePlayer", "changeplayer", kKeyEnter, 0},
        {"btnOptions", "options", kKeyEscape, 0},           {"btnOptions", "options", kKeyEnter, 0},
        {"btnHighScores", "highscores", kKeyEscape, 0},     {"btnHighScores", "highscores", kKeyEnter, 0},
        {"btnInstructions", "instructions", kKeyEscape, 0}, {"btnInstructions", "instructions", kKeyEnter, 0},
        {"btnCredits", "credits", kKeyEscape, 0},           {"btnCredits", "credits", kKeyEnter, 0},
        {"btnQuit", "quitquestion", kKeyEscape, 0},         {"btnQuit", "quitquestion", kKeyEnter, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.window) + (c.key == kKeyEnter ? " Enter" : " Escape"));
        ASSERT_TRUE(MenuShown()) << log.Text();
        ClickOnTop(c.opener);
        ASSERT_NE(OnTop(c.window), nullptr) << log.Text();
        key(c.key);
        EXPECT_EQ(OnTop(c.window), nullptr);
        EXPECT_EQ(quits, c.quits);
        quits = 0;
    }
    EXPECT_STREQ(profiles.GetCurrentUser().CStr(), "Bo") << "Enter and Escape keep whom the list shows chosen";
}

// Back leaves the dress-up. Clothes put on since the last Save would go
// with it: Back asks first, in the words of the pause's way back to the map,
// and No stays with the clothes on. With nothing new worn, just saved or
// just opened, Back leaves at once. The screen opens again in what was
// saved.
TEST_F(ScreenFlowTest, BackFromTheDressUpAsksBeforeClothesNotSavedGo) {
    using QVR::CustomizationMiniGame::CustomizeVezaGame;
    constexpr int kStoneGloves = 6;
    game->GetUserData().garmentUnlocked[kStoneGloves] = 1;
    const auto gloves = [] {
        CustomizeVezaGame* screen = CustomizeVezaGame::Current();
        return screen && screen->GetFigure() && screen->GetFigure()->GetGloves()
                   ? screen->GetFigure()->GetGloves()->GetId()
                   : -1;
    };
    // A click on the icon, where the player sees it.
    const auto clickStoneGloves = [&] {
        for (QVR::CustomizationMiniGame::Garment* g : CustomizeVezaGame::Current()->GetGarments()) {
            if (g->GetId() != kStoneGloves || g->IsModel()) continue;
            const TRect r = g->GetBounds(g->GetParentWorldTransform());
            const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
            for (int type : {kEventMouseMove, kEventLeftDown, kEventLeftUp}) Deliver(MakeEvent(type, x, y));
        }
        Frame();
        Frame();
    };
    const auto back = [&] {
        ClickOnTop("txtBackCustomization");
        return OnTop("Question") ? TextOnTop("text") : std::string("<no question>");
    };
    const std::string asked = strings.GetString("pause_leave_dressup").CStr();

    ASSERT_TRUE(StartDressUp()) << log.Text();
    EXPECT_EQ(back(), "<no question>") << "nothing put on yet";
    ASSERT_TRUE(MapShown());

    ASSERT_TRUE(StartDressUp());
    clickStoneGloves();
    ASSERT_EQ(gloves(), kStoneGloves) << "worn by the click";
    EXPECT_EQ(back(), asked);
    ClickOnTop("btnNo");
    EXPECT_EQ(gloves(), kStoneGloves) << "No stays, the gloves on";
    EXPECT_TRUE(GameOnTop());
    ClickOnTop("customApply");
    EXPECT_EQ(back(), "<no question>") << "just saved";
    ASSERT_TRUE(MapShown());
    EXPECT_TRUE(game->GetUserData().IsGarmentWorn(kStoneGloves));

    ASSERT_TRUE(StartDressUp());
    EXPECT_EQ(gloves(), kStoneGloves) << "opened in what was saved";
    clickStoneGloves();
    ASSERT_EQ(gloves(), -1) << "a second click takes them off";
    EXPECT_EQ(back(), asked);
    ClickOnTop("btnYes");
    ASSERT_TRUE(MapShown());
    EXPECT_TRUE(game->GetUserData().IsGarmentWorn(kStoneGloves)) << "what Yes let go was never saved";
}

// Options: a slider dragged, then Escape leaves without storing the volume,
// and the volume heard is the stored one again; a drag and Enter (Close)
// stores it. From the pause, Escape closes the options alone.
TEST_F(ScreenFlowTest, EscapeLeavesTheOptionsWithoutStoringWhateverWasTouched) {
    auto& profiles = QVR::Core::UserProfiles::Instance();
    profiles.SetVolumes(0.8f, 0.8f);
    profiles.ApplyVolumes();
    const int sfx = QVR::Core::SoundGroups::Instance().GetId("sfx_type");
    const auto drag = [&] {
        auto* slider = dynamic_cast<TSlider*>(OnTop("soundVolumeSlider"));
        ASSERT_NE(slider, nullptr);
        const TRect r = slider->GetScreenRect();
        TWindow* thumb = slider->GetThumb();
        const TPoint from = Middle(thumb->GetScreenRect());
        const TPoint to{r.left + r.Width() / 5, from.y};
        for (auto [type, at] : {std::pair{kEventMouseMove, from}, {kEventLeftDown, from}, {kEventMouseMove, to},
                                {kEventLeftUp, to}})
            Deliver(MakeEvent(type, at.x, at.y));
        Frame();
        EXPECT_NEAR(slider->GetValue(), 0.2f, 0.06f);
        EXPECT_NEAR(sound->GetGroupVolume(sfx), slider->GetValue(), 0.001f) << "heard at once";
    };
    const auto escape = [&] {
        PressKey(kKeyEscape);
        Frame();
        Frame();
    };

    ASSERT_TRUE(MenuShown()) << log.Text();
    ClickOnTop("btnOptions");
    drag();
    escape();
    EXPECT_EQ(OnTop("options"), nullptr) << "Escape closes the options after a drag";
    EXPECT_FLOAT_EQ(profiles.GetSoundVolume(), 0.8f) << "nothing stored";
    EXPECT_FLOAT_EQ(sound->GetGroupVolume(sfx), 0.8f) << "the stored volume is heard again";
    EXPECT_TRUE(MenuShown());

    ClickOnTop("btnOptions");
    drag();
    PressKey(kKeyEnter);
    Frame();
    Frame();
    EXPECT_EQ(OnTop("options"), nullptr);
    EXPECT_NEAR(profiles.GetSoundVolume(), 0.2f, 0.06f) << "Enter is Close, which stores";

    ASSERT_TRUE(StartDay()) << log.Text();
    PressKey(kKeyEscape);
    Frame();
    ClickOnTop("btnOptions");
    ASSERT_NE(OnTop("options"), nullptr);
    escape();
    EXPECT_EQ(OnTop("options"), nullptr);
    EXPECT_NE(OnTop("pausemenu"), nullptr) << "the Escape out of the options does not resume the day";
}

// A screen whose script fails, while it is read or in a handler, and where
// the player goes on from there.
enum class WayOn {
    kMenu,            // the menu, whose buttons answer
    kMap,             // the map, the activity ended
    kDayGoesOn,       // the way back to the map asked; No goes on with the day
    kDayWithoutShop,  // the shop ends before it is seen; the day is played
    kQuit,            // the game closes
};

const char* WordsOf(WayOn way) {
    switch (way) {
    case WayOn::kMenu: return "The game goes back to the main menu.";
    case WayOn::kMap: return "The game goes back to the map.";
    case WayOn::kDayGoesOn: return "The game goes on; you are asked whether to go back to the map.";
    case WayOn::kDayWithoutShop: return "The day begins without the shop; everything bought before is kept.";
    case WayOn::kQuit: return "The game closes.";
    }
    return "";
}

class BrokenScreenTest;

struct BrokenScreen {
    const char* what;
    const char* overlay;  // a folder of tests/data/brokenwindows, or null
    const char* script;   // the broken script, as the box names it
    WayOn way;
    void (*reach)(BrokenScreenTest&);  // what the player does to meet it
};

void PrintTo(const BrokenScreen& c, std::ostream* os) { *os << c.what; }

class BrokenScreenTest : public ScreenFlowTest, public ::testing::WithParamInterface<BrokenScreen> {
public:
    // From here the way back to the map covers the screen for a few frames
    // before the map comes, as its fade does, and the game goes on
    // meanwhile.
    void FadeTheWayBack() { transitions.coverFrames = 3; }
    void Close() {
        Deliver(MakeEvent(kEventClose));
        Frame();
        Frame();
    }
    // The menu read anew in its level, as its way back from the map does:
    // the overlay's menu in place of the one read at the start.
    void ReadMenuAgain() {
        ASSERT_EQ(wm->RunScriptString(wm->GetTopModal(), "SwapToModal('scripts/windows/wndmainmenu.lua')"), 0);
        Frame();
    }
    // Frames until a box is shown, reading the stories on the way.
    void UntilTold(const BoxRecorder& boxes) {
        for (int i = 0; i < 600 && boxes.texts.empty(); ++i) {
            TModalWindow* top = wm->GetTopModal();
            TWindow* finish = top && !GameOnTop() ? top->FindChild("btnFinish", -1) : nullptr;
            if (QvrButton* qvr = QvrButton::Cast(finish)) qvr->RunAction(QvrButton::kRelease);
            Frame();
        }
    }
    // The menu's Play, then the map's: the first day is launched as the
    // player launches it, through the fade to the loading screen.
    void LaunchFirstDayFromTheMenu() {
        ClickOnTop("btnPlay");
        LaunchFromTheMap();
    }
    void LaunchFromTheMap() {
        ClickOnTop("btnPlay");
        for (int i = 0; i < 600 && WndTransition::IsRunning(); ++i) {
            WndTransition::GetLiveWindows().back()->Step();
            Frame();
        }
    }
    // A day launched from the map, then the way back to it: the map stands
    // in the game window's level, the flow waits inside the game window.
    void BackOnTheMapAfterADay() {
        LaunchFirstDayFromTheMenu();
        for (int i = 0; i < 2000 && !game->GetCurrentActivity(); ++i) Frame();
        ASSERT_NE(game->GetCurrentActivity(), nullptr) << log.Text();
        ASSERT_EQ(gui->DoLuaString("CloseLevelsAbove('scripts/windows/wndgame.lua')"), 0);
        ASSERT_TRUE(game->ShowLevelSelector());
        ASSERT_TRUE(MapShown()) << log.Text();
    }
    // The tutorial day, up to the moment its "Skip tutorial" shows.
    bool StartTutorialDay() {
        if (!StartSublevel("demo_spa", 0)) return false;
        headless::ScriptedPlayer player(*this, headless::ScriptedPlayer::Style::kPrompt);
        return player.PlayUntil(
            [&] {
                TWindow* skip = GameModal()->FindChild(QVR::Core::BaseGame::kFinishTutorialButton, -1);
                return Level() && Level()->IsTutorialRunning() && skip && (skip->GetFlags() & TWindow::kVisible) &&
                       GameOnTop();
            },
            600);
    }
    // A minigame's tutorial round, up to the moment its guided play begins
    // (the tutorial's own window read).
    bool StartTutorialRound(const char* name) {
        if (!StartSublevel(name, 0, false)) return false;
        for (int i = 0; i < 600 && !(Round() && Round()->IsTutorialStarted() && GameOnTop()); ++i) {
            if (OnTop("btnStartTutorial")) ClickOnTop("btnStartTutorial");
            Frame();
        }
        return Round() && Round()->IsTutorialStarted() && GameOnTop();
    }
    BaseMiniGame* Round() const { return dynamic_cast<BaseMiniGame*>(game->GetCurrentActivity()); }
    // The fourth level opens for the first time from the map: its
    // introduction, then the mixer's tutorial round on the way to the level.
    void OpenTheMixersLevel() {
        QVR::Tovereld2::GameUserData& record = game->GetUserData();
        for (int level = 0; level < 3; ++level)
            for (int sublevel = 0; sublevel < 5; ++sublevel) record.SetSublevelState(level, sublevel, 5);
        record.SetSublevelState(3, 0, 1);
        record.OnNotifyNewSublevelReached(3, 0);
        record.pendingLevelStory = 3;
        ClickOnTop("btnPlay");
        ClickOnTop("btnPlay");
        for (int i = 0; i < 600 && !(Round() && Round()->IsTutorialStarted() && GameOnTopOfAny()); ++i) {
            TModalWindow* top = wm->GetTopModal();
            TWindow* finish = top ? top->FindChild("btnFinish", -1) : nullptr;
            if (QvrButton* qvr = QvrButton::Cast(finish)) qvr->RunAction(QvrButton::kRelease);
            if (OnTop("btnStartTutorial")) ClickOnTop("btnStartTutorial");
            if (WndTransition::IsRunning()) WndTransition::GetLiveWindows().back()->Step();
            Frame();
        }
    }
    // The game window is on top (wherever it was opened).
    bool GameOnTopOfAny() {
        TModalWindow* top = wm->GetTopModal();
        return top && top->FindChild("WndGameParent", -1);
    }
    using ScreenFlowTest::ClickOnTop;
    using ScreenFlowTest::EndRound;
    using ScreenFlowTest::RunButton;
    using ScreenFlowTest::StartDay;
    using ScreenFlowTest::StartDressUp;
    using ScreenFlowTest::StartRound;
    using ScreenFlowTest::StartShop;
};

// Each ends told, naming the broken script and what the game does instead,
// and with that way on working; the screen flow lives on (the quit question
// still asks, and its Stay goes on).
TEST_P(BrokenScreenTest, IsToldAndLeavesAWayOn) {
    const BrokenScreen& c = GetParam();
    testassets::LayOver(testassets::BrokenWindows("common"));
    if (c.overlay) testassets::LayOver(testassets::BrokenWindows(c.overlay));
    BoxRecorder boxes;
    c.reach(*this);
    UntilTold(boxes);

    ASSERT_EQ(boxes.texts.size(), 1u) << log.Text();
    const std::string& box = boxes.texts[0];
    EXPECT_NE(box.find(std::string("the script ") + c.script + " could not be run.\n" + WordsOf(c.way)),
              std::string::npos)
        << box;
    switch (c.way) {
    case WayOn::kMenu:
        EXPECT_TRUE(MenuAnswers()) << log.Text();
        break;
    case WayOn::kMap:
        EXPECT_TRUE(MapShown()) << log.Text();
        // In the game window's place: nothing of the day or round stays
        // beneath, and the map's way back to the menu works.
        EXPECT_EQ(wm->GetScreen()->FindChild("WndGameParent", -1), nullptr) << "the game window beneath the map";
        ClickOnTop("btnMainMenu");
        EXPECT_TRUE(MenuAnswers()) << log.Text();
        break;
    case WayOn::kDayGoesOn:
        EXPECT_NE(OnTop("Question"), nullptr) << "the way back to the map is asked";
        ClickOnTop("btnNo");
        EXPECT_TRUE(GameGoesOn());
        break;
    case WayOn::kDayWithoutShop: {
        headless::ScriptedPlayer player(*this, headless::ScriptedPlayer::Style::kSlow);
        EXPECT_TRUE(player.PlayUntil([&] { return Level() && Level()->IsPlayStarted() && GameOnTop(); }, 3000))
            << "the day is played";
        EXPECT_EQ(QVR::Tovereld2::UpgradeActivity::Current(), nullptr);
        EXPECT_EQ(wm->GetScreen()->FindChild("WndUpgradeActivity", -1), nullptr) << "nothing of the shop stays";
        break;
    }
    case WayOn::kQuit:
        EXPECT_EQ(quits, 1) << log.Text();
        break;
    }
    if (c.way == WayOn::kQuit) return;
    // On the menu or the map nothing runs behind it any more.
    const bool offTheDay = c.way == WayOn::kMenu || c.way == WayOn::kMap;
    if (offTheDay) {
        EXPECT_EQ(game->GetCurrentActivity(), nullptr) << "the day or round was ended";
        EXPECT_LE(game->GetAssetMaps().GetCount(), 1u) << "a launch that started nothing keeps no assets";
    }
    EXPECT_NE(Global("gAskingToLeave"), "true");
    const std::string asked = AskedOnClose();
    EXPECT_NE(asked, "<no question>") << "the quit question still asks\n" << log.Text();
    if (offTheDay) {
        EXPECT_EQ(asked, strings.GetString("quit_question").CStr()) << "in the words of where the player is";
    }
    ClickOnTop("btnNo");
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(boxes.texts.size(), 1u) << "told once";
}

const BrokenScreen kBrokenScreens[] = {
    {"the player change cannot be read", "changeplayer", "scripts/windows/wndchangeplayer.lua", WayOn::kMenu,
     [](BrokenScreenTest& t) { t.ClickOnTop("btnChangePlayer"); }},
    {"the menu after the player change fails", "menuwelcome", kMenuScript, WayOn::kMenu,
     [](BrokenScreenTest& t) {
         t.ReadMenuAgain();
         t.ClickOnTop("btnChangePlayer");
         t.ClickOnTop("btnOK");
     }},
    {"the menu's Play fails in the screen flow", nullptr, "scripts/mainloop.lua", WayOn::kMenu,
     [](BrokenScreenTest& t) {
         ASSERT_EQ(t.gui->DoLuaString("FirstTimePlayed = nil"), 0);
         t.ClickOnTop("btnPlay");
     }},
    // The name request of a new player, opened from the player change: its
    // way on is the menu, not the player change again.
    {"the name request's OK fails", "requestnameok", "scripts/windows/dialogs/requestname.lua", WayOn::kMenu,
     [](BrokenScreenTest& t) {
         t.ClickOnTop("btnChangePlayer");
         t.ClickOnTop("btnNew");
         t.ClickOnTop("btnOK");
     }},
    {"the name request's Cancel fails", "requestnamecancel", "scripts/windows/dialogs/requestname.lua", WayOn::kMenu,
     [](BrokenScreenTest& t) {
         t.ClickOnTop("btnChangePlayer");
         t.ClickOnTop("btnNew");
         t.ClickOnTop("btnCancel");
     }},
    {"the options cannot be read", "options", "scripts/windows/wndoptions.lua", WayOn::kMenu,
     [](BrokenScreenTest& t) { t.ClickOnTop("btnOptions"); }},
    {"the options' Close fails", "optionsclose", "scripts/windows/wndoptions.lua", WayOn::kMenu,
     [](BrokenScreenTest& t) {
         t.ClickOnTop("btnOptions");
         t.ClickOnTop("btnClose");
     }},
    {"the map cannot be read", "mapsyntax", "scripts/windows/wndlevelselectorx.lua", WayOn::kMenu,
     [](BrokenScreenTest& t) { t.ClickOnTop("btnPlay"); }},
    {"the map's arrow fails", "mapscroll", "scripts/windows/wndlevelselectorx.lua", WayOn::kMenu,
     [](BrokenScreenTest& t) {
         t.ClickOnTop("btnPlay");
         t.RunButton("btnNext", QvrButton::kPress);
     }},
    // A button that closes its own window: its failure closes nothing more.
    {"the high scores' Close fails", "highscoresclose", "scripts/windows/wndhighscores.lua", WayOn::kMenu,
     [](BrokenScreenTest& t) {
         t.ClickOnTop("btnHighScores");
         t.ClickOnTop("btnClose");
     }},
    {"the first day's story Done fails", "storydone", "scripts/windows/wndstoryactivity.lua", WayOn::kMap,
     [](BrokenScreenTest& t) { t.StartSublevel("demo_spa", 0); }},
    // The game screen: a failure there ends the day as leaving it does
    // (below: nothing runs behind the menu).
    {"the game screen cannot be read", "game", "scripts/windows/wndgame.lua", WayOn::kMenu,
     [](BrokenScreenTest& t) { t.LaunchFirstDayFromTheMenu(); }},
    {"the game screen fails on its first line", "gameerror", "scripts/windows/wndgame.lua", WayOn::kMenu,
     [](BrokenScreenTest& t) { t.LaunchFirstDayFromTheMenu(); }},
    {"the game screen cannot be read at a later launch", nullptr, "scripts/windows/wndgame.lua", WayOn::kMenu,
     [](BrokenScreenTest& t) {
         t.BackOnTheMapAfterADay();
         testassets::LayOver(testassets::BrokenWindows("game"));
         t.LaunchFromTheMap();
     }},
    {"the game screen's Skip tutorial fails", "gameskiptutorial", "scripts/windows/wndgame.lua", WayOn::kMenu,
     [](BrokenScreenTest& t) {
         ASSERT_TRUE(t.StartTutorialDay());
         t.Click(t.GameModal()->FindChild(QVR::Core::BaseGame::kFinishTutorialButton, -1));
     }},
    {"the shop cannot be read", "shop", "scripts/windows/wndupgradeactivity.lua", WayOn::kDayWithoutShop,
     [](BrokenScreenTest& t) { t.StartSublevel("demo_spa", 1); }},
    {"the shop makes no shop window", "shopnowindow", "scripts/windows/wndupgradeactivity.lua",
     WayOn::kDayWithoutShop, [](BrokenScreenTest& t) { t.StartSublevel("demo_spa", 1); }},
    {"the shop's Done fails", "shopdone", "scripts/windows/wndupgradeactivity.lua", WayOn::kMap,
     [](BrokenScreenTest& t) {
         ASSERT_TRUE(t.StartShop());
         t.RunButton("btnFinish");
     }},
    {"the pause cannot be read", "pause", "scripts/windows/wndpause.lua", WayOn::kDayGoesOn,
     [](BrokenScreenTest& t) {
         ASSERT_TRUE(t.StartDay());
         t.PressKey(kKeyEscape);
         t.Frame();
     }},
    {"the pause's way back to the map fails", "pauseleave", "scripts/windows/wndpause.lua", WayOn::kMap,
     [](BrokenScreenTest& t) {
         ASSERT_TRUE(t.StartDay());
         t.PressKey(kKeyEscape);
         t.Frame();
         t.ClickOnTop("btnLeave");
     }},
    {"the day's results cannot be read", "results", "scripts/windows/wndlevelstats.lua", WayOn::kMap,
     [](BrokenScreenTest& t) {
         ASSERT_TRUE(t.StartDay());
         t.Level()->GetFlow().ShowResultsNow();
     }},
    {"the day's results fail to show their rows", "resultslabels", "scripts/windows/wndlevelstats.lua", WayOn::kMap,
     [](BrokenScreenTest& t) {
         ASSERT_TRUE(t.StartDay());
         t.Level()->GetFlow().ShowResultsNow();
     }},
    {"the day's results' Continue fails", "resultscontinue", "scripts/windows/wndlevelstats.lua", WayOn::kMap,
     [](BrokenScreenTest& t) {
         ASSERT_TRUE(t.StartDay());
         t.Level()->GetFlow().ShowResultsNow();
         t.ClickOnTop("btnContinue");
     }},
    {"the dress-up's buttons cannot be read", "dressup", "scripts/windows/customizebuttons.lua", WayOn::kMap,
     [](BrokenScreenTest& t) { t.StartSublevel("CustomizeVezaGame", 0, false); }},
    {"the dress-up's Save fails", "dressupsave", "scripts/windows/customizebuttons.lua", WayOn::kMap,
     [](BrokenScreenTest& t) {
         ASSERT_TRUE(t.StartDressUp());
         t.RunButton("customApply");
     }},
    {"the meditation's results cannot be read", "meditation", "scripts/windows/wndmeditationstats.lua",
     WayOn::kMap,
     [](BrokenScreenTest& t) {
         ASSERT_TRUE(t.StartRound("MeditationMiniGame"));
         ASSERT_TRUE(t.EndRound());
     }},
    {"the meditation results' Continue fails", "meditationcontinue", "scripts/windows/wndmeditationstats.lua",
     WayOn::kMap,
     [](BrokenScreenTest& t) {
         ASSERT_TRUE(t.StartRound("MeditationMiniGame"));
         ASSERT_TRUE(t.EndRound());
         t.ClickOnTop("btnStatsContinue");
     }},
    // Every window a minigame round opens: a failure there ends the round
    // as leaving it does (below: nothing runs behind the map).
    {"the meditation's how-to cannot be read", "howto", "scripts/windows/wndstoryactivity.lua", WayOn::kMap,
     [](BrokenScreenTest& t) {
         t.FadeTheWayBack();
         t.StartSublevel("MeditationMiniGame", 0, false);
     }},
    {"a tutorial round's window cannot be read", "tutorialstart", "scripts/windows/tutorial.lua", WayOn::kMap,
     [](BrokenScreenTest& t) {
         t.FadeTheWayBack();
         t.StartSublevel("Mixer", 0, false);
     }},
    {"the mixer's tutorial end cannot be read", "tutorialend", "scripts/windows/tutorialend.lua", WayOn::kMap,
     [](BrokenScreenTest& t) {
         t.FadeTheWayBack();
         ASSERT_TRUE(t.StartTutorialRound("Mixer"));
         static_cast<QVR::MixerMinigame::Mixer*>(t.Round())->StartTutorialEndClock();
     }},
    {"the mixer's tutorial end, on the way to its level, cannot be read", "tutorialend",
     "scripts/windows/tutorialend.lua", WayOn::kMap,
     [](BrokenScreenTest& t) {
         t.OpenTheMixersLevel();
         ASSERT_TRUE(t.Round() && t.Round()->IsTutorialStarted());
         t.FadeTheWayBack();
         static_cast<QVR::MixerMinigame::Mixer*>(t.Round())->StartTutorialEndClock();
     }},
    {"the factory's tutorial end cannot be read", "tutorialend", "scripts/windows/tutorialend.lua", WayOn::kMap,
     [](BrokenScreenTest& t) {
         t.FadeTheWayBack();
         ASSERT_TRUE(t.StartTutorialRound("TreatmentFactoryMiniGame"));
         t.Round()->StartTutorialClock();
     }},
    {"a round's start message cannot be read", "roundmessage", "scripts/windows/wndmessage.lua", WayOn::kMap,
     [](BrokenScreenTest& t) {
         t.FadeTheWayBack();
         t.StartSublevel("Mixer", 1, false);
     }},
    {"a round's pause cannot be read", "pauseminigame", "scripts/windows/wndpauseminigame.lua", WayOn::kDayGoesOn,
     [](BrokenScreenTest& t) {
         t.FadeTheWayBack();
         ASSERT_TRUE(t.StartRound("Mixer"));
         t.Click(t.GameModal()->FindChild("menu_open", -1));
     }},
    {"a round's pause's way back to the map fails", "pauseleave", "scripts/windows/wndpause.lua", WayOn::kMap,
     [](BrokenScreenTest& t) {
         t.FadeTheWayBack();
         ASSERT_TRUE(t.StartRound("Mixer"));
         t.PressKey(kKeyEscape);
         t.Frame();
         t.ClickOnTop("btnLeave");
     }},
    {"a round's time-up cannot be read", "timeup", "scripts/windows/wndtimeup.lua", WayOn::kMap,
     [](BrokenScreenTest& t) {
         t.FadeTheWayBack();
         ASSERT_TRUE(t.StartRound("Mixer"));
         t.Round()->SetGameOver(true);
     }},
    {"the mixer's results cannot be read", "mixerresults", "scripts/windows/wndmixerstats.lua", WayOn::kMap,
     [](BrokenScreenTest& t) {
         t.FadeTheWayBack();
         ASSERT_TRUE(t.StartRound("Mixer"));
         ASSERT_TRUE(t.EndRound());
     }},
    {"the quit question cannot be read", "quit", "scripts/windows/wndquit.lua", WayOn::kQuit,
     [](BrokenScreenTest& t) {
         ASSERT_TRUE(t.StartDay());
         t.Close();
     }},
    {"the quit question's Yes fails", "quityes", "scripts/windows/wndquit.lua", WayOn::kQuit,
     [](BrokenScreenTest& t) {
         t.Close();
         t.ClickOnTop("btnYes");
     }},
};

INSTANTIATE_TEST_SUITE_P(Screens, BrokenScreenTest, ::testing::ValuesIn(kBrokenScreens));

// A pause window that cannot open is told, and its way back to the map asked
// in its place, by every way in: Escape, the Menu button and the game losing
// the foreground. No goes back to the day, whose clock goes on; Yes leaves for
// the map. A pause asked for again while the question is up adds no box and
// no question, and a box that fails leaves the next pause asked as before.
TEST_F(ScreenFlowTest, APauseWindowThatCannotOpenIsToldOnceAtATimeAndAsksTheWayBackToTheMap) {
    ASSERT_TRUE(StartDay()) << log.Text();
    testassets::LayOver(testassets::kBrokenPauseWindow);
    BoxRecorder boxes;
    const struct {
        const char* way;
        std::function<void()> open;
    } ways[] = {
        {"Escape", [&] { PressKey(kKeyEscape); }},
        {"the Menu button", [&] { Click(GameModal()->FindChild("menu_open", -1)); }},
        {"losing the foreground", [&] { Deliver(MakeEvent(kEventActivate, 0, 0, 0)); }},
    };
    const auto questions = [&] {
        int n = 0;
        for (TWindow* w = wm->GetTopModal(); w; w = w->GetParent())
            if (w->IsKindOf(&TModalWindow::kClass) && w->FindChild("Question", 1)) ++n;
        return n;
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        const size_t told = boxes.texts.size();
        w.open();
        Frame();
        ASSERT_EQ(boxes.texts.size(), told + 1) << log.Text();
        // The minigames' pause (the Menu button's) reads the spa's, which
        // is the one that failed.
        EXPECT_NE(boxes.texts.back().find("the script scripts/windows/wndpause.lua could not be run.\n"
                                          "The game goes on; you are asked whether to go back to the map."),
                  std::string::npos)
            << boxes.texts.back();
        EXPECT_EQ(TextOnTop("text"), strings.GetString("pause_leave_day").CStr());
        // Asked for again while the question is up.
        Deliver(MakeEvent(kEventActivate, 0, 0, 0));
        Frame();
        EXPECT_EQ(boxes.texts.size(), told + 1) << "no second box";
        EXPECT_EQ(questions(), 1) << "no second question";
        ClickOnTop("btnNo");
        EXPECT_TRUE(GameGoesOn());
    }

    // A box that fails (once) asks nothing, and leaves the next pause asked.
    ASSERT_EQ(gui->DoLuaString("local tell = TellBrokenScreen\n"
                               "TellBrokenScreen = function() TellBrokenScreen = tell error('no box') end"),
              0);
    PressKey(kKeyEscape);
    Frame();
    EXPECT_EQ(OnTop("Question"), nullptr);
    EXPECT_TRUE(GameOnTop());
    const size_t told = boxes.texts.size();
    PressKey(kKeyEscape);
    Frame();
    EXPECT_EQ(boxes.texts.size(), told + 1) << log.Text();
    ASSERT_NE(OnTop("Question"), nullptr) << "asked as before";
    EXPECT_TRUE(transitions.targets.empty());
    ClickOnTop("btnYes");
    EXPECT_TRUE(MapShown()) << "Yes leaves the day";
}

}  // namespace
