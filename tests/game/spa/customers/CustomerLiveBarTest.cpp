/*
 * Checks the row of hearts that shows a fill between 0 and 1. The fixture holds a bar of five
 * hearts, and Row() turns it into one string so that a whole layout is compared at once. SetFill
 * stores the value, and Update lays the hearts out when it differs from the shown fill, then makes
 * the two equal; tests therefore call them in that order. Shake works on the hearts as the last
 * layout left them, and a new layout ends it.
 */
#include <string>
#include <vector>

#include "game/spa/customers/CustomerLiveBar.h"
#include "graphics/TAnimatedSprite.h"
#include "CustomerTestSupport.h"

namespace customertest {
namespace {

class LiveBarTest : public CustomerTest {
protected:
    LiveBarTest() { bar.SetHeartCount(5, TVec4(1, 0, 0, 1)); }

    // Each heart as "<animation>" when visible, "-" when hidden.
    static std::string Row(CustomerLiveBar& b) {
        // After a layout at fill 0.6 the result is "Idle Idle Idle - -". A heart that bursts is
        // still visible, so it shows as "Explode" and not as "-".
        std::string row;
        for (unsigned i = 0; i < b.GetHeartCount(); ++i) {
            Entity* heart = b.GetHeart(i);
            // The cast is unchecked and relies on every heart holding an animated sprite.
            auto sprite = std::static_pointer_cast<TAnimatedSprite>(heart->GetSprite());
            if (i) row += ' ';
            row += heart->IsSpriteVisible() ? Shown(sprite, HeartAnimations()) : std::string("-");
        }
        return row;
    }
    std::string Row() { return Row(bar); }

