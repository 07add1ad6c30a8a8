// The game object: forwarding to the current activity, the way back to the
// level selector through one transition, the script functions, the asset
// maps and the heroine's picture.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/TPlatformData.h"
#include "base/TPlatform.h"
#include "fs/TAsset.h"
#include "game/core/activities/TutorialGuide.h"
#include "game/core/object/AssetMapStack.h"
#include "game/core/object/BaseGame.h"
#include "game/core/object/CheatMode.h"
#include "game/core/object/TransitionCallbacks.h"
#include "game/core/profiles/UpgradeCatalogue.h"
#include "game/core/widgets/QvrButton.h"
#include "graphics/TAnimatedTexture.h"
#include "support/GameTestSupport.h"
#include "support/WidgetTestSupport.h"

using namespace QVR::Core;
using gametest::FakeScreenTransitions;
using gametest::GameScope;
using gametest::OtherActivity;
using gametest::RecordingActivity;

namespace {

// A window manager with a GUI script in which the game object publishes its
// functions, and a null display for pictures.
class BaseGameTest : public WidgetTest {
protected:
    BaseGameTest() {
        // The GUI script has to exist before the game, which publishes its functions there.
        StartGui();
        game = std::make_unique<GameScope>();
    }
    // Members are destroyed in reverse order, which would take transitions away before the game.
    // The reset makes the game go first, while the fake and the base's GUI are still there.
    ~BaseGameTest() override { game.reset(); }

    // Answers the script's status, 0 for success, for calls that are expected to fail.
    int GuiStatus(const std::string& text) { return gui->DoLuaString(text.c_str()); }
    // Copies a file of the demo set into this test's files.
    void PutDemoFile(const std::string& name) {
        // Binary mode keeps a picture's bytes from being changed by line-end conversion on
        // Windows.
        std::ifstream in(std::string(QVR_ASSETS_DIR) + "/" + name, std::ios::binary);
        // A failure here leaves only this helper; the calling test goes on without the file.
        ASSERT_TRUE(in) << name;
        PutFile(name, std::string(std::istreambuf_iterator<char>(in), {}));
    }

