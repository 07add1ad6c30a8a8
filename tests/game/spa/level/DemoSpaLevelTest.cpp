// The demo spa level from the asset set, started by the activity manager and
// played headless: its scripts build the floor (stations, staff, props) and
// the HUD, and the cheat keys take its second sublevel to a saved result.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DemoLevelTest.h"
#include "game/core/activities/ActivityManager.h"
#include "game/core/drawing/TextSprite.h"
#include "game/core/entities/MessageDispatcher.h"
#include "game/core/navigation/NavGraph.h"
#include "game/core/object/BaseGame.h"
#include "game/core/object/CheatMode.h"
#include "game/core/profiles/GameUserData.h"
#include "game/spa/customers/Customer.h"
#include "game/spa/customers/CustomerBusiness.h"
#include "game/spa/customers/CustomerKinds.h"
#include "game/spa/customers/CustomerLevel.h"
#include "game/spa/customers/CustomerStates.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/level/SpaHost.h"
#include "game/spa/props/Food.h"
#include "game/spa/props/Treatment.h"
#include "game/spa/props/TreatmentBin.h"
#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationCashRegister.h"
#include "game/spa/stations/StationFoodTable.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/stations/StationMinigameActivity.h"
#include "game/spa/stations/StationStates.h"
#include "game/spa/tutorial/SpaLevelTutorial.h"
#include "game/spa/upgrades/UpgradeActivity.h"
#include "game/spa/upgrades/UpgradeRegistry.h"
#include "game/spa/workers/Veza.h"
#include "game/spa/workers/WorkerStates.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "support/FakeTimer.h"

using namespace QVR::Tovereld2;
using QVR::Core::CheatMode;

namespace {

class DemoSpaLevelTest : public DemoLevelTest {
protected:
    DemoSpaLevelTest() {
        CheatMode::Instance().SetAvailable(true);
        if (!CheatMode::Instance().IsActive()) CheatMode::Instance().Toggle();
    }
    ~DemoSpaLevelTest() override {
        if (CheatMode::Instance().IsActive()) CheatMode::Instance().Toggle();
        CheatMode::Instance().SetAvailable(false);
    }

