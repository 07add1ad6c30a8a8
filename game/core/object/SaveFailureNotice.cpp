#include "game/core/object/SaveFailureNotice.h"

#include "game/core/object/ScreenTransitions.h"
#include "game/core/profiles/UserProfiles.h"
#include "gui/TModalWindow.h"
#include "gui/TWindowManager.h"

namespace QVR::Core {

bool SaveFailureNotice::Run() {
    UserProfiles* profiles = UserProfiles::Peek();
    if (!profiles || !profiles->IsSaveFailureDue()) return true;
    // What became of a damaged save is told first.
    if (profiles->IsProgressNoticePending()) return true;
    ScreenTransitions* transitions = ScreenTransitions::Get();
    if (transitions && transitions->IsRunning()) return true;
    TWindowManager* wm = GetWindowManager();
    // Until the screen flow opens its first screen only the screen's own
    // level stands: a save at start (a damaged file kept aside) fails before
    // that, and a dialog opened then would lie under the menu for good.
    if (!wm || wm->GetModalStack().size() < 2 || !wm->GetWindowScript()) return true;
    profiles->TakeSaveFailureDue();
    wm->RunScriptFile(wm->GetTopModal(), kDialog);
    return false;
}

}  // namespace QVR::Core
