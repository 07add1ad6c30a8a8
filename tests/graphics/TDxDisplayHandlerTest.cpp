// The display handler's states, blend modes, viewport arithmetic, vertex
// paths and fills, on the recording null device.

#include <cmath>

#include "support/NullDisplay.h"

namespace {

using HandlerTest = NullDisplayTest;

// The fixture has already set the display up; these are the values that left behind, before a
// scene or a 2D or 3D bracket has touched them.
TEST_F(HandlerTest, SetUpGivesTheFixedInitialState) {
    const TDeviceRenderState& s = device->state;
    EXPECT_EQ(s.srcBlend, TBlend::SrcAlpha);
    EXPECT_EQ(s.dstBlend, TBlend::InvSrcAlpha);
    EXPECT_TRUE(s.blendEnable);
    EXPECT_TRUE(s.alphaTest);
    EXPECT_EQ(s.alphaReference, 1);
    EXPECT_EQ(s.ambient, 0xFFFFFFFFu);
    EXPECT_EQ(DescribeStage(s.stage), "color Modulate(Texture,Current) alpha Modulate(Texture,Current) factor FFFFFFFF");
    EXPECT_TRUE(handler->CanDraw());
    EXPECT_EQ(TPlatform::GetConfig("dxbroken"), TString("0"));
    EXPECT_EQ(handler->GetViewport(), TRect(0, 0, 1024, 768));
}

TEST_F(HandlerTest, UnchangedRequestRecreatesNothing) {
    handler->SetDisplay(1024, 768, false, false, true, false);
    // An empty call list is stricter than "no new device": the repeated request may not even set a
    // state again.
    EXPECT_TRUE(device->calls.empty());
    EXPECT_TRUE(handler->CanDraw());
}

TEST_F(HandlerTest, Brackets2dAnd3dSetTheirFixedStates) {
    ASSERT_TRUE(handler->BeginDraw());
    handler->Begin2d();
    // A reference, so the checks after Begin3d read the live state and not a copy taken here.
    const TDeviceRenderState& s = device->state;
    EXPECT_FALSE(s.specular);
    EXPECT_FALSE(s.clipping);
    EXPECT_EQ(s.addressU, TAddress::Clamp);
    EXPECT_EQ(s.addressV, TAddress::Clamp);
    EXPECT_EQ(s.filter, TFilter::Linear);
    EXPECT_FALSE(s.zEnable);
    EXPECT_FALSE(s.zWrite);
    EXPECT_EQ(s.cull, TCull::None);
    EXPECT_EQ(handler->GetState().blendMode, 0);
    handler->End2d();

    // Each value expected below is the opposite of what the 2D bracket just set, so none can pass
    // by being left over.
    handler->Begin3d();
    EXPECT_TRUE(s.specular);
    EXPECT_TRUE(s.clipping);
    EXPECT_TRUE(s.zEnable);
    EXPECT_TRUE(s.zWrite);
    EXPECT_EQ(s.addressU, TAddress::Wrap);
    EXPECT_EQ(s.cull, TCull::CounterClockwise);
    handler->End3d();
    handler->EndDraw(true);
}

// Blend modes: factors and stage set-up for ordinary and alpha targets.
struct BlendCase {
    int mode;
    // alphaTarget picks a render target over the back buffer, the next two become render options,
    // and textured decides whether a surface is bound before the mode is set.
    bool alphaTarget, newSubtractive, newRenderBlend, textured;
    bool enable;
    TBlend src, dst;
    // The stage in DescribeStage's text form, so a failure shows the operations and arguments by
    // name.
    const char* stage;
    friend void PrintTo(const BlendCase& c, std::ostream* os) { *os << "mode " << c.mode; }
};

class BlendStateTest : public NullDisplayTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendStateTest, SetsFactorsAndStage) {
    const BlendCase& c = GetParam();
    handler->SetRenderOption("new_subtractive", c.newSubtractive ? "1" : "0");
    handler->SetRenderOption("new_render_blend", c.newRenderBlend ? "1" : "0");
    auto targetSurface = device->CreateTexture(16, 16, TDeviceTexture::kRenderTarget | TDeviceTexture::kAlpha);
    auto texSurface = device->CreateTexture(16, 16, TDeviceTexture::kAlpha);
    // The 4 is the render target mode, not a blend mode: it collects coverage as grey, which is
    // why the alpha rows expect AlphaReplicate colour arguments.
    if (c.alphaTarget) ASSERT_TRUE(handler->BeginRenderTargetSurface({targetSurface.get(), 16, 16, false, true}, 4));
    else ASSERT_TRUE(handler->BeginDraw());
    handler->Begin2d();
    // Bound before SetBlendMode because the stage depends on it: with no texture the coverage
    // comes from Diffuse instead of Texture.
    handler->SetTextureSurface(c.textured ? texSurface.get() : nullptr);
    // Start from known factors so "unchanged" shows.
    device->SetBlendFactors(TBlend::DestColor, TBlend::InvDestColor);
    // Mode 1 turns blending off, and its rows expect the DestColor and InvDestColor pair set just
    // above to be still there.
    handler->SetBlendMode(c.mode);
    EXPECT_EQ(device->state.blendEnable, c.enable);
    // Comparing names rather than enum values makes a mismatch readable in the test output.
    EXPECT_STREQ(BlendName(device->state.srcBlend), BlendName(c.src));
    EXPECT_STREQ(BlendName(device->state.dstBlend), BlendName(c.dst));
    EXPECT_EQ(DescribeStage(device->state.stage), c.stage);
}

