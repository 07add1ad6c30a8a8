/*
 * Looks fonts up by name and builds each one on first use from a file image or the built-in bytes.
 * The cache owns the fonts, so a pointer from GetFont is good until Clear or the cache's
 * destruction.
 */
#include "text/TFontCache.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/DebugLog.h"
#include "fs/TFile.h"
#include "text/DefaultFont.h"
#include "text/TMvecFont.h"

namespace {

// Larger than any font the format can describe usefully; guards the
// allocation against a bogus size.
constexpr int kMaxFontFile = 64 << 20;

// Returns false only when the file cannot be opened. An empty or oversized file gives true with an
// empty image, so GetFont does not fall back for it.
bool ReadWholeFile(const TString& name, std::vector<uint8_t>& out) {
    TFile* file = OpenFile(name.CStr(), kFileReadBinary);
    if (!file) return false;
    FileSeek(file, 0, kSeekEnd);
    const int size = FileTell(file);
    FileSeek(file, 0, kSeekStart);
    if (size > kMaxFontFile) DebugLog("Font file %s too large (%d bytes)", name.CStr(), size);
    out.assign(size > 0 && size <= kMaxFontFile ? size_t(size) : 0, 0);
    // Shrinks the image to what was really read; a negative result counts as zero bytes.
    if (!out.empty()) out.resize(size_t(std::max(0, FileRead(file, out.data(), int(out.size())))));
    CloseFile(file);
    return true;
}

std::vector<uint8_t> BuiltInImage() { return std::vector<uint8_t>(kDefaultFontImage, kDefaultFontImage + kDefaultFontImageSize); }

}  // namespace

TFontCache::TFontCache() = default;

TFontCache::~TFontCache() { Clear(); }

TFontCache& TFontCache::GetInstance() {
    static TFontCache cache;
    return cache;
}

TMvecFont* TFontCache::GetFont(const TString& name) {
    auto found = mFonts.find(name);
    if (found != mFonts.end()) return found->second.get();
    std::vector<uint8_t> image;
    const bool builtIn = name == "__DEFAULT";
    if (!builtIn && !ReadWholeFile(name, image)) {
        // Kept in the cache: logged once however often the font is asked for.
        DebugLog("TFontCache::GetFont: Failed to load %s; the default font is used", name.CStr());
        if (!ReadWholeFile("fonts/default.mvec", image)) image = BuiltInImage();
    } else if (builtIn) {
        image = BuiltInImage();
    }
    TMvecFont* font = new TMvecFont(std::move(image));
    // Stored under the requested name even after a fallback, so two missing names hold two
    // separate copies of the default font.
    mFonts[name].reset(font);
    return font;
}

void TFontCache::Clear() { mFonts.clear(); }
