/*
 * Implements the functions Lua scripts call to create, find, change and destroy windows, post
 * messages, look up texts, play a movie and reach the game state. RegisterBindings publishes them
 * as globals. Functions that build windows work on the top of the parent stack: GenericCreate
 * attaches a window there and pushes it, later calls such as PostCreate and DoFitToChildren act on
 * it, and PopWindow leaves it. Functions that take a window name search the top modal level, the
 * levels from there to the root, or the top parent, depending on the function. A missing manager,
 * window or role mostly yields an empty or false result, not a Lua error.
 */
#include "gui/TWindowScript.h"

// The window system's script functions: what TWindowScript publishes to Lua,
// apart from the type registry, the parent stack and the coroutine protocol
// in TWindowScript.cpp.

#include <algorithm>
#include <cmath>

#include "base/DebugLog.h"
#include "base/TClock.h"
#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "fs/TStringTable.h"
#include "graphics/TRenderer.h"
#include "gui/TButton.h"
#include "gui/TFlashHost.h"
#include "gui/TGameState.h"
#include "gui/TImage.h"
#include "gui/TMessage.h"
#include "gui/TModalWindow.h"
#include "gui/TSlider.h"
#include "gui/TText.h"
#include "gui/TTextEdit.h"
#include "gui/TWidgetRoles.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowStyle.h"
#include "gui/WidgetServices.h"
#include "lua/lauxlib.h"
#include "script/TLuaObjectWrapper.h"

bool LuaCanYield(const lua_State* L);  // LuaCallState.cpp

namespace {

unsigned ScriptTimer() { return GetEngineTime(); }
TString ScriptGetConfig(TString key, TString def) { return TPlatform::GetConfig(key, def); }
bool ScriptIsEnabled(TString key) { return TPlatform::IsEnabled(key); }
bool ScriptStringToClipboard(TString text) {
    TPlatform* p = TPlatform::GetInstance();
    // False when there is no platform object or it has no host, so a script can tell that nothing
    // was copied.
    return p && p->HasHost() && p->StringToClipboard(text);
}

// "_CanWait"(): whether the script calling it could wait for a message
// there: it runs in a coroutine with no native call in between.
int CanWait(lua_State* L) {
    lua_pushboolean(L, LuaCanYield(L));
    return 1;
}

// "_ScriptEndingIn"(tail): an error keeps only the end of a long chunk name
// ("...ts/windows/x.lua:12: ..."); the script of the file index whose chunk
// name ends so, read by the library ("assets/" + its name) or by the engine
// (its name). Nil when no script does, or more than one: naming the wrong
// script would mislead more than naming none.
int ScriptEndingIn(lua_State* L) {
    TString tail = LuaArgToString(L, 1);
    tail.ToLower();  // the index holds its names in lower case
    // This view points into tail, so tail must stay unchanged while the loop runs.
    const std::string_view end = tail.View();
    TString found;
    int count = 0;
    for (const auto& [name, where] : GetFileIndex()) {
        if (!name.View().starts_with("scripts/")) continue;
        // The longer form is compared because a name without "assets/" is itself an ending of it,
        // so one test covers both ways of loading. A tail of "ts/windows/x.lua" matches
        // "assets/scripts/windows/x.lua" and yields "scripts/windows/x.lua".
        const TString chunk = TString("assets/") + name;
        // An empty tail would be an ending of every name, so it matches none.
        if (end.empty() || !chunk.View().ends_with(end)) continue;
        found = name;
        ++count;
    }
    if (count == 1)
        PushLuaString(L, found);
    else
        lua_pushnil(L);
    return 1;
}

// Argument 1 is the numeric type and argument 2 the name; the message starts with no target.
int CreateNamedMessage(lua_State* L) {
    const int type = LuaNumberToInt(lua_tonumber(L, 1));
    PushLuaMessage(L, new TMessage(type, LuaArgToString(L, 2), nullptr));
    return 1;
}

}  // namespace

