/*
 * Keeps the window types, the parent stack and the message protocol between the engine and the
 * GUI's Lua coroutine. A registered type becomes a global Lua constructor that stamps its name
 * into a description table; the name is turned back into a class only when a window is created.
 * HandleGetMessage suspends the coroutine and sets mWaitingForMessage; QueueMessage, DeferCall and
 * ResumeWithoutMessage clear that flag before they resume it. While nothing waits, messages go to
 * a Lua table instead. The flag counts only together with IsYielded, so both must hold before a
 * resume.
 */
#include "gui/TWindowScript.h"

#include <algorithm>
#include <cmath>

#include "base/DebugLog.h"
#include "base/TClock.h"
#include "base/TPlatform.h"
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
#include "script/LuaFileSystem.h"
#include "script/TLuaObjectWrapper.h"

extern const unsigned char qvr_gui_library[];
extern const unsigned qvr_gui_library_size;

TString GetGuiLibrarySource() {
    // The length is passed explicitly, so the array needs no terminating zero.
    return TString(reinterpret_cast<const char*>(qvr_gui_library), static_cast<int>(qvr_gui_library_size));
}

namespace {

// A window counts as within itself, because the walk starts at w and not at its parent.
bool IsWithin(const TWindow* w, const TWindow* ancestor) {
    for (; w; w = w->GetParent())
        if (w == ancestor) return true;
    return false;
}

void PushGlobal(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_gettable(L, LUA_GLOBALSINDEX);
}

// The constructor of a window type: Creating(name, t); t.typename = name;
// returns a closure that builds the window from t. Upvalue 1: the name.
int DoWindowThunk(lua_State* L) {
    PushGlobal(L, "DoWindow");
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_call(L, 1, 0);
    return 0;
}

int TypeConstructor(lua_State* L) {
    // Forces exactly one stack slot, so the description is at index 1 whatever the caller passed.
    lua_settop(L, 1);
    PushGlobal(L, "Creating");
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_call(L, 2, 0);
    lua_pushliteral(L, "typename");
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_settable(L, 1);
    lua_pushvalue(L, 1);
    lua_pushcclosure(L, &DoWindowThunk, 1);
    return 1;
}

}  // namespace

// ---- construction

TWindowScript::TWindowScript(lua_State* L) : TScript(L) {
    // Window scripts (ReadFile, dofile, require) come from the engine's files.
    UseEngineFilesForScripts();
    lua_State* S = GetState();
    LuaStackGuard guard(S);
    // Functions and type constructors are registered before the library runs, so its top-level
    // code can already use them.
    RegisterBindings();
    RegisterBuiltinTypes();
    InstallMessageMetatable(S);
    const TString library = GetGuiLibrarySource();
    if (lua_dobuffer(S, library.CStr(), static_cast<size_t>(library.Length()), "gScreenInit") != 0)
        DebugLog("ERROR: The GUI library failed to run");
}

// Setting the threshold to zero makes Lua collect at once. This happens in the destructor's body,
// while the members and the base class still exist.
TWindowScript::~TWindowScript() {
    StopMovie();
    if (TWindowManager* wm = GetWindowManager()) wm->ForgetScript(this);
    // Lua owns the messages it was handed: they go now.
    lua_setgcthreshold(GetState(), 0);
    mTypes.clear();
    mParents.clear();
}

void TWindowScript::RegisterBuiltinTypes() {
    RegisterWindowType("Slider", &TSlider::kClass);
    RegisterWindowType("Bitmap", &TImage::kClass);
    RegisterWindowType("Button", &TButton::kClass);
    RegisterWindowType("Text", &TText::kClass);
    RegisterWindowType("TextEdit", &TTextEdit::kClass);
    RegisterWindowType("Window", &TWindow::kClass);
}

// ---- window types and the parent stack

void TWindowScript::RegisterWindowType(const TString& name, TWindowClassId id) {
    if (name.IsEmpty()) return;
    mTypes[name] = id;
    lua_State* L = GetState();
    PushLuaString(L, name);
    // The closure carries only the name. The class is looked up in mTypes at creation, so
    // registering a name again also changes what constructors already stored by scripts will
    // build.
    lua_pushcclosure(L, &TypeConstructor, 1);
    luabind::SetField(L, LUA_GLOBALSINDEX, name.CStr());
}

TWindowClassId TWindowScript::FindWindowType(const TString& name) const {
    auto it = mTypes.find(name);
    return it == mTypes.end() ? nullptr : it->second;
}

void TWindowScript::ResetParentStack(TWindow* window) {
    // Null leaves the stack empty, a state PopWindow can never bring about.
    mParents.clear();
    if (window) mParents.push_back(window);
}

void TWindowScript::PushParent(TWindow* window) {
    if (window) mParents.push_back(window);
}

void TWindowScript::PopWindow() {
    if (mParents.size() > 1) mParents.pop_back();
}

void TWindowScript::ForgetWindow(TWindow* window) {
    // Compares addresses only and removes every occurrence, since nothing stops a window from
    // being pushed twice.
    mParents.erase(std::remove(mParents.begin(), mParents.end(), window), mParents.end());
}

// True for a stack entry and for any ancestor of one. With B inside P inside A and a stack of A
// and B, P gives true although it is not on the stack.
bool TWindowScript::IsOnParentStackPath(const TWindow* window) const {
    for (const TWindow* entry : mParents)
        if (IsWithin(entry, window)) return true;
    return false;
}

