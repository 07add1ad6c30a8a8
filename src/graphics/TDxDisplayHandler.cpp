/*
 * Turns drawing requests into calls on one display device and shadows, in a shared DisplayState,
 * the states that later calls depend on. A frame runs from BeginDraw through Begin2d or Begin3d,
 * state setters and vertex draws to EndDraw, which presents it; a render target wraps the same
 * pair around a texture. Changes of viewport, clip or texel offset only mark the 2D projection
 * dirty, and a later vertex draw rebuilds it. Serious failures set a broken flag that stops
 * BeginDraw and the vertex draws. A hit test swaps in a CPU device and reuses this whole path to
 * measure the coverage of one pixel.
 */
#include "graphics/TDxDisplayHandler.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/DebugLog.h"
#include "base/TPlatform.h"
#include "base/TTaskList.h"
#include "graphics/TDXContext.h"
#include "graphics/TDisplayPlatform.h"
#include "graphics/TDrawParams.h"
#include "graphics/TMemoryTextureData.h"
#include "graphics/TProbeDevice.h"
#include "graphics/TRenderer.h"
#include "graphics/TTexture.h"
#include "graphics/TVertexList.h"

namespace {

const char* const kSource = "dxdisplayhandler";
// The handler constructed last. The destructor clears it only if it still names the dying handler,
// so the end of an older one does not unregister a newer one.
TDxDisplayHandler* gInstance = nullptr;

// Zero-sized and inverted rectangles both count as empty, so code that passes this test may divide
// by the width and height.
bool IsEmpty(const TRect& r) { return r.right <= r.left || r.bottom <= r.top; }

uint8_t ColourByte(float c) {
    // Written as a negated test so that NaN, which fails the comparison, gives 0 instead of an
    // undefined conversion.
    if (!(c > 0.0f)) return 0;
    if (c >= 1.0f) return 255;
    // Truncates: 0.5 gives 127, not 128.
    return uint8_t(c * 255.0f);
}

// A colour-fill value for a surface format: each component times its channel
// mask, truncated, kept inside the mask.
uint32_t FillValue(const float* colour, const TPixelFormat& f) {
    const uint32_t masks[4] = {f.redMask, f.greenMask, f.blueMask, f.alphaMask};
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const float c = std::clamp(colour[i], 0.0f, 1.0f);
        // With a mask of 0xFF0000, 0.5 gives 0x7F8000, which the mask cuts to 0x7F0000; without
        // that the low bits would spill into the next channel.
        value += uint32_t(c * float(masks[i])) & masks[i];
    }
    return value;
}

// Reads the texture back, replaces the top byte of its pixels and uploads it again. Without
// coverage alpha becomes 255; with it, alpha is the lowest byte of the coverage pixel: 0x00112233
// with coverage 0xFF808080 becomes 0x80112233. Coverage must have the texture's size, since it is
// read with the same width and height. A failed read leaves the texture as it was.
void SetAlphaBytes(TDeviceTexture* t, const TDeviceTexture* coverage) {
    const int w = t->GetWidth(), h = t->GetHeight();
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    if (t->Read(0, 0, w, h, pixels.data(), w) != kDeviceOk) return;
    if (coverage) {
        std::vector<uint32_t> cover(pixels.size());
        if (const_cast<TDeviceTexture*>(coverage)->Read(0, 0, w, h, cover.data(), w) != kDeviceOk) return;
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (pixels[i] & 0x00FFFFFF) | (cover[i] & 0xFF) << 24;
    } else {
        for (uint32_t& p : pixels) p |= 0xFF000000;
    }
    t->Upload(0, 0, w, h, pixels.data(), w);
}

}  // namespace

// Any kind other than 1, 2 or 3 is read as unlit vertices. The grouping has to stay in step with
// SetVertexFormat, which sorts the kinds in the same way.
TVertexFormat VertexFormatOfKind(int kind) {
    if (kind == 1 || kind == 2) return TVertexFormat::Lit;
    if (kind == 3) return TVertexFormat::Transformed;
    return TVertexFormat::Unlit;
}

namespace {

// Polls the cursor in the event pump's idle pass.
class CursorPollTask final : public TTask {
public:
    explicit CursorPollTask(TDxDisplayHandler* handler) : mHandler(handler) {}
    // The list owns the task and may delete it before the handler goes. Clearing the handler's
    // pointer keeps its destructor from unlinking a deleted task.
    ~CursorPollTask() override {
        if (mHandler) mHandler->cursorTask = nullptr;
    }
    bool IsReady(int phase) override { return phase == 0; }
    bool Run() override {
        // False tells the list that the task is finished, true that it wants another pass. After
        // Unlink the handler may be gone, so it must not be touched here.
        if (!mHandler) return false;
        mHandler->PollCursor();
        return true;
    }
    void Unlink() { mHandler = nullptr; }

private:
    TDxDisplayHandler* mHandler;
};

}  // namespace

TDxDisplayHandler::TDxDisplayHandler() : mState(std::make_unique<DisplayState>()) {
    mState->context = std::make_unique<TDXContext>();
    // Presenting is allowed neither between BeginDraw and EndDraw nor while a render target is
    // set. EndDraw clears sceneBegun before it presents, so a frame's own present passes this
    // test.
    mState->context->mayPresent = [this] { return !mState->sceneBegun && !mState->renderTargetSurface.surface; };
    gInstance = this;
    LoadDisplaySettings();
    // Without a platform there is no list to run the cursor poll, and the handler does not
    // register as the platform's display. Once added, the task belongs to the list.
    if (TPlatform* platform = TPlatform::GetInstance()) {
        if (TDisplayPlatform* display = TDisplayPlatform::Get()) display->SetDisplay(this);
        auto* task = new CursorPollTask(this);
        cursorTask = task;
        platform->AddTask(task);
    }
}

TDxDisplayHandler::~TDxDisplayHandler() {
    if (TDisplayPlatform* display = TDisplayPlatform::Get()) {
        // Another handler may have registered itself since; its entry must stay.
        if (display->GetDisplay() == this) display->SetDisplay(nullptr);
    }
    // The list deletes the task on its next pass.
    if (cursorTask) static_cast<CursorPollTask*>(cursorTask)->Unlink();
    cursorTask = nullptr;
    // The scratch texture was made by a device, so it is released before the context is torn down.
    mState->renderTargetScratch.reset();
    mState->context.reset();
    if (gInstance == this) gInstance = nullptr;
}

TDxDisplayHandler* TDxDisplayHandler::Create() { return new TDxDisplayHandler(); }

