// The layout check over every screen and dialog of the demo: each is opened
// on the null display from the shipped window scripts and assets, as the
// game opens it, and the check (support/LayoutCheck.h) walks what the
// player sees. A screen passes when no text runs past its window or box, no
// shown window lies outside its parent, no picture is larger than its
// window, no text shows the missing-label mark, no label was missing from
// the string table while the screen opened, the watermark's corner is clear,
// in the shop the floor's markers stay on the screen and off each other, and
// the selector's hint arrow covers no level's name, the results show a
// crown only for a passed day and the tutorial's finish button, in every
// window mode, covers no text, button or picture of the HUD. A new dialog
// joins the table of screens below.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "game/core/activities/BaseMiniGame.h"
#include "game/core/activities/ScoreCounter.h"
#include "game/core/display/ScreenAspect.h"
#include "game/core/object/BaseGame.h"
#include "game/core/object/CheatMode.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/core/widgets/QvrBitmap.h"
#include "game/core/widgets/QvrButton.h"
#include "game/minigames/meditation/MeditationMiniGame.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/reminders/FirstTimeHints.h"
#include "game/spa/reminders/ReminderManager.h"
#include "game/spa/tutorial/SpaLevelTutorial.h"
#include "game/spa/tutorial/TutorialManager.h"
#include "game/spa/upgrades/UpgradeActivity.h"
#include "game/spa/windows/WndChangePlayer.h"
#include "game/spa/windows/WndLevelSelectorX.h"
#include "game/spa/windows/WndStoryActivity.h"
#include "fs/TStringTable.h"
#include "gui/TSlider.h"
#include "gui/TText.h"
#include "gui/WidgetServices.h"
#include "text/TTextGraphic.h"
#include "game/spa/workers/Worker.h"
#include "support/AssetOverlay.h"
#include "support/HeadlessGame.h"
#include "support/LayoutCheck.h"
#include "support/LogCapture.h"
#include "support/TexturePixels.h"

using QVR::Tovereld2::BaseLevel;
using QVR::Tovereld2::GameUserData;
using QVR::Tovereld2::UpgradeActivity;

namespace {

constexpr const char* kMissingLabelLine = " ##### : Missing string for label '";

class ScreenLayoutTest : public headless::HeadlessGame {
public:
    ScreenLayoutTest() {
        // Labels go through the string table, as once the game has loaded it.
        wm->SwapScriptFlag(true);
        SetLogObserver([this](const std::string& line) {
            if (line.rfind(kMissingLabelLine, 0) != 0) return;
            const size_t from = std::string(kMissingLabelLine).size();
            missingLabels.push_back(line.substr(from, line.find('\'', from) - from));
        });
    }
    ~ScreenLayoutTest() override { SetLogObserver(nullptr); }

