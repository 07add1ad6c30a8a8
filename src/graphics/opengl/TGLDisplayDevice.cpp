#include "graphics/opengl/TGLDisplayDevice.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <unordered_map>
#include <vector>

#include "base/DebugLog.h"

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

struct Raw32 {
    uint32_t w[8];
};
static_assert(sizeof(Raw32) == 32);

// Batches larger than this are sent before more vertices are added.
constexpr size_t kMaxBatchVertices = 1 << 16;

const char* const kVertexShader = R"(
layout(location = 0) in vec4 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
uniform mat4 uMatrix;
uniform vec4 uMaterial;
out vec4 vColor;
out vec2 vUV;
void main() {
#if FORMAT == 1
    float w = aPos.w > 0.0 ? 1.0 / aPos.w : 1.0;
    gl_Position = (uMatrix * vec4(aPos.xyz, 1.0)) * w;
#else
    gl_Position = uMatrix * vec4(aPos.xyz, 1.0);
#endif
#if FORMAT == 2
    vColor = uMaterial;
#else
    vColor = aColor.zyxw;
#endif
    vUV = aUV;
}
)";

const char* const kFragmentShader = R"(
in vec4 vColor;
in vec2 vUV;
uniform sampler2D uTex;
uniform vec4 uFactor;
uniform float uAlphaRef;
out vec4 oColor;
void main() {
    vec4 t = texture(uTex, vUV);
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

const char* ArgSource(uint8_t arg, bool alpha) {
    const int base = arg & 0x0F;
    const bool replicate = (arg & kArgAlphaReplicate) != 0;
    const char* v = base == kArgTexture ? "t" : base == kArgFactor ? "f" : "d";
    static char buf[4][16];
    static int slot = 0;
    char* out = buf[slot++ & 3];
    if (alpha) snprintf(out, 16, "%s.a", v);
    else if (replicate) snprintf(out, 16, "vec3(%s.a)", v);
    else snprintf(out, 16, "%s.rgb", v);
    return out;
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

// Row-vector product a * b.
TMat4 Mul(const TMat4& a, const TMat4& b) {
    TMat4 r;
    for (int i = 0; i < 4; ++i) {
        const float in[4] = {a.m[i].x, a.m[i].y, a.m[i].z, a.m[i].w};
        float out[4] = {0, 0, 0, 0};
        for (int k = 0; k < 4; ++k) {
            const TVec4& row = b.m[k];
            out[0] += in[k] * row.x;
            out[1] += in[k] * row.y;
            out[2] += in[k] * row.z;
            out[3] += in[k] * row.w;
        }
        r.m[i] = TVec4(out[0], out[1], out[2], out[3]);
    }
    return r;
}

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

struct Program {
    GLuint id = 0;
    GLint matrix = -1, material = -1, factor = -1, alphaRef = -1, tex = -1;
};

}  // namespace

struct GLTexture;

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

    GLuint backFbo = 0, backColor = 0, backDepth = 0;
    GLuint vao[3] = {0, 0, 0};
    GLuint vbo = 0, ibo = 0, white = 0;
    std::unordered_map<uint32_t, Program> programs;
    std::unordered_map<uint32_t, GLuint> samplers;
    std::set<GLTexture*> textures;
    GLTexture* overlay = nullptr;
    int overlayX = 0, overlayY = 0;
    GLuint overlayProgram = 0, overlayVao = 0;
    GLint overlayRect = -1;

    TDeviceRenderState state;
    GLTexture* texture = nullptr;
    GLTexture* target = nullptr;

    TVertexFormat batchFormat = TVertexFormat::Lit;
    std::vector<Raw32> vertices;
    std::vector<uint32_t> indices;
    int flushCount = 0;

    ~Impl();
    bool CreateObjects();
    void DestroyObjects();
    void Flush();
    void DrawOverlay(int windowWidth, int windowHeight);
    // Full screen on a desktop of another size: the picture fills the window.
    bool Stretched(int windowWidth, int windowHeight) const {
        return fullScreen && windowWidth > 0 && windowHeight > 0 && (windowWidth != width || windowHeight != height);
    }
    void ClearEverything();
    const Program* GetProgram();
    GLuint GetSampler(bool mipmaps);
    void BindTarget();
    int TargetWidth() const;
    int TargetHeight() const;
    void Forget(GLTexture* t);
    template <class Index>
    void Append(TPrimitive type, TVertexFormat format, const Raw32* src, int count, const Index* idx, int indexCount);
    // What a call that draws answers first: no device, a lost one, or OK.
    int SurfaceStatus() const { return !context ? kDeviceNoObject : lost ? kDeviceSurfaceLost : kDeviceOk; }
    template <class Index>
    int DrawIndexed(TPrimitive type, TVertexFormat format, const void* src, int count, const Index* idx,
                    int indexCount);
    void AppendLine(const Raw32& a, const Raw32& b);
    void AppendPoint(const Raw32& a);
};