void StripHotKey(const TString& label, TString* stripped, TString* key) {
    *stripped = label;
    *key = TString();
    // Only the first "&" counts: "A&&B" gives "A&B" and the key "@&". A label without one comes
    // back unchanged with an empty key.
    const int amp = label.Find('&');
    if (amp < 0) return;
    const auto byte = static_cast<unsigned char>(label.CharAt(amp + 1));
    // A byte from 0xC0 up begins a multi-byte UTF-8 character, and one byte of it would be no
    // usable key, so the key stays empty. The "&" is removed all the same, also when it ends the
    // label.
    if (byte != 0 && byte < 0xC0) *key = TString("@") + static_cast<char>(byte);
    stripped->Erase(amp, 1);
}

TString TagHotKeyInLabel(const TString& key, const TString& label) {
    if (key.IsEmpty()) return label;
    const char last = key.CharAt(key.Length() - 1);
    // Matching ignores case but the label keeps its own: key "@o" with "Open" gives "<u>O</u>pen".
    // A label without the character is returned untagged.
    const int p = label.Find(last, TString::kCaseInsensitive);
    if (p < 0) return label;
    // The UTF-8 lead byte tells how many bytes to underline, so that the closing tag does not
    // split a character: 0xC3 gives 2, a plain letter 1.
    const auto lead = static_cast<unsigned char>(last);
    int n = 1;
    if (lead >= 0xF0)
        n = 4;
    else if (lead >= 0xE0)
        n = 3;
    else if (lead >= 0xC0)
        n = 2;
    // Keeps the span inside the label when it ends before the expected number of bytes.
    n = std::min(n, label.Length() - p);
    return label.Substr(0, p) + "<u>" + label.Substr(p, n) + "</u>" + label.Substr(p + n);
}

// Methods are bound through mBindings together with this object; functions that need no object are
// registered directly. Scripts and the GUI library depend on these exact global names, so renaming
// one breaks its callers.
void TWindowScript::RegisterBindings() {
    lua_State* L = GetState();
    using S = TWindowScript;
    mBindings.Global(L, "PostCreate", this, &S::PostCreate);
    mBindings.Global(L, "GetLabel", this, &S::GetLabel);
    mBindings.Global(L, "_RegisterHotkey", this, &S::RegisterHotkeyBinding);
    mBindings.Global(L, "SetPressGuard", this, &S::SetPressGuard);
    lua_pushnumber(L, TPressGuard::kDefaultTime);
    luabind::SetField(L, LUA_GLOBALSINDEX, "kPressGuardTime");
    mBindings.Global(L, "SetLabel", this, &S::SetLabel);
    mBindings.Global(L, "TagHotKey", this, &S::TagHotKey);
    mBindings.Global(L, "_SetBitmap", this, &S::SetBitmap);
    mBindings.Global(L, "SetPosition", this, &S::SetPosition);
    mBindings.Global(L, "SetCommand", this, &S::SetCommand);
    mBindings.Global(L, "StripKeyFromLabel", this, &S::StripKeyFromLabel);
    mBindings.Global(L, "SetWindowName", this, &S::SetWindowName);
    mBindings.Global(L, "FillRect", this, &S::FillRect);
    TLuaBindings::Function(L, "GetTimer", &ScriptTimer);
    TLuaBindings::Function(L, "GetConfig", &ScriptGetConfig);
    TLuaBindings::Function(L, "IsEnabled", &ScriptIsEnabled);
    mBindings.Global(L, "DoSelectLayer", this, &S::DoSelectLayer);
    mBindings.Global(L, "EnableWindow", this, &S::EnableWindow);
    mBindings.Global(L, "GetButtonToggleState", this, &S::GetButtonToggleState);
    mBindings.Global(L, "SetButtonToggleState", this, &S::SetButtonToggleState);
    mBindings.Global(L, "PopWindow", this, &S::PopWindowBinding);
    mBindings.Global(L, "_GetParentDepth", this, &S::GetParentDepth);
    mBindings.Global(L, "_CutParentStack", this, &S::CutParentStack);
    mBindings.Global(L, "RealSetFocus", this, &S::RealSetFocus);
    TLuaBindings::Function(L, "StringToClipboard", &ScriptStringToClipboard);
    mBindings.Global(L, "UpdateWindow", this, &S::UpdateWindow);
    mBindings.Global(L, "PushModal", this, &S::PushModal);
    mBindings.Global(L, "ClearModalChildren", this, &S::ClearModalChildren);
    mBindings.Global(L, "GetWindowDepth", this, &S::GetWindowDepth);
    mBindings.Global(L, "DoPopModal", this, &S::DoPopModal);
    mBindings.Global(L, "HandleGetMessage", this, &S::HandleGetMessage);
    mBindings.Global(L, "GenericCreate", this, &S::GenericCreate);
    lua_pushcfunction(L, &CanWait);
    luabind::SetField(L, LUA_GLOBALSINDEX, "_CanWait");
    lua_pushcfunction(L, &ScriptEndingIn);
    luabind::SetField(L, LUA_GLOBALSINDEX, "_ScriptEndingIn");
    lua_pushcfunction(L, &CreateNamedMessage);
    luabind::SetField(L, LUA_GLOBALSINDEX, "CreateNamedMessage");
    mBindings.Global(L, "CreateCloseMessage", this, &S::CreateCloseMessage);
    mBindings.Global(L, "PostMessage", this, &S::PostMessage);
    mBindings.Global(L, "PostMessageToParent", this, &S::PostMessageToParent);
    mBindings.Global(L, "_GetString", this, &S::GetStringBinding);
    mBindings.Global(L, "GetStringWithText", this, &S::GetStringWithTextBinding);
    mBindings.Global(L, "StartMovie", this, &S::StartMovie);
    mBindings.Global(L, "IsMoviePlaying", this, &S::IsMoviePlaying);
    mBindings.Global(L, "StopMovie", this, &S::StopMovie);
    mBindings.Global(L, "ImageLoaded", this, &S::ImageLoaded);
    mBindings.Global(L, "DestroyWindow", this, &S::DestroyWindow);
    mBindings.Global(L, "DoFitToChildren", this, &S::DoFitToChildren);
    // The game state's script functions.
    mBindings.Global(L, "GetState", this, &S::GetGameState);
    mBindings.Global(L, "_SetState", this, &S::SetGameState);
    mBindings.Global(L, "QueryMuteGame", this, &S::QueryMuteGame);
    mBindings.Global(L, "QueryRestartMode", this, &S::QueryRestartMode);
    mBindings.Global(L, "QueryJumpToMenu", this, &S::QueryJumpToMenu);
}

