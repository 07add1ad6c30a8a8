// A day's money is one amount wherever it shows: the HUD while the day
// runs, the results, the saved record, the high scores and the next shop.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/core/profiles/UserProfiles.h"
#include "game/core/widgets/QvrText.h"
#include "game/core/widgets/WindowHelpers.h"
#include "game/spa/customers/CustomerLevel.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/level/DayMoney.h"
#include "game/spa/level/LevelScoring.h"
#include "gui/TText.h"
#include "support/HeadlessGame.h"
#include "support/ScriptedPlayer.h"

using QVR::Tovereld2::BaseLevel;
using QVR::Tovereld2::DayMoney;

namespace {

TEST(DayMoneyTest, TheMoneyIsTheSumOfBillsAndTipsInWholeCentsAndATheftTakesNoMoreThanThereIs) {
    DayMoney day;
    day.Pay(10.004f, 2.5012f);  // 10.00 and 2.50
    day.Pay(0.006f, 0.0049f);   // 0.01 and 0.00
    EXPECT_EQ(QVR::Tovereld2::ToCents(day.GetMoney()), 1251);
    EXPECT_EQ(QVR::Tovereld2::ToCents(day.GetBills()), 1001);
    EXPECT_EQ(QVR::Tovereld2::ToCents(day.GetTips()), 250);
    day.Take(0.938f);  // 0.94, off the bills
    EXPECT_EQ(QVR::Tovereld2::ToCents(day.GetMoney()), 1157);
    EXPECT_EQ(QVR::Tovereld2::ToCents(day.GetBills()), 907);
    // A theft of more than there is takes what there is: the bills and tips
    // still add up to the money.
    day.Take(50.0f);
    EXPECT_EQ(day.GetMoney(), 0.0f);
    EXPECT_EQ(QVR::Tovereld2::ToCents(day.GetBills() + day.GetTips()), 0);
    day.Pay(3.0f, 0.0f);
    EXPECT_EQ(QVR::Tovereld2::ToCents(day.GetMoney()), 300);
    EXPECT_EQ(QVR::Tovereld2::ToCents(day.GetBills() + day.GetTips()), 300);
}

// Level data can bring amounts below 0 (a price, a share to steal): they
// neither pay nor take, and the money stays the sum of the bills and tips.
// A theft answers what it took, for the record of stolen money.
TEST(DayMoneyTest, AmountsBelowZeroNeitherPayNorTakeAndATheftAnswersWhatItTook) {
    using QVR::Tovereld2::ToCents;
    struct Case {
        const char* what;
        float bill, tip, take;
        long long money, bills, tips, taken;
    };
    const Case cases[] = {
        {"a bill below 0", -30.0f, 1.0f, 0.0f, 1300, 1000, 300, 0},
        {"a tip below 0", 4.0f, -30.0f, 0.0f, 1600, 1400, 200, 0},
        {"a theft below 0", 0.0f, 0.0f, -5.0f, 1200, 1000, 200, 0},
        {"a theft of NaN", 0.0f, 0.0f, std::nanf(""), 1200, 1000, 200, 0},
        {"a theft in cents", 0.0f, 0.0f, 1.004f, 1100, 900, 200, 100},
        {"a theft of more than there is", 0.0f, 0.0f, 50.0f, 0, -200, 200, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DayMoney day;
        day.Pay(10.0f, 2.0f);
        day.Pay(c.bill, c.tip);
        EXPECT_EQ(ToCents(day.Take(c.take)), c.taken);
        EXPECT_EQ(ToCents(day.GetMoney()), c.money);
        EXPECT_EQ(ToCents(day.GetBills()), c.bills);
        EXPECT_EQ(ToCents(day.GetTips()), c.tips);
    }
}

class DayMoneyPlayTest : public headless::HeadlessGame {
protected:
    std::string Label(TWindow* root, const char* name) {
        TWindow* window = root ? root->FindChild(name, -1) : nullptr;
        if (QVR::Core::QvrText* text = QVR::Core::QvrText::Cast(window)) return text->GetFullText().CStr();
        return window && window->IsKindOf(&TText::kClass) ? static_cast<TText*>(window)->GetLabel().CStr() : "";
    }
    static std::string Shown(float money) {
        const QVR::Tovereld2::MoneyText text = QVR::Tovereld2::FormatMoney(money);
        return std::string(text.whole.CStr()) + text.cents.CStr();
    }
};

// Customers pay bills of station prices with tips of a twentieth of the bill
// per heart (a furious one half the bill and no tip), and a mole takes 7.5 %
// of the money. Added as floats, the HUD's running money and the results'
// bills plus tips came a cent apart on this day.
TEST_F(DayMoneyPlayTest, ADaysOddAmountsShowAsOneAmountOnTheHudTheResultsTheRecordTheHighScoresAndTheNextShop) {
    ASSERT_TRUE(StartSublevel("demo_spa", 1)) << log.Text();
    headless::ScriptedPlayer player(*this, headless::ScriptedPlayer::Style::kPrompt);
    ASSERT_TRUE(player.PlayUntil(
        [&] { return Level() && game->GetCurrentActivity() == Level() && Level()->IsPlayStarted() && GameOnTop(); },
        2000))
        << log.Text();
    BaseLevel* level = Level();
    ASSERT_EQ(level->GetMoney(), 0.0f) << "nobody paid yet";

    struct Payment {
        float bill;
        int hearts;
        bool furious;
    };
    const Payment day[] = {{75.95f, 2, false}, {10.0f, 2, false},  {36.3f, 4, false},  {99.9f, 0, true},
                           {30.0f, 4, false},  {40.95f, 2, false}, {11.9f, 4, false},  {11.9f, 2, false},
                           {80.95f, 5, false}, {10.0f, 2, false}};
    QVR::Tovereld2::CustomerLevel& payments = level->GetCustomerLevel();
    int paid = 0;
    for (const Payment& p : day) {
        const float bill = p.furious ? p.bill * 0.5f : p.bill;
        const float tip = p.furious ? 0.0f : static_cast<float>(p.hearts) * bill * 0.05f;
        payments.AddMoney(bill, tip);
        if (++paid == 6) payments.SubtractMoney(payments.GetMoney() * 7.5f / 100.0f);
    }
    level->AddGreenPoints(static_cast<float>(level->GetSettings().targetGreenPoints));
    const std::string hud = Label(wm->GetScreen(), "txtScore") + Label(wm->GetScreen(), "txtScoreCents");
    ASSERT_EQ(hud.substr(0, 5), "$388.") << "the day earned what the payments add up to";

    level->GetFlow().ShowResultsNow();
    ASSERT_GE(level->ComputeOutcome(), 5) << "a passed day is saved";
    TWindow* stats = wm->GetTopModal() ? wm->GetTopModal()->FindChild("WndLevelStats", -1) : nullptr;
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(Label(stats, "txtTotal"), hud) << "the results";

    // The record as saved, read back; the high-score table with it.
    QVR::Core::UserProfiles::Destroy();
    QVR::Core::UserProfiles& profiles = QVR::Core::UserProfiles::Instance();
    profiles.LoadUserData();
    const QVR::Tovereld2::GameUserData& saved = game->GetUserData();
    EXPECT_EQ(Shown(saved.bestScore[0][1]), hud) << "the day's best";
    EXPECT_EQ(Shown(saved.totalEarnings), hud) << "the earnings";
    EXPECT_EQ(Shown(saved.cash), hud) << "the cash";
    QVR::Core::DoModalScript("wndhighscores.lua");
    std::string highScore;
    for (int row = 0; row < 5; ++row)
        if (Label(wm->GetTopModal(), ("txtPlayerName" + std::to_string(row)).c_str()) == "Tester")
            highScore = Label(wm->GetTopModal(), ("txtPlayerScore" + std::to_string(row)).c_str());
    EXPECT_EQ(highScore, "$ " + hud.substr(1)) << "the high scores";

    // The next day opens with the shop, which shows the cash.
    ASSERT_TRUE(StartSublevel("demo_spa", 2)) << log.Text();
    TWindow* shop = gameModal ? gameModal->FindChild("WndUpgradeActivity", -1) : nullptr;
    ASSERT_NE(shop, nullptr) << "the shop opens at the next day's start";
    EXPECT_EQ(Label(shop, "txtCash"), hud) << "the shop";
}

// The results' money row says what the progress record did with the day's
// money: kept by a first pass, not by a lower pass of the same day nor by a
// lost one, nor by a pass of a day the record has no place for, each time as
// the cash shows it.
TEST_F(DayMoneyPlayTest, TheResultsSayWhetherTheCashKeptTheDaysMoney) {
    // A pass earns that much over the day's money target, a lost day half
    // the target.
    const struct {
        const char* what;
        int sublevel;
        bool passed;
        float overTarget;
        bool kept;
    } days[] = {
        {"a first pass", 1, true, 60.0f, true},
        {"a lower pass of the same day", 1, true, 10.0f, false},
        {"a lost day", 1, false, 0.0f, false},
        {"a pass of a day outside the record", 5, true, 60.0f, false},
    };
    for (const auto& day : days) {
        SCOPED_TRACE(day.what);
        ASSERT_TRUE(StartSublevel("demo_spa", day.sublevel)) << log.Text();
        headless::ScriptedPlayer player(*this, headless::ScriptedPlayer::Style::kSlow);
        ASSERT_TRUE(player.PlayUntil(
            [&] { return Level() && game->GetCurrentActivity() == Level() && Level()->IsPlayStarted() && GameOnTop(); },
            2000))
            << log.Text();
        BaseLevel* level = Level();
        const float target = level->GetScoreCounter().GetMinimumScore();
        level->GetCustomerLevel().AddMoney(day.passed ? target + day.overTarget : target * 0.5f, 0.0f);
        level->AddGreenPoints(static_cast<float>(level->GetSettings().targetGreenPoints));
        const float cash = game->GetUserData().cash;
        level->GetFlow().ShowResultsNow();
        ASSERT_EQ(level->ComputeOutcome() >= 5, day.passed);
        const bool cashTookIt = game->GetUserData().cash > cash;
        EXPECT_EQ(cashTookIt, day.kept);
        TWindow* stats = wm->GetTopModal() ? wm->GetTopModal()->FindChild("WndLevelStats", -1) : nullptr;
        ASSERT_NE(stats, nullptr);
        EXPECT_EQ(Label(stats, "lblTotal"), strings.GetString(cashTookIt ? "stats_total" : "stats_total_not_kept").CStr());
    }
}

}  // namespace
