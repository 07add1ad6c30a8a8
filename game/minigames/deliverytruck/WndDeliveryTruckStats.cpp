/*
 * Registers a statistics window under its class name and fills its text fields from a delivery
 * truck game.
 */
#include "game/minigames/deliverytruck/WndDeliveryTruckStats.h"

#include "game/core/screens/GameWindowTypes.h"
#include "game/minigames/deliverytruck/DeliveryTruckMiniGame.h"

namespace QVR::SpaDeliveryTruck {

const TWindowClass WndDeliveryTruckStats::kClass{&WndDeliveryTruckStats::Create};

TWindow* WndDeliveryTruckStats::Create() { return new WndDeliveryTruckStats(); }

namespace {
// Objects of one source file are initialised in order of definition, so kClass comes before the
// binding that takes its address.
const QVR::Core::GameWindowClass kBind("WndDeliveryTruckStats", &WndDeliveryTruckStats::kClass);
}

bool WndDeliveryTruckStats::ShowResults(QVR::Core::BaseActivity* minigame, int* result, float*) {
    auto* truck = dynamic_cast<DeliveryTruckMiniGame*>(minigame);
    if (!truck) return false;
    ShowOutcome(QVR::Core::ResultOf(result));
    // The casts give %i the int it reads.
    SetStatText("txtTeasGathered", TString::Format("%i", static_cast<int>(truck->GetDeliveredCount())));
    SetStatText("txtCrashes", TString::Format("%d", truck->GetCrashCount()));
    SetStatText("txtTeasGained", TString::Format("%i", static_cast<int>(truck->GetFinalScore())));
    return true;
}

}  // namespace QVR::SpaDeliveryTruck
