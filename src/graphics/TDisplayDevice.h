#pragma once
// The display device: the thin layer the display handler draws through. One
// object covers the display (window, back buffer, present) and the drawing
// device (render states, one texture stage, vertex draws, textures and render
// targets). Backends: OpenGL (TGLDisplayDevice) and a recording null device
// for tests (TNullDisplayDevice).
//
// Conventions every backend keeps:
// - Coordinates follow the handler's rules: y grows downwards, pixel centres
//   lie on integer coordinates, so a 2D projection shifted by -0.5 maps texels
//   onto pixels exactly.
// - Pixels exchanged with the device are 32-bit values 0xAARRGGBB, bytes in
//   memory blue, green, red, alpha; row 0 is the top row.
// - Results are 0 for success and one of the negative codes below otherwise.

#include <cstdint>
#include <memory>

#include "base/TMath.h"
#include "base/TString.h"

struct SDL_Window;

enum TDeviceResult : int32_t {
    kDeviceOk = 0,
    kDeviceFailed = int32_t(0x80004005),
    kDeviceNoObject = int32_t(0x80004003),
    kDeviceInvalidParams = int32_t(0x80070057),
    kDeviceOutOfVideoMemory = int32_t(0x8876017C),
    kDeviceSurfaceLost = int32_t(0x887601C2),
    kDeviceSceneEndFailed = int32_t(0x887602FB),
    kDeviceWrongMode = int32_t(0x8876024B),
    kDeviceExclusiveModeAlreadySet = int32_t(0x88760245),
    kDeviceNoExclusiveMode = int32_t(0x887600E1),
    kDeviceUnsupported = int32_t(0x80004001),
};

enum class TBlend : uint8_t {
    Zero, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha, DestAlpha, InvDestAlpha, DestColor, InvDestColor,
};

// Texture-stage arguments; kArgAlphaReplicate may be or-ed into any of them.
enum : uint8_t {
    kArgDiffuse = 0,
    kArgCurrent = 1,  // on the only stage: the diffuse colour
    kArgTexture = 2,
    kArgFactor = 3,
    kArgAlphaReplicate = 0x20,
};

enum class TStageOp : uint8_t { Disable, SelectArg1, SelectArg2, Modulate };

// The single texture stage: colour and alpha each combine two arguments.
struct TStageState {
    uint8_t colorArg1 = kArgTexture;
    uint8_t colorArg2 = kArgCurrent;
    TStageOp colorOp = TStageOp::Modulate;
    uint8_t alphaArg1 = kArgTexture;
    uint8_t alphaArg2 = kArgCurrent;
    TStageOp alphaOp = TStageOp::Modulate;
    uint32_t factor = 0xFFFFFFFF;  // texture factor, ARGB
    bool operator==(const TStageState&) const = default;
};

// Primitive codes as the renderer's callers pass them.
enum class TPrimitive : uint8_t {
    PointList = 1, LineList = 2, LineStrip = 3, TriangleList = 4, TriangleStrip = 5, TriangleFan = 6,
};

enum class TVertexFormat : uint8_t {
    Lit,          // x, y, z, reserved, diffuse, specular, u, v: world space, not lit
    Transformed,  // x, y, z, rhw, diffuse, specular, u, v: render-target pixels
    Unlit,        // x, y, z, nx, ny, nz, u, v: world space, lit by the material
};

enum class TFilter : uint8_t { Point, Linear };
enum class TAddress : uint8_t { Clamp, Wrap, Mirror };
enum class TCull : uint8_t { None, Clockwise, CounterClockwise };
enum class TTransformKind : uint8_t { World, View, Projection };

struct TDeviceViewport {
    int x = 0, y = 0, width = 0, height = 0;
    float minZ = 0.0f, maxZ = 1.0f;
    bool operator==(const TDeviceViewport&) const = default;
};

struct TDeviceMaterial {
    TVec4 diffuse, ambient, specular, emissive;
    float power = 0.0f;
};

struct TDeviceCaps {
    int maxTextureWidth = 0, maxTextureHeight = 0;
    int maxTextureAspectRatio = 0;  // 0: no limit
    bool squareTexturesOnly = false;
    bool separateTextureMemories = false;
    bool specularGouraud = true;
    bool hardwareRasterization = true;
};