    // Runs Lua text in the GUI script with the top modal level as parent.
    void Gui(const std::string& text) {
        TWindow* parent = wm->GetTopModal() ? static_cast<TWindow*>(wm->GetTopModal()) : screen;
        EXPECT_EQ(wm->RunScriptString(parent, text.c_str()), 0) << text << "\n" << log.Text();
    }
    // Opens a window script of scripts/windows/ as a new modal level, as
    // DoModal does, without waiting for it to close.
    void Open(const std::string& file) {
        Gui("local f = 'scripts/windows/" + file + "' PushModal(f) ReadFile(f) DoFitToChildren()");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    TWindow* Find(const char* name) { return wm->GetTopModal() ? wm->GetTopModal()->FindChild(name, -1) : nullptr; }
    // What lies over the game closes as a player closes it: a story by its
    // finish button, the tutorial's window by its button.
    bool CloseStory() {
        return (Find("WndStoryActivity") && Press("btnFinish")) || (Find("TutorialWindow") && Press("btnStartTutorial"));
    }
    // Presses a button as a click does.
    bool Press(const char* name) {
        TWindow* w = Find(name);
        if (QVR::Core::QvrButton* button = QVR::Core::QvrButton::Cast(w))
            button->RunAction(QVR::Core::QvrButton::kRelease);
        else if (TButtonRole* engineButton = w ? TButtonRole::Of(w) : nullptr)
            engineButton->Press();
        else
            return false;
        Frames(3);
        return true;
    }
    std::string TopName() const {
        return wm->GetTopModal() ? wm->GetTopModal()->Name().CStr() : std::string("no modal level");
    }

    // The faults of everything shown now, each line after `state` when the
    // screen is checked in more than one state.
    void CheckNow(const std::string& state = "") {
        layoutcheck::Options options;
        options.overhang = {"buttonContainer", "left_bar"};
        options.keepClear = WatermarkCorner();
        options.overlaps = checkOverlaps;
        std::vector<std::string> found = layoutcheck::Check(screen, options);
        // The texts the running activity draws on its layers.
        if (QVR::Core::BaseActivity* activity = game->GetCurrentActivity())
            for (QVR::Core::Entity* layer : {activity->GetBackgroundLayer(), activity->GetBackground2Layer(),
                                             activity->GetFloorLayer(), activity->GetMainLayer(),
                                             activity->GetOverLayer(), activity->GetHudLayer()})
                if (layer) layoutcheck::CheckEntityTexts(*layer, activity->GetClassName(), &found);
        CheckFinishButton(&found);
        for (const std::string& fault : found) faults.push_back(state.empty() ? fault : state + ": " + fault);
        for (const std::string& label : missingLabels)
            faults.push_back((state.empty() ? "" : state + ": ") + "no string for the label '" + label + "'");
        missingLabels.clear();
    }

    // The tutorial's finish button, while it shows, covers nothing of the
    // HUD: no text or button beside it, as drawn, and no picture of the
    // running activity's HUD layer but one that holds it whole (the dock it
    // stands on).
    void CheckFinishButton(std::vector<std::string>* found) {
        using layoutcheck::detail::Box;
        using layoutcheck::detail::Empty;
        using QVR::Core::QvrButton;
        QvrButton* button = QvrButton::Cast(screen->FindChild(QVR::Core::BaseGame::kFinishTutorialButton, -1));
        if (!button || !(button->GetFlags() & TWindow::kVisible) || !button->GetParent()) return;
        const TRect face = Drawn(*button);
        const std::string what = std::string(button->Name().CStr()) + " at " + Box(face) + " covers ";
        for (TWindow* other : button->GetParent()->GetChildren()) {
            if (other == button || !(other->GetFlags() & TWindow::kVisible)) continue;
            const TRect area = Drawn(*other);
            if (!Empty(TRect::Intersect(face, area)))
                found->push_back(what + other->Name().CStr() + " at " + Box(area));
        }
        QVR::Core::BaseActivity* activity = game->GetCurrentActivity();
        if (!activity || !activity->GetHudLayer()) return;
        std::vector<layoutcheck::EntityPicture> pictures;
        layoutcheck::EntityPictures(*activity->GetHudLayer(), &pictures);
        for (const layoutcheck::EntityPicture& picture : pictures)
            if (!Empty(TRect::Intersect(face, picture.area)) && !layoutcheck::detail::Inside(face, picture.area))
                found->push_back(what + "the HUD's " + picture.name + " at " + Box(picture.area));
    }
    // Where a window shows something on the screen: a text's laid-out lines,
    // a framework button's picture (squeezed on a wide desktop); empty for
    // anything else.
    static TRect Drawn(TWindow& w) {
        if (w.IsKindOf(&TText::kClass)) {
            const TTextGraphic* graphic = static_cast<TText&>(w).GetTextGraphic();
            if (!graphic || graphic->GetText().IsEmpty()) return TRect(0, 0, 0, 0);
            TRect lines;
            graphic->GetLineBounds(lines, static_cast<TText&>(w).GetLineScale());
            return layoutcheck::detail::OnScreen(w, lines);
        }
        QVR::Core::QvrButton* button = QVR::Core::QvrButton::Cast(&w);
        if (!button || !button->GetRootSprite()) return TRect(0, 0, 0, 0);
        TRect picture(0, 0, 0, 0);
        bool any = false;
        layoutcheck::detail::ShownBounds(*button->GetRootSprite(), TDrawParams(), &picture, &any);
        return any ? layoutcheck::detail::OnScreen(w, picture) : TRect(0, 0, 0, 0);
    }

    // The shop's markers on the floor: each price tag and the "recommended"
    // banner on the screen, the banner clear of every tag; each tag's text
    // on its face and readable there; each tag clear of the other tags, of
    // the other offers' pictures and of every helper for hire (a tag bobs
    // a few pixels, so it is taken a little taller).
    void CheckShopMarkers(UpgradeActivity& shop) {
        using layoutcheck::detail::Box;
        using layoutcheck::detail::Empty;
        using layoutcheck::detail::Inside;
        const TRect screenArea(0, 0, 1024, 768);
        const TRect banner = shop.IsRecommendationShown() && shop.GetRecommendationSprite()
                                 ? layoutcheck::SpriteScreenBounds(*shop.GetRecommendationSprite())
                                 : TRect(0, 0, 0, 0);
        if (!Empty(banner) && !Inside(banner, screenArea))
            faults.push_back("the recommended banner at " + Box(banner) + " runs off the screen");
        auto picture = [](QVR::Core::Entity* entity) {
            if (auto* worker = dynamic_cast<QVR::Tovereld2::Worker*>(entity))
                return worker->GetBody() ? layoutcheck::SpriteScreenBounds(*worker->GetBody()) : TRect(0, 0, 0, 0);
            return entity->GetSprite() ? layoutcheck::PictureScreenBounds(*entity->GetSprite()) : TRect(0, 0, 0, 0);
        };
        const std::vector<QVR::Core::Entity*>& offered = shop.GetOfferedEntities();
        std::vector<TRect> tags;
        for (QVR::Core::Entity* entity : offered) {
            std::shared_ptr<TSprite> tag = shop.GetOverlay(entity);
            const TRect r = tag ? layoutcheck::PictureScreenBounds(*tag) : TRect(0, 0, 0, 0);
            tags.push_back(TRect(r.left, r.top - kTagBob, r.right, r.bottom + kTagBob));
            if (!tag) continue;
            const std::string name = entity->GetName().CStr();
            if (!Empty(r) && !Inside(r, screenArea))
                faults.push_back("the price tag of " + name + " at " + Box(r) + " runs off the screen");
            if (!Empty(TRect::Intersect(r, banner)))
                faults.push_back("the price tag of " + name + " at " + Box(r) + " covers the recommended banner at " +
                                 Box(banner));
            if (std::shared_ptr<QVR::Core::TextSprite> price = shop.GetPriceText(entity))
                CheckTagText(name, *tag, r, *price);
        }
        for (size_t i = 0; i < offered.size(); ++i) {
            if (Empty(tags[i])) continue;
            const std::string name = offered[i]->GetName().CStr();
            for (size_t j = 0; j < offered.size(); ++j) {
                const std::string other = offered[j]->GetName().CStr();
                if (j > i && !Empty(TRect::Intersect(tags[i], tags[j])))
                    faults.push_back("the price tags of " + name + " and " + other + " lie on each other");
                const bool worker = dynamic_cast<QVR::Tovereld2::Worker*>(offered[j]) != nullptr;
                const TRect under = picture(offered[j]);
                if ((j != i || worker) && !Empty(TRect::Intersect(tags[i], under)))
                    faults.push_back("the price tag of " + name + " at " + Box(tags[i]) + " lies on " + other +
                                     " at " + Box(under));
            }
        }
    }

    // A price text within its tag's face (inside the tag's 2-pixel rim) and
    // readable on it: a contrast of 4.5 or more with every face pixel under
    // its lines.
    void CheckTagText(const std::string& name, TSprite& tag, const TRect& face, QVR::Core::TextSprite& price) {
        using layoutcheck::detail::Box;
        const TRect lines = layoutcheck::TextScreenBounds(price);
        const std::string text = price.GetText().CStr();
        const TRect inner(face.left + 2, face.top + 2, face.right - 2, face.bottom - 2);
        if (!layoutcheck::detail::Inside(lines, inner))
            faults.push_back("the text \"" + text + "\" of " + name + "'s tag needs " + Box(lines) +
                             ", the tag's face is " + Box(inner));
        std::shared_ptr<TTexture> picture = tag.GetTexture();
        if (!picture) return;
        const std::vector<uint32_t> px = texpx::Pixels(*picture);
        const int w = static_cast<int>(picture->GetWidth()), h = static_cast<int>(picture->GetHeight());
        const float ink = Luminance(price.GetColor().x, price.GetColor().y, price.GetColor().z);
        float worst = 21.0f;
        for (int y = std::max(lines.top, face.top); y < std::min(lines.bottom, face.bottom); ++y)
            for (int x = std::max(lines.left, face.left); x < std::min(lines.right, face.right); ++x) {
                const int tx = x - face.left, ty = y - face.top;
                if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
                const uint32_t p = px[static_cast<size_t>(ty) * w + tx];
                if ((p >> 24) < 200) continue;
                const float paper =
                    Luminance(((p >> 16) & 255) / 255.0f, ((p >> 8) & 255) / 255.0f, (p & 255) / 255.0f);
                worst = std::min(worst, (std::max(ink, paper) + 0.05f) / (std::min(ink, paper) + 0.05f));
            }
        if (worst < 4.5f)
            faults.push_back("the text \"" + text + "\" of " + name + "'s tag reads at a contrast of " +
                             std::to_string(worst) + " on its face (4.5 wanted)");
    }

    // Relative luminance of a colour of components 0 to 1.
    static float Luminance(float r, float g, float b) {
        auto linear = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * linear(r) + 0.7152f * linear(g) + 0.0722f * linear(b);
    }

    // How far a tag bobs up and down its place.
    static constexpr int kTagBob = 5;

    GameUserData& Record() { return game->GetUserData(); }
    TWindow* Root() const { return screen; }
    std::string Log() { return log.Text(); }
    // Closes the top modal level (a story or dialog the check is done with).
    void PopTop() { wm->PopModal(); }

    // A spa sublevel with nothing over the game: its stories are closed
    // and the upgrade shop, when it opens, is left at once.
    bool StartPlainLevel(const char* key, int sublevel) {
        if (!StartSublevel(key, sublevel)) return false;
        for (int i = 0; i < 120; ++i) {
            if (UpgradeActivity* shop = UpgradeActivity::Current(); shop && GameOnTop()) shop->DestroyUpgradeWindow();
            if (GameOnTop() || !CloseStory()) Frame();
        }
        return Level() != nullptr && game->GetCurrentActivity() == Level() && GameOnTop();
    }
    // The upgrade shop of a sublevel (the first level's second one), its
    // story read.
    UpgradeActivity* StartShop(const char* key = "demo_spa", int sublevel = 1) {
        if (!StartSublevel(key, sublevel)) return nullptr;
        for (int i = 0; i < 120; ++i)
            if (GameOnTop() || !CloseStory()) Frame();
        return GameOnTop() ? UpgradeActivity::Current() : nullptr;
    }
    QVR::Core::Entity* Offered(UpgradeActivity& shop, const char* name) {
        for (QVR::Core::Entity* entity : shop.GetOfferedEntities())
            if (entity->GetName() == name) return entity;
        return nullptr;
    }
    // A minigame from its first sublevel, its stories and tutorial window
    // checked and closed on the way.
    QVR::Core::BaseMiniGame* StartMinigame(const char* name, int sublevel) {
        if (!StartSublevel(name, sublevel, false)) return nullptr;
        for (int i = 0; i < 300; ++i) {
            if (!GameOnTop()) {
                CheckNow(std::string("over the game: ") + wm->GetTopModal()->Name().CStr());
                if (!CloseStory() && !Press("btnStartTutorial")) wm->PopModal();
                Frames(3);
            } else {
                Frame();
            }
        }
        return dynamic_cast<QVR::Core::BaseMiniGame*>(game->GetCurrentActivity());
    }
    // The minigame ends: its time-up window, then its statistics with the
    // rows of the highest level reached.
    void EndMinigame(QVR::Core::BaseMiniGame& minigame, int highestLevel) {
        Record().highestLevel = highestLevel;
        minigame.SetDuration(0);
        for (int i = 0; i < 600 && !minigame.IsTimeUpShown(); ++i) Frame();
        Frames(5);
        CheckNow("time up");
        minigame.ShowEndOfGameStats();
        Frames(10);
    }

    // Where the watermark's text stands ("Demo build" at size 15 from the
    // top left, over every screen).
    static TRect WatermarkCorner() { return TRect(0, 0, 90, 20); }

    std::vector<std::string> faults;
    std::vector<std::string> missingLabels;
    // The screen's buttons are also checked against their neighbours.
    bool checkOverlaps = false;
};

struct Screen {
    const char* name;
    std::function<void(ScreenLayoutTest&)> open;
};

void MainMenu(ScreenLayoutTest& t) {
    t.Open("wndmainmenu.lua");
    t.Frames(5);
}

// A dialog of the main menu over it.
std::function<void(ScreenLayoutTest&)> MenuDialog(const char* file, int frames = 5) {
    return [file, frames](ScreenLayoutTest& t) {
        MainMenu(t);
        t.Open(file);
        t.Frames(frames);
    };
}

void Selector(ScreenLayoutTest& t) {
    // Everything open, the welcome not yet shown, a garment waiting and the
    // stocks low: the welcome, the wardrobe's dialog and every reminder.
    GameUserData& record = t.Record();
    record.UnlockAll();
    record.levelSelectorWelcomeShown = 0;
    record.newGarmentPending = 1;
    record.incenseStock = 0;
    record.teaStock = 0;
    record.treatmentUnlocked[0] = 1;
    record.treatmentStock[0] = 0;
    t.Open("wndlevelselectorx.lua");
    t.Frames(5);
}

// A new player's selector: the map at its start, the welcome over it and
// the hint arrow beside the first level, clear of every level's name; so
// too once the testers' keys have opened sublevel after sublevel, and then
// everything, each moving the map to the newest.
void NewPlayersSelector(ScreenLayoutTest& t) {
    t.Record().levelSelectorWelcomeShown = 0;
    t.Open("wndlevelselectorx.lua");
    t.Frames(5);
    TWindow* found = t.Root()->FindChild("WndLevelSelectorX", -1);
    ASSERT_TRUE(found && found->IsKindOf(&QVR::Core::WndLevelSelectorX::kClass));
    auto* selector = static_cast<QVR::Core::WndLevelSelectorX*>(found);
    std::shared_ptr<TSprite> arrow = selector->GetArrowPicture();
    ASSERT_TRUE(arrow && selector->IsArrowVisible()) << "the welcome brings the hint arrow";
    auto clearOfNames = [&](const std::string& state) {
        // Where the arrow reaches while it nudges back and forth.
        TRect pointer = layoutcheck::SpriteScreenBounds(*arrow);
        for (int i = 0; i < 40; ++i) {
            t.Frame();
            pointer = TRect::Union(pointer, layoutcheck::SpriteScreenBounds(*arrow));
        }
        for (const auto& label : selector->GetLevelLabels()) {
            const TRect name = layoutcheck::TextScreenBounds(*label);
            if (!layoutcheck::detail::Empty(TRect::Intersect(pointer, name)))
                t.faults.push_back(state + "the hint arrow at " + layoutcheck::detail::Box(pointer) +
                                   " covers the level name \"" + std::string(label->GetText().CStr()) + "\" at " +
                                   layoutcheck::detail::Box(name));
        }
    };
    clearOfNames("");

    struct Cheats {
        Cheats() {
            QVR::Core::CheatMode::Instance().SetAvailable(true);
            if (!QVR::Core::CheatMode::Instance().IsActive()) QVR::Core::CheatMode::Instance().Toggle();
        }
        ~Cheats() {
            if (QVR::Core::CheatMode::Instance().IsActive()) QVR::Core::CheatMode::Instance().Toggle();
            QVR::Core::CheatMode::Instance().SetAvailable(false);
        }
    } cheats;
    using Selector = QVR::Core::WndLevelSelectorX;
    for (int presses = 1; presses <= 40; ++presses) {
        selector->OnKeyDown(Selector::kKeyRight, Selector::kCtrl);
        if (presses % 8 == 0) clearOfNames("after " + std::to_string(presses) + " sublevels opened by ctrl+Right: ");
    }
    selector->OnKeyDown(Selector::kKeyUp, Selector::kCtrl);
    clearOfNames("after ctrl+Up opened everything: ");
}

// Where a story text shows on the screen once it is typed out: its whole
// text's lines, as far as its box draws them; empty while it shows nothing.
TRect TypedTextOnScreen(QVR::Core::QvrText& text) {
    using QVR::Core::TextSprite;
    std::shared_ptr<TextSprite> sprite = text.GetSprite();
    const TString& full = text.GetFullText();
    if (!(text.GetFlags() & TWindow::kVisible) || !sprite || !sprite->IsVisible() || full.IsEmpty())
        return TRect(0, 0, 0, 0);
    const TString shown = sprite->GetText();
    if (shown != full) sprite->SetText(full);
    sprite->Render();
    TRect lines;
    sprite->GetTextGraphic().GetLineBounds(lines, 1.0f);
    if (shown != full) {
        sprite->SetText(shown);
        sprite->Render();
    }
    const int m = TextSprite::kMargin;
    const TRect drawn = TRect::Intersect(TRect(lines.left + m, lines.top + m, lines.right + m, lines.bottom + m),
                                         TRect(0, 0, sprite->GetBoxWidth(), sprite->GetBoxHeight()));
    return layoutcheck::detail::Empty(drawn) ? drawn : layoutcheck::detail::OnScreen(text, drawn);
}

// Opens a story script over what runs now and turns its pages: on each,
// the finish button and the page arrows shown stand on the panel, over the
// spa as well, where they keep off its Menu button and clock, and cover no
// line of the page's texts (they are drawn over the story, so a line under
// them is cut for the player though it fits its box); each page but the
// last is checked (the last is left to the caller).
void OpenStory(ScreenLayoutTest& t, const std::string& script) {
    t.Open("wndstoryactivity.lua");
    t.Gui("ReadFile('" + script + "')");
    t.Frames(5);
    TWindow* panel = t.Find("storyPanel");
    TWindow* found = t.Find("WndStoryActivity");
    ASSERT_TRUE(panel && t.Find("btnFinish") && found && found->IsKindOf(&QVR::Core::WndStoryActivity::kClass));
    auto* story = static_cast<QVR::Core::WndStoryActivity*>(found);
    const int pages = static_cast<int>(story->GetPageCount());
    ASSERT_GT(pages, 0) << script;
    const TRect under = layoutcheck::detail::OnScreen(*panel, panel->GetLocalRect());
    auto onPanel = [&](int page) {
        for (const char* name : {"btnFinish", "btnNext", "btnPrevious"}) {
            TWindow* button = t.Find(name);
            if (!button || !(button->GetFlags() & TWindow::kVisible)) continue;
            const TRect box = layoutcheck::detail::OnScreen(*button, button->GetLocalRect());
            if (!layoutcheck::detail::Inside(box, under))
                t.faults.push_back(script + ": " + name + " of page " + std::to_string(page) + " at " +
                                   layoutcheck::detail::Box(box) + " lies off the story panel at " +
                                   layoutcheck::detail::Box(under));
            const TRect face = ScreenLayoutTest::Drawn(*button);
            for (TWindow* child : story->GetChildren()) {
                QVR::Core::QvrText* text = QVR::Core::QvrText::Cast(child);
                const TRect lines = text ? TypedTextOnScreen(*text) : TRect(0, 0, 0, 0);
                if (!layoutcheck::detail::Empty(TRect::Intersect(face, lines)))
                    t.faults.push_back(script + ": " + name + " of page " + std::to_string(page) + " at " +
                                       layoutcheck::detail::Box(face) + " covers the text " +
                                       layoutcheck::detail::NameOf(child) + " " +
                                       layoutcheck::detail::Quote(text->GetFullText()) + " at " +
                                       layoutcheck::detail::Box(lines));
            }
        }
    };
    for (int page = 1; page <= pages; ++page) {
        onPanel(page);
        if (page == pages) break;
        t.CheckNow(script + " page " + std::to_string(page));
        t.Gui("OnBtnNext()");
        t.Frames(5);
    }
}

void Story(ScreenLayoutTest& t, const char* script) {
    ASSERT_TRUE(t.StartPlainLevel("demo_spa2", 1)) << t.Log();
    OpenStory(t, script);
}

// Every story the game ships, each page of it: the introductions, the days'
// stories and the minigames' pages on how to play.
void EveryStory(ScreenLayoutTest& t) {
    ASSERT_TRUE(t.StartPlainLevel("demo_spa2", 1)) << t.Log();
    std::vector<std::string> scripts;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QVR_ASSETS_DIR) + "/stories"))
        if (entry.path().extension() == ".lua") scripts.push_back("stories/" + entry.path().filename().string());
    std::sort(scripts.begin(), scripts.end());
    ASSERT_FALSE(scripts.empty());
    for (const std::string& script : scripts) {
        OpenStory(t, script);
        t.CheckNow(script + " last page");
        t.PopTop();
        t.Frames(2);
    }
}

