// JPEG reading and writing over engine streams through libjpeg. The
// library's default error handler ends the process; ours logs the message
// and jumps back so the caller frees everything and fails.

#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>

#include "base/DebugLog.h"
#include "graphics/CodecStream.h"
#include "graphics/ImageCodecs.h"

namespace {

constexpr size_t kJpegBufferSize = 4096;
// 16 MiB, given to libjpeg's memory manager as max_memory_to_use in DecodeBody.
constexpr long kJpegMemoryLimit = 0x1000000;

// The library hands callbacks a pointer to pub, which they cast back to this struct, so pub has to
// stay the first member. The jump buffer must be set before any library call that can raise an
// error.
struct JpegErrors {
    jpeg_error_mgr pub;
    jmp_buf jump;
    const char* who;
    const char* name = "(memory)";
    // A damaged file can raise warnings many times (one for every refill
    // past its end) before it fails or not: one line per picture says the
    // fatal error, else the first warning.
    char message[JMSG_LENGTH_MAX] = {};
    // Lets a fatal text replace a stored warning, and lets DecodeJpeg tell a library error from a
    // refused size.
    bool fatal = false;
};

// libjpeg requires that error_exit does not return. The flag is set first so that OnJpegMessage
// overwrites an earlier warning, and the jump then lands in the setjmp of DecodeBody or
// EncodeBody.
void OnJpegError(j_common_ptr cinfo) {
    reinterpret_cast<JpegErrors*>(cinfo->err)->fatal = true;
    (*cinfo->err->output_message)(cinfo);
    longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
}

void OnJpegMessage(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    if (errors->message[0] && !errors->fatal) return;
    (*cinfo->err->format_message)(cinfo, errors->message);
}

void LogJpegMessage(const JpegErrors& errors) {
    if (errors.message[0]) DebugLog("%s: %s: %s", errors.who, errors.name, errors.message);
}

void InitErrors(JpegErrors& errors, const char* who, const char* name) {
    // Fills in the whole handler table, so the two replacements have to follow it.
    jpeg_std_error(&errors.pub);
    errors.pub.error_exit = OnJpegError;
    errors.pub.output_message = OnJpegMessage;
    errors.who = who;
    errors.name = name;
}

// Source manager over an engine stream.
struct JpegSource {
    jpeg_source_mgr pub;
    CodecStream* stream;
    JOCTET* buffer;
    bool startOfFile;
};

// The flag lets FillInput tell an empty stream, which is an error, from one that ends too early,
// which is only a warning.
void InitSource(j_decompress_ptr cinfo) {
    reinterpret_cast<JpegSource*>(cinfo->src)->startOfFile = true;
}

boolean FillInput(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
    size_t n = src->stream->Read(src->buffer, kJpegBufferSize);
    if (n == 0) {
        if (src->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // A file cut short still decodes: what is missing becomes grey.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        // A made-up end-of-image marker gives the decoder something to stop on. It also means each
        // refill yields at least two bytes, which SkipInput's loop relies on to finish.
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        n = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = n;
    src->startOfFile = false;
    return TRUE;
}

// Skips across refills. With 1000 bytes buffered and 5000 to skip, the first 1000 are dropped, the
// buffer is refilled, and a full refill of 4096 covers the remaining 4000.
void SkipInput(j_decompress_ptr cinfo, long count) {
    auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
    if (count <= 0) return;
    while (static_cast<size_t>(count) > src->pub.bytes_in_buffer) {
        count -= static_cast<long>(src->pub.bytes_in_buffer);
        FillInput(cinfo);
    }
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= static_cast<size_t>(count);
}

// Nothing to release here. Input is read in blocks, so the stream may be left standing past the
// end of the picture.
void TermSource(j_decompress_ptr) {}

// Destination manager over an engine stream.
struct JpegDestination {
    jpeg_destination_mgr pub;
    CodecStream* stream;
    JOCTET buffer[kJpegBufferSize];
};

void InitDestination(j_compress_ptr cinfo) {
    auto* dst = reinterpret_cast<JpegDestination*>(cinfo->dest);
    dst->pub.next_output_byte = dst->buffer;
    dst->pub.free_in_buffer = kJpegBufferSize;
}

// Writes the whole buffer whatever free_in_buffer says, because libjpeg does not keep those two
// fields current when it calls this.
boolean EmptyOutput(j_compress_ptr cinfo) {
    auto* dst = reinterpret_cast<JpegDestination*>(cinfo->dest);
    if (dst->stream->Write(dst->buffer, kJpegBufferSize) != kJpegBufferSize) ERREXIT(cinfo, JERR_FILE_WRITE);
    dst->pub.next_output_byte = dst->buffer;
    dst->pub.free_in_buffer = kJpegBufferSize;
    return TRUE;
}

// Writes the partly filled last block: with 4000 bytes free, 96 are written. A failed write or
// flush raises a library error, so the encoder answers false.
void TermDestination(j_compress_ptr cinfo) {
    auto* dst = reinterpret_cast<JpegDestination*>(cinfo->dest);
    size_t used = kJpegBufferSize - dst->pub.free_in_buffer;
    if (used && dst->stream->Write(dst->buffer, used) != used) ERREXIT(cinfo, JERR_FILE_WRITE);
    if (!dst->stream->Flush()) ERREXIT(cinfo, JERR_FILE_WRITE);
}

// Lives in the caller's frame, so its contents survive a longjmp back into DecodeBody and
// DecodeJpeg can still destroy the library's record. Locals of DecodeBody changed after setjmp
// could not be relied on.
struct DecodeContext {
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    bool created = false;
};

bool DecodeBody(DecodeContext& c, CodecStream& in, TDecodedImage& out) {
    if (setjmp(c.errors.jump)) return false;
    // Creation zeroes the record first, so destroying after a failed
    // creation is safe.
    c.created = true;
    jpeg_create_decompress(&c.cinfo);
    c.cinfo.mem->max_memory_to_use = kJpegMemoryLimit;

    // Both blocks come from the permanent pool, so jpeg_destroy_decompress frees them even after
    // an error jump.
    auto* src = static_cast<JpegSource*>(
        (*c.cinfo.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&c.cinfo), JPOOL_PERMANENT, sizeof(JpegSource)));
    src->buffer = static_cast<JOCTET*>(
        (*c.cinfo.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&c.cinfo), JPOOL_PERMANENT, kJpegBufferSize));
    src->stream = &in;
    src->pub.init_source = InitSource;
    src->pub.fill_input_buffer = FillInput;
    src->pub.skip_input_data = SkipInput;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = TermSource;
    // An empty buffer makes the library call FillInput for its first byte.
    src->pub.bytes_in_buffer = 0;
    src->pub.next_input_byte = nullptr;
    c.cinfo.src = &src->pub;

    jpeg_read_header(&c.cinfo, TRUE);
    if (!codec_detail::AllocateImage(out, c.cinfo.image_width, c.cinfo.image_height, "DecodeJpeg", c.errors.name))
        return false;
    // Must stand between reading the header, which picks a default, and starting the decompressor.
    // This libjpeg-turbo format writes bytes in the buffer's order and sets the fourth to 255.
    c.cinfo.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&c.cinfo);
    // The buffer was sized from the header, so rows of another size or depth would not fit it.
    if (c.cinfo.output_width != c.cinfo.image_width || c.cinfo.output_height != c.cinfo.image_height ||
        c.cinfo.output_components != 4)
        ERREXIT(&c.cinfo, JERR_CONVERSION_NOTIMPL);

