/*
 * HandleEvent takes the platform's events, deletes the windows scheduled earlier and then picks a
 * receiver: captured windows, overlays or the window under the pointer for the mouse, the focus or
 * the top level for keys. Handlers may post messages, change the modal stack or drop captures, so
 * the code compares the stack and the capture list again after calling them. Queued messages climb
 * from their target to the nearest modal boundary, then go to that level's default focus and last
 * to the GUI script. Frames come from idle and redraw events and need a pending request, which
 * Invalidate sets.
 */
#include "gui/TWindowManager.h"

#include <algorithm>

#include "base/DebugLog.h"
#include "base/TClock.h"
#include "base/TEvent.h"
#include "base/TPlatform.h"
#include "base/TTaskList.h"
#include "graphics/TRenderer.h"
#include "gui/TMessage.h"
#include "gui/TModalWindow.h"
#include "gui/TWindowScript.h"
#include "gui/TXSellWindow.h"

namespace {

TWindowManager* gWindowManager = nullptr;

// Compares addresses without touching x, so it can be asked about a window that may already be
// gone.
template <class T>
bool Contains(const std::vector<T*>& v, const T* x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

// Removes the first match only, which is enough because the window lists it serves are filled
// without duplicates. The result tells callers whether the window was listed, for example whether
// a capture was really lost.
template <class T>
bool Erase(std::vector<T*>& v, const T* x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it == v.end()) return false;
    v.erase(it);
    return true;
}

// A window counts as within itself. The walk follows parent links upwards, so it still works for a
// subtree that has been detached from the tree.
bool IsWithin(const TWindow* w, const TWindow* ancestor) {
    for (; w; w = w->GetParent())
        if (w == ancestor) return true;
    return false;
}

bool OverlayMouse() { return TPlatform::IsEnabled("overlaymouse"); }

TEvent AtPoint(const TEvent& event, const TPoint& p) {
    TEvent e = event;
    e.x = p.x;
    e.y = p.y;
    return e;
}

}  // namespace

TWindowManager* GetWindowManager() { return gWindowManager; }

TWindowManager::TWindowManager() {
    gWindowManager = this;
    // The platform is looked up at each call, not here, so the manager may be constructed before a
    // platform exists.
    isForeground = [] {
        TPlatform* p = TPlatform::GetInstance();
        return !p || !p->HasHost() || p->IsForeground();
    };
    isReadyToDraw = [] {
        TPlatform* p = TPlatform::GetInstance();
        return !p || !p->HasHost() || p->IsReadyToDraw();
    };
    postQuit = [] { TPlatform::PostQuit(0); };
}

TWindowManager::~TWindowManager() {
    // Popping the levels only schedules them, so the queue has to be emptied afterwards to delete
    // them. The global pointer is cleared last, so that destructors running here can still find
    // the manager.
    mCaptures.clear();
    while (!mModals.empty()) PopModal();
    DeleteScheduledWindows();
    mDeletionQueue.clear();
    std::vector<TWindow*> overlays;
    // The list is swapped out because ForgetWindow erases from mOverlays, which would disturb a
    // loop over the member itself.
    overlays.swap(mOverlays);
    for (TWindow* w : overlays) delete w;
    while (!mMessages.empty()) {
        TMessage* m = mMessages.front();
        mMessages.pop_front();
        delete m;
    }
    mFocus = nullptr;
    if (gWindowManager == this) gWindowManager = nullptr;
}

// ---- events

