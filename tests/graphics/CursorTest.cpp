// The software cursor: key colour, pixel conversion and blending, and how the
// context shows the image over presented frames (on the null device).

#include <cstring>
#include <thread>

#include "base/TTaskList.h"
#include "fs/FileIndex.h"
#include "graphics/CursorSpan.h"
#include "support/NullDisplay.h"
#include "support/VfsFixture.h"

namespace {

// Checks the software cursor from its pixel helpers up to what reaches the screen. The first tests
// call the free functions for key colour, spans, conversion, blending and scaling with fixed
// numbers. The CursorTest fixture then drives the display handler over the null device: a test
// sets the pointer and the time, acts, and compares the "Present" lines the device recorded, where
// "overlay x,y" gives the image's top left corner. Most of these tests set an image and present
// once before they act, because the first image shows only with the next present.
uint32_t Rgb(int r, int g, int b, int a = 255) { return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

TEST(CursorKeyColour, MagentaWithinToleranceIsTransparent) {
    struct Case {
        uint32_t colour;
        bool key;
    };
    // Red and blue count as key from 248 upwards and fail at 247, while green has no tolerance: a
    // value of 1 already makes the pixel visible.
    const Case cases[] = {
        {Rgb(255, 0, 255), true},   {Rgb(248, 0, 250), true},  {Rgb(248, 0, 248), true},
        {Rgb(247, 0, 255), false},  {Rgb(255, 1, 255), false}, {Rgb(255, 0, 247), false},
        {Rgb(255, 0, 255, 0), true},  // alpha plays no part
        {Rgb(0, 0, 0, 0), false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsCursorKeyColour(c.colour), c.key) << std::hex << c.colour;
}

TEST(CursorSpans, VisibleRunsPerRowWithTheImageAlphaIgnored) {
    const uint32_t key = Rgb(255, 0, 255);
    // Row 0 has the key at x = 0 and x = 3, which leaves the runs 1 to 2 and 4 to 4. Row 1 is all
    // key and yields no span.
    const uint32_t image[2 * 5] = {
        key, Rgb(10, 20, 30, 0), Rgb(40, 50, 60, 128), key, Rgb(255, 255, 255),  //
        key, key, key, key, key,
    };
    const std::vector<CursorSpan> spans = BuildColourKeySpans(image, 5, 5, 2, TPixelFormat());
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0].x, 1);
    EXPECT_EQ(spans[0].y, 0);
    ASSERT_EQ(spans[0].pixels.size(), 2u);
    // Channels are stored multiplied by the alpha in use, here 255 although the image's own alpha
    // is 0, so 10 becomes 2550. The next pixel has alpha 128 in the image and still ends with an
    // inverse alpha of 0.
    EXPECT_EQ(spans[0].pixels[0].red, 10 * 255);
    EXPECT_EQ(spans[0].pixels[0].green, 20 * 255);
    EXPECT_EQ(spans[0].pixels[0].blue, 30 * 255);
    EXPECT_EQ(spans[0].pixels[1].inverseAlpha, 0);
    EXPECT_EQ(spans[1].x, 4);
    EXPECT_EQ(spans[1].pixels.size(), 1u);
}

TPixelFormat Format(int bits, uint32_t r, uint32_t g, uint32_t b) {
    TPixelFormat f;
    f.bitsPerPixel = bits;
    f.redMask = r;
    f.greenMask = g;
    f.blueMask = b;
    return f;
}

TEST(CursorPixels, ConvertToTheDisplayFormat) {
    struct Case {
        TPixelFormat format;
        uint32_t colour;
        int alpha;
        uint16_t r, g, b;
        uint8_t inverse;
    };
    // Each channel is multiplied by alpha: 200 * 128 = 25600, with 255 - 128 = 127 left for the
    // destination. At 16 and 15 bits the product is also cut down to the mask. Green 128 gives
    // 32640, or 127 after a shift by 8; six bits of that are 31, stored as 0x03E0. Blue 8 gives
    // 2040, too little for the lowest of five bits, so it becomes 0.
    const Case cases[] = {
        {Format(32, 0xFF0000, 0xFF00, 0xFF), Rgb(255, 128, 1), 255, 65025, 32640, 255, 0},
        {Format(32, 0xFF0000, 0xFF00, 0xFF), Rgb(200, 100, 0), 128, 25600, 12800, 0, 127},
        {Format(16, 0xF800, 0x07E0, 0x001F), Rgb(255, 128, 255), 255, 0xF800, 0x03E0, 0x001F, 0},
        {Format(15, 0x7C00, 0x03E0, 0x001F), Rgb(255, 128, 8), 255, 0x7C00, 0x01E0, 0x0000, 0},
    };
    for (const Case& c : cases) {
        const CursorPixel p = ConvertCursorPixel(c.colour, c.alpha, c.format);
        EXPECT_EQ(p.red, c.r) << c.format.bitsPerPixel;
        EXPECT_EQ(p.green, c.g) << c.format.bitsPerPixel;
        EXPECT_EQ(p.blue, c.b) << c.format.bitsPerPixel;
        EXPECT_EQ(p.inverseAlpha, c.inverse) << c.format.bitsPerPixel;
    }
}

TEST(CursorPixels, BlendKeepsWhatLiesOutsideTheSpans) {
    // One opaque pixel at x = 1 of a two-pixel row, for each depth.
    const TPixelFormat f32 = Format(32, 0xFF0000, 0xFF00, 0xFF), f24 = Format(24, 0xFF0000, 0xFF00, 0xFF);
    const TPixelFormat f16 = Format(16, 0xF800, 0x07E0, 0x001F);
    CursorSpan span;
    span.x = 1;

    // The masks do not cover the top byte, so the blended pixel keeps the 0x11 of the row. Blue is
    // 128 * 255 >> 8 = 127, or 0x7F.
    span.pixels = {ConvertCursorPixel(Rgb(255, 0, 128), 255, f32)};
    uint32_t row32[2] = {0x11223344, 0x11223344};
    BlendCursorSpans({span}, reinterpret_cast<uint8_t*>(row32), 8, f32);
    EXPECT_EQ(row32[0], 0x11223344u);
    EXPECT_EQ(row32[1], 0x11FE007Fu);  // 255 -> 254: the product is shifted by 8

    // Pixel 1 takes bytes 3 to 5, in the order blue, green, red. The seventh byte lies behind both
    // pixels and would change if the blend wrote four bytes per pixel.
    uint8_t row24[7] = {1, 2, 3, 4, 5, 6, 0xAB};
    BlendCursorSpans({span}, row24, 7, f24);
    EXPECT_EQ(std::vector<uint8_t>(row24, row24 + 7), (std::vector<uint8_t>{1, 2, 3, 127, 0, 254, 0xAB}));

    // The destination starts with all bits set, so 0xF81F shows that an opaque pixel also clears
    // the green bits it does not use.
    span.pixels = {ConvertCursorPixel(Rgb(255, 0, 255), 255, f16)};
    uint16_t row16[2] = {0x1234, 0xFFFF};
    BlendCursorSpans({span}, reinterpret_cast<uint8_t*>(row16), 4, f16);
    EXPECT_EQ(row16[0], 0x1234);
    EXPECT_EQ(row16[1], 0xF81F);

    // Half alpha mixes: (dst * 127 + 100 * 128) >> 8.
    span.pixels = {ConvertCursorPixel(Rgb(100, 100, 100), 128, f32)};
    // With 200 in the destination, (200 * 127 + 100 * 128) >> 8 = 38200 >> 8 = 149, or 0x95.
    uint32_t mixed[2] = {0, 0xFFC8C8C8};
    BlendCursorSpans({span}, reinterpret_cast<uint8_t*>(mixed), 8, f32);
    EXPECT_EQ(mixed[1], 0xFF959595u);
}

// To the display, 11 * 0.5 = 5.5 becomes 6; on the way back, 7 / 2 = 3.5 becomes 3. A point may
// therefore not survive the round trip unchanged.
TEST(CursorScale, RoundsToDisplayAndTruncatesBack) {
    EXPECT_EQ(ScaleToDisplay({10, 11}, 0.5f), (CursorPoint{5, 6}));
    EXPECT_EQ(ScaleToDisplay({3, 4}, 1.0f), (CursorPoint{3, 4}));
    EXPECT_EQ(ScaleFromDisplay({5, 7}, 0.5f), (CursorPoint{10, 14}));
    EXPECT_EQ(ScaleFromDisplay({7, 7}, 2.0f), (CursorPoint{3, 3}));
}

// The context over the null device, with a pointer the test moves and the
// platform's restore list standing in.
class CursorTest : public NullDisplayTest {
protected:
    void SetUp() override {
        NullDisplayTest::SetUp();
        // The hook reads the fixture's fields at each call, so a test moves the pointer by
        // assigning to it, without telling the handler.
        DisplayHooks().pointerPosition = [this](int& x, int& y) {
            x = pointer.x;
            y = pointer.y;
            return pointerKnown;
        };
        DisplayHooks().invalidate = [this] { ++invalidations; };
        // Tasks are held in the fixture's own list and run only when the handler asks for it
        // through runRestoreTasks.
        DisplayHooks().addRestoreTask = [this](TTask* task) {
            restoreTasks.Add(task);
            return true;
        };
        DisplayHooks().runRestoreTasks = [this] { restoreTasks.Run(0); };
    }
    // The list is cleared last, so a task added while the base class tears down is dropped as
    // well.
    void TearDown() override {
        NullDisplayTest::TearDown();
        restoreTasks.Clear();
    }
    // The flag reaches a device only through this call, so a test that changes it must have a new
    // device made with SetDisplay afterwards.
    void Configure(TNullDisplayDevice& d) override { d.refuseTextures = refuseTextures; }

