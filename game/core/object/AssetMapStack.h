#pragma once
// The asset maps of the launches in progress, newest first. A launch takes a
// new map; the previous launch's map is released only once the new activity
// runs, so assets both use stay loaded across the change.

#include <cstddef>
#include <deque>
#include <memory>

class TAssetMap;

namespace QVR::Core {

class AssetMapStack {
public:
    AssetMapStack() = default;
    // Clears and deletes every map, newest first.
    ~AssetMapStack();
    AssetMapStack(const AssetMapStack&) = delete;
    AssetMapStack& operator=(const AssetMapStack&) = delete;

    // A new empty map, now the newest (the stack owns it).
    TAssetMap* PushNew();
    // The newest map, or null.
    TAssetMap* Current() const;
    // With two maps or more, clears and deletes the oldest; else nothing.
    void ReleaseOldest();
    // Clears and deletes the newest map (a launch that starts nothing);
    // nothing without one.
    void ReleaseNewest();
    std::size_t GetCount() const { return mMaps.size(); }

private:
    std::deque<std::unique_ptr<TAssetMap>> mMaps;  // front: newest
};

}  // namespace QVR::Core
