/*
 * Checks how a stream sizes its ring buffer, refills it half by half and ends, first with hand-set
 * cursors on a fake device and then by comparing rendered samples with computed ones. A spooler
 * turns a source into a run of bytes, looping or padding with silence, and the stream copies these
 * into the half that is not playing. Finished streams are only marked while time runs; the
 * manager's Update then releases them and tells the sounds. Tests with a virtual device therefore
 * run the clock first, check the live count, and call Update before they look at the instances.
 */
#include <gtest/gtest.h>

#include "sound/TSound.h"
#include "sound/TSoundStream.h"
#include "support/SoundTestSupport.h"

using namespace soundtest;

namespace {

TEST(TSoundStream, BufferSizes) {
    // The size is rate x channels x 2 bytes x seconds, rounded up to a multiple of 8, and the
    // seconds follow from the rounded size. At 11025 Hz mono that is 44100, which becomes 44104;
    // at 1 Hz it is 4, which becomes 8 and so lasts 4 seconds.
    struct Case {
        int rate, channels;
        uint32_t bytes;
        float seconds;
    } cases[] = {
        {44100, 2, 352800, 2.0f},
        {11025, 1, 44104, 44104.0f / 22050.0f},  // two seconds is not a multiple of 8 bytes
        {22050, 2, 176400, 2.0f},
        {1, 1, 8, 4.0f},  // rounded up to 8
    };
    FakeTime time;
    TSoundManager manager(std::make_unique<FakeDevice>(), false);
    ASSERT_TRUE(manager.Init());
    for (const Case& c : cases) {
        EXPECT_EQ(TSoundStream::BufferSizeFor(c.rate, c.channels, 16, 2.0f), c.bytes) << c.rate;
        auto source = std::make_shared<PatternSource>(c.rate, c.channels, 100);
        auto s = TSoundStream::Create(&manager, std::make_unique<TStreamSpooler>(source), false, 0, nullptr);
        ASSERT_TRUE(s->CreateBuffer(c.rate, c.channels, 16, 2.0f));
        EXPECT_EQ(s->GetBufferBytes(), c.bytes);
        EXPECT_FLOAT_EQ(s->GetBufferSeconds(), c.seconds);
        // Ends the stream inside the loop, so the manager has none left when the live count is
        // checked below.
        s->Stop();
    }
    // The plain product would be 4,000,000,000 bytes, so the result is held at the upper limit.
    EXPECT_EQ(TSoundStream::BufferSizeFor(1000000, 2, 16, 1000.0f), 0x0FFFFFFFu);
    EXPECT_EQ(manager.GetLiveStreamCount(), 0);
}

TEST(TSoundStream, VolumeToAttenuation) {
    // The scale is linear, (volume - 1) x 5000, so 0.85 gives -750. Exactly 0 is a special case
    // that jumps to -10000 instead of -5000. Volumes above 1 count as 1.
    struct Case {
        float volume;
        int attenuation;
    } cases[] = {{1.0f, 0},      {0.85f, -750}, {0.8f, -1000},  {0.5f, -2500},  {0.45f, -2750},
                 {0.35f, -3250}, {0.3f, -3500}, {0.05f, -4750}, {0.0f, -10000}, {1.2f, 0},
                 {-0.1f, -5000}};  // clamped to 0 but not exactly 0: not silence
    for (const Case& c : cases) EXPECT_EQ(TSoundStream::VolumeToAttenuation(c.volume), c.attenuation) << c.volume;
}

// Which half the service fills for given cursors, in a 44100 Hz stereo
// stream: the sequence walks through the branches.
TEST(TSoundStream, ServiceChoosesTheHalfNotPlaying) {
    FakeTime time;
    auto devOwned = std::make_unique<FakeDevice>();
    FakeDevice* dev = devOwned.get();
    TSoundManager manager(std::move(devOwned), false);
    ASSERT_TRUE(manager.Init());
    // Half of the 352800-byte buffer, one second of sound. Fills start at 0 or here.
    const uint32_t half = 176400;

    struct Row {
        uint32_t play, write;
        bool once;
        int fill;  // -1 none, else the offset filled
        bool result;
    };
    const Row looping[] = {
        {1000, 5000, false, static_cast<int>(half), true},     // write in the first half: fill the second
        {2000, 6000, false, -1, true},                         // already filled
        {170000, 180000, false, -1, true},                     // straddling the middle
        {180000, 185000, false, 0, true},                      // play in the second half: fill the first
        {352000, 1000, false, static_cast<int>(half), true},   // write wrapped: the second again
        {100, 4000, false, -1, true},
    };
    auto source = std::make_shared<PatternSource>(44100, 2, 44100 * 20);
    auto s = TSoundStream::Create(&manager, std::make_unique<TStreamSpooler>(source), false, 0, nullptr);
    ASSERT_TRUE(s->CreateBuffer(44100, 2, 16, 2.0f));
    auto log = dev->logs.back();
    ASSERT_EQ(log->lockOffsets, std::vector<uint32_t>{0u});  // the first fill
    // The order of the rows matters: each result depends on which half an earlier row filled last.
    for (const Row& r : looping) {
        log->play = r.play;
        log->write = r.write;
        // A fill locks the buffer once, so the number of locks shows whether one took place and
        // the last offset shows which half it went to.
        size_t before = log->lockOffsets.size();
        EXPECT_EQ(s->Service(false), r.result) << r.play;
        if (r.fill < 0) {
            EXPECT_EQ(log->lockOffsets.size(), before) << r.play;
        } else {
            ASSERT_EQ(log->lockOffsets.size(), before + 1) << r.play;
            EXPECT_EQ(log->lockOffsets.back(), static_cast<uint32_t>(r.fill)) << r.play;
        }
    }
    s->Stop();

    // A buffer played once: the same half again means "still playing" while
    // play < write, finished once the buffer has stopped.
    auto shortSource = std::make_shared<PatternSource>(44100, 2, 44100);
    // One second of data, 176400 bytes, fits into the two-second buffer, so it can be played
    // without looping.
    auto once = TSoundStream::Create(&manager, std::make_unique<TStreamSpooler>(shortSource), false, 0, nullptr);
    ASSERT_TRUE(once->CreateBuffer(44100, 2, 16, 2.0f));
    once->StartPlayback(true);
    // The log at the back belongs to the newest buffer, so it has to be taken before another
    // stream creates one.
    auto olog = dev->logs.back();
    EXPECT_FALSE(olog->lastLoop);
    olog->play = 200000;
    olog->write = 210000;
    EXPECT_TRUE(once->Service(false));  // the first half is filled already; play < write
    EXPECT_EQ(olog->lockOffsets.size(), 1u);
    olog->play = olog->write = 0;       // the buffer has stopped at its end
    EXPECT_TRUE(once->Service(false));  // the second half is due once
    EXPECT_EQ(olog->lockOffsets.size(), 2u);
    // The same half is due again and the play cursor is no longer behind the write cursor, which
    // together mean the end.
    EXPECT_FALSE(once->Service(false));
}

// Adds nothing to its base, which supplies the manager, the virtual device, Run to let time pass,
// and out with the samples rendered so far.
class StreamPlayback : public VirtualSoundTest {};

TEST_F(StreamPlayback, StreamedSourcePlaysThenSilenceThenFinishes) {
    // 110250 frames against a buffer of 88200, so the source has to be streamed in halves.
    const uint32_t frames = 44100 * 5 / 2;  // 2.5 s: longer than the buffer
    auto sound = TSound::Get(PatName(frames, 44100, 2), true, 0);
    ASSERT_TRUE(sound);
    auto instance = sound->Play(false);
    ASSERT_TRUE(instance && instance->GetStream());
    EXPECT_FALSE(instance->GetStream()->IsPlayOnce());
    // The data ends at 2.5 s, but a stream with a looping buffer must first play out the silence
    // behind it. It is alive at 3.0 s and gone by 4.4 s.
    Run(3000);
    EXPECT_EQ(manager->GetLiveStreamCount(), 1);  // the silent tail is still playing
    Run(1400);
    EXPECT_EQ(manager->GetLiveStreamCount(), 0);
    EXPECT_EQ(manager->GetFinishedStreamCount(), 1);
    EXPECT_EQ(sound->GetData()->instances.size(), 1u);  // ends are reported on the main thread
    manager->Update();
    EXPECT_EQ(manager->GetFinishedStreamCount(), 0);
    EXPECT_TRUE(sound->GetData()->instances.empty());
    // The caller's instance outlives the stream and has to drop its link to it.
    EXPECT_EQ(instance->GetStream(), nullptr);

    std::vector<int16_t> want = ExpectedStereo(0, 44100 * 4400 / 1000, 2, frames, false);
    EXPECT_EQ(FirstMismatch(out, want), -1);
}

TEST_F(StreamPlayback, ShortSourcePlaysTheBufferOnce) {
    const uint32_t frames = 44100 * 3 / 2;  // 1.5 s fits into the buffer
    auto sound = TSound::Get(PatName(frames, 44100, 2), true, 0);
    auto instance = sound->Play(false);
    ASSERT_TRUE(instance->GetStream()->IsPlayOnce());
    // The sound is over after 1.5 s, yet the stream lives until its two-second buffer has played
    // to the end. The checks at 1.95 s and 2.55 s lie on either side of that.
    Run(1950);
    EXPECT_EQ(manager->GetLiveStreamCount(), 1);
    Run(600);
    EXPECT_EQ(manager->GetLiveStreamCount(), 0);
    manager->Update();
    EXPECT_EQ(FirstMismatch(out, ExpectedStereo(0, 44100 * 2550 / 1000, 2, frames, false)), -1);
}

TEST_F(StreamPlayback, SourceAsLongAsTheBufferStreamsAndDrains) {
    // The boundary case: only a source shorter than the buffer is played once, and one of equal
    // length is streamed.
    const uint32_t frames = 88200;  // exactly 2.0 s
    auto sound = TSound::Get(PatName(frames, 44100, 2), true, 0);
    auto instance = sound->Play(false);
    EXPECT_FALSE(instance->GetStream()->IsPlayOnce());
    Run(5000);
    EXPECT_EQ(manager->GetLiveStreamCount(), 0);
    EXPECT_EQ(FirstMismatch(out, ExpectedStereo(0, 44100 * 5, 2, frames, false)), -1);
}

TEST_F(StreamPlayback, LoopsWithoutGaps) {
    struct Case {
        uint32_t frames;
        int channels;
        int ms;
    } cases[] = {
        {13230, 2, 5000},   // 0.3 s: many copies per half
        {132300, 1, 8000},  // 3 s: wraps inside a refill
    };
    for (const Case& c : cases) {
        // The expected samples start at frame 0, so output of the previous case has to go.
        out.clear();
        auto sound = TSound::Get(PatName(c.frames, 44100, c.channels), true, 0);
        auto instance = sound->Play(true);
        Run(c.ms);
        EXPECT_EQ(manager->GetLiveStreamCount(), 1);
        EXPECT_EQ(FirstMismatch(out, ExpectedStereo(0, 44100 * c.ms / 1000, c.channels, c.frames, true)), -1)
            << c.frames;
        EXPECT_TRUE(sound->Stop());
        EXPECT_EQ(manager->GetLiveStreamCount(), 0);
        // Rendered before the next case starts, or the fading tail would be mixed into the first
        // frames of the next sound.
        device->Render(AudioMixer::kFadeFrames);  // the stop's fade
    }
}

// The pause fades out from where the sound stood; the resume fades in from
// the same place.
TEST_F(StreamPlayback, PauseAndResumeGoOnFromTheSamePlace) {
    const uint32_t frames = 44100 * 3;
    const uint32_t n = AudioMixer::kFadeFrames;
    auto sound = TSound::Get(PatName(frames, 44100, 2), true, 0);
    sound->Play(false);
    Run(1200);
    EXPECT_TRUE(sound->Pause(true));
    Run(1000);
    EXPECT_TRUE(sound->Pause(false));
    Run(3500);
    // Frame 52920 and frame 97020 of the output.
    const uint32_t pausedAt = 44100 * 1200 / 1000, resumedAt = 44100 * 2200 / 1000;
    std::vector<int16_t> want = ExpectedStereo(0, pausedAt, 2, frames, false);
    auto append = [&want](const std::vector<int16_t>& more) { want.insert(want.end(), more.begin(), more.end()); };
    // The frames of the fade-out do not count as played. The resume starts at pausedAt again, so
    // these n frames are heard twice, once fading out and once fading in.
    append(FadedStereo(ExpectedStereo(pausedAt, n, 2, frames, false), false));
    // Pads with silence up to the resume. There are two samples per frame, hence the factor 2.
    want.resize(2 * resumedAt, 0);
    append(FadedStereo(ExpectedStereo(pausedAt, n, 2, frames, false), true));
    // The length is whatever remains of the output after the resume's fade, so both sides have the
    // same number of frames.
    append(ExpectedStereo(pausedAt + n, static_cast<uint32_t>(out.size() / 2) - resumedAt - n, 2, frames, false));
    EXPECT_EQ(FirstMismatch(out, want), -1);
    EXPECT_EQ(manager->GetLiveStreamCount(), 0);
}

TEST_F(StreamPlayback, MonoQuarterRateIsInterpolatedOnBothSides) {
    const uint32_t frames = 11025;
    auto sound = TSound::Get(PatName(frames, 11025, 1), true, 0);
    auto instance = sound->Play(false);
    EXPECT_EQ(instance->GetStream()->GetBufferBytes(), 44104u);
    Run(2500);
    // Past the last frame the source counts as silence, so the final frame is interpolated towards
    // 0.
    auto pat = [&](uint32_t i) -> int32_t { return i < frames ? PatternSample(i, 0) : 0; };
    for (uint32_t k = 0; k < 44100 * 2; ++k) {
        int32_t s0 = pat(k / 4), s1 = pat(k / 4 + 1);
        // Four output frames cover one source frame, and 16384 is a quarter in 16-bit fixed point.
        // With s0 = 100, s1 = 200 and k % 4 = 1 the result is 100 + 25 = 125.
        int32_t want = s0 + (((s1 - s0) * static_cast<int32_t>(k % 4) * 16384) >> 16);
        ASSERT_EQ(out[2 * k], want) << k;
        ASSERT_EQ(out[2 * k + 1], want) << k;
    }
    EXPECT_EQ(manager->GetLiveStreamCount(), 0);
}

TEST(TStreamSpooler, FillEdgeCases) {
    // A frame has 4 bytes, so 50 frames are 200. Starting at frame 80 of 100 leaves 20 frames:
    // without looping 80 bytes are written and the result is false. A fill that stops exactly at
    // the end still returns true, and an empty source returns false even when looping.
    struct Case {
        const char* what;
        uint32_t sourceFrames;
        uint32_t startFrame;
        bool loop;
        uint32_t fillFrames;
        bool result;
        uint32_t written;
    } cases[] = {
        {"middle", 100, 0, false, 50, true, 200},
        {"to the exact end", 100, 50, false, 50, true, 200},  // the end shows at the next fill
        {"across the end", 100, 80, false, 50, false, 80},
        {"looping across the end", 100, 80, true, 50, true, 200},
        {"looping many passes", 7, 0, true, 50, true, 200},
        {"empty, looping", 0, 0, true, 50, false, 0},
        {"empty", 0, 0, false, 50, false, 0},
    };
    for (const Case& c : cases) {
        auto source = std::make_shared<PatternSource>(44100, 2, c.sourceFrames);
        TStreamSpooler spooler(source);
        std::vector<uint8_t> skip(c.startFrame * 4 + 4);
        uint32_t w = 0;
        // Moves the spooler on to the start frame by reading up to it; the bytes are thrown away.
        if (c.startFrame) spooler.Fill(c.startFrame * 4, skip.data(), &w, false);
        // Filled with a value other than 0, so the check for silence below fails if Fill leaves
        // the rest of the buffer untouched.
        std::vector<uint8_t> buf(c.fillFrames * 4, 0xEE);
        uint32_t written = 0;
        EXPECT_EQ(spooler.Fill(c.fillFrames * 4, buf.data(), &written, c.loop), c.result) << c.what;
        EXPECT_EQ(written, c.written) << c.what;
        for (size_t b = written; b < buf.size(); ++b) ASSERT_EQ(buf[b], 0) << c.what;  // the rest is silence
    }
}

// A source that claims data but never delivers any, as a decoder that keeps
// failing does.
class DeadSource : public PatternSource {
public:
    // Claims one second of stereo sound, so its size alone gives no hint that nothing will come.
    DeadSource() : PatternSource(44100, 2, 44100) {}
    uint32_t Read(void*, uint32_t, uint32_t) override {
        // Counted so that a test can tell whether the caller gives up or keeps asking.
        ++reads;
        return 0;
    }
};

TEST(TStreamSpooler, LoopingSourceThatYieldsNothingEnds) {
    auto source = std::make_shared<DeadSource>();
    TStreamSpooler spooler(source);
    std::vector<uint8_t> buf(176400);
    // Starts at 1 to show that Fill sets it to 0 itself.
    uint32_t written = 1;
    EXPECT_FALSE(spooler.Fill(176400, buf.data(), &written, true));
    EXPECT_EQ(written, 0u);
    // A spooler that went back to the start until the buffer was full would never return. Two
    // fruitless reads are the most it may make.
    EXPECT_LE(source->reads, 2);
}

TEST_F(StreamPlayback, LoopingDeadSourceDrainsInsteadOfSpinning) {
    auto source = std::make_shared<DeadSource>();
    auto s = TSoundStream::Create(manager.get(), std::make_unique<TStreamSpooler>(source), true, 0, nullptr);
    ASSERT_TRUE(s->CreateBuffer(44100, 2, 16, 2.0f));
    // The first fill, made while the buffer is created, already found no data, so the stream is on
    // its way out before it starts.
    EXPECT_TRUE(s->IsDraining());
    std::weak_ptr<TSoundStream> weak = s;
    s->StartPlayback(false);
    // Leaves the manager to keep the stream alive; a reference held here would stop weak from
    // expiring.
    s.reset();
    // Two lengths of the two-second buffer, enough for the silence to play out.
    Run(4000);
    EXPECT_EQ(manager->GetLiveStreamCount(), 0);
    manager->Update();
    EXPECT_TRUE(weak.expired());
}

TEST_F(StreamPlayback, StopTwiceDoesNothingTheSecondTime) {
    auto source = std::make_shared<PatternSource>(44100, 2, 44100);
    auto s = TSoundStream::Create(manager.get(), std::make_unique<TStreamSpooler>(source), false, 0, nullptr);
    std::weak_ptr<TSoundStream> weak = s;
    // Once s is reset the manager's reference keeps the stream alive, so the raw pointer is still
    // valid for the call to Stop. Stop gives that reference up and the stream is destroyed,
    // without waiting for an Update.
    TSoundStream* raw = s.get();
    s.reset();
    raw->Stop();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(manager->GetLiveStreamCount(), 0);
}

}  // namespace
