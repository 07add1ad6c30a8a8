#pragma once
// Rebuilds the mixer's dispenser glow after the display device was
// restored. It stays on the platform's restore list and does nothing once
// its mixer is gone (the mixer detaches it).

#include "base/TTaskList.h"

namespace QVR::MixerMinigame {

class Mixer;

class MixerRefreshTask : public TTask {
public:
    explicit MixerRefreshTask(Mixer* mixer) : mMixer(mixer) {}

    bool IsReady(int) override { return mMixer != nullptr; }
    bool Run() override;
    void Detach() { mMixer = nullptr; }

private:
    Mixer* mMixer;
};

}  // namespace QVR::MixerMinigame
