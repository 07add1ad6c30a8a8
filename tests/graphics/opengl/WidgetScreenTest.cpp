// The demo widget screen on the OpenGL device: the window script builds it
// from the demo assets, scripted clicks, typing and a drag change it, and
// each change is checked on the frame read back from the screen. The frames
// are also written beside the build as PNG pictures.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/TEvent.h"
#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "fs/TAsset.h"
#include "fs/TStringTable.h"
#include "graphics/CodecStream.h"
#include "graphics/ImageCodecs.h"
#include "graphics/TDeviceTextureData.h"
#include "graphics/TDisplayHooks.h"
#include "graphics/TDxDisplayHandler.h"
#include "graphics/TRenderer.h"
#include "graphics/TTexture.h"
#include "graphics/opengl/TGLDisplayDevice.h"
#include "gui/TImage.h"
#include "gui/TModalWindow.h"
#include "gui/TText.h"
#include "gui/TWidgetRoles.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowScript.h"
#include "gui/WidgetServices.h"
#include "script/LuaFileSystem.h"
#include "sound/TSoundDataSource.h"
#include "support/AssetOverlay.h"
#include "support/FakeTimer.h"
#include "support/GLTestSupport.h"
#include "support/LogCapture.h"
#include "text/TFontCache.h"
#include "text/TKzMiniVecDraw.h"
#include "text/TTextGraphic.h"

namespace {

// Clicks, samples and ink rectangles in these tests are literal pixels on a screen of this size.
// The display, the clip rectangle, displaySize and the read-back take the same pair, so they
// change together or not at all.
constexpr int kWidth = 1024, kHeight = 768;

struct Rgb {
    int r, g, b;
};

// Input goes in through Send and the helpers built on it, and results come out through Shot, which
// fills pixels. At, Is and Ink look only at that last picture, so a check after new input needs a
// new Shot first.
class WidgetScreenTest : public GLDisplayFixture {
protected:
    void SetUp() override {
        TPlatform::ClearConfig();
        TPlatform::SetConfig("fixbuttonmask", "1");
        ResetDisplayHooks();
        TDeviceTextureData::Install();
        OpenDisplay(kWidth, kHeight);
        ASSERT_TRUE(renderer->GetDisplayHandler()->CanDraw());
        renderer->PushClipRect(TRect(0, 0, kWidth, kHeight));
        TKzMiniVecDraw::GetInstance()->Calibrate();

        TFileSystemSetup files;
        files.assetsFolder = QVR_ASSETS_DIR;
        InitFileSystem(files);
        testassets::LayOver(testassets::kEngineDemo);
        UseEngineFilesForScripts();
        RegisterOggSoundBuilder();
        ASSERT_TRUE(strings.Load("strings.xml"));
        ASSERT_TRUE(strings.Merge(testassets::kEngineDemoStrings));
        // The two services installed here answer from this fixture: strings from its own table,
        // and the display size from the constants instead of a real window.
        WidgetServices().stringTable = [this] { return &strings; };
        WidgetServices().displaySize = [](int* w, int* h) { *w = kWidth, *h = kHeight; };

        wm = new TWindowManager();
        screen = new TScreen();
        wm->SetScreen(screen);
        gui = new TWindowScript();
        wm->InitScript(gui);
        gui->SwapTranslateFlag(true);
        timer.Set(1000);
    }

    void TearDown() override {
        // GoogleTest runs TearDown even when an assertion ended SetUp early, so wm and gui may
        // still be null here. The windows and the script go first, while the renderer, fonts and
        // files they were built on still exist.
        delete wm;
        delete gui;
        // One of the services captures this fixture, so they are replaced by empty ones before the
        // fixture is destroyed.
        WidgetServices() = TWidgetServices();
        TKzMiniVecDraw::DestroyInstance();
        TFontCache::GetInstance().Clear();
        ShutdownFileSystem();
        TRenderer::DestroyInstance();
        SetTextureDataFactory(nullptr);
        ResetDisplayHooks();
        TPlatform::ClearConfig();
    }

