/*
 * Loads pictures and makes render targets, each shared through the asset manager under a key that
 * encodes how it was requested. The Get functions build the key, return a live texture if the
 * manager has one, and otherwise register a new texture before loading its pixels. Pixel work is
 * passed on to the TTextureData object that each texture owns, which comes from the installed
 * factory or, failing that, lives in memory. A new factory therefore affects only textures created
 * after it is set.
 */
#include "core/TTexture.h"

#include <cinttypes>

#include "core/DebugLog.h"
#include "core/ImageCodecs.h"
#include "core/TMemoryTextureData.h"
#include "core/TTextureData.h"

namespace {

// A function-local static is built on first use, so the factory can be set or read from other
// static initialisers in whatever order they run.
TTextureDataFactory& Factory() {
    static TTextureDataFactory factory;
    return factory;
}

// Built from the object's address, so the key is unique only while the texture lives.
TString UnnamedKey(const TTexture* texture) {
    return TString::Format("%" PRIxPTR ":tex:r", reinterpret_cast<uintptr_t>(texture));
}

bool Contains(const TString& s, const char* part) { return s.Find(TString(part)) >= 0; }

}  // namespace

void SetTextureDataFactory(TTextureDataFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<TTextureData> CreateTextureData() {
    if (Factory()) {
        // A factory that returns null is treated like no factory, so the result is never null and
        // new textures can use mData unchecked.
        if (auto data = Factory()()) return data;
    }
    return std::make_unique<TMemoryTextureData>();
}

TClassId TTexture::ClassId() { return reinterpret_cast<TClassId>(&TTexture::ClassId); }

TTexture::TTexture() : mData(CreateTextureData()) {}

TTexture::~TTexture() {
    // An address key has to go with its texture, because a later texture may be placed at the same
    // address. Data with a name was registered under a name key and is left alone here.
    if (mData && mData->name.IsEmpty()) {
        if (auto* manager = TAssetManager::GetInstance()) manager->Unregister(UnnamedKey(this));
    }
}

void TTexture::ReleaseDeviceObjects() {
    if (mData) mData->ReleaseSurface();
}

void TTexture::RestoreDeviceObjects() {
    if (mData) mData->Restore();
}

// The suffixes keep variants of one picture apart: "ui\a.png" with alpha and mipmap gives
// "ui/a.png:a:m:tex". Backslashes become slashes so that both spellings share one entry.
TString TTexture::MakeAssetKey(const TString& name, bool alpha, bool mipmap, bool plain) {
    TString key = name;
    key.Replace("\\", "/", TString::kAll);
    if (alpha) key += ":a";
    if (mipmap) key += ":m";
    if (plain) key += ":s";
    key += ":tex";
    return key;
}

TString TTexture::MakeMaskedAssetKey(const TString& name, const TString& mask, bool mipmap) {
    TString key = name + ":" + mask;
    if (mipmap) key += ":m";
    key += ":tex";
    return key;
}

std::shared_ptr<TTexture> TTexture::Create(const TString& key, uint8_t flags) {
    // The constructor is protected, which rules out std::make_shared here.
    std::shared_ptr<TTexture> texture(new TTexture);
    texture->mData->flags = flags;
    if (auto* manager = TAssetManager::GetInstance()) manager->Register(key, texture);
    return texture;
}

namespace {

std::shared_ptr<TTexture> FindLive(const TString& key) {
    auto* manager = TAssetManager::GetInstance();
    // The temporary returned by Find lives to the end of this expression, so the raw pointer stays
    // valid during the cast. Without a manager nothing is ever live, and each request loads again.
    return manager ? TTexture::FromAsset(manager->Find(key).get()) : nullptr;
}

}  // namespace

std::shared_ptr<TTexture> TTexture::Get(const TString& name, int options) {
    const TString key = MakeAssetKey(name, options & kForceAlpha, options & kMipmap, false);
    if (auto live = FindLive(key)) return live;
    uint8_t flags = 0;
    // kForceAlpha wins if both alpha options are set; with neither, the file decides.
    if (options & kForceAlpha) flags |= TTextureData::kAlpha;
    else if (!(options & kForceNoAlpha)) flags |= TTextureData::kAlphaFromFile;
    if (options & kMipmap) flags |= TTextureData::kMipmap;
    auto texture = Create(key, flags);
    // On failure the local pointer is the last owner, so the texture registered above dies on
    // return and the weak cache entry no longer leads to it.
    if (!texture->mData->Load(name, TString())) return nullptr;
    return texture;
}

std::shared_ptr<TTexture> TTexture::GetWithMask(const TString& name, const TString& mask, int options) {
    const TString key = MakeMaskedAssetKey(name, mask, options & kMipmap);
    if (auto live = FindLive(key)) return live;
    // A masked picture has alpha whatever the options say, so only the mipmap option matters.
    uint8_t flags = TTextureData::kAlpha;
    if (options & kMipmap) flags |= TTextureData::kMipmap;
    auto texture = Create(key, flags);
    if (!texture->mData->Load(name, mask)) return nullptr;
    return texture;
}

std::shared_ptr<TTexture> TTexture::GetPlainSurface(const TString& name) {
    const TString key = MakeAssetKey(name, false, false, true);
    if (auto live = FindLive(key)) return live;
    auto texture = Create(key, TTextureData::kPlainSurface | TTextureData::kAlphaFromFile);
    if (!texture->mData->Load(name, TString())) return nullptr;
    return texture;
}

std::shared_ptr<TTexture> TTexture::CreateRenderTarget(int width, int height, bool alpha) {
    std::shared_ptr<TTexture> texture(new TTexture);
    texture->mData->flags = static_cast<uint8_t>(TTextureData::kRenderTarget | (alpha ? TTextureData::kAlpha : 0));
    if (auto* manager = TAssetManager::GetInstance()) manager->Register(UnnamedKey(texture.get()), texture);
    // The sizes are checked before the casts, since a negative int would turn into a huge unsigned
    // value. A failed target is destroyed on return, and its destructor removes the address key
    // registered above.
    if (width <= 0 || height <= 0 ||
        !texture->mData->CreateSurface(static_cast<unsigned>(width), static_cast<unsigned>(height), true))
        return nullptr;
    return texture;
}

void TTexture::CopyTo(int x, int y, const TRect* source, TTexture* target) {
    if (!mData) return;
    if (!source) {
        mData->CopyRect(x, y, nullptr, target);
        return;
    }
    // Works on a copy, so the caller's rectangle stays as it was. For a picture 256 wide, left -5
    // becomes 0 and right 300 becomes 256.
    TRect rect = *source;
    if (rect.left < 0) rect.left = 0;
    if (rect.top < 0) rect.top = 0;
    if (static_cast<unsigned>(rect.right) > mData->imageWidth) rect.right = static_cast<int>(mData->imageWidth);
    if (static_cast<unsigned>(rect.bottom) > mData->imageHeight) rect.bottom = static_cast<int>(mData->imageHeight);
    mData->CopyRect(x, y, &rect, target);
}

unsigned TTexture::GetWidth() const { return mData ? mData->imageWidth : 0; }
unsigned TTexture::GetHeight() const { return mData ? mData->imageHeight : 0; }

bool TTexture::Lock(uint32_t** pixels, int* pitch) { return mData && mData->Lock(pixels, pitch); }

void TTexture::Unlock() {
    if (mData) mData->Unlock();
}

bool TTexture::IsPlainSurface() const { return mData && (mData->flags & TTextureData::kPlainSurface); }
bool TTexture::HasAlpha() const { return mData && (mData->flags & TTextureData::kAlpha); }

// Adds the padding on both sides and rounds up to an even number: width 101 with padX 1 gives 103,
// then 104. Both pointers must be valid.
void TTexture::GetTextureSize(int* width, int* height) const {
    *width = static_cast<int>((mData->imageWidth + 2 * mData->padX + 1) & ~1u);
    *height = static_cast<int>((mData->imageHeight + 2 * mData->padY + 1) & ~1u);
}

TString TTexture::GetSourceName() const { return mData->name + "." + mData->maskName; }

bool TTexture::Save(const TString& fileName, float quality) {
    const bool jpeg = Contains(fileName, ".jpg");
    // The name is checked before Lock, so an unsupported type returns without touching the pixels.
    if (!jpeg && !Contains(fileName, ".png")) {
        DebugLog("TTexture::Save only supports .jpg and .png files");
        return false;
    }
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (!Lock(&pixels, &pitch)) return false;
    const int w = static_cast<int>(mData->imageWidth), h = static_cast<int>(mData->imageHeight);
    // Lock reports the pitch in pixels of 4 bytes, while the encoders get it in bytes. The result
    // is held back so that Unlock also runs after a failed encode.
    const bool ok = jpeg ? EncodeJpeg(fileName, quality, w, h, pitch * 4, pixels)
                         : EncodePng(fileName, quality, w, h, pitch * 4, pixels);
    Unlock();
    return ok;
}

// ---- asset kinds ----

namespace {

// Gives the key that Get builds with options 0, so a picture loaded by kind and one loaded
// directly share a cache entry.
TString PictureKey(const TString& requested, const TString&, const TString& options) {
    return TTexture::MakeAssetKey(requested + options, false, false, false);
}

std::shared_ptr<TAsset> LoadPicture(const TString& nameWithOptions) { return TTexture::Get(nameWithOptions, 0); }

}  // namespace

void TTexture::RegisterAssetKinds() {
    for (const char* ext : {"png", "jpg", "jp2"}) TAssetMap::RegisterKind(ext, {&PictureKey, &LoadPicture});
}

std::shared_ptr<TTexture> TAssetMap::GetTexture(const TString& name) {
    return TTexture::FromAsset(Lookup(name, "Texture asset not found: %s (auto load set to %s)").get());
}
