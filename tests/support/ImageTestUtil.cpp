/*
 * Encodes small pictures to PNG, JPEG and JPEG 2000 in memory, and decodes PNG and JPEG back to
 * packed 8-bit rows, by calling libpng, libjpeg and OpenJPEG directly. Encoded PNG and JPEG 2000
 * data reaches a growing byte vector through callbacks, while libjpeg fills a buffer of its own
 * that is copied out at the end. The PNG and JPEG 2000 writers report failure as an empty result.
 * The functions share no state, but within each one the library calls must keep their order, since
 * headers and formats fix the sizes used later.
 */
#include "support/ImageTestUtil.h"

#include <openjpeg.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
// jpeglib.h needs size_t and FILE first.
#include <jpeglib.h>

namespace imgtest {

namespace {

// libpng hands over the file in many pieces, so each call appends to the vector registered as the
// io pointer.
void PngWrite(png_structp png, png_bytep data, size_t n) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
// Nothing is buffered here, but a null flush callback would make libpng use its default, which
// treats the io pointer as a FILE*.
void PngFlush(png_structp) {}

}  // namespace

Bytes MakePng(const PngSpec& s) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so any failure below ends in an empty result.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    png_set_IHDR(png, info, s.width, s.height, s.bitDepth, s.colorType,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!s.palette.empty()) {
        // Bytes beyond the last whole triple are dropped: 7 bytes give 2 entries.
        std::vector<png_color> pal(s.palette.size() / 3);
        for (size_t i = 0; i < pal.size(); ++i) pal[i] = {s.palette[3 * i], s.palette[3 * i + 1], s.palette[3 * i + 2]};
        png_set_PLTE(png, info, pal.data(), static_cast<int>(pal.size()));
    }
    if (!s.trns.empty()) {
        if (s.colorType == PNG_COLOR_TYPE_PALETTE) {
            png_set_tRNS(png, info, s.trns.data(), static_cast<int>(s.trns.size()), nullptr);
        } else {
            png_color_16 key{};
            // The key is stored high byte first, so bytes 1, 2 give 258. Two bytes per channel are
            // needed even for 8-bit pictures; grey uses only the first pair.
            key.gray = key.red = static_cast<png_uint_16>((s.trns[0] << 8) | s.trns[1]);
            if (s.trns.size() >= 6) {
                key.green = static_cast<png_uint_16>((s.trns[2] << 8) | s.trns[3]);
                key.blue = static_cast<png_uint_16>((s.trns[4] << 8) | s.trns[5]);
            }
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
    }
    if (s.gamma > 0) png_set_gAMA(png, info, s.gamma);
    png_write_info(png, info);
    // Rows are packed to whole bytes: 10 pixels of 1-bit grey take 2. The samples must hold height
    // times this many bytes.
    size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_bytep> rows(s.height);
    for (int r = 0; r < s.height; ++r) rows[r] = const_cast<png_bytep>(s.samples.data() + r * rowBytes);
    // Takes full rows in normal order even for Adam7, as libpng splits them into passes itself.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

bool ReadPngAsRgba(const Bytes& file, int& width, int& height, Bytes& rgba) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return false;
    // Must precede the resize, because PNG_IMAGE_SIZE depends on the format: 3 x 2 pixels need 24
    // bytes as RGBA.
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    // Stride 0 means tightly packed rows. Width and height are set only on success, though rgba
    // may already be resized.
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return false;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

Bytes MakeJpeg(int width, int height, int components, const Bytes& samples, int quality) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The standard handler exits the process on a fatal error, so no error return is checked
    // below.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates and grows one with malloc; the pointer and size are
    // final only after jpeg_finish_compress, and freeing it is left to this function.
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = width;
    c.image_height = height;
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space and reset the quantisation tables, so they
    // come after the one and before the quality.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + c.next_scanline * width * components);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    Bytes out(mem, mem + size);
    jpeg_destroy_compress(&c);
    free(mem);
    return out;
}

bool ReadJpegAsRgb(const Bytes& file, int& width, int& height, Bytes& rgb) {
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, file.data(), file.size());
    jpeg_read_header(&d, TRUE);
    // Reading the header picks a default output space, so the override belongs between it and the
    // start of decompression.
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    width = d.output_width;
    height = d.output_height;
    rgb.resize(static_cast<size_t>(width) * height * 3);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = rgb.data() + d.output_scanline * width * 3;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return true;
}

