#include "graphics/opengl/TGLDisplayDevice.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/DebugLog.h"
#include "graphics/DesktopArea.h"
#include "graphics/TTargetTransform.h"
#include "graphics/opengl/TAtlasPacker.h"

namespace {

// The GL driver's and window system's libraries stay mapped once loaded: a
// context re-created on a mode change does not reload the driver, and leak
// reports at exit can still name those libraries' own allocations.
int PinGlLibrary(struct dl_phdr_info* info, size_t, void*) {
    const char* path = info->dlpi_name;
    if (!path || !*path) return 0;
    const char* base = std::strrchr(path, '/');
    base = base ? base + 1 : path;
    static const char* const kParts[] = {"libGL", "libEGL", "dri", "gallium", "glapi", "LLVM", "libX", "libxcb"};
    for (const char* part : kParts)
        if (std::strstr(base, part)) {
            dlopen(path, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            break;
        }
    return 0;
}

void PinGlLibraries() {
    static bool pinned = false;
    if (pinned) return;
    pinned = true;
    dl_iterate_phdr(&PinGlLibrary, nullptr);
}

using Raw32 = TRawVertex;

// A vertex as batches send it: transformed to the clip space of the whole
// target, with what the fragment needs to find its texel and its clip.
struct BatchVertex {
    float x, y, z, w;
    uint32_t color;     // ARGB
    float u, v;         // the texture's own coordinates
    uint16_t rect[4];   // place in an atlas page: x, y, width, height (texels)
    int16_t clip[4];    // GL window coordinates: left, bottom, right, top
    float point;        // 1: point sampling inside an atlas page
};
static_assert(sizeof(BatchVertex) == 48);

// Atlas pages and what goes into them. A page is a texture like any other,
// so its texels are filtered exactly as a picture's own texture would be.
constexpr int kAtlasPageSize = 4096;
constexpr int kAtlasMaxSide = 512;
// The stream buffers: filled front to back; when one is full drawing moves
// on to the next of a ring made once. A renewed buffer would cost fresh
// pages and their clearing in the middle of a frame.
constexpr size_t kStreamVertexBytes = size_t(2) << 20;
constexpr size_t kStreamIndexBytes = size_t(512) << 10;
constexpr int kStreamSlots = 3;
// A batch fits the stream buffers, its indices 16 bits.
constexpr size_t kMaxBatchVertices = kStreamVertexBytes / sizeof(BatchVertex);
constexpr size_t kMaxBatchIndices = kStreamIndexBytes / sizeof(uint16_t) - 2;
static_assert(kMaxBatchVertices < 65536);
// Textures keep their texels in the order uploads bring them (blue, green,
// red, alpha): the driver's fast paths read them as they are.
constexpr GLint kTexelFormat = GL_RGBA;
// Frames a texture drawn into stays out of the pages.
constexpr int kQuietFrames = 30;
// Untextured rectangles at least this large become clears.
constexpr int kClearMinArea = 4096;

const char* const kVertexShader = R"(
layout(location = 0) in vec4 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aRect;
layout(location = 4) in vec4 aClip;
layout(location = 5) in float aPoint;
uniform vec4 uMaterial;
out vec4 vColor;
out vec2 vUV;
flat out vec4 vRect;
flat out vec4 vClip;
flat out float vPoint;
void main() {
    gl_Position = aPos;
#if UNLIT
    vColor = uMaterial;
#else
    vColor = aColor.zyxw;
#endif
    vUV = aUV;
    vRect = aRect;
    vClip = aClip;
    vPoint = aPoint;
}
)";

const char* const kFragmentShader = R"(
in vec4 vColor;
in vec2 vUV;
flat in vec4 vRect;
flat in vec4 vClip;
flat in float vPoint;
uniform sampler2D uTex;
uniform sampler2D uAtlas;
uniform vec2 uInvSize;
uniform vec4 uFactor;
uniform float uAlphaRef;
out vec4 oColor;
void main() {
#if CLIP
    if (gl_FragCoord.x < vClip.x || gl_FragCoord.y < vClip.y || gl_FragCoord.x >= vClip.z || gl_FragCoord.y >= vClip.w)
        discard;
#endif
#if ATLAS
    // Texels of the picture's own, found in its page; point sampling takes
    // the centre of the texel, where filtering returns that texel alone.
    vec2 own = vUV * vRect.zw;
    own = mix(own, floor(own) + 0.5, vPoint);
    vec4 t = texture(uAtlas, (vRect.xy + own) * uInvSize);
#else
    vec4 t = texture(uTex, vUV);
#endif
#if COPY
    // Opaque texels on pixels one to one, white: the texel is the result.
    oColor = t;
    return;
#endif
    vec4 d = vColor;
    vec4 f = uFactor;
    vec3 c1 = CARG1;
    vec3 c2 = CARG2;
    float a1 = AARG1;
    float a2 = AARG2;
    vec3 c = clamp(COP, 0.0, 1.0);
    float a = clamp(AOP, 0.0, 1.0);
#if ALPHA_TEST
    if (floor(a * 255.0 + 0.5) < uAlphaRef) discard;
#endif
    oColor = vec4(c, a);
}
)";

// The overlay: a quad over the window, every texel of alpha 0 skipped.
const char* const kOverlayVertexShader = R"(#version 330 core
uniform vec4 uRect;
out vec2 vUV;
void main() {
    vec2 c = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    vUV = c;
    gl_Position = vec4(mix(uRect.xy, uRect.zw, c), 0.0, 1.0);
}
)";

const char* const kOverlayFragmentShader = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
    ivec2 size = textureSize(uTex, 0);
    vec4 t = texelFetch(uTex, min(ivec2(vUV * vec2(size)), size - 1), 0);
    if (t.a == 0.0) discard;
    oColor = t;
}
)";

std::string ArgSource(uint8_t arg, bool alpha) {
    const int base = arg & 0x0F;
    const bool replicate = (arg & kArgAlphaReplicate) != 0;
    const char* v = base == kArgTexture ? "t" : base == kArgFactor ? "f" : "d";
    if (alpha) return std::string(v) + ".a";
    if (replicate) return std::string("vec3(") + v + ".a)";
    return std::string(v) + ".rgb";
}

const char* OpSource(TStageOp op, bool alpha) {
    switch (op) {
        case TStageOp::SelectArg1: return alpha ? "a1" : "c1";
        case TStageOp::SelectArg2: return alpha ? "a2" : "c2";
        case TStageOp::Modulate: return alpha ? "a1 * a2" : "c1 * c2";
        case TStageOp::Disable: break;
    }
    return alpha ? "d.a" : "d.rgb";
}