// The destructor clears gInstance, so a second call deletes null, which does nothing.
void TDxDisplayHandler::Destroy() { delete gInstance; }

TDxDisplayHandler* TDxDisplayHandler::GetInstance() { return gInstance; }

TDXContext* TDxDisplayHandler::GetContext() const { return mState->context.get(); }

void TDxDisplayHandler::Report(int result, int line) { ReportDeviceError(result, kSource, line); }

// ---------------------------------------------------------------------------
// Health

void TDxDisplayHandler::MarkBroken() {
    // The time is what MarkBrokenThrottled measures from. The dxBroken flag is what BeginDraw,
    // IsDeviceReady and the vertex draws test before they touch the device.
    mState->lastBrokenTime = DisplayTime();
    mState->everBroken = true;
    mState->dxBroken = true;
    TPlatform::SetConfig("dxbroken", "1");
}

void TDxDisplayHandler::MarkBrokenThrottled() {
    // A call 250 ms or less after the last mark does nothing, so a failure that repeats quickly
    // does not write the config value each time.
    if (DisplayTime() - mState->lastBrokenTime > 250) MarkBroken();
}

// A query with a side effect: a missing device, or one without a display, marks the handler
// broken, so the next call already stops at the first test.
bool TDxDisplayHandler::IsDeviceReady() {
    if (mState->dxBroken) return false;
    if (mState->device && mState->device->HasDisplay()) return true;
    MarkBroken();
    return false;
}

bool TDxDisplayHandler::CanDraw() { return mState->displayReady && !mState->dxBroken; }
bool TDxDisplayHandler::IsFullScreen() { return mState->fullScreen; }

void TDxDisplayHandler::GetDisplaySize(int& width, int& height, bool& fullScreen) const {
    width = mState->screenRect.Width();
    height = mState->screenRect.Height();
    fullScreen = mState->fullScreen;
}

// BeginDraw adds one for each scene it opens, render targets included, so the count can run ahead
// of the frames presented.
void TDxDisplayHandler::ResetFrameCount() { mState->workingCount = 0; }
bool TDxDisplayHandler::NeedsSquareTextures() const { return mState->squareTexturesOnly; }

// ---------------------------------------------------------------------------
// Scenes

bool TDxDisplayHandler::BeginDraw() {
    DisplayState& s = *mState;
    if (!s.device || s.dxBroken) return false;
    // A lost device skips the frame. Only in the foreground does it also set the broken flag, so a
    // loss in the background leaves later calls free to try again.
    if (s.device->IsLost()) {
        if (DisplayHooks().isForeground()) MarkBroken();
        return false;
    }
    int r = s.device->BeginScene();
    if (r == kDeviceSurfaceLost) {
        DebugLog("TRenderer::BeginDraw: DDERR_SURFACELOST on BeginScene");
        // BeginDraw itself calls Restore, so a surface lost during a restore has to end in the
        // broken flag; otherwise the two could call each other without end.
        if (s.inRestore) {
            MarkBroken();
            return false;
        }
        Restore();
        // Restore can fail or leave no device, so both are tested again before the single retry.
        if (s.dxBroken || !s.device) {
            s.sceneBegun = false;
            return false;
        }
        r = s.device->BeginScene();
        if (r != kDeviceOk) {
            Report(r, __LINE__);
            MarkBroken();
            s.sceneBegun = false;
            return false;
        }
    } else if (r != kDeviceOk) {
        Report(r, __LINE__);
        s.sceneBegun = false;
        return false;
    }
    ++s.workingCount;
    // The depth clear runs under a viewport for the whole screen, clamped to the target: a screen
    // 1024 wide on a target 256 wide covers 0 to 256. Only then does the current viewport go on
    // for drawing.
    const TRect target = DrawTargetRect();
    ApplyViewportRect(s.screenRect, target, __LINE__);
    // A hit test's CPU device keeps no depth.
    if (!mProbing) s.context->Clear(TDisplayDevice::kClearZBuffer);
    ApplyViewportRect(s.viewport, target, __LINE__);
    // Set only once the device has accepted the scene; EndDraw returns at once without it.
    s.sceneBegun = true;
    return true;
}

void TDxDisplayHandler::EndDraw(bool present) {
    DisplayState& s = *mState;
    if (!s.sceneBegun) return;
    // Cleared before the early returns, so a failed end leaves no scene open, and before Present,
    // which mayPresent would refuse otherwise.
    s.sceneBegun = false;
    if (!s.device) return;
    int r = s.device->EndScene();
    // A scene that could not be closed is neither captured nor presented, and it goes straight to
    // the broken flag without a restore.
    if (r == kDeviceSceneEndFailed) {
        MarkBroken();
        return;
    }
    if (r != kDeviceOk) Report(r, __LINE__);
    // Frame capture happens at the end of a frame, never of a render target.
    if (!s.renderTargetSurface.surface && takeFrameCaptureTarget) {
        // Taking the target removes it from the one who offered it, so a failed capture has to
        // hand it back or the request would be lost.
        if (std::shared_ptr<TTexture> capture = takeFrameCaptureTarget()) {
            if (!CaptureFrame(capture) && giveBackFrameCaptureTarget) giveBackFrameCaptureTarget(capture);
        }
    }
    // A non-negative code other than kDeviceOk is reported above but still presents. r then holds
    // Present's result, so the tests below handle a failure of either call.
    if (present && !DisplayHooks().isMoviePlaying() && r >= 0) r = s.context->Present();
    if (r == kDeviceSurfaceLost) {
        DebugLog("TPlatform::EndDraw: DDERR_SURFACELOST on UpdateFrame or EndScene");
        Restore();
    } else if (r < 0) {
        Report(r, __LINE__);
        DebugLog("TPlatform::EndDraw: Unexpected error (see above) on UpdateFrame or EndScene");
        Restore();
    }
}

bool TDxDisplayHandler::CaptureFrame(const std::shared_ptr<TTexture>& texture) {
    TTextureSurface surface;
    if (!DisplayHooks().describeTexture(*texture, surface) || !surface.surface) return false;
    TDeviceTexture* t = surface.surface;
    // The smaller of texture and screen, from the top-left corner: a 1024 x 512 texture on an 800
    // x 600 screen receives 800 x 512 pixels. Alpha is afterwards forced opaque over the whole
    // texture, not just this area.
    const TRect area(0, 0, std::min(t->GetWidth(), mState->screenRect.right),
                     std::min(t->GetHeight(), mState->screenRect.bottom));
    const int r = mState->device->CopyBackBuffer(t, area);
    if (r != kDeviceOk) {
        Report(r, __LINE__);
        return false;
    }
    SetAlphaBytes(t, nullptr);
    DisplayHooks().deviceWroteTexture(*texture);
    return true;
}

