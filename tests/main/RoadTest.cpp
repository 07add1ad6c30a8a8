// The demo road on the real program: start-up on assets/, the player's name,
// options with a volume change, the level selector's welcome, the first
// sublevel's story and play to its outcome, its statistics, the dress-up
// screen with Save, the minigames, the shop at the next sublevel's start
// with a purchase, and the window closed in play; then a second start reads
// the player's progress back through the profile store. Every input goes
// through SDL's event queue (pointer moves are real pointer warps), as a
// player's would. Needs an X display (Xvfb will do).

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "RoadDriver.h"
#include "app/PlatformMain.h"
#include "app/TPlatformData.h"
#include "base/DebugLog.h"
#include "base/TPlatform.h"
#include "game/core/object/BaseGame.h"
#include "game/core/object/ScreenTransitions.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/main/GameMain.h"
#include "game/minigames/customization/CustomizeVezaGame.h"
#include "game/minigames/customization/Garment.h"
#include "game/spa/customers/Customer.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationShiatsuMat.h"
#include "game/spa/upgrades/UpgradeActivity.h"
#include "game/spa/upgrades/UpgradeRegistry.h"
#include "graphics/TDrawParams.h"
#include "gui/TModalWindow.h"
#include "gui/TSlider.h"
#include "gui/TWindowManager.h"
#include "support/AssetOverlay.h"
#include "support/FloorPlayer.h"
#include "support/FreshStart.h"
#include "support/VfsFixture.h"

