// The gliding bar, the level's goal bars with their marks, and the clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/TClock.h"
#include "game/core/entities/TopModalClock.h"
#include "game/core/object/BaseGame.h"
#include "game/spa/hud/AnalogClock.h"
#include "game/spa/hud/AnimatedProgressBar.h"
#include "game/spa/hud/ScoreBar.h"
#include "graphics/TSprite.h"
#include "support/FakeSpaHost.h"
#include "support/FakeTimer.h"
#include "support/TexturePixels.h"
#include "support/WindowTestSupport.h"
#include "tests/game/core/activities/ActivityTestSupport.h"

using QVR::Core::Entity;
using QVR::Core::ProgressBar;
using QVR::Tovereld2::AnalogClock;
using QVR::Tovereld2::AnimatedProgressBar;
using QVR::Tovereld2::ScoreBar;
using spatest::Lines;

namespace {

// Drives the HUD's progress bars and clock through simulated time and checks fractions, layout,
// sounds, bursts and rotation. Nothing moves by itself: a test steps the fake timer and then
// updates the object, so each result belongs to an exact millisecond. Pictures come from the fake
// host's textures or from a store of pictures by name, and Solid makes those for which only the
// size matters. The host also records sounds and bursts as text lines; Take hands them over and
// empties the record, so a later Take shows only what is new.
std::shared_ptr<TTexture> Solid(int w, int h) { return texpx::Make(w, h, 0xFF40A040u); }

// ---- AnimatedProgressBar

TEST(AnimatedProgressBarTest, GlidesWithQuadraticEaseOutOver450Ms) {
    FakeTimer timer;
    // With a start other than zero, the table below holds only if the glide counts from
    // StartAnimation and not from the timer's origin.
    timer.Set(5000);
    AnimatedProgressBar bar(nullptr, Solid(100, 10), ProgressBar::kFromLeft,
                            QVR::Core::Tweening::FindEasingFunction("Quadratic::easeOut"));
    bar.SetTarget(1.0f);
    EXPECT_EQ(bar.GetFraction(), 0.0f) << "SetTarget alone does not glide";
    bar.StartAnimation();
    // `at` is the time since StartAnimation, and e in the table is at / 450. The eased value is 1
    // - (1 - e) x (1 - e).
    struct Step {
        unsigned at;
        float fraction;
        bool animating;
    } steps[] = {
        {0, 0.0f, true},
        {225, 0.75f, true},  // e = 0.5: 1 - 0.5 x 0.5
        {450, 1.0f, true},   // the end value; still gliding until past the duration
        {451, 1.0f, false},
        {2000, 1.0f, false},
    };
    for (const Step& s : steps) {
        timer.Set(5000 + s.at);
        bar.Update();
        EXPECT_FLOAT_EQ(bar.GetFraction(), s.fraction) << s.at << " ms";
        EXPECT_EQ(bar.IsAnimating(), s.animating) << s.at << " ms";
    }

    // From a partial fill the glide starts where the bar stands.
    bar.SetTarget(0.5f);
    bar.StartAnimation();
    timer.Advance(225);
    bar.Update();
    // Half the time is 0.75 of the way with this easing: 1 - 0.5 x 0.75 = 0.625.
    EXPECT_FLOAT_EQ(bar.GetFraction(), 0.625f);
}

TEST(AnimatedProgressBarTest, TargetsClampAndEqualTargetsDoNotGlide) {
    FakeTimer timer;
    AnimatedProgressBar bar(nullptr, Solid(100, 10), ProgressBar::kFromLeft, nullptr);
    // NaN compares false with both bounds, so an ordinary clamp could let it through; the bar has
    // to turn it into 0.
    struct {
        float in, target;
    } cases[] = {{1.5f, 1}, {-2, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}, {0.25f, 0.25f}};
    for (auto c : cases) {
        bar.SetTarget(c.in);
        EXPECT_EQ(bar.GetTarget(), c.target) << c.in;
    }
    // The targets above were only set, never glided to, so the fraction is still 0 and equals this
    // target.
    bar.SetTarget(0);
    bar.StartAnimation();
    EXPECT_FALSE(bar.IsAnimating()) << "already there";

    bar.SetTarget(0.6f);
    bar.StartAnimation();
    EXPECT_TRUE(bar.IsAnimating());
    // Jumps to the target with no timer step and no Update, from 0 straight to 0.6.
    bar.FinishAnimation();
    EXPECT_FALSE(bar.IsAnimating());
    EXPECT_FLOAT_EQ(bar.GetFraction(), 0.6f);

    // A null easing function glides linearly.
    bar.SetTarget(1.0f);
    bar.StartAnimation();
    timer.Advance(225);
    bar.Update();
    // 0.6 + 0.4 x 0.5 = 0.8; the quadratic ease-out would stand at 0.9 here.
    EXPECT_FLOAT_EQ(bar.GetFraction(), 0.8f);
}

// ---- ScoreBar

class ScoreBarTest : public ::testing::Test {
protected:
    ScoreBarTest() {
        // Bars 100, 80 and 60 wide (the activity's); marks 20, 30 and 24
        // wide (loaded by name).
        host.textures["bar1"] = Solid(100, 12);
        host.textures["bar2"] = Solid(80, 12);
        host.textures["bar3"] = Solid(60, 12);
        pictures.Add("hudtest/mark1", 20, 20);
        pictures.Add("hudtest/mark2", 30, 28);
        pictures.Add("hudtest/mark3", 24, 20);
        pictures.Add(ScoreBar::kGoalMarker, 16, 10);
        timer.Set(10000);
    }

