// JPEG 2000 reading over engine streams through OpenJPEG: JP2 files and bare
// code streams, told apart by their signature.

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/DebugLog.h"
#include "graphics/CodecStream.h"
#include "graphics/ImageCodecs.h"

namespace {

// All twelve bytes must match to choose the JP2 reader, while a bare code stream is known by its
// first four, so a bare stream shorter than twelve bytes still passes the signature test.
constexpr uint8_t kJp2Signature[12] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
constexpr uint8_t kCodeStreamSignature[4] = {0xFF, 0x4F, 0xFF, 0x51};

// The callbacks below get this record as their user pointer. The library counts offsets from the
// picture's first byte, so the callbacks add or subtract base, and a picture may start in the
// middle of a larger stream.
struct StreamView {
    CodecStream* stream;
    int64_t base;  // where the picture starts in the stream
    int64_t size;  // bytes from there to the end
};

// A short read is passed on as it is. Zero bytes must become -1, because that is the value
// OpenJPEG takes for the end of the data.
OPJ_SIZE_T ReadBytes(void* buffer, OPJ_SIZE_T count, void* user) {
    auto* v = static_cast<StreamView*>(user);
    size_t n = v->stream->Read(buffer, count);
    return n ? n : static_cast<OPJ_SIZE_T>(-1);
}

// Works on the position relative to the picture. With base 100, size 50 and the stream at 140, pos
// is 40: skipping 10 is allowed, skipping 11 answers -1 without moving the stream.
OPJ_OFF_T SkipBytes(OPJ_OFF_T count, void* user) {
    auto* v = static_cast<StreamView*>(user);
    int64_t pos = v->stream->Tell() - v->base;
    if (count < 0 || pos + count > v->size) return -1;
    return v->stream->Seek(count, CodecStream::kFromCurrent) ? count : -1;
}

// The offset counts from the picture's start, so offset 20 with base 100 goes to stream position
// 120. An offset equal to size is accepted and stands at the end.
OPJ_BOOL SeekBytes(OPJ_OFF_T offset, void* user) {
    auto* v = static_cast<StreamView*>(user);
    if (offset < 0 || offset > v->size) return OPJ_FALSE;
    return v->stream->Seek(v->base + offset, CodecStream::kFromStart) ? OPJ_TRUE : OPJ_FALSE;
}

// The library reports a failure in several lines; the first says most and
// goes into the one line logged for the picture.
struct OpjMessages {
    std::string first;
};

// Trailing line breaks are cut so that the log entry stays on one line. A message made of line
// breaks alone leaves `first` empty, and the next one can still take its place.
void OnOpjError(const char* msg, void* user) {
    auto* messages = static_cast<OpjMessages*>(user);
    if (!messages || !messages->first.empty()) return;
    size_t n = std::strlen(msg);
    while (n && (msg[n - 1] == '\n' || msg[n - 1] == '\r')) --n;
    messages->first.assign(msg, n);
}

// Answers false in every case, so a caller can log and leave in one return statement.
bool Fail(const CodecStream& in, const OpjMessages& messages, const char* what) {
    if (messages.first.empty())
        DebugLog("DecodeJpeg2000: %s: %s", in.GetName(), what);
    else
        DebugLog("DecodeJpeg2000: %s: %s (%s)", in.GetName(), what, messages.first.c_str());
    return false;
}

void OnOpjQuiet(const char*, void*) {}

// One component's samples as 8-bit values, looked up per picture pixel.
struct Channel {
    // Points into the opj_image_t, so a Channel must not be used after that image is destroyed. It
    // stays null until Bind succeeds.
    const opj_image_comp_t* comp = nullptr;
    std::vector<uint32_t> column;  // sample column of each picture column
    int64_t offset = 0;            // added to signed samples
    int shiftRight = 0, shiftLeft = 0;
    int32_t maxValue = 0;

    // Answers false when the component is missing or has no usable samples, and the caller then
    // treats the channel as absent. The limit of 31 bits keeps maxValue within int32_t. An
    // unsigned 12-bit component gets maxValue 4095 and shiftRight 4; a 5-bit one gets maxValue 31
    // and shiftLeft 3.
    bool Bind(const opj_image_t* img, int index, int width) {
        if (index < 0 || index >= static_cast<int>(img->numcomps)) return false;
        const opj_image_comp_t& c = img->comps[index];
        if (!c.data || c.w == 0 || c.h == 0 || c.dx == 0 || c.dy == 0 || c.prec == 0 || c.prec > 31) return false;
        comp = &c;
        column.resize(static_cast<size_t>(width));
        for (int x = 0; x < width; ++x) column[x] = SampleIndex(img->x0 + static_cast<uint32_t>(x), c.dx, c.x0, c.w);
        offset = c.sgnd ? (int64_t{1} << (c.prec - 1)) : 0;
        maxValue = static_cast<int32_t>((int64_t{1} << c.prec) - 1);
        if (c.prec > 8) shiftRight = static_cast<int>(c.prec) - 8;
        else shiftLeft = 8 - static_cast<int>(c.prec);
        return true;
    }

