// Reminders: counting and timed hints, cancels per entity, the hint window.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/TClock.h"
#include "fs/TStringTable.h"
#include "game/core/entities/Entity.h"
#include "game/spa/reminders/ReminderManager.h"
#include "graphics/TSprite.h"
#include "gui/TText.h"
#include "gui/TWindowScript.h"
#include "gui/WidgetServices.h"
#include "support/WindowTestSupport.h"

using QVR::Core::Entity;
using QVR::Tovereld2::ReminderManager;
using E = QVR::Tovereld2::ReminderEvent;

namespace {

// A hint window as the window-bases issue's class will make it: a plain
// window of that name with its text.
constexpr const char* kHintScript =
    "MakeDialog { WndReminder { name = 'WndReminder', w = 300, h = 100,"
    "  Text { name = 'txtReminder', x = 10, y = 10, w = 280, h = 80, label = '#-' } } }";

class ReminderTest : public WindowTest {
protected:
    ReminderTest() {
        screen->SetSize(1024, 768);
        gui = new TWindowScript();
        wm->InitScript(gui);
        gui->RegisterWindowType("WndReminder", &TWindow::kClass);
        PutFile(ReminderManager::kWindowScript, kHintScript);
        std::string rows;
        std::vector<std::string> labels;
        for (int i = 1; i <= 14; ++i) labels.push_back("reminder_warning_" + std::to_string(i));
        for (int i : {2, 4, 5, 6}) labels.push_back("reminder_mixer_" + std::to_string(i));
        for (const std::string& label : labels)
            rows += std::string("<Row><Cell><Data ss:Type=\"String\">") + label +
                    "</Data></Cell><Cell><Data ss:Type=\"String\">text of " + label + "</Data></Cell></Row>";
        PutFile("reminderstrings.xml", "<Workbook><Worksheet><Table>" + rows + "</Table></Worksheet></Workbook>");
        EXPECT_TRUE(strings.Load("reminderstrings.xml"));
        WidgetServices().stringTable = [this] { return &strings; };
        activityClock.Start();
    }
    ~ReminderTest() override {
        WidgetServices().stringTable = nullptr;
        delete wm;
        wm = nullptr;
        delete gui;
    }

    TWindow* Hint() { return ReminderManager::FindReminderWindow(); }
    std::string HintText() {
        TWindow* hint = Hint();
        TWindow* text = hint ? hint->FindChild(ReminderManager::kTextName) : nullptr;
        return text ? static_cast<TText*>(text)->GetLabel().CStr() : "<no hint>";
    }
    // Closes the hint as a click on the scene does, and deletes it.
    void Close(ReminderManager& reminders) {
        reminders.CloseReminderWindow();
        wm->DeleteScheduledWindows();
    }
    // Advances the activity clock to `ms` and steps the manager.
    void At(ReminderManager& reminders, unsigned ms) {
        timer.Set(ms);
        reminders.Update(static_cast<uint32_t>(activityClock.GetTime()));
    }

