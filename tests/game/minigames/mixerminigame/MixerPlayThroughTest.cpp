// The demo mixer played headless on a fixed seed in 8 ms frames, with the
// mouse dragging each spoon through a jar onto a slot that wants the mix:
// wheels complete, bottles fill and stack; the tutorial round ends 4.5 s
// after its first right slot; a normal round runs to time-up and saves its
// reward. A rerun gives the same game.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/TClock.h"
#include "game/core/activities/ActivityManager.h"
#include "game/core/activities/ScoreCounter.h"
#include "game/core/activities/TutorialGuide.h"
#include "game/core/entities/DraggableEntity.h"
#include "game/core/object/BaseGame.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/core/scripting/ScriptHelpers.h"
#include "game/core/tweening/AnimatedTSprite.h"
#include "game/minigames/mixerminigame/Band.h"
#include "game/minigames/mixerminigame/Bottle.h"
#include "game/minigames/mixerminigame/Ingredient.h"
#include "game/minigames/mixerminigame/IngredientDispenser.h"
#include "game/minigames/mixerminigame/Mixer.h"
#include "game/minigames/mixerminigame/MixingTool.h"
#include "game/minigames/mixerminigame/MixingWheel.h"
#include "game/minigames/mixerminigame/Slot.h"
#include "game/minigames/mixerminigame/WheelContainer.h"
#include "game/spa/props/ParticleColor.h"
#include "game/spa/tutorial/TutorialManager.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TSprite.h"
#include "gui/TWindow.h"
#include "script/TScript.h"
#include "support/GameTestSupport.h"
#include "support/LogCapture.h"
#include "support/RecordingTexture.h"
#include "support/VfsFixture.h"
#include "tests/game/core/activities/ActivityTestSupport.h"

using namespace QVR::MixerMinigame;
using QVR::Tovereld2::GameUserData;

namespace {

// The demo pictures at their real sizes (read from the PNG headers).
class TestMixer : public Mixer {
public:
    std::shared_ptr<TTexture> GetMixerTexture(const TString& name) const override {
        auto& texture = textures[name.CStr()];
        if (!texture) {
            const std::string png = vfstest::AssetText(std::string(name.CStr()) + ".png");
            if (png.size() < 24) return nullptr;
            auto be = [&](size_t at) {
                return (static_cast<unsigned>(static_cast<uint8_t>(png[at])) << 24) |
                       (static_cast<unsigned>(static_cast<uint8_t>(png[at + 1])) << 16) |
                       (static_cast<unsigned>(static_cast<uint8_t>(png[at + 2])) << 8) |
                       static_cast<unsigned>(static_cast<uint8_t>(png[at + 3]));
            };
            texture = RecordingTexture::Make(&draws, name.CStr(), be(16), be(20));
        }
        return texture;
    }
    std::shared_ptr<TTexture> GetMixerGlow(const std::shared_ptr<TTexture>&, uint8_t, const TVec4&, float,
                                           uint8_t) override {
        return nullptr;
    }
    void TutorialEvent(int event, QVR::Core::Entity* parameter) override {
        events.push_back(event);
        Mixer::TutorialEvent(event, parameter);
    }

    mutable std::map<std::string, std::shared_ptr<TTexture>> textures;
    mutable std::vector<RecordedDraw> draws;
    std::vector<int> events;
};

class QuietTutorial : public QVR::Core::TutorialGuide {
public:
    static QVR::Core::TutorialGuide* Make(int, int) { return new QuietTutorial; }
    void OnEvent(int, QVR::Core::Entity*) override {}
    void UpdateAnimators() override {}
    void Draw() override {}
    void Finish(bool) override {}
};

struct Outcome {
    int frames = 0;
    int rightSlots = 0, wrongSlots = 0, bottlesStacked = 0, bottlesFilled = 0;
    int firstRightFrame = -1, tutorialEndFrame = -1;
    float score = -1, best = -2;
    uint32_t produced = 0, chocolate = 0, aloe = 0, butter = 0;
    std::vector<std::string> opened;
    std::vector<int> events;
    GameUserData saved;
};

TPoint At(float x, float y) { return TPoint{static_cast<int>(x), static_cast<int>(y)}; }

}  // namespace

