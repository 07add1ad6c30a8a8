/*
 * Runs the engine's start routine with a game callback that copies what it finds into one global
 * record, then checks that record after the start routine has returned. The copy is needed because
 * the facade, the settings and the window are gone by then. Two probe tasks handed over by the
 * callback add to the same record while the engine is torn down, which shows the order of
 * destruction. The fixture gives each test a fresh record and a scratch home, so a test that
 * starts the engine several times has to clear the record itself.
 */
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/PlatformMain.h"
#include "app/TWubYarloHandler.h"
#include "base/DebugLog.h"
#include "base/TClock.h"
#include "fs/FileIndex.h"
#include "fs/TAsset.h"
#include "fs/TStringTable.h"
#include "gui/TGameState.h"
#include "sound/TSoundManager.h"
#include "support/PlatformFixture.h"
#include "support/TempRoot.h"
#include "support/WaitFor.h"

namespace platform_test {
namespace {

// What the game's main callback found when the engine called it.
struct Seen {
    // Stays false when the start fails before the game is reached, which the test without a window
    // relies on.
    bool called = false;
    bool instance = false;
    bool window = false;
    std::string title;
    std::string commandLine;
    std::string cwd;
    std::vector<std::pair<std::string, std::string>> settings;
    uint32_t windowId = 0;
    bool services = false;
    bool engineTimer = false;
    std::string userFolder, commonFolder, logPath;
    // Filled after the callback has returned, by the destructors of the two probe tasks.
    std::vector<std::string> teardown;  // what the probes saw, in order
    std::vector<std::string> state;     // game-state values
    bool wub = false;
};
// The callback receives only the platform and the command line, so the record has to be a global.
// It also has to outlive the engine, since the probes write to it during teardown.
Seen gSeen;

// Each key is read with the fallback "<absent>", so a missing setting can be told from an empty
// one. A key that a test wants to look up has to be listed here.
const char* const kKeys[] = {"memorymax", "texturememorymax", "installkey", "startupdir", "hwnd", "gamename",
                             "version",   "a",                "activex",    "computerid", "fromxml"};

// Tasks that report, when deleted, which engine objects were still there.
class TeardownProbe : public TTask {
public:
    // Keeps the pointer and does not copy the text, so the name has to live until the task is
    // deleted. String literals do.
    explicit TeardownProbe(const char* name) : mName(name) {}
    // Builds one line from the name and a word for each object that can still be reached, always
    // in this order. With everything standing the first probe gives "tasks facade sound state
    // assets settings files"; with everything gone the second gives just "restore tasks".
    ~TeardownProbe() override {
        std::string s = mName;
        s += TPlatform::GetInstance() ? " facade" : "";
        s += TSoundManager::GetInstance() ? " sound" : "";
        s += TGameState::GetInstance() ? " state" : "";
        s += TAssetManager::GetInstance() ? " assets" : "";
        // Settings count as present only while "gamename" has a value, so a test of the order must
        // set that name before the start.
        s += TPlatform::GetConfig("gamename").IsEmpty() ? "" : " settings";
        s += GetFileIndex().empty() ? "" : " files";
        gSeen.teardown.push_back(s);
    }
    bool Run() override { return true; }

private:
    const char* mName;
};

int RecordingGameMain(TPlatform* platform, const char* commandLine) {
    gSeen.called = true;
    // Two null pointers would also compare equal, hence the second condition.
    gSeen.instance = TPlatform::GetInstance() == platform && platform != nullptr;
    gSeen.window = platform->data->window.GetWindow() != nullptr;
    gSeen.windowId = platform->data->window.GetWindowId();
    gSeen.title = platform->GetWindowTitle().CStr();
    gSeen.commandLine = commandLine;
    char buf[PATH_MAX];
    gSeen.cwd = getcwd(buf, sizeof(buf)) ? buf : "";
    // The values are copied into strings because the settings are dropped before the test can look
    // at them.
    for (const char* key : kKeys) gSeen.settings.emplace_back(key, TPlatform::GetConfig(key, "<absent>").CStr());
    gSeen.services = platform->GetAssetManager() && platform->GetAssetManager() == TAssetManager::GetInstance() &&
                     platform->GetStringTable() && platform->GetSoundManager() &&
                     platform->GetSoundManager()->IsInitialized();
    gSeen.engineTimer = GetEngineTime() == TPlatform::GetTimer();
    gSeen.userFolder = platform->data->userFolder.CStr();
    gSeen.commonFolder = platform->data->commonFolder.CStr();
    gSeen.logPath = GetLogPath().CStr();
    // Without a game state the list stays empty. Otherwise it holds the command line, the common
    // folder and the user folder, in that order.
    if (TGameState* state = TGameState::GetInstance()) {
        for (const char* key : {GameStateKey::kCommandLine, GameStateKey::kCommonDataDir, GameStateKey::kUserDataDir})
            gSeen.state.push_back(state->GetState(key).CStr());
    }
    gSeen.wub = IsWubEdition();
    // Nothing here deletes the probes: the engine does so during teardown, and their destructors
    // then make the report.
    platform->AddTask(new TeardownProbe("tasks"));
    platform->AddRestoreTask(new TeardownProbe("restore tasks"));
    // The tests still expect 0 from PlatformMain, so the callback's result is not what the start
    // routine returns.
    return 7;
}

// "<not recorded>" means that the callback never ran or that the key is not in kKeys, while
// "<absent>" means that the engine had no such setting.
std::string Setting(const char* key) {
    for (const auto& [k, v] : gSeen.settings)
        if (k == key) return v;
    return "<not recorded>";
}

// readlink adds no terminating zero, so the string is built from the returned length. The last
// slash is kept: "/x/bin/test" becomes "/x/bin/".
std::string ProgramFolder() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    std::string path(buf, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/') + 1);
}

// A scratch home: data folders, the desktop and a working folder with
// "assets/settings.xml".
class PlatformMainTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        gSeen = Seen();
        mRoot = testsupport::MakeTempFolder("qvr-main-");
        ASSERT_FALSE(mRoot.empty());
        for (const char* var : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            // An unset variable is saved as an empty string, and TearDown turns an empty string
            // back into an unset variable.
            const char* old = getenv(var);
            mSaved.emplace_back(var, old ? old : "");
        }
        // The engine derives its data and log folders from these variables, so they must point
        // into the scratch folder before any start.
        setenv("HOME", (mRoot + "/home").c_str(), 1);
        setenv("XDG_DATA_HOME", (mRoot + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (mRoot + "/config").c_str(), 1);
        std::filesystem::create_directories(mRoot + "/home");
        std::filesystem::create_directories(mRoot + "/game/assets");
    }
    void TearDown() override {
        PlatformFixture::TearDown();
        for (const auto& [var, value] : mSaved) {
            if (value.empty())
                unsetenv(var.c_str());
            else
                setenv(var.c_str(), value.c_str(), 1);
        }
        std::filesystem::remove_all(mRoot);
    }
    // The temporary stream is closed at the end of the statement, so the whole text is on disk
    // before the engine starts. SetUp has already made the assets folder.
    void WriteSettings(const std::string& xml) { std::ofstream(mRoot + "/game/assets/settings.xml") << xml; }
    std::string GameFolder() const { return mRoot + "/game"; }

