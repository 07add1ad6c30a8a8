/*
 * Rasterises primitives in software into CPU pixel arrays and records whether the result can be
 * relied on. State setters fill one shared render state; Draw turns vertices into triangles,
 * Triangle finds the covered pixels and blends them, and Shade computes each pixel's colour with
 * texels from Sample. Points and lines become thin rectangles first, so there is a single fill
 * path. A draw that cannot be followed still returns kDeviceOk but clears mKnown, which stays
 * false until ResetKnown. Callers therefore reset it, bind a target, bind the texture and then its
 * texels, draw, and check the flag before using a pixel.
 */
#include "graphics/TProbeDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/TTargetTransform.h"

namespace {

using Raw32 = TRawVertex;

// a x b / 255, rounded: the rasteriser's product of two 8-bit channels.
uint32_t MulNorm(uint32_t a, uint32_t b) {
    // The second shift corrects dividing by 256 to dividing by 255, so 255 acts as exactly one:
    // 255 x 255 gives 65153, then 65407 >> 8 = 255.
    const uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// A shader's output channel as the 8-bit target stores it.
uint32_t ToByte(float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Maps any texel index, negative ones included, into 0..size-1; size must be positive. With size
// 4, index -1 becomes 3 for Wrap and 0 for Mirror and Clamp, while index 4 becomes 0, 3 and 3.
int Address(int i, int size, TAddress mode) {
    switch (mode) {
        case TAddress::Wrap: return ((i % size) + size) % size;
        // A mirrored pattern repeats every two sizes: the first half runs forwards and the second
        // backwards, so the edge texel appears twice in a row.
        case TAddress::Mirror: {
            const int period = 2 * size;
            int m = ((i % period) + period) % period;
            return m < size ? m : period - 1 - m;
        }
        case TAddress::Clamp: break;
    }
    return std::clamp(i, 0, size - 1);
}

// Fixed-point positions: 1/256 of a pixel, as the rasteriser snaps them.
int64_t Snap(float v) { return static_cast<int64_t>(std::lround(double(v) * 256.0)); }

}  // namespace

// The device's own texture type, tightly packed and zeroed at creation. SetRenderTarget and
// ColorFill recognise it by dynamic_cast, since no other texture has pixels they can write.
class TProbeDevice::ProbeTexture final : public TDeviceTexture {
public:
    ProbeTexture(int w, int h, unsigned flags)
        : TDeviceTexture(w, h, flags), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), 0u) {}
    // The pitch counts pixels, not bytes. A rectangle that leaves the texture is rejected whole,
    // before any row is copied.
    int Upload(int x, int y, int w, int h, const uint32_t* src, int pitch) override {
        if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > mWidth || y + h > mHeight || pitch < w || !src)
            return kDeviceInvalidParams;
        for (int r = 0; r < h; ++r)
            std::memcpy(&At(x, y + r), src + static_cast<size_t>(r) * static_cast<size_t>(pitch),
                        static_cast<size_t>(w) * 4);
        return kDeviceOk;
    }
    int Read(int x, int y, int w, int h, uint32_t* out, int pitch) override {
        if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > mWidth || y + h > mHeight || pitch < w || !out)
            return kDeviceInvalidParams;
        for (int r = 0; r < h; ++r)
            std::memcpy(out + static_cast<size_t>(r) * static_cast<size_t>(pitch), &At(x, y + r),
                        static_cast<size_t>(w) * 4);
        return kDeviceOk;
    }
    // Has no range check: Upload and Read validate their rectangle first, and Fill and Triangle
    // clip to the texture's size.
    uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * static_cast<size_t>(mWidth) + x]; }
    void Fill(const TRect& rect, uint32_t value) {
        const TRect r = TRect::Intersect(rect, TRect(0, 0, mWidth, mHeight));
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) At(x, y) = value;
    }

private:
    std::vector<uint32_t> pixels;
};

// A vertex in the target's window coordinates (rows as stored), with what
// is interpolated: 1/w, and colour and texture coordinates divided by w.
struct TProbeDevice::Vertex {
    float x, y;
    // 1/w and values divided by w change linearly across the screen, so Shade can mix them with
    // plain weights and divide by the mixed 1/w afterwards.
    double invW;
    double c[4];  // b, g, r, a (0..1) / w
    double u, v;  // / w
};

TProbeDevice::TProbeDevice() = default;
TProbeDevice::~TProbeDevice() = default;

