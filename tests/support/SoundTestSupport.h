#pragma once
// Fakes shared by the sound tests: a settable clock, sources with a known
// sample pattern, and a device whose buffers report scripted cursors.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/TClock.h"
#include "sound/AudioDevice.h"
#include "sound/AudioMixer.h"
#include "sound/TSoundDataSource.h"
#include "sound/TSoundManager.h"

namespace soundtest {

// Installs a settable engine timer for its lifetime; declare it before the
// manager so the sound thread has stopped before the timer goes.
struct FakeTime {
    FakeTime() {
        now = 0;
        SetEngineTimer(&Read);
    }
    ~FakeTime() { SetEngineTimer(nullptr); }
    static unsigned Read() { return now.load(); }
    static inline std::atomic<unsigned> now{0};
};

// Frame i, channel c of the pattern; varied enough that any shift shows.
inline int16_t PatternSample(uint32_t i, int c) {
    uint32_t h = (i + 1) * 2654435761u ^ (static_cast<uint32_t>(c) * 0x9E3779B9u);
    return static_cast<int16_t>(h >> 16);
}

class PatternSource : public TSoundDataSource {
public:
    PatternSource(int rate, int channels, uint32_t frames) : mRate(rate), mChannels(channels), mFrames(frames) {}

    uint32_t Read(void* destination, uint32_t offset, uint32_t count) override {
        SoundLock lock(TSoundManager::GetInstance());
        ++reads;
        uint64_t size = GetByteSize();
        if (offset >= size) return 0;
        if (count > size - offset) count = static_cast<uint32_t>(size - offset);
        auto* out = static_cast<uint8_t*>(destination);
        for (uint32_t b = 0; b < count; ++b) {
            uint32_t byte = offset + b;
            uint32_t sample = byte / 2;
            int16_t s = PatternSample(sample / mChannels, static_cast<int>(sample % mChannels));
            out[b] = static_cast<uint8_t>((static_cast<uint16_t>(s) >> (8 * (byte % 2))) & 0xFF);
        }
        return count;
    }
    uint64_t GetByteSize() const override { return static_cast<uint64_t>(mFrames) * mChannels * 2; }
    int GetSampleRate() const override { return mRate; }
    int GetChannels() const override { return mChannels; }
    double GetDuration() const override { return static_cast<double>(mFrames) / mRate; }

    int reads = 0;

private:
    int mRate;
    int mChannels;
    uint32_t mFrames;
};

// Builds "<frames>_<rate>_<channels>.pat" as a pattern source; counts the
// sources it was asked for.
class PatternBuilder : public TSoundDataSourceBuilder {
public:
    bool Build(std::shared_ptr<TSoundDataSource>* out, const TString& name, bool) override {
        ++builds;
        std::string n = name.CStr();
        size_t slash = n.rfind('/');
        if (slash != std::string::npos) n = n.substr(slash + 1);
        unsigned frames = 0, rate = 0, channels = 0;
        if (sscanf(n.c_str(), "%u_%u_%u.pat", &frames, &rate, &channels) != 3) return false;
        *out = std::make_shared<PatternSource>(static_cast<int>(rate), static_cast<int>(channels), frames);
        return true;
    }
    int builds = 0;
};

// Expected stereo output for frames [from, from + count) of a 44100 Hz
// pattern played at full volume; `frames` wraps when looping.
inline std::vector<int16_t> ExpectedStereo(uint32_t from, uint32_t count, int channels, uint32_t frames, bool wrap) {
    std::vector<int16_t> out;
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t i = from + k;
        if (wrap) i %= frames;
        int16_t l = 0, r = 0;
        if (i < frames) {
            l = PatternSample(i, 0);
            r = channels == 2 ? PatternSample(i, 1) : l;
        }
        out.push_back(l);
        out.push_back(r);
    }
    return out;
}

// A sample at full volume `done` frames into one of the mixer's fades.
inline int16_t FadedSample(int16_t s, int done) {
    const int64_t gain = int64_t{65536} * done / AudioMixer::kFadeFrames;
    return static_cast<int16_t>((s * gain) >> 16);
}

// Interleaved stereo as the mixer's fade-in (or fade-out) over its first
// frames gives it; a fade-out is silent after its last frame.
inline std::vector<int16_t> FadedStereo(std::vector<int16_t> want, bool in) {
    const int n = AudioMixer::kFadeFrames;
    for (size_t k = 0; k < want.size(); ++k) {
        const int frame = static_cast<int>(k / 2);
        if (frame < n)
            want[k] = FadedSample(want[k], in ? frame : n - frame);
        else if (!in)
            want[k] = 0;
    }
    return want;
}

