// The level selector on fixture progress records: medals, the current
// sublevel, scrolling and page cuts, the first-visit pop-ups, a new level's
// story, the cheat keys, and launching sublevels and minigames through the
// fade into the loading window.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "GameWindowTestSupport.h"
#include "base/TEvent.h"
#include "game/core/object/CheatMode.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/core/widgets/LevelButtonOverrideAction.h"
#include "game/core/widgets/QvrButton.h"
#include "game/spa/windows/LevelSelectorActions.h"
#include "game/spa/windows/WndLevelSelectorX.h"
#include "game/spa/windows/WndLoading.h"
#include "game/spa/windows/WndTransition.h"
#include "graphics/TDeviceTextureData.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "gui/TMessage.h"
#include "support/LayoutCheck.h"
#include "support/VfsFixture.h"

using namespace QVR::Core;
using QVR::Tovereld2::GameUserData;
using gamewindowtest::GameWindowTest;

namespace {

// Drives one selector window without a screen: a test writes progress through Record(), puts
// scripts and pictures into the test's file system, then builds the window with Open() or from the
// shipped script. The order matters, because the window takes medals, actions and the pending
// story from the record while it is built; later changes need a refresh, a cheat key or a launch
// to show. Time passes only when a test advances the shared timer, mainly through Tick(). Launches
// are followed through LoadingAfterFade(), which steps the fade until the loading window stands on
// top. The cheat mode outlives a test, so the teardown resets it.
constexpr const char* kPictures = "common/screens/level_select/";

// Three levels (the second and third tell a story and start a minigame) and
// the minigames of the difficulty table, all of the recording class.
const char* kActivities =
    "levels = { { script = 'level/road', readableKey = 'road0', propsTable = 'roadProps' },\n"
    "  { script = 'level/road', readableKey = 'road1', introductionStory = 'stories/one.lua',\n"
    "    startingMiniGame = 'Sandalwood' },\n"
    "  { script = 'level/road', readableKey = 'road2', introductionStory = 'stories/two.lua',\n"
    "    startingMiniGame = 'Nowhere' } }\n"
    "minigames = { { factoryName = 'BalloonMiniGame', script = 'minigames/balloon' },\n"
    "  { factoryName = 'TreatmentFactoryMiniGame', script = 'minigames/factory' },\n"
    "  { factoryName = 'DeliveryTruckMiniGame', script = 'minigames/truck' },\n"
    "  { factoryName = 'Sandalwood', script = 'minigames/garden' } }\n"
    "activities = {}\n";

// Holds the game object, the files and the selector that the tests share. The helpers that look up
// buttons or tick read the selector member, so Open() must run first, or the test must set
// selector itself as the shipped-script tests do.
class LevelSelectorTest : public GameWindowTest {
protected:
    // The window types are registered before a script can name them, and the descriptions file is
    // in place before the new game object is created from it.
    LevelSelectorTest() {
        // These registrations are function statics: they are made once, at the first test, and
        // stay for the rest of the process, so later fixtures do not register the same names
        // again. "Nowhere" from the descriptions is left out on purpose of the tests below, which
        // need a minigame that cannot be built.
        static const ActivityRegistration kBalloon("BalloonMiniGame", &gamewindowtest::CreateRecordingActivity);
        static const ActivityRegistration kFactory("TreatmentFactoryMiniGame",
                                                   &gamewindowtest::CreateRecordingActivity);
        static const ActivityRegistration kTruck("DeliveryTruckMiniGame", &gamewindowtest::CreateRecordingActivity);
        static const ActivityRegistration kGarden("Sandalwood", &gamewindowtest::CreateRecordingActivity);
        TDeviceTextureData::Install();
        TTexture::RegisterAssetKinds();
        RegisterGameWindowTypes(*wm);
        // A static call, so the tick time belongs to no single selector. Without the reset a new
        // test's first tick would be measured against the previous test's clock.
        WndLevelSelectorX::ResetTickTime();
        // A game object of its own, reading these descriptions.
        BaseGame::Destroy();
        // Must precede BaseGame::Create(): the new game object takes its levels and minigames from
        // this text, and the tests rely on its three levels, indexes 0 to 2.
        PutFile(ActivityManager::kDescriptionsFile, kActivities);
        game = BaseGame::Create();
        for (const char* name : {"sublevel_open", "sublevel_expert_silver", "sublevel_expert_gold", "current_star"}) {
            // The plain pictures are 8 pixels wide and the "_big" ones 12, so a test can tell from
            // a texture's width which of the two a button got.
            PutPng(std::string(kPictures) + name, 8, 8);
            PutPng(std::string(kPictures) + name + "_big", 12, 12);
        }
        // Only the first level gets a picture here. The test of the grey levels adds the second
        // one itself.
        PutPng(std::string(kPictures) + "level_sanfrancisco", 16, 16);
        // The buttons' own picture is 40 wide, unlike the 8 and 12 of the medals, so an unchanged
        // button is recognised by its width too.
        PutPng("pic", 40, 40);
        PutFile("scripts/windows/wndloading.lua", vfstest::AssetText("scripts/windows/wndloading.lua"));
        // The first-visit pop-ups are tested on their own.
        Record().levelSelectorWelcomeShown = 1;
    }
    // The windows go first, then the GUI's Lua side, then the game object they refer to, and the
    // texture factory last, once nothing here draws with it. The pointers are nulled so that
    // whatever runs afterwards, the base destructor included, does not meet a deleted object.
    ~LevelSelectorTest() override {
        delete wm;
        wm = nullptr;
        delete gui;
        gui = nullptr;
        BaseGame::Destroy();
        SetTextureDataFactory(nullptr);
        // CheatMode is a single instance for the whole process. Toggle() flips the state, so it is
        // called only when the mode is on; an unconditional call would switch it on for the next
        // test.
        if (CheatMode::Instance().IsActive()) CheatMode::Instance().Toggle();
        CheatMode::Instance().SetAvailable(false);
    }

    // Looks the record up through game on each call, so it follows the game object that the
    // constructor puts in place of the fixture's first one.
    GameUserData& Record() { return game->GetUserData(); }