void TWindowManager::HandleEvent(const TEvent& event) {
    if (event.type == kEventOther) return;
    // Done before the check for an empty stack, so the script is resumed even when no level is
    // left.
    if (event.type == kEventClose) ResumeScriptOnClose();
    DeleteScheduledWindows();
    if (mModals.empty()) return;
    // Remembered only to be compared later: a different top after a handler means that it opened
    // or closed a level.
    TModalWindow* top = GetTopModal();

    switch (event.type) {
    case kEventIdle:
        // Tasks run first, then the messages they posted are delivered, so the frame drawn last
        // shows the results of both.
        top->RunTasks(0);
        DeliverQueuedMessages();
        Redraw();
        break;
    case kEventLeftDown:
    case kEventMouseButton:
    case kEventLeftUp:
    case kEventMouseMove:
    case kEventMouseHover:
        HandleMouse(event);
        return;
    case kEventMouseLeave: {
        mCaptureReleased = false;
        TWindow* cur = mCaptures.empty() ? nullptr : mCaptures.front();
        while (cur) {
            auto it = std::find(mCaptures.begin(), mCaptures.end(), cur);
            // The successor is looked up before the call, because the window may release its
            // capture in OnMouseLeave and its place in the list would be lost.
            TWindow* next = it != mCaptures.end() && it + 1 != mCaptures.end() ? *(it + 1) : nullptr;
            mCaptureReleased = false;
            cur->OnMouseLeave();
            if (GetTopModal() != top) break;
            if (mCaptureReleased && next && !Contains(mCaptures, next)) break;
            cur = next;
        }
        break;
    }
    case kEventKeyDown:
        (mFocus ? mFocus : top)->DispatchEvent(event, false);
        // Delivered before the levels are compared below, because a message posted by the key's
        // handler may be what opens or closes a level.
        DeliverQueuedMessages();
        // The key opened or closed a level: the character it types next
        // must not act again in the level that takes the keys now (Escape
        // out of a dialog would press the cancel button of the one below).
        if (GetTopModal() != top && KeyTypesControlCharacter(event.data, event.flags))
            TWindow::SetSwallowNextCharacter(true);
        return;
    case kEventKeyUp:
    case kEventChar:
    case kEventWideChar:
        (mFocus ? mFocus : top)->DispatchEvent(event, false);
        break;
    case kEventRedraw:
        // Without this request Redraw would return at once. The frame interval still applies, and
        // a request that comes too early stays pending.
        Invalidate();
        DeliverQueuedMessages();
        Redraw();
        break;
    case kEventActivate:
        return;
    default:
        DeliverQueuedMessages();
        top->DispatchEvent(event, false);
        return;
    }
    DeliverQueuedMessages();
}

void TWindowManager::HandleMouse(const TEvent& event) {
    const TPoint point{event.x, event.y};

    // A press in a guarded level's first moments goes nowhere, and so does
    // its release: it was aimed at what lay there before.
    if (event.type == kEventLeftDown) mPressIgnored = GetTopModal()->IsEarlyPress();
    // Only the left button's press and release are held back; moves and other buttons go on. The
    // flag is computed anew at each press, so a release that never arrived does not block the next
    // click.
    if (mPressIgnored && (event.type == kEventLeftDown || event.type == kEventLeftUp)) {
        if (event.type == kEventLeftUp) mPressIgnored = false;
        DeliverQueuedMessages();
        return;
    }

    // Captured windows take the mouse exclusively.
    if (!mCaptures.empty()) {
        TModalWindow* top = GetTopModal();
        mCaptureReleased = false;
        bool delivered = false;
        TWindow* cur = mCaptures.front();
        while (cur) {
            auto it = std::find(mCaptures.begin(), mCaptures.end(), cur);
            TWindow* next = it + 1 != mCaptures.end() ? *(it + 1) : nullptr;
            bool skip = false;
            // A captured window that the pointer is outside of is told so, yet still gets the
            // event unless it let go. With captures A, B and the pointer outside A, an A that
            // releases is skipped and B comes next; an A that keeps its capture receives the event
            // first.
            if (!cur->GetScreenRect().Contains(point.x, point.y)) {
                cur->OnMouseLeave();
                // When the top level changed inside the handler the walk ends, and the test after
                // the loop keeps this event from being tried on the new level.
                if (GetTopModal() != top) break;
                skip = !Contains(mCaptures, cur);
            }
            if (!skip) {
                // Cleared before the dispatch so that the test after it reacts to releases made
                // during it, when the saved successor may have left the list too.
                mCaptureReleased = false;
                delivered = true;
                cur->DispatchEvent(AtPoint(event, cur->ScreenToClient(point)), false);
                if (GetTopModal() != top) break;
                if (mCaptureReleased && next && !Contains(mCaptures, next)) break;
            } else if (next && !Contains(mCaptures, next)) {
                break;
            }
            cur = next;
        }
        // A move that took the pointer off every captured window, each of
        // which let go, lands where the pointer is now: otherwise a pointer
        // that jumps from one button to the next in one move finds the next
        // one not hovered, and the press that follows at once is lost.
        const bool moved = event.type == kEventMouseMove || event.type == kEventMouseHover;
        if (!moved || delivered || !mCaptures.empty() || GetTopModal() != top) {
            DeliverQueuedMessages();
            return;
        }
    }

    const bool overlayMouse = OverlayMouse();
    if (overlayMouse) {
        std::vector<TWindow*> overlays = mOverlays;
        for (TWindow* overlay : overlays) {
            // The loop runs over a copy because handlers may add or remove overlays; the live list
            // decides whether this one may still be touched.
            if (!Contains(mOverlays, overlay)) continue;
            TPoint local;
            TWindow* w = overlay->ChildAtPoint(overlay->ScreenToClient(point), -1, &local);
            if (w && w->DispatchEvent(AtPoint(event, local), false)) {
                DeliverQueuedMessages();
                return;
            }
        }
    }

    TModalWindow* top = GetTopModal();
    TPoint local;
    // For a level at the screen's origin with a button at (40, 30), a point at (50, 45) finds the
    // button and sets local to (10, 15), which is what the button's handler receives.
    TWindow* w = top->ChildAtPoint(top->ScreenToClient(point), -1, &local);
    const bool handled = w && w->DispatchEvent(AtPoint(event, local), false);
    if (!handled && overlayMouse && event.type == kEventLeftUp)
        PostMessage(new TMessage(TMessage::kPressAnyKey, "mouse:up", nullptr));
    DeliverQueuedMessages();
}

