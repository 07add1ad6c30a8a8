#pragma once
// The incense: the heroine lights it, which uses one incense from the
// player's stock and gives hearts to the customers standing around it; it
// then burns for a minute, soothing customers placed near it, and cannot be
// lit again until it has burnt out.

#include <memory>
#include <vector>

#include "game/spa/stations/Station.h"

namespace QVR::Tovereld2 {

class Marker;

class StationIncense : public Station {
    QVR_GAME_CLASS(StationIncense, Station)

    static constexpr const char* kConfigTable = "StationIncense";
    static constexpr const char* kQuantityMarker = "common/stations/overlays/quantity";
    static constexpr const char* kSpentSound = "audio/sfx/core/core_spent_incense.ogg";
    // A lighting burns this long from its start.
    static constexpr uint32_t kBurnTime = 60000;
    static constexpr float kDefaultRadius = 200.0f;

    explicit StationIncense(StationHost* host);
    ~StationIncense() override;

    // The station keys and "relaxingRadius".
    void ReadDescription(TLuaTable* description) override;
    bool SetUpgradeState(int state) override;
    void Update() override;
    // While it burns a heroine arriving lights nothing: she is let go.
    bool HandleMessage(const Core::EntityMessage& message) override;
    void Draw(const TDrawParams& params) override;

    int GetKind() const override { return kIncense; }
    const char* GetTypeName() const override { return "incense"; }
    bool AcceptsVeza() override;
    bool NeedsWorker() override { return false; }
    bool WorksOnWorkerArrival() override { return true; }
    void RelaxNearbyCustomer(Customer* customer) override;
    void StartWorkTimer(uint32_t duration) override;
    void StopWork() override;
    void Reset() override;
    TString GetWorkingSoundName() override { return "core_lit_incense"; }
    bool LoopsWorkingSound() override { return false; }

    uint16_t GetBaseWorkingTime() override;
    float GetBaseRelaxationFactor() override;
    int32_t GetBasePatienceIncrement() override;
    const StationUpgradeRecord* GetUpgradeRecord(uint32_t index) override;
    TVec3 GetWorkingOverlayDisp() override;
    TVec3 GetGreenPointsDisp() override;

    // Hearts to every live customer standing within the radius.
    virtual void RelaxCustomersInRange();
    // Sends every live customer message 6 (leaves a relaxing area).
    virtual void ReleaseAllCustomers();
    // The end of a lighting.
    void BurnOut();

    // The same for a customer as the station sees it.
    void RelaxNearby(StationCustomer* customer);

    bool IsBurning() const { return mBurning; }
    float GetRelaxingRadius() const { return mRadius; }
    int GetIncenseStock() const { return mStock; }
    Marker* GetQuantityMarker() const { return mQuantityMarker.get(); }

    static void CreateFromScript(TLuaTable* description);

private:
    bool InRange(const TVec3& position) const;

    std::vector<Core::Entity*> mRelaxed;
    float mRadius = kDefaultRadius;
    int mStock = 0;
    std::unique_ptr<Marker> mQuantityMarker;
    bool mBurning = false;
    uint32_t mLitAt = 0;
};

}  // namespace QVR::Tovereld2
