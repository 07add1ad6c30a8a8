#pragma once
// Texture data whose surface is a block of memory: the CPU copy every
// texture keeps (hit tests, glow effects and locks read it). A device
// implementation mirrors it onto the display device through the protected
// hooks: uploads when the copy changes, read-back when the device drew into
// the texture.

#include <memory>

#include "base/TMath.h"
#include "graphics/TTextureData.h"

class TMemoryTextureData : public TTextureData {
public:
    TMemoryTextureData() = default;
    ~TMemoryTextureData() override = default;

    void ReleaseSurface() override;
    void Restore() override;
    bool Upload(int pitch, int rows, const uint32_t* buffer) override;
    bool UploadDecoded(TDecodedImage& picture, int rows) override;
    bool CreateSurface(unsigned width, unsigned height, bool clear) override;
    void CopyRect(int x, int y, const TRect* source, TTexture* target) override;
    void Clear() override;
    bool Lock(uint32_t** pixels, int* pitch) override;
    void Unlock() override;

    bool HasSurface() const { return mHasSurface; }
    // The CPU copy, surfaceWidth pixels per row; brought up to date first
    // when the device drew into the texture. Null without a surface.
    const uint32_t* Pixels();
    // The device changed the pixels (render targets, captures, fills).
    void MarkDeviceWrote() { mDeviceNewer = true; }

protected:
    // Device mirror; the defaults keep memory only.
    virtual void CreateDeviceSurface() {}
    virtual void ReleaseDeviceSurface() {}
    // Writes a rectangle of the CPU copy to the device.
    virtual void WriteDevice(const TRect&) {}
    // Reads the device's pixels into the CPU copy; false when it cannot.
    virtual bool ReadDevice() { return false; }
    // Copies a rectangle of the picture to (x, y) of the screen.
    virtual void CopyToScreen(int, int, const TRect&) {}
    // The files are there but no surface can be made from them.
    virtual void ReportBroken() {}

    // The CPU copy, made (transparent black) on first use.
    uint32_t* PixelStore();

private:
    size_t PixelCount() const { return static_cast<size_t>(surfaceWidth) * surfaceHeight; }
    TRect Whole() const;
    // Without the alpha flag the texture is opaque whatever the buffer held.
    void ForceOpaque(const TRect& rect);
    void Sync();
    void CopyToData(int x, int y, TRect rect, TMemoryTextureData* target);

    // Made lazily: a new surface is usually filled whole by its first upload.
    std::unique_ptr<uint32_t[]> mPixels;
    bool mHasSurface = false;
    bool mDeviceNewer = false;
    bool mLocked = false;
};
