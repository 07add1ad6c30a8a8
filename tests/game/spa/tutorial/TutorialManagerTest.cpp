// The tutorial manager: its steps per level, events showing and hiding the
// pop-up, the arrows they bring, the finish button's call for attention and
// the end of the tutorial.

#include "game/spa/tutorial/TutorialManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../../core/activities/ActivityTestSupport.h"
#include "fs/TStringTable.h"
#include "game/core/activities/ActivityManager.h"
#include "game/core/activities/BaseMiniGame.h"
#include "game/core/drawing/AnimationHelpers.h"
#include "game/core/display/ScreenAspect.h"
#include "game/core/entities/Entity.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/core/tweening/AnimatedTSprite.h"
#include "game/core/tweening/Animator.h"
#include "game/core/widgets/QvrBitmap.h"
#include "game/core/widgets/QvrButton.h"
#include "game/spa/reminders/ReminderManager.h"
#include "graphics/TSprite.h"
#include "gui/TText.h"
#include "gui/WidgetServices.h"
#include "support/GameTestSupport.h"
#include "support/StationTestSupport.h"

using QVR::Core::Entity;
using stationtest::FakeCustomer;
using stationtest::FakeHost;
using stationtest::KindFlags;
using stationtest::TestStation;
using stationtest::Trace;
using QVR::Core::QvrBitmap;
using QVR::Core::QvrButton;
using QVR::Core::TutorialGuide;
using QVR::Tovereld2::Station;
using QVR::Tovereld2::TutorialLevelView;
using QVR::Tovereld2::TutorialManager;

namespace {

// The manager and the tests find the window, its text and its icon by these names. The width of
// 300 enters the expected position: with an offset of 710 on a screen 1024 wide the left edge is
// 1024 - 710 - 300 = 14.
constexpr const char* kPopupScript =
    "MakeDialog { WndTutorialPopUp { name = 'WndTutorialPopUp', w = 300, h = 80,"
    "  Text { name = 'txtEntryDesc', x = 40, y = 0, w = 260, h = 80, label = '#-' },"
    "  QvrBitmap { name = 'bmpIcon', x = 0, y = 0, w = 32, h = 32 } } }";
// Used for both roll animations of the finish button. It has two keyframes so that there is
// something to play when the button calls for attention.
constexpr const char* kFade = "{keyframes = {{index = 0, alpha = 0}, {index = 9, alpha = 1}}}";

// Stands in for the level the manager asks for stations. AddStation fills the list, also after the
// manager was given the level, and the order of the list is the order of the arrows.
class FakeLevel : public TutorialLevelView {
public:
    std::vector<Station*> GetStations() const override { return stations; }
    std::vector<Station*> stations;
};

// The smallest concrete minigame: the base class does the tutorial work, and this adds just what
// it needs to be instantiated.
class TutorialRoundGame : public QVR::Core::BaseMiniGame {
    QVR_GAME_CLASS(TutorialRoundGame, BaseMiniGame)
    void Reset() override {}
    TString GetStatsScript() override { return "none.lua"; }
};

class TutorialManagerTest : public activitytest::ActivityTest {
protected:
    // Everything the manager reads on being made is prepared here: window types, pop-up script,
    // level table and strings. The game scope comes after the files, so they are there when it
    // starts.
    TutorialManagerTest() : host(&trace) {
        TTexture::RegisterAssetKinds();
        QVR::Core::RegisterGameWindowTypes(*wm);
        PutFile(TutorialManager::kPopupScript, kPopupScript);
        // Five levels with the keys lv0 to lv4, the names that Start builds from its level number.
        // Which steps are made depends on the position in this table.
        PutFile("scripts/activities/activities.lua",
                "levels = { { readableKey = 'lv0', script = 'a' }, { readableKey = 'lv1', script = 'a' },"
                " { readableKey = 'lv2', script = 'a' }, { readableKey = 'lv3', script = 'a' },"
                " { readableKey = 'lv4', script = 'a' } }");
        std::string rows;
        // Adds one label with the text "text " plus the label itself, so a test that reads the
        // pop-up sees at once which label the step used.
        auto row = [&rows](const std::string& label) {
            rows += "<Row><Cell><Data ss:Type=\"String\">" + label + "</Data></Cell><Cell><Data ss:Type=\"String\">text " +
                    label + "</Data></Cell></Row>";
        };
        // The labels for the sublevels 0 and 2 of the first level. Nothing is added for 1 and 3,
        // so their steps come out as "#####"; the steps test uses that to tell the sublevels
        // apart.
        for (int n : {1, 3, 5, 7, 9, 10, 14, 16, 17, 18, 19, 20, 22, 23, 24, 25, 30}) {
            row("reminder_tutorial_0_" + std::to_string(n));
            row("reminder_tutorial_2_" + std::to_string(n));
        }
        for (int n : {1, 16, 17, 18, 19, 26, 27, 28, 29, 30}) row("reminder_tutorial_1_0_" + std::to_string(n));
        for (int n : {1, 5, 6}) row("reminder_mixer_" + std::to_string(n));
        PutFile("tutorialstrings.xml", "<Workbook><Worksheet><Table>" + rows + "</Table></Worksheet></Workbook>");
        EXPECT_TRUE(strings.Load("tutorialstrings.xml"));
        // The service asks this function for the table whenever it needs one, so a test can put
        // the demo's table in its place before it calls Start.
        WidgetServices().stringTable = [this] { return &strings; };
        scope = std::make_unique<gametest::GameScope>();
        // Steps that point at the customer are expected to put their arrow at exactly this point,
        // 300, 400.
        customer.SetPosition(TVec3(300, 400, 1));
    }
    // The manager goes first because it refers to the level and through it to the stations, then
    // the stations, then the game. The string function captures this fixture and must not stay
    // behind in the global services.
    ~TutorialManagerTest() override {
        manager.reset();
        stations.clear();
        scope.reset();
        WidgetServices().stringTable = nullptr;
    }

