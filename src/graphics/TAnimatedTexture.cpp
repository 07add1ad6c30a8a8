/*
 * Loads a sprite sheet from a description file and a picture, and draws one frame of it through
 * the base texture class. Get is the way in: it reuses an asset the manager already holds under
 * the same key, or builds one by running LoadDescription and then LoadImage, which needs the
 * folder and image names the first step stored. The frame accessors go through a range-checked
 * lookup, so a bad index gives neutral values. Draw turns the caller's parameters into those of
 * the current frame and passes them on. The functions at the end connect the description formats
 * to the asset maps.
 */
#include "graphics/TAnimatedTexture.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "base/DebugLog.h"
#include "fs/TFile.h"
#include "graphics/TDrawParams.h"
#include "graphics/TTextureData.h"

// The function's own address serves as the id, which makes it unique in the program without a
// central list of numbers.
TClassId TAnimatedTexture::ClassId() { return reinterpret_cast<TClassId>(&TAnimatedTexture::ClassId); }

TAnimatedTexture::TAnimatedTexture(const TString& baseName) : mBaseName(baseName) {}

TAnimatedTexture::~TAnimatedTexture() = default;

// Empty parts keep their colons, so "hero" without image and mask gives "hero::". Two requests
// share a texture only when name, image and mask all agree.
TString TAnimatedTexture::MakeAssetKey(const TString& name, const TString& image, const TString& mask) {
    return name + ":" + image + ":" + mask;
}

std::shared_ptr<TAnimatedTexture> TAnimatedTexture::Get(const TString& name, const TString& image,
                                                        const TString& mask) {
    const TString key = MakeAssetKey(name, image, mask);
    auto* manager = TAssetManager::GetInstance();
    if (manager) {
        if (auto live = FromAsset(manager->Find(key).get())) return live;
    }
    // Reached without a manager too; the texture is then built in the same way but not registered,
    // so the next call builds another.
    std::shared_ptr<TAnimatedTexture> texture(new TAnimatedTexture(name));
    if (manager) manager->Register(key, texture);
    // The order matters: LoadImage reads the image name, mask name and folder that LoadDescription
    // sets, and is skipped when that fails.
    if (!texture->LoadDescription(image, mask) || !texture->LoadImage()) {
        if (ShouldLogAssetFailure(name)) DebugLog("TAnimatedTexture::Get: Failed to load %s", name.CStr());
        return nullptr;
    }
    return texture;
}

bool TAnimatedTexture::LoadDescription(const TString& image, const TString& mask) {
    TString path = mBaseName;
    if (!TFile::Exists(path)) {
        path = mBaseName + ".xml";
        if (!TFile::Exists(path)) {
            path = mBaseName + ".anm";
            if (!TFile::Exists(path)) return false;
        }
    }
    // The file is read into a local description, so a failed read leaves mDesc as it was.
    TAnimationDescription desc;
    bool ok;
    // The text is looked for anywhere in the path, with xml tested first. A file that exists under
    // its bare name but contains neither text is refused.
    if (path.Find(".xml", TString::kCaseInsensitive) >= 0) ok = ReadAnimationXml(path, mBaseName, desc);
    else if (path.Find(".anm", TString::kCaseInsensitive) >= 0) ok = ReadAnimationAnm(path, mBaseName, desc);
    else return false;
    if (!ok) return false;

    mDesc = std::move(desc);
    // Both kinds of separator are accepted and the later one wins. For "art/hero" the slash is at
    // 3, so the folder becomes the first 4 characters, "art/".
    const int slash = std::max(mBaseName.Find('/', TString::kBackwards), mBaseName.Find('\\', TString::kBackwards));
    mFolder = slash >= 0 ? mBaseName.Substr(0, slash + 1) : TString();
    // The overrides must follow the move into mDesc above, which would otherwise overwrite them.
    if (!image.IsEmpty()) mDesc.image = image;
    if (!mask.IsEmpty()) mDesc.mask = mask;
    return true;
}

bool TAnimatedTexture::LoadImage() {
    TTextureData* data = GetData();
    if (!data) return false;
    data->flags = static_cast<uint8_t>((data->flags | TTextureData::kAlpha) & ~TTextureData::kAlphaFromFile);
    // The names are tried beside the description first and then exactly as written. With a mask,
    // picture and mask must load as a pair from the same attempt.
    const bool loaded =
        !mDesc.mask.IsEmpty()
            ? data->Load(mFolder + mDesc.image, mFolder + mDesc.mask) || data->Load(mDesc.image, mDesc.mask)
            : data->Load(mFolder + mDesc.image, TString()) || data->Load(mDesc.image, TString());
    // Frames never reach outside the picture they cut.
    if (loaded)
        FitAnimationFrames(mDesc, mBaseName, static_cast<int>(data->imageWidth), static_cast<int>(data->imageHeight));
    return loaded;
}

unsigned TAnimatedTexture::GetWidth() const {
    const TAnimationFrame* f = Frame(mCurrentFrame);
    return f ? static_cast<unsigned>(f->w) : 0u;
}

