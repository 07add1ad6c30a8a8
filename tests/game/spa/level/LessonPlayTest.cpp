// The demo's first-time lessons played headless with the shipped windows:
// the first day with a green target says what the day needs as play
// starts, pointing at the HUD texts it names; a lesson waits unseen under
// the pause and the closing notice, even one that opens in the frame the
// notice comes, and shows again after them; the robes lesson comes once a
// customer needs a robe where none is left, not when a room merely runs
// out; a lesson or a reminder's hint goes once what it names is over (a
// noisy mother's once she is calmed); the jacuzzi's asks for the janitor
// only while the jacuzzi waits for him; the lesson that comes back under a
// double click on a cross is not closed by its second press.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/core/entities/Entity.h"
#include "game/core/object/MousePosition.h"
#include "game/core/tweening/AnimatedTSprite.h"
#include "game/spa/customers/Customer.h"
#include "game/spa/customers/CustomerDisturber.h"
#include "game/spa/customers/CustomerSpawner.h"
#include "game/spa/hud/ScoreBar.h"
#include "game/spa/customers/CustomerStates.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/level/ReminderSituations.h"
#include "game/spa/reminders/FirstTimeHints.h"
#include "game/spa/reminders/ReminderManager.h"
#include "game/spa/stations/StationChangingRoomIn.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/stations/StationStates.h"
#include "graphics/TSprite.h"
#include "gui/TText.h"
#include "gui/TWidgetRoles.h"
#include "support/GameHand.h"
#include "support/HeadlessGame.h"
#include "support/ScriptedPlayer.h"

using headless::FloorPlayer;
using headless::ScriptedPlayer;
using QVR::Tovereld2::Customer;
using QVR::Tovereld2::FirstTimeHints;
using QVR::Tovereld2::Station;

namespace {

class LessonPlayTest : public headless::HeadlessGame {
protected:
    // The demo's day from its launch until play has started and the day's
    // message is gone, the dialogs before it closed by a prompt player.
    void StartDay(int sublevel) {
        ASSERT_TRUE(StartSublevel("demo_spa", sublevel)) << log.Text();
        ScriptedPlayer player(*this, ScriptedPlayer::Style::kPrompt);
        ASSERT_TRUE(player.PlayUntil([&] { return Level() && Level()->IsPlayStarted() && GameOnTop(); }, 1200));
    }
    // Frames, nobody playing, until the condition holds; false after n.
    bool FramesUntil(const std::function<bool()>& done, int n) {
        for (int i = 0; i < n && !done(); ++i) DrawnFrame();
        return done();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) DrawnFrame();
    }
    // The harness draws no window tree: the level is drawn as the game
    // window draws it every frame, under whatever lies over it.
    void DrawnFrame() {
        Frame();
        if (Level()) Level()->Draw();
    }
    // The lesson window wherever it lies, covered or not.
    TWindow* Lesson() { return wm->GetScreen()->FindChild(FirstTimeHints::kWindowName, -1); }
    bool LessonSeen() {
        TWindow* lesson = Lesson();
        return lesson && (lesson->GetFlags() & TWindow::kVisible);
    }
    std::string LessonText() {
        TWindow* text = Lesson() ? Lesson()->FindChild("txtReminder", -1) : nullptr;
        return text ? static_cast<TText*>(text)->GetLabel().CStr() : "";
    }
    // A press and release on the window's middle, as the platform hands
    // them to the window manager.
    void ClickWindow(TWindow* w) {
        ASSERT_NE(w, nullptr);
        const TRect r = w->GetScreenRect();
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        for (int type : {kEventMouseMove, kEventLeftDown, kEventLeftUp}) wm->HandleEvent(MakeEvent(type, x, y));
    }
    // Presses the named button of the window over the game.
    void Press(const char* name) {
        TWindow* button = wm->GetTopModal()->FindChild(name, -1);
        ASSERT_NE(TButtonRole::Of(button), nullptr) << name;
        TButtonRole::Of(button)->Press();
    }
    // The demo floor's changing room where robes are handed out.
    QVR::Tovereld2::StationChangingRoomIn* Room() {
        for (Station* station : Level()->GetRegistry().GetStations())
            if (auto* room = QVR::Core::GameCast<QVR::Tovereld2::StationChangingRoomIn>(station)) return room;
        return nullptr;
    }
    // A customer waits for that room.
    bool RobeNeeded() {
        for (QVR::Tovereld2::Customer* c : Level()->GetRegistry().GetCustomers())
            if (c->GetWishedKind() == Station::kChangingRoomIn && c->GetStationKind() != Station::kChangingRoomIn)
                return true;
        return false;
    }
    // The player's pointer, pressed and let go over the game, a frame a step.
    void Click(TPoint at) {
        headless::GameHand hand([this] { return game; });
        hand.Click(at);
        DrawnFrame();
    }
    void Drag(TPoint from, TPoint to) {
        headless::GameHand hand([this] { return game; });
        hand.Drag(from, to, nullptr);
        do DrawnFrame();
        while (hand.Continue());
    }

