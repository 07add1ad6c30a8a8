// First-time hints: each lesson once a day, one window at a time, the moles'
// click count, a retry, and what the shipped texts must name.

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <utility>

#include "fs/TStringTable.h"
#include "game/core/tweening/AnimatedTSprite.h"
#include "game/spa/reminders/FirstTimeHints.h"
#include "graphics/TSprite.h"
#include "gui/TText.h"
#include "gui/TWindowScript.h"
#include "gui/WidgetServices.h"
#include "support/VfsFixture.h"
#include "support/WindowTestSupport.h"

using QVR::Tovereld2::FirstTimeHints;

namespace {

constexpr const char* kLessonScript =
    "MakeDialog { WndReminder { name = 'WndLesson', w = 300, h = 100,"
    "  Text { name = 'txtReminder', x = 10, y = 10, w = 280, h = 80, label = '#-' } } }";

class FirstTimeHintsTest : public WindowTest {
protected:
    FirstTimeHintsTest() {
        gui = new TWindowScript();
        wm->InitScript(gui);
        gui->RegisterWindowType("WndReminder", &TWindow::kClass);
        PutFile(FirstTimeHints::kWindowScript, kLessonScript);
        const std::pair<const char*, const char*> texts[] = {{"lesson_robes", "robes"},
                                                             {"lesson_moles", "click %1% times"},
                                                             {"lesson_moles_1", "click once"},
                                                             {"lesson_evidence", "icons"},
                                                             {"lesson_green", "$%1% to $%2%, %3% at %4%"}};
        std::string rows;
        for (const auto& [label, text] : texts)
            rows += std::string("<Row><Cell><Data ss:Type=\"String\">") + label +
                    "</Data></Cell><Cell><Data ss:Type=\"String\">" + text + "</Data></Cell></Row>";
        PutFile("lessons.xml", "<Workbook><Worksheet><Table>" + rows + "</Table></Worksheet></Workbook>");
        EXPECT_TRUE(strings.Load("lessons.xml"));
        WidgetServices().stringTable = [this] { return &strings; };
    }
    ~FirstTimeHintsTest() override {
        WidgetServices().stringTable = nullptr;
        delete wm;
        wm = nullptr;
        delete gui;
    }

    // The open lesson's text, or "" without one.
    std::string Shown() {
        TWindow* window = FirstTimeHints::FindWindow();
        TWindow* text = window ? window->FindChild("txtReminder") : nullptr;
        return text ? static_cast<TText*>(text)->GetLabel().CStr() : "";
    }
    // The lesson window goes, as when its life time is over.
    void Close() {
        TWindow* window = FirstTimeHints::FindWindow();
        ASSERT_NE(window, nullptr);
        window->GetParent()->RemoveChild(window);
        wm->DestroyWindowLater(window);
        wm->DeleteScheduledWindows();
    }

