/*
 * Keeps the drawing state in mState and passes the actual work to the display handler held by
 * mLink. A frame, a render target or an alpha probe raises the flags that Begin2d and Begin3d
 * check, and a 2D or 3D bracket in turn lets the vertex calls through; calls out of order are
 * refused, most of them with a log line. The handler reaches back through callbacks set in the
 * constructor, which share the capture target, the clip stack and the overlay switch. EndFrame
 * updates the frame rate and draws the overlay before it closes the frame.
 */
#include "graphics/TRenderer.h"

#include "base/DebugLog.h"
#include "base/TPlatform.h"
#include "graphics/TDisplayHooks.h"
#include "graphics/TDxDisplayHandler.h"

namespace {

TRenderer* gRenderer = nullptr;

// A null texture counts as not plain, so SetTexture passes null on as null and BeginRenderTarget
// leaves the decision on null to the handler.
bool IsPlainSurface(const std::shared_ptr<TTexture>& texture) {
    if (!texture) return false;
    TTextureSurface surface;
    DisplayHooks().describeTexture(*texture, surface);
    return surface.plainSurface;
}

}  // namespace

TRendererLink::TRendererLink() : handler(TDxDisplayHandler::Create()) {}

TRendererLink::~TRendererLink() { TDxDisplayHandler::Destroy(); }

TRenderer::TRenderer() : mLink(std::make_unique<TRendererLink>()) {
    // The callbacks capture this, so they may be called only while this renderer exists.
    TDxDisplayHandler* h = mLink->handler;
    h->takeFrameCaptureTarget = [this] {
        // Moving the pointer out leaves the state without a target, so one request is taken once
        // unless giveBackFrameCaptureTarget puts it back.
        std::shared_ptr<TTexture> t = std::move(mState.captureTarget);
        mState.captureTarget.reset();
        return t;
    };
    h->giveBackFrameCaptureTarget = [this](const std::shared_ptr<TTexture>& t) { mState.captureTarget = t; };
    h->rendererClipRect = [this] { return GetClipRect(); };
    h->toggleDebugOverlay = [this] { ToggleDebugOverlay(); };
}

// Members go in reverse order of declaration: mLink, whose destructor destroys the handler, goes
// before mState. Keep that order in the class, because the handler's callbacks use mState.
TRenderer::~TRenderer() = default;

TRenderer* TRenderer::GetInstance() {
    if (!gRenderer) gRenderer = new TRenderer();
    return gRenderer;
}

TRenderer* TRenderer::Peek() { return gRenderer; }

bool TRenderer::DrawsPixels() const { return mLink->handler && mLink->handler->DrawsPixels(); }

void TRenderer::DestroyInstance() {
    // Deleting null does nothing, so a second call is harmless. A later GetInstance creates a new
    // renderer with fresh state.
    delete gRenderer;
    gRenderer = nullptr;
}

TRendererHooks& TRenderer::Hooks() {
    static TRendererHooks hooks;
    return hooks;
}

bool TRenderer::BeginFrame() {
    // When the handler cannot begin, inFrame stays false and the 2D and 3D brackets are refused
    // until a begin succeeds.
    mState.inFrame = mLink->handler->BeginDraw();
    return mState.inFrame;
}

void TRenderer::EndFrame(bool present) {
    const uint32_t now = DisplayTime();
    mState.frameTimes[mState.frameIndex] = now;
    // The index runs from 0 to 14 and wraps, so the rate is worked out once in 15 frames and holds
    // its value in between.
    mState.frameIndex = (mState.frameIndex + 1) % 15;
    if (mState.frameIndex == 0) {
        // The stamp written 14 frames earlier.
        const uint32_t span = now - mState.frameTimes[0];
        // Unsigned subtraction keeps the span right when the clock wraps past its top value. A
        // span of 250 gives 60.0; a span of 0 keeps the previous rate and avoids a division by
        // zero.
        if (span != 0) mState.fps = 15000.0f / float(span);
    }
    // The overlay must be drawn while inFrame is still true, since Begin2d refuses to open
    // otherwise, and before EndDraw finishes the frame.
    if (mState.overlayOn) DrawOverlay();
    mState.inFrame = false;
    mLink->handler->EndDraw(present);
}

TString FormatOverlayText(float fps, int sprites, int memory, int textureMemory, int peakMemory,
                          int peakTextureMemory) {
    // Memory figures arrive in bytes and are cut to whole kB by integer division, so 2047 shows as
    // 1.
    return TString::Format(
        "Kestrowind Version %d.%d.%d.%d<br>%f FPS<tab pos='150'>Sprites: %d<br>Mem: %dkB<tab pos='150'>TexMem: "
        "%dkB<br>MaxMem: %dkB<tab pos='150'>MaxTexMem: %dkB<br>",
        4, 0, 22, 1, double(fps), sprites, memory / 1024, textureMemory / 1024, peakMemory / 1024,
        peakTextureMemory / 1024);
}

