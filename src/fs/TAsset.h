#pragma once
// Shared, loadable objects (textures, animations, sounds, models, compiled
// scripts), a process-wide weak cache of them, and per-owner strong tables.

#include <map>
#include <memory>
#include <set>

#include "base/TString.h"

// A class id is the address of a per-class function; run-time type tests
// compare against it through IsKindOf.
using TClassId = const void*;

class TAsset : public std::enable_shared_from_this<TAsset> {
public:
    static TClassId ClassId();
    virtual const char* GetClassName() const { return "TAsset"; }
    virtual bool IsKindOf(TClassId id) const { return id == ClassId(); }
    virtual ~TAsset();
    // Device loss: drop and rebuild what the rendering device holds.
    virtual void ReleaseDeviceObjects() {}
    virtual void RestoreDeviceObjects() {}
};

// Typed cast through IsKindOf; shares ownership through the weak self-pointer.
template <class T>
std::shared_ptr<T> AssetCast(const TAsset* asset) {
    if (!asset || !asset->IsKindOf(T::ClassId())) return {};
    return std::static_pointer_cast<T>(const_cast<TAsset*>(asset)->weak_from_this().lock());
}
template <class T>
std::shared_ptr<T> AssetCast(const std::shared_ptr<TAsset>& asset) {
    return AssetCast<T>(asset.get());
}

class TAssetManager {
public:
    TAssetManager();  // becomes the instance while it lives
    virtual ~TAssetManager();
    TAssetManager(const TAssetManager&) = delete;
    TAssetManager& operator=(const TAssetManager&) = delete;

    static TAssetManager* GetInstance();

    void Register(const TString& key, const std::shared_ptr<TAsset>& asset);
    std::shared_ptr<TAsset> Find(const TString& key);
    void Unregister(const TString& key);
    void ReleaseAll();
    void RestoreAll();
    int GetCount() const { return static_cast<int>(mAssets.size()); }

    // Keys of assets that could not be made from their files, so that a
    // damaged file is not read (and logged) again on every request while
    // this manager lives.
    void RememberFailure(const TString& key) { mFailed.insert(key); }
    bool HasFailed(const TString& key) const { return mFailed.count(key) != 0; }
    // True the first time a file (its extension and options after "?" aside)
    // is named here, so that a file that fails to load is logged once
    // however often and by whichever loader it is asked for.
    bool FirstFailureReport(const TString& file);

private:
    std::map<TString, std::weak_ptr<TAsset>> mAssets;
    std::set<TString> mFailed;
    std::set<TString> mReported;
};

// Whether a file's failure to load is to be logged now: the first time for
// each file while the asset manager lives; always without one.
bool ShouldLogAssetFailure(const TString& file);

class TTexture;
class TAnimatedTexture;
class TSound;

class TAssetMap {
public:
    // One asset kind, chosen by file extension: how its cache key is made and
    // how it loads. Kinds register when their module starts.
    struct Kind {
        // Key in the asset manager for `requested` (name as asked, without
        // options) found as `nameFound`, with `options` ("?..." or "").
        TString (*makeKey)(const TString& requested, const TString& nameFound, const TString& options) = nullptr;
        // Load (or find in the kind's own cache) the file: name found plus options.
        std::shared_ptr<TAsset> (*load)(const TString& nameWithOptions) = nullptr;
    };
    static void RegisterKind(const TString& extension, const Kind& kind);
    static void ClearKindsForTest();

    TAssetMap() = default;
    virtual ~TAssetMap();
    TAssetMap(const TAssetMap&) = delete;
    TAssetMap& operator=(const TAssetMap&) = delete;

    void AddAsset(const TString& name, const std::shared_ptr<TAsset>& asset = nullptr, bool quiet = false);
    void AddAssets(const char* const* names);  // ends with a null pointer
    bool HasAsset(const TString& name);
    void Clear() { mAssets.clear(); }
    void SetAutoLoad(bool on) { mAutoLoad = on; }
    bool GetAutoLoad() const { return mAutoLoad; }

    // Typed getters; each is defined beside its kind.
    std::shared_ptr<TTexture> GetTexture(const TString& name);
    std::shared_ptr<TAnimatedTexture> GetAnimatedTexture(const TString& name);
    std::shared_ptr<TSound> GetSound(const TString& name);

    // The held entry for a name (loading it when auto-load is on), or empty.
    // `notFound` is the log format used when nothing is held ("%s" name, "%s" auto-load).
    std::shared_ptr<TAsset> Lookup(const TString& name, const char* notFound);

private:
    std::map<TString, std::shared_ptr<TAsset>> mAssets;
    bool mAutoLoad = false;
};

// "%s;%d;%d" with (requested, 0, group from a "group=" option, else 0).
TString MakeSoundAssetKey(const TString& requested, const TString& options);
