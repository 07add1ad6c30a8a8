#pragma once
// The jacuzzi: a customer bathes as soon as it arrives, without a worker.
// Every bath empties it, and the janitor refills it (it also starts each
// level empty); while it waits for him and customers want it, it pulses.
// Before a customer comes the player may pour one bottle of bath additive
// into it: a bath with a bottle gives a heart and uses the bottle up.

#include <memory>

#include "game/spa/stations/Station.h"

class TLuaParticleSystem;
class TSound;
class TSprite;

namespace QVR::Tovereld2 {

class StationJacuzzi : public Station {
    QVR_GAME_CLASS(StationJacuzzi, Station)

    static constexpr const char* kConfigTable = "StationJacuzzi";
    static constexpr const char* kPourSound = "audio/sfx/core/core_pour_jacuzzi_bottle.ogg";
    static constexpr const char* kEmptySuffix = "empty";
    // The janitor plays his advice animation.
    static constexpr int kMsgAdvice = 11;

    explicit StationJacuzzi(StationHost* host);
    ~StationJacuzzi() override;

    bool SetUpgradeState(int state) override;
    // A customer cannot be dropped on a pulsing jacuzzi.
    bool AcceptsDragged() override;
    // Sends the janitor to refill it; the heroine never comes.
    bool OnMouseDownOwn(const TPoint& point) override;
    // A press anywhere in its bounds calls the janitor.
    int GetPressThreshold() const override { return -1; }

    int GetKind() const override { return kJacuzzi; }
    const char* GetTypeName() const override { return "jacuzzi"; }
    bool AcceptsVeza() override;
    // Filled, free and without a bottle.
    bool IsReadyForItem() override;
    bool NeedsSetupAfterWork() override { return true; }
    bool HasPostWork() override { return true; }
    bool NeedsWorker() override { return true; }
    void OnItemApplied() override;
    // A heart with a bottle, none without, whatever the configuration.
    int32_t GetPatienceIncrement() override;
    uint16_t GetBaseWorkingTime() override;
    uint16_t GetBaseSetupTime() override;
    float GetBasePrice() override;
    int32_t GetBasePatienceIncrement() override;
    uint16_t GetBaseGreenPoints() override;
    const StationUpgradeRecord* GetUpgradeRecord(uint32_t index) override;
    TVec3 GetWorkingOverlayDisp() override;
    TVec3 GetGreenPointsDisp() override;
    void PlayParticles(const TString& name, const TVec3& displacement) override;
    void OnIdle() override;
    void ShowWorkingOverlay() override;
    void OnPostWork() override;
    void OnWaitingSetup() override;
    void Reset() override;
    TString GetWorkingSoundName() override { return "core_jacuzzi"; }
    TString GetSetupSoundName() override { return "core_jacuzzi_fillingup"; }
    void RebuildSprite() override;
    void PlayPourSound() override;

    // Pulses for ever and tells the janitor; only while it waits for him.
    void PlayNeedsSetupEffect();
    // The effect when some customer in the level wants a jacuzzi.
    void PromptWaitingCustomers();
    // The poured bottle is used up (consumed) or goes back to its shelf.
    void ReleaseBottle(bool consumed);

    std::shared_ptr<TSprite> GetAttentionSprite() const { return mAttention; }
    TLuaParticleSystem* GetBottleParticles() const { return mBottleParticles.get(); }

    static void CreateFromScript(TLuaTable* description);

private:
    void HideOverlay();

    std::shared_ptr<TSprite> mAttention;
    std::unique_ptr<TLuaParticleSystem> mBottleParticles;
    bool mBottleParticlesRunning = false;
    std::shared_ptr<TSound> mPourSound;
};

}  // namespace QVR::Tovereld2
