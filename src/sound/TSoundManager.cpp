/*
 * Owns the audio device and shares ownership of the streams, which a thread of its own services.
 * AddStream puts a stream on the live list, a service pass moves it to the finished list once it
 * is done, and Update destroys it from there. Volumes are a master value times a group value,
 * pushed to the live streams after a change. One recursive mutex guards the lists and volumes, so
 * code reached from inside a pass can call back into the manager.
 */
#include "sound/TSoundManager.h"

#include <atomic>
#include <chrono>
#include <list>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "base/DebugLog.h"
#include "base/TClock.h"
#include "sound/AudioDevice.h"
#include "sound/TSoundStream.h"

namespace {

// Atomic because GetInstance reads it without the mutex, which belongs to the instance itself.
std::atomic<TSoundManager*> gInstance{nullptr};

// In the units of TClock::GetTime. The thread wakes far more often than it services: kThreadSleep
// only sets how soon it notices that the interval has passed.
constexpr int kServiceInterval = 500;
constexpr auto kThreadSleep = std::chrono::milliseconds(50);

void Restart(TClock& clock) {
    clock.Stop();
    clock.Start();
}

}  // namespace

struct TSoundManagerData {
    std::unique_ptr<AudioDevice> device;
    std::list<std::shared_ptr<TSoundStream>> liveStreams;
    float masterVolume = 1.0f;
    std::map<int, float> groupVolumes;
    std::thread thread;
    // Atomic because ThreadMain's loop condition reads it without the mutex.
    std::atomic<bool> stopFlag{false};
    std::list<std::shared_ptr<TSoundStream>> finishedStreams;
    // "TSoundManagerMutex": the sound thread holds it for a whole pass while
    // every stream and source call inside takes it again.
    std::recursive_mutex mutex;
    TClock serviceClock;
    // Stays set when the device fails to open, so a repeated Init does not assign over a running
    // std::thread, which would terminate the program.
    bool threadStarted = false;
    bool deviceOpened = false;
};

TSoundManager::TSoundManager() : TSoundManager(CreateSdlAudioDevice(), true) {}

TSoundManager::TSoundManager(std::unique_ptr<AudioDevice> device, bool runThread)
    : mData(std::make_unique<TSoundManagerData>()), mRunThread(runThread) {
    mData->device = std::move(device);
    // The manager constructed last becomes the instance.
    gInstance.store(this);
}

TSoundManager::~TSoundManager() {
    // Taking the mutex waits out a pass in progress. It has to be released before the join, or the
    // thread could wait for it for ever.
    Lock();
    mData->stopFlag = true;
    Unlock();
    if (mData->thread.joinable()) mData->thread.join();
    {
        std::lock_guard<std::recursive_mutex> lock(mData->mutex);
        // Streams report their ends to their sounds as they go; what that
        // reaches may remove further streams, so each leaves its list first.
        for (auto* list : {&mData->finishedStreams, &mData->liveStreams}) {
            while (!list->empty()) {
                std::shared_ptr<TSoundStream> s = std::move(list->front());
                list->pop_front();
                s.reset();
            }
        }
    }
    // The device goes only after both stream lists have been emptied.
    mData->device.reset();
    TSoundManager* self = this;
    // Clears the pointer only if it still names this manager; one constructed later stays in
    // place.
    gInstance.compare_exchange_strong(self, nullptr);
}

TSoundManager* TSoundManager::GetInstance() { return gInstance.load(); }

AudioDevice* TSoundManager::GetDevice() const { return mData->device.get(); }

bool TSoundManager::Init() {
    if (mInitialized) return true;
    // The thread runs whether or not a device opens: streams without a
    // buffer still finish by their clocks.
    if (mRunThread && !mData->threadStarted) {
        mData->threadStarted = true;
        mData->thread = std::thread([this] { ThreadMain(); });
    }
    {
        std::lock_guard<std::recursive_mutex> lock(mData->mutex);
        Restart(mData->serviceClock);
    }
    // On failure mInitialized stays false, so a later Init tries the device again.
    if (!mData->device || !mData->device->Open()) {
        DebugLog("DX Error: %s (0x%x), File %s, Line %d", "", 0x88780078u, "soundmanager", 163);
        return false;
    }
    mInitialized = true;
    return true;
}

void TSoundManager::ThreadMain() {
    while (!mData->stopFlag) {
        {
            std::lock_guard<std::recursive_mutex> lock(mData->mutex);
            // Tested again because the destructor may have set the flag while this thread was
            // waiting for the mutex.
            if (!mData->stopFlag) Tick();
        }
        // Sleeps with the mutex released, so that other threads get their turn.
        std::this_thread::sleep_for(kThreadSleep);
    }
}

void TSoundManager::Lock() { mData->mutex.lock(); }

void TSoundManager::Unlock() { mData->mutex.unlock(); }

void TSoundManager::Update() {
    std::lock_guard<std::recursive_mutex> lock(mData->mutex);
    auto& list = mData->finishedStreams;
    while (!list.empty()) {
        // Taken off the list before it is destroyed, so an end report that leads back into
        // RemoveStream meets a list in order.
        std::shared_ptr<TSoundStream> s = std::move(list.front());
        list.pop_front();
        s.reset();
    }
}

void TSoundManager::Tick() {
    std::lock_guard<std::recursive_mutex> lock(mData->mutex);
    ServiceStreams();
}

