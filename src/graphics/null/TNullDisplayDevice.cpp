/*
 * Plays a display device in plain memory: it logs calls as text and keeps the states and pixels
 * they set. Apart from ReleaseDisplay, a method that logs does so through Record before it checks
 * anything, so refused calls show up in the log too. Scripted results come from public fields set
 * beforehand, but after SimulateLoss, Present, BeginScene and the draws answer kDeviceSurfaceLost
 * until RestoreSurfaces or CreateDisplay succeeds. Pixels are row-major 32-bit values without row
 * padding, in the back buffer and in textures.
 */
#include "graphics/null/TNullDisplayDevice.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

// Texels live in pixels, mWidth to a row, and start as zero. ColorFill and the copy methods cast
// the textures they get to this type, so those must come from this device's CreateTexture.
class NullTexture final : public TDeviceTexture {
public:
    NullTexture(int w, int h, unsigned flags) : TDeviceTexture(w, h, flags), pixels(size_t(w) * size_t(h), 0) {}
    std::vector<uint32_t> pixels;

    // An empty rectangle passes, even one that starts on the right or bottom edge; Upload and Read
    // then copy nothing and succeed.
    bool Inside(int x, int y, int w, int h) const {
        return x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= mWidth && y + h <= mHeight;
    }
    // The pitch counts pixels, not bytes, and may exceed w: with a pitch of 8, row 2 starts at
    // src[16]. In a texture 10 wide, a place at x 2, y 1 begins at pixels[12].
    int Upload(int x, int y, int w, int h, const uint32_t* src, int pitch) override {
        if (!Inside(x, y, w, h) || pitch < w || !src) return kDeviceInvalidParams;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) pixels[size_t(y + r) * size_t(mWidth) + size_t(x + c)] = src[r * pitch + c];
        return kDeviceOk;
    }
    int Read(int x, int y, int w, int h, uint32_t* dst, int pitch) override {
        if (!Inside(x, y, w, h) || pitch < w || !dst) return kDeviceInvalidParams;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) dst[r * pitch + c] = pixels[size_t(y + r) * size_t(mWidth) + size_t(x + c)];
        return kDeviceOk;
    }
};

const char* FormatName(TVertexFormat f) {
    switch (f) {
        case TVertexFormat::Lit: return "Lit";
        case TVertexFormat::Transformed: return "Transformed";
        case TVertexFormat::Unlit: return "Unlit";
    }
    return "?";
}

// The replicate flag picks the row of the table and the low four bits the column. Values above 3
// share column 4, so 7 reads "?" and the index stays inside the table.
const char* ArgText(uint8_t a) {
    static const char* const kText[2][5] = {
        {"Diffuse", "Current", "Texture", "Factor", "?"},
        {"Diffuse|AlphaReplicate", "Current|AlphaReplicate", "Texture|AlphaReplicate", "Factor|AlphaReplicate",
         "?|AlphaReplicate"}};
    return kText[(a & kArgAlphaReplicate) ? 1 : 0][(a & 0x0F) < 4 ? (a & 0x0F) : 4];
}

// SetStage and DescribeStage share these two macros, so a logged stage is "SetStage " followed by
// the DescribeStage text. The seven conversions must match the seven arguments in order. The
// format must stay a string literal, since SetStage joins its prefix to it at compile time.
#define STAGE_FORMAT "color %s(%s,%s) alpha %s(%s,%s) factor %08X"
#define STAGE_ARGS(s)                                                                                        \
    StageOpName((s).colorOp), ArgText((s).colorArg1), ArgText((s).colorArg2), StageOpName((s).alphaOp),    \
        ArgText((s).alphaArg1), ArgText((s).alphaArg2), unsigned((s).factor)

}  // namespace

std::string DescribeStage(const TStageState& s) {
    char text[160];
    // Text longer than the buffer is cut at 159 characters and still terminated.
    snprintf(text, sizeof(text), STAGE_FORMAT, STAGE_ARGS(s));
    return text;
}