// ---- drawing

unsigned TWindowManager::FrameInterval() const {
    // Being in the background slows drawing only outside harness mode and when the platform is not
    // embedded. 12 ms allows about 83 frames a second, 200 ms allows 5.
    if (isForeground() || IsHarnessMode()) return kFrontInterval;
    TPlatform* p = TPlatform::GetInstance();
    if (p && p->IsEmbedded()) return kFrontInterval;
    return kBackInterval;
}

void TWindowManager::Redraw() {
    // PopModal sets this flag outside drawing as well; left over from there, it would make
    // DrawFrame return without drawing.
    mAbortDrawing = false;
    if (mMoviePlaying || !mRedrawRequested) return;
    if (!isReadyToDraw()) return;
    const unsigned now = GetEngineTime();
    // With a last frame at 1000 and the front interval of 12, a call at 1011 returns and one at
    // 1012 goes on. The request stays set on return, so a later call draws it.
    if (now < mLastFrameTime + FrameInterval()) return;
    mLastFrameTime = now;

    if (!mModals.empty()) {
        // Starting at the bottom level reaches every level, since each one is a child of the level
        // below.
        TWindowClearFlags clear(~static_cast<uint32_t>(TWindow::kReserved), true);
        clear.Visit(mModals.front());
    }
    TModalWindow* top = GetTopModal();
    if (!top) return;
    if (isReadyToDraw()) {
        if (TPlatform* p = TPlatform::GetInstance()) p->GetTaskList().Run(1);
        top->RunTasks(1);
    }

    TRenderer* renderer = TRenderer::Peek();
    if (!renderer || !renderer->BeginFrame()) return;
    // Cleared after the tasks and before drawing: changes the tasks made are covered by this
    // frame, while a request made during drawing survives for the next.
    mRedrawRequested = false;
    // Nothing is kept from the previous frame.
    TRect viewport;
    renderer->GetViewport(viewport);
    const TVec4 background = mScreen ? mScreen->GetBackground() : TVec4(0, 0, 0, 0);
    renderer->FillRect(TRect(0, 0, viewport.Width(), viewport.Height()), background, nullptr);
    DrawFrame(0);
    std::vector<TWindow*> overlays = mOverlays;
    for (TWindow* overlay : overlays) overlay->DrawTree();
    renderer->EndFrame(true);
    // A level popped meanwhile was not drawn whole; the new top is drawn
    // by the next frame.
    if (!mAbortDrawing && GetTopModal() == top) top->MarkShown();
}

