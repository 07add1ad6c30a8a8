/*
 * Sets up the display device and shows a software mouse cursor as an overlay on the presented
 * picture. A cursor texture goes through SetCursorImage into colour key spans, from there into a
 * device texture, and SetOverlay hands that texture to the device before a frame is shown. When a
 * step fails, mCursorLost and mNeedCursorSurfaces record it, and the next Present tries again. The
 * thread that constructs the context counts as the main thread: it alone reads the pointer and
 * shows frames, while UpdateCursor lets other threads do no more than the bookkeeping. The cursor
 * mutex is recursive because methods that hold it call one another.
 */
#include "graphics/TDXContext.h"

#include <SDL.h>

#include <chrono>
#include <cmath>

#include "base/DebugLog.h"
#include "base/TPlatform.h"
#include "graphics/DesktopArea.h"
#include "graphics/TDisplayHooks.h"
#include "graphics/TTexture.h"

namespace {
const char* const kSource = "directx";
// Polling updates draw at most this often.
constexpr uint32_t kCursorInterval = 16;
// A polling update waits this long for the mutex, then gives up.
constexpr auto kPollWait = std::chrono::milliseconds(5);
// Set while RestoreMouseImage runs, to turn away a nested call. It is shared by all contexts.
bool gRestoringMouseImage = false;
// Room a framed window needs beyond its client area.
constexpr int kFrameWidth = 2 + 4;
constexpr int kFrameHeight = 2 + 4 + 22;
}  // namespace

// Clears the context's raw pointer to this listener, which would otherwise dangle. After Unlink
// there is no context left to tell.
MouseTextureListener::~MouseTextureListener() {
    if (mContext) mContext->ForgetListener();
}

bool MouseTextureListener::Run() {
    if (!mContext) return false;
    mContext->RestoreMouseImage();
    return true;
}

TDXContext::TDXContext() : mMainThread(std::this_thread::get_id()) { RefreshDesktopMode(); }

// The listener may outlive the context, so it is unlinked first; its later Run and destructor then
// leave the context alone.
TDXContext::~TDXContext() {
    if (mListener) mListener->Unlink();
    mListener = nullptr;
    ReleaseDevice();
    mSpans.clear();
    mCursorTexture.reset();
}

void TDXContext::RefreshDesktopMode() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return;
    const int bits = int(SDL_BITSPERPIXEL(mode.format));
    // Up to 8 bits the count is exact, so 8 bits give 256 colours. Deeper or unknown formats give
    // -1, which Create takes as no restriction.
    mDesktopColours = bits > 0 && bits <= 8 ? 1 << bits : -1;
    // The size as it is now, of the monitor the window is on: SDL keeps the
    // one it found at start.
    TRect monitor(0, 0, mode.w, mode.h);
    // The rectangle starts with SDL's size, which remains if the call does not change it. Before
    // the display has a window of its own, the hooks' main window is used.
    MonitorOfWindow(mDisplay.GetWindow() ? mDisplay.GetWindow() : DisplayHooks().mainWindow, &monitor);
    mDesktopWidth = monitor.Width();
    mDesktopHeight = monitor.Height();
}

void TDXContext::SetDesktopCaps(int colours, int width, int height) {
    mDesktopColours = colours;
    mDesktopWidth = width;
    mDesktopHeight = height;
}

// An unknown desktop size refuses nothing. Otherwise the window frame is added: a 640 by 480
// window needs a desktop of at least 646 by 508.
bool TDXContext::IsDesktopTooSmall(int width, int height) const {
    if (mDesktopWidth <= 0 || mDesktopHeight <= 0) return false;
    return mDesktopWidth < width + kFrameWidth || mDesktopHeight < height + kFrameHeight;
}

// The wish is kept even without a device, and Create applies it to the next one.
void TDXContext::SetVSync(bool on) {
    mVSync = on;
    if (GetDevice()) GetDevice()->SetVSync(on);
}

void TDXContext::ApplyAdapterWorkArounds(const TString& description) {
    // The chip numbers count only together with "Intel", and the spaces in " 915" and " 965 " keep
    // them from matching inside longer words. The SiS name must match the whole description.
    const std::string_view d = description.View();
    const bool intel = d.find("Intel") != std::string_view::npos;
    for (const char* chip : {"82810E", "82945", "82845", " 915", " 965 "})
        if (intel && d.find(chip) != std::string_view::npos) {
            TPlatform::SetConfig("brokenindexedverts", "1");
            break;
        }
    if (d == "SiS Mirage 3 Graphics") mIndexedDrawExpansion = true;
}

