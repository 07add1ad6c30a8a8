// The game's window bases and small windows: type tests, the blinking text's
// rhythm and life, the reminder's life on its modal window's clock and its
// first moments free of clicks, and finding framework pictures.

#include <gtest/gtest.h>

#include <string>

#include "game/core/screens/GameWindowTypes.h"
#include "game/core/widgets/QvrBitmap.h"
#include "game/spa/windows/FindQvrBitmap.h"
#include "game/spa/windows/MarkerWindows.h"
#include "game/spa/windows/WndBlinkingText.h"
#include "game/spa/windows/WndEndOfGameStats.h"
#include "game/spa/windows/WndQvr.h"
#include "game/spa/windows/WndReminder.h"
#include "support/WidgetTestSupport.h"

using namespace QVR::Core;
using namespace QVR::Tovereld2;

namespace {

TWindowClassId TypeOf(const char* name) {
    for (const GameWindowType& type : GetGameWindowTypes())
        if (TString(type.name) == TString(name)) return type.windowClass;
    return nullptr;
}

}  // namespace

TEST(GameWindowClasses, EachTypeNameCreatesItsClassAndTestsItsChain) {
    const char* const names[] = {"WndQvr",           "WndBlinkingText",    "WndReminder",
                                 "WndTutorialPopUp", "WndTutorialButton",  "ComicWindow",
                                 "MixerTutorialButtonWindow", "WndGame",   "WndStationMinigame",
                                 "WndMessage",       "WndTransition",      "WndLoading",
                                 "WndBalloonStats",  "WndDeliveryTruckStats", "WndMixerStats", "WndMeditationStats",
                                 "WndSandalwoodStats", "WndTreatmentFactoryStats",
                                 "WndMainMenu",      "WndChangePlayer",    "WndUserName",
                                 "WndOptions",       "WndHighScores",      "WndCredits",
                                 "WndInstructions",  "WndLevelStats"};
    for (const char* name : names) {
        TWindowClassId id = TypeOf(name);
        ASSERT_NE(id, nullptr) << name;
        std::unique_ptr<TWindow> w(CreateWindowOfType(id));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_STREQ(w->GetClassName(), name);
        EXPECT_TRUE(w->IsKindOf(id)) << name;
        EXPECT_TRUE(w->IsKindOf(&TWindow::kClass)) << name;
        EXPECT_FALSE(w->IsKindOf(&QvrBitmap::kClass)) << name;
        // The minigames' statistics windows share their base; the level's does not.
        const bool minigameStats = std::string(name).find("Stats") != std::string::npos &&
                                   std::string(name) != "WndLevelStats";
        EXPECT_EQ(w->IsKindOf(&WndEndOfGameStats::kClass), minigameStats) << name;
        // The game area, the station minigame's host, the main menu, the name
        // entry and the options derive from WndQvr.
        const std::string n = name;
        EXPECT_EQ(w->IsKindOf(&WndQvr::kClass), n == "WndQvr" || n == "WndGame" || n == "WndStationMinigame" ||
                                                    n == "WndMainMenu" || n == "WndUserName" || n == "WndOptions")
            << n;
    }
}

class SmallWindowsTest : public WidgetTest {};

TEST_F(SmallWindowsTest, FindQvrBitmapAnswersOnlyFrameworkPicturesInTheSubtree) {
    auto* inner = new TWindow();
    inner->SetName("inner");
    dialog->AddChild(inner, false);
    auto* picture = new QvrBitmap();
    picture->SetName("picture");
    inner->AddChild(picture, false);
    auto* plain = new TWindow();
    plain->SetName("plain");
    inner->AddChild(plain, false);

    EXPECT_EQ(FindQvrBitmap("picture", dialog), picture);
    EXPECT_EQ(FindQvrBitmap("plain", dialog), nullptr);
    EXPECT_EQ(FindQvrBitmap("missing", dialog), nullptr);
    EXPECT_EQ(FindQvrBitmap("picture", plain), nullptr);
    EXPECT_EQ(FindQvrBitmap("picture", nullptr), nullptr);
}

