#pragma once
// A display device that draws nothing: it records every call as a line of
// text, keeps the states it was given, holds texture and back-buffer pixels in
// memory (uploads, reads and colour fills work on them) and can be told to
// fail. Used by tests of call order and state.

#include <deque>
#include <string>
#include <vector>

#include "graphics/TDisplayDevice.h"
#include "graphics/null/TCallLog.h"

class TNullDisplayDevice final : public TDisplayDevice {
public:
    TNullDisplayDevice();
    ~TNullDisplayDevice() override;

    // Recording.
    TCallLog calls;
    void ClearCalls() { calls.clear(); }
    // The recorded calls whose text starts with prefix.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;

    // Behaviour for tests.
    int createResult = kDeviceOk;
    // Creation with any of these flags fails too.
    unsigned refuseFlags = 0;
    // CreateTexture answers null (no room).
    bool refuseTextures = false;
    int beginSceneResult = kDeviceOk;
    int endSceneResult = kDeviceOk;
    int presentResult = kDeviceOk;
    int drawResult = kDeviceOk;
    // Answers of TestCooperativeLevel, one per call; then 0.
    std::deque<int> cooperativeLevels;
    int acquireResult = kDeviceOk;
    TDeviceCaps caps;
    TDeviceIdentifier identifier;

    // What the device holds.
    TDeviceRenderState state;
    TDeviceTexture* texture = nullptr;
    TDisplayRequest request;
    bool vsync = false;
    int presents = 0;
    // The overlay as Present would show it.
    TDeviceTexture* overlay = nullptr;
    int overlayX = 0, overlayY = 0;
    std::vector<uint32_t> backBuffer;

    int CreateDisplay(const TDisplayRequest& request) override;
    void ReleaseDisplay() override;
    bool HasDisplay() const override;
    bool DrawsPixels() const override { return false; }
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
    int TestCooperativeLevel() override;
    int AcquireExclusive() override;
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

private:
    void Record(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool mHasDisplay = false;
    bool mLost = false;
    TDeviceTexture* mTarget = nullptr;
};

// Short text of a stage set-up, as the null device records it.
std::string DescribeStage(const TStageState& s);
