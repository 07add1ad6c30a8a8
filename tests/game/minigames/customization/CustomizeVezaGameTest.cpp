// The dress-up screen: the wear rules, saved and default clothes, saving,
// newly unlocked garments, garment ids beyond the record, the entry story,
// the music and closing.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "fs/TStringTable.h"
#include "game/core/activities/ActivityFactory.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/scripting/ScriptConstructorRegistry.h"
#include "game/minigames/customization/CustomizableVeza.h"
#include "game/minigames/customization/CustomizeVezaGame.h"
#include "game/core/drawing/TextSprite.h"
#include "game/core/object/MousePosition.h"
#include "game/core/widgets/QvrText.h"
#include "gui/TWindowStyle.h"
#include "gui/WidgetServices.h"
#include "game/minigames/customization/Garment.h"
#include "fs/FileIndex.h"
#include "graphics/TLuaParticleSystem.h"
#include "support/EncodedPng.h"
#include "support/LogCapture.h"
#include "support/MvecTestFont.h"
#include "support/VfsFixture.h"
#include "support/RecordingTexture.h"
#include "text/TTextGraphic.h"
#include "tests/game/core/activities/ActivityTestSupport.h"

using namespace QVR::CustomizationMiniGame;
using QVR::Tovereld2::GameUserData;

