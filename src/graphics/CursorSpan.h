#pragma once
// The cursor image as the display draws it: its visible pixels as runs per
// row, colours premultiplied and converted to the display's pixel format
// once, when the image is set, so drawing is a multiply and an add per
// channel.

#include <cstdint>
#include <vector>

#include "graphics/TDisplayDevice.h"

struct CursorPixel {
    uint16_t red = 0, green = 0, blue = 0;  // colour times alpha, in the display's format
    uint8_t inverseAlpha = 0;               // 255 - alpha
};

// One run of consecutive visible pixels of an image row.
struct CursorSpan {
    uint16_t x = 0, y = 0;
    std::vector<CursorPixel> pixels;
};

struct CursorPoint {
    int x = -1, y = -1;
    bool operator==(const CursorPoint&) const = default;
};

// Magenta is the key colour: red and blue 248 or more, green 0.
bool IsCursorKeyColour(uint32_t argb);

// The visible pixels of a width x height image (0xAARRGGBB pixels, `pitch`
// pixels apart) as spans; every visible pixel is drawn opaque, whatever
// alpha the image holds.
std::vector<CursorSpan> BuildColourKeySpans(const uint32_t* pixels, int pitch, int width, int height,
                                            const TPixelFormat& format);

// A colour (0xAARRGGBB; its alpha is ignored) times alpha, for the format:
// 15 and 16 bits give each channel's bits at its mask, 24 and 32 bits the
// 16-bit products.
CursorPixel ConvertCursorPixel(uint32_t colour, int alpha, const TPixelFormat& format);

// Blends the spans into a locked surface of the format: 16-bit words for 15
// and 16 bits, 3 bytes per pixel for 24, 4 for 32 (the fourth byte kept);
// rows are `pitchBytes` apart. Spans must lie inside the surface.
void BlendCursorSpans(const std::vector<CursorSpan>& spans, uint8_t* surface, int pitchBytes,
                      const TPixelFormat& format);

// Logical positions to display pixels and back, by the viewport scale.
CursorPoint ScaleToDisplay(CursorPoint p, float scale);
CursorPoint ScaleFromDisplay(CursorPoint p, float scale);