    // How far the arrows' style lifts their tips as they bob.
    static constexpr int kArrowBob = 16;
    // Longer than a lesson took to read before it stayed (7 s of the game's
    // clock).
    static constexpr int kPastALessonsLife = 600;
    // Frames of the game's clock.
    static constexpr int kNineSeconds = 9000 / headless::HeadlessGame::kFrameMs;
};

TEST_F(LessonPlayTest, TheFirstDayWithAGreenTargetSaysWhatItNeedsPointingAtTheHud) {
    ASSERT_NO_FATAL_FAILURE(StartDay(1));
    ASSERT_TRUE(FramesUntil([&] { return Lesson() != nullptr; }, 30)) << "as play starts";
    // The day's own targets, in whole dollars.
    const auto dollars = [](float amount) { return std::to_string(static_cast<int>(amount)); };
    const auto& targets = Level()->GetScoreCounter();
    const std::string expected =
        strings
            .GetString("lesson_green", dollars(targets.GetMinimumScore()).c_str(),
                       dollars(targets.GetExpertScore()).c_str(), strings.GetString("medium_level_greenpoints"), "10")
            .CStr();
    EXPECT_EQ(LessonText(), expected);
    EXPECT_TRUE(Level()->GetFirstTimeHints().IsShown(FirstTimeHints::kGreen));

    // An arrow over the middle of each HUD text it names, its tip on the
    // text's top edge: it bobs up off the text, never down over it.
    const auto& arrows = Level()->GetFirstTimeHints().GetArrows();
    std::vector<float> pointed, named;
    for (const auto& arrow : arrows.GetArrows()) pointed.push_back(arrow->GetSprite()->params.GetPosition().x);
    std::vector<int> tops;
    for (const char* name : {"txtTargetScore", "txtGreenTargetScore", "txtGreenPointsScore"}) {
        TWindow* text = wm->GetScreen()->FindChild(name, -1);
        ASSERT_NE(text, nullptr) << name;
        named.push_back(static_cast<float>(text->GetScreenRect().left + text->GetScreenRect().right) / 2.0f);
        tops.push_back(text->GetScreenRect().top);
    }
    EXPECT_EQ(pointed, named);
    ASSERT_EQ(arrows.GetArrows().size(), tops.size());
    // Over one bob: the lowest and the highest each tip reaches.
    std::vector<float> lowest(tops.size(), -1e9f), highest(tops.size(), 1e9f);
    for (int step = 0; step < 40; ++step) {
        for (size_t i = 0; i < tops.size(); ++i) {
            const float tip = arrows.GetArrows()[i]->GetSprite()->params.GetPosition().y;
            lowest[i] = std::max(lowest[i], tip);
            highest[i] = std::min(highest[i], tip);
        }
        DrawnFrame();
    }
    for (size_t i = 0; i < tops.size(); ++i) {
        EXPECT_EQ(lowest[i], static_cast<float>(tops[i])) << "arrow " << i;
        EXPECT_GE(highest[i], static_cast<float>(tops[i] - kArrowBob)) << "arrow " << i;
    }

    // It stays while the player does nothing, however long that is: what it
    // names lasts all day.
    Frames(kPastALessonsLife);
    ASSERT_TRUE(LessonSeen()) << "gone with nothing done";
    EXPECT_EQ(LessonText(), expected);
    EXPECT_FALSE(arrows.IsEmpty());

    // The player closes it with a click on its cross: window and arrows go,
    // for the day.
    ClickWindow(Lesson()->FindChild("bmpClose", -1));
    EXPECT_EQ(Lesson(), nullptr) << "closed by the click";
    DrawnFrame();
    EXPECT_TRUE(arrows.IsEmpty());
    Frames(200);
    EXPECT_NE(LessonText(), expected);
}