class MixerPlayThroughTest : public activitytest::ActivityTest {
protected:
    MixerPlayThroughTest() {
        timer.Set(1000);
        for (const char* name : {"scripts/activities/activities.lua", "scripts/activities/activityinitialization.lua",
                                 "level/mixer/mixer.lua", "level/mixer/mixer3.lua"})
            PutFile(name, vfstest::AssetText(name));
        QVR::Core::ClockWidget::SetCreator(&activitytest::FakeClock::Create);
        previous = QVR::Core::TutorialGuide::SetCreator(&QuietTutorial::Make);
        BottleEmptyState::Instance()->ResetShared();
        BottleFilledState::Instance()->ResetShared();
        BottleFallingState::Instance()->ResetShared();
    }
    ~MixerPlayThroughTest() override {
        QVR::Core::TutorialGuide::SetCreator(previous);
        QVR::Core::UserProfiles::Destroy();
    }

    // The slot a spoon of this colour should go to, or null.
    static Slot* SlotFor(Mixer& mixer, const TString& colour) {
        for (MixingWheel* wheel : mixer.GetWheels().GetWheels())
            for (Slot* slot : wheel->GetSlots())
                if (!slot->IsFilled() && slot->GetWantedColour() == colour) return slot;
        return nullptr;
    }
    // The jar that turns the spoon's base colour into a wanted colour.
    static Jar* JarFor(Mixer& mixer, const TString& colour) {
        for (Jar* jar : mixer.GetMixingTool()->jars) {
            TString mixed;
            if (mixer.GetColours().Mix(colour, jar->GetColour(), &mixed) && SlotFor(mixer, mixed)) return jar;
        }
        return nullptr;
    }
    static TPoint ContentCentre(Ingredient* spoon) {
        const TVec3 p = spoon->GetPosition();
        return At(p.x - 20, p.y + 12);
    }

    // Sublevel sub (0-based) with the highest level reached, to its end (or,
    // for the tutorial round, to a little after the tutorial ends).
    Outcome Play(int sub, int highestLevel) {
        Outcome out;
        gametest::GameScope game;
        game->GetRandom().Seed(20261214u);
        auto& profiles = QVR::Core::UserProfiles::Instance();
        profiles.InsertUser("Mia");  // the second run finds her
        GameUserData& record = game->GetUserData();
        record.highestLevel = highestLevel;
        record.treatmentStock[0] = 45;
        QVR::Core::ActivityManager& manager = game->GetActivityManager();

        auto* mixer = new TestMixer;
        mixer->SetScript("level/mixer/mixer", sub);
        {
            std::unique_ptr<TLuaTable> table(manager.FindInitTable("mixer"));
            std::unique_ptr<TLuaTable> subTable(
                QVR::Core::GetSubTable(table.get(), ("sub" + std::to_string(sub + 1)).c_str()));
            mixer->ReadLevelTable(table.get(), subTable.get(), sub);
        }
        // The demo's rounds are short; a minute fills bottles.
        mixer->SetDuration(60);
        mixer->SetSecondsLeft(60);
        manager.PushActivity(mixer);
        EXPECT_NE(mixer->GetBand(), nullptr);
        EXPECT_NE(mixer->GetDispenser(), nullptr);
        if (!mixer->GetBand() || !mixer->GetDispenser()) return out;
        const bool tutorial = mixer->GetTutorial() != nullptr;

        // A drag begun in one frame ends at the next, at the target.
        Slot* slotTarget = nullptr;
        TPoint jarTarget{};
        bool dragging = false;
        int spoons = 0;
        for (out.frames = 1; out.frames < 12000; ++out.frames) {
            timer.Advance(8);
            Ingredient* spoon = mixer->GetDispenser()->GetCurrentIngredient();
            if (dragging) {
                dragging = false;
                if (slotTarget) {
                    const bool right = spoon && slotTarget->GetWantedColour() == spoon->GetColour();
                    mixer->OnMouseUp(At(slotTarget->GetWorldX(), slotTarget->GetWorldY()));
                    (right ? out.rightSlots : out.wrongSlots)++;
                    if (right && out.firstRightFrame < 0) out.firstRightFrame = out.frames;
                } else {
                    mixer->OnMouseUp(jarTarget);
                }
            } else if (spoon && spoon->IsInputEnabled() && spoon->GetSprite()->params.colour.w >= 1.0f &&
                       out.tutorialEndFrame < 0) {
                // Every seventh spoon goes unmixed onto a slot: always wrong.
                TVec4 rgba;
                const bool base = mixer->GetColours().GetBaseRgba(spoon->GetColour(), &rgba);
                slotTarget = nullptr;
                if (base && ++spoons % 7 != 0) {
                    Jar* jar = JarFor(*mixer, spoon->GetColour());
                    if (jar) jarTarget = At(jar->GetPosition().x, jar->GetPosition().y + 40);
                    else slotTarget = mixer->GetWheels().GetWheels()[0]->GetSlots()[0];
                } else if (base) {
                    slotTarget = mixer->GetWheels().GetWheels()[0]->GetSlots()[0];
                } else {
                    slotTarget = SlotFor(*mixer, spoon->GetColour());
                    if (!slotTarget) slotTarget = mixer->GetWheels().GetWheels()[0]->GetSlots()[0];
                }
                mixer->OnMouseDown(ContentCentre(spoon));
                const TPoint to = slotTarget ? At(slotTarget->GetWorldX(), slotTarget->GetWorldY()) : jarTarget;
                mixer->OnMouseMove(to);
                dragging = true;
            }
            mixer->Update();
            if (tutorial && out.firstRightFrame > 0 && out.tutorialEndFrame < 0 && !mixer->GetTutorial()) {
                out.tutorialEndFrame = out.frames;
                EXPECT_EQ(mixer->GetProduced(), 0u);
                EXPECT_EQ(mixer->GetBand()->GetBottles().size(), 1u);
                out.events = mixer->events;
            }
            if (tutorial && out.tutorialEndFrame > 0 && out.frames > out.tutorialEndFrame + 10) break;
            if (mixer->CheckEnd()) break;
        }
        for (Bottle* bottle : mixer->GetBand()->GetBottles()) {
            auto& states = bottle->GetStateMachine();
            out.bottlesStacked += states.IsInState(*BottleStackState::Instance());
            out.bottlesFilled += states.IsInState(*BottleStackState::Instance()) ||
                                 states.IsInState(*BottleFilledState::Instance()) ||
                                 states.IsInState(*BottleFallingState::Instance());
        }
        out.score = mixer->GetScoreCounter().GetScore();
        out.produced = mixer->GetProduced();
        out.chocolate = mixer->GetChocolateGiven();
        out.aloe = mixer->GetAloeGiven();
        out.butter = mixer->GetButterGiven();
        out.opened = Opened();
        if (!tutorial) {
            record.Reset();
            profiles.LoadUserData();
            out.saved = record;
            out.best = record.GetMinigameBestScore(manager.GetMinigameIndex(Mixer::kFactoryName));
        }
        return out;
    }