    // A day's floor as a fresh activity manager starts it (the level under
    // the shop when the day opens with one), or null.
    BaseLevel* StartDay(const TString& key, int sublevel) {
        game.activities = std::make_unique<QVR::Core::ActivityManager>();
        game.activities->StartActivity(key, sublevel, nullptr);
        if (auto* shop = dynamic_cast<UpgradeActivity*>(game.activities->GetCurrentActivity()))
            return dynamic_cast<BaseLevel*>(&shop->GetLevel());
        return QVR::Core::GameCast<BaseLevel>(game.activities->GetCurrentActivity());
    }
};

// Catches that no longer count (the tutorial's practice catch, a retried
// day's) leave no mark: each hole shows one icon, the one its count asks for,
// and none over another.
TEST_F(DemoSpaLevelTest, EvidenceIconsForgetCatchesThatNoLongerCount) {
    const std::shared_ptr<TTexture> filled = TTexture::Get("common/gui/mole");
    const std::shared_ptr<TTexture> empty = TTexture::Get("common/gui/mole_empty");
    ASSERT_TRUE(filled && empty);
    using Pictures = std::vector<std::shared_ptr<TTexture>>;
    // The pictures shown at a hole, visible ones only.
    auto shown = [](BaseLevel* day, size_t hole) {
        Pictures pictures;
        const TVec3 at = day->GetEvidenceHoles()[hole].position;
        QVR::Core::Entity* hud = day->GetHudLayer();
        for (unsigned i = 0; i < hud->GetChildCount(); ++i) {
            QVR::Core::Entity* icon = hud->GetChild(i);
            const TVec3 p = icon->GetPosition();
            if (p.x == at.x && p.y == at.y && icon->IsSpriteVisible() && icon->GetSprite())
                pictures.push_back(icon->GetSprite()->GetTexture());
        }
        return pictures;
    };
    for (const bool retry : {true, false}) {
        SCOPED_TRACE(retry ? "retry" : "tutorial end");
        game.record.evidenceCount = 0;
        BaseLevel* day = StartDay("demo_spa2", 1);
        ASSERT_NE(day, nullptr) << log.Text();
        ASSERT_EQ(day->GetEvidenceHoles().size(), 3u);
        for (int i = 0; i < 3; ++i) day->Update();
        ASSERT_TRUE(day->IsPlayStarted());
        day->CountMoleCaught();
        day->CountMoleCaught();
        ASSERT_EQ(shown(day, 0), Pictures{filled});
        ASSERT_EQ(shown(day, 1), Pictures{filled});
        if (retry)
            day->RetryLevel();
        else
            day->FinishTutorial();
        EXPECT_EQ(shown(day, 0), Pictures{empty});
        EXPECT_EQ(shown(day, 1), Pictures{empty});
        EXPECT_EQ(shown(day, 2), Pictures{}) << "only the required holes show an icon";
    }
}

TEST_F(DemoSpaLevelTest, TheSecondSublevelBuildsItsFloorAndPlaysToASavedResult) {
    ASSERT_EQ(game.activities->GetLevelKeyCount(), 10) << log.Text();
    game.activities->StartActivity("demo_spa", 1, nullptr);
    level = QVR::Core::GameCast<BaseLevel>(game.activities->GetCurrentActivity());
    ASSERT_NE(level, nullptr) << log.Text();
    EXPECT_EQ(level->GetNavigationGraph().GetNodeCount(), 33);
    // The floor scripts made the stations, the staff and the props.
    EXPECT_GE(level->GetRegistry().GetStations().size(), 8u);
    EXPECT_NE(level->GetRegistry().GetVeza(), nullptr);
    EXPECT_NE(level->GetRegistry().GetJanitor(), nullptr);
    EXPECT_NE(level->GetRegistry().GetCashRegister(), nullptr);
    EXPECT_EQ(level->GetRegistry().GetJacuzziBottles().size(), 3u);
    // The HUD of the configuration script.
    EXPECT_NE(level->GetMoneyBar(), nullptr);
    EXPECT_NE(level->GetGreenBar(), nullptr);
    // Level 0's second sublevel shows no evidence holes.
    EXPECT_TRUE(level->GetEvidenceHoles().empty());

    for (int i = 0; i < 3; ++i) level->Update();
    EXPECT_TRUE(level->IsPlayStarted());
    for (int i = 0; i < 3; ++i) level->OnKey('P', 0);
    level->OnKey('R', 0);
    level->OnKey('X', 0);
    bool ended = false;
    for (int i = 0; i < 20 && !ended; ++i) {
        level->Update();
        level->Draw();
        ended = level->CheckEnd();
    }
    ASSERT_TRUE(ended);
    // Money 300 between the minimum and the expert amount and the green
    // target 10 met: passed with green.
    EXPECT_EQ(game.record.GetSublevelState(0, 1), 7);
    EXPECT_EQ(game.record.GetSublevelState(0, 2), 1);
    EXPECT_FLOAT_EQ(game.record.bestScore[0][1], 300.0f);
    EXPECT_GE(game.stores, 1);
}

// The results count those served content as every customer the day is done
// with less the furious ones: one who left furious without paying is not
// taken off those who paid content.
TEST_F(DemoSpaLevelTest, TheDaysCustomerCountLessTheFuriousOnesIsThoseServedContent) {
    struct Case {
        const char* what;
        int content, furiousPaid, leftFurious;
    };
    game.activities->StartActivity("demo_spa", 1, nullptr);
    level = QVR::Core::GameCast<BaseLevel>(game.activities->GetCurrentActivity());
    ASSERT_NE(level, nullptr) << log.Text();
    for (const Case& c : {Case{"one left furious on a day nobody paid", 0, 0, 1},
                          Case{"two content, one paid after turning furious, one left", 2, 1, 1},
                          Case{"only content ones", 3, 0, 0}}) {
        level->RetryLevel();
        for (int i = 0; i < c.content; ++i) level->CountServedCustomer(false);
        for (int i = 0; i < c.furiousPaid; ++i) {
            level->CountAngryCustomer();
            level->CountServedCustomer(true);
        }
        for (int i = 0; i < c.leftFurious; ++i) level->CountAngryCustomer();
        EXPECT_EQ(level->GetAngryCustomers(), c.furiousPaid + c.leftFurious) << c.what;
        EXPECT_EQ(level->GetCustomerCount() - level->GetAngryCustomers(), c.content) << c.what;
    }
}

// Whatever a customer's choice of stations can ask for stands on every
// day's floor, owned: no wish waits for a station the spa does not have.
TEST_F(DemoSpaLevelTest, EveryStationACustomerCanWishForStandsOwnedOnEveryDaysFloor) {
    const int wishes[] = {Station::kWaitingChair, Station::kChangingRoomIn, Station::kMassageTable,
                          Station::kShiatsuMat,   Station::kTreatmentTable, Station::kShower,
                          Station::kJacuzzi,      Station::kChangingRoomOut, Station::kStoneMassage,
                          Station::kTanningBed,   Station::kCashRegister};
    for (int sublevel = 0; sublevel < 5; ++sublevel) {
        BaseLevel* floor = StartDay("demo_spa", sublevel);
        ASSERT_NE(floor, nullptr) << sublevel << "\n" << log.Text();
        for (int kind : wishes) {
            bool owned = false;
            for (Station* s : floor->GetRegistry().GetStations())
                owned = owned || (s->GetKind() == kind && s->GetUpgradeState() >= 0);
            EXPECT_TRUE(owned) << "kind " << kind << " on the floor of sublevel " << sublevel;
        }
    }
}

// Some day of every level sends a customer to the tanning bed and some day
// to the jacuzzi: the longest visit its station requests allow (the massage,
// then the treatment table, the stone massage, the tanning bed and the
// jacuzzi, one request each) reaches them.
TEST_F(DemoSpaLevelTest, SomeDayOfEveryLevelSendsACustomerToTheTanningBedAndSomeToTheJacuzzi) {
    for (int index = 0; index < game.activities->GetLevelKeyCount(); ++index) {
        const TString key = game.activities->GetLevelKey(index);
        std::map<int, std::vector<int>> daysByKind{{Station::kTanningBed, {}}, {Station::kJacuzzi, {}}};
        for (int sublevel = 0; sublevel < 5; ++sublevel) {
            BaseLevel* floor = StartDay(key, sublevel);
            ASSERT_NE(floor, nullptr) << key.CStr() << " " << sublevel << "\n" << log.Text();
            if (floor->IsTutorialRunning()) continue;
            const std::vector<uint16_t>& requests = floor->GetSpawner().GetStationRequests().GetValues();
            auto customer = std::make_unique<CustomerCowBoy>(floor->GetCustomerLevel());
            customer->SetStationRequests(requests.empty() ? 1 : *std::max_element(requests.begin(), requests.end()));
            for (int i = 0; i < 12 && customer->GetWishedKind() != Station::kCashRegister; ++i) {
                customer->ChooseNextStation();
                auto days = daysByKind.find(customer->GetWishedKind());
                if (days != daysByKind.end()) days->second.push_back(sublevel);
            }
        }
        for (const auto& [kind, days] : daysByKind) EXPECT_FALSE(days.empty()) << key.CStr() << " kind " << kind;
    }
}

// Every day brings the moles its table asks for: its script registers
// kinds with at least as many moles among their guests (the first day of
// every city plays the same script, and the first city's asks for none).
TEST_F(DemoSpaLevelTest, EveryDaysScriptBringsTheMolesItsTableAsksFor) {
    for (int index = 0; index < game.activities->GetLevelKeyCount(); ++index) {
        const TString key = game.activities->GetLevelKey(index);
        for (int sublevel = 0; sublevel < 5; ++sublevel) {
            BaseLevel* floor = StartDay(key, sublevel);
            ASSERT_NE(floor, nullptr) << key.CStr() << " " << sublevel << "\n" << log.Text();
            size_t moles = 0;
            for (const CustomerRegistration& r : floor->GetSpawner().GetRegistrations())
                if (r.moleKind) moles += r.moleNumbers.size();
            EXPECT_GE(moles, static_cast<size_t>(floor->GetMoleCount())) << key.CStr() << " day " << sublevel + 1;
        }
    }
}

// Every day of every level: each kind it sends loses a heart to waiting at
// the pace its day means it to, the same in every city (every level plays the
// five day scripts), both at the rate a kind comes with and at the one a
// station gives back after its work; a pace more than a few percent off
// fails. No pace comes sooner than every 8 s, which a player can answer, and
// waiting still costs a heart at least every half day. A heart lasts the
// day's patience over the kind's rate (the waiting itself is the customer
// tests'); the kinds' rates lie near 1 or near 100, so a day's patience suits
// the kinds it sends.
TEST_F(DemoSpaLevelTest, EveryKindADaySendsLosesAHeartToWaitingAtTheDaysPaceBetween8sAndHalfTheDay) {
    constexpr float kFastestHeart = 8.0f;
    constexpr float kTolerance = 0.03f;
    struct Pace {
        float arriving, afterStation;  // seconds a heart
    };
    using Day = std::map<std::string, Pace>;
    const Day days[5] = {
        {{"CustomerBusinessman", {22.4f, 28.0f}},
         {"CustomerOldMan", {28.0f, 28.0f}},
         {"CustomerMother", {37.3f, 28.0f}}},
        {{"CustomerElegantLady", {20.0f, 20.0f}},
         {"CustomerCowBoy", {23.2f, 23.2f}},
         {"CustomerTeenager", {23.2f, 23.2f}}},
        {{"CustomerBusinessman", {20.0f, 25.0f}},
         {"CustomerOldMan", {25.0f, 25.0f}},
         {"CustomerMother", {33.3f, 25.0f}}},
        {{"CustomerBusinessman", {17.6f, 22.0f}},
         {"CustomerOldMan", {22.0f, 22.0f}},
         {"CustomerMother", {29.3f, 22.0f}},
         {"CustomerHollywoodTwins", {29.3f, 22.0f}}},
        {{"CustomerElegantLady", {18.2f, 18.2f}},
         {"CustomerCowBoy", {21.1f, 21.1f}},
         {"CustomerTeenager", {21.1f, 21.1f}}},
    };
    auto near = [&](float seconds, float expected) { return std::fabs(seconds - expected) <= kTolerance * expected; };
    std::string faults;
    for (int index = 0; index < game.activities->GetLevelKeyCount(); ++index) {
        const TString key = game.activities->GetLevelKey(index);
        for (int sublevel = 0; sublevel < 5; ++sublevel) {
            BaseLevel* floor = StartDay(key, sublevel);
            ASSERT_NE(floor, nullptr) << key.CStr() << " " << sublevel << "\n" << log.Text();
            const float patience = floor->GetCustomerLevel().GetCustomerPatience();
            const float halfDay = static_cast<float>(floor->GetDurationSeconds()) / 2.0f;
            const std::string day = std::string(key.CStr()) + " day " + std::to_string(sublevel + 1) + " (patience " +
                                    std::to_string(static_cast<int>(patience)) + ")";
            ASSERT_FALSE(floor->GetSpawner().GetRegistrations().empty()) << day;
            for (const CustomerRegistration& r : floor->GetSpawner().GetRegistrations()) {
                std::unique_ptr<Customer> customer(r.creator(floor->GetCustomerLevel()));
                ASSERT_NE(customer, nullptr) << day << " " << r.kindName.CStr();
                const float arriving = customer->GetPatienceRate();
                customer->RestorePatienceRate();
                const float restored = customer->GetPatienceRate();
                ASSERT_GT(std::min(arriving, restored), 0.0f) << day << " " << r.kindName.CStr();
                const Pace seen{patience / arriving, patience / restored};
                char seconds[96];
                std::snprintf(seconds, sizeof seconds, " a heart every %.1f s, %.1f s after a station", seen.arriving,
                              seen.afterStation);
                const auto meant = days[sublevel].find(r.kindName.CStr());
                if (meant == days[sublevel].end()) {
                    faults += day + ": " + r.kindName.CStr() + seconds + ", a kind the day does not send\n";
                    continue;
                }
                const Pace& want = meant->second;
                if (!near(seen.arriving, want.arriving) || !near(seen.afterStation, want.afterStation)) {
                    std::snprintf(seconds + std::strlen(seconds), sizeof seconds - std::strlen(seconds),
                                  ", not %.1f s and %.1f s", want.arriving, want.afterStation);
                    faults += day + ": " + r.kindName.CStr() + seconds + "\n";
                }
                if (std::min(seen.arriving, seen.afterStation) < kFastestHeart ||
                    std::max(seen.arriving, seen.afterStation) > halfDay)
                    faults += day + ": " + r.kindName.CStr() + seconds + ", outside 8 s to half the day\n";
            }
        }
    }
    EXPECT_EQ(faults, "");
}

TEST_F(DemoSpaLevelTest, TheTutorialSublevelGetsATutorialManagerThatTheFloorsEventsReach) {
    // The manager picks its steps by the game object's current activity.
    game.shared = &QVR::Core::BaseGame::Create()->GetActivityManager();
    game.record.SetSublevelState(0, 0, 5);  // passed before: no entry story
    game.shared->StartActivity("demo_spa", 0, nullptr);
    level = QVR::Core::GameCast<BaseLevel>(game.shared->GetCurrentActivity());
    ASSERT_NE(level, nullptr) << log.Text();
    for (int i = 0; i < 2; ++i) level->Update();
    auto* tutorial = dynamic_cast<SpaLevelTutorial*>(level->GetTutorial());
    ASSERT_NE(tutorial, nullptr);
    EXPECT_TRUE(level->IsTutorialRunning());
    // The manager reads the level's own floor.
    EXPECT_EQ(tutorial->GetStations().size(), level->GetRegistry().GetStations().size());
    EXPECT_FALSE(tutorial->GetStations().empty()) << log.Text();
    Station* room = level->GetRegistry().FindStation(Station::kChangingRoomIn);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->GetSupply(), 1) << "the first tutorial's room has one robe";

