// Escape as the platform delivers it (the key, then the character it types,
// through the game's event loop into the window manager, which hands it to
// the game window and so to the running activity): on the demo spa's floor
// and in a minigame round it opens the pause window, which stays while the
// day stands still; a second Escape closes it and the day goes on.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/TClock.h"
#include "base/TEvent.h"
#include "game/core/activities/BaseMiniGame.h"
#include "game/core/widgets/QvrButton.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationTreatmentTable.h"
#include "gui/TWidgetRoles.h"
#include "support/HeadlessGame.h"
#include "support/ScriptedPlayer.h"

using headless::ScriptedPlayer;
using QVR::Core::BaseActivity;
using QVR::Tovereld2::BaseLevel;
using QVR::Tovereld2::Station;

namespace {

class EscapeKeyTest : public headless::HeadlessGame {
protected:
    TWindow* PauseWindow() {
        TModalWindow* top = wm->GetTopModal();
        return top ? top->FindChild("pausemenu", -1) : nullptr;
    }
    // The closed level's news reaches the GUI script a frame later.
    void Escape() {
        PressKey(kKeyEscape);
        Frame();
        Frame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Click(TPoint p) {
        for (int type : {kEventMouseMove, kEventLeftDown, kEventLeftUp}) Deliver(MakeEvent(type, p.x, p.y));
    }

    // Escape pauses the activity (the pause window stays, the activity's
    // clock stands still) and a second Escape takes the player back to it.
    void ExpectEscapePausesAndResumes(BaseActivity& activity) {
        ASSERT_TRUE(GameOnTop()) << "top: " << wm->GetTopModal()->Name().CStr();
        Escape();
        ASSERT_NE(PauseWindow(), nullptr) << "Escape opens the pause window, and it stays open";
        const int at = activity.GetClock()->GetTime();
        Frames(30);
        EXPECT_EQ(activity.GetClock()->GetTime(), at) << "the day stands still under the pause window";
        ASSERT_NE(PauseWindow(), nullptr);

        Escape();
        EXPECT_EQ(PauseWindow(), nullptr) << "a second Escape closes the pause window";
        EXPECT_TRUE(GameOnTop());
        const int resumed = activity.GetClock()->GetTime();
        Frames(30);
        EXPECT_GT(activity.GetClock()->GetTime(), resumed) << "the day goes on";
    }
};

// At the start of play, after a click on the floor, after a station's panel
// came and went, and while the first day's tutorial runs.
TEST_F(EscapeKeyTest, EscapePausesARunningDayAndASecondEscapeResumesIt) {
    const struct {
        const char* what;
        int sublevel;
        std::function<void(BaseLevel&)> before;
    } cases[] = {
        {"at the start of play", 1, nullptr},
        {"after a click on the floor", 1, [this](BaseLevel&) { Click(TPoint{512, 500}); }},
        {"after a station's panel", 1,
         [this](BaseLevel& level) {
             Station* table = level.GetRegistry().FindStation(Station::kTreatmentTable);
             ASSERT_NE(table, nullptr);
             level.SetStationMinigame(QVR::Tovereld2::StationTreatmentTable::CreateMinigame(nullptr, table));
             const auto panel = [this] { return wm->GetScreen()->FindChild("WndStationMinigame", -1); };
             for (int i = 0; i < 60 && !panel(); ++i) Frame();
             ASSERT_NE(panel(), nullptr);
             // A right press on the floor closes the panel.
             Deliver(MakeEvent(kEventMouseButton, 512, 500, kRightDown));
             Frames(10);
             ASSERT_EQ(panel(), nullptr);
         }},
        {"during the tutorial", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(StartSublevel("demo_spa", c.sublevel)) << log.Text();
        ScriptedPlayer player(*this, ScriptedPlayer::Style::kSlow);
        const bool tutorial = c.sublevel == 0;
        ASSERT_TRUE(player.PlayUntil(
            [&] {
                return Level() && GameOnTop() && (tutorial ? Level()->IsTutorialRunning() : Level()->IsPlayStarted());
            },
            3000));
        Frames(10);
        if (c.before) c.before(*Level());
        ExpectEscapePausesAndResumes(*Level());
    }
}

TEST_F(EscapeKeyTest, EscapePausesAMinigameRoundAndASecondEscapeResumesIt) {
    ASSERT_TRUE(StartSublevel("Mixer", 1, false)) << log.Text();
    auto* round = dynamic_cast<QVR::Core::BaseMiniGame*>(game->GetCurrentActivity());
    ASSERT_NE(round, nullptr);
    // Stories read, the start message gone.
    for (int i = 0; i < 600 && !(round->IsPlayStarted() && GameOnTop()); ++i) {
        TModalWindow* top = wm->GetTopModal();
        TWindow* finish = top && !GameOnTop() ? top->FindChild("btnFinish", -1) : nullptr;
        if (TButtonRole* button = finish ? TButtonRole::Of(finish) : nullptr) button->Press();
        if (auto* qvr = QVR::Core::QvrButton::Cast(finish)) qvr->RunAction(QVR::Core::QvrButton::kRelease);
        Frame();
    }
    ASSERT_TRUE(round->IsPlayStarted());
    ExpectEscapePausesAndResumes(*round);
    EXPECT_GT(round->GetSecondsLeft(), 0);
}

}  // namespace
