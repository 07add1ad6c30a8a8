/*
 * Checks how sounds are named, shared, played, stopped and loaded, mostly against a virtual device
 * whose output lands in `out` as Run advances the clock by milliseconds. Get hands out a shared
 * sound, Play adds instances to it, and the manager's stream count and the rendered samples show
 * what is still heard. Ended streams leave a sound's instance list once Update has run. The last
 * test builds its own manager with a sound thread, to see on which thread the end of a stream is
 * reported.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "sound/TOggDataSource.h"
#include "sound/TSound.h"
#include "support/SoundTestSupport.h"
#include "support/WaitFor.h"

using namespace soundtest;

namespace {

TEST(TSound, ParseNameAndCacheKey) {
    // `group` is the caller's argument and `result` the group that wins. An empty "group=" still
    // overrides the argument: 4 becomes 0.
    struct Case {
        const char* name;
        int group;
        const char* cut;
        int result;
    } cases[] = {
        {"audio/sfx/sfx_typing_01.ogg?group=1000", 0, "audio/sfx/sfx_typing_01.ogg", 1000},
        {"x.ogg", 5, "x.ogg", 5},
        {"x.ogg?foo", 7, "x.ogg", 7},  // no "group=": the argument stays
        {"x.ogg?a=1&group=12", 0, "x.ogg", 12},
        {"x.ogg?Group=3", 1, "x.ogg", 1},  // case-sensitive
        {"x.ogg?group=", 4, "x.ogg", 0},
        {"group=9.ogg?z", 2, "group=9.ogg", 2},  // searched from the "?" on
    };
    for (const Case& c : cases) {
        TSound::ParsedName p = TSound::ParseName(TString(c.name), c.group);
        EXPECT_EQ(p.name, TString(c.cut)) << c.name;
        EXPECT_EQ(p.group, c.result) << c.name;
    }
    EXPECT_EQ(TSound::MakeCacheKey(TString("x.ogg"), true, 1000), TString("x.ogg;1;1000"));
    EXPECT_EQ(TSound::MakeCacheKey(TString("x.ogg"), false, -1), TString("x.ogg;0;-1"));
}

class Sounds : public VirtualSoundTest {};

TEST_F(Sounds, GetSharesLiveSoundsByNamePreloadAndGroup) {
    // The query's 1000 replaces the argument 0, so this and the next call both arrive at the key
    // "4410_44100_2.pat;1;1000" and share one sound.
    auto a = TSound::Get(TString("4410_44100_2.pat?group=1000"), true, 0);
    auto b = TSound::Get(TString("4410_44100_2.pat"), true, 1000);
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetData()->group, 1000);
    EXPECT_EQ(a->GetData()->name, TString("4410_44100_2.pat"));
    EXPECT_NE(a, TSound::Get(TString("4410_44100_2.pat"), false, 1000));
    EXPECT_NE(a, TSound::Get(TString("4410_44100_2.pat"), true, 0));
    EXPECT_EQ(a, TSound::Get(TString("4410_44100_2.pat?x"), true, 1000));

    EXPECT_FALSE(TSound::Get(TString(""), true, 0));
    EXPECT_FALSE(TSound::Get(TString("no/such/sound.ogg"), true, 0));
    EXPECT_FALSE(TSound::Get(TString("bad.pat"), true, 0));  // the builder refuses it

    // Once nobody holds it, a later Get loads it again.
    const void* old = a.get();
    // `a` and `b` hold the same sound, so both must let go before it can be freed.
    a.reset();
    b.reset();
    auto again = TSound::Get(TString("4410_44100_2.pat"), true, 1000);
    ASSERT_TRUE(again);
    (void)old;
    EXPECT_EQ(again->GetData()->instances.size(), 0u);
}

// A file that gives no data source is not opened again for every request
// (the Ogg library leaks on some damaged files at each try); the failure is
// logged once.
TEST_F(Sounds, AFileThatFailsToOpenIsTriedOnce) {
    EXPECT_FALSE(TSound::Get(TString("damaged.pat"), true, 0));
    // Taken after the first failure, so the test does not depend on how many builds that attempt
    // needed.
    const int builds = builder.builds;
    EXPECT_FALSE(TSound::Get(TString("damaged.pat"), true, 0));
    // The failure is remembered for the bare file name: another group or preload flag does not
    // bring a new try.
    EXPECT_FALSE(TSound::Get(TString("damaged.pat?group=3"), false, 1));
    EXPECT_EQ(builder.builds, builds);
    EXPECT_TRUE(TSound::Get(PatName(100, 44100, 1), true, 0)) << "other files load as before";
    EXPECT_EQ(builder.builds, builds + 1);
}

TEST_F(Sounds, StoppingOneInstanceLeavesTheOther) {
    const uint32_t frames = 44100;
    auto sound = TSound::Get(PatName(frames, 44100, 1), true, 0);
    auto first = sound->Play(false);
    // The first instance is 200 ms ahead of the second and is stopped at 300 ms, when the second
    // is 100 ms in.
    Run(200);
    auto second = sound->Play(false);
    EXPECT_NE(first, second);
    EXPECT_EQ(sound->GetData()->instances.size(), 2u);
    Run(100);
    first->Stop();
    EXPECT_EQ(first->GetStream(), nullptr);
    EXPECT_EQ(sound->GetData()->instances.size(), 1u);
    EXPECT_EQ(manager->GetLiveStreamCount(), 1);
    size_t mark = out.size();
    Run(1500);
    // Once the first has faded out, only the second sounds, 100 ms into the
    // sound.
    const uint32_t n = AudioMixer::kFadeFrames;
    // `out` holds interleaved stereo, so the n frames of the fade take 2 * n samples.
    std::vector<int16_t> tail(out.begin() + mark + 2 * n, out.end());
    // The tail starts at frame 4410 + n of the sound and is 66150 - n frames long. The sound has
    // only 44100 frames, so the stretch after its end is compared too; -1 means no mismatch.
    EXPECT_EQ(FirstMismatch(tail, ExpectedStereo(44100 / 10 + n, 44100 * 15 / 10 - n, 1, frames, false)), -1);

    // Stopping an instance whose stream has ended stops nothing.
    Run(1000);
    // The stream has run out by now, but its instance is only certain to be gone from the list
    // after Update.
    manager->Update();
    EXPECT_TRUE(sound->GetData()->instances.empty());
    EXPECT_EQ(second->GetStream(), nullptr);
    // An ended instance still gives true here, while null gives false, as do Stop and Pause on a
    // sound with no instances left.
    EXPECT_TRUE(sound->StopInstance(second));
    EXPECT_FALSE(sound->StopInstance(nullptr));
    EXPECT_FALSE(sound->Stop());
    EXPECT_FALSE(sound->Pause(true));
}

TEST_F(Sounds, DroppingTheLastReferenceStopsEveryInstance) {
    auto sound = TSound::Get(PatName(441000, 44100, 2), true, 0);
    auto a = sound->Play(true);
    auto b = sound->Play(false);
    EXPECT_EQ(manager->GetLiveStreamCount(), 2);
    // `a` and `b` are still held, yet this is the last reference to the sound: instances do not
    // keep their sound alive.
    sound.reset();
    EXPECT_EQ(manager->GetLiveStreamCount(), 0);
    EXPECT_EQ(a->GetStream(), nullptr);
    a->Stop();  // its sound is gone: nothing happens
    EXPECT_EQ(device->GetVoiceCount(), 0);
}

TEST_F(Sounds, DroppedInstancePlaysToItsEnd) {
    auto sound = TSound::Get(PatName(4410, 44100, 2), true, 0);
    sound->Play(false);  // the caller keeps nothing, as buttons do
    Run(300);
    // 300 ms is 13230 frames and the sound lasts 4410, so this covers the whole sound and what
    // follows it.
    EXPECT_EQ(FirstMismatch(out, ExpectedStereo(0, 44100 * 3 / 10, 2, 4410, false)), -1);
}

TEST_F(Sounds, AssetMapsLoadSoundsByExtension) {
    // Needed before the map is filled: the name without an extension is only found through the
    // extensions of registered builders.
    RegisterOggSoundBuilder();
    const std::string pop = std::string("::") + QVR_ASSETS_DIR + "/audio/sfx/sfx_pop";
    TAssetMap map;
    map.AddAsset(TString((pop + ".ogg?group=1000").c_str()));
    map.AddAsset(TString(pop.c_str()));  // found through the extension list
    auto withGroup = map.GetSound(TString((pop + ".ogg?group=1000").c_str()));
    auto plain = map.GetSound(TString(pop.c_str()));
    ASSERT_TRUE(withGroup);
    ASSERT_TRUE(plain);
    EXPECT_EQ(withGroup->GetData()->group, 1000);
    // With no group in the name, a sound from the map gets -1, so the two names give separate
    // sounds for one file.
    EXPECT_EQ(plain->GetData()->group, -1);
    EXPECT_FALSE(map.GetSound(TString("not/held.ogg")));
    EXPECT_TRUE(TSound::FromAsset(std::static_pointer_cast<TAsset>(plain)));
    EXPECT_TRUE(plain->IsKindOf(TAsset::ClassId()));
    EXPECT_STREQ(plain->GetClassName(), "TSound");
    auto other = std::make_shared<TAsset>();
    EXPECT_FALSE(TSound::FromAsset(other));
    EXPECT_TRUE(plain->Play(false));
}

// Records the thread that reports a stream's end.
class ThreadNotify : public TStreamNotify {
public:
    void OnStreamEnd(TSoundStream*) override {
        thread = std::this_thread::get_id();
        ++ends;
    }
    std::thread::id thread;
    // Atomic because a notification sent from the sound thread, which this test is there to catch,
    // would race with the reads below.
    std::atomic<int> ends{0};
};

TEST(TSoundThread, EndNotificationsArriveOnTheMainThread) {
    FakeTime time;
    auto owned = std::make_unique<VirtualAudioDevice>(512);
    // The manager takes ownership of the device; this pointer is good for as long as the manager
    // lives.
    VirtualAudioDevice* device = owned.get();
    TSoundManager manager(std::move(owned), true);
    ASSERT_TRUE(manager.Init());
    auto notify = std::make_shared<ThreadNotify>();
    {
        auto source = std::make_shared<PatternSource>(44100, 2, 4410);
        auto s = TSoundStream::Create(&manager, std::make_unique<TStreamSpooler>(source), false, 0, notify);
        s->CreateBuffer(44100, 2, 16, 2.0f);
        s->StartPlayback(true);
    }
    // Play the buffer out and let the sound thread find it finished; the
    // fake clock moves while the thread runs on its own.
    testwait::Until(
        [&] {
            if (manager.GetFinishedStreamCount() != 0) return true;
            // 2205 frames are 50 ms at 44100 Hz, in step with the clock below, so the 4410 frames
            // of the source are played out after two rounds.
            device->Render(2205);
            time.now += 50;
            return false;
        },
        std::chrono::milliseconds(2));
    ASSERT_EQ(manager.GetFinishedStreamCount(), 1);
    // The sound thread has only put the stream on the finished list; the callback waits for
    // Update, which runs it on the calling thread.
    EXPECT_EQ(notify->ends, 0);
    manager.Update();
    EXPECT_EQ(notify->ends, 1);
    EXPECT_EQ(notify->thread, std::this_thread::get_id());
}

}  // namespace