TNullDisplayDevice::TNullDisplayDevice() {
    // CreateTexture checks against these limits, so a caller that changes caps changes which sizes
    // are refused.
    caps.maxTextureWidth = caps.maxTextureHeight = 4096;
    identifier.driver = "null";
    identifier.description = "Null display device";
}

TNullDisplayDevice::~TNullDisplayDevice() = default;

// The log entry holds the format pointer itself and writes the text later, so format must outlive
// the log; string literals do. Arguments must match the conversions TCallLog::Add takes.
void TNullDisplayDevice::Record(const char* format, ...) {
    va_list args;
    va_start(args, format);
    calls.Add(format, args);
    va_end(args);
}

// Walking calls makes the log write out its lines. The match is on plain text:
// "DrawIndexedPrimitive" also finds the "DrawIndexedPrimitive32" lines, and an empty prefix finds
// every line. The result holds copies, which outlast ClearCalls.
std::vector<std::string> TNullDisplayDevice::CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& c : calls)
        if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    return out;
}

// The refusals come before any member changes, so a failed call leaves an earlier display as it
// was. Success resets the render state, target, texture and loss, but keeps vsync, presents and
// the overlay.
int TNullDisplayDevice::CreateDisplay(const TDisplayRequest& r) {
    Record("CreateDisplay %dx%d %s %d flags %u", r.width, r.height, r.fullScreen ? "fullscreen" : "windowed",
           r.bitsPerPixel, r.flags);
    if (createResult != kDeviceOk) return createResult;
    // One shared bit is enough: with refuseFlags 6, a request with flags 2 fails.
    if (r.flags & refuseFlags) return kDeviceFailed;
    if (r.width <= 0 || r.height <= 0) return kDeviceInvalidParams;
    request = r;
    mHasDisplay = true;
    mLost = false;
    mTarget = nullptr;
    texture = nullptr;
    state = TDeviceRenderState();
    state.viewport = {0, 0, r.width, r.height, 0.0f, 1.0f};
    backBuffer.assign(size_t(r.width) * size_t(r.height), 0);
    return kDeviceOk;
}

// Releasing twice logs one line, because the second call finds no display. The request is kept, so
// GetWindow still answers its window while the size reads 0.
void TNullDisplayDevice::ReleaseDisplay() {
    if (mHasDisplay) Record("ReleaseDisplay");
    mHasDisplay = false;
    overlay = nullptr;
    mTarget = nullptr;
    texture = nullptr;
    backBuffer.clear();
}

bool TNullDisplayDevice::HasDisplay() const { return mHasDisplay; }
// The 0 without a display also makes ColorFill and the copies clip the back buffer to nothing.
int TNullDisplayDevice::GetWidth() const { return mHasDisplay ? request.width : 0; }
int TNullDisplayDevice::GetHeight() const { return mHasDisplay ? request.height : 0; }
TPixelFormat TNullDisplayDevice::GetBackBufferFormat() const { return TPixelFormat(); }
SDL_Window* TNullDisplayDevice::GetWindow() const { return request.window; }

// A lost device does not count the present; one that fails through presentResult does.
int TNullDisplayDevice::Present() {
    if (overlay) Record("Present overlay %d,%d", overlayX, overlayY);
    else Record("Present");
    if (mLost) return kDeviceSurfaceLost;
    ++presents;
    return presentResult;
}

void TNullDisplayDevice::SetVSync(bool on) {
    Record("SetVSync %d", on ? 1 : 0);
    vsync = on;
}

TDeviceCaps TNullDisplayDevice::GetCaps() const { return caps; }
TDeviceIdentifier TNullDisplayDevice::GetIdentifier() const { return identifier; }

