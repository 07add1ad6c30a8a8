/*
 * Opens files for the stream-based picture codecs and prepares the pixel buffers they decode into.
 * The file versions wrap an open file in a stream, name it for messages and pass it on. In
 * codec_detail, AllocateImage checks the size and allocates a buffer with power-of-two sides, and
 * ZeroPadding clears what lies outside the picture. The padding is to be cleared after allocation,
 * because the new buffer is uninitialised.
 */
#include "graphics/ImageCodecs.h"

#include <cstring>
#include <new>

#include "base/DebugLog.h"
#include "fs/TFile.h"
#include "graphics/CodecStream.h"

// 640 gives 1024, and 1 or less gives 1. The second test stops the doubling at 1 << 30, since one
// more shift would overflow an int.
int PowerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n && p <= (1 << 29)) p <<= 1;
    return p;
}

namespace {

using StreamDecoder = bool (*)(CodecStream&, TDecodedImage&);

bool DecodeFile(const TString& fileName, TDecodedImage& out, StreamDecoder decode) {
    // Clears any earlier picture first, so a file that fails to open does not leave old pixels
    // behind.
    out.Reset();
    TFile file;
    if (!file.Open(fileName, kFileReadBinary)) return false;
    // Declared after the file it points to, so it is destroyed first.
    FileCodecStream in(file);
    in.SetName(fileName.CStr());
    return decode(in, out);
}

}  // namespace

bool DecodePng(const TString& fileName, TDecodedImage& out) {
    // The cast picks the overload that takes a stream; the bare name would be ambiguous to a
    // reader, as this function shares it.
    return DecodeFile(fileName, out, static_cast<StreamDecoder>(DecodePng));
}

bool DecodeJpeg(const TString& fileName, TDecodedImage& out) {
    return DecodeFile(fileName, out, static_cast<StreamDecoder>(DecodeJpeg));
}

bool DecodeJpeg2000(const TString& fileName, TDecodedImage& out) {
    return DecodeFile(fileName, out, static_cast<StreamDecoder>(DecodeJpeg2000));
}

// The quality argument has no name because PNG is lossless and nothing here uses it.
bool EncodePng(const TString& fileName, float, int width, int height, int stride, const void* pixels) {
    TFile file;
    if (!file.Open(fileName, kFileWriteBinary)) return false;
    FileCodecStream out(file);
    out.SetName(fileName.CStr());
    return EncodePng(out, width, height, stride, pixels);
}

bool EncodeJpeg(const TString& fileName, float quality, int width, int height, int stride, const void* pixels) {
    TFile file;
    if (!file.Open(fileName, kFileWriteBinary)) return false;
    FileCodecStream out(file);
    out.SetName(fileName.CStr());
    return EncodeJpeg(out, quality, width, height, stride, pixels);
}

namespace codec_detail {

bool AllocateImage(TDecodedImage& img, uint64_t width, uint64_t height, const char* who, const char* name) {
    img.Reset();
    if (width == 0 || height == 0) {
        DebugLog("%s: %s: empty picture (%llux%llu)", who, name, static_cast<unsigned long long>(width),
                 static_cast<unsigned long long>(height));
        return false;
    }
    // Compared in 64 bits before narrowing, so a huge width from a file header cannot wrap into a
    // small int.
    const bool sideTooLong =
        width > static_cast<uint64_t>(kMaxImageSide) || height > static_cast<uint64_t>(kMaxImageSide);
    const int w = sideTooLong ? 0 : static_cast<int>(width), h = sideTooLong ? 0 : static_cast<int>(height);
    const int pitch = sideTooLong ? 0 : PowerOfTwoAtLeast(w), rows = sideTooLong ? 0 : PowerOfTwoAtLeast(h);
    // The limit applies to the padded buffer, not the picture: 640x480 counts as 1024 * 512 =
    // 524288 pixels.
    if (sideTooLong || static_cast<int64_t>(pitch) * rows > kMaxImagePixels) {
        DebugLog("%s: %s: picture too large (%llux%llu, at most %d per side and %lld pixels in its buffer)", who,
                 name, static_cast<unsigned long long>(width), static_cast<unsigned long long>(height), kMaxImageSide,
                 static_cast<long long>(kMaxImagePixels));
        return false;
    }
    const size_t count = static_cast<size_t>(pitch) * static_cast<size_t>(rows);
    // The nothrow form makes a failed allocation return null, which is reported below instead of
    // thrown.
    img.pixels.reset(new (std::nothrow) uint32_t[count]);
    if (!img.pixels) {
        DebugLog("%s: %s: out of memory for a %dx%d picture", who, name, w, h);
        return false;
    }
    // Filled in only once the buffer exists, so every failure leaves the image reset.
    img.width = w;
    img.height = h;
    img.pitch = pitch;
    img.rows = rows;
    img.size = pitch > rows ? pitch : rows;
    return true;
}

void ZeroPadding(TDecodedImage& img) {
    if (!img.pixels) return;
    const size_t pitch = static_cast<size_t>(img.pitch);
    // Clears the right end of each picture row: at width 640 and pitch 1024, 384 pixels or 1536
    // bytes.
    if (img.width < img.pitch) {
        for (int y = 0; y < img.height; ++y)
            std::memset(img.pixels.get() + y * pitch + img.width, 0, (pitch - static_cast<size_t>(img.width)) * 4);
    }
    // Then clears the whole rows below the picture in one go, which works because they lie next to
    // each other: 32 rows for a height of 480.
    if (img.height < img.rows)
        std::memset(img.pixels.get() + static_cast<size_t>(img.height) * pitch, 0,
                    static_cast<size_t>(img.rows - img.height) * pitch * 4);
}

}  // namespace codec_detail
