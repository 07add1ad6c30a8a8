// The main menu's side screens: live volumes stored only on request (and a
// missing slider never muting the player), Escape, the full-screen box
// following the display, the labels of the filled high-score rows, the
// credits' lines and their repeat, and the how-to pages' hidden roll-overs.

#include <gtest/gtest.h>

#include <string>

#include "MenuTestSupport.h"
#include "base/TPlatform.h"
#include "game/core/object/SoundGroups.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/spa/props/CreditLine.h"
#include "game/spa/windows/WndCredits.h"
#include "game/spa/windows/WndHighScores.h"
#include "game/spa/windows/WndInstructions.h"
#include "game/spa/windows/WndOptions.h"
#include "game/spa/windows/WndTransition.h"
#include "gui/TButton.h"
#include "gui/TMessage.h"
#include "gui/TSlider.h"
#include "gui/TText.h"

using namespace QVR::Core;
using namespace QVR::Tovereld2;

namespace {

// Adds two helpers to the shared menu fixture, whose sounds, timer, wm and log members the tests
// below use directly. Tests that need player data create their own users first.
class SideScreensTest : public menutest::MenuTest {
protected:
    // Turns the group name into an id and asks the sound system for that group's volume. This is
    // the level being played, which can differ from the one stored in UserProfiles until a save.
    float Group(const char* name) { return sounds->GetGroupVolume(SoundGroups::Instance().GetId(name)); }
    // Builds the options window from an inline script. Passing false leaves out musicVolumeSlider
    // alone, so a test can run the window with an incomplete script.
    WndOptions* Options(bool withMusicSlider = true) {
        // Each piece ends in a comma, so the optional slider can be appended and the table closed
        // right after it; Lua accepts the trailing comma.
        std::string children =
            "Slider { name = 'soundVolumeSlider', x = 0, y = 0, w = 200, h = 20, hslider = true }, "
            "Button { name = 'checkboxFullscreen', type = kToggle, x = 0, y = 0, w = 20, h = 20 }, "
            "Button { name = 'checkboxTrashCan', type = kToggle, x = 0, y = 0, w = 20, h = 20 }, "
            "Text { name = 'txtTrashCan', x = 0, y = 0, w = 20, h = 20, label = '#t' }, ";
        if (withMusicSlider)
            children += "Slider { name = 'musicVolumeSlider', x = 0, y = 0, w = 200, h = 20, hslider = true }, ";
        return RunAs<WndOptions>("MakeDialog { WndOptions { name = 'options', w = 1024, h = 768, " + children + "} }",
                                 "options");
    }
};

TEST_F(SideScreensTest, ASliderIsHeardAtOnceAndStoredOnlyBySaveVolumeLevels) {
    auto& profiles = UserProfiles::Instance();
    ASSERT_TRUE(profiles.InsertUser("Ann"));
    // Two different values, so that a mix-up of the sound and music sliders would show.
    profiles.SetVolumes(0.5f, 0.6f);
    WndOptions* options = Options();
    ASSERT_NE(options, nullptr);
    auto* sound = static_cast<TSlider*>(options->FindChild("soundVolumeSlider"));
    auto* music = static_cast<TSlider*>(options->FindChild("musicVolumeSlider"));
    EXPECT_FLOAT_EQ(sound->GetValue(), 0.5f) << "the sliders start at the player's volumes";
    EXPECT_FLOAT_EQ(music->GetValue(), 0.6f);
    // The script gives this slider x = 0 and y = 0, so the expected 418 and 372 are not simply the
    // script's own numbers.
    EXPECT_EQ(sound->Left(), 418);
    EXPECT_EQ(sound->Top(), 372);
    EXPECT_FALSE(Visible(options->FindChild("checkboxTrashCan"))) << "not offered here";
    EXPECT_FALSE(Visible(options->FindChild("txtTrashCan")));

    sound->SetValue(0.25f, false);
    // Messages are delivered before the group is read, as the slider's change has to reach the
    // window first.
    Deliver();
    EXPECT_FLOAT_EQ(Group("sfx_type"), 0.25f);
    music->SetValue(0.75f, false);
    Deliver();
    EXPECT_FLOAT_EQ(Group("music_type"), 0.75f);
    // The sound group already plays at 0.25 here while the profile still holds 0.5: live and
    // stored volumes are separate until the save.
    EXPECT_FLOAT_EQ(profiles.GetSoundVolume(), 0.5f) << "nothing stored yet";

    // Goes through the script function, as a button in a script would, and stores both sliders in
    // one call.
    Gui("SaveVolumeLevels()");
    EXPECT_FLOAT_EQ(profiles.GetSoundVolume(), 0.25f);
    EXPECT_FLOAT_EQ(profiles.GetMusicVolume(), 0.75f);
}

TEST_F(SideScreensTest, AMissingSliderKeepsTheStoredVolumeAndIsLogged) {
    auto& profiles = UserProfiles::Instance();
    ASSERT_TRUE(profiles.InsertUser("Ann"));
    profiles.SetVolumes(0.5f, 0.6f);
    WndOptions* options = Options(false);
    ASSERT_NE(options, nullptr);
    // Deliver() is not called before the save, so the stored 0.2 does not depend on it.
    static_cast<TSlider*>(options->FindChild("soundVolumeSlider"))->SetValue(0.2f, true);
    options->SaveVolumeLevels();
    EXPECT_FLOAT_EQ(profiles.GetSoundVolume(), 0.2f);
    // The save is done per slider: the one present is stored as 0.2, while the absent one leaves
    // the earlier 0.6 alone instead of writing 0.
    EXPECT_FLOAT_EQ(profiles.GetMusicVolume(), 0.6f) << "a broken script must not mute the player";
    EXPECT_NE(log.Text().find("ERROR: SaveVolumeLevels"), std::string::npos);
}

TEST_F(SideScreensTest, EscapeFadesOutAndClosesTheTopModalWindow) {
    // The options window is made inside a pushed modal window, because Escape closes that
    // enclosing modal and not just the options window.
    TModalWindow* top = Push("options.lua");
    EXPECT_EQ(wm->RunScriptString(top, "MakeDialog { WndOptions { name = 'options', w = 100, h = 100 } }"), 0);
    TWindow* options = top->FindChild("options");
    ASSERT_NE(options, nullptr);
    // 27 is the Escape key code; the true result means the window took the key.
    EXPECT_TRUE(options->OnKeyDown(27, 0));
    Deliver();
    // From here top is only compared as a pointer and never followed, since the window may be gone
    // once the messages are delivered.
    EXPECT_NE(wm->GetTopModal(), top) << "closed";
    EXPECT_FALSE(WndTransition::GetLiveWindows().empty()) << "a fade-out runs";
}

TEST_F(SideScreensTest, TheFullScreenBoxFollowsTheDisplayWithinOneTick) {
    // The box stands for the platform's mode; without a platform: windowed.
    WndOptions* options = Options();
    ASSERT_NE(options, nullptr);
    auto* box = static_cast<TButton*>(options->FindChild("checkboxFullscreen"));
    // Starts the box at true, so that in windowed mode the tick must actively clear it; a box that
    // ignored the display would stay set and fail.
    box->SetToggleState(true);
    Tick(options);
    TPlatform* platform = TPlatform::GetInstance();
    EXPECT_EQ(box->GetToggleState(), platform && platform->IsFullscreen());
}

// The table always keeps five rows; those no score has filled yet are no
// "$ 0.00" of nobody and leave their labels as the script made them, while a
// score made before anybody had a name shows without one.
TEST_F(SideScreensTest, OnlyTheFilledHighScoreRowsFillTheirLabels) {
    auto& profiles = UserProfiles::Instance();
    // Submitted before any InsertUser, so this score has no name. Each later score goes to the
    // user inserted just before it.
    profiles.SubmitHighScore(5.0f);
    ASSERT_TRUE(profiles.InsertUser("Ann"));
    profiles.SubmitHighScore(250.5f);
    ASSERT_TRUE(profiles.InsertUser("Bo"));
    profiles.SubmitHighScore(300.0f);
    ASSERT_TRUE(profiles.InsertUser("Cy"));
    profiles.SubmitHighScore(12.25f);
    // Every label starts as '#-', a marker that tells a row left untouched from one filled with an
    // empty name.
    std::string rows;
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i);
        rows += "Text { name = 'txtPlayerName" + n + "', x = 0, y = 0, w = 100, h = 20, label = '#-' }, "
                "Text { name = 'txtPlayerScore" + n + "', x = 0, y = 0, w = 100, h = 20, label = '#-' }, ";
    }
    TWindow* table = Script("MakeDialog { WndHighScores { name = 'scores', w = 400, h = 400, " + rows + "} }", "scores");
    ASSERT_NE(table, nullptr);
    // The lookup is not checked for null, so it may be asked only for names built into rows above.
    auto label = [table](const std::string& name) {
        return std::string(static_cast<TText*>(table->FindChild(name.c_str()))->GetLabel().CStr());
    };
    // Four scores were submitted but the table has five entries, so its size cannot tell which
    // rows are filled.
    ASSERT_EQ(profiles.GetHighScores().size(), 5u) << "the stored table keeps its five rows";
    // Submitted as 5, 250.5, 300 and 12.25, the scores show in descending order. Row 3 is filled
    // but nameless, and row 4 keeps both markers.
    const char* const rowsShown[][2] = {
        {"Bo", "$ 300.00"}, {"Ann", "$ 250.50"}, {"Cy", "$ 12.25"}, {"", "$ 5.00"}, {"#-", "#-"}};
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_EQ(label("txtPlayerName" + n), rowsShown[i][0]) << "row " << i;
        EXPECT_EQ(label("txtPlayerScore" + n), rowsShown[i][1]) << "row " << i;
    }
}

