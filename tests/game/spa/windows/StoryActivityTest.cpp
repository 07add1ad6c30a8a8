// The story window: page turning with one and two pages, the finish button's
// text, sticky widgets, the keys, and the demo story screen.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "GameWindowTestSupport.h"
#include "base/TEvent.h"
#include "game/core/drawing/TextSprite.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/core/screens/StoryPage.h"
#include "game/core/screens/StoryWindow.h"
#include "game/core/widgets/QvrBitmap.h"
#include "game/core/widgets/QvrButton.h"
#include "game/core/widgets/QvrText.h"
#include "game/spa/windows/WndStoryActivity.h"
#include "graphics/TDeviceTextureData.h"
#include "script/TLuaBinding.h"

using namespace QVR::Core;
using gamewindowtest::GameWindowTest;

namespace {

std::string Asset(const std::string& name) {
    std::ifstream in(std::string(QVR_ASSETS_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Keeps one story window per test in "story". Pages come from StoryPage calls in the GUI script
// and land in the current story window, so a test calls Open before it adds pages.
class StoryActivityTest : public GameWindowTest {
protected:
    StoryActivityTest() {
        TDeviceTextureData::Install();
        TTexture::RegisterAssetKinds();
        RegisterGameWindowTypes(*wm);
        TLuaBindings::Function(G, "StoryPage", &ConstructStoryPage);
        PutPng("pic", 30, 20);
        // It is 50 wide where "pic" is 30, so a width tells which of the two pictures a button
        // carries.
        PutPng("common/screens/button/option_green", 50, 20);
    }
    // Windows go first, then the script, then the game object. The texture data factory stays
    // until they are gone.
    ~StoryActivityTest() override {
        delete wm;
        wm = nullptr;
        delete gui;
        gui = nullptr;
        BaseGame::Destroy();
        SetTextureDataFactory(nullptr);
    }

    // The story window beside its buttons, with a content text.
    WndStoryActivity* Open() {
        // The three buttons are siblings of the story window in the dialog, not its children. The
        // bitmap and the content text are its own children and must outlast page turns.
        EXPECT_EQ(wm->RunScriptString(
                      dialog,
                      "MakeDialog{ WndStoryActivity{ name = 'WndStoryActivity', w = 1024, h = 768,\n"
                      "    QvrText{ name = 'TextContent', w = 200, h = 0, label = '#' },\n"
                      "    QvrBitmap{ name = 'storyBG', w = 10, h = 10 } },\n"
                      "  QvrButton{ name = 'btnNext', w = 10, h = 10, graphics = { 'pic' } },\n"
                      "  QvrButton{ name = 'btnPrevious', w = 10, h = 10, graphics = { 'pic' } },\n"
                      "  QvrButton{ name = 'btnFinish', w = 10, h = 10, graphics = { 'pic' }, label = '#x' } }"),
                  0)
            << log.Text();
        story = dynamic_cast<WndStoryActivity*>(dialog->FindChild("WndStoryActivity"));
        // A fatal assertion cannot be used in a function that returns a value, so the test goes on
        // after a failure here.
        EXPECT_NE(story, nullptr) << log.Text();
        EXPECT_EQ(StoryWindow::GetCurrent(), story);
        return story;
    }
    // Looks in the dialog, where the buttons are. The name must exist, as the result of FindChild
    // is used unchecked.
    bool Shown(const char* name) { return (dialog->FindChild(name)->GetFlags() & TWindow::kVisible) != 0; }
    std::string FinishText() {
        return QvrButton::Cast(dialog->FindChild("btnFinish"))->GetLabelSprite()->GetText().CStr();
    }
    // Looks below the story window, where page widgets are added, and so tells whether a page's
    // widget is still attached.
    bool Has(const char* name) { return story->FindChild(name) != nullptr; }

    WndStoryActivity* story = nullptr;
};

}  // namespace

TEST_F(StoryActivityTest, OnePageHidesBothArrowsAndReadsDone) {
    Open();
    Gui("StoryPage{ ContentText = 'one', ContentY = 10 }");
    EXPECT_EQ(story->GetPageCount(), 1u);
    EXPECT_FALSE(Shown("btnNext"));
    EXPECT_FALSE(Shown("btnPrevious"));
    EXPECT_EQ(FinishText(), "story_btn_done");
    // A content text moves the finish button to its place with its picture.
    QvrButton* finish = QvrButton::Cast(dialog->FindChild("btnFinish"));
    // Open gave the button no position and the 30 pixel "pic". The place 400, 560 and the width 50
    // therefore both come from showing the page.
    EXPECT_EQ(finish->Left(), 400);
    EXPECT_EQ(finish->Top(), 560);
    EXPECT_EQ(finish->GetStateTexture(QvrButton::kUp)->GetWidth(), 50u);
    // The first page is also the last here, so turning on must leave the index at 0.
    Gui("OnBtnNext()");
    EXPECT_EQ(story->GetCurrentPage(), 0u);
}

// Checks both ends: back from page 0 and on from page 1 change nothing, and the finish text goes
// from skip to done on reaching the last page.
TEST_F(StoryActivityTest, TwoPagesTurnForwardAndBackOnly) {
    Open();
    Gui("StoryPage{ ContentText = 'one' } StoryPage{ ContentText = 'two' }");
    EXPECT_TRUE(Shown("btnNext"));
    EXPECT_FALSE(Shown("btnPrevious"));
    EXPECT_EQ(FinishText(), "story_btn_skip");
    Gui("OnBtnPrevious()");
    EXPECT_EQ(story->GetCurrentPage(), 0u);

    Gui("OnBtnNext()");
    EXPECT_EQ(story->GetCurrentPage(), 1u);
    EXPECT_FALSE(Shown("btnNext"));
    EXPECT_TRUE(Shown("btnPrevious"));
    EXPECT_EQ(FinishText(), "story_btn_done");
    EXPECT_STREQ(QvrText::Cast(story->FindChild("TextContent"))->GetFullText().CStr(), "two");
    Gui("OnBtnNext()");
    EXPECT_EQ(story->GetCurrentPage(), 1u);
}

TEST_F(StoryActivityTest, StickyPictureStaysUnlessThePageRemovesStickies) {
    Open();
    // An entry of imageChildren starts with 1 for sticky or 0 for plain, followed by picture, x, y
    // and a style table. Here "sticky" sits at 5, 6 and "plain" at 7, 8.
    Gui("StoryPage{ imageChildren = { { 1, 'pic', 5, 6, { name = 'sticky' } }, { 0, 'pic', 7, 8, { name = 'plain' } } } }"
        "StoryPage{ imageChildren = { { 0, 'pic', 1, 1, { name = 'second' } } } }"
        "StoryPage{ removeStickies = true }");
    ASSERT_TRUE(Has("sticky"));
    EXPECT_TRUE(Has("plain"));
    EXPECT_EQ(story->FindChild("sticky")->Left(), 5);
    EXPECT_EQ(story->FindChild("sticky")->Top(), 6);

    story->OnBtnNext();
    EXPECT_TRUE(Has("sticky"));
    EXPECT_FALSE(Has("plain"));
    EXPECT_TRUE(Has("second"));
    // The sticky one is drawn over the new page's widgets.
    EXPECT_EQ(story->GetChildren().front(), story->FindChild("sticky"));

    story->OnBtnNext();
    EXPECT_FALSE(Has("sticky"));
    EXPECT_FALSE(Has("second"));
    EXPECT_EQ(story->GetStickyCount(), 0u);
    // The page turns took widgets out of the window; those scheduled for deletion are freed here,
    // as the test sends no event afterwards.
    wm->DeleteScheduledWindows();
}

// "removeEntityStickies" drops what earlier pages added, sticky or not, and
// leaves the window's own children in place.
TEST_F(StoryActivityTest, APageCanDropTheStickyWidgetsAlone) {
    Open();
    Gui("StoryPage{ imageChildren = { { 1, 'pic', 5, 6, { name = 'sticky' } }, { 0, 'pic', 7, 8, { name = 'plain' } } },"
        "           textChildren = { { 1, 'note', { name = 'stickytext' }, 1, 2 } } }"
        "StoryPage{ removeEntityStickies = true, imageChildren = { { 1, 'pic', 1, 1, { name = 'second' } } } }"
        "StoryPage{ }");
    ASSERT_TRUE(Has("sticky"));
    ASSERT_TRUE(Has("stickytext"));
    // A sticky widget is not counted while its own page is showing. The count rises when a page
    // turn carries it over, as the last step of this test shows.
    ASSERT_EQ(story->GetStickyCount(), 0u);

    story->OnBtnNext();
    EXPECT_FALSE(Has("sticky"));
    EXPECT_FALSE(Has("stickytext"));
    EXPECT_FALSE(Has("plain"));
    EXPECT_TRUE(Has("second"));
    EXPECT_TRUE(Has("TextContent")) << "the window's own children stay";
    EXPECT_TRUE(Has("storyBG"));
    // "second" is sticky and on screen, yet the count is 0: the old stickies are gone and the new
    // one has not been carried over so far.
    EXPECT_EQ(story->GetStickyCount(), 0u);

    // The new page's sticky widget stays on the next page as usual.
    story->OnBtnNext();
    EXPECT_TRUE(Has("second"));
    EXPECT_EQ(story->GetStickyCount(), 1u);
    wm->DeleteScheduledWindows();
}

TEST_F(StoryActivityTest, EveryKeyIsTakenAndArrowsTurnPages) {
    Open();
    Gui("StoryPage{ ContentText = 'one' } StoryPage{ ContentText = 'two' }");
    EXPECT_TRUE(story->OnKeyDown(WndStoryActivity::kKeyRight, 0));
    EXPECT_EQ(story->GetCurrentPage(), 1u);
    EXPECT_TRUE(story->OnKeyDown(WndStoryActivity::kKeyLeft, 0));
    EXPECT_EQ(story->GetCurrentPage(), 0u);
    // Other keys are reported as taken too but turn no page. The value -128 is the byte 0x80 read
    // as a signed number, so negative key values are covered as well.
    for (int key : {int{'a'}, int{'Z'}, -128, 9}) EXPECT_TRUE(story->OnKeyDown(key, 0)) << key;
    EXPECT_EQ(story->GetCurrentPage(), 0u);
}

// Sends whole events through DispatchEvent instead of calling OnKeyDown, so the key constants must
// survive the narrowing on the way.
TEST_F(StoryActivityTest, ArrowKeysTurnPagesAsTheWindowTreeDeliversThem) {
    Open();
    Gui("StoryPage{ ContentText = 'one' } StoryPage{ ContentText = 'two' }");
    // The window tree hands a window the key's low byte.
    TEvent right{};
    right.type = kEventKeyDown;
    right.data = WndStoryActivity::kKeyRight;
    story->DispatchEvent(right, true);
    EXPECT_EQ(story->GetCurrentPage(), 1u);
    // Copies the event type along, so only the key has to change.
    TEvent left = right;
    left.data = WndStoryActivity::kKeyLeft;
    story->DispatchEvent(left, true);
    EXPECT_EQ(story->GetCurrentPage(), 0u);
}

TEST_F(StoryActivityTest, MirroredPictureKeepsItsPlaceAndTextsTakeTheirBox) {
    Open();
    // The picture's entry ends in an extra 1 that the other tests leave out, and its left edge
    // must still be 40. The text's entry gives x, y, width and height after the style table: 11,
    // 12, 300, 40.
    Gui("StoryPage{ imageChildren = { { 0, 'pic', 40, 50, { name = 'm' }, 1 } },"
        " textChildren = { { 0, 'hello', { name = 't' }, 11, 12, 300, 40 } } }");
    auto* mirrored = QvrBitmap::Cast(story->FindChild("m"));
    ASSERT_NE(mirrored, nullptr);
    EXPECT_EQ(mirrored->Left(), 40);
    auto* text = QvrText::Cast(story->FindChild("t"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Left(), 11);
    EXPECT_EQ(text->Width(), 300);
    EXPECT_STREQ(text->GetFullText().CStr(), "hello");
}

TEST_F(StoryActivityTest, DestroyingTheWindowLetsPagesGoNowhere) {
    Open();
    // Detached before the delete, so that the dialog keeps no pointer to a freed window.
    dialog->RemoveChild(story);
    delete story;
    EXPECT_EQ(StoryWindow::GetCurrent(), nullptr);
    // With no current story window a page has nowhere to go, and building one must still be
    // harmless to the script.
    Gui("StoryPage{ ContentText = 'lost' }");
}

// Runs the demo's own files: first the script that makes the window, then the story that fills it,
// since pages need a current window. Two turns lead from the first of the three pages to the last,
// where the finish button reads done.
TEST_F(StoryActivityTest, DemoStoryScreenTurnsTheIntroductionsPages) {
    PutFile("scripts/windows/wndstoryactivity.lua", Asset("scripts/windows/wndstoryactivity.lua"));
    PutFile("stories/intro2.lua", Asset("stories/intro2.lua"));
    ASSERT_TRUE(wm->RunScriptFile(dialog, "scripts/windows/wndstoryactivity.lua")) << log.Text();
    story = dynamic_cast<WndStoryActivity*>(dialog->FindChild("WndStoryActivity"));
    ASSERT_NE(story, nullptr);
    ASSERT_TRUE(gui->RunScript("stories/intro2.lua")) << log.Text();
    EXPECT_EQ(story->GetPageCount(), 3u);
    EXPECT_EQ(story->GetStickyCount(), 0u);
    story->OnBtnNext();
    EXPECT_EQ(story->GetStickyCount(), 1u) << "the heroine stays";
    story->OnBtnNext();
    EXPECT_EQ(FinishText(), "story_btn_done");
    wm->DeleteScheduledWindows();
}