GLenum GLBlend(TBlend b) {
    switch (b) {
        case TBlend::Zero: return GL_ZERO;
        case TBlend::One: return GL_ONE;
        case TBlend::SrcColor: return GL_SRC_COLOR;
        case TBlend::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
        case TBlend::SrcAlpha: return GL_SRC_ALPHA;
        case TBlend::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
        case TBlend::DestAlpha: return GL_DST_ALPHA;
        case TBlend::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
        case TBlend::DestColor: return GL_DST_COLOR;
        case TBlend::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

GLint GLAddress(TAddress a) {
    switch (a) {
        case TAddress::Wrap: return GL_REPEAT;
        case TAddress::Mirror: return GL_MIRRORED_REPEAT;
        case TAddress::Clamp: break;
    }
    return GL_CLAMP_TO_EDGE;
}

float Channel(uint32_t argb, int shift) { return float((argb >> shift) & 255) / 255.0f; }

GLuint CompileShader(GLenum kind, const std::string& source) {
    const GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {0};
        glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
        DebugLog("GL shader compile failed: %s", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint LinkProgram(GLuint vs, GLuint fs) {
    if (!vs || !fs) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        DebugLog("GL program link failed");
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

struct Program {
    GLuint id = 0;
    GLint material = -1, factor = -1, alphaRef = -1, invSize = -1;
    // What was last given to the uniforms.
    uint32_t lastFactor = 0;
    float lastAlphaRef = -1.0f;
    float lastInvSize[2] = {-1.0f, -1.0f};
    float lastMaterial[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    bool fresh = true;
};

// Program variants: the texture stage, alpha test, lighting, atlas and clip.
constexpr uint64_t kProgramAlphaTest = 1ull << 32, kProgramUnlit = 1ull << 33, kProgramAtlas = 1ull << 34,
                   kProgramClip = 1ull << 35, kProgramCopy = 1ull << 36;

uint64_t StageKey(const TStageState& s) {
    return uint64_t(s.colorArg1 & 0x3F) | uint64_t(s.colorArg2 & 0x3F) << 6 | uint64_t(s.colorOp) << 12 |
           uint64_t(s.alphaArg1 & 0x3F) << 16 | uint64_t(s.alphaArg2 & 0x3F) << 22 | uint64_t(s.alphaOp) << 28;
}

TStageState StageOf(uint64_t key) {
    TStageState s;
    s.colorArg1 = uint8_t(key & 0x3F);
    s.colorArg2 = uint8_t(key >> 6 & 0x3F);
    s.colorOp = TStageOp(key >> 12 & 0xF);
    s.alphaArg1 = uint8_t(key >> 16 & 0x3F);
    s.alphaArg2 = uint8_t(key >> 22 & 0x3F);
    s.alphaOp = TStageOp(key >> 28 & 0xF);
    return s;
}

// The stage every ordinary draw uses: texture times diffuse colour.
bool IsPlainStage(const TStageState& s) {
    const auto diffuseLike = [](uint8_t a) { return a == kArgCurrent || a == kArgDiffuse; };
    const bool colour = s.colorArg1 == kArgTexture && diffuseLike(s.colorArg2) && s.colorOp == TStageOp::Modulate;
    const bool alpha = (s.alphaOp == TStageOp::Modulate && s.alphaArg1 == kArgTexture && diffuseLike(s.alphaArg2)) ||
                       (s.alphaOp == TStageOp::SelectArg1 && s.alphaArg1 == kArgFactor && (s.factor >> 24) == 255);
    return colour && alpha;
}

// What GL holds now, so that only changes are sent.
struct GLShadow {
    GLuint program = ~0u;
    int blend = -1;
    GLenum blendSrc = ~0u, blendDst = ~0u;
    int cull = -1;
    GLenum cullFace = ~0u;
    int depthTest = -1, depthMask = -1, depthClamp = -1;
    GLint viewport[4] = {-1, -1, -1, -1};
    int scissor = -1;
    GLint scissorBox[4] = {-1, -1, -1, -1};
    GLuint texture = ~0u, sampler = ~0u, vao = ~0u;
    GLuint atlas = ~0u, atlasSampler = ~0u;  // unit 1
};

}  // namespace

struct GLTexture;

struct AtlasPage {
    GLuint tex = 0, fbo = 0;
    TAtlasPacker packer{kAtlasPageSize};
    int whiteX = 0, whiteY = 0;  // a 2 x 2 white block, bordered
};

// What a batch keeps constant: anything else varies per vertex.
struct BatchKey {
    GLuint texture = 0;
    uint32_t sampler = 0;
    uint64_t program = 0;
    bool blend = false;
    TBlend src = TBlend::One, dst = TBlend::Zero;
    TCull cull = TCull::None;
    bool zEnable = false, zWrite = false, clipping = true;
    int alphaRef = 0;
    uint32_t factor = 0xFFFFFFFF;
    float material[4] = {0, 0, 0, 0};
    float invSize[2] = {1, 1};
    bool operator==(const BatchKey&) const = default;
};

// What a batch was collected with besides its vertices.
struct BatchInfo {
    BatchKey key;
    bool needsClip = false, clipUniform = true, opaque = true;
    // Every draw puts texels on pixels one to one; every vertex is white.
    bool exact = true, white = true;
    int16_t clip[4] = {0, 0, 0, 0};
    bool operator==(const BatchInfo&) const = default;
};

// A frame for the window, kept until it is presented: a frame like the one
// the window shows already is not drawn again. Its steps are batches (their
// vertices and indices in the frame's arrays) and clears.
struct HeldStep {
    BatchInfo batch;
    uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    bool clear = false;
    TRect area;               // a clear's, in GL window coordinates
    uint32_t colour = 0;      // ARGB
    bool coverCheck = false;  // a clear over the overlay's place makes its restore needless
    bool operator==(const HeldStep&) const = default;
};

struct HeldFrame {
    std::vector<HeldStep> steps;
    std::vector<BatchVertex> vertices;
    std::vector<uint16_t> indices;
    // A step paints the whole picture whatever lay there: the frame's
    // pixels depend on its steps alone.
    bool paintsAll = false;
    void Clear() {
        steps.clear();
        vertices.clear();
        indices.clear();
        paintsAll = false;
    }
    bool operator==(const HeldFrame& o) const {
        return steps == o.steps && paintsAll == o.paintsAll && vertices.size() == o.vertices.size() &&
               indices.size() == o.indices.size() &&
               std::memcmp(vertices.data(), o.vertices.data(), vertices.size() * sizeof(BatchVertex)) == 0 &&
               std::memcmp(indices.data(), o.indices.data(), indices.size() * sizeof(uint16_t)) == 0;
    }
};
// Beyond this a frame is drawn as it comes.
constexpr size_t kMaxHeldVertices = size_t(1) << 18;

struct TGLDisplayDevice::Impl {
    SDL_Window* window = nullptr;
    bool ownWindow = false;
    SDL_GLContext context = nullptr;
    int width = 0, height = 0;
    bool fullScreen = false;
    bool vsync = false;
    bool lost = false;
    TString vendor, renderer, version;
    GLint maxTextureSize = 0;

    // The window's back buffer survives a swap (software rasterisers).
    bool keepsWindowBuffer = false;
    // Frames go straight into the window; its drawable size then. Once
    // something tests depth on the back buffer, the off-screen one (which has
    // a depth buffer) serves for good.
    bool direct = false;
    bool depthWanted = false;
    bool backDepthAttached = false;
    int windowW = 0, windowH = 0;

    GLuint backFbo = 0, backColor = 0, backDepth = 0;
    // The ring's current slot; each slot has its own vertex array object.
    struct StreamSlot {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsync drawn = nullptr;  // set when drawing left the slot
    };
    StreamSlot stream[kStreamSlots];
    int streamSlot = 0;
    GLuint vao = 0, vbo = 0, ibo = 0, white = 0;
    size_t vboUsed = 0, iboUsed = 0;
    std::unordered_map<uint64_t, Program> programs;
    std::unordered_map<uint32_t, GLuint> samplers;
    std::set<GLTexture*> textures;
    std::vector<std::unique_ptr<AtlasPage>> pages;
    int frame = 0;  // presents so far
    GLTexture* overlay = nullptr;
    int overlayX = 0, overlayY = 0;
    GLuint overlayProgram = 0, overlayVao = 0;
    GLint overlayRect = -1;
    // In the window, what the overlay covers until the next frame touches it.
    GLuint underTex = 0, underFbo = 0;
    int underW = 0, underH = 0;
    TRect underRect;  // GL window coordinates
    bool overlayShown = false;
    // Nothing saved: the frame shown is drawn again inside that place.
    bool underByReplay = false;
    // Every scissor lies inside this one.
    bool limitScissor = false;
    TRect scissorLimit;

    TDeviceRenderState state;
    GLTexture* texture = nullptr;
    GLTexture* target = nullptr;
    GLShadow shadow;

    // The batch being collected.
    std::vector<BatchVertex> vertices;
    std::vector<uint16_t> indices;
    BatchInfo batch;
    int flushCount = 0;

    // The frame being held, and the last one presented while the window
    // still shows it (valid) with the overlay where it was then.
    bool holding = false;
    HeldFrame held, shown;
    bool shownValid = false;
    GLTexture* shownOverlay = nullptr;
    int shownOverlayX = 0, shownOverlayY = 0;
    // Since the last present: texels or the window changed outside a held
    // frame; anything drew into the window.
    bool contentChanged = true, drewSinceShown = true;
    // The window's pixels may be gone (exposed, resized, shown again).
    std::atomic<bool> forceDraw{true};
    bool watching = false;

    // Scratch for one draw.
    std::vector<Raw32> raw;
    std::vector<uint16_t> rawIndices;
    std::vector<int> rawMap;
    std::vector<float> windowX, windowY;

    // Vertex transforms to the clip space of the whole target.
    bool transformDirty = true;
    TTargetTransform transform;
    float targetW = 1, targetH = 1;
    bool targetFlip = false;
    int16_t vertexClip[4] = {0, 0, 0, 0};

    ~Impl();
    bool CreateObjects();
    void DestroyObjects();
    // Ends the batch being collected: held, or drawn.
    void EndBatch();
    // Draws what is held and the batch being collected: texels, targets or
    // the window are about to be changed otherwise.
    void Flush();
    // The same before pixels are read: nothing changes.
    void FlushForRead() {
        Release(false);
        EndBatch();
    }
    // Draws the held steps; the frame is no longer held.
    void Release(bool changed);
    void Submit(const BatchInfo& b, const BatchVertex* v, size_t vertexCount, const uint16_t* idx, size_t indexCount);
    // A rectangle of the target in one colour (GL coordinates of the target).
    void ClearArea(const TRect& area, uint32_t colour, bool coverCheck);
    void ClearNow(const TRect& area, uint32_t colour, bool coverCheck);
    void DrawStep(const HeldFrame& frame, const HeldStep& step);
    bool SameAsShown(int ww, int wh) const;
    // Replayable: the frame shown can be drawn again to bring back what the
    // image covers, so nothing is saved.
    void DrawOverlay(int windowWidth, int windowHeight, bool replayable);
    // Full screen on a desktop of another size: the picture is scaled to the
    // window, keeping its shape.
    bool Stretched(int windowWidth, int windowHeight) const {
        return fullScreen && windowWidth > 0 && windowHeight > 0 && (windowWidth != width || windowHeight != height);
    }
    // Where the picture shows in a window of that size (window rows top-down).
    TRect ShownArea(int windowWidth, int windowHeight) const {
        return Stretched(windowWidth, windowHeight) ? FitPicture(width, height, windowWidth, windowHeight)
                                                    : TRect(0, 0, width, height);
    }
    // A hidden window keeps no pixels of its own: its picture stays off-screen.
    bool WantsDirect(int ww, int wh) const {
        const uint32_t flags = window ? SDL_GetWindowFlags(window) : 0;
        const bool shown = (flags & SDL_WINDOW_SHOWN) && !(flags & SDL_WINDOW_HIDDEN);
        return keepsWindowBuffer && !depthWanted && shown && !Stretched(ww, wh) && ww >= width && wh >= height;
    }
    void UseBackDepth();
    void SwitchDirect(bool on, int ww, int wh);
    void ClearEverything();
    Program* GetProgram(uint64_t key);
    GLuint GetSampler(uint32_t key);
    uint32_t SamplerKey(bool mipmaps) const {
        return uint32_t(state.filter) | uint32_t(state.addressU) << 1 | uint32_t(state.addressV) << 3 |
               uint32_t(mipmaps) << 5;
    }
    // The back buffer's framebuffer and GL size, and whether rows flip.
    GLuint BackFramebuffer() const { return direct ? 0 : backFbo; }
    int BackGLHeight() const { return direct ? windowH : height; }
    void BindTarget();
    int TargetWidth() const;
    int TargetHeight() const;
    // A rectangle of the back buffer (row 0 on top) in GL window coordinates.
    TRect BackRect(const TRect& r) const {
        return direct ? TRect(r.left, windowH - r.bottom, r.right, windowH - r.top) : r;
    }
    void Forget(GLTexture* t);
    void UpdateTransforms();
    template <class Index>
    void Append(TPrimitive type, TVertexFormat format, const Raw32* src, int count, const Index* idx, int indexCount);
    bool TryClear(TVertexFormat format, const Raw32* src);
    void Emit(TVertexFormat format, GLTexture* t, AtlasPage* page, bool atlas);
    int SurfaceStatus() const { return !context ? kDeviceNoObject : lost ? kDeviceSurfaceLost : kDeviceOk; }
    template <class Index>
    int DrawIndexed(TPrimitive type, TVertexFormat format, const void* src, int count, const Index* idx,
                    int indexCount);
    void AppendLine(const Raw32& a, const Raw32& b);
    void AppendPoint(const Raw32& a);
    void RestoreUnderOverlay();
    void NextStreamSlot();
    bool CoversOpaquely(const TRect& r, const BatchInfo& b, const BatchVertex* v, size_t count) const;
    void UseProgram(Program& p);
    void SetBlend(bool on, GLenum src, GLenum dst);
    void SetScissor(bool on, const TRect& glRect);
    void SetGLViewport(int x, int y, int w, int h);
    void BindTexture(GLuint tex, GLuint sampler);
    void ForgetShadow() { shadow = GLShadow(); }

    // Atlas pages.
    AtlasPage* NewPage();
    AtlasPage* AnyPage();
    bool Place(GLTexture* t);
    void Detach(GLTexture* t);
    void Attach(GLTexture* t);
    void ClearRegion(AtlasPage* page, int x, int y, int w, int h);
    void UploadWhite(AtlasPage* page);
    GLuint PageFramebuffer(AtlasPage* page);
};

struct GLTexture final : TDeviceTexture {
    TGLDisplayDevice::Impl* dev;
    GLuint tex = 0;
    GLuint fbo = 0;
    bool storage = false;     // a texture of its own: level 0 allocated
    AtlasPage* page = nullptr;
    int ax = 0, ay = 0;       // its first texel in the page
    // Nothing written yet: reads as transparent black; the first upload of
    // the whole texture fills it without clearing first.
    bool blank = true;
    // Texels of alpha 255 (as far as uploads tell): the rectangle from the
    // top-left corner that holds only such texels (a picture's own area;
    // its padding may be transparent).
    int opaqueW = 0, opaqueH = 0;
    void SetOpaque(int w, int h) {
        opaqueW = w;
        opaqueH = h;
    }
    // Whether filtering can read only opaque texels: half a texel beyond
    // what is drawn, or nothing beyond when texels land on pixels exactly.
    bool IsOpaque(float u0, float v0, float u1, float v1, bool exact) const {
        const float w = float(mWidth), h = float(mHeight), margin = exact ? 0.0f : 0.5f;
        return u0 * w >= 0.0f && v0 * h >= 0.0f && u1 * w + margin <= float(opaqueW) &&
               v1 * h + margin <= float(opaqueH);
    }
    // The frame the device last drew into it, and how often it went back
    // into a page.
    int lastWrite = -1000;
    int attachments = 0;

    GLTexture(TGLDisplayDevice::Impl* d, int w, int h, unsigned flags) : TDeviceTexture(w, h, flags), dev(d) {}
    ~GLTexture() override {
        if (dev) dev->Forget(this);
    }

    bool Inside(int x, int y, int w, int h) const {
        return x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= mWidth && y + h <= mHeight;
    }
    bool IsLost() const override { return !dev || (!tex && !page); }

    void EnsureStorage() {
        if (storage || !tex) return;
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, kTexelFormat, mWidth, mHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        dev->shadow.texture = ~0u;
        storage = true;
    }

    // Makes a blank texture transparent black.
    void Settle() {
        if (!blank) return;
        blank = false;
        dev->contentChanged = true;
        SetOpaque(0, 0);
        if (page) {
            dev->ClearRegion(page, ax - 1, ay - 1, mWidth + 2, mHeight + 2);
            return;
        }
        if (!tex) return;
        EnsureStorage();
        glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer());
        glDisable(GL_SCISSOR_TEST);
        dev->shadow.scissor = 0;
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        if (mFlags & kMipmaps) {
            glBindTexture(GL_TEXTURE_2D, tex);
            glGenerateMipmap(GL_TEXTURE_2D);
            dev->shadow.texture = ~0u;
        }
        dev->BindTarget();
    }

    // The framebuffer of a texture of its own (made on first need).
    GLuint Framebuffer() {
        if (!fbo && tex) {
            EnsureStorage();
            glGenFramebuffers(1, &fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                DebugLog("GL: texture framebuffer incomplete (%dx%d)", mWidth, mHeight);
            dev->BindTarget();
        }
        return fbo;
    }

    // A framebuffer to read the texture from, and where its texels start.
    GLuint ReadFramebuffer(int* ox, int* oy) {
        Settle();
        if (page) {
            *ox = ax;
            *oy = ay;
            return dev->PageFramebuffer(page);
        }
        *ox = *oy = 0;
        return Framebuffer();
    }

    // What the device draws into: a texture of its own.
    GLuint DrawFramebuffer() {
        dev->Detach(this);
        Settle();
        return Framebuffer();
    }

    static bool AllOpaque(const uint32_t* pixels, int w, int h, int pitch) {
        for (int y = 0; y < h; ++y) {
            const uint32_t* row = pixels + size_t(y) * size_t(pitch);
            for (int x = 0; x < w; ++x)
                if ((row[x] >> 24) != 255) return false;
        }
        return true;
    }
    // The opaque rectangle at the top-left corner: as wide as the first
    // row's opaque run, as high as the rows that keep it.
    static void OpaqueCorner(const uint32_t* pixels, int w, int h, int pitch, int* ow, int* oh) {
        int run = 0;
        while (run < w && (pixels[run] >> 24) == 255) ++run;
        int rows = 0;
        while (run > 0 && rows < h && AllOpaque(pixels + size_t(rows) * size_t(pitch), run, 1, pitch)) ++rows;
        *ow = rows > 0 ? run : 0;
        *oh = rows;
    }

    // Writes into the bound texture.
    static void SubImage(int x, int y, int w, int h, const uint32_t* pixels, int pitch) {
        if (w <= 0 || h <= 0) return;
        glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    }

    int Upload(int x, int y, int w, int h, const uint32_t* pixels, int pitch) override {
        if (!dev || (!tex && !page)) return kDeviceSurfaceLost;
        if (!Inside(x, y, w, h) || pitch < w || !pixels) return kDeviceInvalidParams;
        if (w == 0 || h == 0) return kDeviceOk;
        dev->Flush();
        const bool whole = x == 0 && y == 0 && w == mWidth && h == mHeight;
        if (whole) {
            blank = false;
            int ow = 0, oh = 0;
            OpaqueCorner(pixels, w, h, pitch, &ow, &oh);
            SetOpaque(ow, oh);
        } else {
            Settle();
            const bool touches = x < opaqueW && y < opaqueH;
            if (touches && !AllOpaque(pixels, w, h, pitch)) SetOpaque(0, 0);
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        if (page) {
            glBindTexture(GL_TEXTURE_2D, page->tex);
            dev->shadow.texture = ~0u;
            SubImage(ax + x, ay + y, w, h, pixels, pitch);
            // The border repeats the edge texels the upload touched.
            const size_t last = size_t(h - 1) * size_t(pitch);
            if (x == 0) SubImage(ax - 1, ay + y, 1, h, pixels, pitch);
            if (x + w == mWidth) SubImage(ax + mWidth, ay + y, 1, h, pixels + (w - 1), pitch);
            if (y == 0) SubImage(ax + x, ay - 1, w, 1, pixels, pitch);
            if (y + h == mHeight) SubImage(ax + x, ay + mHeight, w, 1, pixels + last, pitch);
            if (x == 0 && y == 0) SubImage(ax - 1, ay - 1, 1, 1, pixels, pitch);
            if (x + w == mWidth && y == 0) SubImage(ax + mWidth, ay - 1, 1, 1, pixels + (w - 1), pitch);
            if (x == 0 && y + h == mHeight) SubImage(ax - 1, ay + mHeight, 1, 1, pixels + last, pitch);
            if (x + w == mWidth && y + h == mHeight)
                SubImage(ax + mWidth, ay + mHeight, 1, 1, pixels + last + (w - 1), pitch);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            return kDeviceOk;
        }
        glBindTexture(GL_TEXTURE_2D, tex);
        dev->shadow.texture = ~0u;
        if (!storage && whole) {
            // Made with its pixels: one upload, nothing cleared first.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch);
            glTexImage2D(GL_TEXTURE_2D, 0, kTexelFormat, mWidth, mHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
            storage = true;
            if (glGetError() == GL_OUT_OF_MEMORY) {
                glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
                return kDeviceOutOfVideoMemory;
            }
        } else {
            EnsureStorage();
            glBindTexture(GL_TEXTURE_2D, tex);
            SubImage(x, y, w, h, pixels, pitch);
        }
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        if (mFlags & kMipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        return kDeviceOk;
    }

    int Read(int x, int y, int w, int h, uint32_t* pixels, int pitch) override {
        if (!dev || (!tex && !page)) return kDeviceSurfaceLost;
        if (!Inside(x, y, w, h) || pitch < w || !pixels) return kDeviceInvalidParams;
        if (w == 0 || h == 0) return kDeviceOk;
        dev->FlushForRead();
        int ox = 0, oy = 0;
        const GLuint read = ReadFramebuffer(&ox, &oy);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
        glPixelStorei(GL_PACK_ROW_LENGTH, pitch);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(ox + x, oy + y, w, h, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        dev->BindTarget();
        return kDeviceOk;
    }

    void ReleaseNames() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (tex) glDeleteTextures(1, &tex);
        fbo = tex = 0;
        storage = false;
        page = nullptr;
    }
};

// Any event of the window may mean its pixels are gone.
static int WatchWindow(void* user, SDL_Event* event) {
    auto* d = static_cast<TGLDisplayDevice::Impl*>(user);
    if (event->type == SDL_WINDOWEVENT && d->window && event->window.windowID == SDL_GetWindowID(d->window))
        d->forceDraw = true;
    return 0;
}

TGLDisplayDevice::Impl::~Impl() {
    if (watching) SDL_DelEventWatch(&WatchWindow, this);
    for (GLTexture* t : textures) t->dev = nullptr;
}

int TGLDisplayDevice::Impl::TargetWidth() const { return target ? target->GetWidth() : width; }
int TGLDisplayDevice::Impl::TargetHeight() const { return target ? target->GetHeight() : height; }

void TGLDisplayDevice::Impl::BindTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, target ? target->Framebuffer() : BackFramebuffer());
}

void TGLDisplayDevice::Impl::Forget(GLTexture* t) {
    // A batch may still read its texels.
    Flush();
    if (texture == t) texture = nullptr;
    if (overlay == t) overlay = nullptr;
    if (target == t) {
        target = nullptr;
        transformDirty = true;
        if (context) BindTarget();
    }
    if (t->page) {
        t->page->packer.Free(t->ax - 1, t->ay - 1, t->GetWidth() + 2, t->GetHeight() + 2);
        t->page = nullptr;
    }
    if (context) t->ReleaseNames();
    textures.erase(t);
}

// ---------------------------------------------------------------------------
// Atlas pages

GLuint TGLDisplayDevice::Impl::PageFramebuffer(AtlasPage* page) {
    if (!page->fbo) {
        glGenFramebuffers(1, &page->fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, page->fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, page->tex, 0);
        BindTarget();
    }
    return page->fbo;
}

void TGLDisplayDevice::Impl::ClearRegion(AtlasPage* page, int x, int y, int w, int h) {
    glBindFramebuffer(GL_FRAMEBUFFER, PageFramebuffer(page));
    SetScissor(true, TRect(x, y, x + w, y + h));
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    BindTarget();
}

void TGLDisplayDevice::Impl::UploadWhite(AtlasPage* page) {
    const std::vector<uint32_t> whitePixels(16, 0xFFFFFFFFu);
    glBindTexture(GL_TEXTURE_2D, page->tex);
    shadow.texture = ~0u;
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, page->whiteX - 1, page->whiteY - 1, 4, 4, GL_BGRA, GL_UNSIGNED_BYTE,
                    whitePixels.data());
}

AtlasPage* TGLDisplayDevice::Impl::NewPage() {
    if (kAtlasPageSize > maxTextureSize) return nullptr;
    Flush();
    auto page = std::make_unique<AtlasPage>();
    glGenTextures(1, &page->tex);
    glBindTexture(GL_TEXTURE_2D, page->tex);
    shadow.texture = ~0u;
    // Filtered and clamped (the borders do the rest); no sampler object is
    // bound to the pages' unit unless every texel lands on a pixel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, kTexelFormat, kAtlasPageSize, kAtlasPageSize, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 nullptr);
    if (glGetError() == GL_OUT_OF_MEMORY) {
        glDeleteTextures(1, &page->tex);
        return nullptr;
    }
    // Nothing is cleared: each place is cleared or filled whole when taken.
    int x = 0, y = 0;
    page->packer.Allocate(4, 4, &x, &y);
    page->whiteX = x + 1;
    page->whiteY = y + 1;
    UploadWhite(page.get());
    pages.push_back(std::move(page));
    return pages.back().get();
}

AtlasPage* TGLDisplayDevice::Impl::AnyPage() { return pages.empty() ? NewPage() : pages.front().get(); }

bool TGLDisplayDevice::Impl::Place(GLTexture* t) {
    const int w = t->GetWidth() + 2, h = t->GetHeight() + 2;
    int x = 0, y = 0;
    AtlasPage* chosen = nullptr;
    for (auto& page : pages)
        if (page->packer.Allocate(w, h, &x, &y)) {
            chosen = page.get();
            break;
        }
    if (!chosen) {
        chosen = NewPage();
        if (!chosen || !chosen->packer.Allocate(w, h, &x, &y)) return false;
    }
    t->page = chosen;
    t->ax = x + 1;
    t->ay = y + 1;
    return true;
}

// Moves a texture out of its page into a texture of its own, pixels and all.
void TGLDisplayDevice::Impl::Detach(GLTexture* t) {
    if (!t->page) return;
    Flush();
    AtlasPage* page = t->page;
    const int w = t->GetWidth(), h = t->GetHeight();
    glGenTextures(1, &t->tex);
    glBindTexture(GL_TEXTURE_2D, t->tex);
    shadow.texture = ~0u;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, kTexelFormat, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    t->storage = true;
    if (!t->blank) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, PageFramebuffer(page));
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->ax, t->ay, w, h);
        BindTarget();
    }
    page->packer.Free(t->ax - 1, t->ay - 1, w + 2, h + 2);
    t->page = nullptr;
}

// Moves a texture of its own that is no longer drawn into back into a page.
void TGLDisplayDevice::Impl::Attach(GLTexture* t) {
    if (t->page || !t->tex || t->blank) return;
    const GLuint from = t->Framebuffer();
    if (!Place(t)) return;
    Flush();
    ++t->attachments;
    const int w = t->GetWidth(), h = t->GetHeight(), x = t->ax, y = t->ay;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindTexture(GL_TEXTURE_2D, t->page->tex);
    // The picture, then the border that repeats its edges.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x, y, 0, 0, w, h);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x - 1, y, 0, 0, 1, h);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x + w, y, w - 1, 0, 1, h);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x, y - 1, 0, 0, w, 1);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x, y + h, 0, h - 1, w, 1);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x - 1, y - 1, 0, 0, 1, 1);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x + w, y - 1, w - 1, 0, 1, 1);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x - 1, y + h, 0, h - 1, 1, 1);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x + w, y + h, w - 1, h - 1, 1, 1);
    if (t->fbo) glDeleteFramebuffers(1, &t->fbo);
    glDeleteTextures(1, &t->tex);
    t->fbo = t->tex = 0;
    t->storage = false;
    shadow.texture = ~0u;
    BindTarget();
}

// ---------------------------------------------------------------------------
// GL objects

bool TGLDisplayDevice::Impl::CreateObjects() {
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    auto str = [](GLenum e) {
        const auto* s = reinterpret_cast<const char*>(glGetString(e));
        return TString(s ? s : "");
    };
    vendor = str(GL_VENDOR);
    renderer = str(GL_RENDERER);
    version = str(GL_VERSION);
    // These copy the back buffer to the window and keep it.
    const std::string_view r = renderer.View();
    keepsWindowBuffer = r.find("llvmpipe") != std::string_view::npos ||
                        r.find("softpipe") != std::string_view::npos || r.find("swrast") != std::string_view::npos;
    ForgetShadow();

    glGenTextures(1, &backColor);
    glBindTexture(GL_TEXTURE_2D, backColor);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, kTexelFormat, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &backFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, backFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backColor, 0);
    // The depth buffer joins when something tests depth: without one the
    // driver fills pictures faster.
    backDepthAttached = false;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        DebugLog("GL: back buffer %dx%d incomplete", width, height);
        return false;
    }
    if (glGetError() == GL_OUT_OF_MEMORY) return false;

    for (StreamSlot& slot : stream) {
        glGenBuffers(1, &slot.vbo);
        glGenBuffers(1, &slot.ibo);
        glGenVertexArrays(1, &slot.vao);
        glBindVertexArray(slot.vao);
        glBindBuffer(GL_ARRAY_BUFFER, slot.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kStreamVertexBytes), nullptr, GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(kStreamIndexBytes), nullptr, GL_STREAM_DRAW);
        // The vertex shader's inputs, by location.
        static constexpr struct {
            GLint size;
            GLenum type;
            GLboolean normalised;
            size_t offset;
        } kAttributes[] = {{4, GL_FLOAT, GL_FALSE, offsetof(BatchVertex, x)},
                           {4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(BatchVertex, color)},
                           {2, GL_FLOAT, GL_FALSE, offsetof(BatchVertex, u)},
                           {4, GL_UNSIGNED_SHORT, GL_FALSE, offsetof(BatchVertex, rect)},
                           {4, GL_SHORT, GL_FALSE, offsetof(BatchVertex, clip)},
                           {1, GL_FLOAT, GL_FALSE, offsetof(BatchVertex, point)}};
        for (GLuint i = 0; i < std::size(kAttributes); ++i) {
            const auto& a = kAttributes[i];
            glEnableVertexAttribArray(i);
            glVertexAttribPointer(i, a.size, a.type, a.normalised, sizeof(BatchVertex),
                                  reinterpret_cast<void*>(a.offset));
        }
    }
    streamSlot = 0;
    vao = stream[0].vao;
    vbo = stream[0].vbo;
    ibo = stream[0].ibo;
    glBindVertexArray(vao);
    shadow.vao = vao;
    vboUsed = iboUsed = 0;

    // An unbound stage reads opaque white.
    const uint32_t whitePixel = 0xFFFFFFFF;
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, kTexelFormat, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &whitePixel);

    glDisable(GL_DITHER);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    state = TDeviceRenderState();
    state.viewport = {0, 0, width, height, 0.0f, 1.0f};
    transformDirty = true;
    glBindFramebuffer(GL_FRAMEBUFFER, backFbo);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    direct = false;
    int ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window, &ww, &wh);
    if (WantsDirect(ww, wh)) SwitchDirect(true, ww, wh);
    ForgetShadow();
    return true;
}