// A bar ends a line, so there are as many lines as bars and text after the last bar is dropped.
TEST_F(SideScreensTest, CreditsTakeThePartsBeforeEachBar) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // For example, "|x||" has three bars and gives an empty line, x and another empty line; empty
    // parts are kept, which allows blank lines in the credits.
    const Case cases[] = {
        {"a|b|c", {"a", "b"}},
        {"a|b|c|", {"a", "b", "c"}},
        {"", {}},
        {"no bar", {}},
        {"|x||", {"", "x", ""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const TString& line : WndCredits::SplitLines(c.text)) got.emplace_back(line.CStr());
        EXPECT_EQ(got, c.lines) << c.text;
    }
}

TEST_F(SideScreensTest, CreditLinesScrollUpAndStartOverOnceTheLastHasPassedTheTop) {
    // The file must exist before the window is made from it. The closing bar is what makes "three"
    // a line.
    PutFile("credits.txt", "one|two|three|");
    TWindow* w = Script(
        "MakeDialog { WndCredits { name = 'credits', w = 640, h = 480, creditsFile = 'credits.txt', "
        "font = 'mono.mvec', fontSize = 20, initialPosY = 300, finalPosY = 100, speed = 1000 } }",
        "credits");
    // The kind is checked before the static_cast, which would not notice a wrong window class.
    ASSERT_TRUE(w && w->IsKindOf(&WndCredits::kClass));
    auto* credits = static_cast<WndCredits*>(w);
    const auto& lines = credits->GetCreditLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FLOAT_EQ(lines[0]->GetPosition().y, 300);
    // Third line: 300 + 2 * 20 = 340.
    EXPECT_FLOAT_EQ(lines[2]->GetPosition().y, 340) << "one font size apart";
    EXPECT_TRUE(lines[0]->IsTextVisible()) << "the first line shows from the start";

    // The lines move up until the last is past finalPosY by half a line,
    // then all start over.
    float last = lines[2]->GetPosition().y;
    bool restarted = false;
    // The limit of 400 ticks ends the test if the lines never start over.
    for (int tick = 0; tick < 400 && !restarted; ++tick) {
        // The clock moves before the tick, so each tick sees 16 ms gone by.
        timer.Advance(16);
        Tick(credits);
        const float y = lines[2]->GetPosition().y;
        // Scrolling only lowers y, so a rise means a restart. Until then y + 10, half the font
        // size below the line's position, may fall at most 16 under finalPosY: y = 74 still
        // passes, anything lower fails.
        if (y > last) restarted = true;
        else EXPECT_GE(y + 10.0f, 100.0f - 16.0f) << "no line runs on once the last has gone";
        last = y;
    }
    ASSERT_TRUE(restarted);
    // All lines return to their exact starting places, with no leftover from the last step.
    EXPECT_FLOAT_EQ(lines[0]->GetPosition().y, 300);
    EXPECT_FLOAT_EQ(lines[2]->GetPosition().y, 340);
}

