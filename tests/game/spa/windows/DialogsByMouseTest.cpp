// The game's own dialogs as a player meets them: the shipped window scripts
// on the demo assets, opened by the GUI coroutine as the screen flow opens
// them, and answered with the mouse as a real one gives it (the pointer
// jumps onto a button and presses in the same frame) or with keys. The
// player change, the name request, the pause window with its way back to
// the map, and the replay question.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "fs/FileIndex.h"
#include "fs/TPrefs.h"
#include "game/core/activities/BaseMiniGame.h"
#include "game/core/object/GameEventLoop.h"
#include "game/core/object/SaveFailureNotice.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/core/widgets/QvrButton.h"
#include "game/core/widgets/QvrText.h"
#include "game/minigames/customization/CustomizeVezaGame.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/upgrades/UpgradeActivity.h"
#include "game/spa/windows/WndChangePlayer.h"
#include "gui/TModalWindow.h"
#include "gui/TText.h"
#include "gui/TTextEdit.h"
#include "gui/TWidgetRoles.h"
#include "gui/TWindowScript.h"
#include "script/TLuaObjectWrapper.h"
#include "support/AssetOverlay.h"
#include "support/HeadlessGame.h"
#include "support/ScriptedPlayer.h"

using QVR::Core::UserProfiles;
using QVR::Tovereld2::WndChangePlayer;

namespace {

constexpr int kEscape = 27;

class DialogsByMouseTest : public headless::HeadlessGame {
protected:
    // Runs Lua in the GUI coroutine (which waits for messages), as a
    // button's command does: a DoModal in it waits there for its answer.
    void InCoroutine(const std::string& code) {
        ASSERT_EQ(gui->DoLuaString(("gTestCommand = function() " + code + " end").c_str()), 0) << log.Text();
        lua_State* L = gui->GetState();
        lua_pushliteral(L, "gTestCommand");
        lua_rawget(L, LUA_GLOBALSINDEX);
        TLuaFunction command(L);
        wm->QueueScriptMessage(nullptr, &command);
    }
    std::string Global(const char* name) { return GlobalString(gui->GetState(), name); }
    // Opens a window script of scripts/windows/ as a new modal level, as
    // DoModal does, without a script waiting for it to close.
    void Show(const std::string& file) {
        const std::string text = "local f = 'scripts/windows/" + file + "' PushModal(f) ReadFile(f) DoFitToChildren()";
        EXPECT_EQ(wm->RunScriptString(wm->GetTopModal(), text.c_str()), 0) << text << "\n" << log.Text();
        Frame();
    }

    // A key as the platform gives it: the key, then its character.
    void Key(int key) {
        wm->HandleEvent(MakeEvent(kEventKeyDown, 0, 0, key));
        wm->HandleEvent(MakeEvent(kEventChar, 0, 0, key));
        Frame();
        Frame();
    }
    static UserProfiles& Profiles() { return UserProfiles::Instance(); }
};

// The screen flow opens the player change; a click on another player's
// round button chooses that player, OK makes them current; Delete asks first
// and removes the chosen player only on Yes.
TEST_F(DialogsByMouseTest, ThePlayerChangeChoosesDeletesAndAnswersTheFirstClick) {
    ASSERT_TRUE(Profiles().InsertUser("Ann"));
    ASSERT_TRUE(Profiles().InsertUser("Bo"));
    Profiles().ChangeUser(0);  // "Tester"
    const auto open = [&] {
        InCoroutine("gAnswer = tostring(DoModal('scripts/windows/wndchangeplayer.lua'))");
        Frame();
        auto* window = dynamic_cast<WndChangePlayer*>(OnTop("changeplayer"));
        EXPECT_NE(window, nullptr) << log.Text();
        return window;
    };

    WndChangePlayer* change = open();
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->GetSelectedPlayer(), 0) << "the current player's button is on";
    ClickOnTop("Ann");
    EXPECT_EQ(change->GetSelectedPlayer(), 1) << "a click on the round button chooses the player";
    // From the round button straight onto OK: the first click counts.
    ClickOnTop("btnOK");
    EXPECT_EQ(Global("gAnswer"), "true");
    EXPECT_STREQ(Profiles().GetCurrentUser().CStr(), "Ann");

