#pragma once
// The mixing core shared by the audio devices: secondary buffers mixed into
// 44100 Hz 16-bit stereo. Every buffer operation and every mix pass takes one
// short lock of the mixer's own, so an output callback never waits on anything
// longer than another buffer call.
//
// A wave cut mid-sample clicks: a buffer that stops (or is destroyed) while
// it sounds fades out over kFadeFrames from where it stood, and one that goes
// on from the middle of its data fades in over as many. A buffer started from
// its beginning, and a loop wrapping round, play sample for sample.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "sound/AudioDevice.h"

class MixerBuffer;

class AudioMixer {
public:
    // About a tenth of a second: short, yet a fade rather than a cut.
    static constexpr int kFadeFrames = 4096;

    // periodFrames: the most output frames one mix pass produces; the bytes a
    // buffer commits ahead of its play cursor cover one pass.
    explicit AudioMixer(int periodFrames);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Only while no buffer exists (an output settles its period when opened).
    void SetPeriod(int periodFrames);
    int GetPeriod() const { return mPeriod; }

    std::unique_ptr<AudioBuffer> CreateBuffer(const AudioFormat& format, uint32_t bytes);
    // Mixes `frames` frames of interleaved stereo into `out` (overwritten).
    void Mix(int16_t* out, int frames);
    int GetVoiceCount() const;

    // Linear gain in 1/65536 for an attenuation in hundredths of a decibel.
    static int32_t GainFromVolume(int hundredthsDb);

private:
    friend class MixerBuffer;

    // Mixer lock held: the buffer's next kFadeFrames, fading, go out after it.
    void AddFadeTail(const MixerBuffer& voice);

    mutable std::mutex mMutex;
    std::vector<MixerBuffer*> mVoices;
    std::vector<int32_t> mAccum;
    // Fade tails of stopped voices, stereo; frame 0 is the next output frame.
    std::vector<int32_t> mTail;
    int mTailFrames = 0;
    int mPeriod;
};
