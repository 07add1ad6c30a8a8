// Story pages: reading the "StoryPage" description, the page's application
// to the story window (on a fake one), its music, and pages made while no
// story window exists.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "game/core/object/BGMManager.h"
#include "game/core/screens/StoryPage.h"
#include "game/core/screens/StoryWindow.h"
#include "game/core/scripting/ScriptConstructorRegistry.h"
#include "sound/TSound.h"
#include "sound/TSoundDataSource.h"
#include "sound/TSoundManager.h"
#include "sound/virtual/VirtualAudioDevice.h"
#include "support/AssetOverlay.h"
#include "support/GameTestSupport.h"
#include "support/WidgetTestSupport.h"

using namespace QVR::Core;

namespace {

// Records what a page asks of it; keeps the pages it is given.
class FakeStoryWindow : public StoryWindow {
public:
    // Becoming the current window on construction is what lets a StoryPage call in a script find
    // this fake. A test therefore creates it before running the script whose pages it wants to
    // catch.
    FakeStoryWindow() { SetCurrent(this); }
    ~FakeStoryWindow() override { ClearCurrent(this); }

    TWindow* GetWindow() override { return window; }
    // Takes ownership, so tests can still inspect a page after the script call that made it has
    // returned.
    void AddPage(std::unique_ptr<StoryPage> page) override { pages.push_back(std::move(page)); }
    void SetBackground(const TString& name) override { Note("background", name); }
    void SetCountryBackground(const TString& name) override { Note("country", name); }
    void SetLeftImage(const TString& name, int x, int y) override { Note("left", name, x, y); }
    void SetRightImage(const TString& name) override { Note("right", name); }
    void SetTitleText(const TString& label) override { Note("title", label); }
    void SetContentText(const TString& label, int x, int y) override { Note("content", label, x, y); }
    void SetContentText2(const TString& label, int x, int y) override { Note("content2", label, x, y); }
    void SetContentText3(const TString& label, int x, int y) override { Note("content3", label, x, y); }
    // Logged without a value, as the bare word "finish", in the same list as the setters, so the
    // tests can check when it happens relative to them.
    void UpdateFinishButton() override { calls.push_back("finish"); }
    void AddBitmap(const StoryPageImage& image) override { Note("bitmap", image.image); }
    void AddText(const StoryPageText& text) override { Note("text", text.text); }

    TWindow* window = nullptr;
    std::vector<std::unique_ptr<StoryPage>> pages;
    // One entry per call in call order, written as "what:value" with "@x,y" added where a position
    // is passed, for example "left:l@3,4".
    std::vector<std::string> calls;

private:
    void Note(const char* what, const TString& value) { calls.push_back(std::string(what) + ":" + value.CStr()); }
    void Note(const char* what, const TString& value, int x, int y) {
        calls.push_back(std::string(what) + ":" + value.CStr() + "@" + std::to_string(x) + "," + std::to_string(y));
    }
};

class StoryPageTest : public WidgetTest {
protected:
    // Takes the constructor from the global registry instead of naming the function, so the
    // fixture also depends on "StoryPage" being registered there; at() throws if it is not.
    StoryPageTest() {
        // The registered constructor, exported into this test's state.
        registry.Register("StoryPage", ScriptConstructorRegistry::Instance().GetEntries().at("StoryPage"));
        registry.ExportToLua(L);
    }

    // The page a description makes.
    std::unique_ptr<StoryPage> Read(const std::string& table) { return StoryPage::Read(*Table(table)); }

