// The game-layer helpers: widescreen fitting of HUD windows, window lookup
// by class, animated sprites from animation scripts, number badges and the
// blinking-text record.

#include <memory>
#include <string>

#include "ActivityTestSupport.h"
#include "game/core/display/AspectHelpers.h"
#include "game/core/display/ScreenAspect.h"
#include "game/core/drawing/AnimationHelpers.h"
#include "game/core/drawing/BlinkingTextLabel.h"
#include "game/core/drawing/NumberedTexture.h"
#include "game/core/drawing/TextSprite.h"
#include "game/core/tweening/AnimatedTSprite.h"
#include "game/core/tweening/Animator.h"
#include "game/core/tweening/KeyframeSequence.h"
#include "game/core/widgets/QvrButton.h"
#include "game/core/widgets/WindowHelpers.h"
#include "graphics/TSprite.h"
#include "gui/TText.h"
#include "gui/TWindowStyle.h"
#include "text/TTextGraphic.h"

using namespace QVR::Core;
using activitytest::ActivityTest;

namespace {

class GameLayerHelpersTest : public ActivityTest {
protected:
    // A text window of that size at (x, 10) under a plain window of the root.
    TText* AddText(const char* name, int x, int width, bool withGraphic = true) {
        auto* holder = new TWindow();
        screen->AddChild(holder, false);
        auto* text = new TText();
        text->SetName(name);
        holder->AddChild(text, false);
        text->SetPosition(x, 10);
        if (withGraphic)
            text->CreateText("#9", width, 20, 0, "__DEFAULT", 14, TVec4(1, 1, 1, 1));
        else
            text->SetSize(width, 20);
        return text;
    }
    // A button of the root built from its window description.
    QvrButton* AddButton(const std::string& description) {
        auto* button = new QvrButton();
        screen->AddChild(button, false);
        std::unique_ptr<TLuaTable> table(Table(description));
        TWindowStyle style(table.get());
        button->Init(style);
        button->PostChildrenInit(style);
        return button;
    }
    static void SetAspect(float scale, int offset, float savedScale, int savedOffset) {
        ScreenAspect& a = ScreenAspect::Instance();
        a.scale = scale;
        a.offset = offset;
        a.savedScale = savedScale;
        a.savedOffset = savedOffset;
    }
};

TEST_F(GameLayerHelpersTest, TextWidthFollowsTheAspectAndComesBack) {
    TText* text = AddText("txtScore", 0, 400);
    TText* bare = AddText("txtBare", 0, 400, false);
    SetAspect(0.75f, 128, 0.75f, 128);
    ScaleTextForAspect("txtScore");
    ScaleTextForAspect("txtBare");
    EXPECT_EQ(text->Width(), 300);
    EXPECT_EQ(text->Height(), 20);
    EXPECT_FLOAT_EQ(text->GetLineScale(), 0.75f);
    // Without a text graphic only the text scale changes.
    EXPECT_EQ(bare->Width(), 400);
    EXPECT_FLOAT_EQ(bare->GetLineScale(), 0.75f);

    SetAspect(1.0f, 0, 0.75f, 128);  // back from 0.75/128
    ScaleTextForAspect("txtScore");
    EXPECT_EQ(text->Width(), 400);
    EXPECT_FLOAT_EQ(text->GetLineScale(), 1.0f);
    // Scale 1 with nothing to undo keeps the width.
    SetAspect(1.0f, 0, 1.0f, 0);
    ScaleTextForAspect("txtScore");
    EXPECT_EQ(text->Width(), 400);
    ScaleTextForAspect("missing");
}

TEST_F(GameLayerHelpersTest, FitRuleMovesIntoTheCentredAreaAndBack) {
    struct Case {
        const char* what;
        float scale;
        int offset;
        float savedScale;
        int savedOffset;
        int x, fitted;
    };
    const Case cases[] = {
        {"4:3 stays", 1.0f, 0, 1.0f, 0, 100, 100},
        {"into 0.75/128", 0.75f, 128, 0.75f, 128, 100, 203},
        {"rounds half up", 0.75f, 128, 1.0f, 0, 3, 130},
        {"back from 0.75/128", 1.0f, 0, 0.75f, 128, 203, 100},
        {"into 0.83/87", 0.83f, 87, 0.83f, 87, 900, 834},
        {"back from 0.83/87", 1.0f, 0, 0.83f, 87, 834, 900},
    };
    for (const Case& c : cases) {
        SetAspect(c.scale, c.offset, c.savedScale, c.savedOffset);
        EXPECT_EQ(FitXToAspect(c.x), c.fitted) << c.what;
    }

    // The named text and button move; y stays; another class is left alone.
    TText* text = AddText("txtClock", 100, 50);
    QvrButton* button = AddButton("{ name = 'menu_open', x = 100, y = 40, w = 50, h = 20 }");
    ASSERT_NE(button->GetRootSprite(), nullptr);
    SetAspect(0.75f, 128, 0.75f, 128);
    FitTextToAspect("txtClock");
    FitButtonToAspect("menu_open");
    FitTextToAspect("menu_open");
    FitButtonToAspect("txtClock");
    EXPECT_EQ(text->Left(), 203);
    EXPECT_EQ(text->Top(), 10);
    EXPECT_EQ(button->Left(), 203);
    EXPECT_EQ(button->Top(), 40);
    // The button is squeezed with the picture.
    ScaleButtonForAspect("menu_open");
    ScaleButtonForAspect("txtClock");
    EXPECT_NEAR(button->GetRootSprite()->params.matrix[0].x, 0.75f, 1e-6);
    SetAspect(1.0f, 0, 0.75f, 128);  // back from 0.75/128
    FitTextToAspect("txtClock");
    FitButtonToAspect("menu_open");
    EXPECT_EQ(text->Left(), 100);
    EXPECT_EQ(button->Left(), 100);
    FitWindowToAspect(nullptr);
    ScaleButtonForAspect("menu_open");
    EXPECT_NEAR(button->GetRootSprite()->params.matrix[0].x, 1.0f, 1e-6);
}

// The menu button at the right edge of the picture (as the game window lays
// it out) stays inside the centred picture on a wide desktop, drawn in its
// own shape, and comes back whole.
TEST_F(GameLayerHelpersTest, TheMenuButtonStaysOffTheSideBands) {
    QvrButton* button = AddButton("{ name = 'menu_open', x = 904, y = 700, w = 100, h = 56 }");
    ASSERT_NE(button->GetRootSprite(), nullptr);
    auto drawnRight = [&] { return button->Left() + button->Width() * button->GetRootSprite()->params.matrix[0].x; };

    SetAspect(0.75f, 128, 0.75f, 128);  // 1920 x 1080: the picture spans 128 to 896
    FitMenuButtonToAspect();
    EXPECT_EQ(button->Left(), 806);
    EXPECT_LE(drawnRight(), 896.0f) << "the button reaches into the right-hand band";

    SetAspect(1.0f, 0, 0.75f, 128);  // back from 0.75/128
    FitMenuButtonToAspect();
    EXPECT_EQ(button->Left(), 904);
    EXPECT_FLOAT_EQ(drawnRight(), 1004.0f);
}

TEST_F(GameLayerHelpersTest, ChildLookupTestsTheClass) {
    TText* text = AddText("txtScore", 0, 40);
    auto* button = new QvrButton();
    button->SetName("btnFinishTutorial");
    text->GetParent()->AddChild(button, false);

    EXPECT_EQ(FindChildText(screen, "txtScore"), text);
    EXPECT_EQ(FindChildText(screen, "btnFinishTutorial"), nullptr);
    EXPECT_EQ(FindChildButton(screen, "btnFinishTutorial"), button);
    EXPECT_EQ(FindChildButton(screen, "txtScore"), nullptr);
    EXPECT_EQ(FindChildWindow(screen, "txtScore"), text);
    EXPECT_EQ(FindChildWindow<TText>(text->GetParent(), "txtScore"), text);
    EXPECT_EQ(FindChildWindow(screen, "missing"), nullptr);
    EXPECT_EQ(FindChildText(nullptr, "txtScore"), nullptr);
    EXPECT_EQ(GetRootWindow(), screen);

    // A name is any text (a player's): a window of another class that
    // bears it first, here the label's own box, is passed over.
    auto* box = new TWindow();
    box->SetName("Anna");
    screen->AddChild(box, false);
    auto* label = new TText();
    label->SetName("Anna");
    box->AddChild(label, false);
    EXPECT_EQ(FindChildText(screen, "Anna"), label);
    EXPECT_EQ(FindChildWindow(screen, "Anna"), box);
    EXPECT_EQ(FindChildButton(screen, "Anna"), nullptr);
}

TEST_F(GameLayerHelpersTest, AnimatorFromScriptWithAndWithoutItsFile) {
    std::unique_ptr<Tweening::Animator> animator;
    std::unique_ptr<Tweening::AnimatedTSprite> sprite;

    // No file: a hidden sprite at the place and an animator that plays nothing.
    CreateAnimatorFromScript(animator, sprite, "styles/missing.lua", "Pulse", nullptr, 12, 34);
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(animator, nullptr);
    EXPECT_FALSE(sprite->GetSprite()->IsVisible());
    EXPECT_EQ(sprite->GetSprite()->params.GetPosition(), TVec2(12, 34));
    EXPECT_EQ(animator->GetFrameCount(), 1);
    EXPECT_EQ(animator->GetTarget(), sprite.get());
    animator->Play();
    animator->Update();

    // The file's table plays on the sprite; the file runs in a state of its
    // own, not in the GUI script.
    PutFile("styles/pulse.lua",
            "gLeaked = 1 Pulse = { repeatCount = 0, keyframes = { { index = 0 }, { index = 4 } } }");
    CreateAnimatorFromScript(animator, sprite, "styles/pulse.lua", "Pulse", nullptr, 1, 2);
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->GetRepeatCount(), 0);
    EXPECT_EQ(animator->GetFrameCount(), 5);
    EXPECT_EQ(gui->GetGlobalNumber("gLeaked"), 0);

