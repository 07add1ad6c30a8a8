#pragma once
// One running copy per installation: an exclusive lock on a file named after
// the program's real path. The lock goes with the process, however it ends.

#include "base/TString.h"

// The instance name: the program path lower-cased, without '/', '\' and ':'.
TString MakeInstanceName(const TString& exePath);
// Where the lock file of an instance lives: the user's runtime folder (or
// the temporary folder) + "/" + instance name + "_MUTEX".
TString InstanceLockPath(const TString& instanceName);

enum class InstanceLockResult { kAcquired, kHeldElsewhere, kUnavailable };
// Takes the lock; on kAcquired *fd holds it until ReleaseInstanceLock.
InstanceLockResult AcquireInstanceLock(const TString& path, int* fd);
void ReleaseInstanceLock(int* fd);