    QVR::Core::TutorialGuide::Creator previous = nullptr;
};

TEST_F(MixerPlayThroughTest, NormalRoundRunsToTimeUpFillingBottlesTheSameWayTwice) {
    const Outcome a = Play(1, 5);
    // 60 s of 8 ms frames, and the end steps.
    EXPECT_EQ(a.frames, 7503);
    EXPECT_EQ(a.rightSlots, 102);
    EXPECT_EQ(a.wrongSlots, 16) << "every seventh spoon unmixed";
    EXPECT_EQ(a.produced, 18u);
    EXPECT_EQ(a.score, 36.0f) << "2 a bottle at level index 5";
    EXPECT_EQ(a.bottlesFilled, static_cast<int>(a.produced));
    EXPECT_GE(a.bottlesStacked, static_cast<int>(a.produced) - 1) << "all but the last may still fall";
    EXPECT_EQ(a.chocolate, a.produced);
    EXPECT_EQ(a.aloe, a.produced);
    EXPECT_EQ(a.butter, 0u);
    EXPECT_EQ(a.opened, (std::vector<std::string>{"DoModal scripts/windows/wndmessage.lua",
                                                  "DoModal scripts/windows/wndtimeup.lua",
                                                  "DoModal scripts/windows/wndmixerstats.lua"}));
    EXPECT_EQ(a.saved.highestLevel, 5);
    EXPECT_EQ(a.saved.treatmentStock[0], 50u) << "45 + 18, held at 50";
    EXPECT_EQ(a.saved.treatmentStock[2], 18u);
    EXPECT_EQ(a.best, 36.0f);
    EXPECT_EQ(a.saved.treatmentStock[1], 0u);
    EXPECT_EQ(a.saved.treatmentUnlocked[2], 1);

    const Outcome b = Play(1, 5);
    EXPECT_EQ(b.frames, a.frames);
    EXPECT_EQ(b.rightSlots, a.rightSlots);
    EXPECT_EQ(b.wrongSlots, a.wrongSlots);
    EXPECT_EQ(b.produced, a.produced);
    EXPECT_EQ(b.score, a.score);
    EXPECT_EQ(std::memcmp(b.saved.Data(), a.saved.Data(), GameUserData::kSize), 0);
}