bool TNullDisplayDevice::IsLost() const { return mLost; }
// Only the back buffer is zeroed; texture pixels stay. RestoreSurfaces lifts the loss but brings
// no pixels back.
void TNullDisplayDevice::SimulateLoss() {
    mLost = true;
    std::fill(backBuffer.begin(), backBuffer.end(), 0u);
}
int TNullDisplayDevice::RestoreSurfaces() {
    Record("RestoreSurfaces");
    if (!mHasDisplay) return kDeviceNoObject;
    mLost = false;
    return kDeviceOk;
}

// The answers come from the queue alone; mLost plays no part.
int TNullDisplayDevice::TestCooperativeLevel() {
    Record("TestCooperativeLevel");
    if (cooperativeLevels.empty()) return kDeviceOk;
    const int r = cooperativeLevels.front();
    cooperativeLevels.pop_front();
    return r;
}

int TNullDisplayDevice::AcquireExclusive() {
    Record("AcquireExclusive");
    return acquireResult;
}

// Logs nothing itself: the overlay shows up in the line of the next Present. The pointer is
// borrowed, not owned.
void TNullDisplayDevice::SetOverlay(TDeviceTexture* image, int x, int y) {
    overlay = image;
    overlayX = x;
    overlayY = y;
}

int TNullDisplayDevice::BeginScene() {
    Record("BeginScene");
    if (mLost) return kDeviceSurfaceLost;
    return beginSceneResult;
}

int TNullDisplayDevice::EndScene() {
    Record("EndScene");
    return endSceneResult;
}

// Pixels change only when the flags include kClearTarget, a display exists and no texture is the
// render target. The fill covers the viewport: one at 10,20 sized 50x30 fills columns 10 to 59 and
// rows 20 to 49. The z value is only logged.
int TNullDisplayDevice::Clear(unsigned flags, uint32_t color, float z) {
    Record("Clear %u %08X %g", flags, color, double(z));
    if ((flags & kClearTarget) && mHasDisplay && !mTarget) {
        const TDeviceViewport& v = state.viewport;
        for (int y = v.y; y < v.y + v.height; ++y)
            for (int x = v.x; x < v.x + v.width; ++x) backBuffer[size_t(y) * size_t(request.width) + size_t(x)] = color;
    }
    return kDeviceOk;
}

// A null target means the back buffer, whatever SetRenderTarget chose. The right and bottom edges
// are exclusive, and the rectangle is clipped first: -5,0,10,10 on an 8x8 texture fills 0,0,8,8.
int TNullDisplayDevice::ColorFill(TDeviceTexture* target, const TRect& rect, uint32_t value) {
    Record("ColorFill %s %d,%d,%d,%d %08X", target ? "texture" : "backbuffer", rect.left, rect.top, rect.right,
           rect.bottom, value);
    auto* t = static_cast<NullTexture*>(target);
    const int w = t ? t->GetWidth() : GetWidth(), h = t ? t->GetHeight() : GetHeight();
    const TRect r = TRect::Intersect(rect, TRect(0, 0, w, h));
    std::vector<uint32_t>& pixels = t ? t->pixels : backBuffer;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) pixels[size_t(y) * size_t(w) + size_t(x)] = value;
    return kDeviceOk;
}