    std::string mRoot;
    std::vector<std::pair<std::string, std::string>> mSaved;
};

TEST_F(PlatformMainTest, RunsTheGameWithEverythingInPlaceAndTearsDown) {
    char start[PATH_MAX];
    ASSERT_NE(getcwd(start, sizeof(start)), nullptr);
    TPlatform::SetConfig("gamename", "spa");
    // The options are split at "&", which gives memorymax=5 and a=b.
    const char* line = "--multiple options=memorymax=5&a=b";
    EXPECT_EQ(PlatformMain(line, RecordingGameMain, false), 0);

    ASSERT_TRUE(gSeen.called);
    EXPECT_TRUE(gSeen.instance);
    EXPECT_TRUE(gSeen.window);
    EXPECT_EQ(gSeen.title, "Quillaxon");
    EXPECT_EQ(gSeen.commandLine, line);
    // getcwd gives no trailing slash while ProgramFolder keeps one, so a slash is added before
    // comparing.
    EXPECT_EQ(gSeen.cwd + "/", ProgramFolder()) << "relative paths start at the program's folder";
    EXPECT_EQ(Setting("memorymax"), "5") << "options= wins over the built-in default";
    EXPECT_EQ(Setting("texturememorymax"), "100000000");
    EXPECT_EQ(Setting("a"), "b");
    EXPECT_EQ(Setting("installkey"), ProgramFolder());
    // The folder that was current before the start is kept as a setting, although the game itself
    // runs in another one.
    EXPECT_EQ(Setting("startupdir"), start);
    EXPECT_EQ(Setting("hwnd"), std::to_string(gSeen.windowId));
    EXPECT_EQ(Setting("gamename"), "spa");
    EXPECT_EQ(Setting("activex"), "<absent>");

    // Torn down: no facade, no settings, no window.
    EXPECT_EQ(TPlatform::GetInstance(), nullptr);
    EXPECT_STREQ(TPlatform::GetConfig("memorymax", "<absent>").CStr(), "<absent>");
    EXPECT_EQ(SDL_GetWindowFromID(gSeen.windowId), nullptr);
}

// A later source replaces an earlier one: memorymax is 100000000 when nothing sets it, 42 from the
// file, and 5 when the options name it as well. "gamename" is the exception, as the file cannot
// change it.
TEST_F(PlatformMainTest, SettingsFileSitsBetweenBuiltInsAndOptions) {
    const struct {
        const char* xml;  // null: no file
        const char* options;
        const char* memorymax;
        const char* fromxml;
    } cases[] = {
        {nullptr, "", "100000000", "<absent>"},
        {"<settings><memorymax>42</memorymax><fromxml>yes</fromxml></settings>", "", "42", "yes"},
        {"<settings><memorymax>42</memorymax></settings>", " options=memorymax=5", "5", "<absent>"},
        {"<?xml version=\"1.0\"?>\n<settings>\n  <fromxml>1</fromxml>\n</settings>\n", "", "100000000", "1"},
        // The game's own name stays.
        {"<settings><gamename>other</gamename></settings>", "", "100000000", "<absent>"},
        {"<other><memorymax>42</memorymax></other>", "", "100000000", "<absent>"},
        // The reader keeps what it read of a cut document.
        {"<settings><memorymax>42</memo", "", "42", "<absent>"},
        {"\x01\xff garbage", "", "100000000", "<absent>"},
    };
    for (const auto& c : cases) {
        // SetUp cleared the record only once, and the settings list would otherwise grow with each
        // round, with Setting finding the oldest entry first.
        gSeen = Seen();
        std::filesystem::remove(GameFolder() + "/assets/settings.xml");
        if (c.xml) WriteSettings(c.xml);
        // Teardown drops the settings, so the name has to be set again for each start.
        TPlatform::SetConfig("gamename", "spa");
        // The options in the table begin with a blank, which keeps them apart from the folder.
        const std::string line = "--multiple -wd=" + GameFolder() + c.options;
        ASSERT_EQ(PlatformMain(line.c_str(), RecordingGameMain, false), 0);
        const std::string what = c.xml ? c.xml : "(no file)";
        EXPECT_EQ(Setting("memorymax"), c.memorymax) << what;
        EXPECT_EQ(Setting("fromxml"), c.fromxml) << what;
        EXPECT_EQ(Setting("texturememorymax"), "100000000") << what;
        EXPECT_EQ(Setting("gamename"), "spa") << what;
    }
}

TEST_F(PlatformMainTest, DataFoldersAndLogFollowTheGame) {
    TPlatform::SetConfig("gamename", "spa");
    TPlatform::SetConfig("publisher", "qvr");
    const std::string line = "--multiple -wd=" + GameFolder();
    ASSERT_EQ(PlatformMain(line.c_str(), RecordingGameMain, false), 0);
    // Publisher and game name become two folder levels below XDG_DATA_HOME, with the common folder
    // and the log file inside the second.
    const std::string user = mRoot + "/data/qvr/spa";
    EXPECT_EQ(gSeen.userFolder, user);
    EXPECT_EQ(gSeen.commonFolder, user + "/common");
    EXPECT_EQ(gSeen.logPath, user + "/logfile.txt");
    std::ifstream log(user + "/logfile.txt");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("spa, version "), std::string::npos) << text;
    EXPECT_EQ(Setting("computerid").size(), 16u);
    EXPECT_TRUE(gSeen.services) << "asset manager, string table and sound manager";
    EXPECT_TRUE(gSeen.engineTimer) << "clocks count on the platform's timer";
    EXPECT_EQ(gSeen.state, (std::vector<std::string>{line, user + "/common", user}));
    EXPECT_FALSE(gSeen.wub);
}