    // Maps a position on the full grid to a sample of a component that may be stored at lower
    // resolution. With step 2, first 0 and count 3, positions 0 to 6 give 0, 0, 1, 1, 2, 2, 2.
    // Count must not be 0, since count - 1 would wrap; Bind has checked that.
    static uint32_t SampleIndex(uint32_t pos, uint32_t step, uint32_t first, uint32_t count) {
        uint32_t i = pos / step;
        i = i > first ? i - first : 0;
        return std::min(i, count - 1);
    }

    const int32_t* Row(const opj_image_t* img, int y) const {
        uint32_t r = SampleIndex(img->y0 + static_cast<uint32_t>(y), comp->dy, comp->y0, comp->h);
        return comp->data + static_cast<size_t>(r) * comp->w;
    }

    // Deeper samples are shifted down, shallower ones up; signed samples
    // are offset to unsigned first; anything out of range is clamped.
    uint8_t Byte(int32_t sample) const {
        // The sum is taken in 64 bits so that the offset cannot overflow the sample. A signed
        // 12-bit -2048 ends as 0 and 2047 as 4095 >> 4 = 255; an unsigned 5-bit 31 ends as 31 << 3
        // = 248.
        int64_t v = static_cast<int64_t>(sample) + offset;
        v = std::clamp<int64_t>(v, 0, maxValue);
        return static_cast<uint8_t>(shiftRight ? (v >> shiftRight) : (v << shiftLeft));
    }
};

uint8_t ClampByte(float v) {
    // Adding a half rounds to the nearest integer. The clamp has to come before the cast, because
    // converting an out-of-range float to uint8_t is undefined.
    return static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
}

// Fills the picture area of the buffer from the components.
void ConvertPicture(const opj_image_t* img, TDecodedImage& out) {
    const int width = out.width, height = out.height;
    const int n = static_cast<int>(img->numcomps);
    int alpha = -1;
    for (int i = 0; i < n; ++i)
        if (img->comps[i].alpha) {
            alpha = i;
            break;
        }
    bool grey = img->color_space == OPJ_CLRSPC_GRAY ||
                ((img->color_space == OPJ_CLRSPC_UNSPECIFIED || img->color_space == OPJ_CLRSPC_UNKNOWN) && n < 3);
    // Without a flagged alpha component, the last one is taken for alpha when the count leaves
    // exactly one spare: two for grey, four for colour.
    if (alpha < 0 && ((grey && n == 2) || (!grey && n == 4))) alpha = n - 1;
    std::vector<int> colour;
    for (int i = 0; i < n && static_cast<int>(colour.size()) < (grey ? 1 : 3); ++i)
        if (i != alpha) colour.push_back(i);

    Channel ch[4];  // red or grey, green, blue, alpha
    bool have[4] = {};
    for (size_t k = 0; k < colour.size(); ++k) have[k] = ch[k].Bind(img, colour[k], width);
    // When no alpha was found the index is -1, which Bind refuses, so have[3] stays false and
    // pixels get alpha 255.
    have[3] = ch[3].Bind(img, alpha, width);
    out.hasAlpha = have[3];
    // Decided from which components exist, without scanning samples. A grey picture that lacks its
    // grey component is written with alpha 0, hence the second test.
    out.opaque = !have[3] && (!grey || have[0]);
    const bool ycc = !grey && img->color_space == OPJ_CLRSPC_SYCC && have[0] && have[1] && have[2];

    const size_t pitch = static_cast<size_t>(out.pitch);
    for (int y = 0; y < height; ++y) {
        uint8_t* dst = reinterpret_cast<uint8_t*>(out.pixels.get() + y * pitch);
        const int32_t* rows[4] = {};
        for (int k = 0; k < 4; ++k)
            if (have[k]) rows[k] = ch[k].Row(img, y);
        for (int x = 0; x < width; ++x, dst += 4) {
            uint8_t a = have[3] ? ch[3].Byte(rows[3][ch[3].column[x]]) : 255;
            if (grey) {
                if (!have[0]) {
                    // Without its grey component the picture is blank.
                    dst[0] = dst[1] = dst[2] = 0;
                    dst[3] = have[3] ? a : 0;
                    continue;
                }
                uint8_t b = ch[0].Byte(rows[0][ch[0].column[x]]);
                dst[0] = dst[1] = dst[2] = b;
                dst[3] = a;
                continue;
            }
            uint8_t v[3];
            for (int k = 0; k < 3; ++k) v[k] = have[k] ? ch[k].Byte(rows[k][ch[k].column[x]]) : 0;
            if (ycc) {
                // Chroma is centred on 128. Y 100, Cb 128, Cr 228 gives red 240, green 29 and blue
                // 100.
                float yy = v[0], cb = v[1] - 128.0f, cr = v[2] - 128.0f;
                v[0] = ClampByte(yy + 1.402f * cr);
                v[1] = ClampByte(yy - 0.344136f * cb - 0.714136f * cr);
                v[2] = ClampByte(yy + 1.772f * cb);
            }
            // v holds red first while the buffer wants blue first, so the order is reversed here.
            dst[0] = v[2];
            dst[1] = v[1];
            dst[2] = v[0];
            dst[3] = a;
        }
    }
}

// Outside the picture each row repeats its last pixel and the rows below
// repeat the last row, so filtering at the edges does not pull in black.
void ReplicateEdges(TDecodedImage& img) {
    const size_t pitch = static_cast<size_t>(img.pitch);
    for (int y = 0; y < img.height; ++y) {
        uint32_t* row = img.pixels.get() + y * pitch;
        std::fill(row + img.width, row + pitch, row[img.width - 1]);
    }
    // The loop above has already widened this row to the full pitch, so whole rows can be copied.
    // The picture must be at least one pixel wide and high.
    const uint32_t* last = img.pixels.get() + (img.height - 1) * pitch;
    for (size_t y = static_cast<size_t>(img.height); y < static_cast<size_t>(img.rows); ++y)
        std::memcpy(img.pixels.get() + y * pitch, last, pitch * 4);
}

// Frees whatever was created on every way out of DecodeJpeg2000, including the early returns.
struct Decoder {
    opj_stream_t* stream = nullptr;
    opj_codec_t* codec = nullptr;
    opj_image_t* image = nullptr;
    ~Decoder() {
        if (image) opj_image_destroy(image);
        if (codec) opj_destroy_codec(codec);
        if (stream) opj_stream_destroy(stream);
    }
};

}  // namespace

