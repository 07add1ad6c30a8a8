#include "fs/FilePlaces.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

void ClearForKind(const TString& path, bool folderComing) {
    struct stat st;
    if (lstat(path.CStr(), &st) != 0 || S_ISDIR(st.st_mode) == folderComing) return;
    if (S_ISDIR(st.st_mode))
        rmdir(path.CStr());
    else
        unlink(path.CStr());
}

namespace {

bool IsFree(const TString& path) {
    struct stat st;
    return lstat(path.CStr(), &st) != 0 && errno == ENOENT;
}

}  // namespace

TString KeptCopyName(const TString& path, int n) {
    return n == 1 ? path + ".bad" : TString::Format("%s.bad.%d", path.CStr(), n);
}

TString MoveAside(const TString& path) {
    struct stat st;
    if (lstat(path.CStr(), &st) != 0) return TString();
    int n = 1;
    while (n < kMaxKeptCopies && !IsFree(KeptCopyName(path, n))) ++n;
    const TString kept = KeptCopyName(path, n);
    if (n == kMaxKeptCopies) ClearForKind(kept, S_ISDIR(st.st_mode));
    if (rename(path.CStr(), kept.CStr()) != 0) return TString();
    SyncFolderOf(path);
    return kept;
}

int CreateOwnFile(const TString& path, mode_t mode) {
    struct stat st;
    if (lstat(path.CStr(), &st) == 0 && (S_ISDIR(st.st_mode) ? rmdir(path.CStr()) : unlink(path.CStr())) != 0)
        return -1;
    return open(path.CStr(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

void SyncFolderOf(const TString& path) {
    const char* slash = strrchr(path.CStr(), '/');
    const TString folder = slash && slash != path.CStr() ? TString(path.CStr(), static_cast<int>(slash - path.CStr()))
                                                         : TString(slash ? "/" : ".");
    const int fd = open(folder.CStr(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}
