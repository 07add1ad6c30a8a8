#pragma once
// One page of a story screen, as a story script describes it by calling
// "StoryPage" with a table: background and country pictures, left and right
// character pictures, a title, up to three content texts with offsets, an
// extra piece of window script, and bitmap and text widgets of its own. The
// page never changes once read, so it can be shown again when the player
// turns back to it.
//
// Description keys: "BackgroundImage", "CountryBg", "LeftChar", "RightChar",
// "TitleText", "ContentText", "ContentText2", "ContentText3", "ContentX",
// "ContentY", "Content2X", "Content2Y", "Content3X", "Content3Y",
// "AdditionalWidgets", "LeftImagePosX", "LeftImagePosY", "Bgm" (music that
// starts as the page is read), "removeStickies", "removeEntityStickies",
// "transition", "imageChildren" (a list of {sticky, image, x, y, style,
// mirrored}) and "textChildren" (a list of {sticky, label, style, x, y,
// width, height}). Numbers are truncated toward zero where whole ones are
// needed.

#include <memory>
#include <vector>

#include "base/TMath.h"
#include "base/TString.h"

class TLuaTable;

namespace QVR::Core {

class StoryWindow;

// A bitmap widget of a page.
struct StoryPageImage {
    TString image;
    TVec3 position{0, 0, 1};  // top-left corner in the story window
    std::shared_ptr<TLuaTable> style;  // the bitmap's description, or none
    bool mirrored = false;
    bool sticky = false;  // may outlive the page
};

// A text widget of a page.
struct StoryPageText {
    TString text;  // string-table label
    std::shared_ptr<TLuaTable> style;  // the text's description, or none
    int x = 0, y = 0;
    bool sticky = false;
    // The text box; used only when both are positive.
    int width = 0, height = 0;
};

class StoryPage {
public:
    // Reads the description; a "Bgm" starts playing at once.
    static std::unique_ptr<StoryPage> Read(TLuaTable& description);

    // Puts the page's content into the window; empty values leave their
    // element as it was. Nothing for a null window.
    void Apply(StoryWindow* window) const;

    TString backgroundImage;
    TString countryBackground;
    TString leftCharacter;
    TString rightCharacter;
    TString title;
    TString content[3];
    TString additionalWidgets;
    int contentX[3] = {0, 0, 0};
    int contentY[3] = {0, 0, 0};
    int leftImageX = 0, leftImageY = 0;
    std::vector<StoryPageImage> images;
    std::vector<StoryPageText> texts;
    bool removeStickies = false;
    bool removeEntityStickies = false;
    TString transition;
};

// Builds a page from a "StoryPage" call and hands it to the current story
// window; with none, the page is dropped (its music plays on).
void ConstructStoryPage(TLuaTable* description);

}  // namespace QVR::Core
