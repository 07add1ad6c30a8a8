#pragma once
// Tells the player, once per run, that their progress cannot be saved. The
// dialog opens over whatever is on top as soon as the screen flow has opened
// its first screen and no screen transition runs: a transition swaps the top
// level's contents when the screen is covered, and that level must not be
// this dialog. The dialog only builds itself and
// closes by its button, so it never holds up the screen flow.

#include "base/TTaskList.h"

namespace QVR::Core {

class SaveFailureNotice : public TTask {
public:
    static constexpr const char* kDialog = "scripts/windows/dialogs/savefailed.lua";

    // Opens the dialog when a failed save is due to be told and the moment
    // is right; false (finished) once it opened.
    bool Run() override;
};

}  // namespace QVR::Core
