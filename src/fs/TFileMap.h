#pragma once
// Flat-file archives ("KZPK"): a table of named entries followed by their
// bytes, mapped read-only whole. Entries are read straight out of the view.
//
// Layout (little-endian): "KZPK", u32 count, then per entry
// { u8 name length, name bytes, u32 offset, u32 size }.

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "base/TString.h"

// One read-only mapping of a whole file.
class TFileMapData {
public:
    TFileMapData() = default;
    ~TFileMapData();
    TFileMapData(const TFileMapData&) = delete;
    TFileMapData& operator=(const TFileMapData&) = delete;

    // A native path, optionally with a leading "::".
    bool Open(const TString& path);
    void Close();
    const unsigned char* GetView() const { return mView; }
    size_t GetSize() const { return mSize; }

private:
    int mFd = -1;
    const unsigned char* mView = nullptr;
    size_t mSize = 0;
};

// An archive table element; copies share the mapping.
class TFileMapHandler {
public:
    virtual ~TFileMapHandler() = default;
    bool Open(const TString& path);
    void Close();
    const unsigned char* GetView() const { return data ? data->GetView() : nullptr; }

    std::shared_ptr<TFileMapData> data;
    TString path;  // the name it was mounted by
};

// Archive numbers are positions in this table; entries are never removed
// while the index refers to them.
std::vector<TFileMapHandler>& GetArchiveTable();
void ClearArchiveTable();

// Mounts one archive by virtual name ("::folder/x.kzp") into the index.
// Entries cut short or reaching past the end of the file are logged and left
// out; the valid ones are mounted.
void MountArchive(std::map<TString, TString>& index, const TString& name);
