/*
 * Implements the codec streams over memory and over an open file. Seeks in all of them go through
 * one function that turns an offset and origin into an absolute position, so none can leave the
 * range from 0 to the current size. Reads and writes return short counts instead of raising
 * errors, and ReadAll relies on that to find the end.
 */
#include "graphics/CodecStream.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "fs/TFile.h"

namespace {

// The new absolute position, or -1 when it falls outside 0..size.
int64_t ResolveSeek(int64_t pos, int64_t size, int64_t offset, int origin) {
    int64_t base = origin == CodecStream::kFromCurrent ? pos
                 : origin == CodecStream::kFromEnd     ? size
                                                        : 0;
    // Tested before adding, since signed overflow is undefined. A negative offset needs no such
    // test because the base is not below zero for a valid position and size.
    if ((offset > 0 && base > INT64_MAX - offset)) return -1;
    int64_t target = base + offset;
    // The end itself is allowed: in a 10-byte stream position 10 passes and 11 fails. A size of -1
    // (unknown) refuses every target.
    return (target < 0 || target > size) ? -1 : target;
}

}  // namespace

size_t MemoryReadStream::Read(void* buffer, size_t count) {
    // Cannot wrap below zero, because Seek and Read keep mPos at or under mSize.
    size_t n = std::min(count, mSize - mPos);
    if (n) std::memcpy(buffer, mData + mPos, n);
    mPos += n;
    return n;
}

bool MemoryReadStream::Seek(int64_t offset, int origin) {
    int64_t target = ResolveSeek(static_cast<int64_t>(mPos), static_cast<int64_t>(mSize), offset, origin);
    if (target < 0) return false;
    mPos = static_cast<size_t>(target);
    return true;
}

size_t MemoryWriteStream::Write(const void* buffer, size_t count) {
    size_t room = mPos < mCapacity ? mCapacity - mPos : 0;
    size_t n = std::min(count, room);
    if (n == 0) return 0;
    // Grows only for the part past the present end, so writing after a seek back overwrites in
    // place. Seek stops at the end, so no gap can arise.
    if (mPos + n > mBytes.size()) mBytes.resize(mPos + n);
    std::memcpy(mBytes.data() + mPos, buffer, n);
    mPos += n;
    return n;
}

bool MemoryWriteStream::Seek(int64_t offset, int origin) {
    int64_t target = ResolveSeek(static_cast<int64_t>(mPos), static_cast<int64_t>(mBytes.size()), offset, origin);
    if (target < 0) return false;
    mPos = static_cast<size_t>(target);
    return true;
}

std::vector<uint8_t> ReadAll(CodecStream& in) {
    std::vector<uint8_t> out;
    int64_t size = in.GetSize();
    int64_t pos = in.Tell();
    // Only saves reallocations; the loop below reads until a count of 0, whatever size was
    // reported.
    if (size > 0 && pos >= 0 && size > pos) out.reserve(static_cast<size_t>(size - pos));
    uint8_t chunk[4096];
    for (;;) {
        size_t n = in.Read(chunk, sizeof chunk);
        if (n == 0) break;
        out.insert(out.end(), chunk, chunk + n);
    }
    return out;
}

size_t FileCodecStream::Read(void* buffer, size_t count) {
    size_t total = 0;
    auto* p = static_cast<uint8_t*>(buffer);
    while (total < count) {
        // TFile counts in int, so larger requests go in pieces of at most INT_MAX bytes.
        int want = static_cast<int>(std::min<size_t>(count - total, INT_MAX));
        int got = mFile->Read(p + total, want);
        if (got <= 0) break;
        total += static_cast<size_t>(got);
        if (got < want) break;
    }
    return total;
}

size_t FileCodecStream::Write(const void* buffer, size_t count) {
    size_t total = 0;
    auto* p = static_cast<const uint8_t*>(buffer);
    while (total < count) {
        int want = static_cast<int>(std::min<size_t>(count - total, INT_MAX));
        int put = mFile->Write(p + total, want);
        if (put <= 0) break;
        total += static_cast<size_t>(put);
        if (put < want) break;
    }
    return total;
}

bool FileCodecStream::Seek(int64_t offset, int origin) {
    int64_t target = ResolveSeek(Tell(), GetSize(), offset, origin);
    // TFile takes a long, which has 32 bits on some platforms, so a larger target is refused and
    // not cut off by the cast.
    if (target < 0 || target > LONG_MAX) return false;
    mFile->Seek(static_cast<long>(target), kSeekStart);
    return mFile->Tell() == target;
}

int64_t FileCodecStream::Tell() const { return mFile->Tell(); }

int64_t FileCodecStream::GetSize() const { return mFile->GetSize(); }
