/*
 * Checks how a tree of TSprite objects draws, hands parameters down, owns its children and answers
 * bounds and hit queries. Textures made through the fixture append their name and the parameters
 * they receive to a shared log, so a test calls Draw on the root and compares the log with the
 * expected order. The log keeps growing, so it has to be cleared before another Draw is compared.
 * The final test uses an in-memory texture with real pixels instead, because an alpha hit test
 * needs something to read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/TPlatform.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"

namespace {

// One recorded draw. The parameters are copied, so they can still be checked after the Draw that
// supplied them has returned.
struct DrawCall {
    std::string name;
    TDrawParams params;
};

// A texture of a given size that records its draws instead of drawing.
class RecordingTexture : public TTexture {
public:
    // The constructor is private, which std::make_shared could not reach, so the object is built
    // with new. The log is borrowed, not owned, and must outlive the texture.
    static std::shared_ptr<RecordingTexture> Make(std::vector<DrawCall>* log, std::string name, unsigned w = 10,
                                                  unsigned h = 10) {
        return std::shared_ptr<RecordingTexture>(new RecordingTexture(log, std::move(name), w, h));
    }
    void Draw(const TDrawParams& params) override {
        // Logged before the callback runs, so a draw that removes its own sprite still leaves an
        // entry.
        mLog->push_back({mName, params});
        if (onDraw) onDraw();
    }
    unsigned GetWidth() const override { return mWidth; }
    unsigned GetHeight() const override { return mHeight; }
    // Empty unless a test sets it. Draw checks it first because calling an empty std::function
    // throws.
    std::function<void()> onDraw;

private:
    RecordingTexture(std::vector<DrawCall>* log, std::string name, unsigned w, unsigned h)
        : mLog(log), mName(std::move(name)), mWidth(w), mHeight(h) {}
    std::vector<DrawCall>* mLog;
    std::string mName;
    unsigned mWidth, mHeight;
};

class SpriteTest : public ::testing::Test {
protected:
    // Settings are global to the process; clearing them on both sides keeps a value such as
    // "hittestchildren" from reaching the next test.
    void SetUp() override { TPlatform::ClearConfig(); }
    void TearDown() override { TPlatform::ClearConfig(); }

    std::shared_ptr<TSprite> Sprite(int layer, const std::string& name, unsigned w = 10, unsigned h = 10) {
        return TSprite::Create(layer, RecordingTexture::Make(&log, name, w, h));
    }
    std::vector<std::string> Drawn() const {
        std::vector<std::string> names;
        for (const auto& c : log) names.push_back(c.name);
        return names;
    }

    // Sprites made in a test body are locals and die before the fixture, so the textures' pointer
    // to this vector stays valid for as long as they can draw.
    std::vector<DrawCall> log;
};

using Names = std::vector<std::string>;

TEST_F(SpriteTest, LayersDrawAroundTheParentsTextureInStableOrder) {
    auto parent = Sprite(0, "parent");
    // Added out of order; equal layers keep the order they were added in.
    for (auto [layer, name] : std::vector<std::pair<int, const char*>>{
             {3, "three"}, {0, "zeroA"}, {-1, "minus1"}, {-2, "minus2"}, {0, "zeroB"}, {-1, "minus1b"}, {3, "threeB"}})
        parent->AddChild(Sprite(layer, name));
    // A negative depth sets no limit. Layers below 0 come before the parent's own texture, layers
    // from 0 upwards after it.
    parent->Draw(TDrawParams(), -1);
    EXPECT_EQ(Drawn(), (Names{"minus2", "minus1", "minus1b", "parent", "zeroA", "zeroB", "three", "threeB"}));

    // A changed layer re-sorts, stably: the moved child was first in the
    // list, so it stays ahead of the others of its new layer.
    parent->GetChildren()[0]->SetLayer(3);  // minus2
    log.clear();
    parent->Draw(TDrawParams(), -1);
    EXPECT_EQ(Drawn(), (Names{"minus1", "minus1b", "parent", "zeroA", "zeroB", "minus2", "three", "threeB"}));

    log.clear();
    parent->Draw(TDrawParams(), 0);
    EXPECT_EQ(Drawn(), (Names{"parent"})) << "depth 0 draws only the own texture";

    // The index refers to the re-sorted list, which now starts minus1, minus1b, zeroA because
    // minus2 has moved behind zeroB.
    parent->GetChildren()[2]->SetVisible(false);  // zeroA
    parent->SetVisible(true);
    log.clear();
    parent->Draw(TDrawParams(), 1);
    EXPECT_EQ(Drawn(), (Names{"minus1", "minus1b", "parent", "zeroB", "minus2", "three", "threeB"}));
    // Hiding the parent suppresses the whole subtree, including children whose own visibility is
    // still on.
    parent->SetVisible(false);
    log.clear();
    parent->Draw(TDrawParams(), -1);
    EXPECT_TRUE(log.empty());
}

TEST_F(SpriteTest, DepthLimitsTheLevelsDrawn) {
    auto a = Sprite(0, "a");
    auto b = Sprite(0, "b");
    auto c = Sprite(0, "c");
    a->AddChild(b);
    b->AddChild(c);
    // Depth counts levels below the root: 1 reaches b and 2 reaches c. The row with -7 shows that
    // a negative value other than -1 is unlimited too.
    for (auto [depth, expect] : std::vector<std::pair<int, Names>>{
             {0, {"a"}}, {1, {"a", "b"}}, {2, {"a", "b", "c"}}, {-1, {"a", "b", "c"}}, {-7, {"a", "b", "c"}}}) {
        log.clear();
        a->Draw(TDrawParams(), depth);
        EXPECT_EQ(Drawn(), expect) << depth;
    }
}

TEST_F(SpriteTest, ParentsHandOverTheirParameters) {
    auto parent = Sprite(0, "parent");
    auto child = Sprite(1, "child");
    auto grandchild = Sprite(1, "grandchild");
    parent->AddChild(child);
    child->AddChild(grandchild);
    // The parent's scale applies to the child's position: 100 + 2 * 5 = 110 across and 10 + 2 * 0
    // = 10 down. The alphas multiply, 0.5 * 0.5 = 0.25.
    parent->params = TDrawParams(TVec2(100, 10), 0.5f, 2.0f, TDrawParams::kFlipHorizontal | TDrawParams::kSourceRect);
    parent->params.blendMode = 2;
    child->params = TDrawParams(TVec2(5, 0), 0.5f, 1.0f, TDrawParams::kFlipHorizontal);
    grandchild->params.blendMode = 4;
    parent->Draw(TDrawParams(), -1);
    // Fatal on failure, because log[1] and log[2] are read below. The entries follow draw order:
    // parent, child, grandchild.
    ASSERT_EQ(log.size(), 3u);
    const TDrawParams& c = log[1].params;
    EXPECT_EQ(c.flags, 0) << "two horizontal flips cancel; the source-rectangle bit stays with the parent";
    EXPECT_FLOAT_EQ(c.alpha, 0.25f);
    EXPECT_EQ(c.blendMode, 2) << "a parent's blend mode reaches children that leave theirs at -1";
    EXPECT_EQ(c.GetPosition(), TVec2(110, 10));
    EXPECT_EQ(log[2].params.blendMode, 4);
    EXPECT_EQ(log[2].params.flags, 0);
}

TEST_F(SpriteTest, ChildrenMoveBetweenParentsAndOutliveThem) {
    auto a = TSprite::Create(0);
    auto b = TSprite::Create(0);
    auto child = TSprite::Create(0);
    a->AddChild(child);
    a->AddChild(child);
    EXPECT_EQ(a->GetChildren().size(), 1u) << "adding a child twice changes nothing";
    // Adding to a second parent detaches the child from the first, so removing it through a
    // afterwards finds nothing and returns false.
    b->AddChild(child);
    EXPECT_TRUE(a->GetChildren().empty());
    EXPECT_EQ(child->GetParent(), b.get());
    EXPECT_FALSE(a->RemoveChild(child));
    std::weak_ptr<TSprite> weak = child;
    // The local reference goes first, leaving b's child list as the sole owner; destroying b then
    // has to destroy the child.
    child.reset();
    b.reset();
    EXPECT_TRUE(weak.expired()) << "the parent owned the only reference";

    auto parent = TSprite::Create(0);
    auto kept = TSprite::Create(0);
    parent->AddChild(kept);
    parent.reset();
    EXPECT_EQ(kept->GetParent(), nullptr) << "a dying parent lets go of its children";
    EXPECT_FALSE(kept->RemoveChild(TSprite::Create(0)));
}

TEST_F(SpriteTest, AChildMayLeaveWhileItDraws) {
    auto parent = Sprite(0, "parent");
    auto texture = RecordingTexture::Make(&log, "leaving");
    auto leaving = TSprite::Create(1, texture);
    parent->AddChild(leaving);
    parent->AddChild(Sprite(2, "after"));
    TSprite* raw = leaving.get();
    std::weak_ptr<TSprite> weak = leaving;
    // From here the parent's list holds the only lasting reference; raw merely identifies the
    // sprite for the callback. The local texture pointer keeps the running callback alive after
    // the sprite is gone.
    leaving.reset();
    texture->onDraw = [&] { parent->RemoveChild(raw); };
    // The child list shrinks while the parent is walking it. The walk has to survive that, and the
    // removed sprite must be gone once Draw returns.
    parent->Draw(TDrawParams(), -1);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(parent->GetChildren().size(), 1u);
}

TEST_F(SpriteTest, LiveCountFollowsConstructionAndDestruction) {
    // Counts are compared with this starting value, so sprites alive elsewhere in the process do
    // not matter.
    const int before = TSprite::GetLiveCount();
    {
        auto a = TSprite::Create(0);
        auto b = TSprite::Create(0);
        a->AddChild(b);
        EXPECT_EQ(TSprite::GetLiveCount(), before + 2);
        EXPECT_EQ(TPlatform::GetConfig("current_sprite_count").ToInt(), before + 2);
    }
    EXPECT_EQ(TSprite::GetLiveCount(), before);
    EXPECT_EQ(TPlatform::GetConfig("current_sprite_count").ToInt(), before);
}

TEST_F(SpriteTest, Bounds) {
    // Left and top exceed right and bottom: this inverted rectangle is the answer when neither a
    // texture nor a child contributes.
    const TRect empty(10000000, 10000000, -10000000, -10000000);
    auto group = TSprite::Create(0);
    EXPECT_EQ(group->GetBounds(TDrawParams(), -1), empty);
    EXPECT_FALSE(group->HitTest(0, 0, TDrawParams(), -1, -1));

    // A 20 x 10 texture turned a quarter about its centre at (100, 50).
    auto turned = Sprite(0, "turned", 20, 10);
    turned->params = TDrawParams(TVec2(100, 50));
    turned->params.matrix.Rotate(static_cast<float>(M_PI / 2));
    // Set again after Rotate, so the centre is (100, 50) whatever the rotation did to the
    // translation.
    turned->params.SetPosition(TVec2(100, 50));
    // A quarter turn swaps the half sizes 10 and 5, so x spans 100 - 5 to 100 + 5 and y spans 50 -
    // 10 to 50 + 10.
    EXPECT_EQ(turned->GetBounds(TDrawParams(), 0), TRect(95, 40, 105, 60));
    // 45 degrees: the corners reach 15 / sqrt(2) = 10.6 from the centre.
    turned->params.matrix = TMat3();
    turned->params.matrix.Rotate(static_cast<float>(M_PI / 4));
    turned->params.SetPosition(TVec2(100, 50));
    EXPECT_EQ(turned->GetBounds(TDrawParams(), 0), TRect(89, 39, 110, 60)) << "truncated toward zero";

    // Registration point and source rectangle; flips change nothing.
    auto reg = Sprite(0, "reg", 64, 32);
    reg->params.flags = TDrawParams::kRegistration | TDrawParams::kSourceRect | TDrawParams::kFlipHorizontal;
    reg->params.offset = TVec2(4, 30);
    reg->params.sourceRect = TRect(32, 0, 48, 32);
    // The offset replaces the centre as the anchor: left 10 - 4 = 6, top 10 - 30 = -20. The 16 x
    // 32 source rectangle, not the 64 x 32 texture, gives the size, hence right 22 and bottom 12.
    EXPECT_EQ(reg->GetBounds(TDrawParams(TVec2(10, 10)), 0), TRect(6, -20, 22, 12));

    // Children widen the bounds at depth != 0, visible or not; negative
    // coordinates truncate toward zero.
    group->params = TDrawParams(TVec2(-0.5f, 0));
    auto left = Sprite(0, "left", 10, 10);
    left->params = TDrawParams(TVec2(-100, 0));
    left->SetVisible(false);
    group->AddChild(left);
    group->AddChild(turned);
    // The left child is centred on -100.5, so its edge at -105.5 becomes -105. The turned one is
    // centred on 99.5 and reaches 99.5 + 10.6 = 110.1, which becomes 110.
    EXPECT_EQ(group->GetBounds(TDrawParams(), 1), TRect(-105, -5, 110, 60));
    EXPECT_EQ(group->GetBounds(TDrawParams(), 0), empty);
}

TEST_F(SpriteTest, BoundsOnlyHitTests) {
    auto s = Sprite(0, "s", 20, 10);
    s->params = TDrawParams(TVec2(100, 50));
    struct Case { int x, y; bool hit; };
    // The sprite spans (90, 45)-(110, 55). Left and top edges count as inside, right and bottom
    // edges do not, so 109 hits and 110 misses. The -1 passed as alpha threshold asks for bounds
    // alone.
    for (const Case& c : {Case{90, 45, true}, Case{109, 54, true}, Case{110, 50, false}, Case{100, 55, false},
                          Case{89, 50, false}}) {
        EXPECT_EQ(s->HitTest(c.x, c.y, TDrawParams(), -1, 0), c.hit) << c.x << "," << c.y;
    }
    s->SetVisible(false);
    EXPECT_FALSE(s->HitTest(100, 50, TDrawParams(), -1, 0));
    s->SetVisible(true);

    // A group without texture takes part only with "hittestchildren".
    auto group = TSprite::Create(0);
    group->AddChild(s);
    EXPECT_FALSE(group->HitTest(100, 50, TDrawParams(), -1, -1));
    TPlatform::SetConfig("hittestchildren", "1");
    EXPECT_TRUE(group->HitTest(100, 50, TDrawParams(), -1, -1));
    EXPECT_FALSE(group->HitTest(0, 0, TDrawParams(), -1, -1));
}

TEST_F(SpriteTest, WithoutARendererAlphaHitTestsReadTheTexturesMemoryPixels) {
    // 4 x 2: the left half opaque, the right half clear; centred on (100, 50)
    // it covers (98, 49)-(102, 51).
    auto texture = TTexture::CreateRenderTarget(4, 2, true);
    ASSERT_TRUE(texture);
    uint32_t* pixels = nullptr;
    int pitch = 0;
    ASSERT_TRUE(texture->Lock(&pixels, &pitch));
    // The pitch counts pixels, since it indexes a uint32_t pointer. Both halves share one colour,
    // so alpha alone decides the hits.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) pixels[y * pitch + x] = x < 2 ? 0xFF102030u : 0x00102030u;
    texture->Unlock();
    auto s = TSprite::Create(0, texture);
    s->params = TDrawParams(TVec2(100, 50));
    struct Case { int x, y, flags; float alpha; bool hit; };
    // The texel column is x - 98, so 101 reads column 3, which is clear, and the flip mirrors it
    // to column 0, which is opaque. Sprite alpha scales the texel before the comparison with 128:
    // 0.4 * 255 = 102 misses, 0.6 * 255 = 153 hits.
    for (const Case& c : {Case{98, 49, 0, 1.0f, true}, Case{99, 50, 0, 1.0f, true}, Case{100, 49, 0, 1.0f, false},
                          Case{101, 50, 0, 1.0f, false}, Case{101, 50, TDrawParams::kFlipHorizontal, 1.0f, true},
                          Case{98, 49, TDrawParams::kFlipHorizontal, 1.0f, false}, Case{98, 49, 0, 0.4f, false},
                          Case{98, 49, 0, 0.6f, true}}) {
        s->params.flags = c.flags;
        s->params.alpha = c.alpha;
        EXPECT_EQ(s->HitTest(c.x, c.y, TDrawParams(), 128, 0), c.hit) << c.x << "," << c.y << " " << c.flags;
    }
    // The loop leaves alpha at 0.6, which would fail the checks against 255 further down.
    s->params = TDrawParams(TVec2(100, 50));
    // A child in the clear half takes part with depth.
    auto child = TSprite::Create(0, texture);
    // Relative to the parent this centres the child on (102, 50), putting its opaque half over x =
    // 100 and 101.
    child->params = TDrawParams(TVec2(2, 0));
    s->AddChild(child);
    EXPECT_FALSE(s->HitTest(101, 50, TDrawParams(), 128, 0));
    EXPECT_TRUE(s->HitTest(101, 50, TDrawParams(), 128, 1));
    // Scaled twice: the opaque half spans (96, 48)-(100, 52).
    s->RemoveChild(child);
    s->params.matrix.Scale(2.0f);
    // The translation is written after Scale, so the centre is (100, 50) regardless of what
    // scaling did to it. Point 97 then maps to column (97 - 96) / 2 = 0, and 100 to column 2.
    s->params.matrix[2] = TVec3(100, 50, 1);
    EXPECT_TRUE(s->HitTest(97, 51, TDrawParams(), 255, 0));
    EXPECT_FALSE(s->HitTest(100, 51, TDrawParams(), 255, 0));
}

}  // namespace
