/*
 * Builds small PNG, JPEG and JPEG 2000 files in memory, runs the engine's decoders and encoders
 * over them, and compares pixels, buffer shape, flags and log lines with expected values. Expected
 * pictures are kept tightly packed as R,G,B,A, while the codecs work in B,G,R,A inside a buffer
 * padded to powers of two, so the comparison helpers translate between the two layouts. The first
 * tests feed streams directly; the last two go through virtual file names and therefore set up
 * process-wide state (folders, registered memory files) that they undo at the end. The captured
 * log is shared as well, so a test clears it before the decode whose lines it counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include <openjpeg.h>
#include <zlib.h>

#if defined(__SANITIZE_ADDRESS__)
// The memory checker's allocation hooks (its own header ships with clang
// only).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

#include "base/TString.h"
#include "fs/FileIndex.h"
#include "graphics/CodecStream.h"
#include "graphics/ImageCodecs.h"
#include "support/ImageTestUtil.h"
#include "support/LogCapture.h"
#include "support/VfsFixture.h"

using imgtest::Bytes;

namespace {

using Decoder = bool (*)(CodecStream&, TDecodedImage&);

// A PNG of a signature, a header chunk for w x h grey pixels, an empty data
// chunk and the end chunk: nothing to decode.
Bytes PngHeaderOnly(uint32_t w, uint32_t h) {
    Bytes out = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
    auto chunk = [&out](const char* type, const Bytes& body) {
        const uint32_t n = static_cast<uint32_t>(body.size());
        for (int b = 0; b < 4; ++b) out.push_back(uint8_t(n >> (24 - 8 * b)));
        // The checksum covers the type and the body but not the length, so the start is noted
        // after the four length bytes are out.
        const size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), body.begin(), body.end());
        const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
        for (int b = 0; b < 4; ++b) out.push_back(uint8_t(crc >> (24 - 8 * b)));
    };
    Bytes header;
    for (uint32_t v : {w, h})
        for (int b = 0; b < 4; ++b) header.push_back(uint8_t(v >> (24 - 8 * b)));
    // Eight bits per sample, colour type 0 (grey), then default compression and filter and no
    // interlacing.
    header.insert(header.end(), {8, 0, 0, 0, 0});
    chunk("IHDR", header);
    chunk("IDAT", {});
    chunk("IEND", {});
    return out;
}

// The largest block allocated while `run` runs, where the memory checker
// can tell (kNotWatched elsewhere).
constexpr size_t kNotWatched = static_cast<size_t>(-1);
#if defined(__SANITIZE_ADDRESS__)
// Holds the maximum, not the sum: blocks of 1 MiB and 4 MiB give 4 MiB.
size_t gLargestBlock = 0;
// The hook sees every allocation in the process, so this flag limits the measurement to the span
// of one run.
bool gWatching = false;
void OnMalloc(const volatile void*, size_t size) {
    if (gWatching && size > gLargestBlock) gLargestBlock = size;
}
// The install call takes a pair of hooks; releases don't matter for a maximum, so this one does
// nothing.
void OnFree(const volatile void*) {}
#endif
bool WatchAllocations(const std::function<bool()>& run, size_t* largest) {
#if defined(__SANITIZE_ADDRESS__)
    // A static local installs the hooks on the first call and not again, however many cases are
    // measured. Zero from the install call means failure; watching then stays off and the caller
    // gets kNotWatched instead of a misleading 0.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    gLargestBlock = 0;
    gWatching = installed;
    const bool result = run();
    // Switched off before the result is handed back, so the test's own later allocations don't
    // count.
    gWatching = false;
    *largest = installed ? gLargestBlock : kNotWatched;
    return result;
#else
    *largest = kNotWatched;
    return run();
#endif
}

// A match anywhere within a single line is enough; text split over two lines isn't found.
bool CapturedLogContains(const std::string& text) {
    for (const std::string& line : CapturedLog())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// The codecs are overloaded on stream and on file name; passing one as a Decoder picks the stream
// form.
bool Decode(Decoder decode, const Bytes& file, TDecodedImage& img) {
    MemoryReadStream in(file.data(), file.size());
    return decode(in, img);
}

// Expected picture as R,G,B,A per pixel, row by row.
struct Rgba {
    int width, height;
    // Rows follow each other without a gap, unlike TDecodedImage, whose rows are pitch pixels
    // apart.
    Bytes px;
    // No bounds check. In a 5-wide picture, pixel (2, 1) starts at byte (1 * 5 + 2) * 4 = 28.
    const uint8_t* At(int x, int y) const { return px.data() + (y * width + x) * 4; }
};

// The picture must sit in the top-left corner in B,G,R,A order.
void ExpectPicture(const TDecodedImage& img, const Rgba& want, int tolerance = 0) {
    // A failing ASSERT returns from this helper but not from the test that called it, so the
    // caller goes on to its next check.
    ASSERT_EQ(img.width, want.width);
    ASSERT_EQ(img.height, want.height);
    bool allOpaque = true;
    // Starts at 3 and steps by 4 to visit the alpha bytes alone; one value below 255 makes the
    // picture not opaque.
    for (size_t i = 3; i < want.px.size(); i += 4) allOpaque = allOpaque && want.px[i] == 255;
    // The flag is derived from exact alpha values, so it's compared only when the pixels must
    // match exactly.
    if (tolerance == 0) {
        EXPECT_EQ(img.opaque, allOpaque) << "opaque flag";
    }
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x) {
            const uint8_t* got = img.At(x, y);
            const uint8_t* w = want.At(x, y);
            // Maps the R,G,B,A index of the expected pixel to its place in B,G,R,A: k = 0 (red)
            // reads got[2], k = 2 (blue) reads got[0], while green and alpha stay put.
            const int order[4] = {2, 1, 0, 3};
            for (int k = 0; k < 4; ++k)
                ASSERT_LE(std::abs(int(got[order[k]]) - int(w[k])), tolerance)
                    << "pixel " << x << "," << y << " channel " << k;
        }
}

void ExpectZeroPadding(const TDecodedImage& img) {
    // A 100 x 60 picture must have pitch 128 and 64 rows, which leaves 28 columns on the right and
    // 4 rows below to be checked. The sides are rounded up separately, so the buffer need not be
    // square.
    ASSERT_EQ(img.pitch, PowerOfTwoAtLeast(img.width));
    ASSERT_EQ(img.rows, PowerOfTwoAtLeast(img.height));
    for (int y = 0; y < img.rows; ++y)
        for (int x = 0; x < img.pitch; ++x)
            if (x >= img.width || y >= img.height) {
                // Copying the four bytes into one integer avoids alignment trouble, and comparing
                // with zero doesn't depend on byte order. Alpha must be zero here too.
                uint32_t v;
                std::memcpy(&v, img.At(x, y), 4);
                ASSERT_EQ(v, 0u) << "padding at " << x << "," << y;
            }
}

// Each colour channel follows its own formula, so swapped channels or shifted rows show up as
// differences. Values wrap at 256: x = 37, y = 0 gives red 259, stored as 3. With alpha, row 0 and
// column 0 are fully transparent but may still carry colour, which an exact comparison requires
// the codecs to keep.
Rgba Gradient(int w, int h, bool alpha) {
    Rgba r{w, h, Bytes(static_cast<size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = r.px.data() + (y * w + x) * 4;
            p[0] = uint8_t(x * 7 + y);
            p[1] = uint8_t(y * 11);
            p[2] = uint8_t(255 - x * 3);
            p[3] = alpha ? uint8_t((x * y * 5) & 0xFF) : 255;
        }
    return r;
}

// The colour types are PNG's own numbers: 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGBA.
// Samples are passed already packed for the bit depth; palette, transparency and gamma keep their
// defaults until the caller sets them.
imgtest::PngSpec Spec(int w, int h, int colorType, int bitDepth, Bytes samples, bool interlaced = false) {
    imgtest::PngSpec s;
    s.width = w;
    s.height = h;
    s.colorType = colorType;
    s.bitDepth = bitDepth;
    s.samples = std::move(samples);
    s.interlaced = interlaced;
    return s;
}

// Keeps the first channels of each pixel: 3 drops alpha, 4 copies the picture unchanged.
Bytes Channels(const Rgba& r, int channels) {
    Bytes out;
    for (size_t i = 0; i < r.px.size(); i += 4) out.insert(out.end(), r.px.begin() + i, r.px.begin() + i + channels);
    return out;
}

// Replaces bytes one at a time in the first `span` bytes and decodes each
// variant: whatever the outcome, nothing may crash or read out of bounds.
void SurviveMutations(Decoder decode, const Bytes& file, size_t span) {
    span = std::min(span, file.size());
    for (size_t i = 0; i < span; ++i)
        for (int v : {0x00, 0xFF, file[i] ^ 0x55}) {
            Bytes bad = file;
            bad[i] = static_cast<uint8_t>(v);
            TDecodedImage img;
            // A damaged file may still decode; what counts is that the outcome is consistent, with
            // a buffer large enough for the picture on success and no buffer on failure.
            if (Decode(decode, bad, img)) {
                ASSERT_NE(img.pixels, nullptr);
                ASSERT_GE(img.size, std::max(img.width, img.height));
                ASSERT_GE(img.pitch, img.width);
                ASSERT_GE(img.rows, img.height);
            } else {
                ASSERT_EQ(img.pixels, nullptr) << "failed decode kept a buffer";
            }
        }
    // Tries shortened copies as well, starting with the empty file. The step is a fortieth of the
    // size but at least one byte: 400 bytes are cut every 10, while a file under 80 bytes is cut
    // at every length.
    for (size_t cut = 0; cut < file.size(); cut += std::max<size_t>(1, file.size() / 40)) {
        Bytes part(file.begin(), file.begin() + cut);
        TDecodedImage img;
        // The result is ignored because a shortened file may legitimately decode, as cut JPEGs do.
        Decode(decode, part, img);
    }
}

TEST(ImageCodecs, PowerOfTwoSizes) {
    // Zero gives 1, so even an empty side has a usable size. Exact powers stay as they are, and
    // one past a power doubles: 1025 gives 2048.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {100, 128}, {1024, 1024}, {1025, 2048}};
    for (auto [n, want] : cases) EXPECT_EQ(PowerOfTwoAtLeast(n), want) << n;
}

// ---- PNG ----

struct PngCase {
    const char* name;
    imgtest::PngSpec spec;
    Rgba want;
    // Separate from the opaque flag, which ExpectPicture derives from the pixels: a key colour
    // yields transparent pixels while this stays false.
    bool hasAlpha;
    // The longer padded side of the buffer, not of the picture: 5 x 3 pads to 8 x 4 and gives 8.
    int size;
};

std::vector<PngCase> PngCases() {
    std::vector<PngCase> cases;
    {  // RGBA, 8 bits
        Rgba g = Gradient(5, 3, true);
        imgtest::PngSpec s = Spec(5, 3, 6, 8, Channels(g, 4));
        cases.push_back({"rgba8", s, g, true, 8});
    }
    {  // RGB without transparency: opaque, no alpha reported; 100x60 -> 128
        Rgba g = Gradient(100, 60, false);
        imgtest::PngSpec s = Spec(100, 60, 2, 8, Channels(g, 3));
        cases.push_back({"rgb8", s, g, false, 128});
    }
    {  // RGB with a key colour: the key turns transparent, yet no alpha reported
        Rgba want{2, 1, {10, 20, 30, 0, 40, 50, 60, 255}};
        imgtest::PngSpec s = Spec(2, 1, 2, 8, {10, 20, 30, 40, 50, 60});
        // The key is stored as three 16-bit values, high byte first, so these six bytes mean 10,
        // 20, 30 and match the first pixel.
        s.trns = {0, 10, 0, 20, 0, 30};
        cases.push_back({"rgb8 key", s, want, false, 2});
    }
    {  // 4-bit palette with transparency
        Rgba want{3, 1, {255, 0, 0, 128, 0, 255, 0, 255, 0, 0, 255, 0}};
        // Two indices per byte, high half first: 1, 2, 3 and an unused last half.
        imgtest::PngSpec s = Spec(3, 1, 3, 4, {0x12, 0x30});
        // Entry 0 and its alpha of 7 aren't used by any pixel, so a decoder that is off by one
        // entry gives visibly wrong colours.
        s.palette = {9, 9, 9, 255, 0, 0, 0, 255, 0, 0, 0, 255};
        s.trns = {7, 128, 255, 0};
        cases.push_back({"palette4 trns", s, want, true, 4});
    }
    {  // 8-bit palette without transparency
        Rgba want{2, 1, {1, 2, 3, 255, 4, 5, 6, 255}};
        // The indices run backwards, so the second palette entry must come out first.
        imgtest::PngSpec s = Spec(2, 1, 3, 8, {1, 0});
        s.palette = {4, 5, 6, 1, 2, 3};
        cases.push_back({"palette8", s, want, false, 2});
    }
    {  // grey with alpha
        Rgba want{2, 2, {0, 0, 0, 0, 77, 77, 77, 200, 128, 128, 128, 1, 255, 255, 255, 255}};
        imgtest::PngSpec s = Spec(2, 2, 4, 8, {0, 0, 77, 200, 128, 1, 255, 255});
        cases.push_back({"grey alpha", s, want, true, 2});
    }
    {  // 16-bit RGBA keeps the high bytes
        Rgba want{2, 1, {0x12, 0x56, 0x9A, 0xDE, 0xFF, 0x00, 0x80, 0x01}};
        // Some values tell cutting from rounding: 0x00FF must give 0x00 and 0x0199 must give 0x01,
        // where scaling to the nearest byte would give 1 and 2.
        imgtest::PngSpec s = Spec(2, 1, 6, 16, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0xFF, 0xFF, 0x00, 0xFF, 0x80, 0x00, 0x01, 0x99});
        cases.push_back({"rgba16", s, want, true, 2});
    }
    {  // 1-bit grey expands to 0 and 255
        Rgba want{9, 1, {}};
        for (int x = 0; x < 9; ++x) {
            uint8_t v = (x % 3 == 0) ? 255 : 0;
            want.px.insert(want.px.end(), {v, v, v, 255});
        }
        // 0x92 is 10010010 in binary, which sets pixels 0, 3 and 6. The ninth pixel is the top bit
        // of the second byte, so the row also crosses a byte boundary.
        imgtest::PngSpec s = Spec(9, 1, 0, 1, {0x92, 0x00});
        cases.push_back({"grey1", s, want, false, 16});
    }
    {  // interlaced
        Rgba g = Gradient(13, 11, true);
        // 13 x 11 isn't a multiple of the 8 x 8 interlace pattern, so some passes end in partial
        // blocks.
        imgtest::PngSpec s = Spec(13, 11, 6, 8, Channels(g, 4), true);
        cases.push_back({"interlaced", s, g, true, 16});
    }
    {  // a single pixel gives a buffer of one
        Rgba want{1, 1, {42, 42, 42, 255}};
        imgtest::PngSpec s = Spec(1, 1, 0, 8, {42});
        cases.push_back({"1x1", s, want, false, 1});
    }
    return cases;
}

TEST(PngDecode, VariantsGiveExactBgraWithZeroPadding) {
    for (const PngCase& c : PngCases()) {
        SCOPED_TRACE(c.name);
        Bytes file = imgtest::MakePng(c.spec);
        // Tells a failure to build the test file apart from a failure to decode it.
        ASSERT_FALSE(file.empty());
        TDecodedImage img;
        ASSERT_TRUE(Decode(DecodePng, file, img));
        EXPECT_EQ(img.size, c.size);
        EXPECT_EQ(img.hasAlpha, c.hasAlpha);
        ExpectPicture(img, c.want);
        ExpectZeroPadding(img);
    }
}

TEST(PngDecode, GammaChunkIsCorrectedForTheScreen) {
    // A linear file (gamma 1.0) is brightened for a 2.2 screen: 255 * (128 / 255)^(1 / 2.2) is
    // about 186. A file already at 1 / 2.2 cancels out and stays at 128.
    const std::pair<double, int> cases[] = {{1.0, 186}, {1.0 / 2.2, 128}};
    for (auto [gamma, want] : cases) {
        imgtest::PngSpec s = Spec(1, 1, 0, 8, {128});
        s.gamma = gamma;
        TDecodedImage img;
        ASSERT_TRUE(Decode(DecodePng, imgtest::MakePng(s), img));
        // One step of tolerance covers rounding of the gamma value and of the corrected sample.
        EXPECT_NEAR(img.At(0, 0)[0], want, 1) << gamma;
    }
}

TEST(PngDecode, BadFilesFailWithoutABuffer) {
    Bytes good = imgtest::MakePng(Spec(4, 4, 6, 8, Gradient(4, 4, true).px));
    // Header claims 900000 x 900000: libpng allows it, the size cap must not.
    Bytes lying = good;
    const uint32_t side = 900000;
    // Width and height sit at bytes 16 and 20, after the 8-byte signature and the header chunk's
    // 4-byte length and 4-byte type.
    for (int k = 0; k < 2; ++k)
        for (int b = 0; b < 4; ++b) lying[16 + k * 4 + b] = uint8_t(side >> (24 - 8 * b));
    // The checksum spans 17 bytes, 4 of type and 13 of header, and is stored right behind them at
    // 29. Without redoing it the file would be refused for its checksum and the size cap would go
    // untested.
    uLong crc = crc32(0, lying.data() + 12, 17);
    for (int b = 0; b < 4; ++b) lying[29 + b] = uint8_t(crc >> (24 - 8 * b));

    Bytes badCrc = good;
    // Alters the height and leaves the stored checksum as it was.
    badCrc[20] ^= 1;
    // Dropping the last 12 bytes removes exactly the empty end chunk, so the pixel data is all
    // there and the decode must still fail.
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"not png", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}},
        {"signature only", Bytes(good.begin(), good.begin() + 8)},
        {"cut in data", Bytes(good.begin(), good.end() - 20)},
        {"no end chunk", Bytes(good.begin(), good.end() - 12)},
        {"header crc", badCrc},
        {"lying size", lying},
    };
    for (const auto& [name, file] : cases) {
        TDecodedImage img;
        EXPECT_FALSE(Decode(DecodePng, file, img)) << name;
        EXPECT_EQ(img.pixels, nullptr) << name;
    }
}

// Found by fuzzing: a 45-byte file whose header says 8192 x 1 made the
// decoder allocate a square buffer of 8192 x 8192 pixels (256 MiB) before it
// read a single row. The buffer follows the picture's own shape, and a
// picture beyond the stated limit is refused before anything is allocated.
TEST(PngDecode, TheBufferFollowsThePicturesShapeWithinTheLimit) {
    struct Case {
        uint32_t w, h;
        // True gives a complete file with every sample 7; false gives a header with no pixel data,
        // so an accepted size fails on its first row.
        bool data;
        int pitch, rows;  // 0: refused
    };
    const Case cases[] = {
        {8192, 1, false, 0, 0},  // the fuzzer's file: no data, fails reading
        {8192, 1, true, 8192, 1},
        {1, 8192, true, 1, 8192},
        {100, 60, true, 128, 64},
        {4096, 4096, false, 0, 0},   // 16 Mi pixels: within the limit, fails reading
        {8192, 4096, false, 0, 0},   // 32 Mi pixels: refused
        {8193, 1, false, 0, 0},      // past the side: refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Bytes file = c.data ? imgtest::MakePng(Spec(static_cast<int>(c.w), static_cast<int>(c.h), 0, 8,
                                                    Bytes(static_cast<size_t>(c.w) * c.h, 7)))
                            : PngHeaderOnly(c.w, c.h);
        // Lines from the previous case would otherwise satisfy or spoil the search for the size
        // message below.
        ClearCapturedLog();
        size_t largest = 0;
        TDecodedImage img;
        const bool ok = WatchAllocations([&] { return Decode(DecodePng, file, img); }, &largest);
        EXPECT_EQ(ok, c.pitch > 0);
        // The picture's own buffer (none when refused); the library's blocks
        // stay far below a megabyte.
        const uint64_t pixels = static_cast<uint64_t>(PowerOfTwoAtLeast(static_cast<int>(std::min(c.w, 8192u)))) *
                                static_cast<uint64_t>(PowerOfTwoAtLeast(static_cast<int>(std::min(c.h, 8192u))));
        // Repeats the decoder's limits: a side of 8192 and 16777216 buffer pixels. 4096 x 4096
        // hits the second exactly and passes, while 8192 x 4096 is twice that. Checking the width
        // is enough because no case here is taller than 8192.
        const bool tooLarge = c.w > 8192 || pixels > (uint64_t{1} << 24);
        // Refused pictures get no allowance of their own, leaving the 1 MiB floor for the
        // library's blocks. An 8192 x 1 picture needs 32 KiB and so also gets the floor; 4096 x
        // 4096 may take 64 MiB.
        const uint64_t bound = std::max<uint64_t>(tooLarge ? 0 : 4 * pixels, uint64_t{1} << 20);
        if (largest != kNotWatched) {
            EXPECT_LE(largest, bound) << "largest block";
        }
        if (c.pitch > 0) {
            EXPECT_EQ(img.pitch, c.pitch);
            EXPECT_EQ(img.rows, c.rows);
            EXPECT_EQ(img.size, std::max(c.pitch, c.rows));
            // The last pixel lands in the right place only if both pitch and row count are
            // honoured.
            EXPECT_EQ(img.At(static_cast<int>(c.w) - 1, static_cast<int>(c.h) - 1)[0], 7);
            ExpectZeroPadding(img);
        }
        // Separates the two ways to fail: a header without data must fail in reading, not with the
        // size message.
        EXPECT_EQ(CapturedLogContains("picture too large"), tooLarge);
    }
}

TEST(PngDecode, SurvivesDamagedFiles) {
    SurviveMutations(DecodePng, imgtest::MakePng(Spec(6, 5, 6, 8, Gradient(6, 5, true).px)), 200);
}

TEST(PngEncode, WritesRgbaOtherReadersSeeAndReadsBack) {
    // B,G,R,A rows 6 pixels apart for a 5 x 3 picture; the gap must not leak.
    const int w = 5, h = 3, stride = 6 * 4;
    Rgba want = Gradient(w, h, true);
    // A row holds 20 bytes of pixels in a 24-byte stride. The filler value in the last 4 would
    // appear in the output if the encoder ignored the stride.
    Bytes bgra(static_cast<size_t>(stride) * h, 0xEE);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = want.At(x, y);
            uint8_t* q = bgra.data() + y * stride + x * 4;
            q[0] = p[2], q[1] = p[1], q[2] = p[0], q[3] = p[3];
        }
    MemoryWriteStream out;
    ASSERT_TRUE(EncodePng(out, w, h, stride, bgra.data()));

    int rw = 0, rh = 0;
    Bytes rgba;
    // An independent reader checks the file before the engine's own decoder does; if encoder and
    // decoder both swapped red and blue, a round trip alone would hide it.
    ASSERT_TRUE(imgtest::ReadPngAsRgba(out.Bytes(), rw, rh, rgba));
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    EXPECT_EQ(rgba, want.px);

    TDecodedImage img;
    ASSERT_TRUE(Decode(DecodePng, out.Bytes(), img));
    EXPECT_TRUE(img.hasAlpha);
    ExpectPicture(img, want);
}

TEST(PngEncode, RefusesBadPicturesAndShortWrites) {
    // 64 pixels, just enough for the 8 x 8 cases at a stride of 32.
    Bytes px(64 * 4, 0x80);
    struct Case { const char* name; int w, h, stride; const void* pixels; size_t capacity; };
    // Four pixels need 16 bytes per row, so a stride of 12 is too small. A capacity of 40 gets
    // past the 33 bytes of signature and header chunk and fails in what follows, while 0 fails on
    // the first write.
    const Case cases[] = {
        {"zero width", 0, 1, 16, px.data(), SIZE_MAX},
        {"negative height", 4, -1, 16, px.data(), SIZE_MAX},
        {"stride too small", 4, 4, 12, px.data(), SIZE_MAX},
        {"no pixels", 4, 4, 16, nullptr, SIZE_MAX},
        {"disk full at once", 8, 8, 32, px.data(), 0},
        {"disk full later", 8, 8, 32, px.data(), 40},
    };
    for (const Case& c : cases) {
        MemoryWriteStream out(c.capacity);
        EXPECT_FALSE(EncodePng(out, c.w, c.h, c.stride, c.pixels)) << c.name;
    }
}

// ---- JPEG ----

Bytes PhotoRgb(int w, int h) { return Channels(Gradient(w, h, false), 3); }

// The bare library's own decode, as R,G,B,A.
Rgba LibraryDecode(const Bytes& file) {
    Rgba r{0, 0, {}};
    Bytes rgb;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
    // function that returns one.
    EXPECT_TRUE(imgtest::ReadJpegAsRgb(file, r.width, r.height, rgb));
    for (size_t i = 0; i < rgb.size(); i += 3) r.px.insert(r.px.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
    return r;
}

TEST(JpegDecode, MatchesTheLibraryWithOpaqueAlphaAndZeroPadding) {
    struct Case { const char* name; int w, h, comps, size; };
    const Case cases[] = {{"colour", 37, 20, 3, 64}, {"grey", 16, 9, 1, 16}, {"1x1", 1, 1, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes samples = PhotoRgb(c.w, c.h);
        // Compacts the red samples in place. The read index i * 3 is never below the write index
        // i, so no sample is overwritten before it's read.
        if (c.comps == 1)
            for (size_t i = 0; i < samples.size() / 3; ++i) samples[i] = samples[i * 3];
        // For grey this drops the left-over colour samples: 16 x 9 shrinks from 432 values to 144.
        samples.resize(static_cast<size_t>(c.w) * c.h * c.comps);
        Bytes file = imgtest::MakeJpeg(c.w, c.h, c.comps, samples, 90);
        TDecodedImage img;
        ASSERT_TRUE(Decode(DecodeJpeg, file, img));
        EXPECT_EQ(img.size, c.size);
        EXPECT_FALSE(img.hasAlpha);
        // JPEG is lossy, so the source picture is no reference; the library's own decode is, and
        // it must match exactly.
        ExpectPicture(img, LibraryDecode(file));
        ExpectZeroPadding(img);
    }
}

TEST(JpegDecode, FileCutShortStillDecodes) {
    Bytes file = imgtest::MakeJpeg(64, 64, 3, PhotoRgb(64, 64), 90);
    // Keeps the headers and the first part of the compressed picture data.
    Bytes cut(file.begin(), file.begin() + file.size() * 6 / 10);
    TDecodedImage img;
    // libjpeg treats a missing end as a warning and fills in the rest, so the decode succeeds with
    // the full dimensions.
    ASSERT_TRUE(Decode(DecodeJpeg, cut, img));
    EXPECT_EQ(img.width, 64);
    EXPECT_EQ(img.height, 64);
    TDecodedImage full;
    ASSERT_TRUE(Decode(DecodeJpeg, file, full));
    EXPECT_EQ(std::memcmp(img.At(0, 0), full.At(0, 0), 64 * 4), 0) << "the first row arrived whole";
}

// Offset of the first baseline frame header's height field.
size_t FrameSizeOffset(const Bytes& file) {
    // Starts past the two-byte start marker. The height follows the marker, a 2-byte length and a
    // 1-byte precision, hence i + 5. The i + 9 bound also keeps the width and the component count
    // behind it within the file, so callers may patch up to offset + 4. Zero means not found.
    for (size_t i = 2; i + 9 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xC0) return i + 5;
    return 0;
}

// libjpeg's default error handler exits the process, so getting as far as the EXPECT lines is
// itself part of the check.
TEST(JpegDecode, BadFilesFailWithoutEndingTheProcess) {
    Bytes good = imgtest::MakeJpeg(16, 16, 3, PhotoRgb(16, 16), 80);
    size_t sof = FrameSizeOffset(good);
    ASSERT_NE(sof, 0u);
    Bytes lying = good;
    // High bytes here and low bytes below give 0xFFDC = 65500 for both sides. That is the largest
    // side libjpeg itself accepts, so the refusal can't be left to its dimension check.
    lying[sof] = lying[sof + 2] = 0xFF;  // 65500 x 65500
    lying[sof + 1] = lying[sof + 3] = 0xDC;
    Bytes zeroWidth = good;
    zeroWidth[sof + 2] = zeroWidth[sof + 3] = 0;
    Bytes cmykLike = good;
    cmykLike[sof + 4] = 5;  // five components: no conversion to colour
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"garbage", Bytes(300, 0x42)},
        {"start marker only", Bytes{0xFF, 0xD8}},
        {"header cut", Bytes(good.begin(), good.begin() + sof)},
        {"lying size", lying},
        {"zero width", zeroWidth},
        {"bad component count", cmykLike},
    };
    for (const auto& [name, file] : cases) {
        TDecodedImage img;
        EXPECT_FALSE(Decode(DecodeJpeg, file, img)) << name;
        EXPECT_EQ(img.pixels, nullptr) << name;
    }
}

TEST(JpegDecode, SurvivesDamagedFiles) {
    SurviveMutations(DecodeJpeg, imgtest::MakeJpeg(16, 16, 3, PhotoRgb(16, 16), 75), 400);
}

TEST(JpegEncode, QualityScalesToTheLibrarysAndChannelsLandRight) {
    const int w = 21, h = 13;
    Rgba pic = Gradient(w, h, true);
    Bytes bgra;
    for (size_t i = 0; i < pic.px.size(); i += 4)
        bgra.insert(bgra.end(), {pic.px[i + 2], pic.px[i + 1], pic.px[i], pic.px[i + 3]});
    Bytes rgb = Channels(pic, 3);
    // Quality is scaled by 100, cut down to a whole number and kept within 1 to 100: 0.855 gives
    // 85 rather than 86, 0 gives 1 and 7 gives 100.
    const std::pair<float, int> cases[] = {{1.0f, 100}, {0.855f, 85}, {0.85f, 85}, {0.5f, 50}, {0.0f, 1}, {7.0f, 100}};
    for (auto [quality, libraryQuality] : cases) {
        MemoryWriteStream out;
        ASSERT_TRUE(EncodeJpeg(out, quality, w, h, w * 4, bgra.data())) << quality;
        // Compares the files byte for byte, which covers quality tables and channel order at once;
        // the reference is built from the same picture without its alpha.
        EXPECT_EQ(out.Bytes(), imgtest::MakeJpeg(w, h, 3, rgb, libraryQuality)) << quality;
    }
}

TEST(JpegEncode, RefusesBadPicturesAndShortWrites) {
    // Noise, so the file is larger than the library's 4096-byte buffer.
    Bytes px(64 * 64 * 4);
    uint32_t seed = 12345;
    // A fixed seed gives the same noise on each run. The top byte is taken because the low bits of
    // such a generator repeat after short cycles.
    for (uint8_t& b : px) b = uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
    MemoryWriteStream whole;
    ASSERT_TRUE(EncodeJpeg(whole, 0.9f, 64, 64, 256, px.data()));
    // The full size is measured first so that the last case can stop exactly one byte short of it.
    const size_t full = whole.Bytes().size();
    ASSERT_GT(full, 4096u);

    struct Case { const char* name; int w, h, stride; const void* pixels; size_t capacity; };
    // The three capacities fail at different stages: on the first write, among the tables ahead of
    // the picture data, and in the final bytes, where the error appears only once the encoder
    // finishes its output.
    const Case cases[] = {
        {"zero height", 4, 0, 16, px.data(), SIZE_MAX},
        {"stride too small", 4, 4, 15, px.data(), SIZE_MAX},
        {"no pixels", 4, 4, 16, nullptr, SIZE_MAX},
        {"disk full at once", 64, 64, 256, px.data(), 0},
        {"disk full in the tables", 64, 64, 256, px.data(), 100},
        {"disk full at the end", 64, 64, 256, px.data(), full - 1},
    };
    for (const Case& c : cases) {
        MemoryWriteStream out(c.capacity);
        EXPECT_FALSE(EncodeJpeg(out, 0.9f, c.w, c.h, c.stride, c.pixels)) << c.name;
    }
}

// ---- JPEG 2000 ----

using imgtest::J2kComponent;

J2kComponent Plane(int w, int h, std::function<int32_t(int, int)> f, int prec = 8, bool sgnd = false,
                   bool alpha = false, int sub = 1) {
    J2kComponent c;
    // Rounds up so that a partial block still gets a sample: 5 pixels at a step of 2 need 3
    // samples. The function f is called with plane coordinates, not picture coordinates.
    int cw = (w + sub - 1) / sub, ch = (h + sub - 1) / sub;
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) c.samples.push_back(f(x, y));
    c.precision = prec;
    c.isSigned = sgnd;
    c.isAlpha = alpha;
    c.dx = c.dy = sub;
    return c;
}

struct J2kCase {
    const char* name;
    // True wraps the picture in the JP2 container; false gives the bare code stream.
    bool jp2;
    int w, h;
    std::vector<J2kComponent> comps;
    int colorSpace;
    // Writes the expected pixel as R,G,B,A.
    std::function<void(int x, int y, uint8_t rgba[4])> want;
    bool hasAlpha;
    int tolerance;
};

std::vector<J2kCase> J2kCases() {
    // For the sizes used below these four functions stay within 0 to 255, so 8-bit planes hold
    // them exactly.
    auto r = [](int x, int y) { return x * 40 + y; };
    auto g = [](int x, int y) { return 200 - y * 30 - x; };
    auto b = [](int x, int y) { return (x * y * 9) & 0xFF; };
    auto a = [](int x, int y) { return x == y ? 0 : 255 - x; };
    std::vector<J2kCase> cases;
    cases.push_back({"rgb jp2", true, 3, 2, {Plane(3, 2, r), Plane(3, 2, g), Plane(3, 2, b)}, OPJ_CLRSPC_SRGB,
                     [=](int x, int y, uint8_t* p) { p[0] = r(x, y), p[1] = g(x, y), p[2] = b(x, y), p[3] = 255; },
                     false, 0});
    cases.push_back({"rgba jp2", true, 5, 4,
                     {Plane(5, 4, r), Plane(5, 4, g), Plane(5, 4, b), Plane(5, 4, a, 8, false, true)},
                     OPJ_CLRSPC_SRGB,
                     [=](int x, int y, uint8_t* p) { p[0] = r(x, y), p[1] = g(x, y), p[2] = b(x, y), p[3] = a(x, y); },
                     true, 0});
    // No plane is marked as alpha here, and the fourth component must still be taken as alpha.
    cases.push_back({"rgba code stream", false, 4, 4, {Plane(4, 4, r), Plane(4, 4, g), Plane(4, 4, b), Plane(4, 4, a)},
                     OPJ_CLRSPC_UNSPECIFIED,
                     [=](int x, int y, uint8_t* p) { p[0] = r(x, y), p[1] = g(x, y), p[2] = b(x, y), p[3] = a(x, y); },
                     true, 0});
    cases.push_back({"grey code stream", false, 3, 3, {Plane(3, 3, g)}, OPJ_CLRSPC_UNSPECIFIED,
                     [=](int x, int y, uint8_t* p) { p[0] = p[1] = p[2] = g(x, y), p[3] = 255; }, false, 0});
    cases.push_back({"grey alpha jp2", true, 3, 3, {Plane(3, 3, g), Plane(3, 3, a, 8, false, true)}, OPJ_CLRSPC_GRAY,
                     [=](int x, int y, uint8_t* p) { p[0] = p[1] = p[2] = g(x, y), p[3] = a(x, y); }, true, 0});
    // 12-bit samples are shifted down, never up past a byte.
    auto deep = [](int x, int y) { return x * 0x3FF + y * 0x155; };
    // The largest sample is 3 * 1023 + 2 * 341 = 3751, which fits 12 bits and comes out as 3751 >>
    // 4 = 234.
    cases.push_back({"12-bit grey", false, 4, 3, {Plane(4, 3, deep, 12)}, OPJ_CLRSPC_GRAY,
                     [=](int x, int y, uint8_t* p) { p[0] = p[1] = p[2] = uint8_t(deep(x, y) >> 4), p[3] = 255; },
                     false, 0});
    // Signed samples are offset to unsigned.
    auto s8 = [](int x, int y) { return x * 84 - 128 + y * 3; };
    // Covers both ends of the range: -128 becomes 0 and 127, at x = 3 and y = 1, becomes 255.
    cases.push_back({"signed 8-bit", false, 4, 2, {Plane(4, 2, s8, 8, true)}, OPJ_CLRSPC_GRAY,
                     [=](int x, int y, uint8_t* p) { p[0] = p[1] = p[2] = uint8_t(s8(x, y) + 128), p[3] = 255; },
                     false, 0});
    // The last column already reaches 32767, so y is added only to the columns before it; adding
    // it there too would leave the 16-bit range.
    auto s16 = [](int x, int y) { return x * 21845 - 32768 + (x < 3 ? y : 0); };
    cases.push_back({"signed 16-bit", false, 4, 2, {Plane(4, 2, s16, 16, true)}, OPJ_CLRSPC_GRAY,
                     [=](int x, int y, uint8_t* p) { p[0] = p[1] = p[2] = uint8_t((s16(x, y) + 32768) >> 8), p[3] = 255; },
                     false, 0});
    auto shallow = [](int x, int) { return x * 5; };
    // Shallow samples are shifted up, not stretched to the full range: 15 becomes 240, not 255.
    cases.push_back({"4-bit grey", false, 4, 2, {Plane(4, 2, shallow, 4)}, OPJ_CLRSPC_GRAY,
                     [=](int x, int, uint8_t* p) { p[0] = p[1] = p[2] = uint8_t(x * 5 << 4), p[3] = 255; }, false, 0});
    // Half-size colour planes: each sample covers 2 x 2 pixels.
    cases.push_back({"subsampled", true, 4, 4, {Plane(4, 4, r), Plane(4, 4, g, 8, false, false, 2), Plane(4, 4, b, 8, false, false, 2)},
                     OPJ_CLRSPC_SRGB,
                     [=](int x, int y, uint8_t* p) { p[0] = r(x, y), p[1] = g(x / 2, y / 2), p[2] = b(x / 2, y / 2), p[3] = 255; },
                     false, 0});
    // Luma and chroma planes are turned into red, green and blue.
    auto yy = [](int x, int) { return x ? 76 : 128; };
    // Chroma of 128 is neutral, so column 0 comes out as plain grey 128.
    auto cb = [](int x, int) { return x ? 85 : 128; };
    auto cr = [](int x, int) { return x ? 255 : 128; };
    cases.push_back({"sYCC", true, 2, 2, {Plane(2, 2, yy), Plane(2, 2, cb), Plane(2, 2, cr)}, OPJ_CLRSPC_SYCC,
                     [=](int x, int, uint8_t* p) {
                         // For Y 76, Cb 85, Cr 255: red is 76 + 1.402 * 127, about 254; green is
                         // 76 + 0.344 * 43 - 0.714 * 127, about 0; blue falls just below 0 and is
                         // clamped. The rounding is why this case has a tolerance of 1.
                         if (x) p[0] = 254, p[1] = 0, p[2] = 0;
                         else p[0] = p[1] = p[2] = 128;
                         p[3] = 255;
                     },
                     false, 1});
    return cases;
}

TEST(Jpeg2000Decode, ComponentsMapToBgra) {
    for (const J2kCase& c : J2kCases()) {
        SCOPED_TRACE(c.name);
        Bytes file = imgtest::MakeJ2k(c.jp2, c.w, c.h, c.comps, c.colorSpace);
        ASSERT_FALSE(file.empty());
        TDecodedImage img;
        ASSERT_TRUE(Decode(DecodeJpeg2000, file, img));
        EXPECT_EQ(img.hasAlpha, c.hasAlpha);
        // Padding content isn't compared here; unlike the other two formats, this decoder fills it
        // with repeated edges, which the next test checks.
        EXPECT_EQ(img.size, PowerOfTwoAtLeast(std::max(c.w, c.h)));
        Rgba want{c.w, c.h, Bytes(static_cast<size_t>(c.w) * c.h * 4)};
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) c.want(x, y, want.px.data() + (y * c.w + x) * 4);
        ExpectPicture(img, want, c.tolerance);
    }
}

TEST(Jpeg2000Decode, EdgesAreRepeatedIntoThePadding) {
    auto v = [](int x, int y) { return 10 + x * 50 + y * 7; };
    Bytes file = imgtest::MakeJ2k(true, 3, 2, {Plane(3, 2, v), Plane(3, 2, v), Plane(3, 2, v)}, OPJ_CLRSPC_SRGB);
    TDecodedImage img;
    ASSERT_TRUE(Decode(DecodeJpeg2000, file, img));
    ASSERT_EQ(img.size, 4);
    ASSERT_EQ(img.pitch, 4);
    ASSERT_EQ(img.rows, 2);
    for (int y = 0; y < img.rows; ++y)
        for (int x = 0; x < img.pitch; ++x) {
            // Clamping to the last real pixel gives the expected padding. The 3 x 2 picture has
            // one padded column, x = 3, which must repeat x = 2: 110 in row 0 and 117 in row 1.
            // Alpha must be opaque there as well.
            int sx = std::min(x, 2), sy = std::min(y, 1);
            EXPECT_EQ(img.At(x, y)[0], v(sx, sy)) << x << "," << y;
            EXPECT_EQ(img.At(x, y)[3], 255);
        }
}

TEST(Jpeg2000Decode, BadFilesFail) {
    auto v = [](int x, int y) { return x + y; };
    Bytes stream = imgtest::MakeJ2k(false, 8, 8, {Plane(8, 8, v)}, OPJ_CLRSPC_GRAY);
    // Makes sure the fields patched below, which end at byte 31, lie within the stream.
    ASSERT_GT(stream.size(), 40u);
    // Image and tile size in the size marker: 4-byte fields at 8, 12, 24, 28.
    Bytes lying = stream;
    // The tile size is raised along with the picture size so that one tile still covers
    // everything. With 8 x 8 tiles the header would claim 7500 x 7500 of them and could be refused
    // for the tile count instead of the size.
    for (size_t at : {8, 12, 24, 28}) {
        const uint32_t side = 60000;
        for (int b = 0; b < 4; ++b) lying[at + b] = uint8_t(side >> (24 - 8 * b));
    }
    Bytes jp2 = imgtest::MakeJ2k(true, 8, 8, {Plane(8, 8, v)}, OPJ_CLRSPC_GRAY);
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"unknown format", Bytes(64, 0x11)},
        {"png signature", Bytes{0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 0}},
        {"code stream marker only", Bytes{0xFF, 0x4F, 0xFF, 0x51}},
        {"jp2 signature only", Bytes(jp2.begin(), jp2.begin() + 12)},
        {"lying size", lying},
    };
    for (const auto& [name, file] : cases) {
        TDecodedImage img;
        EXPECT_FALSE(Decode(DecodeJpeg2000, file, img)) << name;
        EXPECT_EQ(img.pixels, nullptr) << name;
    }
}

TEST(Jpeg2000Decode, SurvivesDamagedFiles) {
    auto v = [](int x, int y) { return x * 30 + y; };
    // Damages the bare code stream first and the container form next, since the two begin with
    // different headers.
    SurviveMutations(DecodeJpeg2000, imgtest::MakeJ2k(false, 8, 8, {Plane(8, 8, v), Plane(8, 8, v), Plane(8, 8, v)}, OPJ_CLRSPC_SRGB), 120);
    SurviveMutations(DecodeJpeg2000, imgtest::MakeJ2k(true, 8, 8, {Plane(8, 8, v)}, OPJ_CLRSPC_GRAY), 120);
}

}  // namespace

// ---- over engine files ----

namespace {

TEST(ImageCodecFiles, DecodeAndEncodeByVirtualName) {
    vfstest::TempFolder dir;
    ASSERT_FALSE(dir.Path().empty());
    TFileSystemSetup setup;
    setup.userFolder = dir.Path().c_str();
    // From here on, names starting with "user:" resolve inside the temporary folder.
    SetFileSystemFolders(setup);
    auto v = [](int x, int y) { return x * 20 + y; };
    Rgba pic = Gradient(6, 4, true);
    Bytes bgra;
    for (size_t i = 0; i < pic.px.size(); i += 4)
        bgra.insert(bgra.end(), {pic.px[i + 2], pic.px[i + 1], pic.px[i], pic.px[i + 3]});

    // Write through the engine's files, read back from disk and from memory.
    ASSERT_TRUE(EncodePng(TString("user:out/a.png"), 0.5f, 6, 4, 24, bgra.data()));
    // Nothing here creates the "out" folder; the encoders have to make it when they open their
    // files.
    ASSERT_TRUE(EncodeJpeg(TString("user:out/a.jpg"), 0.9f, 6, 4, 24, bgra.data()));
    Bytes jp2 = imgtest::MakeJ2k(true, 6, 4, {Plane(6, 4, v), Plane(6, 4, v), Plane(6, 4, v)}, OPJ_CLRSPC_SRGB);
    RegisterMemoryFile("mem/pic.jp2", jp2.data(), static_cast<unsigned>(jp2.size()));

    TDecodedImage img;
    // The "::" prefix reads by plain disk path, which proves that the file really landed in the
    // user folder.
    ASSERT_TRUE(DecodePng(TString(("::" + dir.Path() + "/out/a.png").c_str()), img));
    // Exact, although 0.5 was passed to the PNG encoder: that argument must not alter pixels.
    ExpectPicture(img, pic);
    ASSERT_TRUE(DecodeJpeg(TString("user:out/a.jpg"), img));
    EXPECT_EQ(img.size, 8);
    // The case differs from the registered name, so the lookup has to ignore it.
    ASSERT_TRUE(DecodeJpeg2000(TString("MEM/Pic.jp2"), img));
    // Green of the last pixel: 5 * 20 + 3 = 103.
    EXPECT_EQ(img.At(5, 3)[1], v(5, 3));
    // A null block of size 0 removes the entry, which makes the same name a missing file for the
    // check below.
    RegisterMemoryFile("mem/pic.jp2", nullptr, 0);

    // Missing files, and a folder that cannot be made.
    EXPECT_FALSE(DecodePng(TString("mem/pic.jp2"), img));
    // img still held the JPEG 2000 picture, so a failed decode must also drop an earlier result.
    EXPECT_EQ(img.pixels, nullptr);
    EXPECT_FALSE(DecodeJpeg(TString("user:none.jpg"), img));
    EXPECT_FALSE(DecodeJpeg2000(TString("user:none.jp2"), img));
    // A regular file now occupies the name that the encoders would need as a folder.
    dir.Write("plainfile", "x");
    EXPECT_FALSE(EncodePng(TString("user:plainfile/b.png"), 0, 6, 4, 24, bgra.data()));
    EXPECT_FALSE(EncodeJpeg(TString("user:plainfile/b.jpg"), 0.9f, 6, 4, 24, bgra.data()));
    ShutdownFileSystem();
}

}  // namespace

namespace {

// Each damaged picture gives one line, and it names the file: once a
// decoder logged its library's complaint without the name, a cut JPEG
// repeated its warning for every refill.
TEST(ImageCodecFiles, DamagedPicturesAreReportedOnceByName) {
    auto v = [](int x, int y) { return x * 20 + y; };
    const Bytes png = imgtest::MakePng(Spec(16, 16, 6, 8, Gradient(16, 16, true).px));
    const Bytes jpeg = imgtest::MakeJpeg(64, 64, 3, PhotoRgb(64, 64), 90);
    const Bytes jp2 = imgtest::MakeJ2k(true, 8, 8, {Plane(8, 8, v), Plane(8, 8, v), Plane(8, 8, v)}, OPJ_CLRSPC_SRGB);
    struct Case {
        const char* name;
        Bytes bytes;
        // This pointer type selects the overloads that take a file name, in contrast to Decoder.
        bool (*decode)(const TString&, TDecodedImage&);
        // A torn JPEG still decodes and yet must log its one warning, so success doesn't imply an
        // empty log.
        bool decodes;
        // Compared as a prefix; where the library's wording may vary, the text stops after the
        // file name.
        const char* line;
    };
    const Case cases[] = {
        {"pics/torn.png", Bytes(png.begin(), png.begin() + png.size() / 2), DecodePng, false,
         "DecodePng: pics/torn.png: Read Error"},
        {"pics/torn.jpg", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() * 6 / 10), DecodeJpeg, true,
         "DecodeJpeg: pics/torn.jpg: Premature end of JPEG file"},
        {"pics/torn.jp2", Bytes(jp2.begin(), jp2.begin() + jp2.size() / 2), DecodeJpeg2000, false,
         "DecodeJpeg2000: pics/torn.jp2: "},
        {"pics/plain.png", Bytes(300, 0x42), DecodePng, false, "DecodePng: pics/plain.png: not a PNG file"},
        {"pics/nosos.jpg", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 3), DecodeJpeg, false,
         "DecodeJpeg: pics/nosos.jpg: "},
    };
    for (const Case& c : cases) {
        RegisterMemoryFile(c.name, c.bytes.data(), static_cast<unsigned>(c.bytes.size()));
        ClearCapturedLog();
        TDecodedImage img;
        EXPECT_EQ(c.decode(TString(c.name), img), c.decodes) << c.name;
        // A copy, so the lines stay put while they're counted and compared.
        const std::vector<std::string> lines = CapturedLog();
        ASSERT_EQ(lines.size(), 1u) << c.name << ": " << (lines.empty() ? "" : lines.back());
        // rfind with position 0 can match only at the very start, so 0 means that the line begins
        // with the expected text.
        EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << lines[0];
        RegisterMemoryFile(c.name, nullptr, 0);
    }
    ClearCapturedLog();
    TDecodedImage img;
    const Bytes cut(png.begin(), png.begin() + png.size() / 2);
    EXPECT_FALSE(Decode(DecodePng, cut, img));
    // A bare stream has no file name, so "(memory)" stands in its place. Comparing the whole list
    // checks the count and the exact wording together.
    EXPECT_EQ(CapturedLog(), std::vector<std::string>{"DecodePng: (memory): Read Error"}) << "a block in memory";
}

}  // namespace