// A lesson about the floor does not wait behind the day's goals: the mole
// at work brings hers at once, and the goals come back whole once the mole
// is stopped.
TEST_F(LessonPlayTest, TheDaysGoalsGiveWayToAMoleAtWorkAndComeBackAfterHer) {
    ASSERT_NO_FATAL_FAILURE(StartDay(1));
    ASSERT_TRUE(FramesUntil([&] { return Lesson() != nullptr; }, 30));
    const FirstTimeHints& hints = Level()->GetFirstTimeHints();
    ASSERT_TRUE(hints.IsOpen(FirstTimeHints::kGreen));
    const std::string goals = LessonText();
    const size_t goalArrows = hints.GetArrows().GetArrows().size();

    // A customer on a chair turns mole, away from the pointer.
    ASSERT_TRUE(FramesUntil([&] { return Seated() != nullptr; }, 3000)) << "nobody came in";
    QVR::Core::MousePosition::Instance().Set(5000, 5000);
    Customer* mole = Seated();
    mole->MarkAsMole();
    mole->GetStateMachine().ChangeState(QVR::Tovereld2::StateCustomerThrowingRobes::Instance());
    ASSERT_TRUE(mole->IsActingMole());
    ASSERT_TRUE(FramesUntil([&] { return hints.IsOpen(FirstTimeHints::kMoles); }, 2)) << "the mole's lesson waits";
    EXPECT_EQ(LessonText(), strings.GetString("lesson_moles", "2").CStr());
    EXPECT_EQ(hints.GetArrows().GetArrows().size(), 1u) << "pointing at her";

    // Stopped by the player's clicks: her lesson goes, the goals come back.
    for (int click = 0; click < 2 && mole->IsActingMole(); ++click)
        Click(FloorPlayer::Centre(FloorPlayer::FigureBounds(*mole)));
    ASSERT_FALSE(mole->IsActingMole()) << "not stopped";
    ASSERT_TRUE(FramesUntil([&] { return hints.IsOpen(FirstTimeHints::kGreen); }, 3));
    EXPECT_EQ(LessonText(), goals);
    EXPECT_EQ(hints.GetArrows().GetArrows().size(), goalArrows);
}

// The goals come back at the place of the mole's lesson, in the frame after
// a click on its cross: a double click there (the second press 110 ms
// after the first, both through the game's loop) closes the mole's lesson
// only, and the goals stay for the day's next click on them.
TEST_F(LessonPlayTest, ADoubleClickOnALessonsCrossLeavesTheLessonThatComesBackUnderIt) {
    ASSERT_NO_FATAL_FAILURE(StartDay(1));
    ASSERT_TRUE(FramesUntil([&] { return Lesson() != nullptr; }, 30));
    const FirstTimeHints& hints = Level()->GetFirstTimeHints();
    ASSERT_TRUE(hints.IsOpen(FirstTimeHints::kGreen));
    const std::string goals = LessonText();
    ASSERT_TRUE(FramesUntil([&] { return Seated() != nullptr; }, 3000)) << "nobody came in";
    QVR::Core::MousePosition::Instance().Set(5000, 5000);
    Customer* mole = Seated();
    mole->MarkAsMole();
    mole->GetStateMachine().ChangeState(QVR::Tovereld2::StateCustomerThrowingRobes::Instance());
    ASSERT_TRUE(FramesUntil([&] { return hints.IsOpen(FirstTimeHints::kMoles); }, 2));
    Frames(30);

    const TRect cross = Lesson()->FindChild("bmpClose", -1)->GetScreenRect();
    const int x = (cross.left + cross.right) / 2, y = (cross.top + cross.bottom) / 2;
    auto click = [&] {
        for (int type : {kEventMouseMove, kEventLeftDown, kEventLeftUp}) Deliver(MakeEvent(type, x, y));
    };
    click();
    for (unsigned ms = 0; ms < 110; ms += kFrameMs) DrawnFrame();
    ASSERT_TRUE(hints.IsOpen(FirstTimeHints::kGreen)) << "the goals came back";
    click();
    DrawnFrame();
    EXPECT_TRUE(hints.IsOpen(FirstTimeHints::kGreen)) << "closed by the double click's second press";
    EXPECT_EQ(LessonText(), goals);
    ASSERT_TRUE(LessonSeen());

    // Read, they go at a click, for the day.
    Frames(20);
    click();
    Frames(30);
    EXPECT_EQ(Lesson(), nullptr);
    EXPECT_FALSE(hints.IsDue(FirstTimeHints::kGreen));
}