bool DecodeJpeg2000(CodecStream& in, TDecodedImage& out) {
    out.Reset();
    StreamView view{&in, in.Tell(), 0};
    uint8_t head[12] = {};
    size_t got = in.Read(head, sizeof head);
    OPJ_CODEC_FORMAT format;
    if (got == sizeof head && std::memcmp(head, kJp2Signature, sizeof head) == 0) {
        format = OPJ_CODEC_JP2;
    } else if (got >= 4 && std::memcmp(head, kCodeStreamSignature, 4) == 0) {
        format = OPJ_CODEC_J2K;
    } else {
        DebugLog("DecodeJpeg2000: %s: unknown picture format", in.GetName());
        return false;
    }
    int64_t total = in.GetSize();
    // The signature test has consumed bytes that the library needs to see again, so the stream
    // must go back to the picture's start.
    if (view.base < 0 || total < view.base || !in.Seek(view.base, CodecStream::kFromStart)) {
        DebugLog("DecodeJpeg2000: %s: stream cannot be read twice", in.GetName());
        return false;
    }
    view.size = total - view.base;

    OpjMessages messages;
    Decoder d;
    d.stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
    d.codec = opj_create_decompress(format);
    if (!d.stream || !d.codec) return false;
    // No free function is given, because the view is a local of DecodeJpeg2000 and outlives the
    // library's stream.
    opj_stream_set_user_data(d.stream, &view, nullptr);
    opj_stream_set_user_data_length(d.stream, static_cast<OPJ_UINT64>(view.size));
    opj_stream_set_read_function(d.stream, ReadBytes);
    opj_stream_set_skip_function(d.stream, SkipBytes);
    opj_stream_set_seek_function(d.stream, SeekBytes);
    opj_set_error_handler(d.codec, OnOpjError, &messages);
    opj_set_warning_handler(d.codec, OnOpjQuiet, nullptr);
    opj_set_info_handler(d.codec, OnOpjQuiet, nullptr);

    opj_dparameters_t params;
    opj_set_default_decoder_parameters(&params);
    if (!opj_setup_decoder(d.codec, &params) || !opj_read_header(d.stream, d.codec, &d.image) || !d.image)
        return Fail(in, messages, "unreadable header");
    // The corners are unsigned, so they are compared before subtracting; a reversed pair gives 0
    // instead of a huge wrapped size.
    uint64_t width = d.image->x1 > d.image->x0 ? d.image->x1 - d.image->x0 : 0;
    uint64_t height = d.image->y1 > d.image->y0 ? d.image->y1 - d.image->y0 : 0;
    // Runs between header and decoding, so an oversized picture is refused before its samples are
    // decoded. It logs its own refusal, which is why Fail is not used.
    if (!codec_detail::AllocateImage(out, width, height, "DecodeJpeg2000", in.GetName())) return false;
    if (!opj_decode(d.codec, d.stream, d.image) || !opj_end_decompress(d.codec, d.stream)) {
        out.Reset();
        return Fail(in, messages, "decoding failed");
    }
    // Conversion must come first, since the edge step copies finished pixels into the rest of the
    // uninitialised buffer.
    ConvertPicture(d.image, out);
    ReplicateEdges(out);
    return true;
}