    uint8_t* base = reinterpret_cast<uint8_t*>(out.pixels.get());
    size_t pitch = static_cast<size_t>(out.pitch) * 4;
    JSAMPROW rows[16];
    // The library may deliver fewer rows than offered, so each pass starts again from
    // output_scanline. For height 20, if the first pass offers 16 and gets 8, the next starts at
    // row 8 and offers 12.
    while (c.cinfo.output_scanline < c.cinfo.output_height) {
        JDIMENSION first = c.cinfo.output_scanline;
        JDIMENSION count = std::min<JDIMENSION>(16, c.cinfo.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i) rows[i] = base + (first + i) * pitch;
        // Without this check a call that delivers no rows would repeat forever.
        if (jpeg_read_scanlines(&c.cinfo, rows, count) == 0) ERREXIT(&c.cinfo, JERR_INPUT_EOF);
    }
    jpeg_finish_decompress(&c.cinfo);
    codec_detail::ZeroPadding(out);
    out.opaque = true;
    return true;
}

struct EncodeContext {
    jpeg_compress_struct cinfo;
    JpegErrors errors;
    JpegDestination dest;
    bool created = false;
};

bool EncodeBody(EncodeContext& c, float quality, int width, int height, int stride, const void* pixels) {
    if (setjmp(c.errors.jump)) return false;
    c.created = true;
    jpeg_create_compress(&c.cinfo);
    c.cinfo.image_width = static_cast<JDIMENSION>(width);
    c.cinfo.image_height = static_cast<JDIMENSION>(height);
    c.cinfo.input_components = 4;
    // The fourth byte of each pixel is skipped. The colour space must be set before
    // jpeg_set_defaults, which chooses the file's colour space from it.
    c.cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&c.cinfo);
    // Out-of-range qualities land on the library's own limits either way;
    // clamping first keeps the conversion to int defined.
    float q = quality >= 0.0f ? std::min(quality, 1.0f) : 0.0f;
    // The product is truncated, so 0.5 becomes 50. NaN fails the comparison above and becomes 0.
    jpeg_set_quality(&c.cinfo, static_cast<int>(q * 100.0f), TRUE);

    c.dest.pub.init_destination = InitDestination;
    c.dest.pub.empty_output_buffer = EmptyOutput;
    c.dest.pub.term_destination = TermDestination;
    c.cinfo.dest = &c.dest.pub;

    jpeg_start_compress(&c.cinfo, TRUE);
    auto* base = static_cast<const uint8_t*>(pixels);
    while (c.cinfo.next_scanline < c.cinfo.image_height) {
        // The cast widens the product to size_t, so tall pictures with long rows do not overflow
        // int.
        JSAMPROW row = const_cast<JSAMPROW>(base + static_cast<size_t>(c.cinfo.next_scanline) * stride);
        jpeg_write_scanlines(&c.cinfo, &row, 1);
    }
    jpeg_finish_compress(&c.cinfo);
    return true;
}

}  // namespace

