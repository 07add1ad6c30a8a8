#pragma once
// Sound data: 16-bit signed little-endian PCM delivered at any byte offset,
// and the registry that builds a source for a file name by its extension.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/TString.h"

class TSoundDataSource {
public:
    virtual ~TSoundDataSource() = default;
    // Copies up to `count` bytes starting at byte `offset` of the PCM; fewer at
    // the end, 0 at or past it.
    virtual uint32_t Read(void* destination, uint32_t offset, uint32_t count) = 0;
    virtual uint64_t GetByteSize() const = 0;
    virtual int GetSampleRate() const = 0;
    virtual int GetChannels() const = 0;
    virtual double GetDuration() const = 0;
};

// The whole PCM of another source, decoded once.
class TMemDataSource : public TSoundDataSource {
public:
    explicit TMemDataSource(TSoundDataSource& from);

    uint32_t Read(void* destination, uint32_t offset, uint32_t count) override;
    uint64_t GetByteSize() const override { return mByteSize; }
    int GetSampleRate() const override { return mSampleRate; }
    int GetChannels() const override { return mChannels; }
    double GetDuration() const override { return mDuration; }

private:
    std::vector<uint8_t> mPcm;
    uint32_t mByteSize = 0;
    int mChannels = 0;
    int mSampleRate = 0;
    double mDuration = 0;
};

class TSoundDataSourceBuilder {
public:
    virtual ~TSoundDataSourceBuilder() = default;
    // Builds the source of a name (streaming: decoded from the file while
    // playing); false and an empty pointer when it cannot.
    virtual bool Build(std::shared_ptr<TSoundDataSource>* out, const TString& name, bool streaming) = 0;

    // Builders by extension ("ogg"); the registry does not own them.
    static void Register(const TString& extension, TSoundDataSourceBuilder* builder);
    static void Unregister(const TString& extension);
    // The builder of the name's extension; a name whose extension is not
    // registered is tried as name + "." + each registered extension that
    // exists as a file.
    static bool Create(std::shared_ptr<TSoundDataSource>* out, const TString& name, bool streaming);
};

// Engine start-up: registers the Ogg Vorbis builder under "ogg" and the
// sound kinds of asset maps.
void RegisterOggSoundBuilder();