bool TDXContext::Create(SDL_Window* window, bool fullScreen, int width, int height, int bits, unsigned flags) {
    std::lock_guard<std::recursive_timed_mutex> lock(mCursorMutex);
    // The old device goes before any check, so a refused Create does not leave the previous device
    // running.
    ReleaseDevice();
    RefreshDesktopMode();
    if (!fullScreen && IsDesktopTooSmall(width, height)) return false;
    // A desktop of 16 colours or fewer is refused outright and remembered in mTooFewColours. One
    // with 256 colours can still be used in full screen, which sets its own depth.
    if (mDesktopColours != -1) {
        if (mDesktopColours <= 16) {
            mTooFewColours = true;
            return false;
        }
        if (!fullScreen) return false;
    }
    // Once a windowed attempt has run out of video memory, later windowed attempts fail here
    // without trying the device again. Full screen is still tried.
    if (mWindowOutOfVideoMemory && !fullScreen) return false;

    if (!fullScreen) {
        const int r = mDisplay.CreateWindowed(window, mClipperWindow, width, height, mBackBufferInVideoMemory, flags);
        if (r != kDeviceOk) {
            if (r == kDeviceOutOfVideoMemory) mWindowOutOfVideoMemory = true;
            ReportDeviceError(r, kSource, __LINE__);
            return false;
        }
    } else {
        const int r = mDisplay.CreateFullScreen(window, width, height, bits, flags & 0xFFFF);
        if (r != kDeviceOk) {
            ReportDeviceError(r, kSource, __LINE__);
            return false;
        }
    }
    TDisplayDevice* device = GetDevice();
    // A window shares the desktop's format; full screen keeps the asked depth.
    mDisplayBits = fullScreen ? bits : device->GetBackBufferFormat().bitsPerPixel;

    const TDeviceCaps caps = device->GetCaps();
    mHardwareDevice = caps.hardwareRasterization;
    if (!mHardwareDevice) {
        DebugLog("TDXContext::Create failed! Could not find a hardware renderer.");
        ReleaseDevice();
        return false;
    }
    if (caps.maxTextureWidth < 1024 || caps.maxTextureHeight < 1024) {
        DebugLog("TDXContext::Create - context does not support 1024x1024 textures! Failing!");
        ReleaseDevice();
        return false;
    }
    const TDeviceIdentifier id = device->GetIdentifier();
    DebugLog(
        "Device identifier:  \n  Driver: '%s'\n  Description: '%s'\n  Version: %x:%x\n  Vendor ID: %x (%d)\n  Device "
        "ID: %x (%d)\n  SubSys:  : %x (%d)\n  Revision:  %x (%d)\n  GUID:      %x:%x:%x:%x\n",
        id.driver.CStr(), id.description.CStr(), id.versionHigh, id.versionLow, id.vendorId, int(id.vendorId),
        id.deviceId, int(id.deviceId), id.subSysId, int(id.subSysId), id.revision, int(id.revision), id.guid[0],
        id.guid[1], id.guid[2], id.guid[3]);
    ApplyAdapterWorkArounds(id.description);
    device->SetVSync(mVSync);
    mWidth = width;
    mHeight = height;
    mScale = DisplayHooks().environment().scale;
    // The cursor state must be cleared after the new scale is set, since positions found under the
    // old scale no longer fit.
    ResetCursorState();
    return true;
}

void TDXContext::ReleaseDevice() {
    std::lock_guard<std::recursive_timed_mutex> lock(mCursorMutex);
    // The image lives on the device; the listener or the next present makes it again.
    if (mCursorImage) mNeedCursorSurfaces = true;
    ReleaseCursorSurfaces();
    mDisplay.RestoreDisplayMode();
    mDisplay.ReleaseObjects();
    mCursorPosition = CursorPoint();
    mPositionKnown = false;
    mCursorDrawn = false;
}

// Repairs a lost cursor first, then rebuilds its image if needed. If either is still outstanding,
// it returns kDeviceOk without showing a frame. The overlay is removed before UpdateCursor, so
// that an early return there cannot leave the image at an old place.
int TDXContext::Present() {
    std::lock_guard<std::recursive_timed_mutex> lock(mCursorMutex);
    mDisplay.UpdateWindowRect();
    if (mCursorLost) RestoreMouseImage();
    if (!mCursorLost && mNeedCursorSurfaces) CreateCursorSurfaces();
    if (mCursorLost || mNeedCursorSurfaces) return kDeviceOk;
    mCursorDrawn = false;
    SetOverlay(nullptr);
    UpdateCursor(-1, -1, true);
    return mDisplay.Present();
}

