/*
 * Turns the live particles of a collection into textured quads and draws them in one call. Render
 * sets texture and blend mode, WriteVertices fills the vertex array, and PrepareBuffers grows it
 * first when needed. The arrays are shared by the renderers, so their contents last only until
 * another renderer writes or rebuilds them. Fields that are equal for all quads, and the indices,
 * are set when the arrays are built; the rest is written anew each time.
 */
#include "graphics/TParticleRenderer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/TPlatform.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TParticleCollection.h"
#include "graphics/TParticleFunction.h"
#include "graphics/TRenderer.h"
#include "graphics/TTexture.h"
#include "graphics/TVertexList.h"

namespace {

constexpr int kTriangleList = 4;

// A texture corner as 0 or 1, and the offset from the quad's centre in units of its width and
// height.
struct Corner {
    float u, v, ox, oy;
};
constexpr Corner kFourCorners[4] = {
    {0, 0, -0.5f, -0.5f}, {1, 0, 0.5f, -0.5f}, {0, 1, -0.5f, 0.5f}, {1, 1, 0.5f, 0.5f}};
// The same two triangles that the index order 0, 1, 2, 1, 3, 2 makes from the four corners, so
// both layouts draw alike.
constexpr Corner kSixCorners[6] = {{0, 0, -0.5f, -0.5f}, {1, 0, 0.5f, -0.5f}, {0, 1, -0.5f, 0.5f},
                                   {1, 0, 0.5f, -0.5f},  {1, 1, 0.5f, 0.5f},  {0, 1, -0.5f, 0.5f}};

// Shared by every 2D particle renderer; freed with the last one.
struct SharedArrays {
    std::vector<TLitVertex> vertices;
    std::vector<uint32_t> indices;
    int verticesPerQuad = 0;  // the layout the arrays were built for
    int renderers = 0;
};
SharedArrays gShared;

uint32_t FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// NaN fails the first comparison and becomes 0.
float Clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

}  // namespace

T2dParticleRenderer::T2dParticleRenderer() {
    // Nonzero selects six vertices per quad, drawn without indices.
    mSixVertices = TPlatform::GetConfig("brokenindexedverts").ToInt() != 0;
    ++gShared.renderers;
}

T2dParticleRenderer::~T2dParticleRenderer() {
    if (--gShared.renderers == 0) {
        gShared.vertices = {};
        gShared.indices = {};
        // Zero matches neither layout, so the next PrepareBuffers has to build the arrays again.
        gShared.verticesPerQuad = 0;
    }
}

const TLitVertex* T2dParticleRenderer::GetSharedVertices() { return gShared.vertices.data(); }
const uint32_t* T2dParticleRenderer::GetSharedIndices() {
    // Null in the six-vertex layout, which builds no indices.
    return gShared.indices.empty() ? nullptr : gShared.indices.data();
}
int T2dParticleRenderer::GetSharedVertexCapacity() { return static_cast<int>(gShared.vertices.size()); }

TString T2dParticleRenderer::GetInitString() {
    // WriteVertices reads the record by fixed position, so this order must stay: position at 0, up
    // at 2, scale at 4, colour at 5 and frame at 9, ten floats in all.
    return "pPosition = Allocate(2);\npUp = Allocate(2);\npScale = Allocate(1);\npColor = Allocate(4);\n"
           "pFrame = Allocate(1);\n";
}

void T2dParticleRenderer::SetTexture(const std::shared_ptr<TTexture>& texture) {
    mTexture = texture;
    // A null texture leaves the former size in place.
    if (texture) mSize = TVec2(static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()));
}

void T2dParticleRenderer::SetOption(const TString& name, const float* values) {
    if (name == "blendmode" && values) mBlendMode = TruncateToInt(values[0]);
}

void T2dParticleRenderer::PrepareBuffers(int capacity) {
    const int perQuad = mSixVertices ? 6 : 4;
    const size_t needed = static_cast<size_t>(capacity) * static_cast<size_t>(perQuad);
    // The layout must match as well as the size, because texture corners and indices depend on it.
    if (gShared.vertices.size() >= needed && gShared.verticesPerQuad == perQuad) return;
    const Corner* corners = mSixVertices ? kSixCorners : kFourCorners;
    // Twice the need, so a system that grows a little does not rebuild.
    gShared.vertices.assign(needed * 2, TLitVertex{});
    for (size_t i = 0; i < gShared.vertices.size(); ++i) {
        // WriteVertices does not touch reserved and specular, so they have to be set for the whole
        // array here.
        TLitVertex& v = gShared.vertices[i];
        v.reserved = FloatBits(0.5f);
        v.specular = 0xFFFFFFFFu;
        v.u = corners[i % static_cast<size_t>(perQuad)].u;
        v.v = corners[i % static_cast<size_t>(perQuad)].v;
    }
    gShared.indices.clear();
    if (!mSixVertices) {
        const size_t quads = static_cast<size_t>(capacity) * 2;
        gShared.indices.resize(quads * 6);
        for (size_t q = 0; q < quads; ++q) {
            // Quad 1 starts at vertex 4 and gets 4, 5, 6, 5, 7, 6; both triangles share the edge
            // between its second and third corner.
            const auto c = static_cast<uint32_t>(q * 4);
            uint32_t* out = &gShared.indices[q * 6];
            out[0] = c;
            out[1] = c + 1;
            out[2] = c + 2;
            out[3] = c + 1;
            out[4] = c + 3;
            out[5] = c + 2;
        }
    }
    gShared.verticesPerQuad = perQuad;
}

