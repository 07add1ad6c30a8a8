#pragma once
// A tea pack lying on a road block: the truck picks it up for its power.
// Advanced packs have their own picture and pickup sound and steam with the
// working particles.
//
// The particles run in the pack's own system, listed with the activity;
// StopParticles (which the manager's Remove and Clear call) takes it off the
// list again. Deleting a pack whose particles run leaves the activity
// holding the system, so packs go through their manager.

#include <memory>

#include "base/TMath.h"
#include "base/TString.h"
#include "game/core/entities/Entity.h"

class TLuaParticleSystem;

namespace QVR::SpaDeliveryTruck {

class DeliveryTruckHost;

class TeaPack : public QVR::Core::Entity {
    QVR_GAME_CLASS(TeaPack, QVR::Core::Entity)

    TeaPack(DeliveryTruckHost* host, const TString& textureName, float power);
    ~TeaPack() override;

    // Runs the script at the pack's position moved by the offset in texture
    // sizes.
    void RunParticles(const TString& script, const TVec3& offset);
    // Marks the system done and takes it off the activity's list.
    void StopParticles();

    float GetPower() const { return mPower; }
    bool IsAdvanced() const { return mAdvanced; }
    void SetAdvanced(bool advanced) { mAdvanced = advanced; }
    // Null until particles were run.
    TLuaParticleSystem* GetParticleSystem() const { return mParticles.get(); }

private:
    DeliveryTruckHost* mHost;
    float mPower;
    // Made when first run: most packs never steam.
    std::unique_ptr<TLuaParticleSystem> mParticles;
    bool mAdvanced = false;
};

}  // namespace QVR::SpaDeliveryTruck
