/*
 * Manages particle records by index, moving them between a free and a live list in constant time.
 * Both lists run through the same mNext and mPrev arrays, which works because a record is in at
 * most one of them. A spawn is TakeFree followed by AddLive; Kill returns the record for reuse.
 */
#include "graphics/TParticleCollection.h"

#include <new>

#include "base/DebugLog.h"

TParticleCollection::~TParticleCollection() { Clear(); }

void TParticleCollection::Clear() {
    if (!mExternal) delete[] mData;
    mData = nullptr;
    mExternal = false;
    mCapacity = mRecordSize = mCount = 0;
    mLiveHead = mFreeHead = kNone;
    mNext.clear();
    mPrev.clear();
}

bool TParticleCollection::Reserve(int n, int floats, float* block) {
    Clear();
    if (n < 0) n = 0;
    if (floats < 0) floats = 0;
    mRecordSize = floats * 4;
    // A caller's block must hold n * floats floats; its size cannot be checked here. With zero
    // floats no block is made, yet n records still circulate.
    if (block) {
        mData = block;
        mExternal = true;
    } else if (n > 0 && floats > 0) {
        mData = new (std::nothrow) float[static_cast<size_t>(n) * static_cast<size_t>(floats)];
        if (!mData) {
            DebugLog("Particles: no memory for %d particles of %d floats", n, floats);
            mRecordSize = 0;
            return false;
        }
    }
    mNext.assign(static_cast<size_t>(n), kNone);
    mPrev.assign(static_cast<size_t>(n), kNone);
    mCapacity = n;
    for (int i = 0; i < n; ++i) PushFront(mFreeHead, mNext, mPrev, i);
    return true;
}

int TParticleCollection::TakeFree() {
    const int index = mFreeHead;
    if (index != kNone) Unlink(mFreeHead, mNext, mPrev, index);
    return index;
}

void TParticleCollection::AddLive(int index) {
    PushFront(mLiveHead, mNext, mPrev, index);
    ++mCount;
}

// Relinking overwrites the record's next index, so a loop over live records must fetch NextLive
// before calling this. The record must be live.
void TParticleCollection::Kill(int index) {
    Unlink(mLiveHead, mNext, mPrev, index);
    PushFront(mFreeHead, mNext, mPrev, index);
    --mCount;
}

// The head must belong to the list holding the record, since it moves when the record is first.
void TParticleCollection::Unlink(int& head, std::vector<int32_t>& next, std::vector<int32_t>& prev, int index) {
    const size_t i = static_cast<size_t>(index);
    if (prev[i] != kNone) next[static_cast<size_t>(prev[i])] = next[i];
    else head = next[i];
    if (next[i] != kNone) prev[static_cast<size_t>(next[i])] = prev[i];
    next[i] = prev[i] = kNone;
}

void TParticleCollection::PushFront(int& head, std::vector<int32_t>& next, std::vector<int32_t>& prev, int index) {
    const size_t i = static_cast<size_t>(index);
    prev[i] = kNone;
    next[i] = head;
    if (head != kNone) prev[static_cast<size_t>(head)] = index;
    head = index;
}
