#include <gtest/gtest.h>
#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/InstanceLock.h"
#include "app/PlatformMain.h"
#include "app/TPlatformData.h"
#include "base/TEvent.h"
#include "base/TPlatform.h"

namespace platform_test {
namespace {

namespace fs = std::filesystem;

// Only bounds a start that hangs: a loaded machine needs far less.
constexpr auto kStartBound = std::chrono::seconds(20);

TString ThisProgramsName() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    return MakeInstanceName(ToShortPath(TString(buf, static_cast<int>(n))));
}

TString LockPathOfThisProgram() { return InstanceLockPath(InstanceFolder(), ThisProgramsName()); }
TString SocketPathOfThisProgram() { return InstanceSocketPath(InstanceFolder(), ThisProgramsName()); }

mode_t ModeOf(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Reads fd to its end into *out, or until the deadline; false at the
// deadline. `meanwhile` runs every few milliseconds while it waits.
bool ReadToEnd(int fd, std::string* out, std::chrono::steady_clock::time_point deadline,
               const std::function<void()>& meanwhile = {}) {
    char buf[512];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, meanwhile ? std::min<int>(static_cast<int>(left), 2) : static_cast<int>(left));
        if (meanwhile) meanwhile();
        if (ready <= 0) continue;
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return true;
        out->append(buf, static_cast<size_t>(n));
    }
}

// The status of a child that ends before the deadline; killed after it: -2.
int WaitForChild(pid_t pid, std::chrono::steady_clock::time_point deadline) {
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -2;
        }
        usleep(10000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Builds the platform in a child process, as a start of the program does,
// and takes it down again; 42 when construction returned. What it wrote on
// standard error goes to *said; `meanwhile` runs here as it goes. A start
// still going after the bound is killed: -2.
int StartInChild(const char* commandLine, bool allowMultiple, std::string* said,
                 const std::function<void()>& meanwhile = {}) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        dup2(pipeFds[1], STDERR_FILENO);
        { TPlatformData data(commandLine, allowMultiple); }
        _exit(42);
    }
    close(pipeFds[1]);
    said->clear();
    const auto deadline = std::chrono::steady_clock::now() + kStartBound;
    ReadToEnd(pipeFds[0], said, deadline, meanwhile);
    close(pipeFds[0]);
    const int status = WaitForChild(pid, deadline);
    if (status == -2) *said += "(the start did not end within the bound)";
    return status;
}