// The number the lesson points at is the target's: it stands under the mark
// where the target lies on the green bar (the goal pin's), which moves with
// the day's gpLevel.
TEST_F(LessonPlayTest, TheGreenTargetsNumberStandsUnderTheMarkWhereTheTargetLies) {
    struct Case {
        const char* level;
        int sublevel;
        int mark;  // gpLevel + 1
    } cases[] = {{"demo_spa", 1, 2}, {"demo_spa2", 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " day " + std::to_string(c.sublevel + 1));
        ASSERT_TRUE(StartSublevel(c.level, c.sublevel)) << log.Text();
        ScriptedPlayer player(*this, ScriptedPlayer::Style::kPrompt);
        ASSERT_TRUE(player.PlayUntil([&] { return Level() && Level()->IsPlayStarted() && GameOnTop(); }, 1200));
        auto* bar = Level()->GetGreenBar();
        ASSERT_NE(bar, nullptr);
        TWindow* number = wm->GetScreen()->FindChild("txtGreenTargetScore", -1);
        ASSERT_NE(number, nullptr);
        const float centre = static_cast<float>(number->GetScreenRect().left + number->GetScreenRect().right) / 2.0f;
        for (int k = 1; k <= 3; ++k) {
            QVR::Core::Entity* mark = bar->GetMark(k);
            ASSERT_NE(mark, nullptr);
            ASSERT_GT(mark->GetWidth(), 0);
            const float left = bar->GetPosition().x + mark->GetPosition().x;
            const bool under = centre >= left && centre <= left + static_cast<float>(mark->GetWidth());
            EXPECT_EQ(under, k == c.mark) << "mark " << k << " spans " << left << "+" << mark->GetWidth()
                                          << ", the number's centre is at " << centre;
        }
    }
}

TEST_F(LessonPlayTest, ALessonWaitsUnseenUnderTheClosingNoticeAndThePause) {
    ASSERT_NO_FATAL_FAILURE(StartDay(1));
    ASSERT_TRUE(FramesUntil([&] { return Lesson() != nullptr; }, 30));
    // Closing time with customers inside: the notice stays until read.
    ASSERT_TRUE(FramesUntil([&] { return !Level()->GetRegistry().GetCustomers().empty(); }, 300));
    ASSERT_NE(Lesson(), nullptr);
    EXPECT_TRUE(LessonSeen());

    Level()->SetDurationSeconds(0);
    DrawnFrame();
    ASSERT_FALSE(GameOnTop()) << "closing time";
    Frames(kPastALessonsLife);
    EXPECT_NE(Lesson(), nullptr) << "its time stands still with the game";
    EXPECT_FALSE(LessonSeen()) << "not beside \"Closing time!\"";
    Press("btnOk");
    DrawnFrame();
    ASSERT_TRUE(GameOnTop());
    EXPECT_TRUE(LessonSeen());

    Level()->Pause();
    ASSERT_FALSE(GameOnTop());
    Frames(kPastALessonsLife);
    EXPECT_NE(Lesson(), nullptr);
    EXPECT_FALSE(LessonSeen()) << "not beside the pause";
    Press("btnResume");
    DrawnFrame();
    ASSERT_TRUE(GameOnTop());
    EXPECT_TRUE(LessonSeen());
    // Back in sight, it is not closed by a click aimed at the pause.
    ClickWindow(Lesson());
    EXPECT_NE(Lesson(), nullptr);
}

// The frame that opens a lesson is the one that closes the spa: the lesson
// waits under the notice.
TEST_F(LessonPlayTest, ALessonMetAsTheSpaClosesWaitsForTheNotice) {
    // The day after the first green one, a customer in for a robe.
    game->GetUserData().SetSublevelState(0, 1, 7);
    ASSERT_NO_FATAL_FAILURE(StartDay(2));
    ASSERT_TRUE(FramesUntil([&] { return RobeNeeded() && !Lesson(); }, 3000));
    Room()->ThrowRobesAway();
    Level()->SetDurationSeconds(0);
    DrawnFrame();
    ASSERT_FALSE(GameOnTop());
    ASSERT_NE(Lesson(), nullptr) << "met in that frame";
    EXPECT_FALSE(LessonSeen());
    Press("btnOk");
    DrawnFrame();
    EXPECT_TRUE(LessonSeen());
}

// A lesson stands where no customer's wish bubble shows: all day long, with
// a prompt player keeping the back row's stations busy, no bubble reaches
// into the lesson's box.
TEST_F(LessonPlayTest, ALessonCoversNoCustomersWishBubble) {
    ASSERT_NO_FATAL_FAILURE(StartDay(1));
    ASSERT_TRUE(FramesUntil([&] { return Lesson() != nullptr; }, 30));
    const TRect box = Lesson()->GetScreenRect();
    auto shown = [](const QVR::Core::Entity* entity) {
        for (; entity; entity = entity->GetParent())
            if (!entity->IsSpriteVisible()) return false;
        return true;
    };
    std::string covered;
    int bubbles = 0;
    ScriptedPlayer player(*this, ScriptedPlayer::Style::kPrompt);
    player.PlayUntil(
        [&] {
            if (!Level()) return true;
            for (QVR::Tovereld2::Customer* c : Level()->GetRegistry().GetCustomers()) {
                QVR::Core::Entity* bubble = c->GetIdeaBubble();
                if (!bubble || !shown(bubble)) continue;
                ++bubbles;
                const TRect b = bubble->GetSprite()->GetBounds(bubble->GetParentWorldTransform(), -1);
                if (b.left < box.right && box.left < b.right && b.top < box.bottom && box.top < b.bottom)
                    covered = "a bubble at (" + std::to_string(b.left) + ", " + std::to_string(b.top) + ") - (" +
                              std::to_string(b.right) + ", " + std::to_string(b.bottom) + "), frame " +
                              std::to_string(frames);
            }
            return !covered.empty() || Level()->GetSecondsLeft() <= 0;
        },
        20000);
    EXPECT_EQ(covered, "");
    EXPECT_GT(bubbles, 0);
}