void TRenderer::DrawOverlay() {
    int memory = 0, peak = 0;
    if (Hooks().memoryCounters) Hooks().memoryCounters(memory, peak);
    mState.overlayText = FormatOverlayText(mState.fps, TPlatform::GetConfig("current_sprite_count").ToInt(), memory,
                                           TPlatform::GetConfig("texture_ram_allocated").ToInt(), peak,
                                           TPlatform::GetConfig("max_texture_ram_allocated").ToInt());
    // Begin2d returns false when the caller left a bracket open. The overlay then draws inside
    // that bracket and leaves it open, because only the one who began it may end it.
    const bool began = Begin2d();
    FillRect(TRect(0, 0, 300, 64), TVec4(0, 0, 0, 0), nullptr);
    if (Hooks().drawOverlayText) Hooks().drawOverlayText(mState.overlayText);
    if (began) End2d();
}

TRenderer::TProbeResult TRenderer::ProbeAlpha(const std::function<void()>& draw, int* alpha) {
    // A probe cannot nest in a frame, a render target or another probe, since each of them raises
    // one of these flags.
    if (mState.inFrame || mState.inRenderTarget) return TProbeResult::Refused;
    TDxDisplayHandler* handler = mLink->handler;
    if (!handler->BeginProbe()) return TProbeResult::Refused;
    // Both flags are raised by hand so that draw can open 2D and 3D brackets as in a real target.
    // They are lowered before the result is fetched.
    mState.inRenderTarget = true;
    mState.inFrame = true;
    draw();
    mState.inRenderTarget = false;
    mState.inFrame = false;
    return handler->EndProbe(alpha) ? TProbeResult::Known : TProbeResult::Unknown;
}

bool TRenderer::BeginRenderTarget(const std::shared_ptr<TTexture>& texture, int mode) {
    if (IsPlainSurface(texture) || mState.inFrame || mState.inRenderTarget) return false;
    const bool r = mLink->handler->BeginRenderTarget(texture, mode);
    // Both flags follow the handler's answer. Setting inFrame too is what makes a nested target or
    // probe refuse; on failure both are false, as they were before the call.
    mState.inRenderTarget = r;
    mState.inFrame = r;
    return r;
}

void TRenderer::EndRenderTarget() {
    mLink->handler->EndRenderTarget();
    mState.inRenderTarget = false;
    mState.inFrame = false;
}

// A false result means that no bracket was opened by this call, so the caller must not answer it
// with End2d. 2D and 3D brackets exclude each other.
bool TRenderer::Begin2d() {
    if (mState.in2d) {
        DebugLog("Begin2d called when already in Begin2d state");
        return false;
    }
    if (mState.in3d) {
        DebugLog("Begin2d called when already in Begin3d state");
        return false;
    }
    if (!mState.inFrame && !mState.inRenderTarget) {
        DebugLog("ERROR: Calling Begin2d outside of a BeginDraw or BeginRenderTarget block!");
        return false;
    }
    mState.in2d = mLink->handler->Begin2d();
    return mState.in2d;
}

bool TRenderer::Begin3d() {
    if (mState.in2d) {
        DebugLog("Begin3d called when already in Begin2d state");
        return false;
    }
    if (mState.in3d) {
        DebugLog("Begin3d called when already in Begin3d state");
        return false;
    }
    if (!mState.inFrame && !mState.inRenderTarget) {
        DebugLog("ERROR: Calling Begin3d outside of a BeginDraw or BeginRenderTarget block!");
        return false;
    }
    mState.in3d = mLink->handler->Begin3d();
    return mState.in3d;
}

void TRenderer::End2d() {
    if (!mState.in2d) {
        DebugLog("End2d called when not in Begin2d state");
        return;
    }
    // A late end is only logged. The bracket is still closed, because an in2d left true would
    // block every later Begin2d and Begin3d.
    if (!mState.inFrame && !mState.inRenderTarget) DebugLog("ERROR: Calling End2d after EndDraw or EndRenderTarget!");
    mLink->handler->End2d();
    mState.in2d = false;
}

void TRenderer::End3d() {
    if (!mState.in3d) {
        DebugLog("End3d called when not in Begin3d state");
        return;
    }
    if (!mState.inFrame && !mState.inRenderTarget) DebugLog("Calling End3d after EndDraw or EndRenderTarget!");
    mLink->handler->End3d();
    mState.in3d = false;
}

// Vertices outside a bracket are logged and dropped; the handler never sees them.
void TRenderer::DrawVertices(int primitiveType, const TVertexList& list) {
    if (!mState.in2d && !mState.in3d) {
        DebugLog("DrawVertices called when not in Begin2d or Begin3d state");
        return;
    }
    mLink->handler->DrawVertices(primitiveType, list);
}