TEST_F(SmallWindowsTest, BlinkingTextShowsHalfASecondHidesHalfASecondAndClosesItsDialogAtThreeSeconds) {
    auto* text = Make<WndBlinkingText>("{ name = 'blink' }");
    EXPECT_EQ(wm->GetFocus(), text);

    // (time since shown, drawn) in order; the cycle restarts after 1000 ms.
    const std::pair<int, bool> frames[] = {{0, true},     {499, true},   {500, false}, {999, false},
                                           {1000, false}, {1001, true},  {1499, true}, {1500, false},
                                           {2000, false}, {2001, true}};
    int now = 0;
    for (const auto& [at, shown] : frames) {
        timer.Advance(at - now);
        now = at;
        text->Draw();
        EXPECT_EQ(text->WasTextShown(), shown) << at;
    }

    // Keys and clicks do not close it early.
    Send(MakeEvent(kEventKeyDown, 0, 0, 'x'));
    Click(10, 10);
    timer.Advance(2999 - now);
    EXPECT_TRUE(text->OnTaskAnimate());
    EXPECT_EQ(wm->GetTopModal(), dialog);

    timer.Advance(1);
    EXPECT_FALSE(text->OnTaskAnimate());
    EXPECT_NE(wm->GetTopModal(), dialog);
}

TEST_F(SmallWindowsTest, ReminderGoesAfterItsLifeTimeOfUncoveredModalTime) {
    auto* reminder = Make<WndReminder>("{ name = 'WndReminder', lifeTime = 2000 }");
    EXPECT_EQ(reminder->GetLifeTime(), 2000);

    timer.Advance(1500);
    EXPECT_TRUE(reminder->OnTaskAnimate());
    // Covered for five seconds: the dialog's clock stands still.
    Push("cover");
    timer.Advance(5000);
    wm->DoPopModal("cover");
    timer.Advance(500);
    EXPECT_TRUE(reminder->OnTaskAnimate());
    EXPECT_EQ(reminder->GetParent(), dialog);

    timer.Advance(1);
    EXPECT_TRUE(reminder->OnTaskAnimate());
    EXPECT_EQ(reminder->GetParent(), nullptr);
    EXPECT_EQ(dialog->FindChild("WndReminder"), nullptr);
    // Deleted by the window manager at the next event.
    Send(MakeEvent(kEventIdle));
}

// A hint that a click on it closes takes no click before it is drawn, nor in
// its first quarter second on screen: the second click of a double click on
// the cross of the hint it replaced. Put out of sight and seen again, its
// first moments count anew. Time is the dialog's clock.
TEST_F(SmallWindowsTest, AHintThatAClickClosesTakesNoClickInItsFirstMoments) {
    dialog->SetSize(640, 480);
    auto* hint = Make<WndReminder>("{ name = 'h', w = 100, h = 50, lifeTime = 0, closeOnClick = true }");
    const TRect at = hint->GetScreenRect();
    auto click = [&] { Click(at.left + 10, at.top + 10); };
    click();
    EXPECT_EQ(dialog->FindChild("h"), hint) << "a click before it was drawn";
    Frame();
    timer.Advance(110);
    click();
    EXPECT_EQ(dialog->FindChild("h"), hint) << "a click 110 ms after it was drawn";

    hint->Unseen();
    timer.Advance(1000);
    click();
    EXPECT_EQ(dialog->FindChild("h"), hint) << "out of sight";
    Frame();
    timer.Advance(249);
    click();
    EXPECT_EQ(dialog->FindChild("h"), hint) << "seen again 249 ms ago";
    timer.Advance(1);
    click();
    EXPECT_EQ(dialog->FindChild("h"), nullptr) << "a click once its first moments are over";
}

TEST_F(SmallWindowsTest, ReminderLifeTimeDefaultsToTwoSeconds) {
    auto* reminder = Make<WndReminder>("{ name = 'r' }");
    EXPECT_EQ(reminder->GetLifeTime(), 2000);
    auto* set = Make<WndReminder>("{ lifeTime = 350.9 }");
    EXPECT_EQ(set->GetLifeTime(), 350);
}