// Sets alpha blending, linear filtering and clamped textures, with no depth test, depth writes or
// culling, and identity world and view. The projection is only marked dirty, because 3D drawing
// may have left a perspective matrix on the device; with in2d set, SetVertexFormat rebuilds it at
// the next draw that needs it.
bool TDxDisplayHandler::Begin2d() {
    DisplayState& s = *mState;
    if (TDisplayDevice* d = s.device) {
        d->SetSpecularEnable(false);
        d->SetClipping(false);
    }
    SetTextureAddressing(0, 0);
    SetBlendMode(0);
    SetTextureFilter(1);
    SetZEnable(false);
    SetZWrite(false);
    SetCullMode(1);
    SetWorldTransform(TMat4());
    SetViewTransform(TMat4());
    s.projectionDirty = true;
    s.in2d = true;
    s.in3d = false;
    return true;
}

// Turns on depth, wrapped textures and culling, but unlike Begin2d sets no transforms. After 2D
// drawing the device still holds the 2D projection, so the caller has to supply world, view and
// perspective.
bool TDxDisplayHandler::Begin3d() {
    DisplayState& s = *mState;
    if (TDisplayDevice* d = s.device) {
        d->SetSpecularEnable(!s.noSpecular);
        d->SetClipping(true);
    }
    SetZEnable(true);
    SetZWrite(true);
    SetBlendMode(0);
    SetTextureFilter(1);
    SetTextureAddressing(1, 1);
    SetCullMode(3);
    s.in3d = true;
    s.in2d = false;
    return true;
}

// Drops the texture and resets world and view, so they do not leak into the next pass. Blend,
// filter and depth states stay as the 2D drawing left them.
void TDxDisplayHandler::End2d() {
    SetTexture(nullptr);
    SetWorldTransform(TMat4());
    SetViewTransform(TMat4());
    mState->in2d = false;
}

void TDxDisplayHandler::End3d() { mState->in3d = false; }

// ---------------------------------------------------------------------------
// States

bool TDxDisplayHandler::IsAlphaTarget() const {
    // The surface test is needed because renderTargetMode keeps its last value after a target
    // ends. Mode 4 collects coverage in the scratch target, which EndRenderTarget moves into the
    // texture's alpha.
    return mState->renderTargetSurface.surface && mState->renderTargetMode == 4;
}

// Modes are 0 alpha, 1 opaque, 2 additive, 3 subtractive and 4 multiply; another value is stored
// but leaves the device's factors alone. The factors depend on the target at the time of the call,
// so the mode has to be set again after a target begins or ends, which Begin2d and Begin3d do.
void TDxDisplayHandler::SetBlendMode(int mode) {
    DisplayState& s = *mState;
    s.blendMode = mode;
    const bool alphaTarget = IsAlphaTarget();
    TDisplayDevice* d = s.device;
    if (d) {
        switch (mode) {
            case 0:
                // On an alpha target the source alpha is forced to 1 and coverage adds up: 0.25
                // drawn over 0.5 gives 0.75. Elsewhere this is the usual mix of source and
                // destination.
                d->SetBlendFactors(TBlend::SrcAlpha, alphaTarget ? TBlend::One : TBlend::InvSrcAlpha);
                d->SetBlendEnable(true);
                break;
            case 1: d->SetBlendEnable(false); break;
            case 2:
                d->SetBlendFactors(TBlend::SrcAlpha, TBlend::One);
                d->SetBlendEnable(true);
                break;
            case 3:
                // On an ordinary target the result is the destination times one minus the source,
                // so 0.25 drawn over 0.8 leaves 0.6.
                if (alphaTarget && s.newSubtractive) d->SetBlendFactors(TBlend::One, TBlend::One);
                else if (alphaTarget) d->SetBlendFactors(TBlend::SrcAlpha, TBlend::InvSrcAlpha);
                else d->SetBlendFactors(TBlend::Zero, TBlend::InvSrcColor);
                d->SetBlendEnable(true);
                break;
            case 4:
                // Destination times source: white leaves the picture alone, black turns it black.
                d->SetBlendFactors(TBlend::Zero, TBlend::SrcColor);
                d->SetBlendEnable(true);
                break;
            default: break;
        }
    }
    SetTextureStages(mode);
}

// Decides how texture and vertex colour combine, which depends on the mode, on whether a texture
// is bound and on the kind of target; SetBlendMode and BindSurface therefore both end here. mStage
// lives on between calls and a branch writes only some of its fields, so the others carry over
// from the call before.
void TDxDisplayHandler::SetTextureStages(int mode) {
    DisplayState& s = *mState;
    TStageState& st = mStage;
    st.factor = 0xFFFFFFFF;
    if (IsAlphaTarget()) {
        // Coverage: alpha replicated into the colour, alpha forced opaque.
        if (mode == 3 && s.newSubtractive) {
            st.colorArg1 = kArgFactor;
        } else if (s.textureBound) {
            // Replicating alpha into the colour puts coverage in the lowest byte, where
            // SetAlphaBytes looks for it. With newRenderBlend the vertex alpha counts too, so 0.5
            // in both gives 0.25; without it only the texture's alpha does.
            st.colorArg1 = kArgTexture | kArgAlphaReplicate;
            if (s.newRenderBlend) {
                st.colorArg2 = kArgDiffuse | kArgAlphaReplicate;
                st.colorOp = TStageOp::Modulate;
            }
        } else {
            st.colorArg1 = kArgDiffuse | kArgAlphaReplicate;
            if (s.newRenderBlend) st.colorOp = TStageOp::SelectArg1;
        }
        if (!s.newRenderBlend) st.colorOp = TStageOp::SelectArg1;
        st.alphaArg1 = kArgFactor;
        st.alphaOp = TStageOp::SelectArg1;
    } else {
        st.colorArg1 = kArgTexture;
        if (s.newRenderBlend) st.colorArg2 = kArgCurrent;
        st.colorOp = TStageOp::Modulate;
        // The factor is 0xFFFFFFFF, so alpha comes out as 1 and the texture's own alpha has no
        // effect in these modes.
        if (mode == 1 || (mode == 3 && s.newSubtractive)) {
            st.alphaArg1 = kArgFactor;
            st.alphaOp = TStageOp::SelectArg1;
        } else {
            st.alphaArg1 = kArgTexture;
            st.alphaOp = TStageOp::Modulate;
        }
    }
    if (s.device) s.device->SetStage(st);
}

