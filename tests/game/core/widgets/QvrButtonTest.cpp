// The framework button: the mouse through the window manager (commands,
// capture, visual state), the enter animation's delay and queue, hiding,
// commands and the GUI script, labels, recoloured states, sounds and bad
// descriptions.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FrameworkWidgetTest.h"
#include "game/core/drawing/TextSprite.h"
#include "game/core/tweening/Animator.h"
#include "game/core/widgets/QvrButton.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TTexture.h"
#include "support/AssetOverlay.h"
#include "support/TexturePixels.h"

using QVR::Core::QvrButton;
using QVR::Core::Tweening::Animator;

namespace {

// These tests describe a button as a Lua table, drive it with mouse events, keys or animation
// ticks, and compare what it did with what was expected. Events are observed through logging
// actions that write names from this array into a vector, while posted messages are read from the
// dialog after Deliver. Drive plays short mouse scripts and Tick advances the animations, so input
// and time move separately. The remaining tests look straight at textures, matrices, animators,
// sounds and the log.
const char* const kEventNames[] = {"press", "release", "releaseOutside", "rollOver", "rollOut", "dragOver", "dragOut"};

// Writes the event's name into a shared log.
class LoggingAction : public QvrButton::Action {
public:
    // The log is borrowed and has to live for as long as the action can still run.
    LoggingAction(std::vector<std::string>* log, int event) : mLog(log), mEvent(event) {}
    // The event number is the index, so kEventNames has to keep the order of the button's event
    // constants and hold a name for each one below kEventCount.
    void Run(QvrButton*) override { mLog->push_back(kEventNames[mEvent]); }

private:
    std::vector<std::string>* mLog;
    int mEvent;
};

// Ten frames of fading in.
const char* const kFade = "{keyframes = {{index = 0, alpha = 0}, {index = 9, alpha = 1}}}";

class QvrButtonTest : public FrameworkWidgetTest {
protected:
    // The three pictures share one size and differ in colour, so a change of state changes the
    // texture but not the bounds that the mouse is tested against.
    QvrButtonTest() {
        PutPng("btn/up", 100, 40, 0xFFFF0000u);
        PutPng("btn/over", 100, 40, 0xFF00FF00u);
        PutPng("btn/down", 100, 40, 0xFF0000FFu);
        // The null display draws nothing, so only the bounds can decide a
        // hit: the default style asks for no alpha.
        StartGui();
        Gui("gCurrentDefaultStyle = {hitAlpha = 0}");
    }

    // Extra keys have to begin with a comma, as they follow the closing brace of graphics. The
    // name 'btn' is what the message checks look for in "3:btn". Only three of the four states get
    // a picture, which leaves the disabled one to its fallback.
    QvrButton* Button(const std::string& keys = "") {
        return Make<QvrButton>("{name = 'btn', x = 100, y = 100, graphics = {'btn/up', 'btn/over', 'btn/down'}" +
                               keys + "}");
    }
    // This sets an action for every event, the release included. The click cases still expect
    // "3:btn", so that message does not depend on which action is set.
    void LogEvents(QvrButton* b) {
        for (int event = 0; event < QvrButton::kEventCount; ++event) b->SetAction(new LoggingAction(&fired, event), event);
    }
    bool Captured(QvrButton* b) {
        for (TWindow* w : wm->GetCaptures())
            if (w == b) return true;
        return false;
    }
    // Runs a mouse script: 'i' moves inside, 'o' outside, 'd' presses and
    // 'u' releases where the pointer is.
    void Drive(QvrButton* b, const std::string& steps) {
        // The position is kept in a member, so a script can be split over several calls: "i"
        // followed later by "du" still presses at 20, 20. That point lies inside the 100 by 40
        // picture, and -50, -50 lies outside it.
        for (char step : steps) {
            switch (step) {
                case 'i': at = {20, 20}; Move(b, at.x, at.y); break;
                case 'o': at = {-50, -50}; Move(b, at.x, at.y); break;
                case 'd': Press(b, at.x, at.y); break;
                case 'u': Release(b, at.x, at.y); break;
                // FAIL returns from Drive at once, so the steps after an unknown letter are not
                // run and nothing is delivered.
                default: FAIL() << step;
            }
        }
        // Messages are handed over once, after the last step, so a test reads dialog->messages
        // only when the whole script is done.
        Deliver();
    }