TEST_F(MixerPlayThroughTest, TutorialRoundEndsFourAndAHalfSecondsAfterTheFirstRightSlot) {
    const Outcome a = Play(0, 0);
    ASSERT_GT(a.firstRightFrame, 0);
    ASSERT_GT(a.tutorialEndFrame, 0);
    const int ms = (a.tutorialEndFrame - a.firstRightFrame) * 8;
    EXPECT_GE(ms, 4500);
    EXPECT_LT(ms, 4500 + 16);
    EXPECT_EQ(a.firstRightFrame, 68);
    EXPECT_EQ(a.events.at(0), 57) << "the first spoon at the first tutorial frame";
    // The tutorial pop-up, the tutorial-end window, the start message.
    EXPECT_EQ(a.opened, (std::vector<std::string>{"DoModal scripts/windows/tutorial.lua",
                                                  "DoModal scripts/windows/tutorialend.lua",
                                                  "DoModal scripts/windows/wndmessage.lua"}));
}

TEST_F(MixerPlayThroughTest, DemoParticleScriptsBurstWithTheGamesColoursAndEnd) {
    for (const char* file : {Band::kFillParticles, Ingredient::kSlotParticles, Ingredient::kWheelParticles}) {
        PutFile(file, vfstest::AssetText(file));
        ClearCapturedLog();
        QVR::Tovereld2::ParticleColor initial, final;
        initial.SetColor(TVec4(1, 0.5f, 0, 1));
        final.SetColor(TVec4(1, 0.5f, 0, 0));
        TLuaParticleSystem system;
        system.RegisterFunction("initialColor", &initial);
        system.RegisterFunction("finalColor", &final);
        system.Load(file);
        ASSERT_NE(system.GetScript(), nullptr) << file;
        system.GetScript()->DoLuaString("gActive = true");
        int spawned = 0;
        for (int i = 0; i < 100 && !system.IsDone(); ++i) {
            system.Update(16);
            spawned = std::max(spawned, static_cast<int>(system.GetParticleCount()));
        }
        EXPECT_GT(spawned, 0) << file;
        EXPECT_TRUE(system.IsDone()) << file << " ends by itself";
        // The sparkle picture is not in this file system; nothing else may fail.
        for (const std::string& line : CapturedLog())
            EXPECT_NE(line.find("particlesystems/sparkle.png"), std::string::npos) << file << ": " << line;
    }
}

