#pragma once
// One playing occurrence at the device level: a secondary buffer of about two
// seconds, refilled by halves from a spooler on the sound thread, played once
// when the whole sound fits into it.

#include <cstdint>
#include <memory>

#include "base/TClock.h"

class AudioBuffer;
class TSoundDataSource;
class TSoundInstance;
class TSoundManager;
class TSoundStream;

// Told when a stream is destroyed (always on the main thread).
class TStreamNotify {
public:
    virtual ~TStreamNotify() = default;
    virtual void OnStreamEnd(TSoundStream* stream) = 0;
};

// Copies PCM out of a source from its own position; several spoolers may
// share one source.
class TStreamSpooler {
public:
    explicit TStreamSpooler(std::shared_ptr<TSoundDataSource> source);
    virtual ~TStreamSpooler();

    // Fills `bytes` bytes of `destination` (silence where nothing is
    // copied); false once the source has ended. With loop the source wraps
    // to its start, unless a whole pass of it yields nothing.
    virtual bool Fill(uint32_t bytes, void* destination, uint32_t* written, bool loop);
    virtual void SetPosition(float seconds);
    virtual float GetDuration();
    virtual void Rewind() { SetPosition(0); }

    uint32_t GetPosition() const { return mPosition; }

private:
    std::shared_ptr<TSoundDataSource> mSource;
    uint32_t mPosition = 0;
};

class TSoundStream : public std::enable_shared_from_this<TSoundStream> {
public:
    // Creates a stream and registers it with the manager, whose lists own it.
    static std::shared_ptr<TSoundStream> Create(TSoundManager* manager, std::unique_ptr<TStreamSpooler> spooler,
                                                bool loopSource, int group,
                                                const std::shared_ptr<TStreamNotify>& notify);
    virtual ~TSoundStream();
    TSoundStream(const TSoundStream&) = delete;
    TSoundStream& operator=(const TSoundStream&) = delete;

    bool CreateBuffer(int sampleRate, int channels, int bitsPerSample, float seconds);
    // false when the stream has finished.
    bool Service(bool firstFill);
    void StartPlayback(bool once);
    void SetVolume(float volume);
    void Pause(bool pause);
    void Suspend(bool suspend);
    // A pause of the game around the sound: a stream that would go on
    // sounding (a loop, or a sound longer than its buffer) stops where it is
    // until released; a short sound played once finishes. A stream the game
    // paused itself stays paused on release, and the sound switch never
    // brings back a held stream.
    void Hold(bool hold);
    void Stop();
    void SetInstance(const std::weak_ptr<TSoundInstance>& instance);
    std::shared_ptr<TSoundInstance> GetInstance() const { return mInstance.lock(); }
    std::shared_ptr<TStreamNotify> GetNotify() const { return mNotify.lock(); }

    int GetGroup() const { return mGroup; }
    uint32_t GetBufferBytes() const { return mBufferBytes; }
    float GetBufferSeconds() const { return mBufferSeconds; }
    bool HasBuffer() const { return mBuffer != nullptr; }
    AudioBuffer* GetBuffer() const { return mBuffer.get(); }
    bool IsPaused() const { return mPaused; }
    bool IsSuspended() const { return mSuspended; }
    bool IsHeld() const { return mHeld; }
    bool IsDraining() const { return mDraining; }
    bool IsPlayOnce() const { return mPlayOnce; }
    int GetLastHalf() const { return mLastHalf; }

    // Attenuation in hundredths of a decibel for a volume of 0 to 1.
    static int VolumeToAttenuation(float volume);
    // The buffer size for a format and a length in seconds.
    static uint32_t BufferSizeFor(int sampleRate, int channels, int bitsPerSample, float seconds);

private:
    TSoundStream(TSoundManager* manager, std::unique_ptr<TStreamSpooler> spooler, bool loopSource, int group,
                 const std::shared_ptr<TStreamNotify>& notify);

    TSoundManager* mManager;
    std::unique_ptr<TStreamSpooler> mSpooler;
    std::weak_ptr<TStreamNotify> mNotify;
    std::unique_ptr<AudioBuffer> mBuffer;
    std::weak_ptr<TSoundInstance> mInstance;
    bool mDraining = false;
    bool mPlayOnce = false;
    uint32_t mBufferBytes = 0;
    float mBufferSeconds = 0;
    int32_t mTailBytes = 0;
    int mGroup;
    bool mLoopSource;
    bool mPaused = false;
    bool mSuspended = false;
    bool mHeld = false;
    bool mStopped = false;
    TClock mClock;
    int mLastHalf = 0;
};