// The level's money reads as one amount: the dollars end before the cents
// begin, on a 4:3 display and full screen on a wider one (where the HUD
// texts move into the centred picture and keep their width).
void LevelMoney(ScreenLayoutTest& t, float scale, int offset) {
    QVR::Core::ScreenAspect& aspect = QVR::Core::ScreenAspect::Instance();
    struct Restore {
        QVR::Core::ScreenAspect saved = QVR::Core::ScreenAspect::Instance();
        ~Restore() { QVR::Core::ScreenAspect::Instance() = saved; }
    } restore;
    aspect.scale = aspect.savedScale = scale;
    aspect.offset = aspect.savedOffset = offset;
    ASSERT_TRUE(t.StartPlainLevel("demo_spa2", 1)) << t.Log();
    t.Level()->AddMoney(12345.67f, 0);
    t.Frames(2);
    TWindow* whole = t.Root()->FindChild("txtScore", -1);
    TWindow* part = t.Root()->FindChild("txtScoreCents", -1);
    ASSERT_TRUE(whole && whole->IsKindOf(&TText::kClass) && part && part->IsKindOf(&TText::kClass));
    auto drawn = [](TWindow* w) {
        auto* text = static_cast<TText*>(w);
        TRect lines;
        if (const TTextGraphic* graphic = text->GetTextGraphic()) graphic->GetLineBounds(lines, text->GetLineScale());
        return layoutcheck::detail::OnScreen(*w, lines);
    };
    const TRect dollars = drawn(whole), cents = drawn(part);
    if (dollars.right > cents.left)
        t.faults.push_back("the dollars at " + layoutcheck::detail::Box(dollars) + " run into the cents at " +
                           layoutcheck::detail::Box(cents));
}

