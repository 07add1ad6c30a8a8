/*
 * Resolves a candidate folder to its real path, giving an empty string as soon as one test fails.
 */
#include "base/TempFolder.h"

#include <sys/stat.h>
#include <sys/un.h>

#include <climits>
#include <cstdlib>
#include <cstring>

TString UsableTempFolder(const TString& folder, size_t room) {
    char real[PATH_MAX];
    struct stat st;
    if (folder.IsEmpty() || folder.CharAt(0) != '/' || !realpath(folder.CStr(), real) || strcmp(real, "/") == 0 ||
        stat(real, &st) != 0 || !S_ISDIR(st.st_mode))
        return TString();
    // The >= keeps a byte for the terminator: with a 108-byte sun_path, 100 + 7 passes and 100 + 8
    // is refused.
    if (room && strlen(real) + room >= sizeof(sockaddr_un::sun_path)) return TString();
    return TString(real);
}