void TWindowManager::DrawFrame(int /*mode*/) {
    if (mAbortDrawing || mModals.empty()) return;
    TRenderer* renderer = TRenderer::Peek();
    if (!renderer || !renderer->IsDrawing()) return;
    if (mTopModalOnly) {
        GetTopModal()->DrawTree();
        return;
    }
    // Levels under the highest opaque full-screen level cannot be seen.
    size_t start = 0;
    // The search goes from the top down. For a screen, an opaque full-size level and a small
    // dialog it stops at i = 2, so start is 1 and the screen is not drawn. Without a match start
    // stays 0 and all levels are drawn.
    for (size_t i = mModals.size(); i > 0; --i) {
        const TModalWindow* m = mModals[i - 1];
        if ((m->GetFlags() & TWindow::kOpaque) && mScreen && m->Width() == mScreen->Width() &&
            m->Height() == mScreen->Height()) {
            start = i - 1;
            break;
        }
    }
    for (size_t i = start; i < mModals.size(); ++i) {
        mModals[i]->DrawTree();
        // A pop during drawing changes mModals under this loop, and the flag set by PopModal ends
        // it.
        if (mAbortDrawing || !renderer->IsDrawing()) break;
    }
}

// ---- modal stack

void TWindowManager::SetScreen(TScreen* screen) {
    mScreen = screen;
    PushModal(screen);
    if (TRenderer* renderer = TRenderer::Peek()) {
        TRect viewport;
        renderer->GetViewport(viewport);
        screen->SetSize(viewport.Width(), viewport.Height());
    }
    // PushModal has already called OnAttach, before the viewport size was applied. This call comes
    // after the sizing, so a screen's OnAttach has to bear being run twice.
    screen->OnAttach();
}

void TWindowManager::PushModal(TModalWindow* modal) {
    std::vector<TWindow*> captures;
    // Emptied before the calls, so a window that releases its capture in OnMouseLeave cannot
    // disturb the loop, and the old captures cannot keep the mouse from the new level.
    captures.swap(mCaptures);
    for (TWindow* w : captures) w->OnMouseLeave();

    TModalWindow* previous = GetTopModal();
    mModals.push_back(modal);
    if (previous) {
        // Added without checking, so AddChild does not call OnAttach; that happens below, once the
        // level is on the stack, focused and known to the script as parent. Pausing the clock
        // halts the animations of the covered level.
        previous->AddChild(modal, false);
        previous->GetClock().Pause();
    }
    SetFocus(modal);
    ResetScriptParents(modal);
    modal->OnAttach();
    // A width of 0 after OnAttach means the level chose no size, so it fills its parent. The
    // bottom level has no parent and is sized by SetScreen.
    if (modal->Width() == 0 && modal->GetParent())
        modal->SetSize(modal->GetParent()->Width(), modal->GetParent()->Height());
    Invalidate();
}

void TWindowManager::PopModal() {
    if (mModals.empty()) return;
    TModalWindow* top = mModals.back();
    // The level leaves the tree now but is deleted later, because one of its own handlers may be
    // what closes it.
    if (top->GetParent()) top->GetParent()->RemoveChild(top);
    DestroyWindowLater(top);
    mModals.pop_back();
    top->ClearTasks();
    if (!mModals.empty()) {
        ResetScriptParents(mModals.back());
        SetFocus(mModals.back());
    } else {
        ResetScriptParents(nullptr);
    }
    TModalPoppedSpider popped;
    top->ForEachChild(popped);
    Invalidate();
    mAbortDrawing = true;
}

void TWindowManager::DoPopModal(const TString& nameOrId) {
    // The id text is padded to eight characters and compared with its padding: id 255 matches only
    // as "ff" behind six spaces.
    const auto matches = [&](const TWindow* w) { return w->Name() == nameOrId || w->GetIdText() == nameOrId; };
    bool found = false;
    // Searching first means that an unknown name closes nothing. With levels screen, A, B, C and
    // the name A, the loop below pops C, B and then A.
    for (TWindow* w = GetTopModal(); w; w = w->GetParent()) {
        if (matches(w)) {
            found = true;
            break;
        }
    }
    while (found && !mModals.empty()) {
        const bool last = matches(mModals.back());
        PopModal();
        if (last) break;
    }
    // PushModal paused this clock when it covered the level. It is started once, after all pops,
    // so levels closed on the way do not run again.
    if (TModalWindow* top = GetTopModal()) top->GetClock().Start();
}

