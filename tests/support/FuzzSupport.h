#pragma once
// Shared by the fuzz targets: an input entered in the file system under a
// virtual name for the length of one run, and a private scratch folder.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fs/FileIndex.h"
#include "support/TempRoot.h"

namespace fuzzsupport {

class MemoryFileScope {
public:
    MemoryFileScope(const char* name, const uint8_t* data, size_t size) : mName(name) {
        static const uint8_t kNothing = 0;
        RegisterMemoryFile(mName, size ? data : &kNothing, static_cast<unsigned>(size));
    }
    ~MemoryFileScope() { RegisterMemoryFile(mName, nullptr, 0); }
    MemoryFileScope(const MemoryFileScope&) = delete;
    MemoryFileScope& operator=(const MemoryFileScope&) = delete;

private:
    TString mName;
};

// A folder of this process's own under the temporary folder, made on first
// use and removed with everything in it when the process ends.
inline const std::string& ScratchFolder() {
    struct Folder {
        std::string path;
        Folder() {
            path = testsupport::MakeTempFolder("qvrfuzz.");
        }
        ~Folder() {
            std::error_code ignored;
            if (!path.empty()) std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

}  // namespace fuzzsupport
