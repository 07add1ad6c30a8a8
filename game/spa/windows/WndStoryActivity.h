#pragma once
// The story screen: a comic-like run of pages that a story script builds
// with "StoryPage", with next and previous buttons and a finish button that
// reads "skip" until the last page and "done" on it. Widgets a page adds go
// when the next page shows unless they are sticky; a page with
// "removeEntityStickies" removes the sticky ones too, and one with
// "removeStickies" clears the whole window first.
//
// Children: QvrBitmaps "storyBG", "LeftImage", "RightImage", the image
// "CountryBG", QvrTexts "TextTitle", "TextContent", "TextContent2",
// "TextContent3"; in the parent window "btnNext", "btnPrevious" and the
// QvrButton "btnFinish". Style keys: "RightCharX", "RightCharY",
// "scriptName".

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "game/core/screens/StoryPage.h"
#include "game/core/screens/StoryWindow.h"
#include "gui/TWindow.h"

class TLuaBindings;
struct lua_State;

namespace QVR::Core {

class QvrBitmap;
class QvrButton;
class QvrText;

class WndStoryActivity : public TWindow, public StoryWindow {
public:
    static const TWindowClass kClass;
    static TWindow* Create();
    static constexpr const char* kFinishPicture = "common/screens/button/option_green";
    // Engine key codes.
    static constexpr int kKeyLeft = -126;
    static constexpr int kKeyRight = -125;

    // Becomes the current story window and binds "OnBtnNext" and
    // "OnBtnPrevious".
    WndStoryActivity();
    ~WndStoryActivity() override;

    const char* GetClassName() const override { return "WndStoryActivity"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); }
    void PostChildrenInit(TWindowStyle& style) override;
    bool OnTaskAnimate() override;
    // Right and Left turn pages, Enter, Escape and space close the story;
    // every key is taken.
    bool OnKeyDown(int key, int modifiers) override;

    void OnBtnNext();
    void OnBtnPrevious();

    // ---- StoryWindow
    TWindow* GetWindow() override { return this; }
    void AddPage(std::unique_ptr<StoryPage> page) override;
    void SetBackground(const TString& name) override;
    void SetCountryBackground(const TString& name) override;
    void SetLeftImage(const TString& name, int x, int y) override;
    void SetRightImage(const TString& name) override;
    void SetTitleText(const TString& label) override;
    void SetContentText(const TString& label, int x, int y) override;
    void SetContentText2(const TString& label, int x, int y) override;
    void SetContentText3(const TString& label, int x, int y) override;
    void UpdateFinishButton() override;
    void AddBitmap(const StoryPageImage& image) override;
    void AddText(const StoryPageText& text) override;

    size_t GetPageCount() const { return mPages.size(); }
    uint32_t GetCurrentPage() const { return mCurrentPage; }
    size_t GetStickyCount() const { return mStickies.size(); }

private:
    struct Widget {
        bool sticky;
        TWindow* window;
    };
    void BindScriptFunctions(lua_State* L);  // WndStoryActivityBindings.cpp
    void ShowPage(size_t index);
    void UpdateNavigation();
    void PlaceContent(const char* name, const TString& label, int x, int y);
    QvrButton* FinishButton();

    std::vector<std::unique_ptr<StoryPage>> mPages;
    uint32_t mCurrentPage = 0;
    QvrButton* mFinishButton = nullptr;
    bool mFinishSearched = false;
    int mRightCharX = 0, mRightCharY = 0;
    std::list<QvrBitmap*> mPagePictures;
    std::list<QvrText*> mPageTexts;
    std::list<Widget> mWidgets;
    std::list<TWindow*> mStickies;
    std::unique_ptr<TLuaBindings> mBindings;
};

}  // namespace QVR::Core
