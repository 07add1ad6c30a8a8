#include "sound/TOggDataSource.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "base/DebugLog.h"
#include "base/TPlatform.h"
#include "fs/TFile.h"
#include "sound/TSound.h"
#include "sound/TSoundManager.h"

namespace {

// Sounds shorter than this are decoded whole when preloaded.
constexpr double kMemoryThresholdSeconds = 2.0;
// A stream that keeps reporting holes is given up rather than read for ever.
constexpr int kMaxHoles = 64;

// --- over an engine file ---------------------------------------------------

size_t FileRead(void* ptr, size_t size, size_t count, void* source) {
    auto* file = static_cast<TFile*>(source);
    if (size == 0 || count == 0) return 0;
    size_t want = std::min<size_t>(count, INT_MAX / size) * size;
    int got = file->Read(ptr, static_cast<int>(want));
    if (got <= 0) return 0;
    size_t partial = static_cast<size_t>(got) % size;
    if (partial) file->Seek(-static_cast<long>(partial), kSeekCurrent);
    return static_cast<size_t>(got) / size;
}

int FileSeek(void* source, ogg_int64_t offset, int whence) {
    auto* file = static_cast<TFile*>(source);
    TSeekOrigin origin = whence == SEEK_CUR ? kSeekCurrent : whence == SEEK_END ? kSeekEnd : kSeekStart;
    file->Seek(static_cast<long>(offset), origin);
    return 0;
}

int FileClose(void* source) {
    delete static_cast<TFile*>(source);
    return 0;
}

long FileTell(void* source) { return static_cast<TFile*>(source)->Tell(); }

const ov_callbacks kFileCallbacks = {FileRead, FileSeek, FileClose, FileTell};

// --- over a compressed copy in memory --------------------------------------

struct OggMemoryFile {
    std::unique_ptr<uint8_t[]> data;
    int64_t size = 0;
    int64_t position = 0;
};

size_t MemoryRead(void* ptr, size_t size, size_t count, void* source) {
    auto* mem = static_cast<OggMemoryFile*>(source);
    if (size == 0 || count == 0 || mem->position >= mem->size) return 0;
    uint64_t left = static_cast<uint64_t>(mem->size - mem->position);
    uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(size) * count, left);
    n -= n % size;
    memcpy(ptr, mem->data.get() + mem->position, n);
    mem->position += static_cast<int64_t>(n);
    return n / size;
}

int MemorySeek(void* source, ogg_int64_t offset, int whence) {
    auto* mem = static_cast<OggMemoryFile*>(source);
    int64_t pos;
    switch (whence) {
        case SEEK_SET: pos = offset; break;
        case SEEK_CUR: pos = mem->position + offset; break;
        case SEEK_END: pos = mem->size + offset; break;
        default: return -1;
    }
    mem->position = std::clamp<int64_t>(pos, 0, mem->size);
    return 0;
}

int MemoryClose(void* source) {
    delete static_cast<OggMemoryFile*>(source);
    return 0;
}

long MemoryTell(void* source) { return static_cast<long>(static_cast<OggMemoryFile*>(source)->position); }

const ov_callbacks kMemoryCallbacks = {MemoryRead, MemorySeek, MemoryClose, MemoryTell};

// Walks an Ogg file's pages as it is fed: a page whose checksum fails (bytes
// changed or lost inside the file) is skipped over, and a file cut short
// ends without its stream's last page. The decoder plays on over either, so
// a damaged file would only sound shorter; it is told instead.
class PageCheck {
public:
    PageCheck() { ogg_sync_init(&mSync); }
    ~PageCheck() { ogg_sync_clear(&mSync); }
    PageCheck(const PageCheck&) = delete;
    PageCheck& operator=(const PageCheck&) = delete;

    void Feed(const void* data, size_t bytes) {
        if (bytes == 0 || bytes > static_cast<size_t>(LONG_MAX)) return;
        char* to = ogg_sync_buffer(&mSync, static_cast<long>(bytes));
        if (!to) return;
        memcpy(to, data, bytes);
        ogg_sync_wrote(&mSync, static_cast<long>(bytes));
        ogg_page page;
        for (long got; (got = ogg_sync_pageseek(&mSync, &page)) != 0;) {
            if (got < 0) {
                mUnreadable += -got;
            } else {
                mLastPageEnds = ogg_page_eos(&page) != 0;
            }
        }
    }

    // What is wrong, after the whole file was fed; empty when nothing.
    TString Damage() const {
        if (mUnreadable > 0) return TString::Format("%ld bytes of it are unreadable", mUnreadable);
        if (mSync.fill > mSync.returned || !mLastPageEnds) return TString("it is cut short");
        return TString();
    }

private:
    ogg_sync_state mSync;
    long mUnreadable = 0;
    bool mLastPageEnds = false;
};

void ReportDamage(const TString& name, const PageCheck& check) {
    const TString damage = check.Damage();
    if (!damage.IsEmpty())
        DebugLog("OGG file %s is damaged: %s; it plays only what can be read", name.CStr(), damage.CStr());
}