    const struct {
        const char* answer;
        bool deleted;
    } cases[] = {{"btnNo", false}, {"btnYes", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        change = open();
        ASSERT_NE(change, nullptr);
        ClickOnTop("Bo");
        ClickOnTop("btnDelete");
        ASSERT_NE(OnTop("Question"), nullptr) << "Delete asks first";
        ClickOnTop(c.answer);
        EXPECT_EQ(Profiles().UserExists("Bo"), !c.deleted);
        if (c.deleted) {
            EXPECT_EQ(Global("gAnswer"), "reopen") << "the screen flow shows the rest again";
        } else {
            EXPECT_NE(OnTop("changeplayer"), nullptr) << "the player change stays";
            ClickOnTop("btnOK");
        }
    }
    EXPECT_EQ(Profiles().UserCount(), 2);
}

// More players than the list has rows for: each one is brought into view
// by the mouse wheel over the list, chosen by a click on its round button
// and made current by OK. A row out of view is hidden, so no click meant
// for a player lands on OK or below the panel. The last player, at the
// list's end, is deleted the same way.
TEST_F(DialogsByMouseTest, EveryPlayerOfALongListIsChosenAndDeletedByTheMouse) {
    std::vector<std::string> names{"Tester"};
    for (char c = 'A'; c < 'I'; ++c) {
        names.push_back(std::string("Player ") + c);
        ASSERT_TRUE(Profiles().InsertUser(names.back().c_str()));
    }
    Profiles().ChangeUser(0);
    const auto open = [&] {
        InCoroutine("gAnswer = tostring(DoModal('scripts/windows/wndchangeplayer.lua'))");
        Frame();
        return dynamic_cast<WndChangePlayer*>(OnTop("changeplayer"));
    };
    // The wheel turned over the list until the player's row shows.
    const auto bringIntoView = [&](WndChangePlayer& change, int slot) {
        TWindow* row = OnTop(names[slot].c_str());
        ASSERT_NE(row, nullptr);
        for (int turns = 0; turns < 20 && !(row->GetFlags() & TWindow::kVisible); ++turns) {
            const TPoint over = change.ClientToScreen(TPoint{300, 200});
            const int button = slot < change.GetFirstRow() ? kWheelForward : kWheelBackward;
            wm->HandleEvent(MakeEvent(kEventMouseButton, over.x, over.y, button));
            Frame();
        }
        ASSERT_TRUE(row->GetFlags() & TWindow::kVisible);
    };

    for (int slot : {6, 8, 0, 7, 3, 5}) {
        SCOPED_TRACE(names[slot]);
        WndChangePlayer* change = open();
        ASSERT_NE(change, nullptr) << log.Text();
        bringIntoView(*change, slot);
        ClickOnTop(names[slot].c_str());
        ASSERT_NE(OnTop("changeplayer"), nullptr) << "the click reaches no button under the row";
        EXPECT_EQ(change->GetSelectedPlayer(), slot) << "the click reaches the round button";
        ClickOnTop("btnOK");
        EXPECT_EQ(Global("gAnswer"), "true");
        EXPECT_EQ(Profiles().GetCurrentUser().CStr(), names[slot]);
    }

    WndChangePlayer* change = open();
    ASSERT_NE(change, nullptr);
    bringIntoView(*change, 8);
    ClickOnTop(names[8].c_str());
    ClickOnTop("btnDelete");
    ASSERT_NE(OnTop("Question"), nullptr);
    ClickOnTop("btnYes");
    EXPECT_FALSE(Profiles().UserExists(names[8].c_str()));
    EXPECT_EQ(Profiles().UserCount(), 8);
    EXPECT_EQ(Global("gAnswer"), "reopen");
}

// A player's name is shown as typed wherever it goes into a text, also one
// that begins with "%" (which the string table would read as a label): the
// greeting of the main menu, the player list, the question before a
// deletion, the high scores.
TEST_F(DialogsByMouseTest, APlayersNameShowsAsTypedWhereverItGoesIntoAText) {
    // Labels go through the string table, as once the game has loaded it.
    wm->SwapScriptFlag(true);
    const std::string question = strings.Labels().at("changeplayer_delete_question").CStr();
    float score = 1000.0f;
    for (const char* name : {"%x", "%menu_quit%", "%1%", "%%", "50%"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Profiles().InsertUser(name));  // current
        Profiles().SubmitHighScore(score += 100.0f);

        Show("wndmainmenu.lua");
        auto* greeting = QVR::Core::QvrText::Cast(OnTop("txtPlayerName"));
        ASSERT_NE(greeting, nullptr);
        EXPECT_STREQ(greeting->GetFullText().CStr(), name) << "the main menu's greeting";
        wm->PopModal();

        Show("wndhighscores.lua");
        auto* best = dynamic_cast<TText*>(OnTop("txtPlayerName0"));
        ASSERT_NE(best, nullptr);
        EXPECT_STREQ(best->GetLabel().CStr(), name) << "the best score's row";
        wm->PopModal();
        Frame();

        InCoroutine("gAnswer = tostring(DoModal('scripts/windows/wndchangeplayer.lua'))");
        Frame();
        auto* row = dynamic_cast<TText*>(OnTop((std::string("lbl") + name).c_str()));
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->GetLabel().CStr(), name) << "the player list";
        ClickOnTop("btnDelete");
        auto* asked = dynamic_cast<TText*>(OnTop("text"));
        ASSERT_NE(asked, nullptr);
        std::string expected = question;
        for (size_t at = 0; (at = expected.find("%1%", at)) != std::string::npos; at += std::strlen(name))
            expected.replace(at, 3, name);
        EXPECT_EQ(asked->GetLabel().CStr(), expected) << "the question before the deletion";
        ClickOnTop("btnYes");
        EXPECT_FALSE(Profiles().UserExists(name));
        EXPECT_EQ(Global("gAnswer"), "reopen");
    }
}