void TWindowScript::PostCreate(TLuaTable* table, TString) {
    // Acts on the window GenericCreate pushed last, so it must run after that window's children
    // are popped and before the window itself is.
    TWindow* w = GetTopParent();
    if (!w || !table) return;
    TWindowStyle style(table);
    w->PostChildrenInit(style);
}

TString TWindowScript::GetLabel(TString name) {
    TWindowManager* wm = GetWindowManager();
    if (!wm || !wm->GetTopModal()) return TString();
    TWindow* w = FindInTopModal(name);
    // Failures come back as text in place of the label: asking for "ok" when no such window exists
    // gives "ok_is_not_found".
    if (!w) return name + "_is_not_found";
    if (TLabelRole* text = TLabelRole::Of(w)) return text->GetLabel();
    if (TButtonRole* button = TButtonRole::Of(w)) return button->GetButtonLabel();
    return name + "_is_not_a_TText_window_or_TButton";
}

void TWindowScript::RegisterHotkeyBinding(TString key, TString command) {
    TWindowManager* wm = GetWindowManager();
    TModalWindow* top = wm ? wm->GetTopModal() : nullptr;
    // An empty key, or a call with no modal level open, is ignored. The hot key belongs to the
    // level that is on top at the time of the call.
    if (!key.IsEmpty() && top) top->RegisterHotkey(key, command);
}

void TWindowScript::SetPressGuard(int ms) {
    TWindowManager* wm = GetWindowManager();
    if (TModalWindow* top = wm ? wm->GetTopModal() : nullptr) top->GetPressGuard().SetTime(ms);
}

