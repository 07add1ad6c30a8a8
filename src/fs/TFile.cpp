/*
 * Opens files by virtual name and reads or writes them through one handle, whatever holds the
 * bytes. TFile::Open resolves the name to a location string whose first character picks the data
 * object: '@' an archive entry, '&' a memory block, otherwise a file on disk. The handle owns that
 * object and forwards calls to it. The two in-memory kinds share their position and copying code
 * and take no writes. A closed handle, or a null one in the C-style functions, answers with fixed
 * values.
 */
#include "fs/TFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/DebugLog.h"
#include "fs/FileIndex.h"
#include "fs/TFileMap.h"

namespace {

// POSIX stdio treats text and binary alike, so Read drops the carriage returns itself.
const char* ModeText(int mode) {
    static const char* const kModes[] = {"rb", "r", "wb", "w", "ab", "a"};
    return (mode >= 0 && mode <= 5) ? kModes[mode] : "r";
}

bool IsTextRead(int mode) { return mode == kFileReadText || mode < 0 || mode > 5; }

// Parses an unsigned decimal number at p; the end pointer is stored in *end.
// False when no digit is there.
bool ParseUnsigned(const char* p, unsigned long long* value, const char** end) {
    // strtoull would also accept leading spaces and a sign, so a digit is required first. It
    // leaves errno alone on success, hence the reset before the call.
    if (*p < '0' || *p > '9') return false;
    char* e = nullptr;
    errno = 0;
    *value = strtoull(p, &e, 10);
    if (errno == ERANGE) return false;
    *end = e;
    return true;
}

// Copies up to `count` bytes from src, dropping carriage returns; `*consumed`
// gets the number of source bytes used. Returns the bytes stored.
int CopyDroppingCr(unsigned char* dst, const unsigned char* src, unsigned available, int count, unsigned* consumed) {
    // dst may be src itself: stored never gets ahead of i, so no unread byte is overwritten. From
    // "a\r\nb" with count 3 it stores a, newline and b and consumes 4. A carriage return right
    // after the last byte stored is left for the next call.
    int stored = 0;
    unsigned i = 0;
    while (stored < count && i < available) {
        const unsigned char c = src[i++];
        if (c != 13) dst[stored++] = c;
    }
    *consumed = i;
    return stored;
}

bool AccessReadWrite(const char* path) { return access(path, R_OK | W_OK) == 0; }

// Creates every missing folder on the way to a file about to be written.
void CreateParentFolders(const TString& path) {
    const char* s = path.CStr();
    const char* slash = strchr(s, '/');
    while (slash) {
        // For "/a/b/c.txt" the prefixes are an empty one, skipped, then "/a" and "/a/b"; the
        // file's own name is left out. A failed mkdir is ignored, as the fopen that follows
        // decides the outcome.
        TString prefix(s, static_cast<int>(slash - s));
        if (!prefix.IsEmpty() && !AccessReadWrite(prefix.CStr())) mkdir(prefix.CStr(), 0755);
        slash = strchr(slash + 1, '/');
    }
}

}  // namespace

// ---- TDiskFileData ----

TDiskFileData::~TDiskFileData() { Close(); }

bool TDiskFileData::Open(const TString& name, int mode) {
    Close();
    if (name.IsEmpty()) return false;
    mStream = fopen(name.CStr(), ModeText(mode));
    mDropCr = IsTextRead(mode);
    return mStream != nullptr;
}

void TDiskFileData::Close() {
    if (mStream) fclose(mStream);
    mStream = nullptr;
    mLastByte = -1;
}

void TDiskFileData::Ungetc() {
    // The byte is forgotten once pushed back, so a second call without a read between does
    // nothing.
    if (mStream && mLastByte >= 0) ungetc(mLastByte, mStream);
    mLastByte = -1;
}

void TDiskFileData::Seek(long offset, TSeekOrigin origin) {
    if (!mStream) return;
    const int whence = origin == kSeekCurrent ? SEEK_CUR : origin == kSeekEnd ? SEEK_END : SEEK_SET;
    fseek(mStream, offset, whence);
}

int TDiskFileData::GetSize() {
    if (!mStream) return 0;
    const long here = ftell(mStream);
    fseek(mStream, 0, SEEK_END);
    const long size = ftell(mStream);
    fseek(mStream, here, SEEK_SET);
    return static_cast<int>(size);
}

int TDiskFileData::Tell() { return mStream ? static_cast<int>(ftell(mStream)) : 0; }