TDeviceCaps TProbeDevice::GetCaps() const {
    TDeviceCaps caps;
    caps.maxTextureWidth = caps.maxTextureHeight = 4096;
    return caps;
}

// Call this after SetTexture, which clears the source. Only the pointer is kept, so the pixels
// must stay alive and in place until the last draw that samples them.
void TProbeDevice::SetTextureSource(const uint32_t* pixels, int width, int height, int pitch) {
    mSource = pixels;
    mSourceWidth = width;
    mSourceHeight = height;
    mSourcePitch = pitch;
}

void TProbeDevice::SetBlendFactors(TBlend src, TBlend dst) {
    mState.srcBlend = src;
    mState.dstBlend = dst;
}

void TProbeDevice::SetAlphaTest(bool on, int reference) {
    mState.alphaTest = on;
    mState.alphaReference = reference;
}

void TProbeDevice::SetAddressing(TAddress u, TAddress v) {
    mState.addressU = u;
    mState.addressV = v;
}

void TProbeDevice::SetTransform(TTransformKind kind, const TMat4& m) {
    TMat4& slot = kind == TTransformKind::World ? mState.world
                  : kind == TTransformKind::View ? mState.view
                                                 : mState.projection;
    // Any kind other than World and View lands in the projection slot.
    slot = m;
}

int TProbeDevice::SetViewport(const TDeviceViewport& viewport) {
    // A probe's end leaves its target before the display's viewport comes
    // back: with no target there is nothing to check it against.
    if (mTarget && !IsViewportValid(viewport, mTarget->GetWidth(), mTarget->GetHeight())) return kDeviceInvalidParams;
    mState.viewport = viewport;
    return kDeviceOk;
}

void TProbeDevice::SetTexture(TDeviceTexture* texture) {
    // A bound texture with no source makes Draw give up, so texels of the previously bound texture
    // are never sampled for the new one.
    mTextureBound = texture != nullptr;
    // The caller names the texels right after binding.
    mSource = nullptr;
}

std::unique_ptr<TDeviceTexture> TProbeDevice::CreateTexture(int width, int height, unsigned flags) {
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return nullptr;
    return std::make_unique<ProbeTexture>(width, height, flags);
}

TDeviceTexture* TProbeDevice::GetRenderTarget() const { return mTarget; }

int TProbeDevice::SetRenderTarget(TDeviceTexture* target) {
    // Textures are the display's; only this device's own can be drawn into.
    mTarget = dynamic_cast<ProbeTexture*>(target);
    // A foreign texture leaves the device without a target and the result unknown; passing null
    // merely unbinds. The target is not owned and must outlive its binding.
    if (target && !mTarget) mKnown = false;
    return kDeviceOk;
}

int TProbeDevice::Clear(unsigned flags, uint32_t color, float) {
    // Depth is not kept, so a clear without the target flag does nothing. The colour clear covers
    // just the viewport, and Fill cuts that to the target.
    if (!mTarget || !(flags & kClearTarget)) return kDeviceOk;
    const TDeviceViewport& vp = mState.viewport;
    mTarget->Fill(TRect(vp.x, vp.y, vp.x + vp.width, vp.y + vp.height), color);
    return kDeviceOk;
}

int TProbeDevice::ColorFill(TDeviceTexture* target, const TRect& rect, uint32_t value) {
    if (auto* t = dynamic_cast<ProbeTexture*>(target))
        t->Fill(rect, value);
    else if (target)
        mKnown = false;
    return kDeviceOk;
}

int TProbeDevice::DrawPrimitive(TPrimitive type, TVertexFormat format, const void* vertices, int count) {
    return Draw(type, format, vertices, count, static_cast<const uint16_t*>(nullptr), 0);
}

int TProbeDevice::DrawIndexedPrimitive(TPrimitive type, TVertexFormat format, const void* vertices, int vertexCount,
                                       const uint16_t* indices, int indexCount) {
    // Draw takes null indices to mean plain vertex order, so a missing index array has to stop
    // here or the vertices would be drawn unindexed.
    if (!indices || indexCount <= 0) return kDeviceOk;
    return Draw(type, format, vertices, vertexCount, indices, indexCount);
}

int TProbeDevice::DrawIndexedPrimitive(TPrimitive type, TVertexFormat format, const void* vertices, int vertexCount,
                                       const uint32_t* indices, int indexCount) {
    if (!indices || indexCount <= 0) return kDeviceOk;
    return Draw(type, format, vertices, vertexCount, indices, indexCount);
}

