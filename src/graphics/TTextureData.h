#pragma once
// The pixels behind a texture: the platform-neutral half parses the texture
// name and its options, finds and decodes the picture (and its mask) and
// decides the surface size; the surface operations belong to the device
// implementation.

#include <cstdint>

#include "base/TString.h"

class TTexture;
struct TDecodedImage;
struct TRect;

class TTextureData {
public:
    enum : uint8_t {
        kAlpha = 0x02,          // the alpha channel is used
        kAlphaFromFile = 0x04,  // PNG and JPEG 2000 loading decide kAlpha
        kMipmap = 0x08,
        kPlainSurface = 0x10,   // not usable as a device texture
        kSystemMemory = 0x20,   // "slow": the only way past 1024 pixels
        kRenderTarget = 0x80,
    };
    // Pictures (and surfaces) larger than this need kSystemMemory.
    static constexpr unsigned kMaxTextureSide = 1024;

    TTextureData() = default;
    virtual ~TTextureData() = default;
    TTextureData(const TTextureData&) = delete;
    TTextureData& operator=(const TTextureData&) = delete;

    // Surface operations.
    virtual void ReleaseSurface() = 0;
    virtual void Restore() = 0;
    // Writes `rows` rows of B,G,R,A pixels, `pitch` pixels apart.
    virtual bool Upload(int pitch, int rows, const uint32_t* buffer) = 0;
    // Fills a new surface from a decoded picture, `rows` rows of it. Memory
    // surfaces take the buffer over instead of copying it; the default
    // uploads it.
    virtual bool UploadDecoded(TDecodedImage& picture, int rows);
    virtual bool CreateSurface(unsigned width, unsigned height, bool clear) = 0;
    // Copies a rectangle (none: the whole picture) to (x, y) of the target
    // (none: the screen).
    virtual void CopyRect(int x, int y, const TRect* source, TTexture* target) = 0;
    virtual void Clear() = 0;
    // Hands out the pixels and their pitch in pixels until Unlock.
    virtual bool Lock(uint32_t** pixels, int* pitch) = 0;
    virtual void Unlock() = 0;

    // Loads "name[.png|.jpg|.jp2][?slow|simple|alpha|mipmap]" with an optional
    // mask (empty: none) and makes and fills the surface. True also when no
    // surface could be made yet.
    bool Load(const TString& name, const TString& mask);

    TString name;      // as given to Load, options included; empty for render targets
    TString maskName;  // empty when none
    unsigned imageWidth = 0, imageHeight = 0;
    unsigned surfaceWidth = 0, surfaceHeight = 0;
    int padX = 0, padY = 0;
    uint8_t flags = 0;

protected:
    // Whether the device takes only square textures (the renderer's answer;
    // false before there is one).
    virtual bool NeedsSquareTextures() const;
};