int TDiskFileData::Read(void* buffer, int count) {
    if (!mStream || !buffer || count <= 0) return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    int stored = 0;
    if (!mDropCr) {
        stored = static_cast<int>(fread(out, 1, static_cast<size_t>(count), mStream));
    } else {
        // Read in place and squeeze out the carriage returns until the
        // request is filled or the stream ends.
        while (stored < count) {
            // Each pass asks only for what is still lacking, so everything read fits and `used`
            // can be ignored. Reading 4 from "a\r\nbc" gets 4 bytes and keeps 3, then gets c. Zero
            // bytes, at the end or on an error, leave a short result.
            const size_t got = fread(out + stored, 1, static_cast<size_t>(count - stored), mStream);
            if (got == 0) break;
            unsigned used = 0;
            stored += CopyDroppingCr(out + stored, out + stored, static_cast<unsigned>(got), count - stored, &used);
        }
    }
    if (stored > 0) mLastByte = out[stored - 1];
    return stored;
}

int TDiskFileData::Write(const void* buffer, int count) {
    if (!mStream || !buffer || count <= 0) return 0;
    return static_cast<int>(fwrite(buffer, 1, static_cast<size_t>(count), mStream));
}

bool TDiskFileData::Eof() { return !mStream || feof(mStream) != 0; }

// ---- TInMemoryFileData ----

void TInMemoryFileData::Clear() {
    mData = nullptr;
    mSize = 0;
    mPosition = 0;
}

bool TInMemoryFileData::MoveTo(long offset, TSeekOrigin origin) {
    unsigned p = mPosition;
    switch (origin) {
        case kSeekCurrent: p = mPosition + static_cast<unsigned>(offset); break;
        case kSeekStart: p = static_cast<unsigned>(offset); break;
        case kSeekEnd: p = mSize + static_cast<unsigned>(offset); break;
        default: break;
    }
    // Unsigned arithmetic wraps below zero, so one test covers both sides: offset -5 from position
    // 2 gives 4294967293. ReadBlock relies on mPosition never exceeding mSize when it subtracts
    // them.
    if (p > mSize) {
        mPosition = mSize;
        return false;
    }
    mPosition = p;
    return true;
}

int TInMemoryFileData::ReadBlock(void* buffer, int count, bool* cut) {
    if (!mData || !buffer || count <= 0) return 0;
    unsigned n = static_cast<unsigned>(count);
    if (n > mSize - mPosition) {
        if (cut) *cut = true;
        n = mSize - mPosition;
    }
    auto* out = static_cast<unsigned char*>(buffer);
    if (mMode == kFileReadText) {
        unsigned used = 0;
        // n limits the bytes stored, not those examined, so later bytes make up for dropped
        // carriage returns. The position moves by the bytes consumed, which can be more than the
        // count returned.
        const int stored = CopyDroppingCr(out, mData + mPosition, mSize - mPosition, static_cast<int>(n), &used);
        mPosition += used;
        return stored;
    }
    memcpy(out, mData + mPosition, n);
    mPosition += n;
    return static_cast<int>(n);
}

// ---- TMemoryFile ----

bool TMemoryFile::Open(const TString& location, int mode) {
    Close();
    mMode = mode;
    if (mode >= kFileWriteBinary) return false;
    const char* p = location.CStr();
    if (*p != '&') return false;
    unsigned long long address = 0, size = 0;
    const char* end = nullptr;
    // "&4096,16" means 16 bytes at decimal address 4096. They are not copied, so their owner must
    // keep them valid while the file is open.
    if (!ParseUnsigned(p + 1, &address, &end) || address == 0) return false;
    if (*end != ',' || !ParseUnsigned(end + 1, &size, &end) || size > 0xFFFFFFFFull) return false;
    mData = reinterpret_cast<const unsigned char*>(static_cast<uintptr_t>(address));
    mSize = static_cast<unsigned>(size);
    mPosition = 0;
    return true;
}

int TMemoryFile::Read(void* buffer, int count) { return ReadBlock(buffer, count, nullptr); }

// ---- TFlatFileMap ----

