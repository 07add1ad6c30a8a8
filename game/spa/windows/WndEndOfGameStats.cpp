/*
 * Holds the common ground of the result windows: a mentor picture in WndEndOfGameStats, and in
 * CrownedStatsWindow the title, the outcome text and a crown. The crown is a sprite of the window,
 * not a child, so Draw paints it by hand. The small helpers find children by name each time they
 * are called, so they are of use only once the children exist.
 */
#include "game/spa/windows/WndEndOfGameStats.h"

#include "game/core/object/BaseGame.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/widgets/QvrText.h"
#include "game/core/widgets/WidgetSupport.h"
#include "game/core/widgets/WindowHelpers.h"
#include "graphics/TRenderer.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "gui/TImage.h"
#include "gui/TWindowManager.h"

namespace QVR::Core {

const TWindowClass WndEndOfGameStats::kClass{&WndEndOfGameStats::Create};

TWindow* WndEndOfGameStats::Create() { return new WndEndOfGameStats(); }

// The base version shows nothing, leaves its arguments untouched and answers false.
bool WndEndOfGameStats::ShowResults(BaseActivity*, int*, float*) { return false; }

void WndEndOfGameStats::SetMentor(const TString& name, float x, float y) {
    // An empty name leaves both the mentor's picture and its position as they were.
    if (name.IsEmpty()) return;
    TImage* mentor = FindImageWindow("bmpMentor", this);
    if (!mentor) return;
    mentor->SetTexture(TTexture::Get(name), 1.0f);
    mentor->SetPosition(static_cast<int>(x), static_cast<int>(y));
}

CrownedStatsWindow::CrownedStatsWindow() : mCrown(TSprite::Create(kCrownLayer, TTexture::Get(kCrownTexture))) {
    mCrown->params.SetPosition(TVec2(kCrownX, kCrownY));
    // Shown only once an expert result comes in.
    mCrown->SetVisible(false);
}

CrownedStatsWindow::~CrownedStatsWindow() = default;

void CrownedStatsWindow::PostChildrenInit(TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    StartAnimation(16, true, true, false);
    if (TWindowManager* wm = GetWindowManager()) wm->SetFocus(this);
    // Comes after the base call, so that the rows are laid out when the children are ready.
    LayoutRows();
}

void CrownedStatsWindow::Draw() {
    if (TWindowManager* wm = GetWindowManager()) wm->Invalidate();
    // The children are drawn first, so the crown lies over them.
    TWindow::Draw();
    TRenderer* renderer = TRenderer::GetInstance();
    if (!renderer) return;
    // The scope is a named object because it has to last through the crown's Draw.
    Draw2dScope pass(renderer->Begin2d());
    mCrown->Draw(TDrawParams(), -1);
}

void CrownedStatsWindow::ShowOutcome(int result, const char* nothingScored) {
    SetStatText("txtTitle", LocalizeLabel("dialog_sublevel_stats_title"));
    // Results 5 and 6 count as passed, and nothingScored replaces the text of either. Result 6
    // with nothingScored set still shows the crown, while a result such as 3 gives "you_lose"
    // whatever nothingScored says.
    const bool passed = result == 5 || result == 6;
    const char* outcome = passed && nothingScored ? nothingScored
                          : result == 5           ? "you_won"
                          : result == 6           ? "you_won_expert"
                                                  : "you_lose";
    SetStatText("txtStageCompletion", LocalizeLabel(outcome));
    mCrown->SetVisible(result == 6);
}

void CrownedStatsWindow::SetStatText(const char* child, const TString& text) {
    if (QvrText* window = FindChildWindow<QvrText>(this, child)) window->SetText(text);
}

int CrownedStatsWindow::GetHighestLevel() const {
    BaseGame* game = BaseGame::Instance();
    // Without a game the answer is 0, so callers need no check of their own.
    return game ? game->GetUserData().highestLevel : 0;
}

void CrownedStatsWindow::ShowChild(const TString& child, bool shown) {
    SetWindowVisible(shown, FindChild(child, -1));
}

void CrownedStatsWindow::MoveChild(const TString& child, int x, int y) {
    if (TWindow* window = FindChild(child, -1)) window->SetPosition(x, y);
}

int CrownedStatsWindow::ChildLeft(const TString& child) {
    TWindow* window = FindChild(child, -1);
    // A missing child gives 0, which a caller cannot tell from a child at the left edge.
    return window ? window->Left() : 0;
}

}  // namespace QVR::Core
