/*
 * Keeps one parsed font per requested name and builds it on first use, from the reader's bytes or
 * from the image compiled into the program. The map owns the fonts, so a pointer from GetFont dies
 * with Clear.
 */
#include "core/TFontCache.h"

#include "core/DefaultFont.h"
#include "core/TMvecFont.h"

namespace {

bool ReadFromFileSystem(const TString&, std::vector<uint8_t>&) { return false; }

std::vector<uint8_t> BuiltInImage() { return std::vector<uint8_t>(kDefaultFontImage, kDefaultFontImage + kDefaultFontImageSize); }

}  // namespace

TFontCache::TFontCache() : mReader(ReadFromFileSystem) {}

TFontCache::~TFontCache() { Clear(); }

TFontCache& TFontCache::GetInstance() {
    static TFontCache cache;
    return cache;
}

TMvecFont* TFontCache::GetFont(const TString& name) {
    auto found = mFonts.find(name);
    if (found != mFonts.end()) return found->second.get();
    std::vector<uint8_t> image;
    if (name == "__DEFAULT") {
        image = BuiltInImage();
    } else if (!(mReader && mReader(name, image)) && !(mReader && mReader("fonts/default.mvec", image))) {
        image = BuiltInImage();
    }
    auto font = std::make_unique<TMvecFont>(std::move(image));
    TMvecFont* result = font.get();
    // Stored under the requested name even when a fallback supplied the bytes, so the reader is
    // not asked again for that name until Clear.
    mFonts[name] = std::move(font);
    return result;
}

void TFontCache::Clear() { mFonts.clear(); }
