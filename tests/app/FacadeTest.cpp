/*
 * Checks the static and instance calls of TPlatform against a fake clock, a recording display and
 * a recording URL launcher, so that most results are compared as exact values or call lists. The
 * fixture supplies Start, platform, data and gFakeNow; a test sets any early settings, calls Start
 * with a command line, then acts and compares. Settings, the timer's pause source and the URL
 * launcher are reached without an instance, so a test that installs one of the latter two removes
 * it again. One test goes past the recorder and runs a real program through LaunchUrl.
 */
#include <string>
#include <vector>

#include "app/UrlLauncher.h"
#include "graphics/TPlatformDisplay.h"
#include "support/PlatformFixture.h"
#include "support/WaitFor.h"
#include "support/TempRoot.h"

namespace platform_test {
namespace {

using FacadeTest = PlatformFixture;

TEST_F(FacadeTest, InstanceLivesFromConstructionToDestruction) {
    EXPECT_EQ(TPlatform::GetInstance(), nullptr);
    Start();
    EXPECT_EQ(TPlatform::GetInstance(), platform);
    delete platform;
    platform = nullptr;
    EXPECT_EQ(TPlatform::GetInstance(), nullptr);
}

// At file scope because the pause source is passed as a plain function, which cannot capture a
// test's local variable.
unsigned gHeld = 0;
unsigned Held() { return gHeld; }

TEST_F(FacadeTest, TimerCountsFromConstructionLessHeldTime) {
    // If construction happens at 0xFFFFFF00, adding 250 gives 0xFFFFFFFA, still before the wrap,
    // while adding 0x200 gives 0x100. The unsigned difference from startTime is 0x200 all the
    // same, so the timer must subtract in 32 bits rather than compare the two times.
    gFakeNow = 0xFFFFFF00u;  // close to the 32-bit wrap
    Start();
    const uint32_t built = data->startTime;
    gFakeNow = built + 250;
    EXPECT_EQ(TPlatform::GetTimer(), 250u);
    gFakeNow = built + 0x200;  // past the wrap
    EXPECT_EQ(TPlatform::GetTimer(), 0x200u);

    // 512 elapsed less 100 held gives 412. After the next step it is 562 less 150, again 412, so
    // the timer stands still during a pause.
    gHeld = 100;
    TPlatform::SetPauseTotalSource(Held);
    EXPECT_EQ(TPlatform::GetTimer(), 0x200u - 100);
    gFakeNow += 50;  // still held: the held total grows with the clock
    gHeld += 50;
    EXPECT_EQ(TPlatform::GetTimer(), 0x200u - 100);
    TPlatform::SetPauseTotalSource(nullptr);

    // With the source removed nothing is subtracted any more: 512 + 50 elapsed plus the offset of
    // 1000 gives 1562.
    data->timeOffset = 1000;
    EXPECT_EQ(TPlatform::GetTimer(), 0x200u + 50 + 1000);
}

// Runs without Start, so Sleep has to work before any instance exists. It moves the fake clock by
// exactly the requested amount.
TEST_F(FacadeTest, SleepUsesThePlatformClock) {
    const uint32_t before = gFakeNow;
    TPlatform::Sleep(30);
    EXPECT_EQ(gFakeNow - before, 30u);
}

TEST_F(FacadeTest, ConstructorSettings) {
    TPlatform::SetConfig("gamename", "spa");
    TPlatform::SetConfig("utf8mode", "1");
    TPlatform::SetConfig("memorymax", "7");
    // The switches mix one and two dashes, and the address has an equals sign of its own. Only the
    // first one may split name from value, or downloadurl would lose its "=1".
    Start("--multiple -url=http://x.test/get?a=1 --stringtest");
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"memorymax", "100000000"},  // the built-in default replaces what came before
        {"texturememorymax", "100000000"},
        {"downloadurl", "http://x.test/get?a=1"},
        {"stringtest", "1"},
        {"utf8modeinit", "1"},
        {"gamename", "spa"},
        {"buildtag", "tovereld2"},
    };
    // The fallback "<absent>" equals no expected value, so a key that was never set fails here
    // instead of passing as an empty string.
    for (const auto& c : cases) EXPECT_STREQ(TPlatform::GetConfig(c.key, "<absent>").CStr(), c.value) << c.key;
    EXPECT_STREQ(platform->GetGameName().CStr(), "spa");
    const TString version = TPlatform::GetConfig("version");
    int a, b, c, d;
    EXPECT_EQ(sscanf(version.CStr(), "%d.%d.%d.%d", &a, &b, &c, &d), 4) << version.CStr();
    EXPECT_STREQ(platform->GetVersion().CStr(), version.CStr());
}