struct GLTexture final : TDeviceTexture {
    TGLDisplayDevice::Impl* dev;
    GLuint tex = 0;
    GLuint fbo = 0;
    // Made but not yet cleared: cleared on first use unless an upload of the
    // whole texture comes first, so a texture filled at once skips the
    // framebuffer and the clear.
    bool blank = false;

    GLTexture(TGLDisplayDevice::Impl* d, int w, int h, unsigned flags) : TDeviceTexture(w, h, flags), dev(d) {}
    ~GLTexture() override {
        if (dev) dev->Forget(this);
    }

    GLuint Framebuffer() {
        if (!fbo && tex) {
            glGenFramebuffers(1, &fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                DebugLog("GL: texture framebuffer incomplete (%dx%d)", mWidth, mHeight);
            dev->BindTarget();
        }
        Settle();
        return fbo;
    }

    // New textures start transparent black, as cleared surfaces do.
    void Settle() {
        if (!blank || !tex) return;
        blank = false;
        glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer());
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        if (mFlags & kMipmaps) {
            glBindTexture(GL_TEXTURE_2D, tex);
            glGenerateMipmap(GL_TEXTURE_2D);
        }
        dev->BindTarget();
    }

    bool Inside(int x, int y, int w, int h) const {
        return x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= mWidth && y + h <= mHeight;
    }

    int Upload(int x, int y, int w, int h, const uint32_t* pixels, int pitch) override {
        if (!dev || !tex) return kDeviceSurfaceLost;
        if (!Inside(x, y, w, h) || pitch < w || !pixels) return kDeviceInvalidParams;
        if (w == 0 || h == 0) return kDeviceOk;
        dev->Flush();
        if (x == 0 && y == 0 && w == mWidth && h == mHeight) blank = false;
        else Settle();
        glBindTexture(GL_TEXTURE_2D, tex);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        if (mFlags & kMipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        return kDeviceOk;
    }

    int Read(int x, int y, int w, int h, uint32_t* pixels, int pitch) override {
        if (!dev || !tex) return kDeviceSurfaceLost;
        if (!Inside(x, y, w, h) || pitch < w || !pixels) return kDeviceInvalidParams;
        if (w == 0 || h == 0) return kDeviceOk;
        dev->Flush();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, Framebuffer());
        glPixelStorei(GL_PACK_ROW_LENGTH, pitch);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(x, y, w, h, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        dev->BindTarget();
        return kDeviceOk;
    }

    bool IsLost() const override { return !dev || !tex; }

    void ReleaseNames() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (tex) glDeleteTextures(1, &tex);
        fbo = tex = 0;
    }
};

TGLDisplayDevice::Impl::~Impl() {
    for (GLTexture* t : textures) t->dev = nullptr;
}

int TGLDisplayDevice::Impl::TargetWidth() const { return target ? target->GetWidth() : width; }
int TGLDisplayDevice::Impl::TargetHeight() const { return target ? target->GetHeight() : height; }

void TGLDisplayDevice::Impl::BindTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, target ? target->Framebuffer() : backFbo);
}

void TGLDisplayDevice::Impl::Forget(GLTexture* t) {
    if (texture == t || target == t) Flush();
    if (texture == t) texture = nullptr;
    if (overlay == t) overlay = nullptr;
    if (target == t) {
        target = nullptr;
        if (context) BindTarget();
    }
    if (context) t->ReleaseNames();
    textures.erase(t);
}

