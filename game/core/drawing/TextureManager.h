#pragma once
// The framework's software image processor: pixel operations on the CPU
// copies of engine textures (recolouring, palette maps, colour bounds,
// channel copies, a box blur) and the construction of glow textures.
//
// Pixels are ARGB words (alpha in the top byte). Every rectangle is first
// clipped to its texture; a texture that cannot be locked is left alone.

#include <cstdint>
#include <memory>
#include <vector>

class TTexture;
struct TRect;
struct TVec4;

namespace QVR::Core {
class ColorMatrix;
}

namespace QVR::Core::Texture {

// Channel codes; combinable where a mask is taken.
enum Channel : int { kRed = 1, kGreen = 2, kBlue = 4, kAlpha = 8 };

class TextureManager {
public:
    static TextureManager& Instance();
    virtual ~TextureManager() = default;

    // Each channel := the matrix row's weighted sum, truncated, clamped to
    // 0..255.
    void ApplyColorMatrix(TTexture* texture, const TRect& rect, const ColorMatrix& matrix);
    // Each pixel becomes the wrapping sum of its four table entries; a
    // missing table passes its channel through. A given table that does not
    // hold exactly 256 entries makes this do nothing.
    void PaletteMap(TTexture* texture, const TRect& rect, const std::vector<uint32_t>* red,
                    const std::vector<uint32_t>* green, const std::vector<uint32_t>* blue,
                    const std::vector<uint32_t>* alpha);
    // Each given table (256 bytes) replaces its own channel.
    void ApplyByteTables(TTexture* texture, const TRect& rect, const uint8_t* red, const uint8_t* green,
                         const uint8_t* blue, const uint8_t* alpha);
    // Scans the whole texture for pixels whose masked value equals (find
    // true) or differs from (find false) the masked colour, and writes their
    // bounds (right and bottom exclusive) into `rect`; without a match
    // `rect` keeps its value.
    void GetColorBoundsRect(TTexture* texture, TRect& rect, uint32_t mask, uint32_t colour, bool find);
    // Writes one channel of the source rectangle into a channel of the
    // destination at (x, y); the destination's other channels stay. A
    // negative point is raised to 0.
    void CopyChannel(TTexture* source, TTexture* destination, const TRect& sourceRect, int x, int y,
                     int sourceChannel, int destinationChannel);
    // Box blur of the selected channels (a mask) in passes of a horizontal
    // then a vertical running average over 2 x radius + 1 pixels; pixels
    // outside the rectangle count as 0, so values fade toward its edges.
    void BlurChannels(TTexture* texture, const TRect& rect, uint8_t radius, uint8_t passes, int channels);
    // Copies the source rectangle into the destination at (x, y).
    void BlendTextures(TTexture* source, TTexture* destination, const TRect& sourceRect, int x, int y);
    // The glow colour shaped by the source's blurred alpha, reaching
    // blurSize x quality pixels beyond the rectangle on every side;
    // strength 1 keeps the blurred alpha, 0.5 halves it, 10 makes every
    // touched pixel opaque. Null (logged) when no texture can be made.
    std::shared_ptr<TTexture> CreateGlowTexture(TTexture* source, const TRect& sourceRect, uint8_t blurSize,
                                                const TVec4& colour, float strength, uint8_t quality);
};

}  // namespace QVR::Core::Texture
