// The audio output through SDL: a callback that mixes every secondary buffer.
// It only ever takes the mixer's own short lock.

#include <SDL.h>

#include "base/DebugLog.h"
#include "sound/AudioDevice.h"
#include "sound/AudioMixer.h"

namespace {

constexpr int kRequestedPeriod = 1024;

class SdlAudioDevice final : public AudioDevice {
public:
    SdlAudioDevice() : mMixer(kRequestedPeriod) {}

    ~SdlAudioDevice() override {
        // Closing comes first because it ends the callback, which uses the mixer member and would
        // otherwise outlive it.
        if (mDevice != 0) SDL_CloseAudioDevice(mDevice);
        if (mOwnsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Can be called again: an open device returns true at once, and after a failed device open the
    // retry keeps the subsystem already started, so the destructor's single quit still balances
    // it.
    bool Open() override {
        if (mDevice != 0) return true;
        if (!mOwnsSubsystem) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                DebugLog("SDL audio could not start: %s", SDL_GetError());
                return false;
            }
            mOwnsSubsystem = true;
        }
        SDL_AudioSpec want{};
        want.freq = kOutputRate;
        want.format = AUDIO_S16SYS;
        want.channels = kOutputChannels;
        want.samples = kRequestedPeriod;
        want.callback = &SdlAudioDevice::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to whatever the hardware wants.
        mDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (mDevice == 0) {
            DebugLog("SDL audio device could not be opened: %s", SDL_GetError());
            return false;
        }
        // SDL opens a device paused, so the mixer learns the real period before the first callback
        // can run.
        mMixer.SetPeriod(have.samples);
        SDL_PauseAudioDevice(mDevice, 0);
        return true;
    }

    std::unique_ptr<AudioBuffer> CreateBuffer(const AudioFormat& format, uint32_t bytes) override {
        return mMixer.CreateBuffer(format, bytes);
    }

private:
    static void Callback(void* user, Uint8* stream, int len) {
        auto* self = static_cast<SdlAudioDevice*>(user);
        // SDL counts bytes and the mixer counts frames: at two bytes a sample and two channels,
        // 4096 bytes are 1024 frames.
        self->mMixer.Mix(reinterpret_cast<int16_t*>(stream), len / (2 * kOutputChannels));
    }

    AudioMixer mMixer;
    SDL_AudioDeviceID mDevice = 0;
    bool mOwnsSubsystem = false;
};

}  // namespace

std::unique_ptr<AudioDevice> CreateSdlAudioDevice() { return std::make_unique<SdlAudioDevice>(); }
