/*
 * Runs one modal level of windows: it turns keys into button presses, passes focus on to a default
 * child, owns the level's tasks and tracks which windows cover it. Key presses are looked up in a
 * hot-key table, while Enter and Escape arrive as characters and search the child tree for a
 * default or cancel button. Registration and lookup share NormalizeHotkeyName, so both sides must
 * keep using it. Closing goes through the window manager, by the id text in a close message, and
 * the destructor announces the end with another message. The screen variant adds a background
 * fill.
 */
#include "gui/TModalWindow.h"

#include <algorithm>
#include <cctype>

#include "base/DebugLog.h"
#include "base/TEvent.h"
#include "base/TTaskList.h"
#include "graphics/TRenderer.h"
#include "gui/TMessage.h"
#include "gui/TWidgetRoles.h"
#include "gui/TWindowManager.h"

const TWindowClass TModalWindow::kClass{nullptr};
const TWindowClass TScreen::kClass{nullptr};

namespace {

char Upper(char c) { return static_cast<char>(toupper(static_cast<unsigned char>(c))); }

// Only keys whose code is their own character get a hot-key name: letters,
// digits and the space bar. Function keys, the numeric pad and the like
// have codes that read as letters ('p' for F1) and would press the wrong
// button.
bool IsCharacterKey(int key) {
    return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || key == ' ';
}

}  // namespace

// Gives every spelling of a combination one form: modifiers in the fixed order shift, ctrl, alt,
// then the last character in upper case. "Alt-Control-s" becomes "ctrl-alt-S" and "@x" becomes
// "@X". Only the last character names the key, so "F1" is reduced to "1". An empty text stays
// empty.
TString NormalizeHotkeyName(const TString& text) {
    TString lower = text;
    lower.ToLower();
    const int n = lower.Length();
    if (n == 0) return TString();
    const char last = Upper(lower.CharAt(n - 1));
    // The length test lets a lone "@" pass as an ordinary key.
    if (n > 1 && lower.CharAt(0) == '@') return TString("@") + last;
    TString out;
    if (lower.Find("shift-") >= 0) out += "shift-";
    if (lower.Find("ctrl-") >= 0 || lower.Find("control-") >= 0) out += "ctrl-";
    if (lower.Find("alt-") >= 0) out += "alt-";
    return out + last;
}

TModalWindow::TModalWindow() : mTasks(new TTaskList()) { AddFlagsQuietly(kModalBoundary | kFocusable); }

TModalWindow::~TModalWindow() {
    // The message carries the id text and no target, because this window is gone by the time the
    // message can be delivered from the queue.
    if (TWindowManager* wm = GetWindowManager())
        wm->PostMessage(new TMessage(TMessage::kModalClosed, GetIdText(), nullptr));
    delete mTasks;
    mTasks = nullptr;
    mHotkeys.clear();
    mCovering.clear();
}

bool TModalWindow::OnAttach() {
    mClock.Start();
    return true;
}

void TModalWindow::PostChildrenInit(TWindowStyle& style) {
    // The children exist by now, so the size can be taken from them, and the base class finds it
    // already set.
    FitToChildren();
    TWindow::PostChildrenInit(style);
}

bool TModalWindow::OnMessage(TMessage* message) {
    if (message->type != TMessage::kCloseWindow) return false;
    if (!message->name.IsEmpty()) {
        if (TWindowManager* wm = GetWindowManager()) wm->DoPopModal(message->name);
    }
    // A close message without a name is consumed too, but closes nothing.
    return true;
}

bool TModalWindow::OnChar(int character) {
    // Enter and Escape are always consumed here. If there is no matching button, or its DoAction
    // returns false, a kDefaultAction message goes up from the focus window, or from this one when
    // nothing has the focus.
    if (character != kKeyEnter && character != kKeyEscape) return false;
    FindDefault finder;
    ForEachChild(finder);
    if (character == kKeyEnter && finder.defaultButton) {
        if (TKeyButtonRole::Of(finder.defaultButton)->DoAction()) return true;
    }
    if (character == kKeyEscape && finder.cancelButton) {
        if (TKeyButtonRole::Of(finder.cancelButton)->DoAction()) return true;
    }
    TWindowManager* wm = GetWindowManager();
    TWindow* from = wm && wm->GetFocus() ? wm->GetFocus() : this;
    from->SendMessageUp(new TMessage(TMessage::kDefaultAction, TString(), nullptr));
    return true;
}