void TGLDisplayDevice::Impl::DestroyObjects() {
    vertices.clear();
    indices.clear();
    holding = false;
    held.Clear();
    shown.Clear();
    shownValid = false;
    forceDraw = true;
    texture = nullptr;
    target = nullptr;
    overlay = nullptr;
    overlayShown = false;
    for (GLTexture* t : textures) t->ReleaseNames();
    for (auto& page : pages) {
        if (page->fbo) glDeleteFramebuffers(1, &page->fbo);
        if (page->tex) glDeleteTextures(1, &page->tex);
    }
    pages.clear();
    if (underFbo) glDeleteFramebuffers(1, &underFbo);
    if (underTex) glDeleteTextures(1, &underTex);
    underFbo = underTex = 0;
    underW = underH = 0;
    if (overlayProgram) glDeleteProgram(overlayProgram);
    if (overlayVao) glDeleteVertexArrays(1, &overlayVao);
    overlayProgram = overlayVao = 0;
    for (auto& [key, p] : programs) glDeleteProgram(p.id);
    programs.clear();
    for (auto& [key, s] : samplers) glDeleteSamplers(1, &s);
    samplers.clear();
    for (StreamSlot& slot : stream) {
        if (slot.vao) glDeleteVertexArrays(1, &slot.vao);
        if (slot.vbo) glDeleteBuffers(1, &slot.vbo);
        if (slot.ibo) glDeleteBuffers(1, &slot.ibo);
        if (slot.drawn) glDeleteSync(slot.drawn);
        slot = StreamSlot();
    }
    if (white) glDeleteTextures(1, &white);
    if (backFbo) glDeleteFramebuffers(1, &backFbo);
    if (backColor) glDeleteTextures(1, &backColor);
    if (backDepth) glDeleteRenderbuffers(1, &backDepth);
    vao = vbo = ibo = white = backFbo = backColor = backDepth = 0;
    direct = false;
    depthWanted = false;
    backDepthAttached = false;
    ForgetShadow();
}

