#pragma once
// An audio device without hardware: the mixed output is rendered on demand,
// so tests can check it sample for sample.

#include <cstdint>
#include <vector>

#include "sound/AudioDevice.h"
#include "sound/AudioMixer.h"

class VirtualAudioDevice : public AudioDevice {
public:
    // openSucceeds false stands for a machine without a sound device.
    explicit VirtualAudioDevice(int periodFrames = 1024, bool openSucceeds = true);

    bool Open() override { return mOpenSucceeds; }
    std::unique_ptr<AudioBuffer> CreateBuffer(const AudioFormat& format, uint32_t bytes) override;

    // The next `frames` frames of output, interleaved stereo.
    std::vector<int16_t> Render(int frames);
    void Render(int16_t* out, int frames) { mMixer.Mix(out, frames); }
    int GetVoiceCount() const { return mMixer.GetVoiceCount(); }

private:
    AudioMixer mMixer;
    bool mOpenSucceeds;
};