bool TGLDisplayDevice::Impl::CreateObjects() {
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    auto str = [](GLenum e) {
        const auto* s = reinterpret_cast<const char*>(glGetString(e));
        return TString(s ? s : "");
    };
    vendor = str(GL_VENDOR);
    renderer = str(GL_RENDERER);
    version = str(GL_VERSION);

    glGenRenderbuffers(1, &backColor);
    glBindRenderbuffer(GL_RENDERBUFFER, backColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &backDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, backDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &backFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, backFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, backColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, backDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        DebugLog("GL: back buffer %dx%d incomplete", width, height);
        return false;
    }
    if (glGetError() == GL_OUT_OF_MEMORY) return false;

    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glGenVertexArrays(3, vao);
    for (int f = 0; f < 3; ++f) {
        glBindVertexArray(vao[f]);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        const auto format = static_cast<TVertexFormat>(f);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, format == TVertexFormat::Transformed ? 4 : 3, GL_FLOAT, GL_FALSE, 32, nullptr);
        if (format != TVertexFormat::Unlit) {
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 32, reinterpret_cast<void*>(16));
        }
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
    }
    glBindVertexArray(0);

    // An unbound stage reads opaque white.
    const uint32_t whitePixel = 0xFFFFFFFF;
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &whitePixel);

    glDisable(GL_DITHER);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    state = TDeviceRenderState();
    state.viewport = {0, 0, width, height, 0.0f, 1.0f};
    glBindFramebuffer(GL_FRAMEBUFFER, backFbo);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

void TGLDisplayDevice::Impl::DestroyObjects() {
    vertices.clear();
    indices.clear();
    texture = nullptr;
    target = nullptr;
    overlay = nullptr;
    for (GLTexture* t : textures) t->ReleaseNames();
    if (overlayProgram) glDeleteProgram(overlayProgram);
    if (overlayVao) glDeleteVertexArrays(1, &overlayVao);
    overlayProgram = overlayVao = 0;
    for (auto& [key, p] : programs) glDeleteProgram(p.id);
    programs.clear();
    for (auto& [key, s] : samplers) glDeleteSamplers(1, &s);
    samplers.clear();
    if (vao[0]) glDeleteVertexArrays(3, vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ibo) glDeleteBuffers(1, &ibo);
    if (white) glDeleteTextures(1, &white);
    if (backFbo) glDeleteFramebuffers(1, &backFbo);
    if (backColor) glDeleteRenderbuffers(1, &backColor);
    if (backDepth) glDeleteRenderbuffers(1, &backDepth);
    vao[0] = vao[1] = vao[2] = vbo = ibo = white = backFbo = backColor = backDepth = 0;
}

const Program* TGLDisplayDevice::Impl::GetProgram() {
    const TStageState& s = state.stage;
    const uint32_t key = uint32_t(batchFormat) | uint32_t(s.colorArg1 & 0x3F) << 2 | uint32_t(s.colorArg2 & 0x3F) << 8 |
                         uint32_t(s.colorOp) << 14 | uint32_t(s.alphaArg1 & 0x3F) << 16 |
                         uint32_t(s.alphaArg2 & 0x3F) << 22 | uint32_t(s.alphaOp) << 28 |
                         uint32_t(state.alphaTest) << 30;
    auto it = programs.find(key);
    if (it != programs.end()) return it->second.id ? &it->second : nullptr;

    char defines[512];
    snprintf(defines, sizeof(defines),
             "#version 330 core\n#define FORMAT %d\n#define ALPHA_TEST %d\n#define CARG1 %s\n#define CARG2 %s\n"
             "#define AARG1 %s\n#define AARG2 %s\n#define COP %s\n#define AOP %s\n",
             int(batchFormat), state.alphaTest ? 1 : 0, ArgSource(s.colorArg1, false), ArgSource(s.colorArg2, false),
             ArgSource(s.alphaArg1, true), ArgSource(s.alphaArg2, true), OpSource(s.colorOp, false),
             OpSource(s.alphaOp, true));
    Program p;
    const GLuint vs = CompileShader(GL_VERTEX_SHADER, std::string(defines) + kVertexShader);
    const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, std::string(defines) + kFragmentShader);
    if (vs && fs) {
        p.id = glCreateProgram();
        glAttachShader(p.id, vs);
        glAttachShader(p.id, fs);
        glLinkProgram(p.id);
        GLint ok = 0;
        glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
        if (!ok) {
            DebugLog("GL program link failed");
            glDeleteProgram(p.id);
            p.id = 0;
        }
    }
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (p.id) {
        p.matrix = glGetUniformLocation(p.id, "uMatrix");
        p.material = glGetUniformLocation(p.id, "uMaterial");
        p.factor = glGetUniformLocation(p.id, "uFactor");
        p.alphaRef = glGetUniformLocation(p.id, "uAlphaRef");
        p.tex = glGetUniformLocation(p.id, "uTex");
        glUseProgram(p.id);
        glUniform1i(p.tex, 0);
    }
    auto& slot = programs[key];
    slot = p;
    return slot.id ? &slot : nullptr;
}

