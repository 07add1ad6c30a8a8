/*
 * Maps archive files into memory and adds their entries to the file index. MountArchive reads an
 * archive's table through TFile, writes a location string "@number:offset,size" for each usable
 * entry, then maps the whole file and stores its handler in the table. TFlatFileMap::Open later
 * finds the mapping there by number. The number is the handler's position in the table, so
 * mounting the same name again reuses its slot.
 */
#include "fs/TFileMap.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "base/DebugLog.h"
#include "fs/TFile.h"

namespace {

std::vector<TFileMapHandler>& Table() {
    static std::vector<TFileMapHandler> table;
    return table;
}

uint32_t LittleEndian32(const unsigned char* b) {
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
}

}  // namespace

// ---- TFileMapData ----

TFileMapData::~TFileMapData() { Close(); }

bool TFileMapData::Open(const TString& path) {
    Close();
    const char* native = path.CStr();
    if (strncmp(native, "::", 2) == 0) native += 2;
    mFd = open(native, O_RDONLY | O_CLOEXEC);
    if (mFd < 0) return false;
    struct stat st;
    // mmap refuses a length of zero, so an empty file is turned away here.
    if (fstat(mFd, &st) != 0 || st.st_size <= 0) {
        Close();
        return false;
    }
    void* view = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, mFd, 0);
    if (view == MAP_FAILED) {
        Close();
        return false;
    }
    mView = static_cast<const unsigned char*>(view);
    mSize = static_cast<size_t>(st.st_size);
    return true;
}

void TFileMapData::Close() {
    if (mView) munmap(const_cast<unsigned char*>(mView), mSize);
    mView = nullptr;
    mSize = 0;
    if (mFd >= 0) close(mFd);
    mFd = -1;
}

// ---- TFileMapHandler ----

bool TFileMapHandler::Open(const TString& archivePath) {
    path = archivePath;
    // An existing mapping object is reopened in place, which changes the view for every handler
    // sharing it; MountArchive therefore starts from a fresh one.
    if (!data) data = std::make_shared<TFileMapData>();
    return data->Open(archivePath);
}

void TFileMapHandler::Close() {
    if (data) data->Close();
}

std::vector<TFileMapHandler>& GetArchiveTable() { return Table(); }

// Open entries keep their own reference to the mapping, so this only drops
// the table's.
void ClearArchiveTable() { Table().clear(); }

void MountArchive(std::map<TString, TString>& index, const TString& name) {
    auto& table = Table();
    int number = static_cast<int>(table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].path == name) {
            number = static_cast<int>(i);
            // A fresh mapping object: entries still open keep the old one.
            table[i].data.reset();
            break;
        }
    }

    TFile file;
    if (!file.Open(name, kFileReadBinary)) return;
    unsigned char magic[4] = {'X', 'X', 'X', 'X'};
    if (file.Read(magic, 4) != 4 || memcmp(magic, "KZPK", 4) != 0) return;
    unsigned char word[4];
    if (file.Read(word, 4) != 4) {
        DebugLog("Flat file %s: table cut short", name.CStr());
        return;
    }
    const int32_t count = static_cast<int32_t>(LittleEndian32(word));
    const uint64_t fileSize = static_cast<uint64_t>(file.GetSize());

    char entryName[256];
    for (int32_t i = 0; i < count; ++i) {
        unsigned char length = 0;
        unsigned char fields[8];
        // After a short read the start of the next entry is unknown, so the loop ends. An entry
        // that is merely out of range has been read whole and can be passed over.
        if (file.Read(&length, 1) != 1 || file.Read(entryName, length) != length || file.Read(fields, 8) != 8) {
            DebugLog("Flat file %s: table cut short after %d of %d entries", name.CStr(), i, count);
            break;
        }
        entryName[length] = '\0';
        const uint64_t offset = LittleEndian32(fields);
        const uint64_t size = LittleEndian32(fields + 4);
        // Both values come from 32 bits, so their 64-bit sum cannot wrap.
        if (offset + size > fileSize) {
            DebugLog("Flat file %s: entry %s lies past the end of the file, skipped", name.CStr(), entryName);
            continue;
        }
        TString key(entryName);
        key.ToLower();
        // Offset 4096 and size 200 in archive 0 give "@0:4096,200". A key already in the index is
        // overwritten, so the archive mounted last wins.
        index[key] = TString::Format("@%d:%ld,%ld", number, static_cast<long>(offset), static_cast<long>(size));
    }

    TFileMapHandler handler;
    if (!handler.Open(name)) DebugLog("Failed to open flat file %s", name.CStr());
    // The slot is filled even when mapping failed, because index entries may already carry its
    // number; opening one then fails with a log line.
    if (number == static_cast<int>(table.size()))
        table.push_back(handler);
    else
        table[static_cast<size_t>(number)] = handler;
}