namespace {

// Matches a substring on a captured line of whatever severity. The fixture's constructor clears
// the log, so a hit comes from the running test; a test that opens a second screen clears it again
// where an earlier line could satisfy the check.
bool Logged(const std::string& part) {
    for (const std::string& line : CapturedLog())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// The garmentType values the level script writes, as in the last test, where the sandals have type
// 1 and the robe type 0. They have to stay contiguous, since Marked() counts from kRobe to kGloves
// to visit each type's marker.
enum { kRobe = 0, kShoes = 1, kShirt = 2, kPants = 3, kGloves = 4 };

// Cuts the screen off from its surroundings by overriding the hooks through which it asks for
// textures, the player's record, saving, music and the story window. The overrides record what was
// asked or answer from the public fields below, which a test fills before it drives the screen.
class TestDressUp : public CustomizeVezaGame {
public:
    // Hands out one recording texture per name and keeps it, so a second request gives the same
    // pointer. Tests rely on that to check a sprite's picture by comparing pointers. The 40 x 30
    // size is behind the coordinates used below: an icon placed at (600, 100) reaches to (640,
    // 130) and has its centre at (620, 115).
    std::shared_ptr<TTexture> FindTexture(const TString& name) override {
        const std::string key = name.CStr();
        if (missing.count(key)) return nullptr;
        auto it = textures.find(key);
        if (it != textures.end()) return it->second;
        return textures[key] = RecordingTexture::Make(&draws, key, 40, 30);
    }
    GameUserData* GetUserData() override { return record; }
    // Keeps a copy of the record as it is at the moment of the call, so later changes to the live
    // record do not show in it, and the list's size tells how often the screen saved.
    bool SaveUserData(const GameUserData& saved) override {
        savedRecords.push_back(saved);
        return true;
    }
    // Plays and stops go into one list, so a test can check their order and their number together.
    void PlayMusic(const TString& name) override { music.push_back("play " + std::string(name.CStr())); }
    void StopMusic() override { music.push_back("pop"); }
    // Just counts; it does not raise storyOpen. A test sets that flag itself and thereby decides
    // in which Update the story window counts as open.
    void OpenEntryStory() override { ++stories; }
    bool IsStoryWindowOpen() const override { return storyOpen; }
    // Gives the glow its own name in the draw list, which tells it from the icon it surrounds, and
    // makes it 12 pixels larger in both directions: 52 x 42 for a 40 x 30 icon. Without an icon
    // there is no glow.
    std::shared_ptr<TTexture> GetGlowTexture(const std::shared_ptr<TTexture>& icon) override {
        return icon ? RecordingTexture::Make(&draws, "glow", icon->GetWidth() + 12, icon->GetHeight() + 12) : nullptr;
    }

    // Leaves both outputs untouched when no day gives the garment. The day counts from 0, so an
    // entry of {5, 4} is shown to the player as day 5.
    bool FindWinningDay(int id, int* level, int* day) override {
        auto it = winningDays.find(id);
        if (it == winningDays.end()) return false;
        *level = it->second.first;
        *day = it->second.second;
        return true;
    }

    std::shared_ptr<TTexture> Texture(const std::string& name) { return FindTexture(name.c_str()); }

    // The textures made above are given the address of this list and write their draws into it, so
    // a test empties it in place before the draw it wants to see.
    std::vector<RecordedDraw> draws;
    std::map<std::string, std::shared_ptr<TTexture>> textures;
    std::set<std::string> missing;
    // Not owned, and null in a new TestDressUp, so a test that replaces the game has to point it
    // at the fixture's record again before it builds the wardrobe.
    GameUserData* record = nullptr;
    std::vector<GameUserData> savedRecords;
    std::vector<std::string> music;
    int stories = 0;
    bool storyOpen = false;
    // Garment id to level and day; an id without an entry is a garment that no day gives.
    std::map<int, std::pair<int, int>> winningDays;
};

// Gives a test a fresh player record and a dress-up screen reading it. Tests that need a second
// visit replace the game and keep the record, which is how flags set by one screen reach the next.
class DressUpTest : public activitytest::ActivityTest {
protected:
    DressUpTest() {
        ClearCapturedLog();
        // Has to come before the unlocking, which it would otherwise undo. A garment outside the
        // unlocked ids, such as id 15 below, stays locked unless it is a default.
        record.Reset();
        // The wardrobe's own garments are won; the defaults are everyone's.
        for (int id = 3; id <= 7; ++id) record.garmentUnlocked[id] = 1;
        game = std::make_unique<TestDressUp>();
        game->record = &record;
    }

    // An icon as the level script describes it.
    Garment* Icon(const std::string& texture, int id, int type, bool isDefault = false, int x = 600, int y = 100) {
        // The icon goes to the game as a raw pointer. The fixture keeps such pointers without
        // deleting them, and takes new ones whenever it replaces the game.
        auto* icon = new Garment(game.get(), false);
        // The x and y of the description are the top left corner of the picture, while
        // GetPosition() later gives its centre. The offsets say where the garment's model sits on
        // the figure.
        auto table = Table("{ texture = '" + texture + "', id = " + std::to_string(id) +
                           ", garmentType = " + std::to_string(type) + ", default = " +
                           (isDefault ? "true" : "false") + ", x = " + std::to_string(x) + ", y = " +
                           std::to_string(y) + ", offsetX = 50, offsetY = 80 }");
        icon->ReadDescription(table.get());
        // Two registrations with different purposes: AddEntity puts the icon into the scene,
        // AddGarment into the list that GetGarments() returns, which Marked() searches.
        game->AddEntity(icon);
        game->AddGarment(icon);
        return icon;
    }
    // The demo's wardrobe: defaults of shoes, pants and shirt, two of each
    // kind the rules meet, gloves; each icon in a place of its own.
    void Wardrobe() {
        // The icons in the row start 60 pixels apart and are 40 wide, so no two overlap: 100 to
        // 140, then 160 to 200. Distinct places matter because Marked() tells icons of one type
        // apart by position alone. Ids 0 to 2 are defaults and need no unlocking; 3 to 7 are
        // unlocked by the constructor.
        shoes = Icon("sandals", 0, kShoes, true, 100);
        pants = Icon("linen_pants", 1, kPants, true, 160);
        shirt = Icon("linen_shirt", 2, kShirt, true, 220);
        robe = Icon("robe_blue", 3, kRobe);
        pants2 = Icon("silk_pants", 4, kPants, false, 280);
        shirt2 = Icon("silk_shirt", 5, kShirt, false, 340);
        gloves = Icon("gloves_wrap", 6, kGloves, false, 400);
        boots = Icon("boots", 7, kShoes, false, 460);
        // New icons and a new figure replace the pointers of an earlier call, so this runs once
        // for each new game.
        figure = new CustomizableVeza(game.get());
        game->SetFigure(figure);
    }
    // The icons that carry a shown "wearing" marker, by texture name.
    std::set<std::string> Marked() {
        // Starts from the markers, not from the figure: it takes the marker of each type and looks
        // for an icon of that type at exactly its position.
        std::set<std::string> out;
        for (int type = kRobe; type <= kGloves; ++type) {
            // A marker counts as shown when it exists, hangs on the main layer and has a visible
            // sprite. One that fails a condition is skipped, as for a type of which nothing is
            // worn.
            QVR::Core::Entity* marker = game->GetWearingMarker(type);
            if (!marker || marker->GetParent() != game->GetMainLayer() || !marker->GetSprite()->IsVisible())
                continue;
            // Stays in the result when a visible marker stands where no icon of its type is, so a
            // misplaced marker makes the comparison fail and the message names the type.
            std::string on = "<no icon of type " + std::to_string(type) + ">";
            for (Garment* icon : game->GetGarments())
                if (icon->GetType() == type && icon->GetPosition().x == marker->GetPosition().x &&
                    icon->GetPosition().y == marker->GetPosition().y)
                    on = icon->GetTextureName().CStr();
            out.insert(on);
        }
        return out;
    }
    // The figure's models bottom to top, by texture name.
    std::vector<std::string> Worn() {
        // The figure's children are the garment models, child 0 at the bottom, which makes the
        // cast below valid. A model answers GetTextureName() with its icon's name, without the
        // _model ending of the picture it draws.
        std::vector<std::string> out;
        for (unsigned i = 0; i < figure->GetChildCount(); ++i)
            out.push_back(static_cast<Garment*>(figure->GetChild(i))->GetTextureName().CStr());
        return out;
    }

public:
    // These are public because the case tables form pointers such as &DressUpTest::robe: C++
    // refuses a pointer to a protected member named through the base class, even inside a derived
    // test. The record stands before the game so that it is destroyed after it, as the game holds
    // its address.
    GameUserData record;
    std::unique_ptr<TestDressUp> game;
    CustomizableVeza* figure = nullptr;
    Garment *shoes = nullptr, *pants = nullptr, *shirt = nullptr, *robe = nullptr, *pants2 = nullptr,
            *shirt2 = nullptr, *gloves = nullptr, *boots = nullptr;
};

using Names = std::vector<std::string>;

// The class name has to equal the string the factory knows the screen by, and both entity types of
// the screen need a script constructor under their names.
TEST_F(DressUpTest, RegisteredByNameWithItsScriptConstructors) {
    std::unique_ptr<QVR::Core::BaseActivity> made(QVR::Core::ActivityFactory::Instance().Create("CustomizeVezaGame"));
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetClassName(), "CustomizeVezaGame");
    EXPECT_NE(QVR::Core::GameCast<CustomizeVezaGame>(made.get()), nullptr);
    const auto& constructors = QVR::Core::ScriptConstructorRegistry::Instance().GetEntries();
    EXPECT_EQ(constructors.count("CustomizableVeza"), 1u);
    EXPECT_EQ(constructors.count("Garment"), 1u);
}

TEST_F(DressUpTest, WearRules) {
    // Each case starts from the default clothes, clicks the icons in order
    // and lists the models bottom to top.
    struct Case {
        const char* what;
        // Pointers to the fixture's members, not to garments: the table is built before the loop
        // makes the icons, and each case has icons of its own. The member is looked up at the
        // moment of the click.
        std::vector<Garment* DressUpTest::*> clicks;
        Names worn;
    };
    // Traced for a robe and then pants2: the defaults sandals, linen_pants, linen_shirt become
    // sandals, robe_blue, since a robe replaces both. The silk pants then take the robe off, and
    // the default shirt goes on above them, so the figure is not left without a top. Shoes go
    // under pants but over a robe that is already on, so boots clicked after a robe end on top.
    const Case cases[] = {
        {"defaults", {}, {"sandals", "linen_pants", "linen_shirt"}},
        {"a robe removes shirt and pants", {&DressUpTest::robe}, {"sandals", "robe_blue"}},
        {"pants remove the robe and put the default shirt on",
         {&DressUpTest::robe, &DressUpTest::pants2},
         {"sandals", "silk_pants", "linen_shirt"}},
        {"a shirt removes the robe and puts the default pants on",
         {&DressUpTest::robe, &DressUpTest::shirt2},
         {"sandals", "linen_pants", "silk_shirt"}},
        {"pants go below the shirt, the shoes to the bottom",
         {&DressUpTest::pants2},
         {"sandals", "silk_pants", "linen_shirt"}},
        {"shoes go below the pants", {&DressUpTest::boots}, {"boots", "linen_pants", "linen_shirt"}},
        {"shoes over a robe go on top", {&DressUpTest::robe, &DressUpTest::boots}, {"robe_blue", "boots"}},
        {"gloves go to the bottom", {&DressUpTest::gloves}, {"gloves_wrap", "sandals", "linen_pants", "linen_shirt"}},
        {"worn gloves clicked again come off",
         {&DressUpTest::gloves, &DressUpTest::gloves},
         {"sandals", "linen_pants", "linen_shirt"}},
    };
    for (const Case& c : cases) {
        game = std::make_unique<TestDressUp>();
        game->record = &record;
        Wardrobe();
        figure->SetDefaultClothes();
        // Calls Wear() directly, so these cases test the figure's rules without depending on where
        // the icons lie.
        for (auto member : c.clicks) figure->Wear(this->*member);
        EXPECT_EQ(Worn(), c.worn) << c.what;
    }
}

// The markers stand on exactly the garments the figure wears: one taken off
// by another (a robe by a shirt, gloves by a second click, everything by
// the defaults) loses its marker, and a screen opened on saved clothes marks
// those.
TEST_F(DressUpTest, WearingMarkersFollowTheWornGarments) {
    struct Case {
        const char* what;
        std::vector<Garment* DressUpTest::*> clicks;
        // In alphabetical order, because Marked() returns a sorted set; this is not the order in
        // which the models are stacked.
        Names marked;
    };
    const Case cases[] = {
        {"defaults", {}, {"linen_pants", "linen_shirt", "sandals"}},
        {"a robe", {&DressUpTest::robe}, {"robe_blue", "sandals"}},
        {"a robe, then a top and trousers",
         {&DressUpTest::robe, &DressUpTest::shirt2, &DressUpTest::pants2},
         {"sandals", "silk_pants", "silk_shirt"}},
        {"a robe, then trousers with the default top",
         {&DressUpTest::robe, &DressUpTest::pants2},
         {"linen_shirt", "sandals", "silk_pants"}},
        {"gloves on and off", {&DressUpTest::gloves, &DressUpTest::gloves}, {"linen_pants", "linen_shirt", "sandals"}},
        {"other shoes", {&DressUpTest::boots}, {"boots", "linen_pants", "linen_shirt"}},
    };
    for (const Case& c : cases) {
        game = std::make_unique<TestDressUp>();
        game->record = &record;
        Wardrobe();
        figure->SetDefaultClothes();
        for (auto member : c.clicks) figure->Wear(this->*member);
        const std::set<std::string> marked = Marked();
        EXPECT_EQ(Names(marked.begin(), marked.end()), c.marked) << c.what;
    }

    // Back to the defaults from a robe with gloves.
    game = std::make_unique<TestDressUp>();
    game->record = &record;
    Wardrobe();
    // No defaults are put on first here. The script command has to remove the robe and the gloves
    // together with their markers and mark the three defaults instead.
    figure->Wear(robe);
    figure->Wear(gloves);
    Gui("SetDefaultClothes()");
    EXPECT_EQ(Marked(), (std::set<std::string>{"linen_pants", "linen_shirt", "sandals"}));

    // Saved after a robe, a top and trousers: the next screen marks those.
    figure->Wear(robe);
    // The shirt takes the robe off and brings the default linen pants; the silk pants then replace
    // those. The markers have to follow both steps, including the one for pants that nobody
    // clicked.
    figure->Wear(shirt2);
    figure->Wear(pants2);
    Gui("Save()");
    ASSERT_EQ(game->savedRecords.size(), 1u);
    EXPECT_EQ(Marked(), (std::set<std::string>{"sandals", "silk_pants", "silk_shirt"})) << "after Save";
    // The saved copy becomes the player's record, as if loaded again, and a new screen with new
    // icons has to arrive at the same markers from the flags.
    record = game->savedRecords[0];
    game = std::make_unique<TestDressUp>();
    game->record = &record;
    Wardrobe();
    figure->WearSavedClothes();
    EXPECT_EQ(Marked(), (std::set<std::string>{"sandals", "silk_pants", "silk_shirt"})) << "reopened";
}

// Gloves are the kind that a second click takes off, as the wear rules above show. For other kinds
// a click on the worn garment has to leave the figure as it is.
TEST_F(DressUpTest, AnyOtherWornGarmentClickedAgainChangesNothing) {
    Wardrobe();
    figure->Wear(robe);
    figure->Wear(boots);
    for (Garment* again : {robe, boots}) {
        // Compares the child pointers in order, not the names: a model taken off and made anew
        // would have the same name without being the same object.
        std::vector<QVR::Core::Entity*> before;
        for (unsigned i = 0; i < figure->GetChildCount(); ++i) before.push_back(figure->GetChild(i));
        figure->Wear(again);
        std::vector<QVR::Core::Entity*> after;
        for (unsigned i = 0; i < figure->GetChildCount(); ++i) after.push_back(figure->GetChild(i));
        EXPECT_EQ(before, after) << again->GetTextureName().CStr();
    }
    figure->SetDefaultClothes();
    // The same rule for a default garment that no click put on: its model has to be the same
    // object after the icon is clicked.
    auto* worn = figure->GetShirt();
    figure->Wear(shirt);
    EXPECT_EQ(figure->GetShirt(), worn);
}

TEST_F(DressUpTest, ModelsSitAtTheirOffsetsAndTheMarkerMovesOntoTheIcon) {
    Wardrobe();
    figure->Wear(robe);
    Garment* model = figure->GetRobe();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->IsModel());
    // The model draws the icon's texture name with _model added. Comparing pointers works because
    // FindTexture returns the same texture for the same name.
    EXPECT_EQ(model->GetSprite()->GetTexture(), game->Texture("level/customization/texture/robe_blue_model"));
    // The offsets from the icon's description become the model's position unchanged, unlike an
    // icon's x and y, which are moved to the centre of its picture.
    EXPECT_EQ(model->GetPosition().x, 50);
    EXPECT_EQ(model->GetPosition().y, 80);
    EXPECT_FALSE(model->OnMouseDownOwn(TPoint{50, 80})) << "a model ignores the mouse";
    QVR::Core::Entity* marker = game->GetWearingMarker(kRobe);
    ASSERT_NE(marker, nullptr);
    // The marker hangs on the main layer and not on the icon, so it does not follow by itself: its
    // position has to be set to the icon's.
    EXPECT_EQ(marker->GetParent(), game->GetMainLayer());
    EXPECT_EQ(marker->GetPosition().x, robe->GetPosition().x);
    EXPECT_EQ(marker->GetPosition().y, robe->GetPosition().y);
    // The icon's image centre is its position: (600 + 20, 100 + 15).
    EXPECT_EQ(robe->GetPosition().x, 620);
    EXPECT_EQ(robe->GetPosition().y, 115);
}

