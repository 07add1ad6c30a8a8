#pragma once
// The heroine: the worker the player directs. She wears the garments the
// player chose (each drawn as a layer over her body); shoes, robes and pants
// change her walking speed and some gloves shorten the work at particular
// stations. A right-button press anywhere on the floor cancels her queue.

#include "game/spa/workers/Worker.h"

namespace QVR::Core {
class GarmentRecord;
}  // namespace QVR::Core

namespace QVR::Tovereld2 {

class Veza : public Worker {
    QVR_GAME_CLASS(Veza, Worker)

    // Garment layers, in drawing order.
    enum Layer : int { kGlovesBack, kRobes, kPants, kShoes, kShirt, kGloves, kLayerCount };

    // Dresses her from the level's garment list and worn flags.
    explicit Veza(WorkerLevel* level);

    // ---- replaced operations
    bool OnMouse2Own(const TPoint& point) override;
    void SetVelocity(TVec3 velocity) override;
    void SetColor(const TVec4& rgba) override;
    void OnAnimationChanged(const TString& name) override;
    bool IsHeroine() const override { return true; }
    float GetGearBonus(int stationKind) const override;

    // Releases the queued stations and the station she waits at; a running
    // service goes on. Nothing while the level is about to restart.
    void CancelQueuedTasks();

    float GetSpeedFactor() const { return mSpeedFactor; }
    float GetStoneMassageBonus() const { return mStoneMassageBonus; }
    float GetTreatmentTableBonus() const { return mTreatmentTableBonus; }
    // The layer's entity, or null when nothing is drawn there.
    Core::Entity* GetLayer(Layer layer) const { return mLayers[layer]; }

private:
    void ApplyGarments();
    // Draws the record's picture as the layer; false when it has none.
    bool ApplyLayer(Layer layer, const Core::GarmentRecord& record);

    Core::Entity* mLayers[kLayerCount] = {};
    float mBodyHeight = 0.0f;
    float mSpeedFactor = 0.0f;
    float mShiatsuBonus = 0.0f;
    float mStoneMassageBonus = 0.0f;
    float mTreatmentTableBonus = 0.0f;
};

}  // namespace QVR::Tovereld2