void TDXContext::Clear(unsigned flags) {
    TDisplayDevice* device = GetDevice();
    if (!device) return;
    const int r = device->Clear(flags, 0, 1.0f);
    if (r != kDeviceOk) ReportDeviceError(r, kSource, __LINE__);
}

// ---------------------------------------------------------------------------
// Cursor

void TDXContext::ReadCursorPosition() {
    // Only the main thread may ask the window system; the poll thread keeps
    // the position the main thread read last.
    if (!IsMainThread()) return;
    int x = 0, y = 0;
    // When the hook has no position, the stored one goes back to its default instead of keeping a
    // stale place.
    if (!DisplayHooks().pointerPosition(x, y)) {
        mCursorPosition = CursorPoint();
        return;
    }
    mCursorPosition = ScaleFromDisplay({x, y}, mScale);
}

CursorPoint TDXContext::GetCursorPosition() {
    std::lock_guard<std::recursive_timed_mutex> lock(mCursorMutex);
    ReadCursorPosition();
    return mCursorPosition;
}

CursorPoint TDXContext::PointFromWindow(int x, int y) const {
    // The hook adjusts the window point first; dividing out the scale only makes sense on the
    // adjusted point.
    if (DisplayHooks().windowToPicture) DisplayHooks().windowToPicture(x, y);
    return ScaleFromDisplay({x, y}, mScale);
}

// With mPositionKnown cleared, polling updates do nothing until an explicit move reads the
// position again.
void TDXContext::ResetCursorState() {
    std::lock_guard<std::recursive_timed_mutex> lock(mCursorMutex);
    mCursorPosition = CursorPoint();
    mDrawnPosition = CursorPoint();
    mPositionKnown = false;
    mCursorDrawn = false;
    if (IsMainThread()) mDisplay.UpdateWindowRect();
}

// Takes display coordinates, not logical ones. The far edges are outside: a window 640 wide
// accepts x from 0 to 639.
bool TDXContext::PointerInsideWindow(CursorPoint d) const {
    const TRect& w = mDisplay.GetWindowRect();
    return d.x >= 0 && d.y >= 0 && d.x < w.Width() && d.y < w.Height();
}

// Decides whether a move between presents may show a frame. A polling update cannot make the
// position known, only an explicit one can. With the last update at time 100, a call at 110 is
// refused and one at 116 passes.
bool TDXContext::ShouldDrawOnFront(bool isExplicit) {
    if (!mPositionKnown) {
        if (!isExplicit) return false;
        ReadCursorPosition();
        mPositionKnown = true;
    }
    // Every present shows the image too, so moves within the interval of
    // the last one wait for the next pass.
    if (DisplayTime() - mLastCursorUpdate < kCursorInterval) return false;
    if (mCursorSurfacesLost) {
        if (IsMainThread()) DisplayHooks().invalidate();
        return false;
    }
    return true;
}

// The device keeps the overlay until it is told otherwise, so a null position or a missing image
// has to remove it explicitly.
void TDXContext::SetOverlay(const CursorPoint* position) {
    TDisplayDevice* device = GetDevice();
    if (!device) return;
    if (!position || !mCursorImage) {
        device->SetOverlay(nullptr, 0, 0);
        return;
    }
    // Full screen shows the image over the bands beside the picture too.
    const CursorPoint d = ScaleToDisplay(*position, mScale);
    if (!mDisplay.IsWindowed()) {
        device->SetOverlay(mCursorImage.get(), mHotOffset.x + d.x, mHotOffset.y + d.y);
        return;
    }
    // The image's rectangle against the back buffer's; touching its edge
    // still counts as inside.
    const TRect clip(0, 0, int(float(mWidth) * mScale + 0.5f), int(float(mHeight) * mScale + 0.5f));
    // mHotOffset is the negated hot spot, so adding it puts the hot spot under the pointer. With a
    // hot spot of 4, a pointer at 10 and an image 32 wide, the image covers 6 to 38.
    const TRect target(clip.left + mHotOffset.x + d.x, clip.top + mHotOffset.y + d.y,
                       clip.left + mHotOffset.x + d.x + mCursorWidth, clip.top + mHotOffset.y + d.y + mCursorHeight);
    // The edges are not treated alike. With a clip width of 800, an image starting at 800 keeps
    // its overlay, while one ending at 0 loses it.
    if (!(clip.left < target.right && clip.top < target.bottom && clip.right >= target.left &&
          clip.bottom >= target.top)) {
        device->SetOverlay(nullptr, 0, 0);
        return;
    }
    device->SetOverlay(mCursorImage.get(), target.left, target.top);
}

