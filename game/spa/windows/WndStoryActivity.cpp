/*
 * Shows one page of a story at a time and rebuilds the window's contents whenever the page
 * changes. The story script adds pages through the StoryWindow interface; the first is shown at
 * once, and the buttons and arrow keys move the index from there. ShowPage clears out the old
 * widgets, lets the page fill the window through the setters and Add methods here, and then lifts
 * the kept sticky widgets to the top. The widget lists hold plain pointers to child windows, so
 * they must be kept in step with the child tree.
 */
#include "game/spa/windows/WndStoryActivity.h"

#include <algorithm>

#include "fs/TStringTable.h"
#include "game/core/drawing/TextSprite.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/core/widgets/QvrBitmap.h"
#include "game/core/widgets/QvrButton.h"
#include "game/core/widgets/QvrText.h"
#include "game/core/widgets/WindowHelpers.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TTexture.h"
#include "gui/TImage.h"
#include "gui/TWindowManager.h"
#include "gui/WidgetServices.h"
#include "gui/TWindowScript.h"
#include "gui/TWindowStyle.h"
#include "lua/lua.h"
#include "script/TLuaBinding.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Core {

const TWindowClass WndStoryActivity::kClass{&WndStoryActivity::Create};

TWindow* WndStoryActivity::Create() { return new WndStoryActivity(); }

namespace {

const GameWindowClass kBind("WndStoryActivity", &WndStoryActivity::kClass);

constexpr int kKeyEnter = 13;
constexpr int kKeyEscape = 27;
constexpr int kKeySpace = 32;

// Through the widgets' string table, as every other text of the screens.
TString Localised(const TString& label) {
    const TStringTable* strings = WidgetStringTable();
    // Without a string table the label itself is shown.
    return strings ? strings->GetString(label) : label;
}

// A widget's description: the page's table, else an empty one.
std::shared_ptr<TLuaTable> StyleOr(const std::shared_ptr<TLuaTable>& style) {
    if (style) return style;
    TWindowManager* wm = GetWindowManager();
    TWindowScript* script = wm ? wm->GetWindowScript() : nullptr;
    if (!script) return nullptr;
    lua_State* L = script->GetState();
    // The wrapper is built while the new table is on top of the Lua stack.
    lua_newtable(L);
    return std::make_shared<TLuaTable>(L);
}

}  // namespace

WndStoryActivity::WndStoryActivity() : mBindings(std::make_unique<TLuaBindings>()) {
    StoryWindow::SetCurrent(this);
    if (TWindowManager* wm = GetWindowManager())
        if (TWindowScript* script = wm->GetWindowScript()) BindScriptFunctions(script->GetState());
}

WndStoryActivity::~WndStoryActivity() {
    // The bound functions carry this window's address, so they are revoked before the window goes.
    mBindings->Revoke();
    StoryWindow::ClearCurrent(this);
}

void WndStoryActivity::PostChildrenInit(TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    StartAnimation(16, true, true, false);
    TWindowManager* wm = GetWindowManager();
    Core::TakeKeys(this);
    // The constructor did this already, but another story window created since may have taken the
    // place. It must be done before the script below runs, and so must the reading of the two
    // positions, which SetRightImage uses.
    StoryWindow::SetCurrent(this);
    mRightCharX = static_cast<int>(style.GetNumber("RightCharX", 0));
    mRightCharY = static_cast<int>(style.GetNumber("RightCharY", 0));
    const TString script = style.GetString("scriptName", TString());
    if (!script.IsEmpty() && wm && wm->GetWindowScript()) wm->GetWindowScript()->RunScript(script);
}

bool WndStoryActivity::OnTaskAnimate() {
    if (TWindowManager* wm = GetWindowManager()) wm->Invalidate();
    return true;
}

bool WndStoryActivity::OnKeyDown(int keyByte, int) {
    // Windows get the key's low byte; the arrows are negative engine codes.
    const int key = static_cast<signed char>(keyByte & 0xff);
    if (key == kKeyRight) {
        OnBtnNext();
    } else if (key == kKeyLeft) {
        OnBtnPrevious();
    } else if (key == kKeyEnter || key == kKeyEscape || key == kKeySpace) {
        if (TWindowManager* wm = GetWindowManager())
            if (TWindowScript* script = wm->GetWindowScript()) script->DoLuaString("CloseWindow();");
    }
    return true;
}

// ---- pages

void WndStoryActivity::AddPage(std::unique_ptr<StoryPage> page) {
    if (!page) return;
    mPages.push_back(std::move(page));
    // Later pages are just stored, but the navigation still needs an update: a second page makes
    // the next button appear and turns "done" back into "skip".
    if (mPages.size() == 1) ShowPage(0);
    UpdateNavigation();
}