// Short forms that keep the five flags of a row narrow enough to read as columns.
constexpr bool T = true, F = false;
const char* const kModulate = "color Modulate(Texture,Current) alpha Modulate(Texture,Current) factor FFFFFFFF";
// Alpha comes from the factor FFFFFFFF alone, so the texture's own alpha has no effect; mode 1 and
// the new subtractive mode 3 expect this on ordinary targets.
const char* const kOpaque = "color Modulate(Texture,Current) alpha SelectArg1(Factor,Current) factor FFFFFFFF";

// In the alpha rows the source alpha comes from the factor and is 1. SrcAlpha with One therefore
// adds the grey coverage in full, SrcAlpha with InvSrcAlpha replaces what was there, and Zero with
// SrcColor multiplies it. The new subtractive row adds the white factor itself, so the result
// saturates whatever the texture holds.
INSTANTIATE_TEST_SUITE_P(
    Modes, BlendStateTest,
    ::testing::Values(
        // Ordinary targets.
        BlendCase{0, F, F, F, T, T, TBlend::SrcAlpha, TBlend::InvSrcAlpha, kModulate},
        BlendCase{1, F, F, F, T, F, TBlend::DestColor, TBlend::InvDestColor, kOpaque},
        BlendCase{2, F, F, F, T, T, TBlend::SrcAlpha, TBlend::One, kModulate},
        BlendCase{3, F, F, F, T, T, TBlend::Zero, TBlend::InvSrcColor, kModulate},
        BlendCase{3, F, T, F, T, T, TBlend::Zero, TBlend::InvSrcColor, kOpaque},
        BlendCase{4, F, F, F, T, T, TBlend::Zero, TBlend::SrcColor, kModulate},
        BlendCase{5, F, F, F, T, T, TBlend::DestColor, TBlend::InvDestColor, kModulate},
        // Alpha targets: coverage as grey, alpha from the texture factor.
        BlendCase{0, T, F, F, T, T, TBlend::SrcAlpha, TBlend::One,
                  "color SelectArg1(Texture|AlphaReplicate,Current) alpha SelectArg1(Factor,Current) factor FFFFFFFF"},
        BlendCase{0, T, F, F, F, T, TBlend::SrcAlpha, TBlend::One,
                  "color SelectArg1(Diffuse|AlphaReplicate,Current) alpha SelectArg1(Factor,Current) factor FFFFFFFF"},
        BlendCase{0, T, F, T, T, T, TBlend::SrcAlpha, TBlend::One,
                  "color Modulate(Texture|AlphaReplicate,Diffuse|AlphaReplicate) alpha SelectArg1(Factor,Current) "
                  "factor FFFFFFFF"},
        BlendCase{1, T, F, F, T, F, TBlend::DestColor, TBlend::InvDestColor,
                  "color SelectArg1(Texture|AlphaReplicate,Current) alpha SelectArg1(Factor,Current) factor FFFFFFFF"},
        BlendCase{2, T, F, F, T, T, TBlend::SrcAlpha, TBlend::One,
                  "color SelectArg1(Texture|AlphaReplicate,Current) alpha SelectArg1(Factor,Current) factor FFFFFFFF"},
        BlendCase{3, T, F, F, T, T, TBlend::SrcAlpha, TBlend::InvSrcAlpha,
                  "color SelectArg1(Texture|AlphaReplicate,Current) alpha SelectArg1(Factor,Current) factor FFFFFFFF"},
        BlendCase{3, T, T, F, T, T, TBlend::One, TBlend::One,
                  "color SelectArg1(Factor,Current) alpha SelectArg1(Factor,Current) factor FFFFFFFF"},
        BlendCase{4, T, F, F, T, T, TBlend::Zero, TBlend::SrcColor,
                  "color SelectArg1(Texture|AlphaReplicate,Current) alpha SelectArg1(Factor,Current) factor FFFFFFFF"}),
    [](const ::testing::TestParamInfo<BlendCase>& info) {
        // Names must be unique in the suite, and a mode number is not: mode 3 has four rows, told
        // apart by the target and the subtractive option, and mode 0 has three on alpha targets.
        const BlendCase& c = info.param;
        return "Mode" + std::to_string(c.mode) + (c.alphaTarget ? "AlphaTarget" : "Ordinary") +
               (c.newSubtractive ? "NewSubtractive" : "") + (c.newRenderBlend ? "NewRenderBlend" : "") +
               (c.textured ? "" : "Untextured");
    });

