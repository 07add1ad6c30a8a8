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
#include "game/core/BaseActivity.h"
#include "game/core/GameClass.h"
#include "game/spa/upgrades/UpgradeEntry.h"

class TLuaBindings;
class TSound;
class TWindow;

namespace QVR::Tovereld2 {

class ShopLevel;
class UpgradeActivity;

// After the display device was restored the level's HUD is dimmed again.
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

    UpgradeActivity(ShopLevel& level, int levelIndex, int sublevel);
    ~UpgradeActivity() override;

    bool Start() override;
    void Update() override;
    void Exit() override;
    bool CheckEnd() override { return false; }
    void Draw() override;
    bool OnMouseDown(const TPoint& point) override;
    void OnDisplayChanged(bool layoutChanged) override;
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
    TWindow* GetPurchaseWindow() const { return mPurchaseWindow; }
    // The shop window is going: its destructor tells the shop.
    void OnShopWindowGone() { mShopWindow = nullptr; }
    void OnDisplayRestored();

    // Where the purchase window goes beside the entity's screen rectangle,
    // inside the shop window and above the HUD dock.
    static TPoint PlacePurchaseWindow(const TRect& entity, int width, int height, int shopWidth, int shopHeight,
                                      int dockHeight);

private:
    struct Offer {
        int stateBefore;
        UpgradeEntry entry;
    };

    void BindScriptFunctions();
    void RestoreClickedEntity();
    void PlaySound(bool swap);
    void CloseWindow(TWindow*& window);
    void ShowFinishButton(bool shown);
    void ShowCash();
    void FitWindowToAspect();
    // Runs the window script under "WndGameParent" or the top modal window;
    // the window of that name it made, or null.
    TWindow* RunWindowScript(const char* file, const char* name, bool underGameParent);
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
    int mChosenVariation = -1;
    bool mClosePurchaseRequested = false;
    bool mCloseVariationRequested = false;
    std::vector<Core::Entity*> mOffered;
    std::map<Core::Entity*, Offer> mOffers;
    std::map<Core::Entity*, UpgradeEntry> mLaterOffers;
    std::vector<Core::Entity*> mWithoutOffer;
    std::vector<Core::Entity*> mHidden;
    Core::Entity* mBottomBar = nullptr;
    Core::Entity* mTopBar = nullptr;
    std::shared_ptr<TSound> mPurchaseSound;
    std::shared_ptr<TSound> mSwapSound;
    TString mLastSound;
    UpgradeRefreshTask* mRefreshTask = nullptr;
    bool mRefreshTaskOwned = false;
    std::unique_ptr<TLuaBindings> mBindings;
};

}  // namespace QVR::Tovereld2