TEST_F(SideScreensTest, APageReplacesTheContentAndItsRollOversStartHidden) {
    // Nothing in the test names this page to the window, which loads it from this path by itself,
    // so the file has to be in place before Script runs.
    PutFile("scripts/windows/howto/basics.lua",
            "MakeDialog { Window { name = 'page1', x = 0, y = 0, w = 100, h = 100, "
            "Window { name = 'CustomerRollOvers', x = 0, y = 0, w = 50, h = 50, "
            "Window { name = 'happy', x = 0, y = 0, w = 10, h = 10 }, Window { name = 'angry', x = 0, y = 0, w = 10, h = 10 } } } }");
    PutFile("page2.lua", "MakeDialog { Window { name = 'page2', x = 0, y = 0, w = 100, h = 100 } }");
    TWindow* w = Script(
        "MakeDialog { WndInstructions { name = 'howto', w = 400, h = 300, "
        "Window { name = 'ContentWindow', x = 0, y = 0, w = 300, h = 200 } } }",
        "howto");
    ASSERT_NE(w, nullptr);
    TWindow* content = w->FindChild("ContentWindow");
    ASSERT_NE(content->FindChild("page1"), nullptr) << "the first page comes with the window";
    // Only the children of CustomerRollOvers are hidden; the container stays visible, so showing
    // one child is enough to make it appear.
    EXPECT_TRUE(Visible(content->FindChild("CustomerRollOvers")));
    EXPECT_FALSE(Visible(content->FindChild("happy")));
    EXPECT_FALSE(Visible(content->FindChild("angry")));

    Gui("FillContentWindow('page2.lua')");
    // The old page is removed from ContentWindow, not covered by the new one, so pointers into it
    // must not be kept across a page change.
    EXPECT_EQ(content->FindChild("page1"), nullptr) << "replaced";
    EXPECT_NE(content->FindChild("page2"), nullptr);
}

}  // namespace
