/*
 * Hands out buffers from a mixer that advances only when Render is called; asking for zero or
 * fewer frames returns an empty result and leaves the mixer where it was.
 */
#include "sound/virtual/VirtualAudioDevice.h"

VirtualAudioDevice::VirtualAudioDevice(int periodFrames, bool openSucceeds)
    : mMixer(periodFrames), mOpenSucceeds(openSucceeds) {}

std::unique_ptr<AudioBuffer> VirtualAudioDevice::CreateBuffer(const AudioFormat& format, uint32_t bytes) {
    return mMixer.CreateBuffer(format, bytes);
}

std::vector<int16_t> VirtualAudioDevice::Render(int frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames > 0 ? frames : 0) * kOutputChannels);
    if (frames > 0) mMixer.Mix(out.data(), frames);
    return out;
}
