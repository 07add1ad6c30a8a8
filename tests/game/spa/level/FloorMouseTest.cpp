// The demo spa's second sublevel under a hand as a real mouse gives it,
// through the window manager: a pointer that jumps and presses in the same
// frame, a drag that moves straight to its target. The closing-time notice
// answers a click on its OK, a customer seated in the changing room stays
// in sight for the drag that takes her on, and a window that opens over the
// floor during a drag ends it with the customer put back.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "game/core/object/CheatMode.h"
#include "game/spa/customers/Customer.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationTreatmentTable.h"
#include "graphics/TSprite.h"
#include "support/HeadlessGame.h"
#include "support/ScriptedPlayer.h"

using headless::FloorPlayer;
using headless::ScriptedPlayer;
using QVR::Tovereld2::BaseLevel;
using QVR::Tovereld2::Customer;
using QVR::Tovereld2::Station;

namespace {

class FloorMouseTest : public headless::HeadlessGame {
protected:
    ~FloorMouseTest() override {
        QVR::Core::CheatMode& cheats = QVR::Core::CheatMode::Instance();
        if (cheats.IsActive()) cheats.Toggle();
        cheats.SetAvailable(false);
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

}  // namespace
