// The fade a transition window runs, and the task that tells a newly opened
// loading window what to load.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/object/TransitionCallbacks.h"
#include "game/core/screens/GameWindowRoles.h"
#include "game/core/screens/Transition.h"
#include "graphics/TDrawParams.h"
#include "graphics/TSprite.h"
#include "support/GameTestSupport.h"
#include "support/WindowTestSupport.h"

using namespace QVR::Core;
using gametest::FakeLoadingWindow;

namespace {

// Alpha goes from 1 to 0.04 in 24 updates, which in even steps is 0.04 each: 1 - 24 * 0.04 = 0.04.
// The fade thus counts as finished while the sprite is still faintly visible, not at exactly 0.
TEST(TransitionFadeTest, AFadeFromOpaqueEndsOnItsTwentyFourthUpdate) {
    TWindow owner;
    TransitionFade fade(&owner);
    EXPECT_EQ(fade.GetOwner(), &owner);
    // Comes before Start on purpose: drawing without a sprite must do no harm.
    fade.Draw(TDrawParams());  // nothing to draw yet
    ASSERT_TRUE(fade.Start(nullptr));
    ASSERT_NE(fade.GetSprite(), nullptr);
    EXPECT_FLOAT_EQ(fade.GetSprite()->params.alpha, 1.0f);
    EXPECT_TRUE(fade.GetSprite()->params.flags & TDrawParams::kRegistration) << "drawn from the top-left corner";
    int updates = 0;
    // The limit of 100 turns a fade that never finishes into a failed count instead of a test that
    // hangs.
    while (!fade.IsFinished() && updates < 100) {
        EXPECT_TRUE(fade.Update());
        ++updates;
    }
    EXPECT_EQ(updates, 24);
    EXPECT_NEAR(fade.GetSprite()->params.alpha, 0.04f, 1e-4f);
}

class LoaderCallbackTest : public WindowTest {};

// Finding nothing to inform is a success for the task: Run returns true with no modal window, with
// a modal window that lacks a loading window, and with a plain TWindow that merely has the right
// name.
TEST_F(LoaderCallbackTest, WithoutALoadingWindowItDoesNothingAndSucceeds) {
    TransitionAssetLoaderCallback callback("level1", 2, true, true);
    EXPECT_TRUE(callback.Run()) << "no top modal window";
    TModalWindow* top = Push("wndgame");
    EXPECT_TRUE(callback.Run()) << "no loading window in it";
    // A window of that name of another class is no loading window.
    auto* other = new TWindow();
    other->SetName("WndLoading");
    ASSERT_TRUE(top->AddChild(other, true));
    EXPECT_TRUE(callback.Run());
}

TEST_F(LoaderCallbackTest, TheLoadingWindowGetsTheListAndTheContinueFlag) {
    struct Case {
        const char* list;
        int sublevel;
        bool common, continueToLevel;
        const char* expected;
    };
    // The two flags differ within each row, so passing them in the wrong order would fail. The
    // word "level" appears in the recorded load only when common is true, and a sublevel of 0 is
    // still passed on.
    const Case cases[] = {
        {"level1", 2, true, false, "level1 2 level"},
        {"demoMini", 0, false, true, "demoMini 0"},
    };
    for (const Case& c : cases) {
        TModalWindow* top = Push("wndloading");
        auto* loading = new FakeLoadingWindow();
        loading->SetName("WndLoading");
        ASSERT_TRUE(top->AddChild(loading, true));
        TransitionAssetLoaderCallback callback(c.list, c.sublevel, c.common, c.continueToLevel);
        EXPECT_TRUE(callback.Run());
        // Comparing with a list of one entry also proves that a single Run asks for just one load.
        EXPECT_EQ(loading->loads, std::vector<std::string>{c.expected}) << c.list;
        EXPECT_EQ(loading->continueToLevel, c.continueToLevel) << c.list;
        // Clears the stack for the next row, which pushes a modal window and a loading window of
        // its own.
        wm->PopModal();
    }
}

}  // namespace

namespace {

using GameWindowRolesTest = WindowTest;

TEST_F(GameWindowRolesTest, TheStatisticsWindowIsFoundByNameAndRoleInTheTopModalWindow) {
    EXPECT_EQ(EndOfGameStatsRole::FindInTopModal(), nullptr);
    TModalWindow* top = Push("stats");
    auto* plain = new TWindow();
    plain->SetName("WndEndOfGameStats");
    ASSERT_TRUE(top->AddChild(plain, true));
    EXPECT_EQ(EndOfGameStatsRole::FindInTopModal(), nullptr) << "a window of another class";
    // Frees the searched name, so that only the real statistics window carries it, and turns this
    // window into the parent that puts the match one level deeper.
    plain->SetName("plain");
    auto* stats = new gametest::FakeStatsWindow();
    stats->SetName("WndEndOfGameStats");
    ASSERT_TRUE(plain->AddChild(stats, true));
    EXPECT_EQ(EndOfGameStatsRole::FindInTopModal(), stats) << "found at any depth";
    Push("over");
    EXPECT_EQ(EndOfGameStatsRole::FindInTopModal(), nullptr) << "only the top modal window is searched";
}

}  // namespace