    TWindowScript* gui = nullptr;
    TStringTable strings;
    TClock activityClock;
    Entity customer{TSprite::Create(0)};
    Entity other{TSprite::Create(0)};
};

TEST_F(ReminderTest, CountingReminderShowsOnItsThirdReportAndAGoodDropRestartsTheCount) {
    ReminderManager reminders(&activityClock);
    reminders.Trigger(E::kBadDrop, &customer);
    reminders.Trigger(E::kBadDrop, &customer);
    reminders.Trigger(E::kSeated, &customer);  // a good drop in between
    reminders.Trigger(E::kBadDrop, &customer);
    reminders.Trigger(E::kBadDrop, &customer);
    EXPECT_EQ(Hint(), nullptr);
    reminders.Trigger(E::kBadDrop, &customer);
    ASSERT_NE(Hint(), nullptr);
    EXPECT_EQ(HintText(), "text of reminder_warning_1");
    EXPECT_EQ(reminders.GetCounter(E::kSeated), nullptr) << "shown: the count starts again";
    // Centred in the 1024 x 768 picture.
    EXPECT_EQ(Hint()->GetRect(), TRect(362, 334, 662, 434));
}

TEST_F(ReminderTest, UsedUpJarsShowTheirHintEveryTime) {
    ReminderManager reminders(&activityClock);
    for (int i = 0; i < 3; ++i) {
        reminders.Trigger(E::kJarUsedUp, &customer);
        EXPECT_EQ(HintText(), "text of reminder_warning_10") << i;
        Close(reminders);
    }
    reminders.Trigger(E::kIncenseBurntOut, nullptr);  // a burnt-out incense: shown at once
    EXPECT_EQ(HintText(), "text of reminder_warning_12");
}

TEST_F(ReminderTest, TimedReminderRepeatsUntilCancelledForItsOwnEntity) {
    ReminderManager reminders(&activityClock);
    timer.Set(1000);
    reminders.Trigger(E::kNoPlaceToPay, &customer);  // no place at the register: due at 11000
    At(reminders, 10999);
    EXPECT_EQ(Hint(), nullptr);
    At(reminders, 11000);
    EXPECT_EQ(HintText(), "text of reminder_warning_3");
    Close(reminders);
    At(reminders, 20999);
    EXPECT_EQ(Hint(), nullptr);
    At(reminders, 21000);
    EXPECT_NE(Hint(), nullptr) << "again every delay";
    Close(reminders);

    reminders.Trigger(E::kPlaceToPay, &other);  // another customer's place does not cancel it
    EXPECT_EQ(reminders.GetPending().size(), 1u);
    reminders.Trigger(E::kPlaceToPay, &customer);
    EXPECT_TRUE(reminders.GetPending().empty());
    At(reminders, 40000);
    EXPECT_EQ(Hint(), nullptr);
}

// A hint goes once its job is done: the event that cancels it, for its own
// entity (a timed hint) or any (a counted one), closes it at once.
TEST_F(ReminderTest, TheEventThatCancelsAnOpenHintClosesIt) {
    ReminderManager reminders(&activityClock);
    timer.Set(0);
    reminders.Trigger(E::kTableWaitsForJar, &customer);  // a table waits for its jar
    At(reminders, 5000);
    ASSERT_EQ(HintText(), "text of reminder_warning_2");
    reminders.Trigger(E::kTableGivenJar, &other);
    EXPECT_NE(Hint(), nullptr) << "another table's jar";
    reminders.Trigger(E::kSeated, &customer);
    EXPECT_NE(Hint(), nullptr) << "an event that cancels something else";
    reminders.Trigger(E::kTableGivenJar, &customer);
    wm->DeleteScheduledWindows();
    EXPECT_EQ(Hint(), nullptr);

    for (int i = 0; i < 3; ++i) reminders.Trigger(E::kBadDrop, &customer);  // bad drops
    ASSERT_EQ(HintText(), "text of reminder_warning_1");
    reminders.Trigger(E::kSeated, &other);
    wm->DeleteScheduledWindows();
    EXPECT_EQ(Hint(), nullptr) << "a good drop";
}

// A hint goes once what it names is over, whatever reported that: the
// owner's situation check drops a waiting hint and closes the one open (a
// counted one too, asked of the entity that reported it); a hint whose
// situation holds stays.
TEST_F(ReminderTest, AHintWhoseSituationIsOverGoesOpenOrWaiting) {
    ReminderManager reminders(&activityClock);
    bool snoring = true;
    bool roomEmpty = true;
    const Entity* asked = nullptr;
    reminders.SetSituation([&](E event, const Entity* entity) {
        if (event == E::kMotherSnores) return snoring;
        if (event == E::kRoomOutOfRobes) {
            asked = entity;
            return roomEmpty;
        }
        return true;
    });
    timer.Set(0);
    reminders.Trigger(E::kMotherSnores, &customer);  // a mother snores: due at 10000
    reminders.Trigger(E::kNoPlaceToPay, &other);      // no place to pay: due at 10000
    At(reminders, 10000);
    ASSERT_EQ(HintText(), "text of reminder_warning_5");
    At(reminders, 10016);
    EXPECT_NE(Hint(), nullptr) << "still snoring";
    snoring = false;
    At(reminders, 10032);
    wm->DeleteScheduledWindows();
    EXPECT_NE(HintText(), "text of reminder_warning_5") << "calmed: the hint goes";
    ASSERT_EQ(reminders.GetPending().size(), 1u) << "and does not come back";
    EXPECT_EQ(reminders.GetPending().front().event, E::kNoPlaceToPay);
    Close(reminders);

    snoring = true;
    reminders.Trigger(E::kMotherSnores, &customer);
    snoring = false;
    At(reminders, 30000);
    EXPECT_EQ(HintText(), "text of reminder_warning_3") << "calmed before it was due: never shown";
    Close(reminders);

    for (int i = 0; i < 3; ++i) reminders.Trigger(E::kRoomOutOfRobes, &customer);  // drops on a room out of robes
    ASSERT_EQ(HintText(), "text of reminder_warning_9");
    At(reminders, 30016);
    EXPECT_NE(Hint(), nullptr);
    EXPECT_EQ(asked, &customer);
    roomEmpty = false;  // the janitor is on his way
    At(reminders, 30032);
    wm->DeleteScheduledWindows();
    EXPECT_EQ(Hint(), nullptr);
}

TEST_F(ReminderTest, RepeatedReportsLeaveOnePendingReminderPerEntity) {
    ReminderManager reminders(&activityClock);
    // A customer waiting to pay reports 6 every frame.
    for (unsigned frame = 0; frame < 300; ++frame) {
        timer.Set(frame * 16);
        reminders.Trigger(E::kNoPlaceToPay, &customer);
    }
    reminders.Trigger(E::kNoPlaceToPay, &other);
    reminders.Trigger(E::kTableWaitsForJar, &customer);
    ASSERT_EQ(reminders.GetPending().size(), 3u);
    EXPECT_EQ(reminders.GetPending().front().dueTime, 10000u) << "the first report's";
    reminders.Trigger(E::kPlaceToPay, &customer);
    EXPECT_EQ(reminders.GetPending().size(), 2u);

    // Each report made before the cancel is gone with it.
    reminders.Trigger(E::kTableWaitsForJar, &customer);
    reminders.Trigger(E::kTableGivenJar, &customer);
    EXPECT_EQ(reminders.GetPending().size(), 1u);
    EXPECT_EQ(reminders.GetPending().front().entity, &other);
}

TEST_F(ReminderTest, OpenHintBlocksOthersAndKeepsTheCount) {
    ReminderManager reminders(&activityClock);
    reminders.Trigger(E::kJarUsedUp, &customer);
    ASSERT_NE(Hint(), nullptr);
    for (int i = 0; i < 3; ++i) reminders.Trigger(E::kBadDrop, &customer);
    EXPECT_EQ(HintText(), "text of reminder_warning_10") << "no second hint while one is open";
    ASSERT_NE(reminders.GetCounter(E::kSeated), nullptr);
    EXPECT_EQ(reminders.GetCounter(E::kSeated)->count, 4);

    timer.Set(0);
    reminders.Trigger(E::kTableWaitsForJar, &other);
    At(reminders, 6000);
    EXPECT_EQ(HintText(), "text of reminder_warning_10") << "timed hints wait as well";
    EXPECT_EQ(reminders.GetPending().front().dueTime, 5000u);

    Close(reminders);
    reminders.Trigger(E::kBadDrop, &customer);
    EXPECT_EQ(HintText(), "text of reminder_warning_1") << "the next report shows it";
    Close(reminders);
    At(reminders, 6016);
    EXPECT_EQ(HintText(), "text of reminder_warning_2");
}

TEST_F(ReminderTest, ScriptWithoutTheWindowCountsAsShown) {
    PutFile(ReminderManager::kWindowScript, "MakeDialog { Window { name = 'SomethingElse', w = 10, h = 10 } }");
    ReminderManager reminders(&activityClock);
    reminders.Trigger(E::kJarUsedUp, &customer);
    EXPECT_EQ(reminders.GetCounter(E::kJarUsedUp), nullptr);
    timer.Set(0);
    reminders.Trigger(E::kTableWaitsForJar, &customer);
    At(reminders, 5000);
    EXPECT_EQ(reminders.GetPending().front().dueTime, 10000u);
    EXPECT_FALSE(reminders.ShowHint("x"));
}

TEST_F(ReminderTest, ScriptFunctionClosesTheHintAndStopsWithItsManager) {
    {
        ReminderManager first(&activityClock);
        ReminderManager reminders(&activityClock);  // the newer one answers
        reminders.Trigger(E::kJarUsedUp, &customer);
        ASSERT_NE(Hint(), nullptr);
        ASSERT_EQ(gui->DoLuaString("DestroyReminderWindow()"), 0) << log.Text();
        wm->DeleteScheduledWindows();
        EXPECT_EQ(Hint(), nullptr);
        EXPECT_EQ(wm->GetTopModal(), screen) << "the game's own modal window stays";
    }
    EXPECT_NE(gui->DoLuaString("DestroyReminderWindow()"), 0) << "a script error once the manager is gone";
}

TEST_F(ReminderTest, DemoScriptMakesTheHintWindow) {
    std::ifstream in(std::string(QVR_ASSETS_DIR) + "/" + ReminderManager::kWindowScript);
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty());
    PutFile(ReminderManager::kWindowScript, text.str());
    ReminderManager reminders(&activityClock);
    ASSERT_TRUE(reminders.ShowHint("#Drop customers on free stations.")) << log.Text();
    TWindow* label = Hint()->FindChild(ReminderManager::kTextName);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->IsKindOf(&TText::kClass));
}

}  // namespace