// An unset mayPresent counts as permission.
bool TDXContext::CanShowFrame() const {
    TDisplayDevice* device = GetDevice();
    return device && device->HasDisplay() && !device->IsLost() && (!mayPresent || mayPresent());
}

int TDXContext::ShowFrame(const CursorPoint* position) {
    TDisplayDevice* device = GetDevice();
    if (!device || !device->HasDisplay()) return kDeviceNoObject;
    SetOverlay(position);
    const int r = mDisplay.Present();
    // A lost surface is not reported as an error. Marking the cursor lost makes the next Present
    // restore it, and UpdateCursor stays idle until then.
    if (r == kDeviceSurfaceLost) {
        mCursorLost = true;
        mCursorDrawn = false;
    } else if (r != kDeviceOk) {
        ReportDeviceError(r, kSource, __LINE__);
    }
    return r;
}

// Runs through its checks from cheap to costly and returns early at the first that fails. With
// toBackBuffer it merely places the overlay for a present that follows; without it, it shows the
// frame again itself. The rate limit and the check for an unmoved pointer apply only to the second
// case.
CursorPoint TDXContext::UpdateCursor(int x, int y, bool toBackBuffer) {
    const bool isExplicit = x != -1;
    const bool mainThread = IsMainThread();
    std::unique_lock<std::recursive_timed_mutex> lock(mCursorMutex, std::defer_lock);
    // The main thread waits as long as it must. Another thread gives up after kPollWait and
    // returns a default point, so it is not held up by a long present.
    if (mainThread) lock.lock();
    else if (!lock.try_lock_for(kPollWait)) return CursorPoint();
    if (mCursorLost || !mCursorEnabled) return mCursorPosition;
    if (!toBackBuffer && !ShouldDrawOnFront(isExplicit)) return mCursorPosition;
    if (mCursorWidth == 0 || mCursorHeight == 0) return {x, y};
    // Drawing belongs to the main thread; the poll thread's part ends here.
    if (!mainThread || DisplayHooks().environment().minimized) return mCursorPosition;
    ReadCursorPosition();

    TDisplayDevice* device = GetDevice();
    const bool canDraw = device && device->HasDisplay() && !device->IsLost();
    if (!toBackBuffer && !canDraw && mPositionKnown) return mCursorPosition;
    if (!mCursorImage || !device) return mCursorPosition;
    if (toBackBuffer) mCursorDrawn = false;
    if (!toBackBuffer && mCursorPosition == mDrawnPosition && mCursorDrawn && mPositionKnown) return mCursorPosition;
    if (!toBackBuffer && mayPresent && !mayPresent()) return mCursorPosition;

    // A copy is needed because HideCursorImage can reset mCursorPosition. The position is then
    // read again, while the caller still gets the point that lay outside.
    const CursorPoint p = mCursorPosition;
    if (mDisplay.IsWindowed() && !PointerInsideWindow(ScaleToDisplay(p, mScale))) {
        HideCursorImage();
        ReadCursorPosition();
        return p;
    }
    if (toBackBuffer) {
        SetOverlay(&p);
    } else if (ShowFrame(&p) == kDeviceSurfaceLost) {
        return mCursorPosition;
    }
    mDrawnPosition = p;
    mCursorDrawn = !mCursorSurfacesLost;
    // Presents set this time too, which is why a polling update shortly after one is held back.
    mLastCursorUpdate = DisplayTime();
    return mCursorPosition;
}

void TDXContext::HideCursorImage() { HideCursorImage(true); }

void TDXContext::HideCursorImage(bool showFrame) {
    std::lock_guard<std::recursive_timed_mutex> lock(mCursorMutex);
    // mCursorDrawn has to be tested before it is cleared below: the frame is shown again only if
    // the image is on screen now.
    if (showFrame && mCursorDrawn && CanShowFrame()) ShowFrame(nullptr);
    SetOverlay(nullptr);
    mCursorDrawn = false;
    // Skipping this when the position is already unknown keeps repeated calls from invalidating
    // again and again.
    if (mPositionKnown) {
        ResetCursorState();
        DisplayHooks().invalidate();
    }
}

