#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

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

// Builds the platform in a child process; 42 when construction returned.
int StartInChild(const char* commandLine, bool allowMultiple) {
    const pid_t pid = fork();
    if (pid == 0) {
        TPlatformData data(commandLine, allowMultiple);
        _exit(42);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InstanceLockTest, NameIsThePathLowerCasedWithoutSeparators) {
    EXPECT_STREQ(MakeInstanceName("/Opt/Games/Spa:2/Tovereld2").CStr(), "optgamesspa2tovereld2");
    const TString path = InstanceLockPath("abc");
    EXPECT_EQ(path.Find("/abc_MUTEX"), path.Length() - 10) << path.CStr();
    const TString longPath = InstanceLockPath(TString::Format("%0300d", 7));
    EXPECT_LT(longPath.Length() - longPath.Find('/', TString::kBackwards), 40) << "long names are shortened";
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

TEST(InstanceLockTest, SecondStartExitsWithStatusZero) {
    TPlatformData::SetClockForTest(FakeTicks, FakeSleep);
    int held = -1;
    ASSERT_EQ(AcquireInstanceLock(LockPathOfThisProgram(), &held), InstanceLockResult::kAcquired)
        << "another copy of this test program holds the lock";
    EXPECT_EQ(StartInChild("", false), 0);
    EXPECT_EQ(StartInChild("--multiple", true), 42) << "allowed to run beside the first";
    ReleaseInstanceLock(&held);
    EXPECT_EQ(StartInChild("", false), 42) << "the first one has gone";
    TPlatformData::SetClockForTest(nullptr, nullptr);
}

}  // namespace
}  // namespace platform_test
