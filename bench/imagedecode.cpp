// Loading a 1024 x 1024 picture through TTexture and through the engine's
// codecs, against the bare library decode of the same bytes.
// Goal: TTexture / bare <= 1.2.

#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>
// jpeglib.h needs size_t and FILE first.
#include <jpeglib.h>

#include "fs/FileIndex.h"
#include "graphics/CodecStream.h"
#include "graphics/ImageCodecs.h"
#include "graphics/TTexture.h"

namespace {

// Builds one synthetic picture, encodes it as PNG and as JPEG, and times decoding those bytes
// through texture loading, through the engine's decoders and through libpng or libjpeg directly.
// The picture and both files are function statics, made on first use and shared by the benchmarks.
// Each benchmark fetches its file before its loop, which keeps encoding out of the measured time;
// the texture benchmarks also register the bytes by name first.
constexpr int kSide = 1024;

// A photo-like picture: smooth colour with some texture, opaque.
const std::vector<uint32_t>& Picture() {
    static const std::vector<uint32_t> px = [] {
        std::vector<uint32_t> v(static_cast<size_t>(kSide) * kSide);
        uint32_t seed = 7;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                seed = seed * 1103515245u + 12345u;
                // Bits 28 to 30 give noise from 0 to 7; the low bits of such a generator repeat
                // after short periods. The first seed is 3429651764, whose top four bits are 12,
                // so the first noise is 4.
                int noise = static_cast<int>((seed >> 28) & 7);
                int r = static_cast<int>(128 + 100 * std::sin(x / 90.0)) + noise;
                // At the far corner this is 2046 / 8 = 255 plus noise, up to 262; the mask below
                // wraps that to 6, which keeps it out of the red byte.
                int g = (x + y) / 8 + noise;
                int b = static_cast<int>(128 + 100 * std::cos(y / 60.0));
                // On a little-endian machine this lies in memory as B, G, R, A, the order the bare
                // decoders ask for. The first pixel (132, 4, 228) becomes 0xFF8404E4.
                v[static_cast<size_t>(y) * kSide + x] = 0xFF000000u | (uint32_t(r & 0xFF) << 16) |
                                                        (uint32_t(g & 0xFF) << 8) | uint32_t(b & 0xFF);
            }
        return v;
    }();
    return px;
}

const std::vector<uint8_t>& PngFile() {
    static const std::vector<uint8_t> bytes = [] {
        MemoryWriteStream out;
        EncodePng(out, kSide, kSide, kSide * 4, Picture().data());
        return out.Bytes();
    }();
    return bytes;
}

const std::vector<uint8_t>& JpegFile() {
    static const std::vector<uint8_t> bytes = [] {
        MemoryWriteStream out;
        EncodeJpeg(out, 0.9f, kSide, kSide, kSide * 4, Picture().data());
        return out.Bytes();
    }();
    return bytes;
}

// Without an asset manager nothing is cached: every Get loads the file.
void TexturePng(benchmark::State& state) {
    const auto& file = PngFile();
    RegisterMemoryFile("bench/pic.png", file.data(), static_cast<unsigned>(file.size()));
    for (auto _ : state) {
        auto texture = TTexture::Get("bench/pic.png");
        if (!texture) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(texture.get());
    }
    RegisterMemoryFile("bench/pic.png", nullptr, 0);
}
BENCHMARK(TexturePng)->Unit(benchmark::kMillisecond);

void TextureJpeg(benchmark::State& state) {
    const auto& file = JpegFile();
    RegisterMemoryFile("bench/pic.jpg", file.data(), static_cast<unsigned>(file.size()));
    for (auto _ : state) {
        auto texture = TTexture::Get("bench/pic.jpg");
        if (!texture) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(texture.get());
    }
    RegisterMemoryFile("bench/pic.jpg", nullptr, 0);
}
BENCHMARK(TextureJpeg)->Unit(benchmark::kMillisecond);

void EnginePng(benchmark::State& state) {
    const auto& file = PngFile();
    for (auto _ : state) {
        // A new stream for each pass, so that each decode starts at the first byte.
        MemoryReadStream in(file.data(), file.size());
        TDecodedImage img;
        if (!DecodePng(in, img)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(img.pixels.get());
    }
}
BENCHMARK(EnginePng)->Unit(benchmark::kMillisecond);

void BarePng(benchmark::State& state) {
    const auto& file = PngFile();
    std::vector<uint8_t> out(static_cast<size_t>(kSide) * kSide * 4);
    for (auto _ : state) {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, file.data(), file.size());
        // Set after the begin call, which fills in the file's own format; the finish call then
        // converts to this one. Its row stride of 0 means tightly packed rows.
        image.format = PNG_FORMAT_BGRA;
        if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BarePng)->Unit(benchmark::kMillisecond);

void EngineJpeg(benchmark::State& state) {
    const auto& file = JpegFile();
    for (auto _ : state) {
        MemoryReadStream in(file.data(), file.size());
        TDecodedImage img;
        if (!DecodeJpeg(in, img)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(img.pixels.get());
    }
}
BENCHMARK(EngineJpeg)->Unit(benchmark::kMillisecond);

void BareJpeg(benchmark::State& state) {
    const auto& file = JpegFile();
    std::vector<uint8_t> out(static_cast<size_t>(kSide) * kSide * 4);
    for (auto _ : state) {
        jpeg_decompress_struct d;
        jpeg_error_mgr err;
        // Must be in place before the create call, which may already report errors through it. The
        // standard manager ends the process on a fatal error.
        d.err = jpeg_std_error(&err);
        jpeg_create_decompress(&d);
        jpeg_mem_src(&d, file.data(), file.size());
        jpeg_read_header(&d, TRUE);
        // Reading the header picks a default output colour space, so this goes after it and before
        // decompression starts.
        d.out_color_space = JCS_EXT_BGRA;
        jpeg_start_decompress(&d);
        while (d.output_scanline < d.output_height) {
            // output_scanline moves on with each row read: row 2 lands at byte 2 * 1024 * 4 =
            // 8192.
            JSAMPROW row = out.data() + static_cast<size_t>(d.output_scanline) * kSide * 4;
            jpeg_read_scanlines(&d, &row, 1);
        }
        jpeg_finish_decompress(&d);
        jpeg_destroy_decompress(&d);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BareJpeg)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