namespace {

// A file in memory with a write position, which may move back so that later writes replace earlier
// bytes.
struct OpjSink {
    Bytes bytes;
    size_t pos = 0;
};

OPJ_SIZE_T OpjWrite(void* buffer, OPJ_SIZE_T n, void* user) {
    auto* s = static_cast<OpjSink*>(user);
    // Grows only for the part past the end: at position 4 of 10 bytes, writing 8 overwrites 6 and
    // extends the size to 12.
    if (s->pos + n > s->bytes.size()) s->bytes.resize(s->pos + n);
    std::memcpy(s->bytes.data() + s->pos, buffer, n);
    s->pos += n;
    return n;
}
OPJ_OFF_T OpjSkip(OPJ_OFF_T n, void* user) {
    auto* s = static_cast<OpjSink*>(user);
    s->pos += n;
    // Skipped space past the end is filled with zeros.
    if (s->pos > s->bytes.size()) s->bytes.resize(s->pos);
    return n;
}
OPJ_BOOL OpjSeek(OPJ_OFF_T n, void* user) {
    auto* s = static_cast<OpjSink*>(user);
    s->pos = static_cast<size_t>(n);
    if (s->pos > s->bytes.size()) s->bytes.resize(s->pos);
    return OPJ_TRUE;
}

}  // namespace

Bytes MakeJ2k(bool jp2, int width, int height, const std::vector<J2kComponent>& comps, int colorSpace) {
    std::vector<opj_image_cmptparm_t> parms(comps.size());
    for (size_t i = 0; i < comps.size(); ++i) {
        opj_image_cmptparm_t& p = parms[i];
        std::memset(&p, 0, sizeof p);
        p.dx = comps[i].dx;
        p.dy = comps[i].dy;
        // Rounds up so a partial last column keeps a sample: width 5 at dx 2 gives 3.
        p.w = (width + comps[i].dx - 1) / comps[i].dx;
        p.h = (height + comps[i].dy - 1) / comps[i].dy;
        p.prec = comps[i].precision;
        p.sgnd = comps[i].isSigned;
    }
    opj_image_t* image = opj_image_create(static_cast<OPJ_UINT32>(comps.size()), parms.data(),
                                          static_cast<OPJ_COLOR_SPACE>(colorSpace));
    image->x0 = image->y0 = 0;
    image->x1 = width;
    image->y1 = height;
    for (size_t i = 0; i < comps.size(); ++i) {
        image->comps[i].alpha = comps[i].isAlpha ? 1 : 0;
        // Copies the subsampled plane, so each component must supply at least its own w x h
        // samples, not the full picture's.
        std::memcpy(image->comps[i].data, comps[i].samples.data(),
                    sizeof(int32_t) * image->comps[i].w * image->comps[i].h);
    }
    opj_cparameters_t params;
    opj_set_default_encoder_parameters(&params);
    params.tcp_numlayers = 1;
    params.tcp_rates[0] = 0;  // lossless
    params.cp_disto_alloc = 1;
    int minSide = width < height ? width : height;
    // Each extra resolution halves the picture, so the count is bounded by the shorter side and by
    // 6: a side of 20 gives 5, as 16 fits and 32 does not; a side of 1 stays at 1.
    params.numresolution = 1;
    while (params.numresolution < 6 && (1 << params.numresolution) <= minSide) ++params.numresolution;
    // The colour transform mixes the first three components sample by sample, so they must match
    // in resolution.
    params.tcp_mct = comps.size() >= 3 && comps[0].dx == 1 && comps[1].dx == 1 && comps[2].dx == 1 ? 1 : 0;
    opj_codec_t* codec = opj_create_compress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    opj_setup_encoder(codec, &params, image);
    OpjSink sink;
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
    // The null free function leaves the sink owned here; it must outlive the stream.
    opj_stream_set_user_data(stream, &sink, nullptr);
    opj_stream_set_write_function(stream, OpjWrite);
    opj_stream_set_skip_function(stream, OpjSkip);
    opj_stream_set_seek_function(stream, OpjSeek);
    // Stops at the first failing step; the cleanup below runs either way.
    bool ok = opj_start_compress(codec, image, stream) && opj_encode(codec, stream) && opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    return ok ? sink.bytes : Bytes();
}

}  // namespace imgtest