// The texture is remembered even when the device is not ready, and the shared pointer keeps it
// alive while bound. A texture without a device surface still counts as bound, so the stages stay
// those of a textured draw although the device gets null.
void TDxDisplayHandler::SetTexture(const std::shared_ptr<TTexture>& texture) {
    mState->texture = texture;
    mState->textureBound = texture != nullptr;
    if (!IsDeviceReady()) return;
    TTextureSurface surface;
    if (texture) DisplayHooks().describeTexture(*texture, surface);
    BindSurface(surface.surface, texture != nullptr);
}

// Binds a surface that has no TTexture behind it. Only a raw pointer is held, so the caller must
// keep the surface alive while it is bound. If the device is not ready, the earlier binding stays
// recorded, unlike in SetTexture.
void TDxDisplayHandler::SetTextureSurface(TDeviceTexture* surface) {
    if (!IsDeviceReady()) return;
    mState->texture.reset();
    BindSurface(surface, surface != nullptr);
}

// Uses the device without a test, so callers have to make sure there is one. The stages come last
// because they depend on textureBound.
void TDxDisplayHandler::BindSurface(TDeviceTexture* surface, bool bound) {
    DisplayState& s = *mState;
    s.textureSurface = surface;
    s.textureBound = bound;
    s.device->SetTexture(surface);
    if (mProbing && surface) {
        // The CPU device reads the texture's own copy of its texels.
        auto* data = s.texture ? dynamic_cast<TMemoryTextureData*>(s.texture->GetData()) : nullptr;
        if (data && !(data->flags & TTextureData::kMipmap) && data->Pixels())
            mProbe->SetTextureSource(data->Pixels(), static_cast<int>(data->surfaceWidth),
                                     static_cast<int>(data->surfaceHeight), static_cast<int>(data->surfaceWidth));
    }
    SetTextureStages(s.blendMode);
}

// 0 is point and 1 is linear; another value leaves the filter unchanged.
void TDxDisplayHandler::SetTextureFilter(int mode) {
    if (!mState->device || (mode != 0 && mode != 1)) return;
    mState->device->SetFilter(mode == 0 ? TFilter::Point : TFilter::Linear);
}

void TDxDisplayHandler::SetTextureAddressing(int u, int v) {
    // 1 wraps, 2 mirrors, and another value clamps.
    auto code = [](int c) { return c == 1 ? TAddress::Wrap : c == 2 ? TAddress::Mirror : TAddress::Clamp; };
    if (mState->device) mState->device->SetAddressing(code(u), code(v));
}

// 2 culls clockwise faces and 3 counter-clockwise ones; another value, such as the 1 from Begin2d,
// turns culling off.
void TDxDisplayHandler::SetCullMode(int mode) {
    if (!mState->device) return;
    mState->device->SetCullMode(mode == 2 ? TCull::Clockwise : mode == 3 ? TCull::CounterClockwise : TCull::None);
}

void TDxDisplayHandler::SetZEnable(bool on) {
    mState->zEnable = on;
    if (mState->device) mState->device->SetZEnable(on);
}

void TDxDisplayHandler::SetZWrite(bool on) {
    mState->zWrite = on;
    if (mState->device) mState->device->SetZWrite(on);
}

void TDxDisplayHandler::SetShadeMode(int mode) {
    if (mState->device) mState->device->SetShadeFlat(mode != 2);
}

void TDxDisplayHandler::SetAmbient(const TVec4& c) {
    if (mState->device) mState->device->SetAmbient(TColor(c).GetPacked());
}

void TDxDisplayHandler::SetMaterial(const TDeviceMaterial& material) {
    if (mState->device) mState->device->SetMaterial(material);
}

void TDxDisplayHandler::SetWorldTransform(const TMat4& m) {
    if (mState->device) mState->device->SetTransform(TTransformKind::World, m);
}

void TDxDisplayHandler::SetViewTransform(const TMat4& m) {
    if (mState->device) mState->device->SetTransform(TTransformKind::View, m);
}

// In 2D mode this matrix lasts only until the next draw of untransformed vertices, because the
// dirty mark makes SetVertexFormat replace it. In 3D mode it stays.
void TDxDisplayHandler::SetProjection(const TMat4& m) {
    if (mState->device) mState->device->SetTransform(TTransformKind::Projection, m);
    mState->projection = m;
    mState->projectionDirty = true;
}

void TDxDisplayHandler::SetTexelOffset(float offset) {
    mState->texelOffset = offset;
    mState->projectionDirty = true;
}

// The device viewport is cut to the clip rectangle, so a projection made for the whole viewport
// would be squeezed into the visible part. The angle and centre are therefore narrowed to that
// part. An aspect of 0 means height over width of the visible part. With nothing visible, the old
// projection stays.
void TDxDisplayHandler::SetPerspective(float nearZ, float farZ, float fieldOfView, float aspect) {
    DisplayState& s = *mState;
    if (!s.device) return;
    s.nearPlane = nearZ;
    s.farPlane = farZ;
    const TRect& vp = s.viewport;
    const TRect r = TRect::Intersect(TRect::Intersect(vp, s.screenRect), s.clipRect);
    if (IsEmpty(r) || vp.Width() <= 0 || vp.Height() <= 0) return;
    if (aspect == 0.0f) aspect = float(r.Height()) / float(r.Width());
    const float ratio = float(r.Height()) / float(vp.Height());
    // Size goes with the tangent, not the angle: with half the height visible, 90 degrees becomes
    // 2 * atan(0.5), about 53 degrees, not 45.
    if (ratio != 1.0f) fieldOfView = 2.0f * std::atan(std::tan(fieldOfView / 2.0f) * ratio);
    // Twice the distance between the two centres, as a fraction of the viewport. A viewport from 0
    // to 800 cut to 0 to 400 gives (-400 + 0) / 800 = -0.5.
    const TVec2 shift(float((r.right - vp.right) + (r.left - vp.left)) / float(vp.Width()),
                      float((r.top - vp.top) + (r.bottom - vp.bottom)) / float(vp.Height()));
    TMat4 m;
    m.SetPerspective(nearZ, farZ, fieldOfView, aspect, shift);
    s.projection = m;
    s.device->SetTransform(TTransformKind::Projection, m);
}

