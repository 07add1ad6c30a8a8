#pragma once
// One running copy per player data: an exclusive lock on the user's data
// folder itself, which holds the saves it guards, so that two starts that
// would write the same saves find each other whatever their environment and
// wherever their program lives, and no name deleted or replaced in the
// folder undoes the lock. The lock goes with the process, however it ends.
// The lock file in the folder is locked too, as older builds lock it, and
// holds the note of where the running copy listens for later starts: in a
// folder only the user can enter. A later start asks it there to bring its
// window forward and waits a moment for its answer. Where the folder itself
// cannot be locked (a network file system that locks only files open for
// writing), the lock file alone keeps a second copy off.

#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>

#include <functional>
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

// The lock of a running copy: the data folder and its lock file, open and
// locked, as far as each could be.
struct HeldInstanceLock {
    int folder = -1;      // -1 when the folder could not be locked
    int file = -1;        // -1 when no lock file could be had: nothing is noted
    int folderError = 0;  // why the folder could not be locked (an errno value)
    int fileError = 0;    // why no lock file could be had
    // The folder that was locked, as the system numbers it.
    dev_t device = 0;
    ino_t inode = 0;
    bool IsHeld() const { return folder >= 0 || file >= 0; }
};

enum class InstanceLockResult { kAcquired, kHeldElsewhere, kUnavailable };
// Takes the lock of the player data in a data folder; on kAcquired *lock
// holds it until ReleaseInstanceLock. Whatever stands at the lock file's
// place that is no file (a folder, a link, a pipe) is moved aside and a new
// file made there; a lock file that cannot be had leaves the folder's lock,
// and a folder that cannot be locked for a reason other than another holder
// leaves the lock file's (folderError says why). On kUnavailable (neither
// can be had) errno says why the lock file could not be.
InstanceLockResult AcquireInstanceLock(const TString& dataFolder, HeldInstanceLock* lock);
void ReleaseInstanceLock(HeldInstanceLock* lock);
// Whether the folder at the data folder's path is the one the lock holds
// (not moved, replaced or removed since).
bool HoldsFolderAt(const HeldInstanceLock& lock, const TString& dataFolder);
// The holder of the lock notes in it where it listens ("": nowhere); false
// with errno set when the note could not be written (without a lock file:
// why none could be had).
bool NoteInstanceSocket(const HeldInstanceLock& lock, const TString& socketPath);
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
// and waits at most answerWaitMs for its answer, less when `gone` (asked
// every few milliseconds) says the running copy has gone meanwhile.
ShowRequestResult AskRunningInstanceToShow(const TString& socketPath, int answerWaitMs,
                                           const std::function<bool()>& gone = {});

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
    // Where it listens ("" when it does not).
    const TString& GetPath() const { return mPath; }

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
