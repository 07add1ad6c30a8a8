/*
 * Keeps a block of 32-bit pixels in memory and mirrors it to a device through virtual hooks.
 * CreateSurface comes first, since nearly everything else does nothing or fails without a surface.
 * Upload, Unlock, Clear and CopyToData change the memory copy and then pass the changed rectangle
 * to WriteDevice. In the other direction mDeviceNewer says that the device holds newer pixels, and
 * Sync fetches them before the copy is read, locked or partly overwritten by a copy. Restore
 * rebuilds the surface from the texture's file names or, without a name, from its size.
 */
#include "graphics/TMemoryTextureData.h"

#include <algorithm>
#include <cstring>

#include "base/DebugLog.h"
#include "fs/TFile.h"
#include "graphics/ImageCodecs.h"
#include "graphics/TTexture.h"

namespace {

// Smallest power of two that is at least n, never below 2: 0 and 1 give 2, 5 gives 8. Stopping at
// 1 << 30 keeps the shift from overflowing to zero and looping forever.
unsigned PowerOfTwoFromTwo(unsigned n) {
    unsigned p = 2;
    while (p < n && p < (1u << 30)) p <<= 1;
    return p;
}

// Whether a picture name still leads to a file, as the extension search finds it.
bool PictureFileExists(const TString& name) {
    // Whatever follows '?' is not part of the file name, so "a.png?x" is looked up as "a.png".
    int q = name.Find('?');
    TString base = q >= 0 ? name.Substr(0, q) : name;
    if (TFile::Exists(base)) return true;
    for (const char* ext : {".jp2", ".png", ".jpg"})
        if (TFile::Exists(base + ext)) return true;
    return false;
}

}  // namespace

bool TMemoryTextureData::CreateSurface(unsigned width, unsigned height, bool clear) {
    padX = padY = 0;
    // A 100x30 request on a square-only device becomes 128x128 with padX 14 and padY 49, half the
    // surplus on each axis.
    if (!(flags & kPlainSurface) && NeedsSquareTextures() && width != height) {
        unsigned side = std::max(PowerOfTwoFromTwo(width), PowerOfTwoFromTwo(height));
        padX = static_cast<int>(side - width) / 2;
        padY = static_cast<int>(side - height) / 2;
        width = height = side;
    }
    // Checked after the squaring, so the padded side must also stay within kMaxImageSide.
    if (width == 0 || height == 0 || width > static_cast<unsigned>(kMaxImageSide) ||
        height > static_cast<unsigned>(kMaxImageSide)) {
        DebugLog("CreateSurface: refused a %ux%u surface", width, height);
        // A refused size also gives up the previous surface, so HasSurface is false after this
        // failure.
        ReleaseSurface();
        return false;
    }
    // The old device surface and pixel block go before the size fields change, because PixelStore
    // would otherwise keep handing out a block of the old size.
    ReleaseDeviceSurface();
    mPixels.reset();
    mHasSurface = true;
    mDeviceNewer = false;
    mLocked = false;
    surfaceWidth = width;
    surfaceHeight = height;
    imageWidth = width;
    imageHeight = height;
    // The hook takes no arguments, so the new size has to be in the members by now.
    CreateDeviceSurface();
    if (clear) Clear();
    return true;
}

TRect TMemoryTextureData::Whole() const {
    return TRect(0, 0, static_cast<int>(surfaceWidth), static_cast<int>(surfaceHeight));
}

uint32_t* TMemoryTextureData::PixelStore() {
    if (!mHasSurface) return nullptr;
    // The block is sized from the surface fields at first use, so those must not change while a
    // block exists.
    if (!mPixels) mPixels.reset(new uint32_t[PixelCount()]());
    return mPixels.get();
}

// The image size is left alone, which lets Restore recreate an unnamed texture with its former
// dimensions.
void TMemoryTextureData::ReleaseSurface() {
    ReleaseDeviceSurface();
    mPixels.reset();
    mHasSurface = false;
    mDeviceNewer = false;
    mLocked = false;
}