    // A selector over a background of that width, with the buttons of the
    // first three levels, the scroll and play buttons, the minigame buttons
    // 90 px apart and the bar.
    WndLevelSelectorX* Open(int backgroundWidth = 2560) {
        // Written before the script runs, because the selector reads it while it is built. The
        // width sets how far the map scrolls: the window is 1024 wide, so 2560 gives positions
        // from 0 down to 1024 - 2560 = -1536, and 1024 gives no scrolling.
        PutPng("common/screens/level_select/background", backgroundWidth, 768);
        // The level buttons carry no position of their own; pos holds it by name. btn_1_2 stands
        // at 100 + 300 + 100 = 500. In the minigame loop i counts from 1, so the four buttons
        // start at 90, 180, 270 and 360.
        const std::string script =
            "local c = { name = 'buttonContainer', x = 0, y = 0, w = 10, h = 10 }\n"
            "local pos = {}\n"
            "for l = 0, 2 do for s = 0, 4 do\n"
            "  local n = 'btn_' .. l .. '_' .. s\n"
            "  pos[n] = { x = 100 + l * 300 + s * 50, y = 300 }\n"
            "  table.insert(c, QvrButton{ name = n, w = 40, h = 40, graphics = { 'pic' } })\n"
            "end end\n"
            "local s = { name = 'sel', w = 1024, h = 768, pos = pos, posImg = { level_sanfrancisco = { x = 5, y = 6 } },\n"
            "  Window(c),\n"
            "  QvrButton{ name = 'btnNext', x = 900, y = 10, w = 20, h = 20, graphics = { 'pic' } },\n"
            "  QvrButton{ name = 'btnBack', x = 10, y = 10, w = 20, h = 20, graphics = { 'pic' } },\n"
            "  QvrButton{ name = 'btnPlay', x = 900, y = 600, w = 20, h = 20, graphics = { 'pic' } },\n"
            "  Window{ name = 'left_bar', x = 0, y = 650, w = 400, h = 50 } }\n"
            "for i, n in { 'BalloonMiniGame', 'TreatmentFactoryMiniGame', 'DeliveryTruckMiniGame', 'Sandalwood' } do\n"
            "  table.insert(s, QvrButton{ name = n, x = i * 90, y = 660, w = 40, h = 40, graphics = { 'pic' } })\n"
            "end\n"
            "MakeDialog{ WndLevelSelectorX(s) }\n";
        // These are EXPECT checks in a helper that returns a value, where ASSERT cannot be used.
        // After a failed script the test goes on with a null selector, and the log text printed
        // here tells why.
        EXPECT_EQ(wm->RunScriptString(dialog, TString(script.c_str())), 0) << log.Text();
        selector = dynamic_cast<WndLevelSelectorX*>(dialog->FindChild("sel"));
        EXPECT_NE(selector, nullptr) << log.Text();
        return selector;
    }
    // Answers null for a name the selector has no child of, which the shipped-script tests use to
    // show that a button is missing.
    QvrButton* Button(const char* name) { return QvrButton::Cast(selector->FindChild(name)); }
    // Gives the source name of the texture behind one button state, or an empty string when that
    // state has no texture. Callers search within the name instead of comparing it whole.
    std::string Picture(const char* button, int state = QvrButton::kUp) {
        std::shared_ptr<TTexture> t = Button(button)->GetStateTexture(state);
        return t ? t->GetSourceName().CStr() : "";
    }
    // Reads the window's own visible flag. The name must exist, since the found child is used
    // without a null check.
    bool Shown(const char* name) { return (selector->FindChild(name)->GetFlags() & TWindow::kVisible) != 0; }
    // One animation tick `ms` after the previous one.
    bool Tick(int ms) {
        // The clock moves before the animation runs, so the selector sees exactly ms of new time.
        // The result is the selector's own: false means that its animation has ended, as after a
        // launch.
        timer.Advance(ms);
        return selector->OnTaskAnimate();
    }
    // The first step of the fade swaps the levels, so one Step() is enough to find the loading
    // window. Null means either that no fade was started or that the new top level holds no
    // loading window.
    WndLoading* LoadingAfterFade() {
        if (WndTransition::GetLiveWindows().empty()) return nullptr;
        WndTransition::GetLiveWindows().back()->Step();
        return dynamic_cast<WndLoading*>(wm->GetTopModal()->FindChild("WndLoading"));
    }

    WndLevelSelectorX* selector = nullptr;
};

}  // namespace

// The table covers both sides of the rule. State 6 is gold on sublevel 0 but silver on sublevel 1,
// 5 and 7 are silver, 8 is gold, and 0 and 1 leave the script's own picture. The first sublevel of
// a level takes the "_big" picture.
TEST_F(LevelSelectorTest, MedalsFollowTheSublevelStatesAndStateSixIsGoldOnlyOnTheFirstSublevel) {
    const struct {
        int level, sublevel, state;
        const char* button;
        const char* picture;  // empty: the window script's own
    } cases[] = {
        {0, 0, 6, "btn_0_0", "sublevel_expert_gold_big"}, {0, 1, 6, "btn_0_1", "sublevel_expert_silver"},
        {0, 2, 7, "btn_0_2", "sublevel_expert_silver"},   {1, 0, 7, "btn_1_0", "sublevel_expert_silver_big"},
        {1, 1, 5, "btn_1_1", "sublevel_expert_silver"},   {1, 2, 8, "btn_1_2", "sublevel_expert_gold"},
        {2, 0, 1, "btn_2_0", ""},                          {2, 1, 0, "btn_2_1", ""},
    };
    for (const auto& c : cases) Record().SetSublevelState(c.level, c.sublevel, c.state);
    Open();
    for (const auto& c : cases) {
        const std::string expected = *c.picture ? std::string(kPictures) + c.picture : "pic";
        for (int state = QvrButton::kUp; state <= QvrButton::kDown; ++state) {
            // A search for "sublevel_expert_silver" also matches the name ending in "_big", so the
            // name alone does not prove the size; the width check below does.
            EXPECT_NE(Picture(c.button, state).find(expected), std::string::npos) << c.button << " " << state;
            // For {1, 0, 7} this gives 12, for {1, 1, 5} it gives 8, and for {2, 0, 1}, which has
            // no medal, the 40 of the script's picture.
            const unsigned width = !*c.picture ? 40u : (c.sublevel == 0 ? 12u : 8u);
            EXPECT_EQ(Button(c.button)->GetStateTexture(state)->GetWidth(), width) << c.button;
        }
        EXPECT_EQ(Button(c.button)->IsEnabled(), c.state > 0) << c.button;
        // Checked for closed buttons as well: btn_2_1 has state 0 and is disabled, yet it carries
        // its launch action, so opening it later needs no more than enabling.
        EXPECT_NE(dynamic_cast<SublevelAction*>(Button(c.button)->GetAction(QvrButton::kRelease)), nullptr);
    }
    // The last open button is the current one, and the marker stands on it.
    EXPECT_EQ(selector->GetCurrentButton(), Button("btn_2_0"));
    EXPECT_TRUE(selector->GetMarker()->IsVisible());
    // A medal also shows on the disabled look of a button, in the size that belongs to its place:
    // small for btn_1_1, big for btn_1_0.
    EXPECT_EQ(Button("btn_1_1")->GetStateTexture(QvrButton::kDisabled)->GetWidth(), 8u);
    EXPECT_EQ(Button("btn_1_0")->GetStateTexture(QvrButton::kDisabled)->GetWidth(), 12u);
}