// The name request: an empty name is told so, not taken for a name in use;
// while somebody plays already, Escape or Cancel closes it without a new
// player. The first player's request has no way out but a name.
TEST_F(DialogsByMouseTest, TheNameRequestTellsAnEmptyNameAndCanBeCancelledOnceSomebodyPlays) {
    const auto open = [&] {
        InCoroutine("gAnswer = tostring(DoModal('scripts/windows/dialogs/requestname.lua'))");
        Frame();
        return OnTop("WndUserName");
    };
    ASSERT_NE(open(), nullptr) << log.Text();
    ClickOnTop("btnOK");
    auto* status = dynamic_cast<TText*>(OnTop("status"));
    ASSERT_NE(status, nullptr);
    EXPECT_STREQ(status->GetLabel().CStr(), strings.GetString("requestname_empty").CStr());
    ASSERT_NE(OnTop("btnCancel"), nullptr);
    Key(kEscape);
    EXPECT_EQ(Global("gAnswer"), "btnCancel") << "closed by its cancel button";
    EXPECT_EQ(OnTop("WndUserName"), nullptr);
    ASSERT_NE(open(), nullptr);
    ClickOnTop("btnCancel");
    EXPECT_EQ(OnTop("WndUserName"), nullptr);
    EXPECT_EQ(Profiles().UserCount(), 1);

    // Nobody plays yet: no Cancel, and Escape leaves the request up.
    Profiles().DeleteUser(0);
    ASSERT_EQ(Profiles().UserCount(), 0);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(OnTop("btnCancel"), nullptr);
    Key(kEscape);
    EXPECT_NE(OnTop("WndUserName"), nullptr);
}

