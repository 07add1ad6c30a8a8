/*
 * Wraps a stdio stream that Open creates and the destructor closes; since Open builds no object
 * without a stream, the other methods use mFile untested.
 */
#include "core/SoundFile.h"

#include <sys/stat.h>

namespace {

bool IsRegularFile(const char* path) {
    struct stat st;
    // On Linux fopen can open a directory for reading, so the file type is tested before Open gets
    // that far.
    return path[0] != '\0' && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::unique_ptr<SoundFile> SoundFile::Open(const TString& name) {
    if (!IsRegularFile(name.CStr())) return nullptr;
    FILE* f = fopen(name.CStr(), "rb");
    if (!f) return nullptr;
    return std::unique_ptr<SoundFile>(new SoundFile(f));
}

bool SoundFile::Exists(const TString& name) { return IsRegularFile(name.CStr()); }

SoundFile::~SoundFile() { fclose(mFile); }

size_t SoundFile::Read(void* dst, size_t bytes) { return fread(dst, 1, bytes, mFile); }

bool SoundFile::Seek(int64_t offset, int origin) {
    // An origin other than kCurrent or kEnd counts from the beginning.
    int whence = origin == kCurrent ? SEEK_CUR : origin == kEnd ? SEEK_END : SEEK_SET;
    return fseeko(mFile, static_cast<off_t>(offset), whence) == 0;
}

int64_t SoundFile::Tell() const { return static_cast<int64_t>(ftello(mFile)); }