TEST_F(LevelSelectorTest, NoOpenSublevelPlacesNoMarker) {
    // A fresh record has the first sublevel open, so it has to be closed by hand to reach the case
    // without a current button.
    Record().SetSublevelState(0, 0, 0);
    Open();
    EXPECT_EQ(selector->GetCurrentButton(), nullptr);
    EXPECT_FALSE(selector->GetMarker()->IsVisible());
    EXPECT_EQ(selector->GetScrollX(), 0);
}

TEST_F(LevelSelectorTest, AScreenWideBackgroundShowsNoScrollButtonsAndDoesNotScroll) {
    Open(1024);
    EXPECT_FALSE(Shown("btnNext"));
    EXPECT_FALSE(Shown("btnBack"));
    // The arrow key is taken even though the map cannot move, so a caller must not read true as
    // "it scrolled".
    EXPECT_TRUE(selector->OnKeyDown(WndLevelSelectorX::kKeyRight, 0));
    Tick(16);
    Tick(500);
    EXPECT_EQ(selector->GetScrollX(), 0);
    EXPECT_EQ(selector->GetScrollDirection(), 0);
    // Pages are 1024 wide cuts of the background, so a background of 1024 needs a single one.
    EXPECT_EQ(selector->GetPages().size(), 1u);
}

TEST_F(LevelSelectorTest, HoldingRightScrollsAt625PixelsASecondToTheEndAndReleasingStops) {
    Open(2560);
    ASSERT_EQ(selector->GetScrollX(), 0);
    EXPECT_TRUE(Shown("btnNext"));
    EXPECT_FALSE(Shown("btnBack"));
    // Held as a shared pointer, so the old page stays alive and the later comparison cannot be
    // fooled by a new page at the same address.
    const std::shared_ptr<TSprite> page1 = selector->GetPages().at(1);
    EXPECT_EQ(selector->GetPages().size(), 2u);

    // Uses up the first tick before the key goes down, so that the distances below come from the
    // following ticks alone.
    Tick(16);
    EXPECT_TRUE(selector->OnKeyDown(WndLevelSelectorX::kKeyRight, 0));
    EXPECT_FALSE(selector->IsArrowVisible());
    Tick(100);
    // 100 ms at 625 pixels a second are 62.5 pixels, of which 62 count. The next 1000 ms add 625
    // and give 687, and 600 ms more add 375 and give 1062.
    EXPECT_EQ(selector->GetScrollX(), -62);
    Tick(1000);
    EXPECT_EQ(selector->GetScrollX(), -687);
    EXPECT_TRUE(Shown("btnBack"));
    // Page 2 starts at 2 * 1024 = 2048. At -687 the view ends at 687 + 1024 = 1711, short of it;
    // at -1062 it ends at 2086, so the page has to be cut by then.
    EXPECT_EQ(selector->GetPages().size(), 2u) << "page 2 is not in view yet";
    Tick(600);
    EXPECT_EQ(selector->GetScrollX(), -1062);
    // Page 2 was cut when it came into view; page 1 was not cut again.
    EXPECT_EQ(selector->GetPages().size(), 3u);
    EXPECT_EQ(selector->GetPages().at(1), page1);
    // The last page is only what remains of the background: 2560 - 2048 = 512.
    EXPECT_EQ(selector->GetPages().at(2)->GetTexture()->GetWidth(), 512u);

    // Ten seconds would be 6250 pixels, far beyond the map. The scroll stops at the end position,
    // drops its direction and hides the button that leads on.
    Tick(10000);
    EXPECT_EQ(selector->GetScrollX(), 1024 - 2560);
    EXPECT_EQ(selector->GetScrollDirection(), 0);
    EXPECT_FALSE(Shown("btnNext"));

    // Back a little, then the key goes up: no further step.
    EXPECT_TRUE(selector->OnKeyDown(WndLevelSelectorX::kKeyLeft, 0));
    Tick(100);
    EXPECT_EQ(selector->GetScrollX(), 1024 - 2560 + 62);
    EXPECT_TRUE(selector->OnKeyUp(WndLevelSelectorX::kKeyLeft));
    Tick(500);
    // The half second after the release would have been 312 pixels more if the key still counted
    // as held.
    EXPECT_EQ(selector->GetScrollX(), 1024 - 2560 + 62);
    EXPECT_FALSE(selector->OnKeyUp('x'));
    EXPECT_FALSE(selector->OnKeyDown('x', 0));
}

TEST_F(LevelSelectorTest, WelcomeAndArrowComeOncePerPlayer) {
    PutFile("scripts/windows/wndlevelselectorwelcome.lua", "MakeDialog{ Window{ name = 'welcome', w = 10, h = 10 } }");
    // The pop-up is opened by the GUI coroutine, so one has to be waiting for messages. That is
    // also why the window is looked for after Frame() and not right after the tick.
    Gui("return function() while true do WaitForMessage() end end");
    // Undoes the constructor's setting, and has to come before Open().
    Record().levelSelectorWelcomeShown = 0;
    Open();
    Tick(16);
    // The record is marked on the tick itself, before the pop-up is on the screen, so the welcome
    // counts as shown even if the player leaves at once.
    EXPECT_EQ(Record().levelSelectorWelcomeShown, 1);
    EXPECT_TRUE(selector->HasArrow());
    Frame();
    EXPECT_NE(wm->GetTopModal()->FindChild("welcome"), nullptr) << log.Text();
    // Popping only takes the level off the stack. The second call deletes it now, so the next
    // selector starts with the plain dialog on top.
    wm->PopModal();
    wm->DeleteScheduledWindows();

    // The next selector (also after a restart, the byte being saved) has
    // neither.
    dialog->RemoveChild(selector);
    // The selector is taken out of the dialog before it is deleted, so the dialog keeps no pointer
    // to it.
    delete selector;
    Open();
    Tick(16);
    EXPECT_FALSE(selector->HasArrow());
    // Runs a frame although nothing is expected, because a welcome asked for by mistake would
    // appear only now.
    Frame();
    EXPECT_EQ(wm->GetTopModal()->FindChild("welcome"), nullptr);
}