// The name request as a player types into it: a name of blanks is refused
// as an empty one and leaves the field empty; "Zo\xC3\xAB", its last letter
// as a narrow window gives it (one byte), comes in whole and without the
// blanks typed around it. The field tells what it refuses, typed or pasted:
// a letter the fonts lack, a markup character, and a letter that would pass
// the 15 bytes of a name.
TEST_F(DialogsByMouseTest, TheNameRequestRefusesBlanksTakesAccentedLettersAndTellsWhatItRefuses) {
    const auto open = [&] {
        InCoroutine("gAnswer = tostring(DoModal('scripts/windows/dialogs/requestname.lua'))");
        Frame();
        return OnTop("WndUserName");
    };
    const auto type = [&](std::initializer_list<int> codes, int type = kEventChar) {
        for (int code : codes) wm->HandleEvent(MakeEvent(type, 0, 0, code));
        Frame();
    };
    const auto status = [&] {
        auto* line = dynamic_cast<TText*>(OnTop("status"));
        return line ? std::string(line->GetLabel().CStr()) : std::string("<no status>");
    };
    const auto field = [&] {
        auto* entry = dynamic_cast<TTextEdit*>(OnTop("entry"));
        return entry ? std::string(entry->GetLabel().CStr()) : std::string("<no field>");
    };
    const int players = Profiles().UserCount();

    ASSERT_NE(open(), nullptr) << log.Text();
    type({' ', ' ', ' '});
    ClickOnTop("btnOK");
    EXPECT_EQ(status(), strings.GetString("requestname_empty").CStr());
    EXPECT_EQ(field(), "") << "the refused blanks take no room";
    EXPECT_EQ(Profiles().UserCount(), players) << "no player without a name";
    ASSERT_NE(OnTop("WndUserName"), nullptr);

    type({8, 8, 8, 'A'});
    type({0x4E2D}, kEventWideChar);
    EXPECT_EQ(status(), strings.GetString("textedit_notdrawn").CStr());
    type({'<'});
    EXPECT_EQ(status(), strings.GetString("textedit_ignored", "\\<").CStr());
    type({'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n'});
    EXPECT_EQ(status(), "") << "the line goes with the next letter taken";
    type({0xEB});
    EXPECT_EQ(field(), "Abcdefghijklmn") << "two bytes more would pass 15";
    EXPECT_EQ(status(), strings.GetString("textedit_full").CStr());
    type({'o'});
    EXPECT_EQ(field(), "Abcdefghijklmno");

    std::string clipboard;
    WidgetServices().clipboardText = [&clipboard] { return TString(clipboard.c_str()); };
    struct Restore {
        ~Restore() { WidgetServices().clipboardText = nullptr; }
    } restore;
    const auto paste = [&](const char* text) {
        clipboard = text;
        wm->HandleEvent(MakeEvent(kEventKeyDown, 0, 0, 'V', kEventCtrl));
        Frame();
    };
    paste("<Ann>");
    EXPECT_EQ(field(), "Ann") << "a paste replaces the text";
    EXPECT_EQ(status(), strings.GetString("textedit_ignored", "\\<").CStr());
    paste("Anna-Lena Marguerite");
    EXPECT_EQ(field(), "Anna-Lena Margu");
    EXPECT_EQ(status(), strings.GetString("textedit_full").CStr());

    for (int i = 0; i < 15; ++i) type({8});
    type({' ', 'Z', 'o', 0xEB, ' '});
    EXPECT_EQ(field(), " Zo\xC3\xAB ");
    ClickOnTop("btnOK");
    EXPECT_EQ(OnTop("WndUserName"), nullptr) << status();
    EXPECT_STREQ(Profiles().GetCurrentUser().CStr(), "Zo\xC3\xAB");
    EXPECT_EQ(Profiles().UserCount(), players + 1);
}