    // A station's events go through the level's host to the manager.
    StationHost* host = StationHost::Current();
    ASSERT_NE(host, nullptr);
    Station* station = level->GetRegistry().GetStations().front();
    host->ReportTutorialEvent(0, station);
    ASSERT_NE(tutorial->GetManager().GetCurrentStep(), nullptr);
    EXPECT_EQ(tutorial->GetManager().GetCurrentStep()->doneEvent, 1);
    host->ReportTutorialEvent(1, station);
    EXPECT_EQ(tutorial->GetManager().GetCurrentStep(), nullptr);
    EXPECT_FALSE(tutorial->IsFinished());
    host->ReportTutorialEvent(36, station);  // the customer left
    EXPECT_FALSE(tutorial->IsFinished());
    host->ReportTutorialEvent(35, station);  // the changing room is set up
    EXPECT_TRUE(tutorial->IsFinished());
    QVR::Core::BaseGame::Destroy();
}

TEST_F(DemoSpaLevelTest, TheSecondSublevelOpensTheUpgradeShopOverItselfAtItsStart) {
    game.shared = &QVR::Core::BaseGame::Create()->GetActivityManager();
    ASSERT_TRUE(UpgradeRegistry::Instance().Load()) << log.Text();
    ASSERT_TRUE(UpgradeRegistry::Instance().HasUpgradesAt(0, 1));
    game.shared->StartActivity("demo_spa", 1, nullptr);
    auto* shop = dynamic_cast<UpgradeActivity*>(game.shared->GetCurrentActivity());
    ASSERT_NE(shop, nullptr) << log.Text();
    level = dynamic_cast<BaseLevel*>(&shop->GetLevel());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(&level->GetLevelActivity(), static_cast<QVR::Core::BaseActivity*>(level));
    EXPECT_EQ(level->GetPurchaseStory(), TString("stories/level1_shop.lua"));
    EXPECT_EQ(level->GetPurchaseHint(), TString("shop_hint_first"));
    EXPECT_EQ(level->GetRecommendedEcoStations(), 1);
    EXPECT_EQ(level->GetHeroine(), static_cast<QVR::Core::Entity*>(level->GetRegistry().GetVeza()));
    EXPECT_FALSE(shop->GetOfferedEntities().empty()) << "the floor's upgradable stations are offered";
    UpgradeRegistry::Instance().Clear();
    QVR::Core::BaseGame::Destroy();
}

