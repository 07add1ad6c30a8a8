/*
 * Fetches sounds by name and plays, pauses and stops their instances. Get turns a name into a
 * cache key and has a data source built for it. Play puts a spooler over that source, hands it to
 * a new stream with mData as the notify target, and enters the instance in mData's set. An
 * instance leaves the set through StopInstance or when its stream reports its end. Play, Pause and
 * the stop calls hold the manager's lock, which nests, so Stop can call StopInstance.
 */
#include "sound/TSound.h"

#include <vector>

#include "base/DebugLog.h"
#include "sound/TSoundDataSource.h"
#include "sound/TSoundManager.h"

namespace {

TString SoundKindKey(const TString& requested, const TString&, const TString& options) {
    return MakeSoundAssetKey(requested, options);
}

// Sounds from asset maps are preloaded, and their group is -1 unless the name carries a "group="
// option.
std::shared_ptr<TAsset> LoadSoundKind(const TString& nameWithOptions) {
    return TSound::Get(nameWithOptions, true, -1);
}

}  // namespace

TClassId TSound::ClassId() { return reinterpret_cast<TClassId>(&TSound::ClassId); }

void RegisterSoundAssetKinds() {
    TAssetMap::RegisterKind(TString("ogg"), {&SoundKindKey, &LoadSoundKind});
    TAssetMap::RegisterKind(TString("spx"), {&SoundKindKey, &LoadSoundKind});
}

std::shared_ptr<TSound> TAssetMap::GetSound(const TString& name) {
    return TSound::FromAsset(Lookup(name, "Sound asset not found: %s"));
}

// Needs an instance owned by a shared_ptr, as Play makes it. Locking mSound keeps the sound alive
// for the length of the call.
void TSoundInstance::Stop() {
    if (auto sound = mSound.lock()) sound->StopInstance(shared_from_this());
}

// Drops only the set's reference, so an instance that a caller still holds stays valid.
void TSoundData::OnStreamEnd(TSoundStream* stream) {
    if (auto instance = stream->GetInstance()) instances.erase(instance);
}

TSound::TSound() : mData(std::make_shared<TSoundData>()) {}

TSound::~TSound() {
    SoundLock lock(TSoundManager::GetInstance());
    // Comes before the reset because StopInstance reads mData to reach the set and to recognise
    // its own streams.
    Stop();
    mData.reset();
}

TSound::ParsedName TSound::ParseName(const TString& name, int group) {
    int q = name.Find('?');
    if (q < 0) return {name, group};
    // For "hit?group=3", q is 3 and g is 4, so the text from index 10, "3", becomes the group and
    // the name is "hit".
    int g = name.Find(TString("group="), 0, q);
    if (g >= 0) group = name.Substr(g + 6).ToInt();
    return {name.Substr(0, q), group};
}

TString TSound::MakeCacheKey(const TString& cutName, bool preload, int group) {
    return TString::Format("%s;%d;%d", cutName.CStr(), preload ? 1 : 0, group);
}

std::shared_ptr<TSound> TSound::Get(const TString& name, bool preload, int group) {
    if (name.IsEmpty()) return nullptr;
    ParsedName parsed = ParseName(name, group);
    TString key = MakeCacheKey(parsed.name, preload, parsed.group);
    TAssetManager* assets = TAssetManager::GetInstance();
    // Whatever the group or preload flag, a file that gave no data source
    // will not give one the next time.
    const TString failureKey = TString("sound:") + parsed.name;
    if (assets) {
        if (auto cached = FromAsset(assets->Find(key))) return cached;
        if (assets->HasFailed(failureKey)) return nullptr;
    }

    std::shared_ptr<TSound> sound(new TSound());
    // Registered before the source is built. The cache is weak, so after a failed load the sound
    // dies with this local pointer.
    if (assets) assets->Register(key, sound);
    sound->mData->name = parsed.name;
    sound->mData->group = parsed.group;
    // Create takes a streaming flag, hence the negated preload.
    TSoundDataSourceBuilder::Create(&sound->mData->source, parsed.name, !preload);
    if (!sound->mData->source) {
        DebugLog("TSound::Get: No valid sound file found: %s", parsed.name.CStr());
        if (assets) assets->RememberFailure(failureKey);
        return nullptr;
    }
    return sound;
}

std::shared_ptr<TSoundInstance> TSound::Play(bool loop) {
    if (!mData || !mData->source) {
        DebugLog("Play of uninitialized sound");
        return nullptr;
    }
    TSoundManager* manager = TSoundManager::GetInstance();
    if (!manager) {
        DebugLog("No Sound Manager");
        return nullptr;
    }
    SoundLock lock(manager);
    const std::shared_ptr<TSoundDataSource>& source = mData->source;
    auto stream = TSoundStream::Create(manager, std::make_unique<TStreamSpooler>(source), loop, mData->group, mData);
    auto instance = std::make_shared<TSoundInstance>();
    instance->SetStream(stream.get());
    instance->SetSound(FromAsset(this));
    mData->instances.insert(instance);
    stream->CreateBuffer(source->GetSampleRate(), source->GetChannels(), 16, 2.0f);
    if (loop) {
        stream->StartPlayback(false);
    } else {
        // A sound that fits into the buffer plays it once; a longer one
        // streams and drains at its end.
        stream->StartPlayback(stream->GetBufferSeconds() > source->GetDuration());
    }
    stream->SetInstance(instance);
    return instance;
}

// Taken by value, so the instance outlives the erasing of the set's reference below.
bool TSound::StopInstance(std::shared_ptr<TSoundInstance> instance) {
    if (!instance) return false;
    SoundLock lock(TSoundManager::GetInstance());
    mData->instances.erase(instance);
    TSoundStream* stream = instance->GetStream();
    // Only a stream that reports to this sound's data is stopped. An instance of another sound
    // plays on, yet the call returns true.
    if (stream && stream->GetNotify().get() == static_cast<TStreamNotify*>(mData.get())) stream->Stop();
    return true;
}

bool TSound::Stop() {
    if (!mData) return false;
    SoundLock lock(TSoundManager::GetInstance());
    // A copy, because StopInstance erases from the set and would invalidate an iterator walking
    // it.
    std::vector<std::shared_ptr<TSoundInstance>> all(mData->instances.begin(), mData->instances.end());
    bool any = false;
    for (auto& instance : all) any = StopInstance(instance) || any;
    return any;
}

bool TSound::Pause(bool pause) {
    if (!mData) return false;
    SoundLock lock(TSoundManager::GetInstance());
    std::vector<std::shared_ptr<TSoundInstance>> all(mData->instances.begin(), mData->instances.end());
    for (auto& instance : all) {
        if (TSoundStream* stream = instance->GetStream()) stream->Pause(pause);
    }
    return !all.empty();
}
