// Every offer of the shipped shop (level/upgrades.lua over the demo floor,
// the station configuration and the string table) as a player buys it: it
// is sold where it can be bought, it changes what its words name, the
// places a station needs exist at every state sold, and a day with every
// offer bought starts without an error, its tea table setting out the
// larger batch and the angel's chime calming the customers while it rings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../level/DemoLevelTest.h"
#include "base/TClock.h"
#include "fs/TStringTable.h"
#include "game/core/entities/MessageDispatcher.h"
#include "game/core/entities/TopModalClock.h"
#include "game/spa/customers/CustomerKinds.h"
#include "game/spa/customers/CustomerLevel.h"
#include "game/spa/customers/CustomerStates.h"
#include "game/spa/stations/AngelCaller.h"
#include "game/spa/stations/StationCashRegister.h"
#include "game/spa/stations/StationFoodTable.h"
#include "game/spa/upgrades/UpgradeRegistry.h"
#include "support/LogCapture.h"
#include "support/VfsFixture.h"

using namespace QVR::Tovereld2;

namespace {

// One RegisterUpgrade call of the shipped catalogue.
struct Item {
    std::string entity;
    int state = 0;
    std::string title;
    bool eco = false;
};

// What a player can see change at a station when it is upgraded.
struct Measures {
    int workingTime = 0;
    float price = 0;
    int hearts = 0;  // given at the end of the service
    int greenPoints = 0;
    int capacity = 0;
};

// A phrase of an offer's words and what it promises.
struct Claim {
    std::vector<std::string> phrases;
    const char* promise;
    std::function<bool(const Measures& before, const Measures& after)> holds;
};

const Claim kClaims[] = {
    {{"quicker", "faster", "shorter", "sooner"}, "a shorter service",
     [](const Measures& b, const Measures& a) { return a.workingTime < b.workingTime; }},
    {{"earns more", "earn more", "pricier"}, "a higher price",
     [](const Measures& b, const Measures& a) { return a.price > b.price; }},
    {{"green points"}, "more green points",
     [](const Measures& b, const Measures& a) { return a.greenPoints > b.greenPoints; }},
    {{"happier", "heart", "please"}, "more hearts for the service",
     [](const Measures& b, const Measures& a) { return a.hearts > b.hearts; }},
    {{"more cups", "roomier"}, "a greater capacity",
     [](const Measures& b, const Measures& a) { return a.capacity > b.capacity; }},
};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The phrase stands in the text; "earns more green points" promises green
// points, not money.
bool Says(const std::string& text, const std::string& phrase) {
    for (size_t at = text.find(phrase); at != std::string::npos; at = text.find(phrase, at + 1))
        if (text.compare(at + phrase.size(), 6, " green") != 0) return true;
    return false;
}

class ShippedOffersTest : public DemoLevelPlayTest {
protected:
    ShippedOffersTest() {
        EXPECT_TRUE(strings.Load("strings.xml"));
        ReadCatalogue();
        UpgradeRegistry::SetRecordOverride(&game.record);
        EXPECT_TRUE(UpgradeRegistry::Instance().Load()) << log.Text();
    }
    ~ShippedOffersTest() override {
        game.activities.reset();
        UpgradeRegistry::Instance().Clear();
        UpgradeRegistry::SetRecordOverride(nullptr);
    }

    // The catalogue's calls as the script makes them.
    void ReadCatalogue() {
        Gui("gItems = {} function RegisterUpgrade(t) "
            "  table.insert(gItems, t.EntityName .. ';' .. t.UpgradeState .. ';' .. t.Title .. ';' .. "
            "    (t.Eco and 'eco' or '')) end");
        Gui(vfstest::ReadFile(std::string(QVR_ASSETS_DIR) + "/" + UpgradeRegistry::kScript));
        for (const std::string& line : GuiListEntries("gItems")) {
            std::vector<std::string> fields;
            for (size_t at = 0; at <= line.size();) {
                const size_t end = std::min(line.find(';', at), line.size());
                fields.push_back(line.substr(at, end - at));
                at = end + 1;
            }
            ASSERT_EQ(fields.size(), 4u) << line;
            items.push_back({fields[0], std::stoi(fields[1]), fields[2], fields[3] == "eco"});
        }
        ASSERT_FALSE(items.empty());
    }

