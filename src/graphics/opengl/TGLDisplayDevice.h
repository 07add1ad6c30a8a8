#pragma once
// The OpenGL display device: an SDL2 window with an OpenGL 3.3 core context.
// The back buffer is an off-screen framebuffer of the display mode's size,
// kept with row 0 on top, and shown 1:1 at the window's top-left corner.
// Consecutive draws are batched until a state, the texture, the viewport or
// the target changes.

#include <memory>

#include "graphics/TDisplayDevice.h"

class TGLDisplayDevice final : public TDisplayDevice {
public:
    TGLDisplayDevice();
    ~TGLDisplayDevice() override;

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
    // swap, Mesa's software renderer keeps it. For tests.
    int ReadWindow(int x, int y, int w, int h, uint32_t* pixels, int pitch);
    // Draw calls sent to OpenGL since the display was created (for tests of
    // the batching).
    int GetFlushCount() const;

    struct Impl;

private:
    std::unique_ptr<Impl> mImpl;
};
