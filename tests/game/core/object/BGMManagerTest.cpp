/*
 * Checks the music stack: which piece is heard after setting, pushing and popping, after pausing
 * and resuming all sounds, and when driven from a script. The cases call a BGMManager and then
 * count the playing and paused instances of each piece, so the result is read from the sounds and
 * not only from the manager. The fixture registers the pieces as memory files before a case and
 * removes them after it, and Run lets sound time pass where a case needs it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fs/FileIndex.h"
#include "game/core/object/BGMManager.h"
#include "game/core/object/SoundGroups.h"
#include "lua/lua.h"
#include "script/TScript.h"
#include "sound/TSound.h"
#include "support/SoundTestSupport.h"

using namespace QVR::Core;
using namespace soundtest;

namespace {

// Music as pattern sounds; the manager also wants the names to be files.
class MusicTest : public VirtualSoundTest {
protected:
    void SetUp() override {
        // The base is set up first and torn down last, so its sound support is there as long as
        // the names are registered.
        VirtualSoundTest::SetUp();
        for (const char* name : {kA, kB, kC})
            RegisterMemoryFile(name, "x", 1);
    }
    void TearDown() override {
        // Null content takes the name out again, so later tests do not find it as a file.
        for (const char* name : {kA, kB, kC}) RegisterMemoryFile(name, nullptr, 0);
        VirtualSoundTest::TearDown();
    }
    static std::shared_ptr<TSound> Sound(const char* name) {
        // The groups are the ones the table below gives for sfx_type and music_type.
        return TSound::Get(name, true, std::string(name) == kEffect ? 1000 : 1001);
    }
    // Instances of a sound: (playing, paused) counts.
    static std::pair<int, int> State(const char* name) {
        int playing = 0, paused = 0;
        auto sound = Sound(name);
        for (const auto& instance : sound->GetData()->instances) {
            // An instance without a stream counts as neither, so (0, 0) means silence and not that
            // the list is empty.
            if (!instance->GetStream()) continue;
            (instance->GetStream()->IsPaused() ? paused : playing)++;
        }
        return {playing, paused};
    }

    // Playing music instances over all pieces.
    static int Playing() {
        int n = 0;
        for (const char* name : {kA, kB, kC}) n += State(name).first;
        return n;
    }

    static constexpr const char* kA = "44100_44100_2.pat";
    static constexpr const char* kB = "22050_44100_1.pat";
    static constexpr const char* kC = "33075_44100_2.pat";
    // An effect long enough to outlast the case.
    static constexpr const char* kEffect = "441000_44100_1.pat";
};

TEST(SoundGroupsTable, NamesTheTwoGroups) {
    EXPECT_EQ(SoundGroups::Instance().GetId("music_type"), 1001);
    EXPECT_EQ(SoundGroups::Instance().GetId("sfx_type"), 1000);
    // Names are matched with their case, and an unknown or empty one answers -1 instead of falling
    // back to a group.
    EXPECT_EQ(SoundGroups::Instance().GetId("Music_type"), -1);
    EXPECT_EQ(SoundGroups::Instance().GetId(""), -1);
}

TEST_F(MusicTest, SetSoundPlaysTheMusicLoopingInTheMusicGroup) {
    BGMManager music(nullptr);
    music.SetSound(kA);
    ASSERT_EQ(music.GetCount(), 1u);
    EXPECT_EQ(music.GetTop()->GetData()->group, 1001);
    EXPECT_EQ(State(kA), std::make_pair(1, 0));
    // Looping: still playing well past its one second.
    Run(2500);
    EXPECT_EQ(State(kA), std::make_pair(1, 0));
    // The same file again restarts it: still exactly one instance.
    music.SetSound(kA);
    EXPECT_EQ(State(kA), std::make_pair(1, 0));
}

TEST_F(MusicTest, PushPausesWhatIsBelowAndPopStartsItAgain) {
    BGMManager music(nullptr);
    music.SetSound(kA);
    music.PushSound(kB, false);
    // With false the covered piece keeps its instance, paused, while the new one plays.
    EXPECT_EQ(State(kA), std::make_pair(0, 1));
    EXPECT_EQ(State(kB), std::make_pair(1, 0));
    music.PopSound();
    EXPECT_EQ(music.GetCount(), 1u);
    // The popped piece is stopped outright; a paused one would show as (0, 1).
    EXPECT_EQ(State(kB), std::make_pair(0, 0));
    // A fresh instance plays; the covered one is gone, not left paused.
    EXPECT_EQ(State(kA), std::make_pair(1, 0));
}

// Whatever was pushed and popped, a pause of all sounds and a resume bring
// back exactly the piece that was heard, and the effects.
TEST_F(MusicTest, ResumingAllSoundsBringsBackOneMusicAndTheEffects) {
    struct Case {
        const char* what;
        void (*steps)(BGMManager&);
        const char* heard;  // null: silence
    };
    // A piece pushed with true does not start, and the one below goes on. In "keeping others, over
    // it, pop", A plays, B waits silently on top of it, and C silences A and plays. Popping C
    // makes B the top, which now starts, while A stays silent.
    const Case cases[] = {
        {"set", [](BGMManager& m) { m.SetSound(kA); }, kA},
        {"push over", [](BGMManager& m) { m.SetSound(kA); m.PushSound(kB, false); }, kB},
        {"push, pop", [](BGMManager& m) { m.SetSound(kA); m.PushSound(kB, false); m.PopSound(); }, kA},
        {"push keeping others", [](BGMManager& m) { m.SetSound(kA); m.PushSound(kB, true); }, kA},
        {"push keeping others, pop", [](BGMManager& m) { m.SetSound(kA); m.PushSound(kB, true); m.PopSound(); }, kA},
        {"keeping others, then over it", [](BGMManager& m) { m.SetSound(kA); m.PushSound(kB, true); m.PushSound(kC, false); }, kC},
        {"keeping others, over it, pop", [](BGMManager& m) { m.SetSound(kA); m.PushSound(kB, true); m.PushSound(kC, false); m.PopSound(); }, kB},
        {"same piece twice", [](BGMManager& m) { m.SetSound(kA); m.PushSound(kB, false); m.PushSound(kA, false); }, kA},
        {"same piece twice, pop", [](BGMManager& m) { m.SetSound(kA); m.PushSound(kB, false); m.PushSound(kA, false); m.PopSound(); }, kB},
        {"pop to silence", [](BGMManager& m) { m.SetSound(kA); m.PopSound(); }, nullptr},
        {"waiting on an empty stack", [](BGMManager& m) { m.PushSound(kB, true); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BGMManager music(nullptr);
        c.steps(music);
        // The effect is played past the manager, to show that pause and resume also reach sounds
        // that are not on its stack.
        auto effect = TSound::Get(kEffect, true, 1000);
        ASSERT_TRUE(effect);
        effect->Play(false);
        Run(100);
        music.PauseAllSounds();
        EXPECT_EQ(Playing(), 0);
        EXPECT_EQ(State(kEffect), std::make_pair(0, 1));
        Run(100);
        music.ResumeAllSounds();
        EXPECT_EQ(State(kEffect), std::make_pair(1, 0)) << "effects resume";
        // The sum over all pieces would reveal a covered piece woken by the resume, which a look
        // at the heard piece alone would miss.
        EXPECT_EQ(Playing(), c.heard ? 1 : 0);
        if (c.heard) {
            EXPECT_EQ(State(c.heard).first, 1) << c.heard;
        }
        // Each row expects exactly one effect instance, so this one has to go before the next row
        // plays its own.
        effect->Stop();
    }
}

TEST_F(MusicTest, PushKeepingOthersWaitsSilentlyOnTop) {
    BGMManager music(nullptr);
    music.SetSound(kA);
    music.PushSound(kB, true);
    EXPECT_EQ(State(kA), std::make_pair(1, 0));
    EXPECT_EQ(State(kB), std::make_pair(0, 0));
    // B is the top although A is heard, so GetTop does not tell which piece is playing.
    EXPECT_EQ(music.GetTop(), Sound(kB));
    music.PopSound();
    EXPECT_EQ(music.GetTop(), Sound(kA));
    // A played on throughout, so the pop must not start a second instance beside it.
    EXPECT_EQ(State(kA).first, 1);
}

TEST_F(MusicTest, MissingFilesAndEmptyStacksChangeNothing) {
    BGMManager music(nullptr);
    music.PopSound();
    music.PushSound("no/such/music.ogg", false);
    EXPECT_EQ(music.GetCount(), 0u);
    music.SetSound(kA);
    music.PushSound("no/such/music.ogg", false);
    // A missing file is refused before the stack is touched, so A is neither covered nor paused.
    EXPECT_EQ(State(kA), std::make_pair(1, 0));
    // Replacing with a missing file leaves silence.
    music.SetSound("no/such/music.ogg");
    EXPECT_EQ(music.GetCount(), 0u);
    EXPECT_EQ(State(kA), std::make_pair(0, 0));
    music.SetSound(kA);
    music.PopSound();
    EXPECT_EQ(music.GetCount(), 0u);
    EXPECT_EQ(State(kA), std::make_pair(0, 0));
}

TEST_F(MusicTest, ScriptFunctionsReachTheManagerAndDieWithIt) {
    // Declared outside the block so that the script outlives the manager, which the last check
    // needs.
    TScript script;
    {
        BGMManager music(&script);
        ASSERT_EQ(script.DoLuaString(std::string("SetSound('").append(kA).append("')").c_str()), 0);
        EXPECT_EQ(State(kA), std::make_pair(1, 0));
        ASSERT_EQ(script.DoLuaString("PauseAllSounds()"), 0);
        EXPECT_EQ(State(kA), std::make_pair(0, 1));
        ASSERT_EQ(script.DoLuaString("ResumeAllSounds()"), 0);
        EXPECT_EQ(State(kA), std::make_pair(1, 0));
        ASSERT_EQ(script.DoLuaString("PopSound()"), 0);
        EXPECT_EQ(music.GetCount(), 0u);
        EXPECT_EQ(State(kA), std::make_pair(0, 0));
    }
    // The function no longer works once the manager is gone, so the script reports an error
    // instead of the 0 it gave above.
    EXPECT_NE(script.DoLuaString("SetSound('x')"), 0);
}

TEST_F(MusicTest, DestroyingTheManagerStopsTheMusic) {
    {
        BGMManager music(nullptr);
        music.SetSound(kA);
        music.PushSound(kB, true);
    }
    // Zero paused instances matter as well: a later resume of all sounds could wake a leftover.
    EXPECT_EQ(State(kA), std::make_pair(0, 0));
}

}  // namespace
