#pragma once
// The treatment table: the customer lies down, the player picks a treatment
// jar in the body wrap game, and the table wraps the customer in it. While it
// works the table shows the wrapped picture (the customer's figure hidden),
// a covered shadow, and particles in the jar's colour.

#include <memory>

#include "game/spa/props/ParticleColor.h"
#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationConfiguredValues.h"

class TLuaTable;

namespace QVR::Tovereld2 {

class StationTreatmentTable : public Station {
    QVR_GAME_CLASS(StationTreatmentTable, Station)

    // The particles start in the jar's colour at this alpha and fade to 0.
    static constexpr float kParticleAlpha = 0.6f;

    explicit StationTreatmentTable(StationHost* host);

    int GetKind() const override { return kTreatmentTable; }
    const char* GetTypeName() const override { return "treatmenttable"; }
    // Worker there and ready, customer there, Idle.
    bool IsReadyForItem() override;
    // The heroine's gloves for the table; staff have none.
    float GetWorkerBonus() override;
    bool UsesItem() override { return true; }
    bool HasPostWork() override { return true; }
    bool WorkerServes() override { return true; }
    bool NeedsWorker() override { return true; }
    bool NeedsSetupAfterWork() override { return false; }
    QVR_STATION_CONFIGURED_VALUES("StationTreatmentTable")
    // The base timer, then the wrapped picture and covered shadow.
    void StartWorkTimer(uint32_t duration) override;
    // The base stop, then the jar, picture, figure and shadow come back.
    void StopWork() override;
    // The working particles from the middle of the table, in the jar's colour.
    void PlayParticles(const TString& name, const TVec3& displacement) override;
    void OnIdle() override;
    void OnWaitingSetup() override;
    TString GetWorkingSoundName() override { return "core_treatment"; }
    StationMinigameActivity* CreateMinigameFor(Customer* customer) override;
    void OnCustomerArrived() override;
    void OnCalled() override;
    void OnWorkerArrived() override;
    void UseTreatmentCharge() override;
    void RegisterParticleFunctions(TLuaParticleSystem& system) override;

    // A body wrap game for the customer at the table.
    static StationMinigameActivity* CreateMinigame(Customer* customer, Station* station);
    static void CreateFromScript(TLuaTable* description);

    // "<level>_c" or "<level>_<variation>_c", the level counting 0 as 1.
    TString GetWrappedPictureName() const;
    // "<level>" or "<level>_<variation>" by the same rule.
    TString GetPlainPictureName() const;
    const ParticleInitialColor& GetInitialColor() const { return mInitialColor; }
    const ParticleFinalColor& GetFinalColor() const { return mFinalColor; }
    std::shared_ptr<TSprite> GetShadowSprite() const { return mShadow; }

private:
    // The level part of the wrapped and plain pictures.
    TString PicturePart() const;
    // The sprite shows that picture when it exists (logged otherwise).
    void ShowPicture(const TString& name);
    // The shadow takes the texture, under the station picture's size.
    void PlaceShadow(const std::shared_ptr<TTexture>& texture);

    ParticleInitialColor mInitialColor;
    ParticleFinalColor mFinalColor;
    std::shared_ptr<TSprite> mShadow;
    std::shared_ptr<TTexture> mShadowTexture;
    std::shared_ptr<TTexture> mCoveredShadowTexture;
};

}  // namespace QVR::Tovereld2
