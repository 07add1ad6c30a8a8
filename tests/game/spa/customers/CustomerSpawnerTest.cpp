// The spawner on a fake clock and a seeded generator: the rhythm, failed
// attempts, the twins' two chairs, the first customer, moles, the
// station-request bag and the tutorial.

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "SpawnerTestSupport.h"
#include "support/LogCapture.h"
#include "game/spa/customers/CustomerHollywoodTwins.h"
#include "game/spa/customers/RandomBag.h"

namespace customertest {
namespace {

// Drives a customer spawner against a fake spa, with the time handed to Update as a plain number,
// so each attempt falls on an exact millisecond. Customer kinds, mole settings and delay ranges
// come in as script text through Run. A test then either steps Update, which keeps the rhythm, or
// calls SpawnNext, which sends a customer without looking at the clock. Results are read from the
// spa's list of customers and the spawner's getters. The level's mole count and any forced draws
// are set before Run, because registering a kind already draws its mole numbers.
std::string ClassOf(Customer* c) { return c ? c->GetClassName() : "none"; }

TEST_F(SpawnerTest, TheRhythmIsTwoSecondsThenBasePlusOrMinusSpread) {
    Run("RegisterCustomerHippie{count = 1000}; SetSpawnTimeRanges(10000.9, 3000)");
    // The fraction is cut off, not rounded: 10000.9 is kept as 10000.
    EXPECT_EQ(spawner.GetBaseDelay(), 10000);
    EXPECT_EQ(spawner.GetSpread(), 3000);
    // The first attempt is due at 2000 whatever the ranges say; the base and spread apply from the
    // second delay on.
    EXPECT_FALSE(spawner.Update(1999, spa));
    // The same generator predicts every delay: base + int(u * 6001) - spread.
    MersenneTwister copy = random;
    // The copy has to be taken before this call, which draws the next delay. The two stay in step
    // because an attempt with a single registered kind uses exactly one number of the generator.
    EXPECT_TRUE(spawner.Update(2000, spa));
    ASSERT_EQ(spa.owned.size(), 1u);
    uint32_t last = 2000;
    int low = 13000, high = 7000;
    for (int i = 0; i < 300; ++i) {
        // A draw of 0 gives 7000 and one just below 1 gives 7000 + 6000 = 13000. With a factor of
        // 6000 the upper end could not be reached.
        const int expected = 7000 + static_cast<int>(copy.RandomReal53() * 6001);
        ASSERT_EQ(spawner.GetCurrentDelay(), expected);
        low = std::min(low, expected);
        high = std::max(high, expected);
        // One millisecond early must be refused and the exact time accepted, which pins both the
        // length of the delay and the moment it is counted from.
        ASSERT_FALSE(spawner.Update(last + static_cast<uint32_t>(expected) - 1, spa));
        last += static_cast<uint32_t>(expected);
        ASSERT_TRUE(spawner.Update(last, spa));
    }
    // One customer at 2000 and one for each of the 300 rounds.
    EXPECT_EQ(spa.owned.size(), 301u);
    // This looks at the sample itself: delays within 200 of both ends turned up, so the comparison
    // in the loop was tried near the limits too.
    EXPECT_LT(low, 7200);
    EXPECT_GT(high, 12800);
}

TEST_F(SpawnerTest, SpreadZeroGivesTheBaseAndANegativeDelayBecomesZero) {
    Run("RegisterCustomerHippie{count = 10}; SetSpawnTimeRanges(5000, 0)");
    spawner.Update(2000, spa);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(spawner.GetCurrentDelay(), 5000) << i;

    Run("SetSpawnTimeRanges(0, 3000)");
    // Setting the ranges puts the current delay back to the opening 2000, even in the middle of a
    // run.
    EXPECT_EQ(spawner.GetCurrentDelay(), 2000);
    // The last attempt was at 2000 and the renewed delay is 2000, so the next one is due at 4000.
    uint32_t now = 4000;
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(spawner.Update(now, spa));
        // Base 0 with spread 3000 draws from -3000 to 3000, and a result below 0 counts as 0. The
        // clock then stands still for a round and the next attempt must still be accepted.
        ASSERT_GE(spawner.GetCurrentDelay(), 0);
        ASSERT_LE(spawner.GetCurrentDelay(), 3000);
        now += static_cast<uint32_t>(spawner.GetCurrentDelay());
    }
}

TEST_F(SpawnerTest, AFailedAttemptIsRetriedOneDelayLater) {
    Run("RegisterCustomerHippie{count = 5}; SetSpawnTimeRanges(10000, 0)");
    spa.freeChairs = 0;
    // The result tells that an attempt was made, not that somebody came: without a free chair it
    // is true and the spa stays empty.
    EXPECT_TRUE(spawner.Update(2000, spa));
    EXPECT_TRUE(spa.owned.empty());
    EXPECT_EQ(spawner.GetLastAttemptTime(), 2000u);
    spa.freeChairs = 1;
    // A failure moves the time of the last attempt but leaves the delay as it was. The retry
    // therefore comes at 2000 + 2000 = 4000 and not after the 10000 from the script.
    EXPECT_FALSE(spawner.Update(3999, spa));
    EXPECT_TRUE(spawner.Update(4000, spa));
    EXPECT_EQ(spa.owned.size(), 1u);
    // A cleared delay brings the next one at once.
    spawner.ClearNextSpawnDelay();
    // The clock still shows the time of the previous attempt; with a delay of 0 no time needs to
    // pass.
    EXPECT_TRUE(spawner.Update(4000, spa));
    EXPECT_EQ(spa.owned.size(), 2u);

    // No registrations: attempts happen, nobody comes.
    CustomerSpawner empty;
    empty.SetSpawnTimeRanges(100, 0);
    EXPECT_TRUE(empty.Update(2000, spa));
    EXPECT_EQ(empty.SpawnNext(spa), nullptr);
}

TEST_F(SpawnerTest, TwinsWaitForTwoChairsAndTheSecondComesTwoSecondsLater) {
    Run(R"(RegisterCustomerHippie{count = 5}
           RegisterCustomerHollywoodTwins{count = 1}
           SetSpawnTimeRanges(10000, 0))");
    // One chair is enough for a hippie but not for the twins, who are held until there are two.
    spa.freeChairs = 1;
    // Hippies may come until the twins are drawn; from then on nobody does.
    uint32_t now = 2000;
    // A position below 0 means no twins are held. The cycle has only five hippies, so the twins
    // are drawn by the sixth attempt at the latest and ten rounds are enough.
    for (int i = 0; i < 10 && spawner.GetHeldTwinPosition() < 0; ++i, now += 10000) spawner.Update(now, spa);
    ASSERT_GE(spawner.GetHeldTwinPosition(), 0);
    const size_t before = spa.owned.size();
    // These attempts count as made although each one fails, and the held draw is not given up for
    // a hippie.
    for (int i = 0; i < 5; ++i, now += 10000) EXPECT_TRUE(spawner.Update(now, spa));
    EXPECT_EQ(spa.owned.size(), before);

    spa.freeChairs = 2;
    ASSERT_TRUE(spawner.Update(now, spa));
    ASSERT_EQ(spa.owned.size(), before + 1);
    auto* first = QVR::Core::GameCast<CustomerHollywoodTwins>(spa.Last());
    ASSERT_NE(first, nullptr);
    // With the first twin in, the hold ends and the pending pointer takes over: the spawner now
    // waits for her partner instead of following the ordinary delay.
    EXPECT_EQ(spawner.GetPendingTwin(), first);
    EXPECT_EQ(spawner.GetHeldTwinPosition(), -1);

    EXPECT_FALSE(spawner.Update(now + 1999, spa));
    // Without a free chair the second twin waits.
    spa.freeChairs = 0;
    // Unlike an ordinary failure, this wait does not count as an attempt. The second twin can come
    // at the next update with a free chair, here after 2500, without waiting another 2000.
    EXPECT_FALSE(spawner.Update(now + 2000, spa));
    spa.freeChairs = 1;
    EXPECT_TRUE(spawner.Update(now + 2500, spa));
    auto* second = QVR::Core::GameCast<CustomerHollywoodTwins>(spa.Last());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // The link must be set on both sides, since the first twin was created before her partner
    // existed.
    EXPECT_EQ(second->GetPartner(), first);
    EXPECT_EQ(first->GetPartner(), second);
    EXPECT_EQ(second->GetTwinIndex(), 2);
    EXPECT_EQ(first->GetTwinIndex(), 1);
    EXPECT_EQ(second->GetStationRequests(), 1);
    EXPECT_FALSE(second->IsMole());
    EXPECT_EQ(spawner.GetPendingTwin(), nullptr);
    // The next delay runs from the second twin.
    EXPECT_EQ(spawner.GetLastAttemptTime(), now + 2500);
    spa.freeChairs = 5;
    EXPECT_FALSE(spawner.Update(now + 2500 + 9999, spa));
    EXPECT_TRUE(spawner.Update(now + 2500 + 10000, spa));
}

TEST_F(SpawnerTest, AFirstTwinThatLeftGetsNoPartner) {
    Run("RegisterCustomerHollywoodTwins{count = 3}; SetSpawnTimeRanges(10000, 0)");
    ASSERT_TRUE(spawner.Update(2000, spa));
    Customer* first = spawner.GetPendingTwin();
    ASSERT_NE(first, nullptr);
    spa.Remove(first);
    // The partner is due now, at 2000 + 2000. Since the first twin is gone the spawner has to drop
    // its pointer to her and send nobody.
    EXPECT_FALSE(spawner.Update(4000, spa));
    EXPECT_EQ(spawner.GetPendingTwin(), nullptr);
    EXPECT_TRUE(spa.floor.customers.empty());
    // The ordinary rhythm goes on.
    EXPECT_TRUE(spawner.Update(12000, spa));
    EXPECT_EQ(spa.floor.customers.size(), 1u);
}

TEST_F(SpawnerTest, TheFirstCustomerComesFirstAndASecondGetsNoPriority) {
    Run(R"(RegisterCustomerHippie{count = 3}
           RegisterCustomerMime{count = 1, firstCustomer = true}
           RegisterCustomerGeek{count = 1, firstCustomer = true}
           SetSpawnTimeRanges(1000, 0))");
    const auto& regs = spawner.GetRegistrations();
    ASSERT_EQ(regs.size(), 3u);
    // The mime moves ahead of the hippie registered before it. The geek asks for the same, but the
    // front is taken, so it stays in the order of registration.
    EXPECT_EQ(regs[0].kindName, "CustomerMime");
    EXPECT_EQ(regs[1].kindName, "CustomerHippie");
    EXPECT_EQ(regs[2].kindName, "CustomerGeek");
    EXPECT_EQ(ClassOf(spawner.SpawnNext(spa)), "CustomerMime");
    // The cycle sends each kind its count, in some order.
    std::multiset<std::string> rest;
    // A cycle is 3 + 1 + 1 = 5 customers and the mime has used one, so four are left. Their order
    // is drawn, hence the comparison as a multiset.
    for (int i = 0; i < 4; ++i) rest.insert(ClassOf(spawner.SpawnNext(spa)));
    EXPECT_EQ(rest, (std::multiset<std::string>{"CustomerGeek", "CustomerHippie", "CustomerHippie",
                                                "CustomerHippie"}));
}

// The mole flags of `n` new customers.
std::vector<bool> SpawnMoles(CustomerSpawner& spawner, FakeSpawnerLevel& spa, int n) {
    std::vector<bool> moles;
    for (int i = 0; i < n; ++i) {
        Customer* c = spawner.SpawnNext(spa);
        // A spawn that brings nobody is noted as false, so index i stands for spawn i + 1 in any
        // case.
        moles.push_back(c && c->IsMole());
    }
    return moles;
}

TEST_F(SpawnerTest, MoleNumbersApplyInTheFirstCycleOnly) {
    // Five are allowed by the level, so the limit of one mole comes from the registration alone.
    spa.moleCount = 5;
    floor.moleRequiredClicks = 4;
    Run(R"(RegisterCustomerHippie{count = 3, tanningTime = 2.9, moleProperties = {count = 1,
           throwRobesWaitTime = 2.7, stealTreatmenWaitTime = 3, stealCashWaitTime = 4.5,
           treatmentsToSteal = 2, moneyToSteal = 12.5}})");
    const CustomerRegistration& r = spawner.GetRegistrations()[0];
    EXPECT_TRUE(r.moleKind);
    ASSERT_EQ(r.moleNumbers.size(), 1u);
    EXPECT_GE(r.moleNumbers[0], 1);
    EXPECT_LE(r.moleNumbers[0], 3);
    // Script times are in seconds and lose their fraction before they are turned into
    // milliseconds: 2.9 becomes 2 and then 2000, not 2900.
    EXPECT_EQ(r.tanningTime, 2000);

    const auto first = SpawnMoles(spawner, spa, 3);
    EXPECT_EQ(std::count(first.begin(), first.end(), true), 1);
    // Mole numbers count from 1 and the vector from 0.
    EXPECT_EQ(first[r.moleNumbers[0] - 1u], true);
    // Six more customers are two full further cycles, in which the chosen number comes up again
    // but no longer makes a mole.
    const auto later = SpawnMoles(spawner, spa, 6);
    EXPECT_EQ(std::count(later.begin(), later.end(), true), 0);
    EXPECT_EQ(spawner.GetMolesCreated(), 1);

    // The spa keeps its customers in the order they came, so the mole number finds the mole here
    // as well.
    Customer* mole = spa.owned[r.moleNumbers[0] - 1u].get();
    EXPECT_EQ(mole->GetMoleWaitTime(), 2000u);
    EXPECT_EQ(mole->GetTreatmentsToSteal(), 2);
    EXPECT_FLOAT_EQ(mole->GetMoneyToSteal(), 12.5f);
    // The clicks come from the floor's setting, not from the registration.
    EXPECT_EQ(mole->GetClicksLeft(), 4);
    EXPECT_EQ(mole->GetTanningTime(), 2000);
    EXPECT_FLOAT_EQ(spa.moleWait, 7.0f);
}