namespace road {

using QVR::Tovereld2::GameUserData;

// The slippers: unlocked by the first sublevel, not worn by default.
constexpr int kGarmentToWear = 9;

// The platform's clock, stepped by hand: every idle pass of the main loop is
// one frame of 16 ms, and a sleep only moves the clock on, so play runs as
// fast as the frames are drawn and never waits for real time.
constexpr unsigned kFrameMs = 16;
std::atomic<uint32_t> gSteppedNow{1000};
uint32_t SteppedTicks() { return gSteppedNow.load(); }
void SteppedSleep(unsigned ms) { gSteppedNow += ms; }

class ClockStepper : public TTask {
public:
    bool IsReady(int phase) override { return phase == 0; }
    bool Run() override {
        gSteppedNow += kFrameMs;
        // A frame on every pass: with the clock stepped, nothing that would
        // ask for one on real time (the loading screen's wait) does.
        if (TPlatform* platform = TPlatform::GetInstance())
            if (TWindowManager* wm = platform->GetWindowManager()) wm->Invalidate();
        return true;
    }
};

// What the second start read through the profile store.
struct ProfileSeen {
    bool read = false;
    std::string player;
    bool firstTime = true;
    float soundVolume = -1, musicVolume = -1;
    GameUserData record{};   // read from the store
    GameUserData atStart{};  // the game's own at the main menu
    std::vector<float> minigameBest;  // by minigame index
};


// The screens that may come between two stops, each with the button that
// moves on; true when one was answered.
bool AnswerInterposed(RoadDriver& d) {
    static const struct {
        const char* window;
        const char* button;
    } kAnswers[] = {
        {"WndStoryActivity", "btnFinish"},       {"TutorialWindow", "btnStartTutorial"},
        {"TutorialWindowComplete", "btnTutorialDone"},
        {"ReplayLevel", "btnYes"},
    };
    for (const auto& a : kAnswers)
        if (d.FindOnTop(a.window) && d.Press(a.button)) return true;
    return false;
}

// The floor player's moves as the road's pointer input.
class RoadHand : public headless::FloorHand {
public:
    explicit RoadHand(RoadDriver& d) : mDriver(d) {}
    void Click(TPoint at) override { mDriver.Input().Click(at); }
    void Drag(TPoint from, TPoint to, std::function<void()> done) override {
        mDriver.Input().Drag(from, to);
        if (done) mDriver.Input().Call(std::move(done));
    }

private:
    RoadDriver& mDriver;
};

// Plays the spa floor as a player would: waiting customers dragged to the
// stations they wish, stations clicked for the heroine, station games met
// played. The tutorial's finish button is taken at once.
void PlaySpa(RoadDriver& d) {
    if (AnswerInterposed(d)) return;
    QVR::Tovereld2::BaseLevel* level = Level();
    if (!level) return;
    if (d.Press("btnFinishTutorial")) return;
    if (!d.Seen().cheated && level->IsPlayStarted()) {
        // The testers' cheat key: a day's takings, so the goal is met and
        // the shop can sell.
        d.Seen().cheated = true;
        for (int i = 0; i < 4; ++i) d.Input().Key(SDLK_p);
        return;
    }
    static RoadHand hand(d);
    static headless::FloorPlayer floor(hand, headless::FloorPlayer::Style::kPrompt);
    floor.Act(*Game(), *level, d.Seen().frames);
    d.Seen().customersDragged = floor.Drops();
    d.Seen().stationClicks = floor.StationClicks();
}

Stop NameEntry(RoadDriver& d, const std::string& screen) {
    return {screen, [&d] { return d.TopIs("dialogs/requestname.lua"); },
            [&d] {
                d.Input().Type("Roos");
                d.Input().Key(SDLK_RETURN);
            }};
}

bool AnswerGarmentOffer(RoadDriver& d) { return d.FindOnTop("PlayCustomization") && d.Press("btnOK"); }

void TowardsTheStatistics(RoadDriver& d) {
    // The sign and the bell's window go; the last customers are served
    // before the results come.
    if (d.TopIs("wndspaclosedtag.lua")) {
        d.Press("closeTagWindow");
    } else if (d.TopIs("wndspatimeup.lua")) {
        d.Press("btnOk");
    } else {
        PlaySpa(d);
    }
}

// The shop's one purchase: the first offer clicked, bought and confirmed,
// then the shop closed.
void AddPurchase(RoadDriver& d, std::vector<Stop>& road) {
    road.push_back({"the purchase window (WndPurchaseItem)", [&] { return d.FindOnTop("btnBuy") != nullptr; },
                    [&] { d.Press("btnBuy"); }});
    road.push_back({"the shop after buying (WndUpgradeActivity)",
                    [&] { return d.Find("WndUpgradeActivity") && d.Find("btnFinish") && !d.Find("WndPurchaseItem"); },
                    [&] { d.Press("btnFinish"); }, 3000,
                    [&] {
                        if (!d.FindOnTop("WndPurchaseConfirm") && !d.FindOnTop("WndPurchaseEcoRecommendation"))
                            return;
                        // The confirmation keeps only "no" when the cash is short.
                        if (d.FindOnTop("btnYes")) {
                            d.Press("btnYes");
                        } else {
                            d.Seen().purchaseNote = "the cash was short for the first offer";
                            d.Press("btnNo");
                        }
                    },
                    20});
    road.push_back({"the second sublevel after the shop (wndgame.lua)",
                    [&] {
                        QVR::Core::ScreenTransitions* fades = QVR::Core::ScreenTransitions::Get();
                        return Level() && Level()->IsPlayStarted() && Game()->GetCurrentActivity() == Level() &&
                               fades && !fades->IsRunning();
                    },
                    [&] {
                        d.Seen().boughtAny = false;
                        for (uint16_t bought : Game()->GetUserData().upgradeBought) d.Seen().boughtAny |= bought != 0;
                        d.Seen().cashAfterPurchase = Game()->GetUserData().cash;
                        // The day's play goes on; the window's close button asks
                        // what quitting loses, and Yes ends the game.
                        d.Input().Close();
                    },
                    3000, [&] { AnswerInterposed(d); }});
    road.push_back({"the quit question over the day (wndquit.lua)",
                    [&] { return d.TopIs("wndquit.lua") && d.FindOnTop("btnYes"); }, [&] { d.Press("btnYes"); }});
}


// The dress-up screen: a garment worn, saved, and the screen closed.
void AddDressUp(RoadDriver& d, std::vector<Stop>& road) {
    // The garment the first sublevel gave is offered at once on the way back.
    road.push_back({"the dress-up offer (dialogs/playcustomization.lua)",
                    [&] { return d.FindOnTop("PlayCustomization") != nullptr; }, [&] { d.Press("btnOK"); }});
    road.push_back({"the selector's dress-up button",
                    [&] {
                        return d.FindOnTop("WndLevelSelectorX") && d.FindOnTop("CustomizeVezaGame") &&
                               !Game()->GetCurrentActivity();
                    },
                    [&] { d.Press("CustomizeVezaGame"); }});
    road.push_back({"the dress-up screen (customizebuttons.lua)",
                    [&] {
                        return QVR::CustomizationMiniGame::CustomizeVezaGame::Current() && d.FindOnTop("customApply") &&
                               !d.FindOnTop("WndStoryActivity");
                    },
                    [&] {
                        auto* screen = QVR::CustomizationMiniGame::CustomizeVezaGame::Current();
                        for (auto* garment : screen->GetGarments()) {
                            if (garment->GetId() != kGarmentToWear || garment->IsModel()) continue;
                            d.Input().Click(RoadDriver::Centre(garment));
                            d.Seen().dressedUp = true;
                        }
                        d.Input().Wait(10);
                        d.Press("customApply");
                    },
                    3000, [&] { AnswerInterposed(d); }});
    road.push_back({"the dress-up screen after Save", [&] { return d.FindOnTop("txtBackCustomization") != nullptr; },
                    [&] {
                        d.Seen().saved = Game()->GetUserData().garmentWorn[kGarmentToWear] != 0;
                        d.Press("txtBackCustomization");
                    }});
}

// The selector's menu button, and Play on the menu that comes back. Before
// the first launch the selector stands in the menu's own level; after one, in
// the game window's level.
void AddBackToMenu(RoadDriver& d, std::vector<Stop>& road, const std::string& when) {
    road.push_back({"the selector's way back to the menu, " + when,
                    [&] {
                        return d.FindOnTop("WndLevelSelectorX") && d.FindOnTop("btnMainMenu") &&
                               !Game()->GetCurrentActivity() && !Fading();
                    },
                    [&] { d.Press("btnMainMenu"); }});
    road.push_back({"the main menu from the selector, " + when,
                    [&] { return d.FindOnTop("mainmenu") && d.FindOnTop("btnOptions") && !Fading(); },
                    [&] { d.Press("btnPlay"); }});
    // A garment still waiting is offered again as the selector opens.
    road.push_back({"the level selector from the menu, " + when,
                    [&] { return d.FindOnTop("WndLevelSelectorX") && !Fading(); }, nullptr, 3000,
                    [&] { AnswerGarmentOffer(d); }});
}

std::vector<Stop> BuildRoad(RoadDriver& d) {
    std::vector<Stop> road;
    road.push_back(NameEntry(d, "the player's name (dialogs/requestname.lua)"));
    road.push_back({"main menu (wndmainmenu.lua)",
                    [&] { return d.TopIs("wndmainmenu.lua") && d.FindOnTop("btnOptions"); },
                    [&] { d.Press("btnOptions"); }});
    road.push_back({"options (wndoptions.lua)", [&] { return d.FindOnTop("soundVolumeSlider") != nullptr; },
                    [&] {
                        // The sound slider dragged from its thumb to a quarter of its rail.
                        TWindow* slider = d.FindOnTop("soundVolumeSlider");
                        const TRect r = slider->GetScreenRect();
                        const int y = (r.top + r.bottom) / 2;
                        auto* s = dynamic_cast<TSlider*>(slider);
                        const int thumb = s ? r.left + static_cast<int>(s->GetValue() * (r.right - r.left)) : r.right - 6;
                        d.Input().Drag(TPoint(thumb, y), TPoint(r.left + (r.right - r.left) / 4, y));
                        d.Input().Wait(5);
                    },
                    3000,
                    // The first click may be taken as the one that gave the
                    // window the focus, as with any window: the player clicks again.
                    [&] {
                        if (d.TopIs("wndmainmenu.lua")) d.Press("btnOptions");
                    },
                    100});
    road.push_back({"options after the volume change", [&] { return d.FindOnTop("btnClose") != nullptr; },
                    [&] {
                        if (auto* s = dynamic_cast<TSlider*>(d.FindOnTop("soundVolumeSlider")))
                            d.Seen().soundVolume = s->GetValue();
                        d.Press("btnClose");
                    }});
    road.push_back({"main menu again", [&] { return d.TopIs("wndmainmenu.lua") && d.FindOnTop("btnPlay"); },
                    [&] { d.Press("btnPlay"); }});
    road.push_back({"the selector's welcome (wndlevelselectorwelcome.lua)",
                    [&] { return d.FindOnTop("WndLevelSelectorWelcome") != nullptr; }, [&] { d.Press("btnOK"); }});
    // The selector leads back to the menu, and Play to the selector again.
    AddBackToMenu(d, road, "before the first launch");
    road.push_back({"level selector (wndlevelselectorx.lua)",
                    [&] { return d.FindOnTop("WndLevelSelectorX") && d.FindOnTop("btn_0_0"); },
                    [&] {
                        // The testers' cheat mode (this run has it) on: its keys
                        // give the spa a day's takings and open the minigames.
                        d.Input().Key(SDLK_c, KMOD_LCTRL | KMOD_LSHIFT);
                        d.Press("btn_0_0");
                    }});
    road.push_back({"the level's story page (wndstoryactivity.lua)",
                    [&] { return d.FindOnTop("WndStoryActivity") != nullptr; }, [&] { d.Press("btnFinish"); }});
    // The sublevel runs to its end: the closing bell's window, then the
    // closed sign over it, then the results over both.
    road.push_back({"the spa's outcome (wndspatimeup.lua)",
                    [&] {
                        return d.TopIs("wndspatimeup.lua") || d.TopIs("wndspaclosedtag.lua") || d.TopIs("wndlevelstats.lua");
                    },
                    nullptr, 8000, [&] { PlaySpa(d); }, 3});
    road.push_back({"the sublevel's statistics (wndlevelstats.lua)",
                    [&] { return d.FindOnTop("WndLevelStats") && d.FindOnTop("btnContinue"); },
                    [&] {
                        d.Seen().sublevelState = Game()->GetUserData().GetSublevelState(0, 0);
                        d.Press("btnContinue");
                    },
                    6000, [&] { TowardsTheStatistics(d); }, 3});
    AddDressUp(d, road);
    road.push_back({"the level selector after the dress-up",
                    [&] { return d.FindOnTop("WndLevelSelectorX") && !Game()->GetCurrentActivity() && !Fading(); },
                    nullptr});
    AddMinigames(d, road);
    AddBackToMenu(d, road, "after the launches");
    // The selector opens on the last open level again: the player scrolls
    // back to the first with the back arrow, which scrolls while held.
    road.push_back({"the selector's second sublevel",
                    [&] {
                        TWindow* second = d.FindOnTop("btn_0_1");
                        return d.FindOnTop("WndLevelSelectorX") && second && second->GetScreenRect().left >= 0 &&
                               second->GetScreenRect().right <= 1024 && !d.FindOnTop("btnBack") &&
                               !Game()->GetCurrentActivity() && !Fading();
                    },
                    [&] { d.Press("btn_0_1"); }, 1000,
                    [&] {
                        if (TWindow* back = d.FindOnTop("btnBack"))
                            d.Input().Drag(RoadDriver::Centre(back), RoadDriver::Centre(back));
                    },
                    1});
    road.push_back({"the shop (WndUpgradeActivity)",
                    [&] {
                        return Game() && dynamic_cast<QVR::Tovereld2::UpgradeActivity*>(Game()->GetCurrentActivity()) &&
                               d.Find("WndUpgradeActivity") && !d.FindOnTop("WndStoryActivity");
                    },
                    [&] {
                        auto* shop = dynamic_cast<QVR::Tovereld2::UpgradeActivity*>(Game()->GetCurrentActivity());
                        d.Seen().cashBeforePurchase = Game()->GetUserData().cash;
                        d.Seen().offers = shop->GetOfferedEntities().size();
                        QVR::Core::Entity* floor = shop->GetLevel().GetLevelActivity().GetMainLayer();
                        for (unsigned i = 0; floor && i < floor->GetChildCount(); ++i)
                            if (auto* mat = dynamic_cast<QVR::Tovereld2::StationShiatsuMat*>(floor->GetChild(i)))
                                d.Seen().matPrice = mat->GetPrice();
                        // The first plain offer: no choice of variation, no
                        // prerequisite, so its purchase window opens.
                        const QVR::Tovereld2::UpgradeRegistry& catalogue = QVR::Tovereld2::UpgradeRegistry::Instance();
                        for (QVR::Core::Entity* entity : shop->GetOfferedEntities()) {
                            const auto offer = catalogue.GetOffer(entity->GetName(), 0, 1);
                            if (!offer || offer->hasEco || catalogue.IsBlockedByDependency(entity->GetName(), nullptr))
                                continue;
                            d.Input().Click(RoadDriver::Centre(entity));
                            break;
                        }
                    },
                    3000, [&] { AnswerInterposed(d); }});
    AddPurchase(d, road);

    return road;
}

TTask* (*gMakeDriver)(TPlatform*) = nullptr;
RoadSeen* gRoadSeen = nullptr;
ProfileSeen* gProfileSeen = nullptr;

int DrivenGameMain(TPlatform* platform, const char* commandLine) {
    // The road's own short days and rounds, over the shipped assets.
    testassets::LayOver(testassets::kShortRounds);
    platform->AddTask(new ClockStepper());
    platform->AddTask(gMakeDriver(platform));
    return GameMain(platform, commandLine);
}

int RunGame(const vfstest::TempFolder& home, TTask* (*makeDriver)(TPlatform*), const std::string& extra) {
    setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.Path().c_str(), 1);
    setenv("XDG_CACHE_HOME", home.Path().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    gMakeDriver = makeDriver;
    ApplyGameSettings();
    const std::string commandLine = std::string("-wd=") + QVR_ASSETS_DIR + "/.. --multiple" + extra;
    TPlatformData::SetClockForTest(SteppedTicks, SteppedSleep);
    FreshStart fresh;
    const int status = PlatformMain(commandLine.c_str(), DrivenGameMain, true);
    TPlatformData::SetClockForTest(nullptr, nullptr);
    return status;
}

// Reads the profile store once the main menu of a second start is up.
class ProfileReader : public TTask {
public:
    explicit ProfileReader(TPlatform* platform) : mPlatform(platform) {}
    bool IsReady(int phase) override { return phase == 1; }
    bool Run() override {
        TWindowManager* wm = mPlatform->GetWindowManager();
        TModalWindow* top = wm ? wm->GetTopModal() : nullptr;
        if (++mFrames > 3000) TPlatform::PostQuit(0);
        if (!top || top->Name() != TString("scripts/windows/wndmainmenu.lua") || gProfileSeen->read) return true;
        QVR::Core::UserProfiles& profiles = QVR::Core::UserProfiles::Instance();
        gProfileSeen->read = true;
        gProfileSeen->player = profiles.GetCurrentUser().CStr();
        gProfileSeen->firstTime = profiles.FirstTimePlayed();
        gProfileSeen->soundVolume = profiles.GetSoundVolume();
        gProfileSeen->musicVolume = profiles.GetMusicVolume();
        if (BaseGame* game = BaseGame::Instance()) {
            // What the start loaded for the player, then the store read anew.
            gProfileSeen->atStart = game->GetUserData();
            profiles.LoadUserData();
            gProfileSeen->record = game->GetUserData();
            for (int i = 0; i < 16; ++i) gProfileSeen->minigameBest.push_back(gProfileSeen->record.GetMinigameBestScore(i));
        }
        TPlatform::PostQuit(0);
        return true;
    }

private:
    TPlatform* mPlatform;
    int mFrames = 0;
};

::testing::AssertionResult KeepVideoLoaded() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return ::testing::AssertionFailure() << "this test needs an X display: " << SDL_GetError();
    if (SDL_GL_LoadLibrary(nullptr) != 0) return ::testing::AssertionFailure() << SDL_GetError();
    return ::testing::AssertionSuccess();
}

}  // namespace road