TEST_F(DressUpTest, ClickingAnIconWearsItAndHoveringDescribesIt) {
    Wardrobe();
    figure->SetDefaultClothes();
    // The icon covers (600, 100) to (640, 130), so (10, 10) misses it and the click is not taken,
    // while (620, 115) is its centre.
    EXPECT_FALSE(robe->OnMouseDownOwn(TPoint{10, 10}));
    EXPECT_TRUE(robe->OnMouseDownOwn(TPoint{620, 115}));
    EXPECT_NE(figure->GetRobe(), nullptr);

    EXPECT_TRUE(robe->OnMouseMoveOwn(TPoint{620, 115}));
    EXPECT_TRUE(robe->GetGlow()->IsVisible());
    EXPECT_EQ(game->GetDescriptionPanel()->GetSprite()->GetTexture(),
              game->Texture("level/customization/texture/robe_blue_desc"));
    // The move that leaves the icon still returns true, although the pointer is outside by then:
    // the icon has its glow to switch off.
    EXPECT_TRUE(robe->OnMouseMoveOwn(TPoint{10, 10}));
    EXPECT_FALSE(robe->GetGlow()->IsVisible());
    EXPECT_EQ(game->GetDescriptionPanel()->GetSprite()->GetTexture(),
              game->Texture("level/customization/texture/robe_blue_desc"))
        << "leaving an icon keeps the description";
}