unsigned TAnimatedTexture::GetHeight() const {
    const TAnimationFrame* f = Frame(mCurrentFrame);
    return f ? static_cast<unsigned>(f->h) : 0u;
}

void TAnimatedTexture::SetFrame(int n) {
    if (n < -1 || n >= GetFrameCount()) return;
    mCurrentFrame = n;
}

// The first anchor with a matching name wins. Either pointer may be null, and neither target is
// written when the result is false.
bool TAnimatedTexture::GetFrameAnchor(int frame, const TString& name, int* x, int* y) const {
    const TAnimationFrame* f = Frame(frame);
    if (!f) return false;
    for (const TAnimationAnchor& a : f->anchors) {
        if (a.name != name) continue;
        if (x) *x = a.x;
        if (y) *y = a.y;
        return true;
    }
    return false;
}

TRect TAnimatedTexture::GetFrameRect(int frame) const {
    const TAnimationFrame* f = Frame(frame);
    return f ? f->Rect() : TRect();
}

void TAnimatedTexture::GetFrameRegistration(int frame, int* x, int* y) const {
    // Callers pass -1 or stale indices (a sprite's frame past the end); those
    // get a neutral point.
    const TAnimationFrame* f = Frame(frame);
    *x = f ? f->regx : 0;
    *y = f ? f->regy : 0;
}

bool TAnimatedTexture::GetFrameDrawParams(const TDrawParams& params, TDrawParams& p) const {
    const TAnimationFrame* f = Frame(mCurrentFrame);
    return f && FrameDrawParams(*f, params, p);
}

// Fills p even when it returns false, so a caller has to test the result before drawing with it. A
// registration point or source rectangle given by the caller is respected; otherwise the frame
// supplies its own.
bool TAnimatedTexture::FrameDrawParams(const TAnimationFrame& f, const TDrawParams& params, TDrawParams& p) {
    p = params;
    if (!(p.flags & TDrawParams::kRegistration)) {
        p.flags |= TDrawParams::kRegistration;
        // Flipping mirrors the registration point inside the frame: with a width of 40 and regx
        // 10, the horizontal offset becomes 30.
        p.offset = TVec2(static_cast<float>(f.regx), static_cast<float>(f.regy));
        // In floats: the difference of two ints need not fit in one.
        if (p.flags & TDrawParams::kFlipHorizontal) p.offset.x = static_cast<float>(f.w) - static_cast<float>(f.regx);
        if (p.flags & TDrawParams::kFlipVertical) p.offset.y = static_cast<float>(f.h) - static_cast<float>(f.regy);
    }
    if (f.HasTransform()) p.matrix = f.Transform() * p.matrix;
    if (f.w == 0) return false;
    const TRect frameRect = f.Rect();
    // The caller's rectangle is relative to the frame, so it is moved to sheet coordinates and cut
    // to the frame. For a frame at x 100 with width 50, a request for 10 to 80 becomes 110 to 180
    // and is cut to 110 to 150.
    if (p.flags & TDrawParams::kSourceRect) {
        // The sum is made in 64 bits and clamped, because a huge rectangle plus the frame's
        // position could overflow an int.
        const auto moved = [](int v, int by) {
            return static_cast<int>(std::clamp<int64_t>(int64_t(v) + by, INT_MIN, INT_MAX));
        };
        TRect own = p.sourceRect;
        own.left = moved(own.left, f.x);
        own.right = moved(own.right, f.x);
        own.top = moved(own.top, f.y);
        own.bottom = moved(own.bottom, f.y);
        p.sourceRect = TRect::Intersect(own, frameRect);
    } else {
        p.flags |= TDrawParams::kSourceRect;
        p.sourceRect = frameRect;
    }
    p.alpha *= f.alpha;
    return true;
}

void TAnimatedTexture::Draw(const TDrawParams& params) {
    TDrawParams p;
    if (GetFrameDrawParams(params, p)) TTexture::Draw(p);
}

// ---- asset kinds ----

namespace {

// Builds the same form of key as Get does for a call without image and mask, so both routes can
// meet at one registered texture.
TString DescriptionKey(const TString& requested, const TString&, const TString& options) {
    return TAnimatedTexture::MakeAssetKey(requested + options, TString(), TString());
}

std::shared_ptr<TAsset> LoadDescriptionAsset(const TString& nameWithOptions) {
    return TAnimatedTexture::Get(nameWithOptions, TString(), TString());
}

}  // namespace

void TAnimatedTexture::RegisterAssetKinds() {
    for (const char* ext : {"xml", "anm"}) TAssetMap::RegisterKind(ext, {&DescriptionKey, &LoadDescriptionAsset});
}

// The cast takes a raw pointer from the temporary that Lookup returns. That temporary lives until
// the end of the return expression, long enough for the result to be made.
std::shared_ptr<TAnimatedTexture> TAssetMap::GetAnimatedTexture(const TString& name) {
    return TAnimatedTexture::FromAsset(
        Lookup(name, "Animated texture asset not found: %s (auto load set to %s)").get());
}
