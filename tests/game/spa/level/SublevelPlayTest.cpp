// The demo spa's sublevels played headless by a scripted player, from the
// launch through the loading window to the saved outcome: the tutorial
// sublevel through its entry story and the whole tutorial, the second
// sublevel by a prompt and by a slow player, the same game again on the
// same seed, and the first level's five days one after the other with the
// shipped lengths. A frame is 16 ms of the stepped clock; a sublevel takes a
// few thousand frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "fs/FileIndex.h"
#include "game/core/drawing/TextSprite.h"
#include "game/core/object/MousePosition.h"
#include "game/core/object/SoundGroups.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/widgets/QvrButton.h"
#include "game/core/widgets/QvrText.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/spa/customers/Customer.h"
#include "game/spa/customers/CustomerBusiness.h"
#include "game/spa/customers/CustomerHollywoodTwins.h"
#include "game/spa/customers/CustomerStates.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/reminders/FirstTimeHints.h"
#include "game/spa/stations/MassageTableMinigame.h"
#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationStates.h"
#include "game/spa/tutorial/SpaLevelTutorial.h"
#include "game/spa/tutorial/TutorialManager.h"
#include "game/spa/upgrades/UpgradeActivity.h"
#include "game/spa/upgrades/UpgradeRegistry.h"
#include "game/spa/workers/Veza.h"
#include "game/spa/workers/Worker.h"
#include "graphics/TAnimatedSprite.h"
#include "sound/TSound.h"
#include "support/HeadlessGame.h"
#include "support/ScriptedPlayer.h"

using headless::ScriptedPlayer;
using QVR::Tovereld2::BaseLevel;
using QVR::Tovereld2::GameUserData;
using QVR::Tovereld2::Station;

namespace {

// Enough frames for the 90 s of the demo sublevels and the customers who
// are still inside at closing time.
constexpr int kMaxFrames = 20000;

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) {
        out += line;
        out += '\n';
    }
    return out;
}

class SublevelPlayTest : public headless::HeadlessGame {
protected:
    bool LevelEnded() const { return !transitions.targets.empty(); }

    template <class T>
    static std::string StateName(T* state) {
        return state ? typeid(*state).name() : "no state";
    }
    // Who waits where, for a failure message.
    std::string DescribeFloor() {
        BaseLevel* level = Level();
        if (!level) return "no level\n";
        std::string out = "seconds left " + std::to_string(level->GetSecondsLeft()) + "\n";
        if (TModalWindow* top = wm->GetTopModal(); top && !GameOnTop()) {
            out += std::string("over the game: ") + top->Name().CStr();
            for (TWindow* child : top->GetChildren()) out += std::string(" ") + child->Name().CStr();
            out += "\n";
        }
        for (QVR::Tovereld2::Customer* c : level->GetRegistry().GetCustomers()) {
            out += std::string(c->GetClassName()) + " wishes " + std::to_string(c->GetWishedKind()) + " at station " +
                   std::to_string(c->GetStationKind()) + " in " + StateName(c->GetStateMachine().GetCurrentState()) +
                   (c->IsFurious() ? " furious" : "") + "\n";
        }
        for (Station* s : level->GetRegistry().GetStations())
            if (s->GetCustomer() || s->GetWorker() || s->IsPressed())
                out += "station " + std::to_string(s->GetKind()) + " in " +
                       StateName(s->GetStateMachine().GetCurrentState()) +
                       (s->GetCustomer() ? (s->IsCustomerReady() ? " with a ready customer" : " with a customer") : "") +
                       (s->GetWorker() ? (s->IsWorkerReady() ? " with a ready worker" : " with a worker") : "") +
                       (s->IsPressed() ? " called" : "") + "\n";
        const BaseLevel::Registry& floor = level->GetRegistry();
        for (QVR::Tovereld2::Worker* w : {static_cast<QVR::Tovereld2::Worker*>(floor.GetVeza()), floor.GetJanitor(),
                                          floor.GetFoodHelper(), floor.GetMassageHelper()}) {
            if (!w) continue;
            const Station* target = nullptr;
            for (Station* s : level->GetRegistry().GetStations())
                if (QVR::Tovereld2::Worker::RequestId(s) == w->GetWalkTarget()) target = s;
            out += std::string(w->GetClassName()) + " in " + StateName(w->GetStateMachine().GetCurrentState()) +
                   " for station " + std::to_string(w->GetStation() ? w->GetStation()->GetKind() : -1) +
                   ", walking to " + (target ? "station " + std::to_string(target->GetKind()) : "no station") + ", " +
                   std::to_string(w->GetQueuedCount()) + " queued\n";
        }
        return out;
    }

    // The player's record as saved in the preferences ("userdata").
    GameUserData SavedRecord() {
        QVR::Core::UserProfiles::Destroy();
        QVR::Core::UserProfiles::Instance().LoadUserData();
        return game->GetUserData();
    }

