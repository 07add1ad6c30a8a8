/*
 * Plays PCM through a device buffer that is rewritten one half at a time. Create hands the stream
 * to its manager, CreateBuffer allocates the buffer and fills its first half, and StartPlayback
 * sets it going; repeated Service calls then copy the next piece from the spooler into the half
 * not being played. Once the spooler reports its end, Service lets the rest be heard and returns
 * false. The game, the sound switch and a hold can each pause a stream, and separate flags record
 * which of them may resume it. The manager's re-entrant lock lets these methods call each other.
 */
#include "sound/TSoundStream.h"

#include <algorithm>
#include <cstring>

#include "base/DebugLog.h"
#include "sound/AudioDevice.h"
#include "sound/TSound.h"
#include "sound/TSoundDataSource.h"
#include "sound/TSoundManager.h"

namespace {

constexpr uint32_t kMaxBufferBytes = 0x0FFFFFFF;
constexpr uint32_t kMinBufferBytes = 4;
constexpr int kSilence = -10000;
// The device layer reports no codes of its own; failures carry a generic one.
constexpr unsigned kDeviceFailure = 0x80004005u;

void LogDeviceError(int line) {
    DebugLog("DX Error: %s (0x%x), File %s, Line %d", "", kDeviceFailure, "soundstream", line);
}

}  // namespace

// ---------------------------------------------------------------------------
// TStreamSpooler

TStreamSpooler::TStreamSpooler(std::shared_ptr<TSoundDataSource> source) : mSource(std::move(source)) {}

TStreamSpooler::~TStreamSpooler() = default;

// With 100 bytes left and 300 asked for, an unlooped call copies 100, leaves 200 of silence and
// returns false; a looped one takes the other 200 from the start and returns true. Data that ends
// exactly with the request still returns true, and the end shows on the next call.
bool TStreamSpooler::Fill(uint32_t bytes, void* destination, uint32_t* written, bool loop) {
    memset(destination, 0, bytes);
    *written = 0;
    if (!mSource || bytes == 0) return true;
    auto* out = static_cast<uint8_t*>(destination);
    const uint64_t size = mSource->GetByteSize();
    bool ended = false;
    uint32_t remaining = bytes;
    for (;;) {
        if (ended) return false;
        uint32_t chunk = remaining;
        if (size < static_cast<uint64_t>(mPosition) + remaining) {
            chunk = size > mPosition ? static_cast<uint32_t>(size - mPosition) : 0;
            ended = true;
        }
        uint32_t got = chunk ? mSource->Read(out + *written, mPosition, chunk) : 0;
        if (got < chunk) {
            chunk = got;
            ended = true;
        }
        mPosition += chunk;
        *written += chunk;
        remaining -= chunk;
        if (ended && loop) {
            // A pass from the start that yields nothing (an empty or unreadable
            // source) would wrap for ever: the data ends instead.
            if (chunk == 0 && mPosition == 0) return false;
            ended = false;
            mPosition = 0;
        }
        if (remaining == 0) return !ended;
    }
}

void TStreamSpooler::SetPosition(float seconds) {
    if (!mSource || seconds <= 0) {
        mPosition = 0;
        return;
    }
    double frame = static_cast<double>(seconds) * mSource->GetSampleRate();
    // The frame number is cut to a whole number before it is scaled, so the position never lands
    // inside a frame and swaps channels. Half a second of 22050 Hz stereo gives frame 11025, byte
    // 44100.
    double byte = static_cast<double>(static_cast<uint64_t>(frame)) * 2.0 * mSource->GetChannels();
    mPosition = static_cast<uint32_t>(std::min(byte, static_cast<double>(mSource->GetByteSize())));
}

float TStreamSpooler::GetDuration() { return mSource ? static_cast<float>(mSource->GetDuration()) : 0.0f; }

// ---------------------------------------------------------------------------
// TSoundStream

TSoundStream::TSoundStream(TSoundManager* manager, std::unique_ptr<TStreamSpooler> spooler, bool loopSource,
                           int group, const std::shared_ptr<TStreamNotify>& notify)
    : mManager(manager), mSpooler(std::move(spooler)), mNotify(notify), mGroup(group), mLoopSource(loopSource) {}