GLuint TGLDisplayDevice::Impl::GetSampler(bool mipmaps) {
    const uint32_t key = uint32_t(state.filter) | uint32_t(state.addressU) << 1 | uint32_t(state.addressV) << 3 |
                         uint32_t(mipmaps) << 5;
    auto it = samplers.find(key);
    if (it != samplers.end()) return it->second;
    GLuint s = 0;
    glGenSamplers(1, &s);
    const bool point = state.filter == TFilter::Point;
    GLint minFilter = point ? GL_NEAREST : GL_LINEAR;
    if (mipmaps) minFilter = point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
    glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, minFilter);
    glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, GLAddress(state.addressU));
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, GLAddress(state.addressV));
    samplers[key] = s;
    return s;
}

void TGLDisplayDevice::Impl::Flush() {
    if (indices.empty() || !context) {
        vertices.clear();
        indices.clear();
        return;
    }
    const Program* p = GetProgram();
    if (!p) {
        vertices.clear();
        indices.clear();
        return;
    }
    ++flushCount;
    glUseProgram(p->id);

    // Device coordinates to OpenGL clip space: pixel centres move by half a
    // pixel, y turns downwards (row 0 on top) and z goes from 0..1 to -1..1.
    const TDeviceViewport& vp = state.viewport;
    const float w = float(vp.width), h = float(vp.height);
    TMat4 m;
    if (batchFormat == TVertexFormat::Transformed) {
        m.m[0] = TVec4(2.0f / w, 0, 0, 0);
        m.m[1] = TVec4(0, 2.0f / h, 0, 0);
        m.m[2] = TVec4(0, 0, 2.0f, 0);
        m.m[3] = TVec4((0.5f - float(vp.x)) * 2.0f / w - 1.0f, (0.5f - float(vp.y)) * 2.0f / h - 1.0f, -1.0f, 1.0f);
    } else {
        TMat4 c;
        c.m[0] = TVec4(1, 0, 0, 0);
        c.m[1] = TVec4(0, -1, 0, 0);
        c.m[2] = TVec4(0, 0, 2, 0);
        c.m[3] = TVec4(1.0f / w, 1.0f / h, -1.0f, 1.0f);
        m = Mul(Mul(Mul(state.world, state.view), state.projection), c);
    }
    glUniformMatrix4fv(p->matrix, 1, GL_FALSE, &m.m[0].x);
    const uint32_t f = state.stage.factor;
    glUniform4f(p->factor, Channel(f, 16), Channel(f, 8), Channel(f, 0), Channel(f, 24));
    glUniform1f(p->alphaRef, float(state.alphaReference));
    if (batchFormat == TVertexFormat::Unlit) {
        // No lights: ambient light times the material's ambient, plus emissive.
        const TDeviceMaterial& mat = state.material;
        const uint32_t a = state.ambient;
        auto lit = [](float l, float ma, float e) { return std::fmin(1.0f, std::fmax(0.0f, l * ma + e)); };
        glUniform4f(p->material, lit(Channel(a, 16), mat.ambient.x, mat.emissive.x),
                    lit(Channel(a, 8), mat.ambient.y, mat.emissive.y), lit(Channel(a, 0), mat.ambient.z, mat.emissive.z),
                    mat.diffuse.w);
    }

    if (state.blendEnable) {
        glEnable(GL_BLEND);
        glBlendFunc(GLBlend(state.srcBlend), GLBlend(state.dstBlend));
    } else {
        glDisable(GL_BLEND);
    }
    if (state.cull == TCull::None) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(state.cull == TCull::Clockwise ? GL_FRONT : GL_BACK);
    }
    if (state.zEnable && !target) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(state.zWrite ? GL_TRUE : GL_FALSE);
    if (state.clipping) glDisable(GL_DEPTH_CLAMP);
    else glEnable(GL_DEPTH_CLAMP);
    glViewport(vp.x, vp.y, vp.width, vp.height);
    glDepthRange(vp.minZ, vp.maxZ);

    glActiveTexture(GL_TEXTURE0);
    const bool mip = texture && (texture->GetFlags() & TDeviceTexture::kMipmaps);
    glBindTexture(GL_TEXTURE_2D, texture && texture->tex ? texture->tex : white);
    glBindSampler(0, GetSampler(mip));

    glBindVertexArray(vao[int(batchFormat)]);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Raw32)), vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    vertices.clear();
    indices.clear();
}

