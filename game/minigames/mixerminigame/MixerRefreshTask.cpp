/*
 * Runs the mixer's glow rebuild; a detached task still answers true.
 */
#include "game/minigames/mixerminigame/MixerRefreshTask.h"

#include "game/minigames/mixerminigame/Mixer.h"

namespace QVR::MixerMinigame {

bool MixerRefreshTask::Run() {
    if (mMixer) mMixer->RefreshDispenserGlow();
    return true;
}

}  // namespace QVR::MixerMinigame
