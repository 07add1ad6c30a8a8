#pragma once
// The demo picture tools' canvas: straight-alpha pictures painted with
// signed-distance shapes, written as PNG files. Shared so that every tool
// paints and encodes the same way (the demo assets stay byte for byte).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "graphics/CodecStream.h"
#include "graphics/ImageCodecs.h"

namespace paint {

namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

inline Rgba Hex(uint32_t rgb, float a = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

inline Rgba Shade(const Rgba& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

inline float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// A straight-alpha picture painted with signed-distance shapes (negative
// inside), edges softened over a pixel.
struct Canvas {
    int width, height;
    std::vector<Rgba> px;
    Canvas(int w, int h) : width(w), height(h), px(static_cast<size_t>(w) * h) {}

    void Blend(int x, int y, const Rgba& c, float coverage) {
        const float a = c.a * coverage;
        if (a <= 0) return;
        Rgba& d = px[static_cast<size_t>(y) * width + x];
        const float out = a + d.a * (1 - a);
        d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
        d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
        d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
        d.a = out;
    }
    void Shape(const std::function<float(float, float)>& dist, const std::function<Rgba(float, float)>& colour) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const float fx = x + 0.5f, fy = y + 0.5f;
                const float cover = Clamp01(0.5f - dist(fx, fy));
                if (cover > 0) Blend(x, y, colour(fx, fy), cover);
            }
    }
    void Shape(const std::function<float(float, float)>& dist, const Rgba& colour) {
        Shape(dist, [colour](float, float) { return colour; });
    }
    std::vector<uint32_t> Pixels() const {
        std::vector<uint32_t> out(px.size());
        for (size_t i = 0; i < px.size(); ++i) {
            auto q = [](float v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * 255.0f)); };
            out[i] = (q(px[i].a) << 24) | (q(px[i].r) << 16) | (q(px[i].g) << 8) | q(px[i].b);
        }
        return out;
    }
};

inline float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
inline float Box(float x, float y, float left, float top, float right, float bottom, float radius = 0) {
    const float cx = (left + right) / 2, cy = (top + bottom) / 2;
    const float qx = std::fabs(x - cx) - ((right - left) / 2 - radius);
    const float qy = std::fabs(y - cy) - ((bottom - top) / 2 - radius);
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}
inline Bytes Png(const Canvas& c) {
    const std::vector<uint32_t> pixels = c.Pixels();
    MemoryWriteStream out;
    return EncodePng(out, c.width, c.height, c.width * 4, pixels.data()) ? out.Bytes() : Bytes();
}

// Opaque pictures the size of the screen (minigame backgrounds) go out as
// JPEG: a tenth of the PNG's size.
inline Bytes Jpeg(const Canvas& c, float quality = 0.9f) {
    const std::vector<uint32_t> pixels = c.Pixels();
    MemoryWriteStream out;
    return EncodeJpeg(out, quality, c.width, c.height, c.width * 4, pixels.data()) ? out.Bytes() : Bytes();
}

// Smooth value noise in [0, 1), the same for the same arguments: for grain
// and clouds that tools paint the same way each time.
inline float Noise(float x, float y) {
    auto hash = [](int ix, int iy) {
        uint32_t h = static_cast<uint32_t>(ix) * 374761393u + static_cast<uint32_t>(iy) * 668265263u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return ((h ^ (h >> 16)) & 0xFFFF) / 65536.0f;
    };
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const float a = hash(ix, iy), b = hash(ix + 1, iy), c = hash(ix, iy + 1), d = hash(ix + 1, iy + 1);
    return a + (b - a) * tx + (c - a) * ty + (a - b - c + d) * tx * ty;
}

// A colour between two, t in [0, 1].
inline Rgba Mix(const Rgba& a, const Rgba& b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

inline bool Save(const fs::path& path, const Bytes& bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    if (ok) std::printf("wrote %s (%zu bytes)\n", path.c_str(), bytes.size());
    return ok;
}

}  // namespace paint
