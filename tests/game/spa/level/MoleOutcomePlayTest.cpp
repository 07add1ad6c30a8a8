// A robe-throwing mole on the first level's fifth day (three clicks stop
// her), played headless with the shipped windows: stopped by the player's
// presses before she throws, she counts as caught in the day's results and
// "Caught!" shows over her head; left alone, she throws the robes, the room
// is empty, the results count her as not caught and "Robes thrown!" shows
// over her head, so that a player who clicked too late sees why. A mole at
// work at any place where moles act takes the quick presses on her drawn
// head or body, one more than her stop needs among them: she is caught and
// counted, takes nothing, and the station behind her calls nobody.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "game/core/drawing/TextSprite.h"
#include "game/core/entities/Entity.h"
#include "game/core/object/MousePosition.h"
#include "game/core/widgets/QvrText.h"
#include "game/spa/customers/Customer.h"
#include "game/spa/customers/CustomerStates.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/props/Treatment.h"
#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationCashRegister.h"
#include "game/spa/workers/Veza.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TSprite.h"
#include "support/FloorPlayer.h"
#include "support/GameHand.h"
#include "support/HeadlessGame.h"
#include "support/ScriptedPlayer.h"

using headless::FloorPlayer;
using QVR::Tovereld2::Customer;
using QVR::Tovereld2::Station;

namespace {

class MoleOutcomePlayTest : public headless::HeadlessGame {
protected:
    ~MoleOutcomePlayTest() override { QVR::Core::MousePosition::Instance().Set(savedX, savedY); }

    bool FramesUntil(const std::function<bool()>& done, int n) {
        for (int i = 0; i < n && !done(); ++i) Frame();
        return done();
    }
    // The player's press and release at a point of the game, as the
    // platform hands them to the window manager.
    void Press(TPoint at) {
        for (int type : {kEventMouseMove, kEventLeftDown, kEventLeftUp}) wm->HandleEvent(MakeEvent(type, at.x, at.y));
    }
    // The same through the game's event loop, as the platform hands a quick
    // hand's click on: the pointer jumps there and presses at once.
    void Click(TPoint at) {
        for (int type : {kEventMouseMove, kEventLeftDown, kEventLeftUp}) Deliver(MakeEvent(type, at.x, at.y));
    }
    // The words over the floor, while they show.
    std::string Popup() {
        const QVR::Core::Entity* popup = Level()->GetResultPopupEntity();
        if (!popup || !Level()->GetResultPopup().IsVisible()) return "";
        return static_cast<QVR::Core::TextSprite*>(popup->GetSprite().get())->GetText().CStr();
    }
    // The results row of the day's moles.
    std::string MolesRow() {
        TWindow* stats = wm->GetTopModal() ? wm->GetTopModal()->FindChild("WndLevelStats", -1) : nullptr;
        auto* row = QVR::Core::QvrText::Cast(stats ? stats->FindChild("txtMolesCaptured", -1) : nullptr);
        return row ? row->GetFullText().CStr() : "";
    }