TEST_F(FacadeTest, GameNameFallsBackToTheEngineDefault) {
    Start();
    EXPECT_STREQ(TPlatform::GetConfig("gamename").CStr(), "Kestrowind Application");
    EXPECT_STREQ(TPlatform::GetConfig("downloadurl", "<absent>").CStr(), "<absent>");
    EXPECT_STREQ(TPlatform::GetConfig("stringtest", "<absent>").CStr(), "<absent>");
}

TEST_F(FacadeTest, DestructionEmptiesTheSettings) {
    Start();
    TPlatform::SetConfig("x", "1");
    delete platform;
    // Leaves no dangling pointer behind for fixture code that runs after the test body.
    platform = nullptr;
    EXPECT_STREQ(TPlatform::GetConfig("x", "<absent>").CStr(), "<absent>");
}

// Puts every call into one list, so a comparison checks order and count together and an unexpected
// extra call fails the test. A null texture is recorded as "system".
class CursorDisplay : public TPlatformDisplay {
public:
    void ShowCursor(bool visible) override { calls.push_back(visible ? "show" : "hide"); }
    void SetCursorImage(const std::shared_ptr<TTexture>& texture, int x, int y) override {
        calls.push_back("image " + std::string(texture ? "texture" : "system") + " " + std::to_string(x) + "," +
                        std::to_string(y));
    }
    void SetVSync(bool on) override { calls.push_back(on ? "vsync on" : "vsync off"); }
    std::vector<std::string> calls;
};

TEST_F(FacadeTest, HiddenCursorOnlyRecordsItsImage) {
    Start();
    CursorDisplay display;
    data->SetDisplay(&display);
    platform->ShowCursor(false);
    // The repeated hide must not reach the display: the list below holds a single "hide".
    platform->ShowCursor(false);
    platform->SetCursor(nullptr, 3, 4);
    EXPECT_EQ(data->hotSpotX, 3);
    EXPECT_EQ(data->hotSpotY, 4);
    EXPECT_EQ(display.calls, (std::vector<std::string>{"hide"}));
    EXPECT_EQ(data->systemCursorTexture, nullptr) << "nothing loaded while hidden";
    platform->ShowCursor(true);
    // A null texture now stands for the built-in image, which is loaded on this first visible use;
    // hence "image texture" and not "image system".
    platform->SetCursor(nullptr, 1, 2);
    EXPECT_EQ(display.calls, (std::vector<std::string>{"hide", "show", "image texture 1,2"}));
    EXPECT_NE(data->systemCursorTexture, nullptr) << "the built-in cursor image";
    EXPECT_EQ(platform->GetMouseMode(), 0);
    // The display is a local that dies with the test body, before the fixture's teardown, so data
    // must let go of it first.
    data->SetDisplay(nullptr);
}

TEST_F(FacadeTest, SettingChangesReachThePlatform) {
    Start();
    CursorDisplay display;
    data->SetDisplay(&display);
    TPlatform::SetConfig("viewportscale", "0.5");
    EXPECT_FLOAT_EQ(data->mViewportScale, 0.5f);
    TPlatform::SetConfig("vsync", "1");
    TPlatform::SetConfig("vsync", "0");
    EXPECT_EQ(display.calls, (std::vector<std::string>{"vsync on", "vsync off"}));
    data->SetDisplay(nullptr);
    delete platform;
    platform = nullptr;
    TPlatform::SetConfig("viewportscale", "2");  // no facade: no hook, no crash
}

struct Launch {
    std::string program;  // "" = the desktop's handler
    std::string url;
};

class UrlTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        // The lambda captures this, so TearDown has to remove it before the fixture object goes
        // away.
        SetUrlLauncher([this](const char* program, const char* url) {
            launches.push_back({program ? program : "", url});
            return launcherResult;
        });
    }
    void TearDown() override {
        SetUrlLauncher(nullptr);
        PlatformFixture::TearDown();
    }
    std::vector<Launch> launches;
    bool launcherResult = true;
};

// The scheme is matched without regard to case, and control characters or a leading space cause a
// refusal. Shell characters do not, since the address is passed on as a single argument.
TEST_F(UrlTest, OnlyWebAndMailAddressesAreOpened) {
    Start();
    const struct {
        const char* url;
        bool opened;
    } cases[] = {
        {"http://example.test/", true},
        {"https://example.test/a?b=c&d=$(rm -rf x);`id`", true},
        {"HTTPS://EXAMPLE.TEST", true},
        {"mailto:someone@example.test", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"/usr/bin/xterm", false},
        {"ftp://example.test", false},
        {"http:/\x01x", false},
        {"https://example.test/\nsecond", false},
        {"", false},
        {" http://example.test", false},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that a size of 1 means this address was launched exactly once.
        launches.clear();
        const int result = platform->OpenURL(c.url);
        if (c.opened) {
            EXPECT_GT(result, 32) << c.url;
            ASSERT_EQ(launches.size(), 1u) << c.url;
            EXPECT_EQ(launches[0].program, "");
            EXPECT_EQ(launches[0].url, c.url) << "the address goes out as one, unchanged argument";
        } else {
            EXPECT_EQ(result, TPlatform::kUrlRefused) << c.url;
            EXPECT_TRUE(launches.empty()) << c.url;
        }
    }
    EXPECT_EQ(platform->OpenURL(nullptr), TPlatform::kUrlRefused);
    // An accepted address whose launch fails gives kUrlFailed, distinct from kUrlRefused, where
    // the launcher is not called.
    launcherResult = false;
    EXPECT_EQ(platform->OpenURL("http://example.test/"), TPlatform::kUrlFailed);
}

