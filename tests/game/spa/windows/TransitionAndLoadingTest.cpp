// The fade transition and the loading window: what a transition opens and
// when, the asset lists a launch runs, the one-asset-per-tick loading and
// the start of the activity once the loading window goes.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "GameWindowTestSupport.h"
#include "fs/TAsset.h"
#include "game/core/drawing/ProgressBar.h"
#include "game/core/object/ScreenTransitions.h"
#include "game/core/object/TransitionCallbacks.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/core/screens/Transition.h"
#include "game/spa/windows/WndLoading.h"
#include "game/spa/windows/WndTransition.h"
#include "graphics/TDeviceTextureData.h"
#include "graphics/TSprite.h"
#include "sound/TSound.h"
#include "sound/TSoundDataSource.h"
#include "sound/TSoundManager.h"
#include "sound/virtual/VirtualAudioDevice.h"

using namespace QVR::Core;
using gamewindowtest::GameWindowTest;
using gamewindowtest::Log;
using gamewindowtest::RecordingActivity;

namespace {

// Notes how many windows the GUI script had opened when it ran.
class CountingTask : public TTask {
public:
    // The log is held by pointer and written to even in the destructor, so it must outlive the
    // task. Tests that hand tasks to a window send an idle event before they end, which deletes
    // the window and its tasks in time.
    CountingTask(std::vector<std::string>* log, std::string tag, std::function<size_t()> opened)
        : mLog(log), mTag(std::move(tag)), mOpened(std::move(opened)) {}
    ~CountingTask() override { mLog->push_back(mTag + " deleted"); }
    bool Run() override {
        // The count is asked for when the task runs, not when it is made, which is what places the
        // task before or after the opening.
        mLog->push_back(mTag + " after " + std::to_string(mOpened()));
        return true;
    }

private:
    std::vector<std::string>* mLog;
    std::string mTag;
    std::function<size_t()> mOpened;
};

// DoModal and SwapToModal only note their argument.
class RecordedGuiTest : public GameWindowTest {
protected:
    // Replaces the two global functions in the GUI script, so a transition's target is noted as
    // text and no window opens. The list grows through the whole test.
    RecordedGuiTest() {
        Gui("gOpened = {} "
            "function DoModal(f) table.insert(gOpened, 'DoModal ' .. f) end "
            "function SwapToModal(f) table.insert(gOpened, 'SwapToModal ' .. f) end");
    }
    // Copies the Lua list in the order of the calls. The table stays on the stack during the loop,
    // each value is popped after use, and the first nil ends the list.
    std::vector<std::string> Opened() {
        std::vector<std::string> out;
        lua_pushliteral(G, "gOpened");
        lua_rawget(G, LUA_GLOBALSINDEX);
        for (int i = 1;; ++i) {
            lua_rawgeti(G, -1, i);
            if (lua_isnil(G, -1)) {
                lua_pop(G, 1);
                break;
            }
            out.push_back(lua_tostring(G, -1));
            lua_pop(G, 1);
        }
        lua_pop(G, 1);
        return out;
    }
    std::unique_ptr<TTask> Task(const std::string& tag) {
        return std::make_unique<CountingTask>(&tasks, tag, [this] { return Opened().size(); });
    }
    std::vector<std::string> tasks;
};

// Render targets on the null device, for the transition's snapshot.
class WndTransitionTest : public RecordedGuiTest {
protected:
    WndTransitionTest() { TDeviceTextureData::Install(); }
    ~WndTransitionTest() override { SetTextureDataFactory(nullptr); }
};

// Returns -1 when the fade has no sprite, a value no real alpha takes. The cast expects the
// window's transition to be a TransitionFade.
float FadeAlpha(WndTransition* window) {
    auto* fade = static_cast<TransitionFade*>(window->GetTransition());
    return fade->GetSprite() ? fade->GetSprite()->params.alpha : -1.0f;
}

}  // namespace

