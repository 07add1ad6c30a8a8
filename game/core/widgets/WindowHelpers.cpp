/*
 * Opens window scripts through the GUI's Lua state and finds, places, focuses and closes windows.
 * Everything starts from the global window manager, and the functions cope with its absence by
 * doing nothing or answering null or false. A Lua call pushes the parent window, fetches a global
 * function, runs it, then pops the window and restores the stack height. Name searches go through
 * FindChildOfClass, while open modal levels are found by walking up the parents from the top one.
 */
#include "game/core/widgets/WindowHelpers.h"

#include "base/DebugLog.h"
#include "base/TString.h"
#include "game/core/widgets/QvrButton.h"
#include "gui/TImage.h"
#include "gui/TModalWindow.h"
#include "gui/TText.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowScript.h"
#include "gui/TWindowStyle.h"
#include "lua/lua.h"
#include "script/TLuaBinding.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Core {

namespace {

// Calls the GUI library's opener with the path as its argument, so nothing
// of the name is ever read as Lua text.
TScript* RunWindowCall(const char* function, const TString& file) {
    TWindowManager* wm = GetWindowManager();
    TWindowScript* script = wm ? wm->GetWindowScript() : nullptr;
    if (!script) return nullptr;
    lua_State* L = script->GetState();
    const int top = lua_gettop(L);
    // Paired with PopWindow below, which runs on the failing paths too; a return in between would
    // leave the parent pushed for later calls.
    script->PushParent(wm->GetTopModal());
    LuaSafeGetGlobal(L, function);
    if (lua_isfunction(L, -1)) {
        PushLuaString(L, TString(kWindowFolder) + file);
        // No results are asked for, so the call may be handed to a waiting coroutine, and the
        // window need not be open yet when this returns. The script is answered even after a
        // failure.
        if (script->RunFunction(1, 0) != 0)
            DebugLog("%s: could not open %s", function, file.CStr());
    } else {
        DebugLog("%s: no such GUI function", function);
    }
    script->PopWindow();
    lua_settop(L, top);
    return script;
}

// Half a length, the integer part taken as the placement rule does.
int CentredAt(int reference, int size, int coordinate) {
    // Each half is cut on its own: a parent of 800 and a window of 201 give 400 - 100 = 300, where
    // half the difference would give 299.
    return static_cast<int>(reference * 0.5 + (coordinate - TWindow::kCenter)) - static_cast<int>(size * 0.5);
}

}  // namespace

TScript* DoModalScript(const TString& file) { return RunWindowCall("DoModal", file); }

TScript* SwapToModalScript(const TString& file) { return RunWindowCall("SwapToModal", file); }

bool ReadWindowScript(TWindow* parent, const TString& file) {
    TWindowManager* wm = GetWindowManager();
    TWindowScript* script = wm ? wm->GetWindowScript() : nullptr;
    if (!script || !parent) return false;
    lua_State* L = script->GetState();
    const int top = lua_gettop(L);
    script->PushParent(parent);
    LuaSafeGetGlobal(L, "ReadWindowScript");
    // Turns true only when RunFunction reports 0 and the first of the two results, at index -2, is
    // nil; any other first result counts as a failure.
    bool ran = false;
    if (lua_isfunction(L, -1)) {
        PushLuaString(L, file);
        // Two results: the call is made now, not handed to a waiting
        // coroutine (a window script never waits), so its answer is read.
        ran = script->RunFunction(1, 2) == 0 && lua_isnil(L, -2);
    } else {
        DebugLog("ReadWindowScript: no such GUI function");
    }
    script->PopWindow();
    lua_settop(L, top);
    return ran;
}

bool RunAsScreenCommand(const TLuaFunction& command) {
    TWindowManager* wm = GetWindowManager();
    TWindowScript* script = wm ? wm->GetWindowScript() : nullptr;
    // Checked before the push, so a refusal leaves nothing on the Lua stack. DeferCall takes no
    // argument: the function reaches it through that stack.
    if (!script || !script->IsWaitingForMessage()) return false;
    command.PushTo(script->GetState());
    script->DeferCall();
    return true;
}