    std::unique_ptr<GameScope> game;
    FakeScreenTransitions transitions;
};

TEST_F(BaseGameTest, WithoutAnActivityNothingIsHandled) {
    BaseGame& g = **game;
    CheatMode& cheats = CheatMode::Instance();
    const bool wasAvailable = cheats.IsAvailable();
    // With the cheats available, the refused key below can only be due to the missing activity.
    // CheatMode is one shared instance, so the old setting is put back at the end.
    cheats.SetAvailable(true);
    const bool wasActive = cheats.IsActive();
    EXPECT_FALSE(g.Update());
    EXPECT_FALSE(g.OnMouseDown({1, 2}));
    EXPECT_FALSE(g.OnMouse2({1, 2}));
    EXPECT_FALSE(g.OnMouseUp({1, 2}));
    EXPECT_FALSE(g.OnMouseMove({1, 2}));
    EXPECT_FALSE(g.OnKey('C', 3)) << "no cheat toggle without an activity";
    EXPECT_EQ(cheats.IsActive(), wasActive);
    // These two have no result to check; they just have to cope with having no activity.
    g.Draw();
    g.OnDisplayChanged();
    EXPECT_TRUE(transitions.started.empty());
    cheats.SetAvailable(wasAvailable);
}

// The way back to the map and the quit question say what the current
// activity loses, and alike that nothing is lost without one.
TEST_F(BaseGameTest, BothQuestionsSayTheCurrentActivitysLossNothingWithoutOne) {
    BaseGame& g = **game;
    EXPECT_EQ(g.GetLeaveLoss(), LeaveLoss::kNothing);
    EXPECT_STREQ(g.GetLeaveQuestion().CStr(), "pause_leave_nothing");
    EXPECT_STREQ(g.GetQuitQuestion().CStr(), "quit_question");
    game->Push<RecordingActivity>();
    // The texts are asked for anew because they depend on the activity that is current at that
    // moment. This one reports the loss of a round.
    EXPECT_STREQ(g.GetLeaveQuestion().CStr(), "pause_leave_round");
    EXPECT_STREQ(g.GetQuitQuestion().CStr(), "quit_leave_round");
}

TEST_F(BaseGameTest, InputGoesToTheCurrentActivityAndShiftCtrlCToTheCheats) {
    // The activity pushed last is the current one; the one below must not see the mouse.
    RecordingActivity* below = game->Push<RecordingActivity>("below");
    RecordingActivity* front = game->Push<RecordingActivity>("front");
    BaseGame& g = **game;
    EXPECT_TRUE(g.OnMouseDown({1, 2}));
    EXPECT_TRUE(g.OnMouse2({1, 2}));
    EXPECT_TRUE(g.OnMouseUp({1, 2}));
    EXPECT_TRUE(g.OnMouseMove({1, 2}));
    g.Draw();
    g.OnDisplayChanged();
    EXPECT_EQ(front->mouse, (std::vector<std::string>{"down", "right", "up", "move"}));
    EXPECT_EQ(front->draws, 1);
    EXPECT_EQ(front->displayChanges, 1);
    EXPECT_TRUE(below->mouse.empty());

    CheatMode& cheats = CheatMode::Instance();
    const bool wasAvailable = cheats.IsAvailable();
    cheats.SetAvailable(true);
    const bool wasActive = cheats.IsActive();
    // Shift and ctrl both, and a capital C: the cheats, not the activity.
    EXPECT_TRUE(g.OnKey('C', 3));
    EXPECT_NE(cheats.IsActive(), wasActive);
    // Three near misses that go on to the activity: one of the two bits alone, a small c, and bits
    // 2 and 4, where bit 1 is missing.
    EXPECT_TRUE(g.OnKey('C', 1));
    EXPECT_TRUE(g.OnKey('c', 3));
    EXPECT_TRUE(g.OnKey('C', 2 | 4));
    EXPECT_EQ(front->keys, (std::vector<int>{'C', 'c', 'C'}));
    // Toggle only flips the state, so it is called just when the state differs from the one found.
    if (cheats.IsActive() != wasActive) cheats.Toggle();
    cheats.SetAvailable(wasAvailable);
}

// Behind the transition that ends it, the activity is not played on: it
// could open windows over the game window, in whose level the level
// selector would then open.
TEST_F(BaseGameTest, AnActivityThatKeepsEndingStartsOneTransition) {
    RecordingActivity* activity = game->Push<RecordingActivity>();
    BaseGame& g = **game;
    // The first frame plays the activity and finds no end. The second plays it, finds the end and
    // starts the transition. The two after that stop at the running transition, so updates and
    // checks both stay at 2.
    EXPECT_FALSE(g.Update());
    EXPECT_TRUE(transitions.started.empty());
    activity->ended = true;
    EXPECT_TRUE(g.Update());
    EXPECT_FALSE(g.Update()) << "a transition runs: the second end is ignored";
    EXPECT_FALSE(g.Update());
    EXPECT_EQ(transitions.started, std::vector<std::string>{"swap wndlevelselectorx.lua"});
    EXPECT_EQ(activity->updates, 2) << "not played on behind its transition";
    EXPECT_EQ(activity->checks, 2);
    ASSERT_EQ(transitions.callbacks.size(), 1u);
    // Update leaves the ended activity in place; popping it is the work of this callback, which is
    // handed over with the swap.
    EXPECT_NE(dynamic_cast<TransitionActivityEndCallback*>(transitions.callbacks[0].get()), nullptr);

    // Once it is over, the next end starts the next one.
    transitions.running = false;
    // The fake has not run its callback, so the ended activity is still current and its end is
    // found again.
    EXPECT_TRUE(g.Update());
    EXPECT_EQ(transitions.started.size(), 2u);
}

TEST_F(BaseGameTest, AFinishedGameGoesToTheEnding) {
    RecordingActivity* activity = game->Push<RecordingActivity>();
    activity->ended = true;
    activity->gameFinished = true;
    EXPECT_TRUE((*game)->Update());
    // Together with ended, gameFinished decides where the end leads: here to the ending comic
    // instead of the level selector.
    EXPECT_EQ(transitions.started, std::vector<std::string>{"swap wndendingcomic.lua"});
}

TEST_F(BaseGameTest, ReturnToLevelSelectorSkipsThatFramesUpdate) {
    RecordingActivity* activity = game->Push<RecordingActivity>();
    Gui("ReturnToLevelSelector()");
    // The script call only leaves a request; the next Update carries it out and clears it.
    EXPECT_TRUE((*game)->IsReturnRequested());
    EXPECT_TRUE((*game)->Update());
    // The request is served before the activity's turn, so the activity is neither played nor
    // asked whether it has ended.
    EXPECT_EQ(activity->updates, 0);
    EXPECT_EQ(activity->checks, 0);
    EXPECT_EQ(transitions.started, std::vector<std::string>{"swap wndlevelselectorx.lua"});
    EXPECT_FALSE((*game)->IsReturnRequested());
    EXPECT_FALSE((*game)->Update());
    EXPECT_EQ(activity->updates, 0) << "nor while the transition runs";
    // An activity the transition did not end goes on once it is over.
    transitions.running = false;
    EXPECT_FALSE((*game)->Update());
    EXPECT_EQ(activity->updates, 1);

    // Without a running activity the request still leads back.
    (*game)->GetActivityManager().PopActivity();
    Gui("ReturnToLevelSelector()");
    // The last transition was declared over above, so the request is served at once instead of
    // waiting.
    EXPECT_TRUE((*game)->Update());
    EXPECT_EQ(transitions.started.size(), 2u);
}

TEST_F(BaseGameTest, AReturnAskedWhileATransitionRunsIsCarriedOutAfterIt) {
    RecordingActivity* activity = game->Push<RecordingActivity>();
    // Stands for a fade already under way that has no entry in started, so the list stays empty
    // until the request is served.
    transitions.running = true;
    Gui("ReturnToLevelSelector()");
    EXPECT_FALSE((*game)->Update());
    EXPECT_FALSE((*game)->Update());
    EXPECT_TRUE((*game)->IsReturnRequested()) << "the request waits for the fade";
    EXPECT_TRUE(transitions.started.empty());
    EXPECT_EQ(activity->updates, 0);

    transitions.running = false;
    EXPECT_TRUE((*game)->Update());
    EXPECT_FALSE((*game)->IsReturnRequested());
    EXPECT_EQ(transitions.started, std::vector<std::string>{"swap wndlevelselectorx.lua"});
}

TEST_F(BaseGameTest, WithoutATransitionWindowTheEndWaits) {
    // Takes the fixture's fake away, so that Update has nothing to start a transition with.
    ScreenTransitions::Set(nullptr);
    RecordingActivity* activity = game->Push<RecordingActivity>();
    activity->ended = true;
    EXPECT_FALSE((*game)->Update());
    // The activity is not dropped: it stays current with its end still set, for a later Update to
    // find.
    EXPECT_EQ((*game)->GetCurrentActivity(), activity);
    Gui("SwapToModalWithTransition('x.lua') DoModalWithTransition('y.lua') FadeOut()");
    ScreenTransitions::Set(&transitions);
}

TEST_F(BaseGameTest, TheEndCallbackPopsEveryActivityThroughExit) {
    std::vector<std::string> log;
    game->Push<RecordingActivity>("level", &log);
    game->Push<RecordingActivity>("shop", &log);
    // Drops what the pushes logged, so that only the popping is compared.
    log.clear();
    TransitionActivityEndCallback callback;
    EXPECT_TRUE(callback.Run());
    // The top goes first, and it is both exited and deleted before the one below is exited. An
    // activity can thus still count on the one beneath it while it exits.
    EXPECT_EQ(log, (std::vector<std::string>{"shop:exit", "shop:deleted", "level:exit", "level:deleted"}));
    EXPECT_EQ((*game)->GetCurrentActivity(), nullptr);
    // With no game object it does nothing and still succeeds.
    game.reset();
    EXPECT_TRUE(callback.Run());
}

TEST_F(BaseGameTest, ScriptTransitionsGoToTheTransitionWindow) {
    Gui("SwapToModalWithTransition('wndoptions.lua') DoModalWithTransition('wndhelp.lua') FadeOut()");
    EXPECT_EQ(transitions.started,
              (std::vector<std::string>{"swap wndoptions.lua", "modal wndhelp.lua", "fadeout"}));
    // One entry for three calls: only the swap hands over a callback.
    ASSERT_EQ(transitions.callbacks.size(), 1u);
    EXPECT_EQ(transitions.callbacks[0], nullptr) << "a script's swap pops nothing";
}

TEST_F(BaseGameTest, CurrentActivityIsMinigameAsksTheRegisteredClasses) {
    // Membership goes by class id, so the activity itself is not asked whether it is a minigame.
    BaseGame::AddMinigameClass(OtherActivity::ClassId());
    Gui("a = CurrentActivityIsMinigame()");
    game->Push<RecordingActivity>();
    Gui("b = CurrentActivityIsMinigame()");
    game->Push<OtherActivity>();
    Gui("c = CurrentActivityIsMinigame()");
    // The globals a, b and c keep their values between the calls. tostring tells a real false from
    // a missing value, which would read "nil".
    Gui("r = tostring(a) .. tostring(b) .. tostring(c)");
    EXPECT_EQ(GuiString("r"), "falsefalsetrue");
}

TEST_F(BaseGameTest, ScriptFunctionsFailOnceTheGameIsGone) {
    // The GUI script lives on without the game, so its calls must end in an error and not reach a
    // destroyed object.
    game.reset();
    for (const char* call : {"ReturnToLevelSelector()", "SwapToModalWithTransition('x.lua')",
                             "DoModalWithTransition('x.lua')", "FadeOut()", "CurrentActivityIsMinigame()"})
        EXPECT_NE(GuiStatus(call), 0) << call;
    EXPECT_TRUE(transitions.started.empty());
}

TEST_F(BaseGameTest, TheFinishTutorialButtonShowsAndHidesWhereverItIs) {
    auto* button = Make<QvrButton>("{name = 'btnFinishTutorial', graphics = {'pic'}}");
    (*game)->ShowFinishTutorialButton(false);
    EXPECT_FALSE(button->GetFlags() & TWindow::kVisible);
    (*game)->ShowFinishTutorialButton(true);
    EXPECT_TRUE(button->GetFlags() & TWindow::kVisible);

    // A window of that name that is no button is left alone.
    button->SetName("other");
    auto* plain = new TWindow();
    plain->SetName("btnFinishTutorial");
    ASSERT_TRUE(dialog->AddChild(plain, true));
    // Made visible first, so that a hide which ignored the window's class would be noticed.
    plain->SetFlags(plain->GetFlags() | TWindow::kVisible);
    (*game)->ShowFinishTutorialButton(false);
    EXPECT_TRUE(plain->GetFlags() & TWindow::kVisible);
}

TEST_F(BaseGameTest, TheHeroinesPictureLoadsOnceAndAgainOnlyInASpaLevel) {
    PutDemoFile("common/characters/veza/veza.xml");
    PutDemoFile("common/characters/veza/veza.png");
    BaseGame& g = **game;
    EXPECT_FALSE(g.HasHeroineTexture());
    // The picture is loaded at the first request, and later requests answer with the same object.
    const std::shared_ptr<TAnimatedTexture> first = g.GetHeroineTexture();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(g.GetHeroineTexture(), first);
    // This drops only the game's own hold on the texture. The local pointer still keeps the object
    // alive, but the game reports having none.
    g.ReleaseHeroineTexture();
    EXPECT_FALSE(g.HasHeroineTexture());

    // After a display restore the picture comes back only while a spa level runs.
    BaseGame::SetSpaLevelClass(OtherActivity::ClassId());
    GameRefreshTask task(&g);
    // Loaded again so that the first run has something to drop: with an ordinary activity in
    // front, the task lets the picture go and does not bring it back.
    g.GetHeroineTexture();
    game->Push<RecordingActivity>();
    EXPECT_TRUE(task.IsReady(0));
    EXPECT_TRUE(task.Run());
    EXPECT_FALSE(g.HasHeroineTexture());
    game->Push<OtherActivity>();
    // With an activity of the spa level class in front, the run loads the picture although the
    // game held none before it.
    EXPECT_TRUE(task.Run());
    EXPECT_TRUE(g.HasHeroineTexture());

    // Once detached from its game, the task never runs again.
    task.Detach();
    EXPECT_FALSE(task.IsReady(0));
    EXPECT_FALSE(task.Run());
}

TEST_F(BaseGameTest, MoneyGoesIntoTheProgressRecord) {
    BaseGame& g = **game;
    // Cash and total earnings are separate sums: 25.5 - 5.5 leaves 20 in cash, and the 12 of
    // earnings are not added to it.
    g.AddCash(25.5f);
    g.AddCash(-5.5f);
    g.AddEarnings(12.0f);
    EXPECT_FLOAT_EQ(g.GetCash(), 20.0f);
    EXPECT_FLOAT_EQ(g.GetUserData().cash, 20.0f);
    EXPECT_FLOAT_EQ(g.GetUserData().totalEarnings, 12.0f);
}

TEST(AssetMapStackTest, TheOldestGoesOnlyWhileANewerOneIsHeld) {
    AssetMapStack stack;
    EXPECT_EQ(stack.Current(), nullptr);
    // Releasing from an empty stack has to be harmless.
    stack.ReleaseOldest();
    TAssetMap* first = stack.PushNew();
    EXPECT_EQ(stack.Current(), first);
    stack.ReleaseOldest();
    EXPECT_EQ(stack.GetCount(), 1u) << "a single map is kept";
    EXPECT_EQ(stack.Current(), first);

    TAssetMap* second = stack.PushNew();
    TAssetMap* third = stack.PushNew();
    EXPECT_EQ(stack.Current(), third);
    // Of three maps the first goes, then the second. The third stays current throughout, being the
    // newest.
    stack.ReleaseOldest();
    EXPECT_EQ(stack.GetCount(), 2u);
    EXPECT_EQ(stack.Current(), third);
    stack.ReleaseOldest();
    EXPECT_EQ(stack.GetCount(), 1u);
    EXPECT_EQ(stack.Current(), third);
    (void)second;
}

// A launch that starts nothing lets its own map go; the one before stays
// the current one.
TEST(AssetMapStackTest, TheNewestGoesWhenItsLaunchStartsNothing) {
    AssetMapStack stack;
    stack.ReleaseNewest();
    EXPECT_EQ(stack.GetCount(), 0u);
    TAssetMap* before = stack.PushNew();
    stack.PushNew();
    stack.ReleaseNewest();
    EXPECT_EQ(stack.GetCount(), 1u);
    EXPECT_EQ(stack.Current(), before);
    // Unlike ReleaseOldest, this also takes the last map left, and then none is current.
    stack.ReleaseNewest();
    EXPECT_EQ(stack.Current(), nullptr);
}

TEST(GameObjectTest, OneGameAtATime) {
    // Holds only if the tests before this one have destroyed their games, since the instance is
    // shared by the whole program.
    EXPECT_EQ(BaseGame::Instance(), nullptr);
    BaseGame* game = BaseGame::Create();
    EXPECT_EQ(BaseGame::Instance(), game);
    EXPECT_EQ(BaseGame::Create(), game) << "a second Create keeps the game";
    BaseGame::Destroy();
    EXPECT_EQ(BaseGame::Instance(), nullptr);
    // Destroying without a game has to be harmless too.
    BaseGame::Destroy();
}

}  // namespace