// The 2D projection: logical pixels from the viewport's top-left corner, y
// downwards, shifted by the texel offset; z passes through.
void TDxDisplayHandler::Apply2dProjection() {
    DisplayState& s = *mState;
    s.projectionDirty = false;
    const TRect r = TRect::Intersect(TRect::Intersect(s.viewport, s.screenRect), s.clipRect);
    // An empty area would put a zero in the divisions below. The dirty mark is already gone, so
    // nothing is retried until a setter marks it again; HasDrawableArea holds back the draws
    // meanwhile.
    s.projectionValid = !IsEmpty(r);
    if (!s.projectionValid) return;
    // Logical coordinates count from the viewport's corner even when the clip cuts that corner
    // off. With the viewport at 100 and the clip at 150, dx is 50, so logical x = 50 lands on the
    // left edge of the visible part.
    const float dx = float(std::max(0, s.clipRect.left - s.viewport.left));
    const float dy = float(std::max(0, s.clipRect.top - s.viewport.top));
    const float l = dx - s.texelOffset, rt = dx + float(r.Width()) - s.texelOffset;
    const float b = dy + float(r.Height()) - s.texelOffset, t = dy - s.texelOffset;
    TMat4 m;
    // The translation sits in the last row. For a width of 800 without offsets, x = 0 maps to -1,
    // 400 to 0 and 800 to 1, while y = t maps to 1, the top.
    m.m[0] = TVec4(2.0f / (rt - l), 0, 0, 0);
    m.m[1] = TVec4(0, 2.0f / (t - b), 0, 0);
    m.m[2] = TVec4(0, 0, 1, 0);
    m.m[3] = TVec4((l + rt) / (l - rt), (t + b) / (b - t), 0, 1);
    s.projection = m;
    if (s.device) s.device->SetTransform(TTransformKind::Projection, m);
}

unsigned TDxDisplayHandler::SetVertexFormat(int kind) {
    // Kind 3 vertices arrive already transformed, so they leave before the projection check, and a
    // dirty mark waits for a draw of another kind.
    if (kind == 3) return 0x1C4;
    const unsigned fvf = (kind == 1 || kind == 2) ? 0x1E2 : 0x112;
    // Rebuilt only when viewport, clip, texel offset or projection changed.
    if (mState->projectionDirty && mState->in2d) Apply2dProjection();
    return fvf;
}

void TDxDisplayHandler::DrawVertices(int primitiveType, const TVertexList& list) {
    DisplayState& s = *mState;
    if (s.dxBroken) return;
    // With this switch on, a plain draw takes the indexed path with indices 0, 1, 2 and so on. The
    // indices are 16-bit, so at most 65535 vertices are drawn this way.
    if (TPlatform::IsEnabled("brokenindexedverts")) {
        const int n = std::min(list.count, 65535);
        if (n <= 0) return;
        if (int(s.identityIndices.size()) < n) {
            // The table doubles until it is large enough and is kept for later draws: from empty,
            // 1000 vertices lead to 1024 entries, while 40000 lead to 65536, cut back to 65535.
            size_t capacity = std::max<size_t>(1, s.identityIndices.size());
            while (capacity < size_t(n)) capacity *= 2;
            capacity = std::min<size_t>(capacity, 65535);
            s.identityIndices.resize(capacity);
            for (size_t i = 0; i < capacity; ++i) s.identityIndices[i] = uint16_t(i);
        }
        DrawIndexedVertices(primitiveType, list, s.identityIndices.data(), n);
        return;
    }
    // Called for its side effect, the rebuilt 2D projection; the returned code is not needed here.
    SetVertexFormat(list.kind);
    if (!s.device || !HasDrawableArea()) return;
    const int r = s.device->DrawPrimitive(TPrimitive(primitiveType), VertexFormatOfKind(list.kind), list.vertices,
                                          list.count);
    // Running out of video memory has its own handling and does not count as a broken device;
    // other failures do.
    if (r == kDeviceOutOfVideoMemory) {
        DebugLog("DrawVertices out of video memory");
        OnOutOfVideoMemory();
    } else if (r != kDeviceOk) {
        Report(r, __LINE__);
        MarkBroken();
    }
}

void TDxDisplayHandler::DrawIndexedVertices(int primitiveType, const TVertexList& list, const uint16_t* indices,
                                            int indexCount) {
    DrawIndexed(primitiveType, list, indices, indexCount);
}

void TDxDisplayHandler::DrawIndexedVertices(int primitiveType, const TVertexList& list, const uint32_t* indices,
                                            int indexCount) {
    DrawIndexed(primitiveType, list, indices, indexCount);
}

// One body serves both index widths. Null or empty input is dropped before the device sees it.
template <class Index>
void TDxDisplayHandler::DrawIndexed(int primitiveType, const TVertexList& list, const Index* indices,
                                    int indexCount) {
    DisplayState& s = *mState;
    if (s.dxBroken) return;
    SetVertexFormat(list.kind);
    if (!s.device || !HasDrawableArea() || !indices || indexCount <= 0 || !list.vertices) return;
    const TVertexFormat format = VertexFormatOfKind(list.kind);
    int r;
    if (indexedDrawExpansion) {
        // Expansion turns the indexed draw into a plain one by copying the 32-byte vertices out in
        // index order: indices 0, 1, 2, 2, 1, 3 give six vertices. An index at or past the list's
        // count is left out, so n can end below indexCount.
        mExpansion.resize(size_t(indexCount) * 32);
        const auto* src = static_cast<const uint8_t*>(list.vertices);
        int n = 0;
        for (int i = 0; i < indexCount; ++i)
            if (indices[i] < Index(list.count)) memcpy(&mExpansion[size_t(n++) * 32], src + size_t(indices[i]) * 32, 32);
        r = s.device->DrawPrimitive(TPrimitive(primitiveType), format, mExpansion.data(), n);
    } else {
        r = s.device->DrawIndexedPrimitive(TPrimitive(primitiveType), format, list.vertices, list.count, indices,
                                           indexCount);
    }
    // A failure is only reported here, whereas DrawVertices also marks the handler broken.
    if (r != kDeviceOk) Report(r, __LINE__);
}

// An empty clip region draws nothing (its projection would divide by zero).
bool TDxDisplayHandler::HasDrawableArea() const {
    // Works out the area afresh instead of reading projectionValid, which is not updated by draws
    // of kind 3 vertices. Outside 2D mode the clip does not stop a draw here.
    const DisplayState& s = *mState;
    if (!s.in2d) return true;
    return !IsEmpty(TRect::Intersect(TRect::Intersect(s.viewport, s.screenRect), s.clipRect));
}

// ---------------------------------------------------------------------------
// Viewport and clip

TRect TDxDisplayHandler::DrawTargetRect() const {
    // Asks the device, not renderTargetSurface, so that an alpha target gives the size of the
    // scratch texture actually drawn to.
    const DisplayState& s = *mState;
    if (s.device) {
        if (TDeviceTexture* t = s.device->GetRenderTarget()) return TRect(0, 0, t->GetWidth(), t->GetHeight());
    }
    return s.screenRect;
}

