// Station kind configuration and the values a station computes from it.

#include <cmath>

#include "support/StationTestSupport.h"

namespace stationtest {
namespace {

using K = StationKindConfig;

// Checks the numbers from a kind's table up to the values a station reports. The first tests use a
// configuration alone: its defaults, what its setters keep and how it treats a bad record index.
// The later ones put a station over a configuration and read its getters. A configuration has base
// values and two upgrade records; level 2 brings in record 0 and level 3 record 1, while levels up
// to 1 give the base values. Working time and green points also depend on the eco variation, the
// other values don't.
TEST(StationValues, MissingKindTablesKeepTheirDefaults) {
    struct Row {
        const char* table;
        uint16_t working;
        uint16_t setup;
    };
    const Row rows[] = {
        {"StationAngelCaller", 0, 0},       {"StationCashRegister", 1800, 0}, {"StationChangingRoomIn", 1800, 1000},
        {"StationChangingRoomOut", 1800, 0}, {"StationFoodTable", 0, 1000},    {"StationIncense", 5000, 0},
        {"StationRadio", 5000, 0},          {"StationJacuzzi", 3000, 2500},   {"StationMassageTable", 2000, 0},
        {"StationShiatsuMat", 1800, 0},     {"StationShower", 1800, 0},       {"StationTreatmentChair", 1800, 0},
        {"StationTreatmentTable", 1800, 1000}, {"StationStoneMassage", 1800, 1000}, {"StationTanningBed", 1, 0},
    };
    for (const Row& r : rows) {
        const StationKindConfig config(r.table);
        EXPECT_EQ(config.GetBaseWorkingTime(), r.working) << r.table;
        EXPECT_EQ(config.GetBaseSetupTime(), r.setup) << r.table;
        EXPECT_EQ(config.GetBasePrice(), 0.0f) << r.table;
        EXPECT_EQ(config.GetWorkingOverlayDisp(), TVec3(0, 0, 1)) << r.table;
        // The record exists, with a zero factor, even though nothing has been configured for the
        // kind.
        const StationUpgradeRecord* record = config.GetUpgradeRecord(1);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->workingTimeFactor, 0.0f);
    }
    // A name without built-in defaults and a null name both give null, so a caller has to test the
    // result.
    EXPECT_EQ(StationKindConfig::FindDefaults("StationWaitingChair"), nullptr);
    EXPECT_EQ(StationKindConfig::FindDefaults(nullptr), nullptr);
}

// Every setter argument lands where its kind keeps it, and nowhere else.
TEST(StationValues, SettersWriteOnlyWhatTheKindKeeps) {
    // The same calls are made for each kind, so any difference between rows comes from the kind.
    // Nearly all arguments differ from one another, which makes a value stored in the wrong field
    // show up.
    auto configure = [](StationKindConfig& c) {
        c.SetBaseConfiguration(1234, 9.5f, 3, 777, 4, 0.5f, 6, TVec3(0.25f, -0.5f, 7), TVec3(1, 2, 9), 0.75f);
        c.SetEcoValues(1, 0.3f, 8, 0.125f);
        c.SetUpgradeValues(1, 0.2f, 0.4f, 0.6f, 2, 5, 7, 0.375f);
    };
    struct Row {
        const char* table;
        uint16_t working, setup;
        float price, relaxation;
        int32_t patience;
        uint16_t green, capacity;
        float upkeep;
        bool displacements;
        // The record's order isn't the setter's: relaxation comes before price here, so the
        // setter's 0.4 for price and 0.6 for relaxation appear as 0.6, 0.4.
        StationUpgradeRecord record;
    };
    //                     wtf   relax price pat upkeep cap gp  eco wtf gp upkeep
    const Row rows[] = {
        {"StationAngelCaller", 1234, 0, 0, 0.5f, 0, 0, 0, 0, false, {0.2f, 0.6f, 0.4f, 2, 0, 0, 0, 0, 0, 0}},
        {"StationCashRegister", 1234, 0, 0, 0, 0, 0, 4, 0, true, {0.2f, 0.6f, 0.4f, 2, 0, 5, 0, 0.3f, 0, 0}},
        {"StationFoodTable", 0, 777, 0, 0, 0, 0, 4, 0, false, {0.2f, 0.6f, 0.4f, 2, 0, 5, 0, 0.3f, 0, 0}},
        {"StationShower", 1234, 0, 0, 0, 3, 6, 0, 0, true, {0.2f, 0.6f, 0.4f, 2, 0, 0, 7, 0.3f, 8, 0}},
        {"StationStoneMassage", 1234, 777, 9.5f, 0, 3, 6, 0, 0, true, {0.2f, 0.6f, 0.4f, 0, 0, 0, 7, 0.3f, 8, 0}},
        {"StationTanningBed", 1234, 0, 0, 0, 3, 6, 0, 0.75f, true,
         {0.2f, 0.6f, 0.4f, 2, 0.375f, 0, 7, 0.3f, 8, 0.125f}},
    };
    // The base value and its increment are kept or dropped separately. StationStoneMassage keeps
    // the base patience of 3 but drops the record's 2, and StationAngelCaller drops the base price
    // yet keeps the price factor. Of these rows, StationTanningBed alone keeps the three upkeep
    // values.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.table);
        StationKindConfig c(r.table);
        configure(c);
        EXPECT_EQ(c.GetBaseWorkingTime(), r.working);
        EXPECT_EQ(c.GetBaseSetupTime(), r.setup);
        EXPECT_EQ(c.GetBasePrice(), r.price);
        EXPECT_EQ(c.GetBaseRelaxationFactor(), r.relaxation);
        EXPECT_EQ(c.GetBasePatienceIncrement(), r.patience);
        EXPECT_EQ(c.GetBaseGreenPoints(), r.green);
        EXPECT_EQ(c.GetBaseCapacity(), r.capacity);
        EXPECT_EQ(c.GetBasePatienceUpkeepIncrement(), r.upkeep);
        // The displacements keep z = 1 whatever the caller passes.
        EXPECT_EQ(c.GetWorkingOverlayDisp(), r.displacements ? TVec3(0.25f, -0.5f, 1) : TVec3(0, 0, 1));
        // The setter was given a z of 9 here and 7 for the overlay. A kind that keeps no
        // displacements stays at the default 0, 0, 1.
        EXPECT_EQ(c.GetGreenPointsDisp(), r.displacements ? TVec3(1, 2, 1) : TVec3(0, 0, 1));
        const StationUpgradeRecord& got = *c.GetUpgradeRecord(1);
        const StationUpgradeRecord& want = r.record;
        EXPECT_EQ(got.workingTimeFactor, want.workingTimeFactor);
        EXPECT_EQ(got.relaxatingFactor, want.relaxatingFactor);
        EXPECT_EQ(got.priceFactor, want.priceFactor);
        EXPECT_EQ(got.patienceIncrement, want.patienceIncrement);
        EXPECT_EQ(got.patienceUpkeepIncrement, want.patienceUpkeepIncrement);
        EXPECT_EQ(got.capacityIncrement, want.capacityIncrement);
        EXPECT_EQ(got.greenPointsIncrement, want.greenPointsIncrement);
        EXPECT_EQ(got.ecoWorkingTimeFactor, want.ecoWorkingTimeFactor);
        EXPECT_EQ(got.ecoGreenPointsIncrement, want.ecoGreenPointsIncrement);
        EXPECT_EQ(got.ecoPatienceUpkeepIncrement, want.ecoPatienceUpkeepIncrement);
        EXPECT_EQ(c.GetUpgradeRecord(0)->workingTimeFactor, 0.0f) << "record 0 untouched";
    }
}

