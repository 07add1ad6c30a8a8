#pragma once
// File handles opened by virtual name: a file on disk, an entry of a mounted
// archive or a block of memory, all behind one handle type.

#include <cstdio>
#include <memory>

#include "base/TString.h"

// Open modes. Modes below kFileWriteBinary read; any value outside 0-5 opens
// a disk file as "rt".
enum TFileMode : int {
    kFileReadBinary = 0,    // "rb"
    kFileReadText = 1,      // "rt": carriage returns are dropped on reading
    kFileWriteBinary = 2,   // "wb"
    kFileWriteText = 3,     // "wt"
    kFileAppendBinary = 4,  // "ab"
    kFileAppendText = 5,    // "at"
};

// The engine's seek origins; note the numbering differs from stdio's.
enum TSeekOrigin : int {
    kSeekCurrent = 0,
    kSeekStart = 1,
    kSeekEnd = 2,
};

// One open file of some kind.
class TFileData {
public:
    virtual ~TFileData() = default;
    virtual bool Open(const TString& name, int mode) = 0;
    virtual void Close() = 0;
    // Steps back over the last byte read.
    virtual void Ungetc() = 0;
    virtual void Seek(long offset, TSeekOrigin origin) = 0;
    virtual int GetSize() = 0;
    virtual int Tell() = 0;
    virtual int Read(void* buffer, int count) = 0;
    virtual int Write(const void* buffer, int count) = 0;
    virtual bool Eof() = 0;
};

// A file on disk through stdio.
class TDiskFileData : public TFileData {
public:
    ~TDiskFileData() override;
    bool Open(const TString& name, int mode) override;
    void Close() override;
    void Ungetc() override;
    void Seek(long offset, TSeekOrigin origin) override;
    int GetSize() override;
    int Tell() override;
    int Read(void* buffer, int count) override;
    int Write(const void* buffer, int count) override;
    bool Eof() override;

private:
    std::FILE* mStream = nullptr;
    int mLastByte = -1;
    bool mDropCr = false;
};

// Read-only bytes already in memory: the position and reading logic that
// memory blocks and archive entries share.
class TInMemoryFileData : public TFileData {
public:
    int GetSize() override { return static_cast<int>(mSize); }
    int Tell() override { return static_cast<int>(mPosition); }
    int Write(const void*, int) override { return 0; }

protected:
    void Clear();
    // Moves the position; one outside the block (before the start counts
    // too) becomes the size and gives false.
    bool MoveTo(long offset, TSeekOrigin origin);
    // Copies from the position, dropping carriage returns in "rt" mode;
    // `*cut` is set when the request ran past the end.
    int ReadBlock(void* buffer, int count, bool* cut);

    int mMode = 0;
    const unsigned char* mData = nullptr;
    unsigned mSize = 0;
    unsigned mPosition = 0;
};

// A read-only block of memory, located as "&address,size".
class TMemoryFile : public TInMemoryFileData {
public:
    bool Open(const TString& location, int mode) override;
    void Close() override { Clear(); }
    void Ungetc() override { Seek(-1, kSeekCurrent); }
    void Seek(long offset, TSeekOrigin origin) override { MoveTo(offset, origin); }
    int Read(void* buffer, int count) override;
    bool Eof() override { return mPosition == mSize; }
};

class TFileMapData;

// A read-only entry of a mounted archive, located as "@archive:offset,size".
// Eof becomes true only after a read asked for bytes past the end.
class TFlatFileMap : public TInMemoryFileData {
public:
    bool Open(const TString& location, int mode) override;
    void Close() override;
    void Ungetc() override;
    void Seek(long offset, TSeekOrigin origin) override;
    int Read(void* buffer, int count) override;
    bool Eof() override { return mPastEnd; }

private:
    bool mPastEnd = true;
    // Keeps the archive's mapping alive while the entry is open.
    std::shared_ptr<TFileMapData> mMapping;
};

// The handle callers hold; owns its data object.
class TFile {
public:
    TFile() = default;
    ~TFile();
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;

    // Closes any open file, resolves the name and opens it.
    bool Open(const TString& name, int mode);
    void Close();
    bool IsOpen() const { return mData != nullptr; }

    int Read(void* buffer, int count);
    int Write(const void* buffer, int count);
    void Seek(long offset, TSeekOrigin origin);
    int Tell();
    int GetSize();
    bool Eof();
    void Ungetc();

    // True when the name resolves for reading.
    static bool Exists(const TString& name);

private:
    TFileData* mData = nullptr;
};

// Heap handles for C-style callers. OpenFile returns null on failure.
TFile* OpenFile(const char* name, int mode);
void CloseFile(TFile* file);
int FileRead(TFile* file, void* buffer, int count);
int FileWrite(TFile* file, const void* buffer, int count);
void FileSeek(TFile* file, long offset, TSeekOrigin origin);
int FileTell(TFile* file);
bool FileEof(TFile* file);
void FileUngetc(TFile* file);
// The next byte as 0-255, or -1 at the end.
int FileGetc(TFile* file);
bool FileIsClosed(TFile* file);