template <class Index>
int TProbeDevice::Draw(TPrimitive type, TVertexFormat format, const void* vertices, int count, const Index* idx,
                       int indexCount) {
    // An empty draw changes no pixel, so it returns before the checks below can mark the result
    // unknown.
    if (!vertices || count <= 0) return kDeviceOk;
    if (!mTarget || format == TVertexFormat::Unlit || (mTextureBound && !mSource) || mState.zEnable) {
        // Lighting, depth and texels without a copy are not followed here.
        mKnown = false;
        return kDeviceOk;
    }
    const auto* src = static_cast<const Raw32*>(vertices);
    const int n = idx ? indexCount : count;
    // Resolves the i-th corner to a vertex number, or -1 for an index past the vertices; the loops
    // below then skip that primitive. The 64-bit step keeps a large 32-bit index from turning
    // negative and passing the test.
    auto at = [&](int i) -> int {
        const int64_t k = idx ? int64_t(idx[i]) : i;
        return k < count ? int(k) : -1;
    };
    const TTargetTransform transform =
        TTargetTransform::Make(mState, mTarget->GetWidth(), mTarget->GetHeight(), false);
    const float* m = format == TVertexFormat::Transformed ? transform.screen : transform.world;
    const float halfW = float(mTarget->GetWidth()) * 0.5f, halfH = float(mTarget->GetHeight()) * 0.5f;
    auto make = [&](const Raw32& s, Vertex* out) {
        float clip[4];
        TTargetTransform::Apply(m, s.F(0), s.F(1), s.F(2), clip);
        // Scaling all four components by 1/rhw leaves x/w and y/w unchanged and alters only the w
        // used for perspective. A zero or negative rhw counts as 1.
        if (format == TVertexFormat::Transformed) {
            const float rhw = s.F(3);
            const float scale = rhw > 0.0f ? 1.0f / rhw : 1.0f;
            for (float& c : clip) c *= scale;
        }
        // Written as a negated comparison so that a NaN w fails too. Nothing is cut at the depth
        // limits: a single corner outside them makes tri drop the whole triangle and mark the
        // result unknown.
        if (!(clip[3] > 0.0f) || (mState.clipping && std::fabs(clip[2]) > clip[3])) return false;
        // Maps -1..1 to the full target, not the viewport: in a target 4 wide, x/w = 0.5 gives
        // (0.5 + 1) x 2 = 3. The y axis is not negated.
        out->x = (clip[0] / clip[3] + 1.0f) * halfW;
        out->y = (clip[1] / clip[3] + 1.0f) * halfH;
        out->invW = 1.0 / double(clip[3]);
        const uint32_t argb = s.w[4];
        for (int k = 0; k < 4; ++k) out->c[k] = double((argb >> (8 * k)) & 255) / 255.0 * out->invW;
        out->u = double(s.F(6)) * out->invW;
        out->v = double(s.F(7)) * out->invW;
        return true;
    };
    auto tri = [&](const Raw32& a, const Raw32& b, const Raw32& c) {
        Vertex va, vb, vc;
        if (!make(a, &va) || !make(b, &vb) || !make(c, &vc)) {
            mKnown = false;
            return;
        }
        Triangle(va, vb, vc);
    };
    // Lines are one-pixel-wide rectangles along them, as the OpenGL device draws them.
    auto line = [&](const Raw32& a, const Raw32& b) {
        const float ax = a.F(0), ay = a.F(1), bx = b.F(0), by = b.F(1);
        const float dx = bx - ax, dy = by - ay;
        const float len = std::sqrt(dx * dx + dy * dy);
        if (len == 0.0f) return;
        // Half a unit at right angles to the line. From (0,2) to (4,2) this is (0, 0.5), so the
        // rectangle spans y 1.5 to 2.5. The offset is applied before the transform.
        const float nx = -dy / len * 0.5f, ny = dx / len * 0.5f;
        // Each corner starts as a copy of its end of the line, so depth, colour and texture
        // coordinates carry over and only x and y are moved.
        Raw32 q[4] = {a, b, b, a};
        q[0].SetF(0, ax - nx), q[0].SetF(1, ay - ny);
        q[1].SetF(0, bx - nx), q[1].SetF(1, by - ny);
        q[2].SetF(0, bx + nx), q[2].SetF(1, by + ny);
        q[3].SetF(0, ax + nx), q[3].SetF(1, ay + ny);
        tri(q[0], q[1], q[2]);
        tri(q[0], q[2], q[3]);
    };
    switch (type) {
        case TPrimitive::PointList:
            for (int i = 0; i < n; ++i) {
                if (at(i) < 0) continue;
                // A point becomes a horizontal line of length one, which line then widens to a
                // unit square: (2,2) covers 1.5 to 2.5 both ways.
                Raw32 l = src[at(i)], r = l;
                l.SetF(0, l.F(0) - 0.5f);
                r.SetF(0, r.F(0) + 0.5f);
                line(l, r);
            }
            break;
        case TPrimitive::LineList:
        case TPrimitive::LineStrip: {
            const int step = type == TPrimitive::LineList ? 2 : 1;
            for (int i = 0; i + 1 < n; i += step)
                if (at(i) >= 0 && at(i + 1) >= 0) line(src[at(i)], src[at(i + 1)]);
            break;
        }
        case TPrimitive::TriangleList:
            for (int i = 0; i + 2 < n; i += 3)
                if (at(i) >= 0 && at(i + 1) >= 0 && at(i + 2) >= 0) tri(src[at(i)], src[at(i + 1)], src[at(i + 2)]);
            break;
        case TPrimitive::TriangleFan:
            for (int i = 1; i + 1 < n; ++i)
                if (at(0) >= 0 && at(i) >= 0 && at(i + 1) >= 0) tri(src[at(0)], src[at(i)], src[at(i + 1)]);
            break;
        case TPrimitive::TriangleStrip:
            for (int i = 0; i + 2 < n; ++i) {
                const int a = at(i), b = at(i + 1), c = at(i + 2);
                if (a < 0 || b < 0 || c < 0) continue;
                // Every second triangle of a strip winds the other way; swapping two corners gives
                // them all one orientation, so culling treats the strip as a whole.
                if (i & 1) tri(src[b], src[a], src[c]);
                else tri(src[a], src[b], src[c]);
            }
            break;
    }
    return kDeviceOk;
}