struct TDeviceIdentifier {
    TString driver, description;
    uint32_t versionHigh = 0, versionLow = 0;
    uint32_t vendorId = 0, deviceId = 0, subSysId = 0, revision = 0;
    uint32_t guid[4] = {0, 0, 0, 0};
};

// A 32-bit pixel layout by channel masks (alpha 0: no alpha channel).
struct TPixelFormat {
    int bitsPerPixel = 32;
    uint32_t redMask = 0x00FF0000, greenMask = 0x0000FF00, blueMask = 0x000000FF, alphaMask = 0;
};

// What a display set-up asks of the device.
struct TDisplayRequest {
    SDL_Window* window = nullptr;  // null: the device opens a window of its own
    int width = 0, height = 0;     // back buffer size in pixels
    bool fullScreen = false;
    int bitsPerPixel = 32;
    unsigned flags = 0;            // 2: child of an outside parent, keep the window alone
};

// Every state the device keeps, with its values on a new device.
struct TDeviceRenderState {
    TBlend srcBlend = TBlend::One, dstBlend = TBlend::Zero;
    bool blendEnable = false;
    bool alphaTest = false;
    int alphaReference = 0;
    TStageState stage{kArgTexture, kArgCurrent, TStageOp::Modulate, kArgTexture, kArgCurrent, TStageOp::SelectArg1,
                      0xFFFFFFFF};
    TFilter filter = TFilter::Point;
    TAddress addressU = TAddress::Wrap, addressV = TAddress::Wrap;
    TCull cull = TCull::CounterClockwise;
    bool zEnable = true, zWrite = true;
    bool shadeFlat = false;
    bool specular = false;
    bool clipping = true;
    bool antialias = false;
    uint32_t ambient = 0;
    TDeviceMaterial material;
    TMat4 world, view, projection;
    TDeviceViewport viewport;
};

// A device texture: width x height 32-bit pixels, optionally a render target.
class TDeviceTexture {
public:
    enum : unsigned { kRenderTarget = 1, kMipmaps = 2, kAlpha = 4 };
    virtual ~TDeviceTexture() = default;
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    unsigned GetFlags() const { return mFlags; }
    // Writes a w x h block at (x, y); pitch counts pixels. Mipmaps follow.
    virtual int Upload(int x, int y, int w, int h, const uint32_t* pixels, int pitch) = 0;
    // Reads a w x h block at (x, y) into pixels; pitch counts pixels.
    virtual int Read(int x, int y, int w, int h, uint32_t* pixels, int pitch) = 0;
    // The device let the texture go (its display was released): it keeps
    // nothing and must be made again.
    virtual bool IsLost() const { return false; }

protected:
    TDeviceTexture(int w, int h, unsigned flags) : mWidth(w), mHeight(h), mFlags(flags) {}
    int mWidth, mHeight;
    unsigned mFlags;
};

class TDisplayDevice {
public:
    virtual ~TDisplayDevice() = default;

    // Display: window, back buffer and presenting.
    virtual int CreateDisplay(const TDisplayRequest& request) = 0;
    virtual void ReleaseDisplay() = 0;
    virtual bool HasDisplay() const = 0;
    // False for a device whose drawing leaves no pixels (it only records):
    // what needs drawn pixels reads the textures' memory copies instead.
    virtual bool DrawsPixels() const { return true; }
    virtual int GetWidth() const = 0;   // back buffer
    virtual int GetHeight() const = 0;
    virtual TPixelFormat GetBackBufferFormat() const = 0;
    virtual SDL_Window* GetWindow() const = 0;
    // Shows the back buffer 1:1 at the window's top-left corner; the back
    // buffer keeps its contents.
    virtual int Present() = 0;
    virtual void SetVSync(bool on) = 0;
    virtual TDeviceCaps GetCaps() const = 0;
    virtual TDeviceIdentifier GetIdentifier() const = 0;

