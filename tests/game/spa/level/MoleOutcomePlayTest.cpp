// A robe-throwing mole on the first level's fifth day (three clicks stop
// her), played headless with the shipped windows: stopped by the player's
// presses before she throws, she counts as caught in the day's results and
// "Caught!" shows over her head; left alone, she throws the robes, the room
// is empty, the results count her as not caught and "Robes thrown!" shows
// over her head, so that a player who clicked too late sees why.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/core/drawing/TextSprite.h"
#include "game/core/entities/Entity.h"
#include "game/core/object/MousePosition.h"
#include "game/core/widgets/QvrText.h"
#include "game/spa/customers/Customer.h"
#include "game/spa/customers/CustomerStates.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/stations/Station.h"
#include "graphics/TAnimatedSprite.h"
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

}  // namespace
