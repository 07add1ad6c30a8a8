// The demo spa's second sublevel under a hand as a real mouse gives it,
// through the window manager: a pointer that jumps and presses in the same
// frame, a drag that moves straight to its target. The closing-time notice
// answers a click on its OK, a customer seated in the changing room stays
// in sight for the drag that takes her on, and a window that opens over the
// floor during a drag ends it with the customer put back. A click on a
// window over the floor (a double click on a notice's OK, a click on a
// hint) reaches nothing beneath, and a mole before the register takes the
// clicks on her.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "game/core/object/CheatMode.h"
#include "game/core/object/MousePosition.h"
#include "game/spa/customers/Customer.h"
#include "game/spa/customers/CustomerStates.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/reminders/FirstTimeHints.h"
#include "game/spa/reminders/ReminderManager.h"
#include "game/spa/stations/MassageTableMinigame.h"
#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationMinigameActivity.h"
#include "game/spa/stations/StationTreatmentTable.h"
#include "game/spa/tutorial/TutorialManager.h"
#include "game/spa/windows/WndGame.h"
#include "game/spa/workers/Veza.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TSprite.h"
#include "support/HeadlessGame.h"
#include "support/ScriptedPlayer.h"

using headless::FloorPlayer;
using headless::ScriptedPlayer;
using QVR::Tovereld2::BaseLevel;
using QVR::Tovereld2::Customer;
using QVR::Tovereld2::Station;

namespace {

// Drawn over everything on the floor, so asked first: counts the presses and
// releases that reach the floor, and lets them go on.
class FloorProbe : public QVR::Core::Entity {
public:
    FloorProbe() : Entity(TSprite::Create(0)) { SetZ(1 << 24); }
    bool OnMouseDownOwn(const TPoint&) override {
        ++presses;
        return false;
    }
    bool OnMouseUpOwn(const TPoint&) override {
        ++releases;
        return false;
    }
    int presses = 0;
    int releases = 0;
};

class FloorMouseTest : public headless::HeadlessGame {
protected:
    ~FloorMouseTest() override {
        QVR::Core::CheatMode& cheats = QVR::Core::CheatMode::Instance();
        if (cheats.IsActive()) cheats.Toggle();
        cheats.SetAvailable(false);
        QVR::Core::MousePosition::Instance().Set(mSavedX, mSavedY);
    }

    void Pointer(int type, TPoint p) { wm->HandleEvent(MakeEvent(type, p.x, p.y)); }
    // The pointer jumps there and the button goes down and up, all before
    // the next frame.
    void Click(TPoint p) {
        Pointer(kEventMouseMove, p);
        Pointer(kEventLeftDown, p);
        Pointer(kEventLeftUp, p);
    }
    // Pressed where the pointer jumped to, moved straight to the target,
    // released there a frame later.
    void QuickDrag(TPoint from, TPoint to) {
        Pointer(kEventMouseMove, from);
        Pointer(kEventLeftDown, from);
        Pointer(kEventMouseMove, to);
        Frame();
        Pointer(kEventLeftUp, to);
    }
    static TPoint Centre(const TRect& r) { return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

    // The second sublevel from its launch to the start of play, the shop and
    // the day's first message closed by the player's dialogs hand.
    BaseLevel* StartPlay(ScriptedPlayer& player) {
        if (!StartSublevel("demo_spa", 1)) return nullptr;
        if (!player.PlayUntil([&] { return Level() && Level()->IsPlayStarted() && GameOnTop(); }, 3000)) return nullptr;
        return Level();
    }
    // Frames (dialogs closed as they come) until the condition holds.
    bool FramesUntil(ScriptedPlayer& player, const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            if (GameOnTop()) Frame();
            else player.Step();
        }
        return done();
    }
    // Frames until a customer waits whom `wanted` picks; null when none came.
    Customer* WaitingCustomer(ScriptedPlayer& player, BaseLevel* level, const std::function<bool(Customer*)>& wanted) {
        Customer* found = nullptr;
        FramesUntil(
            player,
            [&] {
                for (Customer* c : level->GetRegistry().GetCustomers())
                    if (c->IsWaiting() && wanted(c)) found = c;
                return found != nullptr;
            },
            3000);
        return found;
    }
    TWindow* OnTop(const char* name) { return wm->GetTopModal() ? wm->GetTopModal()->FindChild(name, -1) : nullptr; }

