#include "app/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>

#include "base/DebugLog.h"

TString MakeInstanceName(const TString& exePath) {
    TString name = exePath;
    name.ToLower();
    name.Replace("\\", "", TString::kAll);
    name.Replace("/", "", TString::kAll);
    name.Replace(":", "", TString::kAll);
    return name;
}

TString InstanceLockPath(const TString& instanceName) {
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    TString folder = runtime && runtime[0] == '/' ? TString(runtime) : TString("/tmp");
    TString name = instanceName;
    // Keep file names within what every file system accepts.
    if (name.Length() > 180)
        name = TString::Format("%016zx", std::hash<std::string_view>()(instanceName.View()));
    return folder + "/" + name + "_MUTEX";
}

InstanceLockResult AcquireInstanceLock(const TString& path, int* fd) {
    *fd = -1;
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
