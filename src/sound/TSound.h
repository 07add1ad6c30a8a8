#pragma once
// Sound assets: a sound is fetched by name through a weak cache, holds its
// data source and group, and plays any number of simultaneous instances, each
// on a stream of its own.

#include <memory>
#include <set>

#include "base/TString.h"
#include "fs/TAsset.h"
#include "sound/TSoundStream.h"

class TSound;
class TSoundDataSource;

class TSoundInstance : public std::enable_shared_from_this<TSoundInstance> {
public:
    virtual ~TSoundInstance() = default;
    // Stops this instance through its sound, when the sound still exists.
    void Stop();
    // Null once the stream has ended.
    TSoundStream* GetStream() const { return mStream; }
    void SetStream(TSoundStream* stream) { mStream = stream; }
    void SetSound(const std::weak_ptr<TSound>& sound) { mSound = sound; }

private:
    TSoundStream* mStream = nullptr;
    std::weak_ptr<TSound> mSound;
};

class TSoundData : public TStreamNotify {
public:
    void OnStreamEnd(TSoundStream* stream) override;

    // Started and not yet ended or stopped; the set keeps them alive.
    std::set<std::shared_ptr<TSoundInstance>> instances;
    std::shared_ptr<TSoundDataSource> source;
    int group = 0;
    TString name;
};

class TSound : public TAsset {
public:
    // name: a file name, optionally followed by "?group=" and a number that
    // replaces `group`. Cached by name, preload flag and group; empty when no
    // file can be found.
    static std::shared_ptr<TSound> Get(const TString& name, bool preload, int group);

    // The name cut before any "?", and the group a "group=" option sets.
    struct ParsedName {
        TString name;
        int group;
    };
    static ParsedName ParseName(const TString& name, int group);
    static TString MakeCacheKey(const TString& cutName, bool preload, int group);

    ~TSound() override;
    TSound(const TSound&) = delete;
    TSound& operator=(const TSound&) = delete;

    static TClassId ClassId();
    const char* GetClassName() const override { return "TSound"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TAsset::IsKindOf(id); }
    static std::shared_ptr<TSound> FromAsset(const TAsset* asset) { return AssetCast<TSound>(asset); }
    static std::shared_ptr<TSound> FromAsset(const std::shared_ptr<TAsset>& asset) { return AssetCast<TSound>(asset); }

    std::shared_ptr<TSoundInstance> Play(bool loop);
    // Every instance; true when there was at least one.
    bool Stop();
    bool Pause(bool pause);
    bool StopInstance(std::shared_ptr<TSoundInstance> instance);

    const std::shared_ptr<TSoundData>& GetData() const { return mData; }

private:
    TSound();

    std::shared_ptr<TSoundData> mData;
};

// Makes ".ogg" and ".spx" names load as sounds in asset maps.
void RegisterSoundAssetKinds();
