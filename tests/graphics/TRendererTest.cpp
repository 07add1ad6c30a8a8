// The renderer's call-order checks, clip stack, frame rate and fills, on the
// recording null device.

#include <functional>

#include "graphics/TSprite.h"
#include "support/NullDisplay.h"

namespace {

// One call made in the wrong state: how to get there, the call itself and the one log line it must
// produce. The test body is the same for every case, so a new rule needs only a new entry in the
// list below.
struct OrderCase {
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
    // raw bytes.
    friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::function<void(TRenderer&)> before;  // brings the renderer into its state
    std::function<bool(TRenderer&, TVertexList&)> call;  // the illegal call; its result
    // Compared as the complete log, so both the exact wording and the absence of a second line
    // matter.
    const char* log;
};

class RendererOrderTest : public NullDisplayTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(RendererOrderTest, IsLoggedIgnoredAndNeverReachesTheDevice) {
    const OrderCase& c = GetParam();
    c.before(*renderer);
    // A copy taken before the call, so the checks at the end compare against the state as it was
    // and not as the call left it.
    const TRendererState before = renderer->GetState();
    // Both records are emptied after the setup, whose own device calls and log lines would
    // otherwise count against the illegal call.
    device->ClearCalls();
    ClearCapturedLog();
    TVertexList list = Quad(0, 0, 1, 1);

    EXPECT_FALSE(c.call(*renderer, list));