TEST_F(HandlerTest, BindingATextureInAnAlphaTargetSwitchesTheColourArgumentAtOnce) {
    auto target = device->CreateTexture(16, 16, TDeviceTexture::kRenderTarget | TDeviceTexture::kAlpha);
    auto texture = device->CreateTexture(16, 16, 0);
    ASSERT_TRUE(handler->BeginRenderTargetSurface({target.get(), 16, 16, false, true}, 4));
    handler->Begin2d();
    // No texture is bound yet, so coverage is taken from the vertex colour.
    EXPECT_EQ(device->state.stage.colorArg1, kArgDiffuse | kArgAlphaReplicate);
    // There is no SetBlendMode call after this; the binding alone has to update the stage.
    handler->SetTextureSurface(texture.get());
    EXPECT_EQ(device->state.stage.colorArg1, kArgTexture | kArgAlphaReplicate);
    handler->End2d();
    handler->EndRenderTarget();
}

TEST_F(HandlerTest, BadViewportKeepsThePreviousOne) {
    handler->SetViewport(10, 10, 100, 100);
    ClearCapturedLog();
    handler->SetViewport(50, 50, 50, 80);  // empty: the device refuses it
    EXPECT_TRUE(LogHas("Bad viewport: 50, 50, 50, 80"));
    // Both the handler's record and the device keep the old rectangle, so the two cannot drift
    // apart after a refusal.
    EXPECT_EQ(handler->GetViewport(), TRect(10, 10, 100, 100));
    // The handler stores edges and the device stores sizes: 10 to 100 becomes a start of 10 and an
    // extent of 90.
    EXPECT_EQ(device->state.viewport, (TDeviceViewport{10, 10, 90, 90, 0, 1}));
}