// The arrow points at the first level: wherever the map goes, by the keys,
// by the cheats that open everything or by any scroll, it keeps its place
// beside that level, and it shows again once the map is back at its start.
TEST_F(LevelSelectorTest, TheHintArrowTravelsWithTheFirstLevel) {
    PutFile("scripts/windows/wndlevelselectorwelcome.lua", "MakeDialog{ Window{ name = 'welcome', w = 10, h = 10 } }");
    PutPng("common/stations/overlays/arrow_level_selector", 30, 20);
    Record().levelSelectorWelcomeShown = 0;
    Open(2560);
    Tick(16);
    std::shared_ptr<TSprite> arrow = selector->GetArrowPicture();
    ASSERT_TRUE(arrow && selector->IsArrowVisible());
    // The reference stays good through the moves because the level sprites are moved with the map,
    // not replaced.
    TSprite& level = *selector->GetLevelSprites().at(0);
    // The arrow's place against the level's, on the screen.
    auto offset = [&] {
        const TRect a = layoutcheck::SpriteScreenBounds(*arrow), l = layoutcheck::SpriteScreenBounds(level);
        return std::make_pair(a.left - l.left, a.top - l.top);
    };
    // Taken before the first move, as the distance that the later positions are compared with.
    const auto beside = offset();

    CheatMode::Instance().SetAvailable(true);
    CheatMode::Instance().Toggle();
    // The moves build on each other: each starts where the one before left the map. While Right is
    // held the arrow is hidden, but its place is still checked, so a hidden arrow has to travel
    // too.
    const struct {
        const char* move;
        std::function<void()> run;
        bool shown;
    } moves[] = {
        {"the cheats open everything",
         [&] { selector->OnKeyDown(WndLevelSelectorX::kKeyUp, WndLevelSelectorX::kCtrl); }, true},
        {"a scroll further on", [&] { selector->ScrollTo(-700); }, true},
        {"Right held", [&] { selector->OnKeyDown(WndLevelSelectorX::kKeyRight, 0); Tick(16); Tick(300); }, false},
        {"Left held to the start", [&] { selector->OnKeyDown(WndLevelSelectorX::kKeyLeft, 0); Tick(16); Tick(5000); },
         true},
    };
    int previousX = selector->GetScrollX();
    for (const auto& m : moves) {
        m.run();
        // Guards the check after it: on a map that stood still the distance would be unchanged
        // whatever the arrow did.
        EXPECT_NE(selector->GetScrollX(), previousX) << m.move << " moves the map";
        previousX = selector->GetScrollX();
        EXPECT_EQ(offset(), beside) << m.move;
        EXPECT_EQ(selector->IsArrowVisible(), m.shown) << m.move;
    }
    // Five seconds to the left would be 3125 pixels, more than the whole range of 1536, so the
    // last move surely ends at the start.
    EXPECT_EQ(selector->GetScrollX(), 0);
}

TEST_F(LevelSelectorTest, ANewLevelsStoryTakesItsFirstButtonAndPlayUntilItHasRun) {
    PutFile("scripts/windows/wndstoryactivity.lua", "MakeDialog{ Window{ name = 'story', w = 10, h = 10 } }");
    PutFile("stories/one.lua", "gStory = 'one'");
    Gui("return function() while true do WaitForMessage() end end");
    Record().SetSublevelState(1, 0, 1);
    // The value is the index of the level whose story waits, here the second entry, road1. Zero
    // stands for no story, so the first level cannot have one waiting.
    Record().pendingLevelStory = 1;
    Open();
    // The level's first button and the play button both get the override action, so either way
    // into the level leads through the story.
    auto* first = dynamic_cast<LevelButtonOverrideAction*>(Button("btn_1_0")->GetAction(QvrButton::kRelease));
    auto* play = dynamic_cast<LevelButtonOverrideAction*>(Button("btnPlay")->GetAction(QvrButton::kRelease));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(play, nullptr);
    EXPECT_STREQ(play->GetStoryScript().CStr(), "stories/one.lua");
    EXPECT_STREQ(play->GetText().CStr(), "Sandalwood");
    EXPECT_EQ(play->GetOwner(), selector);
    // The key is set as soon as the selector opens, before a button is pressed.
    EXPECT_STREQ(selector->GetPendingSublevelKey().CStr(), "road1");

    // The story runs; its starting minigame starts on the next tick with
    // continue set and is unlocked once.
    Button("btnPlay")->RunAction(QvrButton::kRelease);
    // The story script runs within the frame, in the waiting GUI coroutine. The minigame is merely
    // noted there and launched by the next tick.
    Frame();
    EXPECT_EQ(GuiString("gStory"), "one") << log.Text();
    EXPECT_EQ(Record().pendingLevelStory, 0);
    EXPECT_STREQ(selector->GetPendingMinigame().CStr(), "Sandalwood");
    EXPECT_FALSE(Tick(16)) << "the selector's animation ends with the launch";
    // Minigames from index 3 on are stored with the player and not in this record. There is no
    // player in this test, so the unlock leaves no trace.
    EXPECT_EQ(Record().GetMinigameUnlocked(3), 0) << "the fourth minigame keeps its value with the player";
    WndLoading* loading = LoadingAfterFade();
    ASSERT_NE(loading, nullptr) << log.Text();
    EXPECT_STREQ(loading->GetActivityName().CStr(), "Sandalwood");
    // Tells this launch from one by LaunchMiniGame(), which leaves the flag false.
    EXPECT_TRUE(loading->GetContinue());
}

TEST_F(LevelSelectorTest, AfterTheStoryPlayGetsItsPlayActionAgain) {
    Record().pendingLevelStory = 0;
    Open();
    EXPECT_NE(dynamic_cast<PlayAction*>(Button("btnPlay")->GetAction(QvrButton::kRelease)), nullptr);
    EXPECT_NE(dynamic_cast<SublevelAction*>(Button("btn_1_0")->GetAction(QvrButton::kRelease)), nullptr);
}

TEST_F(LevelSelectorTest, ADamagedStoryIndexOffersNoStory) {
    // The table has three levels, so 77 names none. The selector must log an error and fall back
    // to the usual actions instead of reading beyond the table.
    Record().pendingLevelStory = 77;
    Open();
    EXPECT_NE(dynamic_cast<PlayAction*>(Button("btnPlay")->GetAction(QvrButton::kRelease)), nullptr);
    EXPECT_NE(log.Text().find("ERROR: "), std::string::npos);
}

TEST_F(LevelSelectorTest, PendingMinigameThatIsNotBuiltInStartsNothingAndKeepsTheSelector) {
    Open();
    // The descriptions name "Nowhere" as a starting minigame, but no activity is registered under
    // it. The tick gives up the launch, clears the name so that it is not tried again on the next
    // tick, and goes on animating.
    selector->SetStoryText("Nowhere");
    EXPECT_TRUE(Tick(16));
    EXPECT_FALSE(WndTransition::IsRunning());
    EXPECT_TRUE(selector->GetPendingMinigame().IsEmpty());
}