void TRenderer::DrawIndexedVertices(int primitiveType, const TVertexList& list, const uint16_t* indices,
                                    int indexCount) {
    if (!mState.in2d && !mState.in3d) {
        DebugLog("DrawIndexedVertices called when not in Begin2d or Begin3d state");
        return;
    }
    mLink->handler->DrawIndexedVertices(primitiveType, list, indices, indexCount);
}

void TRenderer::DrawIndexedVertices(int primitiveType, const TVertexList& list, const uint32_t* indices,
                                    int indexCount) {
    if (!mState.in2d && !mState.in3d) {
        DebugLog("DrawIndexedVertices called when not in Begin2d or Begin3d state");
        return;
    }
    mLink->handler->DrawIndexedVertices(primitiveType, list, indices, indexCount);
}

void TRenderer::SetTexture(const std::shared_ptr<TTexture>& texture) {
    // A plain surface is replaced by null, so drawing goes on without a texture.
    mLink->handler->SetTexture(IsPlainSurface(texture) ? nullptr : texture);
}

// The handler holds the current texture, so fills and bracket ends that clear
// it are seen here too.
std::shared_ptr<TTexture> TRenderer::GetTexture() const { return mLink->handler->GetState().texture; }

void TRenderer::SetBlendMode(int mode) { mLink->handler->SetBlendMode(mode); }
void TRenderer::SetCullMode(int mode) { mLink->handler->SetCullMode(mode); }
void TRenderer::SetTextureFilter(int mode) { mLink->handler->SetTextureFilter(mode); }
bool TRenderer::NeedsSquareTextures() const { return mLink->handler->NeedsSquareTextures(); }

void TRenderer::GetViewport(TRect& out) const { out = mLink->handler->GetViewport(); }

void TRenderer::PushViewport(const TRect& r) { mLink->handler->PushViewport(r.left, r.top, r.right, r.bottom); }

void TRenderer::PopViewport() { mLink->handler->PopViewport(); }

TRect TRenderer::GetClipRect() const { return mState.clipStack.empty() ? TRect() : mState.clipStack.back(); }

// The new rectangle is used as given, without being cut to the one below it. Callers who want
// nesting must intersect it with GetClipRect first.
void TRenderer::PushClipRect(const TRect& rect) {
    mState.clipStack.push_back(rect);
    mLink->handler->SetClipRect(rect);
}

void TRenderer::SetClipRect(const TRect& rect) {
    // On an empty stack this creates the base entry, which PopClipRect will not remove.
    if (mState.clipStack.empty()) mState.clipStack.push_back(rect);
    else mState.clipStack.back() = rect;
    mLink->handler->SetClipRect(mState.clipStack.back());
}

void TRenderer::PopClipRect() {
    // The bottom entry stays. With A and B pushed, the first pop restores A and a second one
    // changes nothing.
    if (mState.clipStack.size() < 2) return;
    mState.clipStack.pop_back();
    mLink->handler->SetClipRect(mState.clipStack.back());
}

void TRenderer::FillRect(const TRect& rect, const TVec4& colour, const std::shared_ptr<TTexture>& target) {
    TRect r = rect;
    if (!target) {
        const TRect vp = mLink->handler->GetViewport();
        // Without a target the rectangle is relative to the viewport. With viewport (100, 50, 200,
        // 150), the rectangle (80, 10, 150, 40) moves to (180, 60, 250, 90) and is cut to (180,
        // 60, 200, 90). With a target it is passed on unchanged.
        r = TRect::Intersect(TRect(r.left + vp.left, r.top + vp.top, r.right + vp.left, r.bottom + vp.top), vp);
        // Outside the viewport there is nothing to fill.
        if (r.right <= r.left || r.bottom <= r.top) return;
    }
    const float c[4] = {colour.x, colour.y, colour.z, colour.w};
    mLink->handler->DrawRect(r.left, r.top, r.right, r.bottom, c, target);
}

void TRenderer::SetOption(const TString& key, const TString& value) {
    // The "fps" switch is also copied into the state; the handler gets this key like the others.
    if (key == TString("fps")) mState.fpsOn = value.ToInt() != 0;
    mLink->handler->SetRenderOption(key, value);
}

TString TRenderer::GetOption(const TString& key) const { return mLink->handler->GetRenderOption(key); }

void TRenderer::SetFrameCaptureTarget(const std::shared_ptr<TTexture>& texture) {
    if (!texture) {
        mState.captureTarget.reset();
        return;
    }
    TTextureSurface surface;
    DisplayHooks().describeTexture(*texture, surface);
    int w = 0, h = 0;
    bool fullScreen = false;
    // The root window's size is preferred; without the hook, or when it returns false, the display
    // size is used.
    if (!Hooks().rootWindowSize || !Hooks().rootWindowSize(w, h)) mLink->handler->GetDisplaySize(w, h, fullScreen);
    // Only a texture of exactly that size is accepted. Another size is ignored and leaves an
    // earlier target in place.
    if (surface.width == w && surface.height == h) mState.captureTarget = texture;
}