// ---- focus, captures, overlays

void TWindowManager::SetFocus(TWindow* window) {
    TWindow* previous = mFocus;
    // Stored before the call, so if OnSetFocus moves the focus elsewhere, that choice stands.
    mFocus = window;
    if (window) window->OnSetFocus(previous);
}

void TWindowManager::SetCapture(TWindow* window) {
    if (!window || Contains(mCaptures, window)) return;
    // The latest capture goes to the front and gets the mouse first. Capturing again does not
    // change a window's place.
    mCaptures.insert(mCaptures.begin(), window);
}

void TWindowManager::ReleaseCapture(TWindow* window) {
    Erase(mCaptures, window);
    // Set even if the window held no capture; the loops that read it also check the list, so this
    // costs only a lookup.
    mCaptureReleased = true;
}

void TWindowManager::AddOverlayWindow(TWindow* window) {
    if (window && !Contains(mOverlays, window)) mOverlays.insert(mOverlays.begin(), window);
}

// The destructor deletes only listed overlays, so ownership of a removed one passes back to the
// caller.
bool TWindowManager::RemoveOverlayWindow(TWindow* window) { return Erase(mOverlays, window); }

// ---- messages

void TWindowManager::PostMessage(TMessage* message) {
    if (message) mMessages.push_back(message);
}

void TWindowManager::DeliverQueuedMessages() {
    while (!mMessages.empty()) {
        TMessage* m = mMessages.front();
        // Taken off before delivery, because handlers may post or deliver messages themselves.
        // Messages posted meanwhile are handled by the same loop.
        mMessages.pop_front();
        DeliverMessage(m);
    }
}

void TWindowManager::DeliverMessage(TMessage* message) {
    if (message->type == TMessage::kQuitNow) {
        delete message;
        postQuit();
        return;
    }
    // A message whose target was cleared by DestroyWindowLater takes this fallback too, so it is
    // rerouted and not lost.
    TWindow* target = message->target ? message->target : (mFocus ? mFocus : GetTopModal());
    if (!target) {
        delete message;
        return;
    }
    SendMessageUp(target, message);
}

void TWindowManager::SendMessageUp(TWindow* target, TMessage* message) {
    TWindow* w = target;
    for (; w; w = w->GetParent()) {
        if (w->OnMessage(message)) {
            delete message;
            return;
        }
        // The boundary window has been offered the message by now; windows of the levels below are
        // not.
        if (w->GetFlags() & TWindow::kModalBoundary) break;
    }
    // The walk ran out of parents without meeting a boundary, so the target is not part of any
    // level and the message is dropped.
    if (!w) {
        delete message;
        return;
    }
    if (w->IsKindOf(&TModalWindow::kClass)) {
        if (TWindow* child = static_cast<TModalWindow*>(w)->GetDefaultFocus()) {
            // The default focus sees the message held inside a Lua wrapper, if there is one. The
            // wrapper itself remains what is deleted or queued.
            TMessage* offered = message;
            if (message->IsKindOf(TLuaMessageWrapper::ClassId())) {
                TMessage* held = static_cast<TLuaMessageWrapper*>(message)->GetLuaMessage().GetMessage();
                if (held) offered = held;
            }
            if (child->OnMessage(offered)) {
                delete message;
                return;
            }
        }
    }
    QueueScriptMessage(message, nullptr);
}

// ---- deletion

void TWindowManager::DestroyWindowLater(TWindow* window) {
    if (!window || Contains(mDeletionQueue, window)) return;
    mDeletionQueue.push_back(window);
    for (TMessage* m : mMessages)
        if (m->target && IsWithin(m->target, window)) m->target = nullptr;
    if (Erase(mCaptures, window)) mCaptureReleased = true;
    // It has left the tree, so the focus leaves it too: a message without a
    // target goes to the focus, and from a window outside the tree it would
    // never reach the script waiting for it (a modal level's closing among
    // them, which that wait needs to end).
    if (mFocus && IsWithin(mFocus, window)) mFocus = nullptr;
    for (TModalWindow* m : mModals) {
        TWindow* focus = m->GetDefaultFocus();
        if (focus && IsWithin(focus, window)) m->SetDefaultFocus(nullptr);
    }
}

