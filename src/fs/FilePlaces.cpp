/*
 * Moves, clears and creates files beside a player's saves without following links: entries are
 * examined with lstat, so a link counts as itself and not as its target. MoveAside picks a
 * kept-copy name, clears an entry of the wrong kind from it, renames and then flushes the folder.
 * MoveAside and CreateOwnFile report failure as an empty path or -1, with errno from the failing
 * call.
 */
#include "fs/FilePlaces.h"

#include <dirent.h>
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
    // Another error, such as a folder that may not be searched, counts as taken.
    return lstat(path.CStr(), &st) != 0 && errno == ENOENT;
}

bool IsFolder(const TString& path) {
    struct stat st;
    return lstat(path.CStr(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder (no link to one) with an entry in it, or one that cannot be
// looked into.
bool HoldsSomething(const TString& path) {
    if (!IsFolder(path)) return false;
    DIR* folder = opendir(path.CStr());
    if (!folder) return true;
    bool found = false;
    while (const dirent* entry = readdir(folder))
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) {
            found = true;
            break;
        }
    closedir(folder);
    return found;
}

}  // namespace

TString KeptCopyName(const TString& path, int n) {
    return n == 1 ? path + ".bad" : TString::Format("%s.bad.%d", path.CStr(), n);
}

TString LatestKeptCopyName(const TString& path) {
    int n = kMaxKeptCopies;
    while (HoldsSomething(KeptCopyName(path, n))) ++n;
    return KeptCopyName(path, n);
}

TString MoveAside(const TString& path) {
    struct stat st;
    if (lstat(path.CStr(), &st) != 0) return TString();
    // With ".bad" and ".bad.2" taken the search stops at 3; n reaches 100 only when the first 99
    // names are taken.
    int n = 1;
    while (n < kMaxKeptCopies && !IsFree(KeptCopyName(path, n))) ++n;
    const TString kept = n < kMaxKeptCopies ? KeptCopyName(path, n) : LatestKeptCopyName(path);
    if (n == kMaxKeptCopies) ClearForKind(kept, S_ISDIR(st.st_mode));
    if (rename(path.CStr(), kept.CStr()) != 0) return TString();
    SyncFolderOf(path);
    return kept;
}

int CreateOwnFile(const TString& path, mode_t mode) {
    struct stat st;
    if (lstat(path.CStr(), &st) == 0 && (S_ISDIR(st.st_mode) ? rmdir(path.CStr()) : unlink(path.CStr())) != 0)
        return -1;
    // O_EXCL makes this fail if an entry has appeared again since the removal.
    return open(path.CStr(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

// "/a/b.sav" flushes "/a", "/b.sav" flushes "/" and "b.sav" flushes the working folder. A folder
// that cannot be opened is passed over.
void SyncFolderOf(const TString& path) {
    const char* slash = strrchr(path.CStr(), '/');
    const TString folder = slash && slash != path.CStr() ? TString(path.CStr(), static_cast<int>(slash - path.CStr()))
                                                         : TString(slash ? "/" : ".");
    const int fd = open(folder.CStr(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}
