// The green points bar as the shipped HUD puts it up: in its frame (the
// green container), beside the box of the green level reached.

#include <gtest/gtest.h>

#include <string>

#include "game/spa/hud/AnimatedProgressBar.h"
#include "game/spa/hud/ScoreBar.h"
#include "game/spa/level/BaseLevel.h"
#include "graphics/TRenderer.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "support/HeadlessGame.h"
#include "support/ScriptedPlayer.h"

using QVR::Tovereld2::BaseLevel;

namespace {

class GreenBarFrameTest : public headless::HeadlessGame {
protected:
    // The harness's renderer starts without a clip rectangle, so its frames
    // draw no window; here they draw the screen, as the program's do (a bar
    // shows its fill as it is drawn).
    GreenBarFrameTest() { TRenderer::GetInstance()->PushClipRect(TRect(0, 0, 1024, 768)); }

    // The first city's second day (its first with a green target), played
    // until the day's message is gone.
    void PlayTheSecondDay(headless::ScriptedPlayer& player) {
        ASSERT_TRUE(StartSublevel("demo_spa", 1)) << log.Text();
        ASSERT_TRUE(player.PlayUntil(
            [&] { return Level() && game->GetCurrentActivity() == Level() && Level()->IsPlayStarted() && GameOnTop(); },
            2000))
            << log.Text();
    }

    // The HUD piece showing that picture, or null.
    QVR::Core::Entity* HudPiece(BaseLevel& level, const char* texture) {
        const std::shared_ptr<TTexture> picture = TTexture::Get(texture);
        QVR::Core::Entity* hud = level.GetHudLayer();
        for (unsigned i = 0; picture && i < hud->GetChildCount(); ++i) {
            QVR::Core::Entity* piece = hud->GetChild(i);
            if (piece->GetSprite() && piece->GetSprite()->GetTexture() == picture) return piece;
        }
        return nullptr;
    }
    // Where an entity's sprite and its child sprites draw.
    static TRect Drawn(const QVR::Core::Entity& entity) {
        return entity.GetSprite()->GetBounds(entity.GetParentWorldTransform(), -1);
    }
    static bool Inside(const TRect& r, const TRect& frame) {
        return r.left >= frame.left && r.right <= frame.right && r.top >= frame.top && r.bottom <= frame.bottom;
    }
    static std::string Text(const TRect& r) {
        return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ") - (" + std::to_string(r.right) +
               ", " + std::to_string(r.bottom) + ")";
    }
};

// At every total, from none over each threshold to past the last, each
// segment's drawn bar and its mark, once shown, stay inside the frame.
TEST_F(GreenBarFrameTest, EverySegmentStaysInsideTheFrameAtEveryTotal) {
    headless::ScriptedPlayer player(*this, headless::ScriptedPlayer::Style::kSlow);
    ASSERT_NO_FATAL_FAILURE(PlayTheSecondDay(player));
    BaseLevel& level = *Level();
    QVR::Tovereld2::ScoreBar* bar = level.GetGreenBar();
    QVR::Core::Entity* frame = HudPiece(level, "common/gui/green_bar");
    ASSERT_TRUE(bar && frame);
    const TRect frameRect = Drawn(*frame);

    const auto& t = level.GetSettings().greenThresholds;
    const float t1 = static_cast<float>(t.t1), t2 = static_cast<float>(t.t2), t3 = static_cast<float>(t.t3);
    ASSERT_LT(0.0f, t1);
    for (const float total : {0.0f, t1 / 2, t1, (t1 + t2) / 2, t2, (t2 + t3) / 2, t3, t3 * 1.5f}) {
        SCOPED_TRACE("green points " + std::to_string(total));
        level.AddGreenPoints(total - level.GetGreenPoints());
        // The segments glide one after the other; a bar refreshes as it is drawn.
        for (int i = 0; i < 120; ++i) player.Step();
        for (int k = 1; k <= 3; ++k) {
            const TRect drawn = Drawn(*bar->GetBar(k));
            EXPECT_TRUE(Inside(drawn, frameRect))
                << "bar " << k << " at " << Text(drawn) << ", the frame " << Text(frameRect);
            QVR::Core::Entity* mark = bar->GetMark(k);
            if (mark->IsSpriteVisible()) {
                EXPECT_TRUE(Inside(Drawn(*mark), frameRect))
                    << "mark " << k << " at " << Text(Drawn(*mark)) << ", the frame " << Text(frameRect);
            }
        }
    }
    // The last segment was seen full, with its mark.
    EXPECT_EQ(bar->GetBar(3)->GetFraction(), 1.0f);
    EXPECT_GT(Drawn(*bar->GetBar(3)).right - Drawn(*bar->GetBar(3)).left, 0);
    EXPECT_TRUE(bar->GetMark(3)->IsSpriteVisible());
}

// A service that carries the total past one threshold or two at once fills
// every segment below the one filling, from a part-full first segment or
// from an empty bar after a retry, and shows their marks.
TEST_F(GreenBarFrameTest, AJumpPastThresholdsFillsEverySegmentBelowTheOneFilling) {
    headless::ScriptedPlayer player(*this, headless::ScriptedPlayer::Style::kSlow);
    ASSERT_NO_FATAL_FAILURE(PlayTheSecondDay(player));
    BaseLevel& level = *Level();
    QVR::Tovereld2::ScoreBar* bar = level.GetGreenBar();
    ASSERT_NE(bar, nullptr);
    const auto& t = level.GetSettings().greenThresholds;
    const float t1 = static_cast<float>(t.t1), t2 = static_cast<float>(t.t2), t3 = static_cast<float>(t.t3);
    ASSERT_LT(t1, t2);
    ASSERT_LT(t2, t3);

    struct Step {
        bool retry;  // the day played again first: the bar starts empty
        float total;
        float shares[3];
    };
    const Step steps[] = {
        {false, t1 / 2, {0.5f, 0, 0}},
        {false, (t2 + t3) / 2, {1, 1, 0.5f}},  // from half a first segment past t2
        {true, t3, {1, 1, 1}},                  // from nothing past t3
        {true, (t2 + t3) / 2, {1, 1, 0.5f}},    // from nothing past t2
    };
    for (const Step& s : steps) {
        SCOPED_TRACE((s.retry ? "after a retry, " : "") + std::string("green points ") + std::to_string(s.total));
        if (s.retry) {
            level.RetryLevel();
            for (int k = 1; k <= 3; ++k) {
                EXPECT_EQ(bar->GetBar(k)->GetFraction(), 0.0f) << "bar " << k;
                EXPECT_FALSE(bar->GetMark(k)->IsSpriteVisible()) << "mark " << k;
            }
        }
        level.AddGreenPoints(s.total - level.GetGreenPoints());
        // Up to three glides, one after the other.
        for (int i = 0; i < 240; ++i) player.Step();
        for (int k = 1; k <= 3; ++k) {
            EXPECT_FLOAT_EQ(bar->GetBar(k)->GetFraction(), s.shares[k - 1]) << "bar " << k;
            EXPECT_EQ(bar->GetMark(k)->IsSpriteVisible(), s.shares[k - 1] == 1.0f) << "mark " << k;
        }
    }
}

}  // namespace