TEST_F(PlatformMainTest, PortalSwitchInstallsItsHandler) {
    // The portal state is not tied to one run of the engine. It is reset before the start and
    // again afterwards, because other tests expect IsWubEdition to be false.
    ResetPortalState();
    const std::string line = "--multiple -wub -wd=" + GameFolder();
    ASSERT_EQ(PlatformMain(line.c_str(), RecordingGameMain, false), 0);
    EXPECT_TRUE(gSeen.wub);
    ResetPortalState();
    TPlatform::SetPauseTotalSource(nullptr);
}

TEST_F(PlatformMainTest, TeardownOrder) {
    // Even an empty settings file gives the file index an entry. Without it the word "files" would
    // be absent from the first probe's line.
    WriteSettings("<settings/>");
    TPlatform::SetConfig("gamename", "spa");
    const std::string line = "--multiple -wd=" + GameFolder();
    ASSERT_EQ(PlatformMain(line.c_str(), RecordingGameMain, false), 0);
    // Per-frame tasks go while everything else still stands; restore tasks
    // go last of all.
    EXPECT_EQ(gSeen.teardown, (std::vector<std::string>{"tasks facade sound state assets settings files", "restore tasks"}));
    EXPECT_EQ(TSoundManager::GetInstance(), nullptr);
    EXPECT_EQ(TAssetManager::GetInstance(), nullptr);
}

