// Display set-up on the recording null device: forced modes, fallbacks and
// their messages, the low-video-memory file, device loss and restore.

#include "fs/FileIndex.h"
#include "fs/TXmlNode.h"
#include "support/NullDisplay.h"
#include "support/VfsFixture.h"

namespace {

// Drives the display handler through set-up, failure, loss and restore without real hardware. A
// test first sets what the device or the environment will answer, then calls SetDisplay, Restore
// or RereadDesktopMode, and reads the outcome from the handler's state, the device's recorded
// calls and the captured log. Message boxes, sleeps, quits and exits are only recorded, so code
// after an "exit" still runs and the lists can be compared in full. The handler keeps state
// between calls, which is why several tests make one set-up succeed before the one they examine.
class SetupTest : public NullDisplayTest {
protected:
    // Hands the test's settings to a device. Changing createResult or refuseFlags has no effect on
    // a display already set up, only on the devices configured after it.
    void Configure(TNullDisplayDevice& d) override {
        d.createResult = createResult;
        d.refuseFlags = refuseFlags;
    }
    TDXContext& Context() { return *handler->GetContext(); }
    int Creations() const {
        int n = 0;
        for (const std::string& line : CapturedLog())
            if (line.find("Device identifier") != std::string::npos) ++n;
        return n;
    }
    // Scenes that make a restore count as having held.
    void DrawFrames(int n) {
        for (int i = 0; i < n; ++i) {
            // A failure here ends this helper only; the test goes on and its later checks fail
            // too.
            ASSERT_TRUE(handler->BeginDraw());
            handler->EndDraw(true);
        }
    }