    // The second sublevel played to its end (or for `maxFrames`); the trace
    // and the outcome.
    struct Run {
        std::vector<std::string> trace;
        int outcome = -1;
        float money = 0;
        int served = 0, angry = 0, teaGiven = 0, minigamePresses = 0, stationClicks = 0;
        bool started = false;
        bool ended = false;
    };
    static int Spawns(const Run& run) {
        return static_cast<int>(std::count_if(run.trace.begin(), run.trace.end(), [](const std::string& line) {
            return line.find(" spawn ") != std::string::npos;
        }));
    }
    Run PlaySecondSublevel(ScriptedPlayer::Style style, int maxFrames = kMaxFrames) {
        Run run;
        if (!StartSublevel("demo_spa", 1)) return run;
        ScriptedPlayer player(*this, style);
        // The shop over the level goes first.
        player.PlayUntil([&] { return Level() != nullptr; }, 600);
        BaseLevel* level = Level();
        if (!level) return run;
        run.started = true;
        run.ended = player.PlayUntil(
            [&] {
                // Read while the level lives: it goes as it ends.
                if (Level() == level) {
                    run.served = level->GetCustomersServed();
                    run.angry = level->GetAngryCustomers();
                }
                return LevelEnded();
            },
            maxFrames);
        run.trace = player.Trace();
        if (!run.ended) run.trace.push_back(DescribeFloor());
        run.teaGiven = player.TeaGiven();
        run.minigamePresses = player.MinigamePresses();
        run.stationClicks = player.StationClicks();
        run.outcome = transitions.endedLevelOutcome;
        run.money = transitions.endedLevelMoney;
        run.trace.push_back("outcome " + std::to_string(run.outcome));
        return run;
    }
};

TEST_F(SublevelPlayTest, TheTutorialSublevelRunsFromItsEntryStoryThroughTheTutorialToItsOutcome) {
    ASSERT_TRUE(StartSublevel("demo_spa", 0)) << log.Text();
    ScriptedPlayer player(*this, ScriptedPlayer::Style::kPrompt);
    // The entry story comes first, over the game; the tutorial starts once
    // the player has read it.
    ASSERT_TRUE(player.PlayUntil([&] { return !GameOnTop(); }, 10));
    EXPECT_TRUE(wm->GetTopModal()->FindChild("WndStoryActivity", -1)) << wm->GetTopModal()->Name().CStr();
    ASSERT_TRUE(player.PlayUntil([&] { return Level() && Level()->IsTutorialRunning(); }, 600)) << log.Text();
    ASSERT_FALSE(player.Pressed().empty());
    EXPECT_EQ(player.Pressed().front(), "btnFinish") << "the story closed by its finish button";
    BaseLevel* level = Level();
    auto* tutorial = dynamic_cast<QVR::Tovereld2::SpaLevelTutorial*>(level->GetTutorial());
    ASSERT_NE(tutorial, nullptr);

    // The one customer goes through the whole tutorial: the steps show and
    // are done, no money is counted, the tutorial-complete window closes.
    // A new hint calls for attention with the level-start sound (named
    // without its extension; the manager's sound is the live one of that
    // name, an effect at the Sound volume).
    const std::shared_ptr<TSound> attention = TSound::Get(QVR::Tovereld2::TutorialManager::kAttentionSound, true,
                                                          QVR::Core::SoundGroups::Instance().GetId("sfx_type"));
    ASSERT_TRUE(attention) << log.Text();
    bool heard = false;
    std::vector<int> shown;
    auto note = [&] {
        if (!attention->GetData()->instances.empty()) heard = true;
        if (!level->IsTutorialRunning()) return;
        const auto* step = tutorial->GetManager().GetCurrentStep();
        if (step && (shown.empty() || shown.back() != step->showEvent)) shown.push_back(step->showEvent);
    };
    const bool finished = player.PlayUntil(
        [&] {
            note();
            return !level->IsTutorialRunning();
        },
        kMaxFrames);
    ASSERT_TRUE(finished) << "steps shown: " << ::testing::PrintToString(shown) << "\n"
                          << Join(player.Trace()) << DescribeFloor();
    EXPECT_GE(player.Spawned(), 1);
    EXPECT_FLOAT_EQ(level->GetMoney(), 0.0f) << "the tutorial counts no money";
    EXPECT_TRUE(heard) << "the attention sound played";
    const auto showed = [&](int event) { return std::find(shown.begin(), shown.end(), event) != shown.end(); };
    EXPECT_EQ(shown.front(), 0) << "the first step points at the customer";
    for (int event : {2, 4, 29, 30, 32})
        EXPECT_TRUE(showed(event)) << event << " in " << ::testing::PrintToString(shown);
    EXPECT_NE(std::find(player.Pressed().begin(), player.Pressed().end(), "btnTutorialDone"), player.Pressed().end())
        << "the tutorial-complete window was shown and closed";

    // Once the staff rests, play starts as in any sublevel and runs to its
    // outcome.
    ASSERT_TRUE(player.PlayUntil([&] { return level->IsPlayStarted(); }, 2000));
    EXPECT_EQ(level->GetRegistry().GetCustomers().size(), 0u) << "the tutorial's customer has gone";
    // The results count the day's customers, each once, and not the
    // tutorial's (read while the level lives: it goes as it ends).
    const int practice = player.Spawned();
    int counted = -1;
    ASSERT_TRUE(player.PlayUntil(
        [&] {
            if (Level() == level) counted = level->GetCustomerCount();
            return LevelEnded();
        },
        kMaxFrames))
        << Join(player.Trace()) << DescribeFloor();
    EXPECT_EQ(counted, player.Spawned() - practice) << Join(player.Trace());
    const int outcome = transitions.endedLevelOutcome;
    EXPECT_GE(outcome, 2);
    EXPECT_EQ(SavedRecord().GetSublevelState(0, 0), outcome >= 5 ? outcome : 1);
}