namespace {

// Counted at file scope, since the loader is a plain function that gets no argument to count into.
int gCatalogueLoads = 0;
void CountCatalogueLoad() { ++gCatalogueLoads; }

TEST(GameObjectTest, TheUpgradeCatalogueLoadsThroughTheInstalledLoader) {
    GameScope game;
    // SetLoader answers with the loader it replaces, which is kept to be put back at the end.
    const UpgradeCatalogue::Loader previous = UpgradeCatalogue::SetLoader(nullptr);
    EXPECT_TRUE(game->LoadUpgradeCatalogue()) << "nothing installed: nothing loads";
    UpgradeCatalogue::SetLoader(&CountCatalogueLoad);
    EXPECT_TRUE(game->LoadUpgradeCatalogue());
    // The count of 1 belongs to the second call alone; the first succeeded without a loader and
    // added nothing.
    EXPECT_EQ(gCatalogueLoads, 1);
    UpgradeCatalogue::SetLoader(previous);
}

TEST(GameObjectTest, ATutorialIsMadeOnlyOnceItsClassIsRegistered) {
    const TutorialGuide::Creator previous = TutorialGuide::SetCreator(nullptr);
    // Without a creator the answer is null, so callers have to expect that there is no tutorial.
    EXPECT_EQ(TutorialGuide::Create(10, 20), nullptr);
    TutorialGuide::SetCreator(&gametest::FakeTutorialGuide::Create);
    // The caller owns the new guide, and it has to stay alive while Last() is read below.
    std::unique_ptr<TutorialGuide> tutorial(TutorialGuide::Create(10, 20));
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(gametest::FakeTutorialGuide::Last()->x, 10);
    EXPECT_EQ(gametest::FakeTutorialGuide::Last()->y, 20);
    TutorialGuide::SetCreator(previous);
}

}  // namespace

