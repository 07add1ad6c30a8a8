#pragma once
// Builds test pictures with the libraries directly, so the decoders are
// checked against files they did not write themselves.

#include <cstdint>
#include <vector>

namespace imgtest {

using Bytes = std::vector<uint8_t>;

struct PngSpec {
    int width = 1, height = 1;
    int colorType = 6;  // PNG colour type
    int bitDepth = 8;
    bool interlaced = false;
    Bytes samples;   // packed rows as the file stores them, row by row
    Bytes palette;   // r,g,b triples
    Bytes trns;      // palette alphas, or the 16-bit key colour for grey/RGB
    double gamma = 0;  // file gamma; 0 = no gAMA chunk
};
Bytes MakePng(const PngSpec& spec);

// Reads a PNG file with libpng's simplified API as R,G,B,A rows.
bool ReadPngAsRgba(const Bytes& file, int& width, int& height, Bytes& rgba);

// A JPEG of packed samples (3 = RGB, 1 = grey) written by libjpeg.
Bytes MakeJpeg(int width, int height, int components, const Bytes& samples, int quality);
// Reads a JPEG with libjpeg as R,G,B rows.
bool ReadJpegAsRgb(const Bytes& file, int& width, int& height, Bytes& rgb);

struct J2kComponent {
    std::vector<int32_t> samples;  // width x height
    int precision = 8;
    bool isSigned = false;
    bool isAlpha = false;
    int dx = 1, dy = 1;  // subsampling
};
// Lossless JPEG 2000, as a JP2 file or a bare code stream.
Bytes MakeJ2k(bool jp2, int width, int height, const std::vector<J2kComponent>& comps, int colorSpace);

}  // namespace imgtest
