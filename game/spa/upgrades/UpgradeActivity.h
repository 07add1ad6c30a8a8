#pragma once
// The upgrade shop: an activity pushed over the running spa level at a
// sublevel's start. The dimmed floor stays visible; a click on an offered
// station or worker opens a purchase window and previews the upgrade, and
// the confirm dialog buys it. The shop ends when its window
// "WndUpgradeActivity" is destroyed.

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/TMath.h"
#include "base/TTaskList.h"
#include "game/core/activities/BaseActivity.h"
#include "game/core/entities/GameClass.h"
#include "game/spa/upgrades/UpgradeEntry.h"

class TLuaBindings;
class TLuaParticleSystem;
class TSound;
class TSprite;
class TTexture;
class TWindow;

namespace QVR::Core {
class TextSprite;
namespace Tweening {
class AnimatedTSprite;
class Animator;
}  // namespace Tweening
}  // namespace QVR::Core

namespace QVR::Tovereld2 {

class ShopLevel;
class UpgradeActivity;

// After the display device was restored the level's HUD is dimmed again and
// the shop's glows and greyed pictures are made again.
class UpgradeRefreshTask : public TTask {
public:
    explicit UpgradeRefreshTask(UpgradeActivity* shop) : mShop(shop) {}
    bool IsReady(int) override { return mShop != nullptr; }
    bool Run() override;
    void Detach() { mShop = nullptr; }

private:
    UpgradeActivity* mShop;
};

class UpgradeActivity : public Core::BaseActivity {
    QVR_GAME_CLASS(UpgradeActivity, Core::BaseActivity)

    static constexpr const char* kWindowScript = "wndupgradeactivity.lua";
    static constexpr const char* kWindowName = "WndUpgradeActivity";
    static constexpr const char* kItemScript = "wndpurchaseitem.lua";
    static constexpr const char* kDependsScript = "wndpurchaseitemdepends.lua";
    static constexpr const char* kVariationScript = "wndpurchaseitemvariation.lua";
    static constexpr const char* kPurchaseSound = "audio/sfx/core/upgrade_purchased.ogg";
    static constexpr const char* kSwapSound = "audio/sfx/core/upgrade_swapped.ogg";
    static constexpr const char* kBottomBar = "common/screens/purchase/purchase_bar";
    static constexpr const char* kTopBar = "common/screens/purchase/purchase_bar_top";
    static constexpr const char* kSaleOverlay = "common/stations/overlays/sale";
    static constexpr const char* kSmallSaleOverlay = "common/stations/overlays/sale_small";
    static constexpr const char* kUpgradeOverlay = "common/stations/overlays/upgrade";
    static constexpr const char* kSwapOverlay = "common/stations/overlays/swap";
    static constexpr const char* kRecommendation = "common/stations/overlays/recomm";
    static constexpr const char* kTechIcon = "common/stations/gear";
    static constexpr const char* kEcoIcon = "common/stations/leaf";
    static constexpr const char* kHighlight = "particlesystems/highlight.lua";
    static constexpr const char* kOverlayAnimations = "scripts/styles/upgradeoverlays.lua";
    static constexpr const char* kMarkerFont = "fonts/arial_rounded.mvec";
    static const TVec4 kSaleGlow;
    static const TVec4 kUpgradeGlow;
    static const TVec4 kSwapGlow;

    // The running shop when the game's current activity is one; else null.
    static UpgradeActivity* Current();

    UpgradeActivity(ShopLevel& level, int levelIndex, int sublevel);
    ~UpgradeActivity() override;

    bool Start() override;
    void Update() override;
    void Exit() override;
    bool CheckEnd() override { return false; }
    // Purchases are stored as they are made: leaving keeps them.
    Core::LeaveLoss GetLeaveLoss() const override { return Core::LeaveLoss::kShop; }
    void Draw() override;
    bool OnMouseDown(const TPoint& point) override;
    void OnDisplayChanged() override;
    void DrawFloorLayer() override;