bool TFlatFileMap::Open(const TString& location, int mode) {
    Close();
    const char* p = location.CStr();
    if (*p != '@') return false;
    unsigned long long number = 0, offset = 0, size = 0;
    const char* end = nullptr;
    if (!ParseUnsigned(p + 1, &number, &end)) return false;
    auto& table = GetArchiveTable();
    if (number >= table.size()) return false;
    const TFileMapHandler& archive = table[number];
    if (!archive.GetView()) {
        DebugLog("error reading %s from flat file", location.CStr());
        return false;
    }
    // "@2:100,50" means bytes 100 to 149 of archive 2. The bounds test below compares the size
    // with what remains after the offset, because adding two huge numbers could wrap.
    if (*end != ':' || !ParseUnsigned(end + 1, &offset, &end)) return false;
    if (*end != ',' || !ParseUnsigned(end + 1, &size, &end)) return false;
    // Never hand out bytes beyond the mapping, whatever the location says.
    if (offset > archive.data->GetSize() || size > archive.data->GetSize() - offset || size > 0xFFFFFFFFull) {
        DebugLog("error reading %s from flat file", location.CStr());
        return false;
    }
    mMapping = archive.data;
    mMode = mode;
    mData = archive.GetView() + offset;
    mSize = static_cast<unsigned>(size);
    mPosition = 0;
    // Even an empty entry starts as not ended; the first read of a byte or more sets the flag.
    mPastEnd = false;
    return true;
}

void TFlatFileMap::Close() {
    // mData is dropped before the mapping it points into is released. The flag makes a closed
    // entry report its end.
    Clear();
    mPastEnd = true;
    mMapping.reset();
}

void TFlatFileMap::Ungetc() {
    Seek(-1, kSeekCurrent);
    mPastEnd = false;
}

void TFlatFileMap::Seek(long offset, TSeekOrigin origin) {
    if (MoveTo(offset, origin)) mPastEnd = false;
}

int TFlatFileMap::Read(void* buffer, int count) {
    bool cut = false;
    const int stored = ReadBlock(buffer, count, &cut);
    if (cut) mPastEnd = true;
    return stored;
}

// ---- TFile ----

TFile::~TFile() { Close(); }

bool TFile::Open(const TString& name, int mode) {
    Close();
    const bool forReading = mode < kFileWriteBinary;
    const TString location = ResolvePath(name, forReading);
    if (location.IsEmpty()) return false;
    const char first = location.CharAt(0);
    if (first == '@' || first == '&') {
        TFileData* data = first == '@' ? static_cast<TFileData*>(new TFlatFileMap) : new TMemoryFile;
        // mData is set only once the data object has opened, so after a failure the handle stays
        // closed.
        if (!data->Open(location, mode)) {
            delete data;
            return false;
        }
        mData = data;
        return true;
    }
    // A mode above 5 does not count as reading here, yet ModeText opens it as "r", so no folders
    // are made for it.
    if (!forReading && mode <= kFileAppendText) CreateParentFolders(location);
    auto* disk = new TDiskFileData;
    if (!disk->Open(location, mode)) {
        delete disk;
        return false;
    }
    mData = disk;
    return true;
}

void TFile::Close() {
    delete mData;
    mData = nullptr;
}

int TFile::Read(void* buffer, int count) { return mData ? mData->Read(buffer, count) : 0; }
int TFile::Write(const void* buffer, int count) { return mData ? mData->Write(buffer, count) : 0; }
void TFile::Seek(long offset, TSeekOrigin origin) {
    if (mData) mData->Seek(offset, origin);
}
int TFile::Tell() { return mData ? mData->Tell() : -1; }
int TFile::GetSize() { return mData ? mData->GetSize() : 0; }
bool TFile::Eof() { return mData ? mData->Eof() : true; }
void TFile::Ungetc() {
    if (mData) mData->Ungetc();
}

bool TFile::Exists(const TString& name) { return !ResolvePath(name, true).IsEmpty(); }

// ---- heap handles ----

TFile* OpenFile(const char* name, int mode) {
    // The caller owns the result and gives it back through CloseFile.
    auto* file = new TFile;
    if (!file->Open(TString(name), mode)) {
        delete file;
        return nullptr;
    }
    return file;
}

void CloseFile(TFile* file) { delete file; }
int FileRead(TFile* file, void* buffer, int count) { return file ? file->Read(buffer, count) : 0; }
int FileWrite(TFile* file, const void* buffer, int count) { return file ? file->Write(buffer, count) : 0; }
void FileSeek(TFile* file, long offset, TSeekOrigin origin) {
    if (file) file->Seek(offset, origin);
}
int FileTell(TFile* file) { return file ? file->Tell() : -1; }
bool FileEof(TFile* file) { return file ? file->Eof() : true; }
void FileUngetc(TFile* file) {
    if (file) file->Ungetc();
}

int FileGetc(TFile* file) {
    if (!file || file->Eof()) return -1;
    unsigned char c = 0;
    // On disk Eof turns true only after a read has hit the end, so the call after the last byte
    // passes the test above and is caught by the count here.
    return file->Read(&c, 1) == 1 ? c : -1;
}

bool FileIsClosed(TFile* file) { return !file || !file->IsOpen(); }
