// The main menu, the player change and the name entry: the notice of a
// damaged save and the name request queued only when due, the welcome name kept on one line, the
// player rows one spacing apart, the selected player, and Enter in the name
// entry.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "MenuTestSupport.h"
#include "game/core/drawing/TextSprite.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/core/widgets/QvrButton.h"
#include "game/core/widgets/QvrText.h"
#include "game/spa/windows/WndChangePlayer.h"
#include "game/spa/windows/WndMainMenu.h"
#include "game/spa/windows/WndUserName.h"
#include "gui/TButton.h"
#include "gui/TSlider.h"

using namespace QVR::Core;
using namespace QVR::Tovereld2;

namespace {

class MenuWindowsTest : public menutest::MenuTest {
protected:
    int QueuedCommands() {
        Gui("gQueued = table.getn(gCommandQueue)");
        return static_cast<int>(gui->GetGlobalNumber("gQueued"));
    }
    WndMainMenu* Menu(const std::string& nameBox = "w = 100, h = 60") {
        return RunAs<WndMainMenu>("MakeDialog { WndMainMenu { name = 'menu', w = 1024, h = 768, "
                                  "QvrText { name = 'txtPlayerName', label = '#', " + nameBox +
                                  ", font = { 'mono.mvec', 40, {0, 0, 0, 1} } } } }",
                                  "menu");
    }
};

TEST_F(MenuWindowsTest, TheNameRequestIsQueuedOnlyWhileNoPlayerExists) {
    PutFile("particlesystems/bubble_particle_1.lua", "SetNumParticles(4)\nfunction Update(s) end\n");
    PutFile("particlesystems/bubble_particle_2.lua", "SetNumParticles(4)\nfunction Update(s) end\n");
    Gui("gCommandQueue = {}");

    WndMainMenu* menu = Menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetBubbleCount(), 2u) << "bubble scripts up to the first missing number";
    ASSERT_EQ(QueuedCommands(), 1);
    Gui("gOpened = nil; function DoModal(file) gOpened = file end; gCommandQueue[1]()");
    EXPECT_EQ(GuiString("gOpened"), "scripts/windows/dialogs/requestname.lua");

    Gui("gCommandQueue = {}");
    ASSERT_TRUE(UserProfiles::Instance().InsertUser("Ann"));
    Menu();
    EXPECT_EQ(QueuedCommands(), 0) << "a player exists";
}

// A damaged save is told before the name request, in the same command so
// that the request waits for the notice to close; and only once.
TEST_F(MenuWindowsTest, ADamagedSaveIsToldOnceBeforeTheNameRequest) {
    tmp.Write("user/prefs.dat", "not a preferences file");
    Gui("gCommandQueue = {}");
    ASSERT_NE(Menu(), nullptr);
    ASSERT_EQ(QueuedCommands(), 1);
    Gui("gOpened = {}; function DoModal(file) table.insert(gOpened, file) end; gCommandQueue[1]()");
    Gui("gFirst = gOpened[1]; gSecond = gOpened[2]");
    EXPECT_EQ(GuiString("gFirst"), WndMainMenu::kProgressNoticeDialog);
    EXPECT_EQ(GuiString("gSecond"), "scripts/windows/dialogs/requestname.lua");

    Gui("gCommandQueue = {}");
    ASSERT_TRUE(UserProfiles::Instance().InsertUser("Ann"));
    Menu();
    EXPECT_EQ(QueuedCommands(), 0) << "told once";
}

TEST_F(MenuWindowsTest, TheWelcomeNameTakesTheLargestSizeOnOneLineAndStopsAtAFloor) {
    WndMainMenu* menu = Menu();
    ASSERT_NE(menu, nullptr);
    auto* name = QvrText::Cast(menu->FindChild("txtPlayerName"));
    ASSERT_NE(name, nullptr);

    // 8 pixels a glyph at size 40: at size s a glyph takes s / 5 pixels.
    ASSERT_TRUE(UserProfiles::Instance().InsertUser("Ann"));
    menu->SetWelcomeName();
    EXPECT_EQ(name->GetFullText(), "Ann");
    EXPECT_EQ(name->GetLineCount(), 1);
    EXPECT_EQ(name->GetSprite()->GetFontSize(), 30) << "a short name keeps the largest size";

    // "Maximiliana Rosalind": 20 glyphs take 4 x size pixels, too wide at 30.
    ASSERT_TRUE(UserProfiles::Instance().InsertUser("Maximiliana Rosalind"));
    Tick(menu);
    EXPECT_EQ(name->GetLineCount(), 1);
    const int fitted = name->GetSprite()->GetFontSize();
    EXPECT_LT(fitted, 30);
    name->SetFontSize(fitted + 1);
    name->GetSprite()->Render();
    EXPECT_GT(name->GetLineCount(), 1) << "one size larger would wrap";

    // A name that no size fits on one line still ends.
    WndMainMenu* narrow = Menu("w = 8, h = 20");
    auto* squeezed = QvrText::Cast(narrow->FindChild("txtPlayerName"));
    narrow->SetWelcomeName();
    EXPECT_EQ(squeezed->GetSprite()->GetFontSize(), WndMainMenu::kMinNameFontSize);
}

