#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../../core/activities/ActivityTestSupport.h"
#include "../customers/SpawnerTestSupport.h"
#include "base/MersenneTwister.h"
#include "fs/FileIndex.h"
#include "game/core/activities/ActivityManager.h"
#include "game/core/navigation/NavGraph.h"
#include "game/spa/customers/CustomerKindTables.h"
#include "game/spa/customers/CustomerLevel.h"
#include "game/spa/level/BaseLevel.h"

using namespace QVR::Tovereld2;
using QVR::Core::ActivityFactory;
using QVR::Core::BaseActivity;

namespace {

class BaseLevelTest : public activitytest::ActivityTest {
protected:
    ~BaseLevelTest() override {
        for (const char* name : kFiles) RegisterMemoryFile(name, nullptr, 0);
        CustomerKindTables::Instance().Clear();
    }
    void Put(const char* name, const char* text) {
        RegisterMemoryFile(name, text, static_cast<unsigned>(std::strlen(text)));
    }
    std::unique_ptr<TLuaTable> Table(const std::string& text) {
        Gui("t = " + text);
        lua_pushliteral(G, "t");
        lua_rawget(G, LUA_GLOBALSINDEX);
        return std::make_unique<TLuaTable>(G);
    }

    static constexpr const char* kFiles[] = {"level/peoplevelocity.lua", "level/floor.xml"};

