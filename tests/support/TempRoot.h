#pragma once
// The temporary folder tests make their own folders in, as a host sets it.

#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace testsupport {

// $TMPDIR when it names an absolute folder other than the root that we may
// make folders in; else /tmp.
inline std::string TempRoot() {
    const char* variable = std::getenv("TMPDIR");
    std::string root = variable && variable[0] == '/' ? variable : "";
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    if (root.size() <= 1 || access(root.c_str(), W_OK | X_OK) != 0) return "/tmp";
    return root;
}

// The same where `room` more characters after it leave a path a socket's
// address can hold; else /tmp, as the game itself falls back.
inline std::string TempRootWithRoom(size_t room) {
    const std::string root = TempRoot();
    return root.size() + room < sizeof(sockaddr_un::sun_path) ? root : "/tmp";
}

// Makes a folder of its own under the temporary root: name + "XXXXXX"
// filled in; "" when it cannot. `room` as above, after the folder's path.
inline std::string MakeTempFolder(const std::string& name, size_t room = 0) {
    const size_t length = 1 + name.size() + 6;
    std::string pattern = (room ? TempRootWithRoom(length + room) : TempRoot()) + "/" + name + "XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

}  // namespace testsupport
