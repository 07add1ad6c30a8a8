/*
 * Holds the maps in a deque with the newest in front, and clears each map before its owning
 * pointer deletes it.
 */
#include "game/core/object/AssetMapStack.h"

#include "fs/TAsset.h"

namespace QVR::Core {

AssetMapStack::~AssetMapStack() {
    while (!mMaps.empty()) {
        mMaps.front()->Clear();
        mMaps.pop_front();
    }
}

TAssetMap* AssetMapStack::PushNew() {
    mMaps.push_front(std::make_unique<TAssetMap>());
    return mMaps.front().get();
}

TAssetMap* AssetMapStack::Current() const { return mMaps.empty() ? nullptr : mMaps.front().get(); }

void AssetMapStack::ReleaseOldest() {
    // A single map is also the current one, so it stays.
    if (mMaps.size() < 2) return;
    mMaps.back()->Clear();
    mMaps.pop_back();
}

void AssetMapStack::ReleaseNewest() {
    if (mMaps.empty()) return;
    mMaps.front()->Clear();
    mMaps.pop_front();
}

}  // namespace QVR::Core
