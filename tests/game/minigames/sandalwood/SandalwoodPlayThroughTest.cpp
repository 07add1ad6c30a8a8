// The demo garden played headless: started by name from the activity
// lists, and played to its statistics on a fixed seed in 8 ms frames with
// the mouse following the commanded products.

#include <cstring>

#include "game/core/activities/ActivityManager.h"
#include "game/core/activities/ScoreCounter.h"
#include "gui/TWindow.h"
#include "script/TLuaBinding.h"
#include "support/GameTestSupport.h"
#include "tests/game/minigames/sandalwood/SandalwoodTestSupport.h"

using namespace sandalwoodtest;

namespace {

// Plays the demo garden from its real scripts without a window and condenses the round into a few
// numbers. The fixture supplies the demo files and the script constructors; Play then builds a
// garden on a fixed seed, pushes it as an activity and steps it frame by frame, steering the mouse
// by Wanted. All chance comes from that seed and all time from the test's timer, so two rounds
// must agree exactly. Two further tests start the garden by name through the activity manager and
// check its asset list against the files on disk.
struct Outcome {
    float score = 0;
    int32_t correct = 0;
    int32_t mistakes = 0;
    int frames = 0;
    // Frames with a visible catch, not products: a frame in which both the icons and the completed
    // rows change adds one.
    int catches = 0;
    // The whole record as the garden stored it, kept so that two rounds can be compared byte by
    // byte.
    GameUserData saved;
};

}  // namespace

class SandalwoodPlayThroughTest : public SandalwoodTest {
protected:
    SandalwoodPlayThroughTest() {
        // The garden reads these through the test's file layer while it is being set up, so they
        // are put there before any test body runs.
        for (const char* file : {"scripts/activities/activities.lua", "scripts/activities/activityinitialization.lua",
                                 "level/sandalwood/sandalwood.lua", Sandalwood::kAnimationsFile,
                                 Mentor::kParticles})
            PutDemoFile(file);
        // The script constructors, as start-up exports them.
        TLuaBindings::Function(G, "GardenerVeza", &GardenerVeza::Create);
        // The level script calls both constructors by name. Without these exports the garden would
        // come up with neither gardener nor mentor, and Play would give up early.
        TLuaBindings::Function(G, "Mentor", &Mentor::Create);
    }

    // The lowest product still above the basket that the open row asks for.
    static const TreeProduct* Wanted(const Sandalwood& game) {
        const Mentor* mentor = game.GetMentor();
        const TreeProduct* best = nullptr;
        for (const TreeProduct* p : game.GetProducts()) {
            // A product below this height is past catching, and following it would keep her from
            // the next one.
            if (p->GetPosition().y > 610) continue;
            bool asked = false;
            for (const auto& command : mentor->GetRow()) {
                bool done = false;
                // Ticks are compared by address, not by kind and variant. With two equal commands
                // and one ticked, the other still asks for its product.
                for (const MentorCommand* d : mentor->GetDone()) done = done || d == command.get();
                asked = asked || (!done && command->kind == p->GetKind() && command->variant == p->GetVariant());
            }
            // y grows downwards, so the largest y is the product that runs out of time first.
            if (asked && (!best || p->GetPosition().y > best->GetPosition().y)) best = p;
        }
        return best;
    }