    static std::string Shipped(const std::string& name) {
        std::ifstream in(std::string(QVR_ASSETS_DIR) + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The shipped activity list and tables, as the activity manager reads them.
    void PutShippedActivities() {
        for (const char* name :
             {QVR::Core::ActivityManager::kDescriptionsFile, QVR::Core::ActivityManager::kInitializationFile})
            PutFile(name, Shipped(name));
    }
};

TEST_F(BaseLevelTest, TheFactoryMakesALevelThatPublishesItsFunctionsAndReadsItsConfiguration) {
    Put("level/peoplevelocity.lua", "SetWorkersVelocity{Veza = {x = 320, y = 260}}");
    Put("level/floor.xml", R"(<G><Nodes><N X="40" Y="742"/><N X="984" Y="742"/></Nodes><Edges/></G>)");
    std::unique_ptr<BaseActivity> activity(ActivityFactory::Instance().Create("BaseLevel"));
    ASSERT_NE(activity, nullptr);
    EXPECT_STREQ(activity->GetClassName(), "BaseLevel");
    auto* level = QVR::Core::GameCast<BaseLevel>(activity.get());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetFloor().GetWorkerVelocities().veza, TVec3(320, 260, 1));
    EXPECT_EQ(level->GetDurationSeconds(), 75u);
    EXPECT_EQ(level->GetSecondsLeft(), 75);

    Gui(R"(LoadNavigationGraph("level/floor.xml") SetCustomerEntryNodes{{node = 1}} SetCustomerExitNode(0)
           CreateDecorationXmlAnimation{animationFileName = "none", zBackGroundLayer = 2})");
    EXPECT_EQ(level->GetNavigationGraph().GetNodeCount(), 2);
    EXPECT_EQ(level->GetCustomerExitNode(), 0);
    MersenneTwister random;
    TVec3 position;
    ASSERT_TRUE(level->PickEntryPosition(random, &position));
    EXPECT_EQ(position, TVec3(984, 742, 1));
    ASSERT_EQ(level->GetFloorLayer()->GetChildCount(), 1u);
    EXPECT_EQ(level->GetFloorLayer()->GetChild(0)->GetZ(), level->GetFloorLayer()->GetZ() + 2);

    // The functions die with the level.
    activity.reset();
    EXPECT_NE(GuiStatus("SetCustomerExitNode(0)"), 0);
}

TEST_F(BaseLevelTest, TheSublevelsDurationReplacesTheLevelsUnlessItIsZero) {
    struct Case {
        const char* level;
        const char* sublevel;
        int duration;
    };
    const Case cases[] = {
        {"{duration = 90}", nullptr, 90},
        {"{duration = 90}", "{duration = 0}", 90},
        {"{duration = 90}", "{duration = 45.9}", 45},
        {"{}", "{}", 75},
    };
    for (const Case& c : cases) {
        BaseLevel level;
        std::unique_ptr<TLuaTable> table = Table(c.level);
        std::unique_ptr<TLuaTable> sub = c.sublevel ? Table(c.sublevel) : nullptr;
        level.ReadLevelTable(table.get(), sub.get(), 1);
        EXPECT_EQ(level.GetDurationSeconds(), static_cast<unsigned>(c.duration)) << c.level << " " << c.sublevel;
        EXPECT_EQ(level.GetSecondsLeft(), c.duration);
    }
}

TEST_F(BaseLevelTest, SublevelValuesAndScoreThresholdsAreRead) {
    BaseLevel level;
    std::unique_ptr<TLuaTable> table = Table(R"({bgm = "music", requiredEvidences = 2})");
    std::unique_ptr<TLuaTable> sub = Table(R"({minimumScore = 60, expertScore = 120, targetGreenPoints = 10,
        gpLevel = 1, moleCount = 2, moleRequiredClicks = 3, recommendedEcoStations = 4, entryStory = "s"})");
    level.ReadLevelTable(table.get(), sub.get(), 1);
    EXPECT_EQ(level.GetSettings().bgm, "music");
    EXPECT_EQ(level.GetScoreCounter().GetMinimumScore(), 60.0f);
    EXPECT_EQ(level.GetScoreCounter().GetExpertScore(), 120.0f);
    EXPECT_EQ(level.GetSettings().greenThresholds, (GreenThresholds{5, 10, 30}));
    EXPECT_EQ(level.GetMoleCount(), 2);
    EXPECT_EQ(level.GetMoleRequiredClicks(), 3);
    EXPECT_EQ(level.GetRecommendedEcoStations(), 4);
    EXPECT_EQ(level.GetEntryStory(), "s");
}

// The moles read the sublevel's wait with its fraction of a second.
TEST_F(BaseLevelTest, TheMolesSeeTheSublevelsWaitUncut) {
    for (double seconds : {2.5, 0.75, 4.0}) {
        BaseLevel level;
        std::unique_ptr<TLuaTable> table = Table("{}");
        std::unique_ptr<TLuaTable> sub = Table("{levelWaitStealTime = " + std::to_string(seconds) + "}");
        level.ReadLevelTable(table.get(), sub.get(), 1);
        EXPECT_EQ(level.GetCustomerLevel().GetLevelWaitStealTime(), static_cast<float>(seconds));
    }
}

TEST_F(BaseLevelTest, TheDemoSpasSecondSublevelAsksForGreenPointsAndMoles) {
    PutShippedActivities();
    QVR::Core::ActivityManager manager;
    ASSERT_EQ(manager.GetLevelKeyCount(), 10);
    std::unique_ptr<TLuaTable> table(manager.FindInitTable("demoSpa"));
    ASSERT_NE(table, nullptr);
    std::unique_ptr<TLuaTable> sub(table->GetTable("sub2"));
    BaseLevel level;
    level.ReadLevelTable(table.get(), sub.get(), 1);
    const LevelSettings& s = level.GetSettings();
    EXPECT_EQ(level.GetDurationSeconds(), 90u);
    EXPECT_EQ(s.requiredEvidences, 2);
    EXPECT_EQ(s.greenThresholds, (GreenThresholds{5, 10, 30}));
    EXPECT_EQ(level.GetMoleCount(), 1) << "the one mole its script brings";
    EXPECT_EQ(s.levelWaitStealTime, 4.0f);
    EXPECT_EQ(s.garmentToUnlock, 10) << "the sneakers, which a new player does not own";
    EXPECT_FALSE(s.exitStory.IsEmpty());
    EXPECT_GT(level.GetScoreCounter().GetExpertScore(), level.GetScoreCounter().GetMinimumScore());
}

// The time of a day's first mole (ms of the spawner's clock, -1: none
// before closing), with the spawner driven through the day's registrations
// at its worst: each mole as late a creation of its kind as the draw can
// make it, the longest delay between customers, and every kind drawn so
// that a mole comes only when no other customer is left to come first. Which
// kind's next customer is a mole is learned as the spawner makes it, and the
// day is played again avoiding it. A waiting chair is always free.
class WorstDay {
public:
    // `registerKinds` runs the day's script with the spawner's functions.
    using Script = std::function<void(CustomerSpawner& spawner)>;
    WorstDay(Script registerKinds, int moleCount, bool tutorial, uint32_t closing)
        : mRegisterKinds(std::move(registerKinds)), mMoleCount(moleCount), mTutorial(tutorial), mClosing(closing) {}

    long FirstMole() {
        for (;;) {
            bool replay = false;
            const long at = Play(replay);
            if (!replay) return at;
        }
    }

private:
    using Draw = CustomerSpawner::Draw;
    // Which of its kind's customers (0 the first) a registration's next one is.
    using Next = std::pair<int, int>;

