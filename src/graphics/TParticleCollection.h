#pragma once
// The particles of one system: one float block of fixed-size records and two
// lists over it, live (newest first) and free, so that spawning and expiry
// never allocate.

#include <cstddef>
#include <cstdint>
#include <vector>

class TParticleCollection {
public:
    static constexpr int kNone = -1;

    TParticleCollection() = default;
    virtual ~TParticleCollection();
    TParticleCollection(const TParticleCollection&) = delete;
    TParticleCollection& operator=(const TParticleCollection&) = delete;

    // Room for n records of `floats` floats, all free, the highest record
    // first in the free list. With a block given it belongs to the caller.
    // False (and no room) when the block cannot be allocated.
    bool Reserve(int n, int floats, float* block);
    // Frees an owned block; no room, no particles.
    void Clear();

    int GetCount() const { return mCount; }
    int GetCapacity() const { return mCapacity; }
    int GetRecordSize() const { return mRecordSize; }  // bytes
    int GetRecordFloats() const { return mRecordSize / 4; }
    bool IsExternal() const { return mExternal; }

    float* Record(int index) { return mData + static_cast<size_t>(index) * static_cast<size_t>(GetRecordFloats()); }
    const float* Record(int index) const {
        return mData + static_cast<size_t>(index) * static_cast<size_t>(GetRecordFloats());
    }

    // Live records in list order: for (i = FirstLive(); i != kNone; i = NextLive(i)).
    int FirstLive() const { return mLiveHead; }
    int NextLive(int index) const { return mNext[static_cast<size_t>(index)]; }
    int FirstFree() const { return mFreeHead; }
    int NextFree(int index) const { return mNext[static_cast<size_t>(index)]; }

    // Takes the first free record out of the free list; kNone when none is left.
    int TakeFree();
    // Puts a record taken with TakeFree at the front of the live list and counts it.
    void AddLive(int index);
    // Moves a live record to the front of the free list.
    void Kill(int index);

private:
    static void Unlink(int& head, std::vector<int32_t>& next, std::vector<int32_t>& prev, int index);
    static void PushFront(int& head, std::vector<int32_t>& next, std::vector<int32_t>& prev, int index);

    float* mData = nullptr;
    int mCapacity = 0;
    int mRecordSize = 0;
    bool mExternal = false;
    int mCount = 0;
    int mLiveHead = kNone;
    int mFreeHead = kNone;
    std::vector<int32_t> mNext, mPrev;
};