TEST_F(WndTransitionTest, FadeOpensItsTargetOnceOnTheFirstTickAndEndsAfterTwentyFourSteps) {
    EXPECT_FALSE(WndTransition::IsRunning());
    WndTransition* window = WndTransition::SwapToModalWithTransition("wndnext.lua");
    ASSERT_NE(window, nullptr);
    // The tasks are set after the window is made. That is early enough because nothing is opened
    // before the first step.
    window->SetBeforeSwapTask(Task("before"));
    window->SetAfterSwapTask(Task("after"));
    EXPECT_TRUE(WndTransition::IsRunning());
    EXPECT_EQ(window->Width(), 1024);
    EXPECT_TRUE(Opened().empty());

    EXPECT_TRUE(window->Step());
    EXPECT_TRUE(window->IsStarted());
    // The bare file name given above gets the folder "scripts/windows/" put in front.
    EXPECT_EQ(Opened(), std::vector<std::string>{"SwapToModal scripts/windows/wndnext.lua"});
    // One step does it all in order: the first task sees 0 windows opened, then the target opens,
    // then the second task sees 1.
    EXPECT_EQ(tasks, (std::vector<std::string>{"before after 0", "after after 1"}));
    EXPECT_NEAR(FadeAlpha(window), 0.96f, 1e-4);

    // Starts at 1 for the step made above. The loop adds the steps that return true, and the line
    // after it adds the last one, which returns false: 1 + 22 + 1 = 24.
    int steps = 1;
    while (window->Step()) ++steps;
    ++steps;
    EXPECT_EQ(steps, 24);
    EXPECT_EQ(Opened().size(), 1u);
    EXPECT_EQ(tasks.size(), 2u);
    // The finished window lives on until the next event, so it can still be asked to draw.
    window->Draw();

    // Deleted at the next event; then no transition runs.
    EXPECT_TRUE(WndTransition::IsRunning());
    Send(MakeEvent(kEventIdle));
    EXPECT_FALSE(WndTransition::IsRunning());
    // The tasks belong to the window and go with it, each having run once.
    EXPECT_EQ(tasks, (std::vector<std::string>{"before after 0", "after after 1", "before deleted", "after deleted"}));
}

// With textures refused there is nothing to fade, so the first step already returns false and the
// window never counts as started. The target must open all the same, after the task set to run
// before it.
TEST_F(WndTransitionTest, WithoutASnapshotTheTargetOpensUnfaded) {
    device->refuseTextures = true;
    WndTransition* window = WndTransition::DoModalWithTransition("wndnext.lua");
    ASSERT_NE(window, nullptr);
    window->SetBeforeSwapTask(Task("before"));
    EXPECT_FALSE(window->Step());
    EXPECT_FALSE(window->IsStarted());
    EXPECT_EQ(Opened(), std::vector<std::string>{"DoModal scripts/windows/wndnext.lua"});
    EXPECT_EQ(tasks, std::vector<std::string>{"before after 0"});
    Send(MakeEvent(kEventIdle));
    EXPECT_FALSE(WndTransition::IsRunning());
}

TEST_F(WndTransitionTest, FadeOutAndAnEmptyNameOpenNothingAndRunNeitherTask) {
    WndTransition* fade = WndTransition::FadeOut();
    ASSERT_NE(fade, nullptr);
    fade->SetBeforeSwapTask(Task("before"));
    fade->SetAfterSwapTask(Task("after"));
    // Starts at 1 to count the final step, which returns false and so never reaches the loop's
    // body.
    int steps = 1;
    while (fade->Step()) ++steps;
    EXPECT_EQ(steps, 24);
    EXPECT_TRUE(Opened().empty());
    // Neither task ran, and neither is deleted yet, because no event has been sent since the fade
    // ended.
    EXPECT_EQ(tasks, (std::vector<std::string>{}));

    // A name that would end a quoted Lua string arrives whole as the argument.
    WndTransition* odd = WndTransition::DoModalWithTransition("x');gInjected = 1;('");
    odd->Step();
    EXPECT_EQ(Opened(), std::vector<std::string>{"DoModal scripts/windows/x');gInjected = 1;('"});
    // The quote in the name did not end the string, so the assignment behind it never ran.
    EXPECT_EQ(GuiString("gInjected"), "<not a string>");
    Send(MakeEvent(kEventIdle));
}