    void SetPurchaseStory(const TString& story) { mPurchaseStory = story; }
    ShopLevel& GetLevel() const { return mLevel; }

    // ---- purchases
    // Buys the clicked entity's offer; false (nothing changes) without one,
    // or when the price is above the cash.
    bool PurchaseSelectedItem();
    // Opens the entity as a click on it does; false when it is not offered.
    bool OpenEntity(Core::Entity* entity);
    std::optional<UpgradeEntry> GetHoveredOffer() const;
    float GetHoveredCost() const;
    TString GetHoveredEntityName() const;
    TString GetHoveredEntityBaseName() const;
    void SetChosenVariation(int variation) { mChosenVariation = variation; }
    int GetChosenVariation() const { return mChosenVariation; }
    bool IsEcoChoiceWithinRecommendation(const TString& baseName);
    bool IsHoveredEntityWithoutOffer() const;
    Core::Entity* GetClickedEntity() const { return mClicked; }
    // The name of the last purchase or swap sound played; empty before one.
    const TString& GetLastSound() const { return mLastSound; }

    // ---- script functions
    void DestroyUpgradeWindow();
    void RequestClosePurchaseWindow() { mClosePurchaseRequested = true; }
    void RequestCloseVariationWindow() { mCloseVariationRequested = true; }
    bool ShowConfirmBuyWindow();
    void RestoreOriginalUpgradeStatusForHoveredEntity() { RestoreClickedEntity(); }
    // "more", "less" or "right" against the sublevel's recommendation.
    TString GetEcoStationsStatus();
    // Closes the purchase window and shows "btnFinish" again.
    void ClosePurchaseWindow();

    // ---- state
    const std::vector<Core::Entity*>& GetOfferedEntities() const { return mOffered; }
    const std::vector<Core::Entity*>& GetEntitiesWithoutOffer() const { return mWithoutOffer; }
    TWindow* GetShopWindow() const { return mShopWindow; }
    // The shop window's script could not run: the player was told, and the
    // shop is to end before it is seen (it could never end by its window).
    bool IsBroken() const { return mBroken; }
    TWindow* GetPurchaseWindow() const { return mPurchaseWindow; }
    // The shop window is going: its destructor tells the shop.
    void OnShopWindowGone() { mShopWindow = nullptr; }
    void OnDisplayRestored();

    // ---- markers on the floor (built at Start and after each purchase)
    // The entity's overlay, price text, glow and (for a station for sale)
    // sparkles, replacing what it had.
    void SetupEntityOverlay(Core::Entity* entity);
    // The overlay's text: the label's text and the offered entry's cost, the
    // label's text alone for a swap, "upgrade_soon_available" without an offer.
    void CreatePriceText(Core::Entity* entity, const TString& label, float dx, float dy, bool swap);
    void AddGlow(Core::Entity* entity, const TVec4& colour);
    void RemoveAllGlows();
    // Every glow made again in its colour.
    void RebuildGlows();
    void GreyOutEntities();
    void RestoreEntityTextures();
    // The best recommended offer gets the marker; none hides it.
    void PlaceRecommendation();
    void CreateRecommendedText();
    void CreateVariationIcon(Core::Entity* entity);
    void UpdateVariationIcon(Core::Entity* entity);
    void RemoveHighlightParticles(Core::Entity* entity);
    static bool IsSmallEntity(const Core::Entity* entity);

    // ---- what the markers show (null or empty when there is none)
    std::shared_ptr<TSprite> GetOverlayRoot() const { return mOverlayRoot; }
    std::shared_ptr<TSprite> GetOverlay(Core::Entity* entity) const;
    std::shared_ptr<Core::TextSprite> GetPriceText(Core::Entity* entity) const;
    std::shared_ptr<TSprite> GetGlow(Core::Entity* entity) const;
    std::optional<TVec4> GetGlowColour(Core::Entity* entity) const;
    TLuaParticleSystem* GetHighlightParticles(Core::Entity* entity) const;
    std::shared_ptr<TSprite> GetVariationIcon(Core::Entity* entity) const;
    std::shared_ptr<TSprite> GetRecommendationSprite() const { return mRecommendSprite; }
    bool IsRecommendationShown() const;
    Core::Entity* GetRecommendedEntity() const { return mRecommended; }

