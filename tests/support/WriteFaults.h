#pragma once
// Test programs that link WriteFaults.cpp are built with write, fsync and
// rename wrapped (see the area's CMakeLists.txt): a test makes the engine's
// calls to them fail, or kills the process at one of them.

#include <string>

namespace writefaults {

// While alive, every write fails with the error, as on a full disk.
class WritesFail {
public:
    explicit WritesFail(int error);
    ~WritesFail();
    WritesFail(const WritesFail&) = delete;
    WritesFail& operator=(const WritesFail&) = delete;
};

// The next rename onto the path fails, once, as on a disk that fails it.
void FailNextRenameOnto(const std::string& path);

// From now on the call numbered `at` among writes, flushes and renames
// (counted from 0) kills the process; a write first writes half its bytes,
// as a process killed in the middle of one may leave.
void KillAtCall(int at);

}  // namespace writefaults