// A second request is refused while the first transition is alive. The activity keeps running
// until the transition's first step.
TEST_F(WndTransitionTest, GameObjectGoesBackToTheSelectorThroughOneTransitionAtATime) {
    StartRecording();
    ASSERT_NE(ScreenTransitions::Get(), nullptr);
    EXPECT_TRUE(game->ShowLevelSelector());
    EXPECT_TRUE(WndTransition::IsRunning());
    EXPECT_FALSE(game->ShowLevelSelector());
    // Drops what starting the activity wrote, so that the next reading shows the step's effects
    // alone.
    TakeLog();

    // The overlay holds the one transition window; its first step pops the
    // activities before the selector opens.
    ASSERT_EQ(WndTransition::GetLiveWindows().size(), 1u);
    WndTransition::GetLiveWindows().front()->Step();
    EXPECT_EQ(TakeLog(), (Log{"exit", "deleted"}));
    EXPECT_EQ(Opened(), std::vector<std::string>{"SwapToModal scripts/windows/wndlevelselectorx.lua"});
}

namespace {

// Asset lists that note that they ran in gRan and queue one name each.
class LoadingTest : public RecordedGuiTest {
protected:
    // Sets up list files named after an activity's script: "level/road_asset.lua" is its own list
    // and "level/road1_asset.lua" that of sublevel 1. "level/bare" gets a list for sublevel 0 but
    // none of its own.
    LoadingTest() {
        PutFile(ActivityManager::kDescriptionsFile,
                std::string(gamewindowtest::ActivitiesScript()) +
                    "table.insert(levels, { script = 'level/bare', readableKey = 'bare_level' })\n");
        // The game object read the descriptions before this constructor: again.
        game->GetActivityManager().LoadDescriptions(ActivityManager::kDescriptionsFile);
        Gui("gRan = ''");
        List("level/common_assets.lua", "common");
        List("level/road_asset.lua", "level");
        List("level/road0_asset.lua", "level0");
        List("level/road1_asset.lua", "level1");
        List("level/bare0_asset.lua", "bare0");
        List("minigames/road_asset.lua", "mini");
        List("minigames/road1_asset.lua", "mini1");
    }
    // Running the file leaves its tag in two places: in gRan, which shows that it ran and in what
    // order, and as a name in the loading window's queue.
    void List(const std::string& file, const std::string& tag) {
        PutFile(file, "gRan = gRan .. '" + tag + ",' LoadAssetsFromScript{ names = { '" + tag + "' } }");
    }
    // A loading window inside a new modal level, as "wndloading.lua" makes it.
    WndLoading* OpenLoading(const std::string& style = "{ name = 'WndLoading' }") {
        // The modal window is remembered so that a test can close it by name without ticking
        // through the queue.
        modal = Push("scripts/windows/wndloading.lua");
        return Make<WndLoading>(style, modal);
    }
    static std::vector<std::string> Names(const WndLoading* window) {
        std::vector<std::string> out;
        for (const TString& name : window->GetQueue()) out.push_back(name.CStr());
        return out;
    }
    TModalWindow* modal = nullptr;
};

}  // namespace

// The own list decides whether anything runs. If it exists, the common list goes first when a
// level is launched, then the own list, then the sublevel's.
TEST_F(LoadingTest, AssetListsRunOnlyBehindTheActivitysOwnList) {
    struct Case {
        const char* name;
        int sublevel;
        bool isLevel;
        const char* ran;
    };
    // Sublevel 4 of the road has no list file, so "common,level," is the whole run. That is no
    // failure.
    const Case cases[] = {
        {"road_level", 0, true, "common,level,level0,"},
        {"road_level", 1, false, "level,level1,"},
        {"road_level", 4, true, "common,level,"},
        // A minigame never runs the common list.
        {"RecordingActivity", 1, false, "mini,mini1,"},
        // Without its own list neither the common nor the sublevel list runs.
        {"bare_level", 0, true, ""},
        {"no_such_activity", 0, true, ""},
    };
    for (const Case& c : cases) {
        Gui("gRan = ''");
        WndLoading* window = OpenLoading();
        window->LoadAssetList(c.name, c.sublevel, c.isLevel);
        EXPECT_EQ(GuiString("gRan"), c.ran) << c.name << " " << c.sublevel;
        // Name and sublevel are kept even where no list ran.
        EXPECT_STREQ(window->GetActivityName().CStr(), c.name);
        EXPECT_EQ(window->GetSublevel(), c.sublevel);
        // Closes and deletes this case's loading window before the next case opens another.
        wm->DoPopModal(modal->GetName());
        Send(MakeEvent(kEventIdle));
    }
}