bool TModalWindow::OnKeyDown(int key, int modifiers) {
    key &= 0xff;
    if (!IsCharacterKey(key)) return false;
    TString name;
    if (modifiers & kEventShift) name += "shift-";
    if (modifiers & kEventCtrl) name += "ctrl-";
    if (modifiers & kEventAlt) name += "alt-";
    name += static_cast<char>(key);
    auto it = mHotkeys.find(NormalizeHotkeyName(name));
    // The exact combination comes first, then the "@" entry that ignores modifiers: Ctrl with S
    // tries "ctrl-S" and then "@S".
    if (it == mHotkeys.end()) it = mHotkeys.find(TString("@") + static_cast<char>(key));
    if (it == mHotkeys.end()) return false;
    // A copy, so the name does not depend on the table entry while the button's action runs.
    const TString button = it->second;
    PressHotkeyButton(button);
    // Also set when the button was not found, since PressHotkeyButton reports nothing back.
    SetSwallowNextCharacter(true);
    return true;
}

void TModalWindow::OnSetFocus(TWindow* previousFocus) {
    if (!mDefaultFocus) return;
    if (TWindowManager* wm = GetWindowManager()) wm->SetFocusQuietly(mDefaultFocus);
    // The focus was moved quietly, so the child is told here, with the window that had the focus
    // before this one. The default focus must not be this window itself, or the call would recurse
    // without end.
    mDefaultFocus->OnSetFocus(previousFocus);
}

void TModalWindow::RegisterHotkey(const TString& key, const TString& button) {
    const TString name = NormalizeHotkeyName(key);
    // An empty button name removes the key; otherwise a later registration replaces the earlier
    // one.
    if (button.IsEmpty())
        mHotkeys.erase(name);
    else
        mHotkeys[name] = button;
}

TString TModalWindow::GetHotkey(const TString& normalizedKey) const {
    auto it = mHotkeys.find(normalizedKey);
    return it == mHotkeys.end() ? TString() : it->second;
}

void TModalWindow::AddTask(TTask* task) { mTasks->Add(task); }
void TModalWindow::RunTasks(int phase) { mTasks->Run(phase); }
void TModalWindow::ClearTasks() { mTasks->Clear(); }

void TModalWindow::SetDefaultFocus(TWindow* window) {
    mDefaultFocus = window;
    TWindowManager* wm = GetWindowManager();
    // The focus moves at once only if this window holds it; otherwise the new default waits for
    // the next OnSetFocus. Passing null while it holds the focus leaves no window focused.
    if (!wm || wm->GetFocus() != this) return;
    wm->SetFocusQuietly(window);
    if (window) window->OnSetFocus(this);
}

void TModalWindow::SetCoveredBy(TWindow* window, bool covers) {
    // Windows are listed rather than counted, so a repeated report changes nothing. If A and B
    // cover this level and A goes away, it stays opaque until B goes too.
    auto it = std::find(mCovering.begin(), mCovering.end(), window);
    if (covers && it == mCovering.end())
        mCovering.push_back(window);
    else if (!covers && it != mCovering.end())
        mCovering.erase(it);
    const bool opaque = !mCovering.empty();
    // Only a change needs passing on to the level below.
    const uint32_t flags = GetFlags();
    if (opaque != ((flags & kOpaque) != 0)) SetFlags(opaque ? (flags | kOpaque) : (flags & ~kOpaque));
}

void TModalWindow::PressHotkeyButton(const TString& buttonName) {
    TWindow* w = FindChild(buttonName, -1);
    if (TButtonRole* button = w ? TButtonRole::Of(w) : nullptr)
        button->Press();
    else
        DebugLog("ERROR: Hot key button not found. Button:'%s'", buttonName.CStr());
}

// ---- screen

TScreen::TScreen() {
    AddFlagsQuietly(kOpaque);
    SetName("_screen_");
}

void TScreen::Draw() {
    TWindowManager* wm = GetWindowManager();
    TRenderer* renderer = TRenderer::Peek();
    // A screen below another modal level paints nothing.
    if (!renderer || !wm || wm->GetTopModal() != this) return;
    TRect viewport;
    renderer->GetViewport(viewport);
    renderer->FillRect(TRect(0, 0, viewport.Width(), viewport.Height()), mBackground, nullptr);
}

// ---- default and cancel buttons

bool FindDefault::Visit(TWindow* window) {
    // Hidden buttons are not taken, though their children are still searched. Until both kinds are
    // found a later match replaces an earlier one: default A, default B, cancel C, visited in that
    // order, give B and C. One button may fill both roles.
    if (TKeyButtonRole* button = TKeyButtonRole::Of(window)) {
        if (window->IsShown()) {
            if (button->IsDefaultButton()) defaultButton = window;
            if (button->IsCancelButton()) cancelButton = window;
            if (defaultButton && cancelButton) return false;
        }
    }
    window->ForEachChild(*this);
    return true;
}