    // The pointer as the platform gives it: through the game's loop, which
    // notes where each press went.
    void Hand(int type, TPoint p) { Deliver(MakeEvent(type, p.x, p.y)); }
    void HandClick(TPoint p) {
        Hand(kEventMouseMove, p);
        Hand(kEventLeftDown, p);
        Hand(kEventLeftUp, p);
    }
    // Two clicks a few frames apart, the pointer still.
    void HandDoubleClick(TPoint p) {
        HandClick(p);
        for (int i = 0; i < 3; ++i) Frame();
        Hand(kEventLeftDown, p);
        Hand(kEventLeftUp, p);
    }
    // Frames for longer than a double click lasts.
    void AfterADoubleClick() {
        for (unsigned ms = 0; ms <= QVR::Core::WndGame::kDoubleClickMs; ms += kFrameMs) Frame();
    }
    FloorProbe* AddProbe(BaseLevel& level) {
        auto* probe = new FloorProbe();
        level.GetMainLayer()->AddChild(probe);
        return probe;
    }
    // Moves a station that takes the heroine's call so that `p` is the
    // middle of its picture.
    Station* StationUnder(BaseLevel& level, TPoint p) {
        Station* station = level.GetRegistry().FindStation(Station::kMassageTable);
        if (!station) return nullptr;
        const TPoint centre = Centre(FloorPlayer::StationBounds(*station));
        const TVec3 at = station->GetPosition();
        station->SetPosition(TVec3(at.x + static_cast<float>(p.x - centre.x), at.y + static_cast<float>(p.y - centre.y), 1));
        return station->AcceptsVeza() && station->IsPressHit(p) ? station : nullptr;
    }
    static bool AnyStationCalled(BaseLevel& level) {
        for (Station* s : level.GetRegistry().GetStations())
            if (s->IsPressed()) return true;
        return false;
    }
    // The place in the floor's drawing order: later is drawn over earlier.
    static int FloorIndex(BaseLevel& level, const QVR::Core::Entity* entity) {
        QVR::Core::Entity* floor = level.GetMainLayer();
        for (unsigned i = 0; i < floor->GetChildCount(); ++i)
            if (floor->GetChild(i) == entity) return static_cast<int>(i);
        return -1;
    }
    static int HeroineTasks(BaseLevel& level) {
        QVR::Tovereld2::Veza* heroine = level.GetRegistry().GetVeza();
        return heroine ? heroine->GetQueuedCount() : 0;
    }

