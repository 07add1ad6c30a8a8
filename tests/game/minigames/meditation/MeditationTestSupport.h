/*
 * Lets a meditation game run without a player profile or real assets: TestGame overrides the calls
 * the game makes to its surroundings and answers them from plain fields, which a test sets
 * beforehand or reads afterwards. MeditationTest puts generated pictures and animation scripts
 * into the test's files and starts the clock from a fixed time. Frame then moves the timer on and
 * updates the game, so a run depends on the seed and the steps alone. The thought clock, the
 * border spawner and the thought states outlive a single game, which is why they are reset before
 * and after each test.
 */
#pragma once
// The meditation game in tests: thought and heroine animations held in
// memory, a seeded generator, a record of its own, the sounds it played and
// the singletons and shared clock put back between tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/MersenneTwister.h"
#include "game/core/profiles/GameUserData.h"
#include "game/minigames/meditation/BorderSpawner.h"
#include "game/minigames/meditation/MeditationMiniGame.h"
#include "game/minigames/meditation/ThoughtStates.h"
#include "game/minigames/meditation/VezaThought.h"
#include "graphics/TAnimatedTexture.h"
#include "script/TScript.h"
#include "support/EncodedPng.h"
#include "tests/game/core/activities/ActivityTestSupport.h"

namespace meditationtest {

using QVR::Tovereld2::GameUserData;

constexpr const char* kThought = "test/thought";
constexpr const char* kVeza = "test/veza";

// w x h frames, one per name; each function shows its frame and waits.
inline std::string AnimationXml(const std::string& image, int w, int h, const std::vector<std::string>& names) {
    // The frames share one rectangle at 0, 0, so a single w x h picture serves any number of
    // names. The registration point is the integer half: 60 x 90 gives 30, 45.
    std::string xml = "<sequence name=\"test\"><img name=\"" + image + "\"/><framelist>";
    for (size_t i = 0; i < names.size(); ++i)
        xml += "<frame x=\"0\" y=\"0\" w=\"" + std::to_string(w) + "\" h=\"" + std::to_string(h) + "\" regx=\"" +
               std::to_string(w / 2) + "\" regy=\"" + std::to_string(h / 2) + "\"/>";
    xml += "</framelist><script>\n";
    // The script counts frames from 1 while the loop counts from 0: with {"Idle", "Die"}, Idle
    // shows frame 1 and Die frame 2.
    for (size_t i = 0; i < names.size(); ++i)
        xml += "function " + names[i] + "() frames{" + std::to_string(i + 1) + "}; pause(100000) end\n";
    return xml + "</script></sequence>";
}

class TestGame : public QVR::SpaMeditation::MeditationMiniGame {
public:
    explicit TestGame(uint32_t seed = 7) { random.Seed(seed); }

    MersenneTwister& GetRandom() override { return random; }
    GameUserData* GetUserData() override { return &record; }
    int GetMinigameIndex() const override { return minigameIndex; }
    // Keeps a copy of each saved record in order and reports success, so a test can tell how often
    // the game saved and what.
    bool SaveUserData(const GameUserData& saved) override {
        savedRecords.push_back(saved);
        return true;
    }
    int GetRecordedSublevel() const override { return sublevel; }
    void PlaySound(const TString& name) override { sounds.push_back(name.CStr()); }
    std::shared_ptr<TAnimatedTexture> FindAnimation(const TString& name) const override {
        return TAnimatedTexture::Get(name);
    }
    // Shows the label's key instead of a translation: "you_won" becomes "<you_won>".
    TString LabelText(const char* label) const override { return TString::Format("<%s>", label); }

    int Count(const std::string& sound) const {
        int n = 0;
        for (const std::string& s : sounds) n += s == sound;
        return n;
    }

    MersenneTwister random;
    GameUserData record;
    int minigameIndex = 1;
    int sublevel = 0;
    std::vector<GameUserData> savedRecords;
    std::vector<std::string> sounds;
};

class MeditationTest : public activitytest::ActivityTest {
protected:
    MeditationTest() {
        timer.Set(10000);
        screen->GetClock().Start();
        PutFile("test/thought.png", EncodedPng(40, 40, 0xFF80A0C0u));
        PutFile("test/thought.xml", AnimationXml("thought.png", 40, 40, {"Idle", "Die"}));
        PutFile("test/veza.png", EncodedPng(60, 90, 0xFFC08080u));
        PutFile("test/veza.xml", AnimationXml("veza.png", 60, 90, {"F0", "F1", "F2"}));
        ResetSingletons();
    }
    ~MeditationTest() override { ResetSingletons(); }

    // Static and callable in mid-test: a test that plays two rounds calls it before each, so that
    // the second starts from the same state as the first.
    static void ResetSingletons() {
        QVR::SpaMeditation::ResetSharedThoughtClock();
        QVR::SpaMeditation::BorderSpawner::ResetInstance();
        QVR::SpaMeditation::ResetThoughtStates();
    }

    // The time has to move before the update, or the game would see no time pass in this frame.
    void Frame(QVR::SpaMeditation::MeditationMiniGame& game, unsigned ms = 8) {
        timer.Advance(ms);
        game.Update();
    }
    // The text must be a Lua expression, such as a table constructor, since it is run as an
    // assignment to the global gTmp. The value is then pushed on the stack for TLuaTable to take
    // from there; the next call overwrites the global.
    std::unique_ptr<TLuaTable> LuaTable(const std::string& text) {
        Gui("gTmp = " + text);
        lua_pushliteral(G, "gTmp");
        lua_rawget(G, LUA_GLOBALSINDEX);
        return std::make_unique<TLuaTable>(G);
    }
    uint32_t Now() { return static_cast<uint32_t>(screen->GetClock().GetTime()); }
};

}  // namespace meditationtest
