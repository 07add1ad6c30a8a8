/*
 * Turns a cursor image into runs of visible pixels and blends them onto a surface. Building
 * converts each pixel once to the display's format, with its colour already multiplied by alpha;
 * blending then scales what is on the surface by the inverse alpha and adds the stored colour.
 * Both steps must be given the same format, as the stored values differ between 15/16 bits and
 * 24/32 bits. Two helpers convert positions between logical and display pixels.
 */
#include "graphics/CursorSpan.h"

#include <bit>
#include <cmath>

bool IsCursorKeyColour(uint32_t argb) {
    const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return r >= 248 && g == 0 && b >= 248;
}

CursorPixel ConvertCursorPixel(uint32_t colour, int alpha, const TPixelFormat& format) {
    const uint32_t channels[3] = {(colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF};
    const uint32_t masks[3] = {format.redMask, format.greenMask, format.blueMask};
    uint16_t out[3] = {0, 0, 0};
    const uint32_t a = uint32_t(alpha) & 0xFF;
    for (int i = 0; i < 3; ++i) {
        const uint32_t product = channels[i] * a;
        if (format.bitsPerPixel == 15 || format.bitsPerPixel == 16) {
            const int bits = std::popcount(masks[i]);
            // The product has 16 bits, so the shift keeps its top bits. Full red at alpha 255
            // gives 65025; with a 5-bit mask, 65025 >> 11 is 31.
            const uint32_t v = bits > 0 ? product >> (16 - bits) : 0;
            // Isolates the mask's lowest set bit; multiplying by it moves the value into place.
            // For mask 0xF800 it is 0x800, and 31 * 0x800 is 0xF800.
            const uint32_t lowest = masks[i] & (~masks[i] + 1);
            out[i] = uint16_t((v * lowest) & masks[i]);
        } else {
            out[i] = uint16_t(product);
        }
    }
    CursorPixel p;
    p.red = out[0];
    p.green = out[1];
    p.blue = out[2];
    p.inverseAlpha = uint8_t(255 - a);
    return p;
}

std::vector<CursorSpan> BuildColourKeySpans(const uint32_t* pixels, int pitch, int width, int height,
                                            const TPixelFormat& format) {
    std::vector<CursorSpan> spans;
    if (!pixels) return spans;
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = pixels + size_t(y) * size_t(pitch);
        // Points into the vector, which may move its elements when it grows. That is harmless here
        // because the pointer is taken anew right after each emplace_back. Starting every row at
        // null keeps a run from crossing rows.
        CursorSpan* open = nullptr;
        for (int x = 0; x < width; ++x) {
            if (IsCursorKeyColour(row[x])) {
                open = nullptr;
                continue;
            }
            if (!open) {
                spans.emplace_back();
                open = &spans.back();
                open->x = uint16_t(x);
                open->y = uint16_t(y);
            }
            open->pixels.push_back(ConvertCursorPixel(row[x], 255, format));
        }
    }
    return spans;
}

void BlendCursorSpans(const std::vector<CursorSpan>& spans, uint8_t* surface, int pitchBytes,
                      const TPixelFormat& format) {
    const int bits = format.bitsPerPixel;
    for (const CursorSpan& span : spans) {
        uint8_t* row = surface + size_t(span.y) * size_t(pitchBytes);
        if (bits == 15 || bits == 16) {
            auto* dst = reinterpret_cast<uint16_t*>(row) + span.x;
            const uint32_t masks[3] = {format.redMask, format.greenMask, format.blueMask};
            for (const CursorPixel& p : span.pixels) {
                const uint32_t values[3] = {p.red, p.green, p.blue};
                uint32_t result = 0;
                // Each channel is blended at its place in the word; the final mask drops the
                // fraction bits that the shift pushes below the channel.
                for (int c = 0; c < 3; ++c)
                    result |= ((((*dst & masks[c]) * p.inverseAlpha) >> 8) + values[c]) & masks[c];
                *dst++ = uint16_t(result);
            }
        } else if (bits == 24 || bits == 32) {
            const int step = bits / 8;
            uint8_t* dst = row + size_t(span.x) * size_t(step);
            for (const CursorPixel& p : span.pixels) {
                // Bytes lie in the order blue, green, red. The sum is at most 255 * 255 = 65025,
                // so the shifted result fits a byte.
                dst[0] = uint8_t((dst[0] * p.inverseAlpha + p.blue) >> 8);
                dst[1] = uint8_t((dst[1] * p.inverseAlpha + p.green) >> 8);
                dst[2] = uint8_t((dst[2] * p.inverseAlpha + p.red) >> 8);
                dst += step;
            }
        }
    }
}

CursorPoint ScaleToDisplay(CursorPoint p, float scale) {
    // Rounds to the nearest pixel, halves upwards: 3 at scale 1.5 is 4.5 and becomes 5. The floor
    // keeps this the same for negative positions.
    return {int(std::floor(float(p.x) * scale + 0.5f)), int(std::floor(float(p.y) * scale + 0.5f))};
}

CursorPoint ScaleFromDisplay(CursorPoint p, float scale) {
    if (scale == 0.0f) return p;
    // The cast drops the fraction, so 5 at scale 1.5 is 3.33 and becomes 3.
    return {int(float(p.x) / scale), int(float(p.y) / scale)};
}