TEST_F(PlatformMainTest, WorkingFolderSwitchChangesTheFolder) {
    // The name contains blanks, so the switch works only if the quotes around the folder are
    // honoured.
    const std::string made = testsupport::MakeTempFolder("qvr wd ");
    ASSERT_FALSE(made.empty());
    const char* dir = made.c_str();
    char resolved[PATH_MAX];
    // getcwd reports a path with links resolved, so the expected folder is resolved in the same
    // way.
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
    // SDL cannot start video with an unknown driver name, so no window is made and the start gives
    // up with 1 before calling the game.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    EXPECT_EQ(PlatformMain("--multiple", RecordingGameMain, false), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_FALSE(gSeen.called);
    EXPECT_EQ(TPlatform::GetInstance(), nullptr);
}

TEST_F(PlatformMainTest, ForeignWindowHandleEndsTheProcess) {
    // The start is expected to end its process, so it runs in a child to keep the test program
    // alive. If PlatformMain returns after all, the child leaves with 42, which cannot be mistaken
    // for the expected status.
    const pid_t pid = fork();
    if (pid == 0) {
        PlatformMain("-wnd=1a2b", RecordingGameMain, false);
        _exit(42);
    }
    int status = 0;
    // A child that hangs is killed and then waited for, so that it leaves no zombie behind.
    if (!testwait::ChildEnded(pid, &status, testwait::kStepDeadline)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the start neither ran nor ended";
    }
    ASSERT_TRUE(WIFEXITED(status));
    // Only the low eight bits of an exit status reach the parent, so an exit with -1 is seen as
    // 255.
    EXPECT_EQ(WEXITSTATUS(status), 255);
}

}  // namespace
}  // namespace platform_test