int TDxDisplayHandler::ApplyViewportRectResult(const TRect& rect, const TRect& target) {
    if (!mState->device) return kDeviceNoObject;
    // Keeps the viewport inside the target. On a target 800 wide, 700 to 900 becomes 700 with
    // width 100. A rectangle wholly beyond the edge, such as 900 to 1000, becomes 799 with width
    // 1, not a negative width; one wholly left of 0 gets width 0.
    const int w = target.Width(), h = target.Height();
    int l = std::max(rect.left, 0), t = std::max(rect.top, 0);
    int r = std::max(rect.right, l), b = std::max(rect.bottom, t);
    if (l >= w) l = w - 1;
    if (t >= h) t = h - 1;
    r = std::min(r, w);
    b = std::min(b, h);
    TDeviceViewport v;
    v.x = l;
    v.y = t;
    v.width = r - l;
    v.height = b - t;
    return mState->device->SetViewport(v);
}

// The line comes from the caller, so the log names the place that asked and not this helper.
void TDxDisplayHandler::ApplyViewportRect(const TRect& rect, const TRect& target, int line) {
    const int r = ApplyViewportRectResult(rect, target);
    if (r != kDeviceOk) Report(r, line);
}

// Sends the viewport cut to the clip rectangle. A positive result is reported but still counts as
// success; only a negative one, or no device, makes SetViewport roll back.
bool TDxDisplayHandler::ApplyViewport() {
    DisplayState& s = *mState;
    if (!s.device) return false;
    const int r = ApplyViewportRectResult(TRect::Intersect(s.viewport, s.clipRect), DrawTargetRect());
    if (r != kDeviceOk) Report(r, __LINE__);
    return r >= 0;
}

TRect TDxDisplayHandler::GetViewport() const { return mState->viewport; }

// Without a device nothing changes. If the device refuses the rectangle, the state returns to the
// previous one, so the next projection is built from that.
void TDxDisplayHandler::SetViewport(int left, int top, int right, int bottom) {
    DisplayState& s = *mState;
    if (!s.device) return;
    s.projectionDirty = true;
    const TRect previous = s.viewport;
    s.viewport = TRect(left, top, right, bottom);
    if (!ApplyViewport()) {
        DebugLog("Bad viewport: %d, %d, %d, %d", left, top, right, bottom);
        s.viewport = previous;
    }
    s.projectionDirty = true;
}

// The old viewport is pushed even if the new one is then refused, so each push needs its
// PopViewport.
void TDxDisplayHandler::PushViewport(int left, int top, int right, int bottom) {
    mState->viewportStack.push_back(mState->viewport);
    SetViewport(left, top, right, bottom);
}

// An unmatched pop keeps the current viewport. Otherwise the projection is marked dirty, since its
// size and origin follow the viewport.
void TDxDisplayHandler::PopViewport() {
    DisplayState& s = *mState;
    if (s.viewportStack.empty()) {
        DebugLog("PopViewport: viewport stack is empty");
        return;
    }
    s.viewport = s.viewportStack.back();
    s.viewportStack.pop_back();
    ApplyViewportRect(s.viewport, DrawTargetRect(), __LINE__);
    s.projectionDirty = true;
}

// The rectangle has to be stored before ApplyViewport, which reads it. The projection follows too,
// because it spans only the visible part.
void TDxDisplayHandler::SetClipRect(const TRect& rect) {
    mState->clipRect = rect;
    mState->projectionDirty = true;
    ApplyViewport();
}

// ---------------------------------------------------------------------------
// Render targets and fills

bool TDxDisplayHandler::BeginRenderTarget(const std::shared_ptr<TTexture>& texture, int mode) {
    // A null texture, or one without a device surface, leaves this empty, which the next call
    // answers with the broken flag and false.
    TTextureSurface surface;
    if (texture) DisplayHooks().describeTexture(*texture, surface);
    return BeginRenderTargetSurface(surface, mode, texture);
}

bool TDxDisplayHandler::BeginRenderTargetSurface(const TTextureSurface& surface, int mode,
                                                 const std::shared_ptr<TTexture>& texture) {
    DisplayState& s = *mState;
    if (!s.device || s.dxBroken) return false;
    if (!surface.surface) {
        MarkBroken();
        return false;
    }
    // Stored before BeginDraw, because IsAlphaTarget and mayPresent go by them. There is one set
    // of these fields, so a target has to end before the next begins.
    s.renderTargetMode = mode;
    s.renderTargetTexture = texture;
    s.renderTargetSurface = surface;
    // Draws land in the texture itself; an alpha target (and a mode that keeps
    // nothing) draws into a scratch target first.
    TDeviceTexture* drawTarget = surface.surface;
    if (mode < 0 || mode > 3) {
        // The scratch target is kept between uses and replaced only when the size differs, because
        // its pixels are later matched one to one with the texture's. Clearing it to 0 gives
        // pixels that nothing draws on a coverage of 0.
        const int w = surface.surface->GetWidth(), h = surface.surface->GetHeight();
        if (!s.renderTargetScratch || s.renderTargetScratch->GetWidth() != w || s.renderTargetScratch->GetHeight() != h)
            s.renderTargetScratch = s.device->CreateTexture(w, h, TDeviceTexture::kRenderTarget);
        if (s.renderTargetScratch) {
            s.device->ColorFill(s.renderTargetScratch.get(), TRect(0, 0, w, h), 0);
            drawTarget = s.renderTargetScratch.get();
        }
    }
    s.device->SetRenderTarget(drawTarget);
    // Comes after SetRenderTarget, because the viewport is clamped to the target then in force.
    // The picture's size is used here, not the device texture's.
    PushViewport(0, 0, surface.width, surface.height);
    s.renderTargetViewport = s.viewport;
    // A hit test leaves the display's back buffer alone.
    if (!mProbing) DisplayHooks().invalidate();
    // When the scene does not open, the target goes before the viewport is popped, so the old
    // viewport is clamped to the screen again and not to the texture.
    if (!BeginDraw()) {
        s.renderTargetTexture.reset();
        s.renderTargetSurface = TTextureSurface();
        s.device->SetRenderTarget(nullptr);
        PopViewport();
        return false;
    }
    return true;
}

