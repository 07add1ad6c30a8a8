#pragma once
// Files read by the sound code, by engine path.

#include <cstdint>
#include <cstdio>
#include <memory>

#include "core/TString.h"

class SoundFile {
public:
    // Origins as the engine numbers them.
    enum Origin : int { kCurrent = 0, kBegin = 1, kEnd = 2 };

    // Null when the name does not resolve to a readable file.
    static std::unique_ptr<SoundFile> Open(const TString& name);
    static bool Exists(const TString& name);

    ~SoundFile();
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    size_t Read(void* dst, size_t bytes);
    bool Seek(int64_t offset, int origin);
    int64_t Tell() const;

private:
    explicit SoundFile(FILE* f) : mFile(f) {}
    FILE* mFile;
};