// A day's results, lost with nothing earned or passed at its expert amount
// and green target (read from the day's own tables, which rise with the
// days).
void Results(ScreenLayoutTest& t, int sublevel, bool expert) {
    ASSERT_TRUE(t.StartPlainLevel("demo_spa", sublevel)) << t.TopName() << "\n" << t.Log();
    BaseLevel* level = t.Level();
    if (expert) {
        level->AddMoney(level->GetScoreCounter().GetExpertScore(), 0);
        level->AddGreenPoints(static_cast<float>(level->GetSettings().targetGreenPoints));
    }
    const bool passed = level->ComputeOutcome() >= 5;
    ASSERT_EQ(passed, expert) << "outcome " << level->ComputeOutcome();
    level->ShowResults();
    // The labels show once the window's delay has passed.
    t.Frames(60);
    // The crown is a passed day's badge: a lost day shows none.
    QVR::Core::QvrBitmap* badge = QVR::Core::QvrBitmap::Cast(t.Find("bmpBadge"));
    ASSERT_NE(badge, nullptr);
    const bool crown =
        (badge->GetFlags() & TWindow::kVisible) && badge->GetSprite() && badge->GetSprite()->GetTexture();
    if (crown != passed)
        t.faults.push_back(std::string("bmpBadge: ") + (passed ? "no crown on a passed day" : "a crown on a lost day"));
}

void ShopDialog(ScreenLayoutTest& t, const char* entity, float cash, const char* confirm,
                const char* key = "demo_spa", int sublevel = 1) {
    UpgradeActivity* shop = t.StartShop(key, sublevel);
    ASSERT_NE(shop, nullptr) << t.TopName() << "\n" << t.Log();
    t.game->AddCash(cash);
    QVR::Core::Entity* offered = t.Offered(*shop, entity);
    ASSERT_NE(offered, nullptr) << entity;
    ASSERT_TRUE(shop->OpenEntity(offered)) << entity;
    t.Frames(5);
    if (confirm) {
        t.CheckNow(entity);
        t.Open(confirm);
        t.Frames(5);
    }
}