TEST_F(DemoSpaLevelTest, AStationsGameRunsOverTheLevelAndItsResultPopsUpWhenItEnds) {
    struct Game : StationMinigameActivity {
        Game() : StationMinigameActivity(nullptr, nullptr) { SetResultText("result_good"); }
        TString GetMinigameName() const override { return "testgame"; }
        void SetupOptions() override {}
        void FinishRound() override {}
    };
    ASSERT_TRUE(StartLevel());
    auto* minigame = new Game;
    level->SetStationMinigame(static_cast<StationMinigameActivity*>(minigame));
    EXPECT_EQ(level->GetStationMinigame(), minigame);
    EXPECT_EQ(game.activities->GetOverlayActivity(), nullptr) << "it starts at the next frame";
    level->Update();
    EXPECT_EQ(game.activities->GetOverlayActivity(), minigame);
    EXPECT_FALSE(level->GetResultPopup().IsVisible());
    level->SetStationMinigame(static_cast<StationMinigameActivity*>(nullptr));  // its round is over
    EXPECT_EQ(level->GetStationMinigame(), nullptr);
    EXPECT_TRUE(level->GetResultPopup().IsVisible());
}

// The result text pops up over the game's background, centred on its
// position; the stone massage's a little to the left, the treatment
// tables' higher up by half the background and 20.
TEST_F(DemoSpaLevelTest, TheResultPopsUpWhereTheStationsGameWants) {
    struct Game : StationMinigameActivity {
        explicit Game(Station* station) : StationMinigameActivity(nullptr, station) { SetResultText("result_good"); }
        TString GetMinigameName() const override { return "testgame"; }
        void SetupOptions() override {}
        void FinishRound() override {}
    };
    ASSERT_TRUE(StartLevel());
    struct Case {
        const char* station;
        float left;
        bool raised;
    };
    const Case cases[] = {{"massagetable1", 0, false}, {"stonemassage1", 13, false}, {"treattable1", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.station);
        Station* station = nullptr;
        for (Station* s : level->GetRegistry().GetStations())
            if (s->GetName() == TString(c.station)) station = s;
        ASSERT_NE(station, nullptr);
        auto* minigame = new Game(station);
        minigame->GetBackground()->GetSprite()->SetTexture(TTexture::Get("common/stations/treatmenttable/1_c"));
        minigame->GetBackground()->SetPosition(TVec3(400, 300, 1));
        const float backgroundHeight = minigame->GetBackgroundHeight();
        ASSERT_GT(backgroundHeight, 0.0f);
        ASSERT_NE(backgroundHeight, 40.0f) << "a height that tells the two rules apart";
        level->SetStationMinigame(static_cast<StationMinigameActivity*>(minigame));
        level->Update();
        level->SetStationMinigame(static_cast<StationMinigameActivity*>(nullptr));
        ASSERT_TRUE(level->GetResultPopup().IsVisible());
        const QVR::Core::Entity* popup = level->GetResultPopupEntity();
        const auto* text = static_cast<const QVR::Core::TextSprite*>(popup->GetSprite().get());
        const float width = static_cast<float>(text->GetBoxWidth());
        const float height = static_cast<float>(text->GetBoxHeight());
        EXPECT_FLOAT_EQ(popup->GetPosition().x, 400.0f - c.left - width / 2.0f);
        EXPECT_FLOAT_EQ(popup->GetPosition().y,
                        300.0f - (c.raised ? backgroundHeight / 2.0f + 20.0f : 0.0f) - height / 2.0f);
        game.activities->EndOverlayActivity();
    }
}