// Moves the picture between the window and the off-screen framebuffer.
void TGLDisplayDevice::Impl::SwitchDirect(bool on, int ww, int wh) {
    if (on == direct) return;
    Flush();
    RestoreUnderOverlay();
    SetScissor(false, TRect());
    if (on) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, backFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBlitFramebuffer(0, 0, width, height, 0, wh, width, wh - height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, backFbo);
        glBlitFramebuffer(0, windowH - height, width, windowH, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    direct = on;
    windowW = ww;
    windowH = wh;
    transformDirty = true;
    BindTarget();
}

// A draw on the back buffer tests or writes depth: the off-screen back
// buffer takes over and gets its depth buffer, cleared.
void TGLDisplayDevice::Impl::UseBackDepth() {
    if (direct) {
        depthWanted = true;
        SwitchDirect(false, windowW, windowH);
    }
    depthWanted = true;
    if (backDepthAttached) return;
    if (!backDepth) {
        glGenRenderbuffers(1, &backDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, backDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, backFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, backDepth);
    SetScissor(false, TRect());
    glDepthMask(GL_TRUE);
    shadow.depthMask = 1;
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    backDepthAttached = true;
    BindTarget();
}

Program* TGLDisplayDevice::Impl::GetProgram(uint64_t key) {
    auto it = programs.find(key);
    if (it != programs.end()) return it->second.id ? &it->second : nullptr;
    const TStageState s = StageOf(key);
    const std::string defines =
        std::string("#version 330 core\n") + "#define UNLIT " + ((key & kProgramUnlit) ? "1" : "0") +
        "\n#define ALPHA_TEST " + ((key & kProgramAlphaTest) ? "1" : "0") + "\n#define ATLAS " +
        ((key & kProgramAtlas) ? "1" : "0") + "\n#define CLIP " + ((key & kProgramClip) ? "1" : "0") + "\n#define COPY " + ((key & kProgramCopy) ? "1" : "0") +
        "\n#define CARG1 " + ArgSource(s.colorArg1, false) + "\n#define CARG2 " + ArgSource(s.colorArg2, false) +
        "\n#define AARG1 " + ArgSource(s.alphaArg1, true) + "\n#define AARG2 " + ArgSource(s.alphaArg2, true) +
        "\n#define COP " + OpSource(s.colorOp, false) + "\n#define AOP " + OpSource(s.alphaOp, true) + "\n";
    Program p;
    const GLuint vs = CompileShader(GL_VERTEX_SHADER, defines + kVertexShader);
    const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, defines + kFragmentShader);
    p.id = LinkProgram(vs, fs);
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (p.id) {
        p.material = glGetUniformLocation(p.id, "uMaterial");
        p.factor = glGetUniformLocation(p.id, "uFactor");
        p.alphaRef = glGetUniformLocation(p.id, "uAlphaRef");
        p.invSize = glGetUniformLocation(p.id, "uInvSize");
        glUseProgram(p.id);
        shadow.program = p.id;
        glUniform1i(glGetUniformLocation(p.id, "uTex"), 0);
        glUniform1i(glGetUniformLocation(p.id, "uAtlas"), 1);
    }
    auto& slot = programs[key];
    slot = p;
    return slot.id ? &slot : nullptr;
}

GLuint TGLDisplayDevice::Impl::GetSampler(uint32_t key) {
    auto it = samplers.find(key);
    if (it != samplers.end()) return it->second;
    const auto filter = TFilter(key & 1);
    const auto u = TAddress(key >> 1 & 3), v = TAddress(key >> 3 & 3);
    const bool mipmaps = (key >> 5 & 1) != 0;
    GLuint s = 0;
    glGenSamplers(1, &s);
    const bool point = filter == TFilter::Point;
    GLint minFilter = point ? GL_NEAREST : GL_LINEAR;
    if (mipmaps) minFilter = point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
    glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, minFilter);
    glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, GLAddress(u));
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, GLAddress(v));
    samplers[key] = s;
    return s;
}

// ---------------------------------------------------------------------------
// GL state, sent only when it changes

void TGLDisplayDevice::Impl::UseProgram(Program& p) {
    if (shadow.program != p.id) {
        glUseProgram(p.id);
        shadow.program = p.id;
    }
}

void TGLDisplayDevice::Impl::SetBlend(bool on, GLenum src, GLenum dst) {
    if (shadow.blend != int(on)) {
        if (on) glEnable(GL_BLEND);
        else glDisable(GL_BLEND);
        shadow.blend = on;
    }
    if (on && (shadow.blendSrc != src || shadow.blendDst != dst)) {
        glBlendFunc(src, dst);
        shadow.blendSrc = src;
        shadow.blendDst = dst;
    }
}

void TGLDisplayDevice::Impl::SetScissor(bool on, const TRect& wanted) {
    TRect r = wanted;
    if (limitScissor) {
        r = on ? TRect::Intersect(wanted, scissorLimit) : scissorLimit;
        on = true;
    }
    if (shadow.scissor != int(on)) {
        if (on) glEnable(GL_SCISSOR_TEST);
        else glDisable(GL_SCISSOR_TEST);
        shadow.scissor = on;
    }
    if (!on) return;
    const GLint box[4] = {r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height())};
    if (std::memcmp(box, shadow.scissorBox, sizeof(box)) != 0) {
        glScissor(box[0], box[1], box[2], box[3]);
        std::memcpy(shadow.scissorBox, box, sizeof(box));
    }
}

void TGLDisplayDevice::Impl::SetGLViewport(int x, int y, int w, int h) {
    const GLint box[4] = {x, y, w, h};
    if (std::memcmp(box, shadow.viewport, sizeof(box)) != 0) {
        glViewport(x, y, w, h);
        std::memcpy(shadow.viewport, box, sizeof(box));
    }
}

void TGLDisplayDevice::Impl::BindTexture(GLuint tex, GLuint sampler) {
    if (shadow.texture != tex) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        shadow.texture = tex;
    }
    if (shadow.sampler != sampler) {
        glBindSampler(0, sampler);
        shadow.sampler = sampler;
    }
}

// Moves drawing on to the next buffers of the ring. Their last draws were
// sent a whole ring ago; the fence only waits in the rare case they are
// still being read.
void TGLDisplayDevice::Impl::NextStreamSlot() {
    if (!vbo) return;
    StreamSlot& left = stream[streamSlot];
    if (left.drawn) glDeleteSync(left.drawn);
    left.drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    streamSlot = (streamSlot + 1) % kStreamSlots;
    StreamSlot& next = stream[streamSlot];
    if (next.drawn) {
        glClientWaitSync(next.drawn, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(1000000000));
        glDeleteSync(next.drawn);
        next.drawn = nullptr;
    }
    vao = next.vao;
    vbo = next.vbo;
    ibo = next.ibo;
    glBindVertexArray(vao);
    shadow.vao = vao;
    vboUsed = iboUsed = 0;
}

// ---------------------------------------------------------------------------
// Batches

// Device coordinates to the clip space of the whole target: the viewport's
// projection, pixel centres moved by half a pixel, y downwards (row 0 on
// top; in the window GL's rows run the other way), z from 0..1 to -1..1, and
// the viewport placed inside the target.
void TGLDisplayDevice::Impl::UpdateTransforms() {
    transformDirty = false;
    const TDeviceViewport& vp = state.viewport;
    targetFlip = !target && direct;
    targetW = float(target ? target->GetWidth() : direct ? windowW : width);
    targetH = float(target ? target->GetHeight() : direct ? windowH : height);
    transform = TTargetTransform::Make(state, int(targetW), int(targetH), targetFlip);
    // The viewport clips, in GL window coordinates.
    TRect clip(vp.x, vp.y, vp.x + vp.width, vp.y + vp.height);
    if (targetFlip) clip = TRect(clip.left, windowH - clip.bottom, clip.right, windowH - clip.top);
    vertexClip[0] = int16_t(std::clamp(clip.left, -32768, 32767));
    vertexClip[1] = int16_t(std::clamp(clip.top, -32768, 32767));
    vertexClip[2] = int16_t(std::clamp(clip.right, -32768, 32767));
    vertexClip[3] = int16_t(std::clamp(clip.bottom, -32768, 32767));
}