void TProbeDevice::Triangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    const int64_t ax = Snap(a.x), ay = Snap(a.y), bx = Snap(b.x), by = Snap(b.y), cx = Snap(c.x), cy = Snap(c.y);
    // Twice the signed area in snapped units; its sign is the winding. Triangles that collapse
    // when snapped are dropped here.
    const int64_t area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    if (area == 0) return;
    // Culling as the OpenGL device sets it up (rows are not flipped in
    // targets): clockwise culls the faces whose corners turn positive.
    if (mState.cull == TCull::Clockwise && area > 0) return;
    // Culling has to come before the swap below, which makes every remaining triangle positive.
    if (mState.cull == TCull::CounterClockwise && area < 0) return;
    // Corners counter-clockwise, so the inside lies left of every edge.
    const Vertex* v[3] = {&a, &b, &c};
    // Only these snapped copies are reordered. The weights further down use a, b and c in their
    // given order, so l0 still belongs to a after a swap.
    int64_t px[3] = {ax, bx, cx}, py[3] = {ay, by, cy};
    if (area < 0) {
        std::swap(v[1], v[2]);
        std::swap(px[1], px[2]);
        std::swap(py[1], py[2]);
    }
    const TDeviceViewport& vp = mState.viewport;
    const TRect bounds = TRect::Intersect(TRect(vp.x, vp.y, vp.x + vp.width, vp.y + vp.height),
                                          TRect(0, 0, mTarget->GetWidth(), mTarget->GetHeight()));
    // Barycentrics from the unsnapped positions, as attributes are set up.
    const double fx0 = a.x, fy0 = a.y, fx1 = b.x, fy1 = b.y, fx2 = c.x, fy2 = c.y;
    const double det = (fx1 - fx0) * (fy2 - fy0) - (fy1 - fy0) * (fx2 - fx0);
    // The unsnapped triangle can be flat even when the snapped one is not, and the weights divide
    // by this value.
    if (det == 0.0) return;
    for (int y = bounds.top; y < bounds.bottom; ++y)
        for (int x = bounds.left; x < bounds.right; ++x) {
            // The pixel's centre in 1/256 units: column 1 is sampled at 384, which is 1.5 pixels.
            const int64_t sx = int64_t(x) * 256 + 128, sy = int64_t(y) * 256 + 128;
            bool inside = true;
            for (int e = 0; e < 3 && inside; ++e) {
                const int64_t x0 = px[e], y0 = py[e], x1 = px[(e + 1) % 3], y1 = py[(e + 1) % 3];
                const int64_t f = (x1 - x0) * (sy - y0) - (y1 - y0) * (sx - x0);
                if (f > 0) continue;
                if (f < 0) {
                    inside = false;
                    continue;
                }
                // On the edge: left edges and edges with the inside above
                // them (in the target's rows) take the pixel.
                const int64_t nx = -(y1 - y0), ny = x1 - x0;
                // Two triangles sharing an edge run along it in opposite directions, so this test
                // holds for exactly one of them. A centre on the edge is thus drawn once, not
                // blended twice or left out.
                inside = nx > 0 || (nx == 0 && ny > 0);
            }
            if (!inside) continue;
            const double qx = x + 0.5, qy = y + 0.5;
            // Weights of b and c, with l0 the rest for a; at corner b, l1 is 1 and l2 is 0. They
            // can fall slightly outside 0..1, because coverage was decided on snapped positions.
            const double l1 = ((qx - fx0) * (fy2 - fy0) - (qy - fy0) * (fx2 - fx0)) / det;
            const double l2 = ((fx1 - fx0) * (qy - fy0) - (fy1 - fy0) * (qx - fx0)) / det;
            const double l0 = 1.0 - l1 - l2;
            bool keep = true;
            const uint32_t src = Shade(a, b, c, l0, l1, l2, &keep);
            if (!keep) continue;
            uint32_t& dst = mTarget->At(x, y);
            if (!mState.blendEnable) {
                dst = src;
                continue;
            }
            auto factor = [&](TBlend f, int channel) -> uint32_t {
                const uint32_t s = (src >> (8 * channel)) & 255, d = (dst >> (8 * channel)) & 255;
                const uint32_t sa = src >> 24, da = dst >> 24;
                switch (f) {
                    case TBlend::Zero: return 0;
                    case TBlend::One: return 255;
                    case TBlend::SrcColor: return s;
                    case TBlend::InvSrcColor: return 255 - s;
                    case TBlend::SrcAlpha: return sa;
                    case TBlend::InvSrcAlpha: return 255 - sa;
                    case TBlend::DestAlpha: return da;
                    case TBlend::InvDestAlpha: return 255 - da;
                    case TBlend::DestColor: return d;
                    case TBlend::InvDestColor: return 255 - d;
                }
                return 255;
            };
            // Built up separately because factor reads dst: storing one channel early would change
            // the destination factors of the next.
            uint32_t out = 0;
            for (int ch = 0; ch < 4; ++ch) {
                // Colour channels take their own factors; alpha the alpha of each.
                const uint32_t s = (src >> (8 * ch)) & 255, d = (dst >> (8 * ch)) & 255;
                // With SrcAlpha and InvSrcAlpha, white at alpha 128 over 255 gives 128 + 127 = 255
                // in a colour channel. Sums above 255 are capped below, so they cannot carry into
                // the neighbouring channel.
                const uint32_t sum = MulNorm(s, factor(mState.srcBlend, ch)) + MulNorm(d, factor(mState.dstBlend, ch));
                out |= std::min<uint32_t>(255, sum) << (8 * ch);
            }
            dst = out;
        }
}