// The tutorial's arrows, as the tutorial puts them up at its events: one
// over the dispenser while a spoon waits, three over the jars while the
// spoon is carried, three over the wheels after the first mix. Each arrow's
// tip (40 pixels above its point) must be over its thing or just above it.
// The hint pop-up (300 x 110, its right edge tutorialPosX from the screen's
// right) covers none of the things the player works with.
TEST_F(MixerPlayThroughTest, TheTutorialArrowsStandOverTheDispenserAndTheJars) {
    gametest::GameScope game;
    auto* mixer = new TestMixer;
    mixer->SetScript("level/mixer/mixer", 0);
    float popupX = 0, popupY = 0;
    {
        std::unique_ptr<TLuaTable> table(game->GetActivityManager().FindInitTable("mixer"));
        std::unique_ptr<TLuaTable> subTable(QVR::Core::GetSubTable(table.get(), "sub1"));
        ASSERT_TRUE(subTable);
        mixer->ReadLevelTable(table.get(), subTable.get(), 0);
        popupX = 1024 - static_cast<float>(subTable->GetNumber("tutorialPosX", 0)) - 300;
        popupY = static_cast<float>(subTable->GetNumber("tutorialPosY", 0));
    }
    game->GetActivityManager().PushActivity(mixer);
    ASSERT_NE(mixer->GetDispenser(), nullptr);
    ASSERT_NE(mixer->GetMixingTool(), nullptr);

    // The arrows a step shows from its event until its done event.
    QVR::Tovereld2::TutorialManager tutorial(0, 0);
    auto arrowsOf = [&tutorial](int show, int done) {
        tutorial.OnEvent(show, nullptr);
        std::vector<TVec2> points;
        for (const auto& arrow : tutorial.GetArrows()) points.push_back(arrow->GetSprite()->params.GetPosition());
        tutorial.OnEvent(done, nullptr);
        return points;
    };
    const std::vector<TVec2> dispenserArrows = arrowsOf(57, 58), jarArrows = arrowsOf(59, 60),
                             wheelArrows = arrowsOf(61, 62);
    ASSERT_EQ(dispenserArrows.size(), 1u);
    ASSERT_EQ(jarArrows.size(), 3u);
    ASSERT_EQ(wheelArrows.size(), 3u);

    struct Box {
        float left, top, right, bottom;
    };
    auto under = [](const TVec2& arrow, const Box& box) {
        const float tipY = arrow.y - 40;
        return arrow.x > box.left && arrow.x < box.right && tipY >= box.top - 30 && tipY < box.bottom;
    };
    // The spoon jar is centred on its position (80 x 96), a mixing jar hangs
    // from the middle of its top edge (96 x 80).
    const TVec3 d = mixer->GetDispenser()->GetPosition();
    EXPECT_TRUE(under(dispenserArrows[0], {d.x - 40, d.y - 48, d.x + 40, d.y + 48}))
        << "dispenser at " << d.x << ", " << d.y << ", arrow at " << dispenserArrows[0].x;
    for (Jar* jar : mixer->GetMixingTool()->jars) {
        const TVec3 j = jar->GetPosition();
        bool found = false;
        for (const TVec2& arrow : jarArrows) found = found || under(arrow, {j.x - 48, j.y, j.x + 48, j.y + 80});
        EXPECT_TRUE(found) << "no arrow over the jar at " << j.x;
    }

    // Each wheel's tip on a wheel's ring of slots (130 pixels out, 48 across).
    for (const TVec2& arrow : wheelArrows) {
        bool found = false;
        for (WheelContainer* wheel : mixer->GetWheels().GetContainers()) {
            const TVec3 w = wheel->GetPosition();
            const float out = std::hypot(arrow.x - w.x, arrow.y - 40 - w.y);
            found = found || (out > 106 && out < 154);
        }
        EXPECT_TRUE(found) << "no wheel's slots under the arrow at " << arrow.x << ", " << arrow.y;
    }

    auto clear = [&](const Box& box) {
        return box.right <= popupX || box.left >= popupX + 300 || box.bottom <= popupY || box.top >= popupY + 110;
    };
    // The spoonful waits 80 pixels above the spoon jar's centre.
    EXPECT_TRUE(clear({d.x - 50, d.y - 104, d.x + 50, d.y + 48})) << "the pop-up covers the dispenser";
    for (Jar* jar : mixer->GetMixingTool()->jars) {
        const TVec3 j = jar->GetPosition();
        EXPECT_TRUE(clear({j.x - 48, j.y, j.x + 48, j.y + 80})) << "the pop-up covers the jar at " << j.x;
    }
    for (WheelContainer* wheel : mixer->GetWheels().GetContainers()) {
        // The slots ride 130 pixels out and are 48 across.
        const TVec3 w = wheel->GetPosition();
        EXPECT_TRUE(clear({w.x - 154, w.y - 154, w.x + 154, w.y + 154})) << "the pop-up covers the wheel at " << w.x;
    }
}

// Two hints show while a spoon is in hand: one while it holds a base colour
// (the tutorial's step once the spoon is taken, the reminder when a spoon
// waits), one while it holds a mix (the step after mixing, the reminder
// when a mix waits). Each says what to do with what is in hand.
TEST(MixerHintTextTest, EachHintSaysWhatToDoWithTheSpoonInHand) {
    const std::string xml = vfstest::AssetText("strings.xml");
    auto text = [&](const std::string& label) {
        const size_t row = xml.find(">" + label + "<");
        if (row == std::string::npos) return std::string();
        const std::string open = "ss:Type=\"String\">";
        const size_t begin = xml.find(open, row + label.size()) + open.size();
        return xml.substr(begin, xml.find("</Data>", begin) - begin);
    };
    struct Case {
        const char* label;
        std::vector<const char*> names;
        const char* notNamed;
    };
    const Case cases[] = {
        {"reminder_mixer_2", {"jar"}, "slot"},
        {"reminder_mixer_4", {"drag", "slot"}, "jar"},
    };
    for (const Case& c : cases) {
        const std::string said = text(c.label);
        for (const char* word : c.names) EXPECT_NE(said.find(word), std::string::npos) << c.label << ": " << said;
        EXPECT_EQ(said.find(c.notNamed), std::string::npos) << c.label << ": " << said;
    }
}
