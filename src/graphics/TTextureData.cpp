/*
 * Turns a picture name with options into a filled surface. Load strips the options into flags,
 * finds the file by trying extensions, decodes it, merges a mask into its alpha channel, picks the
 * surface size and then calls the device's CreateSurface and UploadDecoded. It calls itself with a
 * completed name when an extension is missing, and the flags set so far carry over into that call.
 */
#include "graphics/TTextureData.h"

#include "base/TPlatform.h"
#include "fs/TAsset.h"
#include "fs/TFile.h"
#include "graphics/ImageCodecs.h"
#include "graphics/TRenderer.h"

namespace {

bool Contains(const TString& s, const char* part) { return s.Find(TString(part)) >= 0; }

using FileDecoder = bool (*)(const TString&, TDecodedImage&);

// A damaged picture of the game's data is decoded (and its failure logged)
// once; every window that asks for it again gets the failure at once. Files
// of the data folders may be written while the game runs, so they are
// always read afresh.
bool DecodeOnce(FileDecoder decode, const TString& file, TDecodedImage& picture) {
    TAssetManager* assets = TAssetManager::GetInstance();
    const TString key = TString("picture:") + file;
    if (assets && assets->HasFailed(key)) return false;
    if (decode(file, picture)) return true;
    // A name with a colon is not remembered, so it is decoded again on the next request.
    if (assets && file.Find(':') < 0) assets->RememberFailure(key);
    return false;
}

}  // namespace

bool TTextureData::Load(const TString& nameIn, const TString& maskIn) {
    TString file = nameIn;
    TString mask = maskIn;
    bool hasMask = !mask.IsEmpty();

    TString options;
    int q = file.Find('?', TString::kBackwards);
    if (q >= 0) {
        // The options keep their '?' so that they can be appended again below: "a?alpha" is
        // retried as "a.png?alpha".
        options = file.Substr(q);
        if (Contains(options, "slow")) flags |= kSystemMemory | kPlainSurface;
        if (Contains(options, "simple")) flags |= kPlainSurface;
        // Dropping kAlphaFromFile stops a PNG without alpha from clearing kAlpha again.
        if (Contains(options, "alpha")) flags = static_cast<uint8_t>((flags & ~kAlphaFromFile) | kAlpha);
        if (Contains(options, "mipmap")) flags |= kMipmap;
        file = file.Substr(0, q);
    }

    if (!TFile::Exists(file)) {
        // A name that already has an extension ends the search here; this is what stops the
        // recursion.
        if (Contains(file, ".png") || Contains(file, ".jpg") || Contains(file, ".jp2")) return false;
        for (const char* ext : {".png", ".jpg", ".jp2"})
            if (Load(file + ext + options, mask)) return true;
        return false;
    }

    if (hasMask && !TFile::Exists(mask)) {
        if (Contains(mask, ".png") || Contains(mask, ".jpg")) return false;
        // The options are not passed on, since they are already in flags.
        return Load(file, mask + ".jpg") || Load(file, mask + ".png");
    }

    TDecodedImage picture;
    if (Contains(file, ".png")) {
        if (!DecodeOnce(DecodePng, file, picture)) return false;
        // The file has the last word here: kAlpha is set or cleared by what the decoder found.
        if (flags & kAlphaFromFile)
            flags = static_cast<uint8_t>(picture.hasAlpha ? (flags | kAlpha) : (flags & ~kAlpha));
    } else if (Contains(file, ".jpg")) {
        TString base = file.Substr(0, file.Find(TString(".jpg"), TString::kBackwards));
        // "a.jpg" looks for "a.mask.png", which replaces a mask given by the caller.
        TString autoMask = base + ".mask.png";
        if (TPlatform::IsEnabled("automergemask") && TFile::Exists(autoMask)) {
            flags = static_cast<uint8_t>((flags & ~kAlphaFromFile) | kAlpha);
            mask = autoMask;
            hasMask = true;
        }
        if (!DecodeOnce(DecodeJpeg, file, picture)) return false;
    } else if (Contains(file, ".jp2")) {
        if (!DecodeOnce(DecodeJpeg2000, file, picture)) return false;
        if (flags & kAlphaFromFile)
            flags = static_cast<uint8_t>(picture.hasAlpha ? (flags | kAlpha) : (flags & ~kAlpha));
    } else {
        return false;
    }

    if (hasMask) {
        TDecodedImage alpha;
        bool decoded = true;
        if (Contains(mask, ".png")) decoded = DecodeOnce(DecodePng, mask, alpha);
        else if (Contains(mask, ".jpg")) decoded = DecodeOnce(DecodeJpeg, mask, alpha);
        if (!decoded) return false;
        // A mask of another texture size is ignored. Where the mask's buffer
        // ends (a mask of another shape) its padding, zero, is taken.
        if (alpha.pixels && alpha.size == picture.size) {
            uint8_t* dst = reinterpret_cast<uint8_t*>(picture.pixels.get());
            for (int y = 0; y < picture.rows; ++y) {
                for (int x = 0; x < picture.pitch; ++x) {
                    const bool inside = x < alpha.pitch && y < alpha.rows;
                    // Byte 3 of a B,G,R,A pixel is alpha; the mask supplies its byte 2, red. Red
                    // 255 in the mask makes the pixel opaque.
                    dst[(static_cast<size_t>(y) * picture.pitch + x) * 4 + 3] = inside ? alpha.At(x, y)[2] : 0;
                }
            }
        }
    }

    const unsigned size = static_cast<unsigned>(picture.size);
    // With size 256 and a picture 50 high, the surface is 256 x 64, or 256 x 256 where the device
    // needs squares. Plain surfaces skip the square rule.
    const unsigned height = ((flags & kPlainSurface) || !NeedsSquareTextures())
                                ? static_cast<unsigned>(PowerOfTwoAtLeast(picture.height))
                                : size;
    if ((size > kMaxTextureSide || height > kMaxTextureSide) && !(flags & kSystemMemory)) return false;

    // Set after the last failure return, so a failed Load leaves the name empty.
    name = nameIn;
    maskName = mask;
    bool ok = CreateSurface(size, height, false);
    // Half of the unused space, rounded down: a width of 100 on 128 gives 14.
    padX = static_cast<int>(size - static_cast<unsigned>(picture.width)) / 2;
    padY = static_cast<int>(height - static_cast<unsigned>(picture.height)) / 2;
    imageWidth = static_cast<unsigned>(picture.width);
    imageHeight = static_cast<unsigned>(picture.height);
    if (ok) UploadDecoded(picture, static_cast<int>(height));
    // A failed CreateSurface still counts as loaded, with the names and picture size already in
    // place.
    return true;
}

bool TTextureData::NeedsSquareTextures() const {
    const TRenderer* renderer = TRenderer::Peek();
    return renderer && renderer->NeedsSquareTextures();
}

bool TTextureData::UploadDecoded(TDecodedImage& picture, int rows) {
    // The buffer may hold fewer rows than the surface: the rest stays clear.
    return Upload(picture.pitch, rows < picture.rows ? rows : picture.rows, picture.pixels.get());
}