TEST_F(LoadingTest, ListsQueueNamesAtAnyDepthAndSoundsWithTheirGroup) {
    WndLoading* window = OpenLoading();
    // Covers nesting, an empty name, a number, a list that contains itself, and sounds given with
    // a group, with an empty group, without one and outside a pair.
    Gui("LoadAssetsFromScript{\n"
        "  pictures = { 'a', { 'b', { 'c' } }, '', 7 },\n"
        "  sounds = { { 'bell.ogg', 'music_type' }, { 'pop.ogg', '' }, { 'chime.ogg' }, { '' }, 'loose' },\n"
        "  ignored = 'not a list',\n"
        "}\n"
        "local loop = { 'd' } loop[2] = loop\n"
        "LoadAssetsFromScript{ loop = loop }");
    std::vector<std::string> names = Names(window);
    // Key order is the table's own: compare as sets of groups.
    std::sort(names.begin(), names.end());
    // The seven are 7, a, b, c and three sounds. The empty names, the string 'loose' outside a
    // pair and the value that is not a list add nothing.
    EXPECT_EQ(names.size(), 7u + 16u);  // the looping list yields 'd' once per level it reaches
    // Each level of the looping list gives one 'd' and then leads into itself again. Reading stops
    // after 16 levels and logs it, so a list that contains itself cannot hang the launch.
    EXPECT_EQ(std::count(names.begin(), names.end(), "d"), 16);
    for (const char* name : {"7", "a", "b", "bell.ogg", "c", "chime.ogg", "pop.ogg"})
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
    EXPECT_STREQ(window->GetSoundGroup("bell.ogg").CStr(), "music_type");
    // An empty group and a missing one both become "sfx_type", while a name that came from a
    // picture list has no group.
    EXPECT_STREQ(window->GetSoundGroup("pop.ogg").CStr(), "sfx_type");
    EXPECT_STREQ(window->GetSoundGroup("chime.ogg").CStr(), "sfx_type");
    EXPECT_STREQ(window->GetSoundGroup("a").CStr(), "");
    EXPECT_TRUE(log.Contains("nested deeper")) << log.Text();
}

namespace {

// Real pictures and a playable sound to load.
class LoadingTickTest : public LoadingTest {
protected:
    LoadingTickTest() {
        TTexture::RegisterAssetKinds();
        sounds = std::make_unique<TSoundManager>(std::make_unique<VirtualAudioDevice>(1024), false);
        sounds->Init();
        RegisterOggSoundBuilder();
        std::ifstream in(std::string(QVR_ASSETS_DIR) + "/audio/sfx/sfx_pop.ogg", std::ios::binary);
        PutFile("sfx/pop.ogg", std::string(std::istreambuf_iterator<char>(in), {}));
        PutPng("one", 4, 4);
        PutPng("two", 4, 4);
        PutPng("frame", 40, 8);
        PutPng("frame_bar", 40, 8);
        // The game window opens as its script makes it, unless a test says
        // that script fails.
        RegisterGameWindowTypes(*wm);
        // Wraps the recording DoModal, so Opened still lists each call. For the game window's
        // script it also builds a real WndGame, which needs the types registered above, unless
        // gGameWindowFails is set.
        Gui("gGameWindowFails = false "
            "local note = DoModal "
            "function DoModal(f) note(f) "
            "  if f ~= 'scripts/windows/wndgame.lua' or gGameWindowFails then return end "
            "  PushModal(f) MakeDialog{ WndGame{ name = 'WndGameParent', w = 16, h = 16 } } "
            "end");
    }
    // The sound manager goes last, after the windows, the script and the game object, whose asset
    // maps can hold sounds loaded through it.
    ~LoadingTickTest() override {
        delete wm;
        wm = nullptr;
        delete gui;
        gui = nullptr;
        QVR::Core::BaseGame::Destroy();
        sounds.reset();
    }
    std::unique_ptr<TSoundManager> sounds;
};

}  // namespace