TEST(StationValues, RecordIndexOutsideTheTableChangesNothing) {
    vfstest::LogCapture log;
    StationKindConfig c(0xFFFFFFFFu, 100);
    // Index 2 is the first one past the two records, which catches a bound that is off by one; 7
    // lies well outside. Neither call may spill into a record that exists.
    c.SetUpgradeValues(2, 0.5f, 1, 1, 1, 1, 1, 1);
    c.SetEcoValues(7, 0.5f, 1, 1);
    EXPECT_EQ(c.GetUpgradeRecord(2), nullptr);
    EXPECT_EQ(c.GetUpgradeRecord(0)->workingTimeFactor, 0.0f);
    EXPECT_EQ(c.GetUpgradeRecord(1)->workingTimeFactor, 0.0f);
    EXPECT_TRUE(log.Contains("[QVR]: StationKindConfig::SetUpgradeValues: [index: 2] outside 0..1, ignored"));
    EXPECT_TRUE(log.Contains("[QVR]: StationKindConfig::SetEcoValues: [index: 7] outside 0..1, ignored"));
}

class StationValuesTest : public StationTest {
protected:
    StationValuesTest() {
        // Distinct records; factors that are exact in binary.
        config.SetBaseConfiguration(1000, 10, 1, 1000, 1, 1, 2, TVec3(0, 0, 1), TVec3(0, 0, 1), 0);
        // The eco values of a record are set apart from its upgrade values. For record 0 that
        // means a working time factor of 0.25 and 5 green points for variation 1, against 0.125
        // and 3 for variation 0.
        config.SetEcoValues(0, 0.25f, 5, 0);
        config.SetUpgradeValues(0, 0.125f, 0.5f, 0.5f, 1, 2, 3, 0);
        config.SetEcoValues(1, 0.375f, 6, 0);
        config.SetUpgradeValues(1, 0.25f, 0.25f, 0.25f, 2, 3, 4, 0);
    }
    std::unique_ptr<TestStation> Make(int level, int variation, bool eco = true) {
        auto st = MakeStation(KindFlags(), "st", &config);
        // The log line checked for a state that is too high names the station by this.
        st->SetName("chair1");
        if (eco) st->MarkEco();
        st->SetEcoLevel(variation);
        st->SetUpgradeLevel(level);
        return st;
    }
    StationKindConfig config{0xFFFFFFFFu, 0};
};