    int createResult = kDeviceOk;
    unsigned refuseFlags = 0;
};

// These texts are compared whole with the recorded boxes, so any change of wording in the handler
// has to be made here as well.
const char* const kWindowedFallback = "Error: Failed to initialize windowed mode. Trying full screen.";
const char* const kFullScreenFallback =
    "Error: Failed to initialize full screen mode. Your video card is not supported. Trying to run in a window.";
const char* const kFallbackFailed =
    "Error: Failed to initialize window. Please try running the game again. If that doesn't help, try changing the "
    "screen resolution and color depth. If that fails, then your video card does not support this game.";

// A device that never comes up: the first mode, then the other one, then the
// final message, the quit and, at the next attempt, the exit.
struct FallbackCase {
    bool fullScreen;
    std::vector<std::string> boxes;
    // Lets GoogleTest name the case in its output instead of dumping the bytes of the struct.
    friend void PrintTo(const FallbackCase& c, std::ostream* os) { *os << (c.fullScreen ? "full screen" : "window"); }
};

class FallbackTest : public SetupTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(FallbackTest, WalksToTheFinalFailure) {
    // Set before the call, so that the devices made for both modes fail.
    createResult = kDeviceFailed;
    handler->SetDisplay(800, 600, GetParam().fullScreen, true, false, false);
    EXPECT_EQ(boxes, GetParam().boxes);
    // Both modes were tried for real.
    EXPECT_TRUE(LogHas("Failed to create screen at 32 bpp."));
    EXPECT_TRUE(LogHas("ERROR FALLBACK FAILED"));
    // The first failure asks to quit once and does not exit; fatalDisplayError then turns the next
    // set-up, whatever its mode, into an exit with -1.
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(exits.empty());
    EXPECT_FALSE(handler->CanDraw());
    EXPECT_TRUE(handler->GetState().fatalDisplayError);
    // Any further set-up ends the process.
    handler->SetDisplay(800, 600, false, true, false, false);
    EXPECT_EQ(exits, std::vector<int>{-1});
}

// The order of the boxes is part of the check. Starting in a window, the message about switching
// comes first and the final one second; starting in full screen, the final message is recorded
// before the one about switching.
INSTANTIATE_TEST_SUITE_P(Modes, FallbackTest,
                         ::testing::Values(FallbackCase{false, {kWindowedFallback, kFallbackFailed}},
                                           FallbackCase{true, {kFallbackFailed, kFullScreenFallback}}),
                         [](const ::testing::TestParamInfo<FallbackCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // suffixes, and each must be unique within the suite.
                             return info.param.fullScreen ? "FullScreenFirst" : "WindowFirst";
                         });

// The same failure as in FallbackTest, but with the program behind another window: no box and no
// quit, just the broken mark, kept both in the state and in the "dxbroken" setting.
TEST_F(SetupTest, FirstFailureInTheBackgroundOnlyMarksBroken) {
    createResult = kDeviceFailed;
    foreground = false;
    handler->SetDisplay(800, 600, false, true, false, false);
    EXPECT_TRUE(LogHas("SetDisplay marking DirectX Broken: ACTIVE, FOREGROUND"));
    EXPECT_TRUE(handler->GetState().dxBroken);
    EXPECT_EQ(TPlatform::GetConfig("dxbroken"), TString("1"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(quits, 0);
}

TEST_F(SetupTest, FailedFullScreenAfterOneWorkedWaitsForTheNextTry) {
    handler->SetDisplay(800, 600, true, true, true, false);
    ASSERT_TRUE(handler->CanDraw());
    // The display above came up, so this failure counts as passing: one wait of 150, the broken
    // mark and no box.
    createResult = kDeviceFailed;
    handler->SetDisplay(1024, 768, true, true, false, false);
    EXPECT_TRUE(handler->GetState().dxBroken);
    EXPECT_EQ(slept, std::vector<unsigned>{150});
    EXPECT_TRUE(boxes.empty());
}

// Requests the desktop forces into full screen.
struct ForcedCase {
    // The name becomes the test's suffix, so it may hold no spaces.
    const char* name;
    int colours, desktopWidth, desktopHeight;
    const char* log;
};

class ForcedFullScreenTest : public SetupTest, public ::testing::WithParamInterface<ForcedCase> {};

TEST_P(ForcedFullScreenTest, SwitchesWithoutAMessage) {
    const ForcedCase& c = GetParam();
    // The desktop's values must be in place before SetDisplay, which compares the request with
    // them.
    Context().SetDesktopCaps(c.colours, c.desktopWidth, c.desktopHeight);
    device->ClearCalls();
    ClearCapturedLog();
    handler->SetDisplay(1024, 768, false, true, false, false);
    EXPECT_TRUE(LogHas(c.log));
    // One creation, in full screen at once: the window that was asked for is not tried first.
    EXPECT_EQ(device->CallsStartingWith("CreateDisplay"),
              std::vector<std::string>{"CreateDisplay 1024x768 fullscreen 32 flags 1"});
    EXPECT_TRUE(handler->IsFullScreen());
    EXPECT_TRUE(boxes.empty());
}

// Each case trips one rule. 256 colours fail on a desktop with ample room. In the other case the
// colours pass, but a 1024 x 768 window with its frame needs more than a 1024 x 768 desktop.
INSTANTIATE_TEST_SUITE_P(
    Desktops, ForcedFullScreenTest,
    ::testing::Values(ForcedCase{"Palettized", 256, 1920, 1200, "SetDisplay Forcing Fullscreen (PALLETTED)"},
                      ForcedCase{"FrameDoesNotFit", -1, 1024, 768, "SetDisplay Forcing Fullscreen (SMALL)"}),
    [](const ::testing::TestParamInfo<ForcedCase>& info) { return info.param.name; });

TEST_F(SetupTest, InsideAnOutsideWindowTheDesktopChecksEndTheProgram) {
    // Inside another program's window the switch to full screen is no way out, so 256 colours,
    // which elsewhere only force the mode, end the program here.
    env.externalParent = true;
    Context().SetDesktopCaps(256, 1920, 1200);
    handler->SetDisplay(1024, 768, false, true, false, false);
    EXPECT_EQ(boxes, std::vector<std::string>{"Error: You cannot run this application when your video mode is 8 bits "
                                              "or less. Change your display settings and run again."});
    EXPECT_EQ(exits, std::vector<int>{-1});

    env.embedded = true;
    env.externalParentAlive = false;
    // The list still holds the exit from the first half; without clearing it the last check would
    // see two.
    exits.clear();
    handler->SetDisplay(1024, 768, false, true, false, false);
    EXPECT_TRUE(LogHas("Error: mExternalWindowParent is lost, exiting!"));
    EXPECT_EQ(exits, std::vector<int>{-1});
}

TEST_F(SetupTest, TooFewColoursEndsTheProgram) {
    // 16 colours are too few even for the full screen asked for here, whereas 256 are still
    // accepted in that mode.
    Context().SetDesktopCaps(16, 1920, 1200);
    handler->SetDisplay(1024, 768, true, true, false, false);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("DirectX requires that you have your screen set to 256 color mode"), std::string::npos);
    EXPECT_EQ(exits, std::vector<int>{-1});
    EXPECT_TRUE(handler->GetState().fatalDisplayError);
}

TEST_F(SetupTest, RequestsThatChangeNothing) {
    // Minimised: wait and try later.
    env.minimized = true;
    handler->SetDisplay(800, 600, false, true, false, false);
    EXPECT_EQ(slept, std::vector<unsigned>{100});
    env.minimized = false;
    // Inactive without force.
    env.active = false;
    handler->SetDisplay(800, 600, false, false, false, false);
    env.active = true;
    // A set-up already running.
    handler->GetState().inSetDisplay = true;
    handler->SetDisplay(800, 600, false, true, false, false);
    handler->GetState().inSetDisplay = false;
    // Two waits for three requests: 100 while minimised, 50 while another set-up runs, and none
    // for the inactive window. The size stays at the fixture's 1024 x 768.
    EXPECT_EQ(slept, (std::vector<unsigned>{100, 50}));
    EXPECT_TRUE(device->CallsStartingWith("CreateDisplay").empty());
    EXPECT_EQ(handler->GetState().screenRect, TRect(0, 0, 1024, 768));
}

TEST_F(SetupTest, PortalEditionsStayInAWindowWithoutMessages) {
    env.portal = true;
    // Full screen is asked for and quietly turned into a window.
    handler->SetDisplay(800, 600, true, true, false, false);
    EXPECT_FALSE(handler->IsFullScreen());
    EXPECT_TRUE(handler->CanDraw());
}

TEST_F(SetupTest, AntialiasHintIsDroppedWhenTheDeviceRefusesIt) {
    handler->SetRenderOption("hint_antialias", "1");
    // The device refuses the flag, yet set-up succeeds without it and the option reads "0"
    // afterwards, so the stored value tells what is in use.
    refuseFlags = 4;
    handler->SetDisplay(800, 600, false, true, false, false);
    EXPECT_TRUE(handler->CanDraw());
    EXPECT_EQ(handler->GetRenderOption("hint_antialias"), TString("0"));
}

TEST_F(SetupTest, TheBuiltInCursorIsAppliedOnceAndAssetsAreRestoredEachTime) {
    int cursors = 0, released = 0, restored = 0, tasks = 0;
    DisplayHooks().applyDefaultCursor = [&] { ++cursors; };
    DisplayHooks().releaseAssets = [&] { ++released; };
    DisplayHooks().restoreAssets = [&] { ++restored; };
    DisplayHooks().runRestoreTasks = [&] { ++tasks; };
    // With the flag cleared the first SetDisplay applies the cursor and the second finds it done:
    // one call, against two for each of the other hooks.
    handler->GetState().defaultCursorApplied = false;
    handler->SetDisplay(800, 600, false, true, false, false);
    handler->SetDisplay(640, 480, false, true, false, false);
    EXPECT_EQ(cursors, 1);
    EXPECT_EQ(released, 2);
    EXPECT_EQ(restored, 2);
    EXPECT_EQ(tasks, 2);
}

TEST_F(SetupTest, SetFullScreenRefusesAWindowInLowMemoryMode) {
    handler->GetState().lowMemoryVideo = true;
    device->ClearCalls();
    // Refused before the device is touched, so the current display stays as it is; asking for full
    // screen still works.
    EXPECT_FALSE(handler->SetFullScreen(false));
    EXPECT_TRUE(device->calls.empty());
    EXPECT_TRUE(handler->SetFullScreen(true));
    EXPECT_TRUE(handler->IsFullScreen());
}

TEST_F(SetupTest, LowMemoryModeUnderTheHarnessEndsTheProgram) {
    handler->GetState().lowMemoryVideo = true;
    env.harness = true;
    handler->SetDisplay(800, 600, false, true, false, false);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("(out of memory)"), std::string::npos);
    EXPECT_EQ(boxFlags[0], 0x30u);
    EXPECT_EQ(exits, std::vector<int>{-1});
}

TEST_F(SetupTest, OutOfVideoMemoryIsRememberedForTheNextStart) {
    vfstest::TempFolder folder;
    TFileSystemSetup fs;
    // The handler writes its settings file to the common folder, which here is a temporary one.
    fs.commonFolder = folder.Path().c_str();
    SetFileSystemFolders(fs);
    // Unmounts even when an ASSERT leaves the test early. Being declared after the folder, it is
    // destroyed before it, so the file system is shut down while the folder still exists.
    struct Unmount {
        ~Unmount() { ShutdownFileSystem(); }
    } unmount;

    handler->OnOutOfVideoMemory();
    EXPECT_TRUE(LogHas("OutOfVideoMemory triggered!"));
    // The broken mark makes the next Restore() set the display up again even though the device was
    // not lost.
    EXPECT_TRUE(handler->GetState().dxBroken);
    TXmlNode written;
    ASSERT_TRUE(written.LoadFile("common:display.xml"));
    ASSERT_NE(written.FindChild("Settings"), nullptr);
    TString value;
    written.FindChild("Settings")->GetAttribute(value, "LowMemoryVideo");
    EXPECT_EQ(value, TString("1"));

    // The next restore re-creates the display at 16 bits in full screen and
    // says why, once.
    device->ClearCalls();
    handler->Restore();
    EXPECT_EQ(device->CallsStartingWith("CreateDisplay"),
              std::vector<std::string>{"CreateDisplay 1024x768 fullscreen 16 flags 1"});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].substr(0, 14), "Reconfiguring:");
    EXPECT_EQ(handler->GetRenderOption("16bitmode"), TString("1"));

    // The next start reads the file.
    TRenderer::DestroyInstance();
    ClearCapturedLog();
    // The old handler is gone with its renderer, so both cached pointers are fetched anew. The log
    // was cleared first, so that the message must come from this start.
    renderer = TRenderer::GetInstance();
    handler = renderer->GetDisplayHandler();
    EXPECT_TRUE(LogHas("Low memory video card setting enabled!"));
    EXPECT_TRUE(handler->GetState().lowMemoryVideo);
}

