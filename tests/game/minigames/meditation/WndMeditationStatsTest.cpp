// The meditation game's statistics window from its demo script.

#include "game/core/activities/ScoreCounter.h"
#include "game/core/profiles/GameUserData.h"
#include "game/minigames/meditation/MeditationMiniGame.h"
#include "game/minigames/meditation/WndMeditationStats.h"
#include "game/spa/stations/StationKindConfig.h"
#include "game/spa/upgrades/UpgradeRegistry.h"
#include "gui/TImage.h"
#include "support/LevelConfigSnapshot.h"
#include "support/LogCapture.h"
#include "tests/game/spa/windows/StatsWindowTestSupport.h"

using QVR::SpaMeditation::MeditationMiniGame;
using QVR::SpaMeditation::WndMeditationStats;

namespace {

// Hands the window a record the test can fill in directly, so no user profile has to exist.
class RecordedMeditation : public MeditationMiniGame {
public:
    QVR::Tovereld2::GameUserData* GetUserData() override { return &record; }
    QVR::Tovereld2::GameUserData record;
};

class MeditationStatsTest : public statswindowtest::StatsWindowTest {};

TEST_F(MeditationStatsTest, ShowsTheThoughtsAndTheMatPriceWithItsMentor) {
    PutPng("mentors/monk", 20, 20);
    auto* stats = Open("wndmeditationstats.lua", &WndMeditationStats::kClass);
    ASSERT_NE(stats, nullptr);
    ExpectRefused(stats, "txtValue");

    RecordedMeditation meditation;
    // The fraction is cut off, not rounded: 4.8 has to show as 4 below.
    meditation.GetScoreCounter().SetScore(4.8f);
    // Fractions in the mentor's place are cut in the same way: x 5.5 gives left 5 and y 6.9 gives
    // top 6. The table goes in as the second argument, with none for the first.
    auto sub = StyleTable("{ mentor = { texture = 'mentors/monk', x = 5.5, y = 6.9 } }");
    meditation.ReadLevelTable(nullptr, sub.get(), 0);
    int code = 5;
    ASSERT_TRUE(stats->ShowResults(&meditation, &code, nullptr));
    EXPECT_EQ(Text(stats, "txtDreams"), std::to_string(meditation.GetDestroyedCount()));
    EXPECT_EQ(Text(stats, "txtNightmares"), "4");
    TImage* mentor = QVR::Core::FindImageWindow("bmpMentor", stats);
    ASSERT_NE(mentor, nullptr);
    EXPECT_EQ(mentor->GetTexture(), TTexture::Get("mentors/monk"));
    EXPECT_EQ(mentor->GetRect().left, 5);
    EXPECT_EQ(mentor->GetRect().top, 6);
}

// The price shown is what the player's mat will charge on the floor: the
// bonus plus the mat's configured price, raised by the upgrade the player
// bought for it; the configuration the last level set stays as it was.
TEST_F(MeditationStatsTest, ShowsThePriceThePlayersMatCharges) {
    auto* stats = Open("wndmeditationstats.lua", &WndMeditationStats::kClass);
    ASSERT_NE(stats, nullptr);
    RecordedMeditation meditation;
    // Changes the record and shows the results again in the same window, so each call also checks
    // that the earlier price is replaced.
    auto show = [&](uint16_t bonus, bool bought) {
        meditation.record.shiatsuPriceBonus = bonus;
        meditation.record.upgradeBought[0] = bought ? 1 : 0;
        int code = 5;
        EXPECT_TRUE(stats->ShowResults(&meditation, &code, nullptr));
        return Text(stats, "txtValue");
    };
    EXPECT_EQ(show(15, false), "$ 15") << "without a configuration the bonus alone";
    EXPECT_TRUE(
        LogHas("ERROR: LoadKindConfiguration: level/stationconfiguration.lua gives no StationShiatsuMat table"));

    // The file is written only after the first showing. The next one must already use its base
    // price of 10, so a failed load may not be remembered.
    PutFile("level/stationconfiguration.lua",
            "SetStationConfiguration{ StationShiatsuMat = { BaseConfiguration = { basePrice = 10 },"
            "  Upgrades = { { priceFactor = 0.5 }, { priceFactor = 0.25 } } } }");
    PutFile("level/upgrades.lua", "RegisterUpgrade{ EntityName = 'shiatsumat1', UpgradeState = '2', Title = 'mat',"
                                  "  Level = 1, SubLevel = 1, Cost = 100 }");
    // Declared before the catalogue is loaded, because a failing ASSERT leaves the test at once
    // and the destructor still has to empty the shared registry.
    struct ClearCatalogue {
        ~ClearCatalogue() { QVR::Tovereld2::UpgradeRegistry::Instance().Clear(); }
    } clearCatalogue;
    ASSERT_TRUE(QVR::Tovereld2::UpgradeRegistry::Instance().Load()) << log.Text();
    LevelConfigSnapshot levelConfigs;
    // The shared configuration gets a base price of 7, unlike the file's 10, to tell the two
    // sources apart: 15 + 10 = 25 is expected, where the shared one would give 22. The last check
    // finds the 7 still there, so the window has not written its own loading into it.
    QVR::Tovereld2::StationKindConfig* shared = QVR::Tovereld2::StationKindConfig::ForTable("StationShiatsuMat");
    shared->SetBaseConfiguration(1000, 7, 0, 0, 0, 0, 0, TVec3(0, 0, 1), TVec3(0, 0, 1), 0);
    EXPECT_EQ(show(15, false), "$ 25");
    EXPECT_EQ(show(60, false), "$ 70");
    // The factor raises the whole sum and not just the mat's part: (60 + 10) * 1.5 = 105, whereas
    // 60 + 10 * 1.5 would be 75. It is the first entry of Upgrades that counts; the second, 0.25,
    // would give 87.5.
    EXPECT_EQ(show(60, true), "$ 105") << "the bought upgrade's factor";
    EXPECT_EQ(shared->GetBasePrice(), 7.0f);
}

// Every meditation round passes; one without a stressing thought caught is
// not praised: its line says the round is over and that none was caught.
TEST_F(MeditationStatsTest, ARoundWithoutACatchIsNotPraised) {
    auto* stats = Open("wndmeditationstats.lua", &WndMeditationStats::kClass);
    ASSERT_NE(stats, nullptr);
    struct Case {
        float caught;
        const char* line;
    } cases[] = {{0, WndMeditationStats::kNothingCaught}, {1, "you_won"}};
    // Each case has a new game but the same window, so the line for the second round must replace
    // that of the first.
    for (const Case& c : cases) {
        RecordedMeditation meditation;
        meditation.GetScoreCounter().SetScore(c.caught);
        int code = 5;
        ASSERT_TRUE(stats->ShowResults(&meditation, &code, nullptr));
        EXPECT_EQ(Text(stats, "txtStageCompletion"), Label(c.line)) << c.caught;
        EXPECT_EQ(Text(stats, "txtNightmares"), std::to_string(static_cast<int>(c.caught)));
    }
    // If both keys led to the same text, the loop above would pass without telling the two lines
    // apart.
    EXPECT_NE(Label(WndMeditationStats::kNothingCaught), Label("you_won"));
}

}  // namespace
