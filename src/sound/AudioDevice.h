#pragma once
// The audio device the sound manager plays through: an output of 44100 Hz,
// 16-bit stereo that mixes any number of secondary buffers. A secondary
// buffer is a ring of 16-bit PCM at its own rate and channel count, played
// once or looping; its cursors count bytes of that PCM.

#include <cstdint>
#include <memory>

struct AudioFormat {
    int sampleRate = 44100;
    int channels = 2;
    int bitsPerSample = 16;

    int BlockAlign() const { return bitsPerSample / 8 * channels; }
    int BytesPerSecond() const { return sampleRate * BlockAlign(); }
};

class AudioBuffer {
public:
    virtual ~AudioBuffer() = default;

    virtual uint32_t GetSize() const = 0;
    // Write access to [offset, offset + bytes), which must lie inside the
    // buffer without wrapping; null when it does not. What is written shows
    // in the ring at Unlock.
    virtual void* Lock(uint32_t offset, uint32_t bytes) = 0;
    virtual void Unlock() = 0;
    // Starts (or goes on) from the current position; a buffer played once
    // stops at its end and goes back to position 0.
    virtual void Play(bool loop) = 0;
    // Stops and keeps the position.
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
    // The play cursor is the byte being played; bytes from there up to the
    // write cursor are already committed to the output and may no longer be
    // changed for this pass.
    virtual void GetCursors(uint32_t* play, uint32_t* write) const = 0;
    // Attenuation in hundredths of a decibel, -10000 (silence) to 0.
    virtual void SetVolume(int hundredthsDb) = 0;
    virtual int GetVolume() const = 0;
};

class AudioDevice {
public:
    static constexpr int kOutputRate = 44100;
    static constexpr int kOutputChannels = 2;

    virtual ~AudioDevice() = default;
    // Opens the output; false when there is no usable device.
    virtual bool Open() = 0;
    // A silent, stopped buffer of the given size; null for an unusable format
    // or size.
    virtual std::unique_ptr<AudioBuffer> CreateBuffer(const AudioFormat& format, uint32_t bytes) = 0;
};

// The output through SDL's audio subsystem.
std::unique_ptr<AudioDevice> CreateSdlAudioDevice();