static bool Covers(const TRect& outer, const TRect& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

// Whether the batch is one unturned quad that paints every pixel of the
// target rectangle (GL coordinates) opaquely, whatever lay there before.
bool TGLDisplayDevice::Impl::CoversOpaquely(const TRect& r, const BatchInfo& b, const BatchVertex* v,
                                            size_t count) const {
    const BatchKey& k = b.key;
    if (count != 4 || !b.opaque || b.needsClip || k.zEnable || k.factor != 0xFFFFFFFF) return false;
    if (!k.blend || k.src != TBlend::SrcAlpha || k.dst != TBlend::InvSrcAlpha || k.alphaRef != 0 ||
        (k.program & (kProgramAlphaTest | kProgramUnlit)) || !IsPlainStage(StageOf(k.program)))
        return false;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (size_t i = 0; i < count; ++i) {
        if (v[i].w != 1.0f) return false;
        x0 = std::min(x0, v[i].x);
        y0 = std::min(y0, v[i].y);
        x1 = std::max(x1, v[i].x);
        y1 = std::max(y1, v[i].y);
    }
    for (size_t i = 0; i < count; ++i)
        if ((v[i].x != x0 && v[i].x != x1) || (v[i].y != y0 && v[i].y != y1)) return false;
    const float w = targetW, h = targetH;
    return (x0 + 1) * 0.5f * w <= float(r.left) && (x1 + 1) * 0.5f * w >= float(r.right) &&
           (y0 + 1) * 0.5f * h <= float(r.top) && (y1 + 1) * 0.5f * h >= float(r.bottom);
}

void TGLDisplayDevice::Impl::EndBatch() {
    if (indices.empty() || !context) {
        vertices.clear();
        indices.clear();
        return;
    }
    if (holding) {
        HeldStep step;
        step.batch = batch;
        step.firstVertex = uint32_t(held.vertices.size());
        step.vertexCount = uint32_t(vertices.size());
        step.firstIndex = uint32_t(held.indices.size());
        step.indexCount = uint32_t(indices.size());
        const TRect all = BackRect(TRect(0, 0, width, height));
        held.paintsAll = held.paintsAll || CoversOpaquely(all, step.batch, vertices.data(), vertices.size());
        held.vertices.insert(held.vertices.end(), vertices.begin(), vertices.end());
        held.indices.insert(held.indices.end(), indices.begin(), indices.end());
        held.steps.push_back(step);
        vertices.clear();
        indices.clear();
        if (held.vertices.size() > kMaxHeldVertices) Release(true);
        return;
    }
    Submit(batch, vertices.data(), vertices.size(), indices.data(), indices.size());
    vertices.clear();
    indices.clear();
}

void TGLDisplayDevice::Impl::Flush() {
    Release(true);
    EndBatch();
}

void TGLDisplayDevice::Impl::Release(bool changed) {
    if (changed) {
        contentChanged = true;
        // What the cursor image covers comes back while the frame shown can
        // still be drawn as it was.
        if (underByReplay) RestoreUnderOverlay();
    }
    if (!holding) return;
    holding = false;
    if (held.steps.empty()) return;
    BindTarget();
    for (const HeldStep& s : held.steps) DrawStep(held, s);
}

void TGLDisplayDevice::Impl::DrawStep(const HeldFrame& f, const HeldStep& s) {
    if (s.clear)
        ClearNow(s.area, s.colour, s.coverCheck);
    else
        Submit(s.batch, f.vertices.data() + s.firstVertex, s.vertexCount, f.indices.data() + s.firstIndex,
               s.indexCount);
}

void TGLDisplayDevice::Impl::ClearArea(const TRect& area, uint32_t colour, bool coverCheck) {
    if (holding) {
        HeldStep step;
        step.clear = true;
        step.area = area;
        step.colour = colour;
        step.coverCheck = coverCheck;
        held.steps.push_back(step);
        held.paintsAll = held.paintsAll || Covers(area, BackRect(TRect(0, 0, width, height)));
        return;
    }
    ClearNow(area, colour, coverCheck);
}

void TGLDisplayDevice::Impl::ClearNow(const TRect& area, uint32_t colour, bool coverCheck) {
    if (target) contentChanged = true;
    drewSinceShown = true;
    if (!target && direct) {
        if (coverCheck && Covers(area, underRect)) overlayShown = false;
        RestoreUnderOverlay();
    }
    SetScissor(true, area);
    glClearColor(Channel(colour, 16), Channel(colour, 8), Channel(colour, 0), Channel(colour, 24));
    glClear(GL_COLOR_BUFFER_BIT);
}

// Whether the held frame gives the pixels the window shows already.
bool TGLDisplayDevice::Impl::SameAsShown(int ww, int wh) const {
    return holding && shownValid && !contentChanged && !drewSinceShown && !forceDraw && held.paintsAll &&
           ww == windowW && wh == windowH && WantsDirect(ww, wh) == direct && held == shown;
}

void TGLDisplayDevice::Impl::Submit(const BatchInfo& b, const BatchVertex* v, size_t vertexCount,
                                    const uint16_t* idx, size_t indexCount) {
    const BatchKey& k = b.key;
    drewSinceShown = true;
    if (!target && direct) {
        if (overlayShown && CoversOpaquely(underRect, b, v, vertexCount)) overlayShown = false;
        RestoreUnderOverlay();
    }
    // Clipping: none when everything lies inside its clip, the scissor when
    // the whole batch shares one, else each fragment tests its own.
    const bool perFragment = b.needsClip && !b.clipUniform;
    // Texel centres on pixel centres: point sampling reads the same texels
    // as filtering, cheaper; opaque white ones are copied as they are.
    const bool own = !(k.program & kProgramAtlas);
    const bool pointSampled = own && b.exact;
    const bool copy = pointSampled && b.opaque && b.white && !perFragment && k.factor == 0xFFFFFFFF &&
                      IsPlainStage(StageOf(k.program)) &&
                      !(k.program & (kProgramAlphaTest | kProgramUnlit)) && k.src == TBlend::SrcAlpha &&
                      k.dst == TBlend::InvSrcAlpha;
    Program* p = GetProgram(k.program | (perFragment ? kProgramClip : 0) | (copy ? kProgramCopy : 0));
    if (!p) return;
    ++flushCount;
    UseProgram(*p);
    if (p->fresh || p->lastFactor != k.factor) {
        const uint32_t f = k.factor;
        glUniform4f(p->factor, Channel(f, 16), Channel(f, 8), Channel(f, 0), Channel(f, 24));
        p->lastFactor = f;
    }
    if (p->fresh || p->lastAlphaRef != float(k.alphaRef)) {
        glUniform1f(p->alphaRef, float(k.alphaRef));
        p->lastAlphaRef = float(k.alphaRef);
    }
    if ((k.program & kProgramAtlas) &&
        (p->fresh || p->lastInvSize[0] != k.invSize[0] || p->lastInvSize[1] != k.invSize[1])) {
        glUniform2f(p->invSize, k.invSize[0], k.invSize[1]);
        p->lastInvSize[0] = k.invSize[0];
        p->lastInvSize[1] = k.invSize[1];
    }
    if ((k.program & kProgramUnlit) && (p->fresh || std::memcmp(p->lastMaterial, k.material, sizeof(k.material)))) {
        glUniform4f(p->material, k.material[0], k.material[1], k.material[2], k.material[3]);
        std::memcpy(p->lastMaterial, k.material, sizeof(k.material));
    }
    p->fresh = false;

    // An opaque picture over anything gives the same pixels unblended.
    const bool opaqueNormal = b.opaque && k.src == TBlend::SrcAlpha && k.dst == TBlend::InvSrcAlpha &&
                              k.alphaRef == 0 && !(k.program & kProgramAlphaTest);
    SetBlend(k.blend && !opaqueNormal, GLBlend(k.src), GLBlend(k.dst));
    const bool flip = targetFlip;
    const int cull = k.cull == TCull::None ? 0 : 1;
    if (shadow.cull != cull) {
        if (cull) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
        shadow.cull = cull;
    }
    if (cull) {
        // GL's rows run downwards in the framebuffers and upwards in the window.
        const bool front = (k.cull == TCull::Clockwise) != flip;
        const GLenum face = front ? GL_FRONT : GL_BACK;
        if (shadow.cullFace != face) {
            glCullFace(face);
            shadow.cullFace = face;
        }
    }
    const int depthTest = k.zEnable && !target ? 1 : 0;
    if (shadow.depthTest != depthTest) {
        if (depthTest) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        shadow.depthTest = depthTest;
    }
    if (shadow.depthMask != int(k.zWrite)) {
        glDepthMask(k.zWrite ? GL_TRUE : GL_FALSE);
        shadow.depthMask = k.zWrite;
    }
    const int depthClamp = k.clipping ? 0 : 1;
    if (shadow.depthClamp != depthClamp) {
        if (depthClamp) glEnable(GL_DEPTH_CLAMP);
        else glDisable(GL_DEPTH_CLAMP);
        shadow.depthClamp = depthClamp;
    }
    SetGLViewport(0, 0, int(targetW), int(targetH));
    if (b.needsClip && b.clipUniform)
        SetScissor(true, TRect(b.clip[0], b.clip[1], b.clip[2], b.clip[3]));
    else
        SetScissor(false, TRect());
    if (k.program & kProgramAtlas) {
        // The page's own filtering, or point sampling where every texel
        // lands on a pixel.
        const GLuint sampler = b.exact ? GetSampler(uint32_t(TFilter::Point)) : 0;
        if (shadow.atlas != k.texture || shadow.atlasSampler != sampler) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, k.texture);
            glActiveTexture(GL_TEXTURE0);
            glBindSampler(1, sampler);
            shadow.atlas = k.texture;
            shadow.atlasSampler = sampler;
        }
    } else {
        BindTexture(k.texture, GetSampler(pointSampled ? (k.sampler & ~1u) | uint32_t(TFilter::Point) : k.sampler));
    }

    if (shadow.vao != vao) {
        glBindVertexArray(vao);
        shadow.vao = vao;
    }
    const size_t vbytes = vertexCount * sizeof(BatchVertex);
    const size_t ibytes = (indexCount * sizeof(uint16_t) + 3) & ~size_t(3);
    if (vboUsed + vbytes > kStreamVertexBytes || iboUsed + ibytes > kStreamIndexBytes) NextStreamSlot();
    // The ranges written lie beyond everything drawn since drawing came to
    // these buffers, whose earlier draws are done: nothing needs to wait.
    const GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT;
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    if (void* dst = glMapBufferRange(GL_ARRAY_BUFFER, GLintptr(vboUsed), GLsizeiptr(vbytes), access)) {
        std::memcpy(dst, v, vbytes);
        glUnmapBuffer(GL_ARRAY_BUFFER);
    }
    if (void* dst = glMapBufferRange(GL_ELEMENT_ARRAY_BUFFER, GLintptr(iboUsed), GLsizeiptr(ibytes), access)) {
        std::memcpy(dst, idx, indexCount * sizeof(uint16_t));
        glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
    }
    glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_SHORT, reinterpret_cast<void*>(iboUsed),
                             GLint(vboUsed / sizeof(BatchVertex)));
    vboUsed += vbytes;
    iboUsed += ibytes;
}

// A quad of one opaque colour, untextured, on whole pixels: a clear of its
// pixels gives the same bytes and costs no shading.
bool TGLDisplayDevice::Impl::TryClear(TVertexFormat format, const Raw32* src) {
    // An opaque colour passes any alpha test.
    if (texture || format == TVertexFormat::Unlit || state.zEnable) return false;
    if (state.blendEnable && !(state.srcBlend == TBlend::SrcAlpha && state.dstBlend == TBlend::InvSrcAlpha))
        return false;
    if (!IsPlainStage(state.stage) || state.stage.factor != 0xFFFFFFFF) return false;
    const uint32_t colour = src[0].w[4];
    if ((colour >> 24) != 255) return false;
    if (transformDirty) UpdateTransforms();
    const float* m = format == TVertexFormat::Transformed ? transform.screen : transform.world;
    float xs[4], ys[4];
    for (int i = 0; i < 4; ++i) {
        if (src[i].w[4] != colour) return false;
        const float x = src[i].F(0), y = src[i].F(1), z = src[i].F(2);
        float cx = x * m[0] + y * m[4] + z * m[8] + m[12];
        float cy = x * m[1] + y * m[5] + z * m[9] + m[13];
        float cw = x * m[3] + y * m[7] + z * m[11] + m[15];
        if (format == TVertexFormat::Transformed) {
            const float rhw = src[i].F(3);
            cw *= rhw > 0.0f ? 1.0f / rhw : 1.0f;
            cx *= rhw > 0.0f ? 1.0f / rhw : 1.0f;
            cy *= rhw > 0.0f ? 1.0f / rhw : 1.0f;
        }
        if (cw != 1.0f) return false;
        xs[i] = (cx + 1.0f) * 0.5f * targetW;
        ys[i] = (cy + 1.0f) * 0.5f * targetH;
        // Corners on whole pixels only: no pixel centre lies on an edge.
        if (std::fabs(xs[i] - std::round(xs[i])) > 1e-3f || std::fabs(ys[i] - std::round(ys[i])) > 1e-3f) return false;
        xs[i] = std::round(xs[i]);
        ys[i] = std::round(ys[i]);
    }
    // Axis-aligned: each edge keeps x or y.
    const bool aligned = (xs[0] == xs[3] && xs[1] == xs[2] && ys[0] == ys[1] && ys[2] == ys[3]) ||
                         (xs[0] == xs[1] && xs[2] == xs[3] && ys[0] == ys[3] && ys[1] == ys[2]);
    if (!aligned) return false;
    const int l = int(std::min({xs[0], xs[1], xs[2]})), r = int(std::max({xs[0], xs[1], xs[2]}));
    const int b = int(std::min({ys[0], ys[1], ys[2]})), t = int(std::max({ys[0], ys[1], ys[2]}));
    const TRect area = TRect::Intersect(TRect(l, b, r, t), TRect(vertexClip[0], vertexClip[1], vertexClip[2],
                                                                vertexClip[3]));
    if (area.Width() <= 0 || area.Height() <= 0) return true;
    if (area.Width() * area.Height() < kClearMinArea) return false;
    EndBatch();
    ClearArea(area, colour, true);
    return true;
}

// A line becomes a one-pixel-wide rectangle along it, so spans light the same
// pixels on every driver.
void TGLDisplayDevice::Impl::AppendLine(const Raw32& a, const Raw32& b) {
    const float ax = a.F(0), ay = a.F(1), bx = b.F(0), by = b.F(1);
    const float dx = bx - ax, dy = by - ay;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0f) return;
    const float nx = -dy / len * 0.5f, ny = dx / len * 0.5f;
    const auto base = uint16_t(raw.size());
    auto put = [this](const Raw32& src, float x, float y) {
        Raw32 v = src;
        v.SetF(0, x);
        v.SetF(1, y);
        raw.push_back(v);
    };
    put(a, ax - nx, ay - ny);
    put(b, bx - nx, by - ny);
    put(b, bx + nx, by + ny);
    put(a, ax + nx, ay + ny);
    for (uint16_t i : {0, 1, 2, 0, 2, 3}) rawIndices.push_back(uint16_t(base + i));
}

void TGLDisplayDevice::Impl::AppendPoint(const Raw32& a) {
    const float x = a.F(0);
    Raw32 l = a, r = a;
    l.SetF(0, x - 0.5f);
    r.SetF(0, x + 0.5f);
    AppendLine(l, r);
}

