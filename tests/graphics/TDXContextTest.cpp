// The context's device checks and adapter work-arounds, on the null device.

#include "support/NullDisplay.h"

namespace {

// The fields below describe the next device: the createDevice hook reads them when a context asks
// for one, so a test changes them before calling Create. Config and hooks are reset at both ends
// because they outlive a single test.
class ContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        TPlatform::ClearConfig();
        ResetDisplayHooks();
        DisplayHooks().createDevice = [this]() -> std::unique_ptr<TDisplayDevice> {
            auto d = std::make_unique<TNullDisplayDevice>();
            d->identifier.description = description.c_str();
            d->caps.maxTextureWidth = d->caps.maxTextureHeight = maxTexture;
            d->caps.hardwareRasterization = hardware;
            d->createResult = createResult;
            // Ownership goes to the caller with the return, so this raw pointer is a view; it
            // stays null as long as no device was asked for.
            device = d.get();
            return d;
        };
        ClearCapturedLog();
    }
    void TearDown() override {
        // The hook captured this fixture, so it has to go before the fixture does.
        ResetDisplayHooks();
        TPlatform::ClearConfig();
    }

    std::string description = "Null display device";
    int maxTexture = 2048;
    bool hardware = true;
    int createResult = kDeviceOk;
    TNullDisplayDevice* device = nullptr;
};

struct AdapterCase {
    const char* description;
    bool brokenIndexedVerts;
    bool expansion;
    friend void PrintTo(const AdapterCase& c, std::ostream* os) { *os << c.description; }
};

class AdapterTest : public ContextTest, public ::testing::WithParamInterface<AdapterCase> {};

TEST_P(AdapterTest, WorkAroundsFollowTheDescription) {
    description = GetParam().description;
    TDXContext context;
    ASSERT_TRUE(context.Create(nullptr, false, 640, 480, 32, 1));
    EXPECT_EQ(TPlatform::IsEnabled("brokenindexedverts"), GetParam().brokenIndexedVerts);
    EXPECT_EQ(context.NeedsIndexedDrawExpansion(), GetParam().expansion);
}

// The rows come as near misses: "G 965" matches but "G965" does not, lower-case "intel 82945" does
// not, the number 82945 beside another maker's name is not enough, and the SiS name no longer
// counts once " Plus" follows it.
INSTANTIATE_TEST_SUITE_P(Descriptions, AdapterTest,
                         ::testing::Values(AdapterCase{"Mobile Intel(R) 82945GM Express", true, false},
                                           AdapterCase{"82945G by Intel", true, false},
                                           AdapterCase{"Intel(R) G 965 Express", true, false},
                                           AdapterCase{"Intel(R) G965 Express", false, false},
                                           AdapterCase{"intel 82945", false, false},
                                           AdapterCase{"NVIDIA 82945", false, false},
                                           AdapterCase{"SiS Mirage 3 Graphics", false, true},
                                           AdapterCase{"SiS Mirage 3 Graphics Plus", false, false},
                                           AdapterCase{"llvmpipe (LLVM 15.0.6, 256 bits)", false, false}),
                         [](const ::testing::TestParamInfo<AdapterCase>& info) {
                             // Test names allow letters, digits and underscores, so the index
                             // stands in for descriptions with spaces and brackets.
                             return "Adapter" + std::to_string(info.index);
                         });

TEST_F(ContextTest, CreationLogsTheDeviceIdentifier) {
    TDXContext context;
    ASSERT_TRUE(context.Create(nullptr, false, 640, 480, 32, 1));
    EXPECT_TRUE(LogHas("Device identifier:  \n  Driver: 'null'\n  Description: 'Null display device'\n  Version: 0:0\n"
                       "  Vendor ID: 0 (0)\n  Device ID: 0 (0)\n  SubSys:  : 0 (0)\n  Revision:  0 (0)\n"
                       "  GUID:      0:0:0:0\n"));
    EXPECT_EQ(context.GetDisplayBitDepth(), 32);
}

TEST_F(ContextTest, RefusedDevices) {
    maxTexture = 512;
    TDXContext context;
    EXPECT_FALSE(context.Create(nullptr, false, 640, 480, 32, 1));
    EXPECT_TRUE(LogHas("TDXContext::Create - context does not support 1024x1024 textures! Failing!"));
    EXPECT_EQ(context.GetDevice(), nullptr);

    // Meets the 1024 named in the first message, so the missing hardware rasterizer is what stops
    // this attempt.
    maxTexture = 1024;
    hardware = false;
    EXPECT_FALSE(context.Create(nullptr, false, 640, 480, 32, 1));
    EXPECT_TRUE(LogHas("TDXContext::Create failed! Could not find a hardware renderer."));
}

TEST_F(ContextTest, DesktopChecks) {
    TDXContext context;
    // The window frame must fit beside the client area.
    context.SetDesktopCaps(-1, 1024, 768);
    // A client area as large as the desktop leaves no room for the frame, while 800x600 does.
    EXPECT_TRUE(context.IsDesktopTooSmall(1024, 768));
    EXPECT_FALSE(context.IsDesktopTooSmall(800, 600));
    EXPECT_FALSE(context.Create(nullptr, false, 1024, 768, 32, 1));
    // Still null: the hook never ran, so the refusal came before a device was asked for.
    EXPECT_EQ(device, nullptr);

    // A palettized desktop refuses windows; 16 colours or fewer refuse all.
    context.SetDesktopCaps(256, 1920, 1080);
    EXPECT_FALSE(context.Create(nullptr, false, 640, 480, 32, 1));
    // 256 colours refuse the window without setting this flag; 16 colours set it and refuse even
    // full screen.
    EXPECT_FALSE(context.HasTooFewColours());
    context.SetDesktopCaps(16, 1920, 1080);
    EXPECT_FALSE(context.Create(nullptr, true, 640, 480, 32, 1));
    EXPECT_TRUE(context.HasTooFewColours());
}

TEST_F(ContextTest, FullScreenKeepsTheAskedDepthAndFailureTriesNoOtherDevice) {
    TDXContext context;
    ASSERT_TRUE(context.Create(nullptr, true, 640, 480, 16, 1));
    EXPECT_EQ(context.GetDisplayBitDepth(), 16);
    EXPECT_TRUE(LogHas("Created screen at 16 bpp."));

    // Read by the hook at the next Create, so the same context now fails where it succeeded
    // before.
    createResult = kDeviceFailed;
    std::vector<std::string> boxes;
    DisplayHooks().messageBox = [&](const char*, const char* text, unsigned) { boxes.emplace_back(text); };
    ClearCapturedLog();
    EXPECT_FALSE(context.Create(nullptr, true, 640, 480, 32, 1));
    EXPECT_TRUE(LogHas("Failed to create screen at 32 bpp."));
    EXPECT_TRUE(LogHas("Failed to create a DirectDraw device after trying all GUIDs"));
    // A display was created earlier in this run: no message box.
    EXPECT_TRUE(boxes.empty());

    // A context with no successful creation behind it does show the box, so that memory belongs to
    // the context, not the process.
    TDXContext fresh;
    EXPECT_FALSE(fresh.Create(nullptr, true, 640, 480, 32, 1));
    ASSERT_EQ(boxes.size(), 1u);
    // rfind with position 0 tests for a prefix, so the rest of the text may vary.
    EXPECT_EQ(boxes[0].rfind("Sorry, but this product isn't compatible with your display.", 0), 0u);
}

}  // namespace
