/*
 * Stands between the window system and the running game: ticks, drawing, mouse and keys arrive
 * here and go on to BaseGame, which is looked up anew on each call and may be absent. Two pieces
 * of shared state steer the mouse. The last press recorded in MousePosition decides whether a
 * click belongs to the field, and DraggableEntity's dragged object decides whether this window
 * captures the pointer, which is brought in line after ticks, presses and releases.
 */
#include "game/spa/windows/WndGame.h"

#include <algorithm>
#include <cstdlib>

#include "base/TClock.h"
#include "base/TEvent.h"
#include "game/core/entities/DraggableEntity.h"
#include "game/core/object/BaseGame.h"
#include "game/core/object/MousePosition.h"
#include "game/core/screens/GameWindowTypes.h"
#include "gui/TModalWindow.h"
#include "gui/TWindowManager.h"

namespace QVR::Core {

const TWindowClass WndGame::kClass{&WndGame::Create};

TWindow* WndGame::Create() { return new WndGame(); }

namespace {
const GameWindowClass kBind("WndGame", &WndGame::kClass);

constexpr int kRightButtonDown = 1;

bool Holds(const TWindowManager& wm, const TWindow* window) {
    const std::vector<TWindow*>& captures = wm.GetCaptures();
    return std::find(captures.begin(), captures.end(), window) != captures.end();
}
}  // namespace

void WndGame::Init(TWindowStyle& style) {
    WndQvr::Init(style);
    MousePosition::Instance().ForgetPresses();
    StartAnimation(32, true, false, false);
    if (TModalWindow* modal = GetModalParent()) modal->SetDefaultFocus(this);
    if (BaseGame* game = BaseGame::Instance()) game->LoadUpgradeCatalogue();
}

void WndGame::PostChildrenInit(TWindowStyle& style) {
    WndQvr::PostChildrenInit(style);
    StartAnimation(8, true, true, false);
    if (TWindowManager* wm = GetWindowManager()) wm->SetFocus(this);
}

bool WndGame::OnTaskAnimate() {
    if (TWindowManager* wm = GetWindowManager()) wm->Invalidate();
    if (BaseGame* game = BaseGame::Instance()) game->Update();
    // Should Update begin or end a drag without a mouse event, the capture follows here, at the
    // latest on the next tick.
    HoldPointerWhileDragging();
    return true;
}

void WndGame::Draw() {
    if (BaseGame* game = BaseGame::Instance()) game->Draw();
}

bool WndGame::OnMouseDown(const TPoint& p) {
    // The check reads the last recorded press, so it has to run before TakenByField. A continued
    // click counts as handled, yet neither the game nor the capture hears of it.
    if (ContinuesClickElsewhere(p)) return true;
    MousePosition::Instance().TakenByField();
    BaseGame* game = BaseGame::Instance();
    const bool handled = game && game->OnMouseDown(p);
    HoldPointerWhileDragging();
    return handled;
}

bool WndGame::OnMouseButton(const TPoint& p, int button) {
    if (button != kRightButtonDown) return false;
    BaseGame* game = BaseGame::Instance();
    const bool handled = game && game->OnMouse2(p);
    HoldPointerWhileDragging();
    return handled;
}

bool WndGame::OnMouseUp(const TPoint& p) {
    // The press went to a window (gone now, or it would have the release),
    // or nowhere: the click is not the activity's to end.
    const MousePosition::Press* press = MousePosition::Instance().GetLastPress();
    // With no press on record the release still goes to the game; only a press known to be off the
    // field swallows it.
    if (press && !press->onField) return true;
    BaseGame* game = BaseGame::Instance();
    const bool handled = game && game->OnMouseUp(p);
    HoldPointerWhileDragging();
    return handled;
}

bool WndGame::OnMouseMove(const TPoint& p) {
    BaseGame* game = BaseGame::Instance();
    return game && game->OnMouseMove(p);
}

bool WndGame::OnMouseLeave() {
    // Still held: the pointer only went past the game's edge, and the drag
    // follows it there.
    TWindowManager* wm = GetWindowManager();
    if (wm && Holds(*wm, this)) return false;
    DraggableEntity::CancelDrag();
    return false;
}

bool WndGame::OnKeyDown(int key, int modifiers) {
    BaseGame* game = BaseGame::Instance();
    if (!game || !game->OnKey(key, modifiers)) return false;
    // The press's character follows, to the window that has the focus then:
    // after Escape that is the pause window the key opened, whose cancel
    // button would close it again at once.
    if (KeyTypesControlCharacter(key, modifiers)) SetSwallowNextCharacter(true);
    return true;
}

bool WndGame::ContinuesClickElsewhere(const TPoint& p) const {
    const MousePosition::Press* before = MousePosition::Instance().GetLastPress();
    if (!before || before->onField) return false;
    const TPoint at = ClientToScreen(p);
    // Both limits must hold, in screen coordinates: a press 300 ms later and 5 pixels away
    // continues the click, one after 500 ms or 9 pixels away starts a new one.
    return GetEngineTime() - before->time < kDoubleClickMs && std::abs(at.x - before->x) <= kDoubleClickSlop &&
           std::abs(at.y - before->y) <= kDoubleClickSlop;
}

void WndGame::HoldPointerWhileDragging() {
    TWindowManager* wm = GetWindowManager();
    if (!wm) return;
    // The capture changes only when the two states disagree, so calling this repeatedly does no
    // harm.
    const bool dragging = DraggableEntity::GetDragged() != nullptr;
    const bool held = Holds(*wm, this);
    if (dragging && !held)
        wm->SetCapture(this);
    else if (!dragging && held)
        wm->ReleaseCapture(this);
}

}  // namespace QVR::Core