// A buffer that records what the stream does to it and reports the cursors
// the test sets.
struct FakeBufferLog {
    std::vector<int> volumes;
    std::vector<uint32_t> lockOffsets;
    int plays = 0;
    int stops = 0;
    bool lastLoop = false;
    bool playing = false;
    uint32_t play = 0;
    uint32_t write = 0;
    bool destroyed = false;
};

class FakeBuffer : public AudioBuffer {
public:
    FakeBuffer(uint32_t size, std::shared_ptr<FakeBufferLog> log) : mData(size), mLog(std::move(log)) {}
    ~FakeBuffer() override { mLog->destroyed = true; }
    uint32_t GetSize() const override { return static_cast<uint32_t>(mData.size()); }
    void* Lock(uint32_t offset, uint32_t bytes) override {
        if (offset + bytes > mData.size()) return nullptr;
        mLog->lockOffsets.push_back(offset);
        return mData.data() + offset;
    }
    void Unlock() override {}
    void Play(bool loop) override {
        ++mLog->plays;
        mLog->lastLoop = loop;
        mLog->playing = true;
    }
    void Stop() override {
        ++mLog->stops;
        mLog->playing = false;
    }
    bool IsPlaying() const override { return mLog->playing; }
    void GetCursors(uint32_t* play, uint32_t* write) const override {
        *play = mLog->play;
        *write = mLog->write;
    }
    void SetVolume(int v) override { mLog->volumes.push_back(v); }
    int GetVolume() const override { return mLog->volumes.empty() ? 0 : mLog->volumes.back(); }
    const std::vector<uint8_t>& Data() const { return mData; }

private:
    std::vector<uint8_t> mData;
    std::shared_ptr<FakeBufferLog> mLog;
};

class FakeDevice : public AudioDevice {
public:
    bool Open() override { return true; }
    std::unique_ptr<AudioBuffer> CreateBuffer(const AudioFormat&, uint32_t bytes) override {
        auto log = std::make_shared<FakeBufferLog>();
        logs.push_back(log);
        auto buffer = std::make_unique<FakeBuffer>(bytes, log);
        last = buffer.get();
        return buffer;
    }
    std::vector<std::shared_ptr<FakeBufferLog>> logs;
    FakeBuffer* last = nullptr;
};

}  // namespace soundtest

#include <gtest/gtest.h>

#include "fs/TAsset.h"
#include "sound/TSound.h"
#include "sound/virtual/VirtualAudioDevice.h"

namespace soundtest {

// A manager on the virtual device with a fake clock; the test drives the
// sound thread's passes itself.
class VirtualSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto dev = std::make_unique<VirtualAudioDevice>(1024);
        device = dev.get();
        manager = std::make_unique<TSoundManager>(std::move(dev), false);
        ASSERT_TRUE(manager->Init());
        TSoundDataSourceBuilder::Register(TString("pat"), &builder);
    }
    void TearDown() override {
        manager.reset();
        TSoundDataSourceBuilder::Unregister(TString("pat"));
    }

    // Advances `ms` in 50 ms steps: renders the step's output, then runs one
    // pass of the sound thread.
    void Run(int ms) {
        for (int t = 0; t < ms; t += 50) {
            time.now += 50;
            std::vector<int16_t> v = device->Render(2205);
            out.insert(out.end(), v.begin(), v.end());
            manager->Tick();
        }
    }

    static TString PatName(uint32_t frames, int rate, int channels) {
        return TString::Format("%u_%d_%d.pat", frames, rate, channels);
    }

    FakeTime time;
    TAssetManager assets;
    VirtualAudioDevice* device = nullptr;
    std::unique_ptr<TSoundManager> manager;
    PatternBuilder builder;
    std::vector<int16_t> out;
};

// First index where two sample vectors differ, or -1.
inline long FirstMismatch(const std::vector<int16_t>& got, const std::vector<int16_t>& want, size_t from = 0) {
    if (got.size() < from + want.size()) return static_cast<long>(got.size());
    for (size_t k = 0; k < want.size(); ++k)
        if (got[from + k] != want[k]) return static_cast<long>(k);
    return -1;
}

}  // namespace soundtest
