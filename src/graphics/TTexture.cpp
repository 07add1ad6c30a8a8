/*
 * Finds, loads, draws and saves pictures, and makes the textures that can be drawn into. The Get
 * methods build a key from the name and options and return the live texture registered under it,
 * or else register a new one and let its TTextureData load the pixels. Drawing turns the picture,
 * or a part of it, into a quad of four vertices for the renderer. Pixels, sizes and flags live in
 * the TTextureData that mData owns.
 */
#include "graphics/TTexture.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstring>

#include "base/DebugLog.h"
#include "base/TPlatform.h"
#include "graphics/ImageCodecs.h"
#include "graphics/TDrawParams.h"
#include "graphics/TMemoryTextureData.h"
#include "graphics/TRenderer.h"
#include "graphics/TTextureData.h"
#include "graphics/TVertexList.h"

namespace {

// A local static is built on first use, so a factory can be set from another file's static
// initialiser.
TTextureDataFactory& Factory() {
    static TTextureDataFactory factory;
    return factory;
}

// The address tells unnamed textures apart only while they live. The destructor therefore has to
// unregister the key before a later texture can get the same address.
TString UnnamedKey(const TTexture* texture) {
    return TString::Format("%" PRIxPTR ":tex:r", reinterpret_cast<uintptr_t>(texture));
}

bool Contains(const TString& s, const char* part) { return s.Find(TString(part)) >= 0; }

}  // namespace

void SetTextureDataFactory(TTextureDataFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<TTextureData> CreateTextureData() {
    // An unset factory and a factory that returns null both end in memory data, so the result is
    // not null.
    if (Factory()) {
        if (auto data = Factory()()) return data;
    }
    return std::make_unique<TMemoryTextureData>();
}

// The function's own address serves as an id that no other class shares, without a table of
// numbers.
TClassId TTexture::ClassId() { return reinterpret_cast<TClassId>(&TTexture::ClassId); }

TTexture::TTexture() : mData(CreateTextureData()) {}

TTexture::~TTexture() {
    // Load sets the name only once a picture has been decoded, so render targets, which skip Load,
    // still have an empty one here.
    if (mData && mData->name.IsEmpty()) {
        if (auto* manager = TAssetManager::GetInstance()) manager->Unregister(UnnamedKey(this));
    }
}

void TTexture::ReleaseDeviceObjects() {
    if (mData) mData->ReleaseSurface();
}

void TTexture::RestoreDeviceObjects() {
    ++mRestoreCount;
    if (mData) mData->Restore();
}

// Slashes are unified so that both spellings share one texture. "ui\a.png" with alpha and mipmap
// gives "ui/a.png:a:m:tex".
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
    // The constructor is protected, which rules out make_shared. The caller must hold the returned
    // pointer, because the manager's cache is weak.
    std::shared_ptr<TTexture> texture(new TTexture);
    texture->mData->flags = flags;
    if (auto* manager = TAssetManager::GetInstance()) manager->Register(key, texture);
    return texture;
}

namespace {

std::shared_ptr<TTexture> FindLive(const TString& key) {
    auto* manager = TAssetManager::GetInstance();
    // The temporary from Find lives until the end of the statement, which keeps the asset alive
    // while FromAsset makes its own shared pointer.
    return manager ? TTexture::FromAsset(manager->Find(key).get()) : nullptr;
}

// A picture that is missing or does not decode would otherwise show as
// nothing at all; its name is logged the first time.
std::shared_ptr<TTexture> Failed(const char* operation, const TString& name) {
    if (ShouldLogAssetFailure(name)) DebugLog("%s: Failed to load %s", operation, name.CStr());
    return nullptr;
}

}  // namespace

std::shared_ptr<TTexture> TTexture::Get(const TString& name, int options) {
    const TString key = MakeAssetKey(name, options & kForceAlpha, options & kMipmap, false);
    if (auto live = FindLive(key)) return live;
    uint8_t flags = 0;
    // kForceAlpha wins when both alpha options are given. With neither, Load decides from the
    // file. kForceAlpha | kMipmap gives 0x02 | 0x08 = 0x0A.
    if (options & kForceAlpha) flags |= TTextureData::kAlpha;
    else if (!(options & kForceNoAlpha)) flags |= TTextureData::kAlphaFromFile;
    if (options & kMipmap) flags |= TTextureData::kMipmap;
    auto texture = Create(key, flags);
    // On failure the local pointer is dropped on return, so the half-made texture is not handed
    // out.
    if (!texture->mData->Load(name, TString())) return Failed("TTexture::Get", name);
    return texture;
}

std::shared_ptr<TTexture> TTexture::GetWithMask(const TString& name, const TString& mask, int options) {
    const TString key = MakeMaskedAssetKey(name, mask, options & kMipmap);
    if (auto live = FindLive(key)) return live;
    // kAlphaFromFile stays off, or a PNG without alpha of its own would switch kAlpha off again
    // despite the mask.
    uint8_t flags = TTextureData::kAlpha;
    if (options & kMipmap) flags |= TTextureData::kMipmap;
    auto texture = Create(key, flags);
    if (!texture->mData->Load(name, mask)) return Failed("TTexture::GetWithMask", name + " (mask " + mask + ")");
    return texture;
}

