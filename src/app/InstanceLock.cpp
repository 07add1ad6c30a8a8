#include "app/InstanceLock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>

#include "base/DebugLog.h"
#include "base/TempFolder.h"
#include "fs/FilePlaces.h"

namespace {

constexpr char kLockName[] = "instance_MUTEX";
constexpr char kSocketSuffix[] = "_WNDCLASS";
constexpr char kShowRequest[] = "show";
constexpr char kShownAnswer[] = "shown";
// Each start knocks once; more than this waiting at once go unanswered.
constexpr size_t kMaxWaiting = 32;
// How often a start waiting for an answer looks whether the running copy
// has gone meanwhile.
constexpr long long kGoneCheckMs = 20;

// Room for a socket's path, its terminating zero included.
constexpr size_t kSocketPathRoom = sizeof(sockaddr_un::sun_path);
// The socket's name: the hash of the data folder in this many hexadecimal
// digits, then the suffix.
constexpr size_t kHashLength = 16;
constexpr size_t kSocketNameLength = kHashLength + sizeof kSocketSuffix - 1;

// Whether a socket's path fits in the folder.
bool RoomForSocket(const TString& folder) {
    return static_cast<size_t>(folder.Length()) + 1 + kSocketNameLength < kSocketPathRoom;
}

// False for a path a socket's address cannot hold.
bool SocketAddress(const TString& path, sockaddr_un* address) {
    if (path.IsEmpty() || static_cast<size_t>(path.Length()) >= kSocketPathRoom) return false;
    memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    memcpy(address->sun_path, path.CStr(), static_cast<size_t>(path.Length()));
    return true;
}

// An absolute folder without trailing slashes; "" for anything else.
TString AbsoluteFolder(const TString& folder) {
    if (folder.IsEmpty() || folder.CharAt(0) != '/') return TString();
    int length = folder.Length();
    while (length > 1 && folder.CharAt(length - 1) == '/') --length;
    return folder.Substr(0, length);
}

// Makes the folder, or takes it when it is the user's own real folder. One
// that others could enter but not write into is closed to them; one others
// could write into may hold what they put there, and is not used.
bool MakePrivateFolder(const TString& path) {
    if (mkdir(path.CStr(), 0700) != 0 && errno != EEXIST) return false;
    const int fd = open(path.CStr(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid();
    if (ok && (st.st_mode & 077) != 0) ok = (st.st_mode & 022) == 0 && fchmod(fd, 0700) == 0;
    close(fd);
    return ok;
}

// The user's own folder "qvr-<uid>" in a temporary folder, made when need
// be; "" when the temporary folder is not an absolute one, is the root or
// cannot be had, or leaves no room for a socket's path. The sticky bit of a
// shared temporary folder keeps others from replacing the folder once it is
// ours; one made by someone else first is not used.
TString PrivateFolderIn(const TString& tempFolder) {
    const TString own = TString::Format("/qvr-%u", static_cast<unsigned>(getuid()));
    const TString temp = UsableTempFolder(tempFolder, static_cast<size_t>(own.Length()) + 1 + kSocketNameLength);
    if (temp.IsEmpty() || !MakePrivateFolder(temp + own)) return TString();
    return temp + own;
}

}  // namespace

TString InstanceLockPath(const TString& dataFolder) {
    if (dataFolder.IsEmpty()) return TString();
    int length = dataFolder.Length();
    while (length > 0 && dataFolder.CharAt(length - 1) == '/') --length;
    return dataFolder.Substr(0, length) + "/" + kLockName;
}

bool IsPrivateFolder(const TString& path) {
    struct stat st;
    return lstat(path.CStr(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

TString InstanceFolder(const TString& runtimeFolder, const TString& tempFolder, const TString& systemTemp) {
    // The runtime folder is the user's own by its definition; one that is
    // not (another user's, passed on in the environment) is not used.
    const TString runtime = AbsoluteFolder(runtimeFolder);
    if (!runtime.IsEmpty() && IsPrivateFolder(runtime) && RoomForSocket(runtime)) return runtime;
    TString folder = PrivateFolderIn(tempFolder);
    if (folder.IsEmpty()) folder = PrivateFolderIn(systemTemp);
    return folder;
}

TString InstanceFolder() {
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    const char* temp = getenv("TMPDIR");
    return InstanceFolder(runtime ? runtime : "", temp ? temp : "");
}

TString InstanceSocketPath(const TString& socketFolder, const TString& dataFolder) {
    if (socketFolder.IsEmpty()) return TString();
    // One spelling of the data folder or another, one name.
    char real[PATH_MAX];
    const std::string_view key = realpath(dataFolder.CStr(), real) ? std::string_view(real) : dataFolder.View();
    return socketFolder + TString::Format("/%016zx", std::hash<std::string_view>()(key)) + kSocketSuffix;
}

InstanceLockResult AcquireInstanceLock(const TString& dataFolder, HeldInstanceLock* lock) {
    *lock = HeldInstanceLock();
    if (dataFolder.IsEmpty()) {
        errno = ENOENT;
        return InstanceLockResult::kUnavailable;
    }
    // Locked by one start at a time, whatever a name in the folder stands
    // for or whoever removes it: 0, or why not.
    const auto take = [](int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno; };
    HeldInstanceLock held;
    struct stat st;
    int folder = open(dataFolder.CStr(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) held.folderError = errno;
    if ((folder >= 0 ? fstat(folder, &st) : stat(dataFolder.CStr(), &st)) == 0) {
        held.device = st.st_dev;
        held.inode = st.st_ino;
    }
    if (folder >= 0) {
        held.folderError = take(folder);
        if (held.folderError != 0) {
            close(folder);
            folder = -1;
            if (held.folderError == EWOULDBLOCK) {
                errno = EWOULDBLOCK;
                return InstanceLockResult::kHeldElsewhere;
            }
        }
    }
    // The lock file: only a file of its own, never opened through a link
    // nor a pipe or device. What stands there else is damage, and goes
    // aside once the folder is locked: no other start of this build can be
    // at it then.
    const TString path = InstanceLockPath(dataFolder);
    if (folder >= 0 && lstat(path.CStr(), &st) == 0 && !S_ISREG(st.st_mode)) MoveAside(path);
    int file = open(path.CStr(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (file < 0) {
        held.fileError = errno;
    } else {
        held.fileError = fstat(file, &st) != 0 ? errno : !S_ISREG(st.st_mode) ? EINVAL : take(file);
        if (held.fileError != 0) {
            close(file);
            file = -1;
        }
        if (held.fileError == EWOULDBLOCK) {
            // An older build runs on this player data (it knows only the
            // file), or one whose folder cannot be locked.
            if (folder >= 0) close(folder);
            errno = EWOULDBLOCK;
            return InstanceLockResult::kHeldElsewhere;
        }
    }
    if (folder < 0 && file < 0) {
        errno = held.fileError;
        return InstanceLockResult::kUnavailable;
    }
    held.folder = folder;
    held.file = file;
    *lock = held;
    return InstanceLockResult::kAcquired;
}

void ReleaseInstanceLock(HeldInstanceLock* lock) {
    // Closing drops the locks; the file stays for the next start.
    if (lock->file >= 0) close(lock->file);
    if (lock->folder >= 0) close(lock->folder);
    *lock = HeldInstanceLock();
}

bool HoldsFolderAt(const HeldInstanceLock& lock, const TString& dataFolder) {
    struct stat st;
    if (stat(dataFolder.CStr(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_dev != lock.device ||
        st.st_ino != lock.inode)
        return false;
    // A folder removed and made anew may be given the old one's number: the
    // one held must still be in the tree.
    return lock.folder < 0 || fstat(lock.folder, &st) != 0 || st.st_nlink > 0;
}

bool NoteInstanceSocket(const HeldInstanceLock& lock, const TString& socketPath) {
    if (lock.file < 0) {
        errno = lock.fileError != 0 ? lock.fileError : EBADF;
        return false;
    }
    // What an earlier holder noted goes first. A start that reads before the
    // note is whole finds no line's end and knocks nowhere.
    if (ftruncate(lock.file, 0) != 0) return false;
    if (socketPath.IsEmpty()) return true;
    const TString line = socketPath + "\n";
    return pwrite(lock.file, line.CStr(), static_cast<size_t>(line.Length()), 0) == line.Length();
}

TString NotedInstanceSocket(const TString& lockPath) {
    if (lockPath.IsEmpty()) return TString();
    const int fd = open(lockPath.CStr(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return TString();
    char buf[kSocketPathRoom + 1];
    const ssize_t n = pread(fd, buf, sizeof buf, 0);
    close(fd);
    const void* end = n > 0 ? memchr(buf, '\n', static_cast<size_t>(n)) : nullptr;
    if (!end) return TString();
    const size_t length = static_cast<size_t>(static_cast<const char*>(end) - buf);
    // Only a path of a file: no zero byte that would end it early or name
    // the abstract namespace.
    if (length == 0 || buf[0] != '/' || memchr(buf, '\0', length) || length >= kSocketPathRoom) return TString();
    return TString(buf, static_cast<int>(length));
}

ShowRequestResult AskRunningInstanceToShow(const TString& socketPath, int answerWaitMs,
                                           const std::function<bool()>& gone) {
    sockaddr_un address;
    if (!SocketAddress(socketPath, &address)) return ShowRequestResult::kNotSent;
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return ShowRequestResult::kNotSent;
    // An address of its own, in the abstract namespace (nothing on disk),
    // for the answer; connected, it takes datagrams from the running copy
    // only. A running copy that does not read must not hold the start up.
    const sa_family_t family = AF_UNIX;
    const bool sent =
        bind(fd, reinterpret_cast<const sockaddr*>(&family), sizeof family) == 0 &&
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        send(fd, kShowRequest, sizeof kShowRequest - 1, MSG_DONTWAIT) == static_cast<ssize_t>(sizeof kShowRequest - 1);
    ShowRequestResult result = sent ? ShowRequestResult::kSent : ShowRequestResult::kNotSent;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(answerWaitMs);
    while (result == ShowRequestResult::kSent) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left < 0 || (gone && gone())) break;
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(gone ? std::min<long long>(left, kGoneCheckMs) : left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || (ready == 0 && !gone)) break;
        if (ready == 0) continue;
        char buf[16];
        const ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        const size_t answer = sizeof kShownAnswer - 1;
        if (n == static_cast<ssize_t>(answer) && memcmp(buf, kShownAnswer, answer) == 0)
            result = ShowRequestResult::kAnswered;
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            break;
    }
    close(fd);
    return result;
}

bool InstanceListener::Open(const TString& path) {
    Close();
    sockaddr_un address;
    if (!SocketAddress(path, &address)) {
        errno = ENAMETOOLONG;
        return false;
    }
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // Only the lock's holder gets here: a socket left by an earlier run that
    // ended without closing goes.
    unlink(path.CStr());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        DebugLog("Instance socket %s not available: errno %d", path.CStr(), error);
        close(fd);
        errno = error;
        return false;
    }
    mFd = fd;
    mPath = path;
    return true;
}

int InstanceListener::TakeShowRequest() {
    if (mFd < 0) return 0;
    int knocks = 0;
    char buf[16];
    Knock knock;
    for (;;) {
        knock.length = sizeof knock.address;
        auto* from = reinterpret_cast<sockaddr*>(&knock.address);
        if (recvfrom(mFd, buf, sizeof buf, MSG_DONTWAIT, from, &knock.length) < 0) break;
        ++knocks;
        // A start without an address of its own waits for no answer.
        if (knock.length > sizeof(sa_family_t) && mWaiting.size() < kMaxWaiting) mWaiting.push_back(knock);
    }
    return knocks;
}

void InstanceListener::AnswerShowRequests() {
    // A start that has gone no longer hears it; nothing waits on that.
    for (const Knock& knock : mWaiting)
        sendto(mFd, kShownAnswer, sizeof kShownAnswer - 1, MSG_DONTWAIT,
               reinterpret_cast<const sockaddr*>(&knock.address), knock.length);
    mWaiting.clear();
}

void InstanceListener::Close() {
    mWaiting.clear();
    if (mFd < 0) return;
    close(mFd);
    mFd = -1;
    unlink(mPath.CStr());
    mPath = TString();
}