    // A missing table: the sprite still, but no animator.
    animator.reset();
    CreateAnimatorFromScript(animator, sprite, "styles/pulse.lua", "Missing", nullptr, 1, 2);
    EXPECT_NE(sprite, nullptr);
    EXPECT_EQ(animator, nullptr);
}

TEST_F(GameLayerHelpersTest, AnimatedTextSpriteStyleComesFromTheFontTable) {
    PutFile("styles/score.lua",
            "Score = { keyframes = { { index = 0 }, { index = 2 } } } "
            "Styled = Score "
            "StyledFont = { font = 'fonts/arial.mvec', size = 22.9, color = { R = 0.5, B = 0 } }");
    std::unique_ptr<Tweening::Animator> animator;
    std::unique_ptr<Tweening::AnimatedTSprite> sprite;

    CreateAnimatedTextSprite(animator, sprite, "styles/score.lua", "Score", 5, 6);
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(animator, nullptr);
    auto* plain = dynamic_cast<TextSprite*>(sprite->GetSprite().get());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetFontSize(), 16);
    EXPECT_EQ(plain->GetSizingMode(), TextSprite::kFitLeft);
    EXPECT_STREQ(plain->GetText().CStr(), "0.00");
    EXPECT_FALSE(plain->IsVisible());
    EXPECT_EQ(plain->params.GetPosition(), TVec2(5, 6));
    EXPECT_EQ(animator->GetTarget(), sprite.get());
    const auto plainWidth = plain->GetBoxWidth();  // the next call replaces the sprite

    CreateAnimatedTextSprite(animator, sprite, "styles/score.lua", "Styled", 0, 0);
    auto* styled = dynamic_cast<TextSprite*>(sprite->GetSprite().get());
    ASSERT_NE(styled, nullptr);
    EXPECT_EQ(styled->GetFontSize(), 22);
    EXPECT_EQ(styled->GetColor(), TVec4(0.5f, 1, 0, 1));
    EXPECT_GT(styled->GetBoxWidth(), plainWidth);

    // No file or no table: nothing is made.
    animator.reset();
    sprite.reset();
    CreateAnimatedTextSprite(animator, sprite, "styles/none.lua", "Score", 0, 0);
    CreateAnimatedTextSprite(animator, sprite, "styles/score.lua", "None", 0, 0);
    EXPECT_EQ(animator, nullptr);
    EXPECT_EQ(sprite, nullptr);
}