// Every test keeps its instance files in folders of its own: a runtime
// folder and a temporary folder inside one it makes and removes.
class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = getenv("TMPDIR");
        std::string pattern = std::string(base && base[0] == '/' ? base : "/tmp") + "/qvr-lock-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        runtime = root + "/run";
        temp = root + "/tmp";
        ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(temp.c_str(), 0700), 0);
        for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
            const char* value = getenv(name);
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("TMPDIR", temp.c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // The names in the runtime folder.
    std::vector<std::string> RuntimeFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(runtime)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string root, runtime, temp;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(InstanceLockTest, NameIsThePathLowerCasedWithoutSeparators) {
    EXPECT_STREQ(MakeInstanceName("/Opt/Games/Spa:2/Tovereld2").CStr(), "optgamesspa2tovereld2");
    const TString folder = InstanceFolder();
    EXPECT_STREQ(folder.CStr(), runtime.c_str());
    EXPECT_STREQ(InstanceLockPath(folder, "abc").CStr(), (runtime + "/abc_MUTEX").c_str());
    EXPECT_STREQ(InstanceSocketPath(folder, "abc").CStr(), (runtime + "/abc_WNDCLASS").c_str());
    EXPECT_STREQ(InstanceLockPath("", "abc").CStr(), "") << "no folder, no lock";
    const TString longName = TString::Format("%0300d", 7);
    const TString longPath = InstanceLockPath(folder, longName);
    EXPECT_LT(longPath.Length() - longPath.Find('/', TString::kBackwards), 40) << "long names are shortened";
    EXPECT_LT(InstanceSocketPath(folder, longName).Length(), 108) << "the socket's path fits its address";
}

// The runtime folder when it is the user's own, private and has room for the
// socket; else a folder of hers in the temporary folder, made private when
// others can only look into it, never one others could write into or a
// link; the runtime folder without room still holds the lock.
TEST_F(InstanceLockTest, TheFolderIsTheUsersOwnAndPrivate) {
    const std::string fallback = temp + "/qvr-" + std::to_string(getuid());
    const std::string longRuntime = root + "/" + std::string(100, 'r');
    const struct {
        const char* what;
        std::string runtimeVariable;
        std::function<void()> setUp;
        std::string expected;
        mode_t fallbackMode;  // after the choice; 0: none there
    } cases[] = {
        {"a private runtime folder", runtime, [] {}, runtime, 0},
        {"a runtime folder others may enter", runtime, [&] { chmod(runtime.c_str(), 0755); }, fallback, 0700},
        {"a runtime folder too long for a socket", longRuntime, [&] { mkdir(longRuntime.c_str(), 0700); }, fallback,
         0700},
        {"a relative runtime folder", "run", [] {}, fallback, 0700},
        {"no runtime folder", "", [] {}, fallback, 0700},
        {"her fallback, open to looking in", "", [&] { mkdir(fallback.c_str(), 0700), chmod(fallback.c_str(), 0755); },
         fallback, 0700},
        {"her fallback, open to writing in", "", [&] { mkdir(fallback.c_str(), 0700), chmod(fallback.c_str(), 0777); },
         "", 0777},
        {"a fallback that is a link", "", [&] { symlink(runtime.c_str(), fallback.c_str()); }, "", 0777},
        {"a runtime folder too long and no fallback", longRuntime,
         [&] {
             mkdir(longRuntime.c_str(), 0700);
             symlink(runtime.c_str(), fallback.c_str());
         },
         longRuntime, 0777},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(fallback);
        fs::remove_all(longRuntime);
        chmod(runtime.c_str(), 0700);
        c.setUp();
        EXPECT_STREQ(InstanceFolder(TString(c.runtimeVariable.c_str()), TString(temp.c_str())).CStr(),
                     c.expected.c_str());
        EXPECT_EQ(ModeOf(fallback) & 0777, c.fallbackMode);
    }
    // Without room for its socket the lock still holds; the listener says why
    // it cannot be.
    const TString socket = InstanceSocketPath(TString(longRuntime.c_str()), "abc");
    InstanceListener listener;
    EXPECT_FALSE(listener.Open(socket));
    EXPECT_EQ(errno, ENAMETOOLONG);
    EXPECT_EQ(AskRunningInstanceToShow(socket, 0), ShowRequestResult::kNotSent);
    // From the environment: the temporary folder is $TMPDIR.
    fs::remove_all(fallback);
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_STREQ(InstanceFolder().CStr(), fallback.c_str());
    EXPECT_STREQ(InstanceFolder("", (temp + "//").c_str()).CStr(), fallback.c_str());
}

TEST_F(InstanceLockTest, OnlyOneHolderAtATime) {
    const TString path = InstanceLockPath(InstanceFolder(), "qvr-lock-test");
    int first = -1, second = -1;
    ASSERT_EQ(AcquireInstanceLock(path, &first), InstanceLockResult::kAcquired);
    EXPECT_EQ(AcquireInstanceLock(path, &second), InstanceLockResult::kHeldElsewhere);
    EXPECT_EQ(second, -1);
    ReleaseInstanceLock(&first);
    EXPECT_EQ(first, -1);
    ASSERT_EQ(AcquireInstanceLock(path, &second), InstanceLockResult::kAcquired);
    ReleaseInstanceLock(&second);
}

TEST_F(InstanceLockTest, ALockFileThatIsALinkIsNotFollowed) {
    const TString path = InstanceLockPath(InstanceFolder(), "qvr-link-test");
    const TString target = path + ".target";
    ASSERT_EQ(symlink(target.CStr(), path.CStr()), 0);
    int fd = -1;
    EXPECT_EQ(AcquireInstanceLock(path, &fd), InstanceLockResult::kUnavailable);
    EXPECT_NE(access(target.CStr(), F_OK), 0) << "the link's target must not be created";
}

// Fills the queue of a socket that is never read until no more knocks fit.
void FillQueue(const TString& socketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    memcpy(address.sun_path, socketPath.CStr(), static_cast<size_t>(socketPath.Length()));
    // Each sender has a budget of its own: a fresh one that cannot send
    // finds the queue full.
    for (int senders = 0; senders < 10000; ++senders) {
        const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        int sent = 0;
        while (sendto(fd, "show", 4, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 4)
            ++sent;
        close(fd);
        if (sent == 0) return;
    }
    FAIL() << "the queue never filled";
}

// A second start asks the running copy to show its window, says on standard
// error what it knows of that and ends with status 0, promptly whatever the
// running copy does.
TEST_F(InstanceLockTest, SecondStartSaysWhatItKnowsAndNeverWaitsLong) {
    int held = -1;
    ASSERT_EQ(AcquireInstanceLock(LockPathOfThisProgram(), &held), InstanceLockResult::kAcquired);
    const std::string running = "the game is already running.\n";
    const std::string asked = "the game is already running; it was asked to bring its window to the front.\n";
    const std::string brought = "the game is already running; its window was brought to the front.\n";
    const struct {
        const char* what;
        bool listens, answers, full;
        const std::string& said;
    } cases[] = {
        {"one that answers", true, true, false, brought},
        {"one that does not answer", true, false, false, asked},
        {"one that never reads, its queue full", true, false, true, running},
        {"one that does not listen", false, false, false, running},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InstanceListener listener;
        if (c.listens) {
            ASSERT_TRUE(listener.Open(SocketPathOfThisProgram()));
        }
        if (c.full) FillQueue(SocketPathOfThisProgram());
        std::function<void()> answer;
        if (c.answers)
            answer = [&] {
                if (listener.TakeShowRequest()) listener.AnswerShowRequests();
            };
        std::string said;
        EXPECT_EQ(StartInChild("", false, &said, answer), 0) << said;
        EXPECT_TRUE(said.ends_with(": " + c.said)) << said;
        if (c.listens && !c.full) {
            EXPECT_EQ(listener.TakeShowRequest(), !c.answers) << "the running copy was asked, once";
            EXPECT_FALSE(listener.TakeShowRequest());
        }
    }

    std::string said;
    EXPECT_EQ(StartInChild("--multiple", true, &said), 42) << "allowed to run beside the first";
    ReleaseInstanceLock(&held);
    EXPECT_EQ(StartInChild("", false, &said), 42) << "the first one has gone";
    EXPECT_EQ(said, "");
    EXPECT_NE(access(SocketPathOfThisProgram().CStr(), F_OK), 0) << "its socket went with it";
}

// A real start listens beside its lock, replacing a socket an earlier run
// left, and a later start brings its window forward and hears so.
TEST_F(InstanceLockTest, ARealStartListensAndComesForwardWhenAsked) {
    {
        // Left by a run that ended without closing.
        const TString stale = SocketPathOfThisProgram();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        memcpy(address.sun_path, stale.CStr(), static_cast<size_t>(stale.Length()));
        const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        close(fd);
    }
    int report[2], control[2];
    ASSERT_EQ(pipe(report), 0);
    ASSERT_EQ(pipe(control), 0);
    const auto deadline = std::chrono::steady_clock::now() + kStartBound;
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        // The first start: its window hidden, it pumps events until told to
        // end, and reports when its window is shown.
        close(report[0]);
        close(control[1]);
        auto* platform = new TPlatform(new TPlatformData("", false));
        if (!platform->CreateMainWindow()) _exit(10);
        SDL_Window* window = platform->data->window.GetWindow();
        SDL_HideWindow(window);
        TEvent e;
        do platform->GetEvent(&e);
        while (e.type != kEventIdle);
        if (write(report[1], "r", 1) != 1) _exit(11);
        bool shown = false;
        for (;;) {
            platform->GetEvent(&e);
            if (!shown && (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN)) {
                shown = true;
                if (write(report[1], "s", 1) != 1) _exit(12);
            }
            pollfd p{control[0], POLLIN, 0};
            if (poll(&p, 1, 0) != 0 || std::chrono::steady_clock::now() > deadline) break;
        }
        delete platform;
        _exit(shown ? 0 : 13);
    }
    close(report[1]);
    close(control[0]);
    char ready = 0;
    ASSERT_EQ(read(report[0], &ready, 1), 1) << "the first start did not get going";
    EXPECT_EQ(RuntimeFiles().size(), 2u) << "its lock and its socket";

    std::string said;
    EXPECT_EQ(StartInChild("", false, &said), 0) << said;
    EXPECT_NE(said.find("its window was brought to the front."), std::string::npos) << said;
    close(control[1]);
    std::string reported;
    ReadToEnd(report[0], &reported, deadline);
    close(report[0]);
    EXPECT_EQ(reported, "s") << "the window was shown";
    EXPECT_EQ(WaitForChild(first, deadline), 0);
    EXPECT_EQ(RuntimeFiles(), std::vector<std::string>{fs::path(LockPathOfThisProgram().CStr()).filename()})
        << "the socket went with the first start";
}

// Each user has a lock of her own: never in a folder others can enter or
// replace, never through a link, so another user's game neither blocks nor
// is blocked. Needs to be root to act as other users; everything happens in
// the test's own folders.
TEST_F(InstanceLockTest, EachUserHasAFolderOfHerOwn) {
    if (getuid() != 0) GTEST_SKIP() << "needs root to act as other users";
    // The temporary folder is shared as the system's is.
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    ASSERT_EQ(chmod(temp.c_str(), 01777), 0);
    const TString name = "qvr-user-test";
    int held = -1;
    ASSERT_EQ(AcquireInstanceLock(InstanceLockPath(InstanceFolder(), name), &held), InstanceLockResult::kAcquired);

    const std::string hers = root + "/hers";
    const struct {
        const char* what;
        uid_t uid;
        std::function<void(const std::string& fallback)> setUp;
        bool lockedApart;  // false: the start is not stopped, but never through another's folder
    } cases[] = {
        {"another user without a runtime folder", 54321, [](const std::string&) {}, true},
        {"another user's own runtime folder", 54321,
         [&](const std::string&) {
             ASSERT_EQ(mkdir(hers.c_str(), 0700), 0);
             ASSERT_EQ(chown(hers.c_str(), 54321, 54321), 0);
             setenv("XDG_RUNTIME_DIR", hers.c_str(), 1);
         },
         true},
        // Passed on in the environment, the runtime folder of root's is not
        // hers: she falls back to her own.
        {"a runtime folder of someone else's", 54321,
         [&](const std::string&) { setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1); }, true},
        {"a fallback folder made by someone else", 54322,
         [](const std::string& fallback) { ASSERT_EQ(mkdir(fallback.c_str(), 0700), 0); }, false},
        {"a fallback folder that is a link", 54323,
         [&](const std::string& fallback) {
             ASSERT_EQ(mkdir(hers.c_str(), 0700), 0);
             ASSERT_EQ(chown(hers.c_str(), 54323, 54323), 0);
             ASSERT_EQ(symlink(hers.c_str(), fallback.c_str()), 0);
         },
         false},
        {"a fallback folder open to others", 54324,
         [](const std::string& fallback) {
             ASSERT_EQ(mkdir(fallback.c_str(), 0777), 0);
             ASSERT_EQ(chmod(fallback.c_str(), 0777), 0);
             ASSERT_EQ(chown(fallback.c_str(), 54324, 54324), 0);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string fallback = temp + "/qvr-" + std::to_string(c.uid);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            unsetenv("XDG_RUNTIME_DIR");
            c.setUp(fallback);
            if (::testing::Test::HasFailure()) _exit(10);
            if (setgid(c.uid) != 0 || setuid(c.uid) != 0) _exit(11);
            const TString folder = InstanceFolder();
            const TString path = InstanceLockPath(folder, name);
            if (!c.lockedApart) _exit(path.IsEmpty() ? 0 : 12);
            if (!IsPrivateFolder(folder) || path.Find(folder + "/") != 0) _exit(13);
            int fd = -1;
            _exit(AcquireInstanceLock(path, &fd) == InstanceLockResult::kAcquired ? 0 : 14);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        fs::remove_all(fallback);
        fs::remove_all(hers);
    }
    ReleaseInstanceLock(&held);
}

}  // namespace
}  // namespace platform_test