// What the status line says of a name (in use, or none typed) was said of
// the text before: it goes once the text changes, whether typed onto,
// rubbed out by Backspace or Delete, or pasted over, and stays while the
// caret alone moves (Home, End). Home and End move the caret to the ends.
TEST_F(DialogsByMouseTest, TheNameRequestsRefusalGoesOnceTheTextChanges) {
    InCoroutine("gAnswer = tostring(DoModal('scripts/windows/dialogs/requestname.lua'))");
    Frame();
    ASSERT_NE(OnTop("WndUserName"), nullptr) << log.Text();
    auto* status = dynamic_cast<TText*>(OnTop("status"));
    auto* entry = dynamic_cast<TTextEdit*>(OnTop("entry"));
    ASSERT_TRUE(status && entry);
    const auto key = [&](int code, int flags = 0) {
        wm->HandleEvent(MakeEvent(kEventKeyDown, 0, 0, code, flags));
        Frame();
    };
    const auto type = [&](const char* text) {
        for (const char* c = text; *c; ++c) wm->HandleEvent(MakeEvent(kEventChar, 0, 0, *c));
        Frame();
    };
    std::string clipboard;
    WidgetServices().clipboardText = [&clipboard] { return TString(clipboard.c_str()); };
    struct Restore {
        ~Restore() { WidgetServices().clipboardText = nullptr; }
    } restore;
    // The field holds `name` and OK was pressed on it.
    const auto refused = [&](const char* name) {
        entry->SetLabel(name);
        ClickOnTop("btnOK");
        return std::string(status->GetLabel().CStr());
    };
    const std::string inUse = strings.GetString("requestname_refused").CStr();
    const std::string none = strings.GetString("requestname_empty").CStr();

    const struct {
        const char* change;
        std::function<void()> step;
        const char* field;
    } changes[] = {
        {"a letter typed", [&] { type("2"); }, "Tester2"},
        {"Backspace", [&] { type("\b"); }, "Teste"},
        {"Home, then Delete", [&] { key(kKeyHome, kEventExtended), key(kKeyDelete, kEventExtended); }, "ester"},
        {"a paste", [&] { clipboard = "Ann", key('V', kEventCtrl); }, "Ann"},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        ASSERT_EQ(refused("Tester"), inUse) << "the player of the harness has the name";
        key(kKeyHome, kEventExtended);
        key(kKeyEnd, kEventExtended);
        EXPECT_EQ(status->GetLabel().CStr(), inUse) << "the caret alone moved";
        c.step();
        EXPECT_EQ(entry->GetLabel().CStr(), std::string(c.field));
        EXPECT_EQ(status->GetLabel().CStr(), std::string()) << "the text changed";
    }

    ASSERT_EQ(refused(""), none);
    type("Zo");
    EXPECT_EQ(status->GetLabel().CStr(), std::string());
    key(kKeyHome);
    type("A");
    key(kKeyEnd);
    type("e");
    EXPECT_STREQ(entry->GetLabel().CStr(), "AZoe") << "Home and End took the caret to the ends";
    ClickOnTop("btnOK");
    EXPECT_EQ(OnTop("WndUserName"), nullptr);
    EXPECT_STREQ(Profiles().GetCurrentUser().CStr(), "AZoe");
}

// The spa level's pause window: Options opens the options over it, Back to
// the map asks and, on Yes, the game object brings the level selector back;
// No and Resume go back to the game.
TEST_F(DialogsByMouseTest, ThePauseWindowOffersOptionsAndTheWayBackToTheMap) {
    ASSERT_TRUE(StartSublevel("demo_spa", 1)) << log.Text();
    headless::ScriptedPlayer player(*this, headless::ScriptedPlayer::Style::kSlow);
    ASSERT_TRUE(player.PlayUntil([&] { return Level() && Level()->IsPlayStarted() && GameOnTop(); }, 3000));
    const auto pause = [&] {
        Level()->Pause();
        Frame();
        return OnTop("pausemenu");
    };

    ASSERT_NE(pause(), nullptr) << log.Text();
    ClickOnTop("btnOptions");
    ASSERT_NE(OnTop("options"), nullptr) << "the options over the pause window";
    ClickOnTop("btnClose");
    ASSERT_NE(OnTop("pausemenu"), nullptr) << "back in the pause window";
    ClickOnTop("btnResume");
    EXPECT_TRUE(GameOnTop());

    ASSERT_NE(pause(), nullptr);
    ClickOnTop("btnLeave");
    ASSERT_NE(OnTop("Question"), nullptr) << "leaving the day is asked first";
    ClickOnTop("btnNo");
    ASSERT_NE(OnTop("pausemenu"), nullptr);
    EXPECT_TRUE(transitions.targets.empty());
    ClickOnTop("btnLeave");
    ClickOnTop("btnYes");
    Frame();
    EXPECT_TRUE(GameOnTop()) << "the pause window closed";
    ASSERT_FALSE(transitions.targets.empty()) << "the return request was honoured";
    EXPECT_EQ(transitions.targets.back(), "wndlevelselectorx.lua");
}

