// Main thread, sound thread and an output thread working at once: run it in
// the thread-sanitizer configuration to check the locking.

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "sound/TOggDataSource.h"
#include "sound/TSound.h"
#include "support/SoundTestSupport.h"

using namespace soundtest;

namespace {

TEST(SoundStress, ThreeThreadsPlayStopPauseAndDestroy) {
    FakeTime time;
    TAssetManager assets;
    PatternBuilder builder;
    TSoundDataSourceBuilder::Register(TString("pat"), &builder);
    RegisterOggSoundBuilder();
    // The device passes into the manager, so the raw pointer kept here is valid only while the
    // manager lives. The output thread uses it without owning it.
    auto owned = std::make_unique<VirtualAudioDevice>(512);
    VirtualAudioDevice* device = owned.get();
    auto manager = std::make_unique<TSoundManager>(std::move(owned), true);
    ASSERT_TRUE(manager->Init());

    std::atomic<bool> stop{false};
    std::thread output([&] {
        while (!stop) {
            // 512 frames last about 11.6 ms at 44100 Hz, so the clock moves 12 ms per block. The
            // sleep is only half a millisecond, which lets sound time run up to about 24 times
            // faster than real time.
            device->Render(512);
            time.now += 12;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });

    const std::string assetsDir = QVR_ASSETS_DIR;
    const TString names[] = {
        TString("6615_44100_2.pat"),  TString("88200_44100_1.pat?group=1001"), TString("300000_22050_2.pat"),
        TString(("::" + assetsDir + "/audio/sfx/sfx_pop.ogg").c_str()),
        TString(("::" + std::string(QVR_TEST_DATA_DIR) + "/sound/sfx_fanfare.ogg").c_str()),
        TString(("::" + assetsDir + "/audio/music/loop_10s.ogg?group=1000").c_str()),
    };
    std::vector<std::shared_ptr<TSound>> sounds;
    for (const TString& n : names) {
        for (bool preload : {true, false}) {
            auto s = TSound::Get(n, preload, 0);
            ASSERT_TRUE(s) << n.CStr();
            sounds.push_back(s);
        }
    }
    std::vector<std::shared_ptr<TSoundInstance>> playing;
    // A fixed seed gives the same random numbers in each run; only the interleaving of the threads
    // differs.
    std::mt19937 rng(5489);
    for (int k = 0; k < 300; ++k) {
        auto& sound = sounds[rng() % sounds.size()];
        switch (rng() % 10) {
            // A null result of Play is stored as well, which is why case 3 tests the pointer
            // before it calls Stop.
            case 0: case 1: case 2: playing.push_back(sound->Play(rng() % 2 == 0)); break;
            case 3:
                if (!playing.empty()) {
                    size_t at = rng() % playing.size();
                    if (playing[at]) playing[at]->Stop();
                    playing.erase(playing.begin() + static_cast<long>(at));
                }
                break;
            case 4: sound->Pause(rng() % 2 == 0); break;
            case 5: manager->PauseAll(rng() % 2 == 0, rng() % 2 ? 1000 : -1); break;
            case 6: manager->EnableSound(rng() % 3 != 0); break;
            case 7: manager->SetGroupVolume(1000 + static_cast<int>(rng() % 2), (rng() % 11) / 10.0f); break;
            // Drawn about once in 80 steps, since stopping everything more often would leave
            // little playing for the other cases to act on.
            case 8: if (rng() % 8 == 0) manager->StopAll(-1); break;
            default: sound->Stop(); break;
        }
        manager->Update();
        // 75 sleeps of 6 ms give the other threads time to work between the main thread's calls.
        if (k % 4 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(6));
    }
    // The last draw may have left sound off.
    manager->EnableSound(true);
    for (auto& s : sounds) s->Play(true);
    // The output thread must be joined before the manager goes, because the device it renders from
    // is destroyed with it.
    stop = true;
    output.join();
    manager.reset();  // while sounds still play
    // The sounds outlive the manager, so its destruction has to empty their instance lists.
    for (auto& s : sounds) EXPECT_TRUE(s->GetData()->instances.empty());
    TSoundDataSourceBuilder::Unregister(TString("pat"));
}

}  // namespace
