/*
 * Linker wrapping routes write, fsync and rename to the __wrap_ functions below, which consult the
 * process-wide fault state and otherwise pass the call on to the __real_ ones.
 */
#include "support/WriteFaults.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

int gKillAt = -1;
int gCalls = 0;
int gWritesFailWith = 0;
std::string gRenameOntoFails;

// Counts only while a kill is armed, and a negative gKillAt disarms it. With gKillAt 2, calls 0
// and 1 pass and the third one returns true.
bool KillNow() { return gKillAt >= 0 && gCalls++ == gKillAt; }

}  // namespace

namespace writefaults {

WritesFail::WritesFail(int error) { gWritesFailWith = error; }
WritesFail::~WritesFail() { gWritesFailWith = 0; }

void FailNextRenameOnto(const std::string& path) { gRenameOntoFails = path; }

void KillAtCall(int at) {
    gCalls = 0;
    gKillAt = at;
}

}  // namespace writefaults

extern "C" {
ssize_t __real_write(int fd, const void* data, size_t size);
int __real_fsync(int fd);
int __real_rename(const char* from, const char* to);

ssize_t __wrap_write(int fd, const void* data, size_t size) {
    // Checked before KillNow, so a write failed on purpose takes no number in the count.
    if (gWritesFailWith) {
        errno = gWritesFailWith;
        return -1;
    }
    if (KillNow()) {
        __real_write(fd, data, size / 2);
        raise(SIGKILL);
    }
    return __real_write(fd, data, size);
}
int __wrap_fsync(int fd) {
    if (KillNow()) raise(SIGKILL);
    return __real_fsync(fd);
}
int __wrap_rename(const char* from, const char* to) {
    if (!gRenameOntoFails.empty() && gRenameOntoFails == to) {
        gRenameOntoFails.clear();
        errno = EIO;
        return -1;
    }
    if (KillNow()) raise(SIGKILL);
    return __real_rename(from, to);
}
}
