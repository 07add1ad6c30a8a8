#pragma once
// The window manager: owns the modal stack of the window tree, turns every
// platform event into calls on the right window, keeps the keyboard focus
// and the mouse captures, queues and routes window messages, deletes
// windows only between events, and draws the tree at a limited frame rate
// (one frame per 12 ms in front, 200 ms otherwise, and only on request).
// It also holds the GUI script, to which unconsumed messages finally go.
// One instance, owned by the platform; main thread only.

#include <deque>
#include <functional>
#include <vector>

#include "base/TString.h"
#include "gui/TWindow.h"
#include "script/TLuaBinding.h"

struct TEvent;
class TMessage;
class TModalWindow;
class TScreen;
class TLuaFunction;
class TWindowScript;

class TWindowManager {
public:
    TWindowManager();
    virtual ~TWindowManager();
    TWindowManager(const TWindowManager&) = delete;
    TWindowManager& operator=(const TWindowManager&) = delete;

    // Frame intervals in engine milliseconds.
    static constexpr unsigned kFrontInterval = 12;
    static constexpr unsigned kBackInterval = 200;

    // ---- events and drawing
    void HandleEvent(const TEvent& event);
    void Invalidate() { mRedrawRequested = true; }
    bool IsRedrawRequested() const { return mRedrawRequested; }
    // Draws a frame when one was requested and the interval has passed.
    void Redraw();
    // Draws the modal levels that can be seen (inside an open frame).
    void DrawFrame(int mode);
    // Engine time of the last frame drawn.
    unsigned GetLastFrameTime() const { return mLastFrameTime; }

    // ---- modal stack
    void SetScreen(TScreen* screen);
    TScreen* GetScreen() const { return mScreen; }
    void PushModal(TModalWindow* modal);
    void PopModal();
    // Closes the level named (or with that id text) and everything above.
    void DoPopModal(const TString& nameOrId);
    TModalWindow* GetTopModal() const { return mModals.empty() ? nullptr : mModals.back(); }
    // Levels from the bottom (the screen) to the top.
    const std::vector<TModalWindow*>& GetModalStack() const { return mModals; }
    void SetTopModalOnly(bool on) { mTopModalOnly = on; }

    // ---- focus, captures, overlays
    // Focus with OnSetFocus(previous focus) on the new window.
    void SetFocus(TWindow* window);
    // Focus without telling anybody.
    void SetFocusQuietly(TWindow* window) { mFocus = window; }
    TWindow* GetFocus() const { return mFocus; }
    void SetCapture(TWindow* window);
    void ReleaseCapture(TWindow* window);
    const std::vector<TWindow*>& GetCaptures() const { return mCaptures; }
    // Overlays are drawn after the modal stack and owned by the manager.
    void AddOverlayWindow(TWindow* window);
    bool RemoveOverlayWindow(TWindow* window);

    // ---- messages
    // Queues the message; the manager owns it from now on.
    void PostMessage(TMessage* message);
    void DeliverQueuedMessages();
    void DeliverMessage(TMessage* message);
    // The route up from `target`; takes the message.
    void SendMessageUp(TWindow* target, TMessage* message);
    // Hands a message and/or a command to the GUI script (the message is
    // deleted when there is none). The command is not taken.
    void QueueScriptMessage(TMessage* message, TLuaFunction* command);
    size_t QueuedMessageCount() const { return mMessages.size(); }

    // ---- deletion
    // Deletes the window at the start of the next event; messages aimed at
    // it or below lose their target, and it loses any capture.
    void DestroyWindowLater(TWindow* window);
    void DeleteScheduledWindows();
    // A window is being deleted: drops every reference to it.
    void ForgetWindow(TWindow* window);

    // ---- GUI script
    void RegisterWindowType(const TString& name, TWindowClassId id);
    void InitScript(TWindowScript* script);
    // The script is being deleted.
    void ForgetScript(TWindowScript* script);
    TWindowScript* GetWindowScript() const { return mScript; }
    // Sets the script's label-translation flag; returns its previous value.
    bool SwapScriptFlag(bool on);
    // Runs a script file or text with `parent` on the parent stack.
    bool RunScriptFile(TWindow* parent, const TString& path);
    int RunScriptString(TWindow* parent, const TString& text);

    // ---- movie flags (set by the movie host)
    void SetMoviePlaying(bool on) { mMoviePlaying = on; }
    bool IsMoviePlaying() const { return mMoviePlaying; }
    void SetMovieTakesInput(bool on) { mMovieTakesInput = on; }
    bool MovieTakesInput() const { return mMovieTakesInput; }

    // The sound group the engine's buttons load their sounds in (0 unless
    // the game names its effects group, whose volume then reaches them).
    void SetButtonSoundGroup(int group) { mButtonSoundGroup = group; }
    int GetButtonSoundGroup() const { return mButtonSoundGroup; }

    // Platform queries; tests replace them. Defaults ask the platform (in
    // front and ready when there is none).
    std::function<bool()> isForeground;
    std::function<bool()> isReadyToDraw;
    // Asks the platform to end the application (a kQuitNow message).
    std::function<void()> postQuit;

private:
    void HandleMouse(const TEvent& event);
    unsigned FrameInterval() const;
    void ResumeScriptOnClose();
    void ResetScriptParents(TWindow* window);

    TScreen* mScreen = nullptr;
    bool mAbortDrawing = false;
    unsigned mLastFrameTime = 0;
    std::vector<TModalWindow*> mModals;  // back() is the top
    std::vector<TWindow*> mDeletionQueue;
    std::vector<TWindow*> mOverlays;     // [0] is the front
    bool mMoviePlaying = false;
    bool mMovieTakesInput = false;
    int mButtonSoundGroup = 0;
    bool mTopModalOnly = false;
    bool mRedrawRequested = true;
    bool mCaptureReleased = false;
    // The left button went down in a guarded level's first moments: that
    // press and its release reach no window.
    bool mPressIgnored = false;
    std::vector<TWindow*> mCaptures;     // [0] is the front
    TWindow* mFocus = nullptr;
    TWindowScript* mScript = nullptr;
    std::deque<TMessage*> mMessages;     // oldest first
    TLuaBindings mBindings;
};

// The window manager; null when there is none.
TWindowManager* GetWindowManager();