// The glow rings a hovered icon from behind; it does not cover it.
TEST_F(DressUpTest, TheGlowIsDrawnBehindTheIcon) {
    Wardrobe();
    robe->OnMouseMoveOwn(TPoint{620, 115});
    ASSERT_TRUE(robe->GetGlow()->IsVisible());
    // Drops whatever was drawn before, so the list holds just the draw that follows.
    game->draws.clear();
    // Drawing the icon's sprite draws its glow as well, and what is recorded first lies
    // underneath.
    robe->GetSprite()->Draw(TDrawParams(), -1);
    std::vector<std::string> order;
    for (const RecordedDraw& d : game->draws) order.push_back(d.name);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], "glow") << "then " << order[1];
}

// The screen's buttons lie over the game window, which then gets no moves: a
// pointer going straight from an icon onto a button takes the glow away all
// the same, and one over the game window leaves it to the icons.
TEST_F(DressUpTest, AGlowGoesWhenThePointerMovesOntoAButton) {
    // The game recognises its window by this name, and the button is added after it and so lies on
    // top. The button covers x 480 to 620 and y 530 to 586, with (550, 557) near its middle.
    auto* gameWindow = new TWindow();
    gameWindow->SetName(CustomizeVezaGame::kGameWindowName);
    screen->AddChild(gameWindow, false);
    gameWindow->SetSize(1024, 768);
    auto* button = new TWindow();
    screen->AddChild(button, false);
    button->SetPosition(480, 530);
    button->SetSize(140, 56);
    Wardrobe();

    robe->OnMouseMoveOwn(TPoint{620, 115});
    // Update() reads this shared position, which is separate from the coordinates handed to
    // OnMouseMoveOwn, so both have to name the icon.
    QVR::Core::MousePosition::Instance().Set(620, 115);
    game->Update();
    EXPECT_TRUE(robe->GetGlow()->IsVisible()) << "the pointer still over the icon";

    // No move is sent to the icon this time. Update() has to notice by itself that the pointer has
    // left the game window for another one.
    QVR::Core::MousePosition::Instance().Set(550, 557);
    game->Update();
    EXPECT_FALSE(robe->GetGlow()->IsVisible()) << "the pointer over the button";
    // The position is shared by the whole test program, so it goes back to the corner for the
    // tests that follow.
    QVR::Core::MousePosition::Instance().Set(0, 0);
}

