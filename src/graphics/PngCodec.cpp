// PNG reading and writing over engine streams through libpng. Library errors
// jump back to the reader or writer, which frees everything and fails.

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/DebugLog.h"
#include "graphics/CodecStream.h"
#include "graphics/ImageCodecs.h"

namespace {

// Everything a call owns lives here, outside the frame that calls setjmp, so
// nothing with a destructor is skipped by the jump and nothing read after it
// is indeterminate.
struct PngContext {
    // Borrowed from the caller of DecodePng or EncodePng and never closed or freed here.
    CodecStream* stream = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Row pointer table made by the body functions. DecodePng and EncodePng free it after the body
    // returns, so a jump out of the body cannot leak it.
    png_bytep* rows = nullptr;
    // Stays empty unless libpng reports an error, which is how the callers know whether there is a
    // text to log. Longer texts are cut to 159 characters.
    char message[160] = {};
};

// libpng requires that an error handler does not return. The text is saved first, then the jump
// lands in the setjmp of the running body, which returns false.
void OnPngError(png_structp png, png_const_charp msg) {
    auto* ctx = static_cast<PngContext*>(png_get_error_ptr(png));
    std::snprintf(ctx->message, sizeof ctx->message, "%s", msg ? msg : "");
    png_longjmp(png, 1);
}

// Stands in for libpng's default handler, which would print to stderr. Warnings do not fail the
// call.
void OnPngWarning(png_structp, png_const_charp) {}

// The callback has no return value, so png_error is the way to report a short read.
void ReadPngBytes(png_structp png, png_bytep data, size_t length) {
    auto* ctx = static_cast<PngContext*>(png_get_io_ptr(png));
    if (ctx->stream->Read(data, length) != length) png_error(png, "Read Error");
}

void WritePngBytes(png_structp png, png_bytep data, size_t length) {
    auto* ctx = static_cast<PngContext*>(png_get_io_ptr(png));
    if (ctx->stream->Write(data, length) != length) png_error(png, "Write Error");
}

void FlushPng(png_structp png) {
    auto* ctx = static_cast<PngContext*>(png_get_io_ptr(png));
    if (!ctx->stream->Flush()) png_error(png, "Write Error");
}

bool ReadPngBody(PngContext& c, TDecodedImage& out) {
    // Returns 0 on the direct call and 1 after OnPngError's jump. The bodies need it before their
    // first libpng call that can fail.
    if (setjmp(png_jmpbuf(c.png))) return false;

    png_set_read_fn(c.png, &c, ReadPngBytes);
    // DecodePng has already consumed the 8 signature bytes, so libpng must not look for them
    // again.
    png_set_sig_bytes(c.png, 8);
    png_read_info(c.png, c.info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    png_get_IHDR(c.png, c.info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);

    // From here to the update, the requests bring every colour type to four 8-bit channels. A
    // 2-bit gray picture, for example, is widened to 8 bits, tripled to RGB and then given a
    // filler byte.
    png_set_strip_16(c.png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(c.png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(c.png);
    if (png_get_valid(c.png, c.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(c.png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(c.png);
    // Reflects the colour type stored in the file. Palette pictures are judged again after the
    // update, since a tRNS chunk gives them alpha only then.
    out.hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
    png_set_filler(c.png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(c.png);
    double fileGamma = 0;
    // A file gamma of 0.45455 times 2.2 is about 1, so such pictures keep their values nearly
    // unchanged.
    if (png_get_gAMA(c.png, c.info, &fileGamma)) png_set_gamma(c.png, 2.2, fileGamma);
    int passes = png_set_interlace_handling(c.png);
    (void)passes;

    // Puts the requests above into effect; the size, colour type and row length read afterwards
    // describe the converted rows.
    png_read_update_info(c.png, c.info);
    width = png_get_image_width(c.png, c.info);
    height = png_get_image_height(c.png, c.info);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        out.hasAlpha = (png_get_color_type(c.png, c.info) & PNG_COLOR_MASK_ALPHA) != 0;

    // Held in locals and stored again after AllocateImage, so the flags do not depend on what the
    // allocation does to the image.
    bool hasAlpha = out.hasAlpha;
    // Without an alpha channel after the transformations the filler makes
    // every pixel opaque.
    bool opaque = (png_get_color_type(c.png, c.info) & PNG_COLOR_MASK_ALPHA) == 0;
    if (!codec_detail::AllocateImage(out, width, height, "DecodePng", c.stream->GetName())) return false;
    out.hasAlpha = hasAlpha;
    out.opaque = opaque;
    // Rows are written straight into the image, so a row must be exactly 4 bytes per pixel: 400
    // bytes for a width of 100.
    if (png_get_rowbytes(c.png, c.info) != static_cast<size_t>(width) * 4) png_error(c.png, "unexpected row layout");

    c.rows = new (std::nothrow) png_bytep[height];
    if (!c.rows) png_error(c.png, "Visual PNG: out of memory");
    uint8_t* base = reinterpret_cast<uint8_t*>(out.pixels.get());
    // The pitch counts pixels, not bytes: with a pitch of 128, row 2 starts at byte 1024.
    for (png_uint_32 r = 0; r < height; ++r) c.rows[r] = base + static_cast<size_t>(r) * out.pitch * 4;
    png_read_image(c.png, c.rows);
    png_read_end(c.png, nullptr);
    codec_detail::ZeroPadding(out);
    return true;
}

bool WritePngBody(PngContext& c, int width, int height, int stride, const void* pixels) {
    if (setjmp(png_jmpbuf(c.png))) return false;

    png_set_write_fn(c.png, &c, WritePngBytes, FlushPng);
    png_set_IHDR(c.png, c.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(c.png, c.info);
    // Set after the header is written, so it affects only the rows: the caller's B, G, R, A bytes
    // are stored as R, G, B, A.
    png_set_bgr(c.png);

    c.rows = new (std::nothrow) png_bytep[height];
    if (!c.rows) png_error(c.png, "Visualpng: Out of memory");
    auto* base = static_cast<const uint8_t*>(pixels);
    // Here the stride is in bytes. The cast only satisfies libpng's signature; it converts a copy
    // of each row.
    for (int r = 0; r < height; ++r) c.rows[r] = const_cast<png_bytep>(base + static_cast<size_t>(r) * stride);
    png_write_image(c.png, c.rows);
    png_write_end(c.png, c.info);
    return true;
}

}  // namespace

bool DecodePng(CodecStream& in, TDecodedImage& out) {
    out.Reset();
    png_byte signature[8];
    if (in.Read(signature, 8) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        DebugLog("DecodePng: %s: not a PNG file", in.GetName());
        return false;
    }
    PngContext c;
    c.stream = &in;
    c.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &c, OnPngError, OnPngWarning);
    if (c.png) c.info = png_create_info_struct(c.png);
    bool ok = c.png && c.info && ReadPngBody(c, out);
    if (!ok) {
        if (c.message[0]) DebugLog("DecodePng: %s: %s", in.GetName(), c.message);
        out.Reset();
    }
    png_destroy_read_struct(c.png ? &c.png : nullptr, c.info ? &c.info : nullptr, nullptr);
    delete[] c.rows;
    return ok;
}

bool EncodePng(CodecStream& out, int width, int height, int stride, const void* pixels) {
    // Dividing the stride avoids the overflow that width * 4 could cause. For a width of 100, a
    // stride of 400 passes and 399 gives 99 and is refused.
    if (width <= 0 || height <= 0 || !pixels || stride < 0 || stride / 4 < width) {
        DebugLog("EncodePng: %s: bad picture (%dx%d, stride %d)", out.GetName(), width, height, stride);
        return false;
    }
    PngContext c;
    c.stream = &out;
    c.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &c, OnPngError, OnPngWarning);
    if (c.png) c.info = png_create_info_struct(c.png);
    bool ok = c.png && c.info && WritePngBody(c, width, height, stride, pixels);
    if (!ok && c.message[0]) DebugLog("EncodePng: %s: %s", out.GetName(), c.message);
    png_destroy_write_struct(c.png ? &c.png : nullptr, c.info ? &c.info : nullptr);
    delete[] c.rows;
    return ok;
}
