#include "sound/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kSilence = -10000;

}  // namespace

// A ring of 16-bit PCM read at a fractional position: the step per output
// frame is rate / 44100 in 32.32 fixed point, so 44100 Hz sources are copied
// sample for sample. Mono is sent to both sides; other rates are linearly
// interpolated.
//
// The frames from the play cursor up to the write cursor are committed: the
// mixer keeps its own copy of them, so a writer may overwrite that part of the
// ring (as the refill does when the write cursor has just wrapped) without
// changing what is about to be heard; the new bytes play on the next pass.
// Writers never touch the ring directly: Lock hands out scratch memory that
// Unlock copies in under the mixer's lock.
class MixerBuffer final : public AudioBuffer {
public:
    MixerBuffer(AudioMixer* mixer, const AudioFormat& format, uint32_t bytes)
        : mMixer(mixer), mFormat(format), mSize(bytes), mRing(bytes, 0) {
        mBlock = static_cast<uint32_t>(format.BlockAlign());
        mFrames = mSize / mBlock;
        mStep = (static_cast<uint64_t>(format.sampleRate) << 32) / AudioDevice::kOutputRate;
        uint64_t perPass = (static_cast<uint64_t>(mixer->GetPeriod()) * mStep + 0xFFFFFFFFu) >> 32;
        mWindow = static_cast<uint32_t>(std::min<uint64_t>(perPass + 2, mFrames));
        mStaging.assign(static_cast<size_t>(mWindow) * mBlock, 0);
    }

    ~MixerBuffer() override {
        std::lock_guard<std::mutex> lock(mMixer->mMutex);
        if (mPlaying) mMixer->AddFadeTail(*this);
        auto& v = mMixer->mVoices;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }

    uint32_t GetSize() const override { return mSize; }

    void* Lock(uint32_t offset, uint32_t bytes) override {
        if (mLocked || bytes == 0 || offset > mSize || bytes > mSize - offset) return nullptr;
        if (mScratch.size() < bytes) mScratch.resize(bytes);
        mLocked = true;
        mLockOffset = offset;
        mLockBytes = bytes;
        return mScratch.data();
    }

    void Unlock() override {
        if (!mLocked) return;
        mLocked = false;
        std::lock_guard<std::mutex> lock(mMixer->mMutex);
        memcpy(mRing.data() + mLockOffset, mScratch.data(), mLockBytes);
    }

    void Play(bool loop) override {
        std::lock_guard<std::mutex> lock(mMixer->mMutex);
        mLoop = loop;
        if (mPlaying) return;
        mPlaying = true;
        mEnded = false;
        // Going on from the middle of the data: fade in, not a jump.
        mFadeIn = mPos != 0 ? AudioMixer::kFadeFrames : 0;
        CommitAll(PlayFrame());
    }

    void Stop() override {
        std::lock_guard<std::mutex> lock(mMixer->mMutex);
        if (mPlaying) mMixer->AddFadeTail(*this);
        mPlaying = false;
    }

    bool IsPlaying() const override {
        std::lock_guard<std::mutex> lock(mMixer->mMutex);
        return mPlaying;
    }

    void GetCursors(uint32_t* play, uint32_t* write) const override {
        std::lock_guard<std::mutex> lock(mMixer->mMutex);
        if (mEnded) {
            *play = *write = 0;
            return;
        }
        uint32_t p = PlayFrame();
        uint32_t w = mLoop ? (p + mWindow) % mFrames : std::min(p + mWindow, mFrames);
        *play = p * mBlock;
        *write = w * mBlock;
    }

    void SetVolume(int hundredthsDb) override {
        hundredthsDb = std::clamp(hundredthsDb, kSilence, 0);
        int32_t gain = AudioMixer::GainFromVolume(hundredthsDb);
        std::lock_guard<std::mutex> lock(mMixer->mMutex);
        mVolume = hundredthsDb;
        mGain = gain;
    }

    int GetVolume() const override {
        std::lock_guard<std::mutex> lock(mMixer->mMutex);
        return mVolume;
    }

