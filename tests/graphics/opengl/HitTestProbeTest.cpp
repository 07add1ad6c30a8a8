// Alpha hit tests computed on the CPU against the same tests drawn on the
// OpenGL device and read back: the alpha of the tested pixel must be the
// same byte at every point in and around the sprite, for a table of sprite
// trees, transforms, blend modes and draw kinds.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/TPlatform.h"
#include "graphics/TDeviceTextureData.h"
#include "graphics/TDisplayHooks.h"
#include "graphics/TDrawParams.h"
#include "graphics/TDxDisplayHandler.h"
#include "graphics/TRenderer.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "graphics/TTextureData.h"
#include "graphics/TVertexList.h"
#include "graphics/opengl/TGLDisplayDevice.h"
#include "support/GLTestSupport.h"
#include "support/LogCapture.h"

namespace {

// The display and the clip rectangle both take this size, and the sprites below are placed between
// 20 and 50 on either axis, well inside it.
constexpr int kWidth = 160, kHeight = 120;

// A sprite that draws what no texture does: a filled rectangle and a few
// screen-space lines, the way text spans are drawn.
class SpanSprite final : public TSprite {
public:
    SpanSprite() : TSprite(0) {}
    // Only the translation in matrix[2] of the combined parameters is used, so scaling or turning
    // this sprite moves its origin but never changes the shape of its lines.
    void Draw(const TDrawParams& parent, int) override {
        TRenderer* renderer = TRenderer::Peek();
        const TDrawParams p = TDrawParams::Concatenate(params, parent);
        const float x = p.matrix[2].x, y = p.matrix[2].y;
        // Unbinds whatever texture an earlier draw left behind, so the lines take their alpha from
        // the vertex colours alone.
        renderer->SetTexture(nullptr);
        TScreenVertex line[6] = {
            {x, y, 0.1f, 0.5f, 0xFF808080, 0, 0, 0},         {x + 5, y, 0.1f, 0.5f, 0xFF808080, 0, 0, 0},
            {x + 1, y + 2, 0.1f, 0.5f, 0x60FFFFFF, 0, 0, 0}, {x + 4, y + 2, 0.1f, 0.5f, 0x60FFFFFF, 0, 0, 0},
            {x, y + 3, 0.1f, 0.5f, 0xC0FFFFFF, 0, 0, 0},     {x + 3, y + 5, 0.1f, 0.5f, 0xC0FFFFFF, 0, 0, 0},
        };
        // Three primitives from six vertices, so each pair is one line: an opaque one, one at
        // alpha 0x60 and a slanted one at 0xC0.
        renderer->DrawVertices(2, TVertexList{3, line, 6});
    }
    // The lines reach from the origin to 5 pixels right and down, and the box leaves a margin
    // around them. At (40, 30) it is (39, 29) to (47, 37). Widen it if the lines in Draw grow,
    // since the comparison loop scans only this box and a one-pixel ring.
    TRect GetBounds(const TDrawParams& parent, int) override {
        const TDrawParams p = TDrawParams::Concatenate(params, parent);
        const int x = int(p.matrix[2].x), y = int(p.matrix[2].y);
        return TRect(x - 1, y - 1, x + 7, y + 7);
    }
};

class HitTestProbeTest : public GLDisplayFixture {
protected:
    // The configuration and hooks are reset and the texture data installed before the display
    // opens, so nothing from another test shapes the device. The clip rectangle and the render
    // target need the renderer that OpenDisplay brings up, so they come last.
    void SetUp() override {
        TPlatform::ClearConfig();
        ResetDisplayHooks();
        TDeviceTextureData::Install();
        OpenDisplay(kWidth, kHeight);
        ASSERT_TRUE(handler->CanDraw());
        handler->SetRenderOption("new_render_blend", "1");
        handler->SetRenderOption("new_subtractive", "1");
        renderer->PushClipRect(TRect(0, 0, kWidth, kHeight));
        target = TTexture::CreateRenderTarget(4, 4, true);
        ASSERT_TRUE(target);
    }
    // The target is released while the renderer still exists, and the factory, hooks and
    // configuration are put back so that the next test starts clean.
    void TearDown() override {
        target.reset();
        TRenderer::DestroyInstance();
        SetTextureDataFactory(nullptr);
        ResetDisplayHooks();
        TPlatform::ClearConfig();
    }