    // A 4 x 4 image: magenta but for a white pixel at (0, 0) and a red one
    // at (3, 3), both with alpha 0 (which the cursor ignores).
    std::shared_ptr<TTexture> Image() {
        auto t = TTexture::CreateRenderTarget(4, 4, true);
        uint32_t* pixels = nullptr;
        int pitch = 0;
        EXPECT_TRUE(t->Lock(&pixels, &pitch));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) pixels[y * pitch + x] = Rgb(255, 0, 255);
        pixels[0] = Rgb(255, 255, 255, 0);
        // The pitch counts pixels, not bytes, because it indexes a uint32_t pointer.
        pixels[3 * pitch + 3] = Rgb(255, 0, 0, 0);
        t->Unlock();
        return t;
    }
    // A failed ASSERT leaves only this helper, not the calling test; EndDraw is then skipped, as
    // no scene was begun.
    void Present() {
        ASSERT_TRUE(handler->BeginDraw());
        handler->EndDraw(true);
    }
    // The list grows until ClearCalls(), so tests either clear it first or look at back() alone.
    std::vector<std::string> Presents() const { return device->CallsStartingWith("Present"); }
    TDXContext& Context() { return *handler->GetContext(); }

    CursorPoint pointer{10, 20};
    bool pointerKnown = true;
    int invalidations = 0;
    bool refuseTextures = false;
    TTaskList restoreTasks;
};

