#pragma once
// The audio service: owns the audio device, keeps every live stream, runs the
// sound thread that refills stream buffers, and holds the master and group
// volumes. One lock, "TSoundManagerMutex" (re-entrant), guards all of it.

#include <memory>

class AudioDevice;
class TSoundStream;
struct TSoundManagerData;

class TSoundManager {
public:
    // The SDL audio output and the sound thread.
    TSoundManager();
    // A given device; with runThread false nothing services the streams but
    // explicit Tick calls.
    TSoundManager(std::unique_ptr<AudioDevice> device, bool runThread);
    virtual ~TSoundManager();
    TSoundManager(const TSoundManager&) = delete;
    TSoundManager& operator=(const TSoundManager&) = delete;

    // The live manager, null when there is none.
    static TSoundManager* GetInstance();

    // Starts the sound thread and opens the device; true at once when done before.
    bool Init();
    void Lock();
    void Unlock();
    // Main thread, from the platform's idle step: releases finished streams,
    // which reports their ends.
    void Update();
    // Sound thread: one service pass (at most every 500 ms).
    void Tick();

    std::shared_ptr<TSoundStream> AddStream(TSoundStream* stream);
    void RemoveStream(const std::shared_ptr<TSoundStream>& stream);
    void RetireStream(const std::shared_ptr<TSoundStream>& stream);
    // Group -1 selects every stream.
    void StopAll(int group);
    void PauseAll(bool pause, int group);
    // Holds or releases every live stream of the group (TSoundStream::Hold).
    void HoldAll(bool hold, int group);
    // The application's sound switch (off while the game is inactive).
    void EnableSound(bool enable);
    void SetMasterVolume(float volume);
    void SetGroupVolume(int group, float volume);
    float GetGroupVolume(int group);
    void ReapplyVolume(const std::shared_ptr<TSoundStream>& stream);
    void ReapplyAllVolumes();

    bool IsInitialized() const { return mInitialized; }
    bool IsSoundEnabled() const { return mSoundEnabled; }
    AudioDevice* GetDevice() const;
    int GetLiveStreamCount();
    int GetFinishedStreamCount();

private:
    void ServiceStreams();
    void ThreadMain();

    std::unique_ptr<TSoundManagerData> mData;
    bool mInitialized = false;
    bool mSoundEnabled = true;
    bool mRunThread = true;
};

// Holds the manager's lock for a scope; a null manager locks nothing.
class SoundLock {
public:
    explicit SoundLock(TSoundManager* manager) : mManager(manager) {
        if (mManager) mManager->Lock();
    }
    ~SoundLock() {
        if (mManager) mManager->Unlock();
    }
    SoundLock(const SoundLock&) = delete;
    SoundLock& operator=(const SoundLock&) = delete;

private:
    TSoundManager* mManager;
};