void Minigame(ScreenLayoutTest& t, const char* name, int sublevel, int highestLevel) {
    QVR::Core::BaseMiniGame* minigame = t.StartMinigame(name, sublevel);
    ASSERT_NE(minigame, nullptr) << name << "\n" << t.Log();
    t.CheckNow("playing");
    t.EndMinigame(*minigame, highestLevel);
}

// The tutorial's finish button shows.
::testing::AssertionResult FinishButtonShown(ScreenLayoutTest& t) {
    TWindow* button = t.Root()->FindChild(QVR::Core::BaseGame::kFinishTutorialButton, -1);
    if (button && (button->GetFlags() & TWindow::kVisible)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the tutorial's finish button is not shown\n" << t.Log();
}

// A city's first sublevel with its tutorial's first hint up.
void StartTutorialDay(ScreenLayoutTest& t, const char* key) {
    ASSERT_TRUE(t.StartPlainLevel(key, 0)) << t.TopName() << "\n" << t.Log();
    TWindow* hint = nullptr;
    for (int i = 0; i < 1200 && !(hint && (hint->GetFlags() & TWindow::kVisible)); ++i) {
        t.Frame();
        hint = t.Root()->FindChild("WndTutorialPopUp", -1);
    }
    ASSERT_TRUE(hint && (hint->GetFlags() & TWindow::kVisible)) << "the tutorial's first hint";
    ASSERT_TRUE(FinishButtonShown(t));
}

// The tutorial of a city's first sublevel: its first hint as it comes, then
// the text of every step in the pop-up.
void TutorialHints(ScreenLayoutTest& t, const char* key) {
    t.checkOverlaps = true;
    StartTutorialDay(t, key);
    if (::testing::Test::HasFatalFailure()) return;
    auto* tutorial = dynamic_cast<QVR::Tovereld2::SpaLevelTutorial*>(t.Level()->GetTutorial());
    ASSERT_NE(tutorial, nullptr);
    QVR::Tovereld2::TutorialManager& manager = tutorial->GetManager();
    for (const auto& step : manager.GetSteps()) {
        manager.ShowPopup(*step);
        t.Frame();
        t.CheckNow("the hint of event " + std::to_string(step->showEvent));
    }
}

// A tutorial's HUD in every window mode the game has: started full screen,
// then switched to the window and back, as the options' switch does it;
// each is checked. The display shows the same picture in every mode.
void TutorialInEveryWindowMode(ScreenLayoutTest& t, const std::function<void()>& start) {
    start();
    if (::testing::Test::HasFatalFailure()) return;
    t.CheckNow("full screen");
    for (const char* mode : {"windowed", "full screen again"}) {
        t.game->OnDisplayChanged();
        t.Frames(2);
        ASSERT_TRUE(FinishButtonShown(t)) << mode;
        t.CheckNow(mode);
    }
}

void TutorialDayInEveryWindowMode(ScreenLayoutTest& t, const char* key) {
    TutorialInEveryWindowMode(t, [&] { StartTutorialDay(t, key); });
}

void MinigameTutorialInEveryWindowMode(ScreenLayoutTest& t, const char* name) {
    TutorialInEveryWindowMode(t, [&] {
        ASSERT_NE(t.StartMinigame(name, 0), nullptr) << name << "\n" << t.Log();
        ASSERT_TRUE(FinishButtonShown(t));
    });
}

// Every first-time hint of the spa in its window, in each of its forms.
void Lessons(ScreenLayoutTest& t) {
    using QVR::Tovereld2::FirstTimeHints;
    ASSERT_TRUE(t.StartPlainLevel("demo_spa2", 1)) << t.Log();
    const TStringTable* strings = WidgetStringTable();
    ASSERT_NE(strings, nullptr);
    for (int lesson = 0; lesson < FirstTimeHints::kLessonCount; ++lesson)
        for (int form : {0, 1, 3}) {
            const char* label = FirstTimeHints::Label(static_cast<FirstTimeHints::Lesson>(lesson), form);
            // The green lesson's day values at their widest.
            const TString text = lesson == FirstTimeHints::kGreen
                                     ? strings->GetString(label, "9999", "9999",
                                                          strings->GetString("medium_level_greenpoints"), "99")
                                     : strings->GetString(label, "3");
            TWindow* window = QVR::Tovereld2::ReminderManager::OpenHintWindow(
                FirstTimeHints::kWindowScript, FirstTimeHints::kWindowName, text);
            ASSERT_NE(window, nullptr) << label;
            t.Frame();
            t.CheckNow(label);
            window->GetParent()->RemoveChild(window);
            GetWindowManager()->DestroyWindowLater(window);
            t.Frame();
        }
}

const Screen kScreens[] = {
    {"NameEntry", [](ScreenLayoutTest& t) { t.Open("dialogs/requestname.lua"); }},
    {"MainMenu", MainMenu},
    {"Options", MenuDialog("wndoptions.lua")},
    {"ChangePlayer",
     [](ScreenLayoutTest& t) {
         t.checkOverlaps = true;
         for (const char* name : {"Anna", "Maximiliana Ros", "Bo"}) QVR::Core::UserProfiles::Instance().InsertUser(name);
         MenuDialog("wndchangeplayer.lua")(t);
     }},
    // More players than the list has rows for, with the widest names: the
    // list opens at the current (last) player's row, and scrolls to its
    // start.
    {"ChangePlayerWithALongList",
     [](ScreenLayoutTest& t) {
         t.checkOverlaps = true;
         for (const char* name : {"Anna", "Maximiliana Ros", "Bo", "WWWWWWWWWWWWWWW", "Mia", "Lu", "Ole",
                                  "Ximena-Wanda", "WWWWWWWWWWWWWW2"})
             ASSERT_TRUE(QVR::Core::UserProfiles::Instance().InsertUser(name)) << name;
         MenuDialog("wndchangeplayer.lua")(t);
         t.CheckNow("at the last player");
         auto* scroll = dynamic_cast<TSlider*>(t.Find(QVR::Tovereld2::WndChangePlayer::kScrollName));
         ASSERT_TRUE(scroll && (scroll->GetFlags() & TWindow::kVisible));
         scroll->SetValue(0.0f, false);
         t.Frames(2);
         ASSERT_FALSE(t.Find("WWWWWWWWWWWWWW2")->GetFlags() & TWindow::kVisible) << "the list at its start";
     }},
    {"DeletePlayerQuestion",
     [](ScreenLayoutTest& t) {
         MainMenu(t);
         t.Gui("gQuestionText = GetStringWithText('changeplayer_delete_question', 'WWWWWWWWWWWWWWW')");
         t.Open("dialogs/question.lua");
         t.Frames(5);
     }},
    {"HighScores",
     [](ScreenLayoutTest& t) {
         // Each player has one row.
         const std::pair<const char*, float> rows[] = {{"Maximiliana Ros", 12345.67f}, {"Anna", 880.5f}, {"Bo", 42.0f}};
         for (const auto& [name, score] : rows) {
             QVR::Core::UserProfiles::Instance().InsertUser(name);
             QVR::Core::UserProfiles::Instance().SubmitHighScore(score);
         }
         MenuDialog("wndhighscores.lua")(t);
     }},
    {"HowToPlay", MenuDialog("wndinstructions.lua")},
    // Each mood pointed at: its meaning in the box beside it.
    {"HowToPlayMoods",
     [](ScreenLayoutTest& t) {
         MenuDialog("wndinstructions.lua")(t);
         for (const char* mood : {"btnHappy", "btnAngry"}) {
             QVR::Core::QvrButton* button = QVR::Core::QvrButton::Cast(t.Find(mood));
             ASSERT_NE(button, nullptr) << mood;
             button->RunAction(QVR::Core::QvrButton::kRollOver);
             t.Frames(3);
             auto* meaning = dynamic_cast<TText*>(t.Find("txtMood"));
             ASSERT_TRUE(meaning && !meaning->GetLabel().IsEmpty()) << mood;
             t.CheckNow(mood);
         }
     }},
    {"Credits", MenuDialog("wndcredits.lua", 200)},
    {"QuitQuestion", MenuDialog("wndquit.lua")},
    {"Question", MenuDialog("dialogs/question.lua")},
    {"DamagedSaveNotice", MenuDialog("dialogs/progressnotice.lua")},
    {"SaveFailedNotice", MenuDialog("dialogs/savefailed.lua")},
    {"WindowModeFailedNotice", MenuDialog("dialogs/togglewindowedfailed.lua")},
    {"LevelSelectorWithItsWelcome", Selector},
    {"LevelSelectorOfANewPlayer", NewPlayersSelector},
    {"ReplayQuestion",
     [](ScreenLayoutTest& t) {
         t.Record().levelSelectorWelcomeShown = 1;
         t.Open("wndlevelselectorx.lua");
         t.Frames(5);
         t.Open("dialogs/replaylevel.lua");
         t.Frames(5);
     }},
    {"IntroductionStory", [](ScreenLayoutTest& t) { Story(t, "stories/intro2.lua"); }},
    {"EntryStoryOverTheSpa", [](ScreenLayoutTest& t) { Story(t, "stories/level1_entry.lua"); }},
    {"MoleStoryOverTheSpa", [](ScreenLayoutTest& t) { Story(t, "stories/level1_moles.lua"); }},
    {"EveryStoryPage", EveryStory},
    {"LevelHud", [](ScreenLayoutTest& t) { ASSERT_TRUE(t.StartPlainLevel("demo_spa2", 1)) << t.Log(); }},
    {"LevelMoney", [](ScreenLayoutTest& t) { LevelMoney(t, 1.0f, 0); }},
    {"LevelMoneyOnAWideDesktop", [](ScreenLayoutTest& t) { LevelMoney(t, 0.75f, 128); }},
    {"TutorialHints", [](ScreenLayoutTest& t) { TutorialHints(t, "demo_spa"); }},
    {"SecondCityTutorialHints", [](ScreenLayoutTest& t) { TutorialHints(t, "demo_spa2"); }},
    {"TutorialInEveryWindowMode", [](ScreenLayoutTest& t) { TutorialDayInEveryWindowMode(t, "demo_spa"); }},
    {"SecondCityTutorialInEveryWindowMode",
     [](ScreenLayoutTest& t) { TutorialDayInEveryWindowMode(t, "demo_spa2"); }},
    {"FirstTimeHints", Lessons},
    {"Pause",
     [](ScreenLayoutTest& t) {
         ASSERT_TRUE(t.StartPlainLevel("demo_spa2", 1)) << t.Log();
         t.Open("wndpause.lua");
         t.Frames(5);
     }},
    {"ClosingTime",
     [](ScreenLayoutTest& t) {
         ASSERT_TRUE(t.StartPlainLevel("demo_spa2", 1)) << t.Log();
         t.Open("wndspatimeup.lua");
         t.Open("wndspaclosedtag.lua");
         t.Frames(5);
     }},
    {"ResultsOfALostDay", [](ScreenLayoutTest& t) { Results(t, 1, false); }},
    {"ResultsOfAnExpertDay", [](ScreenLayoutTest& t) { Results(t, 1, true); }},
    {"ResultsOfTheTutorialDay", [](ScreenLayoutTest& t) { Results(t, 0, false); }},
    {"Shop",
     [](ScreenLayoutTest& t) {
         UpgradeActivity* shop = t.StartShop();
         ASSERT_NE(shop, nullptr) << t.TopName() << "\n" << t.Log();
         t.CheckShopMarkers(*shop);
     }},
    // Every entry of the catalogue on offer at once.
    {"ShopWithEveryOffer",
     [](ScreenLayoutTest& t) {
         UpgradeActivity* shop = t.StartShop("demo_spa2", 1);
         ASSERT_NE(shop, nullptr) << t.TopName() << "\n" << t.Log();
         t.CheckShopMarkers(*shop);
     }},
    // The recommendation moves on to the next offer once the first is bought.
    {"ShopAfterAPurchase",
     [](ScreenLayoutTest& t) {
         UpgradeActivity* shop = t.StartShop();
         ASSERT_NE(shop, nullptr) << t.TopName() << "\n" << t.Log();
         t.game->AddCash(500);
         QVR::Core::Entity* shower = t.Offered(*shop, "shower1");
         ASSERT_TRUE(shower && shop->OpenEntity(shower) && shop->PurchaseSelectedItem());
         t.Frames(5);
         ASSERT_NE(shop->GetRecommendedEntity(), nullptr);
         EXPECT_EQ(shop->GetRecommendedEntity()->GetName(), TString("angelcaller1"));
         t.CheckShopMarkers(*shop);
     }},
    {"ShopPurchase", [](ScreenLayoutTest& t) { ShopDialog(t, "shower1", 0, nullptr); }},
    {"ShopNotEnoughCash", [](ScreenLayoutTest& t) { ShopDialog(t, "shower1", 0, "wndpurchaseconfirm.lua"); }},
    {"ShopConfirmPurchase", [](ScreenLayoutTest& t) { ShopDialog(t, "shower1", 500, "wndpurchaseconfirm.lua"); }},
    {"ShopHire", [](ScreenLayoutTest& t) { ShopDialog(t, "massagehelper", 500, "wndpurchaseconfirm.lua"); }},
    {"ShopVariation", [](ScreenLayoutTest& t) { ShopDialog(t, "shiatsumat1", 0, nullptr); }},
    // A variation chosen by its button: the question names it, or, short of
    // cash, the notice does.
    {"ShopVariationQuestion",
     [](ScreenLayoutTest& t) {
         ShopDialog(t, "shiatsumat1", 500, nullptr);
         ASSERT_TRUE(t.Press("btnChooseTech")) << t.TopName();
         ASSERT_NE(t.Find("WndPurchaseConfirm"), nullptr) << t.TopName();
     }},
    {"ShopVariationShortOfCash",
     [](ScreenLayoutTest& t) {
         ShopDialog(t, "shiatsumat1", 0, nullptr);
         ASSERT_TRUE(t.Press("btnChooseEco")) << t.TopName();
         ASSERT_NE(t.Find("WndPurchaseConfirm"), nullptr) << t.TopName();
     }},
    // The eco mat bought: its window marks it and prices a free switch,
    // which the question asks.
    {"ShopFreeSwitch",
     [](ScreenLayoutTest& t) {
         t.Record().upgradeBought[2] = 1;  // the shiatsu mat, the catalogue's third entry
         t.Record().upgradeVariation[2] = 1;
         ShopDialog(t, "shiatsumat1", 0, nullptr);
         t.CheckNow("the eco mat's window");
         ASSERT_TRUE(t.Press("btnChooseTech")) << t.TopName();
         ASSERT_NE(t.Find("WndPurchaseConfirm"), nullptr) << t.TopName();
     }},
    {"ShopEcoRecommendation",
     [](ScreenLayoutTest& t) { ShopDialog(t, "shiatsumat1", 500, "wndpurchaseecorecommendation.lua"); }},
    // The tea helper is sold with the larger tea table it waits for.
    {"ShopPrerequisite", [](ScreenLayoutTest& t) { ShopDialog(t, "foodhelper", 0, nullptr, "demo_spa2", 1); }},
    {"Balloon", [](ScreenLayoutTest& t) { Minigame(t, "BalloonMiniGame", 0, 9); }},
    {"Meditation", [](ScreenLayoutTest& t) { Minigame(t, "MeditationMiniGame", 0, 9); }},
    // A full bar ends the round with time left: the end window says so.
    {"MeditationEndedByAFullBar",
     [](ScreenLayoutTest& t) {
         auto* meditation =
             dynamic_cast<QVR::SpaMeditation::MeditationMiniGame*>(t.StartMinigame("MeditationMiniGame", 0));
         ASSERT_NE(meditation, nullptr) << t.Log();
         ASSERT_GT(meditation->GetSecondsLeft(), 0);
         meditation->AddRelaxation(meditation->GetScoreCounter().GetMinimumScore());
         meditation->UpdateRelaxationBar();
         for (int i = 0; i < 60 && !meditation->IsTimeUpShown(); ++i) t.Frame();
         t.Frames(5);
         auto* heading = dynamic_cast<TText*>(t.Find("heading"));
         ASSERT_NE(heading, nullptr) << t.TopName();
         EXPECT_STREQ(heading->GetLabel().CStr(),
                      WidgetStringTable()->GetString(QVR::SpaMeditation::MeditationMiniGame::kRelaxedLabel).CStr());
     }},
    {"TreatmentFactory", [](ScreenLayoutTest& t) { Minigame(t, "TreatmentFactoryMiniGame", 0, 9); }},
    {"TreatmentFactoryInTheFirstLevels", [](ScreenLayoutTest& t) { Minigame(t, "TreatmentFactoryMiniGame", 0, 0); }},
    {"TreatmentFactoryInTheMiddleLevels",
     [](ScreenLayoutTest& t) { Minigame(t, "TreatmentFactoryMiniGame", 0, 5); }},
    {"DeliveryTruck", [](ScreenLayoutTest& t) { Minigame(t, "DeliveryTruckMiniGame", 1, 9); }},
    {"DeliveryTruckTutorial", [](ScreenLayoutTest& t) { Minigame(t, "DeliveryTruckMiniGame", 0, 9); }},
    {"DeliveryTruckTutorialInEveryWindowMode",
     [](ScreenLayoutTest& t) { MinigameTutorialInEveryWindowMode(t, "DeliveryTruckMiniGame"); }},
    {"TreatmentFactoryTutorialInEveryWindowMode",
     [](ScreenLayoutTest& t) { MinigameTutorialInEveryWindowMode(t, "TreatmentFactoryMiniGame"); }},
    {"MixerTutorialInEveryWindowMode", [](ScreenLayoutTest& t) { MinigameTutorialInEveryWindowMode(t, "Mixer"); }},
    {"Sandalwood", [](ScreenLayoutTest& t) { Minigame(t, "Sandalwood", 0, 9); }},
    {"Mixer", [](ScreenLayoutTest& t) { Minigame(t, "Mixer", 1, 9); }},
    {"MixerInTheFirstLevels", [](ScreenLayoutTest& t) { Minigame(t, "Mixer", 1, 0); }},
    {"MixerInTheMiddleLevels", [](ScreenLayoutTest& t) { Minigame(t, "Mixer", 1, 5); }},
    {"MixerTutorial", [](ScreenLayoutTest& t) { Minigame(t, "Mixer", 0, 9); }},
    // The longest description with a locked garment's note below it.
    {"DressUpDescribingALockedGarment",
     [](ScreenLayoutTest& t) {
         t.Record().lastUnlockedGarment = 5;
         t.Record().dressUpStoryShown = 1;
         ASSERT_TRUE(t.StartSublevel("CustomizeVezaGame", 0, false)) << t.Log();
         t.Frames(5);
     }},
    {"DressUp",
     [](ScreenLayoutTest& t) {
         t.Record().UnlockAll();
         ASSERT_TRUE(t.StartSublevel("CustomizeVezaGame", 0, false)) << t.Log();
         for (int i = 0; i < 300; ++i) {
             if (!t.GameOnTop()) {
                 t.CheckNow("its story");
                 if (!t.CloseStory()) t.PopTop();
             }
             t.Frame();
         }
     }},
    // The quit question says what quitting loses where it is asked: its
    // longest words, the dress-up's and a round's.
    {"QuitQuestionInTheDressUp",
     [](ScreenLayoutTest& t) {
         ASSERT_TRUE(t.StartSublevel("CustomizeVezaGame", 0, false)) << t.Log();
         t.Open("wndquit.lua");
         t.Frames(5);
     }},
    {"QuitQuestionInARound",
     [](ScreenLayoutTest& t) {
         ASSERT_TRUE(t.StartSublevel("Mixer", 1, false)) << t.Log();
         t.Open("wndquit.lua");
         t.Frames(5);
     }},
};

// One window under a 300 x 200 box at the top left of the screen, and the
// fault the check must name ("" for none).
struct Case {
    const char* what;
    const char* window;
    const char* fault;
};

const Case kCases[] = {
    {"a word wider than its text window",
     "Text { name = 'probe', x = 20, y = 40, w = 60, h = 30, label = '#Unbreakablewordhere', "
     "font = { 'fonts/arial.mvec', 20, FColor(0, 0, 0, 1) } }",
     "/probe: text \"Unbreakablewordhere\" needs"},
    {"more lines than the text window holds",
     "Text { name = 'probe', x = 20, y = 40, w = 200, h = 24, label = '#One two three four five six seven eight nine', "
     "font = { 'fonts/arial.mvec', 20, FColor(0, 0, 0, 1) } }",
     "/probe: text \"One two"},
    {"a text that fits",
     "Text { name = 'probe', x = 20, y = 40, w = 200, h = 24, label = '#One two', "
     "font = { 'fonts/arial.mvec', 20, FColor(0, 0, 0, 1) } }",
     ""},
    {"a framework text past its box",
     "QvrText { name = 'probe', x = 20, y = 40, w = 80, h = 24, label = '#A sentence that wraps twice', "
     "font = { 'fonts/arial.mvec', 20, FColor(0, 0, 0, 1) } }",
     "/probe: text \"A sentence that wraps twice\" needs"},
    {"a button label longer than its face",
     "QvrButton { name = 'probe', x = 20, y = 40, graphics = { 'common/gui/qvr_button_small_up' }, "
     "label = '#A label far too long for it', font = { 'fonts/arial_rounded.mvec', 24, FColor(1, 1, 1, 1) } }",
     "/probe: label \"A label far too long for it\" needs"},
    {"a button window narrower than its face",
     "QvrButton { name = 'probe', x = 20, y = 40, w = 60, h = 56, graphics = { 'common/gui/qvr_button_up' } }",
     "/probe: the button's picture covers 0..200"},
    {"a window outside its parent",
     "Window { name = 'probe', x = 250, y = 40, w = 100, h = 20 }", "/probe: lies at 250..350 x 40..60, outside"},
    {"a hidden window outside its parent",
     "QvrButton { name = 'probe', x = 250, y = 40, graphics = { 'common/gui/qvr_button_up' }, "
     "enableVisibility = false }",
     ""},
    {"a picture larger than its window",
     "QvrBitmap { name = 'probe', x = 20, y = 40, w = 100, h = 50, image = 'common/gui/panel' }",
     "/probe: the picture covers 0..480 x 0..300"},
    {"a label the string table lacks",
     "Text { name = 'probe', x = 20, y = 40, w = 200, h = 30, label = 'no_such_label_anywhere', "
     "font = { 'fonts/arial.mvec', 20, FColor(0, 0, 0, 1) } }",
     "/probe: shows \"#####\""},
    {"a button partly off the panel it stands on",
     "Bitmap { name = 'panel', x = 10, y = 10, image = 'common/gui/panel', scale = 0.4 }, "
     "QvrButton { name = 'probe', x = 60, y = 100, graphics = { 'common/gui/qvr_button_small_up' } }",
     "/probe: at 60..160 x 100..156 stands partly off the picture panel at 10..202 x 10..130"},
    {"a map that scrolls past its window", "Window { name = 'buttonContainer', x = 0, y = 0, w = 2000, h = 200 }", ""},
    {"a button on another",
     "QvrButton { name = 'probe', x = 20, y = 40, graphics = { 'common/gui/qvr_button_small_up' } }, "
     "QvrButton { name = 'probe', x = 100, y = 60, graphics = { 'common/gui/qvr_button_small_up' } }",
     "/probe: at 100..200 x 60..116 lies on probe at 20..120 x 40..96"},
    {"a round button on a label",
     "Text { name = 'label', x = 20, y = 40, w = 200, h = 30, label = '#Anna', "
     "font = { 'fonts/arial.mvec', 20, FColor(0, 0, 0, 1) } }, "
     "Button { name = 'probe', type = kRadio, x = 100, y = 40, graphics = { 'widgets/radio0' } }",
     "/probe: at 100..132 x 40..72 lies on label at 20..220 x 40..70"},
    {"a round button beside its label",
     "Button { name = 'probe', type = kRadio, x = 20, y = 40, graphics = { 'widgets/radio0' } }, "
     "Text { name = 'label', x = 60, y = 40, w = 200, h = 30, label = '#Anna', "
     "font = { 'fonts/arial.mvec', 20, FColor(0, 0, 0, 1) } }",
     ""},
    {"a text in the watermark's corner",
     "Text { name = 'probe', x = 0, y = 0, w = 200, h = 30, label = '#Cash', "
     "font = { 'fonts/arial.mvec', 20, FColor(0, 0, 0, 1) } }",
     "/probe: its text at"},
};

TEST_F(ScreenLayoutTest, TheCheckNamesEachKindOfFault) {
    layoutcheck::Options options;
    options.overhang = {"buttonContainer"};
    options.keepClear = WatermarkCorner();
    options.overlaps = true;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Gui(std::string("PushModal('probe') MakeDialog { Window { name = 'box', x = 0, y = 0, w = 300, h = 200, ") +
            c.window + " } }");
        Frames(2);
        const std::vector<std::string> found = layoutcheck::Check(Find("box"), options);
        if (*c.fault == 0) {
            EXPECT_TRUE(found.empty()) << layoutcheck::Join(found);
        } else {
            ASSERT_EQ(found.size(), 1u) << layoutcheck::Join(found);
            EXPECT_NE(found[0].find(c.fault), std::string::npos) << found[0];
        }
        wm->PopModal();
        wm->DeleteScheduledWindows();
    }
}