TEST_F(CursorTest, ImageLiesAtThePointerLessTheHotSpot) {
    // The pointer is at (10, 20) and the hot spot at (1, 1), which puts the corner at (9, 19).
    handler->SetCursorImage(Image(), 1, 1);
    // The first image waits for the next present.
    EXPECT_TRUE(Presents().empty());
    Present();
    EXPECT_EQ(Presents(), std::vector<std::string>{"Present overlay 9,19"});
    ASSERT_NE(device->overlay, nullptr);
    uint32_t pixels[16];
    ASSERT_EQ(device->overlay->Read(0, 0, 4, 4, pixels, 4), kDeviceOk);
    EXPECT_EQ(pixels[0], 0xFFFEFEFEu);   // opaque, each channel times 255 >> 8
    EXPECT_EQ(pixels[15], 0xFFFE0000u);
    EXPECT_EQ(pixels[1], 0u);            // key colour: skipped
    // The back buffer itself never holds the image.
    uint32_t under = 1;
    // This is where the image's white corner pixel is shown. Starting from 1 makes the 0 below
    // proof that the read really stored a value.
    device->ReadBackBuffer(9, 19, 1, 1, &under, 1);
    EXPECT_EQ(under, 0u);
}

TEST_F(CursorTest, ASecondImageShowsAtOnce) {
    handler->SetCursorImage(Image(), 0, 0);
    Present();
    device->ClearCalls();
    // No Present() follows: the call itself must show the image, at 10 - 2 = 8 and 20 - 3 = 17.
    handler->SetCursorImage(Image(), 2, 3);
    EXPECT_EQ(Presents(), std::vector<std::string>{"Present overlay 8,17"});
}