std::shared_ptr<TTexture> TTexture::GetPlainSurface(const TString& name) {
    // The plain mark in the key keeps this surface apart from a drawable texture of the same
    // picture.
    const TString key = MakeAssetKey(name, false, false, true);
    if (auto live = FindLive(key)) return live;
    auto texture = Create(key, TTextureData::kPlainSurface | TTextureData::kAlphaFromFile);
    if (!texture->mData->Load(name, TString())) return Failed("TTexture::GetPlainSurface", name);
    return texture;
}

std::shared_ptr<TTexture> TTexture::CreateRenderTarget(int width, int height, bool alpha) {
    std::shared_ptr<TTexture> texture(new TTexture);
    texture->mData->flags = static_cast<uint8_t>(TTextureData::kRenderTarget | (alpha ? TTextureData::kAlpha : 0));
    if (auto* manager = TAssetManager::GetInstance()) manager->Register(UnnamedKey(texture.get()), texture);
    // The sizes are tested before the casts, which would turn a negative one into a huge unsigned
    // value.
    if (width <= 0 || height <= 0 ||
        !texture->mData->CreateSurface(static_cast<unsigned>(width), static_cast<unsigned>(height), true))
        return nullptr;
    return texture;
}

namespace {

// value x 255 truncated, clamped to a byte (NaN gives 0).
uint32_t ColourByte(float value) {
    const float v = value * 255.0f;
    // Written as a negation because NaN fails every ordered comparison; it must not reach the cast
    // below, which is undefined for it. A value of 0.5 gives 127.
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint32_t>(v);
}

}  // namespace

void BuildQuadVertices(const TVec2& origin, TLitVertex out[4], TVec2 corners[4], const TVec2& uv0, const TVec2& uv1,
                       const TDrawParams& params, float alpha, const TVec4& colour) {
    std::memset(out, 0, sizeof(TLitVertex) * 4);
    // Packed as ARGB: alpha 1 with colour (1, 0.5, 0) gives 0xFFFF7F00.
    const uint32_t diffuse =
        ColourByte(alpha) << 24 | ColourByte(colour.x) << 16 | ColourByte(colour.y) << 8 | ColourByte(colour.z);
    const float half = 0.5f;
    uint32_t reserved;
    std::memcpy(&reserved, &half, 4);
    // Same order as the corners: top left, top right, bottom right, bottom left.
    const TVec2 uv[4] = {uv0, TVec2(uv1.x, uv0.y), uv1, TVec2(uv0.x, uv1.y)};
    for (int i = 0; i < 4; ++i) {
        // The caller's corner is overwritten without the origin, which goes into the vertex alone.
        corners[i] = params.matrix.TransformPoint(corners[i]);
        out[i].x = corners[i].x + origin.x;
        out[i].y = corners[i].y + origin.y;
        out[i].z = 0.1f;
        out[i].reserved = reserved;
        out[i].diffuse = diffuse;
        out[i].specular = 0xFF000000u;
        out[i].u = uv[i].x;
        out[i].v = uv[i].y;
    }
}

