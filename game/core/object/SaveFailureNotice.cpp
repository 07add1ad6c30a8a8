#include "game/core/object/SaveFailureNotice.h"

#include "game/core/object/ScreenTransitions.h"
#include "game/core/profiles/UserProfiles.h"
#include "gui/TModalWindow.h"
#include "gui/TWindowManager.h"

namespace QVR::Core {

bool SaveFailureNotice::Run() {
    UserProfiles* profiles = UserProfiles::Peek();
    if (!profiles || !profiles->IsSaveFailureDue()) return true;
    ScreenTransitions* transitions = ScreenTransitions::Get();
    if (transitions && transitions->IsRunning()) return true;
    TWindowManager* wm = GetWindowManager();
    if (!wm || !wm->GetTopModal() || !wm->GetWindowScript()) return true;
    profiles->TakeSaveFailureDue();
    wm->RunScriptFile(wm->GetTopModal(), kDialog);
    return false;
}

}  // namespace QVR::Core