// Returns the number of vertices written, not quads. It prepares the buffers itself, so it also
// works without Render.
int T2dParticleRenderer::WriteVertices(const TVec3& origin, float alpha, const TParticleCollection& particles,
                                       int capacity) {
    if (capacity <= 0) return 0;
    PrepareBuffers(capacity);
    const int perQuad = mSixVertices ? 6 : 4;
    const Corner* corners = mSixVertices ? kSixCorners : kFourCorners;
    const int recordFloats = particles.GetRecordFloats();
    if (recordFloats < kDefaultCount) return 0;  // no room for the renderer's attributes

    const std::shared_ptr<TAnimatedTexture> anim = TAnimatedTexture::FromAsset(mTexture.get());
    int texW = 1, texH = 1;
    bool placeByFrame = false;
    TRect rect0;
    int regX0 = 0, regY0 = 0;
    if (anim) {
        anim->GetTextureSize(&texW, &texH);
        // Keeps the texture coordinates below from being divided by zero.
        if (texW <= 0) texW = 1;
        if (texH <= 0) texH = 1;
        placeByFrame = TPlatform::IsEnabled("animatedparticles");
        rect0 = anim->GetFrameRect(0);
        anim->GetFrameRegistration(0, &regX0, &regY0);
    }

    const float ox0 = origin.x - 0.5f, oy0 = origin.y - 0.5f, oz = origin.z;
    // The array may hold more than this system's capacity, so both limits apply.
    const int maxQuads = std::min(capacity, static_cast<int>(gShared.vertices.size()) / perQuad);
    TLitVertex* out = gShared.vertices.data();
    int quads = 0;
    for (int i = particles.FirstLive(); i != TParticleCollection::kNone && quads < maxQuads;
         i = particles.NextLive(i), ++quads) {
        const float* p = particles.Record(i);
        float mx = p[0] + ox0, my = p[1] + oy0;
        const float ux = p[2], uy = p[3], scale = p[4];
        float sx = mSize.x * scale, sy = mSize.y * scale;

        // Out-of-range colours would spill into the neighbouring bytes.
        TColor diffuse(TVec4(Clamp01(p[5]), Clamp01(p[6]), Clamp01(p[7]), Clamp01(p[8])));
        diffuse.SetAlpha(TruncateToInt(static_cast<float>(diffuse.GetAlpha()) * alpha));

        float uv[4] = {0, 0, 1, 1};  // left, top, right, bottom
        if (anim) {
            const int frame = TruncateToInt(p[9]);
            const TRect r = anim->GetFrameRect(frame);
            uv[0] = static_cast<float>(r.left) / static_cast<float>(texW);
            uv[1] = static_cast<float>(r.top) / static_cast<float>(texH);
            uv[2] = static_cast<float>(r.right) / static_cast<float>(texW);
            uv[3] = static_cast<float>(r.bottom) / static_cast<float>(texH);
            // Frames out of range, including the INT_MIN that NaN gives, keep the plain position
            // and texture size.
            if (placeByFrame && frame >= 0 && frame < anim->GetFrameCount()) {
                int regX = 0, regY = 0;
                anim->GetFrameRegistration(frame, &regX, &regY);
                const int w = r.Width(), h = r.Height(), w0 = rect0.Width(), h0 = rect0.Height();
                // Moves the centre so that frames of different size stay aligned to frame 0. With
                // equal registration, a frame 30 wide against 20 shifts by 5, which leaves the
                // left edge of an upright quad where it was.
                mx += static_cast<float>(regX0 - regX) * scale + static_cast<float>((w - w0) / 2) * scale;
                my += static_cast<float>(regY0 - regY) * scale + static_cast<float>((h - h0) / 2) * scale;
                sx = static_cast<float>(w) * scale;
                sy = static_cast<float>(h) * scale;
            }
        }

        for (int k = 0; k < perQuad; ++k, ++out) {
            const Corner& c = corners[k];
            // Turns the corner by the up vector, which is not normalised, so its length scales the
            // quad as well. With up (0, -1), sx 20 and sy 10 the first corner lands at (mx - 10,
            // my - 5).
            out->x = mx - uy * sx * c.ox - ux * sy * c.oy;
            out->y = my - uy * sy * c.oy + ux * sx * c.ox;
            out->z = oz;
            out->diffuse = diffuse.GetPacked();
            out->u = c.u == 0 ? uv[0] : uv[2];
            out->v = c.v == 0 ? uv[1] : uv[3];
        }
    }
    return quads * perQuad;
}

void T2dParticleRenderer::Render(const TVec3* origin, float alpha, const TParticleCollection& particles,
                                 int capacity) {
    if (capacity <= 0 || !origin) return;
    TRenderer* renderer = TRenderer::GetInstance();
    PrepareBuffers(capacity);
    renderer->SetTexture(mTexture);
    renderer->SetBlendMode(mBlendMode);
    const int count = WriteVertices(*origin, alpha, particles, capacity);
    // Filled after WriteVertices, since preparing the buffers can move the vertex array.
    TVertexList list;
    list.kind = 2;
    list.vertices = gShared.vertices.data();
    list.count = count;
    if (count > 0) {
        // Three quads are 12 vertices, hence 12 / 4 * 6 = 18 indices.
        if (mSixVertices)
            renderer->DrawVertices(kTriangleList, list);
        else
            renderer->DrawIndexedVertices(kTriangleList, list, gShared.indices.data(), count / 4 * 6);
    }
    // Reset even when nothing was drawn, so the mode does not carry over to later drawing.
    renderer->SetBlendMode(0);
}
