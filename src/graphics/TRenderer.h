#pragma once
// The renderer: the single object every drawing call passes through. It
// checks the order of calls (frame or render-target bracket, then a 2D or 3D
// bracket, then draws), keeps the clip stack, the frame-capture target, the
// frame-rate statistics and the debug overlay, and forwards everything else
// to the display handler. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/TMath.h"
#include "base/TString.h"

class TDxDisplayHandler;
class TTexture;
struct TVertexList;

struct TRendererState {
    uint32_t frameIndex = 0;  // 0 to 14
    float fps = 0.0f;
    uint32_t frameTimes[15] = {};
    bool overlayOn = false;
    TString overlayText;
    std::shared_ptr<TTexture> captureTarget;
    std::vector<TRect> clipStack;
    bool in2d = false, in3d = false, inFrame = false, inRenderTarget = false;
    bool fpsOn = true;
};

// Owns the display handler.
class TRendererLink {
public:
    TRendererLink();
    ~TRendererLink();
    TDxDisplayHandler* handler;
};

// What the renderer needs from later parts of the engine; start-up connects
// them.
struct TRendererHooks {
    // Size of the root screen window; default: the display size.
    std::function<bool(int& width, int& height)> rootWindowSize;
    // Draws the overlay text at (0, 0) with alpha 1 inside the open 2D bracket.
    std::function<void(const TString& text)> drawOverlayText;
    // The engine's current and peak memory use in bytes.
    std::function<void(int& current, int& peak)> memoryCounters;
};

class TRenderer {
public:
    static TRenderer* GetInstance();
    // The renderer when it has been created, else null.
    static TRenderer* Peek();
    static void DestroyInstance();
    static TRendererHooks& Hooks();

    bool BeginFrame();
    void EndFrame(bool present);
    bool BeginRenderTarget(const std::shared_ptr<TTexture>& texture, int mode);
    void EndRenderTarget();
    bool Begin2d();
    bool Begin3d();
    void End2d();
    void End3d();
    bool IsIn2d() const { return mState.in2d; }
    bool IsIn3d() const { return mState.in3d; }
    bool IsDrawing() const { return mState.inFrame || mState.inRenderTarget; }

    void DrawVertices(int primitiveType, const TVertexList& list);
    void DrawIndexedVertices(int primitiveType, const TVertexList& list, const uint16_t* indices, int indexCount);
    // 32-bit indices, for lists of more than 65536 vertices.
    void DrawIndexedVertices(int primitiveType, const TVertexList& list, const uint32_t* indices, int indexCount);

    void SetTexture(const std::shared_ptr<TTexture>& texture);
    std::shared_ptr<TTexture> GetTexture() const;
    void SetBlendMode(int mode);
    void SetCullMode(int mode);
    void SetTextureFilter(int mode);
    bool NeedsSquareTextures() const;

    void GetViewport(TRect& out) const;
    void PushViewport(const TRect& rect);
    void PopViewport();
    TRect GetClipRect() const;
    void PushClipRect(const TRect& rect);
    void SetClipRect(const TRect& rect);
    void PopClipRect();

    // colour: r, g, b, a in x, y, z, w.
    void FillRect(const TRect& rect, const TVec4& colour, const std::shared_ptr<TTexture>& target);

    void SetOption(const TString& key, const TString& value);
    TString GetOption(const TString& key) const;

    void SetFrameCaptureTarget(const std::shared_ptr<TTexture>& texture);
    std::shared_ptr<TTexture> GetFrameCaptureTarget() const { return mState.captureTarget; }
    void ToggleDebugOverlay() { mState.overlayOn = !mState.overlayOn; }

    float GetFps() const { return mState.fps; }
    const TRendererState& GetState() const { return mState; }
    TDxDisplayHandler* GetDisplayHandler() const { return mLink->handler; }
    // A display is set up and what it draws can be read back.
    bool DrawsPixels() const;

    // Hit tests: `draw` draws into a 4 x 4 alpha render target (mode 4)
    // that a CPU device follows; `alpha` gets pixel (1, 1)'s. Refused like
    // BeginRenderTarget (a frame or target open, no usable display);
    // Unknown when a draw could not be followed on the CPU.
    enum class TProbeResult { Refused, Known, Unknown };
    TProbeResult ProbeAlpha(const std::function<void()>& draw, int* alpha);

private:
    TRenderer();
    ~TRenderer();
    void DrawOverlay();

    TRendererState mState;
    std::unique_ptr<TRendererLink> mLink;
};

// The overlay's text for the given figures.
TString FormatOverlayText(float fps, int sprites, int memory, int textureMemory, int peakMemory,
                          int peakTextureMemory);
