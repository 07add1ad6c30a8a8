#include "game/core/display/DisplayMode.h"

#include "base/TPlatform.h"
#include "game/core/object/BaseGame.h"
#include "game/core/scripting/GuiScript.h"
#include "game/core/widgets/WindowHelpers.h"
#include "lua/lua.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"

namespace QVR::Core {

namespace {

DisplayMode::SavedFullScreenSource gSavedFullScreen = nullptr;

}  // namespace

// ---- default backend

TScript* DisplayMode::Backend::GetScript() { return GetGuiScript(); }

void DisplayMode::Backend::InitDisplay(int width, int height, bool fullScreen) {
    if (TPlatform* platform = TPlatform::GetInstance()) platform->InitDisplay(width, height, fullScreen ? 1 : 0);
}

bool DisplayMode::Backend::IsFullScreen() {
    TPlatform* platform = TPlatform::GetInstance();
    return platform && platform->IsFullscreen();
}

void DisplayMode::Backend::ShowCursor(bool visible) {
    if (TPlatform* platform = TPlatform::GetInstance()) platform->ShowCursor(visible);
}

bool DisplayMode::Backend::GetSavedFullScreen(bool* fullScreen) {
    return gSavedFullScreen && gSavedFullScreen(fullScreen);
}

DisplayMode::Backend& DisplayMode::DefaultBackend() {
    static Backend backend;
    return backend;
}

void DisplayMode::SetSavedFullScreenSource(SavedFullScreenSource source) { gSavedFullScreen = source; }
DisplayMode::SavedFullScreenSource DisplayMode::GetSavedFullScreenSource() { return gSavedFullScreen; }

// ---- the record

DisplayMode& DisplayMode::Instance() {
    static DisplayMode instance(DefaultBackend());
    return instance;
}

DisplayMode::DisplayMode(Backend& backend) : mBackend(backend) {
    if (TScript* script = mBackend.GetScript())
        mBindings.Global(script->GetState(), "ToggleFullScreen", this, &DisplayMode::ToggleFullScreen);
}

void DisplayMode::ReadConfiguration() {
    TScript* script = mBackend.GetScript();
    if (!script) return;
    lua_State* L = script->GetState();
    // The configuration script may leave handlers on its globals: read them
    // so that a failing one cannot end the program.
    auto global = [L](const char* name) { LuaSafeGetGlobal(L, name); };
    global("width");
    if (lua_type(L, -1) == LUA_TNUMBER) mWidth = LuaNumberToInt(lua_tonumber(L, -1));
    global("height");
    if (lua_type(L, -1) == LUA_TNUMBER) mHeight = LuaNumberToInt(lua_tonumber(L, -1));
    global("fullscreen");
    if (lua_type(L, -1) == LUA_TBOOLEAN) mFullScreen = lua_toboolean(L, -1) != 0;
    global("cursor");
    if (lua_type(L, -1) == LUA_TBOOLEAN) mCursor = lua_toboolean(L, -1) != 0;
    lua_pop(L, 4);
}

void DisplayMode::Init(const TString& scriptFile) {
    if (TScript* script = mBackend.GetScript()) {
        // Every start-up publishes to its own script: the record outlives the
        // script it was built with.
        mBindings.Global(script->GetState(), "ToggleFullScreen", this, &DisplayMode::ToggleFullScreen);
        // A failed run is logged by the script layer; the defaults stay.
        script->RunScript(scriptFile);
        lua_settop(script->GetState(), 0);
    }
    ReadConfiguration();
    bool full = mFullScreen;
    bool saved = false;
    if (mBackend.GetSavedFullScreen(&saved)) full = saved;
    // A desktop too small for the window starts the game full screen without
    // a word: nobody asked for the switch, and a dialog opened before the
    // first screen would lie hidden under it.
    Apply(full, false);
    mBackend.ShowCursor(mCursor);
}

bool DisplayMode::SetFullScreen(bool full) { return Apply(full, true); }

bool DisplayMode::Apply(bool full, bool tellRefusal) {
    // Either way the display shows the whole picture in its own shape (full
    // screen puts bands beside it), so nothing is laid out anew.
    mBackend.InitDisplay(mWidth, mHeight, full);
    if (!full && tellRefusal && mBackend.IsFullScreen()) TellWindowRefused();
    if (BaseGame* game = BaseGame::Instance()) game->OnDisplayChanged();
    return true;
}

void DisplayMode::TellWindowRefused() {
    // Asked again while the player reads it (Alt+Enter held or pressed
    // again): once is enough.
    if (WindowExists(kWindowedFailedWindow)) return;
    if (TScript* script = mBackend.GetScript()) script->RunScript(kWindowedFailedDialog);
}

bool DisplayMode::ToggleFullScreen(bool keepCurrent) {
    const bool now = mBackend.IsFullScreen();
    return SetFullScreen(keepCurrent ? now : !now);
}

}  // namespace QVR::Core
