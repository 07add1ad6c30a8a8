#pragma once
// The stone massage: the heroine lays hot or cold stones on a customer who
// wants one of the two. She picks the pot in the stone massage minigame; the
// chosen pot comes as message 12 (its own stone) or 13 (an inner stone), and
// the station works with that pot's particles and sound.

#include <memory>

#include "game/spa/stations/Station.h"

class TSprite;

namespace QVR::Core {
class BaseActivity;
}

namespace QVR::Tovereld2 {

class Customer;

class StationStoneMassage : public Station {
    QVR_GAME_CLASS(StationStoneMassage, Station)

    static constexpr const char* kConfigTable = "StationStoneMassage";
    static constexpr const char* kColdParticles = "working_particles_cold.lua";
    static constexpr const char* kHotParticles = "working_particles_hot.lua";
    static constexpr const char* kColdSound = "core_stonemassage_cold";
    static constexpr const char* kHotSound = "core_stonemassage_hot";
    // The work always takes this long while a tutorial runs.
    static constexpr int kTutorialWorkingTime = 5000;

    explicit StationStoneMassage(StationHost* host);
    ~StationStoneMassage() override;

    int GetKind() const override { return kStoneMassage; }
    const char* GetTypeName() const override { return "stonemassage"; }
    // Worker set and ready, customer set, Idle.
    bool IsReadyForItem() override;
    // The heroine's gloves make the work shorter.
    float GetWorkerBonus() override;
    bool UsesItem() override { return true; }
    bool NeedsSetupAfterWork() override { return false; }
    bool HasPostWork() override { return true; }
    bool WorkerServes() override { return true; }
    bool NeedsWorker() override { return true; }
    bool LoopsWorkingSound() override { return false; }
    int GetWorkingTime() override;
    uint16_t GetBaseWorkingTime() override;
    uint16_t GetBaseSetupTime() override;
    float GetBasePrice() override;
    int32_t GetBasePatienceIncrement() override;
    uint16_t GetBaseGreenPoints() override;
    const StationUpgradeRecord* GetUpgradeRecord(uint32_t index) override;
    TVec3 GetWorkingOverlayDisp() override;
    TVec3 GetGreenPointsDisp() override;
    // The chosen pot's particles, a little lower.
    void PlayParticles(const TString& name, const TVec3& displacement) override;
    void OnIdle() override;
    void OnWaitingSetup() override;
    void OnCustomerArrived() override;
    void OnCalled() override;
    void OnWorkerArrived() override;
    // The chosen pot's sound; none without a pot.
    TString GetWorkingSoundName() override;
    StationMinigameActivity* CreateMinigameFor(Customer* customer) override;
    void OnPotChosen(bool directHit) override;

    // The game a customer starts here: a new StoneMassageMinigame.
    static StationMinigameActivity* CreateMinigame(Customer* customer, Station* station);
    // Where every stone massage keeps its pot container ((0, 0, 1) until set).
    static void SetPotContainerPosition(const TVec3& position);
    static TVec3 GetPotContainerPosition();
    std::shared_ptr<TSprite> GetShadowSprite() const { return mShadow; }

    static void CreateFromScript(TLuaTable* description);

private:
    bool InTutorial();

    std::shared_ptr<TSprite> mShadow;
    // Built hidden; never shown.
    std::shared_ptr<TSprite> mPotContainer;
};

}  // namespace QVR::Tovereld2