// Forced draws decide all the spawner's own choices: the mole numbers, the
// kind drawn from the bag and the delay, each asked for with what it decides
// and among how many.
TEST_F(SpawnerTest, ForcedDrawsDecideTheMoleNumbersTheKindAndTheDelay) {
    using Draw = CustomerSpawner::Draw;
    std::vector<std::pair<Draw, size_t>> asked;
    // Forcing has to come before Run, because the mole numbers are drawn while the kind is
    // registered.
    spawner.ForceDraws([&](Draw what, size_t among) {
        asked.emplace_back(what, among);
        // The last position, the longest delay.
        return std::nextafter(1.0, 0.0);
    });
    spa.moleCount = 5;
    Run("RegisterCustomerHippie{count = 4, moleProperties = {count = 2}} RegisterCustomerMime{count = 1} "
        "SetSpawnTimeRanges(5000, 1000)");
    // The candidates are 1 to 4. The last of four is 4, and the last of the remaining three is 3,
    // which is why the numbers stand in the order drawn and not sorted.
    EXPECT_EQ(spawner.GetRegistrations()[0].moleNumbers, (std::vector<uint16_t>{4, 3})) << "the latest two";
    ASSERT_TRUE(spawner.Update(2000, spa));
    EXPECT_EQ(ClassOf(spa.Last()), "CustomerMime") << "the bag's last kind";
    // 5000 - 1000 + int(just under 1 * 2001) = 4000 + 2000.
    EXPECT_EQ(spawner.GetCurrentDelay(), 6000);
    // The mole draws show the candidates shrinking from 4 to 3. The delay picks no position, so it
    // is asked for with 0.
    const std::vector<std::pair<Draw, size_t>> expected = {
        {Draw::kMoleNumber, 4}, {Draw::kMoleNumber, 3}, {Draw::kKind, 2}, {Draw::kDelay, 0}};
    EXPECT_EQ(asked, expected);

    // The first position of the bag.
    spawner.ForceDraws([](Draw what, size_t) { return what == Draw::kKind ? 0.0 : 0.5; });
    ASSERT_TRUE(spawner.Update(8000, spa));
    EXPECT_EQ(ClassOf(spa.Last()), "CustomerHippie");
    // Half of 2001 is cut to 1000, so 4000 + 1000 gives exactly the base.
    EXPECT_EQ(spawner.GetCurrentDelay(), 5000);
}

