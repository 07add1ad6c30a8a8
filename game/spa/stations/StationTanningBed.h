#pragma once
// The tanning bed: a customer lies in it and tans at the level the heroine
// sets in the tanning bed minigame. Once the level is chosen the heroine is
// free: she walks on while the customer tans for its own tanning time, then
// the customer gets up and waits in its robe.
//
// Every tanning bed shares the kind's base working time: the customer
// placed last on any bed sets it for all of them.

#include <memory>

#include "game/spa/stations/Station.h"

class TAnimatedSprite;
class TSprite;
class TTexture;

namespace QVR::Tovereld2 {

class Customer;

class StationTanningBed : public Station {
    QVR_GAME_CLASS(StationTanningBed, Station)

    static constexpr const char* kConfigTable = "StationTanningBed";
    static constexpr const char* kBottomPicture = "common/stations/tanningbed/tanning_bottom";
    // How far above the bed's middle the lying customer's picture sits.
    static constexpr float kCustomerLift = 38.0f;

    explicit StationTanningBed(StationHost* host);
    ~StationTanningBed() override;

    // The state's frame and the pulse; the lying picture follows the
    // customer's tanning animation, and stands still without a customer.
    void Update() override;
    // 1: the pulse stops. 8 with a customer: it gets up and waits.
    bool HandleMessage(const Core::EntityMessage& message) override;
    bool AcceptsDragged() override;
    // Calls the heroine unless she is here or the customer only waits.
    bool OnMouseDownOwn(const TPoint& point) override;

    int GetKind() const override { return kTanningBed; }
    const char* GetTypeName() const override { return "tanningbed"; }
    // The customer lies in the bed and its tanning time becomes the kind's.
    void SetCustomer(StationCustomer* customer, bool ready) override;
    // Worker set and ready, customer set and not waiting, Idle.
    bool IsReadyForItem() override;
    bool UsesItem() override { return true; }
    bool WorkerServes() override { return true; }
    bool NeedsWorker() override { return true; }
    // The heroine does not work while the customer tans.
    bool WorkerWorksDuringService() override { return false; }
    uint16_t GetBaseWorkingTime() override;
    int32_t GetBasePatienceIncrement() override;
    uint16_t GetBaseGreenPoints() override;
    float GetBasePatienceUpkeepIncrement() override;
    const StationUpgradeRecord* GetUpgradeRecord(uint32_t index) override;
    TVec3 GetWorkingOverlayDisp() override;
    TVec3 GetGreenPointsDisp() override;
    void Reset() override;
    TString GetWorkingSoundName() override { return "core_tanning_bed"; }
    // The cover shows the level picture and carries the glow.
    void RebuildSprite() override;
    // The glow of the cover.
    void HighlightOn() override;
    // Over the lying customer, placed by the cover's size.
    void ShowOverlay(const TString& animation, const TString& overlay) override;
    StationMinigameActivity* CreateMinigameFor(Customer* customer) override;

    // The game a customer starts here: a new TanningBedMinigame.
    static StationMinigameActivity* CreateMinigame(Customer* customer, Station* station);
    // The cover's picture (the upgrade screen shows it).
    std::shared_ptr<TTexture> GetOverlayTexture() const;
    Core::Entity* GetCover() const { return mCover; }
    Core::Entity* GetTanningCustomer() const { return mTanningCustomer; }
    Core::Entity* GetTanningCustomerBack() const { return mTanningCustomerBack; }
    const TString& GetTanningAnimation() const { return mTanningAnimation; }
    std::shared_ptr<TSprite> GetPulseSprite() const { return mPulseSprite; }

    static void CreateFromScript(TLuaTable* description);

private:
    // The glow of the cover picture, or null.
    std::shared_ptr<TTexture> FetchCoverGlow() const;
    void ShowCoverGlow(bool visible);
    // The lying picture plays the customer's tanning animation.
    void RebuildTanningCustomer(StationCustomer* customer);
    // Both pictures go and the customer shows again, in its robe at the end
    // of the tanning.
    void LeaveBed(StationCustomer* customer, bool robed);
    void HideBedPictures();

    Core::Entity* mCover = nullptr;                // a child
    Core::Entity* mTanningCustomer = nullptr;      // a child
    Core::Entity* mTanningCustomerBack = nullptr;  // a child
    TString mTanningAnimation;
    std::shared_ptr<TSprite> mPulseSprite;
    std::shared_ptr<TSprite> mShadow;
};

}  // namespace QVR::Tovereld2