// The tutorial's finish button says what it does. A right press over the
// heroine's massage panel in the tutorial closes the
// panel and she lets go of the table (her queue is cancelled); the hint does
// not stay on the panel that has gone but says to call her to the table,
// pointing at it, and a click there brings the panel back.
TEST_F(SublevelPlayTest, ARightPressOverATutorialPanelLeadsBackToCallingTheHeroine) {
    ASSERT_TRUE(StartSublevel("demo_spa", 0)) << log.Text();
    ScriptedPlayer player(*this, ScriptedPlayer::Style::kPrompt);
    ASSERT_TRUE(player.PlayUntil([&] { return Level() && Level()->IsTutorialRunning(); }, 600)) << log.Text();
    BaseLevel* level = Level();
    auto* tutorial = dynamic_cast<QVR::Tovereld2::SpaLevelTutorial*>(level->GetTutorial());
    ASSERT_NE(tutorial, nullptr);
    const QVR::Tovereld2::TutorialManager& manager = tutorial->GetManager();
    // The button that pulses with every new hint ends the tutorial; it says
    // so, rather than reading as the hint's acknowledgement.
    auto* finish = QVR::Core::QvrButton::Cast(wm->GetScreen()->FindChild("btnFinishTutorial", -1));
    ASSERT_TRUE(finish && finish->GetLabelSprite());
    std::string words = finish->GetLabelSprite()->GetText().CStr();
    std::transform(words.begin(), words.end(), words.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_NE(words.find("tutorial"), std::string::npos) << words;
    auto panel = [&] { return game->GetActivityManager().GetOverlayActivity(); };
    ASSERT_TRUE(player.PlayUntil([&] { return panel() != nullptr; }, kMaxFrames)) << Join(player.Trace()) << DescribeFloor();
    auto* massage = QVR::Core::GameCast<QVR::Tovereld2::MassageTableMinigame>(panel());
    ASSERT_NE(massage, nullptr) << "the tutorial's first panel is the massage";
    Station* table = massage->GetStation();
    ASSERT_NE(manager.GetCurrentStep(), nullptr);
    EXPECT_EQ(manager.GetCurrentStep()->showEvent, 7);

    game->OnMouse2(TPoint{512, 450});
    Frame();
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(table->GetWorker(), nullptr);
    ASSERT_NE(manager.GetCurrentStep(), nullptr) << "a hint stays up";
    EXPECT_EQ(manager.GetCurrentStep()->showEvent, 9) << "the table's call for the heroine";
    ASSERT_EQ(manager.GetArrows().size(), 1u);

    // The player follows it: the table is called and its panel comes back.
    ASSERT_TRUE(player.PlayUntil([&] { return panel() != nullptr; }, 2000)) << DescribeFloor();
    EXPECT_NE(QVR::Core::GameCast<QVR::Tovereld2::MassageTableMinigame>(panel()), nullptr);
    ASSERT_TRUE(player.PlayUntil([&] { return !level->IsTutorialRunning(); }, kMaxFrames))
        << Join(player.Trace()) << DescribeFloor();
}

// Every customer on the floor when the tutorial ends came for it (nobody
// else comes in meanwhile, but a pair of twins would bring two): all go, so
// none is served, angered or caught once the day counts; and while the
// tutorial runs nothing counts.
TEST_F(SublevelPlayTest, TheTutorialsCustomersAllGoAndNothingTheyDidCounts) {
    ASSERT_TRUE(StartSublevel("demo_spa", 0)) << log.Text();
    ScriptedPlayer player(*this, ScriptedPlayer::Style::kPrompt);
    ASSERT_TRUE(player.PlayUntil([&] { return Level() && Level()->IsTutorialRunning(); }, 600)) << log.Text();
    BaseLevel* level = Level();
    ASSERT_EQ(level->GetRegistry().GetCustomers().size(), 1u);
    auto* second = new QVR::Tovereld2::CustomerBusinessman(level->GetCustomerLevel());
    level->GetRegistry().AddCustomer(second);
    bool counted = false;
    level->CountServedCustomer(false);
    level->CountAngryCustomer();
    level->CountMoleAction(&counted);
    level->CountMoleCaught();
    EXPECT_EQ(level->GetCustomersServed(), 0);
    EXPECT_EQ(level->GetAngryCustomers(), 0);
    EXPECT_EQ(level->GetMoleActions(), 0);
    EXPECT_EQ(level->GetMolesCaught(), 0);
    level->FinishTutorial();
    EXPECT_TRUE(level->GetRegistry().GetCustomers().empty());
    ASSERT_TRUE(player.PlayUntil([&] { return level->IsPlayStarted(); }, 2000)) << DescribeFloor();
    level->CountServedCustomer(false);
    EXPECT_EQ(level->GetCustomersServed(), 1) << "the day counts";
}

TEST_F(SublevelPlayTest, FinishingTheTutorialSendsTheWholeStaffToRestAwayFromTheirStations) {
    // Both helpers hired, so the whole staff is on the floor.
    for (uint16_t& bought : game->GetUserData().upgradeBought) bought = 1;
    ASSERT_TRUE(StartSublevel("demo_spa", 0)) << log.Text();
    ScriptedPlayer player(*this, ScriptedPlayer::Style::kPrompt);
    ASSERT_TRUE(player.PlayUntil([&] { return Level() && Level()->IsTutorialRunning(); }, 600)) << log.Text();
    BaseLevel* level = Level();
    const BaseLevel::Registry& floor = level->GetRegistry();
    ASSERT_TRUE(floor.GetMassageHelper() && floor.GetJanitor() && floor.GetFoodHelper());
    // The massage helper stays at the table it served in the tutorial.
    Station* table = floor.GetStations().front();
    floor.GetMassageHelper()->SetStation(table);
    level->FinishTutorial();
    for (QVR::Tovereld2::Worker* w : {static_cast<QVR::Tovereld2::Worker*>(floor.GetVeza()), floor.GetJanitor(),
                                      floor.GetFoodHelper(), floor.GetMassageHelper()})
        EXPECT_EQ(w->GetStation(), nullptr) << w->GetClassName();
    // Play starts once they rest; the table calls its helper again.
    ASSERT_TRUE(player.PlayUntil([&] { return level->IsPlayStarted(); }, 2000)) << DescribeFloor();
}

TEST_F(SublevelPlayTest, APromptPlayerPassesTheSecondSublevelAndTheNextOneOpens) {
    const Run run = PlaySecondSublevel(ScriptedPlayer::Style::kPrompt);
    ASSERT_TRUE(run.started) << log.Text();
    ASSERT_TRUE(run.ended) << Join(run.trace) << log.Text();
    EXPECT_GE(run.outcome, 5) << Join(run.trace);
    EXPECT_GT(run.teaGiven, 0) << "tea was given";
    EXPECT_GT(run.minigamePresses, 0) << "the stations' games were played";
    EXPECT_GT(run.stationClicks, 0) << "the heroine was called";
    // Serving in order of arrival, with the tea made by the heroine between
    // services (the tea helper is for hire from the second level on), a
    // prompt player lets some of a crowd run out of patience; they still pay
    // (below), so nobody leaves furious.
    EXPECT_LE(run.angry * 2, Spawns(run)) << "at most half the customers turned furious\n" << Join(run.trace);
    EXPECT_EQ(run.served, Spawns(run)) << "everybody paid\n" << Join(run.trace);
    const GameUserData saved = SavedRecord();
    EXPECT_EQ(saved.GetSublevelState(0, 1), run.outcome);
    EXPECT_TRUE(saved.IsSublevelOpen(0, 2));
    EXPECT_FLOAT_EQ(saved.bestScore[0][1], run.money);
    EXPECT_GE(saved.cash, run.money);
}

TEST_F(SublevelPlayTest, ASlowPlayerFailsTheSecondSublevelAndNothingOpens) {
    const Run run = PlaySecondSublevel(ScriptedPlayer::Style::kSlow);
    ASSERT_TRUE(run.started) << log.Text();
    ASSERT_TRUE(run.ended) << Join(run.trace) << log.Text();
    EXPECT_LT(run.outcome, 5) << Join(run.trace);
    EXPECT_GE(run.angry, 1) << "those left waiting grew furious";
    EXPECT_LE(Spawns(run), 4) << "few come while the chairs stay taken\n" << Join(run.trace);
    const GameUserData saved = SavedRecord();
    EXPECT_FALSE(saved.IsSublevelOpen(0, 2));
}

// A day where some customers go angry and some do not: a businessman runs
// out of hearts while he changes and walks out without paying (the room he
// leaves takes the next customer), others run out of hearts waiting and pay
// half after all, the rest pay content. The results count as served those
// who paid without ever going angry and apart those gone angry, each once,
// so the two rows add up to everybody who came.
TEST_F(SublevelPlayTest, TheResultsCountThoseServedContentAndThoseGoneAngryEachOnce) {
    using QVR::Tovereld2::Customer;
    // The third day sends businessmen among the others.
    ASSERT_TRUE(StartSublevel("demo_spa", 2)) << log.Text();
    ScriptedPlayer player(*this, ScriptedPlayer::Style::kPrompt);
    ASSERT_TRUE(player.PlayUntil([&] { return Level() != nullptr; }, 600));
    struct Seen {
        bool angry = false, paid = false, paidContent = false;
    };
    std::map<const Customer*, Seen> seen;
    bool businessAngered = false, otherAngered = false;
    std::string served, angry;
    const bool shown = player.PlayUntil(
        [&] {
            if (BaseLevel* level = Level()) {
                for (Customer* c : level->GetRegistry().GetCustomers()) {
                    // The first businessman to change loses every heart there
                    // (out of reach of tea); so does the first customer of
                    // another kind to sit waiting.
                    const bool business = dynamic_cast<QVR::Tovereld2::CustomerBusiness*>(c) != nullptr;
                    const auto& machine = c->GetStateMachine();
                    if (business ? !businessAngered && c->GetStationKind() == Station::kChangingRoomIn &&
                                       machine.IsInState(*QVR::Tovereld2::StateCustomerServing::Instance())
                                 : !otherAngered && !dynamic_cast<QVR::Tovereld2::CustomerHollywoodTwins*>(c) &&
                                       c->GetStationKind() == Station::kWaitingChair &&
                                       machine.IsInState(*QVR::Tovereld2::StateCustomerWaiting::Instance())) {
                        c->RemoveHearts(c->GetHearts());
                        // His stress face has played out (no sprite animation
                        // runs headless): he walks out.
                        if (business) c->GetHeadSprite()->Die();
                        (business ? businessAngered : otherAngered) = true;
                    }
                    Seen& s = seen[c];
                    s.angry = s.angry || c->WasFurious();
                    // Paid: on the way out from the register, no place held.
                    const bool paidNow =
                        c->GetWishedKind() == Station::kCashRegister && !c->GetReservedStation() &&
                        c->GetStateMachine().IsInState(*QVR::Tovereld2::StateCustomerWalking::Instance());
                    if (paidNow && !s.paid) s.paidContent = !c->WasFurious();
                    s.paid = s.paid || paidNow;
                }
            }
            TWindow* stats = wm->GetTopModal() ? wm->GetTopModal()->FindChild("WndLevelStats", -1) : nullptr;
            if (!stats) return false;
            served = QVR::Core::QvrText::Cast(stats->FindChild("txtServedCustomers", -1))->GetFullText().CStr();
            angry = QVR::Core::QvrText::Cast(stats->FindChild("txtAngryCustomers", -1))->GetFullText().CStr();
            return true;
        },
        kMaxFrames);
    ASSERT_TRUE(shown) << Join(player.Trace()) << DescribeFloor();
    int content = 0, gone = 0, leftUnpaid = 0, paidAngry = 0;
    for (const auto& [customer, s] : seen) {
        content += s.paidContent;
        gone += s.angry;
        leftUnpaid += s.angry && !s.paid;
        paidAngry += s.angry && s.paid;
    }
    // The day shows every case.
    ASSERT_TRUE(businessAngered && otherAngered);
    EXPECT_GE(content, 1) << Join(player.Trace());
    EXPECT_GE(leftUnpaid, 1) << Join(player.Trace());
    EXPECT_GE(paidAngry, 1) << Join(player.Trace());
    EXPECT_EQ(served, std::to_string(content));
    EXPECT_EQ(angry, std::to_string(gone));
    EXPECT_EQ(content + gone, static_cast<int>(seen.size())) << "everybody counted once\n" << Join(player.Trace());
}

// The fifth day of the first and the last level at their shipped lengths:
// customers come for the jacuzzi, the first one's wish brings the lesson on
// filling it and its bottles, the janitor fills it when it is clicked, a
// bottle goes in before the bath, the bathers go on to pay, and a prompt
// player passes the day.
TEST_F(SublevelPlayTest, TheFifthDaysBathersAreServedAtTheJacuzziAndAPromptPlayerPasses) {
    for (const char* key : {"demo_spa", "demo_spa10"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(StartSublevel(key, 4)) << log.Text();
        ScriptedPlayer player(*this, ScriptedPlayer::Style::kPrompt);
        ASSERT_TRUE(player.PlayUntil([&] { return Level() != nullptr && game->GetCurrentActivity() == Level(); }, 2000));
        Station* jacuzzi = Level()->GetRegistry().FindStation(Station::kJacuzzi);
        ASSERT_NE(jacuzzi, nullptr);
        bool filled = false, taught = false;
        int baths = 0;
        const void* bather = nullptr;
        const bool ended = player.PlayUntil(
            [&] {
                if (LevelEnded()) return true;
                taught = taught || Level()->GetFirstTimeHints().IsShown(QVR::Tovereld2::FirstTimeHints::kJacuzzi);
                const auto& machine = jacuzzi->GetStateMachine();
                filled = filled || machine.IsInState(*QVR::Tovereld2::StateStationSettingUp::Instance());
                if (machine.IsInState(*QVR::Tovereld2::StateStationWorking::Instance()) && jacuzzi->GetCustomer() &&
                    jacuzzi->GetCustomer() != bather) {
                    bather = jacuzzi->GetCustomer();
                    ++baths;
                }
                return false;
            },
            kMaxFrames * 2);
        ASSERT_TRUE(ended) << DescribeFloor() << Join(player.Trace());
        EXPECT_TRUE(taught) << "the jacuzzi's lesson";
        EXPECT_TRUE(filled) << "the janitor filled the jacuzzi";
        EXPECT_GE(baths, 1) << Join(player.Trace());
        EXPECT_GE(player.BottlesPoured(), 1);
        EXPECT_GE(transitions.endedLevelOutcome, 5) << Join(player.Trace());
    }
}

// The second day with only twins coming, the first of them a mole: the
// player leaves her alone while she waits after changing, so she sets out
// to throw the robes about, and is caught; then she asks again for the
// massage she chose there. Her sister, who takes her choices in order, is
// massaged once and goes on: nobody is left wishing for the station she
// stands at, and the day ends with every customer served or gone.
TEST_F(SublevelPlayTest, ATwinCaughtThrowingTheRobesLeavesHerSisterTheSameVisitAndTheDayEnds) {
    using QVR::Tovereld2::Customer;
    using QVR::Tovereld2::CustomerHollywoodTwins;
    PutFile("level/demo/spa2.lua",
            "RegisterCustomerHollywoodTwins{count = 1, tanningTime = 3,\n"
            "  moleProperties = {count = 1, throwRobesWaitTime = 2, stealTreatmenWaitTime = 2,\n"
            "                    stealCashWaitTime = 2, treatmentsToSteal = 1, moneyToSteal = 10}}\n"
            "SetSpawnTimeRanges(8000, 3000)\n");
    ASSERT_TRUE(StartSublevel("demo_spa", 1)) << log.Text();
    ScriptedPlayer player(*this, ScriptedPlayer::Style::kPrompt);
    ASSERT_TRUE(player.PlayUntil([&] { return Level() != nullptr && game->GetCurrentActivity() == Level(); }, 2000));
    BaseLevel* level = Level();
    auto& pointer = QVR::Core::MousePosition::Instance();
    const int pointerX = pointer.GetX(), pointerY = pointer.GetY();

    CustomerHollywoodTwins* mole = nullptr;
    const Customer* sister = nullptr;
    bool acted = false;
    std::map<const Customer*, std::vector<int>> visits;
    for (int i = 0; i < kMaxFrames && !LevelEnded(); ++i) {
        for (Customer* c : Level() == level ? level->GetRegistry().GetCustomers() : std::vector<Customer*>{}) {
            auto* twin = dynamic_cast<CustomerHollywoodTwins*>(c);
            if (twin && twin->IsMole()) {
                mole = twin;
                if (twin->GetPartner()) sister = twin->GetPartner();
                acted = acted || twin->IsActingMole();
            }
            std::vector<int>& seen = visits[c];
            const int kind = c->GetStationKind();
            if (kind >= 0 && (seen.empty() || seen.back() != kind)) seen.push_back(kind);
        }
        const bool moleWaitsToAct = mole && !acted && mole->GetStationKind() == Station::kChangingRoomIn &&
                                    mole->GetStateMachine().IsInState(*QVR::Tovereld2::StateCustomerWaiting::Instance());
        if (moleWaitsToAct && GameOnTop()) {
            // The player leaves the floor alone, the pointer far off it.
            pointer.Set(5000, 5000);
            Frame();
            continue;
        }
        pointer.Set(pointerX, pointerY);
        player.Step();
    }
    ASSERT_TRUE(acted) << "the mole never set to work\n" << Join(player.Trace());
    EXPECT_GE(player.MoleClicks(), 1) << "she was caught";
    ASSERT_TRUE(LevelEnded()) << "the day did not end; waiting:\n" << DescribeFloor() << Join(player.Trace());
    // The pair's visits: one massage each, then on to pay.
    ASSERT_NE(sister, nullptr);
    for (const Customer* twin : {static_cast<const Customer*>(mole), sister}) {
        const std::vector<int>& seen = visits[twin];
        EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                                [](int k) { return k == Station::kMassageTable || k == Station::kShiatsuMat; }),
                  1)
            << ::testing::PrintToString(seen);
        EXPECT_EQ(seen.empty() ? -1 : seen.back(), Station::kCashRegister) << ::testing::PrintToString(seen);
    }
}