    EXPECT_EQ(CapturedLog(), std::vector<std::string>{c.log});
    // The message is evaluated only when the check fails, so front() is not reached on an empty
    // list.
    EXPECT_TRUE(device->calls.empty()) << device->calls.front();
    EXPECT_EQ(renderer->IsIn2d(), before.in2d);
    EXPECT_EQ(renderer->IsIn3d(), before.in3d);
    EXPECT_EQ(renderer->IsDrawing(), before.inFrame);
}

// The states a case can start from. The results of the Begin calls are ignored here; a setup that
// failed would show up as a different log line in the test.
auto Idle = [](TRenderer&) {};
auto Frame = [](TRenderer& r) { r.BeginFrame(); };
auto Frame2d = [](TRenderer& r) {
    r.BeginFrame();
    r.Begin2d();
};
auto Frame3d = [](TRenderer& r) {
    r.BeginFrame();
    r.Begin3d();
};
auto Begin2d = [](TRenderer& r, TVertexList&) { return r.Begin2d(); };
auto Begin3d = [](TRenderer& r, TVertexList&) { return r.Begin3d(); };
// End2d gives no result to pass on, so this and the other wrappers around such calls return false
// to meet the common expectation. For them the log, the device calls and the state flags do the
// real checking.
auto End2d = [](TRenderer& r, TVertexList&) {
    r.End2d();
    return false;
};
auto End3d = [](TRenderer& r, TVertexList&) {
    r.End3d();
    return false;
};
auto Draw = [](TRenderer& r, TVertexList& l) {
    r.DrawVertices(6, l);
    return false;
};
auto DrawIndexed = [](TRenderer& r, TVertexList& l) {
    // Two triangles over the four corners of a quad, sharing the edge from 0 to 2.
    static const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    r.DrawIndexedVertices(4, l, indices, 6);
    return false;
};

// The names double as test name suffixes, so they must be unique and hold only letters, digits and
// underscores. When the wrong bracket is open, the Begin messages name the one that is open, while
// the End and Draw messages name the one that is required.
INSTANTIATE_TEST_SUITE_P(
    IllegalOrders, RendererOrderTest,
    ::testing::Values(
        OrderCase{"Begin2dIn2d", Frame2d, Begin2d, "Begin2d called when already in Begin2d state"},
        OrderCase{"Begin2dIn3d", Frame3d, Begin2d, "Begin2d called when already in Begin3d state"},
        OrderCase{"Begin2dOutsideFrame", Idle, Begin2d,
                  "ERROR: Calling Begin2d outside of a BeginDraw or BeginRenderTarget block!"},
        OrderCase{"Begin3dIn2d", Frame2d, Begin3d, "Begin3d called when already in Begin2d state"},
        OrderCase{"Begin3dIn3d", Frame3d, Begin3d, "Begin3d called when already in Begin3d state"},
        OrderCase{"Begin3dOutsideFrame", Idle, Begin3d,
                  "ERROR: Calling Begin3d outside of a BeginDraw or BeginRenderTarget block!"},
        OrderCase{"End2dNotIn2d", Frame, End2d, "End2d called when not in Begin2d state"},
        OrderCase{"End2dIn3d", Frame3d, End2d, "End2d called when not in Begin2d state"},
        OrderCase{"End3dNotIn3d", Frame2d, End3d, "End3d called when not in Begin3d state"},
        OrderCase{"DrawInFrameOnly", Frame, Draw, "DrawVertices called when not in Begin2d or Begin3d state"},
        OrderCase{"DrawOutsideFrame", Idle, Draw, "DrawVertices called when not in Begin2d or Begin3d state"},
        OrderCase{"DrawIndexedInFrameOnly", Frame, DrawIndexed,
                  "DrawIndexedVertices called when not in Begin2d or Begin3d state"}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

using RendererTest = NullDisplayTest;

TEST_F(RendererTest, EndingA2dBracketAfterTheFrameLogsButStillEnds) {
    renderer->BeginFrame();
    renderer->Begin2d();
    // The frame ends with the bracket still open; EndFrame does not close it, which is why End2d
    // below still has something to end.
    renderer->EndFrame(true);
    ClearCapturedLog();
    renderer->End2d();
    EXPECT_TRUE(LogHas("ERROR: Calling End2d after EndDraw or EndRenderTarget!"));
    EXPECT_FALSE(renderer->IsIn2d());

    // The same for 3D. Begin3d is legal here only because End2d really left the 2D state above.
    renderer->BeginFrame();
    renderer->Begin3d();
    renderer->EndFrame(true);
    ClearCapturedLog();
    renderer->End3d();
    EXPECT_TRUE(LogHas("Calling End3d after EndDraw or EndRenderTarget!"));
    EXPECT_FALSE(renderer->IsIn3d());
}

TEST_F(RendererTest, LegalFrameDrawsAndPresents) {
    ASSERT_TRUE(renderer->BeginFrame());
    ASSERT_TRUE(renderer->Begin2d());
    renderer->DrawVertices(6, Quad(0, 0, 4, 4));
    renderer->End2d();
    // True presents the frame, which the count of 1 below confirms. Other tests pass false to end
    // a frame without presenting.
    renderer->EndFrame(true);
    EXPECT_TRUE(CapturedLog().empty());
    EXPECT_EQ(device->CallsStartingWith("DrawPrimitive"), std::vector<std::string>{"DrawPrimitive 6 Lit 4"});
    EXPECT_EQ(device->presents, 1);
    EXPECT_FALSE(renderer->IsDrawing());
}

TEST_F(RendererTest, AlphaHitTestsOnADeviceThatDrawsNoPixelsReadTheTexturesMemoryCopies) {
    EXPECT_FALSE(renderer->DrawsPixels()) << "the null device only records";
    // 2 x 1: opaque left, clear right; centred on (10, 10) it covers (9, 9)-(11, 10).
    auto texture = TTexture::CreateRenderTarget(2, 1, true);
    uint32_t* pixels = nullptr;
    int pitch = 0;
    ASSERT_TRUE(texture->Lock(&pixels, &pitch));
    // Alpha sits in the top byte: 0xFF for the left pixel, 0 for the right. The right one is
    // white, which shows that its colour does not make it a hit. With a single row the pitch is
    // not needed.
    pixels[0] = 0xFF000000u;
    pixels[1] = 0x00FFFFFFu;
    texture->Unlock();
    auto sprite = TSprite::Create(0, texture);
    sprite->params = TDrawParams(TVec2(10, 10));
    device->ClearCalls();
    // An alpha of 255 still hits at a threshold of 255, so the limit is inclusive. The clear pixel
    // misses even at 1.
    EXPECT_TRUE(sprite->HitTest(9, 9, TDrawParams(), 255, 0));
    EXPECT_FALSE(sprite->HitTest(10, 9, TDrawParams(), 1, 0));
    EXPECT_TRUE(device->CallsStartingWith("SetRenderTarget").empty()) << "nothing is drawn for it";
}

TEST_F(RendererTest, RenderTargetIsRefusedSilentlyInsideAFrameOrForAPlainSurface) {
    // The descriptions below get only a raw pointer to this surface, so it is declared first and
    // outlives them.
    auto surface = device->CreateTexture(32, 32, TDeviceTexture::kRenderTarget);
    auto target = textures.Make({surface.get(), 32, 32, false, true});
    // Differs from the target only in the fourth value, the plain-surface flag, so that flag alone
    // explains the refusal outside a frame.
    auto plain = textures.Make({surface.get(), 32, 32, true, true});

    EXPECT_FALSE(renderer->BeginRenderTarget(plain, 0));
    ASSERT_TRUE(renderer->BeginFrame());
    ClearCapturedLog();
    // The refusal must leave the open frame as it was: still drawing, and not marked as a render
    // target.
    EXPECT_FALSE(renderer->BeginRenderTarget(target, 0));
    EXPECT_TRUE(CapturedLog().empty());
    EXPECT_TRUE(renderer->IsDrawing());
    EXPECT_FALSE(renderer->GetState().inRenderTarget);
    renderer->EndFrame(false);

    ASSERT_TRUE(renderer->BeginRenderTarget(target, 1));
    EXPECT_TRUE(renderer->IsDrawing());
    // Targets do not nest; the second call is refused even for the same texture, and one
    // EndRenderTarget is enough to close the first.
    EXPECT_FALSE(renderer->BeginRenderTarget(target, 1));
    renderer->EndRenderTarget();
    EXPECT_FALSE(renderer->IsDrawing());
    // Neither EndFrame(false) nor EndRenderTarget presents.
    EXPECT_EQ(device->presents, 0);
}

TEST_F(RendererTest, ClipStack) {
    // With nothing pushed yet the clip rectangle is all zeros.
    EXPECT_EQ(renderer->GetClipRect(), TRect(0, 0, 0, 0));
    renderer->PushClipRect(TRect(0, 0, 1024, 768));
    device->ClearCalls();
    renderer->PopClipRect();  // the bottom entry stays
    EXPECT_EQ(renderer->GetClipRect(), TRect(0, 0, 1024, 768));
    EXPECT_TRUE(device->calls.empty());

    renderer->PushClipRect(TRect(10, 20, 30, 40));
    // The rectangle holds edges and the viewport a position and size, so (10, 20)-(30, 40) becomes
    // 20 by 20 at (10, 20).
    EXPECT_EQ(device->state.viewport, (TDeviceViewport{10, 20, 20, 20, 0, 1}));
    // Replaces the top entry instead of pushing one. The single pop below therefore lands on the
    // full-screen entry and not on (10, 20)-(30, 40).
    renderer->SetClipRect(TRect(0, 0, 100, 50));
    EXPECT_EQ(renderer->GetClipRect(), TRect(0, 0, 100, 50));
    EXPECT_EQ(device->state.viewport, (TDeviceViewport{0, 0, 100, 50, 0, 1}));
    renderer->PopClipRect();
    EXPECT_EQ(renderer->GetClipRect(), TRect(0, 0, 1024, 768));
    EXPECT_EQ(device->state.viewport, (TDeviceViewport{0, 0, 1024, 768, 0, 1}));
}

TEST_F(RendererTest, FramesPerSecondStaysZeroForFourteenFramesThenCountsFifteen) {
    for (int frame = 1; frame <= 14; ++frame) {
        // The clock is the fixture's own and counts milliseconds, so the rate does not depend on
        // how fast the test runs.
        now += 10;
        renderer->BeginFrame();
        renderer->EndFrame(true);
        EXPECT_EQ(renderer->GetFps(), 0.0f) << "frame " << frame;
    }
    now += 10;
    renderer->BeginFrame();
    renderer->EndFrame(true);
    // Fifteen frames over the 14 gaps between them: 15 * 1000 / (14 * 10) = about 107.1. The time
    // before the first frame is not counted.
    EXPECT_FLOAT_EQ(renderer->GetFps(), 15000.0f / 140.0f);

    // The next value comes 15 frames later, from the 14 intervals before it.
    for (int frame = 0; frame < 14; ++frame) {
        now += 20;
        // Frames are counted in EndFrame, whether or not the frame was begun or is presented.
        renderer->EndFrame(false);
        EXPECT_FLOAT_EQ(renderer->GetFps(), 15000.0f / 140.0f);
    }
    now += 20;
    renderer->EndFrame(false);
    // 300 ms have passed since the last value, but the gap before the first new frame is left out,
    // so 14 * 20 = 280 ms count and the rate is about 53.6.
    EXPECT_FLOAT_EQ(renderer->GetFps(), 15000.0f / 280.0f);
}

TEST_F(RendererTest, FillRectIsRelativeToTheViewportAndSkippedOutsideIt) {
    renderer->PushClipRect(TRect(0, 0, 1024, 768));
    renderer->PushViewport(TRect(100, 100, 200, 200));
    ASSERT_TRUE(renderer->BeginFrame());
    device->ClearCalls();
    // The viewport is 100 by 100 and the rectangle starts 300 from its corner, so no part of it is
    // visible. Both ways of filling are checked, the quad and the device's colour fill.
    renderer->FillRect(TRect(300, 300, 400, 400), TVec4(1, 0, 0, 1), nullptr);
    EXPECT_TRUE(device->CallsStartingWith("DrawPrimitive").empty());
    EXPECT_TRUE(device->CallsStartingWith("ColorFill").empty());

    // Inside a frame: a quad, opaque whatever the colour's alpha, drawn
    // untextured in blend mode 0, and the caller's texture bound again.
    auto surface = device->CreateTexture(8, 8, 0);
    auto texture = textures.Make({surface.get(), 8, 8, false, true});
    renderer->Begin2d();
    renderer->SetTexture(texture);
    device->ClearCalls();
    renderer->FillRect(TRect(10, 10, 20, 20), TVec4(1, 0, 0, 0.5f), nullptr);
    EXPECT_EQ(device->CallsStartingWith("DrawPrimitive"), std::vector<std::string>{"DrawPrimitive 6 Lit 4"});
    EXPECT_EQ(device->CallsStartingWith("SetTexture"),
              (std::vector<std::string>{"SetTexture none", "SetTexture texture"}));
    EXPECT_EQ(renderer->GetTexture(), texture);
    // The fill ran inside the caller's 2D bracket and must not have closed it.
    EXPECT_TRUE(renderer->IsIn2d());
    renderer->End2d();

    // Outside 2D the fill opens and closes its own bracket, which clears the
    // current texture as every 2D bracket's end does.
    device->ClearCalls();
    renderer->FillRect(TRect(10, 10, 20, 20), TVec4(0, 1, 0, 1), nullptr);
    EXPECT_EQ(device->CallsStartingWith("DrawPrimitive").size(), 1u);
    EXPECT_FALSE(renderer->IsIn2d());
    renderer->EndFrame(false);
}

TEST_F(RendererTest, OptionsAndTheirReadings) {
    // An option with no value reads as an empty string, not as "0".
    EXPECT_EQ(renderer->GetOption("gamma"), TString(""));
    EXPECT_EQ(renderer->GetOption("16bitmode"), TString("0"));
    EXPECT_EQ(renderer->GetOption("new_subtractive"), TString("0"));
    renderer->SetOption("new_subtractive", "1");
    renderer->SetOption("antialias", "2");
    renderer->SetOption("fps", "0");
    EXPECT_EQ(renderer->GetOption("new_subtractive"), TString("1"));
    // Antialiasing is kept as a flag, so the "2" set above reads back as "1" and is on in the
    // device.
    EXPECT_EQ(renderer->GetOption("antialias"), TString("1"));
    EXPECT_TRUE(device->state.antialias);
    EXPECT_FALSE(renderer->GetState().fpsOn);
    renderer->SetOption("antialias", "0");
    EXPECT_EQ(renderer->GetOption("antialias"), TString("0"));
}

TEST_F(RendererTest, PlainSurfaceIsNeverBound) {
    auto surface = device->CreateTexture(8, 8, 0);
    auto plain = textures.Make({surface.get(), 8, 8, true, false});
    renderer->BeginFrame();
    renderer->Begin2d();
    device->ClearCalls();
    renderer->SetTexture(plain);
    // The renderer's own record is cleared as well as the device's, so a later GetTexture does not
    // report a texture that was not bound.
    EXPECT_EQ(renderer->GetTexture(), nullptr);
    EXPECT_EQ(device->texture, nullptr);
}

TEST_F(RendererTest, FrameCaptureTargetMustMatchTheScreen) {
    auto big = device->CreateTexture(1024, 768, TDeviceTexture::kRenderTarget | TDeviceTexture::kAlpha);
    auto narrow = device->CreateTexture(1023, 768, TDeviceTexture::kRenderTarget);
    auto screen = textures.Make({big.get(), 1024, 768, false, true});
    auto tooNarrow = textures.Make({narrow.get(), 1023, 768, false, false});
    renderer->SetFrameCaptureTarget(screen);
    // One pixel too narrow for the 1024 x 768 screen. The call is ignored and does not clear the
    // target that was set before it.
    renderer->SetFrameCaptureTarget(tooNarrow);
    EXPECT_EQ(renderer->GetFrameCaptureTarget(), screen);

    // The end of the next frame copies the back buffer and makes it opaque.
    device->ColorFill(nullptr, TRect(0, 0, 1024, 768), 0x00123456);
    renderer->BeginFrame();
    renderer->EndFrame(true);
    // A capture is good for one frame; the target is dropped once it has been filled.
    EXPECT_EQ(renderer->GetFrameCaptureTarget(), nullptr);
    uint32_t pixel = 0;
    big->Read(5, 5, 1, 1, &pixel, 1);
    EXPECT_EQ(pixel, 0xFF123456u);

    renderer->SetFrameCaptureTarget(screen);
    // Null withdraws a capture that has not happened yet.
    renderer->SetFrameCaptureTarget(nullptr);
    EXPECT_EQ(renderer->GetFrameCaptureTarget(), nullptr);
}

TEST_F(RendererTest, OverlayPaintsItsPanelAndFormatsItsText) {
    TPlatform::SetConfig("current_sprite_count", "12");
    TPlatform::SetConfig("texture_ram_allocated", "4096");
    TString drawn;
    // The hook is global and refers to a local string, so it has to be taken out again before this
    // test returns.
    TRenderer::Hooks().drawOverlayText = [&](const TString& text) { drawn = text; };
    renderer->ToggleDebugOverlay();
    renderer->BeginFrame();
    device->ClearCalls();
    // The overlay is drawn as part of ending the frame. The one DrawPrimitive counted below is the
    // panel; the text goes to the hook.
    renderer->EndFrame(true);
    TRenderer::Hooks().drawOverlayText = nullptr;
    renderer->ToggleDebugOverlay();

    EXPECT_EQ(device->CallsStartingWith("DrawPrimitive").size(), 1u);
    // The rate is still 0 after a single frame, and the figures whose settings were not made here
    // show as 0.
    EXPECT_EQ(drawn, FormatOverlayText(0.0f, 12, 0, 4096, 0, 0));
    // Byte counts are cut down to whole kilobytes: 2048 gives 2kB, while 1023 gives 0kB.
    EXPECT_EQ(FormatOverlayText(50.0f, 3, 2048, 4096, 8192, 1023),
              TString("Kestrowind Version 4.0.22.1<br>50.000000 FPS<tab pos='150'>Sprites: 3<br>Mem: 2kB<tab "
                      "pos='150'>TexMem: 4kB<br>MaxMem: 8kB<tab pos='150'>MaxTexMem: 0kB<br>"));
    EXPECT_FALSE(renderer->IsIn2d());
}

}  // namespace

namespace {

// The default texture hooks read real textures: size for the capture target,
// and no device surface for memory-only texture data.
TEST(RendererTextureHooksTest, RealTexturesAreDescribedByTheirData) {
    ResetDisplayHooks();
    TNullDisplayDevice* device = nullptr;
    // Installed before the renderer and its display are set up, so the device they ask for is the
    // recording one. The lambda refers to a local, which is why the hooks are reset at the end.
    DisplayHooks().createDevice = [&device]() -> std::unique_ptr<TDisplayDevice> {
        auto d = std::make_unique<TNullDisplayDevice>();
        device = d.get();
        return d;
    };
    TRenderer* renderer = TRenderer::GetInstance();
    // Sets the 640 x 480 size that a capture target is measured against below.
    renderer->GetDisplayHandler()->SetDisplay(640, 480, false, true, true, false);
    auto screen = TTexture::CreateRenderTarget(640, 480, true);
    auto narrow = TTexture::CreateRenderTarget(639, 480, true);
    ASSERT_TRUE(screen && narrow);
    TTextureSurface surface;
    // False means there is no device surface to use, yet the size and flags are filled in all the
    // same, and the size check for captures relies on them.
    EXPECT_FALSE(DisplayHooks().describeTexture(*screen, surface));
    EXPECT_EQ(surface.width, 640);
    EXPECT_TRUE(surface.hasAlpha);
    EXPECT_FALSE(surface.plainSurface);
    renderer->SetFrameCaptureTarget(narrow);
    // No target was set before, so refusing the 639-wide texture leaves none.
    EXPECT_EQ(renderer->GetFrameCaptureTarget(), nullptr);
    renderer->SetFrameCaptureTarget(screen);
    EXPECT_EQ(renderer->GetFrameCaptureTarget(), screen);
    // Without a device surface the capture is given back for the next frame.
    renderer->BeginFrame();
    renderer->EndFrame(true);
    EXPECT_EQ(renderer->GetFrameCaptureTarget(), screen);
    // The renderer is destroyed while the hooks it was built with are still in place, and only
    // then are they reset for the tests that follow.
    TRenderer::DestroyInstance();
    ResetDisplayHooks();
}

}  // namespace