void DestroyWindowLater(TWindow* window) {
    if (!window) return;
    // Once out of the tree, the window is no longer found by name, although the pointer stays
    // valid until the manager deletes it.
    if (TWindow* parent = window->GetParent()) parent->RemoveChild(window);
    if (TWindowManager* wm = GetWindowManager()) wm->DestroyWindowLater(window);
}

void SetWindowVisible(bool visible, TWindow* window) {
    if (!window) return;
    const uint32_t flags = window->GetFlags();
    window->SetFlags(visible ? flags | TWindow::kVisible : flags & ~uint32_t(TWindow::kVisible));
}

TImage* FindImageWindow(const TString& name, TWindow* window) { return FindChildWindow<TImage>(window, name); }

void SetWindowPositionFromTable(TWindow* window, TWindowStyle& style) {
    if (!window) return;
    TWindowManager* wm = GetWindowManager();
    TWindow* root = wm ? wm->GetScreen() : nullptr;
    TWindow* reference = window->GetParent() ? window->GetParent() : root;
    if (!reference) return;
    TRect area = reference->GetScreenRect();
    if (area.Width() == 0 && area.Height() == 0 && root) area = root->GetScreenRect();

    int x = style.GetInt("x", 0);
    int y = style.GetInt("y", 0);
    // Centring uses the window's present size, so that must be set first. In a parent 800 wide the
    // range starts at 79200: for a window of 200, 79990 gives 400 - 10 - 100 = 290, while 100
    // stays a plain position.
    if (x >= TWindow::kCenter - area.Width()) x = CentredAt(area.Width(), window->Width(), x);
    if (y >= TWindow::kCenter - area.Height()) y = CentredAt(area.Height(), window->Height(), y);
    window->SetPosition(x, y);
}

bool WindowExists(const TString& name) {
    TWindowManager* wm = GetWindowManager();
    TWindow* root = wm ? wm->GetScreen() : nullptr;
    return root && root->FindChild(name, -1);
}

TWindow* FindChildOfClass(TWindow* window, const TString& name, TWindowClassId kind) {
    if (!window) return nullptr;
    // Depth first: a window is tested before its children, and a child's whole subtree before the
    // next sibling. IsKindOf also lets derived classes through, which is what makes the cast in
    // FindChildWindow valid.
    if (window->Name() == name && window->IsKindOf(kind)) return window;
    for (TWindow* child : window->GetChildren())
        if (TWindow* hit = FindChildOfClass(child, name, kind)) return hit;
    return nullptr;
}

TText* FindChildText(TWindow* window, const TString& name) { return FindChildWindow<TText>(window, name); }

QvrButton* FindChildButton(TWindow* window, const TString& name) { return FindChildWindow<QvrButton>(window, name); }

TModalWindow* FindOpenLevel(const TString& nameOrId) {
    TWindowManager* wm = GetWindowManager();
    TWindow* level = wm ? wm->GetTopModal() : nullptr;
    while (level && !(level->IsKindOf(&TModalWindow::kClass) &&
                      (level->Name() == nameOrId || level->GetIdText() == nameOrId)))
        level = level->GetParent();
    // The loop ends on a modal window or on null, so the cast holds in both cases.
    return static_cast<TModalWindow*>(level);
}

bool CloseLevelsAbove(const TString& nameOrId) {
    TWindowManager* wm = GetWindowManager();
    // With levels A, B and C open from the bottom up, asking for A pops C, then B. The top is read
    // again for each pop, and a level already on top closes nothing and still answers true.
    TModalWindow* level = FindOpenLevel(nameOrId);
    if (!wm || !level) return false;
    while (wm->GetTopModal() && wm->GetTopModal() != level) wm->DoPopModal(wm->GetTopModal()->GetIdText());
    return true;
}

TWindow* GetRootWindow() {
    TWindowManager* wm = GetWindowManager();
    return wm ? wm->GetScreen() : nullptr;
}

void TakeKeys(TWindow* window) {
    if (!window) return;
    // A window outside any modal level has no default focus to set and takes just the current one.
    if (TModalWindow* level = window->GetModalParent()) level->SetDefaultFocus(window);
    if (TWindowManager* wm = GetWindowManager()) wm->SetFocus(window);
}

TWindow* GetTopModalWindow() {
    TWindowManager* wm = GetWindowManager();
    return wm ? wm->GetTopModal() : nullptr;
}

}  // namespace QVR::Core
