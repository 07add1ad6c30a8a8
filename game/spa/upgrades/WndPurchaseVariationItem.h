#pragma once
// The shop's choice between the tech (picture "0") and eco (picture "1")
// variation of the clicked station, with titles, prices, selected and later
// marks, and a glow on the picture under the pointer. A click on a picture,
// or on the button under it that says so, chooses it and opens the confirm
// dialog (or, for eco beyond the level's recommendation, the eco
// recommendation dialog). The button of a variation that cannot be chosen
// (the one chosen already, or both while the station has no offer) is
// hidden.

#include <memory>

#include "base/TString.h"
#include "gui/TWindow.h"

class TImage;
class TLuaBindings;
class TSprite;

namespace QVR::Tovereld2 {

class WndPurchaseVariationItem : public TWindow {
public:
    static const TWindowClass kClass;
    static TWindow* Create();
    static constexpr const char* kConfirmScript = "scripts/windows/wndpurchaseconfirm.lua";
    static constexpr const char* kRecommendationScript = "scripts/windows/wndpurchaseecorecommendation.lua";
    // The buttons of the two variations, tech then eco.
    static constexpr const char* kChooseButtons[2] = {"btnChooseTech", "btnChooseEco"};

    WndPurchaseVariationItem();
    ~WndPurchaseVariationItem() override;
    const char* GetClassName() const override { return "WndPurchaseVariationItem"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); }
    void Init(TWindowStyle& style) override;
    void PostChildrenInit(TWindowStyle& style) override;
    bool OnTaskAnimate() override;
    bool OnMouseDown(const TPoint& point) override;
    bool OnMouseMove(const TPoint& point) override;
    // The frame shows a white glow of the picture.
    virtual void ShowHoverGlow(TImage* frame, TImage* picture);
    virtual void HideHoverGlow(TImage* frame);

    // ---- script function "ChooseUpgradeVariation" (0 tech, 1 eco), bound
    // to the newest window: stores the choice and answers the dialog to open
    // next, or "" when nothing is chosen (the variation chosen already, a
    // station without offer, no shop).
    TString ChooseVariation(int variation);

    // The variation already chosen for the clicked entity's offer.
    int GetVariation() const { return mVariation; }
    float GetImageAlpha() const { return mImageAlpha; }

private:
    TImage* Picture(const char* name);
    // Whether the window point lies on the picture.
    bool Over(TImage* picture, const TPoint& point) const;
    // ChooseVariation, then its dialog opened.
    void Choose(int variation);
    void BindScriptFunctions();

    TImage* mHovered = nullptr;
    float mImageAlpha = 0.5f;
    int mVariation = -1;
    std::shared_ptr<TSprite> mSprite;
    std::unique_ptr<TLuaBindings> mBindings;
};

}  // namespace QVR::Tovereld2
