#include "app/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "base/DebugLog.h"

namespace {

constexpr char kLockSuffix[] = "_MUTEX";
constexpr char kSocketSuffix[] = "_WNDCLASS";
constexpr char kShowRequest[] = "show";

// Room for a socket's path, its terminating zero included.
constexpr size_t kSocketPathRoom = sizeof(sockaddr_un::sun_path);

// The instance's file name without its suffix: a name that would not fit a
// socket path beside the folder is replaced by its hash.
TString InstanceKey(const TString& folder, const TString& instanceName) {
    const size_t length = static_cast<size_t>(folder.Length()) + 1 + static_cast<size_t>(instanceName.Length()) +
                          sizeof kSocketSuffix;  // the suffix and the zero
    if (length <= kSocketPathRoom) return instanceName;
    return TString::Format("%016zx", std::hash<std::string_view>()(instanceName.View()));
}

TString InstanceFile(const TString& instanceName, const char* suffix) {
    const TString folder = InstanceFolder();
    if (folder.IsEmpty()) return TString();
    return folder + "/" + InstanceKey(folder, instanceName) + suffix;
}

bool SocketAddress(const TString& path, sockaddr_un* address) {
    if (path.IsEmpty() || static_cast<size_t>(path.Length()) >= kSocketPathRoom) return false;
    memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    memcpy(address->sun_path, path.CStr(), static_cast<size_t>(path.Length()));
    return true;
}

}  // namespace

TString MakeInstanceName(const TString& exePath) {
    TString name = exePath;
    name.ToLower();
    name.Replace("\\", "", TString::kAll);
    name.Replace("/", "", TString::kAll);
    name.Replace(":", "", TString::kAll);
    return name;
}

bool IsPrivateFolder(const TString& path) {
    struct stat st;
    return lstat(path.CStr(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

TString InstanceFolder() {
    // The runtime folder is the user's own by its definition; one that is
    // not (another user's, passed on in the environment) is not used.
    if (const char* runtime = getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        TString folder(runtime);
        while (folder.Length() > 1 && folder.CharAt(folder.Length() - 1) == '/')
            folder = folder.Substr(0, folder.Length() - 1);
        if (IsPrivateFolder(folder)) return folder;
    }
    // A folder of the user's own in the shared temporary folder. Its sticky
    // bit keeps others from replacing the folder once it is ours; one made
    // by someone else first is not used.
    const TString fallback = TString::Format("/tmp/qvr-%u", static_cast<unsigned>(getuid()));
    if (mkdir(fallback.CStr(), 0700) != 0 && errno != EEXIST) return TString();
    return IsPrivateFolder(fallback) ? fallback : TString();
}

TString InstanceLockPath(const TString& instanceName) { return InstanceFile(instanceName, kLockSuffix); }

TString InstanceSocketPath(const TString& instanceName) { return InstanceFile(instanceName, kSocketSuffix); }

InstanceLockResult AcquireInstanceLock(const TString& path, int* fd) {
    *fd = -1;
    if (path.IsEmpty()) return InstanceLockResult::kUnavailable;
    const int f = open(path.CStr(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (f < 0) {
        DebugLog("Instance lock %s not available: errno %d", path.CStr(), errno);
        return InstanceLockResult::kUnavailable;
    }
    if (flock(f, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        close(f);
        return err == EWOULDBLOCK ? InstanceLockResult::kHeldElsewhere : InstanceLockResult::kUnavailable;
    }
    *fd = f;
    return InstanceLockResult::kAcquired;
}

void ReleaseInstanceLock(int* fd) {
    if (*fd < 0) return;
    close(*fd);  // closing drops the lock; the file stays for the next start
    *fd = -1;
}

bool AskRunningInstanceToShow(const TString& socketPath) {
    sockaddr_un address;
    if (!SocketAddress(socketPath, &address)) return false;
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool sent = sendto(fd, kShowRequest, sizeof kShowRequest - 1, MSG_DONTWAIT,
                             reinterpret_cast<const sockaddr*>(&address), sizeof address) >= 0;
    close(fd);
    return sent;
}

bool InstanceListener::Open(const TString& path) {
    Close();
    sockaddr_un address;
    if (!SocketAddress(path, &address)) return false;
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // Only the lock's holder gets here: a socket left by an earlier run that
    // ended without closing goes.
    unlink(path.CStr());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        DebugLog("Instance socket %s not available: errno %d", path.CStr(), errno);
        close(fd);
        return false;
    }
    mFd = fd;
    mPath = path;
    return true;
}

bool InstanceListener::TakeShowRequest() {
    if (mFd < 0) return false;
    bool knocked = false;
    char buf[16];
    while (recv(mFd, buf, sizeof buf, MSG_DONTWAIT) >= 0) knocked = true;
    return knocked;
}

void InstanceListener::Close() {
    if (mFd < 0) return;
    close(mFd);
    mFd = -1;
    unlink(mPath.CStr());
    mPath = TString();
}