void TWindowScript::SetLabel(TString name, TString text) {
    TWindow* w = FindInTopModal(name);
    if (!w) return;
    // The label role is tried before the button role, in the same order as GetLabel, so both reach
    // the same text on a window that has both.
    if (TLabelRole* label = TLabelRole::Of(w))
        label->SetLabel(text);
    else if (TButtonRole* button = TButtonRole::Of(w))
        button->SetButtonLabel(text);
}

// The third argument is accepted from scripts but has no effect.
TString TWindowScript::TagHotKey(TString key, TString label, TString) { return TagHotKeyInLabel(key, label); }

void TWindowScript::SetBitmap(TString name, TString path, float scale) {
    TWindow* w = FindInTopModal(name);
    if (TImageRole* image = w ? TImageRole::Of(w) : nullptr) image->SetImage(path, scale);
}

void TWindowScript::SetPosition(TString name, int x, int y) {
    TWindow* w = FindInTopModal(name);
    if (!w) return;
    TWindow* parent = w->GetParent();
    // Both calls write the resolved extent into size, which is then dropped: the window is moved
    // and keeps its width and height.
    int px = w->Left(), py = w->Top(), size;
    ResolveWindowAxis(x, w->Width(), parent != nullptr, parent ? parent->Width() : 0, false, false, false, &px, &size);
    ResolveWindowAxis(y, w->Height(), parent != nullptr, parent ? parent->Height() : 0, false, false, false, &py,
                      &size);
    w->SetPosition(px, py);
}

int TWindowScript::SetCommand(lua_State* L) {
    const TString name = LuaArgToString(L, 1);
    TWindow* w = FindInTopModal(name);
    TButtonRole* button = w ? TButtonRole::Of(w) : nullptr;
    if (!button || lua_gettop(L) < 1) return 0;
    // The command is the last argument, whatever the number of arguments.
    lua_pushvalue(L, -1);
    // A Lua text becomes the function it compiles to: the waiting loop
    // calls its commands, and calling a text would end the GUI coroutine.
    if (lua_type(L, -1) == LUA_TSTRING) {
        const TString text = LuaArgToString(L, -1);
        lua_pop(L, 1);
        // The leading "=" makes Lua show the chunk name as it stands, so errors read
        // "SetCommand:1: ...". A text that does not compile is logged, and the button keeps the
        // command it had.
        if (luaL_loadbuffer(L, text.CStr(), static_cast<size_t>(text.Length()), "=SetCommand") != 0) {
            DebugLog("ERROR: SetCommand for '%s': %s", name.CStr(), lua_tostring(L, -1) ? lua_tostring(L, -1) : "");
            lua_pop(L, 1);
            return 0;
        }
    }
    // The button is handed a new function object made from the value on top of the stack, which by
    // now is no longer a text.
    button->SetCommand(new TLuaFunction(L));
    return 0;
}

int TWindowScript::StripKeyFromLabel(lua_State* L) {
    // Reads the last argument; a call with none is treated as an empty label and still returns two
    // strings.
    const TString label = lua_gettop(L) > 0 ? LuaArgToString(L, -1) : TString();
    TString stripped, key;
    StripHotKey(label, &stripped, &key);
    PushLuaString(L, stripped);
    PushLuaString(L, key);
    return 2;
}

void TWindowScript::SetWindowName(TString name) {
    if (TWindow* w = GetTopParent()) w->SetName(name);
}

void TWindowScript::FillRect(TLuaTable* rect, TLuaTable* colour) {
    TRenderer* renderer = TRenderer::Peek();
    TWindowManager* wm = GetWindowManager();
    if (!renderer || !rect || !colour) return;
    // Lua entries 1 to 4 are passed to TRect in that order. A missing one counts as 0, and
    // fractions are cut toward zero: 10.8 gives 10 and -1.5 gives -1.
    const auto edge = [rect](int i) { return LuaNumberToInt(std::trunc(rect->GetNumber(double(i), 0))); };
    TRect r(edge(1), edge(2), edge(3), edge(4));
    // Limits the fill to the screen when there is one; without a screen the rectangle is used as
    // given.
    if (wm && wm->GetScreen()) r = TRect::Intersect(r, wm->GetScreen()->GetScreenRect());
    const TVec4 c(float(colour->GetNumber(1.0, 0)), float(colour->GetNumber(2.0, 0)), float(colour->GetNumber(3.0, 0)),
                  float(colour->GetNumber(4.0, 0)));
    // The push must be matched by the pop below, or later drawing would stay clipped to this
    // rectangle.
    renderer->PushClipRect(r);
    renderer->FillRect(r, c, nullptr);
    renderer->PopClipRect();
}