void TDXContext::BuildColourKeySpans(TTexture& texture) {
    mSpans.clear();
    uint32_t* pixels = nullptr;
    int pitch = 0;
    // Without the pixels there are no spans, so both flags are set and the next Present starts the
    // restore.
    if (!texture.Lock(&pixels, &pitch)) {
        mCursorLost = true;
        mNeedCursorSurfaces = true;
        return;
    }
    TDisplayDevice* device = GetDevice();
    const TPixelFormat format = device ? device->GetBackBufferFormat() : TPixelFormat();
    // The leading colons select the free function; without them the name would mean this method.
    mSpans = ::BuildColourKeySpans(pixels, pitch, int(texture.GetWidth()), int(texture.GetHeight()), format);
    texture.Unlock();
}

void TDXContext::ReleaseCursorSurfaces() {
    // The device was given a raw pointer to the image, so the overlay is removed before the image
    // is destroyed.
    if (TDisplayDevice* device = GetDevice()) device->SetOverlay(nullptr, 0, 0);
    mCursorImage.reset();
}

// True means there is nothing left to do, which includes having given up on the image for good.
// False leaves mNeedCursorSurfaces set, so that Present tries again.
bool TDXContext::CreateCursorSurfaces() {
    std::lock_guard<std::recursive_timed_mutex> lock(mCursorMutex);
    ReleaseCursorSurfaces();
    if (mCursorSurfacesLost) {
        mNeedCursorSurfaces = false;
        return true;
    }
    TDisplayDevice* device = GetDevice();
    if (!device || mCursorWidth <= 0 || mCursorHeight <= 0) {
        mNeedCursorSurfaces = true;
        return false;
    }
    std::unique_ptr<TDeviceTexture> image = device->CreateTexture(mCursorWidth, mCursorHeight, TDeviceTexture::kAlpha);
    if (!image) image = device->CreateTexture(mCursorWidth, mCursorHeight, TDeviceTexture::kAlpha);
    if (!image) {
        // No room for the image even once more: the software cursor stays off.
        mCursorSurfacesLost = true;
        mNeedCursorSurfaces = false;
        return true;
    }
    // The spans blended onto nothing: visible pixels replace what lies
    // under them, so the image is opaque there and transparent elsewhere.
    const int w = mCursorWidth, h = mCursorHeight;
    std::vector<uint32_t> pixels(size_t(w) * size_t(h), 0);
    // Spans that would cross the right or bottom edge are dropped whole, which keeps the writes
    // below inside the buffer. In an image 32 wide, 4 pixels at x 28 stay and 4 at x 30 go.
    std::vector<CursorSpan> inside;
    for (const CursorSpan& span : mSpans)
        if (span.y < h && span.x + int(span.pixels.size()) <= w) inside.push_back(span);
    TPixelFormat format = device->GetBackBufferFormat();
    if (format.bitsPerPixel == 32) {
        BlendCursorSpans(inside, reinterpret_cast<uint8_t*>(pixels.data()), w * 4, format);
        // Blending leaves the alpha byte open, so it is forced to full for the visible pixels:
        // 0x00FF8040 becomes 0xFFFF8040. Pixels outside the spans stay zero and transparent.
        for (const CursorSpan& span : inside)
            for (size_t i = 0; i < span.pixels.size(); ++i)
                pixels[size_t(span.y) * size_t(w) + span.x + i] |= 0xFF000000u;
    }
    const int r = image->Upload(0, 0, w, h, pixels.data(), w);
    if (r != kDeviceOk) {
        ReportDeviceError(r, kSource, __LINE__);
        mNeedCursorSurfaces = true;
        return false;
    }
    mCursorImage = std::move(image);
    mNeedCursorSurfaces = false;
    return true;
}

void TDXContext::HideSystemCursor() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_DISABLE);
}