using namespace road;

TEST(Road, TheDemoGamePlaysFromTheMainMenuToTheShopAndASecondStartKeepsTheProgress) {
    vfstest::TempFolder home;
    ASSERT_TRUE(KeepVideoLoaded());
    RoadSeen seen;
    gRoadSeen = &seen;
    const int status = RunGame(
        home, [](TPlatform* p) -> TTask* { return new RoadDriver(p, &BuildRoad, gRoadSeen); }, " options=cheats=1");
    // The first start's log is kept beside the tests for a look after a failure.
    std::string logText;
    {
        std::ifstream log(GetLogPath().CStr(), std::ios::binary);
        logText.assign(std::istreambuf_iterator<char>(log), {});
        std::ofstream(std::string(QVR_BINARY_DIR) + "/road-first-start.log", std::ios::binary) << logText;
    }
    // Everything the road met was there: no missing asset or string, no error.
    std::string faults;
    for (size_t at = 0, end; at < logText.size(); at = end + 1) {
        end = logText.find('\n', at);
        if (end == std::string::npos) end = logText.size();
        const std::string line = logText.substr(at, end - at);
        if (line.find("not found") != std::string::npos || line.find("Missing string") != std::string::npos ||
            line.find("ERROR") != std::string::npos)
            faults += line + "\n";
    }
    EXPECT_EQ(faults, "") << "the road's log";
    ASSERT_EQ(status, 0);
    EXPECT_GT(seen.customersDragged, 0);
    EXPECT_GT(seen.stationClicks, 0);
    ASSERT_EQ(seen.failedWaitingFor, "") << "after " << seen.reached.size() << " screens, " << seen.frames
                                         << " frames";
    ASSERT_EQ(seen.reached.size(), seen.stops) << "the game ended before the road did";

    ProfileSeen profile;
    gProfileSeen = &profile;
    ASSERT_EQ(RunGame(home, [](TPlatform* p) -> TTask* { return new ProfileReader(p); }, ""), 0);
    ASSERT_TRUE(profile.read) << "the second start reached the main menu";
    EXPECT_EQ(profile.player, "Roos");
    EXPECT_NEAR(profile.soundVolume, seen.soundVolume, 0.01f);
    const GameUserData& r = profile.record;
    EXPECT_EQ(profile.atStart.cash, r.cash) << "the start loads the player's progress";
    EXPECT_EQ(profile.atStart.GetSublevelState(0, 0), r.GetSublevelState(0, 0));
    EXPECT_EQ(profile.atStart.levelSelectorWelcomeShown, r.levelSelectorWelcomeShown);
    EXPECT_EQ(r.GetSublevelState(0, 0), seen.sublevelState) << "the first sublevel's outcome";
    EXPECT_GE(r.GetSublevelState(0, 1), 1) << "the second sublevel is open";
    EXPECT_EQ(r.levelSelectorWelcomeShown, 1);
    EXPECT_TRUE(seen.dressedUp);
    EXPECT_TRUE(seen.saved);
    EXPECT_NE(r.garmentWorn[kGarmentToWear], 0) << "the garment worn at Save";
    EXPECT_NE(r.garmentUnlocked[kGarmentToWear], 0) << "the first sublevel's garment";
    EXPECT_GT(seen.offers, 0u) << "the shop offers something at the second sublevel";
    EXPECT_FLOAT_EQ(r.cash, seen.cashAfterPurchase);
    CheckMinigames(seen, r, profile.minigameBest);
    EXPECT_EQ(seen.purchaseNote, "");
    EXPECT_TRUE(seen.boughtAny);
    EXPECT_LT(seen.cashAfterPurchase, seen.cashBeforePurchase);
    bool bought = false;
    for (uint16_t b : r.upgradeBought) bought |= b != 0;
    EXPECT_TRUE(bought) << "the purchase is kept";
}
