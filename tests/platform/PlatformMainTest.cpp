/*
 * Runs PlatformMain inside the test process with a game callback that only records what it finds:
 * the platform facade, the window, the command line, the working folder and the settings. The
 * record goes into the shared gSeen, because most of this no longer exists once PlatformMain has
 * returned. Each test then compares the record, the return value and the state left behind with
 * the command line it passed.
 */
#include <sys/stat.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "PlatformFixture.h"
#include "platform/PlatformMain.h"

namespace platform_test {
namespace {

// What the game's main callback found when the engine called it.
struct Seen {
    bool called = false;
    bool instance = false;
    bool window = false;
    std::string title;
    std::string commandLine;
    std::string cwd;
    std::vector<std::pair<std::string, std::string>> settings;
    // Kept as a number, so that the window can still be looked up after it is destroyed.
    uint32_t windowId = 0;
};
Seen gSeen;

// Setting() can answer only for keys listed here, since the settings are read while the callback
// runs.
const char* const kKeys[] = {"memorymax", "texturememorymax", "installkey", "startupdir", "hwnd",
                             "gamename",  "version",          "a",          "activex"};

int RecordingGameMain(TPlatform* platform, const char* commandLine) {
    gSeen.called = true;
    gSeen.instance = TPlatform::GetInstance() == platform && platform != nullptr;
    gSeen.window = platform->data->window.GetWindow() != nullptr;
    gSeen.windowId = platform->data->window.GetWindowId();
    gSeen.title = platform->GetWindowTitle().CStr();
    gSeen.commandLine = commandLine;
    char buf[PATH_MAX];
    gSeen.cwd = getcwd(buf, sizeof(buf)) ? buf : "";
    for (const char* key : kKeys) gSeen.settings.emplace_back(key, TPlatform::GetConfig(key, "<absent>").CStr());
    // The tests expect 0 from PlatformMain all the same: the game's own status is not what it
    // returns.
    return 7;
}

// "<not recorded>" means the callback did not run or the key is not in kKeys; "<absent>" means the
// key was asked for and had no value.
std::string Setting(const char* key) {
    for (const auto& [k, v] : gSeen.settings)
        if (k == key) return v;
    return "<not recorded>";
}

// Keeps the trailing slash: "/a/b/test" gives "/a/b/". readlink adds no terminating zero, so the
// string is built from the returned length.
std::string ProgramFolder() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    std::string path(buf, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/') + 1);
}

class PlatformMainTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        gSeen = Seen();
    }
};

TEST_F(PlatformMainTest, RunsTheGameWithEverythingInPlaceAndTearsDown) {
    char start[PATH_MAX];
    ASSERT_NE(getcwd(start, sizeof(start)), nullptr);
    TPlatform::SetConfig("gamename", "spa");
    const char* line = "--multiple options=memorymax=5&a=b";
    EXPECT_EQ(PlatformMain(line, RecordingGameMain, false), 0);

    ASSERT_TRUE(gSeen.called);
    EXPECT_TRUE(gSeen.instance);
    EXPECT_TRUE(gSeen.window);
    EXPECT_EQ(gSeen.title, "Quillaxon");
    EXPECT_EQ(gSeen.commandLine, line);
    EXPECT_EQ(gSeen.cwd + "/", ProgramFolder()) << "relative paths start at the program's folder";
    EXPECT_EQ(Setting("memorymax"), "5") << "options= wins over the built-in default";
    EXPECT_EQ(Setting("texturememorymax"), "100000000");
    EXPECT_EQ(Setting("a"), "b");
    EXPECT_EQ(Setting("installkey"), ProgramFolder());
    // start was read before the call, so this holds the folder left behind, not the one the game
    // runs in.
    EXPECT_EQ(Setting("startupdir"), start);
    EXPECT_EQ(Setting("hwnd"), std::to_string(gSeen.windowId));
    EXPECT_EQ(Setting("gamename"), "spa");
    EXPECT_EQ(Setting("activex"), "<absent>");

    // Torn down: no facade, no settings, no window.
    EXPECT_EQ(TPlatform::GetInstance(), nullptr);
    EXPECT_STREQ(TPlatform::GetConfig("memorymax", "<absent>").CStr(), "<absent>");
    EXPECT_EQ(SDL_GetWindowFromID(gSeen.windowId), nullptr);
}

TEST_F(PlatformMainTest, WorkingFolderSwitchChangesTheFolder) {
    // The space in the name makes the quotes matter: the folder has to run to the closing quote,
    // with options= still read after it.
    char dir[] = "/tmp/qvr wd XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    // getcwd reports a path without symbolic links, so the expected one is resolved too.
    char resolved[PATH_MAX];
    ASSERT_NE(realpath(dir, resolved), nullptr);
    const std::string line = std::string("--multiple -wd=\"") + dir + "\" options=a=1";
    EXPECT_EQ(PlatformMain(line.c_str(), RecordingGameMain, false), 0);
    EXPECT_EQ(gSeen.cwd, resolved);
    EXPECT_EQ(Setting("a"), "1");
    rmdir(dir);
}

TEST_F(PlatformMainTest, AxTestMakesTheWindowItsOwnHost) {
    EXPECT_EQ(PlatformMain("--multiple --axtest", RecordingGameMain, false), 0);
    EXPECT_EQ(Setting("activex"), "1");
}

TEST_F(PlatformMainTest, NoWindowNoGame) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    EXPECT_EQ(PlatformMain("--multiple", RecordingGameMain, false), 1);
    // The environment outlives the test, so later ones need the dummy driver back.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_FALSE(gSeen.called);
    EXPECT_EQ(TPlatform::GetInstance(), nullptr);
}

// The call is expected to end its process, so it runs in a child. Exit code 42 would mean that
// PlatformMain returned; 255 is how a status of -1 reaches the parent, which gets only the low
// eight bits.
TEST_F(PlatformMainTest, ForeignWindowHandleEndsTheProcess) {
    const pid_t pid = fork();
    if (pid == 0) {
        PlatformMain("-wnd=1a2b", RecordingGameMain, false);
        _exit(42);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255);
}

}  // namespace
}  // namespace platform_test