// A player change window with a radio button and a label per player, one
// row every `space`, after the windows `before` makes.
namespace {
std::string ChangePlayerScript(const char* space, const char* before, int rowsShown = 0) {
    return std::string("cbxPy = 100; lblPy = 104; space = ") + space + "; rowsShown = " + std::to_string(rowsShown) +
           "\n"
           "local rows = { BeginGroup() }\n"
           "for i = 0, UserCount() - 1 do\n"
           "  local n = GetUserName(i)\n"
           "  table.insert(rows, Button { name = n, type = kRadio, x = 20, y = 0, w = 20, h = 20 })\n"
           "  table.insert(rows, Text { name = 'lbl' .. n, x = 50, y = 0, w = 100, h = 20, label = '#' .. n })\n"
           "end\n"
           "MakeDialog { WndChangePlayer { name = 'change', w = 400, h = 300, " +
           before + "Group(rows) } }\n";
}
}  // namespace

TEST_F(MenuWindowsTest, PlayerRowsSitOneSpacingApartAndTheSelectionFollowsTheButtons) {
    auto& profiles = UserProfiles::Instance();
    const std::string kScript = ChangePlayerScript("40.7", "");

    // Nobody: nothing is selected, and selecting the first is harmless.
    auto* none = RunAs<WndChangePlayer>(kScript, "change");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetSelectedPlayer(), -1);
    none->SelectFirstValidPlayer();
    EXPECT_EQ(none->GetSelectedPlayer(), -1);
    none->SetName("gone");

    ASSERT_TRUE(profiles.InsertUser("Ann"));
    ASSERT_TRUE(profiles.InsertUser("Bo"));  // current
    auto* change = RunAs<WndChangePlayer>(kScript, "change");
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->GetSelectedPlayer(), 1) << "the current player's button is on";

    Gui("UpdatePlayerGUI()");
    TWindow* ann = change->FindChild("Ann");
    TWindow* bo = change->FindChild("Bo");
    EXPECT_EQ(ann->Top(), 100);
    EXPECT_EQ(bo->Top(), 140) << "the spacing truncated to 40";
    EXPECT_EQ(bo->Left(), 20);
    EXPECT_EQ(change->FindChild("lblBo")->Top() - change->FindChild("lblAnn")->Top(), 40);
    EXPECT_EQ(change->FindChild("lblAnn")->Top(), 104);

    static_cast<TButton*>(bo)->SetToggleState(false);
    Gui("gSelected = GetSelectedPlayer()");
    EXPECT_EQ(gui->GetGlobalNumber("gSelected"), -1) << "none switched on";
    Gui("SelectFirstValidPlayer(); gSelected = GetSelectedPlayer()");
    EXPECT_EQ(gui->GetGlobalNumber("gSelected"), 0);
}

// A name is any text: one that also names the window, its heading or
// another player's label still finds that player's own button and label.
TEST_F(MenuWindowsTest, APlayerNamedAsAnotherPartOfTheWindowIsStillListedAndChosen) {
    auto& profiles = UserProfiles::Instance();
    const std::string kScript =
        ChangePlayerScript("40", "Text { name = 'heading', x = 0, y = 0, w = 400, h = 40, label = '#Players' }, ");
    const char* names[] = {"Ann", "lblAnn", "heading", "change"};
    for (const char* name : names) ASSERT_TRUE(profiles.InsertUser(name)) << name;
    auto* change = RunAs<WndChangePlayer>(kScript, "change");
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->GetSelectedPlayer(), 3) << "the current player, named as the window";

    // Each player's own radio button and label, wherever the name also lies.
    std::function<TWindow*(TWindow*, const std::string&, bool)> find = [&](TWindow* w, const std::string& name,
                                                                         bool button) -> TWindow* {
        if (std::string(w->GetName().CStr()) == name && (dynamic_cast<TButton*>(w) != nullptr) == button) return w;
        for (TWindow* child : w->GetChildren())
            if (TWindow* hit = find(child, name, button)) return hit;
        return nullptr;
    };
    Gui("UpdatePlayerGUI()");
    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(names[slot]);
        TWindow* button = find(change, names[slot], true);
        TWindow* label = find(change, std::string("lbl") + names[slot], false);
        ASSERT_NE(button, nullptr);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(button->Top(), 100 + 40 * slot);
        EXPECT_EQ(label->Top(), 104 + 40 * slot);
        for (int other = 0; other < 4; ++other)
            static_cast<TButton*>(find(change, names[other], true))->SetToggleState(other == slot);
        EXPECT_EQ(change->GetSelectedPlayer(), slot);
    }
    EXPECT_EQ(find(change, "heading", false)->Top(), 0) << "the heading stays where it is";
}

