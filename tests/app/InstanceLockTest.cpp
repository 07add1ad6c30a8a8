#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/InstanceLock.h"
#include "fs/FilePlaces.h"
#include "support/TempRoot.h"

namespace platform_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Only bounds a start that hangs: a start of the sanitizer build on a
// machine loaded many times over needs far less.
constexpr auto kStartBound = std::chrono::seconds(120);
constexpr int kStartBoundMs = 120000;
// The longest path a socket's address holds.
constexpr size_t kLongestSocketPath = sizeof(sockaddr_un::sun_path) - 1;
// A socket's name in its folder: a 16-digit hash and "_WNDCLASS".
constexpr size_t kSocketNameLength = 16 + 9;
// The longest folder a socket's path fits in.
constexpr size_t kWidestSocketFolder = kLongestSocketPath - 1 - kSocketNameLength;

const std::string kRunning = "tovereld2: the game is already running.\n";
const std::string kAsked = "tovereld2: the game is already running; it was asked to bring its window to the front.\n";
const std::string kBrought = "tovereld2: the game is already running; its window was brought to the front.\n";

mode_t ModeOf(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A path of exactly `length` characters: the folder, "/" and a name of `fill`.
std::string PathOfLength(const std::string& folder, size_t length, char fill = 'n') {
    return folder + "/" + std::string(length - folder.size() - 1, fill);
}

// A socket's address for a path; a failure for one the address cannot hold.
::testing::AssertionResult AddressOf(const std::string& path, sockaddr_un* address) {
    if (path.empty() || path.size() > kLongestSocketPath)
        return ::testing::AssertionFailure() << path.size() << " characters do not fit a socket's address: " << path;
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    memcpy(address->sun_path, path.data(), path.size());
    return ::testing::AssertionSuccess();
}

// Reads fd into *out until `token` is in it from `from` on (true), the
// writer closes it (true for an empty token) or the deadline passes.
// `meanwhile` runs every few milliseconds while it waits.
bool ReadUntil(int fd, std::string* out, const std::string& token, Clock::time_point deadline,
               const std::function<void()>& meanwhile = {}, size_t from = 0) {
    char buf[512];
    for (;;) {
        if (!token.empty() && out->find(token, from) != std::string::npos) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, meanwhile ? std::min<int>(static_cast<int>(left), 2) : static_cast<int>(left));
        if (meanwhile) meanwhile();
        if (ready <= 0) continue;
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return token.empty();
        out->append(buf, static_cast<size_t>(n));
    }
}

