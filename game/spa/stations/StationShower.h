#pragma once
// Self-service: the customer showers as soon as it arrives; the heroine is
// never sent here.

#include <memory>

#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationConfiguredValues.h"

class TLuaTable;

namespace QVR::Tovereld2 {

class StationShower : public Station {
    QVR_GAME_CLASS(StationShower, Station)

    explicit StationShower(StationHost* host);

    int GetKind() const override { return kShower; }
    const char* GetTypeName() const override { return "shower"; }
    bool AcceptsVeza() override { return false; }
    bool NeedsWorker() override { return true; }
    bool HasPostWork() override { return true; }
    QVR_STATION_CONFIGURED_VALUES("StationShower")
    TString GetWorkingSoundName() override { return "core_shower"; }
    void OnCustomerArrived() override;
    // The "Work" animation covers the shower, not the customer.
    void ShowWorkingOverlay() override;
    void RebuildSprite() override;

    std::shared_ptr<TSprite> GetShadowSprite() const { return mShadow; }

    static void CreateFromScript(TLuaTable* description);

private:
    std::shared_ptr<TSprite> mShadow;
    std::shared_ptr<TTexture> mBasicShadow;
    std::shared_ptr<TTexture> mUpgradedShadow;
};

}  // namespace QVR::Tovereld2