// Spa days played by a careless player: while the spa is open, a prompt
// player's moves mix with presses, drags and right presses that land
// anywhere on the floor (customers dropped on any station, stations called
// at random, cups, bottles and jars dragged about) and with spells of
// nobody touching the floor; once it closes, the prompt player serves who
// is left. Whatever the careless moves left behind, every such day ends
// soon after closing.
class CarelessDayTest : public SublevelPlayTest {
protected:
    using Customer = QVR::Tovereld2::Customer;
    using FloorPlayer = headless::FloorPlayer;
    // The last guests need a while once the spa has closed.
    static constexpr int kFramesAfterClosing = 120 * 1000 / kFrameMs;

    ~CarelessDayTest() override { QVR::Core::MousePosition::Instance().Set(mSavedX, mSavedY); }

    // One careless move on the open floor, through the game's pointer.
    void CarelessMove(std::mt19937& random) {
        BaseLevel* level = Level();
        if (!level || !GameOnTop() || !level->IsPlayStarted() || level->GetSecondsLeft() <= 0) return;
        const auto& customers = level->GetRegistry().GetCustomers();
        const auto& stations = level->GetRegistry().GetStations();
        auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
        auto anywhere = [&] {
            return TPoint{static_cast<int>(random() % 1024), static_cast<int>(random() % 768)};
        };
        auto stationPoint = [&] {
            Station* s = stations.empty() ? nullptr : stations[pick(stations.size())];
            return s ? FloorPlayer::Centre(FloorPlayer::StationBounds(*s)) : anywhere();
        };
        auto customerPoint = [&] {
            Customer* c = customers.empty() ? nullptr : customers[pick(customers.size())];
            return c ? FloorPlayer::Centre(FloorPlayer::FigureBounds(*c)) : anywhere();
        };
        QVR::Core::BaseGame& g = *game;
        const auto kind = random() % 6;
        switch (kind) {
            case 0:
            case 1: {  // a customer onto a station
                const TPoint from = customerPoint(), to = stationPoint();
                g.OnMouseMove(from);
                g.OnMouseDown(from);
                mRelease = to;
                break;
            }
            case 2:    // a station clicked
            case 3: {  // a customer clicked
                const TPoint at = kind == 2 ? stationPoint() : customerPoint();
                g.OnMouseMove(at);
                g.OnMouseDown(at);
                g.OnMouseUp(at);
                break;
            }
            case 4:  // a right press anywhere
                g.OnMouse2(anywhere());
                break;
            default: {  // something dragged from anywhere to anywhere
                const TPoint from = anywhere();
                g.OnMouseMove(from);
                g.OnMouseDown(from);
                mRelease = random() % 2 ? stationPoint() : customerPoint();
                break;
            }
        }
    }
    // The release of a drag begun the frame before.
    bool FinishDrag() {
        if (!mRelease) return false;
        const TPoint to = *mRelease;
        mRelease.reset();
        game->OnMouseMove(to);
        game->OnMouseUp(to);
        return true;
    }