    // Mixer lock held.
    void MixInto(int32_t* acc, int frames) {
        if (!mPlaying) return;
        const uint64_t end = static_cast<uint64_t>(mFrames) << 32;
        for (int k = 0; k < frames; ++k) {
            if (!WrapAtEnd(end)) return;
            int32_t gain = mGain;
            if (mFadeIn > 0) gain = Faded(gain, AudioMixer::kFadeFrames - mFadeIn--);
            AddFrame(acc + 2 * k, mPos, gain);
            mPos += mStep;
        }
        if (!WrapAtEnd(end)) return;
        CommitFrom(PlayFrame());
    }

    // Mixer lock held: the next `frames` frames from the play position,
    // fading from the level now heard to silence; nothing moves.
    void RenderFadeOut(int32_t* acc, int frames) const {
        const uint64_t end = static_cast<uint64_t>(mFrames) << 32;
        const int32_t from = mFadeIn > 0 ? Faded(mGain, AudioMixer::kFadeFrames - mFadeIn) : mGain;
        uint64_t pos = mPos;
        for (int k = 0; k < frames; ++k) {
            if (pos >= end) {
                if (!mLoop) return;
                pos -= end;
            }
            AddFrame(acc + 2 * k, pos, static_cast<int32_t>(static_cast<int64_t>(from) * (frames - k) / frames));
            pos += mStep;
        }
    }

private:
    // At or past the end a looping buffer wraps round, and one played once
    // stops at its end and rewinds: false then.
    bool WrapAtEnd(uint64_t end) {
        if (mPos < end) return true;
        if (!mLoop) {
            mPlaying = false;
            mEnded = true;
            mPos = 0;
            return false;
        }
        mPos -= end;
        return true;
    }

    uint32_t PlayFrame() const { return std::min(static_cast<uint32_t>(mPos >> 32), mFrames); }

    // The gain `done` frames into a fade of kFadeFrames.
    static int32_t Faded(int32_t gain, int done) {
        return static_cast<int32_t>(static_cast<int64_t>(gain) * done / AudioMixer::kFadeFrames);
    }

    // Adds the frame at `pos` (before the end) at the gain.
    void AddFrame(int32_t* acc, uint64_t pos, int32_t gain) const {
        uint32_t i = static_cast<uint32_t>(pos >> 32);
        uint32_t j = i + 1;
        if (j >= mFrames) j = mLoop ? 0 : i;
        int32_t frac = static_cast<int32_t>((pos >> 16) & 0xFFFF);
        const uint8_t* f0 = FramePtr(i);
        const uint8_t* f1 = FramePtr(j);
        int32_t l = Lerp(Sample(f0, 0), Sample(f1, 0), frac);
        int32_t r = l;
        if (mFormat.channels == 2) r = Lerp(Sample(f0, 1), Sample(f1, 1), frac);
        acc[0] += static_cast<int32_t>((static_cast<int64_t>(l) * gain) >> 16);
        acc[1] += static_cast<int32_t>((static_cast<int64_t>(r) * gain) >> 16);
    }

    static int32_t Sample(const uint8_t* frame, int channel) {
        int16_t s;
        memcpy(&s, frame + 2 * channel, 2);
        return s;
    }

    static int32_t Lerp(int32_t a, int32_t b, int32_t frac) { return a + (((b - a) * frac) >> 16); }

    // Frames within the committed window come from the mixer's copy.
    const uint8_t* FramePtr(uint32_t i) const {
        uint32_t rel = i >= mCommitFrame ? i - mCommitFrame : i + mFrames - mCommitFrame;
        if (rel < mWindow) return mStaging.data() + static_cast<size_t>(rel) * mBlock;
        return mRing.data() + static_cast<size_t>(i) * mBlock;
    }

    // Copies window frames from the ring starting at `frame` into the staging
    // area at `dst`; past the end of a buffer played once there is silence.
    void CopyFromRing(uint32_t frame, uint32_t count, uint8_t* dst) const {
        for (uint32_t n = 0; n < count; ++n, ++frame, dst += mBlock) {
            if (frame >= mFrames) {
                if (!mLoop) {
                    memset(dst, 0, static_cast<size_t>(count - n) * mBlock);
                    return;
                }
                frame -= mFrames;
            }
            memcpy(dst, mRing.data() + static_cast<size_t>(frame) * mBlock, mBlock);
        }
    }