// A point of the station's picture that an opaque pixel covers, where a
// player's click lands; (-1, -1) when there is none.
TPoint OpaquePointOf(Station& station) {
    const std::shared_ptr<TSprite> sprite = station.GetSprite();
    const TDrawParams parent = station.GetParentWorldTransform();
    const TRect r = sprite->GetBounds(parent, 0);
    for (int y = (r.top + r.bottom) / 2; y < r.bottom; y += 2)
        for (int x = (r.left + r.right) / 2; x < r.right; x += 2)
            if (sprite->HitTest(x, y, parent, 255, 0)) return TPoint{x, y};
    return TPoint{-1, -1};
}

TEST_F(DemoSpaLevelTest, TheRegistersQueueStandsOnTheFloorAtEveryUpgrade) {
    game.activities->StartActivity("demo_spa", 1, nullptr);
    level = QVR::Core::GameCast<BaseLevel>(game.activities->GetCurrentActivity());
    ASSERT_NE(level, nullptr) << log.Text();
    auto* reg = QVR::Core::GameCast<StationCashRegister>(level->GetRegistry().GetCashRegister());
    ASSERT_NE(reg, nullptr);
    for (int upgrade : {0, 1, 2, 3}) {
        SCOPED_TRACE(upgrade);
        reg->SetUpgradeState(upgrade);
        const int slots = reg->GetSlotCount();
        EXPECT_GE(slots, 2);
        EXPECT_LE(slots, StationCashRegister::kPlacedSlots) << "a place without a spot";
        for (int i = 0; i < slots; ++i) {
            TVec3 node;
            ASSERT_TRUE(level->GetNodePosition(reg->GetCustomerNode(i + 1), &node)) << i;
            EXPECT_GT(reg->GetCustomerNode(i + 1), 3) << "not on the street";
            EXPECT_EQ(reg->GetSlot(i)->GetPosition(), TVec3(node.x, node.y, 1)) << i;
        }
    }
    EXPECT_FALSE(log.Contains("StationCashRegister")) << log.Text();
}

TEST_F(DemoSpaLevelTest, TheCustomersHostAnswersFromTheFloorsStations) {
    game.record.treatmentStock[1] = 2;  // one stocked jar
    ASSERT_TRUE(StartLevel());
    CustomerLevel& floor = level->GetCustomerLevel();
    auto& registry = level->GetRegistry();
    auto* reg = QVR::Core::GameCast<StationCashRegister>(registry.GetCashRegister());
    Station* room = registry.FindStation(Station::kChangingRoomIn);
    ASSERT_TRUE(reg && room);
    StationCashRegisterSlot* place = reg->GetSlot(0);

    // A free register takes the customer itself.
    EXPECT_EQ(floor.GetCashRegisterPlace(*reg), reg);
    EXPECT_EQ(floor.GetStationSupply(*room), room->GetCapacity());
    EXPECT_EQ(floor.GetStationPatienceIncrement(*room), room->GetPatienceIncrement());
    EXPECT_FALSE(floor.IsStationWaitingSetup(*room));

    // Attended: called by the player, or a worker ready at it.
    EXPECT_FALSE(floor.IsCashRegisterAttended(*reg));
    EXPECT_FALSE(floor.IsCashRegisterAttended(*place));
    ASSERT_TRUE(reg->OnMouseDownOwn(OpaquePointOf(*reg)));
    EXPECT_TRUE(floor.IsCashRegisterAttended(*reg));
    EXPECT_TRUE(floor.IsCashRegisterAttended(*place)) << "a queue place answers for its register";
    EXPECT_FALSE(floor.IsCashRegisterAttended(*room));

    // A mole at the register keeps it from working.
    floor.SetStationMoleActing(*reg, true);
    EXPECT_TRUE(reg->IsDisturbed());
    floor.SetStationMoleActing(*reg, false);
    EXPECT_FALSE(reg->IsDisturbed());
    const int actions = level->GetMoleActions();
    floor.CountMoleAction();
    EXPECT_EQ(level->GetMoleActions(), actions + 1);

    // Thrown robes: none left, and the room shows it.
    floor.EmptyChangingRoom(*room);
    EXPECT_EQ(floor.GetStationSupply(*room), 0);
    EXPECT_TRUE(std::string(room->GetSprite()->GetTexture()->GetSourceName().CStr()).find("robes_0") !=
                std::string::npos);
    floor.EmptyChangingRoom(*reg);  // not a changing room: nothing

    // Jars with uses left, in the level's order; a theft takes one use.
    EXPECT_TRUE(floor.HasUsableTreatment());
    const std::vector<Treatment*> jars = floor.GetUsableTreatments();
    ASSERT_EQ(jars.size(), 1u);
    EXPECT_EQ(floor.GetTreatmentType(*jars[0]), 1);
    floor.StealTreatment(*jars[0]);
    EXPECT_EQ(jars[0]->GetQuantity(), 1);
}

// The demo level's floor played frame by frame: customers are seated at
// stations as a drop seats them (started without the loading window, the
// level holds none of the customers' pictures, so their figures have no
// bounds for a drop to overlap) and the player's clicks go through the level.
class ScriptedFloor {
public:
    ScriptedFloor(BaseLevel& level, FakeTimer& timer) : mLevel(level), mTimer(timer) {}