void TDxDisplayHandler::EndRenderTarget() {
    DisplayState& s = *mState;
    if (!s.renderTargetSurface.surface) return;
    // The scene has to end while its target is still set. False, because a texture is not
    // presented.
    EndDraw(false);
    if (s.device) s.device->SetRenderTarget(nullptr);
    PopViewport();
    s.renderTargetViewport = s.screenRect;
    // This refers to the state's own record, which is why that is emptied only after its last use.
    const TTextureSurface& surface = s.renderTargetSurface;
    const int mode = s.renderTargetMode;
    if (s.device) {
        // A texture without alpha reads as opaque whatever the drawing left.
        if (mode == 0 || mode == 2 || mode == 3 || (mode == 1 && !surface.hasAlpha)) {
            SetAlphaBytes(surface.surface, nullptr);
        } else if (mode == 4 && surface.hasAlpha && s.renderTargetScratch) {
            // Moves the collected coverage into the texture's alpha and leaves its colours alone.
            SetAlphaBytes(surface.surface, s.renderTargetScratch.get());
        }
    }
    if (s.renderTargetTexture && mode >= 0 && mode <= 4) DisplayHooks().deviceWroteTexture(*s.renderTargetTexture);
    s.renderTargetTexture.reset();
    s.renderTargetSurface = TTextureSurface();
}

void TDxDisplayHandler::DrawRect(int left, int top, int right, int bottom, const float* colour,
                                 const std::shared_ptr<TTexture>& target) {
    if (!target) {
        DrawRectSurface(left, top, right, bottom, colour, nullptr);
        return;
    }
    // Without a surface nothing is filled, and the texture code is not told of a change.
    TTextureSurface surface;
    DisplayHooks().describeTexture(*target, surface);
    DrawRectSurface(left, top, right, bottom, colour, &surface);
    if (surface.surface) DisplayHooks().deviceWroteTexture(*target);
}

void TDxDisplayHandler::DrawRectSurface(int left, int top, int right, int bottom, const float* colour,
                                        const TTextureSurface* target) {
    // There are two ways to fill. Inside a scene and without an explicit target, a quad goes
    // through the normal drawing path, so viewport and clip apply. Otherwise the memory is filled
    // directly.
    DisplayState& s = *mState;
    if (!target && s.sceneBegun) {
        // A quad inside the scene: opaque in ordinary targets whatever the
        // colour's alpha.
        const bool was2d = s.in2d, was3d = s.in3d;
        if (was3d) End3d();
        if (!s.in2d) Begin2d();
        const float alpha = IsAlphaTarget() ? colour[3] : 1.0f;
        const uint32_t diffuse = uint32_t(ColourByte(alpha)) << 24 | uint32_t(ColourByte(colour[0])) << 16 |
                                 uint32_t(ColourByte(colour[1])) << 8 | uint32_t(ColourByte(colour[2]));
        // The corners come in screen pixels, but the 2D projection counts from the viewport's
        // corner: with the viewport at 100, a left edge of 150 becomes 50.
        const float ox = float(-s.viewport.left), oy = float(-s.viewport.top);
        uint32_t half;
        const float halfF = 0.5f;
        // The vertex holds this field as an integer, so the bits of 0.5f are copied; a plain
        // conversion would give 0.
        memcpy(&half, &halfF, 4);
        TLitVertex v[4] = {
            {float(left) + ox, float(top) + oy, 0.1f, half, diffuse, 0xFF000000, 0.0f, 0.0f},
            {float(right) + ox, float(top) + oy, 0.1f, half, diffuse, 0xFF000000, 1.0f, 0.0f},
            {float(right) + ox, float(bottom) + oy, 0.1f, half, diffuse, 0xFF000000, 1.0f, 1.0f},
            {float(left) + ox, float(bottom) + oy, 0.1f, half, diffuse, 0xFF000000, 0.0f, 1.0f},
        };
        // The quad is drawn without a texture, so the caller's binding is noted here and put back
        // after the draw.
        const std::shared_ptr<TTexture> keptTexture = s.texture;
        TDeviceTexture* const keptSurface = s.textureSurface;
        const bool keptBound = s.textureBound;
        if (s.device) BindSurface(nullptr, false);
        SetBlendMode(0);
        TVertexList list;
        list.kind = 2;
        list.vertices = v;
        list.count = 4;
        DrawVertices(6, list);
        if (s.device) {
            s.texture = keptTexture;
            BindSurface(keptSurface, keptBound);
        }
        // The mode flags return to what they were, but End2d and Begin3d also reset texture,
        // transforms and render states, so 3D code has to set its own again after a fill.
        if (!was2d) End2d();
        if (was3d) Begin3d();
        return;
    }
    // A colour fill of surface memory.
    TDeviceTexture* surface = nullptr;
    TRect bounds;
    TPixelFormat format;
    if (target) {
        surface = target->surface;
        if (surface) bounds = TRect(0, 0, surface->GetWidth(), surface->GetHeight());
        format.alphaMask = target->hasAlpha ? 0xFF000000 : 0;
    } else if (s.device && s.device->HasDisplay()) {
        // Without a target the surface stays null, which stands for the back buffer, and the fill
        // is held inside both the clip and the screen.
        const TRect clip = rendererClipRect ? rendererClipRect() : s.clipRect;
        bounds = TRect::Intersect(clip, s.screenRect);
        format = s.device->GetBackBufferFormat();
    }
    if (!s.device || (target && !surface) || (!target && !s.device->HasDisplay())) return;
    const TRect r = TRect::Intersect(TRect(left, top, right, bottom), bounds);
    if (IsEmpty(r)) return;
    uint32_t value = FillValue(colour, format);
    // The device keeps alpha for every texture: one without alpha stays opaque.
    if (target && !target->hasAlpha) value |= 0xFF000000u;
    const int result = s.device->ColorFill(surface, r, value);
    if (result != kDeviceOk) Report(result, __LINE__);
}

// Starts a hit test by swapping the CPU device in for the display's and opening a 4 x 4 alpha
// target on it. What is drawn until EndProbe leaves its coverage there and not on the screen.
// Tests do not nest. After true, EndProbe must follow, since the display's device is set aside
// until then.
bool TDxDisplayHandler::BeginProbe() {
    DisplayState& s = *mState;
    if (mProbing || !s.device || s.dxBroken) return false;
    if (!mProbe) mProbe = std::make_unique<TProbeDevice>();
    if (!mProbeTarget) mProbeTarget = mProbe->CreateTexture(4, 4, TDeviceTexture::kRenderTarget | TDeviceTexture::kAlpha);
    TProbeDevice& d = *mProbe;
    // The states the display starts from that drawing does not set again.
    d.SetAmbient(0xFFFFFFFF);
    d.SetAlphaTest(true, 1);
    d.SetShadeFlat(false);
    d.SetMaterial(TDeviceMaterial());
    d.SetTransform(TTransformKind::Projection, s.projection);
    d.ResetKnown();
    mProbeSavedDevice = s.device;
    // A texture belongs to the device that made it, so the scratch targets change places along
    // with the devices.
    mProbeSavedScratch = std::move(s.renderTargetScratch);
    s.renderTargetScratch = std::move(mProbeScratch);
    s.device = mProbe.get();
    mProbing = true;
    // On failure no target is left open, so the EndRenderTarget inside EndProbe does nothing and
    // only the swap is undone.
    if (!BeginRenderTargetSurface({mProbeTarget.get(), 4, 4, false, true}, 4)) {
        int ignored = 0;
        EndProbe(&ignored);
        return false;
    }
    return true;
}

