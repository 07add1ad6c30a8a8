#pragma once
// One running copy per user and installation: an exclusive lock on a file
// named after the program's real path, in a folder only the user can enter.
// The lock goes with the process, however it ends. The running copy listens
// beside it for later starts, which ask it to bring its window forward and
// wait a moment for its answer.

#include <sys/socket.h>
#include <sys/un.h>

#include <vector>

#include "base/TString.h"

// The instance name: the program path lower-cased, without '/', '\' and ':'.
TString MakeInstanceName(const TString& exePath);

// The folder of the user's instance files: the runtime folder when it is a
// real folder of the user's that no one else may enter, with room for a
// socket path in it; else "<temp>/qvr-<uid>", made so when it is not (never
// another user's, never through a link, never one others could write into);
// else the runtime folder even without that room (the lock still holds);
// "" when none can be had. Relative or empty folders are not used; the
// temporary folder is "/tmp" without one.
TString InstanceFolder(const TString& runtimeFolder, const TString& tempFolder);
// The same from $XDG_RUNTIME_DIR and $TMPDIR.
TString InstanceFolder();
// A folder that is no link, belongs to the user and is closed to others.
bool IsPrivateFolder(const TString& path);
// The lock file of an instance in a folder: folder + "/" + instance name +
// "_MUTEX" ("" without a folder). A name too long for a socket path beside
// the folder is replaced by its hash.
TString InstanceLockPath(const TString& folder, const TString& instanceName);
// Where the running instance listens: the same, ending "_WNDCLASS".
TString InstanceSocketPath(const TString& folder, const TString& instanceName);

enum class InstanceLockResult { kAcquired, kHeldElsewhere, kUnavailable };
// Takes the lock; on kAcquired *fd holds it until ReleaseInstanceLock.
InstanceLockResult AcquireInstanceLock(const TString& path, int* fd);
void ReleaseInstanceLock(int* fd);

// What a later start knows after asking the running copy to show itself.
enum class ShowRequestResult {
    kNotSent,   // no running copy listens there, or it takes no more requests
    kSent,      // asked, but no answer came within the wait
    kAnswered,  // the running copy brought its window forward
};
// A later start's knock: never blocks on a running copy that does not read,
// and waits at most answerWaitMs for its answer.
ShowRequestResult AskRunningInstanceToShow(const TString& socketPath, int answerWaitMs);

// The running copy's side of the knock: a datagram socket at the path (the
// holder of the lock replaces whatever an earlier run left there).
class InstanceListener {
public:
    InstanceListener() = default;
    ~InstanceListener() { Close(); }
    InstanceListener(const InstanceListener&) = delete;
    InstanceListener& operator=(const InstanceListener&) = delete;

    // False with errno set when no socket can listen there (ENAMETOOLONG for
    // a path its address cannot hold).
    bool Open(const TString& path);
    // Whether a later start knocked since the last call; takes every knock
    // and remembers who is waiting for an answer.
    bool TakeShowRequest();
    // Tells the starts that knocked that the window was brought forward.
    void AnswerShowRequests();
    // Stops listening and removes the socket file.
    void Close();
    bool IsOpen() const { return mFd >= 0; }

private:
    int mFd = -1;
    TString mPath;
    // The starts waiting for an answer.
    struct Knock {
        sockaddr_un address;
        socklen_t length;
    };
    std::vector<Knock> mWaiting;
};