namespace {

TEST(GameObjectTest, OnAPlatformTheSeedIsDrawnAndTheRefreshTaskOutlivesTheGame) {
    TPlatform::ClearConfig();
    TPlatform platform(new TPlatformData("--multiple", true));
    TTaskList& restore = platform.GetRestoreTaskList();
    // The counts below are relative to whatever the list holds before the first game.
    const int before = restore.Count();

    // Each game draws its seed: two in turn do not repeat one sequence.
    uint32_t firstDraws[2];
    for (uint32_t& draw : firstDraws) {
        // Create and Destroy are called directly and not through GameScope, because the list has
        // to be looked at between and after them.
        BaseGame* game = BaseGame::Create();
        EXPECT_EQ(restore.Count(), before + 2) << "the glow textures and the refresh task";
        draw = game->GetRandom().RandomUInt32();
        BaseGame::Destroy();
        // The glow textures leave the list; the refresh task stays, never to run.
        EXPECT_EQ(restore.Count(), before + 1);
        // The task left behind has no game any more and is never ready, so the run neither carries
        // it out nor takes it off the list.
        restore.Run(0);
        EXPECT_EQ(restore.Count(), before + 1);
        // Without this the second round would find the first game's task still listed and count
        // one too many.
        restore.Clear();
    }
    EXPECT_NE(firstDraws[0], firstDraws[1]);
    TPlatform::ClearConfig();
}

}  // namespace