void TTexture::Draw(const TDrawParams& params) {
    TRenderer* renderer = TRenderer::Peek();
    if (!mData || !renderer || !renderer->IsIn2d() || IsPlainSurface()) return;
    const TTextureData& d = *mData;
    TRect src(0, 0, static_cast<int>(d.imageWidth), static_cast<int>(d.imageHeight));
    if (params.flags & TDrawParams::kSourceRect) src = params.sourceRect;
    const float w = static_cast<float>(src.right - src.left), h = static_cast<float>(src.bottom - src.top);
    // The quad is laid out around the point that params.matrix moves and turns: the picture's
    // registration offset, or else its centre. A 64 x 32 picture without an offset runs from (-32,
    // -16) to (32, 16).
    const TVec2 c = (params.flags & TDrawParams::kRegistration)
                        ? -params.offset
                        : TVec2(static_cast<float>(src.left - src.right) * 0.5f,
                                static_cast<float>(src.top - src.bottom) * 0.5f);
    TVec2 p[4] = {c, c + TVec2(w, 0), c + TVec2(w, h), c + TVec2(0, h)};
    // Flips swap corner positions and leave the texture coordinates alone, so the quad covers the
    // same area with its content mirrored.
    if (params.flags & TDrawParams::kFlipVertical) {
        std::swap(p[0].y, p[2].y);
        std::swap(p[1].y, p[3].y);
    }
    if (params.flags & TDrawParams::kFlipHorizontal) {
        std::swap(p[0].x, p[1].x);
        std::swap(p[2].x, p[3].x);
    }
    // Coordinates are fractions of the surface, which may be larger than the picture. A picture
    // 100 wide on a surface of 128 ends at u = 0.78125, short of the padding.
    const float sw = static_cast<float>(d.surfaceWidth), sh = static_cast<float>(d.surfaceHeight);
    const TVec2 uv0(static_cast<float>(src.left) / sw, static_cast<float>(src.top) / sh);
    const TVec2 uv1(static_cast<float>(src.right) / sw, static_cast<float>(src.bottom) / sh);
    TLitVertex v[4];
    BuildQuadVertices(TVec2(), v, p, uv0, uv1, params, params.alpha, params.colour);

    if (TPlatform::IsEnabled("softwaretextureculling")) {
        TRect clip = renderer->GetClipRect();
        // A clip rectangle without width skips the test, and the quad is drawn.
        if (clip.right > clip.left) {
            TRect vp;
            renderer->GetViewport(vp);
            // The clip rectangle is moved by the viewport's corner so that it can be compared with
            // the vertices.
            clip = TRect(clip.left - vp.left, clip.top - vp.top, clip.right - vp.left, clip.bottom - vp.top);
            float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
            for (const TLitVertex& q : v) {
                minX = std::min(minX, q.x);
                maxX = std::max(maxX, q.x);
                minY = std::min(minY, q.y);
                maxY = std::max(maxY, q.y);
            }
            // Strict comparisons: a quad that just touches the clip edge is still drawn. The
            // bounding box may overlap where a turned quad does not, which costs a draw but loses
            // nothing.
            if (minX > static_cast<float>(clip.right) || maxX < static_cast<float>(clip.left) ||
                minY > static_cast<float>(clip.bottom) || maxY < static_cast<float>(clip.top))
                return;
        }
    }

    // weak_from_this gives an empty pointer, where shared_from_this would throw, if no shared
    // pointer owns the texture.
    renderer->SetTexture(std::static_pointer_cast<TTexture>(weak_from_this().lock()));
    // A blend mode of -1 keeps the one the renderer already has.
    if (params.blendMode != -1) renderer->SetBlendMode(params.blendMode);
    TVertexList list;
    list.kind = 2;
    // The list points at this function's local array, so the vertices are valid only until Draw
    // returns.
    list.vertices = v;
    list.count = 4;
    renderer->DrawVertices(6, list);
}

void TTexture::DrawAt(float x, float y, float alpha, float scale, float angle, int flags) {
    TRenderer* renderer = TRenderer::Peek();
    if (!mData || !renderer || !renderer->IsIn2d()) return;
    TDrawParams params(TVec2(x, y), alpha, scale, flags);
    params.matrix.Rotate(angle);
    // Draw is virtual, so a derived class that overrides it also changes what DrawAt shows. Draw
    // also turns plain surfaces away.
    Draw(params);
}

void TTexture::CopyTo(int x, int y, const TRect* source, TTexture* target) {
    if (!mData) return;
    if (const TRenderer* renderer = TRenderer::Peek(); renderer && renderer->IsDrawing()) return;
    if (!source) {
        mData->CopyRect(x, y, nullptr, target);
        return;
    }
    TRect rect = *source;
    if (rect.left < 0) rect.left = 0;
    if (rect.top < 0) rect.top = 0;
    // The limit is the picture's size and not the surface's, which keeps the padding out of the
    // copy.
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

// padX and padY are halves rounded down, so an odd picture size loses one pixel; rounding up to
// even restores it. A width of 101 on 128 has padX 13, and 101 + 26 + 1 = 128. Unlike GetWidth,
// this needs mData.
void TTexture::GetTextureSize(int* width, int* height) const {
    *width = static_cast<int>((mData->imageWidth + 2 * mData->padX + 1) & ~1u);
    *height = static_cast<int>((mData->imageHeight + 2 * mData->padY + 1) & ~1u);
}

// The dot is added even without a mask: "a.png" gives "a.png.".
TString TTexture::GetSourceName() const { return mData->name + "." + mData->maskName; }

bool TTexture::Save(const TString& fileName, float quality) {
    // The format follows from the extension found anywhere in the name, and ".jpg" wins if both
    // occur.
    const bool jpeg = Contains(fileName, ".jpg");
    if (!jpeg && !Contains(fileName, ".png")) {
        DebugLog("TTexture::Save only supports .jpg and .png files");
        return false;
    }
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (!Lock(&pixels, &pitch)) return false;
    const int w = static_cast<int>(mData->imageWidth), h = static_cast<int>(mData->imageHeight);
    // Lock counts the pitch in pixels and the encoders take bytes, hence the 4. The picture's own
    // size is passed, so padding is not saved.
    const bool ok = jpeg ? EncodeJpeg(fileName, quality, w, h, pitch * 4, pixels)
                         : EncodePng(fileName, quality, w, h, pitch * 4, pixels);
    Unlock();
    return ok;
}

// ---- asset kinds ----

namespace {

// Must build the same key as Get(name, 0), which LoadPicture calls, or a live picture would not be
// found under it.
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
