// libFuzzer target: "user:prefs.dat" in either form (chunks, or the old XML
// form that begins "<>") is loaded; what the store then saves must load
// again to the same values, which shows as the same file saved once more.
// The second save also keeps the first as the backup.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "fs/TPrefs.h"
#include "support/FuzzSupport.h"

namespace {

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The game's own key, so that seeds written by the game are read whole.
    TPlatform::SetConfig("encryptionkey", "wjqkvmzrKPTF");
    TPlatform::SetConfig("installkey", "/games/spa");
    TFileSystemSetup setup;
    setup.assetsFolder = (fuzzsupport::ScratchFolder() + "/assets").c_str();
    setup.userFolder = fuzzsupport::ScratchFolder().c_str();
    SetFileSystemFolders(setup);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzsupport::ScratchFolder() + "/prefs.dat";
    // Each input alone: no backup or kept copy of an earlier one.
    unlink((path + ".bak").c_str());
    unlink((path + ".bad").c_str());
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    {
        TPrefs first(true);
        first.GetString("name", "", 0);
        first.GetInt("currentuser", -1, -1);
        char buffer[64];
        first.GetBinary("userdata", buffer, sizeof buffer, first.GetUserCount() - 1);
        if (!first.Save()) return 0;
    }
    const std::string saved = ReadWhole(path);
    {
        TPrefs second(true);
        if (second.IsDamaged()) __builtin_trap();  // the store wrote what it cannot read
        if (!second.Save()) return 0;
    }
    if (ReadWhole(path) != saved) __builtin_trap();  // a value changed on the way
    unlink(path.c_str());
    return 0;
}