// Restarts the sweep after each retirement, since RetireStream erases from the list being walked.
// With live streams A, B, C and B finished, C is serviced, B retired, then C and A are serviced in
// a second sweep. The newest stream comes first.
void TSoundManager::ServiceStreams() {
    if (mData->serviceClock.GetTime() <= kServiceInterval) return;
    bool again = true;
    while (again) {
        again = false;
        Restart(mData->serviceClock);
        auto& live = mData->liveStreams;
        for (auto it = live.rbegin(); it != live.rend(); ++it) {
            // A copy, so the stream survives its own Service call even if that takes it off the
            // list.
            std::shared_ptr<TSoundStream> stream = *it;
            if (!stream->Service(false)) {
                // Finished streams are destroyed on the main thread, in Update.
                RetireStream(stream);
                again = true;
                break;
            }
        }
    }
}

// Takes ownership of the raw pointer, which no other shared_ptr may own already.
std::shared_ptr<TSoundStream> TSoundManager::AddStream(TSoundStream* stream) {
    std::shared_ptr<TSoundStream> owned(stream);
    std::lock_guard<std::recursive_mutex> lock(mData->mutex);
    mData->liveStreams.push_back(owned);
    return owned;
}

// Looks in both lists, because the stream may have been retired in the meantime. One that is in
// neither is ignored.
void TSoundManager::RemoveStream(const std::shared_ptr<TSoundStream>& stream) {
    std::lock_guard<std::recursive_mutex> lock(mData->mutex);
    auto erase = [&](std::list<std::shared_ptr<TSoundStream>>& list) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (*it == stream) {
                list.erase(it);
                return;
            }
        }
    };
    erase(mData->liveStreams);
    erase(mData->finishedStreams);
}

// Takes no lock itself: ServiceStreams runs under the one Tick holds. A stream no longer live is
// not added to the finished list.
void TSoundManager::RetireStream(const std::shared_ptr<TSoundStream>& stream) {
    auto& live = mData->liveStreams;
    for (auto it = live.begin(); it != live.end(); ++it) {
        if (*it == stream) {
            mData->finishedStreams.push_back(stream);
            live.erase(it);
            return;
        }
    }
}

void TSoundManager::StopAll(int group) {
    std::lock_guard<std::recursive_mutex> lock(mData->mutex);
    // Chosen first and stopped afterwards, so that a Stop which removes its stream cannot disturb
    // the walk. Group -1 means every group.
    std::vector<std::shared_ptr<TSoundStream>> chosen;
    for (auto& s : mData->liveStreams) {
        if (group == -1 || s->GetGroup() == group) chosen.push_back(s);
    }
    for (auto& s : chosen) {
        s->Stop();
        s.reset();  // the last reference: destroyed now
    }
}

void TSoundManager::PauseAll(bool pause, int group) {
    std::lock_guard<std::recursive_mutex> lock(mData->mutex);
    std::vector<std::shared_ptr<TSoundStream>> live(mData->liveStreams.begin(), mData->liveStreams.end());
    for (auto& s : live) {
        if (group == -1 || s->GetGroup() == group) s->Pause(pause);
    }
    // Resuming pushes the volumes to all live streams, not just to those of the chosen group.
    if (!pause) ReapplyAllVolumes();
}

// Unlike PauseAll, letting go of a hold does not reapply the volumes.
void TSoundManager::HoldAll(bool hold, int group) {
    std::lock_guard<std::recursive_mutex> lock(mData->mutex);
    std::vector<std::shared_ptr<TSoundStream>> live(mData->liveStreams.begin(), mData->liveStreams.end());
    for (auto& s : live) {
        if (group == -1 || s->GetGroup() == group) s->Hold(hold);
    }
}

void TSoundManager::EnableSound(bool enable) {
    std::lock_guard<std::recursive_mutex> lock(mData->mutex);
    mSoundEnabled = enable;
    std::vector<std::shared_ptr<TSoundStream>> live(mData->liveStreams.begin(), mData->liveStreams.end());
    for (auto& s : live) {
        s->Suspend(!enable);
        if (enable) ReapplyAllVolumes();
    }
}

void TSoundManager::SetMasterVolume(float volume) {
    {
        std::lock_guard<std::recursive_mutex> lock(mData->mutex);
        mData->masterVolume = volume;
    }
    ReapplyAllVolumes();
}

void TSoundManager::SetGroupVolume(int group, float volume) {
    {
        std::lock_guard<std::recursive_mutex> lock(mData->mutex);
        mData->groupVolumes[group] = volume;
    }
    ReapplyAllVolumes();
}

float TSoundManager::GetGroupVolume(int group) {
    std::lock_guard<std::recursive_mutex> lock(mData->mutex);
    auto it = mData->groupVolumes.find(group);
    // A group without an entry plays at the master volume, as if set to 1. With master 0.8 and
    // group 0.5 the result is 0.4.
    if (it == mData->groupVolumes.end()) return mData->masterVolume;
    return mData->masterVolume * it->second;
}

void TSoundManager::ReapplyVolume(const std::shared_ptr<TSoundStream>& stream) {
    float v = GetGroupVolume(stream->GetGroup());
    // A step aside first, then the value itself.
    stream->SetVolume(v < 0.5f ? v + 0.05f : v - 0.05f);
    stream->SetVolume(v);
}

void TSoundManager::ReapplyAllVolumes() {
    std::lock_guard<std::recursive_mutex> lock(mData->mutex);
    std::vector<std::shared_ptr<TSoundStream>> live(mData->liveStreams.begin(), mData->liveStreams.end());
    for (auto& s : live) ReapplyVolume(s);
}

int TSoundManager::GetLiveStreamCount() {
    std::lock_guard<std::recursive_mutex> lock(mData->mutex);
    return static_cast<int>(mData->liveStreams.size());
}

// Counts the streams that are done but still wait for Update to destroy them.
int TSoundManager::GetFinishedStreamCount() {
    std::lock_guard<std::recursive_mutex> lock(mData->mutex);
    return static_cast<int>(mData->finishedStreams.size());
}