// The share one theft takes is a percentage of the money: level data
// outside 0 to 100 is told and kept inside.
TEST_F(SpawnerTest, AShareToStealOutsideZeroToAHundredIsToldAndKeptInside) {
    // The values are pasted into the script as text, so 0/0 is worked out by Lua and gives NaN.
    // NaN compares false with both limits and needs a check of its own to end up as 0.
    const struct {
        const char* value;
        float kept;
        bool told;
    } cases[] = {{"-5", 0.0f, true}, {"250", 100.0f, true}, {"0/0", 0.0f, true}, {"100", 100.0f, false},
                 {"0.5", 0.5f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ClearCapturedLog();
        Run((std::string("RegisterCustomerHippie{moleProperties = {count = 1, moneyToSteal = ") + c.value + "}}").c_str());
        ASSERT_FALSE(spawner.GetRegistrations().empty());
        // Each case adds another registration to the same spawner, so the newest is the last.
        EXPECT_FLOAT_EQ(spawner.GetRegistrations().back().moneyToSteal, c.kept);
        const std::vector<std::string> lines = CapturedLog();
        // Searching for the field's name leaves the wording of the message free to change.
        EXPECT_EQ(std::any_of(lines.begin(), lines.end(),
                              [](const std::string& line) { return line.find("moneyToSteal") != std::string::npos; }),
                  c.told);
    }
}

TEST_F(SpawnerTest, MoleCountEdges) {
    spa.moleCount = 5;
    // One customer with a mole count of 0 is still a mole; a mole count
    // above the count stops when the candidates run out.
    Run(R"(RegisterCustomerMime{count = 1, moleProperties = {count = 0}}
           RegisterCustomerGeek{count = 2, moleProperties = {count = 7}}
           RegisterCustomerHippie{count = 2, moleProperties = 5})");
    const auto& regs = spawner.GetRegistrations();
    EXPECT_EQ(regs[0].moleNumbers, std::vector<uint16_t>{1});
    // Sorted in a copy, because the numbers are stored in the order they were drawn.
    std::vector<uint16_t> both = regs[1].moleNumbers;
    std::sort(both.begin(), both.end());
    EXPECT_EQ(both, (std::vector<uint16_t>{1, 2}));
    // Mole properties that are not a table do not make the kind a mole kind.
    EXPECT_FALSE(regs[2].moleKind);
    const auto moles = SpawnMoles(spawner, spa, 5);
    // One mime and both geeks, over a full cycle of 1 + 2 + 2 customers.
    EXPECT_EQ(std::count(moles.begin(), moles.end(), true), 3);
}

TEST_F(SpawnerTest, NoMolesWhenTheLevelAllowsNone) {
    spa.moleCount = 0;
    // All three would be moles by the registration, so the level's limit has to win.
    Run("RegisterCustomerMime{count = 3, moleProperties = {count = 3}}");
    const auto moles = SpawnMoles(spawner, spa, 3);
    EXPECT_EQ(std::count(moles.begin(), moles.end(), true), 0);
    EXPECT_EQ(spawner.GetRegistrations()[0].created, 0);
}

TEST(RandomBagTest, EachValueOncePerCycleAndOneWhenEmpty) {
    MersenneTwister random;
    RandomBag empty;
    // An empty bag answers 1 instead of failing, and does so again on the next draw.
    EXPECT_EQ(empty.Draw(random), 1);
    EXPECT_EQ(empty.Draw(random), 1);

    RandomBag bag;
    // The value 2 goes in twice and must come out twice: equal values are separate entries.
    for (uint16_t v : {1, 2, 2}) bag.Add(v);
    std::set<std::vector<uint16_t>> orders;
    for (int cycle = 0; cycle < 30; ++cycle) {
        std::vector<uint16_t> drawn;
        for (int i = 0; i < 3; ++i) drawn.push_back(bag.Draw(random));
        orders.insert(drawn);
        std::sort(drawn.begin(), drawn.end());
        ASSERT_EQ(drawn, (std::vector<uint16_t>{1, 2, 2})) << cycle;
    }
    // The values 1, 2, 2 can stand in just three orders, and thirty cycles should show them all; a
    // bag that repeated one order would fail here.
    EXPECT_EQ(orders.size(), 3u);
}

TEST_F(SpawnerTest, TheStationRequestBagReadsNumbersOnly) {
    Run(R"(t = {2.9, "3", "x", true, 65537, -1, {}})");
    std::unique_ptr<TLuaTable> t(script->GetGlobalTable("t"));
    spawner.FillStationRequests(t.get());
    // A null table is accepted and adds nothing.
    spawner.FillStationRequests(nullptr);
    // 2.9 is cut to 2 and the text "3" is read as a number, while "x", true and the inner table
    // are skipped. The rest wraps to 16 bits: 65537 becomes 1 and -1 becomes 65535.
    EXPECT_EQ(spawner.GetStationRequests().GetValues(), (std::vector<uint16_t>{2, 3, 1, 65535}));

    // Requests go to the customers; a failed attempt still uses one up.
    CustomerSpawner s2;
    s2.SetRandom(random);
    // Publishing again points the script functions at this spawner, so the registration in the
    // next Run reaches it and not the fixture's.
    s2.PublishScriptFunctions(*script);
    Run("u = {1, 2, 2}; RegisterCustomerHippie{count = 10}");
    std::unique_ptr<TLuaTable> u(script->GetGlobalTable("u"));
    s2.FillStationRequests(u.get());
    std::multiset<int> got;
    for (int i = 0; i < 3; ++i) got.insert(s2.SpawnNext(spa)->GetStationRequests());
    EXPECT_EQ(got, (std::multiset<int>{1, 2, 2}));
    EXPECT_EQ(s2.GetStationRequests().GetIndices().size(), 0u);
    s2.SpawnNext(spa);
    // The bag refills on the draw that finds it empty, not on the one that empties it: back to
    // three entries, then one taken.
    EXPECT_EQ(s2.GetStationRequests().GetIndices().size(), 2u);
}

TEST_F(SpawnerTest, ATutorialAsksForTwoStationsAndMakesMolesAtOnce) {
    floor.tutorial = true;
    floor.sublevel = 1;
    spa.moleCount = 5;
    Run(R"(RegisterCustomerMime{count = 3, moleProperties = {count = 1}}
           t = {3, 3})");
    std::unique_ptr<TLuaTable> t(script->GetGlobalTable("t"));
    spawner.FillStationRequests(t.get());
    Customer* c = spawner.SpawnNext(spa);
    // The bag holds only threes, so the 2 must come from the tutorial.
    EXPECT_EQ(c->GetStationRequests(), 2);
    EXPECT_TRUE(c->IsMole());
    EXPECT_FLOAT_EQ(spa.moleWait, 0.0f);
    // One mole in three is registered, yet the second customer is a mole too.
    EXPECT_TRUE(spawner.SpawnNext(spa)->IsMole());

    floor.sublevel = 3;
    EXPECT_FALSE(spawner.SpawnNext(spa)->IsMole());
    floor.sublevel = 1;
    // The sublevel is put back to one that makes moles, so the missing record alone explains the
    // result.
    floor.hasSublevel = false;
    EXPECT_FALSE(spawner.SpawnNext(spa)->IsMole());
}

TEST_F(SpawnerTest, ResetStartsANewCycleAndChoosesMolesAgain) {
    spa.moleCount = 1;
    Run("RegisterCustomerMime{count = 2, moleProperties = {count = 2}}; RegisterCustomerGeek{count = 2}");
    // Both mimes are mole candidates and three of the four customers include at least one mime, so
    // the level's limit of 1 is reached exactly. Stopping short of the full cycle leaves Reset a
    // half-used one to throw away.
    const auto moles = SpawnMoles(spawner, spa, 3);
    EXPECT_EQ(std::count(moles.begin(), moles.end(), true), 1);
    // Zeroed so that the value found afterwards can only come from Reset.
    spa.moleWait = 0;
    spawner.Reset(spa);
    EXPECT_EQ(spawner.GetMolesCreated(), 0);
    EXPECT_EQ(spawner.GetKindBag(), (std::vector<int>{0, 1}));
    EXPECT_EQ(spawner.GetRegistrations()[0].created, 0);
    EXPECT_EQ(spawner.GetRegistrations()[0].remaining, 2);
    EXPECT_EQ(spawner.GetRegistrations()[0].moleNumbers.size(), 2u);
    EXPECT_FLOAT_EQ(spa.moleWait, 7.0f);
}

TEST_F(SpawnerTest, MissingOrWrongArgumentsGiveTheDefaults) {
    Run(R"(RegisterCustomerHippie()
           RegisterCustomerMime("x")
           RegisterCustomerGeek{count = "2", tanningTime = -1.5, creationProbability = 0.5, firstCustomer = 1}
           SetSpawnTimeRanges("a"))");
    const auto& regs = spawner.GetRegistrations();
    ASSERT_EQ(regs.size(), 3u);
    // A true-ish firstCustomer puts the geek in front.
    EXPECT_EQ(regs[0].kindName, "CustomerGeek");
    EXPECT_EQ(regs[0].count, 2);
    // The cut goes towards zero: -1.5 becomes -1 second, not -2.
    EXPECT_EQ(regs[0].tanningTime, -1000);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(regs[i].count, 1);
        EXPECT_EQ(regs[i].remaining, 1);
        EXPECT_EQ(regs[i].tanningTime, 1000);
        EXPECT_FALSE(regs[i].moleKind);
    }
    // An unreadable base counts as 0, while the opening delay of 2000 stays.
    EXPECT_EQ(spawner.GetBaseDelay(), 0);
    EXPECT_EQ(spawner.GetCurrentDelay(), 2000);
}

TEST_F(SpawnerTest, TheFunctionsArePublishedForEveryKind) {
    EXPECT_EQ(CustomerSpawner::Kinds().size(), 25u);
    for (const CustomerKindInfo& kind : CustomerSpawner::Kinds()) {
        // A fresh spawner for each kind, so the pick can only be the kind registered in this
        // round.
        CustomerSpawner one;
        one.PublishScriptFunctions(*script);
        Run((std::string(kind.function) + "{count = 0}").c_str());
        Customer* c = one.PickCustomer(spa, 5);
        ASSERT_NE(c, nullptr) << kind.function;
        EXPECT_STREQ(c->GetClassName(), kind.className);
        EXPECT_TRUE(c->IsA(kind.classId));
        EXPECT_TRUE(c->IsA(Customer::ClassId()));
        // PickCustomer does not put the customer into the spa as SpawnNext does, so this hands it
        // over.
        spa.AddCustomer(c);
    }
    EXPECT_NE(CustomerSpawner::FindKind("CustomerCowBoy"), nullptr);
    // The lookup distinguishes upper and lower case.
    EXPECT_EQ(CustomerSpawner::FindKind("CustomerCowboy"), nullptr);
}

}  // namespace
}  // namespace customertest
