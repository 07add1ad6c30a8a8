#pragma once
// Whole files read for tests, a temporary folder tree for file-system
// tests, and an archive writer that is independent of the packing tool.

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/DebugLog.h"
#include "fs/FileIndex.h"
#include "support/TempRoot.h"

namespace vfstest {

// The whole of a file; empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A file of the shipped assets, by its name under assets/.
inline std::string AssetText(const std::string& name) { return ReadFile(std::string(QVR_ASSETS_DIR) + "/" + name); }

// A folder of its own under the temporary root; `socketRoom`: the length
// of the longest path below it that must fit a socket's address.
class TempFolder {
public:
    explicit TempFolder(size_t socketRoom = 0) : path_(testsupport::MakeTempFolder("qvr_vfs_", socketRoom)) {}
    ~TempFolder() {
        if (!path_.empty())
            nftw(path_.c_str(), [](const char* p, const struct stat*, int, FTW*) { return remove(p); }, 16,
                 FTW_DEPTH | FTW_PHYS);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

    // Writes a file below the folder, creating its parent folders.
    void Write(const std::string& rel, const std::string& bytes) const {
        const std::string full = *this / rel;
        for (size_t slash = full.find('/', 1); slash != std::string::npos; slash = full.find('/', slash + 1))
            mkdir(full.substr(0, slash).c_str(), 0755);
        FILE* f = fopen(full.c_str(), "wb");
        if (!f) return;
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    void MakeFolder(const std::string& rel) const { Write(rel + "/.keep", ""); remove((*this / rel + "/.keep").c_str()); }
    std::string Read(const std::string& rel) const { return ReadFile(*this / rel); }

private:
    std::string path_;
};

// Sends the engine log to a temporary folder for the life of the object.
class LogCapture {
public:
    LogCapture() { InitLog(folder_.Path().c_str()); }
    ~LogCapture() { InitLog(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::string Text() const { return folder_.Read("logfile.txt"); }
    bool Contains(const std::string& part) const { return Text().find(part) != std::string::npos; }

private:
    TempFolder folder_;
};

// The engine's folders below a temporary folder: "assets" and "user", with
// the folder itself holding the exclusion lists.
inline TFileSystemSetup FolderSetup(const TempFolder& tmp) {
    TFileSystemSetup setup;
    setup.assetsFolder = (tmp / "assets").c_str();
    setup.userFolder = (tmp / "user").c_str();
    setup.exclusionFolder = tmp.Path().c_str();
    return setup;
}

inline void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

struct ArchiveEntry {
    std::string name;
    std::string bytes;
};

// A well-formed archive: table first, then the data in entry order.
inline std::string MakeArchive(const std::vector<ArchiveEntry>& entries) {
    size_t tableSize = 8;
    for (const auto& e : entries) tableSize += 1 + e.name.size() + 8;
    std::string out = "KZPK";
    PutU32(out, static_cast<uint32_t>(entries.size()));
    uint32_t offset = static_cast<uint32_t>(tableSize);
    for (const auto& e : entries) {
        out.push_back(static_cast<char>(e.name.size()));
        out += e.name;
        PutU32(out, offset);
        PutU32(out, static_cast<uint32_t>(e.bytes.size()));
        offset += static_cast<uint32_t>(e.bytes.size());
    }
    for (const auto& e : entries) out += e.bytes;
    return out;
}

}  // namespace vfstest
