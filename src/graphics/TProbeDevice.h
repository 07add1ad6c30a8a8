#pragma once
// A display device that draws on the CPU into small render targets: the
// alpha hit tests of sprites draw into one 4 x 4 target and read one pixel,
// which this device computes the way the software rasteriser fills it
// (the same transform, fill rule, filtering, texture stage and blending),
// so an answer costs no read-back from the display.
//
// Textures are read from the CPU copies the caller names with
// SetTextureSource; a draw the device cannot follow (a texture without a
// copy, mipmaps, vertices behind the eye) makes the result unknown, and the
// caller asks the display instead.

#include <memory>
#include <vector>

#include "graphics/TDisplayDevice.h"

class TProbeDevice final : public TDisplayDevice {
public:
    TProbeDevice();
    ~TProbeDevice() override;

    // The texels the bound texture reads: width x height pixels, `pitch`
    // apart; null pixels: not known.
    void SetTextureSource(const uint32_t* pixels, int width, int height, int pitch);
    // Whether everything drawn since ResetKnown could be followed.
    bool IsKnown() const { return mKnown; }
    void ResetKnown() { mKnown = true; }

    int CreateDisplay(const TDisplayRequest&) override { return kDeviceOk; }
    void ReleaseDisplay() override {}
    bool HasDisplay() const override { return true; }
    int GetWidth() const override { return 0; }
    int GetHeight() const override { return 0; }
    TPixelFormat GetBackBufferFormat() const override { return TPixelFormat(); }
    SDL_Window* GetWindow() const override { return nullptr; }
    int Present() override { return kDeviceOk; }
    void SetVSync(bool) override {}
    TDeviceCaps GetCaps() const override;
    TDeviceIdentifier GetIdentifier() const override { return TDeviceIdentifier(); }
    bool IsLost() const override { return false; }
    void SimulateLoss() override {}
    int RestoreSurfaces() override { return kDeviceOk; }
    void SetOverlay(TDeviceTexture*, int, int) override {}

    int BeginScene() override { return kDeviceOk; }
    int EndScene() override { return kDeviceOk; }
    int Clear(unsigned flags, uint32_t color, float z) override;
    int ColorFill(TDeviceTexture* target, const TRect& rect, uint32_t value) override;

    void SetBlendFactors(TBlend src, TBlend dst) override;
    void SetBlendEnable(bool on) override { mState.blendEnable = on; }
    void SetAlphaTest(bool on, int reference) override;
    void SetStage(const TStageState& stage) override { mState.stage = stage; }
    void SetFilter(TFilter filter) override { mState.filter = filter; }
    void SetAddressing(TAddress u, TAddress v) override;
    void SetCullMode(TCull cull) override { mState.cull = cull; }
    void SetZEnable(bool on) override { mState.zEnable = on; }
    void SetZWrite(bool on) override { mState.zWrite = on; }
    void SetShadeFlat(bool flat) override { mState.shadeFlat = flat; }
    void SetSpecularEnable(bool on) override { mState.specular = on; }
    void SetClipping(bool on) override { mState.clipping = on; }
    void SetAntialias(bool on) override { mState.antialias = on; }
    void SetAmbient(uint32_t argb) override { mState.ambient = argb; }
    void SetMaterial(const TDeviceMaterial& material) override { mState.material = material; }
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
    int ReadBackBuffer(int, int, int, int, uint32_t*, int) override { return kDeviceNoObject; }
    int CopyBackBuffer(TDeviceTexture*, const TRect&) override { return kDeviceNoObject; }
    int CopyToBackBuffer(TDeviceTexture*, const TRect&, int, int) override { return kDeviceNoObject; }

    struct Vertex;

private:
    template <class Index>
    int Draw(TPrimitive type, TVertexFormat format, const void* vertices, int count, const Index* indices,
             int indexCount);
    void Triangle(const Vertex& a, const Vertex& b, const Vertex& c);
    uint32_t Shade(const Vertex& a, const Vertex& b, const Vertex& c, double l0, double l1, double l2, bool* keep);
    void Sample(float u, float v, float out[4]) const;

    TDeviceRenderState mState;
    class ProbeTexture;
    ProbeTexture* mTarget = nullptr;
    // The bound texture's texels.
    bool mTextureBound = false;
    const uint32_t* mSource = nullptr;
    int mSourceWidth = 0, mSourceHeight = 0, mSourcePitch = 0;
    bool mKnown = true;
};