// The pause's way back to the map says what leaving loses where it is asked:
// in the shop purchases are kept, a day's takings are lost, the tutorial's
// practice money never counted, a minigame round loses what it earned, the
// dress-up the clothes not saved (not a round's earnings: it has none).
TEST_F(DialogsByMouseTest, TheWayBackToTheMapSaysWhatLeavingLosesWhereItIsAsked) {
    const auto question = [&] {
        PressKey(kKeyEscape);
        Frame();
        if (!OnTop("pausemenu")) return std::string("<no pause>");
        ClickOnTop("btnLeave");
        auto* text = dynamic_cast<TText*>(OnTop("text"));
        const std::string asked = OnTop("Question") && text ? text->GetLabel().CStr() : "<no question>";
        ClickOnTop("btnNo");
        ClickOnTop("btnResume");
        return asked;
    };
    // Stories and start messages read: their finish buttons pressed.
    const auto settle = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 600 && !(done() && GameOnTop()); ++i) {
            TModalWindow* top = wm->GetTopModal();
            TWindow* finish = top && !GameOnTop() ? top->FindChild("btnFinish", -1) : nullptr;
            if (TButtonRole* button = finish ? TButtonRole::Of(finish) : nullptr) button->Press();
            if (auto* qvr = QVR::Core::QvrButton::Cast(finish)) qvr->RunAction(QVR::Core::QvrButton::kRelease);
            Frame();
        }
        return done() && GameOnTop();
    };
    const auto has = [](const std::string& text, const char* words) {
        return text.find(words) != std::string::npos;
    };

    ASSERT_TRUE(StartSublevel("demo_spa", 1)) << log.Text();
    ASSERT_TRUE(settle([] { return QVR::Tovereld2::UpgradeActivity::Current() != nullptr; })) << log.Text();
    const std::string shop = question();
    EXPECT_TRUE(has(shop, "What you bought is kept.")) << shop;
    EXPECT_FALSE(has(shop, "lost")) << shop;

    headless::ScriptedPlayer player(*this, headless::ScriptedPlayer::Style::kSlow);
    ASSERT_TRUE(player.PlayUntil([&] { return Level() && Level()->IsPlayStarted() && GameOnTop(); }, 3000));
    const std::string day = question();
    EXPECT_TRUE(has(day, "What this day has earned so far is lost.")) << day;
    EXPECT_FALSE(has(day, "round")) << day;

    ASSERT_TRUE(StartSublevel("demo_spa", 0)) << log.Text();
    ASSERT_TRUE(player.PlayUntil([&] { return Level() && Level()->IsTutorialRunning() && GameOnTop(); }, 3000));
    const std::string tutorial = question();
    EXPECT_TRUE(has(tutorial, "Practice money does not count: nothing is lost.")) << tutorial;

    ASSERT_TRUE(StartSublevel("Mixer", 1, false)) << log.Text();
    ASSERT_TRUE(settle([&] {
        auto* round = dynamic_cast<QVR::Core::BaseMiniGame*>(game->GetCurrentActivity());
        return round && round->IsPlayStarted();
    }));
    const std::string round = question();
    EXPECT_TRUE(has(round, "What this round has earned so far is lost.")) << round;

    ASSERT_TRUE(StartSublevel("CustomizeVezaGame", 0, false)) << log.Text();
    ASSERT_TRUE(settle([] { return QVR::CustomizationMiniGame::CustomizeVezaGame::Current() != nullptr; }));
    const std::string dressUp = question();
    EXPECT_TRUE(has(dressUp, "Leave and go back to the map? Clothes put on since the last Save are not kept."))
        << dressUp;
    EXPECT_FALSE(has(dressUp, "round")) << dressUp;
}

// A screen whose script fails part-way, swapped in as the level selector
// replaces the main menu: what it built stays, seen over the screen, and the
// failure is logged, but the half-made selector is no parent any more. The
// screen flow's next window is built in the menu's level, and a close
// message made there names that level (by it the selector's way back to the
// menu tells whether it stands in the menu's level).
TEST_F(DialogsByMouseTest, AScreenThatFailsPartWayIsNoParentOfTheNextWindow) {
    testassets::LayOver(testassets::kBrokenLevelSelector);
    game->GetUserData().levelSelectorWelcomeShown = 1;  // the selector opens nothing of its own
    InCoroutine("gMenuLevel = PushModal('scripts/windows/wndmainmenu.lua')");
    TModalWindow* menu = wm->GetTopModal();
    ASSERT_NE(menu, screen) << log.Text();

    QVR::Core::SwapToModalScript("wndlevelselectorx.lua");
    Frame();
    EXPECT_TRUE(log.Contains("the window scripts/windows/wndlevelselectorx.lua could not be opened: ")) << log.Text();
    ASSERT_EQ(wm->GetTopModal(), menu);
    EXPECT_NE(OnTop("btnMainMenu"), nullptr) << "what was built stays";
    EXPECT_EQ(menu->Width(), screen->Width()) << "and is seen: the level fits it";
    EXPECT_EQ(menu->Height(), screen->Height());
    EXPECT_EQ(gui->GetParentStack(), std::vector<TWindow*>{menu});

    InCoroutine("gClosing = CreateCloseMessage().name  MakeDialog{ Window{ name = 'next', w = 5, h = 5 } }");
    EXPECT_EQ(Global("gClosing"), Global("gMenuLevel"));
    TWindow* next = OnTop("next");
    ASSERT_NE(next, nullptr) << log.Text();
    EXPECT_EQ(next->GetParent(), menu);
}