void TWindowScript::DoSelectLayer(int layer) {
    TWindow* w = GetTopParent();
    if (TLayerRole* layered = w ? TLayerRole::Of(w) : nullptr) layered->SelectLayer(layer);
}

bool TWindowScript::EnableWindow(TString name, bool on) {
    // Searches every level up to the root, so a script in a dialog can also reach a window beneath
    // it.
    TWindow* w = FindUpward(name);
    if (!w) return false;
    const uint32_t flags = w->GetFlags();
    // Changes only the kVisible bit and carries the other flags over, so here enabling means
    // showing and disabling means hiding.
    w->SetFlags(on ? (flags | TWindow::kVisible) : (flags & ~static_cast<uint32_t>(TWindow::kVisible)));
    // Hiding a button involves no mouse movement, so it is told explicitly that the mouse has
    // left.
    if (!on && TButtonRole::Of(w)) w->OnMouseLeave();
    if (TWindowManager* wm = GetWindowManager()) wm->Invalidate();
    return true;
}

bool TWindowScript::GetButtonToggleState(TString name) {
    TWindow* w = FindUpward(name);
    TButtonRole* button = w ? TButtonRole::Of(w) : nullptr;
    // False can mean that the window was not found, that it is no button, or that its toggle is
    // off; scripts cannot tell these apart.
    return button && button->GetToggleState();
}

void TWindowScript::SetButtonToggleState(TString name, bool on) {
    TWindowManager* wm = GetWindowManager();
    // Unlike the getter, which reads the first match only, this goes on through all levels up to
    // the root and sets the first match of each. Levels whose match is no button are skipped.
    for (TWindow* level = wm ? wm->GetTopModal() : nullptr; level; level = level->GetParent()) {
        TWindow* w = level->FindChild(name, -1);
        if (TButtonRole* button = w ? TButtonRole::Of(w) : nullptr) button->SetToggleState(on);
    }
}

void TWindowScript::PopWindowBinding() { PopWindow(); }

int TWindowScript::GetParentDepth() { return static_cast<int>(mParents.size()); }

// With five windows, a depth of 2 leaves two; a depth of 0 or less still leaves the bottom one. A
// stack already at or below the limit is not touched.
void TWindowScript::CutParentStack(int depth) {
    while (static_cast<int>(mParents.size()) > std::max(depth, 1)) mParents.pop_back();
}

void TWindowScript::RealSetFocus(TString name) {
    TWindow* parent = GetTopParent();
    // Searches below the window being built, not the whole modal level. If the name is not found,
    // SetFocus is called with null.
    TWindow* w = parent ? parent->FindChild(name, -1) : nullptr;
    if (TWindowManager* wm = GetWindowManager()) wm->SetFocus(w);
}

void TWindowScript::UpdateWindow() {
    if (TWindowManager* wm = GetWindowManager()) wm->Invalidate();
}

TString TWindowScript::PushModal(TString name) {
    TWindowManager* wm = GetWindowManager();
    if (!wm) return TString();
    auto* modal = new TModalWindow();
    // Named before it is pushed, so the manager receives a level that already has its name.
    modal->SetName(name);
    wm->PushModal(modal);
    // Returns the level's id text and not the name passed in; it is empty when there is no
    // manager.
    return modal->GetIdText();
}

void TWindowScript::ClearModalChildren() {
    TWindowManager* wm = GetWindowManager();
    TModalWindow* top = wm ? wm->GetTopModal() : nullptr;
    if (!top) return;
    // Tasks are cleared before the children are deleted, so that no task of this level remains
    // while its windows go. The level itself stays open, with zero size at the origin.
    top->ClearTasks();
    top->DeleteChildren();
    top->SetSize(0, 0);
    top->SetPosition(0, 0);
}

