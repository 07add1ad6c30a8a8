// The shipped sandalwood garden reads as a player sees it: the mentor's
// commands still to catch show which variant of a product she wants (the two
// variants differ only in colour), and the gardener stands on the lawn with
// her shadow under her feet.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "fs/FileIndex.h"
#include "graphics/ImageCodecs.h"
#include "support/ScriptTestSupport.h"

namespace {

const std::string kTextures = "level/sandalwood/texture/";
// The game puts the foot of the gardener's frames at y 600.
constexpr int kFloor = 600;

struct Rgb {
    double r = 0, g = 0, b = 0;
    // The colour's shares of its sum, which dimming keeps.
    Rgb Chroma() const {
        const double sum = r + g + b;
        return sum > 0 ? Rgb{r / sum, g / sum, b / sum} : Rgb{};
    }
    double Distance(const Rgb& o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
};

uint32_t Pixel(const TDecodedImage& image, int x, int y) {
    return image.pixels[static_cast<size_t>(y) * image.pitch + x];
}

// The mean colour of `picture` where `mask` (a picture of the same size) is
// more than half opaque.
Rgb MeanUnder(const TDecodedImage& picture, const TDecodedImage& mask) {
    Rgb sum;
    int n = 0;
    for (int y = 0; y < mask.height && y < picture.height; ++y)
        for (int x = 0; x < mask.width && x < picture.width; ++x) {
            if ((Pixel(mask, x, y) >> 24) < 128) continue;
            const uint32_t p = Pixel(picture, x, y);
            sum.r += (p >> 16) & 0xFF;
            sum.g += (p >> 8) & 0xFF;
            sum.b += p & 0xFF;
            ++n;
        }
    return n ? Rgb{sum.r / n, sum.g / n, sum.b / n} : Rgb{};
}

class GardenContentTest : public ScriptTest {
protected:
    GardenContentTest() { ScanAssetFolder(QVR_ASSETS_DIR, "."); }

    TDecodedImage Png(const std::string& name) {
        TDecodedImage image;
        EXPECT_TRUE(DecodePng(TString((kTextures + name + ".png").c_str()), image)) << name;
        return image;
    }
};

TEST_F(GardenContentTest, ACommandStillToCatchShowsItsVariantsColour) {
    for (const char* product : {"fruit", "leaf", "flower"}) {
        std::array<TDecodedImage, 2> shapes, darks;
        for (int v = 0; v < 2; ++v) {
            const std::string name = std::string(product) + (v ? "_b" : "_a");
            shapes[v] = Png(name);
            darks[v] = Png("command_" + name + "_dark");
        }
        if (HasFailure()) return;
        for (int v = 0; v < 2; ++v) {
            // Both products' colours seen through this variant's shape.
            const Rgb dark = MeanUnder(darks[v], shapes[v]).Chroma();
            const Rgb own = MeanUnder(shapes[v], shapes[v]).Chroma();
            const Rgb other = MeanUnder(shapes[1 - v], shapes[1 - v]).Chroma();
            EXPECT_LT(dark.Distance(own), dark.Distance(other))
                << product << (v ? "_b" : "_a") << ": its dark command icon looks like the other variant";
        }
    }
}

TEST_F(GardenContentTest, TheGardenerStandsOnTheLawnOverHerShadow) {
    const TDecodedImage sheet = Png("gardenerveza");
    const TDecodedImage shadow = Png("shadow");
    TDecodedImage background;
    ASSERT_TRUE(DecodeJpeg(TString((kTextures + "background.jpg").c_str()), background));
    if (HasFailure()) return;

    // Her feet: the foot of her frames. The shadow's picture is centred half
    // a frame below them, and its opaque rows must lie around her feet.
    const int feet = kFloor - sheet.height;
    double rows = 0;
    int n = 0;
    for (int y = 0; y < shadow.height; ++y)
        for (int x = 0; x < shadow.width; ++x)
            if ((Pixel(shadow, x, y) >> 24) > 0) rows += y, ++n;
    ASSERT_GT(n, 0);
    const double shadowY = feet + sheet.height / 2.0 - shadow.height / 2.0 + rows / n;
    EXPECT_NEAR(shadowY, feet, 6.0) << "her shadow lies at y " << shadowY << ", her feet at y " << feet;

    // The ground under her feet, all along her way: grass, not sky.
    int sky = 0, samples = 0;
    for (int x = 20; x < background.width; x += 40, ++samples) {
        const uint32_t p = Pixel(background, x, feet);
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        sky += b > g && b > r;
    }
    EXPECT_EQ(sky, 0) << sky << " of " << samples << " points at her feet' height show the sky";
}

}  // namespace