void TWindowManager::DeleteScheduledWindows() {
    // Without this return every event would request a frame, even with nothing deleted.
    if (mDeletionQueue.empty()) return;
    // One at a time: a window's destructor deletes its children, which drop
    // themselves from the queue should they be listed too.
    while (!mDeletionQueue.empty()) {
        TWindow* w = mDeletionQueue.front();
        mDeletionQueue.erase(mDeletionQueue.begin());
        delete w;
    }
    Invalidate();
}

void TWindowManager::ForgetWindow(TWindow* window) {
    // With no focus, keys and messages without a target fall back to the top level.
    if (mFocus == window) mFocus = nullptr;
    if (Erase(mCaptures, window)) mCaptureReleased = true;
    for (size_t i = mModals.size(); i > 0; --i) {
        TModalWindow* m = mModals[i - 1];
        if (m->GetDefaultFocus() == window) m->SetDefaultFocus(nullptr);
    }
    // Windows deleted outside the deletion queue must not be reached later.
    Erase(mDeletionQueue, window);
    Erase(mOverlays, window);
    for (TMessage* m : mMessages)
        if (m->target == window) m->target = nullptr;
    if (mScreen == window) mScreen = nullptr;
    if (mScript) mScript->ForgetWindow(window);
    // Covers a level deleted without PopModal; after a normal pop it is no longer on the stack and
    // nothing matches.
    for (size_t i = 0; i < mModals.size(); ++i) {
        if (static_cast<TWindow*>(mModals[i]) == window) {
            mModals.erase(mModals.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
}

// ---- GUI script

void TWindowManager::ResumeScriptOnClose() {
    if (mScript) mScript->ResumeWithoutMessage();
}

void TWindowManager::ResetScriptParents(TWindow* window) {
    if (mScript) mScript->ResetParentStack(window);
}

void TWindowManager::QueueScriptMessage(TMessage* message, TLuaFunction* command) {
    if (mScript)
        mScript->QueueMessage(message, command);
    else
        delete message;
}

void TWindowManager::RegisterWindowType(const TString& name, TWindowClassId id) {
    if (mScript) mScript->RegisterWindowType(name, id);
}

void TWindowManager::InitScript(TWindowScript* script) {
    // Has to be set first, because RegisterWindowType goes through mScript and does nothing while
    // it is null.
    mScript = script;
    if (!script) return;
    RegisterWindowType("XSellWindow", &TXSellWindow::kClass);
    // Levels pushed before the script existed could not set its parent stack, so the current top
    // is handed over here.
    if (TModalWindow* top = GetTopModal()) script->PushParent(top);
    mBindings.Global(script->GetState(), "SetTopModalOnly", this, &TWindowManager::SetTopModalOnly);
    if (TPlatform* platform = TPlatform::GetInstance()) platform->AddTask(script);
}

void TWindowManager::ForgetScript(TWindowScript* script) {
    // A script that has already been replaced leaves its successor in place.
    if (mScript == script) mScript = nullptr;
}

bool TWindowManager::SwapScriptFlag(bool on) { return mScript ? mScript->SwapTranslateFlag(on) : false; }

bool TWindowManager::RunScriptFile(TWindow* parent, const TString& path) {
    if (!mScript) return false;
    mScript->PushParent(parent);
    const bool ok = mScript->RunScript(path);
    // Popped whether or not the script succeeded, so the parent stack returns to its former depth.
    mScript->PopWindow();
    return ok;
}

int TWindowManager::RunScriptString(TWindow* parent, const TString& text) {
    // Here -1 stands for having no GUI script; otherwise the caller gets the status of
    // DoLuaString.
    if (!mScript) return -1;
    mScript->PushParent(parent);
    const int status = mScript->DoLuaString(text);
    mScript->PopWindow();
    return status;
}