// The status of a child that ends before the deadline; killed after it: -2.
int WaitForChild(pid_t pid, Clock::time_point deadline) {
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -2;
        }
        usleep(10000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Changes to a start's environment: a variable set, or unset (nullopt).
using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

// A start of the probe program (probe/StartProbe.cpp: the engine started as
// the game is) in a process of its own, in the test's environment changed
// as given. What it writes on standard output and standard error is read
// into one text. It ends when its input is closed; one still going the bound
// after that is killed.
class ProgramStart {
public:
    // `user`: another user's id the start runs as (the test must be root).
    ProgramStart(const std::string& program, const std::string& argument, const Environment& changes,
                 std::optional<uid_t> user = std::nullopt) {
        int input[2], output[2];
        if (pipe2(input, O_CLOEXEC) != 0) return;
        if (pipe2(output, O_CLOEXEC) != 0) {
            close(input[0]);
            close(input[1]);
            return;
        }
        mPid = fork();
        if (mPid == 0) {
            dup2(input[0], STDIN_FILENO);
            dup2(output[1], STDOUT_FILENO);
            dup2(output[1], STDERR_FILENO);
            for (const auto& [name, value] : changes) {
                if (value)
                    setenv(name.c_str(), value->c_str(), 1);
                else
                    unsetenv(name.c_str());
            }
            if (user && (setgid(*user) != 0 || setuid(*user) != 0)) _exit(126);
            std::vector<char*> args{const_cast<char*>(program.c_str())};
            if (!argument.empty()) args.push_back(const_cast<char*>(argument.c_str()));
            args.push_back(nullptr);
            execv(program.c_str(), args.data());
            _exit(127);
        }
        close(input[0]);
        close(output[1]);
        mInput = input[1];
        mOutput = output[0];
    }
    ~ProgramStart() { End(); }
    ProgramStart(const ProgramStart&) = delete;
    ProgramStart& operator=(const ProgramStart&) = delete;

    bool Started() const { return mPid > 0; }
    // Reads what it writes until `token` comes after what the last wait
    // found; false when it ended first.
    bool WaitFor(const std::string& token) {
        if (mOutput < 0 || !ReadUntil(mOutput, &mSaid, token, Clock::now() + kStartBound, {}, mHeard)) return false;
        mHeard = mSaid.find(token, mHeard) + token.size();
        return true;
    }
    // Has it save the name as its player's: what it says of that, "saved"
    // or "save failed: <errno value>" ("" when it says nothing).
    std::string Save(const std::string& name) {
        const std::string line = "save " + name + "\n";
        if (mInput < 0 || write(mInput, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return "";
        if (!WaitFor("save")) return "";
        const size_t start = mHeard - 4;
        if (!WaitFor("\n")) return "";
        return mSaid.substr(start, mHeard - 1 - start);
    }
    // Closes its input, reads what it writes to its end, running `meanwhile`
    // while it waits, and returns its exit status (-2: killed at the bound).
    int End(const std::function<void()>& meanwhile = {}) {
        const auto deadline = Clock::now() + kStartBound;
        if (mInput >= 0) close(mInput);
        mInput = -1;
        if (mOutput >= 0) {
            ReadUntil(mOutput, &mSaid, "", deadline, meanwhile);
            close(mOutput);
            mOutput = -1;
        }
        if (mPid > 0) mStatus = WaitForChild(mPid, deadline);
        mPid = -1;
        return mStatus;
    }
    const std::string& Said() const { return mSaid; }
    // Ends it at once, as a crash does; End then collects it.
    void Kill() {
        if (mPid > 0) kill(mPid, SIGKILL);
    }

private:
    pid_t mPid = -1;
    int mInput = -1;
    int mOutput = -1;
    int mStatus = -1;
    std::string mSaid;
    size_t mHeard = 0;  // where the next wait looks from
};

// The lines of the program's own in what it said: the game's, which begin
// with its name, and the probe's. The libraries under it say more in some
// environments (a display server they cannot reach, no sound card).
std::string OwnLines(const std::string& said) {
    std::string own, line;
    std::istringstream lines(said);
    while (std::getline(lines, line))
        if (line.rfind("tovereld2: ", 0) == 0 || line == "ready" || line == "shown" || line.rfind("save", 0) == 0)
            own += line + "\n";
    return own;
}

struct Ended {
    int status;
    std::string said;  // its own lines
};

// A start run to its end: a second start leaves by itself; one that runs
// the game ends at once, its input closed.
Ended RunStart(const std::string& program, const std::string& argument, const Environment& changes = {},
               const std::function<void()>& meanwhile = {}, std::optional<uid_t> user = std::nullopt) {
    ProgramStart start(program, argument, changes, user);
    const int status = start.End(meanwhile);
    return {status, OwnLines(start.Said())};
}

// Leaves a socket file at the path, as a run that ended without closing.
void LeaveStaleSocket(const std::string& path) {
    sockaddr_un address;
    ASSERT_TRUE(AddressOf(path, &address));
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    close(fd);
}

// Fills the queue of a socket that is never read until no more knocks fit.
void FillQueue(const std::string& socketPath) {
    sockaddr_un address;
    ASSERT_TRUE(AddressOf(socketPath, &address));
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

// Every test keeps its files in folders of its own, inside one it makes
// under the temporary root (with room for socket paths below it) and
// removes: a runtime folder, a temporary folder, one standing in for the
// system's, and the player data of the probe program ("qvr/probe" in the
// data home).
class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = testsupport::MakeTempFolder("qvr-lock-", 48);
        ASSERT_FALSE(root.empty());
        // Folders are compared as the system names them.
        root = fs::canonical(root);
        runtime = root + "/run";
        temp = root + "/tmp";
        systemTemp = root + "/sys";
        dataHome = root + "/data";
        data = dataHome + "/qvr/probe";
        for (const std::string* folder : {&runtime, &temp, &systemTemp}) ASSERT_EQ(mkdir(folder->c_str(), 0700), 0);
        fs::create_directories(data);
        fs::create_directories(root + "/home");
        const std::pair<const char*, std::string> variables[] = {
            {"XDG_RUNTIME_DIR", runtime}, {"TMPDIR", temp},           {"HOME", root + "/home"},
            {"XDG_DATA_HOME", dataHome},  {"XDG_CONFIG_HOME", root + "/config"},
        };
        for (const auto& [name, value] : variables) {
            const char* old = getenv(name);
            saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            setenv(name, value.c_str(), 1);
        }
        uid = std::to_string(getuid());
    }
    void TearDown() override {
        for (const auto& [name, value] : saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::error_code ignored;
        if (!root.empty()) fs::remove_all(root, ignored);
    }

    // The probe program as a build of the game in a folder of its own:
    // "<root>/<place>/tovereld2".
    std::string Program(const std::string& place) const {
        const std::string path = root + "/" + place + "/tovereld2";
        if (!fs::exists(path)) {
            fs::create_directories(root + "/" + place);
            std::error_code error;
            const std::string probe = qvrtest::InBuild(QVR_START_PROBE);
            fs::create_hard_link(probe, path, error);
            if (error) fs::copy_file(probe, path);
        }
        return path;
    }

    static std::vector<std::string> FilesIn(const std::string& folder) {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    // What keeps other users out of the test's folder: the first folder on
    // the way to it that they may not enter ("" when there is none). A test
    // that acts as another user cannot run below one.
    std::string ClosedToOthers() const {
        for (fs::path folder = fs::path(root).parent_path();; folder = folder.parent_path()) {
            struct stat st;
            if (stat(folder.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) return folder;
            if (folder == folder.root_path()) return "";
        }
    }
    // A start as another user reaches only what others may: the leak
    // checker reads its suppressions from a copy in the test's folder, as
    // the checkout they come from may be closed to others.
    Environment AsOtherUser(Environment changes) const {
        const char* options = getenv("LSAN_OPTIONS");
        if (!options) return changes;
        std::string text = options;
        const std::string key = "suppressions=";
        const size_t at = text.find(key);
        if (at != std::string::npos) {
            const size_t from = at + key.size();
            const size_t end = std::min(text.find(':', from), text.size());
            const std::string copy = root + "/lsan.supp";
            std::error_code error;
            fs::copy_file(text.substr(from, end - from), copy, fs::copy_options::overwrite_existing, error);
            chmod(copy.c_str(), 0644);
            text.replace(from, end - from, copy);
        }
        changes.emplace_back("LSAN_OPTIONS", text);
        return changes;
    }

    TString LockPath() const { return InstanceLockPath(data.c_str()); }
    std::string SocketPath(const std::string& folder) const {
        return InstanceSocketPath(folder.c_str(), data.c_str()).CStr();
    }

    std::string root, runtime, temp, systemTemp, dataHome, data, uid;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(InstanceLockTest, OnlyOneHolderAtATime) {
    EXPECT_STREQ(InstanceLockPath("/home/her/.local/share/qvr/spa").CStr(),
                 "/home/her/.local/share/qvr/spa/instance_MUTEX");
    EXPECT_STREQ(InstanceLockPath("/d//").CStr(), "/d/instance_MUTEX");
    EXPECT_STREQ(InstanceLockPath("").CStr(), "") << "no folder, no lock";

    HeldInstanceLock first, second;
    ASSERT_EQ(AcquireInstanceLock(data.c_str(), &first), InstanceLockResult::kAcquired);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(LockPath().CStr())));
    EXPECT_EQ(AcquireInstanceLock(data.c_str(), &second), InstanceLockResult::kHeldElsewhere);
    EXPECT_FALSE(second.IsHeld());
    // The same folder by another path is the same lock.
    ASSERT_EQ(symlink(data.c_str(), (root + "/same").c_str()), 0);
    EXPECT_EQ(AcquireInstanceLock((root + "/same/").c_str(), &second), InstanceLockResult::kHeldElsewhere);
    // Neither a lock file removed nor one put in its place undoes the lock.
    ASSERT_EQ(unlink(LockPath().CStr()), 0);
    EXPECT_EQ(AcquireInstanceLock(data.c_str(), &second), InstanceLockResult::kHeldElsewhere);
    ReleaseInstanceLock(&first);
    EXPECT_FALSE(first.IsHeld());
    ASSERT_EQ(AcquireInstanceLock(data.c_str(), &second), InstanceLockResult::kAcquired);
    ReleaseInstanceLock(&second);
    EXPECT_EQ(AcquireInstanceLock((root + "/none").c_str(), &second), InstanceLockResult::kUnavailable);

    // An older build locks the lock file alone: it is heard all the same.
    const int older = open(LockPath().CStr(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(older, 0);
    ASSERT_EQ(flock(older, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(AcquireInstanceLock(data.c_str(), &second), InstanceLockResult::kHeldElsewhere);
    close(older);
    ASSERT_EQ(AcquireInstanceLock(data.c_str(), &second), InstanceLockResult::kAcquired);
    ReleaseInstanceLock(&second);
}

// The holder notes in its lock where it listens; a later start takes only a
// whole note of a path a socket's address holds.
TEST_F(InstanceLockTest, TheLockSaysWhereItsHolderListens) {
    const TString path = LockPath();
    const std::string longest = PathOfLength(runtime, kLongestSocketPath);
    HeldInstanceLock held;
    ASSERT_EQ(AcquireInstanceLock(data.c_str(), &held), InstanceLockResult::kAcquired);
    EXPECT_STREQ(NotedInstanceSocket(path).CStr(), "") << "nothing noted yet";
    ASSERT_TRUE(NoteInstanceSocket(held, longest.c_str()));
    EXPECT_STREQ(NotedInstanceSocket(path).CStr(), longest.c_str());
    ASSERT_TRUE(NoteInstanceSocket(held, "/r/s"));
    EXPECT_STREQ(NotedInstanceSocket(path).CStr(), "/r/s") << "a later note replaces a longer one";
    ASSERT_TRUE(NoteInstanceSocket(held, ""));
    EXPECT_STREQ(NotedInstanceSocket(path).CStr(), "") << "nowhere";
    ReleaseInstanceLock(&held);

    // Notes written by something else.
    const struct {
        const char* what;
        std::string text;
        std::string noted;
    } cases[] = {
        {"the longest path", longest + "\n", longest},
        {"more after the line", "/r/s\n/x\n", "/r/s"},
        {"no line's end yet", "/r/s", ""},
        {"an empty line", "\n", ""},
        {"a relative path", "r/s\n", ""},
        {"a zero byte in the path", std::string("/r\0s\n", 5), ""},
        {"the abstract namespace", std::string("\0r\n", 3), ""},
        {"a path one too long for an address", PathOfLength(runtime, kLongestSocketPath + 1) + "\n", ""},
        {"a long text without a line's end", std::string(5000, '/'), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(path.CStr(), std::ios::binary | std::ios::trunc) << c.text;
        EXPECT_STREQ(NotedInstanceSocket(path).CStr(), c.noted.c_str());
    }
    ASSERT_EQ(unlink(path.CStr()), 0);
    EXPECT_STREQ(NotedInstanceSocket(path).CStr(), "") << "no lock file";
    std::ofstream(root + "/note", std::ios::binary) << "/r/s\n";
    ASSERT_EQ(symlink((root + "/note").c_str(), path.CStr()), 0);
    EXPECT_STREQ(NotedInstanceSocket(path).CStr(), "") << "a lock file that is a link";
}

// The runtime folder when it is the user's own, private and has room for a
// socket; else a folder of hers in the temporary folder, made private when
// others can only look into it, never one others could write into or a link,
// never at the root and only with room for a socket; else the same in the
// system's temporary folder; else none.
TEST_F(InstanceLockTest, TheSocketFolderIsTheUsersOwnAndPrivate) {
    const std::string fallback = temp + "/qvr-" + uid;
    const std::string systemFallback = systemTemp + "/qvr-" + uid;
    const std::string runtimeAtLimit = PathOfLength(root, kWidestSocketFolder, 'r');
    const std::string runtimeOver = PathOfLength(root, kWidestSocketFolder + 1, 'r');
    // Temporary folders whose own folder is at the limit, one over, far over.
    const size_t ownName = std::string("/qvr-").size() + uid.size();
    const std::string tempAtLimit = PathOfLength(root, kWidestSocketFolder - ownName, 't');
    const std::string tempOver = PathOfLength(root, kWidestSocketFolder - ownName + 1, 't');
    const std::string tempFar = PathOfLength(root, 120, 'f');
    const std::string rootOwn = "/qvr-" + uid;
    const bool rootHadOne = access(rootOwn.c_str(), F_OK) == 0;
    const struct {
        const char* what;
        std::string runtimeVariable, tempVariable;
        std::function<void()> setUp;
        std::string expected;
        mode_t fallbackMode;  // after the choice; 0: none there
    } cases[] = {
        {"a private runtime folder", runtime, temp, [] {}, runtime, 0},
        {"a runtime folder others may enter", runtime, temp, [&] { chmod(runtime.c_str(), 0755); }, fallback, 0700},
        {"a runtime folder at the limit", runtimeAtLimit, temp, [&] { mkdir(runtimeAtLimit.c_str(), 0700); },
         runtimeAtLimit, 0},
        {"a runtime folder too long for a socket", runtimeOver, temp, [&] { mkdir(runtimeOver.c_str(), 0700); },
         fallback, 0700},
        {"a relative runtime folder", "run", temp, [] {}, fallback, 0700},
        {"no runtime folder", "", temp, [] {}, fallback, 0700},
        {"a temporary folder with trailing slashes", "", temp + "//", [] {}, fallback, 0700},
        {"her fallback, open to looking in", "", temp,
         [&] { mkdir(fallback.c_str(), 0700), chmod(fallback.c_str(), 0755); }, fallback, 0700},
        {"her fallback, open to writing in", "", temp,
         [&] { mkdir(fallback.c_str(), 0700), chmod(fallback.c_str(), 0777); }, systemFallback, 0777},
        {"a fallback that is a link", "", temp, [&] { symlink(runtime.c_str(), fallback.c_str()); }, systemFallback,
         0777},
        {"an empty temporary folder", "", "", [] {}, systemFallback, 0},
        {"a relative one", "", "tmp", [] {}, systemFallback, 0},
        {"the root", "", "/", [] {}, systemFallback, 0},
        {"the root by another name", "", "/.", [] {}, systemFallback, 0},
        {"the root with slashes", "", "//", [] {}, systemFallback, 0},
        {"a missing one", "", root + "/missing", [] {}, systemFallback, 0},
        {"one no folder can be made in", "", "/proc", [] {}, systemFallback, 0},
        {"a file", "", root + "/file", [&] { std::ofstream(root + "/file") << "x"; }, systemFallback, 0},
        {"one whose folder is at the limit", "", tempAtLimit, [&] { mkdir(tempAtLimit.c_str(), 0700); },
         tempAtLimit + "/qvr-" + uid, 0},
        {"one whose folder is one over the limit", "", tempOver, [&] { mkdir(tempOver.c_str(), 0700); },
         systemFallback, 0},
        {"one of 120 characters", "", tempFar, [&] { mkdir(tempFar.c_str(), 0700); }, systemFallback, 0},
        {"none to be had", "", "", [&] { symlink(runtime.c_str(), systemFallback.c_str()); }, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& folder : {fallback, systemFallback, runtimeAtLimit, runtimeOver, tempAtLimit,
                                          tempOver, tempFar})
            fs::remove_all(folder);
        chmod(runtime.c_str(), 0700);
        c.setUp();
        const TString chosen = InstanceFolder(c.runtimeVariable.c_str(), c.tempVariable.c_str(), systemTemp.c_str());
        EXPECT_STREQ(chosen.CStr(), c.expected.c_str());
        if (!chosen.IsEmpty()) {
            EXPECT_TRUE(IsPrivateFolder(chosen));
        }
        EXPECT_EQ(ModeOf(fallback) & 0777, c.fallbackMode);
        // Nothing is made where no socket would fit.
        for (const std::string& folder : {tempOver, tempFar})
            EXPECT_FALSE(fs::exists(folder + "/qvr-" + uid)) << folder;
    }
    if (!rootHadOne) {
        EXPECT_NE(access(rootOwn.c_str(), F_OK), 0) << "a folder was made at the root";
    }
    // From the environment: the temporary folder is $TMPDIR.
    fs::remove_all(fallback);
    fs::remove_all(systemFallback);
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_STREQ(InstanceFolder().CStr(), fallback.c_str());
}

// A socket's path fits its address up to the last character, and neither
// side goes near the address with one longer. One data folder by two
// spellings has one socket; two data folders two.
TEST_F(InstanceLockTest, SocketPathsFitTheirAddress) {
    const std::string widest = PathOfLength(root, kWidestSocketFolder, 'w');
    ASSERT_EQ(mkdir(widest.c_str(), 0700), 0);
    const TString atLimit = InstanceSocketPath(widest.c_str(), data.c_str());
    EXPECT_EQ(static_cast<size_t>(atLimit.Length()), kLongestSocketPath);
    {
        InstanceListener listener;
        ASSERT_TRUE(listener.Open(atLimit));
        EXPECT_EQ(AskRunningInstanceToShow(atLimit, 0), ShowRequestResult::kSent);
        EXPECT_EQ(listener.TakeShowRequest(), 1);
    }
    for (const size_t length : {kLongestSocketPath + 1, size_t{300}}) {
        SCOPED_TRACE(length);
        const std::string over = PathOfLength(root, length, 'o');
        InstanceListener listener;
        errno = 0;
        EXPECT_FALSE(listener.Open(over.c_str()));
        EXPECT_EQ(errno, ENAMETOOLONG);
        EXPECT_EQ(AskRunningInstanceToShow(over.c_str(), 0), ShowRequestResult::kNotSent);
    }
    EXPECT_EQ(FilesIn(root), (std::vector<std::string>{"data", "home", "run", "sys", "tmp", fs::path(widest).filename()}));

    ASSERT_EQ(symlink(data.c_str(), (root + "/same").c_str()), 0);
    EXPECT_EQ(SocketPath(runtime), InstanceSocketPath(runtime.c_str(), (data + "/").c_str()).CStr());
    EXPECT_EQ(SocketPath(runtime), InstanceSocketPath(runtime.c_str(), (root + "/same").c_str()).CStr());
    EXPECT_NE(SocketPath(runtime), InstanceSocketPath(runtime.c_str(), dataHome.c_str()).CStr());
    EXPECT_EQ(SocketPath(runtime).rfind(runtime + "/", 0), 0u);
    EXPECT_STREQ(InstanceSocketPath("", data.c_str()).CStr(), "") << "no folder, no socket";
}

// Every start that knocks and waits hears the answer: two waiting at once,
// and any number one after another.
TEST_F(InstanceLockTest, TheRunningCopyAnswersEveryStartThatWaits) {
    const std::string socket = SocketPath(runtime);
    InstanceListener listener;
    ASSERT_TRUE(listener.Open(socket.c_str()));
    // Starts knocking at once; the running copy answers once every knock
    // came in.
    const auto knockAtOnce = [&](int starts) {
        std::vector<ShowRequestResult> results(static_cast<size_t>(starts), ShowRequestResult::kNotSent);
        std::vector<std::thread> knocking;
        for (size_t i = 0; i < results.size(); ++i)
            knocking.emplace_back([&, i] { results[i] = AskRunningInstanceToShow(socket.c_str(), kStartBoundMs); });
        const auto deadline = Clock::now() + kStartBound;
        for (int knocks = 0; knocks < starts && Clock::now() < deadline;) {
            knocks += listener.TakeShowRequest();
            usleep(1000);
        }
        listener.AnswerShowRequests();
        for (std::thread& t : knocking) t.join();
        return std::count(results.begin(), results.end(), ShowRequestResult::kAnswered);
    };
    EXPECT_EQ(knockAtOnce(2), 2);
    for (int start = 0; start < 40; ++start) ASSERT_EQ(knockAtOnce(1), 1) << "start " << start;
    EXPECT_EQ(listener.TakeShowRequest(), 0);
}

// A second start asks the running copy to show its window where it noted it
// listens, says on standard error what it knows of that and ends with
// status 0, whatever the running copy does: answers, does not, never reads,
// does not listen. Here the test holds the lock.
TEST_F(InstanceLockTest, SecondStartSaysWhatItKnowsAndLeaves) {
    const std::string program = Program("a");
    HeldInstanceLock held;
    ASSERT_EQ(AcquireInstanceLock(data.c_str(), &held), InstanceLockResult::kAcquired);
    const std::string socket = SocketPath(runtime);
    const struct {
        const char* what;
        bool listens, noted, answers, full;
        const std::string& said;
        int knocksLeft;
    } cases[] = {
        {"one that answers", true, true, true, false, kBrought, 0},
        {"one that does not answer", true, true, false, false, kAsked, 1},
        {"one that never reads, its queue full", true, true, false, true, kRunning, -1},
        {"one that does not listen", false, true, false, false, kRunning, -1},
        {"one that noted nowhere", true, false, false, false, kRunning, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InstanceListener listener;
        if (c.listens) {
            ASSERT_TRUE(listener.Open(socket.c_str()));
        }
        ASSERT_TRUE(NoteInstanceSocket(held, c.noted ? socket.c_str() : ""));
        if (c.full) FillQueue(socket);
        std::function<void()> answer;
        if (c.answers)
            answer = [&] {
                if (listener.TakeShowRequest() > 0) listener.AnswerShowRequests();
            };
        const Ended second = RunStart(program, "", {}, answer);
        EXPECT_EQ(second.status, 0) << second.said;
        EXPECT_EQ(second.said, c.said);
        if (c.knocksLeft >= 0) {
            EXPECT_EQ(listener.TakeShowRequest(), c.knocksLeft) << "the running copy was asked, once";
        }
    }

    const Ended beside = RunStart(program, "--multiple");
    EXPECT_EQ(beside.status, 42) << "allowed to run beside the first";
    EXPECT_EQ(beside.said, "ready\n");
    ReleaseInstanceLock(&held);
    const Ended alone = RunStart(program, "");
    EXPECT_EQ(alone.status, 42) << "the first one has gone";
    EXPECT_EQ(alone.said, "ready\n");
    EXPECT_EQ(FilesIn(runtime), std::vector<std::string>{}) << "its socket went with it";
}

// Two starts that would write the same player data find each other,
// whatever their environment and wherever their program lives: the running
// one, listening in its runtime folder or else in its temporary folder
// (replacing a socket an earlier run left), comes forward; the later one
// says so and leaves before its log, window or game. A start on other
// player data runs beside it.
TEST_F(InstanceLockTest, StartsOnOnePlayerDataFindEachOtherWhateverTheirEnvironment) {
    const std::string first = Program("a");
    const std::string other = Program("b");
    const std::string tempA = root + "/tmpA";
    const std::string tempB = root + "/tmpB";
    const std::string tempFar = PathOfLength(root, 120, 'f');
    for (const std::string& folder : {tempA, tempB, tempFar}) ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(symlink(dataHome.c_str(), (root + "/datalink").c_str()), 0);
    const std::string rootOwn = "/qvr-" + uid;
    const bool rootHadOne = access(rootOwn.c_str(), F_OK) == 0;

    const auto withoutRuntime = [](const std::string& tempFolder) {
        return Environment{{"XDG_RUNTIME_DIR", std::nullopt}, {"TMPDIR", tempFolder}};
    };
    const struct {
        const char* what;
        Environment environment;
        std::string socketFolder;
    } holders[] = {
        {"a running copy with a runtime folder", {}, runtime},
        {"a running copy without one", withoutRuntime(tempA), tempA + "/qvr-" + uid},
    };
    const struct {
        const char* what;
        std::string program;
        Environment environment;
        int status;
        std::string said;
    } seconds[] = {
        {"the same program in the same environment", first, {}, 0, kBrought},
        {"another build of the game", other, {}, 0, kBrought},
        {"another runtime folder", other, {{"XDG_RUNTIME_DIR", tempB}}, 0, kBrought},
        {"no runtime folder, another temporary folder", other, withoutRuntime(tempB), 0, kBrought},
        {"an empty temporary folder", other, withoutRuntime(""), 0, kBrought},
        {"a relative one", other, withoutRuntime("tmp"), 0, kBrought},
        {"the root", other, withoutRuntime("/"), 0, kBrought},
        {"a missing one", other, withoutRuntime(root + "/missing"), 0, kBrought},
        {"one no folder can be made in", other, withoutRuntime("/proc"), 0, kBrought},
        {"one of 120 characters", other, withoutRuntime(tempFar), 0, kBrought},
        {"the data folder by another path", other, {{"XDG_DATA_HOME", root + "/datalink"}}, 0, kBrought},
        {"other player data", other, {{"XDG_DATA_HOME", root + "/otherdata"}}, 42, "ready\n"},
        // As a developer starts it from a shell: the libraries then say
        // things of their own.
        {"none of the test runner's settings", other,
         {{"SDL_VIDEODRIVER", std::nullopt}, {"SDL_AUDIODRIVER", std::nullopt}, {"XDG_RUNTIME_DIR", std::nullopt}},
         0, kBrought},
    };
    for (const auto& h : holders) {
        SCOPED_TRACE(h.what);
        const std::string socket = SocketPath(h.socketFolder);
        mkdir(h.socketFolder.c_str(), 0700);
        LeaveStaleSocket(socket);
        ProgramStart holder(first, "", h.environment);
        ASSERT_TRUE(holder.WaitFor("ready\n")) << holder.Said();
        EXPECT_STREQ(NotedInstanceSocket(LockPath()).CStr(), socket.c_str());
        struct stat log;
        ASSERT_EQ(stat((data + "/logfile.txt").c_str(), &log), 0);
        for (const auto& s : seconds) {
            SCOPED_TRACE(s.what);
            const Ended second = RunStart(s.program, "", s.environment);
            EXPECT_EQ(second.status, s.status) << second.said;
            EXPECT_EQ(second.said, s.said);
        }
        // Leaving before its log and window, no later start put the running
        // copy's log aside.
        struct stat logAfter;
        ASSERT_EQ(stat((data + "/logfile.txt").c_str(), &logAfter), 0);
        EXPECT_EQ(logAfter.st_ino, log.st_ino);
        EXPECT_TRUE(holder.WaitFor("shown\n")) << holder.Said();
        EXPECT_EQ(holder.End(), 42) << holder.Said();
        EXPECT_EQ(OwnLines(holder.Said()), "ready\nshown\n");
        EXPECT_EQ(FilesIn(h.socketFolder), std::vector<std::string>{}) << "the socket went with the running copy";
    }
    for (const std::string& folder : {tempB, tempFar, root + "/missing"})
        EXPECT_EQ(FilesIn(folder), std::vector<std::string>{}) << "a later start makes nothing: " << folder;
    if (!rootHadOne) {
        EXPECT_NE(access(rootOwn.c_str(), F_OK), 0) << "a folder was made at the root";
    }
}

// Whatever stands at the lock file's place, two copies never run on one
// save folder: what is no file there is moved aside whole (a link, never
// what it points at) and the lock taken. Nor does a lock file removed or
// replaced while a copy runs let a second one in.
TEST_F(InstanceLockTest, WhateverStandsAtTheLockFileTwoCopiesNeverRun) {
    const std::string program = Program("a");
    const std::string lock = LockPath().CStr();
    const std::string outside = root + "/outside";
    const struct {
        const char* what;
        std::function<void()> make;
    } kinds[] = {
        {"an empty folder", [&] { ASSERT_EQ(mkdir(lock.c_str(), 0700), 0); }},
        {"a folder that holds something",
         [&] {
             ASSERT_EQ(mkdir(lock.c_str(), 0700), 0);
             std::ofstream(lock + "/inside") << "held";
         }},
        {"a link out of the folder", [&] { ASSERT_EQ(symlink(outside.c_str(), lock.c_str()), 0); }},
        {"a link to nothing", [&] { ASSERT_EQ(symlink("gone", lock.c_str()), 0); }},
        {"a pipe", [&] { ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0); }},
        {"a socket", [&] { LeaveStaleSocket(lock); }},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.what);
        fs::remove_all(data);
        fs::create_directories(data);
        std::ofstream(outside) << "not the game's";
        k.make();
        const fs::file_type kind = fs::symlink_status(lock).type();
        ProgramStart holder(program, "", {});
        ASSERT_TRUE(holder.WaitFor("ready\n")) << holder.Said();
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lock)));
        EXPECT_EQ(fs::symlink_status(KeptCopyName(lock.c_str(), 1).CStr()).type(), kind) << "moved aside whole";
        const Ended second = RunStart(program, "");
        EXPECT_EQ(second.status, 0) << second.said;
        EXPECT_EQ(second.said, kBrought);
        EXPECT_EQ(holder.End(), 42) << holder.Said();
        std::ifstream in(outside);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not the game's");
    }
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "the lock file replaced" : "the lock file removed");
        ProgramStart holder(program, "", {});
        ASSERT_TRUE(holder.WaitFor("ready\n")) << holder.Said();
        ASSERT_EQ(unlink(lock.c_str()), 0);
        if (replaced) std::ofstream(lock) << "";
        const Ended second = RunStart(program, "");
        EXPECT_EQ(second.status, 0) << second.said;
        EXPECT_EQ(second.said, kRunning) << "nothing tells where the running copy listens";
        EXPECT_EQ(holder.End(), 42) << holder.Said();
    }
}

// A start right after the running copy was killed runs, every one of 20
// starts: a killed copy leaves no lock behind that keeps the next one off.
TEST_F(InstanceLockTest, AStartRightAfterAKillRuns) {
    const std::string program = Program("a");
    auto running = std::make_unique<ProgramStart>(program, "", Environment{});
    ASSERT_TRUE(running->WaitFor("ready\n")) << running->Said();
    for (int restart = 0; restart < 20; ++restart) {
        running->Kill();
        auto next = std::make_unique<ProgramStart>(program, "", Environment{});
        ASSERT_TRUE(next->WaitFor("ready\n")) << "restart " << restart << ": " << OwnLines(next->Said());
        running = std::move(next);
    }
    EXPECT_EQ(running->End(), 42) << running->Said();
}

// A start that cannot lock the player data (here a data folder it may enter
// but neither read nor write: neither the folder nor its lock file can be
// locked) says so and ends, rather than run where a second copy could write
// the same saves; --multiple starts it all the same. As another user when
// the test runs as root, who could read it.
TEST_F(InstanceLockTest, AStartThatCannotLockTheSavesSaysSoAndEnds) {
    std::optional<uid_t> user;
    // Its own folders for the socket: nothing is made in the system's.
    Environment environment{{"XDG_RUNTIME_DIR", std::nullopt}, {"TMPDIR", root + "/home"}};
    if (getuid() == 0) {
        const std::string closed = ClosedToOthers();
        if (!closed.empty()) GTEST_SKIP() << "acts as another user, who cannot enter " << closed;
        user = 54325;
        for (const std::string& folder : {root, root + "/data", root + "/data/qvr", root + "/home"})
            ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
        ASSERT_EQ(chmod(data.c_str(), 0711), 0);
        environment = AsOtherUser(environment);
    } else {
        ASSERT_EQ(chmod(data.c_str(), 0111), 0);
    }
    const std::string program = Program("a");
    ASSERT_EQ(chmod((root + "/a").c_str(), 0755), 0);
    const Ended refused = RunStart(program, "", environment, {}, user);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.said, "tovereld2: the game does not start: no instance lock can be had on " + data + " (" +
                                strerror(EACCES) +
                                "), so a second copy could write the same saves (--multiple starts it all the "
                                "same).\n");
    const Ended beside = RunStart(program, "--multiple", environment, {}, user);
    EXPECT_EQ(beside.status, 42) << beside.said;
    EXPECT_EQ(beside.said, "ready\n");
    chmod(data.c_str(), 0755);
}

// A start whose data folder cannot be had says which folder and why, and
// runs without one: nothing is written, least of all beside the program,
// where the next start would not look for it.
TEST_F(InstanceLockTest, AStartWithoutItsDataFolderSaysWhyAndWritesNothingBesideTheProgram) {
    const std::string program = Program("a");
    std::ofstream(root + "/file") << "not a folder";
    const std::string tooLong = root + "/" + std::string(4119 - root.size() - 1, 'l');
    struct Case {
        std::string what;
        Environment environment;
        std::optional<uid_t> user;
        std::string said;
    };
    std::vector<Case> cases = {
        {"a data home that is a file", {{"XDG_DATA_HOME", root + "/file"}}, std::nullopt,
         "tovereld2: the data folder " + root + "/file/qvr/probe could not be made (" + strerror(ENOTDIR) +
             "); nothing can be saved in this run.\n"},
        {"a data home too long for a path", {{"XDG_DATA_HOME", tooLong}}, std::nullopt,
         "tovereld2: the data folder " + tooLong + "/qvr/probe could not be made (" + strerror(ENAMETOOLONG) +
             "); nothing can be saved in this run.\n"},
    };
    // A user the system does not know, without a home: only root can be one,
    // and only where other users can reach the program.
    const std::string closed = getuid() == 0 ? ClosedToOthers() : "";
    if (getuid() == 0 && closed.empty()) {
        ASSERT_EQ(chmod(root.c_str(), 0755), 0);
        ASSERT_EQ(chmod((root + "/a").c_str(), 0755), 0);
        cases.push_back({"no home at all",
                         AsOtherUser({{"XDG_DATA_HOME", std::nullopt}, {"HOME", std::nullopt}}), 54327,
                         "tovereld2: no data folder can be named: XDG_DATA_HOME and HOME are not set, and the user "
                         "has no home folder; nothing can be saved in this run.\n"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Environment environment = c.environment;
        environment.emplace_back("XDG_RUNTIME_DIR", std::nullopt);
        const Ended start = RunStart(program, "", environment, {}, c.user);
        EXPECT_EQ(start.status, 42);
        EXPECT_EQ(start.said, c.said + "ready\n");
        EXPECT_EQ(FilesIn(root + "/a"), std::vector<std::string>{"tovereld2"});
    }
    if (!closed.empty()) GTEST_SKIP() << "a start as a user without a home acts as another user, who cannot enter "
                                      << closed;
}

// A running copy that cannot listen says so and takes back what an earlier
// run noted: later starts knock nowhere, and still leave.
TEST_F(InstanceLockTest, ARunningCopyThatCannotListenSaysSo) {
    const std::string program = Program("a");
    const std::string socket = SocketPath(runtime);
    ASSERT_EQ(mkdir(socket.c_str(), 0700), 0) << "a folder where the socket would be";
    std::ofstream(LockPath().CStr()) << root << "/stale_WNDCLASS\n";
    ProgramStart holder(program, "", {});
    ASSERT_TRUE(holder.WaitFor("ready\n")) << holder.Said();
    EXPECT_EQ(OwnLines(holder.Said()),
              "tovereld2: a later start cannot bring this window forward: no socket at " + socket +
                  " (" + strerror(EADDRINUSE) + ").\nready\n");
    EXPECT_STREQ(NotedInstanceSocket(LockPath()).CStr(), "");
    const Ended second = RunStart(program, "");
    EXPECT_EQ(second.status, 0) << second.said;
    EXPECT_EQ(second.said, kRunning);
    EXPECT_EQ(holder.End(), 42) << holder.Said();
}

// Each user has a socket folder of her own: never one others can enter or
// replace, never through a link, so another user's game can neither knock
// on hers nor stand in her way. Needs to be root to act as other users;
// everything happens in the test's own folders.
TEST_F(InstanceLockTest, EachUserHasAFolderOfHerOwn) {
    if (getuid() != 0) GTEST_SKIP() << "needs root to act as other users";
    const std::string closed = ClosedToOthers();
    if (!closed.empty()) GTEST_SKIP() << "acts as other users, who cannot enter " << closed;
    // The temporary folders are shared as the system's is.
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    ASSERT_EQ(chmod(temp.c_str(), 01777), 0);
    ASSERT_EQ(chmod(systemTemp.c_str(), 01777), 0);

    const std::string hers = root + "/hers";
    const struct {
        const char* what;
        uid_t uid;
        std::function<void(const std::string& fallback)> setUp;
        bool inTemp;  // false: her own folder in the system's temporary folder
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
        const std::string own = "/qvr-" + std::to_string(c.uid);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            unsetenv("XDG_RUNTIME_DIR");
            c.setUp(temp + own);
            if (::testing::Test::HasFailure()) _exit(10);
            if (setgid(c.uid) != 0 || setuid(c.uid) != 0) _exit(11);
            const char* runtimeVariable = getenv("XDG_RUNTIME_DIR");
            const TString folder = InstanceFolder(runtimeVariable ? runtimeVariable : "", temp.c_str(),
                                                  systemTemp.c_str());
            if (!c.inTemp && folder != TString((systemTemp + own).c_str())) _exit(12);
            if (folder == TString(runtime.c_str()) || !IsPrivateFolder(folder)) _exit(13);
            InstanceListener listener;
            _exit(listener.Open(InstanceSocketPath(folder, data.c_str())) ? 0 : 14);
        }
        const int status = WaitForChild(pid, Clock::now() + kStartBound);
        EXPECT_EQ(status, 0) << (status == -2 ? "the child still ran at the bound: killed" : "its exit status");
        fs::remove_all(temp + own);
        fs::remove_all(systemTemp + own);
        fs::remove_all(hers);
    }
}

// A later start that hears no answer waits a moment for the running copy
// to end, trying the lock during its knock and after: one that lets go of
// the lock right after the knock (as a copy just killed does once its files
// are closed) is followed by the start, which runs; one that holds on
// through the start sees it give way.
TEST_F(InstanceLockTest, AStartRunsWhenTheLockIsFreedJustAfterItsKnock) {
    const std::string program = Program("a");
    const std::string socket = SocketPath(runtime);
    for (const bool letGo : {true, false}) {
        SCOPED_TRACE(letGo ? "freed after the knock" : "held on");
        HeldInstanceLock held;
        ASSERT_EQ(AcquireInstanceLock(data.c_str(), &held), InstanceLockResult::kAcquired);
        InstanceListener listener;
        ASSERT_TRUE(listener.Open(socket.c_str()));
        ASSERT_TRUE(NoteInstanceSocket(held, socket.c_str()));
        int knocks = 0;
        // The knock goes unanswered; the lock goes once it came.
        const Ended start = RunStart(program, "", {}, [&] {
            knocks += listener.TakeShowRequest();
            if (letGo && knocks > 0 && held.IsHeld()) ReleaseInstanceLock(&held);
        });
        EXPECT_EQ(knocks, 1);
        EXPECT_EQ(start.status, letGo ? 42 : 0) << start.said;
        EXPECT_EQ(start.said, letGo ? "ready\n" : kAsked);
        ReleaseInstanceLock(&held);
    }
}

// Where folders cannot be locked (a network file system locks only files
// open for writing), a start runs on its lock file alone and says so in
// its log; a second start is kept off all the same, whether it can lock
// folders or not, and so is one that cannot by one that can.
TEST_F(InstanceLockTest, WhereTheFolderCannotBeLockedTheLockFileAloneKeepsOneCopy) {
    const std::string program = Program("a");
    for (const int error : {EBADF, ENOLCK}) {
        SCOPED_TRACE(strerror(error));
        const Environment noFolderLocks{{"QVR_PROBE_FOLDER_LOCK_ERROR", std::to_string(error)}};
        {
            ProgramStart holder(program, "", noFolderLocks);
            ASSERT_TRUE(holder.WaitFor("ready\n")) << holder.Said();
            for (const Environment& second : {noFolderLocks, Environment{}}) {
                const Ended start = RunStart(program, "", second);
                EXPECT_EQ(start.status, 0) << start.said;
                EXPECT_EQ(start.said, kBrought);
            }
            EXPECT_EQ(holder.End(), 42) << holder.Said();
            EXPECT_EQ(OwnLines(holder.Said()), "ready\nshown\n");
        }
        std::ifstream log(data + "/logfile.txt");
        const std::string said(std::istreambuf_iterator<char>(log), {});
        EXPECT_NE(said.find("The data folder " + data + " cannot be locked (" + strerror(error) + "): its lock file " +
                            data + "/instance_MUTEX alone keeps a second copy of the game off its saves"),
                  std::string::npos)
            << said;

        ProgramStart holder(program, "", {});
        ASSERT_TRUE(holder.WaitFor("ready\n")) << holder.Said();
        const Ended start = RunStart(program, "", noFolderLocks);
        EXPECT_EQ(start.status, 0) << start.said;
        EXPECT_EQ(start.said, kBrought);
        EXPECT_EQ(holder.End(), 42) << holder.Said();
    }
}

// A running copy writes only into the data folder it holds. One replaced
// while it runs (moved away, a new one made in its place with a copy of the
// save) is taken at its next save when no other copy holds it and the save
// there is the one it made; later starts then find it there. A second copy
// started on a new folder keeps it, and its save is never written over,
// neither while it runs nor after: the running copy's saves fail, told. A
// folder removed is made again and taken.
TEST_F(InstanceLockTest, ARunningCopyWritesOnlyIntoTheFolderItHolds) {
    const std::string program = Program("a");
    const std::string prefs = data + "/prefs.dat";
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto replaceFolder = [&](const std::string& aside) {
        fs::rename(data, aside);
        fs::create_directory(data);
        fs::copy_file(aside + "/prefs.dat", prefs);
    };
    const std::string refused = "save failed: " + std::to_string(EWOULDBLOCK);
    ProgramStart running(program, "", {});
    ASSERT_TRUE(running.WaitFor("ready\n")) << running.Said();
    ASSERT_EQ(running.Save("Ann"), "saved") << running.Said();

    replaceFolder(root + "/aside1");
    const std::string copied = read(prefs);
    EXPECT_EQ(running.Save("Bo"), "saved");
    EXPECT_NE(read(prefs), copied) << "saved into the folder at the path";
    EXPECT_EQ(read(root + "/aside1/prefs.dat"), copied);
    const Ended later = RunStart(program, "");
    EXPECT_EQ(later.status, 0) << later.said;
    EXPECT_EQ(later.said, kBrought) << "the lock and its note went with the save";

    replaceFolder(root + "/aside2");
    const std::string ours = read(prefs);
    {
        ProgramStart beside(program, "", {});
        ASSERT_TRUE(beside.WaitFor("ready\n")) << OwnLines(beside.Said());
        EXPECT_EQ(running.Save("Cy"), refused) << "another copy holds the folder";
        EXPECT_EQ(read(prefs), ours);
        EXPECT_EQ(beside.Save("Dee"), "saved");
        const std::string theirs = read(prefs);
        EXPECT_EQ(running.Save("Eve"), refused);
        EXPECT_EQ(read(prefs), theirs);
        EXPECT_EQ(beside.End(), 42) << beside.Said();
        EXPECT_EQ(running.Save("Fay"), refused) << "another copy's save is there";
        EXPECT_EQ(read(prefs), theirs);
    }

    fs::remove_all(data);
    EXPECT_EQ(running.Save("Gus"), "saved");
    EXPECT_TRUE(fs::is_regular_file(prefs));
    const Ended last = RunStart(program, "");
    EXPECT_EQ(last.status, 0) << last.said;
    EXPECT_EQ(last.said, kBrought);
    EXPECT_EQ(running.End(), 42) << running.Said();
}

// A data folder the start may not write into holds no lock file: the start
// runs on the folder's lock, and says that later starts cannot reach it,
// with the real reason. As another user when the test runs as root, who
// could write there.
TEST_F(InstanceLockTest, AStartOnAFolderItCannotWriteSaysWhyLaterStartsCannotReachIt) {
    std::optional<uid_t> user;
    Environment environment;
    if (getuid() == 0) {
        const std::string closed = ClosedToOthers();
        if (!closed.empty()) GTEST_SKIP() << "acts as another user, who cannot enter " << closed;
        user = 54328;
        for (const std::string& folder : {root, root + "/data", root + "/data/qvr", data, root + "/home"})
            ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
        ASSERT_EQ(chown(runtime.c_str(), *user, *user), 0);
        environment = AsOtherUser({});
    } else {
        ASSERT_EQ(chmod(data.c_str(), 0555), 0);
    }
    const std::string program = Program("a");
    ASSERT_EQ(chmod((root + "/a").c_str(), 0755), 0);
    const Ended start = RunStart(program, "", environment, {}, user);
    chmod(data.c_str(), 0755);
    EXPECT_EQ(start.status, 42) << start.said;
    EXPECT_EQ(start.said, "tovereld2: a later start cannot bring this window forward: " + data +
                              "/instance_MUTEX cannot say where it listens (" + strerror(EACCES) + ").\nready\n");
}

// A start makes no folder outside its own data folder until it writes a
// file there: a home without a desktop folder gets none.
TEST_F(InstanceLockTest, AStartInAnEmptyHomeLeavesItEmpty) {
    const Ended start = RunStart(Program("a"), "");
    EXPECT_EQ(start.status, 42) << start.said;
    EXPECT_EQ(FilesIn(root + "/home"), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(root + "/config"));
}

}  // namespace
}  // namespace platform_test