// The file from its start, fed to the check; the file is back at its start.
void CheckPages(TFile& file, PageCheck& check) {
    std::vector<char> chunk(1 << 16);
    file.Seek(0, kSeekStart);
    for (int got; (got = file.Read(chunk.data(), static_cast<int>(chunk.size()))) > 0;)
        check.Feed(chunk.data(), static_cast<size_t>(got));
    file.Seek(0, kSeekStart);
}

OggMemoryFile* ReadWhole(TFile& file) {
    file.Seek(0, kSeekEnd);
    int64_t size = file.Tell();
    file.Seek(0, kSeekStart);
    if (size <= 0) return nullptr;
    auto* mem = new (std::nothrow) OggMemoryFile;
    if (!mem) return nullptr;
    mem->data.reset(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
    if (!mem->data || file.Read(mem->data.get(), static_cast<int>(size)) != size) {
        delete mem;
        return nullptr;
    }
    mem->size = size;
    return mem;
}

TOggDataSourceBuilder gOggBuilder;

}  // namespace

TOggDataSource::~TOggDataSource() { Close(); }

void TOggDataSource::Close() {
    if (mDecoder) {
        ov_clear(mDecoder);  // closes the file or frees the memory copy
        delete mDecoder;
        mDecoder = nullptr;
    }
}

bool TOggDataSource::Open(const TString& name, bool streaming) {
    Close();
    auto file = std::make_unique<TFile>();
    if (!file->Open(name, kFileReadBinary) && !file->Open(name + ".ogg", kFileReadBinary)) return false;

    auto decoder = std::make_unique<OggVorbis_File>();
    memset(decoder.get(), 0, sizeof(OggVorbis_File));
    PageCheck pages;
    int result;
    if (streaming) {
        CheckPages(*file, pages);
        TFile* raw = file.release();
        result = ov_open_callbacks(raw, decoder.get(), nullptr, 0, kFileCallbacks);
        if (result != 0) delete raw;  // the decoder does not close what it failed to open
    } else {
        OggMemoryFile* mem = ReadWhole(*file);
        file.reset();
        if (!mem) {
            DebugLog("OGG file %s could not be opened", name.CStr());
            return false;
        }
        pages.Feed(mem->data.get(), static_cast<size_t>(mem->size));
        result = ov_open_callbacks(mem, decoder.get(), nullptr, 0, kMemoryCallbacks);
        if (result != 0) delete mem;
    }
    if (result != 0) {
        DebugLog("OGG file %s could not be opened", name.CStr());
        return false;
    }
    mDecoder = decoder.release();

    // A damaged header must not turn into a garbage size: the totals come
    // back negative on errors, and the format has to be one we can play.
    vorbis_info* info = ov_info(mDecoder, -1);
    double duration = ov_time_total(mDecoder, -1);
    ogg_int64_t frames = ov_pcm_total(mDecoder, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0 || info->rate > INT_MAX ||
        duration < 0 || frames < 0) {
        DebugLog("OGG file %s could not be opened", name.CStr());
        Close();
        return false;
    }
    mSampleRate = static_cast<int>(info->rate);
    mChannels = info->channels;
    mDuration = duration;
    mByteSize = static_cast<uint64_t>(frames) * static_cast<uint64_t>(mChannels) * 2;
    mPositionKnown = ov_pcm_seek(mDecoder, 0) == 0;
    mDecodePosition = 0;
    ReportDamage(name, pages);
    return true;
}

uint32_t TOggDataSource::Read(void* destination, uint32_t offset, uint32_t count) {
    SoundLock lock(TSoundManager::GetInstance());
    if (!mDecoder) return 0;
    if (offset != mDecodePosition || !mPositionKnown) {
        mDecodePosition = offset;
        mPositionKnown = ov_pcm_seek(mDecoder, offset / (2 * mChannels)) == 0;
        if (!mPositionKnown) return 0;  // past the end, or a stream that cannot seek
    }
    auto* out = static_cast<char*>(destination);
    uint32_t delivered = 0;
    int holes = 0;
    while (delivered < count) {
        int want = static_cast<int>(std::min<uint32_t>(count - delivered, INT_MAX));
        int bitstream = 0;
        long got = ov_read(mDecoder, out + delivered, want, 0, 2, 1, &bitstream);
        if (got == 0) break;
        if (got == OV_HOLE) {
            if (++holes > kMaxHoles) break;
            continue;
        }
        if (got < 0) {
            // A decoding error ends the data; the next read seeks afresh.
            mPositionKnown = false;
            break;
        }
        delivered += static_cast<uint32_t>(got);
    }
    mDecodePosition += delivered;
    return delivered;
}

bool TOggDataSourceBuilder::Build(std::shared_ptr<TSoundDataSource>* out, const TString& name, bool streaming) {
    out->reset();
    auto ogg = std::make_shared<TOggDataSource>();
    if (!ogg->Open(name, streaming)) return false;
    if (!streaming &&
        (ogg->GetDuration() < kMemoryThresholdSeconds || TPlatform::IsEnabled(TString("keepogguncompressed")))) {
        *out = std::make_shared<TMemDataSource>(*ogg);
    } else {
        *out = std::move(ogg);
    }
    return true;
}

void RegisterOggSoundBuilder() {
    TSoundDataSourceBuilder::Register(TString("ogg"), &gOggBuilder);
    RegisterSoundAssetKinds();
}