// Copies the buffer into the top left corner, clipped to the surface. Pitch counts pixels, not
// bytes: with pitch 100 and a surface 64 wide, 64 pixels of each row are taken and the next row
// starts 100 further on. Pixels outside the copied part keep their values, zero in a fresh block.
bool TMemoryTextureData::Upload(int pitch, int rows, const uint32_t* buffer) {
    if (!mHasSurface || !buffer || pitch <= 0 || rows <= 0) return false;
    const int w = std::min(pitch, static_cast<int>(surfaceWidth));
    const int h = std::min(rows, static_cast<int>(surfaceHeight));
    // A buffer that covers the whole surface needs no clearing first.
    if (!mPixels && w == static_cast<int>(surfaceWidth) && h == static_cast<int>(surfaceHeight))
        mPixels.reset(new uint32_t[PixelCount()]);
    uint32_t* dst = PixelStore();
    for (int y = 0; y < h; ++y)
        std::memcpy(dst + static_cast<size_t>(y) * surfaceWidth, buffer + static_cast<size_t>(y) * pitch,
                    static_cast<size_t>(w) * 4);
    const TRect rect(0, 0, w, h);
    ForceOpaque(rect);
    mDeviceNewer = false;
    WriteDevice(rect);
    return true;
}

// When pitch and rows match the surface exactly, the decoded block itself becomes the CPU copy and
// the picture is emptied. In other cases Upload copies the pixels and the picture keeps its
// buffer.
bool TMemoryTextureData::UploadDecoded(TDecodedImage& picture, int rows) {
    if (mHasSurface && picture.pixels && picture.pitch == static_cast<int>(surfaceWidth) &&
        picture.rows == static_cast<int>(surfaceHeight) && rows == picture.rows) {
        mPixels = std::move(picture.pixels);
        // For an opaque 60x50 picture in a 64x64 buffer, only columns 60 to 63 of rows 0 to 49 and
        // then rows 50 to 63 in full are touched.
        if (picture.opaque) {
            // Only the padding can be transparent.
            ForceOpaque(TRect(picture.width, 0, picture.pitch, picture.height));
            ForceOpaque(TRect(0, picture.height, picture.pitch, picture.rows));
        } else {
            ForceOpaque(Whole());
        }
        // Must follow the padding step, which still reads the picture's dimensions.
        picture.Reset();
        mDeviceNewer = false;
        WriteDevice(Whole());
        return true;
    }
    // A surface larger than the buffer (square-only devices, pictures taller
    // than wide) gets the buffer in its corner and stays clear around it.
    return Upload(picture.pitch, rows < picture.rows ? rows : picture.rows, picture.pixels.get());
}

// Sets the top byte and keeps the colour, so 0x00123456 becomes 0xFF123456. The rectangle is not
// clipped here; callers must pass one that lies inside the surface.
void TMemoryTextureData::ForceOpaque(const TRect& rect) {
    if ((flags & kAlpha) || !mPixels) return;
    // Locals, so the compiler need not reload them after each store.
    uint32_t* const base = mPixels.get();
    const size_t pitch = surfaceWidth;
    const int left = rect.left, right = rect.right;
    for (int y = rect.top; y < rect.bottom; ++y) {
        uint32_t* row = base + static_cast<size_t>(y) * pitch;
        for (int x = left; x < right; ++x) row[x] |= 0xFF000000u;
    }
}

// PixelStore runs before ReadDevice so that the hook has a block to fill. If the read fails the
// flag stays set and the next reader tries again.
void TMemoryTextureData::Sync() {
    if (mDeviceNewer && PixelStore() && ReadDevice()) mDeviceNewer = false;
}

// The pointer goes stale once CreateSurface, ReleaseSurface or a block taken over by UploadDecoded
// replaces the pixels.
const uint32_t* TMemoryTextureData::Pixels() {
    if (!mHasSurface) return nullptr;
    Sync();
    return PixelStore();
}

bool TMemoryTextureData::Lock(uint32_t** pixels, int* pitch) {
    if (!mHasSurface) return false;
    // Unlock sends the whole copy back, so without this step it would overwrite what the device
    // had drawn.
    Sync();
    mLocked = true;
    *pixels = PixelStore();
    *pitch = static_cast<int>(surfaceWidth);
    return true;
}

