#pragma once
// A sprite sheet: one picture (with an optional mask) and a list of frames
// with registration points, opacity, transforms and anchors, plus the
// animation script that animated sprites run. Draws only its current frame.

#include <memory>

#include "graphics/AnimationDescription.h"
#include "graphics/TTexture.h"

struct TDrawParams;

class TAnimatedTexture : public TTexture {
public:
    static TClassId ClassId();
    const char* GetClassName() const override { return "TAnimatedTexture"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TTexture::IsKindOf(id); }
    ~TAnimatedTexture() override;

    static std::shared_ptr<TAnimatedTexture> FromAsset(const TAsset* asset) {
        return AssetCast<TAnimatedTexture>(asset);
    }
    // `name` finds "name", else "name.xml", else "name.anm"; a non-empty
    // image or mask replaces the description's.
    static std::shared_ptr<TAnimatedTexture> Get(const TString& name, const TString& image = TString(),
                                                 const TString& mask = TString());
    static TString MakeAssetKey(const TString& name, const TString& image, const TString& mask);

    bool LoadDescription(const TString& image, const TString& mask);
    bool LoadImage();

    // Draws the current frame about its registration point.
    void Draw(const TDrawParams& params) override;
    // Width and height of the current frame (0 without one).
    unsigned GetWidth() const override;
    unsigned GetHeight() const override;

    int GetFrameCount() const { return static_cast<int>(mDesc.frames.size()); }
    // -1 = none; values below -1 or past the last frame are ignored.
    void SetFrame(int n);
    int GetCurrentFrame() const { return mCurrentFrame; }
    bool GetFrameAnchor(int frame, const TString& name, int* x, int* y) const;
    // (0, 0, 0, 0) for a frame out of range.
    TRect GetFrameRect(int frame) const;
    // (0, 0) for a frame out of range.
    void GetFrameRegistration(int frame, int* x, int* y) const;
    const TString& GetScript() const { return mDesc.script; }
    const TString& GetFolder() const { return mFolder; }
    const TString& GetBaseName() const { return mBaseName; }
    const TAnimationDescription& GetDescription() const { return mDesc; }

    // The parameters the current frame is drawn with; false when nothing is
    // drawn (no current frame, or a frame of width 0).
    bool GetFrameDrawParams(const TDrawParams& params, TDrawParams& out) const;
    // The same for any frame.
    static bool FrameDrawParams(const TAnimationFrame& frame, const TDrawParams& params, TDrawParams& out);

    // Registers the description kinds ("xml", "anm") with the asset maps.
    static void RegisterAssetKinds();

private:
    explicit TAnimatedTexture(const TString& baseName);
    const TAnimationFrame* Frame(int n) const {
        return n >= 0 && n < GetFrameCount() ? &mDesc.frames[static_cast<size_t>(n)] : nullptr;
    }

    TAnimationDescription mDesc;
    TString mBaseName;
    TString mFolder;  // with its trailing separator; empty when there is none
    int mCurrentFrame = 0;
};