bool DecodeJpeg(CodecStream& in, TDecodedImage& out) {
    out.Reset();
    DecodeContext c;
    InitErrors(c.errors, "DecodeJpeg", in.GetName());
    c.cinfo.err = &c.errors.pub;
    bool ok = DecodeBody(c, in, out);
    if (c.created) jpeg_destroy_decompress(&c.cinfo);
    // An error jump can leave the buffer allocated and partly filled, and a failed decode must
    // leave `out` empty.
    if (!ok) out.Reset();
    // A failure of our own (the size cap) has logged itself.
    if (ok || c.errors.fatal) LogJpegMessage(c.errors);
    return ok;
}

bool EncodeJpeg(CodecStream& out, float quality, int width, int height, int stride, const void* pixels) {
    // Dividing the stride instead of multiplying the width avoids overflow: width 100 needs a
    // stride of at least 400.
    if (width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION || !pixels ||
        stride < 0 || stride / 4 < width) {
        DebugLog("EncodeJpeg: %s: bad picture (%dx%d, stride %d)", out.GetName(), width, height, stride);
        return false;
    }
    EncodeContext c;
    InitErrors(c.errors, "EncodeJpeg", out.GetName());
    c.cinfo.err = &c.errors.pub;
    c.dest.stream = &out;
    bool ok = EncodeBody(c, quality, width, height, stride, pixels);
    if (c.created) jpeg_destroy_compress(&c.cinfo);
    LogJpegMessage(c.errors);
    return ok;
}
