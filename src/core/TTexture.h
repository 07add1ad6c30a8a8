#pragma once
// A named picture (PNG, JPEG or JPEG 2000, optionally with an alpha mask) or
// an unnamed render target, shared through the asset manager's weak cache.

#include <cstdint>
#include <functional>
#include <memory>

#include "core/TAsset.h"
#include "core/TString.h"

class TTextureData;
struct TRect;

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

    static std::shared_ptr<TTexture> FromAsset(const TAsset* asset) { return AssetCast<TTexture>(asset); }

    static std::shared_ptr<TTexture> Get(const TString& name, int options = 0);
    static std::shared_ptr<TTexture> GetWithMask(const TString& name, const TString& mask, int options = 0);
    // Cursor and start-up pictures: not usable as device textures.
    static std::shared_ptr<TTexture> GetPlainSurface(const TString& name);
    static std::shared_ptr<TTexture> CreateRenderTarget(int width, int height, bool alpha);

    static TString MakeAssetKey(const TString& name, bool alpha, bool mipmap, bool plain);
    static TString MakeMaskedAssetKey(const TString& name, const TString& mask, bool mipmap);

    // Copies a rectangle of the picture (none: all of it, clamped to the
    // picture) to (x, y) of the target (none: the screen).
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
};

// Makes the texture data of the current display device. Without a factory,
// textures keep their pixels in memory only.
using TTextureDataFactory = std::function<std::unique_ptr<TTextureData>()>;
void SetTextureDataFactory(TTextureDataFactory factory);
std::unique_ptr<TTextureData> CreateTextureData();