TEST_F(CursorTest, MovesAreRateLimitedAndUnmovedCursorsNotRedrawn) {
    handler->SetCursorImage(Image(), 0, 0);
    Present();  // at 1000
    device->ClearCalls();
    int x, y;
    // An explicit move within the interval makes the position known only.
    now = 1010;
    pointer = {30, 40};
    handler->MoveCursor(30, 40, &x, &y);
    EXPECT_EQ((CursorPoint{x, y}), (CursorPoint{30, 40}));
    EXPECT_TRUE(Presents().empty());
    // The idle pass draws it once the interval is over; it polls no more
    // often than that itself ...
    now = 1012;
    handler->PollCursor();
    EXPECT_TRUE(Presents().empty());
    // 1027 is 15 after the poll at 1012 and still too early; 1028, 16 after it, is the first time
    // that draws.
    now = 1027;
    handler->PollCursor();
    EXPECT_TRUE(Presents().empty());
    now = 1028;
    handler->PollCursor();
    EXPECT_EQ(Presents(), std::vector<std::string>{"Present overlay 30,40"});
    // ... and not again while it stays put.
    now = 1100;
    handler->PollCursor();
    EXPECT_EQ(Presents().size(), 1u);
    // An explicit move after the interval draws at once.
    now = 1200;
    pointer = {31, 40};
    handler->MoveCursor(31, 40, &x, &y);
    EXPECT_EQ(Presents().back(), "Present overlay 31,40");
}

TEST_F(CursorTest, LeavingTheWindowRemovesTheImageAndForgetsThePosition) {
    handler->SetCursorImage(Image(), 0, 0);
    Present();
    int x, y;
    now = 1100;
    // Makes the position known, so that its loss can be seen once the pointer is outside.
    handler->MoveCursor(10, 20, &x, &y);
    device->ClearCalls();
    now = 1200;
    pointer = {-5, 300};
    handler->PollCursor();
    EXPECT_EQ(Presents(), std::vector<std::string>{"Present"});
    EXPECT_FALSE(Context().IsCursorPositionKnown());
    EXPECT_EQ(invalidations, 1);
    // Back inside: polling alone draws nothing, the next move does.
    pointer = {50, 50};
    now = 1300;
    handler->PollCursor();
    EXPECT_EQ(Presents().size(), 1u);
    handler->MoveCursor(50, 50, &x, &y);
    EXPECT_EQ(Presents().back(), "Present overlay 50,50");
    // Presents show it wherever the pointer is, as long as it is inside.
    pointer = {2000, 10};
    Present();
    EXPECT_EQ(Presents().back(), "Present");
}

TEST_F(CursorTest, ThePollThreadNeverDraws) {
    handler->SetCursorImage(Image(), 0, 0);
    Present();
    int x, y;
    now = 1100;
    handler->MoveCursor(10, 20, &x, &y);
    device->ClearCalls();
    now = 1200;
    pointer = {70, 80};
    CursorPoint answered;
    // The thread passes (-1, -1) while the pointer is really at (70, 80); neither may come back as
    // the answer. Joining before the checks keeps the recorded calls from being read while the
    // thread runs.
    std::thread poll([&] { handler->MoveCursor(-1, -1, &answered.x, &answered.y); });
    poll.join();
    EXPECT_TRUE(device->calls.empty());
    // It learns the position the main thread read last.
    EXPECT_EQ(answered, (CursorPoint{10, 20}));
    handler->PollCursor();
    EXPECT_EQ(Presents(), std::vector<std::string>{"Present overlay 70,80"});
}

