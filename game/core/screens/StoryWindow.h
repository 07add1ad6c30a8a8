#pragma once
// What story pages need of the story window: the window shows a page by
// handing itself to StoryPage::Apply, which fills it through these
// operations. The story window registers itself as the current one while it
// exists; "StoryPage" calls in a story script add their pages to it.

#include <memory>

class TString;
class TWindow;

namespace QVR::Core {

class StoryPage;
struct StoryPageImage;
struct StoryPageText;

class StoryWindow {
public:
    virtual ~StoryWindow() = default;

    // The window itself: the parent of windows a page's extra script makes.
    virtual TWindow* GetWindow() = 0;
    // Takes the page; the first page shows at once.
    virtual void AddPage(std::unique_ptr<StoryPage> page) = 0;

    // Pictures by file name.
    virtual void SetBackground(const TString& name) = 0;
    virtual void SetCountryBackground(const TString& name) = 0;
    virtual void SetLeftImage(const TString& name, int x, int y) = 0;
    virtual void SetRightImage(const TString& name) = 0;
    // Texts by string-table label; content texts are centred, then moved by
    // (x, y).
    virtual void SetTitleText(const TString& label) = 0;
    virtual void SetContentText(const TString& label, int x, int y) = 0;
    virtual void SetContentText2(const TString& label, int x, int y) = 0;
    virtual void SetContentText3(const TString& label, int x, int y) = 0;
    virtual void UpdateFinishButton() = 0;
    // The page's own widgets.
    virtual void AddBitmap(const StoryPageImage& image) = 0;
    virtual void AddText(const StoryPageText& text) = 0;

    // The current story window, or null.
    static StoryWindow* GetCurrent();
    static void SetCurrent(StoryWindow* window);
    // Unregisters the window if it is the current one.
    static void ClearCurrent(StoryWindow* window);
};

}  // namespace QVR::Core
