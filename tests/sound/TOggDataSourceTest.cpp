/*
 * Checks the Ogg source against an external decoder, then the builder that picks a source for a
 * name, the in-memory copy and the handling of damaged files. Byte offsets are the common thread:
 * a source has no visible read position, so each read names its offset and a short count means the
 * end. Most file tests run twice, once streaming from disk and once from memory, and expect the
 * same result. Builder tests register the Ogg builder first and share the process-wide
 * configuration and captured log, so they clear these around their own checks.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "base/TPlatform.h"
#include "sound/TOggDataSource.h"
#include "sound/TSoundDataSource.h"
#include "sound/TSoundStream.h"
#include "support/LogCapture.h"
#include "support/SoundTestSupport.h"
#include "support/TempRoot.h"
#include "support/VfsFixture.h"

using namespace soundtest;

namespace {

const std::string kAssets = QVR_ASSETS_DIR;
const std::string kData = QVR_TEST_DATA_DIR;

// Engine name of a file on disk.
TString Native(const std::string& path) { return TString(("::" + path).c_str()); }

// The reference decoder's raw output for a file.
std::vector<uint8_t> ReferencePcm(const std::string& ogg) {
    // The process id keeps test processes that run at the same time from overwriting each other's
    // file.
    std::string out = std::string(QVR_BINARY_DIR) + "/oggdec_ref_" + std::to_string(getpid()) + ".raw";
    // Raw output has no header, so a byte position in this file equals the offset passed to Read.
    // The quotes let paths contain spaces.
    std::string cmd = "oggdec -Q -R -o '" + out + "' '" + ogg + "'";
    EXPECT_EQ(system(cmd.c_str()), 0) << "needs oggdec (vorbis-tools)";
    std::vector<uint8_t> pcm = vfstest::ReadBytes(out);
    remove(out.c_str());
    return pcm;
}

// Reads from offset 0 until a read comes back short. A source of 2000 bytes read in chunks of 1000
// takes three reads, the last one returning 0. The chunk must be above zero, or no read would ever
// count as short and the loop would not end.
std::vector<uint8_t> ReadWhole(TSoundDataSource& s, uint32_t chunk) {
    std::vector<uint8_t> out;
    std::vector<uint8_t> buf(chunk);
    for (uint32_t offset = 0;;) {
        uint32_t got = s.Read(buf.data(), offset, chunk);
        out.insert(out.end(), buf.begin(), buf.begin() + got);
        offset += got;
        if (got < chunk) break;
    }
    return out;
}

// A file with the rate and channel count its header is expected to report.
struct Asset {
    std::string path;
    int rate, channels;
};
const Asset kAssetsToCompare[] = {
    {kData + "/sound/sfx_water_mono.ogg", 11025, 1},
    {kData + "/sound/sfx_fanfare.ogg", 44100, 2},
    {kAssets + "/audio/music/loop_10s.ogg", 44100, 2},
};

TEST(TOggDataSource, DecodesByteIdenticalToTheReferenceDecoder) {
    for (const Asset& a : kAssetsToCompare) {
        const std::string& path = a.path;
        // Decoded once per file and compared with both ways of opening it.
        const std::vector<uint8_t> ref = ReferencePcm(path);
        ASSERT_FALSE(ref.empty()) << a.path;
        for (bool streaming : {true, false}) {
            SCOPED_TRACE(a.path + (streaming ? " file" : " memory"));
            TOggDataSource s;
            ASSERT_TRUE(s.Open(Native(path), streaming));
            EXPECT_EQ(s.GetSampleRate(), a.rate);
            EXPECT_EQ(s.GetChannels(), a.channels);
            EXPECT_EQ(s.GetByteSize(), ref.size());  // frames x channels x 2
            // Two bytes per sample: at 44100 Hz stereo, 176400 bytes make one second; at 11025 Hz
            // mono the same bytes make eight.
            EXPECT_NEAR(s.GetDuration(), static_cast<double>(ref.size()) / (2 * a.channels * a.rate), 1e-9);
            EXPECT_TRUE(ReadWhole(s, 176400) == ref);

            // Random frame-aligned offsets seek and decode the same bytes.
            std::mt19937 rng(5489);
            // Offsets and counts are multiples of this, 2 bytes for mono and 4 for stereo, so no
            // read starts in the middle of a sample or swaps the channels.
            const uint32_t frame = 2 * a.channels;
            for (int k = 0; k < 20; ++k) {
                // The offset stays below the size, so at least one frame is left to read. The
                // count, 1 to 5000 frames, may reach past the end, which is why the expected
                // result is the smaller of the count and what remains.
                uint32_t offset = static_cast<uint32_t>(rng() % (ref.size() / frame)) * frame;
                uint32_t count = (static_cast<uint32_t>(rng() % 5000) + 1) * frame;
                std::vector<uint8_t> buf(count);
                uint32_t got = s.Read(buf.data(), offset, count);
                ASSERT_EQ(got, std::min<uint64_t>(count, ref.size() - offset));
                ASSERT_TRUE(std::equal(buf.begin(), buf.begin() + got, ref.begin() + offset)) << offset;
            }
            // At and past the end nothing; from 0 again the start.
            uint8_t b[16];
            EXPECT_EQ(s.Read(b, static_cast<uint32_t>(ref.size()), 16), 0u);
            EXPECT_EQ(s.Read(b, static_cast<uint32_t>(ref.size()) + 4000, 16), 0u);
            ASSERT_EQ(s.Read(b, 0, 16), 16u);
            EXPECT_TRUE(std::equal(b, b + 16, ref.begin()));
        }
    }
}

TEST(TOggDataSource, TwoSpoolersShareOneSource) {
    const std::string path = kData + "/sound/sfx_fanfare.ogg";
    const std::vector<uint8_t> ref = ReferencePcm(path);
    // Both spoolers hold the same source, so neither may rely on where the other's last read left
    // the decoder.
    auto source = std::make_shared<TOggDataSource>();
    ASSERT_TRUE(source->Open(Native(path), false));
    TStreamSpooler a(source), b(source);
    std::vector<uint8_t> outA, outB;
    std::vector<uint8_t> buf(16384);
    uint32_t written = 0;
    // b starts a little later; the reads alternate and each repositions.
    b.Fill(4000, buf.data(), &written, false);
    // Kept apart because the loop below reuses buf. From here b runs 4000 bytes ahead: a reads 0
    // to 16384 while b reads 4000 to 20384, and the two ranges overlap in every round.
    std::vector<uint8_t> first(buf.begin(), buf.begin() + written);
    bool moreA = true, moreB = true;
    while (moreA || moreB) {
        if (moreA) {
            moreA = a.Fill(16384, buf.data(), &written, false);
            // Appended even when Fill returned false, since the pass that meets the end can still
            // deliver the last bytes.
            outA.insert(outA.end(), buf.begin(), buf.begin() + written);
        }
        if (moreB) {
            moreB = b.Fill(16384, buf.data(), &written, false);
            outB.insert(outB.end(), buf.begin(), buf.begin() + written);
        }
    }
    first.insert(first.end(), outB.begin(), outB.end());
    EXPECT_TRUE(outA == ref);
    EXPECT_TRUE(first == ref);
}

TEST(TSoundDataSourceBuilder, ChoosesSourcesByExtensionLengthAndSetting) {
    RegisterOggSoundBuilder();
    TPlatform::ClearConfig();
    // The value of keep is the text stored in the configuration, and memory says whether the
    // builder should return an uncompressed copy rather than a source that decodes as it reads.
    struct Case {
        std::string name;
        bool streaming;
        const char* keep;
        bool memory;
    } cases[] = {
        {kAssets + "/audio/sfx/sfx_pop.ogg", true, "0", false},   // streamed: never copied
        {kAssets + "/audio/sfx/sfx_bell.ogg", false, "0", true},  // 1.9 s
        {kData + "/sound/sfx_whoosh.ogg", false, "0", false},     // 2.0 s stays compressed
        {kData + "/sound/sfx_whoosh.ogg", false, "1", true},      // unless kept uncompressed
        {kData + "/sound/sfx_fanfare.ogg", true, "1", false},
        {kAssets + "/audio/sfx/sfx_chime", false, "0", true},     // found by the ".ogg" probe
    };
    for (const Case& c : cases) {
        TPlatform::SetConfig(TString("keepogguncompressed"), TString(c.keep));
        std::shared_ptr<TSoundDataSource> s;
        ASSERT_TRUE(TSoundDataSourceBuilder::Create(&s, Native(c.name), c.streaming)) << c.name;
        ASSERT_TRUE(s) << c.name;
        // The concrete type is the only outward sign of the choice, as both kinds serve the same
        // interface.
        EXPECT_EQ(dynamic_cast<TMemDataSource*>(s.get()) != nullptr, c.memory) << c.name << " " << c.keep;
    }
    TPlatform::ClearConfig();

    // An unknown extension is probed as name + ".ogg".
    std::string dir = std::string(QVR_BINARY_DIR) + "/probe_" + std::to_string(getpid());
    ASSERT_EQ(system(("mkdir -p '" + dir + "' && cp '" + kAssets + "/audio/sfx/sfx_pop.ogg' '" + dir +
                      "/click.wav.ogg'").c_str()),
              0);
    std::shared_ptr<TSoundDataSource> s;
    EXPECT_TRUE(TSoundDataSourceBuilder::Create(&s, Native(dir + "/click.wav"), true));
    EXPECT_TRUE(s);
    // At this point s still holds the source from the successful call, so the null check after it
    // shows that a failed Create also clears the result.
    EXPECT_FALSE(TSoundDataSourceBuilder::Create(&s, Native(dir + "/none.wav"), true));
    EXPECT_FALSE(s);
    EXPECT_FALSE(TSoundDataSourceBuilder::Create(&s, Native(dir + "/none.ogg"), true));  // silent failure
    system(("rm -rf '" + dir + "'").c_str());
}

TEST(TMemDataSource, CopiesTheWholeSourceAndReadsSafelyAtTheEnd) {
    // 1000 mono frames of 16 bits, hence the 2000 bytes expected below.
    PatternSource pattern(11025, 1, 1000);
    TMemDataSource mem(pattern);
    EXPECT_EQ(mem.GetByteSize(), 2000u);
    EXPECT_EQ(mem.GetChannels(), 1);
    EXPECT_EQ(mem.GetSampleRate(), 11025);
    EXPECT_DOUBLE_EQ(mem.GetDuration(), 1000.0 / 11025);
    // Reads near the end are cut to what remains: offset 1990 leaves 10 of the 100 bytes asked
    // for. The last case guards against wrap-around, since 0xFFFFFFF0 + 100 is 84 in 32 bits and a
    // bounds check on that sum would take the read for a valid one.
    struct Case {
        uint32_t offset, count, got;
    } cases[] = {{0, 100, 100}, {1990, 100, 10}, {2000, 100, 0}, {5000, 100, 0}, {0xFFFFFFF0u, 100, 0}};
    std::vector<uint8_t> buf(100);
    for (const Case& c : cases) EXPECT_EQ(mem.Read(buf.data(), c.offset, c.count), c.got) << c.offset;
    std::vector<uint8_t> all(2000), want(2000);
    mem.Read(all.data(), 0, 2000);
    pattern.Read(want.data(), 0, 2000);
    EXPECT_EQ(all, want);
}

// The lines that tell of a damaged file.
int DamageLines() {
    // Counts over the whole captured log, so callers clear it first to see just the lines of their
    // own opens.
    int n = 0;
    for (const std::string& line : CapturedLog()) n += line.find(" is damaged: ") != std::string::npos;
    return n;
}

// Damaged and unusual files: a refused open, or a source that reads safely;
// one that opens with damage inside says so.
TEST(TOggDataSource, DamagedFilesAreRefusedOrReadSafely) {
    // A file that is refused is not expected to log a damage line; damaged is true only for files
    // that open in spite of it.
    struct Case {
        const char* file;
        bool opens;
        bool damaged;
    } cases[] = {
        {"empty.ogg", false, false},         {"notogg.ogg", false, false},
        {"truncated_header.ogg", false, false},
        {"three_channels.ogg", false, false},  // a format the mixer cannot play
        {"truncated.ogg", true, true},       {"scrambled.ogg", true, true},
        {"huge_granule.ogg", true, false},   {"no_such_file.ogg", false, false},
    };
    // With this setting the builder copies a non-streamed file of any length into memory. That is
    // the path on which a false length in a header could become a huge allocation.
    TPlatform::SetConfig(TString("keepogguncompressed"), TString("1"));
    RegisterOggSoundBuilder();
    for (const Case& c : cases) {
        const std::string path = kData + "/sound/" + c.file;
        for (bool streaming : {true, false}) {
            SCOPED_TRACE(std::string(c.file) + (streaming ? " file" : " memory"));
            TOggDataSource s;
            ClearCapturedLog();
            ASSERT_EQ(s.Open(Native(path), streaming), c.opens);
            // Checked straight after Open, before any read, so the damage has to be found while
            // opening and told once.
            EXPECT_EQ(DamageLines(), c.damaged ? 1 : 0);
            if (!c.opens) {
                uint8_t b[8];
                // A source whose Open failed must still accept a Read and deliver nothing.
                EXPECT_EQ(s.Read(b, 0, 8), 0u);
                continue;
            }
            // Reads end early where the data is damaged; a size from a lying
            // header never turns into an allocation.
            std::vector<uint8_t> pcm = ReadWhole(s, 65536);
            // 352800 bytes, two seconds of 44100 Hz stereo, is the upper limit for these files
            // whatever length their headers claim.
            EXPECT_LE(pcm.size(), 2 * 44100u * 4);
            std::shared_ptr<TSoundDataSource> built;
            ASSERT_TRUE(TSoundDataSourceBuilder::Create(&built, Native(path), false));
            EXPECT_LE(built->GetByteSize(), 2 * 44100u * 4);
        }
    }
    TPlatform::ClearConfig();
}

// A music file cut short or with bytes changed inside still plays what can
// be read, as a shorter loop; the log says which file is damaged and how.
// The shipped sounds say nothing.
TEST(TOggDataSource, DamagedMusicIsToldWhenItIsLoaded) {
    RegisterOggSoundBuilder();
    const std::vector<uint8_t> music = vfstest::ReadBytes(kAssets + "/audio/music/loop_10s.ogg");
    ASSERT_GT(music.size(), 20000u);
    // Keeps the first three fifths, so the headers survive and the file ends in the middle of the
    // music.
    std::vector<uint8_t> cut(music.begin(), music.begin() + static_cast<long>(music.size() * 3 / 5));
    std::vector<uint8_t> changed = music;
    std::mt19937 rng(5489);
    // Overwrites 64 bytes from the middle on, leaving the length unchanged. The seed is fixed, so
    // the damage is the same in each run.
    for (size_t k = music.size() / 2; k < music.size() / 2 + 64; ++k) changed[k] = static_cast<uint8_t>(rng());
    const std::string dir = testsupport::MakeTempFolder("oggdamage");
    ASSERT_FALSE(dir.empty());
    // The bytes member is a reference to cut or changed, which must therefore outlive the table.
    const struct {
        const char* file;
        const std::vector<uint8_t>& bytes;
        const char* told;
    } cases[] = {{"cut.ogg", cut, "it is cut short"}, {"changed.ogg", changed, "bytes of it are unreadable"}};
    for (const auto& c : cases) {
        const std::string path = dir + "/" + c.file;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // on disk before the builder opens it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()),
                                                    static_cast<std::streamsize>(c.bytes.size()));
        for (bool streaming : {true, false}) {
            SCOPED_TRACE(std::string(c.file) + (streaming ? " file" : " memory"));
            // Cleared for each way of opening, because both must report the damage on their own.
            ClearCapturedLog();
            std::shared_ptr<TSoundDataSource> s;
            ASSERT_TRUE(TSoundDataSourceBuilder::Create(&s, Native(path), streaming));
            EXPECT_GT(s->GetDuration(), 1.0) << "it still plays";
            // Has to stop the test on failure: the next line takes the last log entry, which needs
            // a log that is not empty.
            ASSERT_EQ(DamageLines(), 1);
            const std::string line = CapturedLog().back();
            EXPECT_NE(line.find(path), std::string::npos) << line;
            EXPECT_NE(line.find(c.told), std::string::npos) << line;
        }
        // The folder must be empty for the rmdir below to succeed.
        remove(path.c_str());
    }
    rmdir(dir.c_str());

    // Drops the lines of the damaged files, so that the final count covers the intact ones alone.
    ClearCapturedLog();
    for (const char* name : {"audio/music/loop_10s.ogg", "audio/music/music_custom.ogg", "audio/music/music_menu.ogg",
                             "audio/sfx/sfx_pop.ogg", "audio/sfx/balloon/balloon_crashed.ogg"}) {
        std::shared_ptr<TSoundDataSource> s;
        EXPECT_TRUE(TSoundDataSourceBuilder::Create(&s, Native(kAssets + "/" + name), false)) << name;
    }
    EXPECT_EQ(DamageLines(), 0);
}

}  // namespace
