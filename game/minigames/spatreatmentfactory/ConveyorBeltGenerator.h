#pragma once
// A stock box of conveyor belts: a click takes one out (up to its number)
// and starts carrying it; belts given back, or slid off the screen along the
// basket line, return to it.

#include <cstdint>
#include <vector>

#include "base/TString.h"
#include "game/core/entities/Entity.h"
#include "game/minigames/spatreatmentfactory/ConveyorBelt.h"

namespace QVR::SpaTreatmentFactory {

class FactoryHost;

class ConveyorBeltGenerator : public Core::Entity {
public:
    ConveyorBeltGenerator(FactoryHost& host, const TString& texture, const TString& beltAnimation,
                          const ConveyorBelt::Params& params, int32_t maxNumber);
    ~ConveyorBeltGenerator() override;

    // Takes back the belts that slid off the screen.
    void Update() override;
    // A hit takes a belt (or reports an empty or disabled stock).
    bool OnMouseDownOwn(const TPoint& point) override;
    bool OnMouseUpOwn(const TPoint& point) override;

    void AddTaken(int32_t n);
    void TakeBack(ConveyorBelt* belt);
    // Every belt out slides off along the basket line without its bodies.
    void SendAway();
    void SetDisabled(bool disabled) { mDisabled = disabled; }
    bool IsDisabled() const { return mDisabled; }

    const std::vector<ConveyorBelt*>& GetBelts() const { return mBelts; }
    int32_t GetTaken() const { return mTaken; }
    const ConveyorBelt::Params& GetParams() const { return mParams; }

private:
    void UpdateAlpha();

    FactoryHost& mHost;
    std::vector<ConveyorBelt*> mBelts;
    int32_t mMaxNumber;
    int32_t mTaken = 0;
    bool mDisabled = false;
    TString mBeltAnimation;
    ConveyorBelt::Params mParams;
};

}  // namespace QVR::SpaTreatmentFactory