    // Two segments: the empty names and the false at the end leave out the third, so GetBar(3) and
    // GetMark(3) are null. The position off the origin makes the bar's own offset visible in the
    // burst coordinates.
    std::unique_ptr<ScoreBar> MoneyBar() {
        auto bar = std::make_unique<ScoreBar>("bar1", "hudtest/mark1", "bar2", "hudtest/mark2", true, "", "", false);
        bar->SetPosition(TVec3(300, 40, 1));
        return bar;
    }
    // All three segments, left at the origin, so that burst coordinates equal the local ones.
    std::unique_ptr<ScoreBar> GreenBar() {
        return std::make_unique<ScoreBar>("bar1", "hudtest/mark1", "bar2", "hudtest/mark2", true, "bar3",
                                          "hudtest/mark3", true);
    }

    // `count` frames, the timer stepping `ms` before each.
    void Frames(ScoreBar& bar, int count, unsigned ms = 50) {
        // The timer has to step before the update, or the frame would see the old time. At 50 ms a
        // frame, the ninth lands exactly on the 450 ms of a glide and the tenth is the first one
        // past it.
        for (int i = 0; i < count; ++i) {
            timer.Advance(ms);
            bar.UpdateTree();
        }
    }

    FakeTimer timer;
    spatest::MemoryPictures pictures;
    spatest::FakeSpaHost host;
};

TEST_F(ScoreBarTest, LayoutPutsEachMarkAfterItsBar) {
    struct Placed {
        Entity* entity;
        TVec2 at;
    };
    auto money = MoneyBar();
    auto green = GreenBar();
    // Positions are relative to the ScoreBar, so the money bar's own (300, 40) does not show. Each
    // x is the sum of the widths before it: bar 1 gives 100, mark 1 makes it 120, bar 2 makes it
    // 200, and bar 3 ends at 230 + 60 = 290.
    const Placed placed[] = {
        {money->GetBar(1), {0, 0}},
        {money->GetMark(1), {100, -4}},
        {money->GetBar(2), {120, 0}},
        {money->GetMark(2), {200, -8}},  // the last mark of a two-segment bar sits higher
        {green->GetMark(2), {200, -4}},
        {green->GetBar(3), {230, 0}},    // 100 + 20 + 80 + 30
        {green->GetMark(3), {290, -4}},
    };
    for (const Placed& p : placed) {
        ASSERT_TRUE(p.entity);
        const TVec3 at = p.entity->GetPosition();
        EXPECT_EQ(TVec2(at.x, at.y), p.at) << p.at.x << "," << p.at.y;
    }
    EXPECT_FALSE(money->GetBar(3));
    EXPECT_FALSE(money->GetMark(3));
    // Children in order: the bars, then the marks.
    EXPECT_EQ(green->GetChild(0), green->GetBar(1));
    EXPECT_EQ(green->GetChild(2), green->GetBar(3));
    EXPECT_EQ(green->GetChild(3), green->GetMark(1));
    EXPECT_EQ(green->GetChildCount(), 6u);
    for (int k = 1; k <= 3; ++k) EXPECT_FALSE(green->GetMark(k)->IsSpriteVisible()) << "mark " << k;
    EXPECT_STREQ(green->GetClassName(), "ScoreBar");
}

TEST_F(ScoreBarTest, FirstTargetFillsThenShowsTheMarkWithStarsAndSoundOnce) {
    auto bar = MoneyBar();
    // More than the goal: the bar clamps 1.5 to 1, and the mark has to appear as it would for
    // exactly 1.
    bar->SetFirstTarget(1.5f);
    Frames(*bar, 9);  // 450 ms: full, still gliding
    EXPECT_FLOAT_EQ(bar->GetBar(1)->GetFraction(), 1.0f);
    EXPECT_FALSE(bar->GetMark(1)->IsSpriteVisible()) << "not while the bar glides";
    EXPECT_TRUE(host.Take().empty());

    // Within a frame the parent looks at its bars before they update, so it acts on the end of a
    // glide one frame later.
    Frames(*bar, 1);  // the glide ends in this frame's bar update
    Frames(*bar, 1);  // the next frame sees a full, still bar
    EXPECT_TRUE(bar->GetMark(1)->IsSpriteVisible());
    // x = mark x 100 + bar x 300 + half the mark's 20; y = the bar's.
    EXPECT_EQ(host.Take(), (Lines{"sound audio/sfx/core/core_target.ogg",
                                  "particles common/gui/stars_particles.lua at 410,40"}));
    Frames(*bar, 20);
    EXPECT_TRUE(host.Take().empty()) << "once";
    EXPECT_FALSE(bar->GetMark(2)->IsSpriteVisible());
}

TEST_F(ScoreBarTest, SecondBarWaitsForTheFirst) {
    auto bar = MoneyBar();
    bar->SetFirstTarget(1.0f);
    Frames(*bar, 2);
    // Set at 100 ms, in the middle of bar 1's glide; at 350 ms it still has to be pending.
    bar->SetSecondTarget(0.5f);
    Frames(*bar, 5);
    EXPECT_TRUE(bar->GetBar(1)->IsAnimating());
    EXPECT_FALSE(bar->GetBar(2)->IsAnimating()) << "waits while bar 1 glides";
    EXPECT_EQ(bar->GetBar(2)->GetFraction(), 0.0f);

    Frames(*bar, 3);  // 500 ms: bar 1 stops in this frame
    EXPECT_FALSE(bar->GetBar(1)->IsAnimating());
    EXPECT_FALSE(bar->GetBar(2)->IsAnimating());
    Frames(*bar, 1);  // the first frame after it stopped
    EXPECT_TRUE(bar->GetBar(2)->IsAnimating());
    // Bar 2 started at 550 ms, so ten more frames bring it to 500 ms of its glide, past the end.
    Frames(*bar, 10);
    EXPECT_FLOAT_EQ(bar->GetBar(2)->GetFraction(), 0.5f);
    EXPECT_FALSE(bar->GetMark(2)->IsSpriteVisible()) << "half full";

    bar->SetSecondTarget(1.0f);
    // A glide takes 450 ms whatever the distance. Twelve frames leave room for the frame that ends
    // it and the one that shows the mark.
    Frames(*bar, 12);
    EXPECT_TRUE(bar->GetMark(2)->IsSpriteVisible());
    // Nothing was taken earlier, so the lines also hold bar 1's sound and burst; that is why only
    // the expert sound is counted.
    const Lines sounds = host.Take();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sound audio/sfx/core/core_expert.ogg"), 1);
}

TEST_F(ScoreBarTest, GreenBarChainsTheThirdAndUsesItsOwnBurst) {
    auto bar = GreenBar();
    bar->SetParticleScript("common/gui/hojas_particles.lua");
    // Replaces the sound of marks 2 and 3 only; mark 1 keeps core_target.ogg, as the expected
    // lines show.
    bar->SetGoalSound("audio/sfx/core/expert_green_points.ogg");
    bar->SetFirstTarget(1);
    bar->SetSecondTarget(1);
    bar->SetThirdTarget(1);
    // Bar 1 stops at 500 ms and bar 2 starts in the frame at 550 ms, although all three targets
    // were set together.
    Frames(*bar, 11);
    EXPECT_FALSE(bar->GetBar(3)->IsAnimating()) << "bar 2 glides now";
    EXPECT_TRUE(bar->GetBar(2)->IsAnimating());
    // Bar 2 stops at 1050 ms, bar 3 glides from 1100 to 1600 and its mark follows at 1650, within
    // the 2050 ms reached here.
    Frames(*bar, 30);
    for (int k = 1; k <= 3; ++k) EXPECT_TRUE(bar->GetMark(k)->IsSpriteVisible()) << "mark " << k;
    // Each burst sits at its mark's x plus half the mark's width: 100 + 10, 200 + 15 and 290 + 12.
    EXPECT_EQ(host.Take(), (Lines{"sound audio/sfx/core/core_target.ogg",
                                  "particles common/gui/hojas_particles.lua at 110,0",
                                  "sound audio/sfx/core/expert_green_points.ogg",
                                  "particles common/gui/hojas_particles.lua at 215,0",
                                  "sound audio/sfx/core/expert_green_points.ogg",
                                  "particles common/gui/hojas_particles.lua at 302,0"}));
}

TEST_F(ScoreBarTest, ResetEmptiesAtOnceAndARefillSoundsAgain) {
    auto bar = MoneyBar();
    bar->SetFirstTarget(1);
    Frames(*bar, 12);
    ASSERT_TRUE(bar->GetMark(1)->IsSpriteVisible());
    // Drops the first fill's lines, so that the checks below hear only what happens after Reset.
    host.Take();

    bar->Reset();
    EXPECT_EQ(bar->GetBar(1)->GetFraction(), 0.0f);
    EXPECT_FALSE(bar->GetBar(1)->IsAnimating());
    EXPECT_FALSE(bar->GetMark(1)->IsSpriteVisible());
    // A target left over from before Reset would start a new glide in these frames.
    Frames(*bar, 3);
    EXPECT_TRUE(host.Take().empty());

    bar->SetFirstTarget(1);
    Frames(*bar, 12);
    EXPECT_TRUE(bar->GetMark(1)->IsSpriteVisible());
    EXPECT_EQ(host.Take().front(), "sound audio/sfx/core/core_target.ogg");
}

TEST_F(ScoreBarTest, MoneyBarNeverReachesAThirdSegment) {
    auto bar = MoneyBar();
    bar->SetThirdTarget(1);  // no bar 3: nothing happens
    bar->SetFirstTarget(1);
    bar->SetSecondTarget(1);
    // 1500 ms are enough for both glides, since mark 2 is due at 1100 ms.
    Frames(*bar, 30);
    EXPECT_EQ(bar->GetChildCount(), 4u);
    EXPECT_EQ(host.Take().size(), 4u) << "two marks, two bursts";
}

TEST_F(ScoreBarTest, GoalMarkerSitsOverItsMark) {
    auto bar = GreenBar();
    // This index counts marks from 0, while GetMark counts from 1. The marker is shifted by half
    // its own picture, right and up: 200 + 8 = 208 and -4 - 5 = -9. The mark's width plays no
    // part.
    bar->AddGoalMarker(1);  // over mark 2 at (200, -4), picture 16 x 10
    bar->AddGoalMarker(7);  // out of range: at the origin
    ASSERT_EQ(bar->GetChildCount(), 8u);
    // Markers are appended behind the three bars and three marks, so they are children 6 and 7 in
    // the order of the calls.
    const TVec3 over = bar->GetChild(6)->GetPosition();
    EXPECT_EQ(TVec2(over.x, over.y), TVec2(208, -9));
    const TVec3 origin = bar->GetChild(7)->GetPosition();
    EXPECT_EQ(TVec2(origin.x, origin.y), TVec2(8, -5));
    ASSERT_TRUE(bar->GetChild(6)->GetSprite()->GetTexture());
}

TEST_F(ScoreBarTest, MissingPicturesLeaveEmptySegments) {
    ScoreBar bar("nobar", "hudtest/nomark", "", "", false, "", "", false);
    EXPECT_FALSE(bar.GetBar(1)->GetBarSprite()->GetTexture());
    EXPECT_FALSE(bar.GetMark(1)->GetSprite()->GetTexture());
    // A bar without a texture has no width, so its mark moves to x 0.
    EXPECT_EQ(bar.GetMark(1)->GetPosition().x, 0.0f);
    bar.SetFirstTarget(1);
    Frames(bar, 12);
    // The glide and the mark's visibility do not depend on pictures, so an empty segment still
    // reaches its goal.
    EXPECT_TRUE(bar.GetMark(1)->IsSpriteVisible());
}

// ---- AnalogClock

class AnalogClockTest : public WindowTest {
protected:
    AnalogClockTest() {
        host.textures[AnalogClock::kHandTexture] = Solid(6, 40);
        QVR::Core::GetTopModalClock()->Start();
    }
    // The hand's angle from its x axis.
    static float Angle(const AnalogClock& clock) {
        // The first row is the turned x axis. atan2 stays between -pi and pi, so a full turn reads
        // as about 0 again and an angle past half a turn is negative.
        const TMat3& m = clock.GetHand()->params.matrix;
        return std::atan2(m[0].y, m[0].x);
    }