void TGLDisplayDevice::Impl::DrawOverlay(int ww, int wh) {
    if (!overlay || !overlay->tex || ww <= 0 || wh <= 0) return;
    if (!overlayProgram) {
        const GLuint vs = CompileShader(GL_VERTEX_SHADER, kOverlayVertexShader);
        const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, kOverlayFragmentShader);
        if (vs && fs) {
            overlayProgram = glCreateProgram();
            glAttachShader(overlayProgram, vs);
            glAttachShader(overlayProgram, fs);
            glLinkProgram(overlayProgram);
            overlayRect = glGetUniformLocation(overlayProgram, "uRect");
            glUseProgram(overlayProgram);
            glUniform1i(glGetUniformLocation(overlayProgram, "uTex"), 0);
        }
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        glGenVertexArrays(1, &overlayVao);
    }
    // Window rows run bottom-up; the back buffer's area is its top-left part,
    // or the whole window when full screen stretches it (the image keeps its size).
    const bool stretched = Stretched(ww, wh);
    const float ox = stretched ? float(overlayX) * float(ww) / float(width) : float(overlayX);
    const float oy = stretched ? float(overlayY) * float(wh) / float(height) : float(overlayY);
    const float x0 = 2.0f * ox / float(ww) - 1.0f;
    const float x1 = 2.0f * (ox + float(overlay->GetWidth())) / float(ww) - 1.0f;
    const float y0 = 1.0f - 2.0f * oy / float(wh);
    const float y1 = 1.0f - 2.0f * (oy + float(overlay->GetHeight())) / float(wh);
    glUseProgram(overlayProgram);
    glUniform4f(overlayRect, x0, y0, x1, y1);
    glEnable(GL_SCISSOR_TEST);
    if (stretched)
        glScissor(0, 0, ww, wh);
    else
        glScissor(0, wh - height, width, height);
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
}

// What a loss leaves: every texture and the back buffer without their pixels.
void TGLDisplayDevice::Impl::ClearEverything() {
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    for (GLTexture* t : textures) {
        if (!t->tex) continue;
        glBindFramebuffer(GL_FRAMEBUFFER, t->Framebuffer());
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, backFbo);
    glClear(GL_COLOR_BUFFER_BIT);
    BindTarget();
}

// A line becomes a one-pixel-wide rectangle along it, so spans light the same
// pixels on every driver.
void TGLDisplayDevice::Impl::AppendLine(const Raw32& a, const Raw32& b) {
    float ax, ay, bx, by;
    memcpy(&ax, &a.w[0], 4);
    memcpy(&ay, &a.w[1], 4);
    memcpy(&bx, &b.w[0], 4);
    memcpy(&by, &b.w[1], 4);
    float dx = bx - ax, dy = by - ay;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0f) return;
    const float nx = -dy / len * 0.5f, ny = dx / len * 0.5f;
    const auto base = uint32_t(vertices.size());
    auto put = [this](const Raw32& src, float x, float y) {
        Raw32 v = src;
        memcpy(&v.w[0], &x, 4);
        memcpy(&v.w[1], &y, 4);
        vertices.push_back(v);
    };
    put(a, ax - nx, ay - ny);
    put(b, bx - nx, by - ny);
    put(b, bx + nx, by + ny);
    put(a, ax + nx, ay + ny);
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
}

void TGLDisplayDevice::Impl::AppendPoint(const Raw32& a) {
    float x, y;
    memcpy(&x, &a.w[0], 4);
    memcpy(&y, &a.w[1], 4);
    Raw32 l = a, r = a;
    const float lx = x - 0.5f, rx = x + 0.5f;
    memcpy(&l.w[0], &lx, 4);
    memcpy(&r.w[0], &rx, 4);
    AppendLine(l, r);
}