    Station* Find(int kind) const { return mLevel.GetRegistry().FindStation(kind); }
    static bool Working(Station* s) { return s->GetStateMachine().IsInState(*StateStationWorking::Instance()); }
    bool Alive(Customer* c) const {
        const auto& all = mLevel.GetRegistry().GetCustomers();
        return std::find(all.begin(), all.end(), c) != all.end();
    }
    // A new customer of the level (a cowboy unless told); it walks to the
    // waiting chair it reserved.
    template <class Kind = CustomerCowBoy>
    Customer* NewCustomer() {
        auto* c = new Kind(mLevel.GetCustomerLevel());
        mLevel.GetRegistry().AddCustomer(c);
        mTraces[c];
        return c;
    }
    // A new customer played until she waits on a chair; null if she never does.
    template <class Kind = CustomerCowBoy>
    Customer* NewWaitingCustomer() {
        Customer* c = NewCustomer<Kind>();
        const bool waits =
            Play([&] { return AtStation(c, Station::kWaitingChair, StateCustomerWaiting::Instance()); });
        return waits ? c : nullptr;
    }
    // The kinds of the stations the customer stood at, in order.
    const std::vector<int>& Trace(Customer* c) { return mTraces[c]; }
    // Frames of 20 ms until the condition holds (at most 20 s of play).
    bool Play(const std::function<bool()>& done) {
        for (int i = 0; i < 1000; ++i) {
            if (done()) return true;
            mTimer.Advance(20);
            mLevel.Update();
            for (auto& [c, trace] : mTraces) {
                Station* at = Alive(c) ? c->GetStation() : nullptr;
                if (at && (trace.empty() || trace.back() != at->GetKind())) trace.push_back(at->GetKind());
            }
        }
        return done();
    }
    bool AtStation(Customer* c, int kind, QVR::Core::State<Customer>* state) {
        return Alive(c) && c->GetStation() && c->GetStation()->GetKind() == kind &&
               c->GetStateMachine().IsInState(*state);
    }
    // The player's click on a station, through the level.
    ::testing::AssertionResult Click(Station* s) {
        const TPoint at = OpaquePointOf(*s);
        if (at.x < 0) return ::testing::AssertionFailure() << "no opaque pixel on kind " << s->GetKind();
        mLevel.OnMouseDown(at);
        mLevel.OnMouseUp(at);
        if (!s->IsPressed()) return ::testing::AssertionFailure() << "the click missed kind " << s->GetKind();
        return ::testing::AssertionSuccess();
    }
    void Seat(Customer* c, Station* s) {
        CustomerLevel& floor = mLevel.GetCustomerLevel();
        if (Station* left = c->GetStation()) floor.SendToStation(*left, c, 2);
        c->GetStateMachine().ChangeState(StateCustomerWaiting::Instance());
        c->SetWishedKind(s->GetKind());
        c->SetStation(s);
        c->ShowArrivalPosture();
        floor.GetDispatcher().Send(0, c, c, Customer::kMsgSeated, reinterpret_cast<intptr_t>(s));
    }
    // Seated at the station, served (the heroine called by a click where
    // she works there) until the station's work has ended.
    ::testing::AssertionResult Serve(Customer* c, int kind, bool heroine) {
        Station* s = Find(kind);
        if (!s) return ::testing::AssertionFailure() << "no station of kind " << kind;
        Seat(c, s);
        if (heroine) {
            if (Working(s)) return ::testing::AssertionFailure() << "kind " << kind << " worked without her";
            if (kind == Station::kShiatsuMat && c->GetBody()->IsVisible())
                return ::testing::AssertionFailure() << "the mat shows the figure while it waits";
            if (auto r = Click(s); !r) return r;
        }
        if (!Play([&] { return Working(s); })) return ::testing::AssertionFailure() << "never worked at " << kind;
        if (!Play([&] { return !Working(s); })) return ::testing::AssertionFailure() << "never finished at " << kind;
        if (!c->GetBody()->IsVisible()) return ::testing::AssertionFailure() << "figure hidden after " << kind;
        return ::testing::AssertionSuccess();
    }

private:
    BaseLevel& mLevel;
    FakeTimer& mTimer;
    std::map<Customer*, std::vector<int>> mTraces;
};

TEST_F(DemoSpaLevelTest, AScriptedCustomerGoesFromTheChangingRoomToTheRegisterAndPays) {
    FakeTimer timer;
    ASSERT_TRUE(StartLevel());
    ScriptedFloor floor(*level, timer);
    Customer* customer = floor.NewWaitingCustomer();
    ASSERT_NE(customer, nullptr);

    float bill = 0;
    for (auto [kind, heroine] : {std::pair{Station::kChangingRoomIn, false}, std::pair{Station::kShower, false},
                                 std::pair{Station::kShiatsuMat, true}, std::pair{Station::kChangingRoomOut, false}}) {
        ASSERT_TRUE(floor.Serve(customer, kind, heroine)) << log.Text();
        bill += floor.Find(kind)->GetPrice();
    }
    Station* room = floor.Find(Station::kChangingRoomIn);
    EXPECT_EQ(room->GetSupply(), room->GetCapacity() - 1);
    EXPECT_FLOAT_EQ(customer->GetBill(), bill);
    EXPECT_GT(bill, 0.0f) << "the mat charges";

    // Ready to pay, the customer walks on to the register by itself.
    Station* reg = floor.Find(Station::kCashRegister);
    ASSERT_TRUE(floor.Play([&] { return customer->GetStation() == reg && reg->IsCustomerReady(); }))
        << ::testing::PrintToString(floor.Trace(customer));
    EXPECT_FALSE(ScriptedFloor::Working(reg)) << "the register waits for the heroine";
    ASSERT_TRUE(floor.Click(reg));
    ASSERT_TRUE(floor.Play([&] { return ScriptedFloor::Working(reg); }));
    const int hearts = customer->GetHearts();
    const float tipFactor = customer->GetTipFactor();
    bill += reg->GetPrice();
    ASSERT_TRUE(floor.Play([&] { return !ScriptedFloor::Working(reg); }));
    EXPECT_EQ(floor.Trace(customer),
              (std::vector<int>{Station::kWaitingChair, Station::kChangingRoomIn, Station::kShower,
                                Station::kShiatsuMat, Station::kChangingRoomOut, Station::kCashRegister}));
    EXPECT_FLOAT_EQ(level->GetTotalBills(), bill);
    EXPECT_FLOAT_EQ(level->GetTotalTips(), static_cast<float>(hearts) * bill * tipFactor);
    EXPECT_FLOAT_EQ(level->GetMoney(), level->GetTotalBills() + level->GetTotalTips());
    EXPECT_EQ(level->GetCustomersServed(), 1);
    // Paid, the customer leaves through the exit and the level lets it go.
    EXPECT_TRUE(floor.Play([&] { return !floor.Alive(customer); }));
    EXPECT_TRUE(reg->IsFree());
}