void TProbeDevice::Sample(float u, float v, float out[4]) const {
    if (!mTextureBound) {
        // Without a texture every channel reads as 1, so modulating by it leaves the other
        // argument unchanged.
        out[0] = out[1] = out[2] = out[3] = 1.0f;
        return;
    }
    const int w = mSourceWidth, h = mSourceHeight;
    auto texel = [&](int x, int y) {
        x = Address(x, w, mState.addressU);
        y = Address(y, h, mState.addressV);
        return mSource[static_cast<size_t>(y) * static_cast<size_t>(mSourcePitch) + static_cast<size_t>(x)];
    };
    uint32_t result;
    if (mState.filter == TFilter::Point) {
        // Floor, not truncation, matters below zero: u = -0.1 at width 4 is -0.4, which must be
        // texel -1 and not 0 before Address wraps it.
        result = texel(static_cast<int>(std::floor(u * float(w))), static_cast<int>(std::floor(v * float(h))));
    } else {
        // Filtering with 8-bit weights and rounded steps, across and then down.
        const float s = u * float(w) - 0.5f, t = v * float(h) - 0.5f;
        // Texel centres lie at half positions, hence the 0.5 taken off above. At width 4, u =
        // 0.375 gives s = 1 and texel 1 alone; u = 0.5 gives 1.5, an even mix of texels 1 and 2.
        const float fs = std::floor(s), ft = std::floor(t);
        // Rounding can yield the full weight 256, which the steps below turn into exactly the
        // second texel.
        const int wx = static_cast<int>(std::lrint((s - fs) * 256.0f));
        const int wy = static_cast<int>(std::lrint((t - ft) * 256.0f));
        const int x0 = static_cast<int>(fs), y0 = static_cast<int>(ft);
        const uint32_t t00 = texel(x0, y0), t10 = texel(x0 + 1, y0), t01 = texel(x0, y0 + 1),
                       t11 = texel(x0 + 1, y0 + 1);
        result = 0;
        for (int k = 0; k < 4; ++k) {
            const int sh = 8 * k;
            const int a = int(t00 >> sh & 255), b = int(t10 >> sh & 255), c = int(t01 >> sh & 255),
                      d = int(t11 >> sh & 255);
            // The difference may be negative, and the shift then rounds down: from 255 to 0 at
            // weight 128 it is -32512 >> 8 = -127, giving 128.
            const int top = a + (((b - a) * wx + 128) >> 8);
            const int bottom = c + (((d - c) * wx + 128) >> 8);
            result |= uint32_t(top + (((bottom - top) * wy + 128) >> 8)) << sh;
        }
    }
    for (int k = 0; k < 4; ++k) out[k] = float((result >> (8 * k)) & 255) / 255.0f;
}