TEST_F(GameLayerHelpersTest, NumberBadgeWithoutItsPictureIsNull) {
    EXPECT_EQ(CreateNumberedTexture("common/gui/none", 3, TVec4(0, 0, 0, 1)), nullptr);
    EXPECT_TRUE(log.Contains("common/gui/none"));
}

TEST_F(GameLayerHelpersTest, BlinkingLabelResetsAndReleases) {
    BlinkingTextLabel label;
    label.value = 7;
    label.textFlags = 0;
    label.colour = TVec4(0, 0, 0, 0);
    label.rect = TRect(1, 2, 3, 4);
    label.Reset();
    EXPECT_EQ(label.text, nullptr);
    EXPECT_EQ(label.colour, TVec4(1, 1, 1, 1));
    EXPECT_EQ(label.value, 1);
    EXPECT_EQ(label.textFlags, 5);
    EXPECT_EQ(label.rect.right, 0);
    // Without a text graphic drawing and releasing do nothing.
    label.Draw();
    label.Release();
    label.text = TTextGraphic::Create("hi", 40, 20, 5, "__DEFAULT", 12, TVec4(1, 1, 1, 1));
    ASSERT_NE(label.text, nullptr);
    label.Release();
    EXPECT_EQ(label.text, nullptr);
}

}  // namespace