TEST_F(DemoSpaLevelTest, TheQueueMovesUpAndTheHeroineStaysForTheNextPayment) {
    FakeTimer timer;
    ASSERT_TRUE(StartLevel());
    ScriptedFloor floor(*level, timer);
    auto* reg = QVR::Core::GameCast<StationCashRegister>(floor.Find(Station::kCashRegister));
    ASSERT_NE(reg, nullptr);
    auto* veza = level->GetRegistry().GetVeza();

    // Two customers change back one after the other and queue to pay.
    Customer* first = floor.NewWaitingCustomer();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(floor.Serve(first, Station::kChangingRoomOut, false));
    ASSERT_TRUE(floor.Play([&] { return first->GetStation() == reg && reg->IsCustomerReady(); }));
    Customer* second = floor.NewWaitingCustomer();
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(floor.Serve(second, Station::kChangingRoomOut, false));
    // It joins at the back and moves up to the first place.
    Station* front = reg->GetSlot(0);
    ASSERT_TRUE(floor.Play([&] { return second->GetStation() == front && front->IsCustomerReady(); }))
        << ::testing::PrintToString(floor.Trace(second));
    const std::vector<int> queued = floor.Trace(second);
    EXPECT_EQ(std::vector<int>(queued.end() - 2, queued.end()),
              (std::vector<int>{Station::kChangingRoomOut, Station::kCashRegisterSlot}));

    // One click pays both: the heroine waits at the register for the second.
    ASSERT_TRUE(floor.Click(reg));
    ASSERT_TRUE(floor.Play([&] { return !floor.Alive(first) || first->GetStation() != reg; }));
    ASSERT_TRUE(floor.Play([&] { return second->GetStation() == reg && ScriptedFloor::Working(reg); }))
        << "the second customer was not served without a click";
    EXPECT_EQ(reg->GetWorker(), static_cast<StationWorker*>(veza));
    ASSERT_TRUE(floor.Play([&] { return !ScriptedFloor::Working(reg); }));
    EXPECT_EQ(level->GetCustomersServed(), 2);
    EXPECT_TRUE(floor.Play([&] { return !floor.Alive(first) && !floor.Alive(second); }));
    EXPECT_TRUE(reg->IsFree());
    EXPECT_TRUE(veza->GetStateMachine().IsInState(*WorkerIdle::Instance())) << "with nobody left she is let go";
}

// A businessman out of hearts walks out wherever he is, also from the
// register's queue (his last heart went while he waited to change back or
// to pay, and his stress plays out on his way). Leaving, he gives up the
// place he stands at or walks to: the queue behind him moves up and is
// served, the heroine who stayed on at the register for him is done there
// when nobody else comes, and the day ends with nobody left inside. (Gone
// from his place while the one before him pays, he leaves a gap that the
// end of that payment closes.)
struct BusinessmanLeaves {
    const char* where;
    // His hearts go while the heroine still serves the one before him, else
    // once she stays on for him and he walks up.
    bool beforeHisTurn;
    bool someoneBehind;
};

void PrintTo(const BusinessmanLeaves& c, std::ostream* os) { *os << c.where; }

class DemoRegisterQueueTest : public DemoSpaLevelTest, public ::testing::WithParamInterface<BusinessmanLeaves> {};