TEST_F(LessonPlayTest, TheRobesLessonComesWhenACustomerNeedsARobeWhereNoneIsLeft) {
    // The day after the first green one: the floor's lessons alone.
    game->GetUserData().SetSublevelState(0, 1, 7);
    ASSERT_NO_FATAL_FAILURE(StartDay(2));
    ASSERT_NE(Room(), nullptr);
    Room()->ThrowRobesAway();
    const FirstTimeHints& hints = Level()->GetFirstTimeHints();
    for (int frame = 0; !RobeNeeded(); ++frame) {
        ASSERT_LT(frame, 3000) << "nobody came for a robe";
        ASSERT_FALSE(hints.IsDue(FirstTimeHints::kRobes) || hints.IsShown(FirstTimeHints::kRobes))
            << "an empty room with nobody needing it, frame " << frame;
        DrawnFrame();
    }
    ASSERT_EQ(Room()->GetSupply(), 0);
    ASSERT_TRUE(FramesUntil([&] { return hints.IsShown(FirstTimeHints::kRobes); }, 2 * kPastALessonsLife));
    ASSERT_EQ(LessonText(), strings.GetString("lesson_robes").CStr());

    // Done as it says: a click on the room calls the janitor, and the lesson
    // goes at once, long before its time is up.
    Click(FloorPlayer::Centre(FloorPlayer::StationBounds(*Room())));
    ASSERT_NE(Room()->GetWorker(), nullptr) << "the janitor is called";
    EXPECT_TRUE(FramesUntil([&] { return Lesson() == nullptr; }, 2));
    EXPECT_TRUE(hints.IsShown(FirstTimeHints::kRobes)) << "the day's";
}

// A lesson about where a customer wants to go goes once she is there, long
// before its time is up: the jacuzzi's once she who wished for a bath is in
// it (filled, here, as the janitor leaves it), the rooms' once she who was
// dropped on the brown room is in the blue one.
TEST_F(LessonPlayTest, ALessonGoesOnceItsCustomerIsWhereSheWants) {
    const struct {
        const char* lesson;
        int wish;
        int wrongRoom;  // dropped there first; -1 none
    } cases[] = {
        {"lesson_jacuzzi_called", Station::kJacuzzi, -1},
        {"lesson_changing_rooms", Station::kChangingRoomIn, Station::kChangingRoomOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lesson);
        game->GetUserData().SetSublevelState(0, 1, 7);
        ASSERT_NO_FATAL_FAILURE(StartDay(2));
        Station* wanted = Level()->GetRegistry().FindStation(c.wish);
        ASSERT_NE(wanted, nullptr);
        if (c.wish == Station::kJacuzzi)
            wanted->GetStateMachine().ChangeState(QVR::Tovereld2::StateStationIdle::Instance());
        ASSERT_TRUE(FramesUntil([&] { return Seated() != nullptr; }, 3000)) << "nobody came in";
        Customer* customer = Seated();
        customer->SetWishedKind(c.wish);
        if (c.wrongRoom >= 0)
            Drag(FloorPlayer::Centre(FloorPlayer::FigureBounds(*customer)),
                 FloorPlayer::Centre(FloorPlayer::StationBounds(*Level()->GetRegistry().FindStation(c.wrongRoom))));
        ASSERT_TRUE(FramesUntil([&] { return Lesson() != nullptr; }, 3));
        ASSERT_EQ(LessonText(), strings.GetString(c.lesson).CStr());

        Drag(FloorPlayer::Centre(FloorPlayer::FigureBounds(*customer)),
             FloorPlayer::Centre(FloorPlayer::StationBounds(*wanted)));
        ASSERT_EQ(customer->GetStationKind(), c.wish) << "she is there";
        EXPECT_TRUE(FramesUntil([&] { return Lesson() == nullptr; }, 2));
    }
}