void WndStoryActivity::OnBtnNext() {
    // With three pages the last index is 2, where 2 + 1 >= 3 stops the step. Adding to the index
    // rather than subtracting from the size avoids an unsigned wrap when there are no pages.
    if (mPages.size() < 2 || mCurrentPage + 1 >= mPages.size()) return;
    ++mCurrentPage;
    ShowPage(mCurrentPage);
    UpdateNavigation();
}

void WndStoryActivity::OnBtnPrevious() {
    if (mPages.size() < 2 || mCurrentPage == 0) return;
    --mCurrentPage;
    ShowPage(mCurrentPage);
    UpdateNavigation();
}

// The index must be below the page count; it is not checked here. Callers set mCurrentPage
// themselves and update the navigation afterwards.
void WndStoryActivity::ShowPage(size_t index) {
    const StoryPage& page = *mPages[index];
    // These two lists point at widgets that may be destroyed below, so they are emptied first;
    // AddBitmap and AddText fill them again for the new page.
    mPagePictures.clear();
    mPageTexts.clear();
    TWindowManager* wm = GetWindowManager();
    if (page.removeStickies) {
        DeleteChildren();
        // Both lists would otherwise keep pointers to the children just deleted.
        mWidgets.clear();
        mStickies.clear();
    } else {
        // "removeEntityStickies": the sticky widgets of earlier pages go too,
        // while the window's own children stay.
        if (page.removeEntityStickies) mStickies.clear();
        for (auto it = mWidgets.begin(); it != mWidgets.end();) {
            if (it->sticky && !page.removeEntityStickies) {
                // A sticky widget stays in mWidgets and is met again at each page change, so the
                // search keeps it from being listed twice. One added by the first page enters
                // mStickies when the next page shows, not when it is added.
                if (std::find(mStickies.begin(), mStickies.end(), it->window) == mStickies.end())
                    mStickies.push_back(it->window);
                ++it;
                continue;
            }
            // The widget leaves the tree at once so that it is not drawn with the new page; the
            // manager deletes it later, or it is deleted here when there is no manager.
            RemoveChild(it->window);
            if (wm) {
                wm->DestroyWindowLater(it->window);
            } else {
                delete it->window;
            }
            it = mWidgets.erase(it);
        }
    }
    page.Apply(this);
    if (!page.removeStickies) {
        // Drawn over the new page's widgets.
        for (TWindow* sticky : mStickies) {
            // Taking the widget out and adding it again moves it behind the new widgets in the
            // child order, without recreating it.
            RemoveChild(sticky);
            AddChild(sticky, false);
        }
    }
}

QvrButton* WndStoryActivity::FinishButton() {
    // The search is made once and its result kept, even a null one, so the parent must hold
    // "btnFinish" by the first call and keep it while this window lives.
    if (!mFinishSearched) {
        mFinishSearched = true;
        mFinishButton = FindChildButton(GetParent(), "btnFinish");
    }
    return mFinishButton;
}

void WndStoryActivity::UpdateNavigation() {
    TWindow* parent = GetParent();
    const size_t count = mPages.size();
    // On the first of three pages next is shown, previous is hidden and the label is "skip"; on
    // the third it is the reverse, with "done". With no pages both buttons are hidden.
    SetWindowVisible(mCurrentPage + 1 < count, parent ? parent->FindChild("btnNext") : nullptr);
    SetWindowVisible(mCurrentPage > 0, parent ? parent->FindChild("btnPrevious") : nullptr);
    if (QvrButton* finish = FinishButton())
        if (finish->GetLabelSprite())
            finish->GetLabelSprite()->SetText(Localised(mCurrentPage + 1 < count ? "story_btn_skip" : "story_btn_done"));
}

// ---- what a page puts in

void WndStoryActivity::SetBackground(const TString& name) {
    if (QvrBitmap* bitmap = QvrBitmap::Cast(FindChild("storyBG"))) bitmap->SetTexture(TTexture::Get(name, 0));
}

void WndStoryActivity::SetCountryBackground(const TString& name) {
    TImage* image = FindImageWindow("CountryBG", this);
    std::shared_ptr<TTexture> texture = TTexture::Get(name, 0);
    // A missing picture leaves the earlier background as it was.
    if (!image || !texture) return;
    image->SetTexture(texture, 1.0f);
    // Centres the picture at its own size: one 600 wide in a window 800 wide goes to x = 100, and
    // one wider than the window gets a negative x.
    image->SetPosition((Width() - static_cast<int>(texture->GetWidth())) / 2,
                       (Height() - static_cast<int>(texture->GetHeight())) / 2);
}