TEST_F(UrlTest, EmbeddedViewUsesTheHostProgram) {
    Start("--multiple -host=my-browser --axtest");
    // The host switch counts only while this flag is set; the next test passes the same switch
    // without it and gets the desktop's handler.
    data->mEmbedded = true;
    platform->OpenURL("https://example.test/x y");
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, "my-browser");
    EXPECT_EQ(launches[0].url, "https://example.test/x y");
}

TEST_F(UrlTest, NotEmbeddedIgnoresTheHostSwitch) {
    Start("--multiple -host=my-browser");
    platform->OpenURL("https://example.test/");
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, "");
}

TEST(UrlLauncherTest, RealLauncherRunsTheProgramWithoutAShell) {
    // A program that writes its arguments into a file: the address must be
    // one argument, with shell characters untouched.
    const std::string made = testsupport::MakeTempFolder("qvr-url-");
    ASSERT_FALSE(made.empty());
    const char* dir = made.c_str();
    const std::string script = std::string(dir) + "/record";
    const std::string out = std::string(dir) + "/args";
    FILE* f = fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The script writes its argument count and then each argument, all followed by a bar. One
    // intact address gives "1|address|"; a split at the space would start with "2|".
    fprintf(f, "#!/bin/sh\nprintf '%%s|' \"$#\" \"$@\" > '%s'\n", out.c_str());
    // Closed before it is run: the text must be flushed, and Linux refuses to execute a file that
    // is still open for writing.
    fclose(f);
    chmod(script.c_str(), 0700);
    const char* url = "https://e.test/?q=$(touch /tmp/qvr-pwned)&x=`id` ;ls";
    ASSERT_TRUE(LaunchUrl(script.c_str(), url));
    std::string got;
    // A true result from LaunchUrl does not show that the script has finished, so the file is
    // polled until it has content.
    testwait::Until([&] {
        if (FILE* r = fopen(out.c_str(), "r")) {
            char buf[512] = {};
            if (fgets(buf, sizeof(buf), r)) got = buf;
            fclose(r);
        }
        return !got.empty();
    });
    EXPECT_EQ(got, std::string("1|") + url + "|");
    // rmdir removes only an empty folder, so both files go first.
    unlink(out.c_str());
    unlink(script.c_str());
    rmdir(dir);
}

TEST_F(FacadeTest, ClipboardRoundTrip) {
    Start();
    EXPECT_TRUE(platform->StringToClipboard("caf\xC3\xA9 1"));
    EXPECT_STREQ(platform->GetClipboardText().CStr(), "caf\xC3\xA9 1");
    // An empty string must replace the earlier text, not be ignored.
    EXPECT_TRUE(platform->StringToClipboard(""));
    EXPECT_STREQ(platform->GetClipboardText().CStr(), "");
}

TEST_F(FacadeTest, WindowTitleAndSize) {
    Start();
    EXPECT_STREQ(platform->GetWindowTitle().CStr(), "Quillaxon");
    int w, h;
    // Starts as true so that the check below passes only if GetDisplayInfo really writes the flag.
    bool full = true;
    platform->GetDisplayInfo(&w, &h, &full);
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 360);
    EXPECT_FALSE(full);
    platform->SetWindowTitle("Spa \xE2\x98\x85");
    EXPECT_STREQ(platform->GetWindowTitle().CStr(), "Spa \xE2\x98\x85");
    platform->InitDisplay(640, 480, 0);
    platform->GetDisplayInfo(&w, &h, &full);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // The hwnd setting holds the window's id as a decimal number and has to match the window in
    // use after InitDisplay.
    EXPECT_EQ(TPlatform::GetConfig("hwnd").ToInt(), static_cast<int>(WindowId()));
}

TEST_F(FacadeTest, HarnessModeKeepsFullScreenRequestsToItself) {
    Start("--multiple -pq=1");
    EXPECT_TRUE(IsHarnessMode());
    EXPECT_FALSE(platform->IsFullscreen());
    // The request reports success and IsFullscreen then follows it. InitDisplay with 0 as its last
    // argument returns the state to windowed.
    EXPECT_TRUE(data->SetFullScreen(true));
    EXPECT_TRUE(platform->IsFullscreen());
    platform->InitDisplay(800, 600, 0);
    EXPECT_FALSE(platform->IsFullscreen());
}

}  // namespace
}  // namespace platform_test