std::shared_ptr<TSoundStream> TSoundStream::Create(TSoundManager* manager, std::unique_ptr<TStreamSpooler> spooler,
                                                   bool loopSource, int group,
                                                   const std::shared_ptr<TStreamNotify>& notify) {
    auto* stream = new TSoundStream(manager, std::move(spooler), loopSource, group, notify);
    if (!manager) return std::shared_ptr<TSoundStream>(stream);
    return manager->AddStream(stream);
}

TSoundStream::~TSoundStream() {
    mSpooler.reset();
    // The listener is told while the buffer still exists, but the shared ownership is already
    // gone, so it may use the pointer only during the call.
    if (auto notify = mNotify.lock()) notify->OnStreamEnd(this);
    if (auto instance = mInstance.lock()) instance->SetStream(nullptr);
    if (mBuffer) {
        mBuffer->Stop();
        mBuffer.reset();
    }
}

uint32_t TSoundStream::BufferSizeFor(int sampleRate, int channels, int bitsPerSample, float seconds) {
    int64_t bytesPerSecond = static_cast<int64_t>(sampleRate) * (bitsPerSample / 8) * channels;
    float f = static_cast<float>(bytesPerSecond) * seconds + 0.5f;
    uint32_t size;
    // Written as a negated test so that NaN takes the upper limit too, instead of reaching the
    // integer conversion below.
    if (!(f < static_cast<float>(kMaxBufferBytes))) {
        size = kMaxBufferBytes;
    } else if (f < static_cast<float>(kMinBufferBytes)) {
        size = kMinBufferBytes;
    } else {
        size = static_cast<uint32_t>(f);
        // Rounding up to a multiple of 8 keeps each half on a whole 16-bit stereo frame: 1103
        // bytes become 1104, two halves of 552.
        size = (size + 7) & ~7u;
        size = std::clamp(size, kMinBufferBytes, kMaxBufferBytes);
    }
    return size;
}

bool TSoundStream::CreateBuffer(int sampleRate, int channels, int bitsPerSample, float seconds) {
    if (!mManager || !mManager->IsInitialized()) return false;
    SoundLock lock(mManager);
    AudioFormat format;
    format.sampleRate = sampleRate;
    format.channels = channels;
    format.bitsPerSample = bitsPerSample;
    int64_t bytesPerSecond = static_cast<int64_t>(sampleRate) * (bitsPerSample / 8) * channels;
    uint32_t size = BufferSizeFor(sampleRate, channels, bitsPerSample, seconds);
    mBufferBytes = size;
    mBufferSeconds = bytesPerSecond > 0 ? static_cast<float>(size) / static_cast<float>(bytesPerSecond) : 0.0f;
    AudioDevice* device = mManager->GetDevice();
    mBuffer = device ? device->CreateBuffer(format, size) : nullptr;
    if (!mBuffer) {
        LogDeviceError(233);
        return false;
    }
    // The countdown starts at both halves, because the half holding the last data has yet to be
    // played when the end is noticed.
    mTailBytes = static_cast<int32_t>(size);
    mDraining = false;
    Service(true);
    return true;
}

bool TSoundStream::Service(bool firstFill) {
    SoundLock lock(mManager);
    const uint32_t half = mBufferBytes / 2;
    if (!mBuffer) {
        if (!mSpooler) return true;
        // Without a buffer the clock stands in for the cursor, so a silent stream still finishes
        // after its source's duration.
        double elapsed = mClock.GetTime() / 1000.0;
        return !(mSpooler->GetDuration() < elapsed);
    }
    uint32_t play = 0;
    uint32_t write = 0;
    mBuffer->GetCursors(&play, &write);

    uint32_t offset;
    int index;
    // Picks the half that is not being played. With halves of 1000 bytes, a write cursor at 400
    // selects offset 1000, while play at 1200 and write at 1300 select offset 0.
    if (firstFill) {
        offset = 0;
        index = 1;
    } else if (write < half) {
        offset = half;
        index = 2;
    } else if (play <= half) {
        return true;  // the cursors straddle the middle: nothing is due
    } else {
        offset = 0;
        index = 1;
    }
    // Service can run several times while the cursor crosses one half; filling again would
    // overwrite data not yet heard and skip part of the source.
    if (index == mLastHalf) {
        if (!mPlayOnce) return true;
        return play < write;  // a buffer played once has stopped at its end
    }
    mLastHalf = index;

    // With a 1000-byte buffer the first half change after the end leaves 500 and writes silence;
    // the second leaves 0 and stops, when the last data has been played.
    if (mDraining) {
        mTailBytes -= static_cast<int32_t>(half);
        if (mTailBytes <= 0) {
            mBuffer->Stop();
            mSpooler.reset();
            return false;
        }
    }
    void* p = mBuffer->Lock(offset, half);
    if (!p) {
        LogDeviceError(409);
        return false;
    }
    uint32_t written = 0;
    if (mSpooler) {
        mDraining = !mSpooler->Fill(half, p, &written, mLoopSource);
    } else {
        memset(p, 0, half);
        mDraining = true;
    }
    mBuffer->Unlock();
    return true;
}

