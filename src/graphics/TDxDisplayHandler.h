#pragma once
// The display handler: the device half of the renderer. It keeps the drawing
// state record, begins and ends scenes and hands finished frames to the
// context, sets the fixed 2D and 3D states and the five blend modes, draws
// vertex lists, and keeps viewport, clip and projection in step.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/TMath.h"
#include "base/TString.h"
#include "graphics/TDisplayDevice.h"
#include "graphics/TDisplayHooks.h"
#include "graphics/TPlatformDisplay.h"

class TDXContext;
class TProbeDevice;
class TTexture;
class TTask;
struct TVertexList;

// The handler's state record.
struct DisplayState {
    TDisplayDevice* device = nullptr;  // the context's, after each set-up
    std::unique_ptr<TDXContext> context;
    std::vector<TRect> viewportStack;  // saved viewports, newest last
    TRect viewport, screenRect, clipRect, renderTargetViewport;
    bool fullScreen = false;
    int blendMode = -1;
    int displayBitDepth = 0;
    bool displayReady = false;
    bool dxBroken = false;
    bool reconfigureMessagePending = false;
    bool zWrite = false, zEnable = false;
    int renderTargetMode = 0;
    std::shared_ptr<TTexture> renderTargetTexture;
    TTextureSurface renderTargetSurface;
    std::unique_ptr<TDeviceTexture> renderTargetScratch;  // coverage of an alpha target
    bool fallbackTried = false;
    bool fatalDisplayError = false;
    bool separateTextureMemories = false;
    bool noSpecular = false;
    bool squareTexturesOnly = false;
    uint32_t workingCount = 0;
    uint32_t lastBrokenTime = 0;
    bool everBroken = false;  // lastBrokenTime means something
    bool defaultCursorApplied = false;
    bool fullScreenWorked = false;
    bool lowMemoryVideo = false;
    bool inSetDisplay = false, inRestore = false;
    bool sceneBegun = false;
    int textureMemory = 0;
    bool projectionDirty = true;
    TMat4 projection;
    float nearPlane = 0.1f, farPlane = 1000.0f;
    bool antialias = false, hintAntialias = false, newSubtractive = false, newRenderBlend = false;
    bool calibrated = false;
    float texelOffset = -0.5f;
    std::vector<uint16_t> identityIndices;

    // Mirrors of what the renderer holds, so the handler needs no call back.
    bool in2d = false, in3d = false;
    std::shared_ptr<TTexture> texture;
    TDeviceTexture* textureSurface = nullptr;
    bool textureBound = false;
    // The last 2D projection covered a non-empty area.
    bool projectionValid = false;
};

// Registers itself with the platform layer (when the facade exists) as the
// display the event pump, the facade and the mouse-poll thread talk to.
class TDxDisplayHandler final : public TPlatformDisplay {
public:
    static TDxDisplayHandler* Create();
    static void Destroy();
    static TDxDisplayHandler* GetInstance();

    // Display set-up.
    void SetDisplay(int width, int height, bool fullScreen, bool force, bool quiet, bool childWindow);
    bool SetFullScreen(bool on) override;
    void SetVSync(bool on) override;
    void RestoreAssets();
    void Restore() override;
    void OnOutOfVideoMemory();
    // Presenting and flipping finish within their calls here: these answer
    // at once.
    bool IsFlipDone() const;
    void FlipToGDISurface();
    void WaitForFlip();

    // The platform layer's view.
    void SetDisplay(int width, int height, int flags, bool childWindow) override;
    void ResetFrameCounter() override { ResetFrameCount(); }
    bool IsReadyToDraw() override;
    // Ready, and its drawing leaves pixels to read back.
    bool DrawsPixels();
    void ReportOutOfVideoMemory() override { OnOutOfVideoMemory(); }
    void RereadDesktopMode() override;
    void GetClientSize(int* width, int* height) override;
    void ToggleDebugOverlay() override {
        if (toggleDebugOverlay) toggleDebugOverlay();
    }
    // Cursor (see TDXContext). MoveCursor with (-1, -1) is a polling update.
    void GetCursorPosition(int* x, int* y) override;
    void PointFromWindow(int x, int y, int* outX, int* outY) override;
    void MoveCursor(int x, int y, int* outX, int* outY) override;
    void HideCursorImage() override;
    void ShowCursor(bool show) override;
    void SetCursorImage(const std::shared_ptr<TTexture>& texture, int hotSpotX, int hotSpotY) override;
    void ResetCursorImage();
    void UpdateClientRect();
    bool ApplyCursorVisibility();
    // The idle pass's polling update, on the main thread where drawing may
    // happen; the platform's per-frame task calls it.
    void PollCursor();

    // Scenes and brackets.
    bool BeginDraw();
    void EndDraw(bool present);
    bool Begin2d();
    bool Begin3d();
    void End2d();
    void End3d();

    // States.
    void SetBlendMode(int mode);
    void SetTextureStages(int mode);
    void SetTexture(const std::shared_ptr<TTexture>& texture);
    // Binds a device texture directly (null: none).
    void SetTextureSurface(TDeviceTexture* surface);
    void SetTextureFilter(int mode);
    void SetTextureAddressing(int u, int v);
    void SetCullMode(int mode);
    void SetZEnable(bool on);
    void SetZWrite(bool on);
    void SetShadeMode(int mode);
    void SetAmbient(const TVec4& colour);
    void SetMaterial(const TDeviceMaterial& material);
    void SetWorldTransform(const TMat4& m);
    void SetViewTransform(const TMat4& m);
    void SetProjection(const TMat4& m);
    void SetPerspective(float nearZ, float farZ, float fieldOfView, float aspect);
    void SetTexelOffset(float offset);

