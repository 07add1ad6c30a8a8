#pragma once
// One running copy per player data: an exclusive lock on a file in the
// user's data folder, beside the saves it guards, so that two starts that
// would write the same saves find each other whatever their environment and
// wherever their program lives. The lock goes with the process, however it
// ends. The running copy listens for later starts in a folder only the user
// can enter and notes in the lock file where; a later start asks it there
// to bring its window forward and waits a moment for its answer.

#include <sys/socket.h>
#include <sys/un.h>

#include <vector>

#include "base/TString.h"

// The lock file of the player data in a data folder: folder +
// "/instance_MUTEX" ("" without a folder).
TString InstanceLockPath(const TString& dataFolder);

// The folder the running copy listens in: the runtime folder when it is a
// real folder of the user's that no one else may enter, with room for a
// socket path in it; else "<temp>/qvr-<uid>", made so when it is not (never
// another user's, never through a link, never one others could write into),
// where <temp> is the temporary folder when that is an absolute folder other
// than the root in which such a folder can be had with room for a socket
// path, else the system's temporary folder; "" when none can be had.
TString InstanceFolder(const TString& runtimeFolder, const TString& tempFolder, const TString& systemTemp = "/tmp");
// The same from $XDG_RUNTIME_DIR and $TMPDIR.
TString InstanceFolder();
// A folder that is no link, belongs to the user and is closed to others.
bool IsPrivateFolder(const TString& path);
// Where the running copy of a data folder listens in a socket folder: a
// name made from the data folder's real path, ending "_WNDCLASS" ("" without
// a socket folder).
TString InstanceSocketPath(const TString& socketFolder, const TString& dataFolder);

enum class InstanceLockResult { kAcquired, kHeldElsewhere, kUnavailable };
// Takes the lock; on kAcquired *fd holds it until ReleaseInstanceLock. On
// kUnavailable errno says why.
InstanceLockResult AcquireInstanceLock(const TString& path, int* fd);
void ReleaseInstanceLock(int* fd);
// The holder of the lock notes in it where it listens ("": nowhere); false
// with errno set when the note could not be written.
bool NoteInstanceSocket(int lockFd, const TString& socketPath);
// Where the holder of a lock file noted that it listens; "" when it did not
// (yet), or noted nothing a socket's address could hold.
TString NotedInstanceSocket(const TString& lockPath);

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
    // How many later starts knocked since the last call (0: none); takes
    // every knock and remembers who is waiting for an answer.
    int TakeShowRequest();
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
