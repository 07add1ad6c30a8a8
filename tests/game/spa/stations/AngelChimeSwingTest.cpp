// The angel caller's shipped chime animations, run by the platform's task
// list on a hand-set clock: one "DoAnim" swings the chimes through their
// frames and then ends its script, so that the caller, which swings them
// again whenever the animation is over (dead) while its chime lasts, keeps
// them swinging for the whole chime and not for its first swing alone.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/TPlatformData.h"
#include "base/TClock.h"
#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TAnimatedTexture.h"
#include "support/VfsFixture.h"

namespace {

uint32_t gChimeNow = 1000;
uint32_t ChimeTicks() { return gChimeNow; }
void ChimeSleep(unsigned ms) { gChimeNow += ms; }

class AngelChimeSwingTest : public ::testing::Test {
protected:
    void SetUp() override {
        TPlatform::ClearConfig();
        TPlatformData::SetClockForTest(ChimeTicks, ChimeSleep);
        data = new TPlatformData("--multiple", true);
        platform = new TPlatform(data);
        for (const char* level : {"0", "1", "2", "3"})
            for (const std::string suffix : {".xml", "_anim.png"}) {
                const std::string name = std::string(kFolder) + level + suffix;
                const std::string bytes = vfstest::ReadFile(std::string(QVR_ASSETS_DIR) + "/" + name);
                ASSERT_FALSE(bytes.empty()) << name << " is missing: run tools/stationart";
                tmp.Write("assets/" + name, bytes);
            }
        ShutdownFileSystem();
        InitFileSystem(vfstest::FolderSetup(tmp));
        clock.SetTime(0);
    }
    void TearDown() override {
        delete platform;
        TPlatformData::SetClockForTest(nullptr, nullptr);
        TPlatform::ClearConfig();
    }
    // Moves the clock to t and runs one pass of the platform's tasks.
    void At(int t) {
        clock.SetTime(t);
        platform->GetTaskList().Run(0);
    }

    static constexpr const char* kFolder = "common/stations/angelcaller/";
    vfstest::TempFolder tmp;
    TPlatformData* data = nullptr;
    TPlatform* platform = nullptr;
    TClock clock;  // paused: moves only when set
};

TEST_F(AngelChimeSwingTest, EachSwingEndsItsScriptSoTheCallerCanSwingAgain) {
    for (const char* level : {"0", "1", "2", "3"}) {
        SCOPED_TRACE(std::string("picture ") + level);
        auto sprite = TAnimatedSprite::Create(0);
        sprite->SetClock(&clock);
        sprite->SetTexture(TAnimatedTexture::Get((std::string(kFolder) + level).c_str()));
        ASSERT_TRUE(sprite->GetAnimatedTexture());
        int t = 0;
        At(t);
        for (int swing = 0; swing < 2; ++swing) {
            SCOPED_TRACE("swing " + std::to_string(swing + 1));
            sprite->Play("DoAnim");
            EXPECT_FALSE(sprite->IsDead(-1)) << "swinging";
            std::set<int> frames;
            for (int step = 0; step < 60 && !sprite->IsDead(-1); ++step) {
                At(t += 50);
                frames.insert(sprite->GetCurrentFrame());
            }
            EXPECT_TRUE(sprite->IsDead(-1)) << "the swing never ends: the caller cannot swing it again";
            EXPECT_EQ(frames.size(), 4u) << "through every frame";
            EXPECT_EQ(sprite->GetCurrentFrame(), 0) << "at rest on the first frame";
        }
    }
}

}  // namespace