    // Hands one event directly to the window manager, without passing through the SDL event queue.
    // For the keyboard events, data carries the key or the character code.
    void Send(int type, int x = 0, int y = 0, int data = 0, int flags = 0) {
        TEvent e;
        e.type = type;
        e.x = x;
        e.y = y;
        e.data = data;
        e.flags = flags;
        wm->HandleEvent(e);
    }
    // The clock moves on before the idle event goes out, so a handler that reads the timer during
    // the idle sees 20 more than last time.
    void Idle() {
        timer.Advance(20);
        Send(kEventIdle);
    }
    // The move comes first so that the button is already hovered when the press arrives, as with a
    // real mouse. The pointer then stays where it clicked, which is why a sample taken right after
    // a Click can show a hovered colour.
    void Click(int x, int y) {
        Send(kEventMouseMove, x, y);
        Send(kEventLeftDown, x, y);
        Send(kEventLeftUp, x, y);
        Idle();
    }
    void TypeText(const char* text) {
        // Sends one character event per byte, so the text has to be plain ASCII. The cast keeps a
        // byte above 127 from turning into a negative code. The position 1000, 750 is near the
        // lower right corner, away from the widgets being checked.
        for (const char* p = text; *p; ++p) Send(kEventWideChar, 1000, 750, static_cast<unsigned char>(*p));
        Idle();
    }

    // Draws the window tree into the back buffer and reads it back.
    void Shot(const char* name) {
        ASSERT_TRUE(renderer->BeginFrame()) << Log();
        wm->DrawFrame(0);
        renderer->EndFrame(false);
        pixels.assign(static_cast<size_t>(kWidth) * kHeight, 0);
        // The last argument is the row length in pixels, while EncodePng below wants it in bytes:
        // 1024 pixels here, 4096 bytes there.
        ASSERT_EQ(device->ReadBackBuffer(0, 0, kWidth, kHeight, pixels.data(), kWidth), kDeviceOk);
        MemoryWriteStream out;
        // The picture is an extra for people to look at. If encoding or opening the file fails,
        // the test goes on, and a second Shot with the same name overwrites the first.
        if (EncodePng(out, kWidth, kHeight, kWidth * 4, pixels.data())) {
            const std::string path = std::string(QVR_BINARY_DIR) + "/widget_screen_" + name + ".png";
            if (FILE* f = std::fopen(path.c_str(), "wb")) {
                std::fwrite(out.Bytes().data(), 1, out.Bytes().size(), f);
                std::fclose(f);
            }
        }
    }
    // Rows run from the top down without padding, so 236, 188 is element 188 * 1024 + 236 =
    // 192748. There is no range check; the point has to lie on the screen.
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * kWidth + x]; }
    // Whether the pixel has this colour, give or take a little filtering.
    ::testing::AssertionResult Is(int x, int y, Rgb c) const {
        const uint32_t p = At(x, y);
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        // Each channel may be off by 6, so a grey of 128 passes from 122 to 134. Alpha is not
        // compared.
        if (std::abs(r - c.r) <= 6 && std::abs(g - c.g) <= 6 && std::abs(b - c.b) <= 6)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << r << "," << g << "," << b
                                             << ", not " << c.r << "," << c.g << "," << c.b;
    }
    // Pixels in the rectangle darker than mid grey (text).
    int Ink(int left, int top, int right, int bottom) const {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const uint32_t p = At(x, y);
                // The sums bind tighter than the comparison, so each pixel adds 0 or 1. The limit
                // is 330 for the three channels together: grey 128 sums to 384 and does not count,
                // but the green of kToggleOn sums to 286 and would. The rectangle should therefore
                // hold only text on a light ground; its right and bottom edges are not included.
                n += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 110;
            }
        return n;
    }
    // A screen point on the link of a text window, or (-1, -1).
    static TPoint LinkPoint(TWindow* window, const char* id) {
        // The cast is unchecked, so the window has to be a TText. The scan tries each point in
        // window coordinates, row by row, and turns the first hit into a screen point by adding
        // the window's corner.
        auto* text = static_cast<TText*>(window);
        const TRect r = window->GetScreenRect();
        for (int y = 0; y < window->Height(); ++y)
            for (int x = 0; x < window->Width(); ++x)
                if (text->GetTextGraphic()->GetLinkAt(TVec2(float(x), float(y)), text->GetPadding()) == id)
                    return {r.left + x, r.top + y};
        return {-1, -1};
    }
    static std::string Label(TWindow* top, const char* name) {
        TLabelRole* label = TLabelRole::Of(top->FindChild(name, -1));
        // A window without the label role gives a marker text instead of an empty one, so a failed
        // comparison shows which of the two happened.
        return label ? label->GetLabel().CStr() : "<no label>";
    }
    // Meant for the message after an assertion, which GoogleTest evaluates only when the assertion
    // fails.
    std::string Log() const {
        std::string text;
        for (const std::string& line : CapturedLog()) text += line + "\n";
        return text;
    }

    FakeTimer timer;
    TAssetManager assets;
    TStringTable strings;
    // The null values matter when SetUp stops before creating these objects, because TearDown
    // deletes them regardless.
    TWindowManager* wm = nullptr;
    TScreen* screen = nullptr;
    TWindowScript* gui = nullptr;
    std::vector<uint32_t> pixels;
};