// More players than rows: the rows in view sit one spacing apart from the
// first row's place, the others are hidden (no click reaches them); the
// current player's row is in view at the start. The wheel scrolls a row,
// the slider's rail a page, its thumb to where it is dragged; the list
// never scrolls past its ends.
TEST_F(MenuWindowsTest, ALongListScrollsByTheWheelAndTheSliderAndHidesTheRowsOutOfView) {
    auto& profiles = UserProfiles::Instance();
    const char* names[] = {"Ann", "Bo", "Cy", "Di", "Ed", "Flo", "Gus"};
    for (const char* name : names) ASSERT_TRUE(profiles.InsertUser(name));  // Gus current
    const std::string kSlider = std::string("Slider { name = '") + WndChangePlayer::kScrollName +
                                "', x = 300, y = 100, w = 20, h = 100, hslider = false }, ";
    auto* change = RunAs<WndChangePlayer>(ChangePlayerScript("40", kSlider.c_str(), 3), "change");
    ASSERT_NE(change, nullptr);
    Gui("UpdatePlayerGUI()");
    auto* slider = dynamic_cast<TSlider*>(change->FindChild(WndChangePlayer::kScrollName));
    ASSERT_NE(slider, nullptr);
    const auto wheel = [&](int button) {
        // Over the first row's label.
        const TPoint at = change->ClientToScreen(TPoint{60, 110});
        wm->HandleEvent(MakeEvent(kEventMouseButton, at.x, at.y, button));
    };
    const struct {
        const char* what;
        std::function<void()> act;
        int first;
    } steps[] = {
        {"the current player in view, the last row", [] {}, 4},
        {"the wheel forward", [&] { wheel(kWheelForward); }, 3},
        {"the wheel backward, past the end", [&] { for (int i = 0; i < 3; ++i) wheel(kWheelBackward); }, 4},
        {"the thumb dragged to the top", [&] { slider->SetValue(0.0f, false); }, 0},
        {"the thumb dragged half way", [&] { slider->SetValue(0.5f, false); }, 2},
        {"a click on the rail below the thumb: a page", [&] { slider->OnMouseDown(TPoint{5, 99}); }, 4},
        {"a click on the rail above it", [&] { slider->OnMouseDown(TPoint{5, 0}); }, 1},
        {"the wheel forward, past the start", [&] { for (int i = 0; i < 3; ++i) wheel(kWheelForward); }, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(change->GetFirstRow(), step.first);
        for (int slot = 0; slot < 7; ++slot) {
            TWindow* button = change->FindChild(names[slot]);
            TWindow* label = change->FindChild((std::string("lbl") + names[slot]).c_str());
            const bool inView = slot >= step.first && slot < step.first + 3;
            EXPECT_EQ(Visible(button), inView) << names[slot];
            EXPECT_EQ(Visible(label), inView) << names[slot];
            if (!inView) continue;
            EXPECT_EQ(button->Top(), 100 + 40 * (slot - step.first)) << names[slot];
            EXPECT_EQ(label->Top(), 104 + 40 * (slot - step.first)) << names[slot];
        }
        EXPECT_TRUE(Visible(slider));
        EXPECT_FLOAT_EQ(slider->GetValue(), static_cast<float>(step.first) / 4.0f) << "the thumb shows where";
    }
    EXPECT_EQ(change->GetSelectedPlayer(), 6) << "scrolling chooses nobody";

    // Rows enough for everybody: no slider, every row in its place.
    change->SetName("gone");
    auto* roomy = RunAs<WndChangePlayer>(ChangePlayerScript("40", kSlider.c_str(), 7), "change");
    ASSERT_NE(roomy, nullptr);
    Gui("UpdatePlayerGUI()");
    EXPECT_FALSE(Visible(roomy->FindChild(WndChangePlayer::kScrollName)));
    for (int slot = 0; slot < 7; ++slot) {
        EXPECT_TRUE(Visible(roomy->FindChild(names[slot])));
        EXPECT_EQ(roomy->FindChild(names[slot])->Top(), 100 + 40 * slot);
    }
}

TEST_F(MenuWindowsTest, EnterInTheNameEntryPressesOkAndNoKeyPassesBehindIt) {
    auto* entry = RunAs<WndUserName>(
        "MakeDialog { WndUserName { name = 'entry', w = 300, h = 200, "
        "QvrButton { name = 'btnOK', x = 10, y = 10, w = 80, h = 30 } } }",
        "entry");
    ASSERT_NE(entry, nullptr);
    struct Count : QvrButton::Action {
        int* runs;
        explicit Count(int* r) : runs(r) {}
        void Run(QvrButton*) override { ++*runs; }
    };
    int clicks = 0;
    QvrButton::Cast(entry->FindChild("btnOK"))->SetAction(new Count(&clicks), QvrButton::kRelease);

    EXPECT_TRUE(entry->OnKeyDown(13, 0));
    EXPECT_EQ(clicks, 1) << "Enter clicks OK";
    for (int key : {int('a'), 27, 9}) EXPECT_TRUE(entry->OnKeyDown(key, 0)) << "key " << key << " stays here";
    EXPECT_EQ(clicks, 1);
}

}  // namespace