// ---- messages and waiting

void TWindowScript::PushMessageValue(TMessage* message) {
    lua_State* L = GetState();
    if (message->IsKindOf(TLuaMessageWrapper::ClassId())) {
        auto* wrapper = static_cast<TLuaMessageWrapper*>(message);
        wrapper->GetLuaMessage().PushTo(L);
        delete wrapper;
        return;
    }
    // Lua may keep the message long after the window it named is gone.
    message->target = nullptr;
    PushLuaMessage(L, message);
}

// Expects the value on top of the stack and consumes it on both paths; the second popped slot is
// the global that was looked up.
void TWindowScript::AppendToQueue(const char* queue) {
    lua_State* L = GetState();
    LuaSafeGetGlobal(L, queue);
    if (!lua_istable(L, -1)) {
        DebugLog("ERROR: %s is not a table; a message or command is lost", queue);
        lua_pop(L, 2);
        return;
    }
    // As table.insert does it.
    const int n = luaL_getn(L, -1) + 1;
    // The new size is set before the store: a queue of 2 becomes size 3, then slot 3 is filled.
    luaL_setn(L, -1, n);
    lua_pushvalue(L, -2);
    lua_rawseti(L, -2, n);
    lua_pop(L, 2);
}

bool TWindowScript::QueueMessage(TMessage* message, TLuaFunction* command) {
    lua_State* L = GetState();
    if (IsWaitingForMessage()) {
        // The message is the first value handed to the coroutine and the command the second. A
        // command without a message therefore needs a kCommandOnly message to keep its place.
        if (message)
            PushMessageValue(message);
        else
            PushLuaMessage(L, new TMessage(TMessage::kCommandOnly, TString(), nullptr));
        int n = 1;
        if (command) {
            command->PushTo(L);
            ++n;
        }
        // Cleared before the resume, because the resumed script may reach HandleGetMessage again
        // and set it; clearing it afterwards would erase that new wait.
        mWaitingForMessage = false;
        const int status = Resume(n);
        if (status != 0) mWaitState = 0;
        EndBodyIfFinished(status);
        return true;
    }

    const int top = lua_gettop(L);
    if (message) {
        PushMessageValue(message);
        AppendToQueue("gMessageQueue");
    }
    if (!command) return true;
    // The coroutine is not suspended here, so the command waits in its queue until the script
    // fetches it.
    if (!IsYielded()) {
        command->PushTo(L);
        AppendToQueue("gCommandQueue");
        return true;
    }
    // Suspended outside a wait for messages: the command runs now.
    command->Call();
    lua_settop(L, top);
    return false;
}

bool LuaCanYield(const lua_State* L);  // LuaCallState.cpp

int TWindowScript::HandleGetMessage(lua_State* L) {
    // Outside the coroutine this fails with the language's yield error.
    if (!LuaCanYield(L)) return lua_yield(L, 0);
    // A single argument is cut toward zero (2.7 gives 2) and scheduled; any other number of
    // arguments calls Stop instead.
    if (lua_gettop(L) == 1) {
        Schedule(LuaNumberToInt(std::trunc(lua_tonumber(L, 1))), true, true, false);
    } else {
        Stop();
    }
    mWaitState = 3;
    mWaitingForMessage = true;
    PushGlobal(L, "gYieldResult");
    return lua_yield(L, 1);
}

bool TWindowScript::DeferCall() {
    lua_State* L = GetState();
    if (!IsWaitingForMessage()) {
        // The wrapped call is dropped, as the caller makes it directly after a refusal.
        lua_pop(L, 1);
        return false;
    }
    // Nil goes beneath the closure, so the closure arrives second, where QueueMessage also puts a
    // command.
    lua_pushnil(L);
    lua_insert(L, -2);
    mWaitingForMessage = false;
    const int status = Resume(2);
    EndBodyIfFinished(status);
    return status == 0;
}

void TWindowScript::ResumeWithoutMessage() {
    if (!IsWaitingForMessage()) return;
    mWaitingForMessage = false;
    // Resuming with no values makes HandleGetMessage return nothing in the script.
    EndBodyIfFinished(Resume(0));
}

bool TWindowScript::Body() {
    // A new body starts with no wait pending, whatever the previous one left.
    mWaitingForMessage = false;
    return TScript::Body();
}

bool TWindowScript::SwapTranslateFlag(bool on) {
    const bool old = mTranslateLabels;
    mTranslateLabels = on;
    return old;
}

// ---- lookups

TWindow* TWindowScript::FindInTopModal(const TString& name) const {
    TWindowManager* wm = GetWindowManager();
    TModalWindow* top = wm ? wm->GetTopModal() : nullptr;
    return top ? top->FindChild(name, -1) : nullptr;
}

TWindow* TWindowScript::FindUpward(const TString& name) const {
    TWindowManager* wm = GetWindowManager();
    // The innermost level is searched first, so a name present on several levels resolves to the
    // one nearest the top.
    for (TWindow* w = wm ? wm->GetTopModal() : nullptr; w; w = w->GetParent())
        if (TWindow* found = w->FindChild(name, -1)) return found;
    return nullptr;
}

void TWindowScript::StopActiveMovie() {
    LuaStackGuard guard(GetState());
    StopMovie();
}
