#pragma once
// Texture data on the display device: the CPU copy of TMemoryTextureData,
// mirrored onto a device texture. Changes of the copy are uploaded; when the
// device draws into the texture (render targets, captures, fills) the copy
// is read back before anyone reads it. The device texture is made when the
// surface is, or on first use when no display existed then or the display
// was set up again since.

#include <memory>

#include "graphics/TDisplayHooks.h"
#include "graphics/TMemoryTextureData.h"

class TDeviceTexture;
class TDisplayDevice;

class TDeviceTextureData final : public TMemoryTextureData, public TDeviceTextureOwner {
public:
    TDeviceTextureData() = default;
    ~TDeviceTextureData() override;

    // Null for plain surfaces, without a surface or without a display.
    TDeviceTexture* GetDeviceTexture() const override;

    // Makes every new texture's data a device one.
    static void Install();

protected:
    void CreateDeviceSurface() override;
    void ReleaseDeviceSurface() override;
    void WriteDevice(const TRect& rect) override;
    bool ReadDevice() override;
    void CopyToScreen(int x, int y, const TRect& rect) override;
    void ReportBroken() override;

private:
    // The device texture, made when missing or left over from an earlier
    // display (and then filled from the copy when `fill`); null when none
    // can be made.
    TDeviceTexture* Ensure(bool fill);
    bool IsCurrent() const;

    std::unique_ptr<TDeviceTexture> mTexture;
    TDisplayDevice* mDevice = nullptr;  // the device that made mTexture
};
