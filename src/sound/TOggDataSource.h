#pragma once
// Ogg Vorbis decoded while playing, read from the file or from a compressed
// copy held in memory.

#include <cstdint>

#include "sound/TSoundDataSource.h"

struct OggVorbis_File;

class TOggDataSource : public TSoundDataSource {
public:
    TOggDataSource() = default;
    ~TOggDataSource() override;
    TOggDataSource(const TOggDataSource&) = delete;
    TOggDataSource& operator=(const TOggDataSource&) = delete;

    // Opens the name, or the name + ".ogg"; streaming decodes from the file,
    // otherwise the compressed file is read into memory first.
    bool Open(const TString& name, bool streaming);

    uint32_t Read(void* destination, uint32_t offset, uint32_t count) override;
    uint64_t GetByteSize() const override { return mByteSize; }
    int GetSampleRate() const override { return mSampleRate; }
    int GetChannels() const override { return mChannels; }
    double GetDuration() const override { return mDuration; }

private:
    void Close();

    int mSampleRate = 0;
    int mChannels = 0;
    double mDuration = 0;
    uint64_t mByteSize = 0;
    OggVorbis_File* mDecoder = nullptr;
    uint32_t mDecodePosition = 0;
    bool mPositionKnown = false;
};

class TOggDataSourceBuilder : public TSoundDataSourceBuilder {
public:
    bool Build(std::shared_ptr<TSoundDataSource>* out, const TString& name, bool streaming) override;
};
