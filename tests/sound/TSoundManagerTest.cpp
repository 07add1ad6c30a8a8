#include <gtest/gtest.h>

#include "sound/TSound.h"
#include "sound/TSoundStream.h"
#include "support/SoundTestSupport.h"

using namespace soundtest;

namespace {

class ManagerOnFakeDevice : public ::testing::Test {
protected:
    void SetUp() override {
        auto dev = std::make_unique<FakeDevice>();
        device = dev.get();
        manager = std::make_unique<TSoundManager>(std::move(dev), false);
        ASSERT_TRUE(manager->Init());
    }
    // A playing 10 s stream of a group; its buffer log is the device's last.
    std::shared_ptr<TSoundStream> Start(int group) {
        auto source = std::make_shared<PatternSource>(44100, 2, 441000);
        auto s = TSoundStream::Create(manager.get(), std::make_unique<TStreamSpooler>(source), false, group, nullptr);
        s->CreateBuffer(44100, 2, 16, 2.0f);
        s->StartPlayback(false);
        return s;
    }

    FakeTime time;
    FakeDevice* device = nullptr;
    std::unique_ptr<TSoundManager> manager;
};

TEST_F(ManagerOnFakeDevice, GroupVolumes) {
    EXPECT_FLOAT_EQ(manager->GetGroupVolume(1001), 1.0f);
    manager->SetGroupVolume(1001, 0.5f);
    manager->SetMasterVolume(0.8f);
    EXPECT_FLOAT_EQ(manager->GetGroupVolume(1001), 0.4f);
    EXPECT_FLOAT_EQ(manager->GetGroupVolume(1000), 0.8f);  // no entry: the master alone
    EXPECT_FLOAT_EQ(manager->GetGroupVolume(-1), 0.8f);
}

TEST_F(ManagerOnFakeDevice, ReapplyStepsAsideThenSetsTheVolume) {
    struct Case {
        float volume;
        std::vector<int> written;
    } cases[] = {{0.85f, {-1000, -750}}, {0.3f, {-3250, -3500}}, {0.5f, {-2750, -2500}}};
    auto s = Start(7);
    auto log = device->logs.back();
    for (const Case& c : cases) {
        manager->SetGroupVolume(7, c.volume);  // re-applies every stream
        std::vector<int> last(log->volumes.end() - 2, log->volumes.end());
        EXPECT_EQ(last, c.written) << c.volume;
    }
    // Resuming every group re-applies volumes even when nothing was paused.
    size_t before = log->volumes.size();
    manager->PauseAll(false, -1);
    EXPECT_EQ(log->volumes.size(), before + 2 + 1);  // restart at the group volume, then the two steps
}

TEST_F(ManagerOnFakeDevice, StopAllByGroup) {
    manager->StopAll(-1);  // nothing to stop
    std::weak_ptr<TSoundStream> a = Start(1000), b = Start(1001), c = Start(1000);
    EXPECT_EQ(manager->GetLiveStreamCount(), 3);
    manager->StopAll(1000);
    EXPECT_TRUE(a.expired());
    EXPECT_TRUE(c.expired());
    EXPECT_FALSE(b.expired());
    manager->StopAll(-1);
    EXPECT_TRUE(b.expired());
    EXPECT_EQ(manager->GetLiveStreamCount(), 0);
}

TEST_F(ManagerOnFakeDevice, SoundSwitchResumesOnlyWhatItSuspended) {
    auto music = Start(1000);
    auto musicLog = device->logs.back();
    auto effect = Start(1001);
    auto effectLog = device->logs.back();
    manager->PauseAll(true, 1001);
    EXPECT_TRUE(effect->IsPaused());
    EXPECT_FALSE(effectLog->playing);

    manager->EnableSound(false);
    EXPECT_TRUE(music->IsSuspended());
    EXPECT_TRUE(music->IsPaused());
    EXPECT_FALSE(musicLog->playing);
    EXPECT_FALSE(effect->IsSuspended());

    // Started while sound is off: suspended from the start, never played.
    auto late = Start(1000);
    auto lateLog = device->logs.back();
    EXPECT_TRUE(late->IsSuspended());
    EXPECT_EQ(lateLog->plays, 0);

    manager->EnableSound(true);
    EXPECT_TRUE(musicLog->playing);
    EXPECT_FALSE(music->IsPaused());
    EXPECT_TRUE(lateLog->playing);
    EXPECT_TRUE(effect->IsPaused());
    EXPECT_FALSE(effectLog->playing);
}

// The game's pause holds what would go on sounding in its group and gives
// it back. What the game paused itself, a short sound played once, other
// groups and sounds started during the hold are left alone; the sound
// switch never brings back a held stream, and a stream released while sound
// is off comes back with the sound.
TEST_F(ManagerOnFakeDevice, HoldKeepsALoopSilentUntilReleased) {
    auto loop = Start(1000);
    auto loopLog = device->logs.back();
    auto paused = Start(1000);
    auto pausedLog = device->logs.back();
    paused->Pause(true);
    auto music = Start(1001);
    auto musicLog = device->logs.back();
    auto once = TSoundStream::Create(manager.get(),
                                     std::make_unique<TStreamSpooler>(std::make_shared<PatternSource>(44100, 2, 4410)),
                                     false, 1000, nullptr);
    once->CreateBuffer(44100, 2, 16, 2.0f);
    once->StartPlayback(true);
    auto onceLog = device->logs.back();

    manager->HoldAll(true, 1000);
    EXPECT_TRUE(loop->IsHeld());
    EXPECT_FALSE(loopLog->playing);
    EXPECT_TRUE(onceLog->playing);
    EXPECT_TRUE(musicLog->playing);
    EXPECT_FALSE(paused->IsHeld());
    manager->EnableSound(false);
    manager->EnableSound(true);
    EXPECT_TRUE(musicLog->playing);
    EXPECT_FALSE(loopLog->playing) << "the sound switch brought a held loop back";
    auto late = Start(1000);
    auto lateLog = device->logs.back();
    EXPECT_TRUE(lateLog->playing);

    manager->HoldAll(false, 1000);
    EXPECT_TRUE(loopLog->playing);
    EXPECT_FALSE(loop->IsHeld());
    EXPECT_FALSE(pausedLog->playing) << "the game's own pause";
    EXPECT_TRUE(lateLog->playing);

    // Held while sound is off, released before it comes back.
    manager->EnableSound(false);
    manager->HoldAll(true, 1000);
    manager->EnableSound(true);
    EXPECT_FALSE(loopLog->playing);
    EXPECT_TRUE(musicLog->playing);
    manager->EnableSound(false);
    manager->HoldAll(false, 1000);
    EXPECT_FALSE(loopLog->playing);
    manager->EnableSound(true);
    EXPECT_TRUE(loopLog->playing);
}

TEST_F(ManagerOnFakeDevice, UpdateReleasesOnlyFinishedStreams) {
    auto shortSource = std::make_shared<PatternSource>(44100, 2, 4410);
    std::weak_ptr<TSoundStream> done = TSoundStream::Create(
        manager.get(), std::make_unique<TStreamSpooler>(shortSource), false, 0, nullptr);
    done.lock()->CreateBuffer(44100, 2, 16, 2.0f);
    done.lock()->StartPlayback(true);
    auto doneLog = device->logs.back();
    std::weak_ptr<TSoundStream> playing = Start(0);
    // The short buffer has played out; services at 550 ms steps retire it.
    doneLog->play = doneLog->write = 0;
    for (int k = 1; k <= 3; ++k) {
        time.now = 551 * k;
        manager->Tick();
    }
    EXPECT_EQ(manager->GetFinishedStreamCount(), 1);
    EXPECT_FALSE(done.expired());  // never destroyed on the sound thread
    manager->Update();
    EXPECT_TRUE(done.expired());
    EXPECT_FALSE(playing.expired());
    EXPECT_EQ(manager->GetLiveStreamCount(), 1);
}

TEST_F(ManagerOnFakeDevice, ServiceRunsAtMostEvery500Ms) {
    auto s = Start(0);
    auto log = device->logs.back();
    log->play = 1000;
    log->write = 5000;  // the second half is due
    time.now = 500;
    manager->Tick();
    EXPECT_EQ(log->lockOffsets.size(), 1u);
    time.now = 501;
    manager->Tick();
    EXPECT_EQ(log->lockOffsets.size(), 2u);
}

TEST(TSoundManager, WithoutDeviceSoundsFinishByTheirClocks) {
    FakeTime time;
    TSoundManager manager(std::make_unique<VirtualAudioDevice>(1024, false), false);
    EXPECT_FALSE(manager.Init());
    EXPECT_FALSE(manager.IsInitialized());
    PatternBuilder builder;
    TSoundDataSourceBuilder::Register(TString("pat"), &builder);
    auto sound = TSound::Get(TString("132300_44100_2.pat"), true, 0);  // 3 s
    auto instance = sound->Play(false);
    ASSERT_TRUE(instance);
    EXPECT_FALSE(instance->GetStream()->HasBuffer());
    auto advance = [&](uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 50) {
            time.now += 50;
            manager.Tick();
        }
    };
    advance(1000);
    EXPECT_TRUE(sound->Pause(true));  // the paused second does not count
    advance(1000);
    EXPECT_TRUE(sound->Pause(false));
    advance(1900);
    EXPECT_EQ(manager.GetLiveStreamCount(), 1);
    advance(700);
    EXPECT_EQ(manager.GetLiveStreamCount(), 0);
    manager.Update();
    EXPECT_TRUE(sound->GetData()->instances.empty());
    TSoundDataSourceBuilder::Unregister(TString("pat"));
}

TEST(TSoundManager, DestroyingWhilePlayingEndsEveryInstance) {
    FakeTime time;
    PatternBuilder builder;
    TSoundDataSourceBuilder::Register(TString("pat"), &builder);
    auto manager = std::make_unique<TSoundManager>(std::make_unique<VirtualAudioDevice>(), true);
    ASSERT_TRUE(manager->Init());
    EXPECT_TRUE(manager->Init());  // a second call changes nothing
    auto music = TSound::Get(TString("441000_44100_2.pat"), true, 1000);
    auto effect = TSound::Get(TString("4410_22050_1.pat"), true, 0);
    music->Play(true);
    effect->Play(false);
    effect->Play(false);
    EXPECT_EQ(manager->GetLiveStreamCount(), 3);
    manager.reset();
    EXPECT_EQ(TSoundManager::GetInstance(), nullptr);
    EXPECT_TRUE(music->GetData()->instances.empty());
    EXPECT_TRUE(effect->GetData()->instances.empty());
    EXPECT_FALSE(effect->Play(false));  // "No Sound Manager"
    TSoundDataSourceBuilder::Unregister(TString("pat"));
}

}  // namespace