// A customer the rooms' lesson is about may leave before she is where she
// wants: a businessman out of hearts gives up and goes. The lesson goes with
// him.
TEST_F(LessonPlayTest, TheRoomsLessonGoesWithTheCustomerWhoLeavesAngry) {
    game->GetUserData().SetSublevelState(0, 1, 7);
    ASSERT_NO_FATAL_FAILURE(StartDay(2));
    ASSERT_TRUE(FramesUntil([&] { return Lesson() == nullptr; }, kPastALessonsLife));
    const QVR::Tovereld2::CustomerKindInfo* kind = QVR::Tovereld2::CustomerSpawner::FindKind("CustomerBusinessman");
    ASSERT_NE(kind, nullptr);
    Customer* businessman = kind->create(Level()->GetCustomerLevel());
    Level()->GetRegistry().AddCustomer(businessman);
    auto seated = [&] {
        return businessman->GetStationKind() == Station::kWaitingChair &&
               businessman->GetStateMachine().IsInState(*QVR::Tovereld2::StateCustomerWaiting::Instance());
    };
    ASSERT_TRUE(FramesUntil(seated, kPastALessonsLife)) << "he never sat down";
    businessman->SetWishedKind(Station::kChangingRoomIn);
    Station* roomOut = Level()->GetRegistry().FindStation(Station::kChangingRoomOut);
    ASSERT_NE(roomOut, nullptr);
    Drag(FloorPlayer::Centre(FloorPlayer::FigureBounds(*businessman)),
         FloorPlayer::Centre(FloorPlayer::StationBounds(*roomOut)));
    ASSERT_TRUE(FramesUntil([&] { return Lesson() != nullptr; }, 3));
    ASSERT_EQ(LessonText(), strings.GetString("lesson_changing_rooms").CStr());

    businessman->RemoveHearts(businessman->GetHearts());
    auto gone = [&] {
        const std::vector<Customer*>& customers = Level()->GetRegistry().GetCustomers();
        return std::find(customers.begin(), customers.end(), businessman) == customers.end();
    };
    // The harness steps no sprite scripts: his stressed face, which he
    // leaves after, is ended by hand.
    Frames(1);
    businessman->GetHeadSprite()->Die();
    ASSERT_TRUE(FramesUntil(gone, kPastALessonsLife)) << "he stayed";
    businessman = nullptr;
    EXPECT_TRUE(FramesUntil([&] { return Lesson() == nullptr; }, 2)) << "the lesson stayed without him";
    Frames(3);
}