TEST_F(LoadingTickTest, OneAssetPerTickFillsTheBarAndTheDoneQueueClosesTheModal) {
    WndLoading* window = OpenLoading("{ name = 'WndLoading', progBarImage = 'frame', progBarX = 10, progBarY = 20, "
                                     "xOffset = 5 }");
    ASSERT_NE(window->GetAssetMap(), nullptr);
    // Making the loading window also makes its asset map the current one, so what is loaded from
    // here on belongs to the launch.
    EXPECT_EQ(game->GetAssetMaps().Current(), window->GetAssetMap());
    Gui("LoadAssetsFromScript{ pictures = { 'one', 'two' }, sounds = { { 'sfx/pop.ogg', '' } } }");
    const std::vector<std::string> queue = Names(window);
    ASSERT_EQ(queue.size(), 3u);

    TAssetMap* map = window->GetAssetMap();
    for (uint32_t i = 0; i < 3; ++i) {
        // Checked before and after the tick: each tick loads the next name of the queue and moves
        // the bar by a third, to 0.33, 0.67 and 1.
        EXPECT_FALSE(map->HasAsset(queue[i].c_str()));
        EXPECT_TRUE(window->OnTaskAnimate());
        EXPECT_EQ(window->GetNext(), i + 1);
        EXPECT_NEAR(window->GetProgressBar()->GetFraction(), (i + 1) / 3.0f, 1e-5);
        EXPECT_TRUE(map->HasAsset(queue[i].c_str())) << queue[i] << log.Text();
    }
    // The sound went in as a sound of the effects group.
    std::shared_ptr<TSound> sound = map->GetSound("sfx/pop.ogg");
    EXPECT_NE(sound, nullptr);
    EXPECT_EQ(sound, TSound::Get("sfx/pop.ogg", true, 1000));
    // progBarX 10 plus xOffset 5 makes 15, while y stays at progBarY because no offset is given
    // for it.
    EXPECT_EQ(window->GetProgressBar()->GetPosition().x, 15.0f);
    EXPECT_EQ(window->GetProgressBar()->GetPosition().y, 20.0f);
    window->Draw();

    // The third tick loaded the last asset but still returned true. It takes a fourth, with
    // nothing left to load, to pop the modal window and end the task.
    EXPECT_FALSE(window->OnTaskAnimate());
    EXPECT_EQ(wm->GetTopModal(), dialog);
    EXPECT_EQ(window->GetNext(), 3u);
    Send(MakeEvent(kEventIdle));
}

TEST_F(LoadingTickTest, AnEmptyQueueClosesOnTheFirstTickAndAnOrphanStaysWithoutReadingOn) {
    WndLoading* window = OpenLoading();
    EXPECT_FALSE(window->OnTaskAnimate());
    EXPECT_EQ(wm->GetTopModal(), dialog);
    Send(MakeEvent(kEventIdle));

    // A loading window without a parent still receives the asset list, but has no modal window to
    // close when its queue is done.
    auto* orphan = new WndLoading();
    Gui("LoadAssetsFromScript{ pictures = { 'one' } }");
    EXPECT_TRUE(orphan->OnTaskAnimate());
    // Further ticks return true and load nothing, so the index stays at 1. The message about the
    // missing parent must be logged once, not on each tick.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(orphan->OnTaskAnimate());
    EXPECT_EQ(orphan->GetNext(), 1u);
    const std::string text = log.Text();
    const size_t first = text.find("no parent");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find("no parent", first + 1), std::string::npos) << text;
    // No parent owns this window, so the test deletes it itself.
    delete orphan;
}