TEST_F(DressUpTest, SavedClothesAndDefaults) {
    // Nothing saved: the default pants, shirt and shoes.
    Wardrobe();
    figure->WearSavedClothes();
    EXPECT_EQ(Worn(), (Names{"sandals", "linen_pants", "linen_shirt"}));

    // A robe with gloves and boots saved: no default shirt or pants.
    game = std::make_unique<TestDressUp>();
    game->record = &record;
    // Ids 3, 6 and 7 are the robe, the gloves and the boots. Worn in that order they give the
    // expected stack: the gloves go below the robe, and the boots, coming after the robe, on top
    // of it. The saved boots also keep the default sandals off.
    record.garmentWorn[3] = record.garmentWorn[6] = record.garmentWorn[7] = 1;
    Wardrobe();
    figure->WearSavedClothes();
    EXPECT_EQ(Worn(), (Names{"gloves_wrap", "robe_blue", "boots"}));
}

// A garment not won yet is never worn: a click on it describes it with its
// lock and the day that gives it, and a worn flag an older save holds for it
// puts nothing on.
TEST_F(DressUpTest, ALockedGarmentIsDescribedWithItsLockAndNeverWorn) {
    TStringTable strings;
    // Uses the shipped strings file, so the descriptions expected below are the real wording and
    // have to change with it.
    PutFile("strings.xml", vfstest::ReadFile(std::string(QVR_ASSETS_DIR) + "/strings.xml"));
    ASSERT_TRUE(strings.Load("strings.xml"));
    // This hook reaches beyond the test and refers to the local table, so it is emptied at the
    // end, before the table is destroyed.
    WidgetServices().stringTable = [&strings] { return &strings; };
    // The game is given no pointer to this widget; it has to find it by the name txtDescription
    // set below.
    auto* description = new QVR::Core::QvrText();
    screen->AddChild(description, true);
    {
        auto style = Table("{ name = 'txtDescription', x = 12, y = 216, w = 190, h = 160 }");
        TWindowStyle keys(style.get());
        description->Init(keys);
    }
    const std::string text = "A robe with flowers.";
    const struct {
        const char* what;
        // Runs after the case's new game is made, because it writes into that game. The lambdas
        // reach the game through the fixture and so see the current one.
        std::function<void()> setUp;
        std::string shown;
    } cases[] = {
        {"a day gives it", [&] { game->winningDays[15] = {5, 4}; },
         text + "<br>Still locked: pass day 5 in Texas on the map to win it."},
        {"no day gives it", [] {}, text + "<br>Still locked."},
        // Played again, a passed day gives nothing.
        {"the day that gives it is passed",
         [&] {
             // The same winning day as in the first case, but with its sublevel already passed.
             // Naming the day would promise something a replay does not give, so the plain
             // sentence is expected.
             game->winningDays[15] = {5, 4};
             record.SetSublevelState(5, 4, 5);
         },
         text + "<br>Still locked."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The record outlives the cases, so the day's state and the worn flags are put back before
        // each one.
        record.sublevelState[5][4] = 0;
        std::memset(record.garmentWorn, 0, sizeof record.garmentWorn);
        record.garmentWorn[15] = 1;  // an older save put it on
        game = std::make_unique<TestDressUp>();
        game->record = &record;
        c.setUp();
        Wardrobe();
        // Id 15 is outside the ids the constructor unlocks and is not a default, which is what
        // makes this robe locked.
        Garment* flower = Icon("robe_flower", 15, kRobe, false, 520);
        ASSERT_TRUE(flower->IsLocked());
        figure->WearSavedClothes();
        EXPECT_EQ(Worn(), (Names{"sandals", "linen_pants", "linen_shirt"})) << "the saved flag puts nothing on";
        const std::set<std::string> marked{"linen_pants", "linen_shirt", "sandals"};
        EXPECT_EQ(Marked(), marked);

        // Emptied so that the words found after the click come from this click.
        description->SetText("");
        // The click is taken although it dresses nothing, because it has the description to show.
        EXPECT_TRUE(flower->OnMouseDownOwn(TPoint{540, 115}));
        EXPECT_EQ(Worn(), (Names{"sandals", "linen_pants", "linen_shirt"})) << "the click dresses nothing";
        EXPECT_EQ(Marked(), marked);
        EXPECT_EQ(description->GetFullText().CStr(), c.shown);
        EXPECT_EQ(game->GetDescriptionPanel()->GetSprite()->GetTexture(),
                  game->Texture("level/customization/texture/robe_flower_desc"));
        // The pointer still over it keeps the lock in the words.
        EXPECT_TRUE(flower->OnMouseMoveOwn(TPoint{541, 116}));
        EXPECT_EQ(description->GetFullText().CStr(), c.shown);

        // A garment that is hers is worn and described plainly.
        EXPECT_TRUE(robe->OnMouseDownOwn(TPoint{620, 115}));
        EXPECT_EQ(Worn(), (Names{"sandals", "robe_blue"}));
        robe->OnMouseMoveOwn(TPoint{620, 115});
        EXPECT_STREQ(description->GetFullText().CStr(), "A calm blue robe.");

        Gui("Save()");
        ASSERT_EQ(game->savedRecords.size(), 1u);
        EXPECT_EQ(game->savedRecords[0].garmentWorn[15], 0) << "the older flag goes at the next Save";
    }
    EXPECT_TRUE(Logged("garment 15 \"robe_flower\" is marked worn but still locked"));
    WidgetServices().stringTable = nullptr;
}

TEST_F(DressUpTest, SaveSetsExactlyTheWornFlagsAndStoresTheRecord) {
    // The flags start out different from the outcome: 1 and 2 are the default pants and shirt that
    // the robe removes, and 15 has no icon in this wardrobe. Save has to clear these three, not
    // just set the new ones.
    record.garmentWorn[1] = record.garmentWorn[2] = record.garmentWorn[15] = 1;
    Wardrobe();
    figure->WearSavedClothes();
    figure->Wear(robe);
    figure->Wear(gloves);
    figure->Wear(boots);
    Gui("Save()");
    ASSERT_EQ(game->savedRecords.size(), 1u);
    // Goes over the whole array, so a flag left behind or set at a wrong id is found as well.
    for (int id = 0; id < GameUserData::kGarmentCount; ++id)
        EXPECT_EQ(game->savedRecords[0].garmentWorn[id], id == 3 || id == 6 || id == 7 ? 1 : 0) << id;
    // The live record is updated too, not just the copy handed to SaveUserData.
    EXPECT_EQ(record.garmentWorn[6], 1);
}

// Gloves have no default in this wardrobe, so the command has to take them off without a
// replacement, while the robe gives way to the default shirt and pants.
TEST_F(DressUpTest, SetDefaultClothesFromTheScript) {
    Wardrobe();
    figure->Wear(robe);
    figure->Wear(gloves);
    Gui("SetDefaultClothes()");
    EXPECT_EQ(Worn(), (Names{"sandals", "linen_pants", "linen_shirt"}));
}

TEST_F(DressUpTest, ANewlyUnlockedGarmentIsHighlightedOnceAndMarkedSeen) {
    record.UnlockGarment(3);
    ASSERT_EQ(record.garmentSeen[3], 0);
    // Reading the description settles the garment's state: id 3 is unlocked but not seen, so the
    // icon counts as new, gets its highlight and a particle effect, and marks the id as seen at
    // once, without waiting for a Save.
    Garment* fresh = Icon("robe_blue", 3, kRobe);
    EXPECT_TRUE(fresh->IsNewlyUnlocked());
    EXPECT_NE(fresh->GetHighlight(), nullptr);
    EXPECT_EQ(game->GetFrontParticles().size(), 1u);
    EXPECT_EQ(record.garmentSeen[3], 1);
    EXPECT_FALSE(fresh->IsLocked());
    EXPECT_EQ(fresh->GetSprite()->GetTexture(), game->Texture("level/customization/texture/robe_blue"));

    // The next visit shows it plain.
    game = std::make_unique<TestDressUp>();
    // The new game reads the same record, in which garmentSeen[3] is now set, so the highlight has
    // to depend on that flag.
    game->record = &record;
    Garment* again = Icon("robe_blue", 3, kRobe);
    EXPECT_FALSE(again->IsNewlyUnlocked());
    EXPECT_EQ(again->GetHighlight(), nullptr);
}

// The "new" word on a fresh garment's badge and the "wearing" word on the
// marker stand centred on their pictures, not from a few pixels left of them.
TEST_F(DressUpTest, BadgeWordsAreCentredOnTheirBadges) {
    // The labels need a font and the badges need pictures of known size, so both are served from
    // memory under the names the code asks for.
    const std::vector<uint8_t> font = mvectest::MonoFont();
    RegisterMemoryFile(Garment::kFont, font.data(), static_cast<unsigned>(font.size()));
    // The two badges, at the shipped pictures' sizes.
    const std::string sale = EncodedPng(64, 46, 0xff55aa55u), wearing = EncodedPng(80, 84, 0xff99dd99u);
    const std::string saleFile = std::string(Garment::kSaleOverlay) + ".png";
    const std::string wearingFile = std::string(CustomizeVezaGame::kWearingTexture) + ".png";
    RegisterMemoryFile(saleFile.c_str(), sale.data(), static_cast<unsigned>(sale.size()));
    RegisterMemoryFile(wearingFile.c_str(), wearing.data(), static_cast<unsigned>(wearing.size()));
    record.UnlockGarment(3);
    Garment* fresh = Icon("robe_blue", 3, kRobe);
    game->CreateWearingMarker(kShoes);
    struct Word {
        const char* what;
        QVR::Core::Entity* badge;
    } words[] = {{"new", fresh->GetSaleOverlay()}, {"wearing", game->GetWearingMarker(kShoes)}};
    for (const Word& w : words) {
        ASSERT_NE(w.badge, nullptr) << w.what;
        // The word is looked up as the last child of the badge's sprite, so a child added after it
        // would break this test.
        const auto& children = w.badge->GetSprite()->GetChildren();
        ASSERT_FALSE(children.empty()) << w.what;
        auto* label = dynamic_cast<QVR::Core::TextSprite*>(children.back().get());
        ASSERT_NE(label, nullptr) << w.what;
        // Both badges get the same word, so the measurement does not depend on a string table.
        // Render() lays it out, which the line bounds below need.
        label->SetText("Wearing");
        label->Render();
        // The word as laid out inside the label's box (its text area starts
        // a margin in), against the badge's own picture.
        const TRect box = label->GetBounds(TDrawParams(), 0);
        TRect line;
        label->GetTextGraphic().GetLineBounds(line, 1.0f);
        // The line's bounds count from the text area, so the box's left edge and the margin are
        // added to make them comparable with the badge's bounds.
        const int left = box.left + QVR::Core::TextSprite::kMargin + line.left;
        const int right = box.left + QVR::Core::TextSprite::kMargin + line.right;
        const TRect badge = w.badge->GetSprite()->GetBounds(TDrawParams(), 0);
        // The pictures are 64 and 80 pixels wide and pass this limit, while the 40 pixels of a
        // recording texture would not.
        ASSERT_GT(badge.right - badge.left, 60) << w.what << ": the badge picture loaded";
        // A word without width could pass as centred, so it has to cover some pixels first.
        EXPECT_GT(right - left, 20) << w.what << ": the word is laid out";
        // Each sum is twice a centre, so a tolerance of 2 lets the centres differ by one pixel. A
        // word from 21 to 60 on a badge from 0 to 80 gives 81 against 80 and passes.
        EXPECT_NEAR(left + right, badge.left + badge.right, 2)
            << w.what << ": the word spans " << left << " to " << right << " on a badge from " << badge.left << " to "
            << badge.right;
    }
    // Puts null data of size 0 under the three names, so the font and pictures registered above do
    // not carry over into later tests.
    for (const std::string& file : {std::string(Garment::kFont), saleFile, wearingFile})
        RegisterMemoryFile(file.c_str(), nullptr, 0);
}

TEST_F(DressUpTest, LockedAndDefaultIconsPickTheirImage) {
    record.garmentUnlocked[4] = 0;
    Garment* locked = Icon("silk_pants", 4, kPants);
    EXPECT_TRUE(locked->IsLocked());
    EXPECT_EQ(locked->GetSprite()->GetTexture(), game->Texture("level/customization/texture/silk_pants_locked"));
    // A default garment belongs to everyone, so it is neither locked nor announced as new.
    Garment* standard = Icon("linen_pants", 5, kPants, true);
    EXPECT_FALSE(standard->IsLocked());
    EXPECT_FALSE(standard->IsNewlyUnlocked());
}

TEST_F(DressUpTest, AnIdBeyondTheRecordNeverTouchesAFlag) {
    // With the unlocked flags at 1 and the seen flags at 0, an icon that read a neighbouring field
    // for its id could come out as unlocked or new, and the checks below would notice.
    std::memset(record.garmentUnlocked, 1, sizeof(record.garmentUnlocked));
    std::memset(record.garmentSeen, 0, sizeof(record.garmentSeen));
    const GameUserData before = record;
    Garment* far = Icon("odd_gloves", 17, kGloves);
    EXPECT_TRUE(far->IsLocked());
    EXPECT_FALSE(far->IsNewlyUnlocked());
    EXPECT_EQ(far->GetSprite()->GetTexture(), game->Texture("level/customization/texture/odd_gloves_locked"));
    // Compares the whole record byte for byte, since a write past one array would land in some
    // other field.
    EXPECT_EQ(std::memcmp(&before, &record, sizeof(record)), 0);
    EXPECT_TRUE(Logged("id 17"));

    // Worn, it is not saved into the next array.
    figure = new CustomizableVeza(game.get());
    game->SetFigure(figure);
    figure->Wear(far);
    figure->SaveWornGarments();
    EXPECT_EQ(record.garmentUnlocked[0], 1);
    EXPECT_EQ(std::memcmp(record.garmentUnlocked, before.garmentUnlocked, sizeof(record.garmentUnlocked)), 0);
}

TEST_F(DressUpTest, TheEntryStoryShowsOncePerPlayerAndTheMusicWaitsForTheStoryWindow) {
    auto props = Table("{ entryStory = 'stories/dressup', bgm = 'audio/music/dress.ogg' }");
    game->ReadLevelTable(props.get(), nullptr, 0);
    EXPECT_EQ(std::string(game->GetBgm().CStr()), "audio/music/dress.ogg");
    record.dressUpStoryShown = 0;

    // The first Update opens the story and marks it as shown in the same step. The music does not
    // start in that Update, even though storyOpen is still false.
    game->Update();
    EXPECT_EQ(game->stories, 1);
    EXPECT_EQ(record.dressUpStoryShown, 1);
    EXPECT_TRUE(game->music.empty());
    game->storyOpen = true;
    game->Update();
    EXPECT_TRUE(game->music.empty()) << "the story window is open";
    game->storyOpen = false;
    game->Update();
    // One Update more than needed: the music has to start once, not again in each following
    // Update.
    game->Update();
    EXPECT_EQ(game->music, (std::vector<std::string>{"play audio/music/dress.ogg"}));
    game->Exit();
    EXPECT_EQ(game->music.back(), "pop");

    // The same player again: no story, the music at once.
    game = std::make_unique<TestDressUp>();
    game->record = &record;
    // dressUpStoryShown is 1 in the record by now, so there is no story to wait for and the first
    // Update starts the music.
    game->ReadLevelTable(props.get(), nullptr, 0);
    game->Update();
    EXPECT_EQ(game->stories, 0);
    EXPECT_EQ(game->music, (std::vector<std::string>{"play audio/music/dress.ogg"}));
}

TEST_F(DressUpTest, CloseEndsTheScreen) {
    EXPECT_FALSE(game->CheckEnd());
    // The command does not tear the screen down; it changes what CheckEnd() reports, and the game
    // object stays usable until its owner drops it.
    Gui("Close()");
    EXPECT_TRUE(game->CheckEnd());
}

TEST_F(DressUpTest, StartDescribesTheLastUnlockedGarmentOrLogsItsAbsence) {
    // Start() reads the wardrobe from this file. The entries carry no ids, so a garment's id is
    // its place in the list, counted from 0: the sandals are 0 and the robe is 1.
    PutFile("level/vezasclothes.lua",
            "SetVezasClothes{ { textureName = 'sandals', garmentType = 1, default = true, velocityFactor = 1 },"
            " { textureName = 'robe_blue', garmentType = 0, default = false, velocityFactor = 0.1 } }");
    record.lastUnlockedGarment = 1;
    record.newGarmentPending = 1;
    ASSERT_TRUE(game->Start());
    EXPECT_EQ(record.newGarmentPending, 0);
    EXPECT_EQ(game->GetDescriptionPanel()->GetSprite()->GetTexture(),
              game->Texture("level/customization/texture/robe_blue_desc"));

    game = std::make_unique<TestDressUp>();
    game->record = &record;
    // The list has two garments, so id 13 matches none of them. The screen still starts, with an
    // empty description panel and a line in the log.
    record.lastUnlockedGarment = 13;
    ClearCapturedLog();
    ASSERT_TRUE(game->Start());
    EXPECT_EQ(game->GetDescriptionPanel()->GetSprite()->GetTexture(), nullptr);
    EXPECT_TRUE(Logged("last unlocked id 13"));
}

}  // namespace