    // Starts level `level`'s sublevel as the current activity and makes the
    // manager the spa level makes.
    TutorialManager& Start(int level, int sublevel) {
        (*scope)->GetActivityManager().StartActivity(("lv" + std::to_string(level)).c_str(), sublevel, nullptr);
        // On a second call the new manager is made before the old one is deleted, as the
        // assignment replaces it afterwards. Tests in which the old one has to be gone earlier
        // reset it themselves.
        manager = std::make_unique<TutorialManager>(710, 20);
        manager->SetLevel(&level_);
        return *manager;
    }
    // Stations stand 100 apart in the order they are added: the first at x 100, the third at 300,
    // each at y 50. An arrow's position therefore tells which station it means. A station that is
    // not free gets the shared seated customer.
    Station* AddStation(int kind, bool free = true) {
        KindFlags flags;
        flags.kind = kind;
        stations.push_back(std::make_unique<TestStation>(&host, &trace, flags, "s"));
        Station* station = stations.back().get();
        station->SetPosition(TVec3(100.0f * static_cast<float>(stations.size()), 50, 1));
        if (!free) station->SetCustomer(&seated, true);
        level_.stations.push_back(station);
        return station;
    }
    // The finish button, made by script so that it has its roll animations.
    QvrButton* AddFinishButton() {
        PutFile("finish.lua", std::string("MakeDialog { QvrButton { name = 'btnFinishTutorial', x = 10, y = 10, "
                                          "w = 50, h = 20, rolloveranimation = ") +
                                  kFade + ", rolloutanimation = " + kFade + " } }");
        wm->RunScriptFile(screen, "finish.lua");
        // Null when no button of that name was made, so the caller has to check it before use.
        return QvrButton::Cast(screen->FindChild("btnFinishTutorial", -1));
    }
    // A button that was never animated has no animator and counts as still.
    bool Pulsing(QvrButton* button) {
        return button->GetCurrentAnimator() && button->GetCurrentAnimator()->IsPlaying();
    }

