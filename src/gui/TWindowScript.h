#pragma once
// The GUI script: the one root script whose Lua state every game script,
// window script and binding shares. On top of the script it publishes the
// window functions to Lua, keeps the window-type registry and turns Lua
// window descriptions into windows, keeps the parent stack (the windows new
// windows are attached to while a description runs), carries messages
// between the window manager and Lua, lets the GUI coroutine wait for the
// next message, and plays a full-screen movie.
//
// The GUI coroutine is the root state's main thread, started when a script
// run in this state hands back a function. While it waits for a message,
// calls that engine code makes into the state are wrapped in closures and
// handed to it as commands (DeferCall), so they run inside the coroutine.

#include <map>
#include <memory>
#include <vector>

#include "gui/TWindow.h"
#include "script/TLuaBinding.h"
#include "script/TScript.h"

class TFlashHost;
class TLuaFunction;
class TLuaTable;
class TMessage;

// The embedded GUI library (the Lua source run by the constructor).
TString GetGuiLibrarySource();

class TWindowScript : public TScript {
public:
    // Null: a new state. Registers the bindings and the built-in window
    // types and runs the GUI library.
    explicit TWindowScript(lua_State* L = nullptr);
    ~TWindowScript() override;

    // Resumes a waiting coroutine with the deferred call as its command;
    // refuses (the call runs at once) unless it waits for a message.
    bool DeferCall() override;
    bool Body() override;

    // ---- window types
    // Defines the Lua constructor of that name; a later registration of the
    // name replaces the earlier one.
    void RegisterWindowType(const TString& name, TWindowClassId id);
    // Null for a name never registered.
    TWindowClassId FindWindowType(const TString& name) const;

    // ---- parent stack (the last element is the top)
    void ResetParentStack(TWindow* window);
    void PushParent(TWindow* window);
    // Removes the top unless it is the only window.
    void PopWindow();
    TWindow* GetTopParent() const { return mParents.empty() ? nullptr : mParents.back(); }
    const std::vector<TWindow*>& GetParentStack() const { return mParents; }
    // A window is being deleted.
    void ForgetWindow(TWindow* window);

    // ---- messages
    // Hands a message and/or a command to the script: to the waiting
    // coroutine when it waits for a message, else to the queues
    // gMessageQueue and gCommandQueue (a command then runs at once when the
    // coroutine is suspended elsewhere). Takes the message; the command
    // stays the caller's. False when the command had to run at once.
    bool QueueMessage(TMessage* message, TLuaFunction* command);
    // 1 built, 3 once the coroutine waited for a message, 0 after a resume
    // with a message failed.
    int GetWaitState() const { return mWaitState; }
    // True while the coroutine is suspended inside HandleGetMessage.
    bool IsWaitingForMessage() const { return mWaitingForMessage && IsYielded(); }
    // Ends a wait for a message with no message (the user asked to close).
    void ResumeWithoutMessage();

    // ---- movie
    void StopActiveMovie();

    // The label-translation flag: set, returns the previous value.
    bool SwapTranslateFlag(bool on);

private:
    void RegisterBindings();
    void RegisterBuiltinTypes();
    // Pushes the Lua value of a message; wrappers hand over the Lua message
    // they carry and are deleted.
    void PushMessageValue(TMessage* message);
    void AppendToQueue(const char* queue);
    TWindow* FindInTopModal(const TString& name) const;
    // From the top modal window up to the root, FindChild in each.
    TWindow* FindUpward(const TString& name) const;
    bool IsOnParentStackPath(const TWindow* window) const;

    // Bindings.
    void PostCreate(TLuaTable* table, TString typeName);
    TString GetLabel(TString name);
    void RegisterHotkeyBinding(TString key, TString command);
    // "SetPressGuard"(ms): the top modal level takes no press in its first
    // ms on screen (kPressGuardTime, the usual time, is a global too).
    void SetPressGuard(int ms);
    void SetLabel(TString name, TString text);
    TString TagHotKey(TString key, TString label, TString ignored);
    void SetBitmap(TString name, TString path, float scale);
    void SetPosition(TString name, int x, int y);
    int SetCommand(lua_State* L);
    int StripKeyFromLabel(lua_State* L);
    void SetWindowName(TString name);
    void FillRect(TLuaTable* rect, TLuaTable* colour);
    void DoSelectLayer(int layer);
    bool EnableWindow(TString name, bool on);
    bool GetButtonToggleState(TString name);
    void SetButtonToggleState(TString name, bool on);
    void PopWindowBinding();
    // For the GUI library's protected reads: the parent stack's size before
    // a window script runs, and cutting it back to that size (never below
    // its bottom) when the script failed part-way.
    int GetParentDepth();
    void CutParentStack(int depth);
    void RealSetFocus(TString name);
    void UpdateWindow();
    TString PushModal(TString name);
    void ClearModalChildren();
    int GetWindowDepth();
    void DoPopModal(TString name);
    int HandleGetMessage(lua_State* L);
    int GenericCreate(lua_State* L);
    int CreateCloseMessage(lua_State* L);
    int PostMessage(lua_State* L);
    int PostMessageToParent(lua_State* L);
    TString GetStringBinding(TString label, TString a1, TString a2, TString a3, TString a4, TString a5);
    // "GetStringWithText": as _GetString, the arguments put in as they
    // stand (a player's name that begins with "%" is no label).
    TString GetStringWithTextBinding(TString label, TString a1, TString a2, TString a3, TString a4, TString a5);
    bool StartMovie(TString path, bool translate, bool allowInput);
    bool IsMoviePlaying();
    void StopMovie();
    bool ImageLoaded(TString name);
    void DestroyWindow(TString name);
    void DoFitToChildren();
    TString GetGameState(TString key);
    void SetGameState(TString key, TString value);
    bool QueryMuteGame();
    bool QueryRestartMode();
    bool QueryJumpToMenu();
    int PostWrapped(lua_State* L, bool toParent);

    TLuaBindings mBindings;
    std::vector<TWindow*> mParents;
    std::map<TString, TWindowClassId> mTypes;
    int mWaitState = 1;
    bool mWaitingForMessage = false;
    std::unique_ptr<TFlashHost> mMovie;
    bool mTranslateLabels = false;
};

// Hot-key helpers of the bindings: "&Open" gives "Open" and "@O"; a key's
// last character is underlined in a label.
void StripHotKey(const TString& label, TString* stripped, TString* key);
TString TagHotKeyInLabel(const TString& key, const TString& label);