template <class Index>
void TGLDisplayDevice::Impl::Append(TPrimitive type, TVertexFormat format, const Raw32* src, int count,
                                    const Index* idx, int indexCount) {
    const int n = idx ? indexCount : count;
    if (n <= 0) return;
    raw.clear();
    rawIndices.clear();
    auto at = [&](int i) -> int {
        const int64_t k = idx ? int64_t(idx[i]) : i;
        return k < count ? int(k) : -1;
    };
    if (type == TPrimitive::LineList || type == TPrimitive::LineStrip || type == TPrimitive::PointList) {
        if (type == TPrimitive::PointList) {
            for (int i = 0; i < n; ++i)
                if (at(i) >= 0) AppendPoint(src[at(i)]);
        } else {
            const int step = type == TPrimitive::LineList ? 2 : 1;
            for (int i = 0; i + 1 < n; i += step)
                if (at(i) >= 0 && at(i + 1) >= 0) AppendLine(src[at(i)], src[at(i + 1)]);
        }
    } else {
        // Only the vertices the primitives use.
        if (idx) rawMap.assign(size_t(count), -1);
        auto use = [&](int i) -> int {
            if (!idx) {
                if (raw.size() <= size_t(i)) raw.insert(raw.end(), src + raw.size(), src + i + 1);
                return i;
            }
            if (rawMap[size_t(i)] < 0) {
                rawMap[size_t(i)] = int(raw.size());
                raw.push_back(src[i]);
            }
            return rawMap[size_t(i)];
        };
        auto tri = [&](int a, int b, int c) {
            const int ia = at(a), ib = at(b), ic = at(c);
            if (ia < 0 || ib < 0 || ic < 0) return;
            const int ra = use(ia), rb = use(ib), rc = use(ic);
            rawIndices.push_back(uint16_t(ra));
            rawIndices.push_back(uint16_t(rb));
            rawIndices.push_back(uint16_t(rc));
        };
        switch (type) {
            case TPrimitive::TriangleList:
                for (int i = 0; i + 2 < n; i += 3) tri(i, i + 1, i + 2);
                break;
            case TPrimitive::TriangleFan:
                for (int i = 1; i + 1 < n; ++i) tri(0, i, i + 1);
                break;
            case TPrimitive::TriangleStrip:
                for (int i = 0; i + 2 < n; ++i) {
                    if (i & 1) tri(i + 1, i, i + 2);
                    else tri(i, i + 1, i + 2);
                }
                break;
            default: break;
        }
    }
    if (rawIndices.empty()) return;
    if (raw.size() > kMaxBatchVertices || rawIndices.size() > kMaxBatchIndices) {
        DebugLog("GL: a draw of %zu vertices was left out", raw.size());
        return;
    }

    // Where the texels come from: a page of the atlas, or a texture of its own.
    GLTexture* t = texture;
    if (t && t->page) {
        bool fits = state.addressU == TAddress::Clamp && state.addressV == TAddress::Clamp;
        // Past half a texel beyond the picture, the border no longer answers
        // for clamping.
        const float mu = 0.5f / float(t->GetWidth()), mv = 0.5f / float(t->GetHeight());
        for (size_t i = 0; fits && i < raw.size(); ++i) {
            const float u = raw[i].F(6), v = raw[i].F(7);
            fits = u >= -mu && u <= 1.0f + mu && v >= -mv && v <= 1.0f + mv;
        }
        if (!fits) Detach(t);
    }
    // A small texture drawn into before goes back to a page once that stops
    // for a while (a few times at most: some are drawn into now and then).
    if (t && !t->page && t != overlay && t != target && frame - t->lastWrite > kQuietFrames && t->attachments < 3 &&
        t->GetWidth() <= kAtlasMaxSide && t->GetHeight() <= kAtlasMaxSide &&
        !(t->GetFlags() & TDeviceTexture::kMipmaps) && state.addressU == TAddress::Clamp &&
        state.addressV == TAddress::Clamp)
        Attach(t);
    AtlasPage* page = nullptr;
    if (t) {
        t->Settle();
        page = t->page;
    } else {
        // Untextured draws read a white block: the page at hand's, if any.
        if (!vertices.empty() && (batch.key.program & kProgramAtlas))
            for (auto& candidate : pages)
                if (candidate->tex == batch.key.texture) page = candidate.get();
        if (!page) page = AnyPage();
    }
    Emit(format, t, page, page != nullptr);
}

void TGLDisplayDevice::Impl::Emit(TVertexFormat format, GLTexture* t, AtlasPage* page, bool atlas) {
    BatchKey key;
    key.texture = atlas ? page->tex : t ? t->tex : white;
    key.sampler = atlas ? 0 : SamplerKey(t && (t->GetFlags() & TDeviceTexture::kMipmaps));
    // Blending by source alpha leaves the target as it was wherever alpha is
    // 0: there the alpha test changes nothing.
    const bool alphaBlend = state.blendEnable && state.srcBlend == TBlend::SrcAlpha &&
                            (state.dstBlend == TBlend::InvSrcAlpha || state.dstBlend == TBlend::One);
    const bool alphaTest = state.alphaTest && !(alphaBlend && state.alphaReference <= 1);
    key.program = StageKey(state.stage) | (alphaTest ? kProgramAlphaTest : 0) |
                  (format == TVertexFormat::Unlit ? kProgramUnlit : 0) | (atlas ? kProgramAtlas : 0);
    key.blend = state.blendEnable;
    if (key.blend) {
        key.src = state.srcBlend;
        key.dst = state.dstBlend;
    }
    key.cull = state.cull;
    key.zEnable = state.zEnable;
    key.zWrite = state.zWrite;
    key.clipping = state.clipping;
    key.alphaRef = alphaTest ? state.alphaReference : 0;
    key.factor = state.stage.factor;
    if (format == TVertexFormat::Unlit) {
        // No lights: ambient light times the material's ambient, plus emissive.
        const TDeviceMaterial& mat = state.material;
        const uint32_t a = state.ambient;
        auto lit = [](float l, float ma, float e) { return std::fmin(1.0f, std::fmax(0.0f, l * ma + e)); };
        key.material[0] = lit(Channel(a, 16), mat.ambient.x, mat.emissive.x);
        key.material[1] = lit(Channel(a, 8), mat.ambient.y, mat.emissive.y);
        key.material[2] = lit(Channel(a, 0), mat.ambient.z, mat.emissive.z);
        key.material[3] = mat.diffuse.w;
    }
    if (atlas) key.invSize[0] = key.invSize[1] = 1.0f / float(kAtlasPageSize);
    if (!target && (key.zEnable || key.zWrite) && (!backDepthAttached || direct)) {
        Flush();
        UseBackDepth();
    }
    if (!vertices.empty() && (!(key == batch.key) || vertices.size() + raw.size() > kMaxBatchVertices ||
                              indices.size() + rawIndices.size() > kMaxBatchIndices))
        EndBatch();
    if (vertices.empty()) {
        batch = BatchInfo();
        batch.key = key;
        if (transformDirty) UpdateTransforms();
        std::memcpy(batch.clip, vertexClip, sizeof(batch.clip));
    }
    if (transformDirty) UpdateTransforms();

    const bool white = !t;
    uint16_t rect[4] = {0, 0, 0, 0};
    if (atlas) {
        if (white) {
            rect[0] = uint16_t(page->whiteX);
            rect[1] = uint16_t(page->whiteY);
            rect[2] = rect[3] = 2;
        } else {
            rect[0] = uint16_t(t->ax);
            rect[1] = uint16_t(t->ay);
            rect[2] = uint16_t(t->GetWidth());
            rect[3] = uint16_t(t->GetHeight());
        }
    }
    const float point = atlas && !white && state.filter == TFilter::Point ? 1.0f : 0.0f;
    const float* m = format == TVertexFormat::Transformed ? transform.screen : transform.world;
    bool opaque = format != TVertexFormat::Unlit || key.material[3] >= 1.0f;

    const auto base = uint16_t(vertices.size());
    const float halfW = targetW * 0.5f, halfH = targetH * 0.5f;
    std::vector<float>& wx = windowX;
    std::vector<float>& wy = windowY;
    wx.resize(raw.size());
    wy.resize(raw.size());
    bool known = true;  // every vertex lies in front (w > 0)
    for (size_t i = 0; i < raw.size(); ++i) {
        const Raw32& s = raw[i];
        const float x = s.F(0), y = s.F(1), z = s.F(2);
        BatchVertex v;
        v.x = x * m[0] + y * m[4] + z * m[8] + m[12];
        v.y = x * m[1] + y * m[5] + z * m[9] + m[13];
        v.z = x * m[2] + y * m[6] + z * m[10] + m[14];
        v.w = x * m[3] + y * m[7] + z * m[11] + m[15];
        if (format == TVertexFormat::Transformed) {
            const float rhw = s.F(3);
            const float scale = rhw > 0.0f ? 1.0f / rhw : 1.0f;
            v.x *= scale;
            v.y *= scale;
            v.z *= scale;
            v.w *= scale;
        }
        v.color = format == TVertexFormat::Unlit ? 0xFFFFFFFFu : s.w[4];
        if (white) {
            v.u = v.v = 0.5f;
        } else {
            v.u = s.F(6);
            v.v = s.F(7);
        }
        std::memcpy(v.rect, rect, sizeof(rect));
        std::memcpy(v.clip, vertexClip, sizeof(vertexClip));
        v.point = point;
        if ((v.color >> 24) != 255) opaque = false;
        if (v.color != 0xFFFFFFFFu) batch.white = false;
        if (v.w > 0.0f) {
            wx[i] = (v.x / v.w + 1.0f) * halfW;
            wy[i] = (v.y / v.w + 1.0f) * halfH;
        } else {
            known = false;
        }
        vertices.push_back(v);
    }
    // Does any triangle reach out of its clip rectangle?
    bool needsClip = !known;
    const float cl = vertexClip[0], cb = vertexClip[1], cr = vertexClip[2], ct = vertexClip[3];
    for (size_t i = 0; !needsClip && i < rawIndices.size(); ++i) {
        const size_t k = rawIndices[i];
        needsClip = wx[k] < cl || wx[k] > cr || wy[k] < cb || wy[k] > ct;
    }
    // One scissor serves the batch only when every draw in it has the same clip.
    batch.needsClip = batch.needsClip || needsClip;
    if (std::memcmp(batch.clip, vertexClip, sizeof(batch.clip)) != 0) batch.clipUniform = false;
    // The white block reads white however it is sampled.
    bool exact = white;
    if (!white) {
        float u0 = 1e30f, v0 = 1e30f, u1 = -1e30f, v1 = -1e30f;
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (size_t i = 0; i < raw.size(); ++i) {
            u0 = std::min(u0, raw[i].F(6));
            v0 = std::min(v0, raw[i].F(7));
            u1 = std::max(u1, raw[i].F(6));
            v1 = std::max(v1, raw[i].F(7));
            x0 = std::min(x0, wx[i]);
            y0 = std::min(y0, wy[i]);
            x1 = std::max(x1, wx[i]);
            y1 = std::max(y1, wy[i]);
        }
        // An unturned quad whose texels land on pixels one to one samples
        // texel centres only.
        const auto whole = [](float v) { return std::fabs(v - std::round(v)) < 1e-3f; };
        const float tw = t ? float(t->GetWidth()) : 1.0f, th = t ? float(t->GetHeight()) : 1.0f;
        exact = known && raw.size() == 4 && whole(x0) && whole(y0) && whole(x1) && whole(y1) &&
                whole(u0 * tw) && whole(v0 * th) && std::fabs((x1 - x0) - (u1 - u0) * tw) < 1e-3f &&
                std::fabs((y1 - y0) - (v1 - v0) * th) < 1e-3f;
        opaque = opaque && t && t->IsOpaque(u0, v0, u1, v1, exact);
    }
    batch.opaque = batch.opaque && opaque;
    batch.exact = batch.exact && exact;
    for (uint16_t i : rawIndices) indices.push_back(uint16_t(base + i));
}

template <class Index>
int TGLDisplayDevice::Impl::DrawIndexed(TPrimitive type, TVertexFormat format, const void* src, int count,
                                        const Index* idx, int indexCount) {
    if (const int status = SurfaceStatus(); status != kDeviceOk) return status;
    if (!src || !idx || count <= 0 || indexCount <= 0) return kDeviceOk;
    Append(type, format, static_cast<const Raw32*>(src), count, idx, indexCount);
    return kDeviceOk;
}

// ---------------------------------------------------------------------------
// The overlay and the window