// Restore when the display cannot be used as it is.
struct CooperativeCase {
    const char* name;
    // What the device answers when asked for its cooperative level.
    std::vector<int> levels;
    bool appActive;
    bool recreates;
    // The whole list of waits expected, empty if Restore() must not sleep.
    std::vector<unsigned> sleeps;
};

class RestoreTest : public SetupTest, public ::testing::WithParamInterface<CooperativeCase> {};

TEST_P(RestoreTest, FollowsTheCooperativeLevel) {
    const CooperativeCase& c = GetParam();
    // Enough scenes that the level alone decides whether the display is made again.
    DrawFrames(3);
    device->cooperativeLevels.assign(c.levels.begin(), c.levels.end());
    env.appActive = c.appActive;
    device->ClearCalls();
    // A new display comes with a new device object, so a changed pointer means that it was
    // recreated.
    TNullDisplayDevice* before = device;
    handler->Restore();
    EXPECT_EQ(device != before, c.recreates);
    EXPECT_EQ(slept, c.sleeps);
    EXPECT_FALSE(handler->GetState().inRestore);
}

// The same kDeviceNoExclusiveMode leads to a wait and a new display while the program is active,
// and to nothing at all while it is not. A device that keeps failing costs five waits of 100 and
// is then left as it is.
INSTANTIATE_TEST_SUITE_P(
    Levels, RestoreTest,
    ::testing::Values(CooperativeCase{"AnotherProgramHoldsTheScreen", {kDeviceExclusiveModeAlreadySet}, true, false, {100}},
                      CooperativeCase{"WrongMode", {kDeviceWrongMode}, true, true, {}},
                      CooperativeCase{"ScreenTakenBack", {kDeviceNoExclusiveMode}, true, true, {100}},
                      CooperativeCase{"Inactive", {kDeviceNoExclusiveMode}, false, false, {}},
                      CooperativeCase{"StillFailing", {kDeviceFailed}, true, false, {100, 100, 100, 100, 100}}),
    [](const ::testing::TestParamInfo<CooperativeCase>& info) { return info.param.name; });