    int mSavedX = QVR::Core::MousePosition::Instance().GetX();
    int mSavedY = QVR::Core::MousePosition::Instance().GetY();
};

// The notice and the closed tag come together at closing time; a click on
// either button (the mouse jumping there and pressing at once) takes both
// down, and the game goes on under nothing.
TEST_F(FloorMouseTest, TheClosingTimeNoticeAndItsTagGoAtOneClickOnEither) {
    QVR::Core::CheatMode& cheats = QVR::Core::CheatMode::Instance();
    cheats.SetAvailable(true);
    if (!cheats.IsActive()) cheats.Toggle();
    for (const char* button : {"btnOk", "closeTagWindow"}) {
        SCOPED_TRACE(button);
        ScriptedPlayer player(*this, ScriptedPlayer::Style::kSlow);
        BaseLevel* level = StartPlay(player);
        ASSERT_NE(level, nullptr) << log.Text();
        // Somebody is inside when the doors close: the results wait for her.
        ASSERT_TRUE(FramesUntil(player, [&] { return !level->GetRegistry().GetCustomers().empty(); }, 3000));
        ASSERT_TRUE(level->OnKey('X', 0)) << "the clock runs out at once (the testers' key)";
        for (int i = 0; i < 120 && !OnTop("WndSpaTimeUp"); ++i) Frame();
        ASSERT_NE(OnTop("WndSpaTimeUp"), nullptr) << "the notice is the top level: " << wm->GetTopModal()->Name().CStr();
        TWindow* target = OnTop(button);
        ASSERT_NE(target, nullptr) << "both buttons lie in the notice's level";

        Click(Centre(target->GetScreenRect()));
        Frame();
        EXPECT_TRUE(GameOnTop()) << "top: " << wm->GetTopModal()->Name().CStr();
        EXPECT_EQ(wm->GetScreen()->FindChild("WndSpaTimeUp", -1), nullptr);
    }
}

TEST_F(FloorMouseTest, ACustomerDraggedIntoTheChangingRoomStaysInSight) {
    ScriptedPlayer player(*this, ScriptedPlayer::Style::kSlow);
    BaseLevel* level = StartPlay(player);
    ASSERT_NE(level, nullptr) << log.Text();
    Customer* customer = WaitingCustomer(player, level, [](Customer* c) {
        return c->GetStationKind() == Station::kWaitingChair && c->GetWishedKind() == Station::kChangingRoomIn;
    });
    ASSERT_NE(customer, nullptr);
    Station* room = level->GetRegistry().FindFreeStation(Station::kChangingRoomIn);
    ASSERT_NE(room, nullptr);

    QuickDrag(Centre(FloorPlayer::FigureBounds(*customer)), Centre(FloorPlayer::StationBounds(*room)));
    ASSERT_EQ(customer->GetStationKind(), Station::kChangingRoomIn) << "the drop was taken";
    // Changed, she waits in the room for her next station.
    ASSERT_TRUE(FramesUntil(player, [&] { return customer->IsWaiting(); }, 2000));
    for (int i = 0; i < 60; ++i) Frame();  // the floor sorts itself by depth

    // Nothing of the floor drawn after her lies over her.
    QVR::Core::Entity* floor = level->GetMainLayer();
    int at = -1;
    for (unsigned i = 0; i < floor->GetChildCount(); ++i)
        if (floor->GetChild(i) == customer) at = static_cast<int>(i);
    ASSERT_GE(at, 0);
    const TRect figure = FloorPlayer::FigureBounds(*customer);
    const int area = figure.Width() * figure.Height();
    ASSERT_GT(area, 0);
    for (unsigned i = static_cast<unsigned>(at) + 1; i < floor->GetChildCount(); ++i) {
        auto* station = dynamic_cast<Station*>(floor->GetChild(i));
        if (!station || !station->GetSprite()->IsVisible()) continue;
        const TRect covered = TRect::Intersect(figure, FloorPlayer::StationBounds(*station));
        const int hidden = std::max(0, covered.Width()) * std::max(0, covered.Height());
        EXPECT_LT(hidden, area / 4) << station->GetName().CStr() << " covers her";
    }
}

// Closing time, the pause (by Escape, or as the game leaves the foreground)
// and a station's panel each open over a drag: the customer is let go at
// once, back where she was taken from and drawn whole, seated nowhere; the
// release that then goes to the window and the pointer afterwards leave her
// there.
TEST_F(FloorMouseTest, AWindowOpeningOverADragPutsTheCustomerBack) {
    const struct {
        const char* what;
        std::function<void(BaseLevel&)> open;
        const char* window;
        std::function<void()> close;
    } cases[] = {
        {"closing time", [](BaseLevel& level) { level.SetDurationSeconds(0); }, "WndSpaTimeUp",
         [this] { PressKey(kKeyEscape); }},
        {"the pause, by Escape", [this](BaseLevel&) { PressKey(kKeyEscape); }, "pausemenu",
         [this] { PressKey(kKeyEscape); }},
        {"the pause, as the game leaves the foreground", [this](BaseLevel&) { Deliver(MakeEvent(kEventActivate)); },
         "pausemenu",
         [this] {
             Deliver(MakeEvent(kEventActivate, 0, 0, 1));
             PressKey(kKeyEscape);
         }},
        {"a station's panel",
         [](BaseLevel& level) {
             Station* table = level.GetRegistry().FindStation(Station::kTreatmentTable);
             ASSERT_NE(table, nullptr);
             level.SetStationMinigame(QVR::Tovereld2::StationTreatmentTable::CreateMinigame(nullptr, table));
         },
         "WndStationMinigame", [this] { Deliver(MakeEvent(kEventMouseButton, 512, 500, kRightDown)); }},
    };
    for (const auto& cut : cases) {
        SCOPED_TRACE(cut.what);
        ScriptedPlayer player(*this, ScriptedPlayer::Style::kSlow);
        BaseLevel* level = StartPlay(player);
        ASSERT_NE(level, nullptr) << log.Text();
        Customer* customer =
            WaitingCustomer(player, level, [](Customer* c) { return c->IsDraggable() && !c->IsActingMole(); });
        ASSERT_NE(customer, nullptr);
        const TVec3 taken = customer->GetPosition();
        const int station = customer->GetStationKind();
        const TPoint from = Centre(FloorPlayer::FigureBounds(*customer));
        const TPoint to{std::clamp(from.x + 160, 40, 980), std::clamp(from.y - 80, 200, 600)};
        Pointer(kEventMouseMove, from);
        Pointer(kEventLeftDown, from);
        Pointer(kEventMouseMove, to);
        Frame();
        ASSERT_EQ(QVR::Core::DraggableEntity::GetDragged(), customer);
        ASSERT_FALSE(customer->GetPosition() == taken) << "she follows the pointer";
        ASSERT_EQ(customer->GetSprite()->params.alpha, 0.5f);

        cut.open(*level);
        for (int i = 0; i < 120 && !wm->GetScreen()->FindChild(cut.window, -1); ++i) Frame();
        ASSERT_NE(wm->GetScreen()->FindChild(cut.window, -1), nullptr);
        EXPECT_EQ(QVR::Core::DraggableEntity::GetDragged(), nullptr) << "the drag is over";
        EXPECT_EQ(customer->GetPosition(), taken) << "back where she was taken from";
        EXPECT_EQ(customer->GetSprite()->params.alpha, 1.0f) << "drawn whole";
        EXPECT_EQ(customer->GetStationKind(), station) << "seated nowhere";

        // The button comes up over the window; the window goes; the pointer
        // moves on over the floor.
        Pointer(kEventLeftUp, to);
        Frame();
        cut.close();
        for (int i = 0; i < 10; ++i) Frame();
        ASSERT_EQ(wm->GetScreen()->FindChild(cut.window, -1), nullptr);
        Pointer(kEventMouseMove, TPoint{to.x - 100, to.y + 40});
        Frame();
        EXPECT_EQ(QVR::Core::DraggableEntity::GetDragged(), nullptr);
        EXPECT_EQ(customer->GetPosition(), taken) << "nothing follows the pointer";
        EXPECT_EQ(customer->GetSprite()->params.alpha, 1.0f);
        EXPECT_EQ(customer->GetStationKind(), station);
    }
}

// A window over the floor takes the click that lands on it: a double click
// on a notice's button, whose first click closes the notice, does not press
// the station beneath with its second, nor end anything with its release;
// a click on a hint or the tutorial's pop-up passes nothing on (a reminder
// goes at it, a lesson stays to be read). Once a double click is over, a
// click at the same place reaches the floor again.
TEST_F(FloorMouseTest, AClickOnAWindowOverTheFloorReachesNothingBeneath) {
    const auto closingTime = [this](BaseLevel& level) {
        level.SetDurationSeconds(0);
        for (int i = 0; i < 120 && !OnTop("WndSpaTimeUp"); ++i) Frame();
        return OnTop("WndSpaTimeUp");
    };
    const auto hint = [this](const char* script, const char* name) {
        wm->RunScriptFile(wm->GetTopModal(), script);
        TWindow* window = OnTop(name);
        if (window) window->SetPosition(300, 420);
        return window;
    };
    const struct {
        const char* what;
        std::function<TWindow*(BaseLevel&)> open;
        const char* target;  // the button clicked, or null for the window itself
        bool twice;
        bool stays;
    } cases[] = {
        {"the closing notice's OK", closingTime, "btnOk", true, false},
        {"the closed tag", closingTime, "closeTagWindow", true, false},
        {"the pause's Resume",
         [this](BaseLevel&) {
             PressKey(kKeyEscape);
             for (int i = 0; i < 10 && !OnTop("pausemenu"); ++i) Frame();
             return OnTop("pausemenu");
         },
         "btnResume", true, false},
        {"a reminder",
         [&](BaseLevel& level) {
             level.GetReminders()->ShowHint("#A reminder");
             TWindow* window = OnTop(QVR::Tovereld2::ReminderManager::kWindowName);
             if (window) window->SetPosition(300, 420);
             // On screen past its first moments, which take no click.
             for (int i = 0; i < 20; ++i) Frame();
             return window;
         },
         nullptr, false, false},
        {"a lesson",
         [&](BaseLevel&) {
             return hint(QVR::Tovereld2::FirstTimeHints::kWindowScript, QVR::Tovereld2::FirstTimeHints::kWindowName);
         },
         nullptr, false, true},
        {"the tutorial's pop-up",
         [&](BaseLevel&) {
             return hint(QVR::Tovereld2::TutorialManager::kPopupScript, QVR::Tovereld2::TutorialManager::kPopupName);
         },
         nullptr, false, true},
    };
    for (const auto& cut : cases) {
        SCOPED_TRACE(cut.what);
        ScriptedPlayer player(*this, ScriptedPlayer::Style::kSlow);
        BaseLevel* level = StartPlay(player);
        ASSERT_NE(level, nullptr) << log.Text();
        // Somebody is inside when the doors close: the day goes on.
        ASSERT_TRUE(FramesUntil(player, [&] { return !level->GetRegistry().GetCustomers().empty(); }, 3000));
        FloorProbe* probe = AddProbe(*level);
        TWindow* window = cut.open(*level);
        ASSERT_NE(window, nullptr) << log.Text();
        const TString name = window->Name();
        TWindow* clicked = cut.target ? OnTop(cut.target) : window;
        ASSERT_NE(clicked, nullptr) << cut.target;
        const TPoint at = Centre(clicked->GetScreenRect());
        Station* station = StationUnder(*level, at);
        ASSERT_NE(station, nullptr) << "a station that takes a call lies under the click";
        ASSERT_FALSE(AnyStationCalled(*level));
        const int tasks = HeroineTasks(*level);

        if (cut.twice)
            HandDoubleClick(at);
        else
            HandClick(at);
        Frame();
        EXPECT_FALSE(AnyStationCalled(*level)) << "the click reached the station beneath";
        EXPECT_EQ(HeroineTasks(*level), tasks) << "the heroine was sent";
        EXPECT_EQ(probe->presses, 0);
        EXPECT_EQ(probe->releases, 0);
        TWindow* left = wm->GetScreen()->FindChild(name, -1);
        EXPECT_EQ(left != nullptr, cut.stays);
        QVR::Core::DestroyWindowLater(left);

        AfterADoubleClick();
        HandClick(at);
        EXPECT_TRUE(station->IsPressed()) << "a click of its own reaches the floor";
        EXPECT_EQ(probe->presses, 1);
        EXPECT_EQ(probe->releases, 1);
    }
}

// The heroine already stands at the station when a customer is dragged
// onto it: the customer's panel opens at once. The player's usual click on
// the station to call the heroine, a moment after the drop, lands on the
// customer lying there, whose figure counts as the panel: that click is the
// floor's, pressed and released, and no round ends unseen. A click of the
// player's own once the panel is in sight answers it.
TEST_F(FloorMouseTest, AClickJustAfterADropOpensAPanelDoesNotAnswerIt) {
    for (int kind : {Station::kStoneMassage, Station::kMassageTable}) {
        SCOPED_TRACE(kind);
        ScriptedPlayer player(*this, ScriptedPlayer::Style::kSlow);
        BaseLevel* level = StartPlay(player);
        ASSERT_NE(level, nullptr) << log.Text();
        Station* station = level->GetRegistry().FindStation(kind);
        ASSERT_NE(station, nullptr);
        const TPoint onStation = Centre(FloorPlayer::StationBounds(*station));
        HandClick(onStation);
        ASSERT_TRUE(FramesUntil(player, [&] { return station->GetWorker() && station->IsWorkerReady(); }, 3000))
            << "the heroine never stood at the station";
        Customer* customer =
            WaitingCustomer(player, level, [](Customer* c) { return c->IsDraggable() && !c->IsActingMole(); });
        ASSERT_NE(customer, nullptr);
        customer->SetWishedKind(kind);
        FloorProbe* probe = AddProbe(*level);

        // The drag, and frames until about 100 ms after the drop.
        const TPoint from = Centre(FloorPlayer::FigureBounds(*customer));
        Hand(kEventMouseMove, from);
        Hand(kEventLeftDown, from);
        Hand(kEventMouseMove, onStation);
        Frame();
        Hand(kEventLeftUp, onStation);
        ASSERT_EQ(customer->GetStation(), station) << "the drop was taken";
        for (unsigned ms = 0; ms < 100; ms += kFrameMs) Frame();
        auto* panel = dynamic_cast<QVR::Tovereld2::StationMinigameActivity*>(level->GetStationMinigame());
        ASSERT_NE(panel, nullptr) << "the panel opened on the drop";
        ASSERT_NE(panel->GetWindow(), nullptr);
        ASSERT_NE(customer->HitTest(onStation, customer->GetParentWorldTransform(), -1), nullptr)
            << "the click lands on the customer";
        const int presses = probe->presses, releases = probe->releases;
        const auto* massage = dynamic_cast<QVR::Tovereld2::MassageTableMinigame*>(panel);
        const int rounds = massage ? massage->GetRoundsLeft() : 0;

        HandClick(onStation);
        Frame();
        ASSERT_EQ(level->GetStationMinigame(), panel) << "the round ended unseen";
        EXPECT_NE(panel->GetWindow(), nullptr);
        if (massage) {
            EXPECT_EQ(massage->GetRoundsLeft(), rounds);
        }
        EXPECT_EQ(probe->presses, presses + 1) << "the floor has the press";
        EXPECT_EQ(probe->releases, releases + 1) << "and its release";

        AfterADoubleClick();
        const TRect area = panel->GetBackground()->GetBounds(panel->GetBackground()->GetParentWorldTransform());
        HandClick(Centre(area));
        Frame();
        if (massage) {
            EXPECT_EQ(massage->GetRoundsLeft(), rounds - 1) << "the click answers the round";
        } else {
            EXPECT_EQ(level->GetStationMinigame(), nullptr) << "the click answers the panel";
        }
        EXPECT_EQ(probe->presses, presses + 1);
    }
}

// A mole before the register takes every press on her, on her body as on
// her head or her bubble: the clicks stop her and count her caught, and the
// register behind her is never called.
TEST_F(FloorMouseTest, AMoleAtTheRegisterTakesThePressesOnHerBody) {
    const auto part = [](Customer& c, const char* which) -> TRect {
        const std::string name = which;
        if (name == "bubble") return c.GetIdeaBubble()->GetSprite()->GetBounds(c.GetIdeaBubble()->GetParentWorldTransform(), 0);
        const TDrawParams figure = TDrawParams::Concatenate(c.GetFigureSprite()->params, c.GetWorldTransform());
        return (name == "head" ? c.GetHeadSprite() : c.GetBody())->GetBounds(figure, 0);
    };
    for (const char* which : {"body", "head", "bubble"}) {
        SCOPED_TRACE(which);
        ScriptedPlayer player(*this, ScriptedPlayer::Style::kSlow);
        BaseLevel* level = StartPlay(player);
        ASSERT_NE(level, nullptr) << log.Text();
        Station* reg = level->GetRegistry().GetCashRegister();
        ASSERT_NE(reg, nullptr);
        Customer* mole = WaitingCustomer(player, level, [](Customer* c) { return c->IsDraggable(); });
        ASSERT_NE(mole, nullptr);
        // She steals at once on her arrival, the pointer being far away, and
        // takes her time about it.
        level->SetMoleWaitTime(0);
        mole->MarkAsMole();
        mole->SetMoleWaitTime(1000000);
        mole->SetWishedKind(Station::kCashRegister);
        mole->WalkTo(reg);
        // Long frames, as a busy machine gives them: the walk ends in a few
        // long steps.
        for (int i = 0; i < 200 && !mole->IsActingMole(); ++i) {
            QVR::Core::MousePosition::Instance().Set(5000, 5000);
            Frame(250);
        }
        ASSERT_TRUE(mole->GetStateMachine().IsInState(*QVR::Tovereld2::StateCustomerStealingMoney::Instance()))
            << "the mole never set to work at the register";
        const int caught = level->GetMolesCaught();
        EXPECT_GT(FloorIndex(*level, mole), FloorIndex(*level, reg)) << "she stands before the register, drawn over it";

        // A point of the part that the register's own press test takes too,
        // where there is one (her body stands before it).
        const TRect r = part(*mole, which);
        TPoint at = Centre(r);
        bool overRegister = false;
        for (int y = r.top; y < r.bottom && !overRegister; y += 2)
            for (int x = r.left; x < r.right && !overRegister; x += 2) {
                const TPoint p{x, y};
                if (reg->IsPressHit(p) && mole->HitTest(p, mole->GetParentWorldTransform(), 0)) {
                    at = p;
                    overRegister = true;
                }
            }
        if (std::string(which) == "body") {
            ASSERT_TRUE(overRegister) << "her body stands before the register";
        }
        ASSERT_NE(mole->HitTest(at, mole->GetParentWorldTransform(), 0), nullptr);

        for (int i = 0; i < level->GetMoleRequiredClicks(); ++i) {
            HandClick(at);
            Frame();
        }
        EXPECT_TRUE(mole->IsMoleStopped());
        EXPECT_EQ(level->GetMolesCaught(), caught + 1);
        EXPECT_FALSE(reg->IsPressed()) << "the register behind her was called";
        EXPECT_EQ(HeroineTasks(*level), 0);
    }
}

}  // namespace