void TSoundStream::StartPlayback(bool once) {
    SoundLock lock(mManager);
    if (once) mPlayOnce = true;
    if (mBuffer) {
        SetVolume(mManager ? mManager->GetGroupVolume(mGroup) : 1.0f);
        // With the sound off the start is only noted: both flags together let Suspend(false) begin
        // playback later.
        if (mManager && !mManager->IsSoundEnabled()) {
            mSuspended = true;
            mPaused = true;
        } else {
            mBuffer->Play(!once);
        }
    }
    mClock.Stop();
    mClock.Start();
}

// The scale is linear: 1 gives 0, 0.5 gives -2500 and 0.05 gives -4750. Only a volume of exactly 0
// reaches full silence; the quietest others stay near -5000.
int TSoundStream::VolumeToAttenuation(float volume) {
    if (volume == 0.0f) return kSilence;
    float v = std::clamp(volume, 0.0f, 1.0f);
    // Volumes such as 0.05f sit a hair off their decimal value; truncation
    // must not lose a whole step to that.
    double a = (1.0 - static_cast<double>(v)) * 5000.0 + 1e-3;
    return -static_cast<int>(a);
}

void TSoundStream::SetVolume(float volume) {
    SoundLock lock(mManager);
    int attenuation = VolumeToAttenuation(volume);
    if (mBuffer) mBuffer->SetVolume(attenuation);
}

void TSoundStream::Pause(bool pause) {
    SoundLock lock(mManager);
    mHeld = false;  // the game's own word wins over a hold
    if (!mBuffer) {
        mPaused = pause;
        if (pause) {
            mSuspended = false;
            mClock.Pause();
        } else {
            mClock.Start();
        }
        return;
    }
    if (pause) {
        mPaused = true;
        mBuffer->Stop();
        mSuspended = false;
        mClock.Pause();
    } else {
        // Cleared before StartPlayback, which sets it again if the sound switch is off.
        mPaused = false;
        StartPlayback(mPlayOnce);
        mClock.Start();
    }
}

void TSoundStream::Suspend(bool suspend) {
    SoundLock lock(mManager);
    if (suspend) {
        if (!mPaused) {
            Pause(true);
            // Set after Pause, which clears the mark. A stream that was paused already gets no
            // mark, so switching the sound on leaves it paused.
            mSuspended = true;
        }
    } else if (mSuspended) {
        // The manager must report the sound as on by now; otherwise StartPlayback leaves a
        // buffered stream paused and the next line removes the mark that would resume it.
        Pause(false);
        mSuspended = false;
    }
}

void TSoundStream::Hold(bool hold) {
    SoundLock lock(mManager);
    if (hold) {
        if (mHeld || mPlayOnce || mStopped) return;
        if (mSuspended) {
            // Already stopped by the sound switch: from now on the hold keeps it.
            mSuspended = false;
            mHeld = true;
            return;
        }
        if (mPaused) return;
        Pause(true);
        // Pause clears this flag, so it has to be set afterwards.
        mHeld = true;
        return;
    }
    if (!mHeld) return;
    mHeld = false;
    if (mManager && !mManager->IsSoundEnabled()) {
        mSuspended = true;  // back with the sound
        return;
    }
    Pause(false);
}

void TSoundStream::Stop() {
    SoundLock lock(mManager);
    if (mStopped) return;
    mStopped = true;
    if (mBuffer) mBuffer->Stop();
    // Keeps the stream alive while the manager drops its reference, as this method is still
    // running on it. The lock object has its own manager pointer and can be released after the
    // stream is gone.
    std::shared_ptr<TSoundStream> self = weak_from_this().lock();
    if (self && mManager) mManager->RemoveStream(self);
    // Dropping `self` destroys the stream here, still under the lock.
}

void TSoundStream::SetInstance(const std::weak_ptr<TSoundInstance>& instance) {
    SoundLock lock(mManager);
    mInstance = instance;
}