// Colours of the demo pictures (tools/imagegen.cpp), taken in the lower
// half of each face where no highlight lies.
const Rgb kToggleOff{128, 128, 128}, kToggleOnHovered{80, 200, 110}, kToggleOn{46, 160, 80};
// The hovered dot differs from the plain one by 35 in red, far more than the tolerance in Is, so a
// check can tell whether the pointer rests on the button.
const Rgb kRadioEmpty{235, 235, 235}, kRadioDot{200, 60, 60}, kRadioDotHovered{235, 68, 68};
const Rgb kThumb{230, 140, 40}, kThumbOver{250, 190, 90}, kRail{190, 180, 160};

TEST_F(WidgetScreenTest, ScriptedInputChangesTheDemoScreen) {
    // The chunk returns a function, which then runs until DemoWidgets waits for a message. The
    // global result is therefore not set until the screen closes, and the last lines of this test
    // read it.
    ASSERT_EQ(gui->DoLuaString("dofile('assets/scripts/demo_widgets.lua') return function() result = DemoWidgets() end"), 0)
        << Log();
    ASSERT_TRUE(gui->IsWaitingForMessage()) << Log();
    TModalWindow* demo = wm->GetTopModal();
    // With no dialog open the top modal is the screen itself, so this catches a script that ran
    // without opening anything.
    ASSERT_NE(demo, screen);
    ASSERT_NE(demo->FindChild("warmth", -1), nullptr) << Log();
    Idle();
    Shot("start");
    EXPECT_TRUE(Is(236, 188, kToggleOff));
    EXPECT_TRUE(Is(56, 236, kRadioDot)) << "lavender starts on";
    EXPECT_TRUE(Is(56, 312, kRadioEmpty));
    // The thumb sits at 506 for a quarter and at 580 for the middle, so a quarter of its travel is
    // 74 pixels.
    EXPECT_TRUE(Is(506, 342, kThumb)) << "the thumb at a quarter";
    EXPECT_TRUE(Is(580, 342, kRail));
    EXPECT_GT(Ink(300, 20, 724, 64), 100) << "the heading from the string table";
    // Kept as a baseline: the status line already holds some text, so the later check looks for a
    // changed amount of ink rather than for any ink.
    const int statusInk = Ink(40, 690, 600, 720);
    EXPECT_EQ(Ink(430, 154, 730, 182), 0) << "the name field starts empty";
    EXPECT_EQ(Ink(420, 262, 740, 288), 0);

    // Toggle and radio buttons, then the push button by its hot key and by
    // the link in the text.
    Click(252, 172);
    Click(56, 312);
    Shot("radio");
    EXPECT_TRUE(Is(56, 236, kRadioEmpty)) << "lavender went off";
    EXPECT_TRUE(Is(56, 312, kRadioDotHovered)) << "rose is on, under the pointer";
    // A key press arrives as two events, the key code and then the character, and the test sends
    // both as a keyboard would.
    Send(kEventKeyDown, 1000, 750, 'P');
    Send(kEventWideChar, 1000, 750, 'p');
    Idle();
    // This is the second press, through the link. The count of 2 in the status shows that both the
    // hot key and the link reached the same command. It also takes the pointer off the rose
    // button, so its dot is checked in the plain colour next.
    Click(110, 114);
    Shot("clicked");
    EXPECT_EQ(Label(demo, "status"), "The push button was pressed 2 times.");
    EXPECT_TRUE(Is(56, 312, kRadioDot));
    EXPECT_TRUE(Is(236, 188, kToggleOn)) << "the toggle stays on once the pointer left";
    EXPECT_NE(Ink(40, 690, 600, 720), statusInk) << "the push button's command wrote the status";
    // The first move only takes the capture from the link's text.
    Send(kEventMouseMove, 250, 172);
    Send(kEventMouseMove, 252, 172);
    Idle();
    Shot("hover");
    EXPECT_TRUE(Is(236, 188, kToggleOnHovered));

    // Typing into the name field; the screen's script echoes it.
    Click(600, 168);
    TypeText("Ann<b>");
    Shot("typed");
    EXPECT_GT(Ink(430, 154, 730, 182), 40) << "the typed name shows";
    EXPECT_GT(Ink(420, 262, 740, 288), 60) << "the echo shows";
    EXPECT_EQ(Label(demo, "entry"), "Annb") << "the field ignores < and >";
    EXPECT_EQ(Label(demo, "echo"), "Hello, Annb!");

    // Dragging the thumb to the middle of the rail.
    Send(kEventMouseMove, 506, 342);
    Send(kEventLeftDown, 506, 342);
    // The drag passes through a point between start and end, so the thumb has to follow more than
    // one move while the button is down.
    Send(kEventMouseMove, 540, 342);
    Send(kEventMouseMove, 580, 342);
    Idle();
    Shot("dragging");
    EXPECT_TRUE(Is(580, 342, kThumbOver)) << "the thumb follows, in its roll-over picture";
    Send(kEventLeftUp, 580, 342);
    // Moves the pointer off the slider before the picture is taken; otherwise the thumb would
    // still show its roll-over colour.
    Send(kEventMouseMove, 700, 500);
    Idle();
    Shot("dragged");
    EXPECT_TRUE(Is(580, 342, kThumb));
    EXPECT_TRUE(Is(506, 342, kRail));

    // The cross-promotion panel, filled from xsell/xsell.xml; an entry's
    // link opens its page.
    std::vector<std::string> opened;
    // Records the address instead of starting a browser. The lambda refers to a local of this
    // test, so it must not be called after the test body ends.
    WidgetServices().openUrl = [&opened](const char* url) {
        opened.push_back(url);
        return 33;
    };
    Click(300, 641);
    TModalWindow* panel = wm->GetTopModal();
    ASSERT_NE(panel, demo) << Log();
    Idle();
    Shot("xsell");
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with check and leaves the rest of the description open.
    EXPECT_EQ(Label(panel, "descrip2").rfind("Harbour Lights", 0), 0u) << Label(panel, "descrip2");
    EXPECT_EQ(Label(panel, "centertext1"), "More games from our studio");
    // The windows of an unused entry still exist and FindChild still returns them; only the
    // visible flag shows that the entry is empty.
    EXPECT_FALSE(panel->FindChild("descrip3", -1)->GetFlags() & TWindow::kVisible);
    EXPECT_FALSE(panel->FindChild("xsellbutton3", -1)->GetFlags() & TWindow::kVisible);
    // The link's place depends on how the text was laid out, so it is searched for instead of
    // being written down as a fixed point.
    const TPoint link = LinkPoint(panel->FindChild("descrip1", -1), "xsellbutton1");
    ASSERT_GE(link.x, 0);
    Click(link.x, link.y);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/games/garden-days"}));
    Send(kEventKeyDown, 1000, 750, kKeyEscape);
    Send(kEventWideChar, 1000, 750, kKeyEscape);
    Idle();
    Idle();
    ASSERT_EQ(wm->GetTopModal(), demo) << "Escape pressed the panel's close button";

    // The small dialog: Enter presses its default button.
    Click(120, 641);
    ASSERT_NE(wm->GetTopModal(), demo);
    Idle();
    Shot("dialog");
    Send(kEventKeyDown, 1000, 750, kKeyEnter);
    Send(kEventWideChar, 1000, 750, kKeyEnter);
    Idle();
    Idle();
    ASSERT_EQ(wm->GetTopModal(), demo);
    EXPECT_EQ(Label(demo, "status"), "The dialog answered ok.");

    // Escape presses the cancel button, which closes the screen.
    Send(kEventKeyDown, 1000, 750, kKeyEscape);
    Send(kEventWideChar, 1000, 750, kKeyEscape);
    Idle();
    Idle();
    EXPECT_EQ(wm->GetTopModal(), screen) << Log();
    lua_State* L = gui->GetState();
    lua_pushstring(L, "result");
    // A raw read skips any metamethods on the globals table. The string belongs to Lua and stays
    // valid while it is on the stack, so the pop comes after the comparison.
    lua_rawget(L, LUA_GLOBALSINDEX);
    EXPECT_STREQ(lua_tostring(L, -1), "quit");
    lua_pop(L, 1);
}

