// Quitting the real program after a long road through the game: a close
// request during the first fade, asked once the selector is up; the last
// days of the first level, the second level's introduction with its truck
// round, the second level left through its pause, the dress-up screen, the
// main menu and "Yes, quit". The program must end soon after the answer. On
// the way a customer is dragged out of the window and let go there. Input
// goes through SDL's event queue as in the demo road (RoadTest.cpp).

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "RoadDriver.h"
#include "base/TPlatform.h"
#include "game/core/entities/DraggableEntity.h"
#include "game/core/widgets/QvrButton.h"
#include "game/minigames/customization/CustomizeVezaGame.h"
#include "game/spa/customers/Customer.h"
#include "game/spa/customers/CustomerStates.h"
#include "game/spa/level/BaseLevel.h"
#include "graphics/TSprite.h"
#include "support/FloorPlayer.h"
#include "support/VfsFixture.h"

namespace road {
namespace {

// What the road met after the answer and on the way.
struct QuitSeen {
    RoadSeen road;
    int answeredAtPass = -1;  // the idle pass "Yes, quit" went in
    int passes = 0;           // idle passes of the main loop
    bool stuck = false;       // the loop outlived the answer
    bool selectorUnderQuestion = false;  // a close during the first fade was asked over the selector
    bool draggedOut = false;  // a customer was taken out of the window
    bool stillDragged = true;
    float alphaAfterDrop = 0.0f;
};
QuitSeen* gSeen = nullptr;

// Idle passes the loop may take after the answer: the quit message goes out
// at the next pass, so this is a wide margin, not a speed goal.
constexpr int kPassesToEnd = 600;

// Counts the loop's idle passes (the idle pass runs even with no screen to
// draw); once the answer is in and the loop still runs after the margin,
// the run is marked and ended the platform's own way.
class QuitWatch : public TTask {
public:
    bool IsReady(int phase) override { return phase == 0; }
    bool Run() override {
        ++gSeen->passes;
        if (gSeen->answeredAtPass < 0 || gSeen->stuck) return true;
        if (gSeen->passes - gSeen->answeredAtPass > kPassesToEnd) {
            gSeen->stuck = true;
            std::fprintf(stderr, "quit: the loop still runs %d passes after the answer\n", kPassesToEnd);
            TPlatform::PostQuit(0);
        }
        return true;
    }
};

using QVR::Tovereld2::Customer;

// A customer waiting for the player's hand, when one is.
Customer* WaitingCustomer() {
    QVR::Tovereld2::BaseLevel* level = Level();
    if (!level) return nullptr;
    for (Customer* c : level->GetRegistry().GetCustomers())
        if (c && c->IsDraggable() && !c->IsActingMole() &&
            c->GetStateMachine().IsInState(*QVR::Tovereld2::StateCustomerWaiting::Instance()))
            return c;
    return nullptr;
}

// The spa on top of the screen; its play may wait for its tutorial.
bool SpaOnTop(RoadDriver& d) {
    return Level() && Game()->GetCurrentActivity() == Level() && d.TopIs("wndgame.lua") && !Fading();
}

bool SpaInPlay(RoadDriver& d) { return SpaOnTop(d) && Level()->IsPlayStarted(); }

// The screens that come before a day's play: stories, the tutorial's
// start, the shop (left with Done).
void MoveOn(RoadDriver& d) {
    if (!AnswerInterposed(d) && d.Find("WndUpgradeActivity")) d.Press("btnFinish");
}

// The day's end with the testers' cheats: takings, green points, and the
// results at once.
void EndTheDay(RoadDriver& d) {
    for (int i = 0; i < 4; ++i) d.Input().Key(SDLK_p);
    for (int i = 0; i < 3; ++i) d.Input().Key(SDLK_r);
    d.Input().Key(SDLK_o);
}

std::vector<Stop> BuildQuitRoad(RoadDriver& d) {
    std::vector<Stop> road;
    road.push_back(NameEntry(d, "the player's name"));
    road.push_back({"main menu", [&] { return d.TopIs("wndmainmenu.lua") && d.FindOnTop("btnPlay"); },
                    // The window's close button as the menu starts to fade.
                    [&] { d.Input().Click(RoadDriver::Centre(d.FindOnTop("btnPlay")), true); }, 3000,
                    [&] {
                        if (d.TopIs("wndmainmenu.lua")) d.Press("btnPlay");
                    },
                    100});
    road.push_back({"the quit question once the fade is over",
                    [&] { return d.TopIs("wndquit.lua") && d.FindOnTop("btnNo") && !Fading(); },
                    [&] {
                        gSeen->selectorUnderQuestion = d.Find("WndLevelSelectorX") != nullptr;
                        d.Press("btnNo");
                    }});
    road.push_back({"the selector's welcome", [&] { return d.FindOnTop("WndLevelSelectorWelcome") != nullptr; },
                    [&] { d.Press("btnOK"); }});
    road.push_back({"the selector, the first level's last day opened with the cheat",
                    [&] { return SelectorUp(d) && d.FindOnTop("btn_0_0"); },
                    [&] {
                        d.Input().Key(SDLK_c, KMOD_LCTRL | KMOD_LSHIFT);
                        for (int i = 0; i < 4; ++i) d.Input().Key(SDLK_RIGHT, KMOD_LCTRL);
                        d.Input().Wait(5);
                        d.Input().Call([&] { d.Press("btn_0_4"); });
                    }});
    // The shop comes first on a later day; Done leaves it.
    road.push_back({"the first level's last day in play", [&] { return SpaInPlay(d); }, [&] { EndTheDay(d); }, 3000,
                    [&] { MoveOn(d); }, 20});
    road.push_back({"the last day's statistics", [&] { return d.FindOnTop("WndLevelStats") && d.FindOnTop("btnContinue"); },
                    [&] { d.Press("btnContinue"); }, 6000, [&] { TowardsTheStatistics(d); }, 3});
    // The second level opens with its introduction, then its truck round.
    road.push_back({"the selector with the second level's introduction due",
                    [&] {
                        auto* first = QVR::Core::QvrButton::Cast(d.FindOnTop("btn_1_0"));
                        return SelectorUp(d) && first && first->IsEnabled();
                    },
                    [&] { d.Press("btn_1_0"); }, 3000,
                    [&] { AnswerGarmentOffer(d); }, 20});
    // The truck round's tutorial is left with its finish button.
    road.push_back({"the truck round's statistics",
                    [&] {
                        TWindow* stats = d.FindOnTop("WndEndOfGameStats");
                        return stats && std::string(stats->GetClassName()) == "WndDeliveryTruckStats" &&
                               d.FindOnTop("btnStatsContinue");
                    },
                    [&] { d.Press("btnStatsContinue"); }, 6000,
                    [&] {
                        if (!AnswerInterposed(d) && !d.Press("btnTimeUpOk")) d.Press("btnFinishTutorial");
                    },
                    20});
    // The second level's first day follows the truck round at once.
    road.push_back({"a customer waiting on the second level's first day",
                    [&] { return SpaOnTop(d) && WaitingCustomer(); },
                    [&] {
                        // Out of the window with her, let go out there.
                        Customer* c = WaitingCustomer();
                        const TPoint from = headless::FloorPlayer::Centre(headless::FloorPlayer::FigureBounds(*c));
                        d.Input().Drag(from, TPoint(-60, from.y));
                        d.Input().Call([c] {
                            gSeen->draggedOut = true;
                            gSeen->stillDragged = QVR::Core::DraggableEntity::GetDragged() != nullptr;
                            const auto& here = Level()->GetRegistry().GetCustomers();
                            if (std::find(here.begin(), here.end(), c) != here.end() && c->GetSprite())
                                gSeen->alphaAfterDrop = c->GetSprite()->params.alpha;
                        });
                    },
                    3000, [&] { MoveOn(d); }, 20});
    road.push_back({"the second level left through its pause",
                    [&] { return SpaOnTop(d); }, [&] { d.Press("menu_open"); }});
    road.push_back({"the pause", [&] { return d.FindOnTop("pausemenu") && d.FindOnTop("btnLeave"); },
                    [&] { d.Press("btnLeave"); }});
    road.push_back({"the question before leaving", [&] { return d.TopIs("dialogs/question.lua"); },
                    [&] { d.Press("btnYes"); }});
    road.push_back({"the selector's dress-up button", [&] { return SelectorUp(d) && d.FindOnTop("CustomizeVezaGame"); },
                    [&] { d.Press("CustomizeVezaGame"); }, 3000,
                    [&] { AnswerGarmentOffer(d); }, 20});
    road.push_back({"the dress-up screen",
                    [&] {
                        return QVR::CustomizationMiniGame::CustomizeVezaGame::Current() &&
                               d.FindOnTop("txtBackCustomization") && !d.FindOnTop("WndStoryActivity");
                    },
                    [&] { d.Press("txtBackCustomization"); }, 3000, [&] { AnswerInterposed(d); }, 20});
    road.push_back({"the selector's way back to the menu", [&] { return SelectorUp(d) && d.FindOnTop("btnMainMenu"); },
                    [&] { d.Press("btnMainMenu"); }});
    // A closing notice lost on the way leaves the screen flow waiting for a
    // dialog long gone: the menu would never come back, only a black screen.
    road.push_back({"the main menu", [&] { return d.FindOnTop("mainmenu") && d.FindOnTop("btnQuit") && !Fading(); },
                    [&] { d.Press("btnQuit"); }});
    road.push_back({"the quit question", [&] { return d.TopIs("wndquit.lua") && d.FindOnTop("btnYes"); },
                    [&] {
                        // The margin counts from here, before the click goes in.
                        gSeen->answeredAtPass = gSeen->passes;
                        d.Press("btnYes");
                    }});
    return road;
}

}  // namespace
}  // namespace road

using namespace road;

TEST(Quit, TheProgramEndsAfterYesQuitAtTheEndOfALongRoad) {
    vfstest::TempFolder home;
    ASSERT_TRUE(KeepVideoLoaded());
    QuitSeen seen;
    gSeen = &seen;
    const int status = RunGame(
        home,
        [](TPlatform* p) -> TTask* {
            p->AddTask(new QuitWatch());
            return new RoadDriver(p, &BuildQuitRoad, &gSeen->road);
        },
        " options=cheats=1");
    EXPECT_EQ(status, 0);
    ASSERT_EQ(seen.road.failedWaitingFor, "") << "after " << seen.road.reached.size() << " screens";
    ASSERT_EQ(seen.road.reached.size(), seen.road.stops) << "the game ended before the road did";
    EXPECT_TRUE(seen.selectorUnderQuestion);
    EXPECT_TRUE(seen.draggedOut);
    EXPECT_FALSE(seen.stillDragged) << "a customer let go outside the window is dropped";
    EXPECT_EQ(seen.alphaAfterDrop, 1.0f);
    ASSERT_GE(seen.answeredAtPass, 0);
    EXPECT_FALSE(seen.stuck) << "the program outlived \"Yes, quit\"";
}
