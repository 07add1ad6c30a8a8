#pragma once
// Byte streams the image codecs and the mesh reader work over, so pictures
// can come from files, archives or memory alike.

#include <cstddef>
#include <cstdint>
#include <vector>

class CodecStream {
public:
    // Seek origins, as the engine's file functions number them.
    enum : int { kFromCurrent = 0, kFromStart = 1, kFromEnd = 2 };

    virtual ~CodecStream() = default;
    // Bytes actually read or written; 0 at the end or on failure.
    virtual size_t Read(void* buffer, size_t count) = 0;
    virtual size_t Write(const void* buffer, size_t count) = 0;
    // False when the position would leave the stream.
    virtual bool Seek(int64_t offset, int origin) = 0;
    virtual int64_t Tell() const = 0;
    // Total length in bytes, -1 when unknown.
    virtual int64_t GetSize() const = 0;
    virtual bool Flush() { return true; }

    // How messages name where the bytes come from: a file name, or
    // "(memory)". The text must outlive the stream.
    const char* GetName() const { return mName; }
    void SetName(const char* name) { mName = name && *name ? name : "(memory)"; }

private:
    const char* mName = "(memory)";
};

// Reads a block of memory the caller keeps alive.
class MemoryReadStream final : public CodecStream {
public:
    MemoryReadStream(const void* data, size_t size)
        : mData(static_cast<const uint8_t*>(data)), mSize(size) {}
    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void*, size_t) override { return 0; }
    bool Seek(int64_t offset, int origin) override;
    int64_t Tell() const override { return static_cast<int64_t>(mPos); }
    int64_t GetSize() const override { return static_cast<int64_t>(mSize); }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};

// Collects written bytes; an optional capacity makes writes past it come up
// short, as on a full disk.
class MemoryWriteStream final : public CodecStream {
public:
    explicit MemoryWriteStream(size_t capacity = SIZE_MAX) : mCapacity(capacity) {}
    size_t Read(void*, size_t) override { return 0; }
    size_t Write(const void* buffer, size_t count) override;
    bool Seek(int64_t offset, int origin) override;
    int64_t Tell() const override { return static_cast<int64_t>(mPos); }
    int64_t GetSize() const override { return static_cast<int64_t>(mBytes.size()); }
    const std::vector<uint8_t>& Bytes() const { return mBytes; }

private:
    std::vector<uint8_t> mBytes;
    size_t mCapacity;
    size_t mPos = 0;
};

class TFile;

// An open engine file as a codec stream; the caller keeps the file open.
class FileCodecStream final : public CodecStream {
public:
    explicit FileCodecStream(TFile& file) : mFile(&file) {}
    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void* buffer, size_t count) override;
    bool Seek(int64_t offset, int origin) override;
    int64_t Tell() const override;
    int64_t GetSize() const override;

private:
    TFile* mFile;
};

// Reads a whole stream from its current position to its end.
std::vector<uint8_t> ReadAll(CodecStream& in);