TEST_F(SetupTest, RestoreThatDidNotHoldRecreatesTheDisplay) {
    // Three scenes let the first restore keep the device; the two drawn after it are too few, so
    // the second one gives up on restoring and calls SetDisplay.
    DrawFrames(3);
    device->SimulateLoss();
    handler->Restore();
    ASSERT_FALSE(device->IsLost());
    // Two scenes, then the next loss.
    DrawFrames(2);
    device->SimulateLoss();
    TNullDisplayDevice* before = device;
    handler->Restore();
    EXPECT_TRUE(LogHas("TPlatformData::Restore: Working count too small (2). Calling SetDisplay()"));
    EXPECT_NE(device, before);
    EXPECT_TRUE(handler->CanDraw());
}

TEST_F(SetupTest, RestoreRestoresSurfacesThenAssetsThenTasks) {
    // All three hooks write to one list, which checks their order as well as that each ran once.
    std::vector<std::string> order;
    DisplayHooks().releaseAssets = [&] { order.push_back("release"); };
    DisplayHooks().restoreAssets = [&] { order.push_back("assets"); };
    DisplayHooks().runRestoreTasks = [&] { order.push_back("tasks"); };
    DrawFrames(3);
    device->SimulateLoss();
    // A lost device refuses the scene; drawing works again only after Restore().
    EXPECT_FALSE(handler->BeginDraw());
    TNullDisplayDevice* before = device;
    handler->Restore();
    EXPECT_EQ(device, before);
    EXPECT_EQ(order, (std::vector<std::string>{"release", "assets", "tasks"}));
    EXPECT_FALSE(handler->GetState().dxBroken);
    EXPECT_TRUE(handler->BeginDraw());
    handler->EndDraw(true);
}

