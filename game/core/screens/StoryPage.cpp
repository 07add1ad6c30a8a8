/*
 * Turns a Lua page description into a StoryPage and later puts that page on a story window; it
 * also keeps the pointer to the current story window. Read copies texts and numbers out of the
 * table and holds on to the style tables, so Apply needs no access to the description. Only Read
 * starts music, while Apply changes nothing but the window it is given.
 */
#include "game/core/screens/StoryPage.h"

#include "game/core/object/BGMManager.h"
#include "game/core/object/BaseGame.h"
#include "game/core/screens/StoryWindow.h"
#include "game/core/tweening/ScriptTables.h"
#include "gui/TWindowManager.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Core {

using Tweening::ForEachSubTable;
using Tweening::TruncateToInt;

namespace {

// Not owned: a window has to be cleared from here before it is destroyed, or GetCurrent would
// return a dangling pointer.
StoryWindow* gCurrentStoryWindow = nullptr;

// A missing key counts as 0, and fractions are cut off: 12.9 becomes 12.
int Whole(TLuaTable& table, const char* key) { return TruncateToInt(table.GetNumber(key, 0)); }
int Whole(TLuaTable& table, int index) { return TruncateToInt(table.GetNumber(static_cast<double>(index), 0)); }

// Takes ownership of the table GetTable returns, so the style lives as long as the page entry that
// refers to it.
std::shared_ptr<TLuaTable> Style(TLuaTable& entry, int index) {
    return std::shared_ptr<TLuaTable>(entry.GetTable(static_cast<double>(index)));
}

}  // namespace

StoryWindow* StoryWindow::GetCurrent() { return gCurrentStoryWindow; }

void StoryWindow::SetCurrent(StoryWindow* window) { gCurrentStoryWindow = window; }

void StoryWindow::ClearCurrent(StoryWindow* window) {
    // Only the window that is still current is cleared: if B became current before A says goodbye,
    // B stays.
    if (gCurrentStoryWindow == window) gCurrentStoryWindow = nullptr;
}

std::unique_ptr<StoryPage> StoryPage::Read(TLuaTable& d) {
    auto page = std::make_unique<StoryPage>();
    page->backgroundImage = d.GetString("BackgroundImage");
    page->countryBackground = d.GetString("CountryBg");
    page->leftCharacter = d.GetString("LeftChar");
    page->rightCharacter = d.GetString("RightChar");
    page->title = d.GetString("TitleText");
    page->content[0] = d.GetString("ContentText");
    page->content[1] = d.GetString("ContentText2");
    page->content[2] = d.GetString("ContentText3");
    page->contentX[0] = Whole(d, "ContentX");
    page->contentY[0] = Whole(d, "ContentY");
    page->contentX[1] = Whole(d, "Content2X");
    page->contentY[1] = Whole(d, "Content2Y");
    page->contentX[2] = Whole(d, "Content3X");
    page->contentY[2] = Whole(d, "Content3Y");
    page->additionalWidgets = d.GetString("AdditionalWidgets");
    page->leftImageX = Whole(d, "LeftImagePosX");
    page->leftImageY = Whole(d, "LeftImagePosY");

    // The music starts while the page is read, whether or not a story
    // window takes the page.
    const TString music = d.GetString("Bgm");
    if (!music.IsEmpty()) {
        if (BaseGame* game = BaseGame::Instance()) game->GetBGMManager().PushSound(music, false);
    }

    page->removeStickies = d.GetBool("removeStickies", false);
    page->removeEntityStickies = d.GetBool("removeEntityStickies", false);
    page->transition = d.GetString("transition");

    // An entry is read by position: sticky, image, x, y, style, mirrored. {1, "a", 40, 25.5,
    // style, 0} gives a sticky, unmirrored image at (40, 25.5, 1); unlike the text positions,
    // these keep their fractions.
    if (std::unique_ptr<TLuaTable> list{d.GetTable("imageChildren")}) {
        ForEachSubTable(*list, [&page](TLuaTable& entry) {
            StoryPageImage image;
            image.sticky = Whole(entry, 1) != 0;
            image.image = entry.GetString(2.0);
            image.position = TVec3(static_cast<float>(entry.GetNumber(3.0, 0)), static_cast<float>(entry.GetNumber(4.0, 0)), 1);
            image.style = Style(entry, 5);
            image.mirrored = Whole(entry, 6) != 0;
            page->images.push_back(std::move(image));
        });
    }
    // The order here is sticky, text, style, x, y, width, height, so the style comes before the
    // position, not after it as for images.
    if (std::unique_ptr<TLuaTable> list{d.GetTable("textChildren")}) {
        ForEachSubTable(*list, [&page](TLuaTable& entry) {
            StoryPageText text;
            text.sticky = Whole(entry, 1) != 0;
            text.text = entry.GetString(2.0);
            text.style = Style(entry, 3);
            text.x = Whole(entry, 4);
            text.y = Whole(entry, 5);
            text.width = Whole(entry, 6);
            text.height = Whole(entry, 7);
            page->texts.push_back(std::move(text));
        });
    }
    return page;
}

// An empty string means the page does not set that part, and the window's setter for it is not
// called.
void StoryPage::Apply(StoryWindow* window) const {
    if (!window) return;
    if (!backgroundImage.IsEmpty()) window->SetBackground(backgroundImage);
    if (!countryBackground.IsEmpty()) window->SetCountryBackground(countryBackground);
    if (!leftCharacter.IsEmpty()) window->SetLeftImage(leftCharacter, leftImageX, leftImageY);
    if (!rightCharacter.IsEmpty()) window->SetRightImage(rightCharacter);
    if (!title.IsEmpty()) window->SetTitleText(title);
    if (!content[0].IsEmpty()) {
        window->SetContentText(content[0], contentX[0], contentY[0]);
        window->UpdateFinishButton();
    }
    if (!content[1].IsEmpty()) window->SetContentText2(content[1], contentX[1], contentY[1]);
    if (!content[2].IsEmpty()) window->SetContentText3(content[2], contentX[2], contentY[2]);
    // The script runs with the story window as its parent and may add widgets, so the finish
    // button is updated again afterwards. This comes before the page's own images and texts are
    // added.
    if (!additionalWidgets.IsEmpty()) {
        if (TWindowManager* wm = GetWindowManager()) wm->RunScriptString(window->GetWindow(), additionalWidgets);
        window->UpdateFinishButton();
    }
    for (const StoryPageImage& image : images) window->AddBitmap(image);
    for (const StoryPageText& text : texts) window->AddText(text);
}

}  // namespace QVR::Core
