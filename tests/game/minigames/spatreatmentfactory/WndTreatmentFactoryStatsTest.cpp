// The treatment factory's statistics window from its demo script: values,
// and the treatment rows by the highest level reached.

#include "game/minigames/spatreatmentfactory/TreatmentFactoryMiniGame.h"
#include "game/minigames/spatreatmentfactory/WndTreatmentFactoryStats.h"
#include "tests/game/spa/windows/StatsWindowTestSupport.h"

using QVR::SpaTreatmentFactory::TreatmentFactoryMiniGame;
using QVR::SpaTreatmentFactory::WndTreatmentFactoryStats;

namespace {

// Opens the factory's statistics window from its demo script and reads the child controls back.
// The highest level goes into the user data before the window opens, as the treatment rows depend
// on it. One test feeds the window a real activity with counted treatments, the other compares
// visibility and positions at three levels.
class FactoryStatsTest : public statswindowtest::StatsWindowTest {
protected:
    QVR::Core::CrownedStatsWindow* OpenAtLevel(int level) {
        game->GetUserData().highestLevel = level;
        return Open("wndtreatmentfactorystats.lua", &WndTreatmentFactoryStats::kClass);
    }
};

TEST_F(FactoryStatsTest, ShowsTheTreatmentsGatheredAndTheBasketsFilled) {
    auto* stats = OpenAtLevel(9);
    ASSERT_NE(stats, nullptr);
    ExpectRefused(stats, "txtBasketsFilled");

    TreatmentFactoryMiniGame factory;
    // Three chocolate, one butter and two aloe treatments make the six baskets expected below.
    for (int t : {0, 0, 0, 1, 2, 2}) factory.CountTreatment(t);
    // Code 1 is the result that shows the losing label.
    int code = 1;
    ASSERT_TRUE(stats->ShowResults(&factory, &code, nullptr));
    // Rounds to the nearest whole number by adding 0.5 and cutting off the rest, so 1.5 would read
    // "2".
    auto shown = [](float v) { return std::to_string(static_cast<int>(v + 0.5f)); };
    EXPECT_EQ(Text(stats, "txtChocolateGathered"), shown(factory.GetChocolateCount()));
    EXPECT_EQ(Text(stats, "txtButterGathered"), shown(factory.GetButterCount()));
    EXPECT_EQ(Text(stats, "txtAloeGathered"), shown(factory.GetAloeCount()));
    EXPECT_EQ(Text(stats, "txtBasketsFilled"), "6");
    EXPECT_EQ(Text(stats, "txtStageCompletion"), Label("you_lose"));
}

TEST_F(FactoryStatsTest, TreatmentRowsFollowTheHighestLevel) {
    // (level, treatment, shown, icon y); icons at x 580, multipliers 60 and
    // texts 100 to the right, 10 and 7 lower.
    struct Case {
        int level;
        const char* treatment;
        bool shown;
        int y;
    };
    // Level 3 shows one row, level 5 two and level 7 three. The rows move as others join:
    // chocolate goes from 370 to 330 to 295.
    const Case cases[] = {
        {3, "Chocolate", true, 370}, {3, "Butter", false, 0},   {3, "Aloe", false, 0},
        {5, "Chocolate", true, 330}, {5, "Butter", true, 410},  {5, "Aloe", false, 0},
        {7, "Chocolate", true, 295}, {7, "Butter", true, 370},  {7, "Aloe", true, 445},
    };
    // Matches no level in the table, so the first case opens a window. Cases of the same level
    // then share it, which needs the table grouped by level.
    int open = -1;
    QVR::Core::CrownedStatsWindow* stats = nullptr;
    for (const Case& c : cases) {
        if (c.level != open) {
            // The previous window is closed before the next one opens, so the names are looked up
            // in the new one.
            if (stats) CloseTop();
            stats = OpenAtLevel(open = c.level);
            ASSERT_NE(stats, nullptr);
        }
        const std::string t = c.treatment;
        const std::string icon = "bmp" + t, multiplier = "bmp" + t + "Multiplier", text = "txt" + t + "Gathered";
        for (const std::string& child : {icon, multiplier, text})
            EXPECT_EQ(Shown(stats, child.c_str()), c.shown) << c.level << " " << child;
        // A hidden row has no expected position.
        if (!c.shown) continue;
        EXPECT_EQ(RectOf(stats, icon.c_str()).left, 580) << c.level << t;
        // For butter at level 5 the icon is at 410, the multiplier at 420 and the text at 417.
        EXPECT_EQ(RectOf(stats, icon.c_str()).top, c.y) << c.level << t;
        EXPECT_EQ(RectOf(stats, multiplier.c_str()).left, 640) << c.level << t;
        EXPECT_EQ(RectOf(stats, multiplier.c_str()).top, c.y + 10) << c.level << t;
        EXPECT_EQ(RectOf(stats, text.c_str()).left, 680) << c.level << t;
        EXPECT_EQ(RectOf(stats, text.c_str()).top, c.y + 7) << c.level << t;
    }
}

}  // namespace
