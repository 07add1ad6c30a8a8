// The framework widgets as window scripts meet them: created by the game's
// window types, given particles by name, and a level button's story action
// opening the story window.

#include <string>

#include "FrameworkWidgetTest.h"
#include "game/core/object/BaseGame.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/core/widgets/LevelButtonOverrideAction.h"
#include "game/core/widgets/QvrBitmap.h"
#include "game/core/widgets/QvrButton.h"
#include "game/core/widgets/QvrText.h"
#include "game/core/widgets/TCustomTextEdit.h"
#include "support/GameTestSupport.h"

using namespace QVR::Core;

namespace {

// These tests go through the script side of the widgets: a window script creates them by type
// name, a script function gives them particles, and a button's action runs a story script. The
// fixture starts the GUI script and registers the window types and button functions that those
// scripts call. The last test uses the plain fixture instead, to show what the same action still
// does when no GUI script is running.
class WidgetScriptsTest : public FrameworkWidgetTest {
protected:
    WidgetScriptsTest() {
        StartGui();
        RegisterGameWindowTypes(*wm);
        RegisterQvrButtonFunctions(G);
        PutPng("pic", 40, 20);
    }
};

TEST_F(WidgetScriptsTest, ScriptsCreateTheGamesWidgets) {
    EXPECT_EQ(wm->RunScriptString(dialog,
                                  "MakeDialog{\n"
                                  "  QvrButton{name = 'b', x = 10, y = 10, graphics = {'pic'}},\n"
                                  "  QvrBitmap{name = 'i', x = 10, y = 40, image = 'pic'},\n"
                                  "  QvrText{name = 't', x = 10, y = 70, label = '#hi', font = {'mono.mvec', 20}},\n"
                                  "  TextEdit{name = 'e', x = 10, y = 100, w = 100, h = 20},\n"
                                  "}"),
              0)
        << log.Text();
    QvrButton* b = QvrButton::Cast(dialog->FindChild("b"));
    ASSERT_NE(b, nullptr);
    // The script gives the button no width; the 40 comes from the picture, which is 40 by 20.
    EXPECT_EQ(b->Width(), 40);
    EXPECT_EQ(b->Left(), 10);
    EXPECT_NE(QvrBitmap::Cast(dialog->FindChild("i")), nullptr);
    ASSERT_NE(QvrText::Cast(dialog->FindChild("t")), nullptr);
    EXPECT_STREQ(QvrText::Cast(dialog->FindChild("t"))->GetFullText().CStr(), "hi");
    EXPECT_NE(TCustomTextEdit::Cast(dialog->FindChild("e")), nullptr) << "the game's text edit replaces the engine's";

    PutFile("fx/spark.lua", "gActive = false function Update() end");
    // The three names are a button, a bitmap and no window at all. The result must still be 0, so
    // a name that does not fit is passed over without a script error.
    EXPECT_EQ(gui->DoLuaString("SetButtonParticleSystem('b', 'fx/spark.lua') SetButtonParticleSystem('i', 'fx/spark.lua')"
                               " SetButtonParticleSystem('none', 'fx/spark.lua')"),
              0);
    EXPECT_NE(b->GetParticleSystem(), nullptr) << "only buttons take an effect";
}

// Records what the level selector is told.
class FakeSelector : public LevelSelectorStoryTarget {
public:
    void SetStoryText(const TString& text) override { this->text = text.CStr(); }
    void SetStoryArgument(int argument) override { this->argument = argument; }
    // Neither starting value is one the action sends, so a test can tell "never called" from
    // "called".
    std::string text = "untouched";
    int argument = -1;
};

// The game object with a pending introduction in its progress record.
class IntroductionGame : public gametest::GameScope {
public:
    // Any value but 0 counts as pending here, and Cleared looks for the 0.
    IntroductionGame() { (*this)->GetUserData().pendingLevelStory = 3; }
    bool Cleared() const { return (*this)->GetUserData().pendingLevelStory == 0; }
};

TEST_F(WidgetScriptsTest, LevelButtonOpensTheStoryAndTellsTheSelector) {
    IntroductionGame game;
    FakeSelector selector;
    QvrButton* b = Make<QvrButton>("{name = 'level3', graphics = {'pic'}}");
    auto* action = new LevelButtonOverrideAction("level/story3.lua", 7);
    action->SetOwner(&selector);
    action->SetText("level 3");
    b->SetAction(action, QvrButton::kRelease);

    // The test never names this script to the action, which opens the story window from this path
    // by itself.
    PutFile("scripts/windows/wndstoryactivity.lua", "MakeDialog{Window{name = 'storyRoot', x = 0, y = 0, w = 10, h = 10}}");
    // A counter and not a flag, so that "1" also proves the story script ran no more than once.
    PutFile("level/story3.lua", "gStoryRan = (gStoryRan or 0) + 1");
    // A message loop that runs the command coming with a message, if there is one. It must already
    // be waiting when the action runs, hence the check below.
    Gui("return function() while true do local m, c = HandleGetMessage() if c then c() end end end");
    ASSERT_TRUE(gui->IsWaitingForMessage());
    // The event has to be the one the action was set for above.
    b->RunAction(QvrButton::kRelease);
    EXPECT_NE(wm->GetTopModal()->FindChild("storyRoot"), nullptr) << "the story window is open";
    EXPECT_EQ(GuiString("gStoryRan"), "1");
    EXPECT_EQ(selector.text, "level 3");
    EXPECT_EQ(selector.argument, 7);
    EXPECT_TRUE(game.Cleared());
}

using WidgetsWithoutScriptTest = FrameworkWidgetTest;

TEST_F(WidgetsWithoutScriptTest, LevelButtonWithoutAGuiScriptOnlyClearsTheIntroduction) {
    IntroductionGame game;
    FakeSelector selector;
    LevelButtonOverrideAction action("level/story3.lua", 7);
    action.SetOwner(&selector);
    // The action runs without a button here. The selector hears nothing, yet the pending
    // introduction is cleared all the same.
    action.Run(nullptr);
    EXPECT_EQ(selector.text, "untouched");
    EXPECT_EQ(selector.argument, -1);
    EXPECT_TRUE(game.Cleared());
}

}  // namespace
