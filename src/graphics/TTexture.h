#pragma once
// A named picture (PNG, JPEG or JPEG 2000, optionally with an alpha mask) or
// an unnamed render target, shared through the asset manager's weak cache.

#include <cstdint>
#include <functional>
#include <memory>

#include "base/TMath.h"
#include "base/TString.h"
#include "fs/TAsset.h"

class TTextureData;
struct TDrawParams;
struct TLitVertex;

class TTexture : public TAsset {
public:
    // Options of the Get family.
    enum : int { kMipmap = 1, kForceAlpha = 2, kForceNoAlpha = 4 };

    static TClassId ClassId();
    const char* GetClassName() const override { return "TTexture"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TAsset::IsKindOf(id); }
    ~TTexture() override;
    void ReleaseDeviceObjects() override;
    void RestoreDeviceObjects() override;
    // Counts the device restores the texture went through: a render target
    // comes back from one empty, so whoever drew into it draws again.
    unsigned GetRestoreCount() const { return mRestoreCount; }

    static std::shared_ptr<TTexture> FromAsset(const TAsset* asset) { return AssetCast<TTexture>(asset); }

    static std::shared_ptr<TTexture> Get(const TString& name, int options = 0);
    static std::shared_ptr<TTexture> GetWithMask(const TString& name, const TString& mask, int options = 0);
    // Cursor and start-up pictures: not usable as device textures.
    static std::shared_ptr<TTexture> GetPlainSurface(const TString& name);
    static std::shared_ptr<TTexture> CreateRenderTarget(int width, int height, bool alpha);

    static TString MakeAssetKey(const TString& name, bool alpha, bool mipmap, bool plain);
    static TString MakeMaskedAssetKey(const TString& name, const TString& mask, bool mipmap);

    // Draws the picture (or params.sourceRect of it) as one quad inside an
    // open 2D block; plain surfaces are never drawn.
    virtual void Draw(const TDrawParams& params);
    // Draws at a position, turned by `angle` radians.
    virtual void DrawAt(float x, float y, float alpha, float scale, float angle, int flags);
    // Copies a rectangle of the picture (none: all of it, clamped to the
    // picture) to (x, y) of the target (none: the screen). Not while the
    // renderer is drawing.
    virtual void CopyTo(int x, int y, const TRect* source, TTexture* target);
    virtual unsigned GetWidth() const;
    virtual unsigned GetHeight() const;

    // Pixels B,G,R,A, `pitch` pixels per row, until Unlock writes them back.
    bool Lock(uint32_t** pixels, int* pitch);
    void Unlock();
    bool IsPlainSurface() const;
    bool HasAlpha() const;
    void GetTextureSize(int* width, int* height) const;
    TString GetSourceName() const;
    // Writes the picture as ".png" or ".jpg" (quality 0..1).
    bool Save(const TString& fileName, float quality);

    TTextureData* GetData() const { return mData.get(); }

    // Registers the picture kinds ("png", "jpg", "jp2") with the asset maps.
    static void RegisterAssetKinds();

protected:
    TTexture();

private:
    static std::shared_ptr<TTexture> Create(const TString& key, uint8_t flags);

    std::unique_ptr<TTextureData> mData;
    unsigned mRestoreCount = 0;
};

// The four vertices of a textured quad: corners (top left, top right,
// bottom right, bottom left) are transformed by params.matrix in place and
// moved by origin; texture coordinates run from uv0 to uv1; the diffuse
// colour is (alpha, colour r, g, b), each clamped to 0..255.
void BuildQuadVertices(const TVec2& origin, TLitVertex out[4], TVec2 corners[4], const TVec2& uv0, const TVec2& uv1,
                       const TDrawParams& params, float alpha, const TVec4& colour);

// Makes the texture data of the current display device. Without a factory,
// textures keep their pixels in memory only.
using TTextureDataFactory = std::function<std::unique_ptr<TTextureData>()>;
void SetTextureDataFactory(TTextureDataFactory factory);
std::unique_ptr<TTextureData> CreateTextureData();