TEST_F(LevelSelectorTest, CheatKeysOpenEverythingOrTheNextLockedSublevel) {
    Open();
    // Without the cheat mode ctrl+Up is not taken.
    EXPECT_FALSE(selector->OnKeyDown(WndLevelSelectorX::kKeyUp, WndLevelSelectorX::kCtrl));
    // Making the cheats available does not switch them on; that takes Ctrl+Shift+C, which the
    // selector handles itself.
    CheatMode::Instance().SetAvailable(true);
    EXPECT_TRUE(selector->OnKeyDown('C', WndLevelSelectorX::kCtrl | WndLevelSelectorX::kShift));
    ASSERT_TRUE(CheatMode::Instance().IsActive());

    // Opens exactly one sublevel, the first one still closed. On a fresh record that is (0, 1),
    // which then becomes the current button.
    EXPECT_TRUE(selector->OnKeyDown(WndLevelSelectorX::kKeyRight, WndLevelSelectorX::kCtrl));
    EXPECT_TRUE(Record().IsSublevelOpen(0, 1));
    EXPECT_FALSE(Record().IsSublevelOpen(0, 2));
    EXPECT_EQ(selector->GetCurrentButton(), Button("btn_0_1"));
    EXPECT_EQ(selector->GetScrollDirection(), 0) << "a cheat key does not scroll";

    EXPECT_FALSE(Shown("Sandalwood"));
    EXPECT_TRUE(selector->OnKeyDown(WndLevelSelectorX::kKeyUp, WndLevelSelectorX::kCtrl));
    EXPECT_TRUE(Record().IsSublevelOpen(9, 4));
    EXPECT_EQ(Record().highestLevel, 9);
    // The record opens all the way to level 9, sublevel 4, but this window has buttons for three
    // levels only. The current button is the last open one that exists.
    EXPECT_EQ(selector->GetCurrentButton(), Button("btn_2_4"));
    EXPECT_TRUE(Shown("BalloonMiniGame"));
    EXPECT_TRUE(Button("btn_1_3")->IsEnabled());
}

TEST_F(LevelSelectorTest, ArrowKeysWorkAsTheWindowTreeDeliversThem) {
    Open(2560);
    // The window tree hands a window the key's low byte and the flags.
    auto key = [&](int type, int code, int flags) {
        // The braces set the remaining fields to zero, so the event carries nothing but the type,
        // key and flags given here.
        TEvent e{};
        e.type = type;
        e.data = code;
        e.flags = flags;
        selector->DispatchEvent(e, true);
    };
    key(kEventKeyDown, WndLevelSelectorX::kKeyRight, 0);
    EXPECT_EQ(selector->GetScrollDirection(), 1);
    key(kEventKeyUp, WndLevelSelectorX::kKeyRight, 0);
    EXPECT_EQ(selector->GetScrollDirection(), 0);

    CheatMode::Instance().SetAvailable(true);
    key(kEventKeyDown, 'C', WndLevelSelectorX::kCtrl | WndLevelSelectorX::kShift);
    ASSERT_TRUE(CheatMode::Instance().IsActive());
    key(kEventKeyDown, WndLevelSelectorX::kKeyUp, WndLevelSelectorX::kCtrl);
    EXPECT_TRUE(Record().IsSublevelOpen(9, 4));
    EXPECT_TRUE(Shown("BalloonMiniGame"));
}

// ---- launching