TEST_F(HandlerTest, ViewportArithmetic) {
    // A left edge at or beyond the target width is pulled back one pixel inside.
    handler->SetViewport(1024, 0, 2000, 768);
    // The left edge 1024 moves to 1023 and the right edge 2000 is cut to 1024, which leaves a
    // width of 1.
    EXPECT_EQ(device->state.viewport, (TDeviceViewport{1023, 0, 1, 768, 0, 1}));
    handler->SetViewport(-5, -5, 10, 10);
    // The negative corner is cut off and not shifted: the right edge stays at 10, so the width is
    // 10 and not 15.
    EXPECT_EQ(device->state.viewport, (TDeviceViewport{0, 0, 10, 10, 0, 1}));

    // Clip narrows the device viewport; a pop applies the viewport alone.
    handler->SetViewport(0, 0, 1024, 768);
    handler->PushViewport(100, 100, 300, 300);
    handler->SetClipRect(TRect(150, 150, 200, 200));
    // The clip is given in target coordinates, not relative to the viewport: 150 to 200 lies
    // inside 100 to 300 and gives 50 by 50.
    EXPECT_EQ(device->state.viewport, (TDeviceViewport{150, 150, 50, 50, 0, 1}));
    handler->PopViewport();
    EXPECT_EQ(handler->GetViewport(), TRect(0, 0, 1024, 768));
    // The clip rectangle was never reset, yet the full size is back, since the pop leaves it out.
    EXPECT_EQ(device->state.viewport, (TDeviceViewport{0, 0, 1024, 768, 0, 1}));

    // Popping an empty stack is logged and changes nothing.
    ClearCapturedLog();
    device->ClearCalls();
    handler->PopViewport();
    EXPECT_EQ(CapturedLog().size(), 1u);
    EXPECT_TRUE(device->calls.empty());
}

// Maps a 2D point through the device's projection to viewport pixels.
TVec2 ToViewportPixels(const TDeviceRenderState& s, float x, float y) {
    // Points are row vectors, so the translation sits in row 3. Depth is taken as 0 and w as 1,
    // which is why the z row and the division are left out.
    const TMat4& m = s.projection;
    const float nx = x * m.m[0].x + y * m.m[1].x + m.m[3].x;
    const float ny = x * m.m[0].y + y * m.m[1].y + m.m[3].y;
    // Clip space runs from -1 to 1 with y upwards while pixels run downwards, hence the flip: ny
    // of 1 gives row 0 and ny of -1 gives the full height.
    return TVec2((nx + 1.0f) * 0.5f * float(s.viewport.width), (1.0f - ny) * 0.5f * float(s.viewport.height));
}

TEST_F(HandlerTest, TwoDProjectionFollowsViewportClipAndTexelOffset) {
    ASSERT_TRUE(handler->BeginDraw());
    handler->Begin2d();
    handler->PushViewport(100, 100, 500, 400);
    TVertexList quad = Quad(0, 0, 1, 1);
    // The projection is set while drawing, so a draw has to come before the matrix is read.
    handler->DrawVertices(6, quad);
    // With the offset -0.5, vertex (0, 0) lands half a pixel before the first
    // pixel centre, which in these coordinates is (-0.5, -0.5).
    TVec2 p = ToViewportPixels(device->state, 0, 0);
    EXPECT_NEAR(p.x, -0.5f, 1e-3);
    EXPECT_NEAR(p.y, -0.5f, 1e-3);

    // The clip's offset inside the viewport moves the origin with it.
    handler->SetClipRect(TRect(150, 120, 500, 400));
    handler->DrawVertices(6, quad);
    // The clip starts 50 right of and 20 below the viewport's corner at (100, 100), so the 2D
    // point (50, 20) now falls on the corner of the device viewport.
    p = ToViewportPixels(device->state, 50, 20);
    EXPECT_NEAR(p.x, -0.5f, 1e-3);
    EXPECT_NEAR(p.y, -0.5f, 1e-3);

    // Rebuilt only after a change: a run of draws sets it once.
    device->ClearCalls();
    for (int i = 0; i < 10; ++i) handler->DrawVertices(6, quad);
    EXPECT_TRUE(device->CallsStartingWith("SetTransform Projection").empty());
    // A new offset makes the projection out of date; of the two draws that follow, the first
    // rebuilds it and the second reuses it.
    handler->SetTexelOffset(0.0f);
    handler->DrawVertices(6, quad);
    handler->DrawVertices(6, quad);
    EXPECT_EQ(device->CallsStartingWith("SetTransform Projection").size(), 1u);
    p = ToViewportPixels(device->state, 50, 20);
    // Without the offset the same point lands exactly on the corner instead of half a pixel before
    // it.
    EXPECT_NEAR(p.x, 0.0f, 1e-3);
}