    // Texels of many different alphas, so filtering shows in the result.
    static std::shared_ptr<TTexture> Texture(int w, int h, int seed) {
        auto t = TTexture::CreateRenderTarget(w, h, true);
        uint32_t* px = nullptr;
        int pitch = 0;
        EXPECT_TRUE(t && t->Lock(&px, &pitch));
        // EXPECT_TRUE records a failed lock but does not stop the function, so the null pointer
        // has to be caught here before the texels are written.
        if (!px) return t;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Alpha steps by 37 per column and 59 per row, wrapping at 256. With seed 1 the
                // first texel is 114, its right neighbour 151 and the one below 173, while (3, 1)
                // comes to 284 and wraps to 28.
                const uint32_t a = uint32_t(x * 37 + y * 59 + seed * 101 + 13) % 256u;
                // The remainder binds tighter than the shift and the shift tighter than the or, so
                // each channel is reduced to a byte before it is moved into place. Pitch counts
                // texels here, not bytes.
                px[y * pitch + x] = a << 24 | uint32_t(x * 40 + seed) % 256u << 16 | uint32_t(y * 30) % 256u << 8 | 0x55;
            }
        t->Unlock();
        return t;
    }

    // What an alpha hit test draws at (x, y): the point on pixel (1, 1).
    void DrawProbe(TSprite& sprite, int x, int y, int depth) {
        // Only the pixel that is read back gets cleared. The target is reused for every point, so
        // without this the alpha left by the previous point would be blended into the next.
        renderer->FillRect(TRect(1, 1, 2, 2), TVec4(0, 0, 0, 0), nullptr);
        Draw2dScope scope(renderer->Begin2d());
        TDrawParams p;
        // Moves the scene so that the tested point lands on pixel 1: for x = 40 the shift is 39.
        // Fractions in the sprite's own position survive, as only whole pixels are subtracted.
        p.matrix[2].x -= float(x - 1);
        p.matrix[2].y -= float(y - 1);
        sprite.Draw(p, depth);
    }
    // Runs the same DrawProbe as DisplayAlpha, but inside ProbeAlpha. The alpha starts at -1, so
    // callers must look at the result before they trust the number.
    int CpuAlpha(TSprite& sprite, int x, int y, int depth, TRenderer::TProbeResult* result) {
        int alpha = -1;
        *result = renderer->ProbeAlpha([&] { DrawProbe(sprite, x, y, depth); }, &alpha);
        return alpha;
    }
    // Draws the point into the small target and reads it back. A target that cannot be begun or
    // locked gives -1, which no real alpha of 0 to 255 can equal.
    int DisplayAlpha(TSprite& sprite, int x, int y, int depth) {
        if (!renderer->BeginRenderTarget(target, 4)) return -1;
        DrawProbe(sprite, x, y, depth);
        renderer->EndRenderTarget();
        uint32_t* px = nullptr;
        int pitch = 0;
        if (!target->Lock(&px, &pitch)) return -1;
        // Row 1, column 1 is the probed pixel, and its top byte is the alpha.
        const int alpha = int(px[pitch + 1] >> 24);
        target->Unlock();
        return alpha;
    }

    std::shared_ptr<TTexture> target;
};

// Holds a factory rather than a sprite, so each tree is built only when its turn comes and no case
// sees parameters changed by another.
struct Case {
    const char* name;
    std::function<std::shared_ptr<TSprite>()> make;
};