uint32_t TProbeDevice::Shade(const Vertex& a, const Vertex& b, const Vertex& c, double l0, double l1, double l2,
                             bool* keep) {
    // Perspective-correct interpolation.
    const double invW = l0 * a.invW + l1 * b.invW + l2 * c.invW;
    // Halfway between corners with w 1 and 3, the mixed 1/w is 2/3. A value of 0 at the first and
    // 1 at the second mixes to 1/6, and times 1.5 gives 0.25, not 0.5.
    const double wc = invW != 0.0 ? 1.0 / invW : 1.0;
    float d[4];
    for (int k = 0; k < 4; ++k) d[k] = float((l0 * a.c[k] + l1 * b.c[k] + l2 * c.c[k]) * wc);
    const float u = float((l0 * a.u + l1 * b.u + l2 * c.u) * wc);
    const float v = float((l0 * a.v + l1 * b.v + l2 * c.v) * wc);
    float t[4], f[4];
    Sample(u, v, t);
    for (int k = 0; k < 4; ++k) f[k] = float((mState.stage.factor >> (8 * k)) & 255) / 255.0f;
    // Channels 0..2 are blue, green, red; 3 is alpha.
    auto arg = [&](uint8_t code, int channel) {
        // The low four bits choose the source, with diffuse for anything but texture or factor.
        // The replicate flag swaps the channel for that source's alpha.
        const int base = code & 0x0F;
        const float* src = base == kArgTexture ? t : base == kArgFactor ? f : d;
        return (code & kArgAlphaReplicate) ? src[3] : src[channel];
    };
    auto op = [](TStageOp o, float x, float y, float diffuse) {
        switch (o) {
            case TStageOp::SelectArg1: return x;
            case TStageOp::SelectArg2: return y;
            case TStageOp::Modulate: return x * y;
            case TStageOp::Disable: break;
        }
        // A disabled stage passes the interpolated vertex colour through.
        return diffuse;
    };
    const TStageState& s = mState.stage;
    float out[4];
    for (int ch = 0; ch < 3; ++ch)
        out[ch] = std::clamp(op(s.colorOp, arg(s.colorArg1, ch), arg(s.colorArg2, ch), d[ch]), 0.0f, 1.0f);
    // Always takes the source's alpha, so the replicate flag makes no difference here.
    const auto alphaArg = [&](uint8_t code) {
        const int base = code & 0x0F;
        return base == kArgTexture ? t[3] : base == kArgFactor ? f[3] : d[3];
    };
    out[3] = std::clamp(op(s.alphaOp, alphaArg(s.alphaArg1), alphaArg(s.alphaArg2), d[3]), 0.0f, 1.0f);
    // Compares the alpha as it would be stored, and passes on equality: 0.5 rounds to 128, which
    // passes a reference of 128 and fails 129. A rejected pixel leaves the target untouched.
    if (mState.alphaTest && std::floor(out[3] * 255.0f + 0.5f) < float(mState.alphaReference)) {
        *keep = false;
        return 0;
    }
    uint32_t result = 0;
    for (int ch = 0; ch < 4; ++ch) result |= ToByte(out[ch]) << (8 * ch);
    return result;
}
