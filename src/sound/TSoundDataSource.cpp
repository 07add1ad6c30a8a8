/*
 * Keeps decoded PCM in memory and finds the builder that makes a source for a name. TMemDataSource
 * drains another source in its constructor and from then on serves reads by copying from its
 * vector. Create looks in the map that Register fills.
 */
#include "sound/TSoundDataSource.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "base/DebugLog.h"
#include "fs/TFile.h"
#include "sound/TSoundManager.h"

TMemDataSource::TMemDataSource(TSoundDataSource& from)
    : mChannels(from.GetChannels()), mSampleRate(from.GetSampleRate()), mDuration(from.GetDuration()) {
    // Decoded in steps, so a header that claims far more data than the file
    // holds costs only what is really there.
    constexpr uint32_t kStep = 1 << 20;
    const uint32_t declared = static_cast<uint32_t>(from.GetByteSize());
    std::vector<uint8_t>& pcm = mPcm;
    // Reserves at most 16 steps of 1 MiB; beyond that the vector grows as data really arrives.
    pcm.reserve(std::min(declared, 16 * kStep));
    while (pcm.size() < declared) {
        uint32_t offset = static_cast<uint32_t>(pcm.size());
        uint32_t want = std::min(kStep, declared - offset);
        pcm.resize(offset + want);
        uint32_t got = from.Read(pcm.data() + offset, offset, want);
        // A short read ends the data: with 3 MiB declared and 1.5 MiB present, the second step
        // gets half and the size is trimmed to 1.5 MiB.
        if (got < want) {
            pcm.resize(offset + got);
            break;
        }
    }
    mByteSize = static_cast<uint32_t>(pcm.size());
}

uint32_t TMemDataSource::Read(void* destination, uint32_t offset, uint32_t count) {
    SoundLock lock(TSoundManager::GetInstance());
    if (offset >= mByteSize) return 0;
    // Compared by subtraction, which cannot wrap after the check above, whereas offset + count
    // could.
    if (count > mByteSize - offset) count = mByteSize - offset;
    memcpy(destination, mPcm.data() + offset, count);
    return count;
}

namespace {

std::map<TString, TSoundDataSourceBuilder*>& Builders() {
    // Built on first use, so registration works even during static initialisation.
    static std::map<TString, TSoundDataSourceBuilder*> builders;
    return builders;
}

}  // namespace

void TSoundDataSourceBuilder::Register(const TString& extension, TSoundDataSourceBuilder* builder) {
    Builders()[extension] = builder;
}

void TSoundDataSourceBuilder::Unregister(const TString& extension) { Builders().erase(extension); }

bool TSoundDataSourceBuilder::Create(std::shared_ptr<TSoundDataSource>* out, const TString& name,
                                     bool streaming) {
    out->reset();
    auto& builders = Builders();
    int dot = name.Find('.', TString::kBackwards);
    if (dot >= 0) {
        auto it = builders.find(name.Substr(dot + 1));
        // A registered extension settles the matter: if its builder fails, no other is tried.
        if (it != builders.end()) return it->second->Build(out, name, streaming);
    }
    for (auto& [ext, builder] : builders) {
        // The builder gets the name without the extension and has to add it itself, as
        // TOggDataSource::Open does.
        if (TFile::Exists(name + "." + ext)) return builder->Build(out, name, streaming);
    }
    return false;
}