    // A file of the demo set into the test's files.
    void Demo(const std::string& name) {
        // A missing file reads as empty text and fails the check below. That check leaves this
        // helper only; the calling test runs on with the file absent.
        std::ifstream in(std::string(QVR_ASSETS_DIR) + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_FALSE(text.str().empty()) << name;
        PutFile(name, text.str());
    }

    // The pop-up exists from the start but is hidden, so its visible flag is what counts. No
    // pop-up at all also answers false, and tests that care look at GetPopup themselves.
    bool PopupShown() { return manager->GetPopup() && (manager->GetPopup()->GetFlags() & TWindow::kVisible); }
    std::string PopupText() {
        TWindow* text = manager->GetPopup() ? manager->GetPopup()->FindChild("txtEntryDesc", -1) : nullptr;
        return text ? static_cast<TText*>(text)->GetLabel().CStr() : "<none>";
    }
    // The points are relative to the overlay, so they stay in level units whatever the screen's
    // scale. The tests compare whole vectors, which makes the number and the order of arrows part
    // of the check.
    std::vector<TVec2> ArrowPoints() {
        std::vector<TVec2> out;
        for (const auto& arrow : manager->GetArrows()) out.push_back(arrow->GetSprite()->params.GetPosition());
        return out;
    }
    // Answers -1 when nothing is shown, because 0 is the event of a real step.
    int ShownEvent() { return manager->GetCurrentStep() ? manager->GetCurrentStep()->showEvent : -1; }

    // The members that the tests recreate or that depend on others are pointers, so the destructor
    // can take them down in its own order instead of the one declared here.
    TStringTable strings;
    std::unique_ptr<gametest::GameScope> scope;
    Trace trace;
    FakeHost host;
    FakeCustomer seated{&trace, "seated"};
    FakeLevel level_;
    std::vector<std::unique_ptr<Station>> stations;
    Entity customer{TSprite::Create(0)};
    std::unique_ptr<TutorialManager> manager;
};

// The minigames' steps, the mixer's two that say why a spoonful is gone
// among them.
constexpr size_t kMinigameSteps = 16;

// The totals are city steps, one step for the other changing room and 16 minigame steps: 22 + 1 +
// 16 = 39 in the first level, 10 + 1 + 16 = 27 in the second, and 16 alone in the fifth.
TEST_F(TutorialManagerTest, StepsFollowTheLevelAndEndWithTheMinigameSteps) {
    struct Case {
        int level, sublevel;
        size_t steps;
        const char* firstText;
        bool changingRoomSetUp;
    };
    // Each city's steps and the one on the other changing room, then the
    // minigames'.
    const Case cases[] = {
        {0, 0, 22 + 1 + kMinigameSteps, "text reminder_tutorial_0_1", false},
        {0, 1, 22 + 1 + kMinigameSteps, "#####", true},  // no such label in the table
        {0, 2, 22 + 1 + kMinigameSteps, "text reminder_tutorial_2_1", false},
        {0, 3, 22 + 1 + kMinigameSteps, "#####", true},
        {1, 0, 10 + 1 + kMinigameSteps, "text reminder_tutorial_1_0_1", true},
        {1, 1, 10 + 1 + kMinigameSteps, "#####", false},
        {4, 0, kMinigameSteps, "text reminder_mixer_1", false},
    };
    for (const Case& c : cases) {
        TutorialManager& m = Start(c.level, c.sublevel);
        ASSERT_EQ(m.GetSteps().size(), c.steps) << c.level << "/" << c.sublevel;
        EXPECT_STREQ(m.GetSteps().front()->text.CStr(), c.firstText) << c.level << "/" << c.sublevel;
        // The step shown on 83 and ended by 84 closes the list in each case, which shows that the
        // minigame steps are added after the city's own.
        EXPECT_EQ(m.GetSteps().back()->showEvent, 83);
        EXPECT_EQ(m.GetSteps().back()->doneEvent, 84);
        // The first and third sublevel of level 0 have the tidying still ahead of them. In the
        // others it counts as done from the start, so the flag is true before any event.
        EXPECT_EQ(m.IsChangingRoomSetUp(), c.changingRoomSetUp) << c.level << "/" << c.sublevel;
        EXPECT_FALSE(m.IsCustomerLeft());
        (*scope)->GetActivityManager().PopActivity();
    }
}

// Made without Start, so no activity is running and there is no level to take city steps from.
TEST_F(TutorialManagerTest, WithoutARunningRecordOnlyTheMinigameStepsAreMade) {
    TutorialManager m(0, 0);
    EXPECT_EQ(m.GetSteps().size(), kMinigameSteps);
    EXPECT_FALSE(m.IsChangingRoomSetUp());
}

// Plays events 0 to 3 as a first customer causes them. Of the four stations the second is taken
// and the fourth is of another kind, so arrows are expected at x 100 and 300 alone.
TEST_F(TutorialManagerTest, TheFirstSublevelsScriptOfThePart) {
    QvrButton* finish = AddFinishButton();
    ASSERT_NE(finish, nullptr);
    Station* room = AddStation(Station::kChangingRoomIn);
    AddStation(Station::kChangingRoomIn, false);
    Station* room3 = AddStation(Station::kChangingRoomIn);
    AddStation(Station::kMassageTable);
    TutorialManager& m = Start(0, 0);
    ASSERT_NE(m.GetPopup(), nullptr);
    EXPECT_FALSE(PopupShown()) << "hidden from the start";

    m.OnEvent(0, &customer);
    EXPECT_TRUE(PopupShown());
    EXPECT_EQ(PopupText(), "text reminder_tutorial_0_1");
    EXPECT_EQ(ArrowPoints(), (std::vector<TVec2>{{300, 400}}));
    EXPECT_EQ(m.GetPopup()->GetRect().left, 1024 - 710 - 300);
    EXPECT_EQ(m.GetPopup()->GetRect().top, 20);
    EXPECT_TRUE(Pulsing(finish)) << "a new text calls for attention";
    // Stopped by hand, so that an animator found playing after event 2 could only have been
    // started by that event.
    finish->GetCurrentAnimator()->Stop();

    // Event 1 ends the step that event 0 showed. The pop-up and the arrows go with it, and the
    // next step needs an event of its own.
    m.OnEvent(1, &customer);
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(m.GetCurrentStep(), nullptr);
    EXPECT_TRUE(m.GetArrows().empty());

    m.OnEvent(2, &customer);
    EXPECT_TRUE(PopupShown());
    EXPECT_EQ(ShownEvent(), 2);
    // This step has the same label as the one before. The text decides about the button's call for
    // attention, not the change of step.
    EXPECT_EQ(PopupText(), "text reminder_tutorial_0_1");
    EXPECT_EQ(ArrowPoints(), (std::vector<TVec2>{{room->GetPosition().x, room->GetPosition().y},
                                                 {room3->GetPosition().x, room3->GetPosition().y}}))
        << "every free changing room, none other";
    EXPECT_FALSE(Pulsing(finish)) << "the same text: no call for attention";

    m.OnEvent(3, room);
    EXPECT_FALSE(PopupShown());
    EXPECT_TRUE(m.GetArrows().empty());
}

TEST_F(TutorialManagerTest, AShownStepIgnoresOtherEventsButEvent37HidesAny) {
    TutorialManager& m = Start(0, 0);
    m.OnEvent(0, &customer);
    // Event 4 would show a step of its own, but one is showing already. It is not kept for later
    // either: it has to be sent again once event 1 has cleared the way.
    m.OnEvent(4, &customer);
    EXPECT_EQ(ShownEvent(), 0) << "ignored while step 1 shows";
    m.OnEvent(1, &customer);
    m.OnEvent(4, &customer);
    EXPECT_EQ(ShownEvent(), 4);
    EXPECT_EQ(PopupText(), "text reminder_tutorial_0_3");

    // Event 37 is not the end event of this step, as event 1 is; it clears whichever step is
    // shown. Later tests use it to clean up between cases.
    m.OnEvent(37, &customer);
    EXPECT_EQ(m.GetCurrentStep(), nullptr);
    EXPECT_FALSE(PopupShown());
    EXPECT_TRUE(m.GetArrows().empty());

    // Steps are never used up.
    for (int i = 0; i < 3; ++i) {
        m.OnEvent(4, &customer);
        EXPECT_EQ(ShownEvent(), 4) << i;
        m.OnEvent(1, &customer);
        EXPECT_EQ(m.GetCurrentStep(), nullptr) << i;
    }
    m.OnEvent(999, &customer);
    EXPECT_EQ(m.GetCurrentStep(), nullptr) << "no step shows on it";
    EXPECT_FALSE(PopupShown());
}

// In this sublevel the changing room counts as set up from the beginning, so event 27 shows
// nothing although a taken room stands ready to be pointed at.
TEST_F(TutorialManagerTest, LevelOneFirstSublevelIgnoresTheTidyStepAndEndsOnTheCustomersLeaving) {
    TutorialManager& m = Start(1, 0);
    AddStation(Station::kChangingRoomIn, false);
    m.OnEvent(27, nullptr);
    EXPECT_EQ(m.GetCurrentStep(), nullptr);
    EXPECT_FALSE(m.IsCustomerLeft());
    // Event 36 sets a flag without needing a step. Together with the changing room flag it is what
    // the level waits for to end the tutorial.
    m.OnEvent(36, &customer);
    EXPECT_TRUE(m.IsCustomerLeft());
    EXPECT_TRUE(m.IsChangingRoomSetUp() && m.IsCustomerLeft()) << "the level ends the tutorial now";
    EXPECT_EQ(m.GetCurrentStep(), nullptr) << "36 shows nothing";
}

// The rooms stand at x 100 (free), 200 and 300 (both taken). A single arrow at 200 shows that free
// rooms are skipped and that the search stops at the first match.
TEST_F(TutorialManagerTest, TheTidyStepPointsAtTheFirstTakenChangingRoomUntilItIsSetUp) {
    TutorialManager& m = Start(0, 0);
    AddStation(Station::kChangingRoomIn);
    Station* taken = AddStation(Station::kChangingRoomIn, false);
    AddStation(Station::kChangingRoomIn, false);
    m.OnEvent(27, taken);
    EXPECT_EQ(ShownEvent(), 27);
    EXPECT_EQ(ArrowPoints(), (std::vector<TVec2>{{taken->GetPosition().x, taken->GetPosition().y}}));
    m.OnEvent(28, taken);
    // Event 28 only ended the step; it is 35 that sets the flag. After it, the same event 27 that
    // worked above is ignored.
    m.OnEvent(35, taken);
    EXPECT_TRUE(m.IsChangingRoomSetUp());
    m.OnEvent(27, taken);
    EXPECT_EQ(m.GetCurrentStep(), nullptr) << "ignored once the changing room is set up";
}

// In the mixer's tutorial a spoonful dropped on a slot that wants another
// colour, or mixed to black, says why it is gone at once (the next
// spoonful's hint waits) and points at the dispenser until the next
// spoonful is taken; then the hints go on.
TEST_F(TutorialManagerTest, TheMixersTutorialSaysWhyASpoonfulIsGoneUntilTheNextIsTaken) {
    // The three cases run on one manager, so each has to leave it with nothing shown: the last
    // event 60 ends the hint that 59 brought.
    TutorialManager& m = Start(4, 0);
    const struct {
        const char* what;
        std::vector<int> before;  // from the spoonful handed out to the moment before the drop
        std::vector<int> drop;    // as the mixer reports the drop
        const char* text;
    } cases[] = {
        {"a base colour on a slot", {57, 58, 59}, {60, 62, 86}, "text reminder_mixer_6"},
        {"a mix on a slot that wants another", {57, 58, 59, 61}, {60, 62, 86}, "text reminder_mixer_6"},
        {"a mix mixed again", {57, 58, 59, 61}, {60, 62, 87}, "text reminder_mixer_5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int event : c.before) m.OnEvent(event, nullptr);
        for (int event : c.drop) m.OnEvent(event, nullptr);
        // This would show the hint for a new spoonful, but the explanation is still up and a shown
        // step ignores it. Without that rule the player would lose the reason in the same moment.
        m.OnEvent(57, nullptr);  // the next spoonful
        EXPECT_EQ(ShownEvent(), c.drop.back());
        EXPECT_EQ(PopupText(), c.text);
        EXPECT_EQ(ArrowPoints(), (std::vector<TVec2>{{220, 580}})) << "at the dispenser";
        // Event 58 ends the explanation just as it ends the hint it held back, so that hint is not
        // shown late for a spoonful already taken.
        m.OnEvent(58, nullptr);
        EXPECT_EQ(m.GetCurrentStep(), nullptr) << "gone once the next spoonful is taken";
        m.OnEvent(59, nullptr);
        EXPECT_EQ(ShownEvent(), 59) << "the hints go on";
        m.OnEvent(60, nullptr);
    }
}

// This level has the minigame steps alone. Spa events find no step there, while 57 does, so the
// silence is not due to a manager without steps.
TEST_F(TutorialManagerTest, ALevelFourManagerShowsNothingForSpaEvents) {
    TutorialManager& m = Start(4, 0);
    for (int event : {0, 2, 4, 5, 9, 13, 14, 18, 24, 27, 29, 38, 48, 53}) {
        m.OnEvent(event, &customer);
        EXPECT_EQ(m.GetCurrentStep(), nullptr) << event;
    }
    m.OnEvent(57, nullptr);
    EXPECT_EQ(ShownEvent(), 57);
}

TEST_F(TutorialManagerTest, TheLeafIconShowsOnlyInTheSecondSublevel) {
    for (int sublevel : {0, 1, 2}) {
        TutorialManager& m = Start(0, sublevel);
        m.OnEvent(0, &customer);
        QvrBitmap* icon = QvrBitmap::Cast(m.GetPopup()->FindChild("bmpIcon", -1));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ((icon->GetFlags() & TWindow::kVisible) != 0, sublevel == 1) << sublevel;
        m.Finish(true);
        // Finish only schedules the window for deletion. It has to be gone before the next round
        // looks for an icon in a pop-up of its own.
        wm->DeleteScheduledWindows();
        (*scope)->GetActivityManager().PopActivity();
    }
}

// Finish empties the step list, so later events have nothing to show. The events for the two flags
// and for hiding do not depend on steps and must still be accepted.
TEST_F(TutorialManagerTest, AfterFinishOnlyTheFlagsAndEvent37Act) {
    TutorialManager& m = Start(0, 0);
    m.OnEvent(0, &customer);
    ASSERT_FALSE(m.GetArrows().empty());
    m.Finish(true);
    EXPECT_TRUE(m.GetSteps().empty());
    EXPECT_TRUE(m.GetArrows().empty());
    EXPECT_EQ(m.GetPopup(), nullptr);
    wm->DeleteScheduledWindows();
    EXPECT_EQ(screen->FindChild("WndTutorialPopUp", -1), nullptr) << "closed";

    for (int event : {0, 2, 4, 57, 1}) {
        m.OnEvent(event, &customer);
        EXPECT_EQ(m.GetCurrentStep(), nullptr) << event;
        EXPECT_TRUE(m.GetArrows().empty()) << event;
    }
    m.OnEvent(35, nullptr);
    m.OnEvent(36, &customer);
    // Hiding with no step, arrows or pop-up left has to be harmless, since the level may still
    // send it.
    m.OnEvent(37, &customer);
    EXPECT_TRUE(m.IsChangingRoomSetUp());
    EXPECT_TRUE(m.IsCustomerLeft());
    EXPECT_EQ(screen->FindChild("WndTutorialPopUp", -1), nullptr) << "no pop-up made again";
}

// These steps point at places on the minigames' own screens, so they need neither stations nor a
// reporter: each event is sent with null. Some steps have a text and no arrow at all.
TEST_F(TutorialManagerTest, TheMinigamesFixedArrowPoints) {
    struct Case {
        int event;
        std::vector<TVec2> points;
    };
    const Case cases[] = {
        {57, {{220, 580}}},
        {59, {{576, 580}, {476, 580}, {676, 580}}},
        {61, {{370, 450}, {120, 300}, {610, 300}}},
        {63, {}},
        {64, {}},
        {66, {{704, 240}, {59, 483}}},
        {67, {{450, 240}, {59, 559}}},
        {69, {{704, 240}}},
        {71, {{450, 240}}},
        {75, {}},
    };
    TutorialManager& m = Start(4, 0);
    for (const Case& c : cases) {
        m.OnEvent(c.event, nullptr);
        EXPECT_EQ(ShownEvent(), c.event);
        EXPECT_EQ(ArrowPoints(), c.points) << c.event;
        for (const auto& arrow : m.GetArrows()) EXPECT_EQ(arrow->GetSprite()->GetParent(), m.GetOverlay().get());
        // Needed between cases, because a step still shown would swallow the next event. It must
        // also leave the overlay without children, or old arrows would go on being drawn.
        m.OnEvent(37, nullptr);
        EXPECT_TRUE(m.GetOverlay()->GetChildren().empty()) << c.event;
    }
}

// For each event there is one free and one taken station of the wanted kind. Case i has its free
// one at x 100 * (2i + 1): the massage table for event 5 stands free at 300 and taken at 400.
TEST_F(TutorialManagerTest, StationArrowsByTheCustomersWish) {
    struct Case {
        int event, kind;
    };
    const Case cases[] = {{2, Station::kChangingRoomIn}, {5, Station::kMassageTable}, {14, Station::kTreatmentTable},
                          {25, Station::kShower},        {30, Station::kChangingRoomOut}, {39, Station::kStoneMassage}};
    std::vector<Station*> free, taken;
    for (const Case& c : cases) {
        free.push_back(AddStation(c.kind));
        taken.push_back(AddStation(c.kind, false));
    }
    TutorialManager& m = Start(0, 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        m.OnEvent(cases[i].event, &customer);
        ASSERT_NE(m.GetCurrentStep(), nullptr) << cases[i].event;
        EXPECT_EQ(ArrowPoints(), (std::vector<TVec2>{{free[i]->GetPosition().x, free[i]->GetPosition().y}}))
            << cases[i].event;
        m.OnEvent(37, &customer);
    }
    // Taking the level away must not stop the steps; the text still helps without an arrow.
    m.SetLevel(nullptr);
    m.OnEvent(2, &customer);
    EXPECT_EQ(ShownEvent(), 2);
    EXPECT_TRUE(m.GetArrows().empty()) << "no level, no station arrows";
}

// The jar hint speaks of the jars on the panel that opens next: it points
// at nothing on the floor (the bin beside the table does nothing), and at the
// panel once it is open. Other steps keep their arrows when a panel opens.
TEST_F(TutorialManagerTest, TheJarStepPointsAtThePanelOnceItOpens) {
    TutorialManager& m = Start(0, 0);
    // A panel may open with no step shown at all. The call must then neither make an arrow nor be
    // remembered for a later step.
    m.PointAtPanel(TVec3(376, 72, 0));
    EXPECT_TRUE(m.GetArrows().empty()) << "no step shown";
    m.OnEvent(18, nullptr);
    ASSERT_EQ(ShownEvent(), 18);
    EXPECT_TRUE(m.GetArrows().empty()) << "no panel yet";
    m.PointAtPanel(TVec3(376, 72, 0));
    // Repeated on purpose: a panel reported twice must still leave one arrow, not two on the same
    // spot.
    m.PointAtPanel(TVec3(376, 72, 0));
    EXPECT_EQ(ArrowPoints(), (std::vector<TVec2>{{376, 72}}));
    m.OnEvent(19, nullptr);
    EXPECT_TRUE(m.GetArrows().empty()) << "the round's result ends it";

    m.OnEvent(0, &customer);
    // This step already points at the customer, so the panel must not draw its arrow away.
    m.PointAtPanel(TVec3(376, 72, 0));
    EXPECT_EQ(ArrowPoints(), (std::vector<TVec2>{{300, 400}}));
}

// The room she undressed in looks like the way to dress: the dressing step
// points at the room that dresses as well as at the customer, the step of
// the drag at that room alone, and a drop on the other room (event 85, with
// the room she can go to) has a step of its own pointing there.
TEST_F(TutorialManagerTest, TheDressingStepsPointAtTheRoomThatDresses) {
    AddStation(Station::kChangingRoomIn);
    Station* out = AddStation(Station::kChangingRoomOut);
    AddStation(Station::kChangingRoomOut, false);
    const TVec2 room(out->GetPosition().x, out->GetPosition().y);
    for (int level : {0, 1}) {
        SCOPED_TRACE(level);
        TutorialManager& m = Start(level, 0);
        m.OnEvent(29, &customer);
        EXPECT_EQ(ShownEvent(), 29);
        EXPECT_EQ(ArrowPoints(), (std::vector<TVec2>{{300, 400}, room}));
        m.OnEvent(1, &customer);
        m.OnEvent(30, &customer);
        EXPECT_EQ(ShownEvent(), 30);
        EXPECT_EQ(ArrowPoints(), std::vector<TVec2>{room});
        m.OnEvent(37, &customer);

        // Here the reported entity is the room itself and not the customer; the step points at
        // what it is handed.
        m.OnEvent(85, out);
        EXPECT_EQ(ShownEvent(), 85);
        EXPECT_EQ(PopupText(), level == 0 ? "text reminder_tutorial_0_30" : "text reminder_tutorial_1_0_30");
        EXPECT_EQ(ArrowPoints(), std::vector<TVec2>{room});
        m.OnEvent(29, &customer);
        EXPECT_EQ(ShownEvent(), 85) << "it stays over the dressing step";
        m.OnEvent(1, &customer);
        EXPECT_EQ(m.GetCurrentStep(), nullptr) << "the next drag takes it";
        // The manager goes before the activity it was started for is popped. The next round then
        // begins with neither.
        manager.reset();
        (*scope)->GetActivityManager().PopActivity();
    }
}

// The payment step points at the register like every other step, beside
// the customer who stands before its middle and hides it: at its free end,
// the arrow's tip (40 above its point) at half its height. It is the
// register that reported the step, else the level's. In the second city
// the step at the register ends when the thief standing there is caught
// (the register takes no click before): it points at the register's
// customer; the payment step after the catch points at the register.
TEST_F(TutorialManagerTest, ThePaymentStepPointsAtTheRegisterBesideItsCustomer) {
    AddStation(Station::kChangingRoomIn, false);
    Station* cashRegister = AddStation(Station::kCashRegister, false);
    // A blank texture gives the register a size, which the arrow's place is worked out from; the
    // check on the width below makes sure that it took effect.
    cashRegister->GetSprite()->SetTexture(TTexture::CreateRenderTarget(110, 90, true));
    seated.SetPosition(TVec3(520, 330, 1));
    const TRect bounds = cashRegister->GetSprite()->GetBounds(cashRegister->GetParentWorldTransform(), 0);
    ASSERT_EQ(bounds.Width(), 110);
    // The free end is 16 left of the right edge. The point lies 40 below the middle because the
    // tip sits 40 above it: with a height of 90 that is top + 45 + 40 = top + 85.
    const TVec2 free(static_cast<float>(bounds.right - 16), static_cast<float>((bounds.top + bounds.bottom) / 2 + 40));
    for (int level : {0, 1}) {
        SCOPED_TRACE(level);
        TutorialManager& m = Start(level, 0);
        // The reporter is the register, nobody, or a customer who is no register. In the last two
        // cases the manager has to find the register among the level's stations, past the changing
        // room listed before it.
        for (Entity* reporter : {static_cast<Entity*>(cashRegister), static_cast<Entity*>(nullptr), &customer}) {
            m.OnEvent(32, reporter);
            EXPECT_EQ(ShownEvent(), 32);
            // Only the second city with the register itself as reporter points at the customer
            // there, at 520, 330. The other five combinations give the free end.
            const TVec2 expected = level == 1 && reporter == cashRegister ? TVec2(520, 330) : free;
            EXPECT_EQ(ArrowPoints(), std::vector<TVec2>{expected});
            m.OnEvent(37, nullptr);
        }
        if (level == 1) {
            m.OnEvent(34, nullptr);
            EXPECT_EQ(ShownEvent(), 34);
            EXPECT_EQ(ArrowPoints(), std::vector<TVec2>{free});
        }
        manager.reset();
        (*scope)->GetActivityManager().PopActivity();
    }
}

TEST_F(TutorialManagerTest, WithoutThePopupWindowStepsArrowsAndFlagsStillWork) {
    // Replaces the pop-up script before Start runs it. The script is valid and makes a window, but
    // none with the name the manager looks for.
    PutFile(TutorialManager::kPopupScript, "MakeDialog { Window { name = 'Other', w = 10, h = 10 } }");
    TutorialManager& m = Start(0, 0);
    EXPECT_EQ(m.GetPopup(), nullptr);
    m.OnEvent(0, &customer);
    EXPECT_EQ(ShownEvent(), 0);
    EXPECT_EQ(m.GetArrows().size(), 1u);
    // Stepping and drawing run here to show that neither relies on a pop-up being there.
    m.UpdateAnimators();
    m.Draw();
    m.OnEvent(1, &customer);
    EXPECT_EQ(m.GetCurrentStep(), nullptr);
    m.OnEvent(35, nullptr);
    EXPECT_TRUE(m.IsChangingRoomSetUp());
    m.Finish(true);
}

// The minigames know only the core's guide class, and the creator registered there has to yield
// the spa's manager. It is made here with level 4 running, hence the minigame steps alone.
TEST_F(TutorialManagerTest, MinigamesMakeTheManagerThroughTheRegisteredCreator) {
    (*scope)->GetActivityManager().StartActivity("lv4", 0, nullptr);
    std::unique_ptr<TutorialGuide> guide(TutorialGuide::Create(5, 6));
    auto* made = dynamic_cast<TutorialManager*>(guide.get());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetSteps().size(), kMinigameSteps);
}

TEST_F(TutorialManagerTest, TheOverlayDrawsUnderTheActivitysViewTransform) {
    TutorialManager& m = Start(0, 0);
    // A picture 1024 wide scaled by 0.75 takes 768, and 128 on either side fills the 1024 again.
    // An arrow at 300 then appears at 300 * 0.75 + 128 = 353 on the screen.
    QVR::Core::ScreenAspect::Instance().scale = 0.75f;
    QVR::Core::ScreenAspect::Instance().offset = 128;
    QVR::Core::BaseActivity* level = (*scope)->GetCurrentActivity();
    ASSERT_NE(level, nullptr);
    // The activity was laid out when it started, before the scale was changed, so it has to be
    // laid out again for its view to follow.
    level->LayoutForAspect();
    m.OnEvent(0, &customer);
    m.Draw();
    EXPECT_FLOAT_EQ(m.GetOverlay()->params.matrix[0].x, 0.75f);
    EXPECT_FLOAT_EQ(m.GetOverlay()->params.GetPosition().x, 128.0f);
    EXPECT_EQ(ArrowPoints(), (std::vector<TVec2>{{300, 400}})) << "arrows stay in the level's units";
}

TEST_F(TutorialManagerTest, AMinigamesTutorialRoundShowsItsHintsAndClosesThePopupWhenFinished) {
    TutorialRoundGame game;
    // The position is given with a fraction on purpose: 100.9 is cut to 100, not rounded, which
    // puts the left edge at 1024 - 100 - 300 = 624.
    game.ReadLevelTable(Table("{}").get(), Table("{tutorial = true, tutorialPosX = 100.9, tutorialPosY = 30}").get(), 0);
    auto* m = dynamic_cast<TutorialManager*>(game.GetTutorial());
    ASSERT_NE(m, nullptr) << "the minigame base makes the real manager";
    game.TutorialEvent(59, nullptr);
    ASSERT_NE(m->GetPopup(), nullptr);
    EXPECT_TRUE(m->GetPopup()->GetFlags() & TWindow::kVisible);
    EXPECT_EQ(m->GetPopup()->GetRect().left, 1024 - 100 - 300);
    EXPECT_EQ(m->GetPopup()->GetRect().top, 30);
    EXPECT_EQ(m->GetArrows().size(), 3u);
    // This deletes the manager, so m must not be used after it; the remaining checks go through
    // the game and the screen.
    game.FinishTutorial();
    EXPECT_EQ(game.GetTutorial(), nullptr);
    wm->DeleteScheduledWindows();
    EXPECT_EQ(screen->FindChild("WndTutorialPopUp", -1), nullptr);
}

TEST_F(TutorialManagerTest, TheDemoSetHasThePopupTheArrowsTheirPicturesTheSoundAndTheTexts) {
    for (const char* file : {"common/stations/overlays/arrow_upgrade.png", "common/screens/tutorial/leaf_icon.png",
                             "common/screens/tutorial/popup_panel.png",
                             "audio/sfx/core/core_level_start.ogg", "scripts/windows/tutorial.lua",
                             "scripts/windows/tutorialend.lua"})
        EXPECT_TRUE(std::filesystem::exists(std::string(QVR_ASSETS_DIR) + "/" + file)) << file;

    Demo("strings.xml");
    TStringTable demo;
    ASSERT_TRUE(demo.Load("strings.xml"));
    // From here to the last line the widgets read their texts from this local table. It has to be
    // in place before Start, since the steps are checked for their texts.
    WidgetServices().stringTable = [&demo] { return &demo; };
    Demo(TutorialManager::kPopupScript);
    Demo(TutorialManager::kArrowStyles);
    for (int level : {0, 1}) {
        TutorialManager& m = Start(level, 0);
        // A label missing from the table comes out as "#####", so this finds each step whose text
        // the demo forgot.
        for (const auto& step : m.GetSteps()) EXPECT_STRNE(step->text.CStr(), "#####") << level << " " << step->showEvent;
        m.OnEvent(0, &customer);
        ASSERT_NE(m.GetPopup(), nullptr);
        ASSERT_NE(m.GetCurrentStep(), nullptr) << level;
        EXPECT_EQ(PopupText(), m.GetCurrentStep()->text.CStr());
        EXPECT_NE(QvrBitmap::Cast(m.GetPopup()->FindChild("bmpIcon", -1)), nullptr);
        EXPECT_GE(m.GetPopup()->GetRect().left, 0) << "the spa's offset keeps the demo pop-up on the screen";
        ASSERT_EQ(m.GetArrows().size(), 1u);
        // The demo arrow bobs: it moves as its animator steps.
        const TVec2 start = m.GetArrows()[0]->GetSprite()->params.GetPosition();
        // A single step might change too little to see, so the animator gets twenty before the
        // place is compared.
        for (int i = 0; i < 20; ++i) m.UpdateAnimators();
        EXPECT_NE(m.GetArrows()[0]->GetSprite()->params.GetPosition(), start);
        m.Finish(true);
        wm->DeleteScheduledWindows();
        (*scope)->GetActivityManager().PopActivity();
    }
    for (const char* label : {"tutorial_desc_0", "tutorial_complete_0"}) EXPECT_STRNE(demo.GetString(label).CStr(), "#####");

    std::unique_ptr<QVR::Core::Tweening::Animator> animator;
    std::unique_ptr<QVR::Core::Tweening::AnimatedTSprite> sprite;
    // The arrow style that the guided minigames ask for by name. A style missing from the demo's
    // file would leave the animator null.
    QVR::Core::CreateAnimatorFromScript(animator, sprite, TutorialManager::kArrowStyles, "GreenPointsTutorialArrow",
                                        nullptr, 310, 695);
    EXPECT_NE(animator, nullptr);

    // The minigames' start and end windows carry the names the game looks for.
    Demo("scripts/windows/tutorial.lua");
    Demo("scripts/windows/tutorialend.lua");
    wm->RunScriptFile(screen, "scripts/windows/tutorial.lua");
    TWindow* start = screen->FindChild("TutorialWindow", -1);
    ASSERT_NE(start, nullptr);
    EXPECT_NE(start->FindChild("txtTutorialDesc", -1), nullptr);
    wm->RunScriptFile(screen, "scripts/windows/tutorialend.lua");
    TWindow* end = screen->FindChild("TutorialWindowComplete", -1);
    ASSERT_NE(end, nullptr);
    EXPECT_NE(end->FindChild("txtTutorialComplete", -1), nullptr);
    // The function captured the local table by reference, so it has to go before that table does.
    WidgetServices().stringTable = nullptr;
}

// The demo hints shown as a station panel opens (the heroine's massage, the
// treatment table ready for a jar, the stone massage ready for stones) and
// the reminders of a table or stone massage left waiting say what to click
// on the panel; none asks to drag a jar or bring a pot, which the game has
// no way to do, nor to call the heroine, who is there: a click on the
// customer lying at the station plays the panel's round.
TEST_F(TutorialManagerTest, TheDemoHintsOfAStationPanelSayWhatToClickOnIt) {
    Demo("strings.xml");
    TStringTable demo;
    ASSERT_TRUE(demo.Load("strings.xml"));
    WidgetServices().stringTable = [&demo] { return &demo; };
    std::vector<std::string> texts;
    TutorialManager& m = Start(0, 0);
    // Event 37 after each one clears the step; otherwise the first hint would stay up and be
    // collected three times.
    for (int event : {7, 18, 42}) {
        m.OnEvent(event, nullptr);
        ASSERT_NE(m.GetCurrentStep(), nullptr) << event;
        texts.push_back(m.GetCurrentStep()->text.CStr());
        m.OnEvent(37, nullptr);
    }
    // No level is needed, as just the texts of its definitions are read.
    QVR::Tovereld2::ReminderManager reminders(nullptr);
    using QVR::Tovereld2::ReminderEvent;
    for (ReminderEvent event : {ReminderEvent::kTableWaitsForJar, ReminderEvent::kStonesWaitForPot})
        texts.push_back(reminders.GetDefinitions().at(event).text.CStr());
    // Taken by value because the loop turns it to lower case, so that "Click" at the start of a
    // sentence counts too.
    for (std::string text : texts) {
        SCOPED_TRACE(text);
        // The character is taken as unsigned, since tolower is undefined for the negative values
        // that letters beyond ASCII can have as plain char.
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        EXPECT_NE(text.find("click"), std::string::npos);
        EXPECT_NE(text.find("panel"), std::string::npos);
        for (const char* wrong : {"drag", "bring", "call"}) EXPECT_EQ(text.find(wrong), std::string::npos);
    }
}

// The demo's hints name the changing room they mean by the colour and sign
// it shows on the floor: the blue one with the robe, where customers
// undress, and the brown one with the shirt, where they dress.
TEST_F(TutorialManagerTest, TheDemoHintsNameWhichChangingRoomTheyMean) {
    Demo("strings.xml");
    TStringTable demo;
    ASSERT_TRUE(demo.Load("strings.xml"));
    // Each case pairs labels with words that have to appear in every one of their texts. The
    // comparison keeps upper and lower case, so a hint that begins with "Blue" would not count.
    const std::pair<std::vector<const char*>, std::vector<const char*>> cases[] = {
        {{"reminder_tutorial_0_1", "reminder_tutorial_1_0_1"}, {"blue", "robe"}},
        {{"reminder_tutorial_0_17", "reminder_tutorial_1_0_17", "reminder_tutorial_0_18", "reminder_tutorial_1_0_18"},
         {"brown", "shirt"}},
        {{"reminder_tutorial_0_30", "reminder_tutorial_1_0_30"}, {"blue", "brown", "arrow"}},
        {{"lesson_changing_rooms"}, {"blue", "robe", "brown", "shirt"}},
    };
    for (const auto& [labels, words] : cases)
        for (const char* label : labels) {
            const std::string text = demo.GetString(label).CStr();
            for (const char* word : words) EXPECT_NE(text.find(word), std::string::npos) << label << ": " << text;
        }
}

// The demo's hints about the customer fit whoever comes: the first customer
// of the tutorial is a man, the moles are women and men.
TEST_F(TutorialManagerTest, TheDemoHintsAboutTheCustomerFitAnyCustomer) {
    Demo("strings.xml");
    TStringTable demo;
    ASSERT_TRUE(demo.Load("strings.xml"));
    WidgetServices().stringTable = [&demo] { return &demo; };
    std::vector<std::string> texts;
    for (int level : {0, 1}) {
        TutorialManager& m = Start(level, 0);
        for (int event : {0, 2, 4, 5, 13, 14, 24, 25, 29, 30, 32, 34, 45, 46, 48, 49, 53, 85}) {
            m.OnEvent(event, nullptr);
            // Not each event has a step in both levels, so those that show nothing are passed
            // over. The count below keeps the test from passing on too few texts.
            if (m.GetCurrentStep()) texts.push_back(m.GetCurrentStep()->text.CStr());
            m.OnEvent(37, nullptr);
        }
        (*scope)->GetActivityManager().PopActivity();
    }
    for (const char* label : {"lesson_moles", "lesson_moles_1", "lesson_changing_rooms"})
        texts.push_back(demo.GetString(label, "2").CStr());
    EXPECT_GE(texts.size(), 19u);
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // Spaces at both ends and in place of each character that is no letter make every word
        // stand between spaces. "Help her." becomes " help her  " and is found, while "there" is
        // not taken for "her".
        std::string words = " ";
        for (unsigned char c : text) words += std::isalpha(c) ? static_cast<char>(std::tolower(c)) : ' ';
        words += ' ';
        for (const char* word : {" her ", " she ", " him ", " he ", " his "}) EXPECT_EQ(words.find(word), std::string::npos);
    }
    WidgetServices().stringTable = nullptr;
}

}  // namespace