TEST_F(HandlerTest, EmptyClipDrawsNothing) {
    ASSERT_TRUE(handler->BeginDraw());
    handler->Begin2d();
    // Lies wholly outside the 1024x768 target, so nothing is left once it is cut against the
    // viewport.
    handler->SetClipRect(TRect(2000, 2000, 2100, 2100));
    device->ClearCalls();
    handler->DrawVertices(6, Quad(0, 0, 10, 10));
    EXPECT_TRUE(device->CallsStartingWith("Draw").empty());
}

TEST_F(HandlerTest, BrokenIndexedVertsDrawsThroughAnIdentityTable) {
    // Set after the display was created, so the handler has to notice the option later than
    // set-up.
    TPlatform::SetConfig("brokenindexedverts", "1");
    ASSERT_TRUE(handler->BeginDraw());
    handler->Begin2d();
    // More vertices than a 16-bit index can reach, for the second draw below.
    std::vector<TLitVertex> vertices(70000, TLitVertex{0, 0, 0.1f, 0, 0xFFFFFFFF, 0, 0, 0});
    TVertexList list;
    list.kind = 2;
    list.vertices = vertices.data();
    list.count = 40000;
    device->ClearCalls();
    handler->DrawVertices(4, list);
    // The table has its full length after the first draw, although that draw needed 40000 entries;
    // entry n holds n.
    EXPECT_EQ(handler->GetState().identityIndices.size(), 65535u);
    EXPECT_EQ(handler->GetState().identityIndices[40000], 40000);
    list.count = 70000;
    handler->DrawVertices(4, list);
    // The last two numbers are the vertex and the index count. At 70000 vertices the indices stop
    // at 65535, the length of the table, so the vertices beyond it are not drawn.
    EXPECT_EQ(device->CallsStartingWith("Draw"),
              (std::vector<std::string>{"DrawIndexedPrimitive 4 Lit 40000 40000",
                                        "DrawIndexedPrimitive 4 Lit 70000 65535"}));
}

TEST_F(HandlerTest, IndexedDrawExpansionDropsIndicesPastTheList) {
    // Switched on by hand here; in the context it follows from the adapter's description.
    handler->indexedDrawExpansion = true;
    ASSERT_TRUE(handler->BeginDraw());
    handler->Begin2d();
    // The 9 points past the quad's vertices and must not be read through.
    const uint16_t indices[] = {0, 1, 2, 0, 2, 9};
    device->ClearCalls();
    handler->DrawIndexedVertices(4, Quad(0, 0, 1, 1), indices, 6);
    // Six indices less the bad one make five copied vertices and a plain draw: the single index is
    // dropped, not its triangle or the whole call.
    EXPECT_EQ(device->CallsStartingWith("Draw"), std::vector<std::string>{"DrawPrimitive 4 Lit 5"});
}