    ScriptConstructorRegistry registry;
};

TEST_F(StoryPageTest, ReadsNumbersEntriesAndFlags) {
    std::unique_ptr<StoryPage> page = Read(
        "{ContentX = 10.9, ContentY = -3.7, Content3X = 2, LeftImagePosY = -0.5, removeStickies = true,"
        " transition = 'fade',"
        " imageChildren = {{1, 'pic', 5, 6, nil, 1}, 'skipped', {0.5, 'half', 1.5, 2.5, {alpha = 0.5}, 0}},"
        " textChildren = {{1, 'label', {w = 3}, 7.8, 9, 0, 50}, 42}}");
    // Page coordinates lose their fraction toward zero: 10.9 becomes 10, -3.7 becomes -3 and not
    // -4, and -0.5 becomes 0.
    EXPECT_EQ(page->contentX[0], 10);
    EXPECT_EQ(page->contentY[0], -3);
    EXPECT_EQ(page->contentX[2], 2);
    EXPECT_EQ(page->leftImageY, 0);
    EXPECT_TRUE(page->removeStickies);
    EXPECT_FALSE(page->removeEntityStickies);
    EXPECT_STREQ(page->transition.CStr(), "fade");

    // Entries that are not tables are dropped without leaving a gap, so the third entry of the
    // description ends up at index 1.
    ASSERT_EQ(page->images.size(), 2u) << "the string is skipped";
    const StoryPageImage& first = page->images[0];
    EXPECT_STREQ(first.image.CStr(), "pic");
    EXPECT_TRUE(first.sticky);
    EXPECT_TRUE(first.mirrored);
    EXPECT_EQ(first.style, nullptr);
    // Image positions keep their fractions, as the second image shows with 1.5 and 2.5, and get a
    // z of 1. Text positions are cut to whole numbers instead, so 7.8 is read as 7 further down.
    EXPECT_EQ(first.position, TVec3(5, 6, 1));
    const StoryPageImage& second = page->images[1];
    EXPECT_FALSE(second.sticky) << "0.5 truncates to 0";
    EXPECT_FALSE(second.mirrored);
    EXPECT_EQ(second.position, TVec3(1.5f, 2.5f, 1));
    // The fifth field is an optional style table. The first image gives nil there and gets a null
    // style, so code that uses the style has to allow for null.
    ASSERT_NE(second.style, nullptr);
    EXPECT_DOUBLE_EQ(second.style->GetNumber("alpha", 0), 0.5);

    ASSERT_EQ(page->texts.size(), 1u);
    const StoryPageText& text = page->texts[0];
    EXPECT_TRUE(text.sticky);
    EXPECT_STREQ(text.text.CStr(), "label");
    ASSERT_NE(text.style, nullptr);
    EXPECT_EQ(text.x, 7);
    EXPECT_EQ(text.y, 9);
    EXPECT_EQ(text.width, 0);
    EXPECT_EQ(text.height, 50);

    // Values of the wrong type count as absent: lists given as a string or a number come out
    // empty, and a coordinate given as text stays 0.
    std::unique_ptr<StoryPage> odd = Read("{imageChildren = 'none', textChildren = 5, ContentX = 'x'}");
    EXPECT_TRUE(odd->images.empty());
    EXPECT_TRUE(odd->texts.empty());
    EXPECT_EQ(odd->contentX[0], 0);
}

TEST_F(StoryPageTest, ApplyFillsTheWindowInOrder) {
    FakeStoryWindow story;
    std::unique_ptr<StoryPage> page = Read(
        "{BackgroundImage = 'bg', CountryBg = 'land', LeftChar = 'l', LeftImagePosX = 3, LeftImagePosY = 4,"
        " RightChar = 'r', TitleText = 't', ContentText = 'c1', ContentX = 1, ContentY = 2,"
        " ContentText2 = 'c2', Content2X = 5, ContentText3 = 'c3', Content3Y = 6, AdditionalWidgets = 'x = 1',"
        " imageChildren = {{0, 'i1'}, {0, 'i2'}}, textChildren = {{0, 't1'}}}");
    page->Apply(&story);
    // The finish button is updated twice: between the first and second content texts, and again
    // after the third text but before the first bitmap. Coordinates that the description leaves
    // out are passed as 0, hence "c2@5,0" and "c3@0,6".
    EXPECT_EQ(story.calls, (std::vector<std::string>{"background:bg", "country:land", "left:l@3,4", "right:r",
                                                     "title:t", "content:c1@1,2", "finish", "content2:c2@5,0",
                                                     "content3:c3@0,6", "finish", "bitmap:i1", "bitmap:i2",
                                                     "text:t1"}));
    story.calls.clear();
    // Applying must not use up the page's images, texts or script, so the second run has to make
    // the same 13 calls.
    page->Apply(&story);
    EXPECT_EQ(story.calls.size(), 13u) << "a page can be shown again";

    story.calls.clear();
    Read("{}")->Apply(&story);
    EXPECT_TRUE(story.calls.empty()) << "an empty page changes nothing";
    // The fake's window is still null here, and a page with nothing but an extra script updates
    // the finish button all the same.
    Read("{AdditionalWidgets = 'y = 2'}")->Apply(&story);
    EXPECT_EQ(story.calls, std::vector<std::string>{"finish"});
    // Passes if it returns: a null story window must be tolerated.
    Read("{}")->Apply(nullptr);
}

TEST_F(StoryPageTest, ExtraScriptMakesItsWindowsInTheStoryWindow) {
    StartGui();
    FakeStoryWindow story;
    auto* window = new TWindow();
    window->SetName("story");
    dialog->AddChild(window, true);
    // Has to be set before Apply, because the extra script's windows are looked for as children of
    // this one.
    story.window = window;
    // The inner script is a string inside the description, so it does not run when gPage is
    // assigned. The window "extra" comes into being only when the page is applied.
    Gui("gPage = {AdditionalWidgets = \"MakeDialog{Window{name = 'extra', x = 0, y = 0, w = 5, h = 5}}\"}");
    std::unique_ptr<StoryPage> page = StoryPage::Read(*StyleTable("gPage"));
    page->Apply(&story);
    EXPECT_NE(window->FindChild("extra", 1), nullptr);
}

TEST_F(StoryPageTest, ScriptCallsGoToTheCurrentStoryWindow) {
    Run("StoryPage{TitleText = 'no window yet'}");  // dropped; LSan sees it go
    {
        // The inner scope ends the fake's life before the checks below, so its destructor has to
        // clear the current window. A pointer left behind would send the last page to a destroyed
        // object.
        FakeStoryWindow story;
        Run("StoryPage{TitleText = 'one'} StoryPage{TitleText = 'two'}");
        ASSERT_EQ(story.pages.size(), 2u);
        EXPECT_STREQ(story.pages[1]->title.CStr(), "two");
    }
    EXPECT_EQ(StoryWindow::GetCurrent(), nullptr) << "the window unregisters itself";
    Run("StoryPage{TitleText = 'gone again'}");
}

// Music belongs to the script call and not to the showing of the page: the track is counted
// although Apply is never called.
TEST_F(StoryPageTest, MusicStartsWithOrWithoutAStoryWindow) {
    TSoundManager sounds(std::make_unique<VirtualAudioDevice>(1024), false);
    ASSERT_TRUE(sounds.Init());
    RegisterOggSoundBuilder();
    // A real sound effect is copied to the music path, so that the file named in the script exists
    // and can be decoded.
    std::ifstream in(std::string(QVR_ASSETS_DIR) + "/audio/sfx/sfx_pop.ogg", std::ios::binary);
    PutFile("audio/music/story.ogg", std::string(std::istreambuf_iterator<char>(in), {}));

    // Held by pointer so that the game can be ended in the middle of the test, for the last call
    // below.
    auto game = std::make_unique<gametest::GameScope>();
    BGMManager& music = (*game)->GetBGMManager();
    Run("StoryPage{Bgm = 'audio/music/story.ogg'}");
    EXPECT_EQ(music.GetCount(), 1u) << "no story window: the page goes, the music plays";
    {
        FakeStoryWindow story;
        Run("StoryPage{Bgm = 'audio/music/missing.ogg'}");
        // The count stays at the 1 left by the first call: a track that cannot be found neither
        // adds to the music nor removes what is there, and the page is still delivered.
        EXPECT_EQ(music.GetCount(), 1u) << "a missing file changes nothing";
        EXPECT_EQ(story.pages.size(), 1u);
    }
    game.reset();
    Run("StoryPage{Bgm = 'audio/music/story.ogg'}");  // no game object: no music, no failure
}

TEST_F(StoryPageTest, TheDemoStoryHasTwoPages) {
    StartGui();
    // The fixture's registry was exported to L, while this script runs in the GUI state G, which
    // needs a StoryPage constructor of its own.
    ScriptConstructorRegistry gui;
    gui.Register("StoryPage", &ConstructStoryPage);
    gui.ExportToLua(G);
    std::ifstream in(std::string(testassets::kEngineDemo) + "/scripts/stories/demo_story.lua", std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    // Must exist before the script runs, since pages made without a current story window are
    // dropped.
    FakeStoryWindow story;
    Gui(text);
    ASSERT_EQ(story.pages.size(), 2u);
    EXPECT_STREQ(story.pages[0]->content[0].CStr(), "story_demo_page1");
    EXPECT_EQ(story.pages[0]->images.size(), 1u);
    EXPECT_EQ(story.pages[0]->texts.size(), 1u);
    EXPECT_TRUE(story.pages[1]->images[0].mirrored);
}

}  // namespace