TEST_F(LevelSelectorTest, MinigameDifficultyFollowsTheFurthestLevel) {
    Open();
    // The sublevel rises with the level and the steps differ by minigame: Sandalwood is still at 0
    // on level 2, while Mixer has reached 1 by level 4. An unknown name gets 0 even on the last
    // level.
    const struct {
        const char* name;
        int level, sublevel;
    } cases[] = {{"Sandalwood", 2, 0}, {"Sandalwood", 6, 1}, {"Sandalwood", 9, 2}, {"Mixer", 0, 0},
                 {"Mixer", 1, 0},      {"Mixer", 4, 1},      {"MeditationMiniGame", 8, 2},
                 {"DeliveryTruckMiniGame", 3, 0}, {"Unknown", 9, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(selector->GetMinigameSublevel(c.name, c.level), c.sublevel) << c.name << " " << c.level;

    // Changed after Open() on purpose: the launch reads the level at that moment. Level 6 gives
    // Sandalwood sublevel 1, as in the table above.
    Record().highestLevel = 6;
    Gui("LaunchMiniGame('Sandalwood')");
    WndLoading* loading = LoadingAfterFade();
    ASSERT_NE(loading, nullptr) << log.Text();
    EXPECT_STREQ(loading->GetActivityName().CStr(), "Sandalwood");
    EXPECT_EQ(loading->GetSublevel(), 1);
    EXPECT_FALSE(loading->GetContinue());
}

// A minigame's first round, the one the level that brings it starts, either
// runs its guided tutorial or opens with a page on how to play.
TEST_F(LevelSelectorTest, EveryShippedMinigamesFirstRoundTellsHowToPlay) {
    Open();
    for (const char* file : {"activities.lua", "activityinitialization.lua"}) {
        // Reads the shipped scripts from the disk and runs them in the GUI's Lua state, where
        // their tables replace globals such as levels and minigames. A file that cannot be opened
        // yields an empty text, which the count at the end would show.
        std::ifstream in(std::string(QVR_ASSETS_DIR) + "/scripts/activities/" + file, std::ios::binary);
        Gui(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    // Flattens the levels into a text of names and level numbers. Lua counts from 1 and the
    // selector from 0, hence i - 1. Reading it back with >> relies on names without spaces.
    Gui("gFirst = '' for i, l in levels do if l.startingMiniGame then "
        "gFirst = gFirst .. l.startingMiniGame .. ' ' .. (i - 1) .. ' ' end end");
    std::set<std::string> started;
    std::istringstream first(GuiString("gFirst"));
    std::string name;
    int level = 0;
    while (first >> name >> level) {
        // Only the first meeting counts, since a later level could ask for a higher sublevel,
        // which need not explain the game.
        if (!started.insert(name).second) continue;  // met before, at an earlier level
        const int sublevel = selector->GetMinigameSublevel(TString(name.c_str()), level);
        // The properties name the sublevels from 1, so sublevel 0 is looked up as sub1. Either a
        // tutorial or a non-empty entry story passes; missing properties count as no explanation.
        Gui("local props for _, m in minigames do if m.factoryName == '" + name + "' then props = _G[m.propsTable] end end "
            "local sub = props and props['sub" + std::to_string(sublevel + 1) + "'] or {} "
            "gHowTo = (sub.tutorial or (sub.entryStory or '') ~= '') and 'yes' or 'no'");
        EXPECT_EQ(GuiString("gHowTo"), "yes") << name << " first plays its sublevel " << sublevel << " without how-to";
    }
    // Without this count the test would also pass if the loop had found no minigame at all.
    EXPECT_EQ(started.size(), 6u) << "every minigame comes with a level";
}

TEST_F(LevelSelectorTest, APassedSublevelAsksTheReplayQuestionFirst) {
    // The script opens no window and merely counts, so the test sees the question asked without
    // having to answer it.
    PutFile("scripts/windows/wndreplaylevel.lua", "gAsked = (gAsked or 0) + 1");
    Record().SetSublevelState(1, 2, 5);
    Record().SetSublevelState(1, 3, 1);
    Open();
    Button("btn_1_2")->RunAction(QvrButton::kRelease);
    EXPECT_EQ(GuiString("gAsked"), "1");
    EXPECT_FALSE(WndTransition::IsRunning());
    // The press leaves the key and the sublevel in the selector. LaunchSublevel() takes no
    // arguments and starts what was left there, which is how the question's answer gets to the
    // right sublevel.
    EXPECT_STREQ(selector->GetPendingSublevelKey().CStr(), "road1");
    EXPECT_EQ(selector->GetPendingSublevel(), 2);
    Gui("LaunchSublevel()");
    WndLoading* loading = LoadingAfterFade();
    ASSERT_NE(loading, nullptr);
    EXPECT_STREQ(loading->GetActivityName().CStr(), "road1");
    EXPECT_EQ(loading->GetSublevel(), 2);
}

TEST_F(LevelSelectorTest, AnOpenSublevelStartsAtOnce) {
    PutFile("scripts/windows/wndreplaylevel.lua", "gAsked = 1");
    Record().SetSublevelState(2, 3, 1);
    Open();
    Button("btn_2_3")->RunAction(QvrButton::kRelease);
    // This is what GuiString() gives for a global that was not set: the question's script has not
    // run.
    EXPECT_EQ(GuiString("gAsked"), "<not a string>");
    WndLoading* loading = LoadingAfterFade();
    ASSERT_NE(loading, nullptr);
    EXPECT_STREQ(loading->GetActivityName().CStr(), "road2");
    EXPECT_EQ(loading->GetSublevel(), 3);
}

TEST_F(LevelSelectorTest, PlayStartsTheFurthestSublevel) {
    Record().highestLevel = 2;
    Record().highestSublevel = 1;
    Open();
    Button("btnPlay")->RunAction(QvrButton::kRelease);
    WndLoading* loading = LoadingAfterFade();
    ASSERT_NE(loading, nullptr);
    EXPECT_STREQ(loading->GetActivityName().CStr(), "road2");
    EXPECT_EQ(loading->GetSublevel(), 1);
}

TEST_F(LevelSelectorTest, AHighestLevelOutsideTheTableLaunchesNothing) {
    Open();
    // Takes the values just outside the table on both sides, -1 and 3, and one far beyond. The
    // valid indexes are 0 to 2.
    for (int level : {-1, 3, 12}) {
        Record().highestLevel = level;
        Record().highestSublevel = 0;
        Gui("LaunchNextLevel()");
        EXPECT_FALSE(WndTransition::IsRunning()) << level;
    }
    // Now the level is valid and the sublevel is not, so the two are checked separately.
    Record().highestLevel = 0;
    Record().highestSublevel = 9;
    Gui("LaunchNextLevel()");
    EXPECT_FALSE(WndTransition::IsRunning());
    EXPECT_NE(log.Text().find("ERROR: "), std::string::npos);
}

TEST_F(LevelSelectorTest, MinigameButtonsShowWhenUnlockedAndTheBarEndsBesideTheLast) {
    Open();
    // Nothing unlocked: every button hidden, the bar's right edge at 0.
    for (const char* name : {"BalloonMiniGame", "TreatmentFactoryMiniGame", "DeliveryTruckMiniGame", "Sandalwood"})
        EXPECT_FALSE(Shown(name)) << name;
    EXPECT_EQ(selector->FindChild("left_bar")->GetRect().right, 0);

    // The record changes after the window was built, so RefreshMinigames() is needed before the
    // buttons and the bar follow.
    Record().SetMinigameUnlocked(0, 1);
    Record().SetMinigameUnlocked(1, 1);
    Record().SetMinigameUnlocked(2, 0);
    Record().incenseStock = 5;
    Record().teaStock = 9;
    selector->RefreshMinigames();
    EXPECT_TRUE(Shown("BalloonMiniGame"));
    EXPECT_TRUE(Shown("TreatmentFactoryMiniGame"));
    EXPECT_FALSE(Shown("DeliveryTruckMiniGame"));
    EXPECT_FALSE(Button("DeliveryTruckMiniGame")->IsEnabled());
    // The second button spans 180..220.
    EXPECT_EQ(selector->FindChild("left_bar")->GetRect().right, 235);
    EXPECT_EQ(selector->FindChild("left_bar")->Top(), 650);
}

TEST_F(LevelSelectorTest, RemindersComeBelowTheirStockThresholds) {
    PutFile("scripts/windows/wndballoonreminder.lua", "gBalloon = (gBalloon or 0) + 1");
    PutFile("scripts/windows/wndtreatmentfactoryreminder.lua", "gFactory = (gFactory or 0) + 1");
    PutFile("scripts/windows/wnddeliverytruckreminder.lua", "gTruck = (gTruck or 0) + 1");
    PutFile("scripts/windows/wndcustomizationreminder.lua", "gClothes = (gClothes or 0) + 1");
    Open();
    Tick(16);  // the reminders come after the first tick's pop-ups
    for (int i = 0; i < 3; ++i) Record().SetMinigameUnlocked(i, 1);
    // The first two rows stand on either side of the thresholds: incense 3 and 2, tea 5 and 4,
    // stock 5 and 4. The last row shows that a treatment without its flag brings no reminder even
    // at stock 0.
    const struct {
        int incense, tea, newFlag, stock, garment;
        const char* balloon;
        const char* factory;
        const char* truck;
        const char* clothes;
    } cases[] = {
        {3, 5, 1, 5, 0, "0", "0", "0", "0"},
        {2, 4, 1, 4, WndLevelSelectorX::kGarmentTold, "1", "1", "1", "1"},
        // The notice of a garment just won tells it this time.
        {2, 4, 1, 4, WndLevelSelectorX::kGarmentNew, "1", "1", "1", "0"},
        {3, 5, 0, 0, 0, "0", "0", "0", "0"},
    };
    for (const auto& c : cases) {
        // The counters start at 0 and not at nil, so a reminder that did not run reads as "0".
        Gui("gBalloon, gFactory, gTruck, gClothes = 0, 0, 0, 0");
        Record().incenseStock = c.incense;
        Record().teaStock = c.tea;
        Record().treatmentUnlocked[1] = c.newFlag;
        // Treatment 1 alone varies; its neighbours are cleared so that they cannot bring the
        // factory reminder themselves.
        Record().treatmentUnlocked[0] = 0;
        Record().treatmentUnlocked[2] = 0;
        Record().treatmentStock[0] = 0;  // not new: no reminder of its own
        Record().treatmentStock[1] = static_cast<uint32_t>(c.stock);
        Record().newGarmentPending = c.garment;
        // One call is enough for all four, because these scripts open no window that would hold
        // back the next reminder.
        selector->RefreshMinigames();
        EXPECT_EQ(GuiString("gBalloon"), c.balloon) << c.incense;
        EXPECT_EQ(GuiString("gFactory"), c.factory) << c.stock;
        EXPECT_EQ(GuiString("gTruck"), c.truck) << c.tea;
        EXPECT_EQ(GuiString("gClothes"), c.clothes);
    }
}

// A garment just won is told once, by the notice on the first tick; the
// reminders lie over the map one at a time, each after the one before has
// gone, and none under the notice. Later openings show no notice, and the
// reminder of the waiting garment takes its turn.
TEST_F(LevelSelectorTest, TheGarmentNoticeComesOnceAndRemindersOneAtATime) {
    PutFile("scripts/windows/dialogs/playcustomization.lua",
            "gNotices = (gNotices or 0) + 1 MakeDialog{ Window{ name = 'notice', w = 10, h = 10 } }");
    const char* const kReminders[][2] = {{"scripts/windows/wndballoonreminder.lua", "balloon"},
                                         {"scripts/windows/wnddeliverytruckreminder.lua", "truck"},
                                         {"scripts/windows/wndcustomizationreminder.lua", "clothes"}};
    // Each script adds its name to gShown and opens a real reminder window, so the text records
    // both which reminders came and in what order.
    for (const auto& [file, name] : kReminders)
        PutFile(file, std::string("gShown = (gShown or '') .. '") + name + " ' MakeDialog{ WndReminder{ name = '" +
                          name + "', w = 100, h = 20, lifeTime = 100 } }");
    Gui("return function() while true do WaitForMessage() end end");
    Record().SetMinigameUnlocked(0, 1);
    Record().SetMinigameUnlocked(2, 1);
    Record().incenseStock = 0;
    Record().teaStock = 0;
    Record().newGarmentPending = WndLevelSelectorX::kGarmentNew;
    // Lets the reminder on the selector's level go once its life time is over.
    auto reminderGoes = [&](const char* name) {
        TWindow* reminder = dialog->FindChild(name);
        // An ASSERT inside the lambda leaves the lambda, not the test.
        ASSERT_NE(reminder, nullptr) << name;
        // 120 ms is past the life time of 100, so a single animation call makes the reminder leave
        // the dialog. The pointer is not used after that call.
        timer.Advance(120);
        reminder->OnTaskAnimate();
        EXPECT_EQ(dialog->FindChild(name), nullptr) << name;
    };

    Open();
    EXPECT_EQ(GuiString("gShown"), "<not a string>") << "nothing before the first tick";
    Tick(16);
    EXPECT_EQ(GuiString("gNotices"), "1");
    // The state moves on when the notice is opened. That keeps the notice from coming again and
    // lets the garment's own reminder come at a later opening.
    EXPECT_EQ(Record().newGarmentPending, WndLevelSelectorX::kGarmentTold);
    EXPECT_NE(wm->GetTopModal(), dialog) << "the notice lies over the selector";
    Tick(16);
    EXPECT_EQ(GuiString("gShown"), "<not a string>") << "no reminder under the notice";
    wm->DoPopModal(wm->GetTopModal()->GetIdText());
    wm->DeleteScheduledWindows();
    Tick(16);
    EXPECT_EQ(GuiString("gShown"), "balloon ");
    Tick(16);
    EXPECT_EQ(GuiString("gShown"), "balloon ") << "one at a time";
    reminderGoes("balloon");
    Tick(16);
    EXPECT_EQ(GuiString("gShown"), "balloon truck ") << "the garment's reminder leaves it to the notice";
    reminderGoes("truck");
    Tick(16);
    // The queue is empty without the clothes reminder having been shown, so it was left out and is
    // not merely late.
    EXPECT_EQ(selector->GetPendingReminderCount(), 0u);

    // The next opening: no notice, the garment's reminder in its turn.
    Gui("gShown = nil");
    // Closes this selector and builds another on the same record, as a return to the map would.
    dialog->RemoveChild(selector);
    delete selector;
    Open();
    Tick(16);
    EXPECT_EQ(GuiString("gNotices"), "1");
    EXPECT_EQ(wm->GetTopModal(), dialog);
    reminderGoes("balloon");
    Tick(16);
    reminderGoes("truck");
    Tick(16);
    // With no notice in the way the first reminder already came on the first tick, and the
    // garment's follows as the last of the three.
    EXPECT_EQ(GuiString("gShown"), "balloon truck clothes ");
}

TEST_F(LevelSelectorTest, UnlockFlagsGoOnlyThroughTheMinigameEntries) {
    EXPECT_TRUE(Record().SetMinigameUnlocked(2, 1));
    EXPECT_EQ(Record().minigameUnlocked[2], 1);
    // Two unrelated fields are noted so that a refused index can be seen to leave them as they
    // were.
    const float bestBefore = Record().minigameBestScore[0];
    const uint32_t stockBefore = Record().treatmentStock[0];
    // Without a player the later minigames store nothing; an unknown name
    // writes nothing at all.
    EXPECT_FALSE(Record().SetMinigameUnlocked(3, 1));
    EXPECT_FALSE(Record().SetMinigameUnlocked(GameUserData::kNoMinigame, 1));
    EXPECT_FALSE(Record().SetMinigameUnlocked(-1, 1));
    EXPECT_EQ(Record().GetMinigameUnlocked(GameUserData::kNoMinigame), 0);
    EXPECT_EQ(Record().minigameBestScore[0], bestBefore);
    EXPECT_EQ(Record().treatmentStock[0], stockBefore);
}

TEST_F(LevelSelectorTest, DemoSelectorScriptBuildsEveryButton) {
    PutFile("scripts/windows/wndlevelselectorx.lua", vfstest::AssetText("scripts/windows/wndlevelselectorx.lua"));
    ASSERT_TRUE(wm->RunScriptFile(dialog, "scripts/windows/wndlevelselectorx.lua")) << log.Text();
    selector = dynamic_cast<WndLevelSelectorX*>(dialog->FindChild("WndLevelSelectorX"));
    ASSERT_NE(selector, nullptr) << log.Text();
    for (int level = 0; level < 10; ++level)
        for (int sublevel = 0; sublevel < 5; ++sublevel)
            EXPECT_NE(Button(TString::Format("btn_%i_%i", level, sublevel).CStr()), nullptr) << level << sublevel;
    for (const char* name : {"btnNext", "btnBack", "btnPlay", "Sandalwood", "BalloonMiniGame", "left_bar"})
        EXPECT_NE(selector->FindChild(name), nullptr) << name;
    EXPECT_EQ(selector->GetCurrentButton(), Button("btn_0_0"));
    // Pins the shipped layout to a number: 140 + 735 + 40 + 40 = 955.
    EXPECT_EQ(Button("btn_3_2")->GetRect().left, 140 + 3 * 245 + 40 + 40);
    // The city names in level order, by the labels other screens name the
    // cities with (without a string table a label shows as itself).
    const auto& cities = selector->GetLevelLabels();
    ASSERT_EQ(cities.size(), 10u);
    for (int level = 0; level < 10; ++level)
        EXPECT_EQ(cities[level]->GetText(), WndLevelSelectorX::CityNameLabel(level)) << level;
    EXPECT_EQ(WndLevelSelectorX::CityNameLabel(10), TString()) << "no city beyond the map";
}

TEST_F(LevelSelectorTest, EachDemoMinigameButtonLaunchesItsOwnMinigame) {
    PutFile("scripts/windows/wndlevelselectorx.lua", vfstest::AssetText("scripts/windows/wndlevelselectorx.lua"));
    ASSERT_TRUE(wm->RunScriptFile(dialog, "scripts/windows/wndlevelselectorx.lua")) << log.Text();
    selector = dynamic_cast<WndLevelSelectorX*>(dialog->FindChild("WndLevelSelectorX"));
    ASSERT_NE(selector, nullptr) << log.Text();
    // The buttons' commands run in the waiting GUI coroutine, as in the game.
    Gui("return function() while true do local m, c = HandleGetMessage() if c then c() end end end");
    ASSERT_TRUE(gui->IsWaitingForMessage());
    // Replaces the real launch by one that notes the name, so seven buttons can be pressed in turn
    // without a fade starting.
    Gui("function LaunchMiniGame(name) gLaunched = name end");
    // A name the program builds no minigame for (the tests' own) has no button.
    EXPECT_EQ(Button("DemoMiniGame"), nullptr);
    for (const char* name : {"BalloonMiniGame", "MeditationMiniGame", "TreatmentFactoryMiniGame",
                             "DeliveryTruckMiniGame", "Sandalwood", "Mixer", "CustomizeVezaGame"}) {
        // Cleared before each press; otherwise a button that does nothing would pass on the name
        // left by the one before.
        Gui("gLaunched = nil");
        QvrButton* button = Button(name);
        ASSERT_NE(button, nullptr) << name;
        button->RunAction(QvrButton::kRelease);
        EXPECT_EQ(GuiString("gLaunched"), name);
    }
}

TEST_F(LevelSelectorTest, DemoParticleScriptsRunOnTheMapAndOnTheCurrentSublevel) {
    for (const char* file : {"map/s1.lua", "map/s2.lua", "water/w1.lua", "water/w2.lua", "waterfall.lua",
                             "level_select_particle.lua"}) {
        std::ifstream in(std::string(QVR_ASSETS_DIR) + "/particlesystems/" + file, std::ios::binary);
        PutFile(std::string("particlesystems/") + file, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    PutFile("scripts/windows/wndlevelselectorx.lua", vfstest::AssetText("scripts/windows/wndlevelselectorx.lua"));
    ASSERT_TRUE(wm->RunScriptFile(dialog, "scripts/windows/wndlevelselectorx.lua")) << log.Text();
    selector = dynamic_cast<WndLevelSelectorX*>(dialog->FindChild("WndLevelSelectorX"));
    ASSERT_NE(selector, nullptr) << log.Text();
    // Counted before the sparkle is asked for, so these five belong to the map.
    EXPECT_EQ(selector->GetParticleCount(), 5u);
    // The current sublevel's sparkle, as the welcome's end asks for it.
    TMessage sparkle(WndLevelSelectorX::kSparkleMessage, TString(), selector);
    EXPECT_TRUE(selector->OnMessage(&sparkle));
    ASSERT_NE(selector->GetCurrentButton(), nullptr);
    TLuaParticleSystem* current = selector->GetCurrentButton()->GetParticleSystem();
    ASSERT_NE(current, nullptr);
    // 30 ticks of 16 ms make 480 ms on the selector's clock; the sparkle is then advanced directly
    // by another 200 before its particles are counted.
    for (int i = 0; i < 30; ++i) Tick(16);
    current->Update(200);
    EXPECT_GT(current->GetParticleCount(), 0u);
    // An error in a particle script does not fail a call above; it shows only in the log.
    EXPECT_EQ(log.Text().find("Lua error"), std::string::npos) << log.Text();
}

TEST_F(LevelSelectorTest, LevelsWithoutAnOpenSublevelAreGreyAndARestoreCutsThePagesAgain) {
    // The colour's red, green and blue are 0x20, 0x40 and 0xE0. All three differ, so equal
    // channels later can come only from the grey conversion.
    PutPng(std::string(kPictures) + "level_honolulu", 4, 4, 0xFF2040E0u);
    Record().SetSublevelState(1, 0, 0);
    // posImg of the fixture places only the first level; the others stand at 0.
    Open();
    const auto& sprites = selector->GetLevelSprites();
    ASSERT_EQ(sprites.count(0), 1u);
    ASSERT_EQ(sprites.count(1), 1u);
    EXPECT_EQ(sprites.at(0)->params.GetPosition().x, 5);
    EXPECT_EQ(sprites.at(0)->GetTexture(), TTexture::Get(TString(kPictures) + "level_sanfrancisco"));
    std::shared_ptr<TTexture> grey = sprites.at(1)->GetTexture();
    ASSERT_NE(grey, nullptr);
    // The grey picture must be a texture of its own, since the cached original is shared by name
    // and would otherwise turn grey for its other users.
    EXPECT_NE(grey, TTexture::Get(TString(kPictures) + "level_honolulu")) << "a grey copy";
    uint32_t* pixels = nullptr;
    int pitch = 0;
    ASSERT_TRUE(grey->Lock(&pixels, &pitch));
    const uint32_t p = pixels[0];
    // Unlocked before the checks, with the pixel already copied, as the pointer is not valid
    // beyond this call.
    grey->Unlock();
    EXPECT_EQ((p >> 16) & 0xFF, (p >> 8) & 0xFF);
    EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);

    // Keeping the old page alive makes the comparison after the restore sound: a new page cannot
    // be given the same address.
    const std::shared_ptr<TSprite> page0 = selector->GetPages().at(0);
    selector->RestoreGraphics();
    EXPECT_EQ(selector->GetPages().size(), 2u);
    EXPECT_NE(selector->GetPages().at(0), page0) << "cut again";
    size_t pagesOnMap = 0;
    // Adds 1 for a child on layer 0, where the pages lie. Old pages left on the map would make it
    // 4 instead of 2.
    for (const auto& child : selector->GetMapRoot()->GetChildren()) pagesOnMap += child->GetLayer() == 0;
    EXPECT_EQ(pagesOnMap, 2u) << "the old pages left the map";

    // The user message re-adds the current button's sparkle.
    TMessage message(WndLevelSelectorX::kSparkleMessage, "", nullptr);
    EXPECT_TRUE(selector->OnMessage(&message));
    // The next type number must be refused, so the selector takes its own message and not a range
    // of them.
    message.type = WndLevelSelectorX::kSparkleMessage + 1;
    EXPECT_FALSE(selector->OnMessage(&message));
}