    std::string Words(const std::string& label) { return strings.GetString(label.c_str()).CStr(); }

    Station* FindStation(const std::string& name) {
        for (Station* s : level->GetRegistry().GetStations())
            if (s->GetName() == name.c_str()) return s;
        return nullptr;
    }

    static Measures Measure(Station& station) {
        return {station.GetWorkingTime(), station.GetPrice(), station.GetPatienceIncrement(), station.GetGreenPoints(),
                station.GetCapacity()};
    }
    static void SetState(Station& station, int state, int variation) {
        if (variation != -1) station.MarkEco();
        station.SetEcoLevel(variation);
        station.SetUpgradeState(state);
    }

    // Everything the catalogue sells, bought (the shiatsu mat without a
    // chosen variation: a plain day, no shop).
    void BuyEverything() {
        for (uint16_t& bought : game.record.upgradeBought) bought = 1;
    }

    // The day started with the record as it is, played until it runs.
    ::testing::AssertionResult StartDay(const char* key, int day) {
        game.activities->StartActivity(key, day, nullptr);
        level = QVR::Core::GameCast<BaseLevel>(game.activities->GetCurrentActivity());
        if (!level) return ::testing::AssertionFailure() << "no level: " << log.Text();
        for (int i = 0; i < 3 && !level->IsPlayStarted(); ++i) level->Update();
        if (!level->IsPlayStarted()) return ::testing::AssertionFailure() << "play never started";
        return ::testing::AssertionSuccess();
    }

    static std::vector<std::string> ErrorLines() {
        std::vector<std::string> errors;
        for (const std::string& line : CapturedLog())
            if (line.find("ERROR") != std::string::npos) errors.push_back(line);
        return errors;
    }

