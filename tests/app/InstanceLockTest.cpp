#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/InstanceLock.h"
#include "app/PlatformMain.h"
#include "support/PlatformFixture.h"

namespace platform_test {
namespace {

TString LockPathOfThisProgram() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    return InstanceLockPath(MakeInstanceName(ToShortPath(TString(buf, static_cast<int>(n)))));
}

TString SocketPathOfThisProgram() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    return InstanceSocketPath(MakeInstanceName(ToShortPath(TString(buf, static_cast<int>(n)))));
}

// Builds the platform in a child process; 42 when construction returned.
// What it wrote on standard error goes to *said.
int StartInChild(const char* commandLine, bool allowMultiple, std::string* said) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        dup2(pipeFds[1], STDERR_FILENO);
        TPlatformData data(commandLine, allowMultiple);
        _exit(42);
    }
    close(pipeFds[1]);
    said->clear();
    char buf[512];
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) said->append(buf, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InstanceLockTest, NameIsThePathLowerCasedWithoutSeparators) {
    EXPECT_STREQ(MakeInstanceName("/Opt/Games/Spa:2/Tovereld2").CStr(), "optgamesspa2tovereld2");
    const TString path = InstanceLockPath("abc");
    EXPECT_EQ(path.Find("/abc_MUTEX"), path.Length() - 10) << path.CStr();
    EXPECT_STREQ(InstanceSocketPath("abc").CStr(), (path.Substr(0, path.Length() - 6) + "_WNDCLASS").CStr());
    const TString longName = TString::Format("%0300d", 7);
    const TString longPath = InstanceLockPath(longName);
    EXPECT_LT(longPath.Length() - longPath.Find('/', TString::kBackwards), 40) << "long names are shortened";
    EXPECT_LT(InstanceSocketPath(longName).Length(), 108) << "the socket's path fits its address";
}

TEST(InstanceLockTest, OnlyOneHolderAtATime) {
    const TString path = InstanceLockPath(TString::Format("qvr-lock-test-%d", static_cast<int>(getpid())));
    int first = -1, second = -1;
    ASSERT_EQ(AcquireInstanceLock(path, &first), InstanceLockResult::kAcquired);
    EXPECT_EQ(AcquireInstanceLock(path, &second), InstanceLockResult::kHeldElsewhere);
    EXPECT_EQ(second, -1);
    ReleaseInstanceLock(&first);
    EXPECT_EQ(first, -1);
    ASSERT_EQ(AcquireInstanceLock(path, &second), InstanceLockResult::kAcquired);
    ReleaseInstanceLock(&second);
    unlink(path.CStr());
}

TEST(InstanceLockTest, ALockFileThatIsALinkIsNotFollowed) {
    const TString path = InstanceLockPath(TString::Format("qvr-link-test-%d", static_cast<int>(getpid())));
    const TString target = path + ".target";
    ASSERT_EQ(symlink(target.CStr(), path.CStr()), 0);
    int fd = -1;
    EXPECT_EQ(AcquireInstanceLock(path, &fd), InstanceLockResult::kUnavailable);
    EXPECT_NE(access(target.CStr(), F_OK), 0) << "the link's target must not be created";
    unlink(path.CStr());
}

// A second start asks the running copy to show its window, says on standard
// error that the game runs, and ends with status 0.
TEST(InstanceLockTest, SecondStartBringsTheFirstForwardAndSaysSo) {
    TPlatformData::SetClockForTest(FakeTicks, FakeSleep);
    int held = -1;
    ASSERT_EQ(AcquireInstanceLock(LockPathOfThisProgram(), &held), InstanceLockResult::kAcquired)
        << "another copy of this test program holds the lock";
    InstanceListener listener;
    ASSERT_TRUE(listener.Open(SocketPathOfThisProgram()));
    std::string said;
    EXPECT_EQ(StartInChild("", false, &said), 0);
    EXPECT_NE(said.find("the game is already running; its window was brought to the front."), std::string::npos)
        << said;
    EXPECT_TRUE(listener.TakeShowRequest()) << "the running copy was asked";
    EXPECT_FALSE(listener.TakeShowRequest()) << "once";

    // A running copy that does not listen (yet): the start still says so.
    listener.Close();
    EXPECT_EQ(StartInChild("", false, &said), 0);
    EXPECT_NE(said.find("the game is already running."), std::string::npos) << said;

    EXPECT_EQ(StartInChild("--multiple", true, &said), 42) << "allowed to run beside the first";
    ReleaseInstanceLock(&held);
    EXPECT_EQ(StartInChild("", false, &said), 42) << "the first one has gone";
    EXPECT_EQ(said, "");
    TPlatformData::SetClockForTest(nullptr, nullptr);
}

// Each user has a lock of her own: never in a folder others can enter or
// replace, never through a link, so another user's game neither blocks nor
// is blocked. Needs to be root to act as other users.
TEST(InstanceLockTest, EachUserHasAFolderOfHerOwn) {
    if (getuid() != 0) GTEST_SKIP() << "needs root to act as other users";
    const TString name = TString::Format("qvr-user-test-%d", static_cast<int>(getpid()));
    int held = -1;
    ASSERT_EQ(AcquireInstanceLock(InstanceLockPath(name), &held), InstanceLockResult::kAcquired);

    const std::string runtime = "/tmp/qvr-runtime-test-" + std::to_string(getpid());
    const struct {
        const char* what;
        uid_t uid;
        std::function<void(const std::string& fallback)> setUp;
        bool lockedApart;  // false: the start is not stopped, but never through another's folder
    } cases[] = {
        {"another user without a runtime folder", 54321, [](const std::string&) {}, true},
        {"another user's own runtime folder", 54321,
         [&](const std::string&) {
             ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
             ASSERT_EQ(chown(runtime.c_str(), 54321, 54321), 0);
             setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
         },
         true},
        // Passed on in the environment, the runtime folder of root's is not
        // hers: she falls back to her own.
        {"a runtime folder of someone else's", 54321,
         [&](const std::string&) {
             ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
             setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
         },
         true},
        {"a fallback folder made by someone else", 54322,
         [](const std::string& fallback) { ASSERT_EQ(mkdir(fallback.c_str(), 0700), 0); }, false},
        {"a fallback folder that is a link", 54323,
         [&](const std::string& fallback) {
             ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
             ASSERT_EQ(chown(runtime.c_str(), 54323, 54323), 0);
             ASSERT_EQ(symlink(runtime.c_str(), fallback.c_str()), 0);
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
        const std::string fallback = "/tmp/qvr-" + std::to_string(c.uid);
        std::filesystem::remove_all(fallback);
        std::filesystem::remove_all(runtime);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            unsetenv("XDG_RUNTIME_DIR");
            c.setUp(fallback);
            if (::testing::Test::HasFailure()) _exit(10);
            if (setgid(c.uid) != 0 || setuid(c.uid) != 0) _exit(11);
            const TString path = InstanceLockPath(name);
            if (!c.lockedApart) _exit(path.IsEmpty() ? 0 : 12);
            const TString folder = InstanceFolder();
            if (!IsPrivateFolder(folder) || path.Find(folder + "/") != 0) _exit(13);
            int fd = -1;
            _exit(AcquireInstanceLock(path, &fd) == InstanceLockResult::kAcquired ? 0 : 14);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        std::filesystem::remove_all(fallback);
        std::filesystem::remove_all(runtime);
    }
    ReleaseInstanceLock(&held);
    unlink(InstanceLockPath(name).CStr());
}

}  // namespace
}  // namespace platform_test