TEST_F(WidgetScreenTest, ImagesTurnAndMirrorInsideTheirWindow) {
    // 40 x 20: red left half, blue right half, drawn at 100, 100.
    auto texture = TTexture::CreateRenderTarget(40, 20, true);
    ASSERT_TRUE(texture);
    uint32_t* px = nullptr;
    int pitch = 0;
    // The pitch counts pixels, not bytes, since it indexes a pointer to 32-bit values, and it may
    // be larger than the width of 40.
    ASSERT_TRUE(texture->Lock(&px, &pitch));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) px[y * pitch + x] = x < 20 ? 0xFFFF0000u : 0xFF0000FFu;
    texture->Unlock();
    const Rgb red{255, 0, 0}, blue{0, 0, 255}, black{0, 0, 0};
    struct Case {
        bool rotate;
        int flip;
        TPoint first, second;  // window points that show red, then blue
    };
    // The last case fixes the order of the two operations. The mirror runs along the picture's own
    // width and the turn comes after it, so red ends up at the bottom; a sideways mirror of the
    // turned picture would have left red on top.
    const Case cases[] = {
        {false, 0, {5, 10}, {35, 10}},
        {false, 1, {35, 10}, {5, 10}},
        {true, 0, {10, 5}, {10, 35}},  // a quarter turn clockwise: left goes up
        {true, 1, {10, 35}, {10, 5}},
    };
    for (const Case& c : cases) {
        auto* image = new TImage();
        screen->AddChild(image, true);
        image->SetPosition(100, 100);
        image->SetRotate(c.rotate);
        image->SetTexture(texture, 1.0f);
        image->SetFlip(c.flip);
        Shot("image");
        EXPECT_EQ(image->Width(), c.rotate ? 20 : 40);
        EXPECT_TRUE(Is(100 + c.first.x, 100 + c.first.y, red)) << c.rotate << c.flip;
        EXPECT_TRUE(Is(100 + c.second.x, 100 + c.second.y, blue)) << c.rotate << c.flip;
        // A picture drawn without its turn would be 40 wide in a window 20 wide, and would show up
        // here at x = 122.
        EXPECT_TRUE(Is(100 + image->Width() + 2, 100 + 5, black)) << "nothing beside the window";
        EXPECT_TRUE(Is(100 + 5, 100 + image->Height() + 2, black)) << "nothing below it";
        // Taken out and deleted in each round, so the next case is not drawn together with this
        // one.
        screen->RemoveChild(image);
        delete image;
    }
}

}  // namespace
