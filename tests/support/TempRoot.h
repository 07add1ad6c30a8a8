#pragma once
// The temporary folder tests make their own folders in, as a host sets it,
// chosen as the game chooses the one it makes its own folders in.

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/TempFolder.h"

namespace testsupport {

// $TMPDIR when the game would take it (see UsableTempFolder) and we may make
// folders in it, where `room` more characters after it leave a path a
// socket's address can hold (0: no socket below it); else /tmp, as the game
// itself falls back.
inline std::string TempRootWithRoom(size_t room) {
    const char* variable = std::getenv("TMPDIR");
    const TString root = UsableTempFolder(variable ? variable : "", room);
    if (root.IsEmpty() || access(root.CStr(), W_OK | X_OK) != 0) return "/tmp";
    return root.CStr();
}

inline std::string TempRoot() { return TempRootWithRoom(0); }

// Makes a folder of its own under the temporary root: name + "XXXXXX"
// filled in; "" when it cannot. `room` as above, after the folder's path.
inline std::string MakeTempFolder(const std::string& name, size_t room = 0) {
    const size_t length = 1 + name.size() + 6;
    std::string pattern = (room ? TempRootWithRoom(length + room) : TempRoot()) + "/" + name + "XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

}  // namespace testsupport