    // Loss: a lost device refuses scenes and presents until restored; the
    // pixels of its textures and back buffer are gone.
    virtual bool IsLost() const = 0;
    virtual void SimulateLoss() = 0;
    virtual int RestoreSurfaces() = 0;
    // Whether the display can be used again: 0 (lost surfaces can then be
    // restored), kDeviceWrongMode, kDeviceExclusiveModeAlreadySet (another
    // program holds the screen) or kDeviceNoExclusiveMode.
    virtual int TestCooperativeLevel() { return kDeviceOk; }
    // Takes the screen back after kDeviceNoExclusiveMode.
    virtual int AcquireExclusive() { return kDeviceOk; }
    // An image Present shows over the back buffer (null: none), its top-left
    // at (x, y) of the back buffer and clipped to it; texels of alpha 0 are
    // skipped. The back buffer itself is not changed.
    virtual void SetOverlay(TDeviceTexture* image, int x, int y) = 0;

    // Scene.
    virtual int BeginScene() = 0;
    virtual int EndScene() = 0;
    enum : unsigned { kClearTarget = 1, kClearZBuffer = 2 };
    // Clears the current viewport of the current target.
    virtual int Clear(unsigned flags, uint32_t color, float z) = 0;
    // Fills a rectangle of a texture (or of the back buffer) with a raw pixel
    // value, ignoring viewport, blending and scene state.
    virtual int ColorFill(TDeviceTexture* target, const TRect& rect, uint32_t value) = 0;

    // Render states.
    virtual void SetBlendFactors(TBlend src, TBlend dst) = 0;
    virtual void SetBlendEnable(bool on) = 0;
    virtual void SetAlphaTest(bool on, int reference) = 0;  // passes alpha >= reference (0..255)
    virtual void SetStage(const TStageState& stage) = 0;
    virtual void SetFilter(TFilter filter) = 0;
    virtual void SetAddressing(TAddress u, TAddress v) = 0;
    virtual void SetCullMode(TCull cull) = 0;
    virtual void SetZEnable(bool on) = 0;
    virtual void SetZWrite(bool on) = 0;
    virtual void SetShadeFlat(bool flat) = 0;
    virtual void SetSpecularEnable(bool on) = 0;
    virtual void SetClipping(bool on) = 0;
    virtual void SetAntialias(bool on) = 0;
    virtual void SetAmbient(uint32_t argb) = 0;
    virtual void SetMaterial(const TDeviceMaterial& material) = 0;
    virtual void SetTransform(TTransformKind kind, const TMat4& m) = 0;
    // Refuses (kDeviceInvalidParams) an empty viewport or one that leaves the
    // current target; the previous viewport then stays.
    virtual int SetViewport(const TDeviceViewport& viewport) = 0;
    virtual void SetTexture(TDeviceTexture* texture) = 0;

    // Vertex draws: 32-byte vertices of the given format.
    virtual int DrawPrimitive(TPrimitive type, TVertexFormat format, const void* vertices, int count) = 0;
    virtual int DrawIndexedPrimitive(TPrimitive type, TVertexFormat format, const void* vertices, int vertexCount,
                                     const uint16_t* indices, int indexCount) = 0;
    virtual int DrawIndexedPrimitive(TPrimitive type, TVertexFormat format, const void* vertices, int vertexCount,
                                     const uint32_t* indices, int indexCount) = 0;

    // Textures and targets.
    virtual std::unique_ptr<TDeviceTexture> CreateTexture(int width, int height, unsigned flags) = 0;
    // Draws into a render-target texture from now on; null: the back buffer.
    virtual int SetRenderTarget(TDeviceTexture* target) = 0;
    virtual TDeviceTexture* GetRenderTarget() const = 0;
    // Reads pixels of the back buffer.
    virtual int ReadBackBuffer(int x, int y, int w, int h, uint32_t* pixels, int pitch) = 0;
    // Copies a rectangle of the back buffer to the same place in a texture.
    virtual int CopyBackBuffer(TDeviceTexture* target, const TRect& rect) = 0;
    // Copies a rectangle of a texture to (x, y) of the back buffer, clipped
    // to both; no blending.
    virtual int CopyToBackBuffer(TDeviceTexture* source, const TRect& rect, int x, int y) = 0;
};

// Names for logs and recordings.
const char* BlendName(TBlend b);
const char* StageOpName(TStageOp op);

// The viewport rule every backend applies.
bool IsViewportValid(const TDeviceViewport& v, int targetWidth, int targetHeight);
