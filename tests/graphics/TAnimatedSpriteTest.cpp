/*
 * Plays Lua-scripted frame animations on sprites and checks which frame, alpha and state they show
 * at exact millisecond times. Each test writes an animation description into a temporary asset
 * tree and re-indexes it, makes a sprite on the fixture's clock, and calls Play, which runs the
 * script function as a coroutine up to its first wait. After that nothing moves until a test sets
 * the clock and runs the platform's task list, which resumes coroutines whose wait is over. The
 * index must be rebuilt before a sprite asks for a new animation. Script errors are checked
 * through the log file, since Play does not report them to the caller here.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/TPlatformData.h"
#include "base/DebugLog.h"
#include "base/TClock.h"
#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TAnimatedTexture.h"
#include "script/TScript.h"
#include "support/AssetOverlay.h"
#include "support/EncodedPng.h"
#include "support/VfsFixture.h"

namespace {

// Tick count handed to the platform in place of the real one. It is separate from the fixture's
// TClock, which is what times the sprites.
uint32_t gNow = 1000;
uint32_t FakeTicks() { return gNow; }
// Sleeping only advances the fake count, so a platform sleep returns at once with its time already
// passed.
void FakeSleep(unsigned ms) { gNow += ms; }

// Animated sprites on a platform whose task list runs them, timed by a clock
// the test sets by hand.
class AnimatedSpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        TPlatform::ClearConfig();
        TPlatformData::SetClockForTest(FakeTicks, FakeSleep);
        data = new TPlatformData("--multiple", true);
        platform = new TPlatform(data);
        ShutdownFileSystem();
        tmp.Write("assets/anims/walk.png", vfstest::ReadFile(std::string(testassets::kEngineDemo) + "/anims/walk.png"));
        tmp.Write("assets/anims/walk.xml", vfstest::ReadFile(std::string(testassets::kEngineDemo) + "/anims/walk.xml"));
        tmp.Write("assets/anims/noscript.xml", vfstest::ReadFile(std::string(testassets::kEngineDemo) + "/anims/noscript.xml"));
        Reindex();
        // The log goes into the test's own temporary folder, so Log() sees nothing written by
        // other tests.
        InitLog(log.c_str());
        clock.SetTime(0);
    }
    void TearDown() override {
        // Detaches the log from the temporary folder while that folder, a member of the fixture,
        // still exists.
        InitLog(nullptr);
        delete platform;
        TPlatformData::SetClockForTest(nullptr, nullptr);
        TPlatform::ClearConfig();
    }
    // Files written after the index was built are picked up by building it again, so this follows
    // every write of a new asset.
    void Reindex() {
        ShutdownFileSystem();
        InitFileSystem(vfstest::FolderSetup(tmp));
    }
    // An animation of `frames` 32 x 64 frames of the walk picture, with a
    // script (none: the default one).
    void Anim(const std::string& name, int frames, const std::string& script = "") {
        // The script ends up inside a double-quoted XML attribute, so the scripts in these tests
        // use single quotes for their Lua strings.
        std::string xml = "<sequence name=\"" + name + "\"><img name=\"walk.png\"/><framelist>";
        // Frame i sits in column i % 4 of the 128-pixel-wide picture, so a fifth frame reuses
        // column 0. The registration x differs per frame (frame 3 has 13), which lets a test tell
        // frames apart by their bounds.
        for (int i = 0; i < frames; ++i)
            xml += "<frame x=\"" + std::to_string(32 * (i % 4)) + "\" w=\"32\" h=\"64\" regx=\"" +
                   std::to_string(10 + i) + "\" regy=\"60\"/>";
        xml += "</framelist>";
        if (!script.empty()) xml += "<script luascript=\"" + script + "\"/>";
        xml += "</sequence>";
        tmp.Write("assets/anims/" + name + ".xml", xml);
        Reindex();
    }
    // The clock is set before anything is played, so the first wait is already measured on it. An
    // empty name gives a sprite without an animated texture.
    std::shared_ptr<TAnimatedSprite> Sprite(const std::string& anim) {
        auto s = TAnimatedSprite::Create(0);
        s->SetClock(&clock);
        if (!anim.empty()) s->SetTexture(TAnimatedTexture::Get(("anims/" + anim).c_str()));
        return s;
    }
    // Moves the clock to t and runs one idle pass of the platform's tasks.
    void At(int t) {
        // The time is set first because the tasks compare their waits with it during the pass.
        clock.SetTime(t);
        platform->GetTaskList().Run(0);
    }
    // Reads the whole log so far, so a search also finds messages from earlier steps of the same
    // test.
    std::string Log() { return vfstest::ReadFile(log + "/logfile.txt"); }

    vfstest::TempFolder tmp;
    // Built from tmp, so it has to stay declared after it: members are initialised in declaration
    // order.
    std::string log = tmp / "log";
    TPlatformData* data = nullptr;
    TPlatform* platform = nullptr;
    TClock clock;  // paused: moves only when set
};

TEST_F(AnimatedSpriteTest, DefaultScriptShowsEachFrameFor60ms) {
    auto s = Sprite("noscript");
    ASSERT_TRUE(s->GetAnimatedTexture());
    // Starts away from frame 0, so that the next check shows Play itself put the first frame up.
    s->SetCurrentFrame(2);
    s->Play("DoAnim");
    EXPECT_EQ(s->GetCurrentFrame(), 0) << "the first frame shows at once";
    EXPECT_TRUE(s->IsPlaying(0));
    EXPECT_FALSE(s->IsDead(0));
    struct Step { int t, frame; bool playing; };
    // Three frames of 60 ms change at 60 and 120, and the last one is also held its full 60 ms, so
    // the coroutine ends at 180. Each change is checked one millisecond before and at the time it
    // is due.
    for (const Step& step : {Step{59, 0, true}, Step{60, 1, true}, Step{119, 1, true}, Step{120, 2, true},
                             Step{179, 2, true}, Step{180, 2, false}, Step{1000, 2, false}}) {
        At(step.t);
        EXPECT_EQ(s->GetCurrentFrame(), step.frame) << step.t;
        EXPECT_EQ(s->IsPlaying(0), step.playing) << step.t;
    }
    EXPECT_EQ(s->GetAnimatedTexture()->GetCurrentFrame(), 2);
    EXPECT_FALSE(s->IsDead(0)) << "a finished animation keeps its script";
}

TEST_F(AnimatedSpriteTest, LibraryFadesLoopsAndPauses) {
    Anim("fade", 2,
         "function DoAnim() delay(10); fadeout(10); frames{1,2,1,2,1,2,1,2,1,2}; frames{1} end "
         "function Loop() delay(5); loop(3, {2, 1}) end "
         "function Wait() showFrame(); pause(100); SetCurrentFrame(1) end "
         "function Forever() WaitLuaNextFrame() SetCurrentFrame(1) end");
    auto s = Sprite("fade");
    s->Play("DoAnim");
    // The fade takes 1/10 off with each frame shown. Play shows the first frame at once, so alpha
    // is already 0.9 at time 0 and reaches 0 with the tenth frame, at 90.
    EXPECT_FLOAT_EQ(s->params.alpha, 0.9f);
    for (int i = 1; i < 10; ++i) {
        At(10 * i);
        EXPECT_NEAR(s->params.alpha, 0.9f - 0.1f * static_cast<float>(i), 1e-5) << i;
    }
    // The eleventh frame, from frames{1}, is shown now and must not lower alpha any further.
    At(100);
    EXPECT_NEAR(s->params.alpha, 0.0f, 1e-5) << "the fade stops after ten frames";

    s->Play("Loop");
    std::string seen;
    // Play at 100 shows frame 1 at once, so the first pass still reads 1. The six frames change
    // every 5 ms up to 125, the coroutine ends at 130, and frame 0 stays.
    for (int t = 100; t <= 135; t += 5) {
        At(t);
        seen += std::to_string(s->GetCurrentFrame());
    }
    EXPECT_EQ(seen, "10101000") << "2,1 three times, then the coroutine ends";
    EXPECT_FALSE(s->IsPlaying(0));

    s->Play("Wait");
    // Play started at 135. The wait of showFrame ends at 140 and the 100 ms pause counts from
    // there, so it ends at 240 and not at 235.
    At(140);  // showFrame waits the frame delay (5)
    At(239);
    EXPECT_EQ(s->GetCurrentFrame(), 0);
    At(240);
    EXPECT_EQ(s->GetCurrentFrame(), 1);

    // Back to frame 0, so that a wait that did end would show as frame 1.
    s->SetCurrentFrame(0);
    s->Play("Forever");
    At(10000);
    EXPECT_EQ(s->GetCurrentFrame(), 0) << "a wait without a time does not end by itself";
    EXPECT_TRUE(s->IsPlaying(0));
}

TEST_F(AnimatedSpriteTest, PlayAndPauseRules) {
    Anim("two", 2);
    auto s = Sprite("two");
    s->Play("");
    EXPECT_FALSE(s->IsPlaying(0)) << "an empty name makes the coroutine but runs nothing";
    EXPECT_FALSE(s->IsDead(0));

    s->Play("DoAnim");
    s->Pause(true, 0);
    At(500);
    EXPECT_EQ(s->GetCurrentFrame(), 0) << "paused";
    EXPECT_TRUE(s->IsPlaying(0)) << "a paused coroutine still waits in its yield";
    // Frame 1 was due at 60, long before. Unpausing does not run the overdue step at once but sets
    // it 1 ms after the current time, 501.
    s->Pause(false, 0);
    At(500);
    EXPECT_EQ(s->GetCurrentFrame(), 0) << "resumes 1 ms later";
    At(501);
    EXPECT_EQ(s->GetCurrentFrame(), 1);

    // A parent without its own animation passes no pause on.
    auto parent = Sprite("");
    // Plays from 501, so its second frame is due at 561 and the pass at 600 must show it if the
    // parent's pause did not reach it.
    auto child = Sprite("two");
    parent->AddChild(child);
    child->Play("DoAnim");
    parent->Pause(true, -1);
    At(600);
    EXPECT_EQ(child->GetCurrentFrame(), 1);
    // With 0 only the sprite itself is asked, and it has no animation; with 1 or -1 the playing
    // child counts too. IsDead follows the same rule: dead alone, not dead together with the
    // child.
    EXPECT_FALSE(parent->IsPlaying(0));
    EXPECT_TRUE(parent->IsPlaying(-1));
    EXPECT_TRUE(parent->IsPlaying(1));
    EXPECT_TRUE(parent->IsDead(0));
    EXPECT_FALSE(parent->IsDead(-1));
    // A parent that plays passes it on.
    Anim("idle", 1, "function Idle() pause(100000) end");
    parent->SetTexture(TAnimatedTexture::Get("anims/idle"));
    // The pause of 100000 ms keeps the parent playing through all the passes below.
    parent->Play("Idle");
    child->Play("DoAnim");
    parent->Pause(true, -1);
    At(10000);
    EXPECT_EQ(child->GetCurrentFrame(), 0);
    // A depth of 1 is enough to reach a direct child, which then resumes 1 ms later, at 10001.
    parent->Pause(false, 1);
    At(10001);
    EXPECT_EQ(child->GetCurrentFrame(), 1);
}

TEST_F(AnimatedSpriteTest, FramesOutsideTheTexture) {
    Anim("five", 5);
    auto s = Sprite("five");
    // Gives the texture a valid frame to keep when the next, too large one is refused.
    s->SetCurrentFrame(3);
    s->SetCurrentFrame(7);
    EXPECT_EQ(s->GetCurrentFrame(), 7);
    EXPECT_EQ(s->GetAnimatedTexture()->GetCurrentFrame(), 3) << "the texture keeps its frame";
    // The sprite records a frame past the end, such as 7, but ignores numbers below -1; -1 itself
    // means no frame, as the end of the test shows.
    s->SetCurrentFrame(-2);
    EXPECT_EQ(s->GetCurrentFrame(), 7);
    // Bounds of a frame the texture does not have: a neutral registration
    // point, never a read past the frames.
    s->params = TDrawParams(TVec2(100, 100));
    // The registration point counts as (0, 0), so the 32 x 64 rectangle starts at the position
    // itself.
    EXPECT_EQ(s->GetBounds(TDrawParams(), 0), TRect(100, 100, 132, 164));
    EXPECT_EQ(s->params.flags & TDrawParams::kRegistration, 0) << "the flag is set only for the measurement";
    s->SetCurrentFrame(3);
    // Frame 3 registers at (13, 60): the rectangle starts at 100 - 13 = 87 and 100 - 60 = 40.
    EXPECT_EQ(s->GetBounds(TDrawParams(), 0), TRect(100 - 13, 40, 100 + 32 - 13, 104));
    EXPECT_EQ(s->params.offset, TVec2(13, 60)) << "the offset keeps the registration point";
    s->params.flags = TDrawParams::kFlipHorizontal;
    // Flipped, the registration point lies 32 - 13 = 19 pixels from the left edge, so the
    // rectangle runs from 81 to 113.
    EXPECT_EQ(s->GetBounds(TDrawParams(), 0), TRect(100 - 19, 40, 100 + 13, 104)) << "mirrored about it";
    s->SetCurrentFrame(-1);
    EXPECT_EQ(s->GetBounds(TDrawParams(), 0).Width(), 0);
}

TEST_F(AnimatedSpriteTest, HeadlessAlphaHitTestsReadTheCurrentFramesPixels) {
    // An 8 x 2 sheet of two 4 x 2 frames: frame 0 opaque, frame 1 opaque
    // only in its right half.
    tmp.Write("assets/anims/sheet.png",
              EncodedPng(8, 2, [](int x, int) { return x < 4 || x >= 6 ? 0xFF336699u : 0x00336699u; }));
    tmp.Write("assets/anims/sheet.xml",
              "<sequence name=\"sheet\"><img name=\"sheet.png\"/><framelist>"
              "<frame x=\"0\" w=\"4\" h=\"2\" regx=\"0\" regy=\"0\"/>"
              "<frame x=\"4\" w=\"4\" h=\"2\" regx=\"0\" regy=\"0\"/></framelist></sequence>");
    Reindex();
    auto s = Sprite("sheet");
    ASSERT_TRUE(s->GetAnimatedTexture());
    // Hung from its registration point at (100, 100): it covers (100, 100)-(104, 102).
    s->params = TDrawParams(TVec2(100, 100));
    s->SetCurrentFrame(0);
    // The two points are opposite corners of the frame, its pixels (0, 0) and (3, 1). For frame 1
    // they fall on sheet columns 4, which is transparent, and 7, which is opaque.
    EXPECT_TRUE(s->HitTest(100, 100, TDrawParams(), 128, 0));
    EXPECT_TRUE(s->HitTest(103, 101, TDrawParams(), 128, 0));
    s->SetCurrentFrame(1);
    EXPECT_FALSE(s->HitTest(100, 100, TDrawParams(), 128, 0));
    EXPECT_TRUE(s->HitTest(103, 101, TDrawParams(), 128, 0));
    // One pixel left of the sprite. Without a limit to the frame it would land on sheet column 3,
    // an opaque pixel of frame 0.
    EXPECT_FALSE(s->HitTest(99, 100, TDrawParams(), 128, 0));
}

TEST_F(AnimatedSpriteTest, RandomStaysInItsRange) {
    auto s = Sprite("");
    std::set<unsigned> seen;
    // With five possible values, 500 draws miss one of them with a negligible chance, so the count
    // below is stable. The upper bound itself is never drawn.
    for (int i = 0; i < 500; ++i) {
        const unsigned r = s->Random(5, 10);
        ASSERT_GE(r, 5u);
        ASSERT_LE(r, 9u);
        seen.insert(r);
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(s->Random(5, 5), 5u) << "no remainder by zero";
    // A reversed range gives its first number.
    EXPECT_EQ(s->Random(10, 5), 10u);
    // As unsigned, -3 is 0xFFFFFFFD, and the six values up to 3 run through the wrap: 0xFFFFFFFD
    // to 0xFFFFFFFF, then 0 to 2.
    const unsigned wrapped = s->Random(static_cast<unsigned>(-3), 3);
    EXPECT_TRUE(wrapped >= 0xFFFFFFFDu || wrapped <= 2u) << "signed ranges still wrap as before";

    Anim("rnd", 1, "function Roll() n = random(5, 10); m = random(7, 7); w = random(-3, 3) end");
    auto r = Sprite("rnd");
    r->Play("Roll");
    EXPECT_TRUE(Log().find("error") == std::string::npos) << Log();
}

TEST_F(AnimatedSpriteTest, DieInsideTheCoroutineIsClean) {
    Anim("die", 2,
         "function DoAnim() frames{1}; die(); SetCurrentFrame(1); pause(10); SetCurrentFrame(0) end "
         "function Twice() die(); die(); SetCurrentFrame(1); pause(5); SetCurrentFrame(0) end "
         "function Leave() pause(5); RemoveSprite(); SetCurrentFrame(1); pause(5) end");
    auto s = Sprite("die");
    s->Play("DoAnim");
    EXPECT_EQ(s->GetCurrentFrame(), 0);
    // The wait of frames{1} is over, so die() runs in this pass. It does not stop the function,
    // which goes on to pause(10).
    At(16);
    EXPECT_EQ(s->GetCurrentFrame(), 1) << "the code after die() runs on to its next wait";
    EXPECT_TRUE(s->IsDead(0));
    EXPECT_FALSE(s->IsPlaying(0));
    // pause(10) would be over by now, and a resumed coroutine would have set frame 0.
    At(100);
    EXPECT_EQ(s->GetCurrentFrame(), 1) << "a dead sprite's coroutine is never resumed";

    s->Play("Twice");
    EXPECT_EQ(s->GetCurrentFrame(), 1);
    EXPECT_TRUE(s->IsDead(0));
    s->Play("DoAnim");
    EXPECT_FALSE(s->IsDead(0)) << "the next play makes a new script";
    At(116);
    EXPECT_EQ(s->GetCurrentFrame(), 1);

    // A sprite whose parent holds the last reference removes itself from
    // inside its own animation.
    auto parent = Sprite("");
    std::weak_ptr<TAnimatedSprite> weak = s;
    parent->AddChild(s);
    s->Play("Leave");
    // From here only the parent's child list keeps the sprite alive.
    s.reset();
    // RemoveSprite drops that last reference while the coroutine is still running. The
    // SetCurrentFrame after it must be caught and logged, not reach the freed sprite.
    At(200);
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(parent->GetChildren().empty());
    EXPECT_NE(Log().find("called after its object was destroyed"), std::string::npos)
        << "later calls reach no object: " << Log();
    // One more pass with the sprite gone; it only has to run through.
    At(300);
}

TEST_F(AnimatedSpriteTest, ScriptErrorsAndOddCalls) {
    Anim("odd", 2,
         "WaitLuaNextFrame(10) "  // top level: no coroutine yet
         "function Broken() SetCurrentFrame(1) error('boom') end "
         "function Guarded() ok = pcall(WaitLuaNextFrame, 10); SetCurrentFrame(1) end "
         "function Layer() SetLayer(5) end "
         "function Swap() run{'anims/walk', anim = 'Walked'} end "
         "function Walked() SetCurrentFrame(3) end");
    auto s = Sprite("odd");
    // A function the script does not define is an error at the first resume: logged, and nothing
    // is left playing.
    s->Play("Missing");
    EXPECT_NE(Log().find("TAnimatedSprite::Play: lua_resume error: "), std::string::npos) << Log();
    EXPECT_FALSE(s->IsPlaying(0));
    s->Play("Broken");
    // What the script did before its error stays in effect.
    EXPECT_EQ(s->GetCurrentFrame(), 1);
    EXPECT_NE(Log().find("boom"), std::string::npos);
    // Reset, so that frame 1 below can only come from Guarded, which gets there within the Play
    // call.
    s->SetCurrentFrame(0);
    s->Play("Guarded");
    EXPECT_EQ(s->GetCurrentFrame(), 1) << "a wait inside a protected call returns instead of yielding";

    auto parent = Sprite("");
    auto other = Sprite("");
    parent->AddChild(s);
    parent->AddChild(other);
    // The sprite was added before its sibling, so it moves to the back of the list only through
    // its higher layer.
    s->Play("Layer");
    EXPECT_EQ(parent->GetChildren().back(), s) << "SetLayer re-sorts the parent";

    // The script replaces its own animation while it runs, then starts Walked, which the old
    // animation's script defined.
    s->Play("Swap");
    EXPECT_EQ(s->GetAnimatedTexture()->GetBaseName(), TString("anims/walk"));
    EXPECT_EQ(s->GetCurrentFrame(), 3);
    // A failed load does not keep the old animation: texture and script are both gone afterwards.
    EXPECT_FALSE(s->Load("anims/none", "", ""));
    EXPECT_FALSE(s->GetAnimatedTexture());
    EXPECT_EQ(s->GetScript(), TString());

    Anim("syntax", 1, "function DoAnim( frames{1} end");
    auto bad = Sprite("syntax");
    // The missing bracket stops the whole script from compiling, so there is no DoAnim to start.
    bad->Play("DoAnim");
    EXPECT_NE(Log().find("DoLuaString"), std::string::npos);
    EXPECT_FALSE(bad->IsPlaying(0));

    auto bare = Sprite("");
    bare->Play("DoAnim");
    EXPECT_TRUE(bare->IsDead(0)) << "without an animated texture nothing starts";
}

TEST_F(AnimatedSpriteTest, ClocksAndReplays) {
    Anim("slow", 3, "function DoAnim() delay(100); frames{1,2,3} end");
    auto s = Sprite("slow");
    s->Play("DoAnim");
    TClock other;
    other.SetTime(5000);
    // Moving to another clock in the middle of a wait carries the 100 ms over: the wait now ends
    // at 5100 on the new clock.
    s->SetClock(&other);
    At(1000);
    EXPECT_EQ(s->GetCurrentFrame(), 0) << "the old clock no longer counts";
    other.SetTime(5100);
    // Runs the list directly, since At() would move the fixture's clock, which this sprite no
    // longer uses.
    platform->GetTaskList().Run(0);
    EXPECT_EQ(s->GetCurrentFrame(), 1);
    // Only one animation runs: a new play replaces the old coroutine.
    s->Play("DoAnim");
    EXPECT_EQ(s->GetCurrentFrame(), 0);
    other.SetTime(5200);
    platform->GetTaskList().Run(0);
    // The replaced coroutine would have shown frame 2 at 5200; the new one, started at 5100, shows
    // its second frame.
    EXPECT_EQ(s->GetCurrentFrame(), 1);
    s->StopAnimation();
    EXPECT_FALSE(s->IsPlaying(0));
    other.SetTime(6000);
    // The stopped animation had its next frame due at 5300; the shown frame stays.
    platform->GetTaskList().Run(0);
    EXPECT_EQ(s->GetCurrentFrame(), 1);
}

TEST_F(AnimatedSpriteTest, LibraryTextIsTheDocumentedOne) {
    // Frame numbers count from 1, and frames sets the globals it names.
    Anim("glob", 3, "function DoAnim() frames{3, 1} end");
    auto s = Sprite("glob");
    s->Play("DoAnim");
    // The list's first entry, 3, is index 2 in C++.
    EXPECT_EQ(s->GetCurrentFrame(), 2);
    EXPECT_NE(std::string(TAnimatedSprite::LibraryText()).find("function frames(list)"), std::string::npos);
}

}  // namespace