TEST_F(CursorTest, HiddenCursorStaysOffUntilShownAgain) {
    handler->SetCursorImage(Image(), 0, 0);
    Present();
    // Hiding presents by itself: the last line before this call still had the overlay.
    handler->ShowCursor(false);
    EXPECT_EQ(Presents().back(), "Present");
    Present();
    EXPECT_EQ(Presents().back(), "Present");
    handler->ShowCursor(true);
    Present();
    EXPECT_EQ(Presents().back(), "Present overlay 10,20");
}

TEST_F(CursorTest, NoRoomForTheImageTurnsTheSoftwareCursorOff) {
    refuseTextures = true;
    // A new device is needed for the refusal to take effect. The counter is reset afterwards so
    // that only the later move is counted.
    handler->SetDisplay(800, 600, false, true, true, false);
    invalidations = 0;
    handler->SetCursorImage(Image(), 0, 0);
    EXPECT_TRUE(Context().AreCursorSurfacesLost());
    Present();
    EXPECT_EQ(Presents(), std::vector<std::string>{"Present"});
    int x, y;
    now = 2000;
    handler->MoveCursor(10, 20, &x, &y);
    EXPECT_EQ(invalidations, 1);
}

TEST_F(CursorTest, DeviceRestoreAndNewDisplaysBringTheImageBack) {
    handler->SetCursorImage(Image(), 1, 1);
    // Gives the handler enough scenes before the loss; a restore that follows only two can end in
    // a new display instead.
    for (int i = 0; i < 3; ++i) Present();
    ASSERT_NE(Context().GetListener(), nullptr);
    device->SimulateLoss();
    handler->Restore();
    device->ClearCalls();
    Present();
    EXPECT_EQ(Presents(), std::vector<std::string>{"Present overlay 9,19"});

    // A new display: the image is made again on the new device.
    handler->SetDisplay(800, 600, false, true, true, false);
    device->ClearCalls();
    Present();
    EXPECT_EQ(Presents(), std::vector<std::string>{"Present overlay 9,19"});
    EXPECT_NE(Context().GetCursorImageSurface(), nullptr);
}

TEST_F(CursorTest, TheBuiltInImageIsDrawnAsAKeyedShape) {
    vfstest::TempFolder tmp;
    // The assets folder is empty, so the image cannot come from a file there.
    tmp.MakeFolder("assets");
    TFileSystemSetup files;
    files.assetsFolder = (tmp / "assets").c_str();
    files.exclusionFolder = tmp.Path().c_str();
    InitFileSystem(files);
    auto image = TTexture::GetPlainSurface("__systemcursor__.png");
    ShutdownFileSystem();
    ASSERT_TRUE(image);
    handler->SetCursorImage(image, 2, 2);
    size_t visible = 0;
    for (const CursorSpan& span : Context().GetCursorSpans()) visible += span.pixels.size();
    EXPECT_GT(visible, 0u);
    // A solid rectangle would make every pixel visible; less than half shows that the key colour
    // was cut out.
    EXPECT_LT(visible, size_t(image->GetWidth() * image->GetHeight()) / 2);
}

TEST_F(CursorTest, WhileAMoviePlaysTheImageIsNotRestored) {
    handler->SetCursorImage(Image(), 0, 0);
    Present();
    DisplayHooks().isMoviePlaying = [] { return true; };
    // An image is set and has been presented, yet with the movie hook answering true the cursor
    // must stay undrawn.
    Context().RestoreMouseImage();
    EXPECT_FALSE(Context().IsCursorDrawn());
}

}  // namespace
