#pragma once
// The OpenGL display device: an SDL2 window with an OpenGL 3.3 core context.
//
// Draws are collected into batches, one draw call each, until something a
// batch cannot vary changes (target, blend factors, texture stage, depth,
// or a texture that lives outside the atlases). Vertices are transformed on
// the CPU into target pixels, so viewport, clip and projection changes do
// not end a batch; each vertex carries its clip rectangle. Small pictures
// share atlas pages (each with a border that repeats its edge texels, so
// filtering at the edges reads what clamping would), so sprites of
// different pictures draw together. GL state is shadowed: only changes are
// sent. Vertices stream through a ring of buffers made once.
//
// The back buffer is kept with row 0 on top. Where the renderer keeps the
// window's back buffer after a swap (the software rasterisers) and the
// picture is shown unstretched, frames are drawn straight into the window;
// otherwise into an off-screen framebuffer that presenting copies over.
// A frame for the window is held until it is presented: one that would show
// what the window shows already is not drawn again.

#include <memory>

#include "graphics/TDisplayDevice.h"

class TGLDisplayDevice final : public TDisplayDevice {
public:
    TGLDisplayDevice();
    ~TGLDisplayDevice() override;

    // The window's pixel format is chosen when the window is made: a window
    // the device is to draw into is made after this.
    static void PrepareWindowAttributes();
    // Settings the GL driver reads once, when it first loads: set before any
    // other thread runs.
    static void PrepareProcess();

    int CreateDisplay(const TDisplayRequest& request) override;
    void ReleaseDisplay() override;
    bool HasDisplay() const override;
    int GetWidth() const override;
    int GetHeight() const override;
    TPixelFormat GetBackBufferFormat() const override;
    SDL_Window* GetWindow() const override;
    int Present() override;
    void SetVSync(bool on) override;
    TDeviceCaps GetCaps() const override;
    TDeviceIdentifier GetIdentifier() const override;

    bool IsLost() const override;
    void SimulateLoss() override;
    int RestoreSurfaces() override;
    void SetOverlay(TDeviceTexture* image, int x, int y) override;

    int BeginScene() override;
    int EndScene() override;
    int Clear(unsigned flags, uint32_t color, float z) override;
    int ColorFill(TDeviceTexture* target, const TRect& rect, uint32_t value) override;

    void SetBlendFactors(TBlend src, TBlend dst) override;
    void SetBlendEnable(bool on) override;
    void SetAlphaTest(bool on, int reference) override;
    void SetStage(const TStageState& stage) override;
    void SetFilter(TFilter filter) override;
    void SetAddressing(TAddress u, TAddress v) override;
    void SetCullMode(TCull cull) override;
    void SetZEnable(bool on) override;
    void SetZWrite(bool on) override;
    void SetShadeFlat(bool flat) override;
    void SetSpecularEnable(bool on) override;
    void SetClipping(bool on) override;
    void SetAntialias(bool on) override;
    void SetAmbient(uint32_t argb) override;
    void SetMaterial(const TDeviceMaterial& material) override;
    void SetTransform(TTransformKind kind, const TMat4& m) override;
    int SetViewport(const TDeviceViewport& viewport) override;
    void SetTexture(TDeviceTexture* texture) override;

    int DrawPrimitive(TPrimitive type, TVertexFormat format, const void* vertices, int count) override;
    int DrawIndexedPrimitive(TPrimitive type, TVertexFormat format, const void* vertices, int vertexCount,
                             const uint16_t* indices, int indexCount) override;
    int DrawIndexedPrimitive(TPrimitive type, TVertexFormat format, const void* vertices, int vertexCount,
                             const uint32_t* indices, int indexCount) override;

    std::unique_ptr<TDeviceTexture> CreateTexture(int width, int height, unsigned flags) override;
    int SetRenderTarget(TDeviceTexture* target) override;
    TDeviceTexture* GetRenderTarget() const override;
    int ReadBackBuffer(int x, int y, int w, int h, uint32_t* pixels, int pitch) override;
    int CopyBackBuffer(TDeviceTexture* target, const TRect& rect) override;
    int CopyToBackBuffer(TDeviceTexture* source, const TRect& rect, int x, int y) override;

    // Reads what the last present composed in the window (row 0 on top),
    // from the window's back buffer: OpenGL leaves it undefined after the
    // swap, Mesa's software renderer keeps it. Drawn straight into the
    // window, the back buffer loses the cursor image when it is read or
    // drawn into again. For tests.
    int ReadWindow(int x, int y, int w, int h, uint32_t* pixels, int pitch);
    // Draw calls sent to OpenGL since the display was created.
    int GetFlushCount() const;
    // Whether frames are drawn straight into the window.
    bool DrawsIntoWindow() const;
    // Whether the texture lives in a shared atlas page (for tests).
    static bool IsInAtlas(const TDeviceTexture* texture);

    struct Impl;

private:
    std::unique_ptr<Impl> mImpl;
};