    TWindowScript* gui = nullptr;
    TStringTable strings;
};

TEST_F(FirstTimeHintsTest, EachLessonShowsOnceADayAndWaitsForTheOneOpen) {
    FirstTimeHints hints;
    hints.Update();
    EXPECT_EQ(FirstTimeHints::FindWindow(), nullptr) << "nothing met, nothing shown";

    hints.Meet(FirstTimeHints::kRobes);
    hints.Update();
    EXPECT_EQ(Shown(), "robes");
    // Met while the robes are read: the moles wait, the robes again change
    // nothing.
    hints.Meet(FirstTimeHints::kMoles, 3);
    hints.Meet(FirstTimeHints::kRobes);
    hints.Update();
    EXPECT_EQ(Shown(), "robes");
    Close();
    hints.Update();
    EXPECT_EQ(Shown(), "click 3 times");
    Close();

    // Every lesson met again later the same day stays quiet.
    hints.Meet(FirstTimeHints::kRobes);
    hints.Meet(FirstTimeHints::kMoles, 3);
    hints.Update();
    EXPECT_EQ(FirstTimeHints::FindWindow(), nullptr);
    EXPECT_TRUE(hints.IsShown(FirstTimeHints::kRobes));
    EXPECT_FALSE(hints.IsShown(FirstTimeHints::kEvidence));
}

// A station's panel stands where the hint stands: a hint waits while a panel
// is open, and one open when a panel comes up gives way and shows again,
// whole, once the panel is done.
TEST_F(FirstTimeHintsTest, AHintGivesWayToAStationPanelAndComesBackAfterIt) {
    FirstTimeHints hints;
    hints.Meet(FirstTimeHints::kRobes);
    hints.Update(true);
    EXPECT_EQ(FirstTimeHints::FindWindow(), nullptr) << "not over an open panel";
    hints.Update(false);
    EXPECT_EQ(Shown(), "robes");

    hints.Meet(FirstTimeHints::kMoles, 2);
    hints.Update(true);
    wm->DeleteScheduledWindows();
    EXPECT_EQ(FirstTimeHints::FindWindow(), nullptr) << "the open hint gave way";
    hints.Update(false);
    EXPECT_EQ(Shown(), "robes") << "back first, before the one met later";
    Close();
    hints.Update(false);
    EXPECT_EQ(Shown(), "click 2 times");
    Close();
    hints.Update(true);
    hints.Update(false);
    EXPECT_EQ(FirstTimeHints::FindWindow(), nullptr) << "a hint that lived out its time stays gone";
}

// A hint that waited for a panel says nothing once what it is about has
// passed, and shows when the day meets it again.
TEST_F(FirstTimeHintsTest, AHintWithdrawnWhileWaitingShowsWhenMetAgain) {
    for (bool gaveWay : {false, true}) {
        SCOPED_TRACE(gaveWay);
        FirstTimeHints hints;
        hints.Meet(FirstTimeHints::kMoles, 2);
        if (gaveWay) hints.Update(false);
        hints.Update(true);
        wm->DeleteScheduledWindows();
        hints.Withdraw(FirstTimeHints::kMoles);
        hints.Update(false);
        EXPECT_EQ(FirstTimeHints::FindWindow(), nullptr) << "the mole was stopped meanwhile";
        EXPECT_FALSE(hints.IsDue(FirstTimeHints::kMoles));
        hints.Meet(FirstTimeHints::kMoles, 2);
        hints.Update(false);
        EXPECT_EQ(Shown(), "click 2 times") << "the next mole brings it";
        Close();
    }
    // Withdrawing one that has shown changes nothing.
    FirstTimeHints hints;
    hints.Meet(FirstTimeHints::kRobes);
    hints.Update(false);
    Close();
    hints.Withdraw(FirstTimeHints::kRobes);
    hints.Meet(FirstTimeHints::kRobes);
    hints.Update(false);
    EXPECT_EQ(FirstTimeHints::FindWindow(), nullptr);
}

// A lesson about something now over (the mole it points at was stopped or
// left) goes at once, window and arrows, and is the day's all the same; one
// still waiting is withdrawn; another lesson on screen stays.
TEST_F(FirstTimeHintsTest, ALessonWhoseMoleIsDoneGoesAtOnce) {
    FirstTimeHints hints;
    hints.Meet(FirstTimeHints::kMoles, {{"2"}, {{300, 400}}}, 2);
    hints.Update();
    EXPECT_EQ(Shown(), "click 2 times");
    ASSERT_EQ(hints.GetArrows().GetArrows().size(), 1u);
    EXPECT_EQ(hints.GetArrows().GetArrows()[0]->GetSprite()->params.GetPosition(), TVec2(300, 400));
    hints.End(FirstTimeHints::kMoles);
    EXPECT_EQ(FirstTimeHints::FindWindow(), nullptr);
    EXPECT_TRUE(hints.GetArrows().IsEmpty());
    EXPECT_TRUE(hints.IsShown(FirstTimeHints::kMoles));
    hints.Meet(FirstTimeHints::kMoles, 2);
    hints.Update();
    EXPECT_EQ(FirstTimeHints::FindWindow(), nullptr) << "once a day";

    hints.Meet(FirstTimeHints::kRobes);
    hints.Update();
    hints.Meet(FirstTimeHints::kEvidence);
    hints.End(FirstTimeHints::kEvidence);
    hints.End(FirstTimeHints::kMoles);
    hints.Update();
    EXPECT_EQ(Shown(), "robes");
    EXPECT_FALSE(hints.IsDue(FirstTimeHints::kEvidence));
    Close();
    hints.Update();
    EXPECT_EQ(FirstTimeHints::FindWindow(), nullptr);
}

// A lesson may write the day's values into its text and point at what it
// names while it shows; its arrows go with its window, whether it lived out
// its time or gave way to a panel.
TEST_F(FirstTimeHintsTest, ALessonsValuesAndArrowsLastAsLongAsItsWindow) {
    FirstTimeHints hints;
    hints.Meet(FirstTimeHints::kGreen, {{"190", "400", "Medium", "10"}, {{270, 771}, {538, 771}}});
    EXPECT_TRUE(hints.GetArrows().IsEmpty()) << "not before it shows";
    hints.Update();
    EXPECT_EQ(Shown(), "$190 to $400, Medium at 10");
    ASSERT_EQ(hints.GetArrows().GetArrows().size(), 2u);
    EXPECT_EQ(hints.GetArrows().GetArrows()[1]->GetSprite()->params.GetPosition(), TVec2(538, 771));
    hints.Update();
    EXPECT_EQ(hints.GetArrows().GetArrows().size(), 2u) << "they stay while it shows";
    Close();
    hints.Update();
    EXPECT_TRUE(hints.GetArrows().IsEmpty()) << "its time is over";

    hints.Reset();
    hints.Meet(FirstTimeHints::kGreen, {{"190", "400", "Medium", "10"}, {{270, 771}}});
    hints.Update();
    hints.Update(true);
    EXPECT_TRUE(hints.GetArrows().IsEmpty()) << "it gave way";
    wm->DeleteScheduledWindows();
    hints.Update();
    EXPECT_EQ(Shown(), "$190 to $400, Medium at 10");
    EXPECT_EQ(hints.GetArrows().GetArrows().size(), 1u) << "back whole";
}

// A window over the game (the closing notice, the pause) covers the open
// lesson: it waits unseen and shows again once uncovered.
TEST_F(FirstTimeHintsTest, ALessonWaitsUnseenUnderAWindowOverTheGame) {
    FirstTimeHints hints;
    hints.Meet(FirstTimeHints::kRobes);
    hints.Update();
    TWindow* lesson = FirstTimeHints::FindWindow();
    ASSERT_NE(lesson, nullptr);
    hints.Draw();
    EXPECT_TRUE(lesson->GetFlags() & TWindow::kVisible);

    auto* notice = new TModalWindow();
    notice->SetName("notice");
    wm->PushModal(notice);
    hints.Draw();
    EXPECT_FALSE(lesson->GetFlags() & TWindow::kVisible) << "not beside the notice";
    wm->DoPopModal("notice");
    wm->DeleteScheduledWindows();
    hints.Draw();
    EXPECT_TRUE(lesson->GetFlags() & TWindow::kVisible);
    EXPECT_EQ(Shown(), "robes");
}

// A lesson the tutorial's pop-up teaches is the day's: met before or after,
// it opens no window of its own.
TEST_F(FirstTimeHintsTest, ALessonTaughtByTheTutorialOpensNoWindow) {
    FirstTimeHints hints;
    hints.Meet(FirstTimeHints::kChangingRooms);
    hints.Taught(FirstTimeHints::kChangingRooms);
    hints.Meet(FirstTimeHints::kChangingRooms);
    hints.Update();
    EXPECT_EQ(FirstTimeHints::FindWindow(), nullptr);
    EXPECT_TRUE(hints.IsShown(FirstTimeHints::kChangingRooms));
    EXPECT_FALSE(hints.IsDue(FirstTimeHints::kChangingRooms));
}

TEST_F(FirstTimeHintsTest, AMoleStoppedByOneClickHasItsOwnText) {
    for (int clicks : {0, 1}) {
        FirstTimeHints hints;
        hints.Meet(FirstTimeHints::kMoles, clicks);
        hints.Update();
        EXPECT_EQ(Shown(), "click once") << clicks;
        Close();
    }
}

TEST_F(FirstTimeHintsTest, AWindowScriptThatMakesNoWindowCountsTheLessonShown) {
    PutFile(FirstTimeHints::kWindowScript, "");
    FirstTimeHints hints;
    hints.Meet(FirstTimeHints::kEvidence);
    hints.Update();
    EXPECT_TRUE(hints.IsShown(FirstTimeHints::kEvidence));
    EXPECT_FALSE(hints.IsDue(FirstTimeHints::kEvidence));
}

// A retried day starts afresh: the lesson on screen goes, one waiting does
// not show, and the day may teach every lesson again.
TEST_F(FirstTimeHintsTest, ARetryForgetsTheDaysLessons) {
    FirstTimeHints hints;
    hints.Meet(FirstTimeHints::kRobes);
    hints.Update();
    hints.Meet(FirstTimeHints::kMoles, 2);
    hints.Reset();
    wm->DeleteScheduledWindows();
    EXPECT_EQ(FirstTimeHints::FindWindow(), nullptr);
    hints.Update();
    EXPECT_EQ(FirstTimeHints::FindWindow(), nullptr) << "the waiting lesson was the day before the retry's";
    EXPECT_FALSE(hints.IsDue(FirstTimeHints::kMoles));
    hints.Meet(FirstTimeHints::kRobes);
    hints.Update();
    EXPECT_EQ(Shown(), "robes");
}

// What each shipped text must name for the player to act on it: where clean
// robes come from, why the tutorial's payment leaves the money at $0, the
// clicks that stop a mole, that a click has the janitor fill the jacuzzi (or,
// with him called, that the customer goes in) and a bottle poured in first
// is worth a heart to the bather, man or woman, that angry customers pay half,
// the day's money target, green level and bar, and what earns green points;
// what fills the mole icons (a catch fills one, a passed day all); and, to
// the second city's mole, served nothing, why she goes to dress: the robes;
// what a stressed mother does to her neighbours and what calms her (she
// never leaves, so no word of that); and, once the last incense has burnt
// out (nothing left to light), where more comes from.
TEST_F(FirstTimeHintsTest, TheShippedTextsNameWhatThePlayerMustDo) {
    PutFile("shipped.xml", vfstest::ReadFile(std::string(QVR_ASSETS_DIR) + "/strings.xml"));
    TStringTable shipped;
    ASSERT_TRUE(shipped.Load("shipped.xml"));
    const std::pair<const char*, std::vector<const char*>> cases[] = {
        {FirstTimeHints::Label(FirstTimeHints::kRobes), {"laundry"}},
        {"reminder_warning_9", {"laundry"}},
        {"reminder_tutorial_0_16", {"laundry"}},
        {"reminder_tutorial_1_0_16", {"laundry"}},
        {"reminder_tutorial_0_19", {"does not count"}},
        {"reminder_tutorial_1_0_29", {"does not count"}},
        {FirstTimeHints::Label(FirstTimeHints::kMoles, 7), {"7"}},
        {FirstTimeHints::Label(FirstTimeHints::kJacuzzi), {"click", "janitor", "bottle", "bather a heart"}},
        {FirstTimeHints::Label(FirstTimeHints::kJacuzzi, FirstTimeHints::kJacuzziCalled),
         {"filled", "drag the customer in", "bottle", "bather a heart"}},
        {"reminder_warning_4", {"click", "janitor"}},
        {"tip_1_4", {"bottle", "heart"}},
        {"howto_angry_meaning", {"half"}},
        {FirstTimeHints::Label(FirstTimeHints::kGreen), {"$7", "green level", "green bar", "green points", "happy"}},
        {FirstTimeHints::Label(FirstTimeHints::kEvidence), {"catch", "fills", "day you pass"}},
        {"reminder_tutorial_1_0_17", {"mole", "Robes thrown"}},
        {"reminder_warning_5", {"snoring", "near her", "take her to"}},
        {"reminder_warning_6", {"crying", "near her", "take her to"}},
        {"reminder_warning_12", {"none is left", "sandalwood garden"}},
    };
    for (const auto& [label, words] : cases) {
        const std::string text = shipped.GetString(label, "7").CStr();
        for (const char* word : words) EXPECT_NE(text.find(word), std::string::npos) << label << ": " << text;
    }
    // The incense first runs out on the sixth level, whose garden brings
    // more; the balloon comes a level later.
    EXPECT_EQ(std::string(shipped.GetString("reminder_warning_12").CStr()).find("balloon"), std::string::npos);
}

}  // namespace
