// The meditation game's statistics window from its demo script.

#include "game/core/activities/ScoreCounter.h"
#include "game/core/profiles/GameUserData.h"
#include "game/minigames/meditation/MeditationMiniGame.h"
#include "game/minigames/meditation/WndMeditationStats.h"
#include "gui/TImage.h"
#include "tests/game/spa/windows/StatsWindowTestSupport.h"

using QVR::SpaMeditation::MeditationMiniGame;
using QVR::SpaMeditation::WndMeditationStats;

namespace {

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
    meditation.GetScoreCounter().SetScore(4.8f);
    auto sub = StyleTable("{ mentor = { texture = 'mentors/monk', x = 5.5, y = 6.9 } }");
    meditation.ReadLevelTable(nullptr, sub.get(), 0);
    // The price is 80 plus the bonus, kept in 16 bits.
    const std::pair<uint16_t, const char*> prices[] = {{15, "$ 95"}, {65500, "$ 44"}};
    for (const auto& [bonus, shown] : prices) {
        meditation.record.shiatsuPriceBonus = bonus;
        int code = 5;
        ASSERT_TRUE(stats->ShowResults(&meditation, &code, nullptr));
        EXPECT_EQ(Text(stats, "txtValue"), shown) << bonus;
    }
    EXPECT_EQ(Text(stats, "txtDreams"), std::to_string(meditation.GetDestroyedCount()));
    EXPECT_EQ(Text(stats, "txtNightmares"), "4");
    TImage* mentor = QVR::Core::FindImageWindow("bmpMentor", stats);
    ASSERT_NE(mentor, nullptr);
    EXPECT_EQ(mentor->GetTexture(), TTexture::Get("mentors/monk"));
    EXPECT_EQ(mentor->GetRect().left, 5);
    EXPECT_EQ(mentor->GetRect().top, 6);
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
    for (const Case& c : cases) {
        RecordedMeditation meditation;
        meditation.GetScoreCounter().SetScore(c.caught);
        int code = 5;
        ASSERT_TRUE(stats->ShowResults(&meditation, &code, nullptr));
        EXPECT_EQ(Text(stats, "txtStageCompletion"), Label(c.line)) << c.caught;
        EXPECT_EQ(Text(stats, "txtNightmares"), std::to_string(static_cast<int>(c.caught)));
    }
    EXPECT_NE(Label(WndMeditationStats::kNothingCaught), Label("you_won"));
}

}  // namespace
