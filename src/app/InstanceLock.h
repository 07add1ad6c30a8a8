#pragma once
// One running copy per user and installation: an exclusive lock on a file
// named after the program's real path, in a folder only the user can enter.
// The lock goes with the process, however it ends. The running copy listens
// beside it for later starts, which ask it to bring its window forward.

#include "base/TString.h"

// The instance name: the program path lower-cased, without '/', '\' and ':'.
TString MakeInstanceName(const TString& exePath);

// The folder of the user's instance files: the runtime folder when it is a
// real folder of the user's that no one else may enter, else
// "/tmp/qvr-<uid>" made so (never another user's, never through a link);
// "" when neither can be had.
TString InstanceFolder();
// A folder that is no link, belongs to the user and is closed to others.
bool IsPrivateFolder(const TString& path);
// The lock file of an instance: folder + "/" + instance name + "_MUTEX"
// ("" without a folder). A name too long for a socket path is replaced by
// its hash.
TString InstanceLockPath(const TString& instanceName);
// Where the running instance listens: the same, ending "_WNDCLASS".
TString InstanceSocketPath(const TString& instanceName);

enum class InstanceLockResult { kAcquired, kHeldElsewhere, kUnavailable };
// Takes the lock; on kAcquired *fd holds it until ReleaseInstanceLock.
InstanceLockResult AcquireInstanceLock(const TString& path, int* fd);
void ReleaseInstanceLock(int* fd);

// A later start's knock: false when no running copy listens there.
bool AskRunningInstanceToShow(const TString& socketPath);

// The running copy's side of the knock: a datagram socket at the path (the
// holder of the lock replaces whatever an earlier run left there).
class InstanceListener {
public:
    InstanceListener() = default;
    ~InstanceListener() { Close(); }
    InstanceListener(const InstanceListener&) = delete;
    InstanceListener& operator=(const InstanceListener&) = delete;

    bool Open(const TString& path);
    // Whether a later start knocked since the last call; takes every knock.
    bool TakeShowRequest();
    // Stops listening and removes the socket file.
    void Close();
    bool IsOpen() const { return mFd >= 0; }

private:
    int mFd = -1;
    TString mPath;
};
