/*
 * Keeps one process-wide guard pointer, null until set and never deleted here.
 */
#include "fs/UserFolderGuard.h"

namespace {
TUserFolderGuard* gGuard = nullptr;
}  // namespace

void SetUserFolderGuard(TUserFolderGuard* guard) { gGuard = guard; }

TUserFolderGuard* GetUserFolderGuard() { return gGuard; }
