// The demo set's pictures, sounds, particle bursts and hint texts of the
// level's HUD and floor props.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "fs/TStringTable.h"
#include "game/spa/reminders/ReminderEvents.h"
#include "graphics/TLuaParticleSystem.h"
#include "support/ScriptTestSupport.h"

namespace {

// Checks the demo assets on disk: a fixed list of pictures, sounds and scripts has to exist and
// stay small, the hint texts have to cover the reminder table, and two particle scripts have to
// behave as single bursts. The first test looks straight into the asset directory through Asset.
// The DemoFilesTest cases instead copy a file into the test's own files with Demo and then load it
// by the same relative name.
std::string Asset(const std::string& name) { return std::string(QVR_ASSETS_DIR) + "/" + name; }

TEST(HudAssetsTest, EveryNamedPictureAndSoundIsThere) {
    const char* files[] = {
        "common/gui/target_score.png", "common/gui/target_mark.png", "common/gui/expert_score.png",
        "common/gui/expert_mark.png", "common/gui/greenpoints_bar.png", "common/gui/green_mark.png",
        "common/gui/expert_greenpoints_bar.png", "common/gui/expert_green_mark.png",
        "common/gui/plus_greenpoints_bar.png", "common/gui/plus_green_mark.png", "common/gui/greenpoints_target.png",
        "common/gui/stars_particles.lua", "common/gui/hojas_particles.lua", "common/gui/reminder_panel.png",
        "common/gui/lesson_close.png",
        "common/stations/treatments/mud.png", "common/stations/treatments/citric.png",
        "common/stations/treatments/seaweed.png", "common/stations/treatments/chocolate.png",
        "common/stations/treatments/butter.png", "common/stations/treatments/aloe.png",
        "common/stations/treatments/shadow.png", "common/stations/treatments/test/missing.png",
        "common/stations/treatmentbin/bin.xml", "common/stations/treatmentbin/bin.png",
        "common/stations/overlays/veza_queue.png", "common/stations/overlays/janitor_queue.png",
        "common/stations/overlays/quantity.png", "common/stations/foodtable/tea_0.png",
        "common/stations/foodtable/tea_1.png", "common/stations/foodtable/shadow_cup.png",
        "audio/sfx/core/core_target.ogg", "audio/sfx/core/core_expert.ogg",
        "audio/sfx/core/expert_green_points.ogg", "audio/sfx/core/core_pour_tea.ogg",
        "scripts/windows/wndreminder.lua",
    };
    for (const char* file : files) {
        EXPECT_TRUE(std::filesystem::exists(Asset(file))) << file;
        // The bound is exclusive: 65535 bytes pass, 65536 fail. This overload of file_size throws
        // for a missing file, so a missing name also ends the loop.
        EXPECT_LT(std::filesystem::file_size(Asset(file)), 64u * 1024) << file << ": keep demo assets small";
    }
}

class DemoFilesTest : public ScriptTest {
protected:
    // A missing file and an empty one end alike, with no text in the stream. The ASSERT leaves
    // only Demo, not the calling test, so callers still check their own Load.
    void Demo(const std::string& name) {
        std::ifstream in(Asset(name));
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_FALSE(text.str().empty()) << name;
        PutFile(name, text.str());
    }
};

// Every hint of the reminders' table, the spa's and the mixer's, has its
// text, and no event has two rows (the manager would keep one of them).
TEST_F(DemoFilesTest, HintTextsExist) {
    Demo("strings.xml");
    TStringTable strings;
    ASSERT_TRUE(strings.Load("strings.xml"));
    std::set<QVR::Tovereld2::ReminderEvent> events;
    for (const QVR::Tovereld2::ReminderRow& row : QVR::Tovereld2::kReminderRows) {
        EXPECT_EQ(strings.Labels().count(row.label), 1u) << row.label;
        // insert gives false in second when the event is already in the set, so the label printed
        // is that of the later row.
        EXPECT_TRUE(events.insert(row.event).second) << row.label;
    }
}

TEST_F(DemoFilesTest, MarkBurstsPuffOnceEachTimeTheyAreActivated) {
    for (const char* name : {"common/gui/stars_particles.lua", "common/gui/hojas_particles.lua"}) {
        Demo(name);
        TLuaParticleSystem burst;
        burst.Reset();
        ASSERT_TRUE(burst.Load(name)) << name << "\n" << log.Text();
        burst.Update(16);
        EXPECT_EQ(burst.GetParticleCount(), 0u) << name << ": nothing before the game activates it";
        // The script's global gActive is what the emission waits for. The system updated above is
        // kept, so activation also has to work after an idle frame.
        ASSERT_EQ(burst.GetScript()->DoLuaString("gActive = true"), 0);
        burst.Update(16);
        // The number of particles is left to the script; it only has to be above zero and complete
        // within this one 16 ms step.
        const unsigned puff = burst.GetParticleCount();
        EXPECT_GT(puff, 0u) << name;
        burst.Update(16);
        EXPECT_EQ(burst.GetParticleCount(), puff) << name << ": one puff";
        // One step of 5000 ms: particles that live longer than that would still be counted below.
        burst.Update(5000);
        EXPECT_EQ(burst.GetParticleCount(), 0u) << name << ": all gone";
    }
}

}  // namespace
