#include "game/spa/tutorial/SpaLevelTutorial.h"

#include <memory>

#include "game/spa/level/BaseLevel.h"
#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationMinigameActivity.h"

namespace QVR::Tovereld2 {

namespace {
// The level folder cannot see the tutorial's, so the tutorial hands the level
// its factory; an object library keeps this initialiser linked in.
[[maybe_unused]] const bool gRegistered = (SpaLevelTutorial::Register(), true);

// The arrow's tip stands this far left of the panel, at its middle height.
constexpr int kPanelArrowGap = 4;
}  // namespace

SpaLevelTutorial::SpaLevelTutorial(BaseLevel& level) : mLevel(level) { mManager.SetLevel(this); }

void SpaLevelTutorial::Register() {
    LevelTutorial::SetFactory(
        [](BaseLevel& level) -> std::unique_ptr<LevelTutorial> { return std::make_unique<SpaLevelTutorial>(level); });
}

bool SpaLevelTutorial::IsFinished() { return mManager.IsCustomerLeft() && mManager.IsChangingRoomSetUp(); }

void SpaLevelTutorial::ForceFinish() {
    mManager.Finish(true);
    mManager.SetCustomerLeft(true);
    mManager.SetChangingRoomSetUp(true);
}

void SpaLevelTutorial::StepArrows() { mManager.UpdateAnimators(); }

void SpaLevelTutorial::DrawOverlay() { mManager.Draw(); }

void SpaLevelTutorial::OnEvent(int event, Core::Entity* entity) { mManager.OnEvent(event, entity); }

void SpaLevelTutorial::OnPanelClosed(Station* station) {
    if (!station || !station->GetCustomer() || station->GetWorker()) return;
    // The event each station reports when its customer arrives and no worker
    // is there.
    int event = -1;
    switch (station->GetKind()) {
    case Station::kMassageTable: event = 9; break;
    case Station::kTreatmentTable: event = 16; break;
    case Station::kStoneMassage: event = 41; break;
    default: return;
    }
    mManager.HideStep();
    mManager.OnEvent(event, station);
}

void SpaLevelTutorial::OnPanelOpened(StationMinigameActivity& panel) {
    Core::Entity* background = panel.GetBackground();
    if (!background) return;
    const TRect bounds = background->GetBounds(background->GetParentWorldTransform());
    if (bounds.Width() <= 0 || bounds.Height() <= 0) return;
    mManager.PointAtPanel(TVec3(static_cast<float>(bounds.left - kPanelArrowGap),
                                static_cast<float>((bounds.top + bounds.bottom) / 2), 0));
}

std::vector<Station*> SpaLevelTutorial::GetStations() const { return mLevel.GetRegistry().GetStations(); }

}  // namespace QVR::Tovereld2
