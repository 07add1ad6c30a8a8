/*
 * Checks the software mixer by rendering through a virtual device and comparing the output sample
 * by sample. A test writes a computed pattern into a buffer under a lock, starts it, and renders a
 * chosen number of frames, which come back as interleaved left and right samples. Since the
 * pattern can be recomputed for any frame, the expected output follows from the position alone.
 * Cursors and lock offsets count bytes while rendering counts frames, so the tests convert between
 * them by channel count and sample size.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sound/AudioMixer.h"
#include "sound/virtual/VirtualAudioDevice.h"
#include "support/SoundTestSupport.h"

namespace {

// Mixes frame and channel so that a shift by one frame or swapped sides shows up. Adding 1 keeps
// the left channel from starting with 0, which would look like silence: Pat(0, 0) is 0x9E37, or
// -25033.
int16_t Pat(uint32_t i, int c) { return static_cast<int16_t>(((i + 1) * 2654435761u ^ (c * 0x9E3779B9u)) >> 16); }

// Writes frames [first, first + count) of the pattern at byte `offset`.
void WritePattern(AudioBuffer& b, int channels, uint32_t offset, uint32_t first, uint32_t count) {
    // Two bytes per sample and channel. A failed assertion here leaves the helper, not the test
    // that called it.
    auto* p = static_cast<int16_t*>(b.Lock(offset, count * channels * 2));
    ASSERT_NE(p, nullptr);
    for (uint32_t k = 0; k < count; ++k)
        for (int c = 0; c < channels; ++c) p[k * channels + c] = Pat(first + k, c);
    b.Unlock();
}

AudioFormat Format(int rate, int channels) {
    AudioFormat f;
    f.sampleRate = rate;
    f.channels = channels;
    return f;
}

TEST(AudioMixer, PlaysOnceSampleExactThenStopsAndRewinds) {
    // Passes are 256 frames long, so the sound ends inside the fourth one (1000 = 3 * 256 + 232)
    // and the rest of that pass must be silent.
    VirtualAudioDevice dev(256);
    auto b = dev.CreateBuffer(Format(44100, 2), 1000 * 4);
    ASSERT_TRUE(b);
    WritePattern(*b, 2, 0, 0, 1000);
    b->Play(false);
    std::vector<int16_t> out = dev.Render(1500);
    for (uint32_t k = 0; k < 1500; ++k) {
        int16_t l = k < 1000 ? Pat(k, 0) : 0, r = k < 1000 ? Pat(k, 1) : 0;
        ASSERT_EQ(out[2 * k], l) << k;
        ASSERT_EQ(out[2 * k + 1], r) << k;
    }
    EXPECT_FALSE(b->IsPlaying());
    // Starting at 1 makes sure the zeros below were written by GetCursors.
    uint32_t play = 1, write = 1;
    b->GetCursors(&play, &write);
    EXPECT_EQ(play, 0u);
    EXPECT_EQ(write, 0u);
}

TEST(AudioMixer, LoopWrapsWithoutGapAndCursorsCountSourceBytes) {
    VirtualAudioDevice dev(100);
    auto b = dev.CreateBuffer(Format(44100, 1), 300 * 2);
    WritePattern(*b, 1, 0, 0, 300);
    b->Play(true);
    std::vector<int16_t> out = dev.Render(1000);
    for (uint32_t k = 0; k < 1000; ++k) {
        ASSERT_EQ(out[2 * k], Pat(k % 300, 0)) << k;
        ASSERT_EQ(out[2 * k + 1], Pat(k % 300, 0)) << k;  // mono on both sides
    }
    uint32_t play, write;
    b->GetCursors(&play, &write);
    // After 1000 frames of a 300-frame loop the position is frame 100, or byte 200; the write
    // cursor is 102 frames further, at frame 202, or byte 404.
    EXPECT_EQ(play, (1000 % 300) * 2u);
    EXPECT_EQ(write, ((1000 % 300) + 102) % 300 * 2u);  // one pass of 100 frames + 2 committed ahead
}

TEST(AudioMixer, QuarterRateIsInterpolated) {
    VirtualAudioDevice dev(64);
    auto b = dev.CreateBuffer(Format(11025, 1), 100 * 2);
    WritePattern(*b, 1, 0, 0, 100);
    b->Play(false);
    std::vector<int16_t> out = dev.Render(400);
    // 100 source frames give 400 output frames. The last four would blend frame 99 with a frame
    // past the end, so they are left out.
    for (uint32_t k = 0; k < 396; ++k) {
        int32_t s0 = Pat(k / 4, 0), s1 = Pat(k / 4 + 1, 0);
        // A quarter step is 16384 in 16-bit fixed point: output frame 6 lies at source frame 1
        // with 32768, halfway to frame 2.
        int32_t frac = static_cast<int32_t>(k % 4) * 16384;
        ASSERT_EQ(out[2 * k], s0 + (((s1 - s0) * frac) >> 16)) << k;
    }
    uint32_t play, write;
    b->GetCursors(&play, &write);
    EXPECT_EQ(play, 0u);  // ended after its 100 frames
}

// A stop mid-wave fades out from where the buffer stood and keeps its place;
// playing on fades in from there: no jump either way. Stopped and played
// again at once, the two fades add up to the wave itself, and a sounding
// buffer that is destroyed fades out as a stopped one does.
TEST(AudioMixer, StopFadesOutAndPlayingOnFadesIn) {
    const int n = AudioMixer::kFadeFrames;
    VirtualAudioDevice dev(128);
    // The test uses 300 + (n + 500) + n frames and then a last fade of n, 3n + 800 in total, so
    // the buffer cannot run out on its own.
    const uint32_t frames = 3 * n + 1000;
    auto b = dev.CreateBuffer(Format(44100, 2), frames * 4);
    WritePattern(*b, 2, 0, 0, frames);
    b->Play(false);
    dev.Render(300);
    b->Stop();
    std::vector<int16_t> gap = dev.Render(n + 200);
    for (int k = 0; k < n + 200; ++k) {
        // The fade reads on past the stop at frame 300, with a weight that falls from n to 0. The
        // cursor checked below still stays at frame 300.
        const int32_t want = k < n ? soundtest::FadedSample(Pat(300 + k, 0), n - k) : 0;
        ASSERT_EQ(gap[2 * k], want) << k;
    }
    uint32_t play, write;
    b->GetCursors(&play, &write);
    EXPECT_EQ(play, 300u * 4);
    b->Play(false);
    std::vector<int16_t> rest = dev.Render(n + 500);
    for (int k = 0; k < n + 500; ++k) {
        const int32_t want = k < n ? soundtest::FadedSample(Pat(300 + k, 1), k) : Pat(300 + k, 1);
        ASSERT_EQ(rest[2 * k + 1], want) << k;
    }

    b->Stop();
    b->Play(false);
    std::vector<int16_t> joined = dev.Render(n);
    // Both fades cover the same frames with weights n - k and k, which add up to n. They are
    // rounded separately, hence the tolerance of 1.
    for (int k = 0; k < n; ++k) ASSERT_NEAR(joined[2 * k], Pat(n + 800 + k, 0), 1) << k;

    // The position reached so far: 300 + (n + 500) + n. The fade has to go on from there although
    // the buffer object is gone.
    const uint32_t at = static_cast<uint32_t>(2 * n + 800);
    b.reset();
    std::vector<int16_t> tail = dev.Render(n + 10);
    for (int k = 0; k < n + 10; ++k)
        ASSERT_EQ(tail[2 * k], k < n ? soundtest::FadedSample(Pat(at + k, 0), n - k) : 0) << k;
}

TEST(AudioMixer, CommittedBytesKeepPlayingWhileTheRingIsRewritten) {
    // Play 50 frames, then overwrite the whole ring: the committed frames just
    // after the play cursor still come out old, the rest new.
    VirtualAudioDevice dev(50);
    auto b = dev.CreateBuffer(Format(44100, 1), 400 * 2);
    WritePattern(*b, 1, 0, 0, 400);
    b->Play(true);
    dev.Render(50);
    uint32_t play, write;
    b->GetCursors(&play, &write);
    ASSERT_EQ(play, 100u);
    ASSERT_EQ(write, 204u);  // 52 frames committed
    WritePattern(*b, 1, 0, 1000, 400);
    std::vector<int16_t> out = dev.Render(100);
    for (uint32_t k = 0; k < 100; ++k) {
        uint32_t i = 50 + k;
        // The write cursor stood at byte 204, frame 102, so frames 50 to 101 keep the old pattern
        // and the new one starts at 102.
        int16_t want = i < 102 ? Pat(i, 0) : Pat(1000 + i, 0);
        ASSERT_EQ(out[2 * k], want) << k;
    }
}

TEST(AudioMixer, VolumesMixAndSaturate) {
    // Volume is in hundredths of a decibel and 65536 is full gain. -2000 is -20 dB, a factor of
    // 0.1, so 6554; positive volumes are held at full gain, and -10000 or less is silent.
    struct Case {
        int volume;
        int32_t gain;
    } cases[] = {{0, 65536}, {-10000, 0}, {-20000, 0}, {500, 65536}, {-2000, 6554}, {-600, 32846}};
    for (const Case& c : cases) EXPECT_EQ(AudioMixer::GainFromVolume(c.volume), c.gain) << c.volume;

    VirtualAudioDevice dev(64);
    auto a = dev.CreateBuffer(Format(44100, 1), 64 * 2);
    auto b = dev.CreateBuffer(Format(44100, 1), 64 * 2);
    for (auto* buf : {a.get(), b.get()}) {
        auto* p = static_cast<int16_t*>(buf->Lock(0, 128));
        for (int k = 0; k < 64; ++k) p[k] = static_cast<int16_t>(k < 32 ? 20000 : -1000);
        buf->Unlock();
    }
    a->Play(false);
    b->Play(false);
    b->SetVolume(-2000);
    EXPECT_EQ(b->GetVolume(), -2000);
    std::vector<int16_t> out = dev.Render(64);
    EXPECT_EQ(out[0], 22000);  // 20000 + 20000 * 0.1
    // The shift rounds down, so the quieter voice adds -101 rather than -100 and the sum is -1101.
    EXPECT_EQ(out[2 * 40], -1000 + ((-1000 * 6554) >> 16));
    // Two full-volume voices clip rather than wrap.
    auto c = dev.CreateBuffer(Format(44100, 1), 8);
    auto d = dev.CreateBuffer(Format(44100, 1), 8);
    for (auto* buf : {c.get(), d.get()}) {
        auto* p = static_cast<int16_t*>(buf->Lock(0, 8));
        for (int k = 0; k < 4; ++k) p[k] = static_cast<int16_t>(k % 2 ? -30000 : 30000);
        buf->Unlock();
        buf->Play(false);
    }
    // The first two buffers have played their 64 frames and add nothing here, so the sums are
    // 60000 and -60000 before clipping.
    out = dev.Render(4);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[2], -32768);
}

TEST(AudioMixer, RejectsBadFormatsAndRanges) {
    VirtualAudioDevice dev;
    EXPECT_FALSE(dev.CreateBuffer(Format(44100, 3), 1024));
    EXPECT_FALSE(dev.CreateBuffer(Format(0, 2), 1024));
    // Two bytes are less than one stereo frame of four.
    EXPECT_FALSE(dev.CreateBuffer(Format(44100, 2), 2));
    AudioFormat f8 = Format(44100, 2);
    f8.bitsPerSample = 8;
    EXPECT_FALSE(dev.CreateBuffer(f8, 1024));
    auto b = dev.CreateBuffer(Format(44100, 2), 1024);
    ASSERT_TRUE(b);
    // Byte 1000 plus 100 passes the end at 1024; a range ending exactly there, as in 512 + 512
    // below, is accepted.
    EXPECT_EQ(b->Lock(1000, 100), nullptr);  // would wrap
    EXPECT_EQ(b->Lock(0, 0), nullptr);
    ASSERT_NE(b->Lock(512, 512), nullptr);
    EXPECT_EQ(b->Lock(0, 4), nullptr);  // already locked
    b->Unlock();
    // Nothing was played, so a voice is counted for the buffer's existence, and the rejected
    // requests left none behind.
    EXPECT_EQ(dev.GetVoiceCount(), 1);
    b.reset();
    EXPECT_EQ(dev.GetVoiceCount(), 0);
}

}  // namespace