    // Notes every customer the spawner hands the level.
    class Floor : public customertest::FakeSpawnerLevel {
    public:
        Floor(customertest::KindFloor& kinds, std::function<void(Customer*)> added)
            : FakeSpawnerLevel(kinds), mAdded(std::move(added)) {}
        void AddCustomer(Customer* customer) override {
            FakeSpawnerLevel::AddCustomer(customer);
            mAdded(customer);
        }

    private:
        std::function<void(Customer*)> mAdded;
    };

    // One play of the day; `replay` set when a drawn kind brought a mole
    // that another kind could have put off.
    long Play(bool& replay) {
        CustomerSpawner spawner;
        std::optional<Next> drawn;
        bool avoidable = false;
        spawner.ForceDraws([&](Draw what, size_t among) {
            // The largest real below 1: the last position, the longest delay.
            const double worst = std::nextafter(1.0, 0.0);
            if (what != Draw::kKind) return worst;
            const std::vector<int>& bag = spawner.GetKindBag();
            const std::vector<CustomerRegistration>& kinds = spawner.GetRegistrations();
            auto next = [&](size_t p) { return Next(bag[p], kinds[static_cast<size_t>(bag[p])].created); };
            size_t p = among;
            while (p > 0 && mMoles.count(next(p - 1))) --p;
            avoidable = p > 0;
            if (!avoidable) p = among;
            drawn = next(p - 1);
            return (static_cast<double>(p - 1) + 0.5) / static_cast<double>(among);
        });
        mRegisterKinds(spawner);
        customertest::KindFloor kinds;
        long firstMole = -1;
        uint32_t now = 0;
        bool playing = !mTutorial;
        Floor floor(kinds, [&](Customer* customer) {
            if (playing && customer->IsMole() && firstMole < 0) {
                if (drawn && avoidable) {
                    mMoles.insert(*drawn);
                    replay = true;
                }
                firstMole = now;
            }
            drawn.reset();
        });
        floor.moleCount = mMoleCount;
        if (mTutorial) {
            // The tutorial's customer comes first; play starts after it with
            // a new cycle and no wait.
            kinds.tutorial = true;
            spawner.SpawnNext(floor);
            kinds.tutorial = false;
            spawner.Reset(floor);
            spawner.ClearNextSpawnDelay();
            playing = true;
        }
        for (; now < mClosing && firstMole < 0; ++now) spawner.Update(now, floor);
        return firstMole;
    }

    Script mRegisterKinds;
    int mMoleCount;
    bool mTutorial;
    uint32_t mClosing;
    std::set<Next> mMoles;
};

// Every shipped day that asks for moles brings its first mole while the
// doors are open, whatever the spawner draws, as long as a waiting chair is
// free.
TEST_F(BaseLevelTest, EveryShippedDayThatAsksForMolesBringsOneBeforeClosing) {
    PutShippedActivities();
    QVR::Core::ActivityManager manager;
    ASSERT_EQ(manager.GetLevelKeyCount(), 10);
    std::string faults;
    int moleDays = 0;
    for (int index = 0; index < manager.GetLevelKeyCount(); ++index) {
        const QVR::Core::ActivityDescription* city = manager.FindDescription(manager.GetLevelKey(index));
        ASSERT_NE(city, nullptr);
        std::unique_ptr<TLuaTable> table(manager.FindInitTable(city->propsTable));
        ASSERT_NE(table, nullptr);
        for (int day = 1; day <= 5; ++day) {
            std::unique_ptr<TLuaTable> sub(table->GetTable(("sub" + std::to_string(day)).c_str()));
            ASSERT_NE(sub, nullptr);
            BaseLevel level;
            level.ReadLevelTable(table.get(), sub.get(), day - 1);
            if (level.GetMoleCount() <= 0) continue;
            ++moleDays;
            const std::string name = std::string(city->script.CStr()) + std::to_string(day) + ".lua";
            const uint32_t closing = level.GetDurationSeconds() * 1000u;
            const std::string script = Shipped(name);
            auto registerKinds = [&](CustomerSpawner& spawner) {
                spawner.PublishScriptFunctions(*gui);
                Gui(script);
            };
            WorstDay worst(registerKinds, level.GetMoleCount(), level.GetSettings().tutorial, closing);
            const long first = worst.FirstMole();
            if (HasFatalFailure()) return;
            const std::string at = name + " as day " + std::to_string(day) + " of " + city->readableKey.CStr();
            if (first < 0)
                faults += at + ": no mole before closing at " + std::to_string(closing) + " ms\n";
        }
    }
    EXPECT_GE(moleDays, 40);
    EXPECT_EQ(faults, "");
}

}  // namespace