TEST_F(HandlerTest, FailedDrawMarksBrokenAndOutOfMemoryGoesToLowMemoryMode) {
    ASSERT_TRUE(handler->BeginDraw());
    handler->Begin2d();
    // This result does more than mark the display broken: the handler also turns on the 16-bit
    // render option.
    device->drawResult = kDeviceOutOfVideoMemory;
    ClearCapturedLog();
    handler->DrawVertices(6, Quad(0, 0, 1, 1));
    EXPECT_TRUE(LogHas("DrawVertices out of video memory"));
    EXPECT_TRUE(LogHas("OutOfVideoMemory triggered!"));
    EXPECT_EQ(handler->GetRenderOption("16bitmode"), TString("1"));
    EXPECT_TRUE(handler->GetState().dxBroken);

    // Cleared by hand so that the second failure has to set the flag itself.
    handler->GetState().dxBroken = false;
    device->drawResult = kDeviceFailed;
    ClearCapturedLog();
    handler->DrawVertices(6, Quad(0, 0, 1, 1));
    EXPECT_EQ(CapturedLog().size(), 1u);
    // Only the start is compared, because the source line number that follows moves with edits to
    // the handler.
    EXPECT_EQ(CapturedLog()[0].rfind("DX Error:  (0x80004005), File dxdisplayhandler, Line ", 0), 0u);
    EXPECT_TRUE(handler->GetState().dxBroken);
    EXPECT_EQ(TPlatform::GetConfig("dxbroken"), TString("1"));
}

TEST_F(HandlerTest, SceneEndFailureMarksBrokenInsteadOfPresenting) {
    ASSERT_TRUE(handler->BeginDraw());
    device->endSceneResult = kDeviceSceneEndFailed;
    handler->EndDraw(true);
    EXPECT_EQ(device->presents, 0);
    EXPECT_TRUE(handler->GetState().dxBroken);
    // Once marked broken, the handler opens no further scene until something clears the flag.
    EXPECT_FALSE(handler->BeginDraw());
    handler->EndDraw(true);  // no scene: nothing
    EXPECT_EQ(device->presents, 0);
}

TEST_F(HandlerTest, LostDeviceRefusesScenesAndRestoreBringsItBack) {
    device->SimulateLoss();
    // The loss is found here, when a scene is asked for, and the refusal also sets the broken
    // flag.
    EXPECT_FALSE(handler->BeginDraw());
    EXPECT_TRUE(handler->GetState().dxBroken);
    handler->Restore();
    EXPECT_FALSE(handler->GetState().dxBroken);
    EXPECT_FALSE(device->IsLost());
    EXPECT_TRUE(handler->BeginDraw());
    handler->EndDraw(true);
    // A full scene that reaches the screen shows that the device works again, beyond the flags
    // being clear.
    EXPECT_EQ(device->presents, 1);
}

// Colour fills outside a scene: the fill value is each component times its
// channel mask, truncated and masked.
struct FillCase {
    // Red, green, blue, alpha, whereas the fill value has alpha in its top byte.
    float colour[4];
    // What the surface record claims about alpha; the device texture is created the same way in
    // both cases.
    bool alpha;
    uint32_t value;
    friend void PrintTo(const FillCase& c, std::ostream* os) { *os << std::hex << c.value; }
};

class ColourFillTest : public NullDisplayTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(ColourFillTest, WritesTheFillValue) {
    const FillCase& c = GetParam();
    auto surface = device->CreateTexture(8, 8, 0);
    TTextureSurface target{surface.get(), 8, 8, false, c.alpha};
    // The rectangle hangs over the left and bottom edges of the 8x8 surface, so it has to be cut
    // before the fill.
    handler->DrawRectSurface(-4, 2, 6, 20, c.colour, &target);
    // Both start at 1, a value no check below expects, so a read that delivers nothing fails.
    uint32_t inside = 1, outside = 1;
    surface->Read(0, 2, 1, 1, &inside, 1);
    // The right edge is exclusive: column 6 is the first one outside and keeps the new texture's
    // zero.
    surface->Read(6, 2, 1, 1, &outside, 1);
    EXPECT_EQ(inside, c.value);
    EXPECT_EQ(outside, 0u);
}