TEST_F(StationValuesTest, GettersByLevelAndVariation) {
    struct Row {
        // Variation 0 takes a record's plain working time factor and green points, variation 1 its
        // eco ones, and -1 neither, leaving the base of 1000 and 2. At level 2 that gives 1000 *
        // (1 - 0.125) = 875 or 1000 * (1 - 0.25) = 750, with 2 + 3 = 5 or 2 + 5 = 7 green points.
        int level, variation;
        int working, setup;
        float price, relaxation;
        int patience, capacity, green;
    };
    const Row rows[] = {
        {-1, -1, 1000, 1000, 10, 1, 1, 1, 2},      {-1, 0, 1000, 1000, 10, 1, 1, 1, 2},
        {-1, 1, 1000, 1000, 10, 1, 1, 1, 2},       {0, 0, 1000, 1000, 10, 1, 1, 1, 2},
        {0, 1, 1000, 1000, 10, 1, 1, 1, 2},        {1, -1, 1000, 1000, 10, 1, 1, 1, 2},
        {1, 0, 1000, 1000, 10, 1, 1, 1, 2},        {1, 1, 1000, 1000, 10, 1, 1, 1, 2},
        // Level 2: record 0 alone; the sums add record 0.
        {2, -1, 1000, 875, 15, 1.5f, 2, 3, 2},     {2, 0, 875, 875, 15, 1.5f, 2, 3, 5},
        {2, 1, 750, 875, 15, 1.5f, 2, 3, 7},
        // Level 3: record 1 alone; the sums add records 0 and 1.
        {3, -1, 1000, 625, 17.5f, 1.75f, 4, 6, 2}, {3, 0, 750, 625, 17.5f, 1.75f, 4, 6, 6},
        {3, 1, 625, 625, 17.5f, 1.75f, 4, 6, 8},
        // States the catalogue sells beyond the records count as 3.
        {4, 0, 750, 625, 17.5f, 1.75f, 4, 6, 6},   {5, 1, 625, 625, 17.5f, 1.75f, 4, 6, 8},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "level " << r.level << " variation " << r.variation);
        auto st = Make(r.level, r.variation);
        // Working time uses the level's own record and doesn't add up: level 3 with variation 0
        // gives 1000 * (1 - 0.25) = 750, where a sum over both records would give 625.
        EXPECT_EQ(st->GetWorkingTime(), r.working);
        // Set-up time does add up, and subtracts the plain factors whatever the variation: 1000 *
        // (1 - 0.125 - 0.25) = 625 at level 3.
        EXPECT_EQ(st->GetSetupTime(), r.setup);
        // Price and relaxation grow by the summed factors, 10 * (1 + 0.5 + 0.25) = 17.5 at level
        // 3. Patience and capacity add whole increments, 1 + 1 + 2 = 4 and 1 + 2 + 3 = 6.
        EXPECT_EQ(st->GetPrice(), r.price);
        EXPECT_EQ(st->GetRelaxationFactor(), r.relaxation);
        EXPECT_EQ(st->GetPatienceIncrement(), r.patience);
        EXPECT_EQ(st->GetCapacity(), r.capacity);
        EXPECT_EQ(st->GetGreenPoints(), r.green);
    }
}