template <class Index>
void TGLDisplayDevice::Impl::Append(TPrimitive type, TVertexFormat format, const Raw32* src, int count,
                                    const Index* idx, int indexCount) {
    const int n = idx ? indexCount : count;
    if (n <= 0) return;
    if (format != batchFormat || vertices.size() + size_t(count) + size_t(n) * 4 > kMaxBatchVertices) {
        Flush();
        batchFormat = format;
    }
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
        return;
    }
    const auto base = uint32_t(vertices.size());
    vertices.insert(vertices.end(), src, src + count);
    auto tri = [&](int a, int b, int c) {
        const int ia = at(a), ib = at(b), ic = at(c);
        if (ia < 0 || ib < 0 || ic < 0) return;
        indices.push_back(base + uint32_t(ia));
        indices.push_back(base + uint32_t(ib));
        indices.push_back(base + uint32_t(ic));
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

// ---------------------------------------------------------------------------

TGLDisplayDevice::TGLDisplayDevice() : mImpl(std::make_unique<Impl>()) {}

TGLDisplayDevice::~TGLDisplayDevice() { ReleaseDisplay(); }

int TGLDisplayDevice::CreateDisplay(const TDisplayRequest& request) {
    ReleaseDisplay();
    Impl& d = *mImpl;
    if (request.width <= 0 || request.height <= 0) return kDeviceInvalidParams;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        DebugLog("GL: SDL video init failed: %s", SDL_GetError());
        return kDeviceFailed;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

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
        if (request.fullScreen) {
            // Without a window manager nobody acts on the full-screen request:
            // the window covers the desktop by itself first.
            SDL_Rect desktop;
            const int index = std::max(0, SDL_GetWindowDisplayIndex(d.window));
            if (!(SDL_GetWindowFlags(d.window) & SDL_WINDOW_FULLSCREEN) && SDL_GetDisplayBounds(index, &desktop) == 0) {
                SDL_SetWindowBordered(d.window, SDL_FALSE);
                SDL_SetWindowPosition(d.window, desktop.x, desktop.y);
                SDL_SetWindowSize(d.window, desktop.w, desktop.h);
            }
            SDL_SetWindowFullscreen(d.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else {
            const bool wasFullScreen = (SDL_GetWindowFlags(d.window) & SDL_WINDOW_FULLSCREEN) != 0;
            SDL_SetWindowFullscreen(d.window, 0);
            SDL_SetWindowBordered(d.window, SDL_TRUE);
            SDL_SetWindowSize(d.window, request.width, request.height);
            if (wasFullScreen) SDL_SetWindowPosition(d.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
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

TPixelFormat TGLDisplayDevice::GetBackBufferFormat() const { return TPixelFormat(); }

int TGLDisplayDevice::Present() {
    Impl& d = *mImpl;
    if (const int status = d.SurfaceStatus(); status != kDeviceOk) return status;
    d.Flush();
    int ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(d.window, &ww, &wh);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.backFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    if (ww != d.width || wh != d.height) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (d.Stretched(ww, wh)) {
        // Full screen covers the desktop with the picture, as a display
        // switched to the picture's own mode would; wide layouts are squeezed
        // by the game beforehand, so nothing here keeps the aspect.
        glBlitFramebuffer(0, 0, d.width, d.height, 0, wh, ww, 0, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    } else {
        // 1:1 at the top-left corner; the window's rows run bottom-up.
        glBlitFramebuffer(0, 0, d.width, d.height, 0, wh, d.width, wh - d.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    d.DrawOverlay(ww, wh);
    SDL_GL_SwapWindow(d.window);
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
}
void TGLDisplayDevice::SetOverlay(TDeviceTexture* image, int x, int y) {
    Impl& d = *mImpl;
    d.overlay = static_cast<GLTexture*>(image);
    if (d.overlay) d.overlay->Settle();
    d.overlayX = x;
    d.overlayY = y;
}
int TGLDisplayDevice::RestoreSurfaces() {
    if (!mImpl->context) return kDeviceNoObject;
    mImpl->lost = false;
    return kDeviceOk;
}

int TGLDisplayDevice::BeginScene() { return mImpl->SurfaceStatus(); }

int TGLDisplayDevice::EndScene() {
    mImpl->Flush();
    return mImpl->context ? kDeviceOk : kDeviceNoObject;
}

int TGLDisplayDevice::Clear(unsigned flags, uint32_t color, float z) {
    Impl& d = *mImpl;
    if (const int status = d.SurfaceStatus(); status != kDeviceOk) return status;
    d.Flush();
    const TDeviceViewport& vp = d.state.viewport;
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp.x, vp.y, vp.width, vp.height);
    GLbitfield bits = 0;
    if (flags & kClearTarget) {
        glClearColor(Channel(color, 16), Channel(color, 8), Channel(color, 0), Channel(color, 24));
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & kClearZBuffer) {
        glDepthMask(GL_TRUE);
        glClearDepth(z);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (bits) glClear(bits);
    glDisable(GL_SCISSOR_TEST);
    return kDeviceOk;
}

int TGLDisplayDevice::ColorFill(TDeviceTexture* target, const TRect& rect, uint32_t value) {
    Impl& d = *mImpl;
    if (!d.context) return kDeviceNoObject;
    auto* t = static_cast<GLTexture*>(target);
    if (t && !t->tex) return kDeviceSurfaceLost;
    const int w = t ? t->GetWidth() : d.width, h = t ? t->GetHeight() : d.height;
    const TRect r = TRect::Intersect(rect, TRect(0, 0, w, h));
    if (r.Width() <= 0 || r.Height() <= 0) return kDeviceOk;
    d.Flush();
    glBindFramebuffer(GL_FRAMEBUFFER, t ? t->Framebuffer() : d.backFbo);
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.left, r.top, r.Width(), r.Height());
    glClearColor(Channel(value, 16), Channel(value, 8), Channel(value, 0), Channel(value, 24));
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    d.BindTarget();
    return kDeviceOk;
}

// State setters send the pending batch before anything changes.
#define QVR_SET_STATE(field, value)          \
    do {                                     \
        if (mImpl->state.field == (value)) return; \
        mImpl->Flush();                      \
        mImpl->state.field = (value);        \
    } while (0)

void TGLDisplayDevice::SetBlendFactors(TBlend src, TBlend dst) {
    if (mImpl->state.srcBlend == src && mImpl->state.dstBlend == dst) return;
    mImpl->Flush();
    mImpl->state.srcBlend = src;
    mImpl->state.dstBlend = dst;
}
void TGLDisplayDevice::SetBlendEnable(bool on) { QVR_SET_STATE(blendEnable, on); }
void TGLDisplayDevice::SetAlphaTest(bool on, int reference) {
    if (mImpl->state.alphaTest == on && mImpl->state.alphaReference == reference) return;
    mImpl->Flush();
    mImpl->state.alphaTest = on;
    mImpl->state.alphaReference = reference;
}
void TGLDisplayDevice::SetStage(const TStageState& stage) { QVR_SET_STATE(stage, stage); }
void TGLDisplayDevice::SetFilter(TFilter filter) { QVR_SET_STATE(filter, filter); }
void TGLDisplayDevice::SetAddressing(TAddress u, TAddress v) {
    if (mImpl->state.addressU == u && mImpl->state.addressV == v) return;
    mImpl->Flush();
    mImpl->state.addressU = u;
    mImpl->state.addressV = v;
}
void TGLDisplayDevice::SetCullMode(TCull cull) { QVR_SET_STATE(cull, cull); }
void TGLDisplayDevice::SetZEnable(bool on) { QVR_SET_STATE(zEnable, on); }
void TGLDisplayDevice::SetZWrite(bool on) { QVR_SET_STATE(zWrite, on); }
void TGLDisplayDevice::SetShadeFlat(bool flat) { mImpl->state.shadeFlat = flat; }
void TGLDisplayDevice::SetSpecularEnable(bool on) { mImpl->state.specular = on; }
void TGLDisplayDevice::SetClipping(bool on) { QVR_SET_STATE(clipping, on); }
void TGLDisplayDevice::SetAntialias(bool on) { mImpl->state.antialias = on; }
void TGLDisplayDevice::SetAmbient(uint32_t argb) { QVR_SET_STATE(ambient, argb); }
void TGLDisplayDevice::SetMaterial(const TDeviceMaterial& material) {
    mImpl->Flush();
    mImpl->state.material = material;
}
void TGLDisplayDevice::SetTransform(TTransformKind kind, const TMat4& m) {
    TMat4& slot = kind == TTransformKind::World ? mImpl->state.world
                  : kind == TTransformKind::View ? mImpl->state.view
                                                 : mImpl->state.projection;
    if (memcmp(&slot, &m, sizeof(TMat4)) == 0) return;
    mImpl->Flush();
    slot = m;
}
#undef QVR_SET_STATE

int TGLDisplayDevice::SetViewport(const TDeviceViewport& viewport) {
    Impl& d = *mImpl;
    if (!IsViewportValid(viewport, d.TargetWidth(), d.TargetHeight())) return kDeviceInvalidParams;
    if (d.state.viewport == viewport) return kDeviceOk;
    d.Flush();
    d.state.viewport = viewport;
    return kDeviceOk;
}

void TGLDisplayDevice::SetTexture(TDeviceTexture* texture) {
    auto* t = static_cast<GLTexture*>(texture);
    if (mImpl->texture == t) return;
    mImpl->Flush();
    if (t) t->Settle();
    mImpl->texture = t;
}

template <class Index>
int TGLDisplayDevice::Impl::DrawIndexed(TPrimitive type, TVertexFormat format, const void* src, int count,
                                        const Index* idx, int indexCount) {
    if (const int status = SurfaceStatus(); status != kDeviceOk) return status;
    if (!src || !idx || count <= 0 || indexCount <= 0) return kDeviceOk;
    Append(type, format, static_cast<const Raw32*>(src), count, idx, indexCount);
    return kDeviceOk;
}

int TGLDisplayDevice::DrawPrimitive(TPrimitive type, TVertexFormat format, const void* vertices, int count) {
    Impl& d = *mImpl;
    if (const int status = d.SurfaceStatus(); status != kDeviceOk) return status;
    if (!vertices || count <= 0) return kDeviceOk;
    d.Append(type, format, static_cast<const Raw32*>(vertices), count, static_cast<const uint16_t*>(nullptr), 0);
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
    d.Flush();
    auto t = std::make_unique<GLTexture>(&d, width, height, flags);
    glGenTextures(1, &t->tex);
    glBindTexture(GL_TEXTURE_2D, t->tex);
    if (!(flags & TDeviceTexture::kMipmaps)) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    if (glGetError() == GL_OUT_OF_MEMORY) {
        glDeleteTextures(1, &t->tex);
        t->tex = 0;
        t->dev = nullptr;
        return nullptr;
    }
    t->blank = true;
    d.textures.insert(t.get());
    return t;
}

int TGLDisplayDevice::SetRenderTarget(TDeviceTexture* target) {
    Impl& d = *mImpl;
    if (!d.context) return kDeviceNoObject;
    auto* t = static_cast<GLTexture*>(target);
    if (t && !t->tex) return kDeviceSurfaceLost;
    if (d.target == t) return kDeviceOk;
    d.Flush();
    d.target = t;
    d.BindTarget();
    return kDeviceOk;
}

TDeviceTexture* TGLDisplayDevice::GetRenderTarget() const { return mImpl->target; }

int TGLDisplayDevice::ReadBackBuffer(int x, int y, int w, int h, uint32_t* pixels, int pitch) {
    Impl& d = *mImpl;
    if (!d.context) return kDeviceNoObject;
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > d.width || y + h > d.height || pitch < w || !pixels)
        return kDeviceInvalidParams;
    d.Flush();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.backFbo);
    glPixelStorei(GL_PACK_ROW_LENGTH, pitch);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, y, w, h, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    d.BindTarget();
    return kDeviceOk;
}

int TGLDisplayDevice::CopyBackBuffer(TDeviceTexture* target, const TRect& rect) {
    Impl& d = *mImpl;
    if (!d.context) return kDeviceNoObject;
    auto* t = static_cast<GLTexture*>(target);
    if (!t || !t->tex) return kDeviceSurfaceLost;
    const TRect r = TRect::Intersect(TRect::Intersect(rect, TRect(0, 0, d.width, d.height)),
                                     TRect(0, 0, t->GetWidth(), t->GetHeight()));
    if (r.Width() <= 0 || r.Height() <= 0) return kDeviceOk;
    d.Flush();
    // Made (and cleared) first: that rebinds the framebuffers.
    const GLuint fbo = t->Framebuffer();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.backFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    glBlitFramebuffer(r.left, r.top, r.right, r.bottom, r.left, r.top, r.right, r.bottom, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    d.BindTarget();
    if (t->GetFlags() & TDeviceTexture::kMipmaps) {
        glBindTexture(GL_TEXTURE_2D, t->tex);
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    return kDeviceOk;
}

int TGLDisplayDevice::CopyToBackBuffer(TDeviceTexture* source, const TRect& rect, int x, int y) {
    Impl& d = *mImpl;
    if (!d.context) return kDeviceNoObject;
    auto* t = static_cast<GLTexture*>(source);
    if (!t || !t->tex) return kDeviceSurfaceLost;
    TRect r = TRect::Intersect(rect, TRect(0, 0, t->GetWidth(), t->GetHeight()));
    // Clip the destination to the back buffer, moving the source with it.
    if (x < 0) r.left -= x, x = 0;
    if (y < 0) r.top -= y, y = 0;
    r.right = std::min(r.right, r.left + d.width - x);
    r.bottom = std::min(r.bottom, r.top + d.height - y);
    if (r.Width() <= 0 || r.Height() <= 0) return kDeviceOk;
    d.Flush();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t->Framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.backFbo);
    glBlitFramebuffer(r.left, r.top, r.right, r.bottom, x, y, x + r.Width(), y + r.Height(), GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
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
    d.Flush();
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