// Half of FF is 127.5 and becomes 7F, a quarter is 63.75 and becomes 3F. The components 2 and -1
// come out as FF and 00, so they are limited to the range 0 to 1 before the masks apply.
INSTANTIATE_TEST_SUITE_P(Values, ColourFillTest,
                         // A texture without alpha stays opaque on the device.
                         ::testing::Values(FillCase{{1, 0, 0, 0.5f}, false, 0xFFFF0000},
                                           FillCase{{1, 0, 0, 0.5f}, true, 0x7FFF0000},
                                           FillCase{{0.5f, 0.25f, 1, 1}, true, 0xFF7F3FFF},
                                           FillCase{{2, -1, 0, 1}, true, 0xFFFF0000}),
                         [](const ::testing::TestParamInfo<FillCase>& info) {
                             // The first and last rows share the value FFFF0000, so the suffix is
                             // needed to keep their names apart.
                             return "Value" + std::to_string(info.param.value) + (info.param.alpha ? "" : "NoAlpha");
                         });

TEST_F(HandlerTest, BackBufferFillIsBoundByTheRenderersClipRect) {
    const float red[4] = {1, 0, 0, 1};
    handler->DrawRectSurface(0, 0, 10, 10, red, nullptr);  // empty clip stack: nothing
    EXPECT_TRUE(device->CallsStartingWith("ColorFill").empty());
    renderer->PushClipRect(TRect(5, 5, 1024, 768));
    handler->DrawRectSurface(0, 0, 10, 10, red, nullptr);
    // The fill is cut to start at 5,5, and its alpha byte is 00 although the colour's alpha is 1,
    // unlike a texture without alpha, which gets FF.
    EXPECT_EQ(device->CallsStartingWith("ColorFill"),
              std::vector<std::string>{"ColorFill backbuffer 5,5,10,10 00FF0000"});
}

TEST_F(HandlerTest, RenderTargetModesWriteAlphaAsTheyShould) {
    // Mode 0 makes an alpha texture opaque; mode 1 keeps what drawing left;
    // mode 4 writes only the alpha, from the coverage drawn.
    for (int mode : {0, 1, 4}) {
        auto surface = device->CreateTexture(4, 4, TDeviceTexture::kRenderTarget | TDeviceTexture::kAlpha);
        // An alpha of 40 differs from both opaque and the coverage used below, so each mode's
        // result can be told apart.
        const uint32_t start = 0x40112233;
        std::vector<uint32_t> pixels(16, start);
        surface->Upload(0, 0, 4, 4, pixels.data(), 4);
        ASSERT_TRUE(handler->BeginRenderTargetSurface({surface.get(), 4, 4, false, true}, mode));
        EXPECT_EQ(handler->GetViewport(), TRect(0, 0, 4, 4));
        // Grey 80 over the left half stands in for drawn coverage; the right half is left as the
        // handler prepared it.
        if (mode == 4) device->ColorFill(device->GetRenderTarget(), TRect(0, 0, 2, 4), 0xFF808080);
        handler->EndRenderTarget();
        EXPECT_EQ(handler->GetViewport(), TRect(0, 0, 1024, 768));
        // A null render target means the back buffer is current again.
        EXPECT_EQ(device->GetRenderTarget(), nullptr);
        uint32_t left = 0, right = 0;
        surface->Read(0, 0, 1, 1, &left, 1);
        surface->Read(3, 0, 1, 1, &right, 1);
        switch (mode) {
            case 0: EXPECT_EQ(left, 0xFF112233u); break;
            case 1: EXPECT_EQ(left, start); break;
            case 4:
                // The grey 80 became the alpha and the colour 112233 survived. On the undrawn side
                // alpha is 00 and not the starting 40, so coverage begins from nothing.
                EXPECT_EQ(left, 0x80112233u);
                EXPECT_EQ(right, 0x00112233u);
                break;
        }
    }
}

TEST_F(HandlerTest, RenderTargetWithoutSurfaceMarksBroken) {
    // The empty braces give a target with no device surface behind it.
    EXPECT_FALSE(handler->BeginRenderTargetSurface({}, 0));
    EXPECT_TRUE(handler->GetState().dxBroken);
}

}  // namespace