    // A day of the first demo level from its launch to its end, with the
    // day's own guests or those of the level script given; the floor
    // described when it does not end.
    ::testing::AssertionResult PlayCarelessDay(int sublevel, uint32_t seed, const char* guests = nullptr) {
        // The day's script gives way to the guests for this day only.
        const TString script = TString::Format("level/demo/spa%i.lua", sublevel + 1);
        const TString shipped = GetFileIndex()[script];
        if (guests) PutFile(script.CStr(), guests);
        struct Restore {
            TString name, entry;
            ~Restore() { GetFileIndex()[name] = entry; }
        } restore{script, shipped};
        if (!StartSublevel("demo_spa", sublevel)) return ::testing::AssertionFailure() << "no start";
        std::mt19937 random(seed);
        // Between the careless moves a prompt player serves; now and then
        // nobody touches the floor for a few seconds (moles get to work).
        ScriptedPlayer player(*this, ScriptedPlayer::Style::kPrompt);
        auto& pointer = QVR::Core::MousePosition::Instance();
        int closedAt = -1, idleUntil = -1;
        for (int i = 0; i < kMaxFrames * 2 && transitions.targets.empty(); ++i) {
            BaseLevel* level = Level();
            if (closedAt < 0 && level && level->IsPlayStarted() && level->GetSecondsLeft() <= 0) closedAt = frames;
            if (closedAt >= 0 && frames - closedAt > kFramesAfterClosing) break;
            if (FinishDrag()) {
                Frame();
                continue;
            }
            const bool open = closedAt < 0 && GameOnTop();
            if (open && frames < idleUntil) {
                pointer.Set(5000, 5000);
                Frame();
                continue;
            }
            if (open && random() % 200 == 0) idleUntil = frames + 100 + static_cast<int>(random() % 400);
            if (open && random() % 3 == 0) {
                CarelessMove(random);
                Frame();
                continue;
            }
            player.Step();
        }
        if (!transitions.targets.empty()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "day " << sublevel + 1 << " seed " << seed << " did not end\n"
                                             << DescribeFloor();
    }

    std::optional<TPoint> mRelease;
    int mSavedX = QVR::Core::MousePosition::Instance().GetX();
    int mSavedY = QVR::Core::MousePosition::Instance().GetY();
};

// Guests who try the floor hardest: twins (the first of them a mole),
// businessmen who walk out when out of hearts, a snoring mother, with the
// shortest patience of the shipped days.
constexpr const char* kHardGuests =
    "SetCustomerPatienceTimer(22)\n"
    "RegisterCustomerHollywoodTwins{count = 2, tanningTime = 3,\n"
    "  moleProperties = {count = 2, throwRobesWaitTime = 2, stealTreatmenWaitTime = 2,\n"
    "                    stealCashWaitTime = 2, treatmentsToSteal = 1, moneyToSteal = 10}}\n"
    "RegisterCustomerBusinessman{count = 2, tanningTime = 3}\n"
    "RegisterCustomerMother{count = 1, tanningTime = 3}\n"
    "SetSpawnTimeRanges(6000, 2000)\n";

// A shipped day and a day of hard guests; QVR_CARELESS_DAYS=n plays n more
// of each kind over the second to fifth days, each on its own seed.
TEST_F(CarelessDayTest, EachCarelessDayEndsSoonAfterClosing) {
    const char* more = std::getenv("QVR_CARELESS_DAYS");
    const int count = 1 + (more ? std::max(0, std::atoi(more)) : 0);
    for (int n = 0; n < count; ++n) {
        for (const char* guests : {static_cast<const char*>(nullptr), kHardGuests}) {
            const uint32_t seed = (guests ? 1008u : 1000u) + static_cast<uint32_t>(n);
            const int sublevel = 1 + (n + (guests ? 3 : 0)) % 4;
            game->GetRandom().Seed(seed);
            EXPECT_TRUE(PlayCarelessDay(sublevel, seed, guests)) << (guests ? "hard guests" : "the day's guests");
        }
    }
}

// The later levels replay the first level's day scripts with higher
// targets, which follow what each day takes in: on the tenth level, good
// play (a move every second and a half, nothing bought in the shop) wins the
// first day and the last, and careless play (a move every four seconds, the
// guests left waiting) loses the last, where the longest visits pay most;
// each by a margin.
TEST_F(SublevelPlayTest, TheTenthLevelsDaysAreWonByGoodPlayAndLostByCarelessPlay) {
    struct Case {
        const char* what;
        int sublevel;
        int pace;  // frames between two moves
        bool wins;
    };
    for (const Case& c : {Case{"the first day played well", 0, 90, true},
                          Case{"the last day played well", 4, 90, true},
                          Case{"the last day played carelessly", 4, 240, false}}) {
        SCOPED_TRACE(c.what);
        game->GetRandom().Seed(kDefaultSeed);
        ASSERT_TRUE(StartSublevel("demo_spa10", c.sublevel)) << log.Text();
        ScriptedPlayer player(*this, ScriptedPlayer::Style::kPrompt);
        player.SetPace(c.pace);
        ASSERT_TRUE(player.PlayUntil([&] { return Level() != nullptr && game->GetCurrentActivity() == Level(); }, 2000));
        const float minimum = Level()->GetScoreCounter().GetMinimumScore();
        ASSERT_TRUE(player.PlayUntil([&] { return LevelEnded(); }, kMaxFrames * 2)) << DescribeFloor()
                                                                                    << Join(player.Trace());
        const float money = transitions.endedLevelMoney;
        if (c.wins) {
            EXPECT_GE(money, minimum * 1.1f) << Join(player.Trace());
            EXPECT_GE(transitions.endedLevelOutcome, 5);
        } else {
            EXPECT_LT(money, minimum * 0.9f) << Join(player.Trace());
            EXPECT_LT(transitions.endedLevelOutcome, 5);
        }
    }
}

TEST_F(SublevelPlayTest, TheSameSeedPlaysTheSameGame) {
    const Run first = PlaySecondSublevel(ScriptedPlayer::Style::kPrompt);
    ASSERT_TRUE(first.ended) << Join(first.trace) << log.Text();
    ASSERT_GT(first.trace.size(), 1u) << "somebody came";
    // Again from the same record, on the same seed.
    QVR::Core::UserProfiles::Instance().ClearUserData();
    game->GetRandom().Seed(kDefaultSeed);
    const Run second = PlaySecondSublevel(ScriptedPlayer::Style::kPrompt);
    EXPECT_EQ(Join(first.trace), Join(second.trace));
}

// The lines of a log that tell of something missing or wrong.
std::string FaultLines(const std::string& text) {
    std::string faults;
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        if (line.find("not found") != std::string::npos || line.find("Missing string") != std::string::npos ||
            line.find("ERROR") != std::string::npos)
            faults += line + "\n";
    }
    return faults;
}

