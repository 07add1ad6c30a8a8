/*
 * Plays the demo Lua animations on a sprite and checks frame counts, end states and single frames
 * that tell one tween kind from another. The fixture runs the whole script for each test; Make
 * then looks up an animation by its global name, resets the sprite's draw parameters and binds an
 * Animator to it. The animators of one test share the sprite, so it shows the work of whichever
 * moved last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "game/core/tweening/AnimatedTSprite.h"
#include "game/core/tweening/Animator.h"
#include "game/core/tweening/KeyframeSequence.h"
#include "graphics/TSprite.h"
#include "TweenTestSupport.h"
#include "support/AssetOverlay.h"

using namespace QVR::Core::Tweening;

namespace {

// The demo animations of the framework widgets' screen, from the tests'
// demo folder.
class DemoAnimationsTest : public TweenTableTest {
protected:
    // A file that cannot be opened leaves the body empty, which the EXPECT reports; the fatal
    // ASSERT macros cannot be used in a constructor.
    DemoAnimationsTest() {
        std::ifstream in(std::string(testassets::kEngineDemo) + "/scripts/styles/demo_animations.lua");
        std::stringstream text;
        text << in.rdbuf();
        const std::string body = text.str();
        EXPECT_FALSE(body.empty());
        Run(body.c_str());
    }

    // Binds an animation to the sprite, put back to where it started.
    std::unique_ptr<Animator> Make(const char* name) {
        // The reset must come before the binding: the animations end at the position the sprite
        // had when bound, and an earlier one may have left it elsewhere.
        sprite->params = TDrawParams(TVec2(200, 100));
        auto table = Global(name);
        EXPECT_NE(table, nullptr) << name;
        return std::make_unique<Animator>(table.get(), &animated);
    }
    // In degrees within -180..180, so whole turns are lost: 405 reads as 45.
    float Angle() const { return std::atan2(sprite->params.matrix[0].y, sprite->params.matrix[0].x) * 57.29578f; }

    // Must be declared before animated, which is initialised from it.
    std::shared_ptr<TSprite> sprite = TSprite::Create(0);
    AnimatedTSprite animated{sprite};
};

TEST_F(DemoAnimationsTest, EveryAnimationPlaysToItsEnd) {
    const struct {
        const char* name;
        int frames;
        bool endsVisible;
    } cases[] = {
        {"FadeIn", 16, true}, {"BezierSlide", 21, true}, {"Bounce", 25, true}, {"PopIn", 13, true},
        {"Turn", 51, true},   {"Blink", 19, true},       {"ColorChange", 31, true}, {"ScorePopup", 31, false},
    };
    for (const auto& k : cases) {
        auto a = Make(k.name);
        EXPECT_EQ(a->GetFrameCount(), k.frames) << k.name;
        a->Play();
        // The cap of 200 updates turns an animation that fails to stop into a failed check in
        // place of a hang.
        for (int i = 0; i < 200 && a->IsPlaying(); ++i) a->Update();
        EXPECT_FALSE(a->IsPlaying()) << k.name;
        EXPECT_EQ(sprite->IsVisible(), k.endsVisible) << k.name;
        if (k.endsVisible) {
            EXPECT_NEAR(sprite->params.GetPosition().x, 200, 1e-3) << k.name << " ends where it was bound";
            EXPECT_NEAR(sprite->params.GetPosition().y, 100, 1e-3) << k.name;
        }
    }
    // Frames count from 0, so the last of 16 is frame 15.
    EXPECT_EQ(Make("FadeIn")->GetSequence().GetLabels().at(15), TString("shown"));
}

TEST_F(DemoAnimationsTest, EachTweenKindShapesItsAnimation) {
    auto fade = Make("FadeIn");
    fade->GotoFrame(0);
    EXPECT_EQ(sprite->params.alpha, 0.0f);
    fade->GotoFrame(5);
    EXPECT_GT(sprite->params.alpha, 5.0f / 15) << "eases out: ahead of linear";

    auto slide = Make("BezierSlide");
    slide->GotoFrame(10);
    EXPECT_NEAR(sprite->params.GetPosition().x, 200 - 60, 1e-3) << "Bezier values: 240 of 300 at half time";

    auto bounce = Make("Bounce");
    bounce->GotoFrame(12);
    EXPECT_GT(sprite->params.GetPosition().y, 100 - 120 * 0.5f);

    auto turn = Make("Turn");
    turn->GotoFrame(20);
    EXPECT_NEAR(Angle(), 45, 1e-2) << "half of 810 degrees is 405";
    turn->GotoFrame(45);
    EXPECT_GT(Angle(), 0);
    EXPECT_LT(Angle(), 90);

    auto blink = Make("Blink");
    // Together with the visible frames below, these bracket the switches at 9/10, 13/14 and 17/18.
    for (int f : {0, 9, 14, 17}) {
        blink->GotoFrame(f);
        EXPECT_FALSE(sprite->IsVisible()) << f;
    }
    for (int f : {10, 13, 18}) {
        blink->GotoFrame(f);
        EXPECT_TRUE(sprite->IsVisible()) << f;
        EXPECT_NEAR(sprite->params.matrix[0].x, 1, 1e-6) << f;
    }

    auto colour = Make("ColorChange");
    colour->GotoFrame(0);
    EXPECT_EQ(sprite->params.colour, TVec4(1, 0.6f, 0.2f, 1));
    colour->GotoFrame(15);
    EXPECT_EQ(sprite->params.colour, TVec4(0.2f, 0.6f, 1, 1));
}

TEST_F(DemoAnimationsTest, PulseLoopsForEverAndScorePopupHasItsFont) {
    auto pulse = Make("Pulse");
    pulse->Play();
    for (int i = 0; i < 105; ++i) pulse->Update();
    EXPECT_TRUE(pulse->IsPlaying());
    // 105 updates are five whole rounds of 21 frames, so the animation is back at frame 0; a round
    // of 20 would give 5.
    EXPECT_EQ(pulse->GetCurrentFrame(), 105 % 21);
    pulse->GotoFrame(5);
    EXPECT_GT(sprite->params.matrix[0].x, 1.075f) << "rises faster than linear";

    auto font = Global("ScorePopupFont");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetString("font"), TString("fonts/arial.mvec"));
    EXPECT_EQ(font->GetNumber("size"), 18);
}

}  // namespace
