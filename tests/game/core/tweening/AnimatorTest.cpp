/*
 * Checks keyframe animation from its Lua description to the values written to a sprite. A
 * KeyframeSequence sorts the keyframes and computes each property for a frame; an Animator keeps
 * the current frame and combines those values with the transform its target had when bound.
 * AnimatedTSprite is the adapter between the animator and the sprite. Most tests build an animator
 * from a description, go to a frame and read the sprite, so expected positions include the
 * sprite's starting point of (100, 50).
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/core/tweening/AnimatedTSprite.h"
#include "game/core/tweening/Animator.h"
#include "game/core/tweening/Keyframe.h"
#include "game/core/tweening/KeyframeSequence.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "TweenTestSupport.h"

using namespace QVR::Core::Tweening;

namespace {

// A texture that only has a size.
class SizedTexture : public TTexture {
public:
    SizedTexture(unsigned w, unsigned h) : mWidth(w), mHeight(h) {}
    void Draw(const TDrawParams&) override {}
    unsigned GetWidth() const override { return mWidth; }
    unsigned GetHeight() const override { return mHeight; }

private:
    unsigned mWidth, mHeight;
};

class AnimatorTest : public TweenTableTest {
protected:
    AnimatorTest() {
        sprite = TSprite::Create(0, std::make_shared<SizedTexture>(40, 20));
        sprite->params.SetPosition(TVec2(100, 50));
        // Animators get this adapter as a raw pointer. The fixture owns it, so it outlives the
        // animators that tests hold as locals.
        animated = std::make_unique<AnimatedTSprite>(sprite);
    }

    std::unique_ptr<Animator> Make(const std::string& description) {
        return std::make_unique<Animator>(Table(description).get(), animated.get());
    }
    std::unique_ptr<KeyframeSequence> Sequence(const std::string& description) {
        return std::make_unique<KeyframeSequence>(Table(description).get());
    }
    TVec2 Position() const { return sprite->params.GetPosition(); }
    // The angle of a matrix row, in degrees.
    static float RowAngle(const TVec3& row) { return std::atan2(row.y, row.x) * 57.29578f; }

    std::shared_ptr<TSprite> sprite;
    std::unique_ptr<AnimatedTSprite> animated;
};

TEST_F(AnimatorTest, FramesRunToTheLastKeyframeAndTweenBetween) {
    // The frame count is the last index plus one, 11 here. At frame 5 the tween has covered half
    // of 0 to 100, so x is 50 on top of the sprite's 100.
    auto a = Make("{ keyframes = { { index = 0, x = 0, tweens = { { type = 'SimpleEase' } } }, { index = 10, x = 100 } } }");
    EXPECT_EQ(a->GetFrameCount(), 11);
    a->GotoFrame(5);
    EXPECT_FLOAT_EQ(Position().x, 150);
    EXPECT_FLOAT_EQ(Position().y, 50);
    a->GotoFrame(10);
    EXPECT_FLOAT_EQ(Position().x, 200);
    // Clamped to the sequence.
    a->GotoFrame(99);
    EXPECT_EQ(a->GetCurrentFrame(), 10);
    a->GotoFrame(-4);
    EXPECT_EQ(a->GetCurrentFrame(), 0);
    EXPECT_FLOAT_EQ(Position().x, 100);
}

TEST_F(AnimatorTest, MissingValuesHoldTheEarlierValue) {
    auto seq = Sequence(
        "{ keyframes = {"
        "  { index = 0, x = 10, y = 20 },"
        "  { index = 4, x = 30, tweens = { { type = 'SimpleEase' } } },"
        "  { index = 8, x = 0, y = 60 } } }");
    // Keyframe 4 gives no y: it holds 20 and tweens from there.
    EXPECT_FLOAT_EQ(seq->GetValue(kPropertyY, 4), 20);
    // Frame 6 is halfway between keyframes 4 and 8: y runs from the held 20 to 60 and gives 40,
    // while x runs from 30 to 0 and gives 15.
    EXPECT_FLOAT_EQ(seq->GetValue(kPropertyY, 6), 40);
    EXPECT_FLOAT_EQ(seq->GetValue(kPropertyX, 2), 10) << "no tween on keyframe 0: held";
    EXPECT_FLOAT_EQ(seq->GetValue(kPropertyX, 6), 15);
    // Keyframe 0 gets the defaults of what it does not give.
    EXPECT_FLOAT_EQ(seq->GetValue(kPropertyScaleX, 0), 1);
    EXPECT_FLOAT_EQ(seq->GetValue(kPropertyAlpha, 7), 1);
    EXPECT_FLOAT_EQ(seq->GetValue(kPropertySkewX, 7), 0);
    // Past the end there is nothing.
    EXPECT_EQ(seq->GetKeyframeAtOrBefore(9, kPropertyAll), nullptr);
    // The sequence ends at frame 8. A later frame yields a plain 0, not the last value, so callers
    // have to keep the frame in range, as GotoFrame does by clamping.
    EXPECT_FLOAT_EQ(seq->GetValue(kPropertyX, 9), 0);
}

// Without a direction the angle takes the short way round: 350 to 10 is +20, and 0 to 540 is +180
// because whole turns drop out. Direction 1 forces a positive turn, while -1 and 2 force a
// negative one. rotateTimes adds full turns: 0 to 90 with two of them is 90 + 720 = 810, and 90 to
// 0 backwards with one is -90 - 360 = -450.
TEST_F(AnimatorTest, AnglesTurnByDirectionAndWholeTurns) {
    const struct {
        const char* keyframe0;
        float from, to;
        float turn;  // over the whole tween
    } cases[] = {
        {"", 350, 10, 20},
        {"", 10, 350, -20},
        {"", 0, 180, 180},
        {"", 0, 540, 180},
        {"rotateDirection = 1,", 0, 90, 90},
        {"rotateDirection = 1, rotateTimes = 2,", 0, 90, 810},
        {"rotateDirection = 1,", 90, 0, 270},
        {"rotateDirection = -1,", 0, 90, -270},
        {"rotateDirection = 2, rotateTimes = 1,", 90, 0, -450},
    };
    for (const auto& k : cases) {
        for (const char* key : {"skewX", "skewY"}) {
            // Target 7 covers skewX and skewY alike, so the same description serves for both keys.
            const std::string d = std::string("{ keyframes = { { index = 0, ") + k.keyframe0 + key + " = " +
                                  std::to_string(k.from) + ", tweens = { { type = 'SimpleEase', target = 7 } } }, { index = 10, " +
                                  key + " = " + std::to_string(k.to) + " } } }";
            auto seq = Sequence(d);
            const int p = std::string(key) == "skewX" ? kPropertySkewX : kPropertySkewY;
            EXPECT_NEAR(seq->GetValue(p, 5), k.from + k.turn / 2, 1e-3) << d;
            EXPECT_NEAR(seq->GetValue(p, 9), k.from + k.turn * 0.9f, 1e-3) << d;
            // On the end keyframe the value is the one given there, without the added turns: from
            // 350 to 10 the value is 368 at frame 9 and 10 at frame 10.
            EXPECT_FLOAT_EQ(seq->GetValue(p, 10), k.to) << d;
        }
    }
}

TEST_F(AnimatorTest, TweensServeTheirPropertyOrItsGroup) {
    auto table = Table(
        "{ index = 3, tweens = {"
        "  { type = 'SimpleEase', target = 0 }, { type = 'SimpleEase', target = 3 },"
        "  { type = 'SimpleEase', target = 4 }, { type = 'SimpleEase', target = 7 },"
        "  { type = 'SimpleEase', target = 9 }, { type = 'Unknown', target = 10 } } }");
    Keyframe k(*table);
    // Six tweens are described, but the one of unknown type is dropped, so the indices below
    // follow the remaining five.
    ASSERT_EQ(k.GetTweens().size(), 5u);
    const auto& t = k.GetTweens();
    // The tween for all stands first in the list and still loses to the position group. A tween
    // for the property or its group is preferred, and target 0 serves only when there is none.
    EXPECT_EQ(k.GetTween(kPropertyX), t[1].get());
    EXPECT_EQ(k.GetTween(kPropertyY), t[1].get());
    EXPECT_EQ(k.GetTween(kPropertyScaleY), t[2].get());
    EXPECT_EQ(k.GetTween(kPropertySkewX), t[3].get());
    EXPECT_EQ(k.GetTween(kPropertySkewY), t[3].get()) << "the group comes first in the list";
    EXPECT_EQ(k.GetTween(kPropertyAlpha), t[0].get()) << "falls back to the tween for all";
    EXPECT_EQ(k.GetTween(kPropertyColor), t[0].get());
    // A tween for all makes the keyframe take part for every property.
    EXPECT_TRUE(k.HasProperty(kPropertyAlpha));
    // Taking part and having a value are different things: the tween for all makes HasProperty
    // true for alpha although the keyframe gives no alpha of its own.
    EXPECT_FALSE(k.HasValue(kPropertyAlpha));
    EXPECT_EQ(k.index, 3);

    Keyframe plain(*Table("{ index = 2, y = 4, tweens = { { type = 'SimpleEase', target = 9 } } }"));
    EXPECT_EQ(plain.GetTween(kPropertyX), nullptr);
    EXPECT_TRUE(plain.HasProperty(kPropertyY));
    EXPECT_FALSE(plain.HasProperty(kPropertyX));
    EXPECT_FALSE(plain.HasProperty(kPropertyColor));
    EXPECT_TRUE(plain.HasProperty(kPropertyAll));
}

TEST_F(AnimatorTest, BlankKeyframesHideUntilTheNextOne) {
    auto a = Make(
        "{ keyframes = { { index = 0, x = 10, tweens = { { type = 'SimpleEase' } } },"
        "  { index = 3, blank = true }, { index = 6, x = 40, scaleX = 1, scaleY = 1 } } }");
    const bool expected[] = {true, true, true, false, false, false, true};
    for (int f = 0; f <= 6; ++f) {
        // Visibility is first set to the opposite of what is expected, so the check passes only if
        // GotoFrame really sets it.
        sprite->SetVisible(!expected[f]);
        a->GotoFrame(f);
        EXPECT_EQ(sprite->IsVisible(), expected[f]) << f;
    }
    // A tween into a blank keyframe holds its start.
    a->GotoFrame(2);
    EXPECT_FLOAT_EQ(Position().x, 110);
    a->GotoFrame(6);
    EXPECT_FLOAT_EQ(Position().x, 140);
}

TEST_F(AnimatorTest, OnlyValuesBelowMinus99998CountAsMissing) {
    // The limit itself is a valid number: -99998 is kept as y, while -99999 and -99999.5 count as
    // not given. The absent x then falls back to the 5 of keyframe 0.
    auto seq = Sequence("{ keyframes = { { index = 0, x = 5 }, { index = 4, x = -99999, y = -99998, alpha = -99999.5 } } }");
    const Keyframe& k = *seq->GetKeyframes().back();
    EXPECT_FALSE(k.HasValue(kPropertyX));
    EXPECT_FALSE(k.HasValue(kPropertyAlpha));
    ASSERT_TRUE(k.HasValue(kPropertyY));
    EXPECT_FLOAT_EQ(k.GetValue(kPropertyY), -99998);
    EXPECT_FLOAT_EQ(seq->GetValue(kPropertyX, 4), 5);
}

// repeatCount is the number of passes, and 0 repeats without end. After the last pass, autoRewind
// decides whether the animation stops on frame 0 or stays on the last frame. With endless
// repetition it makes no difference, as the last two rows show.
TEST_F(AnimatorTest, RepeatCountAndAutoRewindDecideWherePlayEnds) {
    const struct {
        int repeatCount;
        bool autoRewind;
        std::vector<int> frames;  // after Play, then after each Update
        bool playingAtEnd;
    } cases[] = {
        {1, false, {0, 1, 2, 3, 3, 3}, false},
        {1, true, {0, 1, 2, 3, 0, 0}, false},
        {2, false, {0, 1, 2, 3, 0, 1, 2, 3, 3, 3}, false},
        {2, true, {0, 1, 2, 3, 0, 1, 2, 3, 0, 0}, false},
        {0, false, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0}, true},
        {0, true, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0}, true},
    };
    for (const auto& k : cases) {
        auto a = Make("{ repeatCount = " + std::to_string(k.repeatCount) + ", autoRewind = " +
                      (k.autoRewind ? "true" : "false") + ", keyframes = { { index = 0 }, { index = 3 } } }");
        EXPECT_FALSE(a->IsPlaying());
        // Frame -1 means that no frame has been shown yet; building an animator does not move its
        // target.
        EXPECT_EQ(a->GetCurrentFrame(), -1);
        std::vector<int> frames;
        a->Play();
        frames.push_back(a->GetCurrentFrame());
        while (frames.size() < k.frames.size()) {
            a->Update();
            frames.push_back(a->GetCurrentFrame());
        }
        EXPECT_EQ(frames, k.frames) << k.repeatCount << " " << k.autoRewind;
        EXPECT_EQ(a->IsPlaying(), k.playingAtEnd);
    }
    // Reset shows frame 0 stopped; Stop shows the last frame.
    auto a = Make("{ keyframes = { { index = 0 }, { index = 3 } } }");
    a->Play();
    a->Update();
    a->Reset();
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(a->GetCurrentFrame(), 0);
    // Reset has stopped playback, so an update must not advance the frame.
    a->Update();
    EXPECT_EQ(a->GetCurrentFrame(), 0);
    a->Stop();
    EXPECT_EQ(a->GetCurrentFrame(), 3);
}

TEST_F(AnimatorTest, ACentredTransformationPointStaysPutWhileScalingAndTurning) {
    // Texture drawn from its top-left corner: local bounds (0, 0, 40, 20).
    sprite->params.flags |= TDrawParams::kRegistration;
    sprite->params.matrix.Scale(2);
    // The point is a fraction of the local bounds: 0.5 of 40 by 20 is (20, 10). With the sprite's
    // scale of 2 and position of (100, 50) it lies at (140, 70), and it has to stay there on every
    // frame. At the end the x axis is 2 * 3 = 6 long.
    auto a = Make(
        "{ transformationPoint = { x = 0.5, y = 0.5 }, keyframes = {"
        "  { index = 0, tweens = { { type = 'SimpleEase' } } },"
        "  { index = 10, scaleX = 3, scaleY = 0.5, skewX = 60, skewY = 60 } } }");
    const TVec2 centre(20, 10);
    for (int f = 0; f <= 10; ++f) {
        a->GotoFrame(f);
        const TVec2 p = sprite->params.matrix.TransformPoint(centre);
        EXPECT_NEAR(p.x, 140, 1e-3) << f;
        EXPECT_NEAR(p.y, 70, 1e-3) << f;
    }
    EXPECT_NEAR(std::hypot(sprite->params.matrix[0].x, sprite->params.matrix[0].y), 6, 1e-4);
    EXPECT_NEAR(RowAngle(sprite->params.matrix[0]), 60, 1e-3);
    // Without a transformation point the origin stays put instead.
    sprite->params.matrix = TMat3();
    sprite->params.SetPosition(TVec2(100, 50));
    auto plain = Make("{ keyframes = { { index = 0, scaleX = 3 } } }");
    plain->GotoFrame(0);
    EXPECT_FLOAT_EQ(Position().x, 100);
    // Here the scaling starts from the origin, so the centre moves: 100 + 20 * 3 = 160.
    EXPECT_FLOAT_EQ(sprite->params.matrix.TransformPoint(centre).x, 160);
}

TEST_F(AnimatorTest, PositionMatrixMovesThePath) {
    auto a = Make(
        "{ positionMatrix = { x = 10, y = 20, scaleX = 2, scaleY = 3, rotation = 90 },"
        "  keyframes = { { index = 0, x = 5, y = 1 } } }");
    a->GotoFrame(0);
    // (5, 1) scaled to (10, 3), turned a quarter to (-3, 10), moved by (10, 20).
    EXPECT_NEAR(Position().x, 100 + 7, 1e-4);
    EXPECT_NEAR(Position().y, 50 + 30, 1e-4);
    // Widgets move the animation by changing the matrix.
    a->GetPositionMatrix() = TMat3();
    // Changing the matrix does not move the sprite by itself; the new path shows once a frame is
    // applied again. With the identity, the keyframe's (5, 1) is simply added to (100, 50).
    a->GotoFrame(0);
    EXPECT_NEAR(Position().x, 105, 1e-4);
    EXPECT_NEAR(Position().y, 51, 1e-4);
}

TEST_F(AnimatorTest, ADescriptionWithoutKeyframesShowsTheBaseTransform) {
    sprite->params.matrix.Scale(2, 3);
    sprite->params.matrix.Rotate(0.5f);
    sprite->params.SetPosition(TVec2(7, 8));
    sprite->params.alpha = 0.5f;
    sprite->params.colour = TVec4(0.2f, 0.3f, 0.4f, 0.5f);
    sprite->params.blendMode = -1;
    sprite->SetVisible(false);
    const TMat3 before = sprite->params.matrix;
    // An empty description and a list without a usable keyframe both have to act like a single
    // keyframe 0 made of defaults, which gives a frame count of 1.
    for (const char* d : {"{}", "{ keyframes = { 'not a keyframe' } }"}) {
        auto a = Make(d);
        EXPECT_EQ(a->GetFrameCount(), 1) << d;
        a->GotoFrame(0);
        a->GotoFrame(0);  // built afresh, never compounded
        for (int r = 0; r < 3; ++r) {
            EXPECT_NEAR(sprite->params.matrix[r].x, before[r].x, 1e-5) << d;
            EXPECT_NEAR(sprite->params.matrix[r].y, before[r].y, 1e-5) << d;
        }
        // Alpha is multiplied with the base, so the default of 1 leaves 0.5 in place. Colour,
        // blend mode and visibility are set outright, which is why the sprite's own colour and its
        // hidden state do not survive.
        EXPECT_FLOAT_EQ(sprite->params.alpha, 0.5f);
        EXPECT_TRUE(sprite->IsVisible());
        // Keyframe 0 is white and draws in blend mode 0.
        EXPECT_EQ(sprite->params.colour, TVec4(1, 1, 1, 1));
        EXPECT_EQ(sprite->params.blendMode, 0);
        sprite->params.alpha = 0.5f;
    }
    // So does an animator built over an empty sequence.
    Animator empty(std::make_unique<KeyframeSequence>(), animated.get());
    empty.Play();
    EXPECT_EQ(empty.GetCurrentFrame(), 0);
    EXPECT_NEAR(sprite->params.matrix[2].x, 7, 1e-5);
}

TEST_F(AnimatorTest, KeyframeValuesAreRelativeToTheBoundTransform) {
    sprite->params.matrix.Scale(2, 3);
    sprite->params.matrix.Rotate(30 * 0.017453292f);
    sprite->params.SetPosition(TVec2(100, 50));
    sprite->params.alpha = 0.5f;
    auto a = Make("{ keyframes = { { index = 0, x = 10, scaleX = 2, skewY = 15, alpha = 0.5, blendMode = 2 } } }");
    // Scale and alpha multiply, while angles and positions add: the x axis is 2 * 2 = 4 long,
    // turned 30 + 15 = 45 degrees, alpha is 0.5 * 0.5 = 0.25 and x is 100 + 10.
    a->GotoFrame(0);
    const TMat3& m = sprite->params.matrix;
    EXPECT_NEAR(std::hypot(m[0].x, m[0].y), 4, 1e-4);
    EXPECT_NEAR(std::hypot(m[1].x, m[1].y), 3, 1e-4);
    EXPECT_NEAR(RowAngle(m[0]), 45, 1e-3) << "skewY turns the x axis";
    EXPECT_NEAR(RowAngle(m[1]), 120, 1e-3) << "the y axis keeps its angle";
    EXPECT_FLOAT_EQ(Position().x, 110);
    EXPECT_FLOAT_EQ(sprite->params.alpha, 0.25f);
    EXPECT_EQ(sprite->params.blendMode, 2);

    // The base is what the sprite had when bound; recapturing rebinds.
    sprite->params.matrix = TMat3();
    sprite->params.SetPosition(TVec2(0, 0));
    sprite->params.alpha = 1;
    a->GotoFrame(0);
    EXPECT_FLOAT_EQ(Position().x, 110);
    // GotoFrame has just written its result to the sprite. Without this reset, RecaptureTarget
    // would take the animated transform as the new base and the keyframe would be applied on top
    // of it.
    sprite->params.matrix = TMat3();
    sprite->params.alpha = 1;
    a->RecaptureTarget();
    a->GotoFrame(0);
    EXPECT_FLOAT_EQ(Position().x, 10);
    EXPECT_FLOAT_EQ(sprite->params.alpha, 0.5f);
}

TEST_F(AnimatorTest, ColoursBlendClampedWithAlphaOne) {
    auto a = Make(
        "{ keyframes = {"
        "  { index = 0, color = { red = 1, green = 0, blue = 0.5 },"
        "    tweens = { { type = 'FunctionEase', target = 11, functionName = 'Back', easingMethod = 'easeOut' } } },"
        "  { index = 10, color = { red = 0, green = 1 } } } }");
    a->GotoFrame(9);  // Back overshoots past the end colour here
    // Blue runs from 0.5 to the default 1 and overshoots too.
    EXPECT_EQ(sprite->params.colour, TVec4(0, 1, 1, 1));

    auto linear = Make(
        "{ keyframes = {"
        "  { index = 0, color = { red = 1, green = 0, blue = 0 }, tweens = { { type = 'SimpleEase', target = 11 } } },"
        "  { index = 4, x = 3 },"
        "  { index = 10, color = { red = 0, green = 1, blue = 0 } } } }");
    // Keyframe 4 gives neither a colour nor a tween and is passed over for colour. The blend
    // therefore spans frames 0 to 10, and frame 5 is exactly half.
    linear->GotoFrame(5);
    EXPECT_EQ(sprite->params.colour, TVec4(0.5f, 0.5f, 0, 1));
    linear->GotoFrame(10);
    EXPECT_EQ(sprite->params.colour, TVec4(0, 1, 0, 1));
}

TEST_F(AnimatorTest, OrientToPathTurnsAlongTheMotion) {
    auto a = Make(
        "{ orientToPath = true, keyframes = {"
        "  { index = 0, x = 0, y = 0, skewX = 80, tweens = { { type = 'SimpleEase' } } },"
        "  { index = 4, x = 40, y = 40, tweens = { { type = 'SimpleEase' } } }, { index = 8, x = 40, y = 0 } } }");
    // The step from (0, 0) to (40, 40) points at 45 degrees. The direction of motion replaces the
    // keyframe's own skewX of 80, and both axes turn together.
    for (int f : {0, 3}) {
        a->GotoFrame(f);
        EXPECT_NEAR(RowAngle(sprite->params.matrix[0]), 45, 1e-3) << f;
        EXPECT_NEAR(RowAngle(sprite->params.matrix[1]), 135, 1e-3) << f << ": the y axis turns with it";
    }
    a->GotoFrame(5);
    EXPECT_NEAR(RowAngle(sprite->params.matrix[0]), -90, 1e-3);
    // The last frame keeps the direction of the step into it.
    a->GotoFrame(8);
    EXPECT_NEAR(RowAngle(sprite->params.matrix[0]), -90, 1e-3);
}

TEST_F(AnimatorTest, AFirstKeyframeAfterFrameZeroShowsItselfUntilItsFrame) {
    // Nothing comes before keyframe 5: its missing values are the defaults,
    // not a search before the start that never ends.
    auto a = Make(
        "{ keyframes = { { index = 5, x = 10, tweens = { { type = 'FunctionEase' } } },"
        "  { index = 10, x = 20, y = 30 } } }");
    EXPECT_EQ(a->GetFrameCount(), 11);
    a->GotoFrame(2);
    EXPECT_FLOAT_EQ(Position().x, 110);
    EXPECT_FLOAT_EQ(Position().y, 50);
    EXPECT_NEAR(sprite->params.matrix[0].x, 1, 1e-6) << "scale 1, not 0";
    EXPECT_TRUE(std::isfinite(sprite->params.matrix[2].x));
    // Two of the five frames from keyframe 5 to 10 give a share of 0.4: x is 10 + 4 and y is 0 +
    // 12, each added to the sprite's start.
    a->GotoFrame(7);
    EXPECT_FLOAT_EQ(Position().x, 114);
    EXPECT_FLOAT_EQ(Position().y, 62);
}

TEST_F(AnimatorTest, KeyframesKeepTheFirstOfAFrameAndTheirLabels) {
    auto seq = Sequence(
        "{ keyframes = { { index = 4, x = 1, label = 'end' }, { index = 0, label = 'start' },"
        "  { index = 4, x = 2, label = 'dropped' }, { index = 2, label = '' }, 7 } }");
    // Of the two keyframes for frame 4 the first one listed wins, and the dropped one takes its
    // label with it. The number 7 is not a table and is skipped, and the empty label is not
    // stored, so three keyframes and two labels remain, sorted by frame.
    ASSERT_EQ(seq->GetKeyframes().size(), 3u);
    EXPECT_EQ(seq->GetKeyframes()[0]->index, 0);
    EXPECT_FLOAT_EQ(seq->GetValue(kPropertyX, 4), 1);
    ASSERT_EQ(seq->GetLabels().size(), 2u);
    EXPECT_STREQ(seq->GetLabels().at(0).CStr(), "start");
    EXPECT_STREQ(seq->GetLabels().at(4).CStr(), "end");
}

TEST_F(AnimatorTest, OutlandishNumbersStayInsideTheIntRange) {
    auto a = Make(
        "{ repeatCount = 1e20, keyframes = {"
        "  { index = 0, skewX = 0, rotateDirection = 1, rotateTimes = 1e12,"
        "    tweens = { { type = 'SimpleEase', target = -1e15 }, { type = 'SimpleEase', target = 0/0 } } },"
        "  { index = 1e12, skewX = 5 }, { index = -1e12, x = 3 } } }");
    EXPECT_EQ(a->GetRepeatCount(), INT_MAX);
    // Keyframe indices are limited to 2^29 on either side of zero, which leaves room to add one
    // for the count, or to subtract two indices, without overflowing an int.
    EXPECT_EQ(a->GetFrameCount(), (1 << 29) + 1);
    EXPECT_EQ(a->GetSequence().GetKeyframes().front()->index, -(1 << 29));
    a->GotoFrame(INT_MAX);
    EXPECT_EQ(a->GetCurrentFrame(), 1 << 29);
    a->GotoFrame(1000);
    // A huge number of turns and a tween target that is not a number must still give a finite
    // matrix.
    EXPECT_TRUE(std::isfinite(sprite->params.matrix[0].x));
    EXPECT_TRUE(sprite->IsVisible());
}

// With nothing to draw on, playback calls return without effect and the frame stays at -1. This
// holds for a null target and for an adapter around a null sprite; the animator can still be given
// a real target later and played from frame 0.
TEST_F(AnimatorTest, WithoutSomethingToAnimateFramesChangeNothing) {
    auto unbound = std::make_unique<Animator>(Table("{ keyframes = { { index = 0 }, { index = 3 } } }").get(), nullptr);
    unbound->GotoFrame(2);
    unbound->Play();
    unbound->Update();
    unbound->Stop();
    EXPECT_EQ(unbound->GetCurrentFrame(), -1);
    EXPECT_EQ(unbound->GetTarget(), nullptr);

    // A widget with animation keys and no image: an adapter without sprite.
    AnimatedTSprite empty(nullptr);
    Animator a(Table("{ keyframes = { { index = 0, x = 4 }, { index = 3 } } }").get(), &empty);
    a.GotoFrame(2);
    a.Play();
    a.Update();
    a.Reset();
    EXPECT_EQ(a.GetCurrentFrame(), -1);
    // Bound later, it plays.
    a.SetTarget(animated.get());
    a.Play();
    EXPECT_EQ(a.GetCurrentFrame(), 0);
    EXPECT_FLOAT_EQ(Position().x, 104);
}

TEST_F(AnimatorTest, LocalBoundsIgnoreTheSpritesOwnMatrix) {
    sprite->params.matrix.Scale(3);
    sprite->params.SetPosition(TVec2(500, 400));
    const TMat3 before = sprite->params.matrix;
    // The texture is 40 by 20 and drawn around its centre, hence -20 to 20 and -10 to 10. Neither
    // the scale of 3 nor the position enters the result, and the next check makes sure that the
    // sprite's matrix is the same after the call.
    EXPECT_EQ(animated->GetLocalBounds(), TRect(-20, -10, 20, 10));
    EXPECT_EQ(sprite->params.matrix, before);
    EXPECT_EQ(AnimatedTSprite(nullptr).GetLocalBounds(), TRect());
}

}  // namespace