TEST_P(DemoRegisterQueueTest, ABusinessmanWhoWalksOutOfTheQueueLeavesItServingTheOthers) {
    const BusinessmanLeaves& c = GetParam();
    FakeTimer timer;
    ASSERT_TRUE(StartLevel());
    // Closed at once: nobody else comes.
    level->SetDurationSeconds(0);
    ScriptedFloor floor(*level, timer);
    auto* reg = QVR::Core::GameCast<StationCashRegister>(floor.Find(Station::kCashRegister));
    ASSERT_NE(reg, nullptr);
    auto* veza = level->GetRegistry().GetVeza();

    // A cowboy pays first and the businessman queues behind him, with or
    // without a third customer behind him.
    std::vector<Customer*> queue;
    for (int i = 0; i < (c.someoneBehind ? 3 : 2); ++i) {
        Customer* next = i == 1 ? floor.NewWaitingCustomer<CustomerBusinessman>() : floor.NewWaitingCustomer();
        ASSERT_NE(next, nullptr);
        ASSERT_TRUE(floor.Serve(next, Station::kChangingRoomOut, false));
        Station* place = i == 0 ? static_cast<Station*>(reg) : reg->GetSlot(i - 1);
        ASSERT_TRUE(floor.Play([&] { return next->GetStation() == place && place->IsCustomerReady(); }))
            << i << " " << ::testing::PrintToString(floor.Trace(next));
        queue.push_back(next);
    }
    Customer* businessman = queue[1];
    ASSERT_TRUE(floor.Click(reg));
    ASSERT_TRUE(floor.Play([&] { return ScriptedFloor::Working(reg); }));
    if (!c.beforeHisTurn) {
        ASSERT_TRUE(floor.Play([&] {
            return reg->GetStateMachine().IsInState(*StateStationIdle::Instance()) &&
                   reg->GetWorker() == static_cast<StationWorker*>(veza) && businessman->IsWalking();
        }));
    }
    businessman->RemoveHearts(businessman->GetHearts());
    ASSERT_TRUE(floor.Play([&] { return !floor.Alive(businessman); })) << "he never left";
    EXPECT_EQ(ScriptedFloor::Working(reg), c.beforeHisTurn) << "he left while the one before him paid";

    // The others pay, the first click on the register enough.
    ASSERT_TRUE(floor.Play([&] {
        return std::none_of(queue.begin(), queue.end(), [&](Customer* q) { return floor.Alive(q); });
    })) << "left: " << level->GetRegistry().GetCustomers().size();
    EXPECT_EQ(level->GetCustomersServed(), static_cast<int>(queue.size()) - 1);
    EXPECT_TRUE(reg->IsFree());
    EXPECT_EQ(reg->GetCustomer(), nullptr);
    // The heroine, not held at the register, answers the next call.
    Station* mat = floor.Find(Station::kShiatsuMat);
    ASSERT_TRUE(floor.Click(mat));
    EXPECT_TRUE(floor.Play([&] { return veza->GetStation() == mat; })) << "she stays on at the register for nobody";
    bool ended = false;
    for (int i = 0; i < 20 && !ended; ++i) {
        level->Update();
        ended = level->CheckEnd();
    }
    EXPECT_TRUE(ended);
}

INSTANTIATE_TEST_SUITE_P(Leaving, DemoRegisterQueueTest,
                         ::testing::Values(BusinessmanLeaves{"waiting in the queue", true, true},
                                           BusinessmanLeaves{"on his way up", false, true},
                                           BusinessmanLeaves{"on his way up, the last one", false, false}),
                         [](const auto& info) {
                             std::string name;
                             for (const char* p = info.param.where; *p; ++p)
                                 if (std::isalpha(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

TEST_F(DemoSpaLevelTest, AClickedRadioPlaysForEveryCustomerWhileItWorks) {
    FakeTimer timer;
    ASSERT_TRUE(StartLevel());
    ScriptedFloor floor(*level, timer);
    Customer* customer = floor.NewWaitingCustomer();
    ASSERT_NE(customer, nullptr);
    Station* radio = floor.Find(Station::kRadio);
    ASSERT_NE(radio, nullptr);
    ASSERT_GT(radio->GetRelaxationFactor(), 0.0f);
    const float before = customer->GetRelaxation();

    ASSERT_TRUE(floor.Click(radio));
    ASSERT_TRUE(floor.Play([&] { return ScriptedFloor::Working(radio); }));
    EXPECT_FLOAT_EQ(customer->GetRelaxation(), before + radio->GetRelaxationFactor());
    ASSERT_TRUE(floor.Play([&] { return !ScriptedFloor::Working(radio); }));
    EXPECT_FLOAT_EQ(customer->GetRelaxation(), before) << "the music is over";
    EXPECT_TRUE(radio->GetStateMachine().IsInState(*StateStationIdle::Instance()));
}

TEST_F(DemoSpaLevelTest, TeaCupsSeeTheLevelsCustomersAndServedOnesLeaveTheTablesBatch) {
    FakeTimer timer;
    ASSERT_TRUE(StartLevel());
    SpaHost* spa = SpaHost::Get();
    ASSERT_NE(spa, nullptr);
    auto* table = QVR::Core::GameCast<StationFoodTable>(level->GetRegistry().GetFoodTable());
    ASSERT_NE(table, nullptr);
    table->StopSetup();
    ASSERT_EQ(table->GetCups().size(), 3u);

    CustomerLevel& floor = level->GetCustomerLevel();
    auto* waiting = new CustomerCowBoy(floor);
    auto* queueing = new CustomerCowBoy(floor);
    level->GetRegistry().AddCustomer(waiting);
    level->GetRegistry().AddCustomer(queueing);
    waiting->GetStateMachine().ChangeState(StateCustomerWaiting::Instance());
    Station* room = nullptr;
    for (Station* s : level->GetRegistry().GetStations())
        if (s->GetKind() == Station::kChangingRoomIn) room = s;
    ASSERT_NE(room, nullptr);
    queueing->GetStateMachine().ChangeState(StateCustomerWalking::Instance());
    queueing->SetStation(room);

    const std::vector<SpaHost::CupTarget> targets = spa->GetCupTargets();
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0].customer, waiting);
    EXPECT_EQ(targets[0].stationKind, -1);
    EXPECT_EQ(targets[0].z, waiting->GetZ());
    EXPECT_EQ(targets[1].customer, queueing);
    EXPECT_EQ(targets[1].stationKind, Station::kChangingRoomIn);
    // A waiting customer takes tea, a walking one does not; a cup is no customer.
    EXPECT_TRUE(spa->AcceptsFood(waiting));
    EXPECT_FALSE(spa->AcceptsFood(queueing));
    EXPECT_FALSE(spa->AcceptsFood(table->GetCups().front()));

    // Serving a cup of the batch takes it off the table; after the last one
    // the table brews a new batch.
    const std::vector<Food*> batch = table->GetCups();
    for (int left = 2; left >= 1; --left) {
        spa->OnCupServed(table->GetCups().front());
        EXPECT_EQ(table->GetCupsReady(), left);
    }
    spa->OnCupServed(table->GetCups().front());
    for (Food* cup : table->GetCups()) EXPECT_EQ(std::count(batch.begin(), batch.end(), cup), 0);
}

}  // namespace