    void CommitAll(uint32_t frame) {
        mCommitFrame = frame % mFrames;
        CopyFromRing(frame, mWindow, mStaging.data());
    }

    // Keeps what was committed before and adds the ring's frames after it.
    void CommitFrom(uint32_t frame) {
        frame %= mFrames;
        uint32_t moved = frame >= mCommitFrame ? frame - mCommitFrame : frame + mFrames - mCommitFrame;
        if (moved >= mWindow) {
            CommitAll(frame);
            return;
        }
        if (moved == 0) return;
        uint32_t keep = mWindow - moved;
        memmove(mStaging.data(), mStaging.data() + static_cast<size_t>(moved) * mBlock,
                static_cast<size_t>(keep) * mBlock);
        CopyFromRing(mCommitFrame + mWindow, moved, mStaging.data() + static_cast<size_t>(keep) * mBlock);
        mCommitFrame = frame;
    }

    AudioMixer* mMixer;
    AudioFormat mFormat;
    uint32_t mSize;
    uint32_t mBlock = 4;
    uint32_t mFrames = 0;
    std::vector<uint8_t> mRing;
    // Writer side only.
    std::vector<uint8_t> mScratch;
    bool mLocked = false;
    uint32_t mLockOffset = 0;
    uint32_t mLockBytes = 0;
    // Under the mixer's lock.
    std::vector<uint8_t> mStaging;
    uint32_t mCommitFrame = 0;
    uint32_t mWindow = 0;
    uint64_t mPos = 0;
    uint64_t mStep = 0;
    bool mPlaying = false;
    bool mLoop = false;
    bool mEnded = false;
    int mVolume = 0;
    int32_t mGain = 65536;
    // Frames of the fade-in still to go.
    int mFadeIn = 0;

    friend class AudioMixer;
};

AudioMixer::AudioMixer(int periodFrames)
    : mTail(static_cast<size_t>(kFadeFrames) * 2, 0), mPeriod(std::max(1, periodFrames)) {}

void AudioMixer::AddFadeTail(const MixerBuffer& voice) {
    voice.RenderFadeOut(mTail.data(), kFadeFrames);
    mTailFrames = kFadeFrames;
}

AudioMixer::~AudioMixer() = default;

void AudioMixer::SetPeriod(int periodFrames) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (mVoices.empty()) mPeriod = std::max(1, periodFrames);
}

std::unique_ptr<AudioBuffer> AudioMixer::CreateBuffer(const AudioFormat& format, uint32_t bytes) {
    if (format.bitsPerSample != 16 || format.channels < 1 || format.channels > 2 || format.sampleRate <= 0 ||
        format.sampleRate > 1000000 || bytes < static_cast<uint32_t>(format.BlockAlign())) {
        return nullptr;
    }
    auto buffer = std::make_unique<MixerBuffer>(this, format, bytes);
    std::lock_guard<std::mutex> lock(mMutex);
    mVoices.push_back(buffer.get());
    return buffer;
}

void AudioMixer::Mix(int16_t* out, int frames) {
    std::lock_guard<std::mutex> lock(mMutex);
    while (frames > 0) {
        int n = std::min(frames, mPeriod);
        mAccum.assign(static_cast<size_t>(n) * 2, 0);
        for (MixerBuffer* v : mVoices) v->MixInto(mAccum.data(), n);
        if (mTailFrames > 0) {
            const int t = std::min(n, mTailFrames);
            for (int k = 0; k < 2 * t; ++k) mAccum[k] += mTail[k];
            std::copy(mTail.begin() + 2 * t, mTail.end(), mTail.begin());
            std::fill(mTail.end() - 2 * t, mTail.end(), 0);
            mTailFrames -= t;
        }
        for (int k = 0; k < 2 * n; ++k) out[k] = static_cast<int16_t>(std::clamp(mAccum[k], -32768, 32767));
        out += 2 * n;
        frames -= n;
    }
}

int AudioMixer::GetVoiceCount() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return static_cast<int>(mVoices.size());
}

int32_t AudioMixer::GainFromVolume(int hundredthsDb) {
    if (hundredthsDb <= kSilence) return 0;
    if (hundredthsDb >= 0) return 65536;
    return static_cast<int32_t>(std::lround(std::pow(10.0, hundredthsDb / 2000.0) * 65536.0));
}