    // Where the purchase window goes beside the entity's screen rectangle,
    // inside the shop window and above the HUD dock.
    static TPoint PlacePurchaseWindow(const TRect& entity, int width, int height, int shopWidth, int shopHeight,
                                      int dockHeight);

private:
    struct Offer {
        int stateBefore;
        UpgradeEntry entry;
    };
    struct Overlay {
        std::unique_ptr<Core::Tweening::AnimatedTSprite> sprite;
        std::unique_ptr<Core::Tweening::Animator> animator;
        std::shared_ptr<Core::TextSprite> price;
        // Where the tag stands before it bobs, in the level's coordinates.
        TRect area;
    };
    struct Glow {
        std::shared_ptr<TSprite> sprite;
        TVec4 colour;
    };
    struct Highlight {
        std::unique_ptr<TLuaParticleSystem> system;
        TVec3 at;
    };

    void RemoveOverlay(Core::Entity* entity);
    void RemoveGlow(Core::Entity* entity);
    void UpdateMarkers();
    void DrawMarkers();

    void BindScriptFunctions();
    void RestoreClickedEntity();
    void PlaySound(bool swap);
    void CloseWindow(TWindow*& window);
    void ShowFinishButton(bool shown);
    void ShowCash();
    void FitWindowToAspect();
    // Runs the window script under "WndGameParent" or the top modal window;
    // the window of that name it made, or null. `broken` (when given) tells
    // a script that ran and failed or made no such window.
    TWindow* RunWindowScript(const char* file, const char* name, bool underGameParent, bool* broken = nullptr);
    // The distinct base names of the level's eco stations.
    std::vector<TString> CountEcoStations();
    std::vector<Core::Entity*> LevelEntities() const;

    ShopLevel& mLevel;
    int mLevelIndex;
    int mSublevel;
    TString mPurchaseStory;
    bool mStoryShown = false;
    Core::Entity* mClicked = nullptr;
    TWindow* mPurchaseWindow = nullptr;
    TWindow* mVariationWindow = nullptr;
    TWindow* mShopWindow = nullptr;
    bool mBroken = false;
    int mChosenVariation = -1;
    bool mClosePurchaseRequested = false;
    bool mCloseVariationRequested = false;
    std::vector<Core::Entity*> mOffered;
    std::map<Core::Entity*, Offer> mOffers;
    std::map<Core::Entity*, UpgradeEntry> mLaterOffers;
    std::vector<Core::Entity*> mWithoutOffer;
    std::vector<Core::Entity*> mHidden;
    std::shared_ptr<TSound> mPurchaseSound;
    std::shared_ptr<TSound> mSwapSound;
    TString mLastSound;
    UpgradeRefreshTask* mRefreshTask = nullptr;
    bool mRefreshTaskOwned = false;
    std::unique_ptr<TLuaBindings> mBindings;

    // Markers; every sprite is a descendant of the root, drawn after the level.
    std::shared_ptr<TSprite> mOverlayRoot;
    std::map<Core::Entity*, Overlay> mOverlays;
    // The entities whose overlays exist, oldest first: the first one's
    // animator leads the others.
    std::vector<Core::Entity*> mOverlayOrder;
    std::map<Core::Entity*, Glow> mGlows;
    std::map<Core::Entity*, Highlight> mHighlights;
    std::map<Core::Entity*, std::shared_ptr<TSprite>> mVariationIcons;
    std::map<Core::Entity*, std::shared_ptr<TTexture>> mOwnTextures;
    std::shared_ptr<TSprite> mRecommendRoot;
    std::shared_ptr<TSprite> mRecommendSprite;
    std::shared_ptr<Core::TextSprite> mRecommendText;
    uint32_t mBestPriority = 1000;
    Core::Entity* mRecommended = nullptr;
};

}  // namespace QVR::Tovereld2