// The jacuzzi's lesson asks for the janitor only while the jacuzzi waits
// for him: filled, or with him called, while the lesson waited behind a
// hint (as behind a station's panel), it says to drag the customer in.
TEST_F(LessonPlayTest, TheJacuzzisLessonAsksForTheJanitorOnlyWhileTheJacuzziWaitsForHim) {
    using QVR::Tovereld2::ReminderManager;
    enum Done { kNothing, kFilled, kCalled };
    const struct {
        Done done;  // to the jacuzzi while the lesson waits
        const char* what;
        const char* lesson;
    } cases[] = {
        {kNothing, "left empty", "lesson_jacuzzi"},
        {kFilled, "filled", "lesson_jacuzzi_called"},
        {kCalled, "the janitor called", "lesson_jacuzzi_called"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game->GetUserData().SetSublevelState(0, 1, 7);
        ASSERT_NO_FATAL_FAILURE(StartDay(2));
        Station* jacuzzi = Level()->GetRegistry().FindStation(Station::kJacuzzi);
        ASSERT_NE(jacuzzi, nullptr);
        ASSERT_TRUE(FramesUntil([&] { return Seated() != nullptr && Lesson() == nullptr; }, 3000)) << "nobody came in";
        // A hint in a corner, clear of the jacuzzi.
        TWindow* hint = ReminderManager::OpenHintWindow(ReminderManager::kWindowScript, ReminderManager::kWindowName,
                                                        "a hint");
        ASSERT_NE(hint, nullptr);
        hint->SetPosition(0, 0);
        Seated()->SetWishedKind(Station::kJacuzzi);
        Frames(2);
        ASSERT_TRUE(Level()->GetFirstTimeHints().IsDue(FirstTimeHints::kJacuzzi)) << "it waits behind the hint";
        if (c.done == kFilled) jacuzzi->GetStateMachine().ChangeState(QVR::Tovereld2::StateStationIdle::Instance());
        if (c.done == kCalled) {
            Click(FloorPlayer::Centre(FloorPlayer::StationBounds(*jacuzzi)));
            ASSERT_NE(jacuzzi->GetWorker(), nullptr) << "the janitor is called";
        }
        Level()->GetReminders()->CloseReminderWindow();
        ASSERT_TRUE(FramesUntil([&] { return Lesson() != nullptr; }, 3));
        EXPECT_EQ(LessonText(), strings.GetString(c.lesson).CStr());
    }
}

// A reminder's hint names a situation of the floor; it shows and stays only
// while that holds, whatever the report that would cancel it: a table waits
// for its jar only with its customer and the heroine there, a customer waits
// to pay only while she stands at the changing room with no place, a mother
// snores (or a mother-to-be cries) only while she does, a register calls
// only while it pulses, a room out of robes or an empty jacuzzi only until
// someone is called to it. Hints of a moment hold.
TEST_F(LessonPlayTest, AReminderHoldsOnlyWhileWhatItNamesDoes) {
    using QVR::Core::Entity;
    using E = QVR::Tovereld2::ReminderEvent;
    game->GetUserData().SetSublevelState(0, 1, 7);
    ASSERT_NO_FATAL_FAILURE(StartDay(2));
    ASSERT_TRUE(FramesUntil([&] { return Seated() != nullptr; }, 3000)) << "nobody came in";
    QVR::Tovereld2::BaseLevel::Registry& floor = Level()->GetRegistry();
    Customer* customer = Seated();
    Station* chair = customer->GetStation();
    const Entity* table = floor.FindStation(Station::kTreatmentTable);
    Station* roomOut = floor.FindStation(Station::kChangingRoomOut);
    Station* cashRegister = floor.FindStation(Station::kCashRegister);
    Station* jacuzzi = floor.FindStation(Station::kJacuzzi);
    ASSERT_TRUE(table && roomOut && cashRegister && jacuzzi);
    auto holds = [&](E event, const Entity* entity) {
        return QVR::Tovereld2::ReminderSituationHolds(floor, event, entity);
    };
    const struct {
        E event;
        const Entity* entity;
        bool holds;
    } cases[] = {
        {E::kTableWaitsForJar, table, false},    // nobody on it
        {E::kTableWaitsForJar, nullptr, false},  // nobody reported it
        {E::kNoPlaceToPay, customer, false},     // on a chair, not at the brown room
        {E::kMotherSnores, customer, false},     // no mother
        {E::kMotherToBeCries, customer, false},  // no mother-to-be
        {E::kRegisterCalls, cashRegister, false},  // nobody queues
        {E::kJacuzziNotReady, customer, true},   // the jacuzzi starts the day empty
        {E::kRoomOutOfRobes, customer, false},   // the room has robes
        {E::kBadDrop, customer, true},           // a bad drop
        {E::kJarUsedUp, nullptr, true},          // a jar used up
    };
    for (const auto& c : cases) EXPECT_EQ(holds(c.event, c.entity), c.holds) << "event " << static_cast<int>(c.event);
    Room()->ThrowRobesAway();
    EXPECT_TRUE(holds(E::kRoomOutOfRobes, customer));
    Click(FloorPlayer::Centre(FloorPlayer::StationBounds(*jacuzzi)));
    ASSERT_NE(jacuzzi->GetWorker(), nullptr) << "the janitor is called";
    EXPECT_FALSE(holds(E::kJacuzziNotReady, customer));

    // Waiting to pay: only at the brown room, not once she has a place.
    customer->MarkReadyToPay();
    EXPECT_FALSE(holds(E::kNoPlaceToPay, customer)) << "ready to pay on a chair";
    customer->SetStation(roomOut);
    EXPECT_TRUE(holds(E::kNoPlaceToPay, customer)) << "at the brown room";
    customer->SetStation(cashRegister);
    EXPECT_FALSE(holds(E::kNoPlaceToPay, customer)) << "at the register";
    customer->SetStation(chair);

    // A mother snores, a mother-to-be cries, from her first lost heart until
    // she is calmed.
    auto* mother = new QVR::Tovereld2::CustomerMother(Level()->GetCustomerLevel());
    auto* motherToBe = new QVR::Tovereld2::CustomerPregnantWoman(Level()->GetCustomerLevel());
    for (Customer* c : {static_cast<Customer*>(mother), static_cast<Customer*>(motherToBe)}) floor.AddCustomer(c);
    const struct {
        QVR::Tovereld2::CustomerDisturber* who;
        E event;
    } noises[] = {{mother, E::kMotherSnores}, {motherToBe, E::kMotherToBeCries}};
    for (const auto& n : noises) {
        SCOPED_TRACE(static_cast<int>(n.event));
        EXPECT_FALSE(holds(n.event, n.who)) << "quiet";
        n.who->RemoveHearts(1);
        ASSERT_TRUE(n.who->IsActive());
        EXPECT_TRUE(holds(n.event, n.who));
        n.who->AddHearts(1);
        ASSERT_FALSE(n.who->IsActive());
        EXPECT_FALSE(holds(n.event, n.who)) << "calmed";
    }

    // The level asks: a call of the register reported while it does not
    // call never shows.
    Level()->GetReminders()->Trigger(E::kRegisterCalls, cashRegister);
    Frames(kPastALessonsLife + 300);
    EXPECT_EQ(QVR::Tovereld2::ReminderManager::FindReminderWindow(), nullptr);
    EXPECT_TRUE(Level()->GetReminders()->GetPending().empty());
}

// A mother who snores, or a mother-to-be who cries, brings her own hint once
// its delay is over, and it goes as soon as she is calmed.
TEST_F(LessonPlayTest, ANoisyMothersHintComesAfterItsDelayAndGoesOnceSheIsCalmed) {
    using QVR::Tovereld2::ReminderManager;
    const struct {
        const char* who;
        const char* hint;
    } cases[] = {{"CustomerMother", "reminder_warning_5"}, {"CustomerPregnantWoman", "reminder_warning_6"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        game->GetUserData().SetSublevelState(0, 1, 7);
        ASSERT_NO_FATAL_FAILURE(StartDay(2));
        const QVR::Tovereld2::CustomerKindInfo* kind = QVR::Tovereld2::CustomerSpawner::FindKind(c.who);
        ASSERT_NE(kind, nullptr);
        auto* noisy = static_cast<QVR::Tovereld2::CustomerDisturber*>(kind->create(Level()->GetCustomerLevel()));
        Level()->GetRegistry().AddCustomer(noisy);
        // Sitting down resets her patience: she starts once seated.
        ASSERT_TRUE(FramesUntil(
            [&] {
                return noisy->GetStationKind() == Station::kWaitingChair &&
                       noisy->GetStateMachine().IsInState(*QVR::Tovereld2::StateCustomerWaiting::Instance());
            },
            kPastALessonsLife));
        noisy->RemoveHearts(1);
        ASSERT_TRUE(noisy->IsActive());
        auto hintShown = [&] {
            TWindow* hint = ReminderManager::FindReminderWindow();
            TWindow* text = hint ? hint->FindChild(ReminderManager::kTextName) : nullptr;
            const std::string label = text ? static_cast<TText*>(text)->GetLabel().CStr() : "";
            return label == strings.GetString(c.hint).CStr();
        };
        // Hers comes ten seconds of the day's clock after she started (or
        // later, behind others' hints).
        EXPECT_FALSE(FramesUntil(hintShown, kNineSeconds)) << "before its delay";
        ASSERT_TRUE(FramesUntil(hintShown, 3 * kPastALessonsLife)) << "no hint for her";
        noisy->AddHearts(1);
        Frames(1);
        EXPECT_FALSE(hintShown()) << "calmed, she has no hint";
        EXPECT_TRUE(std::none_of(Level()->GetReminders()->GetPending().begin(),
                                 Level()->GetReminders()->GetPending().end(),
                                 [&](const QVR::Tovereld2::PendingReminder& p) { return p.entity == noisy; }));
    }
}

// A room out of robes beside one with robes left teaches nothing: the
// customer can go to the other. Once that one runs out too, it does.
TEST_F(LessonPlayTest, NoRobesLessonWhileAnotherRoomHasRobesLeft) {
    game->GetUserData().SetSublevelState(0, 1, 7);
    ASSERT_NO_FATAL_FAILURE(StartDay(2));
    ASSERT_NE(Room(), nullptr);
    auto* spare = new QVR::Tovereld2::StationChangingRoomIn(QVR::Tovereld2::StationHost::Current());
    ASSERT_GT(spare->GetSupply(), 0);
    Room()->ThrowRobesAway();
    const FirstTimeHints& hints = Level()->GetFirstTimeHints();
    auto taught = [&] { return hints.IsDue(FirstTimeHints::kRobes) || hints.IsShown(FirstTimeHints::kRobes); };
    ASSERT_TRUE(FramesUntil([&] { return RobeNeeded() || taught(); }, 3000)) << "nobody came for a robe";
    Frames(30);
    ASSERT_TRUE(RobeNeeded());
    EXPECT_FALSE(taught()) << "a robe is left in the other room";
    spare->ThrowRobesAway();
    EXPECT_TRUE(FramesUntil([&] { return hints.IsShown(FirstTimeHints::kRobes); }, 2 * kPastALessonsLife));
}

}  // namespace
