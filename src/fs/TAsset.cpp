/*
 * Loads assets by name and shares them. TAssetMap finds the file behind a name, picks a kind by
 * its extension, and either takes a live asset from TAssetManager under the kind's key or has the
 * kind load one. The map holds shared pointers and so keeps its assets alive; the manager holds
 * weak ones, used to share assets between maps and to release and restore their device objects. A
 * kind must be registered before an asset with its extension is asked for.
 */
#include "fs/TAsset.h"

#include <cstdlib>
#include <vector>

#include "base/DebugLog.h"
#include "fs/TFile.h"

// The function's address is the id, so it is valid for one run only and must not be stored.
TClassId TAsset::ClassId() { return reinterpret_cast<TClassId>(&TAsset::ClassId); }

TAsset::~TAsset() = default;

namespace {

TAssetManager* gAssetManager = nullptr;

std::map<TString, TAssetMap::Kind>& Kinds() {
    static std::map<TString, TAssetMap::Kind> kinds;
    return kinds;
}

TString WithSlashes(const TString& name) {
    TString out = name;
    out.Replace("\\", "/", TString::kAll);
    return out;
}

}  // namespace

TAssetManager::TAssetManager() { gAssetManager = this; }

TAssetManager::~TAssetManager() {
    // A newer manager may have taken the place; then it stays.
    if (gAssetManager == this) gAssetManager = nullptr;
}

TAssetManager* TAssetManager::GetInstance() { return gAssetManager; }

void TAssetManager::Register(const TString& key, const std::shared_ptr<TAsset>& asset) { mAssets[key] = asset; }

// An unknown key gets an empty entry here, which ReleaseAll later drops.
std::shared_ptr<TAsset> TAssetManager::Find(const TString& key) { return mAssets[key].lock(); }

void TAssetManager::Unregister(const TString& key) { mAssets.erase(key); }

bool TAssetManager::FirstFailureReport(const TString& file) {
    // "img/bg", "img/bg.png" and "img/bg.png?mipmap" name one file.
    TString name = WithSlashes(file);
    const int q = name.Find('?');
    if (q >= 0) name = name.Substr(0, q);
    const int dot = name.Find('.', TString::kBackwards);
    // Only a dot after the first character of the last part starts an extension: "img/bg.png"
    // becomes "img/bg", while "img/.bg" and "a.b/c" stay.
    if (dot > name.Find('/', TString::kBackwards) + 1) name = name.Substr(0, dot);
    return mReported.insert(name).second;
}

// Asking marks the name as reported, so ask only when the message will be written.
bool ShouldLogAssetFailure(const TString& file) {
    TAssetManager* manager = TAssetManager::GetInstance();
    return !manager || manager->FirstFailureReport(file);
}

void TAssetManager::ReleaseAll() {
    for (auto it = mAssets.begin(); it != mAssets.end();) {
        if (auto asset = it->second.lock()) {
            asset->ReleaseDeviceObjects();
            ++it;
        } else {
            it = mAssets.erase(it);
        }
    }
}

void TAssetManager::RestoreAll() {
    // Restoring may register new entries; walk a snapshot of the live ones.
    std::vector<std::shared_ptr<TAsset>> live;
    for (auto& [key, weak] : mAssets)
        if (auto asset = weak.lock()) live.push_back(std::move(asset));
    // The snapshot's shared pointers keep each asset alive until its turn.
    for (auto& asset : live) asset->RestoreDeviceObjects();
}

// The extension is given without its dot ("png"), as AddAsset cuts it.
void TAssetMap::RegisterKind(const TString& extension, const Kind& kind) { Kinds()[extension] = kind; }

void TAssetMap::ClearKindsForTest() { Kinds().clear(); }

TAssetMap::~TAssetMap() = default;

TString MakeSoundAssetKey(const TString& requested, const TString& options) {
    int group = 0;
    const int at = options.Find(TString("group="));
    // The 6 steps over "group=": "?group=3" for "snd/hit" gives "snd/hit;0;3".
    if (!options.IsEmpty() && at >= 0) group = atoi(options.CStr() + at + 6);
    return TString::Format("%s;%d;%d", requested.CStr(), 0, group);
}

void TAssetMap::AddAsset(const TString& rawName, const std::shared_ptr<TAsset>& given, bool quiet) {
    const TString requested = WithSlashes(rawName);
    if (given) {
        mAssets[requested] = given;
        return;
    }
    TString name = requested, options;
    const int q = name.Find('?');
    if (q >= 0) {
        options = name.Substr(q, -1);
        name = name.Substr(0, q);
    }

    TString found = name;
    if (!TFile::Exists(found)) {
        // The order decides: with both "bg.jpg" and "bg.png" there, "bg" means the first.
        static const char* const kExtensions[] = {".xml", ".anm", ".jpg", ".jp2", ".png", ".spx", ".ogg", ".mesh", ".lua"};
        found = TString();
        for (const char* ext : kExtensions) {
            TString candidate = name + TString(ext);
            if (TFile::Exists(candidate)) {
                found = candidate;
                break;
            }
        }
        if (found.IsEmpty()) {
            if (!quiet && ShouldLogAssetFailure(requested))
                DebugLog("TAssetMap::AddAsset: Failed to find asset %s with any standard extension "
                         "(jpg/jp2/png/anm/xml/ogg/mesh)",
                         requested.CStr());
            return;
        }
    }

    const int dot = found.Find('.', TString::kBackwards);
    const TString kind = dot >= 0 ? found.Substr(dot + 1, -1) : TString();
    const TString foundWithOptions = found + options;

    std::shared_ptr<TAsset> asset;
    TString key;
    auto k = Kinds().find(kind);
    if (k != Kinds().end() && k->second.load) {
        // Without makeKey the requested name with its options is the key, so "bg" and "bg.png" are
        // loaded separately.
        key = k->second.makeKey ? k->second.makeKey(name, found, options) : requested;
        if (auto* manager = TAssetManager::GetInstance()) asset = manager->Find(key);
        if (!asset) asset = k->second.load(foundWithOptions);
    }
    if (!asset) {
        // The kind's loader may have named the file already.
        if (!quiet && ShouldLogAssetFailure(foundWithOptions))
            DebugLog("TAssetMap::AddAsset: Error loading %s", foundWithOptions.CStr());
        return;
    }
    if (auto* manager = TAssetManager::GetInstance()) manager->Register(key, asset);
    mAssets[requested] = asset;
}

void TAssetMap::AddAssets(const char* const* names) {
    for (; names && *names; ++names) AddAsset(*names);
}

bool TAssetMap::HasAsset(const TString& name) {
    auto it = mAssets.find(WithSlashes(name));
    // A failed Lookup leaves a null entry, hence the second test.
    return it != mAssets.end() && it->second != nullptr;
}

std::shared_ptr<TAsset> TAssetMap::Lookup(const TString& rawName, const char* notFound) {
    const TString name = WithSlashes(rawName);
    if (auto held = mAssets[name]) return held;
    if (mAutoLoad) {
        AddAsset(name);
        if (auto held = mAssets[name]) return held;
    }
    // notFound is a printf-style format that must take two strings: the name, then "true" or
    // "false".
    if (notFound) DebugLog(notFound, name.CStr(), mAutoLoad ? "true" : "false");
    return {};
}