// The first level as a player meets it: its five days one after the other,
// each opened by the day before, with the shipped lengths and no cheats.
// Every day ends by itself with an outcome soon after closing time, the shop
// opens at every day's start from the second, and what the first days earned
// buys something by the third.
TEST_F(SublevelPlayTest, TheFirstLevelsFiveDaysEachEndSoonAfterClosingAndTheShopSellsByTheThird) {
    constexpr int kFramesAfterClosing = 90 * 1000 / kFrameMs;  // for the last guests
    size_t logSeen = 0;
    for (int sublevel = 0; sublevel < 5; ++sublevel) {
        SCOPED_TRACE("sublevel " + std::to_string(sublevel));
        ASSERT_TRUE(game->GetUserData().IsSublevelOpen(0, sublevel)) << "the day before opened it";
        ASSERT_TRUE(StartSublevel("demo_spa", sublevel)) << log.Text();
        ScriptedPlayer player(*this, ScriptedPlayer::Style::kPrompt);
        if (sublevel >= 1) {
            auto* shop = dynamic_cast<QVR::Tovereld2::UpgradeActivity*>(game->GetCurrentActivity());
            ASSERT_NE(shop, nullptr) << "the shop opens at the day's start";
            if (sublevel == 2) {
                float cheapest = -1;
                for (QVR::Core::Entity* offered : shop->GetOfferedEntities()) {
                    const auto offer =
                        QVR::Tovereld2::UpgradeRegistry::Instance().GetOffer(offered->GetName(), 0, sublevel);
                    if (offer && (cheapest < 0 || offer->cost < cheapest)) cheapest = offer->cost;
                }
                ASSERT_GT(cheapest, 0.0f) << "something is for sale";
                EXPECT_GE(game->GetUserData().cash, cheapest) << "the first two days' earnings buy an offer";
            }
        }
        ASSERT_TRUE(player.PlayUntil([&] { return Level() != nullptr && game->GetCurrentActivity() == Level(); }, 2000));
        BaseLevel* level = Level();
        int closedAt = -1;
        const bool ended = player.PlayUntil(
            [&] {
                if (LevelEnded()) return true;
                if (closedAt < 0 && level->IsPlayStarted() && level->GetSecondsLeft() <= 0) closedAt = frames;
                return closedAt >= 0 && frames - closedAt > kFramesAfterClosing;
            },
            kMaxFrames * 2);
        ASSERT_TRUE(ended && LevelEnded()) << "the day did not end; waiting:\n"
                                           << DescribeFloor() << Join(player.Trace());
        const int outcome = transitions.endedLevelOutcome;
        EXPECT_GE(outcome, 2) << "an outcome";
        ASSERT_GE(outcome, 5) << "the prompt player passes the day\n" << Join(player.Trace());
        // What the day logged: nothing missing, no error.
        const std::string text = log.Text();
        EXPECT_EQ(FaultLines(text.size() >= logSeen ? text.substr(logSeen) : text), "");
        logSeen = text.size();
    }
}

}  // namespace