    TStringTable strings;
    std::vector<Item> items;
};

// A thing that waits for another (the tea helper for the larger tea table)
// is sold only where the other is sold too: the player can buy both in the
// same shop, and no shop offers what cannot be bought there.
TEST_F(ShippedOffersTest, AnOfferThatNeedsAnotherIsSoldOnlyWhereTheOtherIsToo) {
    const UpgradeRegistry& catalogue = UpgradeRegistry::Instance();
    int checked = 0;
    for (const Item& item : items) {
        const std::optional<UpgradeRegistry::Dependency> needs = catalogue.FindDependency(item.entity.c_str());
        if (!needs) continue;
        ++checked;
        EXPECT_TRUE(catalogue.HasAnyOffer(needs->first)) << item.entity << " waits for what is never sold";
        for (int l = 0; l < UpgradeRegistry::kLevels; ++l)
            for (int s = 0; s < UpgradeRegistry::kSublevels; ++s)
                if (catalogue.GetOffer(item.entity.c_str(), l, s) && !catalogue.GetOffer(needs->first, l, s))
                    ADD_FAILURE() << item.entity << " is for sale in the shop of level " << l + 1 << ", day "
                                  << s + 1 << ", which does not sell " << needs->first.CStr()
                                  << " that it needs";
    }
    EXPECT_GT(checked, 0) << "the shipped catalogue has a prerequisite";
}

// An incense for sale can burn what the spa has: it is sold from the level
// whose starting minigame first brings incense (the sandalwood garden or a
// balloon flight), never before, when it would stand unlit for want of any.
TEST_F(ShippedOffersTest, AnIncenseIsSoldOnlyOnceTheSpaCanHaveIncense) {
    const QVR::Core::ActivityManager& activities = *game.activities;
    int firstIncense = -1;
    for (int l = 0; l < activities.GetLevelKeyCount() && firstIncense < 0; ++l) {
        const QVR::Core::ActivityDescription* d = activities.FindDescription(activities.GetLevelKey(l));
        ASSERT_NE(d, nullptr);
        if (d->startingMiniGame == "Sandalwood" || d->startingMiniGame == "BalloonMiniGame") firstIncense = l;
    }
    ASSERT_GE(firstIncense, 0) << "no level brings incense";
    BuyEverything();
    ASSERT_TRUE(StartDay("demo_spa", 1));
    std::fill(std::begin(game.record.upgradeBought), std::end(game.record.upgradeBought), 0);
    const UpgradeRegistry& catalogue = UpgradeRegistry::Instance();
    int checked = 0;
    for (const Item& item : items) {
        Station* station = FindStation(item.entity);
        if (!station || station->GetKind() != Station::kIncense) continue;
        ++checked;
        EXPECT_TRUE(catalogue.HasAnyOffer(item.entity.c_str())) << item.entity;
        for (int l = 0; l < firstIncense; ++l)
            for (int s = 0; s < UpgradeRegistry::kSublevels; ++s)
                EXPECT_FALSE(catalogue.GetOffer(item.entity.c_str(), l, s))
                    << item.entity << " is sold on level " << l + 1 << ", day " << s + 1
                    << ", before any incense can be had (level " << firstIncense + 1 << ")";
    }
    EXPECT_GT(checked, 0) << "the shipped catalogue sells an incense";
}

// An upgrade of a station the spa has, bought, changes what its words
// name: every promise found in them holds at the state sold (with the
// variation its words belong to), and each offer's words make one.
TEST_F(ShippedOffersTest, EveryUpgradeChangesWhatItsWordsName) {
    ASSERT_TRUE(StartDay("demo_spa2", 1));
    int checked = 0;
    for (const Item& item : items) {
        Station* station = FindStation(item.entity);
        // What the spa does not own yet is sold new; it is played below.
        if (!station) continue;
        struct Version {
            std::string label;
            int variation;
        };
        std::vector<Version> versions;
        if (item.eco)
            versions = {{item.title + "_desc", 0}, {item.title + "_eco_desc", 1}};
        else
            versions = {{item.title + "_desc", -1}};
        const int placed = station->GetUpgradeState();
        for (const Version& v : versions) {
            SCOPED_TRACE(item.entity + " sold at state " + std::to_string(item.state) + ": \"" + Words(v.label) +
                         "\"");
            const std::string words = Lower(Words(v.label));
            ASSERT_FALSE(words.empty() || words == Lower(v.label)) << v.label << " has no words";
            SetState(*station, placed, -1);
            const Measures before = Measure(*station);
            SetState(*station, item.state, v.variation);
            const Measures after = Measure(*station);
            SetState(*station, placed, -1);
            int promises = 0;
            for (const Claim& claim : kClaims) {
                const bool said = std::any_of(claim.phrases.begin(), claim.phrases.end(),
                                              [&](const std::string& p) { return Says(words, p); });
                if (!said) continue;
                ++promises;
                EXPECT_TRUE(claim.holds(before, after)) << "the words promise " << claim.promise;
            }
            EXPECT_GT(promises, 0) << "the words name nothing that the upgrade changes";
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

// A station sold as tech or eco: once one is bought the shop swaps to the
// other for free, so the two cost the same (a dearer one would only be
// bought the long way round); and the eco words, which say what it gives
// beside the tech version's, hold against it: a touch quicker still, twice
// the extra green points.
TEST_F(ShippedOffersTest, TechAndEcoCostTheSameAndTheEcoWordsHoldAgainstTheTech) {
    ASSERT_TRUE(StartDay("demo_spa2", 1));
    int checked = 0;
    for (const Item& item : items) {
        if (!item.eco) continue;
        SCOPED_TRACE(item.entity);
        ++checked;
        const std::optional<UpgradeEntry> offer = UpgradeRegistry::Instance().GetNextOffer(item.entity.c_str(), 0, 0);
        ASSERT_TRUE(offer && offer->hasEco);
        EXPECT_EQ(offer->ecoCost, offer->cost);
        Station* station = FindStation(item.entity);
        ASSERT_NE(station, nullptr);
        const int placed = station->GetUpgradeState();
        SetState(*station, placed, -1);
        const Measures base = Measure(*station);
        SetState(*station, item.state, 0);
        const Measures tech = Measure(*station);
        SetState(*station, item.state, 1);
        const Measures eco = Measure(*station);
        SetState(*station, placed, -1);
        const std::string words = Lower(Words(item.title + "_eco_desc"));
        if (Says(words, "quicker still")) {
            EXPECT_LT(eco.workingTime, tech.workingTime);
        }
        if (Says(words, "twice its extra green points")) {
            EXPECT_EQ(eco.greenPoints - base.greenPoints, 2 * (tech.greenPoints - base.greenPoints));
        }
        EXPECT_EQ(eco.price, tech.price) << "\"all the deluxe mat gives\"";
        EXPECT_EQ(eco.hearts, tech.hearts);
    }
    EXPECT_GT(checked, 0);
}

// The places a station needs for its capacity exist at every state it
// stands in: as placed and as every upgrade sold for it. The tea table
// needs a cup place for each cup of its batch; the register a place of its
// own for each customer of its queue.
TEST_F(ShippedOffersTest, EveryStationHasThePlacesItsCapacityNeedsAtEveryStateSold) {
    ASSERT_TRUE(StartDay("demo_spa2", 1));
    std::set<std::string> tables;
    for (Station* station : level->GetRegistry().GetStations()) {
        std::set<int> states = {station->GetUpgradeState()};
        for (const Item& item : items)
            if (station->GetName() == item.entity.c_str()) states.insert(item.state);
        const int placed = station->GetUpgradeState();
        for (int state : states) {
            SCOPED_TRACE(std::string(station->GetName().CStr()) + " at state " + std::to_string(state));
            SetState(*station, state, -1);
            if (auto* table = QVR::Core::GameCast<StationFoodTable>(station)) {
                tables.insert(station->GetName().CStr());
                EXPECT_GE(table->GetCupPositions().size(), static_cast<size_t>(table->GetBatchSize()));
                std::set<std::pair<float, float>> places;
                for (const auto& at : table->GetCupPositions()) places.insert({at.x, at.y});
                EXPECT_EQ(places.size(), table->GetCupPositions().size()) << "two cups on one place";
            }
            if (auto* reg = QVR::Core::GameCast<StationCashRegister>(station)) {
                const int queue = reg->GetCapacity();
                EXPECT_GE(queue, 1);
                EXPECT_LE(queue, StationCashRegister::kPlacedSlots) << "a queue place without a spot";
                std::set<std::pair<float, float>> places = {{reg->GetCustomerPosition().x, reg->GetCustomerPosition().y}};
                for (int i = 0; i < std::min(queue, StationCashRegister::kPlacedSlots); ++i) {
                    const TVec3 at = reg->GetSlot(i)->GetPosition();
                    EXPECT_TRUE(places.insert({at.x, at.y}).second) << "queue place " << i << " is taken";
                }
            }
        }
        SetState(*station, placed, -1);
    }
    EXPECT_EQ(tables, (std::set<std::string>{"foodtable1"}));
}

// With every offer bought, the tea helper brews the day's first batch at
// once, and the larger table sets it out whole: a cup on each of its
// places, more than the plain table's, and no error in the log, on the
// days of the first, second and last level.
TEST_F(ShippedOffersTest, WithEverythingBoughtTheHelperSetsOutTheLargeBatchAndNoErrorIsLogged) {
    const struct {
        const char* level;
        int day;
    } days[] = {{"demo_spa", 1}, {"demo_spa2", 1}, {"demo_spa10", 4}};
    for (const auto& d : days) {
        SCOPED_TRACE(std::string(d.level) + " day " + std::to_string(d.day + 1));
        while (game.activities->GetCurrentActivity()) game.activities->PopActivity();
        BuyEverything();
        ClearCapturedLog();
        ASSERT_TRUE(StartDay(d.level, d.day));
        ASSERT_NE(level->GetRegistry().GetFoodHelper(), nullptr) << "hired";
        auto* table = QVR::Core::GameCast<StationFoodTable>(level->GetRegistry().GetFoodTable());
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->GetUpgradeState(), 2) << "the larger table bought";
        ASSERT_TRUE(Play([&] { return !table->GetCups().empty(); })) << "no tea was brewed\n" << log.Text();
        EXPECT_EQ(table->GetWorker(), nullptr) << "the helper brewed and left";
        EXPECT_EQ(static_cast<int>(table->GetCups().size()), table->GetBatchSize());
        SetState(*table, 1, -1);
        EXPECT_GT(static_cast<int>(table->GetCups().size()), table->GetBatchSize()) << "more than the plain table";
        SetState(*table, 2, -1);
        const std::vector<std::string> errors = ErrorLines();
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
    while (game.activities->GetCurrentActivity()) game.activities->PopActivity();
}

// The angel caller bought: its chime comes 35 to 45 seconds into the day
// and, while it rings, a customer waiting for service is calmed (no
// patience lost) for more than a moment; the calm ends with the chime.
TEST_F(ShippedOffersTest, TheAngelsChimeCalmsAWaitingCustomerWhileItRings) {
    BuyEverything();
    ASSERT_TRUE(StartDay("demo_spa", 1));
    AngelCaller* caller = nullptr;
    for (Station* s : level->GetRegistry().GetStations())
        if (auto* found = QVR::Core::GameCast<AngelCaller>(s)) caller = found;
    ASSERT_NE(caller, nullptr) << "bought: on the floor";
    ASSERT_TRUE(Play([&] { return !caller->IsWaitingForStart(); }));
    // Frames of 100 ms up to a second before the chime.
    const auto untilChime = [&] {
        return static_cast<int32_t>(caller->GetNextChimeTime() -
                                    static_cast<uint32_t>(QVR::Core::GetTopModalClock()->GetTime()));
    };
    for (int i = 0; i < 500 && untilChime() > 1000; ++i) {
        timer.Advance(100);
        level->Update();
    }
    ASSERT_FALSE(caller->IsChiming());

    // A customer seated at the treatment chair waits there for the heroine,
    // who is never called.
    Station* chair = nullptr;
    for (Station* s : level->GetRegistry().GetStations())
        if (s->GetKind() == Station::kTreatmentChair) chair = s;
    ASSERT_NE(chair, nullptr);
    CustomerLevel& floor = level->GetCustomerLevel();
    auto* customer = new CustomerCowBoy(floor);
    level->GetRegistry().AddCustomer(customer);
    customer->GetStateMachine().ChangeState(StateCustomerWaiting::Instance());
    customer->SetWishedKind(chair->GetKind());
    customer->SetStation(chair);
    customer->ShowArrivalPosture();
    floor.GetDispatcher().Send(0, customer, customer, Customer::kMsgSeated, reinterpret_cast<intptr_t>(chair));
    ASSERT_TRUE(Play([&] { return caller->IsChiming(); })) << "no chime";
    ASSERT_TRUE(customer->GetStateMachine().IsInState(*StateCustomerAwaitingService::Instance()))
        << "the customer waits at the chair";
    EXPECT_TRUE(customer->IsRelaxed());

    // Two seconds into the chime the customer is still calm and has lost
    // no patience.
    const float patience = customer->GetPatience();
    const int hearts = customer->GetHearts();
    for (int i = 0; i < 100; ++i) {
        timer.Advance(20);
        level->Update();
    }
    EXPECT_TRUE(caller->IsChiming()) << "the chime lasts";
    EXPECT_TRUE(customer->IsRelaxed());
    EXPECT_EQ(customer->GetHearts(), hearts);
    EXPECT_FLOAT_EQ(customer->GetPatience(), patience) << "calm: no patience lost";

    // The calm ends with the chime, and the patience drains again.
    ASSERT_TRUE(Play([&] { return !caller->IsChiming(); }));
    EXPECT_FALSE(customer->IsRelaxed());
    const float after = customer->GetPatience();
    for (int i = 0; i < 50; ++i) {
        timer.Advance(20);
        level->Update();
    }
    EXPECT_LT(customer->GetPatience(), after) << "waiting again";
}

}  // namespace