// This and the setters below log the call and store the value in state. The draw methods read none
// of it back.
void TNullDisplayDevice::SetBlendFactors(TBlend src, TBlend dst) {
    Record("SetBlendFactors %s %s", BlendName(src), BlendName(dst));
    state.srcBlend = src;
    state.dstBlend = dst;
}
void TNullDisplayDevice::SetBlendEnable(bool on) {
    Record("SetBlendEnable %d", on ? 1 : 0);
    state.blendEnable = on;
}
void TNullDisplayDevice::SetAlphaTest(bool on, int reference) {
    Record("SetAlphaTest %d %d", on ? 1 : 0, reference);
    state.alphaTest = on;
    state.alphaReference = reference;
}
void TNullDisplayDevice::SetStage(const TStageState& stage) {
    Record("SetStage " STAGE_FORMAT, STAGE_ARGS(stage));
    state.stage = stage;
}
void TNullDisplayDevice::SetFilter(TFilter filter) {
    Record("SetFilter %s", filter == TFilter::Point ? "Point" : "Linear");
    state.filter = filter;
}
void TNullDisplayDevice::SetAddressing(TAddress u, TAddress v) {
    Record("SetAddressing %d %d", int(u), int(v));
    state.addressU = u;
    state.addressV = v;
}
void TNullDisplayDevice::SetCullMode(TCull cull) {
    Record("SetCullMode %d", int(cull));
    state.cull = cull;
}
void TNullDisplayDevice::SetZEnable(bool on) {
    Record("SetZEnable %d", on ? 1 : 0);
    state.zEnable = on;
}
void TNullDisplayDevice::SetZWrite(bool on) {
    Record("SetZWrite %d", on ? 1 : 0);
    state.zWrite = on;
}
void TNullDisplayDevice::SetShadeFlat(bool flat) {
    Record("SetShadeFlat %d", flat ? 1 : 0);
    state.shadeFlat = flat;
}
void TNullDisplayDevice::SetSpecularEnable(bool on) {
    Record("SetSpecularEnable %d", on ? 1 : 0);
    state.specular = on;
}
void TNullDisplayDevice::SetClipping(bool on) {
    Record("SetClipping %d", on ? 1 : 0);
    state.clipping = on;
}
void TNullDisplayDevice::SetAntialias(bool on) {
    Record("SetAntialias %d", on ? 1 : 0);
    state.antialias = on;
}
void TNullDisplayDevice::SetAmbient(uint32_t argb) {
    Record("SetAmbient %08X", argb);
    state.ambient = argb;
}
void TNullDisplayDevice::SetMaterial(const TDeviceMaterial& material) {
    Record("SetMaterial");
    state.material = material;
}
void TNullDisplayDevice::SetTransform(TTransformKind kind, const TMat4& m) {
    // Indexed by the enumerator's value, so the order must follow TTransformKind. The matrix
    // itself is stored but not logged.
    static const char* const kNames[] = {"World", "View", "Projection"};
    Record("SetTransform %s", kNames[int(kind)]);
    (kind == TTransformKind::World ? state.world : kind == TTransformKind::View ? state.view : state.projection) = m;
}
int TNullDisplayDevice::SetViewport(const TDeviceViewport& v) {
    Record("SetViewport %d,%d %dx%d", v.x, v.y, v.width, v.height);
    // The limits are those of the current render target, so SetRenderTarget has to come before a
    // viewport meant for that texture. A refused viewport leaves the old one in place.
    const int tw = mTarget ? mTarget->GetWidth() : GetWidth(), th = mTarget ? mTarget->GetHeight() : GetHeight();
    if (!IsViewportValid(v, tw, th)) return kDeviceInvalidParams;
    state.viewport = v;
    return kDeviceOk;
}
void TNullDisplayDevice::SetTexture(TDeviceTexture* t) {
    Record("SetTexture %s", t ? "texture" : "none");
    texture = t;
}

// Vertices are never read and counts are not checked, so a null pointer or a count of 0 still
// gives drawResult. A loss takes precedence over drawResult.
int TNullDisplayDevice::DrawPrimitive(TPrimitive type, TVertexFormat format, const void*, int count) {
    Record("DrawPrimitive %d %s %d", int(type), FormatName(format), count);
    return mLost ? kDeviceSurfaceLost : drawResult;
}

int TNullDisplayDevice::DrawIndexedPrimitive(TPrimitive type, TVertexFormat format, const void*, int vertexCount,
                                             const uint16_t*, int indexCount) {
    Record("DrawIndexedPrimitive %d %s %d %d", int(type), FormatName(format), vertexCount, indexCount);
    return mLost ? kDeviceSurfaceLost : drawResult;
}

