// The tanning bed's game over the game window fixture: the level's buttons
// become the bar's options inside their level pictures, a press over a slot
// without a button is ignored, and the verdict is good or bad only.

#include <gtest/gtest.h>

#include <memory>

#include "StationMinigameTestSupport.h"
#include "game/core/widgets/WindowHelpers.h"
#include "game/spa/stations/StationTanningBed.h"
#include "game/spa/stations/TanningBedButton.h"
#include "game/spa/stations/TanningBedMinigame.h"
#include "graphics/TSprite.h"
#include "support/StationTestSupport.h"

using namespace QVR::Core;
using namespace QVR::Tovereld2;
using stationminigametest::FakeLevel;
using stationminigametest::StationMinigameTest;

namespace {

// A level with two of the three tanning levels.
class ButtonHost : public stationtest::FakeHost {
public:
    using FakeHost::FakeHost;
    // Filled by the buttons themselves as they are constructed: the fixture makes two and never
    // adds them by hand.
    std::vector<TanningBedButton*> buttons;
    void AddTanningBedButton(TanningBedButton* button) override { buttons.push_back(button); }
    std::vector<TanningBedButton*> GetTanningBedButtons() override { return buttons; }
    std::vector<Station*> GetStations() override { return stations; }
};

// Members are destroyed in reverse order, so the bed and the buttons go before the host that they
// were made with.
class TanningBedMinigameTest : public StationMinigameTest {
protected:
    TanningBedMinigameTest() : host(&trace) {
        Make<WndGame>("{ name = 'WndGameParent', w = 1024, h = 768 }");
        PutPng("common/stations/tanningbed/button1", 20, 20);
        PutPng("common/stations/tanningbed/button3", 20, 20);
        // There are pictures for the levels 0 and 2 alone. Level 1 is left without one, which is
        // why its option texture is expected to be null.
        PutPng("common/stations/minigames/tanningbed/low", 40, 20);
        PutPng("common/stations/minigames/tanningbed/high", 40, 20);
        // Three slots for two buttons leave exactly one slot empty, the one the test presses over
        // first.
        PutFile("level/stationminigames/tanningbed/tanningbed_0.lua",
                "CreateBackground{ texture = 'pic/background', px = 500, py = 300 }\n"
                "CreateStationMinigameBar{ background = 'pic/hbar', gauge = 'pic/gauge', optionCount = 3 }\n");
        buttons[0] = std::make_unique<TanningBedButton>(&host, 0);
        buttons[1] = std::make_unique<TanningBedButton>(&host, 2);
        bed = std::make_unique<StationTanningBed>(&host);
        host.stations.push_back(bed.get());
        // An activity has to be running before the fake level is made, since the level is handed
        // the current activity.
        game->GetActivityManager().StartActivity("l0", 0, nullptr);
        level = std::make_unique<FakeLevel>(game->GetActivityManager(), game->GetActivityManager().GetCurrentActivity(),
                                            &events);
    }
    // The level goes first, while the activity manager it was given is still whole; then a game
    // left open as overlay is ended, so it does not outlast the bed it was made for.
    ~TanningBedMinigameTest() override {
        level.reset();
        game->GetActivityManager().EndOverlayActivity();
    }

    stationtest::Trace trace;
    ButtonHost host;
    std::unique_ptr<TanningBedButton> buttons[2];
    std::unique_ptr<StationTanningBed> bed;
    std::unique_ptr<FakeLevel> level;
};

TEST_F(TanningBedMinigameTest, ButtonsFillTheBarAndAPressOverAnEmptySlotIsIgnored) {
    auto* minigame = static_cast<TanningBedMinigame*>(StationTanningBed::CreateMinigame(nullptr, bed.get()));
    level->SetStationMinigame(minigame);
    // Setting the minigame does not open it; after this update it is the overlay activity.
    level->Update();
    ASSERT_EQ(game->GetActivityManager().GetOverlayActivity(), minigame);
    StationMinigameBar* bar = minigame->GetBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(minigame->GetOptions().size(), 2u);
    int empty = -1;
    // The test does not assume which slot stays empty. It looks for it, and checks the picture and
    // its one child in the other two slots on the way.
    for (int slot : {0, 1, 2}) {
        if (!minigame->GetOptions().count(slot)) {
            empty = slot;
            continue;
        }
        // The button's picture inside its level's picture.
        Entity* outer = bar->GetOption(slot);
        ASSERT_NE(outer, nullptr);
        const int level = minigame->GetOptions().at(slot)->GetLevel();
        EXPECT_EQ(outer->GetSprite()->GetTexture(), minigame->GetOptionTexture(level));
        ASSERT_EQ(outer->GetChildCount(), 1u);
        EXPECT_EQ(outer->GetChild(0)->GetSprite()->GetTexture(), TTexture::Get(TanningBedButton::TextureName(level)));
    }
    ASSERT_NE(empty, -1);
    EXPECT_EQ(minigame->GetOptionTexture(1), nullptr) << "medium's picture is not among the test's";
    EXPECT_EQ(minigame->GetOptionTexture(5), nullptr);
    EXPECT_EQ(TanningBedMinigame::OptionTextureName(2), TString("common/stations/minigames/tanningbed/high"));

    PassPressGuard();
    // Puts the gauge exactly on the empty slot instead of waiting for it to travel there, so the
    // press has a known result.
    bar->GetGauge()->SetPosition(bar->GetSlotPosition(empty));
    // The press is taken, yet the game stays open with its window and no verdict is given. The
    // later press over a button ends it.
    EXPECT_TRUE(level->Press(500, 300));
    EXPECT_NE(minigame->GetWindow(), nullptr);
    EXPECT_EQ(level->game, minigame);

    // Over a button: no customer wishes for it, so the verdict is bad.
    const int slot = minigame->GetOptions().begin()->first;
    // Same press point as before; only the gauge's place differs, so that alone decides between
    // being ignored and getting a verdict.
    bar->GetGauge()->SetPosition(bar->GetSlotPosition(slot));
    EXPECT_TRUE(level->Press(500, 300));
    EXPECT_EQ(events.back(), "result stationminigame_result_bad");
    EXPECT_EQ(level->game, nullptr);
    // The bed had no worker: it kept no button.
    EXPECT_EQ(bed->GetButtonItem(), nullptr);
}

}  // namespace