int TWindowScript::GetWindowDepth() {
    TWindowManager* wm = GetWindowManager();
    int depth = 0;
    // Counts the top modal window and each of its ancestors, so a modal directly under the root
    // gives 2 and no modal gives 0.
    for (TWindow* w = wm ? wm->GetTopModal() : nullptr; w; w = w->GetParent()) ++depth;
    return depth;
}

void TWindowScript::DoPopModal(TString name) {
    if (TWindowManager* wm = GetWindowManager()) wm->DoPopModal(name);
}

// Builds one window from the description table: look up the class, create, attach to the top
// parent, initialise, push. It returns true only after the push, so a caller must pop the stack
// only when it got true.
int TWindowScript::GenericCreate(lua_State* L) {
    lua_settop(L, 1);
    lua_pushvalue(L, 1);
    TLuaTable table(L);
    TWindowStyle style(&table);
    const TString typeName = style.GetString("typename", TString());
    // A name that was never registered gives a null class; the check on the window below covers
    // this as well as a class that cannot be created.
    TWindowClassId id = FindWindowType(typeName);
    TWindow* window = CreateWindowOfType(id);
    if (!window) {
        DebugLog("ERROR: No window type '%s' can be created", typeName.CStr());
        lua_pushboolean(L, 0);
        return 1;
    }
    TWindow* parent = GetTopParent();
    // An unattached window has no parent to dispose of it, so it is given up here, through the
    // manager if there is one.
    if (!parent || !parent->AddChild(window, true)) {
        if (TWindowManager* wm = GetWindowManager())
            wm->DestroyWindowLater(window);
        else
            delete window;
        lua_pushboolean(L, 0);
        return 1;
    }
    // Runs after AddChild, so the window already has its parent while it reads its style.
    window->Init(style);
    // From here on, new windows become children of this one until PopWindow is called.
    mParents.push_back(window);
    // The description's later entries may use the size.
    lua_pushliteral(L, "gDialogWidth");
    lua_pushnumber(L, window->Width());
    // A raw store bypasses any metatable on the globals table. Both globals are overwritten by
    // each window created, so they hold the size of the latest one, not of the enclosing dialog.
    lua_rawset(L, LUA_GLOBALSINDEX);
    lua_pushliteral(L, "gDialogHeight");
    lua_pushnumber(L, window->Height());
    lua_rawset(L, LUA_GLOBALSINDEX);
    lua_pushboolean(L, 1);
    return 1;
}

int TWindowScript::CreateCloseMessage(lua_State* L) {
    // The target is fixed when the message is made: it carries the id of the window on top now,
    // even if it is posted after the stack has changed. With an empty stack the id text is empty.
    TWindow* w = GetTopParent();
    PushLuaMessage(L, new TMessage(TMessage::kCloseWindow, w ? w->GetIdText() : TString(), nullptr));
    return 1;
}

int TWindowScript::PostWrapped(lua_State* L, bool toParent) {
    lua_settop(L, 1);
    // Anything that is not a Lua message is dropped without an error.
    if (!ToLuaMessage(L, 1)) return 0;
    // The wrapper carries the Lua message through the manager's queue; PushMessageValue later
    // takes the message out and deletes the wrapper.
    auto* wrapper = new TLuaMessageWrapper(L);
    TWindowManager* wm = GetWindowManager();
    if (!wm) {
        delete wrapper;
        return 0;
    }
    if (toParent) {
        TModalWindow* top = wm->GetTopModal();
        // Addresses the level beneath the top modal one; with no modal open the target is null.
        wrapper->target = top ? top->GetParent() : nullptr;
    }
    // The manager takes the wrapper, so it must not be used or deleted here after this call.
    wm->PostMessage(wrapper);
    return 0;
}

int TWindowScript::PostMessage(lua_State* L) { return PostWrapped(L, false); }
int TWindowScript::PostMessageToParent(lua_State* L) { return PostWrapped(L, true); }