TEST_F(HitTestProbeTest, CpuAlphaEqualsTheDisplaysAtEveryPoint) {
    auto a = Texture(6, 5, 1), b = Texture(7, 4, 2), c = Texture(3, 3, 3);
    auto at = [](const std::shared_ptr<TTexture>& t, float x, float y) {
        auto s = TSprite::Create(0, t);
        s->params = TDrawParams(TVec2(x, y));
        return s;
    };
    // The lambdas capture the textures and the helper by reference, so the table must not outlive
    // this test body.
    const Case cases[] = {
        {"whole texels", [&] { return at(a, 40, 30); }},
        {"odd size: edges through pixel centres", [&] { return at(b, 40, 30); }},
        {"half-pixel position", [&] { return at(a, 40.5f, 30.5f); }},
        {"sub-pixel position", [&] { return at(a, 40.3f, 29.8f); }},
        {"mirrored both ways", [&] { auto s = at(a, 40, 30); s->params.flags = 3; return s; }},
        {"source rectangle and registration point",
         [&] {
             auto s = at(b, 40, 30);
             s->params.flags = TDrawParams::kSourceRect | TDrawParams::kRegistration;
             // Takes a 5 by 3 piece out of the 7 by 4 texture, leaving a border of texels that
             // must not leak in at the edges.
             s->params.sourceRect = TRect(1, 1, 6, 4);
             s->params.offset = TVec2(2, 1);
             return s;
         }},
        {"half alpha, tinted",
         [&] {
             auto s = at(a, 40, 30);
             s->params.alpha = 0.5f;
             s->params.colour = TVec4(0.3f, 0.6f, 0.9f, 1);
             return s;
         }},
        {"scaled up", [&] { auto s = at(a, 40, 30); s->params.matrix.Scale(2.0f); return s; }},
        {"scaled down", [&] { auto s = at(b, 40, 30); s->params.matrix.Scale(0.5f); return s; }},
        {"scaled unevenly", [&] { auto s = at(a, 40, 30); s->params.matrix.Scale(1.37f); return s; }},
        {"turned", [&] { auto s = at(a, 40, 30); s->params.matrix.Rotate(0.5236f); return s; }},
        {"quarter turn", [&] { auto s = at(b, 40, 30); s->params.matrix.Rotate(1.5707964f); return s; }},
        {"children in layers with blend modes",
         [&] {
             // The children sit within two pixels of the parent's position, so they overlap it and
             // each other, and one pixel's alpha passes through several blend modes in layer
             // order.
             auto group = at(a, 40, 30);
             auto below = at(c, -1, 1);
             below->SetLayer(-1);
             auto add = at(b, 1, -1);
             add->SetLayer(1);
             add->params.blendMode = 2;
             auto mul = at(c, 2, 1);
             mul->SetLayer(2);
             mul->params.blendMode = 4;
             auto sub = at(c, -2, -1);
             sub->SetLayer(3);
             sub->params.blendMode = 3;
             group->AddChild(below);
             group->AddChild(add);
             group->AddChild(mul);
             group->AddChild(sub);
             return group;
         }},
        {"spans and lines", [&] { auto s = std::make_shared<SpanSprite>(); s->params = TDrawParams(TVec2(40, 30)); return std::shared_ptr<TSprite>(s); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::shared_ptr<TSprite> sprite = k.make();
        // The same depth of -1 goes to the bounds and to both draws, so all three deal with the
        // same tree.
        const TRect r = sprite->GetBounds(TDrawParams(), -1);
        int compared = 0;
        // Starts one pixel before the box and includes its right and bottom edges, so points just
        // outside the sprite are compared too. For the spans case that is 10 by 10, or 100 points.
        for (int y = r.top - 1; y <= r.bottom; ++y)
            for (int x = r.left - 1; x <= r.right; ++x) {
                TRenderer::TProbeResult result;
                const int cpu = CpuAlpha(*sprite, x, y, -1, &result);
                // Checked before the alphas are compared, because a probe without an answer could
                // leave -1, which would match a failed read-back.
                ASSERT_EQ(result, TRenderer::TProbeResult::Known) << x << "," << y;
                ASSERT_EQ(cpu, DisplayAlpha(*sprite, x, y, -1)) << x << "," << y;
                ++compared;
            }
        // Guards against a loop that proves nothing: an empty box would still give 2 by 2, or 4
        // points, and pass every comparison.
        EXPECT_GE(compared, 16);
    }
    EXPECT_FALSE(renderer->IsDrawing());
}

// The answers themselves, through HitTest and through the display.
TEST_F(HitTestProbeTest, HitTestAnswersAsTheReadBack) {
    // Drops the messages logged so far, so the search at the end sees only what this test caused.
    ClearCapturedLog();
    auto sprite = TSprite::Create(0, Texture(6, 5, 4));
    sprite->params = TDrawParams(TVec2(50.5f, 40));
    sprite->params.matrix.Scale(1.5f);
    const TRect r = sprite->GetBounds(TDrawParams(), 0);
    for (int threshold : {0, 1, 64, 128, 200, 255})
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                ASSERT_EQ(sprite->HitTest(x, y, TDrawParams(), threshold, 0),
                          sprite->HitTestOnDisplay(x, y, TDrawParams(), threshold, 0))
                    << x << "," << y << " at " << threshold;
    // A probe's end gives the display its viewport back without a complaint.
    for (const std::string& line : CapturedLog()) EXPECT_EQ(line.find("DX Error"), std::string::npos) << line;
}

// A test inside a frame is refused as a render target would be; a texture
// drawn without a copy of its texels is drawn on the display.
// A texture the display drew into is hit-tested by what the display drew,
// and keeps its device copy, picture and all: a test makes no textures of
// its own for the CPU device.
TEST_F(HitTestProbeTest, ATextureTheDisplayDrewIntoKeepsItsPictureThroughHitTests) {
    auto texture = TTexture::CreateRenderTarget(8, 8, true);
    ASSERT_TRUE(texture);
    ASSERT_TRUE(renderer->BeginFrame());
    // Fills rows 0 to 3 of the 8 by 8 texture with opaque white and leaves rows 4 to 7 untouched.
    renderer->FillRect(TRect(0, 0, 8, 4), TVec4(1, 1, 1, 1), texture);
    renderer->EndFrame(false);
    TTextureSurface before;
    ASSERT_TRUE(DisplayHooks().describeTexture(*texture, before));

    auto sprite = TSprite::Create(0, texture);
    // Centred at (20, 20), the texture covers 16 up to 24 on both axes, so (22, 17) falls on texel
    // (6, 1) in the white half and (22, 22) on texel (6, 6) in the clear half.
    sprite->params = TDrawParams(TVec2(20, 20));
    // Drawn centred on its position: the top half is the filled one.
    EXPECT_TRUE(sprite->HitTest(22, 17, TDrawParams(), 128, 0)) << "the drawn half";
    EXPECT_FALSE(sprite->HitTest(22, 22, TDrawParams(), 128, 0)) << "the clear half";

    TTextureSurface after;
    ASSERT_TRUE(DisplayHooks().describeTexture(*texture, after));
    EXPECT_EQ(after.surface, before.surface) << "the display's texture was made again";
    uint32_t* px = nullptr;
    int pitch = 0;
    ASSERT_TRUE(texture->Lock(&px, &pitch));
    // Reads one texel from each half, to show that the picture itself survived as well as the
    // surface.
    EXPECT_EQ(px[1 * pitch + 2], 0xFFFFFFFFu);
    EXPECT_EQ(px[6 * pitch + 2], 0u);
    texture->Unlock();
}

TEST_F(HitTestProbeTest, RefusalsAndFallBack) {
    auto sprite = TSprite::Create(0, Texture(6, 5, 5));
    sprite->params = TDrawParams(TVec2(30, 30));
    ASSERT_TRUE(renderer->BeginFrame());
    TRenderer::TProbeResult result;
    CpuAlpha(*sprite, 30, 30, 0, &result);
    EXPECT_EQ(result, TRenderer::TProbeResult::Refused);
    // The point is the sprite's centre and the threshold the lowest there is, so the miss comes
    // from the open frame and not from the texels.
    EXPECT_FALSE(sprite->HitTest(30, 30, TDrawParams(), 0, 0));
    // The frame must end before the second half, or the raw sprite's probe would be refused as
    // well instead of coming back Unknown.
    renderer->EndFrame(false);

    // A sprite binding a raw device texture: the CPU has no texels for it.
    struct RawSprite final : TSprite {
        RawSprite() : TSprite(0) {}
        // Borrowed, not owned: the test's local surface must stay alive for as long as this sprite
        // is drawn.
        TDeviceTexture* surface = nullptr;
        void Draw(const TDrawParams& parent, int) override {
            TRenderer* r = TRenderer::Peek();
            const TDrawParams p = TDrawParams::Concatenate(params, parent);
            const float x = p.matrix[2].x, y = p.matrix[2].y;
            TLitVertex q[4] = {{x, y, 0.1f, 0, 0xFFFFFFFF, 0, 0, 0},
                               {x + 4, y, 0.1f, 0, 0xFFFFFFFF, 0, 1, 0},
                               {x + 4, y + 4, 0.1f, 0, 0xFFFFFFFF, 0, 1, 1},
                               {x, y + 4, 0.1f, 0, 0xFFFFFFFF, 0, 0, 1}};
            // Binds through the display handler rather than the renderer's SetTexture, so no
            // TTexture with readable texels is involved.
            r->GetDisplayHandler()->SetTextureSurface(surface);
            // Two triangles from four corners given in order around the square.
            r->DrawVertices(6, TVertexList{2, q, 4});
        }
        TRect GetBounds(const TDrawParams& parent, int) override {
            const TDrawParams p = TDrawParams::Concatenate(params, parent);
            return TRect(int(p.matrix[2].x), int(p.matrix[2].y), int(p.matrix[2].x) + 4, int(p.matrix[2].y) + 4);
        }
    };
    auto raw = std::make_shared<RawSprite>();
    auto surface = device->CreateTexture(4, 4, TDeviceTexture::kAlpha);
    // Every texel has the same alpha, so filtering and the exact sample position cannot change the
    // expected 0x90.
    const std::vector<uint32_t> texels(16, 0x90FFFFFF);
    ASSERT_EQ(surface->Upload(0, 0, 4, 4, texels.data(), 4), kDeviceOk);
    raw->surface = surface.get();
    raw->params = TDrawParams(TVec2(20, 20));
    TPlatform::SetConfig("hittestchildren", "1");
    CpuAlpha(*raw, 21, 21, 0, &result);
    EXPECT_EQ(result, TRenderer::TProbeResult::Unknown);
    // This pair pins the comparison down: an alpha of 0x90 hits at a threshold of 0x90 and misses
    // at 0x91, so a hit needs alpha at or above the threshold.
    EXPECT_TRUE(raw->HitTest(21, 21, TDrawParams(), 0x90, 0)) << "answered by the display";
    EXPECT_FALSE(raw->HitTest(21, 21, TDrawParams(), 0x91, 0));
}

}  // namespace