// A text an activity draws on its layers is held to its box too: a line
// past the box is cut where the text's picture ends.
TEST_F(ScreenLayoutTest, ATextOnAnActivityLayerPastItsBoxIsNamed) {
    const struct {
        const char* text;
        const char* fault;
    } cases[] = {
        {"One line", ""},
        {"A sentence that wraps onto three lines here", "/probe: text \"A sentence that wraps"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QVR::Core::Entity layer(TSprite::Create(0));
        auto* holder = new QVR::Core::Entity(TSprite::Create(0));
        holder->SetName("probe");
        layer.AddChild(holder);
        std::shared_ptr<QVR::Core::TextSprite> text = QVR::Core::TextSprite::Create(1, 120, 40, 0, "fonts/arial.mvec");
        text->SetFontSize(20);
        text->SetText(c.text);
        holder->GetSprite()->AddChild(text);
        std::vector<std::string> found;
        layoutcheck::CheckEntityTexts(layer, "layer", &found);
        if (*c.fault == 0) {
            EXPECT_TRUE(found.empty()) << layoutcheck::Join(found);
        } else {
            ASSERT_EQ(found.size(), 1u) << layoutcheck::Join(found);
            EXPECT_NE(found[0].find(c.fault), std::string::npos) << found[0];
        }
    }
}

// A story text that fits its box on the panel but whose last line runs
// under the finish button and the page arrows is cut for the player: the
// story's check names it, where the walk over the windows does not.
TEST_F(ScreenLayoutTest, AStoryLineUnderThePageButtonsIsNamed) {
    testassets::LayOver(std::string(QVR_TEST_DATA_DIR) + "/storyfit");
    ASSERT_TRUE(strings.Merge("storyfitstrings.xml"));
    OpenStory(*this, "stories/under_the_buttons.lua");
    const std::vector<std::string> found = faults;
    faults.clear();
    CheckNow();
    EXPECT_TRUE(faults.empty()) << layoutcheck::Join(faults);
    ASSERT_FALSE(found.empty()) << Log();
    bool finish = false;
    for (const std::string& fault : found) {
        EXPECT_NE(fault.find(" covers the text TextContent2 \"Veza opens the doors of her spa"), std::string::npos)
            << fault;
        finish = finish || fault.find(": btnFinish of page 1 ") != std::string::npos;
    }
    EXPECT_TRUE(finish) << layoutcheck::Join(found);
}

// The screen's name in test output.
void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.name; }

class EveryScreen : public ScreenLayoutTest, public ::testing::WithParamInterface<Screen> {};

TEST_P(EveryScreen, FitsItsWindows) {
    GetParam().open(*this);
    CheckNow();
    EXPECT_TRUE(faults.empty()) << layoutcheck::Join(faults);
}

INSTANTIATE_TEST_SUITE_P(Demo, EveryScreen, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

// The check catches a text made wider than its window on a screen that
// passes: the fault names the window and the text.
TEST_F(ScreenLayoutTest, AWidenedTextOnAPassingScreenIsNamed) {
    MenuDialog("wndoptions.lua")(*this);
    CheckNow();
    ASSERT_TRUE(faults.empty()) << layoutcheck::Join(faults);

    Gui("SetLabel('heading', 'Options for sound, music and the screen, all of them')");
    CheckNow();
    ASSERT_EQ(faults.size(), 1u) << layoutcheck::Join(faults);
    EXPECT_NE(faults[0].find("/heading: text \"Options for sound"), std::string::npos) << faults[0];
}

}  // namespace