TEST_F(StationValuesTest, StatesAboveThreeCountAsThreeAndAreLogged) {
    auto st = Make(5, 0);
    EXPECT_EQ(st->GetUpgradeState(), 5) << "the entity keeps what it was given";
    // Limited to 3 for picking records, while the state above stays as it was set. Code that needs
    // the real state must not read it from here.
    EXPECT_EQ(st->GetLevel(), 3);
    EXPECT_TRUE(log.Contains("[QVR]: Station::SetUpgradeLevel: [state: 5] of chair1 has no upgrade record, counts as 3"));
}

TEST_F(StationValuesTest, WorkerBonusShortensTheWork) {
    // The second argument is the base working time. 1801 leaves a fraction after scaling, so
    // cutting off and rounding give different results.
    StationKindConfig c(0xFFFFFFFFu, 1801);
    c.SetUpgradeValues(1, 0.2f, 0, 0, 0, 0, 0, 0);
    auto st = MakeStation(KindFlags(), "st", &c);
    st->SetEcoLevel(0);
    st->flags.workerBonus = 0.1f;
    st->SetUpgradeLevel(3);
    // Bonus and record factor are added before scaling: 1 - 0.2 - 0.1 = 0.7, and 0.7 * 1801 =
    // 1260.7 becomes 1260. Multiplying 0.8 by 0.9 would give 1296 instead.
    EXPECT_EQ(st->GetWorkingTime(), static_cast<int>(std::trunc(0.7 * 1801)));
    st->SetUpgradeLevel(1);
    // Level 1 uses no record, so the bonus works alone: 0.9 * 1801 = 1620.9 becomes 1620.
    EXPECT_EQ(st->GetWorkingTime(), static_cast<int>(std::trunc(0.9 * 1801)));
    // The level isn't set again after this, so the getter has to read the bonus at the time of the
    // call.
    st->flags.workerBonus = 0;
    EXPECT_EQ(st->GetWorkingTime(), 1801);

    // Gear and upgrade together past the whole time: instant, not negative.
    c.SetUpgradeValues(1, 0.75f, 0, 0, 0, 0, 0, 0);
    // The share left is 1 - 0.75 - 0.5 = -0.25, which is held at zero.
    st->flags.workerBonus = 0.5f;
    st->SetUpgradeLevel(3);
    EXPECT_EQ(st->GetWorkingTime(), 0);
    // The bonus alone can pass the whole time too, 1 - 1.5 = -0.5, so the limit has to hold
    // without a record as well.
    st->flags.workerBonus = 1.5f;
    st->SetUpgradeLevel(1);
    EXPECT_EQ(st->GetWorkingTime(), 0);
}