int TNullDisplayDevice::DrawIndexedPrimitive(TPrimitive type, TVertexFormat format, const void*, int vertexCount,
                                             const uint32_t*, int indexCount) {
    // The "32" in the name is what tells 32-bit indices from 16-bit ones in the log.
    Record("DrawIndexedPrimitive32 %d %s %d %d", int(type), FormatName(format), vertexCount, indexCount);
    return mLost ? kDeviceSurfaceLost : drawResult;
}

std::unique_ptr<TDeviceTexture> TNullDisplayDevice::CreateTexture(int width, int height, unsigned flags) {
    Record("CreateTexture %dx%d %u", width, height, flags);
    // The limits are inclusive: with the default caps a side of 4096 is accepted and 4097 gives
    // null. The caller owns the texture; the device keeps no list of them.
    if (refuseTextures || width <= 0 || height <= 0 || width > caps.maxTextureWidth || height > caps.maxTextureHeight) return nullptr;
    return std::make_unique<NullTexture>(width, height, flags);
}

int TNullDisplayDevice::SetRenderTarget(TDeviceTexture* target) {
    Record("SetRenderTarget %s", target ? "texture" : "backbuffer");
    // The viewport is left as it was. The pointer is borrowed and steers SetViewport's limits and
    // whether Clear touches the back buffer.
    mTarget = target;
    return kDeviceOk;
}

TDeviceTexture* TNullDisplayDevice::GetRenderTarget() const { return mTarget; }

// Leaves no line in the log. Unlike ColorFill it refuses a rectangle that reaches outside instead
// of clipping it.
int TNullDisplayDevice::ReadBackBuffer(int x, int y, int w, int h, uint32_t* pixels, int pitch) {
    const int bw = GetWidth(), bh = GetHeight();
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > bw || y + h > bh || pitch < w || !pixels)
        return kDeviceInvalidParams;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) pixels[r * pitch + c] = backBuffer[size_t(y + r) * size_t(bw) + size_t(x + c)];
    return kDeviceOk;
}

int TNullDisplayDevice::CopyToBackBuffer(TDeviceTexture* source, const TRect& rect, int x, int y) {
    Record("CopyToBackBuffer %d,%d,%d,%d to %d,%d", rect.left, rect.top, rect.right, rect.bottom, x, y);
    auto* t = static_cast<NullTexture*>(source);
    if (!t) return kDeviceSurfaceLost;
    const TRect r = TRect::Intersect(rect, TRect(0, 0, t->GetWidth(), t->GetHeight()));
    for (int sy = r.top; sy < r.bottom; ++sy)
        for (int sx = r.left; sx < r.right; ++sx) {
            // x,y is where the corner of the clipped rectangle lands: with rect.left at -4, source
            // column 0 goes to x, not x + 4.
            const int dx = x + sx - r.left, dy = y + sy - r.top;
            // Skips single pixels, so an x of -2 drops the first two columns and the rest keep
            // their places.
            if (dx < 0 || dy < 0 || dx >= GetWidth() || dy >= GetHeight()) continue;
            backBuffer[size_t(dy) * size_t(GetWidth()) + size_t(dx)] = t->pixels[size_t(sy) * size_t(t->GetWidth()) + size_t(sx)];
        }
    return kDeviceOk;
}

int TNullDisplayDevice::CopyBackBuffer(TDeviceTexture* target, const TRect& rect) {
    Record("CopyBackBuffer %d,%d,%d,%d", rect.left, rect.top, rect.right, rect.bottom);
    auto* t = static_cast<NullTexture*>(target);
    if (!t) return kDeviceSurfaceLost;
    // Pixels keep their coordinates: a rectangle starting at 10,10 lands at 10,10 in the texture,
    // so it has to fit both surfaces.
    const TRect r = TRect::Intersect(TRect::Intersect(rect, TRect(0, 0, GetWidth(), GetHeight())),
                                     TRect(0, 0, t->GetWidth(), t->GetHeight()));
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            t->pixels[size_t(y) * size_t(t->GetWidth()) + size_t(x)] = backBuffer[size_t(y) * size_t(GetWidth()) + size_t(x)];
    return kDeviceOk;
}
