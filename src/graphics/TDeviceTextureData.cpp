/*
 * Mirrors the pixels held in memory onto a texture of the handler's current device. Ensure makes
 * that texture on demand and records its maker in mDevice; once the handler offers another device
 * or the texture is lost, IsCurrent fails and the next Ensure replaces it, refilled from the copy
 * if asked. WriteDevice and ReadDevice move pixels either way, and CopyToScreen draws from the
 * texture.
 */
#include "graphics/TDeviceTextureData.h"

#include "graphics/TDisplayDevice.h"
#include "graphics/TDxDisplayHandler.h"
#include "graphics/TTexture.h"

namespace {

TDisplayDevice* CurrentDevice() {
    TDxDisplayHandler* handler = TDxDisplayHandler::GetInstance();
    return handler ? handler->GetTextureDevice() : nullptr;
}

}  // namespace

// Defined here because unique_ptr needs the complete TDeviceTexture to delete it, and the header
// only forward-declares it.
TDeviceTextureData::~TDeviceTextureData() = default;

void TDeviceTextureData::Install() {
    SetTextureDataFactory([] { return std::make_unique<TDeviceTextureData>(); });
}

bool TDeviceTextureData::IsCurrent() const {
    return mTexture && mDevice == CurrentDevice() && !mTexture->IsLost();
}

TDeviceTexture* TDeviceTextureData::Ensure(bool fill) {
    if (!HasSurface() || (flags & kPlainSurface)) return nullptr;
    TDisplayDevice* device = CurrentDevice();
    if (IsCurrent()) return mTexture.get();
    // The stale texture goes before the device check, so without a device both fields end up null
    // and a later call starts afresh.
    mTexture.reset();
    mDevice = nullptr;
    if (!device) return nullptr;
    unsigned deviceFlags = 0;
    if (flags & kRenderTarget) deviceFlags |= TDeviceTexture::kRenderTarget;
    if (flags & kMipmap) deviceFlags |= TDeviceTexture::kMipmaps;
    if (flags & kAlpha) deviceFlags |= TDeviceTexture::kAlpha;
    mTexture = device->CreateTexture(static_cast<int>(surfaceWidth), static_cast<int>(surfaceHeight), deviceFlags);
    if (!mTexture) return nullptr;
    mDevice = device;
    if (!fill) return mTexture.get();
    const int w = static_cast<int>(surfaceWidth), h = static_cast<int>(surfaceHeight);
    const int r = mTexture->Upload(0, 0, w, h, PixelStore(), w);
    if (r != kDeviceOk) ReportDeviceError(r, "dxtexturedata", __LINE__);
    return mTexture.get();
}

TDeviceTexture* TDeviceTextureData::GetDeviceTexture() const {
    // Making a missing texture changes only the mirror, not the picture, so a const getter may do
    // it.
    return const_cast<TDeviceTextureData*>(this)->Ensure(true);
}

void TDeviceTextureData::CreateDeviceSurface() {
    // A new device texture is transparent black, as the new copy is.
    mTexture.reset();
    mDevice = nullptr;
    // With both fields cleared IsCurrent fails, so a new texture is made even where the old one
    // was still usable.
    Ensure(false);
}

void TDeviceTextureData::ReleaseDeviceSurface() {
    mTexture.reset();
    mDevice = nullptr;
}

void TDeviceTextureData::WriteDevice(const TRect& rect) {
    // A texture made just now is filled whole from the copy.
    if (!IsCurrent()) {
        Ensure(true);
        return;
    }
    TDeviceTexture* texture = mTexture.get();
    const TRect r = TRect::Intersect(rect, TRect(0, 0, static_cast<int>(surfaceWidth), static_cast<int>(surfaceHeight)));
    if (r.Width() <= 0 || r.Height() <= 0) return;
    // On a 64-wide surface, x 60 to 80 is clipped to 4 columns; from row 10 the block starts at
    // pixel 10 * 64 + 60 = 700. The pitch stays 64, the full row, not the block's width.
    const uint32_t* pixels = PixelStore() + static_cast<size_t>(r.top) * surfaceWidth + r.left;
    const int result = texture->Upload(r.left, r.top, r.Width(), r.Height(), pixels, static_cast<int>(surfaceWidth));
    if (result != kDeviceOk) ReportDeviceError(result, "dxtexturedata", __LINE__);
}

bool TDeviceTextureData::ReadDevice() {
    if (!IsCurrent()) return false;
    const int w = static_cast<int>(surfaceWidth), h = static_cast<int>(surfaceHeight);
    const int result = mTexture->Read(0, 0, w, h, PixelStore(), w);
    if (result != kDeviceOk) {
        ReportDeviceError(result, "dxtexturedata", __LINE__);
        return false;
    }
    return true;
}

void TDeviceTextureData::CopyToScreen(int x, int y, const TRect& rect) {
    TDxDisplayHandler* handler = TDxDisplayHandler::GetInstance();
    TDisplayDevice* device = CurrentDevice();
    TDeviceTexture* texture = Ensure(true);
    if (!handler || !device || !texture || !device->HasDisplay()) {
        if (handler) handler->MarkBrokenThrottled();
        return;
    }
    const int result = device->CopyToBackBuffer(texture, rect, x, y);
    // A lost surface marks the display broken, as a missing one does above, and is not reported as
    // an error here.
    if (result == kDeviceSurfaceLost) handler->MarkBrokenThrottled();
    else if (result != kDeviceOk) ReportDeviceError(result, "dxtexturedata", __LINE__);
}

void TDeviceTextureData::ReportBroken() {
    if (TDxDisplayHandler* handler = TDxDisplayHandler::GetInstance()) handler->MarkBrokenThrottled();
}