// A sublevel already passed is asked about first: only Yes plays it again;
// No and Escape (each closes the question by its button, whose name then is
// the dialog's answer) leave the player on the selector.
TEST_F(DialogsByMouseTest, TheReplayQuestionPlaysTheSublevelAgainOnlyOnYes) {
    const struct {
        const char* answer;  // a button, or null for Escape
        const char* outcome;
    } kCases[] = {{"btnYes", "played"}, {"btnNo", "kept"}, {nullptr, "kept"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.answer ? c.answer : "Escape");
        ASSERT_EQ(gui->DoLuaString("gReplay = nil "
                                   "LaunchSublevel = function() gReplay = 'played' end "
                                   "SetLevelSelectorMusic = function() gReplay = 'kept' end"),
                  0);
        // As the selector runs it, while the GUI coroutine waits.
        ASSERT_TRUE(gui->RunScript("scripts/windows/wndreplaylevel.lua")) << log.Text();
        Frame();
        ASSERT_NE(OnTop("ReplayLevel"), nullptr) << log.Text();
        if (c.answer)
            ClickOnTop(c.answer);
        else
            Key(kEscape);
        EXPECT_EQ(OnTop("ReplayLevel"), nullptr);
        EXPECT_EQ(Global("gReplay"), c.outcome);
    }
}

// A save that fails, wherever the player is: the notice opens over the
// screen once no transition runs, says why in plain words, and OK closes
// it; the game goes on, and a later failure is not told again in this run.
// A save that fails at start, before the flow opens its first screen (the
// menu), is told over that screen, not under it.
TEST_F(DialogsByMouseTest, AFailedSaveIsToldOnceOverTheScreen) {
    wm->SwapScriptFlag(true);  // labels are translated, as once the game's strings have loaded
    const std::string temp = std::string(ResolvePath(TPrefs::kFileName, false).CStr()) + ".tmp";
    ASSERT_EQ(mkdir(temp.c_str(), 0755), 0);
    std::ofstream(temp + "/inside") << "held";  // a folder that holds something where the file is written
    QVR::Core::SaveFailureNotice notice;
    EXPECT_TRUE(notice.Run());
    EXPECT_EQ(OnTop("savefailed"), nullptr) << "nothing failed yet";

    Profiles().SetVolumes(0.5f, 0.5f);
    EXPECT_TRUE(notice.Run());
    EXPECT_EQ(OnTop("savefailed"), nullptr) << "no screen is open yet";
    auto* menu = new TModalWindow();
    menu->SetName("menu");
    wm->PushModal(menu);
    transitions.running = true;
    EXPECT_TRUE(notice.Run());
    EXPECT_EQ(OnTop("savefailed"), nullptr) << "never over a transition";
    transitions.running = false;
    EXPECT_FALSE(notice.Run()) << "told, and done";
    Frame();
    auto* message = dynamic_cast<TText*>(OnTop("message"));
    ASSERT_NE(message, nullptr) << log.Text();
    EXPECT_STREQ(message->GetLabel().CStr(),
                 strings.GetString("savefailed", strings.GetString(UserProfiles::kSaveOtherReason)).CStr());
    EXPECT_EQ(message->GetLabel().Find("Your progress cannot be saved: "), 0);

    EXPECT_FALSE(Profiles().SaveUserData(QVR::Tovereld2::GameUserData()));
    EXPECT_FALSE(Profiles().IsSaveFailureDue()) << "once a run";
    ClickOnTop("btnOk");
    EXPECT_EQ(OnTop("savefailed"), nullptr);
    std::filesystem::remove_all(temp);
    EXPECT_TRUE(Profiles().SaveUserData(QVR::Tovereld2::GameUserData()));
}

}  // namespace
