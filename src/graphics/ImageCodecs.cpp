#include "graphics/ImageCodecs.h"

#include <cstring>
#include <new>

#include "base/DebugLog.h"
#include "fs/TFile.h"
#include "graphics/CodecStream.h"

int PowerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n && p <= (1 << 29)) p <<= 1;
    return p;
}

namespace {

using StreamDecoder = bool (*)(CodecStream&, TDecodedImage&);

bool DecodeFile(const TString& fileName, TDecodedImage& out, StreamDecoder decode) {
    out.Reset();
    TFile file;
    if (!file.Open(fileName, kFileReadBinary)) return false;
    FileCodecStream in(file);
    in.SetName(fileName.CStr());
    return decode(in, out);
}

}  // namespace

bool DecodePng(const TString& fileName, TDecodedImage& out) {
    return DecodeFile(fileName, out, static_cast<StreamDecoder>(DecodePng));
}

bool DecodeJpeg(const TString& fileName, TDecodedImage& out) {
    return DecodeFile(fileName, out, static_cast<StreamDecoder>(DecodeJpeg));
}

bool DecodeJpeg2000(const TString& fileName, TDecodedImage& out) {
    return DecodeFile(fileName, out, static_cast<StreamDecoder>(DecodeJpeg2000));
}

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
    if (width > static_cast<uint64_t>(kMaxImageSide) || height > static_cast<uint64_t>(kMaxImageSide)) {
        DebugLog("%s: %s: picture too large (%llux%llu, at most %d per side)", who, name,
                 static_cast<unsigned long long>(width), static_cast<unsigned long long>(height), kMaxImageSide);
        return false;
    }
    int w = static_cast<int>(width), h = static_cast<int>(height);
    int size = PowerOfTwoAtLeast(w > h ? w : h);
    size_t count = static_cast<size_t>(size) * static_cast<size_t>(size);
    img.pixels.reset(new (std::nothrow) uint32_t[count]);
    if (!img.pixels) {
        DebugLog("%s: %s: out of memory for a %dx%d picture", who, name, w, h);
        return false;
    }
    img.width = w;
    img.height = h;
    img.size = size;
    return true;
}

void ZeroPadding(TDecodedImage& img) {
    if (!img.pixels) return;
    size_t size = static_cast<size_t>(img.size);
    if (img.width < img.size) {
        for (int y = 0; y < img.height; ++y)
            std::memset(img.pixels.get() + y * size + img.width, 0, (size - img.width) * 4);
    }
    if (img.height < img.size)
        std::memset(img.pixels.get() + img.height * size, 0, (size - img.height) * size * 4);
}

}  // namespace codec_detail