    // Built after the base's level, which it points to, and before the constructor's body, which
    // can therefore already set the hearts.
    CustomerLiveBar bar{&level};
};

TEST_F(LiveBarTest, HeartsStandInARowTintedAsAsked) {
    ASSERT_EQ(bar.GetHeartCount(), 5u);
    ASSERT_EQ(bar.GetChildCount(), 5u);
    for (unsigned i = 0; i < 5; ++i) {
        const TSprite& s = *bar.GetHeart(i)->GetSprite();
        EXPECT_EQ(bar.GetChild(i), bar.GetHeart(i));
        // Hearts stand 14 apart, so the fifth is at x = 56.
        EXPECT_FLOAT_EQ(s.params.matrix[2].x, 14.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(s.params.matrix[2].y, 0.0f);
        EXPECT_EQ(s.params.colour, TVec4(1, 0, 0, 1));
        EXPECT_EQ(s.GetLayer(), 0);
        EXPECT_NE(s.GetTexture(), nullptr);
    }
    bar.SetColor(TVec4(0.5f, 0.5f, 1, 1));
    for (unsigned i = 0; i < 5; ++i) EXPECT_EQ(bar.GetHeart(i)->GetSprite()->params.colour, TVec4(0.5f, 0.5f, 1, 1));
    // The bar has no picture of its own; what is seen are its hearts.
    EXPECT_EQ(bar.GetSprite()->GetTexture(), nullptr);
}

TEST_F(LiveBarTest, FillTransitionsLayTheHeartsOut) {
    struct Case {
        float from, to;
        const char* row;
    };
    // The count shown is the fill times five. From 1.0 to 0.2 it falls from five to one, so hearts
    // 1 to 4, counted from 0, burst; from 0.4 to 0.0 hearts 0 and 1 burst and the rest stay
    // hidden.
    const Case cases[] = {
        {0.0f, 0.6f, "Idle Idle Idle - -"},                      // first layout with 3 hearts
        {1.0f, 0.8f, "Idle Idle Idle Idle Explode"},             // a heart lost
        {0.6f, 0.8f, "Idle Idle Idle Idle -"},                   // a heart gained: nothing bursts
        {0.4f, 0.0f, "Explode Explode - - -"},                   // two lost at once
        {1.0f, 0.2f, "Idle Explode Explode Explode Explode"},    // four lost at once
        {0.8f, 1.0f, "Idle Idle Idle Idle Idle"},
    };
    for (const Case& c : cases) {
        // Each case needs a new bar, as the layout depends on the fill shown before. In the first
        // case the starting fill is already 0, so the first Update changes nothing and the second
        // makes the very first layout.
        CustomerLiveBar fresh(&level);
        fresh.SetHeartCount(5, TVec4(1, 0, 0, 1));
        fresh.SetFill(c.from);
        fresh.Update();
        fresh.SetFill(c.to);
        fresh.Update();
        EXPECT_EQ(Row(fresh), c.row) << c.from << " -> " << c.to;
    }
}

TEST_F(LiveBarTest, NothingChangesUntilTheFillDoes) {
    bar.Update();
    EXPECT_EQ(Row(), "None None None None None");  // fill and shown fill start equal
    bar.SetFill(0.6f);
    EXPECT_EQ(Row(), "None None None None None");  // only Update lays out
    EXPECT_FLOAT_EQ(bar.GetShownFill(), 0.0f);
    bar.Update();
    EXPECT_FLOAT_EQ(bar.GetShownFill(), 0.6f);

    // Values outside 0 to 1 are clamped when they are set, before any Update.
    bar.SetFill(1.7f);
    EXPECT_FLOAT_EQ(bar.GetFill(), 1.0f);
    bar.SetFill(-0.2f);
    EXPECT_FLOAT_EQ(bar.GetFill(), 0.0f);
}

TEST_F(LiveBarTest, ShakingTakesTheLastVisibleHeartAndLayoutsStopIt) {
    bar.Shake(true);  // fill 0: nothing to shake
    EXPECT_FALSE(bar.IsShaking());
    EXPECT_EQ(Row(), "None None None None None");

    bar.SetFill(0.6f);
    bar.Update();
    bar.Shake(true);
    EXPECT_TRUE(bar.IsShaking());
    EXPECT_EQ(Row(), "Idle Idle Shake - -");
    // A second call plays nothing again: the heart is moved on by hand first.
    static_cast<TAnimatedSprite*>(bar.GetHeart(2)->GetSprite().get())->Play("Idle");
    bar.Shake(true);
    EXPECT_EQ(Row(), "Idle Idle Idle - -");
    bar.Shake(false);
    EXPECT_FALSE(bar.IsShaking());
    EXPECT_EQ(Row(), "Idle Idle Idle - -");

    bar.Shake(true);
    bar.SetFill(0.4f);
    bar.Update();  // the heart lost bursts and the shaking is over
    EXPECT_FALSE(bar.IsShaking());
    EXPECT_EQ(Row(), "Idle Idle Explode - -");
    bar.Shake(true);
    // Two hearts are left at fill 0.4, so the second one shakes. The bursting third is still
    // visible but no longer counts as the last.
    EXPECT_EQ(Row(), "Idle Shake Explode - -");
}

TEST_F(LiveBarTest, ShrinkingDeletesFromTheEndAndTheSameCountKeepsEverything) {
    std::vector<Entity*> before;
    // The addresses show that shrinking keeps the same heart objects. After it, the last two point
    // to deleted hearts, so the loop below compares the first three only.
    for (unsigned i = 0; i < 5; ++i) before.push_back(bar.GetHeart(i));
    bar.SetHeartCount(5, TVec4(0, 1, 0, 1));  // same count: the colour is ignored
    EXPECT_EQ(bar.GetHeart(4)->GetSprite()->params.colour, TVec4(1, 0, 0, 1));

    bar.SetHeartCount(3, TVec4(0, 1, 0, 1));
    ASSERT_EQ(bar.GetHeartCount(), 3u);
    ASSERT_EQ(bar.GetChildCount(), 3u);
    for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(bar.GetHeart(i), before[i]);

    bar.SetHeartCount(4, TVec4(0, 1, 0, 1));  // grows with the new tint at x = 42
    EXPECT_EQ(bar.GetHeart(3)->GetSprite()->params.colour, TVec4(0, 1, 0, 1));
    EXPECT_FLOAT_EQ(bar.GetHeart(3)->GetSprite()->params.matrix[2].x, 42.0f);
}

TEST_F(LiveBarTest, WithoutHeartsOrLevelNothingHappens) {
    CustomerLiveBar empty(&level);
    empty.SetFill(0.5f);
    empty.Update();
    empty.Shake(true);
    // Without hearts there is no layout, so the shown fill stays at 0 although 0.5 was set.
    EXPECT_FLOAT_EQ(empty.GetShownFill(), 0.0f);
    EXPECT_FALSE(empty.IsShaking());

    CustomerLiveBar bare(nullptr);  // no level: hearts without a picture
    bare.SetHeartCount(2, TVec4(1, 1, 1, 1));
    bare.SetFill(1.0f);
    bare.Update();
    EXPECT_EQ(bare.GetHeart(1)->GetSprite()->GetTexture(), nullptr);
    // The layout does not depend on a picture: the heart counts as visible even with no texture.
    EXPECT_TRUE(bare.GetHeart(1)->IsSpriteVisible());
}

}  // namespace
}  // namespace customertest