bool TDxDisplayHandler::EndProbe(int* alpha) {
    DisplayState& s = *mState;
    if (!mProbing) return false;
    // Has to run while the CPU device is still in place: it moves the coverage from the scratch
    // target into the alpha of the probe target, which is read next.
    EndRenderTarget();
    uint32_t pixel = 0;
    // Only the pixel at 1, 1 decides, so the drawing must bring the tested point there. An alpha
    // byte of 0xC0 is returned as 192.
    mProbeTarget->Read(1, 1, 1, 1, &pixel, 1);
    *alpha = static_cast<int>(pixel >> 24);
    const bool known = mProbe->IsKnown();
    mProbeScratch = std::move(s.renderTargetScratch);
    s.renderTargetScratch = std::move(mProbeSavedScratch);
    s.device = mProbeSavedDevice;
    mProbeSavedDevice = nullptr;
    mProbing = false;
    // The display's texture binding is the display's again.
    s.texture.reset();
    s.textureSurface = nullptr;
    s.textureBound = false;
    // State and device now agree that nothing is bound, so the next textured draw has to set its
    // texture first.
    if (s.device) s.device->SetTexture(nullptr);
    return known;
}

// Ten 16 x 16 tiles, white with black corner texels, drawn point-filtered
// side by side at offsets -0.5 to 0.4; the first tile whose corners land on
// the corner pixels wins.
void TDxDisplayHandler::CalibrateTexelOffset() {
    DisplayState& s = *mState;
    TRenderer* renderer = TRenderer::Peek();
    if (s.calibrated || !renderer) return;
    // Set early, so failing to create or lock a texture is not retried; only a render target that
    // does not begin clears it.
    s.calibrated = true;
    const std::shared_ptr<TTexture> tile = TTexture::CreateRenderTarget(16, 16, false);
    if (!tile) return;
    auto clearScreen = [&] {
        renderer->PushClipRect(s.screenRect);
        renderer->FillRect(s.screenRect, TVec4(0, 0, 0, 1), nullptr);
        renderer->PopClipRect();
    };
    renderer->FillRect(TRect(0, 0, 16, 16), TVec4(1, 1, 1, 1), tile);
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (!tile->Lock(&pixels, &pitch)) {
        clearScreen();
        return;
    }
    // The top-left and bottom-right texels, with the pitch counted in pixels. The mask blackens
    // the colour and keeps alpha.
    pixels[0] &= 0xFF000000u;
    pixels[15 * pitch + 15] &= 0xFF000000u;
    tile->Unlock();
    const std::shared_ptr<TTexture> big = TTexture::CreateRenderTarget(1024, 512, true);
    if (!big) {
        clearScreen();
        return;
    }
    // Red, so that a pixel no tile reaches cannot pass for a black corner.
    renderer->FillRect(TRect(0, 0, 512, 512), TVec4(1, 0, 0, 1), big);
    if (!renderer->BeginRenderTarget(big, 0)) {
        // The next set-up tries again.
        s.calibrated = false;
        return;
    }
    renderer->Begin2d();
    // Linear filtering could blend the black corners with their white neighbours, and the exact
    // test for black would fail.
    renderer->SetTextureFilter(0);
    for (int i = 0; i < 10; ++i) {
        // i = 0 gives -0.5, 5 gives 0 and 9 gives 0.4. The offset takes effect when the tile's
        // vertices are drawn, so each tile gets its own.
        SetTexelOffset(float(i * 0.1 - 0.5));
        tile->Draw(TDrawParams(TVec2(float(16 * i), 0.0f), 1.0f, 1.0f, TDrawParams::kRegistration));
    }
    renderer->SetTextureFilter(1);
    renderer->End2d();
    renderer->EndRenderTarget();
    // Stays in force when the texture cannot be locked or no tile passes.
    float offset = -0.5f;
    if (big->Lock(&pixels, &pitch)) {
        for (int i = 0; i < 10; ++i) {
            // Tile i covers columns 16 * i to 16 * i + 15: for i = 3 the test reads column 48 in
            // row 0 and column 63 in row 15, ignoring alpha.
            const int x = 16 * i;
            if ((pixels[x] & 0xFFFFFF) == 0 && (pixels[15 * pitch + x + 15] & 0xFFFFFF) == 0) {
                offset = float(i * 0.1 - 0.5);
                break;
            }
        }
        big->Unlock();
    }
    SetTexelOffset(offset);
    clearScreen();
}

// ---------------------------------------------------------------------------
// Options

void TDxDisplayHandler::SetRenderOption(const TString& key, const TString& value) {
    DisplayState& s = *mState;
    // A positive number switches an option on, 0 or less switches it off. Only antialias reaches
    // the device at once; the two blend options act when SetBlendMode or SetTextureStages next
    // runs. An unknown key is ignored.
    const bool on = value.ToInt() > 0;
    if (key == TString("antialias")) {
        s.antialias = on;
        if (s.device) s.device->SetAntialias(on);
    } else if (key == TString("hint_antialias")) {
        s.hintAntialias = on;
    } else if (key == TString("new_subtractive")) {
        s.newSubtractive = on;
    } else if (key == TString("new_render_blend")) {
        s.newRenderBlend = on;
    }
}

// Switches read as 1 or 0, and an unknown key gives an empty string. The 16bitmode value is worked
// out from the display's state and can only be read, as SetRenderOption ignores that key.
TString TDxDisplayHandler::GetRenderOption(const TString& key) const {
    const DisplayState& s = *mState;
    auto flag = [](bool b) { return TString(b ? "1" : "0"); };
    if (key == TString("antialias")) return flag(s.antialias);
    if (key == TString("hint_antialias")) return flag(s.hintAntialias);
    if (key == TString("new_subtractive")) return flag(s.newSubtractive);
    if (key == TString("16bitmode"))
        return flag(s.lowMemoryVideo || s.displayBitDepth == 16 || s.displayBitDepth == 15);
    return TString();
}