    int savedX = QVR::Core::MousePosition::Instance().GetX();
    int savedY = QVR::Core::MousePosition::Instance().GetY();
};

TEST_F(MoleOutcomePlayTest, ARobeThrowerStoppedBeforeSheThrowsIsCaughtAndOneWhoThrowsIsNot) {
    const struct {
        const char* what;
        bool stopped;
        const char* told;
        const char* row;
    } cases[] = {
        {"stopped by three presses during her warning", true, "mole_caught", "1 / 1"},
        {"left to throw", false, "mole_robes_thrown", "0 / 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(StartSublevel("demo_spa", 4)) << log.Text();
        headless::ScriptedPlayer player(*this, headless::ScriptedPlayer::Style::kPrompt);
        ASSERT_TRUE(player.PlayUntil([&] { return Level() && Level()->IsPlayStarted() && GameOnTop(); }, 1200));
        ASSERT_EQ(Level()->GetMoleRequiredClicks(), 3);
        // The day's own moles stay out of it.
        Level()->SetMoleWaitTime(1000.0f);

        // A guest on a chair is a mole with the day's warning of 4 s, and
        // goes to the blue room; the pointer then rests far from her.
        ASSERT_TRUE(FramesUntil([&] { return Seated() != nullptr; }, 3000)) << "nobody came in";
        Customer* mole = Seated();
        mole->MarkAsMole();
        mole->SetMoleWaitTime(4000);
        mole->SetWishedKind(Station::kChangingRoomIn);
        Station* room = Level()->GetRegistry().FindStation(Station::kChangingRoomIn);
        ASSERT_NE(room, nullptr);
        const int robes = room->GetSupply();
        ASSERT_GT(robes, 0);
        headless::GameHand hand([this] { return game; });
        hand.Drag(FloorPlayer::Centre(FloorPlayer::FigureBounds(*mole)),
                  FloorPlayer::Centre(FloorPlayer::StationBounds(*room)), nullptr);
        do Frame();
        while (hand.Continue());
        ASSERT_EQ(mole->GetStation(), room) << "she is in";
        Level()->SetMoleWaitTime(3.0f);
        QVR::Core::MousePosition::Instance().Set(5000, 5000);
        ASSERT_TRUE(FramesUntil([&] { return mole->IsActingMole(); }, 1000)) << "she never set to work";
        ASSERT_TRUE(mole->GetStateMachine().IsInState(*QVR::Tovereld2::StateCustomerThrowingRobes::Instance()));

        if (c.stopped) {
            // Three presses on her, a third of a second apart, well inside
            // her warning.
            for (int press = 0; press < 3; ++press) {
                Press(FloorPlayer::Centre(FloorPlayer::FigureBounds(*mole)));
                for (int i = 0; i < 20; ++i) Frame();
            }
            ASSERT_FALSE(mole->IsActingMole()) << "not stopped";
        } else {
            // Her warning over, the throw plays; the harness plays no body
            // animation, so it ends by hand.
            ASSERT_TRUE(FramesUntil([&] { return mole->GetBodyAnimation() != "Robed_Static"; }, 400));
            for (int i = 0; i < 3; ++i) Frame();
            mole->GetBody()->Die();
            ASSERT_TRUE(FramesUntil([&] { return !mole->IsActingMole(); }, 3)) << "she never threw";
            EXPECT_EQ(room->GetSupply(), 0) << "the robes are gone";
        }
        EXPECT_NE(Popup().find(strings.GetString(c.told).CStr()), std::string::npos) << "over her head: " << Popup();

        Level()->GetFlow().ShowResultsNow();
        EXPECT_EQ(MolesRow(), c.row);
    }
}

// Where a mole acts, and what she does there.
enum class MolePlace { kRegister, kQueuePlace, kChangingRoom, kTreatmentTable };

TEST_F(MoleOutcomePlayTest, AMoleAtWorkTakesTheQuickPressesOnHerWhereverSheActs) {
    using QVR::Tovereld2::StateCustomerStealingMoney;
    using QVR::Tovereld2::StateCustomerStealingMoneyFromQueue;
    using QVR::Tovereld2::StateCustomerStealingTreatments;
    using QVR::Tovereld2::StateCustomerThrowingRobes;
    const struct {
        const char* what;
        MolePlace place;
        bool onHead;
    } cases[] = {
        {"register, head", MolePlace::kRegister, true},
        {"register, body", MolePlace::kRegister, false},
        {"queue place, head", MolePlace::kQueuePlace, true},
        {"queue place, body", MolePlace::kQueuePlace, false},
        {"changing room, head", MolePlace::kChangingRoom, true},
        {"changing room, body", MolePlace::kChangingRoom, false},
        {"treatment table, head", MolePlace::kTreatmentTable, true},
        {"treatment table, body", MolePlace::kTreatmentTable, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The factory's jars stand on the shelf: a thief at the table finds
        // something to take.
        for (uint32_t& stock : game->GetUserData().treatmentStock) stock = 3;
        ASSERT_TRUE(StartSublevel("demo_spa", 4)) << log.Text();
        headless::ScriptedPlayer player(*this, headless::ScriptedPlayer::Style::kPrompt);
        ASSERT_TRUE(player.PlayUntil([&] { return Level() && Level()->IsPlayStarted() && GameOnTop(); }, 1200));
        BaseLevel* level = Level();
        const int required = level->GetMoleRequiredClicks();
        ASSERT_EQ(required, 3);
        // The day's own moles stay out of it.
        level->SetMoleWaitTime(1000.0f);
        level->AddMoney(200.0f, 0.0f);
        const float money = level->GetMoney();
        ASSERT_GT(money, 0.0f);

        const BaseLevel::Registry& floor = level->GetRegistry();
        auto* reg = dynamic_cast<QVR::Tovereld2::StationCashRegister*>(floor.GetCashRegister());
        ASSERT_NE(reg, nullptr);
        ASSERT_TRUE(FramesUntil([&] { return Seated() != nullptr; }, 3000)) << "nobody came in";
        if (c.place == MolePlace::kQueuePlace) {
            // Somebody pays first: the next one waits in the queue.
            Customer* paying = Seated();
            paying->SetMoleStopped();
            paying->SetWishedKind(Station::kCashRegister);
            paying->WalkTo(reg);
            ASSERT_TRUE(FramesUntil([&] { return paying->GetStation() == reg; }, 2000));
            ASSERT_TRUE(FramesUntil([&] { return Seated() != nullptr; }, 3000)) << "nobody else came in";
        }
        Customer* mole = Seated();
        mole->MarkAsMole();
        // The day's warning: stopped within it, she takes nothing.
        mole->SetMoleWaitTime(4000);
        mole->SetMoneyToSteal(10.0f);
        Station* station = nullptr;
        const QVR::Core::State<Customer>* working = nullptr;
        headless::GameHand hand([this] { return game; });
        switch (c.place) {
            case MolePlace::kRegister:
            case MolePlace::kQueuePlace:
                station = c.place == MolePlace::kRegister ? static_cast<Station*>(reg) : reg->GetSlot(0);
                working = c.place == MolePlace::kRegister
                              ? static_cast<const QVR::Core::State<Customer>*>(StateCustomerStealingMoney::Instance())
                              : StateCustomerStealingMoneyFromQueue::Instance();
                mole->SetWishedKind(Station::kCashRegister);
                mole->WalkTo(station);
                break;
            case MolePlace::kChangingRoom:
            case MolePlace::kTreatmentTable:
                station = floor.FindStation(c.place == MolePlace::kChangingRoom ? Station::kChangingRoomIn
                                                                                : Station::kTreatmentTable);
                working = c.place == MolePlace::kChangingRoom
                              ? static_cast<const QVR::Core::State<Customer>*>(StateCustomerThrowingRobes::Instance())
                              : StateCustomerStealingTreatments::Instance();
                ASSERT_NE(station, nullptr);
                mole->SetWishedKind(station->GetKind());
                hand.Drag(FloorPlayer::Centre(FloorPlayer::FigureBounds(*mole)),
                          FloorPlayer::Centre(FloorPlayer::StationBounds(*station)), nullptr);
                do Frame();
                while (hand.Continue());
                break;
        }
        ASSERT_NE(station, nullptr);
        // Once she stands there, she sets to work with the pointer far off.
        ASSERT_TRUE(FramesUntil([&] { return mole->GetStation() == station; }, 2000)) << "she never got there";
        level->SetMoleWaitTime(0.0f);
        QVR::Core::MousePosition::Instance().Set(5000, 5000);
        ASSERT_TRUE(FramesUntil([&] { return mole->IsActingMole(); }, 1000)) << "she never set to work";
        ASSERT_TRUE(mole->GetStateMachine().IsInState(*working));

        // Where she is drawn: her head, or her body below it.
        const TDrawParams figure = TDrawParams::Concatenate(mole->GetFigureSprite()->params, mole->GetWorldTransform());
        const TRect head = mole->GetHeadSprite()->GetBounds(figure, 0);
        const TRect body = mole->GetBody()->GetBounds(figure, 0);
        const int belowHead = std::max(head.bottom, body.top);
        const TPoint at = c.onHead ? FloorPlayer::Centre(head)
                                   : TPoint{(body.left + body.right) / 2, (belowHead + body.bottom) / 2};
        const QVR::Tovereld2::StationWorker* stationWorker = station->GetWorker();
        const auto stock = [&] {
            int uses = station->GetSupply();
            for (QVR::Tovereld2::Treatment* jar : floor.GetTreatments()) uses += jar->GetQuantity();
            return uses;
        };
        const int supplies = stock();
        const int caught = level->GetMolesCaught();
        // A quick hand: a click every fifth of a second, one more than needed.
        for (int click = 0; click <= required; ++click) {
            Click(at);
            for (int i = 0; i < 12; ++i) Frame();
            if (click == 0) {
                EXPECT_EQ(mole->GetClicksLeft(), required - 1) << "the first press missed her";
            }
        }
        EXPECT_TRUE(mole->IsMoleStopped());
        EXPECT_FALSE(mole->IsActingMole());
        EXPECT_EQ(level->GetMolesCaught(), caught + 1);
        for (Station* s : floor.GetStations()) EXPECT_FALSE(s->IsPressed()) << s->GetName().CStr() << " was called";
        EXPECT_EQ(station->GetWorker(), stationWorker) << "a worker was sent to " << station->GetName().CStr();
        EXPECT_EQ(floor.GetVeza()->GetQueuedCount(), 0);
        // Her warning long over, nothing was taken.
        for (int i = 0; i < 400; ++i) Frame();
        EXPECT_FLOAT_EQ(level->GetMoney(), money);
        EXPECT_EQ(stock(), supplies) << "robes or jars were taken";

        level->GetFlow().ShowResultsNow();
        EXPECT_EQ(MolesRow(), "1 / 1");
    }
}

}  // namespace