void TMemoryTextureData::Unlock() {
    if (!mLocked || !mHasSurface) return;
    mLocked = false;
    // Nothing records which pixels the caller changed, hence the whole surface.
    ForceOpaque(Whole());
    WriteDevice(Whole());
}

void TMemoryTextureData::Clear() {
    if (!mHasSurface) return;
    std::fill(PixelStore(), PixelStore() + PixelCount(), 0u);
    mDeviceNewer = false;
    WriteDevice(Whole());
}

void TMemoryTextureData::CopyRect(int x, int y, const TRect* source, TTexture* target) {
    if (!mHasSurface) return;
    TRect rect = source ? *source : TRect(0, 0, static_cast<int>(imageWidth), static_cast<int>(imageHeight));
    if (!target) {
        CopyToScreen(x, y, rect);
        return;
    }
    // Texture data of another class makes the cast null, and CopyToData then does nothing.
    CopyToData(x, y, rect, dynamic_cast<TMemoryTextureData*>(target->GetData()));
}

void TMemoryTextureData::CopyToData(int x, int y, TRect rect, TMemoryTextureData* dst) {
    if (!dst || !dst->HasSurface()) return;
    Sync();
    // Only part of the target is overwritten, so the rest of its copy has to be current too.
    dst->Sync();
    const uint32_t* src = PixelStore();
    uint32_t* out = dst->PixelStore();
    // Clip the source to the surface and the destination to its surface.
    rect = TRect::Intersect(rect, TRect(0, 0, static_cast<int>(surfaceWidth), static_cast<int>(surfaceHeight)));
    int dx = x, dy = y;
    // A negative target position skips source pixels instead: x = -10 with left 0 gives left 10
    // and dx 0.
    if (dx < 0) rect.left -= dx, dx = 0;
    if (dy < 0) rect.top -= dy, dy = 0;
    // Limits the width to the room right of dx: with a target 64 wide, dx 50 and left 10, right is
    // at most 24, which leaves 14 pixels.
    rect.right = std::min(rect.right, rect.left + static_cast<int>(dst->surfaceWidth) - dx);
    rect.bottom = std::min(rect.bottom, rect.top + static_cast<int>(dst->surfaceHeight) - dy);
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    for (int r = 0; r < rect.Height(); ++r)
        std::memmove(out + static_cast<size_t>(dy + r) * dst->surfaceWidth + dx,
                     src + static_cast<size_t>(rect.top + r) * surfaceWidth + rect.left,
                     static_cast<size_t>(rect.Width()) * 4);
    const TRect written(dx, dy, dx + rect.Width(), dy + rect.Height());
    dst->ForceOpaque(written);
    dst->WriteDevice(written);
}

void TMemoryTextureData::Restore() {
    if (!name.IsEmpty() && !maskName.IsEmpty()) {
        if (Load(name, maskName)) return;
        DebugLog("TDxTextureData::Restore: Failed to restore from file %s and %s.", name.CStr(), maskName.CStr());
        // A missing file is only logged; ReportBroken is kept for files that exist and still fail
        // to load.
        if (PictureFileExists(name) && PictureFileExists(maskName)) ReportBroken();
        return;
    }
    if (!name.IsEmpty()) {
        if (Load(name, TString())) return;
        DebugLog("TDxTextureData::Restore: Failed to restore from file %s.", name.CStr());
        if (PictureFileExists(name)) ReportBroken();
        return;
    }
    // Without a file name there is nothing to reload, so only the size comes back, with all pixels
    // zero.
    const unsigned w = imageWidth, h = imageHeight;
    if (CreateSurface(w, h, true)) return;
    DebugLog("TDxTextureData::Restore: Failed to restore %dx%d texture (%d,%d)", static_cast<int>(w),
             static_cast<int>(h), static_cast<int>(surfaceWidth), static_cast<int>(surfaceHeight));
    ReportBroken();
}