// Replaces the cursor image; a null texture removes it and returns true. The size stays 0 until
// the new texture supplies it, and GetCursorTexture reports no image in the meantime. If the
// device texture cannot be made, the flags are set for a later restore and the result is false.
bool TDXContext::SetCursorImage(const std::shared_ptr<TTexture>& texture, int hotX, int hotY) {
    if (!GetDevice()) return false;
    std::lock_guard<std::recursive_timed_mutex> lock(mCursorMutex);
    // The old image goes with the frame that shows the new one; only when
    // none follows is the frame shown without it.
    const bool wasDrawn = mCursorDrawn;
    HideCursorImage(false);
    // Its destructor covers all the return paths below. Being declared after the lock, it runs
    // before the mutex is released, so the frame is still shown under the lock.
    struct Cleanup {
        TDXContext& c;
        bool wasDrawn;
        ~Cleanup() {
            if (wasDrawn && !c.mCursorDrawn && c.CanShowFrame()) c.ShowFrame(nullptr);
        }
    } cleanup{*this, wasDrawn};
    // Has to be read before the assignment. RestoreMouseImage passes the texture already held, so
    // a restore counts as replacing too.
    const bool replacing = mCursorTexture != nullptr;
    mCursorTexture = texture;
    mSpans.clear();
    if (texture) BuildColourKeySpans(*texture);
    mCursorWidth = mCursorHeight = 0;
    if (!texture) {
        ReleaseCursorSurfaces();
        return true;
    }
    // One listener serves all later images. Once the hook accepts it, this class no longer deletes
    // it and just unlinks it at the end; a refused one is deleted at once, and the next image
    // tries again.
    if (!mListener) {
        auto* listener = new MouseTextureListener(this);
        if (DisplayHooks().addRestoreTask(listener)) mListener = listener;
        else delete listener;
    }
    mHotOffset = {-hotX, -hotY};
    texture->GetTextureSize(&mCursorWidth, &mCursorHeight);
    mScale = DisplayHooks().environment().scale;
    if (!CreateCursorSurfaces()) {
        mCursorLost = true;
        mNeedCursorSurfaces = true;
        return false;
    }
    mDisplay.UpdateWindowRect();
    HideSystemCursor();
    if (replacing) {
        // A new image shows at once, an interval or not.
        ResetCursorState();
        const CursorPoint p = GetCursorPosition();
        // Setting the time back by one full interval lets the update pass the rate limit. A known
        // x also makes it an explicit move, which is needed because the reset above cleared
        // mPositionKnown.
        mLastCursorUpdate = DisplayTime() - kCursorInterval;
        UpdateCursor(p.x, p.y, false);
    }
    return true;
}

std::shared_ptr<TTexture> TDXContext::GetCursorTexture() const {
    return mCursorWidth > 0 && mCursorHeight > 0 ? mCursorTexture : nullptr;
}

// Sets the held texture again, which rebuilds spans and device image. mCursorLost is cleared only
// on success, so a failure is tried again by a later Present.
void TDXContext::RestoreMouseImage() {
    if (gRestoringMouseImage) {
        DebugLog("Second concurrent call to RestoreMouseImage");
        return;
    }
    // During a movie the cursor stays lost, and the restore is left to a later call.
    if (DisplayHooks().isMoviePlaying()) {
        mCursorDrawn = false;
        return;
    }
    gRestoringMouseImage = true;
    // The stored offset is the negated hot spot, so it is negated back: a hot spot of 4 is held as
    // -4 and passed as 4.
    if (mCursorTexture && SetCursorImage(mCursorTexture, -mHotOffset.x, -mHotOffset.y)) mCursorLost = false;
    if (GetCursorTexture()) HideSystemCursor();
    gRestoringMouseImage = false;
}

void TDXContext::ShowCursor(bool show) {
    HideSystemCursor();
    std::lock_guard<std::recursive_timed_mutex> lock(mCursorMutex);
    if (show == mCursorEnabled) return;
    // Set before the calls below, since UpdateCursor returns at once while the cursor is disabled.
    // Showing only places the overlay, which appears with the next present; hiding may show a
    // frame right away.
    mCursorEnabled = show;
    if (show) {
        UpdateCursor(-1, -1, true);
    } else {
        HideCursorImage();
    }
}

void TDXContext::UpdateClientRect() {
    std::lock_guard<std::recursive_timed_mutex> lock(mCursorMutex);
    const TRect before = mDisplay.GetWindowRect();
    mDisplay.UpdateWindowRect();
    // After a real change, clearing mCursorDrawn stops the next update from skipping its work
    // because the pointer seems not to have moved.
    if (!(mDisplay.GetWindowRect() == before)) {
        mCursorDrawn = false;
        ReadCursorPosition();
    }
}