TEST_F(LoadingTickTest, ClosingOpensTheGameWindowAndStartsTheActivityInTheNewMap) {
    StartRecording(0);
    TAssetMap* oldMap = game->GetAssetMaps().PushNew();
    ASSERT_EQ(game->GetAssetMaps().GetCount(), 1u);
    TakeLog();

    WndLoading* window = OpenLoading();
    TAssetMap* map = window->GetAssetMap();
    // The old activity's map stays below the new one while loading runs, since that activity has
    // not ended yet.
    EXPECT_EQ(game->GetAssetMaps().GetCount(), 2u);
    window->LoadAssetList("RecordingActivity", 1, false);
    // Ticks until the queue is done and the modal window has been popped.
    while (window->OnTaskAnimate()) {
    }
    // The launch goes on when the window is deleted, not when it is popped, so the game window and
    // the activity come with this event.
    Send(MakeEvent(kEventIdle));  // the closed modal window is deleted

    EXPECT_EQ(Opened(), std::vector<std::string>{"DoModal scripts/windows/wndgame.lua"});
    // The old activity exits and is deleted before the new one gets its table and starts.
    EXPECT_EQ(TakeLog(), (Log{"exit", "deleted", "table two 1", "start"}));
    ASSERT_NE(RecordingActivity::Last(), nullptr);
    EXPECT_EQ(RecordingActivity::Last()->GetAssetMap(), map);
    // The old map is gone and the launch's map, now held by the new activity, is the one left.
    EXPECT_EQ(game->GetAssetMaps().GetCount(), 1u);
    EXPECT_EQ(game->GetAssetMaps().Current(), map);
    (void)oldMap;
}

// A game window whose script failed was told, and its way on taken, by the
// screen flow: nothing starts behind it, what ran is left to that way on, and
// the launch's assets go.
TEST_F(LoadingTickTest, AGameWindowThatDoesNotOpenStartsNothingAndLetsTheLaunchsAssetsGo) {
    StartRecording(0);
    TAssetMap* oldMap = game->GetAssetMaps().PushNew();
    TakeLog();
    // From here on DoModal notes the call but makes no game window, as if its script had failed.
    Gui("gGameWindowFails = true");

    WndLoading* window = OpenLoading();
    window->LoadAssetList("RecordingActivity", 1, false);
    while (window->OnTaskAnimate()) {
    }
    Send(MakeEvent(kEventIdle));

    EXPECT_EQ(Opened(), std::vector<std::string>{"DoModal scripts/windows/wndgame.lua"});
    // The activity that was running has neither exited nor been deleted, unlike in the test
    // before.
    EXPECT_EQ(TakeLog(), Log{}) << "nothing started or ended";
    EXPECT_EQ(game->GetAssetMaps().GetCount(), 1u);
    // The launch's map was dropped again, which leaves the running activity with the map it had.
    EXPECT_EQ(game->GetAssetMaps().Current(), oldMap);
    EXPECT_NE(log.Text().find("no game window opened; RecordingActivity does not start"), std::string::npos)
        << log.Text();
}

TEST_F(LoadingTickTest, TheTransitionsLoaderTaskHandsTheListToTheNewLoadingWindow) {
    WndLoading* window = OpenLoading();
    // The loading window must be open before the task runs. The arguments are name, sublevel,
    // whether it is a level, and whether to continue; with false for a level the common list is
    // left out.
    TransitionAssetLoaderCallback task("RecordingActivity", 1, false, true);
    EXPECT_TRUE(task.Run());
    EXPECT_STREQ(window->GetActivityName().CStr(), "RecordingActivity");
    EXPECT_EQ(window->GetSublevel(), 1);
    EXPECT_TRUE(window->GetContinue());
    EXPECT_EQ(Names(window), (std::vector<std::string>{"mini", "mini1"}));
    wm->DoPopModal(modal->GetName());
    Send(MakeEvent(kEventIdle));
}

TEST_F(LoadingTickTest, WithContinueSetTheStartedMinigameGoesOnToItsLevel) {
    // The second pass, with false, also shows that the flag set by the first launch does not carry
    // over to the next.
    for (const bool continueToLevel : {true, false}) {
        WndLoading* window = OpenLoading();
        window->LoadAssetList("PlainMiniGame", 0, false);
        window->SetContinueToLevel(continueToLevel);
        // No names were queued for this activity, so the first tick already closes the window.
        EXPECT_FALSE(window->OnTaskAnimate());
        // Deleting the closed window starts the minigame, which must be the current activity
        // before its flag can be read.
        Send(MakeEvent(kEventIdle));
        auto* minigame = GameCast<BaseMiniGame>(game->GetCurrentActivity());
        ASSERT_NE(minigame, nullptr);
        EXPECT_EQ(minigame->GetContinueToLevel(), continueToLevel);
    }
}