    // Vertices.
    unsigned SetVertexFormat(int kind);
    void DrawVertices(int primitiveType, const TVertexList& list);
    void DrawIndexedVertices(int primitiveType, const TVertexList& list, const uint16_t* indices, int indexCount);
    void DrawIndexedVertices(int primitiveType, const TVertexList& list, const uint32_t* indices, int indexCount);

    // Viewport and clip.
    TRect GetViewport() const;
    void SetViewport(int left, int top, int right, int bottom);
    void PushViewport(int left, int top, int right, int bottom);
    void PopViewport();
    void SetClipRect(const TRect& rect);
    bool ApplyViewport();

    // Render targets and fills.
    bool BeginRenderTarget(const std::shared_ptr<TTexture>& texture, int mode);
    bool BeginRenderTargetSurface(const TTextureSurface& surface, int mode,
                                  const std::shared_ptr<TTexture>& texture = nullptr);
    void EndRenderTarget();
    void DrawRect(int left, int top, int right, int bottom, const float* colour,
                  const std::shared_ptr<TTexture>& target);
    void DrawRectSurface(int left, int top, int right, int bottom, const float* colour,
                         const TTextureSurface* target);
    // Finds the sub-pixel offset of the 2D projection that puts texels
    // exactly on pixels, once per run.
    void CalibrateTexelOffset() override;

    // Hit tests: a 4 x 4 alpha target (mode 4) whose draws a CPU device
    // follows instead of the display. BeginProbe opens it (false without a
    // usable display); EndProbe closes the display's side again and gives
    // the alpha of pixel (1, 1), or false when a draw could not be followed.
    bool BeginProbe();
    bool EndProbe(int* alpha);
    bool IsProbing() const { return mProbing; }

    // Options.
    void SetRenderOption(const TString& key, const TString& value);
    TString GetRenderOption(const TString& key) const;

    // Device health.
    void MarkBroken();
    void MarkBrokenThrottled();
    bool IsDeviceReady() override;
    bool CanDraw() override;
    bool IsFullScreen() override;
    void GetDisplaySize(int& width, int& height, bool& fullScreen) const;
    void ResetFrameCount();
    bool NeedsSquareTextures() const;

    // The renderer's frame-capture target: taken at the end of a frame,
    // given back when the copy could not be made.
    std::function<std::shared_ptr<TTexture>()> takeFrameCaptureTarget;
    std::function<void(const std::shared_ptr<TTexture>&)> giveBackFrameCaptureTarget;
    // The renderer's clip rectangle (top of its clip stack), bounding colour
    // fills of the back buffer.
    std::function<TRect()> rendererClipRect;
    std::function<void()> toggleDebugOverlay;

    DisplayState& GetState() { return *mState; }
    TDXContext* GetContext() const;
    TDisplayDevice* GetDevice() const { return mState->device; }
    // The device textures belong to: the display's, also while a hit test
    // draws on the CPU device (which reads their CPU copies instead).
    TDisplayDevice* GetTextureDevice() const { return mProbing ? mProbeSavedDevice : mState->device; }

    // The indexed-draw expansion work-around of one adapter.
    bool indexedDrawExpansion = false;

    // The per-frame task that polls the cursor, while it is listed.
    TTask* cursorTask = nullptr;

private:
    TDxDisplayHandler();
    ~TDxDisplayHandler() override;
    void LoadDisplaySettings();
    void FinishSetDisplay(bool fullScreen, bool childWindow);
    SDL_Window* MainWindow() const;
    void ApplyViewportRect(const TRect& rect, const TRect& target, int line);
    TRect DrawTargetRect() const;
    bool HasDrawableArea() const;
    template <class Index>
    void DrawIndexed(int primitiveType, const TVertexList& list, const Index* indices, int indexCount);
    void BindSurface(TDeviceTexture* surface, bool bound);
    bool CaptureFrame(const std::shared_ptr<TTexture>& texture);
    int ApplyViewportRectResult(const TRect& rect, const TRect& target);
    void Apply2dProjection();
    void ApplyInitialState();
    bool IsAlphaTarget() const;
    void Report(int result, int line);

    std::unique_ptr<DisplayState> mState;
    // The hit tests' CPU device, its target and scratch, and what it stands in for.
    std::unique_ptr<TProbeDevice> mProbe;
    std::unique_ptr<TDeviceTexture> mProbeTarget, mProbeScratch;
    TDisplayDevice* mProbeSavedDevice = nullptr;
    std::unique_ptr<TDeviceTexture> mProbeSavedScratch;
    bool mProbing = false;
    static constexpr uint32_t kCursorPollInterval = 16;
    uint32_t mLastCursorPoll = 0;
    TStageState mStage;
    std::vector<uint8_t> mExpansion;
};

// The primitive type of the renderer's codes.
TVertexFormat VertexFormatOfKind(int kind);

// Placing a rectangle on a monitor: centred, or else pushed inside; a
// rectangle larger than the area is left alone. The area is the monitor's
// work area with kMonitorWorkArea, else all of it.
enum : int { kMonitorCenter = 1, kMonitorWorkArea = 2 };
void ClipOrCenterRect(TRect& rect, const TRect& area, int flags);
// The monitor is asked through the window's connection (null: the main window's).
void ClipOrCenterRectToMonitor(TRect& rect, int flags, SDL_Window* window = nullptr);
void ClipOrCenterWindowToMonitor(SDL_Window* window, int flags);