TEST_F(SetupTest, RestoreBeforeAnyDisplayWasAskedForDoesNothing) {
    TRenderer::DestroyInstance();
    // A fresh handler with no set-up behind it. The device pointer is cleared and creation made to
    // fail, so any attempt would show as a device, a box or a quit.
    renderer = TRenderer::GetInstance();
    handler = renderer->GetDisplayHandler();
    device = nullptr;
    createResult = kDeviceFailed;
    handler->Restore();
    EXPECT_EQ(device, nullptr);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(quits, 0);
}

TEST_F(SetupTest, RestoreInsideARestoreMarksBroken) {
    handler->GetState().inRestore = true;
    handler->Restore();
    EXPECT_TRUE(handler->GetState().dxBroken);
    // The inner call must leave the flag alone, since it belongs to the outer restore still under
    // way. It marks the display broken and waits 50 instead of restoring.
    EXPECT_TRUE(handler->GetState().inRestore);
    EXPECT_EQ(slept, std::vector<unsigned>{50});
    // The test set the flag by hand, so nothing else would clear it before teardown.
    handler->GetState().inRestore = false;
}

// The desktop changed under a display set up already: a window that still
// fits stays a window, one that no longer does becomes full screen as a
// start would make it (without a box), and full screen is not set up anew.
TEST_F(SetupTest, ADesktopChangeIsFollowed) {
    Context().SetDesktopCaps(-1, 1920, 1200);
    handler->SetDisplay(1024, 768, false, true, false, false);
    device->ClearCalls();
    ClearCapturedLog();
    Context().SetDesktopCaps(-1, 1280, 1024);
    handler->RereadDesktopMode();
    EXPECT_TRUE(device->CallsStartingWith("CreateDisplay").empty()) << "the window still fits";
    EXPECT_FALSE(handler->IsFullScreen());

    // 720 lines are fewer than the 768 the picture needs, even without a frame.
    Context().SetDesktopCaps(-1, 1280, 720);
    handler->RereadDesktopMode();
    EXPECT_TRUE(LogHas("SetDisplay Forcing Fullscreen (SMALL)"));
    EXPECT_EQ(device->CallsStartingWith("CreateDisplay"),
              std::vector<std::string>{"CreateDisplay 1024x768 fullscreen 32 flags 1"});
    EXPECT_TRUE(handler->IsFullScreen());
    EXPECT_TRUE(handler->CanDraw());
    EXPECT_TRUE(boxes.empty());

    device->ClearCalls();
    // Growing the desktop does not bring the window back: once in full screen, the display stays
    // there.
    Context().SetDesktopCaps(-1, 2560, 1440);
    handler->RereadDesktopMode();
    EXPECT_TRUE(device->CallsStartingWith("CreateDisplay").empty());
    EXPECT_TRUE(handler->IsFullScreen());
}

// Placing the window on its monitor.
struct PlaceCase {
    TRect rect;
    // With 1 the rectangle is centred, with 0 it is only moved as far as needed to lie inside.
    int flags;
    TRect expected;
};

TEST(ClipOrCenterRect, CentresOrPushesInside) {
    const TRect area(0, 0, 1920, 1080);
    // Centring 1024 x 768 gives (1920 - 1024) / 2 = 448 and (1080 - 768) / 2 = 156. For 1025 x 769
    // the halves 447.5 and 155.5 are cut to 447 and 155, and the size is kept. Pushing moves the
    // third rectangle left by 2000 - 1920 = 80 and down by 20. One wider than the area is left
    // untouched, even with flag 1.
    const PlaceCase cases[] = {
        {TRect(0, 0, 1024, 768), 1, TRect(448, 156, 1472, 924)},
        {TRect(0, 0, 1025, 769), 1, TRect(447, 155, 1472, 924)},
        {TRect(1500, -20, 2000, 480), 0, TRect(1420, 0, 1920, 500)},
        {TRect(100, 100, 600, 600), 0, TRect(100, 100, 600, 600)},
        {TRect(-10, 0, 2000, 100), 1, TRect(-10, 0, 2000, 100)},  // wider than the area
    };
    for (const PlaceCase& c : cases) {
        TRect r = c.rect;
        ClipOrCenterRect(r, area, c.flags);
        EXPECT_EQ(r, c.expected) << c.rect.left << "," << c.rect.top;
    }
}

}  // namespace