    std::vector<std::string> fired;
    TPoint at{-50, -50};  // where Drive left the pointer
};

TEST_F(QvrButtonTest, MouseThroughTheWindowManager) {
    struct Case {
        const char* name;
        const char* keys;
        const char* steps;
        std::vector<std::string> events;
        bool captured;
        bool pressed;
        int state;
        std::vector<std::string> messages;
    };
    // The expected values hold after the last step. Capture goes with hovering and not just with
    // pressing: "i" alone captures, and "idu" keeps the capture because the pointer is still
    // inside. For "idou" the press survives the drag out, the release outside ends it without a
    // click, and the capture is gone.
    const Case cases[] = {
        {"hover", "", "i", {"rollOver"}, true, false, QvrButton::kOver, {}},
        {"leave", "", "io", {"rollOver", "rollOut"}, false, false, QvrButton::kUp, {}},
        {"click", "", "idu", {"rollOver", "press", "release"}, true, false, QvrButton::kOver, {"3:btn"}},
        {"drag out and back", "", "idoi", {"rollOver", "press", "dragOut", "dragOver"}, true, true, QvrButton::kDown,
         {}},
        // Not consumed: the release goes on to the dialog.
        {"release outside", "", "idou", {"rollOver", "press", "dragOut", "releaseOutside"}, false, false,
         QvrButton::kUp, {"4:mouse:up"}},
        {"leave after the click", "", "iduo", {"rollOver", "press", "release", "rollOut"}, false, false,
         QvrButton::kUp, {"3:btn"}},
        {"disabled", ", enabled = false", "idu", {}, false, false, QvrButton::kDisabled, {"1000:btn", "4:mouse:up"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fired.clear();
        dialog->messages.clear();
        // The cases share one fixture, so the pointer, the event log and the messages all start
        // afresh. Otherwise a case would inherit the position where the one before it ended.
        at = {-50, -50};
        QvrButton* b = Button(c.keys);
        LogEvents(b);
        Drive(b, c.steps);
        EXPECT_EQ(fired, c.events);
        EXPECT_EQ(Captured(b), c.captured);
        EXPECT_EQ(b->GetVisualState(), c.state);
        EXPECT_EQ(b->IsPressed(), c.pressed);
        EXPECT_EQ(dialog->messages, c.messages);
        // The next case puts its button at the same 100, 100, so this one has to leave the dialog
        // first.
        dialog->RemoveChild(b);
        delete b;
    }
}

// A hand that jumps from one button of a dialog to the next sends one move
// and presses at once: the move must leave the first button and hover the
// second, so that the press that follows clicks it.
TEST_F(QvrButtonTest, APointerThatJumpsToTheNextButtonClicksItAtOnce) {
    QvrButton* first = Button();
    QvrButton* next = Make<QvrButton>("{name = 'next', x = 300, y = 100, graphics = {'btn/up', 'btn/over', 'btn/down'}}");
    // Each button has a log of its own, so an event that reaches the wrong one shows up as a
    // difference in both lists.
    std::vector<std::string> firstFired;
    for (int event = 0; event < QvrButton::kEventCount; ++event) {
        first->SetAction(new LoggingAction(&firstFired, event), event);
        next->SetAction(new LoggingAction(&fired, event), event);
    }
    Move(first, 20, 20);
    ASSERT_TRUE(Captured(first));

    // No move to empty space comes in between. The rollOut expected from the first button can only
    // come from this move over the second.
    Move(next, 20, 20);
    Press(next, 20, 20);
    Release(next, 20, 20);
    Deliver();
    const std::vector<std::string> left = {"rollOver", "rollOut"};
    EXPECT_EQ(firstFired, left);
    const std::vector<std::string> clicked = {"rollOver", "press", "release"};
    EXPECT_EQ(fired, clicked);
    EXPECT_TRUE(Captured(next));
    EXPECT_FALSE(Captured(first));
}

TEST_F(QvrButtonTest, StatesShowTheirPictureAndTint) {
    QvrButton* b = Button(", overColor = {1, 0.5, 0.5, 0.8}");
    EXPECT_EQ(b->Width(), 100) << "sized to its pictures";
    EXPECT_EQ(b->Height(), 40);
    Drive(b, "i");
    EXPECT_EQ(b->GetGraphicSprite()->GetTexture(), TTexture::Get("btn/over"));
    EXPECT_EQ(b->GetGraphicSprite()->params.colour, TVec4(1, 0.5f, 0.5f, 0.8f));
    // The fourth number of overColor also reaches the label, as its alpha.
    EXPECT_FLOAT_EQ(b->GetLabelSprite()->params.alpha, 0.8f);
    Tick(b, 2);
    EXPECT_EQ(b->GetGraphicSprite()->params.colour, TVec4(1, 0.5f, 0.5f, 0.8f)) << "ticks keep the tint";
    Drive(b, "d");
    EXPECT_EQ(b->GetGraphicSprite()->GetTexture(), TTexture::Get("btn/down"));
    // Disabling a pressed button drops the press and the capture at once, without waiting for
    // another mouse event. The state without a picture falls back to up, not to the down picture
    // shown just before.
    b->SetEnabled(false);
    EXPECT_EQ(b->GetGraphicSprite()->GetTexture(), TTexture::Get("btn/up")) << "disabled repeats the up picture";
    EXPECT_FALSE(b->IsPressed());
    EXPECT_FALSE(Captured(b));
}

TEST_F(QvrButtonTest, CommandWinsOverReleaseCommand) {
    Gui("function First() end function Second() end");
    QvrButton* b = Button(", command = First, releaseCommand = Second");
    auto* action = dynamic_cast<QvrButton::LuaAction*>(b->GetAction(QvrButton::kRelease));
    ASSERT_NE(action, nullptr);
    // Push leaves the button's function on the stack, and the lookup below puts the global First
    // on top of it. Raw equality then tells whether both are the same function, and the pop
    // removes the two values.
    action->GetCommand()->Push();
    lua_pushliteral(G, "First");
    lua_rawget(G, LUA_GLOBALSINDEX);
    EXPECT_TRUE(lua_rawequal(G, -1, -2));
    lua_pop(G, 2);
    QvrButton* other = Button(", releaseCommand = Second");
    EXPECT_NE(other->GetAction(QvrButton::kRelease), nullptr) << "the fallback when command is absent";
}

TEST_F(QvrButtonTest, ScriptCommandsReachOnlyAWaitingScript) {
    Gui("gLog = '' function OnClick() gLog = gLog .. 'click;' end");
    QvrButton* b = Button(", command = OnClick");
    // The result tells whether the button asks to close, not whether the command ran, so it would
    // be false for a delivered command too.
    EXPECT_FALSE(b->RunAction(QvrButton::kRelease)) << "answers the close flag";
    EXPECT_EQ(GuiString("gLog"), "") << "nobody waits: the command is dropped";

    // The chunk returns a function that loops for ever. Each round waits in HandleGetMessage,
    // takes the command as the second result and calls it if there is one, then goes back to
    // waiting. That is why the script is found waiting both before and after the click.
    Gui("return function() while true do local m, c = HandleGetMessage() if c then c() end end end");
    ASSERT_TRUE(gui->IsWaitingForMessage());
    Drive(b, "idu");
    EXPECT_EQ(GuiString("gLog"), "click;");
    EXPECT_TRUE(gui->IsWaitingForMessage()) << "the script waits again";
}

TEST_F(QvrButtonTest, AClickPostsThePressAndClosesWhenAsked) {
    QvrButton* b = Button(", close = true");
    // The action is run directly, without the mouse, so both messages below come from the release
    // itself. The press message has to come before the one for closing.
    EXPECT_TRUE(b->RunAction(QvrButton::kRelease));
    Deliver();
    ASSERT_EQ(dialog->messages.size(), 2u);
    EXPECT_EQ(dialog->messages[0], "3:btn");
    EXPECT_EQ(dialog->messages[1].substr(0, 2), "1:") << "CloseWindow() ran";
    dialog->messages.clear();
    b->RunAction(QvrButton::kPress);
    Deliver();
    EXPECT_TRUE(dialog->messages.empty()) << "only a click posts";
}

// "default" and "cancel": Enter and Escape in the button's level click it
// (its click command and press message), while it is enabled and shows.
TEST_F(QvrButtonTest, EnterAndEscapeClickTheDefaultAndCancelButtons) {
    // The cases cross each role with the key of the other, give one button both roles, and try a
    // default button that cannot be clicked. In the last case no tick is run, so the delay of 3
    // keeps the button hidden when the key arrives.
    const struct {
        std::string keys;
        int key;
        bool clicked;
    } cases[] = {
        {", default = true", kKeyEnter, true},
        {", default = true", kKeyEscape, false},
        {", cancel = true", kKeyEscape, true},
        {", default = true, cancel = true", kKeyEscape, true},
        {", default = true, enabled = false", kKeyEnter, false},
        {std::string(", default = true, enteranimation = ") + kFade + ", delay = 3", kKeyEnter, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys + (c.key == kKeyEnter ? " Enter" : " Escape"));
        fired.clear();
        dialog->messages.clear();
        QvrButton* b = Button(c.keys);
        LogEvents(b);
        // The focus is on the dialog and not on the button, so the key can reach the button only
        // through its default or cancel role.
        wm->SetFocus(dialog);
        Send(MakeEvent(kEventChar, 0, 0, c.key));
        Deliver();
        // The whole log is compared: a click by key runs the release alone, with no rollOver or
        // press before it.
        EXPECT_EQ(fired, c.clicked ? std::vector<std::string>{"release"} : std::vector<std::string>{});
        // The test for an empty list guards the access to the first message. A case without a
        // click may still leave other messages, as long as "3:btn" is not the first.
        EXPECT_EQ(!dialog->messages.empty() && dialog->messages[0] == "3:btn", c.clicked);
        dialog->RemoveChild(b);
        delete b;
    }
}

TEST_F(QvrButtonTest, EnterDelayCountsTicks) {
    QvrButton* b = Button(std::string(", enteranimation = ") + kFade + ", delay = 3");
    LogEvents(b);
    EXPECT_FALSE(b->GetRootSprite()->IsVisible());
    Tick(b, 3);
    EXPECT_FALSE(b->GetRootSprite()->IsVisible());
    // The mouse script adds nothing to the tick count, so the single Tick after it is the fourth.
    Drive(b, "idu");
    EXPECT_TRUE(fired.empty()) << "a hidden button ignores the mouse";
    EXPECT_FALSE(b->IsHovered());
    Tick(b);
    EXPECT_TRUE(b->GetRootSprite()->IsVisible()) << "shown on the fourth tick";
    EXPECT_EQ(b->GetCurrentAnimator(), b->GetEnterAnimator());
    EXPECT_TRUE(b->GetEnterAnimator()->IsPlaying());
}

TEST_F(QvrButtonTest, RollOverWaitsForTheEnterAnimationAndRollOutCancelsIt) {
    const std::string keys = std::string(", enteranimation = ") + kFade + ", rolloveranimation = " + kFade +
                             ", rolloutanimation = " + kFade;
    QvrButton* b = Button(keys);
    ASSERT_TRUE(b->GetEnterAnimator()->IsPlaying()) << "no delay: it plays at once";
    Drive(b, "i");
    EXPECT_EQ(b->GetQueuedAnimator(), b->GetRollOverAnimator());
    EXPECT_EQ(b->GetCurrentAnimator(), b->GetEnterAnimator());
    // The fade has ten frames, so 20 ticks are more than enough. The limit keeps an enter
    // animation that never ends from hanging the loop.
    for (int i = 0; i < 20 && b->GetCurrentAnimator() == b->GetEnterAnimator(); ++i) Tick(b);
    EXPECT_EQ(b->GetCurrentAnimator(), b->GetRollOverAnimator()) << "played once the enter animation ended";
    EXPECT_EQ(b->GetQueuedAnimator(), nullptr);

    QvrButton* c = Button(keys);
    // Both moves happen while the enter animation is still on its way, so the roll-over is queued
    // by the first and dropped by the second.
    Drive(c, "io");
    EXPECT_EQ(c->GetQueuedAnimator(), nullptr) << "the roll-out cleared the queue";
    // Twenty ticks outlast the ten frames, so a roll-over still in the queue would have become the
    // current animator by now. The enter animator stays current even after it has ended.
    Tick(c, 20);
    EXPECT_EQ(c->GetCurrentAnimator(), c->GetEnterAnimator());

    // A pulse during the enter animation queues and clears again: nothing.
    QvrButton* d = Button(keys);
    d->Pulse();
    EXPECT_EQ(d->GetQueuedAnimator(), nullptr);
    // Afterwards it ends on the roll-out.
    Tick(d, 20);
    // With the enter animation over, nothing is queued: the pulse goes through the roll-over and
    // the roll-out in one call. The roll-over is left at the end of its fade, and the roll-out is
    // the animator that plays on.
    d->Pulse();
    EXPECT_EQ(d->GetCurrentAnimator(), d->GetRollOutAnimator());
    EXPECT_EQ(d->GetRollOverAnimator()->GetCurrentFrame(), d->GetRollOverAnimator()->GetFrameCount() - 1)
        << "the roll-over was stopped on its last frame";
}

TEST_F(QvrButtonTest, HidingWhilePressedResetsAtTheNextEvent) {
    QvrButton* b = Button(", rolloveranimation = " + std::string(kFade));
    LogEvents(b);
    Drive(b, "id");
    ASSERT_TRUE(b->IsPressed());
    // The flag is cleared directly, with the button still pressed and captured. The move that
    // follows is the event on which the button drops its state, its capture and its current
    // animator.
    b->SetFlags(b->GetFlags() & ~TWindow::kVisible);
    Drive(b, "i");
    EXPECT_FALSE(b->IsPressed());
    EXPECT_FALSE(b->IsHovered());
    EXPECT_EQ(b->GetVisualState(), QvrButton::kUp);
    EXPECT_FALSE(Captured(b));
    EXPECT_EQ(b->GetCurrentAnimator(), nullptr);
    EXPECT_EQ(fired, (std::vector<std::string>{"rollOver", "press"})) << "no command for the reset";

    QvrButton* hidden = Button(", enableVisibility = false");
    EXPECT_FALSE(hidden->GetFlags() & TWindow::kVisible);
}

TEST_F(QvrButtonTest, LabelsAreLiteralAfterAHashElseLookedUp) {
    // The hash marks the text as literal and is itself not shown. Without it, 'play' is a key of
    // the string table, which the fixture filled with "Let's play".
    QvrButton* literal = Button(", label = '#Play', font = {'mono.mvec', 20, {1, 1, 1, 1}}");
    EXPECT_STREQ(literal->GetLabelSprite()->GetText().CStr(), "Play");
    EXPECT_TRUE(literal->GetLabelSprite()->IsVisible());
    EXPECT_EQ(literal->GetLabelSprite()->GetBoxWidth(), 100) << "the label's box is the picture";
    EXPECT_EQ(literal->GetLabelSprite()->GetFontSize(), 20);
    QvrButton* looked = Button(", label = 'play'");
    EXPECT_STREQ(looked->GetLabelSprite()->GetText().CStr(), "Let's play");
    EXPECT_FALSE(Button()->GetLabelSprite()->IsVisible()) << "no label: hidden";
}

TEST_F(QvrButtonTest, RecolouredStateIsACopyAndTheCachedPictureStays) {
    // The entries are up, over, down and disabled in that order. The second is a grey copy of the
    // up picture, the empty name takes over that same copy, and the table with an empty texture
    // name makes a fresh copy of the up picture without recolouring it.
    QvrButton* b = Make<QvrButton>(
        "{graphics = {'btn/up', {texture = 'btn/up', colormatrix = {saturation = 0}}, '', {texture = ''}}}");
    std::shared_ptr<TTexture> cached = TTexture::Get("btn/up");
    std::shared_ptr<TTexture> grey = b->GetStateTexture(QvrButton::kOver);
    ASSERT_NE(grey, nullptr);
    EXPECT_NE(grey, cached);
    // The up picture is pure red, with 255 in one colour byte and 0 in the other two, so three
    // equal bytes that are not 0 can only come from the recolouring.
    const uint32_t g = texpx::At(*grey, 10, 10);
    EXPECT_EQ((g >> 16) & 255, g & 255) << std::hex << g;
    EXPECT_EQ((g >> 8) & 255, g & 255) << std::hex << g;
    EXPECT_NE(g & 255, 0u);
    EXPECT_EQ(texpx::At(*cached, 10, 10), 0xFFFF0000u) << "the cache is untouched";
    EXPECT_EQ(b->GetStateTexture(QvrButton::kDown), grey) << "an empty name repeats the state before";
    EXPECT_NE(b->GetStateTexture(QvrButton::kDisabled), cached) << "a table makes its own copy";
    EXPECT_EQ(texpx::At(*b->GetStateTexture(QvrButton::kDisabled), 10, 10), 0xFFFF0000u)
        << "of the up picture";
}

TEST_F(QvrButtonTest, PicturesThatCannotBeHadBecomeTransparent) {
    // Three different failures: an empty name with no earlier state to repeat, a picture that does
    // not exist, and a value that is neither a name nor a table.
    QvrButton* b = Make<QvrButton>("{name = 'bad', graphics = {'', 'no/such/picture', true}}");
    // The loop also covers the disabled state, which the description leaves out. Each state has to
    // end up with a real texture of one fully transparent pixel, never with null, and the button
    // takes its width of 1 from it.
    for (int state = 0; state < QvrButton::kStateCount; ++state) {
        std::shared_ptr<TTexture> t = b->GetStateTexture(state);
        ASSERT_NE(t, nullptr) << state;
        EXPECT_EQ(t->GetWidth(), 1u);
        EXPECT_EQ(texpx::At(*t, 0, 0) >> 24, 0u);
    }
    EXPECT_TRUE(log.Contains("ERROR: QvrButton 'bad'"));
    EXPECT_EQ(b->Width(), 1);
}

// A screen of buttons on one damaged picture (the level selector's fifty
// sublevel discs) names it in the log once, through the picture loader,
// however many buttons and frames ask for it.
TEST_F(QvrButtonTest, ADamagedPictureSharedByManyButtonsIsLoggedOnce) {
    PutFile("btn/broken.png", "not a picture");
    // Forty buttons with three states each name the picture 120 times, and a frame is run after
    // each button, so a log entry for each request or each frame would show up clearly.
    for (int i = 0; i < 40; ++i) {
        Make<QvrButton>("{name = 'disc" + std::to_string(i) +
                        "', x = 10, y = 10, graphics = {'btn/broken', 'btn/broken', 'btn/broken'}}");
        Frame();
    }
    const std::string text = log.Text();
    size_t lines = 0;
    // This counts occurrences of the name, not line breaks. It matches the number of entries
    // because each of the two expected ones holds the name once.
    for (size_t at = text.find("btn/broken"); at != std::string::npos; at = text.find("btn/broken", at + 1)) ++lines;
    EXPECT_EQ(lines, 2u) << "the decoder's reason and the loader's failure:\n" << text;
    // The buttons must add no error of their own, or the log would grow with the number of buttons
    // again.
    EXPECT_EQ(text.find("ERROR: QvrButton"), std::string::npos) << text;
}

TEST_F(QvrButtonTest, SoundsPlayInTheEffectsGroup) {
    PutSound("sfx/over.ogg");
    PutSound("sfx/press.ogg");
    PutSound("sfx/refused.ogg");
    // Inside this test the name hides the fixture's sound manager.
    const std::string sounds = ", rolloversound = 'sfx/over.ogg', sound = 'sfx/press.ogg', "
                               "disabledsound = 'sfx/refused.ogg'";
    QvrButton* b = Button(sounds);
    Drive(b, "i");
    EXPECT_EQ(Plays("sfx/over.ogg", 1000), 1u);
    Drive(b, "du");
    EXPECT_EQ(Plays("sfx/press.ogg", 1000), 1u) << "the press sounds at once";
    EXPECT_EQ(Plays("sfx/over.ogg", 1000), 1u) << "the click keeps the button hovered";
    // The check for 0 at the end asks for the same press sound that has just counted 1, so the
    // first button has to go before the disabled one is tried.
    dialog->RemoveChild(b);
    delete b;
    QvrButton* off = Button(sounds + ", enabled = false");
    Drive(off, "id");
    EXPECT_EQ(Plays("sfx/refused.ogg", 1000), 1u);
    EXPECT_EQ(Plays("sfx/press.ogg", 1000), 0u) << "a disabled button does not go down";
}

TEST_F(QvrButtonTest, ParticlesStartAtTheMiddle) {
    // The tests' sparkle over the game's spark picture.
    for (const std::string& folder : {testassets::kEngineDemo, std::string(QVR_ASSETS_DIR)}) {
        // The comparison is by text, since folder is a std::string. Each folder supplies one file:
        // the assets folder the spark picture, the other the particle script.
        const char* name = folder == QVR_ASSETS_DIR ? "fx/spark.png" : "fx/button_sparkle.lua";
        std::ifstream in(folder + "/" + name, std::ios::binary);
        PutFile(name, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    QvrButton* b = Button(", positionMatrix = {x = 10, y = 20}");
    b->SetParticleSystem("fx/missing.lua");
    EXPECT_EQ(b->GetParticleSystem(), nullptr) << "a missing file changes nothing";
    b->SetParticleSystem("fx/button_sparkle.lua");
    ASSERT_NE(b->GetParticleSystem(), nullptr);
    // The middle of the 100 by 40 picture is 50, 20, and the button's translation of 10, 20 is
    // added to it, which gives 60, 40.
    EXPECT_EQ(b->GetParticlePosition(), TVec3(60, 40, 1));
    Tick(b, 10);
    EXPECT_GT(b->GetParticleSystem()->GetParticleCount(), 0u) << "active and sized by the button";
    EXPECT_FALSE(log.Contains("Lua error")) << log.Text();
    EXPECT_FALSE(log.Contains("do not fit")) << log.Text();
    Frame();
}

TEST_F(QvrButtonTest, FpsBelowOneCountsAsOne) {
    QvrButton* b = Button(", fps = 0");
    ASSERT_NE(b->GetAnimTask(), nullptr);
    // One frame a second makes an interval of 1000 ms; the 0 of the description is not used as a
    // divisor.
    EXPECT_EQ(b->GetAnimTask()->GetInterval(), 1000);
}

TEST_F(QvrButtonTest, ScalesKeepTheTranslation) {
    QvrButton* b = Button(", positionMatrix = {x = 5, y = 7, rotation = 90}, rolloveranimation = " + std::string(kFade));
    // This is a reference to the live matrix, so the checks after each scaling see its result.
    // Columns 0 and 1 are the x and y axes and column 2 is the translation. Turned by 90 degrees,
    // the x axis points to 0, 1, and the tolerance absorbs the rounding of the sine and cosine.
    const TMat3& m = b->GetRootSprite()->params.matrix;
    EXPECT_NEAR(m[0].x, 0, 1e-6);
    EXPECT_NEAR(m[0].y, 1, 1e-6);
    b->SetScale(2);
    EXPECT_NEAR(m[0].y, 2, 1e-6);
    EXPECT_EQ(m[2], TVec3(5, 7, 1));
    // The animator has a matrix of its own, which has to follow the scale too. It does not carry
    // the button's rotation, so its x axis has its length of 2 in x.
    EXPECT_NEAR(b->GetRollOverAnimator()->GetPositionMatrix()[0].x, 2, 1e-6);
    // The scale is set and not multiplied: the x axis goes from length 2 to 0.5, not to 1.
    b->SetHorizontalScale(0.5f);
    EXPECT_NEAR(m[0].y, 0.5f, 1e-6);
    EXPECT_NEAR(m[1].x, -2, 1e-6) << "the y axis keeps its length";

    // A skew in x turns the y axis alone: at 90 degrees its x part becomes -1, while the x axis
    // stays at 1.
    QvrButton* skewed = Button(", positionMatrix = {skewX = 90}");
    EXPECT_NEAR(skewed->GetRootSprite()->params.matrix[1].x, -1, 1e-6);
    EXPECT_NEAR(skewed->GetRootSprite()->params.matrix[0].x, 1, 1e-6);
}

}  // namespace