namespace {

// A label beginning with "#" is its own text.
TString LookUpLabel(const TString& label, bool argumentsAreText, const TString& a1, const TString& a2,
                    const TString& a3, const TString& a4, const TString& a5) {
    // "#Hello" gives "Hello"; the string table is not consulted and the arguments are ignored.
    if (label.CharAt(0) == '#') return label.Substr(1);
    const TStringTable* strings = WidgetStringTable();
    // Without a string table the label itself is shown, so the text is never blank for that
    // reason.
    if (!strings) return label;
    return argumentsAreText ? strings->GetStringWithText(label, a1, a2, a3, a4, a5)
                            : strings->GetString(label, a1, a2, a3, a4, a5);
}

}  // namespace

TString TWindowScript::GetStringBinding(TString label, TString a1, TString a2, TString a3, TString a4, TString a5) {
    return LookUpLabel(label, false, a1, a2, a3, a4, a5);
}

TString TWindowScript::GetStringWithTextBinding(TString label, TString a1, TString a2, TString a3, TString a4,
                                                TString a5) {
    return LookUpLabel(label, true, a1, a2, a3, a4, a5);
}

bool TWindowScript::StartMovie(TString path, bool translate, bool allowInput) {
    // Checked before StopMovie, so an empty path leaves a running movie alone. Any other path ends
    // the running movie, even if the new one then fails to start.
    if (path.IsEmpty()) return false;
    StopMovie();
    mMovie = std::make_unique<TFlashHost>(path);
    if (!mMovie->Start(translate, allowInput)) {
        // Drops the host that failed to start, so IsMoviePlaying and StopMovie see no movie.
        mMovie.reset();
        return false;
    }
    return true;
}

// A movie that has ended by itself still has its host, which stays until StopMovie or the next
// StartMovie; hence the second test.
bool TWindowScript::IsMoviePlaying() { return mMovie && mMovie->IsPlaying(); }

void TWindowScript::StopMovie() {
    // Makes repeated calls harmless, which matters because scripts, StartMovie, StopActiveMovie
    // and the destructor all come through here.
    if (!mMovie) return;
    mMovie->Stop();
    mMovie.reset();
}

bool TWindowScript::ImageLoaded(TString name) {
    TWindow* w = FindInTopModal(name);
    TImageRole* image = w ? TImageRole::Of(w) : nullptr;
    // False for an unknown name and for a window without the image role, as well as for an image
    // not loaded.
    return image && image->HasImage();
}

void TWindowScript::DestroyWindow(TString name) {
    TWindow* start = GetTopParent();
    TWindow* w = start ? start->FindChild(name, -1) : nullptr;
    // A window without a parent cannot be detached, so the request is ignored.
    if (!w || !w->GetParent()) return;
    // The windows scripts are being built into, and modal levels (which
    // the window manager closes), must stay.
    if (w == start || w->IsKindOf(&TModalWindow::kClass) || IsOnParentStackPath(w)) {
        DebugLog("ERROR: DestroyWindow refused for '%s': it is a modal level or holds a window being built",
                 name.CStr());
        return;
    }
    // Detached at once, so searches by name no longer find it, although its deletion is left to
    // the manager when there is one.
    w->GetParent()->RemoveChild(w);
    if (TWindowManager* wm = GetWindowManager())
        wm->DestroyWindowLater(w);
    else
        delete w;
}

void TWindowScript::DoFitToChildren() {
    if (TWindow* w = GetTopParent()) w->FitToChildren();
}

TString TWindowScript::GetGameState(TString key) {
    TGameState* state = TGameState::GetInstance();
    // Without a game state a script reads an empty string, and SetGameState drops the value; the
    // three queries below answer false.
    return state ? state->GetState(key) : TString();
}

void TWindowScript::SetGameState(TString key, TString value) {
    if (TGameState* state = TGameState::GetInstance()) state->SetState(key, value);
}

bool TWindowScript::QueryMuteGame() {
    TGameState* state = TGameState::GetInstance();
    return state && state->QueryMuteGame();
}

bool TWindowScript::QueryRestartMode() {
    TGameState* state = TGameState::GetInstance();
    return state && state->QueryRestartMode();
}

bool TWindowScript::QueryJumpToMenu() {
    TGameState* state = TGameState::GetInstance();
    return state && state->QueryJumpToMenu();
}