    spatest::FakeSpaHost host;
};

TEST_F(AnalogClockTest, TurnsOneStepPerTickOfMoreThanASecond) {
    AnalogClock clock("", AnalogClock::kHandTexture, 75);
    ASSERT_TRUE(clock.GetHand());
    // One full turn spread over the duration: 2 pi / 75 is about 0.0838 radians a tick.
    EXPECT_FLOAT_EQ(clock.GetStep(), 6.2831855f / 75);
    // The hand's picture is 6 x 40, so half its width and its full height give (3, 40).
    EXPECT_EQ(clock.GetHand()->params.offset, TVec2(3, 40)) << "turns about the middle of its bottom edge";
    EXPECT_TRUE(clock.GetHand()->params.flags & TDrawParams::kRegistration);
    EXPECT_EQ(clock.GetHand()->GetParent(), clock.GetSprite().get());

    clock.Update();
    timer.Advance(2000);
    clock.Update();
    EXPECT_EQ(Angle(clock), 0.0f) << "stopped clocks stand still";

    clock.Start();
    // Start does not reset the time of the last tick, so the 2000 ms spent stopped bring a tick at
    // once. It is a single step, not one for each second gone by.
    clock.Update();  // more than a second since it was made
    EXPECT_NEAR(Angle(clock), clock.GetStep(), 1e-6);
    timer.Advance(1000);
    clock.Update();
    EXPECT_NEAR(Angle(clock), clock.GetStep(), 1e-6) << "exactly a second is no tick";
    timer.Advance(1);
    clock.Update();
    EXPECT_NEAR(Angle(clock), 2 * clock.GetStep(), 1e-6);

    // A full turn takes 75 ticks of 1001 ms.
    for (int i = 2; i < 75; ++i) {
        timer.Advance(1001);
        clock.Update();
    }
    // The tolerance is wider than above, as the rounding of 75 small turns may add up.
    EXPECT_NEAR(Angle(clock), 0.0f, 1e-4);

    clock.Stop();
    EXPECT_FALSE(clock.IsRunning());
    // An exact zero: Stop puts the hand back instead of leaving it where the turns brought it.
    EXPECT_EQ(Angle(clock), 0.0f);
}

TEST_F(AnalogClockTest, ActivityClocksAreAnalogClocks) {
    std::unique_ptr<QVR::Core::ClockWidget> clock(
        QVR::Core::ClockWidget::Create("", AnalogClock::kHandTexture, 30));
    ASSERT_TRUE(clock);
    // Has to come before the cast below, since static_cast does not check the class.
    ASSERT_TRUE(clock->IsA(AnalogClock::ClassId()));
    auto& analog = static_cast<AnalogClock&>(*clock);
    EXPECT_FLOAT_EQ(analog.GetStep(), 6.2831855f / 30);
    clock->Start();
    EXPECT_TRUE(analog.IsRunning());
    clock->Stop();
    EXPECT_FALSE(analog.IsRunning());
}

TEST_F(AnalogClockTest, RestartOnlyActsOnARunningClock) {
    AnalogClock clock("", AnalogClock::kHandTexture, 10);
    clock.Restart();
    EXPECT_FALSE(clock.IsRunning()) << "a stopped clock stays stopped";

    clock.Start();
    timer.Advance(1500);
    clock.Update();
    EXPECT_NE(Angle(clock), 0.0f);
    timer.Advance(900);
    // Turns the hand back and also moves the time from which the next tick counts; the checks
    // below test the two effects separately.
    clock.Restart();
    EXPECT_TRUE(clock.IsRunning());
    EXPECT_EQ(Angle(clock), 0.0f);
    timer.Advance(600);  // 1500 since the last tick, 600 since the restart
    clock.Update();
    EXPECT_EQ(Angle(clock), 0.0f) << "the next tick counts from the restart";
}

TEST_F(AnalogClockTest, DurationZeroStaysStillAndMissingPicturesGiveNoHand) {
    AnalogClock still("", AnalogClock::kHandTexture, 0);
    EXPECT_EQ(still.GetStep(), 0.0f);
    still.Start();
    timer.Advance(5000);
    still.Update();
    // Dividing by a duration of 0 would give an infinite step and NaN in the matrix; the step of 0
    // keeps it finite.
    EXPECT_TRUE(std::isfinite(still.GetHand()->params.matrix[0].x));
    EXPECT_EQ(Angle(still), 0.0f);

    host.textures["face"] = Solid(50, 50);
    // The face has to show without its hand; GetHand is then null, and Update has to skip the
    // turn.
    AnalogClock bare("face", "nohand", 75);
    EXPECT_FALSE(bare.GetHand());
    EXPECT_EQ(bare.GetSprite()->GetTexture(), host.textures["face"]);
    bare.Start();
    timer.Advance(5000);
    bare.Update();  // nothing to turn
}

// A minigame has no spa level: its clock's pictures are its own, from the
// game's current activity.
TEST_F(AnalogClockTest, OutsideTheSpaLevelThePicturesAreTheCurrentActivitys) {
    // With no spa host set, the clock has to find its pictures through the game's current
    // activity, so the activity is pushed with its map before the clock is made.
    QVR::Tovereld2::SpaHost::Set(nullptr);
    QVR::Core::BaseGame* game = QVR::Core::BaseGame::Create();
    // The activity gets this map by address. It stays valid long enough because Destroy runs while
    // the map is still in scope.
    TAssetMap pictures;
    const std::shared_ptr<TTexture> hand = Solid(6, 30), face = Solid(80, 80);
    pictures.AddAsset(AnalogClock::kHandTexture, hand);
    pictures.AddAsset("dial", face);
    auto* minigame = new activitytest::TestActivity();  // the activity manager deletes it
    minigame->SetAssetMap(&pictures);
    game->GetActivityManager().PushActivity(minigame);

    AnalogClock clock("dial", AnalogClock::kHandTexture, 75);
    ASSERT_TRUE(clock.GetHand());
    EXPECT_EQ(clock.GetHand()->GetTexture(), hand);
    EXPECT_EQ(clock.GetSprite()->GetTexture(), face);
    EXPECT_FALSE(AnalogClock("dial", "nohand", 75).GetHand());
    QVR::Core::BaseGame::Destroy();
}

}  // namespace