TEST_F(StationValuesTest, SetupFactorsAboveOneGiveTheFullSetup) {
    // The third argument is the base set-up time; the working time is zero and plays no part.
    StationKindConfig c(0xFFFFFFFFu, 0, 800);
    c.SetUpgradeValues(0, 0.75f, 0, 0, 0, 0, 0, 0);
    c.SetUpgradeValues(1, 0.5f, 0, 0, 0, 0, 0, 0);
    auto st = MakeStation(KindFlags(), "st", &c);
    st->SetUpgradeLevel(2);
    // Record 0 alone: 800 * (1 - 0.75) = 200.
    EXPECT_EQ(st->GetSetupTime(), 200);
    st->SetUpgradeLevel(3);
    // The factors add up to 0.75 + 0.5 = 1.25. Past one, the set-up falls back to its full length,
    // unlike the working time, which goes to zero.
    EXPECT_EQ(st->GetSetupTime(), 800);
}

// The register slot and the rest room have no records: at levels 2 and 3
// every value is the base value, as if the records were zeros.
TEST_F(StationValuesTest, MissingRecordsCountAsZeros) {
    KindFlags f;
    // The configuration passed in still has its filled records, so a getter that ignored this flag
    // would show, for example, a set-up of 875 at level 2.
    f.noRecords = true;
    auto st = MakeStation(f, "st", &config);
    st->MarkEco();
    // Both variations are tried because they read different fields of a record.
    for (int variation : {0, 1}) {
        st->SetEcoLevel(variation);
        for (int level : {2, 3}) {
            SCOPED_TRACE(level);
            st->SetUpgradeLevel(level);
            EXPECT_EQ(st->GetWorkingTime(), 1000);
            EXPECT_EQ(st->GetSetupTime(), 1000);
            EXPECT_EQ(st->GetPrice(), 10.0f);
            EXPECT_EQ(st->GetRelaxationFactor(), 1.0f);
            EXPECT_EQ(st->GetPatienceIncrement(), 1);
            EXPECT_EQ(st->GetCapacity(), 1);
            EXPECT_EQ(st->GetGreenPoints(), 2);
        }
    }
}

TEST_F(StationValuesTest, WorkingDurationTakesTheFactorOfStationsThatNeedAWorker) {
    auto st = MakeStation(ServedKind(), "st", &config);
    // The factor multiplies the working time and isn't subtracted from one: 1000 * 0.85 = 850. The
    // station is at its base level here, so no record takes part.
    st->flags.workingTimeFactor = 0.85f;
    FakeCustomer customer(&trace, "c");
    FakeWorker worker(&trace, "w");
    // Message 5 comes from the customer and message 1 from the worker; the duration is read after
    // both have reached the station.
    From(st.get(), &customer, 5);
    From(st.get(), &worker, 1);
    EXPECT_EQ(st->GetTimerDuration(), 850u);

    // A factor that is no number gives no time rather than a wrapped one.
    auto other = MakeStation(ServedKind(), "other", &config);
    // 1000 * -2 is -2000, which as a 32-bit unsigned duration would turn into 4294965296, a timer
    // that practically doesn't end. The result must be zero instead.
    other->flags.workingTimeFactor = -2.0f;
    FakeCustomer c2(&trace, "c2");
    From(other.get(), &c2, 5);
    From(other.get(), &worker, 1);
    EXPECT_EQ(other->GetTimerDuration(), 0u);

    // Stations that need no worker ignore it.
    KindFlags selfServe;
    // Were it applied, this factor would give 500; the station keeps the full 1000 and gets by
    // with the customer's message alone.
    selfServe.workingTimeFactor = 0.5f;
    auto third = MakeStation(selfServe, "third", &config);
    From(third.get(), &c2, 5);
    EXPECT_EQ(third->GetTimerDuration(), 1000u);
}

}  // namespace
}  // namespace stationtest
