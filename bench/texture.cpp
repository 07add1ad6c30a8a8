// The framework's texture manager on memory textures: a 256 x 256 glow (blur
// 8, quality 3), the box blur alone on the glow's 304 x 304 alpha picture,
// and a colour matrix over 1024 x 1024; then Pillow (Debian's python3-pil)
// on the same alpha picture with the same radius and passes, and on a
// colour-matrix conversion of the same size, compute only.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/TMath.h"
#include "game/core/drawing/ColorMatrix.h"
#include "game/core/drawing/TextureManager.h"
#include "graphics/TTexture.h"

using QVR::Core::ColorMatrix;
using QVR::Core::Texture::TextureManager;
namespace tex = QVR::Core::Texture;

namespace {

// The margin is 8 * 3 = 24 texels on each side, so the glow side is 256 + 48 = 304. The benchmark
// names spell out 256 and 304, so they must change along with these values.
constexpr int kSide = 256, kBlur = 8, kQuality = 3, kMargin = kBlur * kQuality, kGlowSide = kSide + 2 * kMargin;
constexpr int kRecolourSide = 1024;

// Calls argb once per texel, row by row, for a value laid out as 0xAARRGGBB. Returns null when the
// texture cannot be created or locked.
std::shared_ptr<TTexture> Picture(int w, int h, uint32_t (*argb)(int, int)) {
    auto t = TTexture::CreateRenderTarget(w, h, true);
    uint32_t* px = nullptr;
    int pitch = 0;
    // The pitch counts 32-bit texels, not bytes, because it indexes a uint32_t pointer below.
    if (!t || !t->Lock(&px, &pitch)) return nullptr;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[size_t(y) * pitch + x] = argb(x, y);
    t->Unlock();
    return t;
}

// A soft-edged ring with a solid core: a typical highlight shape.
uint32_t Shape(int x, int y) {
    // The half texel measures from texel centres, which keeps the shape symmetric about the middle
    // of an even-sided picture.
    const double d = std::hypot(x + 0.5 - kSide / 2.0, y + 0.5 - kSide / 2.0);
    // Full strength for d between 60 and 100, then a linear fall to 0 at 52 and 108. At d = 104
    // the value is (28 - 24) / 8 = 0.5, which becomes alpha 128.
    const double ring = std::fabs(d - 80) < 20 ? 1.0 : std::fabs(d - 80) < 28 ? (28 - std::fabs(d - 80)) / 8 : 0.0;
    const double core = d < 30 ? 1.0 : 0.0;
    return uint32_t(std::lround(std::max(ring, core) * 255)) << 24 | 0x336699u;
}

// The glow's picture before its blur: the shape's alpha inside the margin.
uint32_t GlowInput(int x, int y) {
    // Texel (24, 24) here is the shape's (0, 0). Outside the shape alpha is 0, while the colour
    // stays white everywhere.
    const int sx = x - kMargin, sy = y - kMargin;
    const bool inside = sx >= 0 && sx < kSide && sy >= 0 && sy < kSide;
    return (inside ? Shape(sx, sy) & 0xFF000000u : 0u) | 0xFFFFFFu;
}

// Opaque, with channels that repeat every 256 texels: (300, 5) gives red 44, green 5 and blue 41.
uint32_t Colourful(int x, int y) { return 0xFF000000u | uint32_t(x & 255) << 16 | uint32_t(y & 255) << 8 | uint32_t((x ^ y) & 255); }

void BM_Glow256(benchmark::State& state) {
    auto source = Picture(kSide, kSide, Shape);
    for (auto _ : state) {
        // The handle is dropped at the end of each pass, so that release is part of the measured
        // time.
        auto glow = TextureManager::Instance().CreateGlowTexture(source.get(), TRect(0, 0, kSide, kSide), kBlur,
                                                                 TVec4(1, 0.9f, 0.2f, 1), 1.5f, kQuality);
        benchmark::DoNotOptimize(glow.get());
    }
}
BENCHMARK(BM_Glow256)->Unit(benchmark::kMicrosecond);

void BM_BoxBlur304(benchmark::State& state) {
    // The time does not depend on the values, so one picture is blurred over and over.
    auto picture = Picture(kGlowSide, kGlowSide, GlowInput);
    for (auto _ : state)
        TextureManager::Instance().BlurChannels(picture.get(), TRect(0, 0, kGlowSide, kGlowSide), kBlur, kQuality,
                                                tex::kAlpha);
}
BENCHMARK(BM_BoxBlur304)->Unit(benchmark::kMicrosecond);

ColorMatrix RecolourMatrix() {
    ColorMatrix m;
    m.Saturate(0.5f);
    return m;
}

void BM_Recolour1024(benchmark::State& state) {
    auto picture = Picture(kRecolourSide, kRecolourSide, Colourful);
    const ColorMatrix m = RecolourMatrix();
    for (auto _ : state)
        TextureManager::Instance().ApplyColorMatrix(picture.get(), TRect(0, 0, kRecolourSide, kRecolourSide), m);
}
BENCHMARK(BM_Recolour1024)->Unit(benchmark::kMicrosecond);

// Pillow's figures, measured by its own script; 0 when it cannot run.
struct PillowTimes {
    // Both are in microseconds. The benchmarks below take 0 as "no figure" and skip.
    double blurUs = 0, convertUs = 0;
};

// The static local runs the script once, on the first call, and both Pillow benchmarks read the
// same result.
const PillowTimes& Pillow() {
    static const PillowTimes times = [] {
        PillowTimes t;
        // A writable array, because mkdtemp replaces the X characters in place.
        char folder[] = "/tmp/qvr_bench_texture_XXXXXX";
        if (!mkdtemp(folder)) return t;
        const std::string alphaPath = std::string(folder) + "/alpha.raw", rgbPath = std::string(folder) + "/rgb.raw";
        std::vector<uint8_t> alpha, rgb;
        for (int y = 0; y < kGlowSide; ++y)
            for (int x = 0; x < kGlowSide; ++x) alpha.push_back(uint8_t(GlowInput(x, y) >> 24));
        for (int y = 0; y < kRecolourSide; ++y)
            for (int x = 0; x < kRecolourSide; ++x) {
                const uint32_t p = Colourful(x, y);
                // Three bytes per texel, red first and alpha dropped, so the file holds 1024 *
                // 1024 * 3 bytes.
                rgb.insert(rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
            }
        auto write = [](const std::string& path, const std::vector<uint8_t>& bytes) {
            FILE* f = std::fopen(path.c_str(), "wb");
            if (!f) return false;
            const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
            // fclose comes first so that the file is closed even after a short write; its result
            // counts too, since buffered bytes may only fail when flushed.
            return std::fclose(f) == 0 && ok;
        };
        if (write(alphaPath, alpha) && write(rgbPath, rgb)) {
            // Debian's interpreter: python3-pil installs for it.
            const std::string cmd = "/usr/bin/python3 '" + std::string(QVR_TEXTURE_PILLOW) + "' '" + alphaPath + "' " +
                                    std::to_string(kGlowSide) + " " + std::to_string(kGlowSide) + " " +
                                    std::to_string(kBlur) + " " + std::to_string(kQuality) + " '" + rgbPath + "' " +
                                    std::to_string(kRecolourSide) + " 200 2>/dev/null";
            // The command's error output is discarded, so a failed script shows up only as missing
            // numbers.
            if (FILE* p = popen(cmd.c_str(), "r")) {
                // The blur time is read first. If either number is missing, both go back to 0, so
                // a half-read pair is never used.
                if (std::fscanf(p, "%lf %lf", &t.blurUs, &t.convertUs) != 2) t = PillowTimes();
                pclose(p);
            }
        }
        // rmdir removes only an empty folder, so both files go first, whether or not the script
        // ran.
        std::remove(alphaPath.c_str());
        std::remove(rgbPath.c_str());
        rmdir(folder);
        return t;
    }();
    return times;
}

void BM_PillowBoxBlur304(benchmark::State& state) {
    for (auto _ : state) {
        if (Pillow().blurUs <= 0) {
            state.SkipWithError("python3-pil is not installed");
            return;
        }
        // The library expects seconds: 2500 microseconds are passed as 0.0025.
        state.SetIterationTime(Pillow().blurUs / 1e6);
    }
}
// Manual time reports the script's own figure instead of the time spent waiting for it. One
// iteration is enough, as the figure is fixed.
BENCHMARK(BM_PillowBoxBlur304)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

void BM_PillowConvertMatrix1024(benchmark::State& state) {
    for (auto _ : state) {
        if (Pillow().convertUs <= 0) {
            state.SkipWithError("python3-pil is not installed");
            return;
        }
        // Usually read from the result that the blur benchmark already fetched; if this one runs
        // alone, the script runs here, outside the reported time.
        state.SetIterationTime(Pillow().convertUs / 1e6);
    }
}
BENCHMARK(BM_PillowConvertMatrix1024)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