    Outcome Play() {
        Outcome out;
        Gui(vfstest::ReadFile(std::string(QVR_ASSETS_DIR) + "/scripts/activities/activityinitialization.lua"));
        // The scope lives for one call only, so each round gets a manager of its own and leaves
        // nothing pushed for the next.
        gametest::GameScope scope;
        auto* garden = new TestGarden(2024);
        // A stock other than 0 shows that the reward is added to what was there. The index of 1
        // below selects which best score the round may replace.
        garden->record.incenseStock = 3;
        garden->minigameIndex = 1;
        garden->SetScript("level/sandalwood/sandalwood", 0);
        garden->ReadLevelTable(LuaTable("sandalwood").get(), LuaTable("sandalwood.sub1").get(), 0);
        // Set after the level table is read, so that the round lasts these 20 seconds. At 8 ms a
        // frame that is 2500 frames of play.
        garden->SetDuration(20);
        scope->GetActivityManager().PushActivity(garden);
        // Read only after the push, because it is the level script run by it that creates the
        // gardener and the mentor.
        GardenerVeza* gardener = garden->GetGardener();
        EXPECT_NE(gardener, nullptr);
        EXPECT_NE(garden->GetMentor(), nullptr);
        // A function that returns a value cannot use gtest's ASSERT macros, so the pointers are
        // checked by hand before they are used.
        if (!gardener || !garden->GetMentor()) return out;
        EXPECT_EQ(garden->GetRewardPerCombo(), 5u) << "the level script's SetRewardPerCombo";
        EXPECT_EQ(garden->GetMentor()->GetCommandSizeMax(), 4);

        int target = 400;
        // The limit of 4000 frames lies well above the 2505 expected and keeps a garden that never
        // ends from hanging the test.
        for (bool ended = false; !ended && out.frames < 4000; ++out.frames) {
            timer.Advance(8);
            // With nothing to catch, the last target stands and she waits where she is. The first
            // one, 400, is her starting place.
            if (const TreeProduct* p = Wanted(*garden)) target = static_cast<int>(p->GetPosition().x);
            // The mouse moves before Update, so she already steps towards the new target in this
            // frame.
            garden->OnMouseMove(TPoint{target, 300});
            // Both values are taken before Update because the catch happens inside it. The row
            // counter is needed too, for a catch can show there as well as in the icons.
            const size_t before = garden->GetBasket()->GetIcons().size();
            const int32_t correct = garden->GetCorrectCatches();
            garden->Update();
            out.catches += garden->GetBasket()->GetIcons().size() != before ||
                           garden->GetCorrectCatches() != correct;
            if (garden->GetSecondsLeft() <= 0 && !garden->IsTimeOutSeen()) {
                // Her last step of the play comes with the first end check.
                garden->OnMouseMove(TPoint{1000, 300});
                // The mouse has just been sent far to the right, so the first check's single step
                // must show as a larger x. That check only notes the end of time; the window
                // follows in a later one.
                const float x = gardener->GetPosition().x;
                EXPECT_FALSE(garden->CheckEnd());
                EXPECT_TRUE(garden->IsTimeOutSeen());
                EXPECT_FALSE(garden->IsTimeUpShown());
                EXPECT_GT(gardener->GetPosition().x, x);
                // Skips the ordinary check, so that no frame checks twice. The loop header still
                // counts the frame.
                continue;
            }
            ended = garden->CheckEnd();
        }
        out.score = garden->GetScoreCounter().GetScore();
        out.correct = garden->GetCorrectCatches();
        out.mistakes = garden->GetMistakes();
        // The exact list in order: a window opened twice or too early fails as surely as one left
        // out.
        EXPECT_EQ(Opened(), (std::vector<std::string>{"DoModal scripts/windows/wndstoryactivity.lua",
                                                      "DoModal scripts/windows/wndmessage.lua",
                                                      "DoModal scripts/windows/wndtimeup.lua",
                                                      "DoModal scripts/windows/wndsandalwoodstats.lua"}));
        EXPECT_EQ(garden->savedRecords.size(), 1u);
        // EXPECT does not stop the function, so the guard keeps back() off an empty list.
        if (!garden->savedRecords.empty()) out.saved = garden->savedRecords.back();
        return out;
    }

    // Takes any Lua expression, such as "sandalwood.sub1". The value goes through a global because
    // running a chunk leaves nothing on the stack; rawget then puts it on top, where the TLuaTable
    // picks it up.
    std::unique_ptr<TLuaTable> LuaTable(const std::string& text) {
        Gui("gTmp = " + text);
        lua_pushliteral(G, "gTmp");
        lua_rawget(G, LUA_GLOBALSINDEX);
        return std::make_unique<TLuaTable>(G);
    }
};