void TGLDisplayDevice::Impl::RestoreUnderOverlay() {
    if (!overlayShown) return;
    overlayShown = false;
    if (underByReplay) {
        underByReplay = false;
        // The frame shown, drawn again inside the image's place only.
        GLTexture* const savedTarget = target;
        const float savedW = targetW, savedH = targetH;
        target = nullptr;
        targetW = float(windowW);
        targetH = float(windowH);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        limitScissor = true;
        scissorLimit = underRect;
        for (const HeldStep& s : shown.steps) DrawStep(shown, s);
        limitScissor = false;
        target = savedTarget;
        targetW = savedW;
        targetH = savedH;
        BindTarget();
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, underFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    SetScissor(false, TRect());
    glBlitFramebuffer(0, 0, underRect.Width(), underRect.Height(), underRect.left, underRect.top, underRect.right,
                      underRect.bottom, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    BindTarget();
}

void TGLDisplayDevice::Impl::DrawOverlay(int ww, int wh, bool replayable) {
    if (!overlay || !overlay->tex || ww <= 0 || wh <= 0) return;
    if (!overlayProgram) {
        const GLuint vs = CompileShader(GL_VERTEX_SHADER, kOverlayVertexShader);
        const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, kOverlayFragmentShader);
        overlayProgram = LinkProgram(vs, fs);
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        if (overlayProgram) {
            overlayRect = glGetUniformLocation(overlayProgram, "uRect");
            glUseProgram(overlayProgram);
            glUniform1i(glGetUniformLocation(overlayProgram, "uTex"), 0);
        }
        glGenVertexArrays(1, &overlayVao);
    }
    if (!overlayProgram) return;
    // Window rows run bottom-up; the back buffer's area is its top-left part
    // in a window. Full screen scales the picture into its area, while the
    // image keeps its size and shows over the bands beside it too.
    const bool stretched = Stretched(ww, wh);
    const TRect shownArea = ShownArea(ww, wh);
    const float ox = float(shownArea.left) + float(overlayX) * float(shownArea.Width()) / float(width);
    const float oy = float(shownArea.top) + float(overlayY) * float(shownArea.Height()) / float(height);
    const TRect area = stretched ? TRect(0, 0, ww, wh) : TRect(0, wh - height, width, wh);
    if (direct) {
        // What the image covers comes back before the window is drawn into again.
        const int ix = int(std::floor(ox)), iy = int(std::floor(oy));
        const TRect covered = TRect::Intersect(
            TRect(ix, wh - iy - overlay->GetHeight() - 1, ix + overlay->GetWidth() + 1, wh - iy), area);
        if (covered.Width() > 0 && covered.Height() > 0 && replayable) {
            underRect = covered;
            overlayShown = true;
            underByReplay = true;
        } else if (covered.Width() > 0 && covered.Height() > 0) {
            if (!underTex || underW < covered.Width() || underH < covered.Height()) {
                underW = std::max(underW, covered.Width());
                underH = std::max(underH, covered.Height());
                if (!underTex) glGenTextures(1, &underTex);
                glBindTexture(GL_TEXTURE_2D, underTex);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
                glTexImage2D(GL_TEXTURE_2D, 0, kTexelFormat, underW, underH, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
                if (!underFbo) glGenFramebuffers(1, &underFbo);
                glBindFramebuffer(GL_FRAMEBUFFER, underFbo);
                glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, underTex, 0);
            }
            glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, underFbo);
            glDisable(GL_SCISSOR_TEST);
            glBlitFramebuffer(covered.left, covered.top, covered.right, covered.bottom, 0, 0, covered.Width(),
                              covered.Height(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
            underRect = covered;
            overlayShown = true;
            underByReplay = false;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const float x0 = 2.0f * ox / float(ww) - 1.0f;
    const float x1 = 2.0f * (ox + float(overlay->GetWidth())) / float(ww) - 1.0f;
    const float y0 = 1.0f - 2.0f * oy / float(wh);
    const float y1 = 1.0f - 2.0f * (oy + float(overlay->GetHeight())) / float(wh);
    glUseProgram(overlayProgram);
    glUniform4f(overlayRect, x0, y0, x1, y1);
    glEnable(GL_SCISSOR_TEST);
    glScissor(area.left, area.top, area.Width(), area.Height());
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, ww, wh);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, overlay->tex);
    glBindSampler(0, 0);
    glBindVertexArray(overlayVao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    ForgetShadow();
}

// What a loss leaves: every texture and the back buffer without their pixels.
void TGLDisplayDevice::Impl::ClearEverything() {
    Flush();
    overlayShown = false;
    SetScissor(false, TRect());
    glClearColor(0, 0, 0, 0);
    for (GLTexture* t : textures) {
        t->SetOpaque(0, 0);
        if (!t->tex || t->page) continue;
        t->EnsureStorage();
        glBindFramebuffer(GL_FRAMEBUFFER, t->Framebuffer());
        glClear(GL_COLOR_BUFFER_BIT);
    }
    for (auto& page : pages) {
        glBindFramebuffer(GL_FRAMEBUFFER, PageFramebuffer(page.get()));
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, backFbo);
    glClear(GL_COLOR_BUFFER_BIT);
    if (direct) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    BindTarget();
}

// ---------------------------------------------------------------------------

TGLDisplayDevice::TGLDisplayDevice() : mImpl(std::make_unique<Impl>()) {}

void TGLDisplayDevice::PrepareProcess() {
    // The software rasteriser starts a thread per core and wakes each of them
    // every frame; a 2D picture of this size needs two. Set from outside, the
    // count stays.
    setenv("LP_NUM_THREADS", "2", 0);
}

void TGLDisplayDevice::PrepareWindowAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The window's buffer has no depth: pictures fill faster without one,
    // and the off-screen back buffer takes over when depth is tested.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

TGLDisplayDevice::~TGLDisplayDevice() { ReleaseDisplay(); }

int TGLDisplayDevice::CreateDisplay(const TDisplayRequest& request) {
    ReleaseDisplay();
    Impl& d = *mImpl;
    if (request.width <= 0 || request.height <= 0) return kDeviceInvalidParams;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        DebugLog("GL: SDL video init failed: %s", SDL_GetError());
        return kDeviceFailed;
    }
    PrepareWindowAttributes();

    if (request.window) {
        if (d.window != request.window && d.ownWindow && d.window) SDL_DestroyWindow(d.window);
        if (d.window != request.window) d.ownWindow = false;
        d.window = request.window;
    } else if (!d.window) {
        d.window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, request.width,
                                    request.height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!d.window) {
            DebugLog("GL: window creation failed: %s", SDL_GetError());
            return kDeviceFailed;
        }
        d.ownWindow = true;
    }
    if (!(request.flags & 2)) {
        // The monitor as it is now: SDL keeps the sizes it found at start.
        TRect monitor;
        const bool monitorKnown = MonitorOfWindow(d.window, &monitor);
        if (request.fullScreen) {
            if (!(SDL_GetWindowFlags(d.window) & SDL_WINDOW_FULLSCREEN)) SDL_SetWindowBordered(d.window, SDL_FALSE);
            SDL_SetWindowFullscreen(d.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
            // Without a window manager nobody acts on the full-screen request,
            // and SDL's own size is the desktop's at start: the window covers
            // the monitor by itself.
            if (monitorKnown) CoverMonitor(d.window, monitor);
        } else {
            const bool wasFullScreen = (SDL_GetWindowFlags(d.window) & SDL_WINDOW_FULLSCREEN) != 0;
            SDL_SetWindowFullscreen(d.window, 0);
            SDL_SetWindowBordered(d.window, SDL_TRUE);
            SDL_SetWindowSize(d.window, request.width, request.height);
            if (wasFullScreen && monitorKnown)
                SDL_SetWindowPosition(d.window, monitor.left + (monitor.Width() - request.width) / 2,
                                      monitor.top + (monitor.Height() - request.height) / 2);
        }
    }
    d.context = SDL_GL_CreateContext(d.window);
    if (!d.context) {
        DebugLog("GL: context creation failed: %s", SDL_GetError());
        return kDeviceFailed;
    }
    SDL_GL_MakeCurrent(d.window, d.context);
    PinGlLibraries();
    d.width = request.width;
    d.height = request.height;
    d.fullScreen = request.fullScreen;
    d.lost = false;
    d.forceDraw = true;
    if (!d.watching) {
        SDL_AddEventWatch(&WatchWindow, &d);
        d.watching = true;
    }
    if (!d.CreateObjects()) {
        ReleaseDisplay();
        return kDeviceOutOfVideoMemory;
    }
    SetVSync(d.vsync);
    return kDeviceOk;
}

void TGLDisplayDevice::ReleaseDisplay() {
    Impl& d = *mImpl;
    if (d.context) {
        SDL_GL_MakeCurrent(d.window, d.context);
        d.DestroyObjects();
        SDL_GL_MakeCurrent(d.window, nullptr);
        SDL_GL_DeleteContext(d.context);
        d.context = nullptr;
    }
    if (d.ownWindow && d.window) SDL_DestroyWindow(d.window);
    d.window = nullptr;
    d.ownWindow = false;
    d.width = d.height = 0;
}

bool TGLDisplayDevice::HasDisplay() const { return mImpl->context != nullptr; }
int TGLDisplayDevice::GetWidth() const { return mImpl->width; }
int TGLDisplayDevice::GetHeight() const { return mImpl->height; }
SDL_Window* TGLDisplayDevice::GetWindow() const { return mImpl->window; }
int TGLDisplayDevice::GetFlushCount() const { return mImpl->flushCount; }
bool TGLDisplayDevice::DrawsIntoWindow() const { return mImpl->direct; }

bool TGLDisplayDevice::IsInAtlas(const TDeviceTexture* texture) {
    const auto* t = dynamic_cast<const GLTexture*>(texture);
    return t && t->page;
}

TPixelFormat TGLDisplayDevice::GetBackBufferFormat() const { return TPixelFormat(); }

int TGLDisplayDevice::Present() {
    Impl& d = *mImpl;
    if (const int status = d.SurfaceStatus(); status != kDeviceOk) return status;
    d.EndBatch();
    int ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(d.window, &ww, &wh);
    // A held frame like the one shown is not drawn again; the window is
    // presented again only when the overlay moved.
    const bool whole = d.holding;
    const bool same = d.SameAsShown(ww, wh);
    if (same) {
        d.holding = false;
        if (d.overlay == d.shownOverlay && d.overlayX == d.shownOverlayX && d.overlayY == d.shownOverlayY) {
            d.held.Clear();
            ++d.frame;
            return kDeviceOk;
        }
    }
    // Nothing drawn or changed since the last present: the window still
    // shows that frame (the overlay alone moved).
    const bool repeat = !whole && !d.contentChanged && !d.drewSinceShown && !d.forceDraw;
    d.Release(false);
    d.RestoreUnderOverlay();
    const bool direct = d.WantsDirect(ww, wh);
    const bool switching = direct != d.direct || (direct && (ww != d.windowW || wh != d.windowH));
    if (switching) {
        d.SwitchDirect(false, d.windowW, d.windowH);
        d.SwitchDirect(direct, ww, wh);
    }
    d.SetScissor(false, TRect());
    if (d.direct) {
        // The picture is in the window already; only what lies beside it is
        // made black.
        if (ww > d.width || wh > d.height) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glClearColor(0, 0, 0, 1);
            d.SetScissor(true, TRect(d.width, 0, ww, wh));
            glClear(GL_COLOR_BUFFER_BIT);
            d.SetScissor(true, TRect(0, 0, d.width, wh - d.height));
            glClear(GL_COLOR_BUFFER_BIT);
            d.SetScissor(false, TRect());
        }
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.backFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        if (ww != d.width || wh != d.height) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        if (d.Stretched(ww, wh)) {
            // Full screen shows the whole picture as large as the desktop
            // takes it in its own shape, centred, with black bands beside
            // (or above and below) it.
            const TRect a = d.ShownArea(ww, wh);
            const bool sameSize = a.Width() == d.width && a.Height() == d.height;
            glBlitFramebuffer(0, 0, d.width, d.height, a.left, wh - a.top, a.right, wh - a.bottom, GL_COLOR_BUFFER_BIT,
                              sameSize ? GL_NEAREST : GL_LINEAR);
        } else {
            // 1:1 at the top-left corner; the window's rows run bottom-up.
            glBlitFramebuffer(0, 0, d.width, d.height, 0, wh, d.width, wh - d.height, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Kept: the window shows the frame the steps describe.
    const bool keep = same || (whole && !switching && !d.contentChanged);
    const bool replayable = keep ? (same ? d.shown.paintsAll : d.held.paintsAll)
                                 : repeat && d.shownValid && d.shown.paintsAll;
    d.DrawOverlay(ww, wh, replayable);
    SDL_GL_SwapWindow(d.window);
    ++d.frame;
    if (same) {
        // The window shows the same frame, with the overlay moved.
    } else if (keep) {
        std::swap(d.held, d.shown);
        d.shownValid = true;
    } else if (!repeat) {
        d.shownValid = false;
    }
    d.held.Clear();
    d.shownOverlay = d.overlay;
    d.shownOverlayX = d.overlayX;
    d.shownOverlayY = d.overlayY;
    d.contentChanged = false;
    d.drewSinceShown = false;
    d.forceDraw = false;
    d.BindTarget();
    return glGetError() == GL_OUT_OF_MEMORY ? kDeviceOutOfVideoMemory : kDeviceOk;
}

void TGLDisplayDevice::SetVSync(bool on) {
    mImpl->vsync = on;
    // Full screen always waits for the vertical blank, a window only when asked.
    if (mImpl->context) SDL_GL_SetSwapInterval(on || mImpl->fullScreen ? 1 : 0);
}

TDeviceCaps TGLDisplayDevice::GetCaps() const {
    TDeviceCaps caps;
    caps.maxTextureWidth = caps.maxTextureHeight = mImpl->maxTextureSize;
    return caps;
}

TDeviceIdentifier TGLDisplayDevice::GetIdentifier() const {
    TDeviceIdentifier id;
    id.driver = mImpl->vendor;
    id.description = mImpl->renderer;
    int major = 0, minor = 0;
    sscanf(mImpl->version.CStr(), "%d.%d", &major, &minor);
    id.versionHigh = uint32_t(major);
    id.versionLow = uint32_t(minor);
    return id;
}

bool TGLDisplayDevice::IsLost() const { return mImpl->lost; }
void TGLDisplayDevice::SimulateLoss() {
    Impl& d = *mImpl;
    d.Flush();
    if (d.context) d.ClearEverything();
    d.lost = true;
    d.forceDraw = true;
}
void TGLDisplayDevice::SetOverlay(TDeviceTexture* image, int x, int y) {
    Impl& d = *mImpl;
    d.overlay = static_cast<GLTexture*>(image);
    if (d.overlay) {
        // The overlay pass reads a texture of its own.
        d.Detach(d.overlay);
        d.overlay->Settle();
    }
    d.overlayX = x;
    d.overlayY = y;
}
int TGLDisplayDevice::RestoreSurfaces() {
    Impl& d = *mImpl;
    if (!d.context) return kDeviceNoObject;
    d.lost = false;
    d.forceDraw = true;
    for (auto& page : d.pages) d.UploadWhite(page.get());
    return kDeviceOk;
}

int TGLDisplayDevice::BeginScene() {
    Impl& d = *mImpl;
    const int status = d.SurfaceStatus();
    // A frame for the window is held until it is presented.
    if (status == kDeviceOk && !d.holding && !d.target && d.vertices.empty()) {
        d.holding = true;
        d.held.Clear();
    }
    return status;
}

int TGLDisplayDevice::EndScene() {
    mImpl->EndBatch();
    return mImpl->context ? kDeviceOk : kDeviceNoObject;
}

int TGLDisplayDevice::Clear(unsigned flags, uint32_t color, float z) {
    Impl& d = *mImpl;
    if (const int status = d.SurfaceStatus(); status != kDeviceOk) return status;
    // The window has no depth: the first draw that tests depth takes the
    // frame off-screen with a cleared depth buffer of its own.
    if (!d.target && d.direct && !(flags & kClearTarget)) return kDeviceOk;
    const TDeviceViewport& vp = d.state.viewport;
    const TRect area(vp.x, vp.y, vp.x + vp.width, vp.y + vp.height);
    if (flags == kClearTarget) {
        d.EndBatch();
        d.ClearArea(d.target ? area : d.BackRect(area), color, true);
        return kDeviceOk;
    }
    d.Flush();
    // What lay under the overlay comes back before colours change; a clear
    // over all of it makes that needless, a clear of depth alone waits.
    if (!d.target && d.direct && (flags & kClearTarget)) {
        if (Covers(d.BackRect(area), d.underRect)) d.overlayShown = false;
        d.RestoreUnderOverlay();
    }
    d.SetScissor(true, d.target ? area : d.BackRect(area));
    GLbitfield bits = 0;
    if (flags & kClearTarget) {
        glClearColor(Channel(color, 16), Channel(color, 8), Channel(color, 0), Channel(color, 24));
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & kClearZBuffer) {
        glDepthMask(GL_TRUE);
        d.shadow.depthMask = 1;
        glClearDepth(z);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (bits) glClear(bits);
    return kDeviceOk;
}

int TGLDisplayDevice::ColorFill(TDeviceTexture* target, const TRect& rect, uint32_t value) {
    Impl& d = *mImpl;
    if (!d.context) return kDeviceNoObject;
    auto* t = static_cast<GLTexture*>(target);
    if (t && t->IsLost()) return kDeviceSurfaceLost;
    const int w = t ? t->GetWidth() : d.width, h = t ? t->GetHeight() : d.height;
    const TRect r = TRect::Intersect(rect, TRect(0, 0, w, h));
    if (r.Width() <= 0 || r.Height() <= 0) return kDeviceOk;
    if (!t && !d.target) {
        d.EndBatch();
        d.ClearArea(d.BackRect(r), value, false);
        return kDeviceOk;
    }
    d.Flush();
    if (t) {
        glBindFramebuffer(GL_FRAMEBUFFER, t->DrawFramebuffer());
        t->SetOpaque(0, 0);
        t->lastWrite = d.frame;
    } else {
        d.RestoreUnderOverlay();
        glBindFramebuffer(GL_FRAMEBUFFER, d.BackFramebuffer());
    }
    d.SetScissor(true, t ? r : d.BackRect(r));
    glClearColor(Channel(value, 16), Channel(value, 8), Channel(value, 0), Channel(value, 24));
    glClear(GL_COLOR_BUFFER_BIT);
    d.BindTarget();
    return kDeviceOk;
}

// State changes wait for the next draw: a batch ends only when a draw needs
// something it cannot vary.
void TGLDisplayDevice::SetBlendFactors(TBlend src, TBlend dst) {
    mImpl->state.srcBlend = src;
    mImpl->state.dstBlend = dst;
}
void TGLDisplayDevice::SetBlendEnable(bool on) { mImpl->state.blendEnable = on; }
void TGLDisplayDevice::SetAlphaTest(bool on, int reference) {
    mImpl->state.alphaTest = on;
    mImpl->state.alphaReference = reference;
}
void TGLDisplayDevice::SetStage(const TStageState& stage) { mImpl->state.stage = stage; }
void TGLDisplayDevice::SetFilter(TFilter filter) { mImpl->state.filter = filter; }
void TGLDisplayDevice::SetAddressing(TAddress u, TAddress v) {
    mImpl->state.addressU = u;
    mImpl->state.addressV = v;
}
void TGLDisplayDevice::SetCullMode(TCull cull) { mImpl->state.cull = cull; }
void TGLDisplayDevice::SetZEnable(bool on) { mImpl->state.zEnable = on; }
void TGLDisplayDevice::SetZWrite(bool on) { mImpl->state.zWrite = on; }
void TGLDisplayDevice::SetShadeFlat(bool flat) { mImpl->state.shadeFlat = flat; }
void TGLDisplayDevice::SetSpecularEnable(bool on) { mImpl->state.specular = on; }
void TGLDisplayDevice::SetClipping(bool on) { mImpl->state.clipping = on; }
void TGLDisplayDevice::SetAntialias(bool on) { mImpl->state.antialias = on; }
void TGLDisplayDevice::SetAmbient(uint32_t argb) { mImpl->state.ambient = argb; }
void TGLDisplayDevice::SetMaterial(const TDeviceMaterial& material) { mImpl->state.material = material; }
void TGLDisplayDevice::SetTransform(TTransformKind kind, const TMat4& m) {
    TMat4& slot = kind == TTransformKind::World ? mImpl->state.world
                  : kind == TTransformKind::View ? mImpl->state.view
                                                 : mImpl->state.projection;
    if (memcmp(&slot, &m, sizeof(TMat4)) == 0) return;
    slot = m;
    mImpl->transformDirty = true;
}

int TGLDisplayDevice::SetViewport(const TDeviceViewport& viewport) {
    Impl& d = *mImpl;
    if (!IsViewportValid(viewport, d.TargetWidth(), d.TargetHeight())) return kDeviceInvalidParams;
    if (d.state.viewport == viewport) return kDeviceOk;
    d.state.viewport = viewport;
    d.transformDirty = true;
    return kDeviceOk;
}

void TGLDisplayDevice::SetTexture(TDeviceTexture* texture) { mImpl->texture = static_cast<GLTexture*>(texture); }

int TGLDisplayDevice::DrawPrimitive(TPrimitive type, TVertexFormat format, const void* vertices, int count) {
    Impl& d = *mImpl;
    if (const int status = d.SurfaceStatus(); status != kDeviceOk) return status;
    if (!vertices || count <= 0) return kDeviceOk;
    const auto* src = static_cast<const Raw32*>(vertices);
    if (type == TPrimitive::TriangleFan && count == 4 && d.TryClear(format, src)) return kDeviceOk;
    d.Append(type, format, src, count, static_cast<const uint16_t*>(nullptr), 0);
    return kDeviceOk;
}

int TGLDisplayDevice::DrawIndexedPrimitive(TPrimitive type, TVertexFormat format, const void* vertices, int vertexCount,
                                           const uint16_t* indices, int indexCount) {
    return mImpl->DrawIndexed(type, format, vertices, vertexCount, indices, indexCount);
}

int TGLDisplayDevice::DrawIndexedPrimitive(TPrimitive type, TVertexFormat format, const void* vertices, int vertexCount,
                                           const uint32_t* indices, int indexCount) {
    return mImpl->DrawIndexed(type, format, vertices, vertexCount, indices, indexCount);
}

std::unique_ptr<TDeviceTexture> TGLDisplayDevice::CreateTexture(int width, int height, unsigned flags) {
    Impl& d = *mImpl;
    if (!d.context || width <= 0 || height <= 0 || width > d.maxTextureSize || height > d.maxTextureSize)
        return nullptr;
    auto t = std::make_unique<GLTexture>(&d, width, height, flags);
    // Small pictures share pages; the rest (and mipmapped ones) are
    // textures of their own, given storage with their first pixels.
    const bool small = width <= kAtlasMaxSide && height <= kAtlasMaxSide && !(flags & TDeviceTexture::kMipmaps);
    if (!small || !d.Place(t.get())) {
        glGenTextures(1, &t->tex);
        glBindTexture(GL_TEXTURE_2D, t->tex);
        d.shadow.texture = ~0u;
        if (!(flags & TDeviceTexture::kMipmaps)) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    d.textures.insert(t.get());
    return t;
}

int TGLDisplayDevice::SetRenderTarget(TDeviceTexture* target) {
    Impl& d = *mImpl;
    if (!d.context) return kDeviceNoObject;
    auto* t = static_cast<GLTexture*>(target);
    if (t && t->IsLost()) return kDeviceSurfaceLost;
    if (d.target == t) return kDeviceOk;
    d.Flush();
    if (t) {
        t->DrawFramebuffer();
        t->SetOpaque(0, 0);
        t->lastWrite = d.frame;
    }
    d.target = t;
    d.transformDirty = true;
    d.BindTarget();
    return kDeviceOk;
}

TDeviceTexture* TGLDisplayDevice::GetRenderTarget() const { return mImpl->target; }

int TGLDisplayDevice::ReadBackBuffer(int x, int y, int w, int h, uint32_t* pixels, int pitch) {
    Impl& d = *mImpl;
    if (!d.context) return kDeviceNoObject;
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > d.width || y + h > d.height || pitch < w || !pixels)
        return kDeviceInvalidParams;
    if (w == 0 || h == 0) return kDeviceOk;
    d.Flush();
    d.RestoreUnderOverlay();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.BackFramebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (d.direct) {
        // The window's rows run bottom-up.
        std::vector<uint32_t> rows(size_t(w) * size_t(h));
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glReadPixels(x, d.windowH - (y + h), w, h, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
        for (int r = 0; r < h; ++r)
            std::memcpy(pixels + size_t(r) * size_t(pitch), rows.data() + size_t(h - 1 - r) * size_t(w),
                        size_t(w) * 4);
    } else {
        glPixelStorei(GL_PACK_ROW_LENGTH, pitch);
        glReadPixels(x, y, w, h, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    }
    d.BindTarget();
    return kDeviceOk;
}

int TGLDisplayDevice::CopyBackBuffer(TDeviceTexture* target, const TRect& rect) {
    Impl& d = *mImpl;
    if (!d.context) return kDeviceNoObject;
    auto* t = static_cast<GLTexture*>(target);
    if (!t || t->IsLost()) return kDeviceSurfaceLost;
    const TRect r = TRect::Intersect(TRect::Intersect(rect, TRect(0, 0, d.width, d.height)),
                                     TRect(0, 0, t->GetWidth(), t->GetHeight()));
    if (r.Width() <= 0 || r.Height() <= 0) return kDeviceOk;
    d.Flush();
    d.RestoreUnderOverlay();
    // Made (and cleared) first: that rebinds the framebuffers.
    const GLuint fbo = t->DrawFramebuffer();
    t->SetOpaque(0, 0);
    t->lastWrite = d.frame;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.BackFramebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    d.SetScissor(false, TRect());
    const TRect s = d.BackRect(r);
    if (d.direct)
        glBlitFramebuffer(s.left, s.bottom, s.right, s.top, r.left, r.top, r.right, r.bottom, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    else
        glBlitFramebuffer(r.left, r.top, r.right, r.bottom, r.left, r.top, r.right, r.bottom, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    d.BindTarget();
    if (t->GetFlags() & TDeviceTexture::kMipmaps) {
        glBindTexture(GL_TEXTURE_2D, t->tex);
        d.shadow.texture = ~0u;
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    return kDeviceOk;
}

int TGLDisplayDevice::CopyToBackBuffer(TDeviceTexture* source, const TRect& rect, int x, int y) {
    Impl& d = *mImpl;
    if (!d.context) return kDeviceNoObject;
    auto* t = static_cast<GLTexture*>(source);
    if (!t || t->IsLost()) return kDeviceSurfaceLost;
    TRect r = TRect::Intersect(rect, TRect(0, 0, t->GetWidth(), t->GetHeight()));
    // Clip the destination to the back buffer, moving the source with it.
    if (x < 0) r.left -= x, x = 0;
    if (y < 0) r.top -= y, y = 0;
    r.right = std::min(r.right, r.left + d.width - x);
    r.bottom = std::min(r.bottom, r.top + d.height - y);
    if (r.Width() <= 0 || r.Height() <= 0) return kDeviceOk;
    d.Flush();
    d.RestoreUnderOverlay();
    int ox = 0, oy = 0;
    const GLuint read = t->ReadFramebuffer(&ox, &oy);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.BackFramebuffer());
    d.SetScissor(false, TRect());
    const TRect dst = d.BackRect(TRect(x, y, x + r.Width(), y + r.Height()));
    if (d.direct)
        glBlitFramebuffer(ox + r.left, oy + r.top, ox + r.right, oy + r.bottom, dst.left, dst.bottom, dst.right,
                          dst.top, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    else
        glBlitFramebuffer(ox + r.left, oy + r.top, ox + r.right, oy + r.bottom, dst.left, dst.top, dst.right,
                          dst.bottom, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    d.BindTarget();
    return kDeviceOk;
}

int TGLDisplayDevice::ReadWindow(int x, int y, int w, int h, uint32_t* pixels, int pitch) {
    Impl& d = *mImpl;
    if (!d.context) return kDeviceNoObject;
    int ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(d.window, &ww, &wh);
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > ww || y + h > wh || pitch < w || !pixels)
        return kDeviceInvalidParams;
    d.FlushForRead();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ROW_LENGTH, pitch);
    // The window's rows run bottom-up: read row by row from the top.
    for (int r = 0; r < h; ++r)
        glReadPixels(x, wh - 1 - (y + r), w, 1, GL_BGRA, GL_UNSIGNED_BYTE, pixels + size_t(r) * size_t(pitch));
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    d.BindTarget();
    return kDeviceOk;
}
