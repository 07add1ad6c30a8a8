// libFuzzer target: a "KZPK" archive is mounted, then every entry it added
// to the index is opened, read whole, read again after seeks from each
// origin, and stepped back over.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fs/FileIndex.h"
#include "fs/TFile.h"
#include "fs/TFileMap.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzsupport::ScratchFolder() + "/fuzz.kzp";
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    ShutdownFileSystem();
    MountArchive(GetFileIndex(), TString("::") + path.c_str());

    std::vector<TString> names;
    for (const auto& [name, location] : GetFileIndex())
        if (location.CharAt(0) == '@') names.push_back(name);
    char buffer[4096];
    for (const TString& name : names) {
        TFile file;
        if (!file.Open(name, kFileReadBinary)) continue;
        const int entrySize = file.GetSize();
        int total = 0;
        for (int n; (n = file.Read(buffer, sizeof buffer)) > 0;) total += n;
        if (total != entrySize || !file.Eof()) __builtin_trap();
        file.Seek(entrySize / 2, kSeekStart);
        file.Read(buffer, 16);
        file.Seek(-3, kSeekEnd);
        file.Read(buffer, 16);
        file.Seek(-5, kSeekCurrent);
        file.Ungetc();
        file.Read(buffer, 2);
        file.Seek(1 << 30, kSeekCurrent);
        file.Read(buffer, 1);
        file.Close();
        // The text mode drops carriage returns on the way.
        if (file.Open(name, kFileReadText))
            while (file.Read(buffer, sizeof buffer) > 0) {
            }
    }
    ShutdownFileSystem();
    unlink(path.c_str());
    return 0;
}