TEST_F(SandalwoodPlayThroughTest, TheDemoGardenIsPlayedToTheEndTheSameWayTwice) {
    const Outcome a = Play();
    // The how-to page's frame, the start message's, 20 seconds, the end
    // checks' frames.
    EXPECT_EQ(a.frames, 2505);
    // Four catches fill two rows. At 5 points each that makes the score of 10, and with the 3 in
    // stock an incense of 13.
    EXPECT_EQ(a.catches, 4);
    EXPECT_EQ(a.correct, 2) << "rows complete";
    EXPECT_EQ(a.mistakes, 0);
    EXPECT_EQ(a.score, 10.0f) << "5 a row";
    EXPECT_EQ(a.saved.incenseStock, 13);
    EXPECT_EQ(a.saved.minigameBestScore[1], 10.0f);

    // The second round runs on the same Lua state and a timer that has moved on. Equal results
    // therefore also show that nothing from the first round, nor the absolute time, leaks into
    // play.
    const Outcome b = Play();
    EXPECT_EQ(b.frames, a.frames);
    EXPECT_EQ(b.catches, a.catches);
    EXPECT_EQ(b.score, a.score);
    EXPECT_EQ(b.correct, a.correct);
    EXPECT_EQ(b.mistakes, a.mistakes);
    EXPECT_EQ(std::memcmp(b.saved.Data(), a.saved.Data(), GameUserData::kSize), 0);
}

TEST_F(SandalwoodPlayThroughTest, TheActivityManagerStartsTheDemoGardenByName) {
    gametest::GameScope scope;
    QVR::Core::ActivityManager& manager = scope->GetActivityManager();
    // Among the three minigames with a best-score place in the record.
    EXPECT_LT(manager.GetMinigameIndex("Sandalwood"), GameUserData::kMinigameCount);
    const unsigned durations[3] = {75, 75, 75};
    for (int sublevel = 0; sublevel < 3; ++sublevel) {
        manager.StartActivity("Sandalwood", sublevel, nullptr);
        auto* garden = QVR::Core::GameCast<Sandalwood>(manager.GetCurrentActivity());
        // Has to stop the test, since the lines below read through the pointer.
        ASSERT_NE(garden, nullptr) << sublevel;
        EXPECT_EQ(Sandalwood::Current(), garden);
        EXPECT_NE(garden->GetGardener(), nullptr);
        EXPECT_NE(garden->GetBasket(), nullptr);
        ASSERT_NE(garden->GetMentor(), nullptr);
        // The gardener and mentor exist only if the level script ran for this sublevel; the row
        // shows that the mentor also got its size from it.
        EXPECT_GE(garden->GetMentor()->GetRow().size(), 2u);
        EXPECT_EQ(garden->GetCreationIntervalMax(), 700);
        EXPECT_EQ(garden->GetDurationSeconds(), durations[sublevel]);
        // Popped each time, so the next sublevel starts as a new garden.
        manager.PopActivity();
    }
    // Mended settings are logged with this prefix, so its absence means that the shipped script
    // needs no mending.
    EXPECT_EQ(LogText().find("Sandalwood:"), std::string::npos) << LogText();
}

TEST_F(SandalwoodPlayThroughTest, TheAssetListNamesFilesThatExist) {
    Gui("gAssets = {} "
        "function LoadAssetsFromScript(t) "
        "  for k, v in t do for i = 1, table.getn(v) do "
        "    local name = v[i] "
        "    if type(name) == 'table' then name = name[1] end "
        "    table.insert(gAssets, name) "
        "  end end "
        "end");
    Gui(vfstest::ReadFile(std::string(QVR_ASSETS_DIR) + "/level/sandalwood/sandalwood_asset.lua"));
    const std::string list = GuiList("gAssets");
    ASSERT_FALSE(list.empty());
    size_t start = 0;
    int names = 0;
    // Cuts the list at its commas. After the last name, end is the size of the list, so start goes
    // one past it and the loop stops.
    while (start < list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        const std::string name = list.substr(start, end - start);
        const std::string base = std::string(QVR_ASSETS_DIR) + "/" + name;
        // The names may lack their extension, so each is tried as written and with the three
        // endings. An empty file counts as missing.
        const bool exists = !vfstest::ReadFile(base).empty() || !vfstest::ReadFile(base + ".png").empty() ||
                            !vfstest::ReadFile(base + ".xml").empty() || !vfstest::ReadFile(base + ".jpg").empty();
        EXPECT_TRUE(exists) << name;
        ++names;
        start = end + 1;
    }
    // 30 names in all. Adding or dropping an asset means changing the matching term here.
    EXPECT_EQ(names, 2 + 3 + 4 + 6 + 12 + 1 + 2) << "its two pieces of music first, its garden, then its HUD";
}