void WndStoryActivity::SetLeftImage(const TString& name, int x, int y) {
    QvrBitmap* bitmap = QvrBitmap::Cast(FindChild("LeftImage"));
    if (!bitmap) return;
    bitmap->SetTexture(TTexture::Get(name, 0));
    // The qualified call runs the base class's SetPosition even if QvrBitmap has its own.
    bitmap->TWindow::SetPosition(x, y);
}

void WndStoryActivity::SetRightImage(const TString& name) {
    QvrBitmap* bitmap = QvrBitmap::Cast(FindChild("RightImage"));
    std::shared_ptr<TTexture> texture = TTexture::Get(name, 0);
    if (!bitmap || !texture) return;
    bitmap->SetTexture(texture);
    // The style's point marks the picture's middle, shifted right by 24: with RightCharX 600 and a
    // picture 200 wide, x is 600 - 100 + 24 = 524.
    bitmap->TWindow::SetPosition(mRightCharX - static_cast<int>(texture->GetWidth()) / 2 + 24,
                        mRightCharY - static_cast<int>(texture->GetHeight()) / 2);
}

void WndStoryActivity::SetTitleText(const TString& label) {
    if (QvrText* text = QvrText::Cast(FindChild("TextTitle"))) text->SetText(Localised(label));
}

void WndStoryActivity::PlaceContent(const char* name, const TString& label, int x, int y) {
    QvrText* text = QvrText::Cast(FindChild(name));
    if (!text) return;
    text->SetText(Localised(label));
    // The centring below needs the size of the new text, so the layout is redone first. The
    // offsets count from the centred place: a text 300 wide in a window 800 wide with x = 20 lands
    // at 270.
    text->Relayout();
    text->SetPosition((Width() - text->Width()) / 2 + x, (Height() - text->Height()) / 2 + y);
}

void WndStoryActivity::SetContentText(const TString& label, int x, int y) { PlaceContent("TextContent", label, x, y); }

void WndStoryActivity::SetContentText2(const TString& label, int x, int y) {
    PlaceContent("TextContent2", label, x, y);
}

void WndStoryActivity::SetContentText3(const TString& label, int x, int y) {
    PlaceContent("TextContent3", label, x, y);
}

void WndStoryActivity::UpdateFinishButton() {
    QvrButton* finish = FinishButton();
    if (!finish) return;
    std::shared_ptr<TTexture> picture = TTexture::Get(kFinishPicture, 0);
    // All states from kUp to kDown get the same picture, so the button does not change its look
    // when pressed.
    for (int state = QvrButton::kUp; state <= QvrButton::kDown; ++state) finish->SetStateTexture(state, picture);
    finish->SetPosition(400, 560);
}

void WndStoryActivity::AddBitmap(const StoryPageImage& image) {
    auto* bitmap = new QvrBitmap();
    AddChild(bitmap, false);
    std::shared_ptr<TTexture> texture = TTexture::Get(image.image, 0);
    bitmap->SetTexture(texture);
    if (image.mirrored) {
        // A scale of -1 draws to the left of the origin: a picture 100 wide would cover -100 to 0.
        // Moving the sprite right by the width brings it back to 0 to 100, so mirrored and plain
        // pictures share the same position.
        bitmap->SetScale(-1, 1);
        if (texture && bitmap->GetSprite()) {
            TDrawParams& params = bitmap->GetSprite()->params;
            params.SetPosition(params.GetPosition() + TVec2(static_cast<float>(texture->GetWidth()), 0));
        }
    }
    std::shared_ptr<TLuaTable> style = StyleOr(image.style);
    // The style object gets a bare pointer, so the shared pointer above must live until Init is
    // done.
    TWindowStyle windowStyle(style.get());
    bitmap->Init(windowStyle);
    bitmap->TWindow::SetPosition(static_cast<int>(image.position.x), static_cast<int>(image.position.y));
    mPagePictures.push_back(bitmap);
    mWidgets.push_back({image.sticky, bitmap});
}

void WndStoryActivity::AddText(const StoryPageText& entry) {
    auto* text = new QvrText();
    AddChild(text, false);
    std::shared_ptr<TLuaTable> style = StyleOr(entry.style);
    TWindowStyle windowStyle(style.get());
    text->Init(windowStyle);
    text->SetText(Localised(entry.text));
    text->SetPosition(entry.x, entry.y);
    // Both sizes must be positive to set a box; otherwise the text keeps the size it has from its
    // style and contents.
    if (entry.width > 0 && entry.height > 0) {
        text->SetSize(entry.width, entry.height);
        text->SetBoxSize(entry.width, entry.height);
    }
    text->RestartTypewriter();
    mPageTexts.push_back(text);
    mWidgets.push_back({entry.sticky, text});
}

}  // namespace QVR::Core
