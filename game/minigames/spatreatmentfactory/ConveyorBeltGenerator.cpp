/*
 * Hands out conveyor belts from a limited stock and counts them back in. A click creates a belt,
 * starts its drag and adds it to mBelts; the belt comes back through TakeBack, called by its own
 * OnDrop or by Update once it has slid off the screen. mTaken follows both ways and sets how the
 * box is drawn.
 */
#include "game/minigames/spatreatmentfactory/ConveyorBeltGenerator.h"

#include <algorithm>

#include "game/minigames/spatreatmentfactory/FactoryHost.h"
#include "game/minigames/spatreatmentfactory/PlanePieceGenerator.h"
#include "graphics/TSprite.h"
#include "gui/TWindow.h"

namespace QVR::SpaTreatmentFactory {

ConveyorBeltGenerator::ConveyorBeltGenerator(FactoryHost& host, const TString& texture, const TString& beltAnimation,
                                             const ConveyorBelt::Params& params, int32_t maxNumber)
    : Core::Entity(TSprite::Create(1, host.GetTexture(texture))),
      mHost(host),
      mMaxNumber(maxNumber),
      mBeltAnimation(beltAnimation),
      mParams(params) {
    SetZ(10);
    UpdateAlpha();
}

ConveyorBeltGenerator::~ConveyorBeltGenerator() = default;

// Dimmed when nothing is left, so a stock with a maximum of 0 is dim from the start.
void ConveyorBeltGenerator::UpdateAlpha() { GetSprite()->params.alpha = mTaken == mMaxNumber ? 0.3f : 1.0f; }

// A negative n gives belts back. The count isn't clamped, so callers must keep it in range.
void ConveyorBeltGenerator::AddTaken(int32_t n) {
    mTaken += n;
    UpdateAlpha();
}

bool ConveyorBeltGenerator::OnMouseDownOwn(const TPoint& point) {
    if (!HitTest(point, GetParentWorldTransform(), -1)) return false;
    // A refused click still returns true, so it counts as handled.
    if (mTaken >= mMaxNumber || mDisabled) {
        mHost.TutorialEvent(72);
        return true;
    }
    AddTaken(1);
    auto* belt = new ConveyorBelt(mHost, this, mBeltAnimation, mParams);
    belt->SetPosition(GetPosition());
    belt->SetSize(static_cast<unsigned>(static_cast<float>(belt->GetWidth()) * 0.8f),
                  static_cast<unsigned>(static_cast<float>(belt->GetHeight()) * 0.8f));
    mHost.AddEntity(belt);
    belt->BeginDrag(point);
    mBelts.push_back(belt);
    // In the tutorial a carried belt stops nothing until it lies on its spot.
    if (mHost.IsTutorialRunning()) belt->SetSolid(false);
    mHost.OnStockTaken();
    return true;
}

bool ConveyorBeltGenerator::OnMouseUpOwn(const TPoint& /*point*/) { return false; }

void ConveyorBeltGenerator::TakeBack(ConveyorBelt* belt) {
    // The returned mark keeps a belt from being counted back twice, which would let more belts out
    // than the maximum.
    if (!belt || belt->IsReturned()) return;
    belt->SetReturned();
    belt->DestroyBodies();
    mHost.RemoveEntity(belt);
    mBelts.erase(std::remove(mBelts.begin(), mBelts.end(), belt), mBelts.end());
    AddTaken(-1);
}

// The belts stay in mBelts and stay counted as taken until Update finds them off the line. Each
// keeps the direction and speed it is given here, so a later SetLine doesn't change them.
void ConveyorBeltGenerator::SendAway() {
    for (ConveyorBelt* belt : mBelts) belt->StartSliding(mHost.GetLineDirection(), mHost.GetLineSpeed());
    mDisabled = false;
}

void ConveyorBeltGenerator::Update() {
    const float d = mHost.GetLineDirection().x;
    // Loops over a copy, because TakeBack erases from mBelts and would invalidate the iterators of
    // a loop over it.
    const std::vector<ConveyorBelt*> belts = mBelts;
    for (ConveyorBelt* belt : belts)
        if (IsOffLine(belt->GetPosition().x, belt->GetWidth(), d)) TakeBack(belt);
}

}  // namespace QVR::SpaTreatmentFactory
