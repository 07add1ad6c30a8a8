#pragma once
// Picture decoders and encoders. Every decoder delivers the one layout the
// texture code uses: 32-bit pixels, bytes blue, green, red, alpha in memory,
// the picture in the top-left corner of a buffer each of whose sides is the
// smallest power of two that holds the picture's side. The buffer follows
// the picture's own shape, so a long thin picture takes a long thin buffer.

#include <cstdint>
#include <memory>

class CodecStream;
class TString;

// Pictures wider or taller than this, or whose buffer would hold more pixels
// than kMaxImagePixels (64 MiB), are refused with a log line before anything
// is allocated.
constexpr int kMaxImageSide = 8192;
constexpr int64_t kMaxImagePixels = int64_t{1} << 24;

struct TDecodedImage {
    std::unique_ptr<uint32_t[]> pixels;  // pitch x rows
    int width = 0;
    int height = 0;
    int pitch = 0;          // pixels a row: smallest power of two >= width
    int rows = 0;           // rows of the buffer: smallest power of two >= height
    int size = 0;           // smallest power of two >= max(width, height): the texture's side
    bool hasAlpha = false;  // PNG and JPEG 2000: the file carries alpha
    bool opaque = false;    // every pixel of the picture has alpha 255

    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(pixels.get()); }
    // Bytes of the pixel at (x, y).
    const uint8_t* At(int x, int y) const { return Bytes() + (static_cast<size_t>(y) * pitch + x) * 4; }
    size_t PixelCount() const { return static_cast<size_t>(pitch) * static_cast<size_t>(rows); }
    void Reset() { *this = TDecodedImage(); }
};

// Smallest power of two >= n, counting from 1.
int PowerOfTwoAtLeast(int n);

// Decoders read from the stream's current position. On failure they log one
// line naming the stream (CodecStream::GetName) and why, leave `out` empty
// and answer false.
bool DecodePng(CodecStream& in, TDecodedImage& out);
bool DecodeJpeg(CodecStream& in, TDecodedImage& out);
// JP2 files and bare code streams, told apart by their first bytes.
bool DecodeJpeg2000(CodecStream& in, TDecodedImage& out);

// Encoders take width x height pixels in the decoders' byte order, rows
// `stride` bytes apart. The JPEG encoder ignores the fourth byte; quality
// runs from 0 to 1.
bool EncodePng(CodecStream& out, int width, int height, int stride, const void* pixels);
bool EncodeJpeg(CodecStream& out, float quality, int width, int height, int stride, const void* pixels);

// The same over engine files, opened by virtual name (read mode 0, write
// mode 2); a file that cannot be opened answers false. The PNG encoder's
// quality is ignored.
bool DecodePng(const TString& fileName, TDecodedImage& out);
bool DecodeJpeg(const TString& fileName, TDecodedImage& out);
bool DecodeJpeg2000(const TString& fileName, TDecodedImage& out);
bool EncodePng(const TString& fileName, float quality, int width, int height, int stride, const void* pixels);
bool EncodeJpeg(const TString& fileName, float quality, int width, int height, int stride, const void* pixels);

namespace codec_detail {
// Checks the header's size against the caps, then allocates the buffer
// (uninitialised). Logs "who: name: why" and answers false on refusal.
bool AllocateImage(TDecodedImage& img, uint64_t width, uint64_t height, const char* who, const char* name);
// Zeroes everything of the buffer outside the picture.
void ZeroPadding(TDecodedImage& img);
}  // namespace codec_detail
