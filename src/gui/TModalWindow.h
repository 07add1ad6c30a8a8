#pragma once
// One level of the modal stack (a dialog or a screen) and the screen window
// at its bottom. A level has its own task list (window animations, timed
// script tasks) on its own clock, paused while another level lies on top; a
// default focus child; hot keys that press buttons by name; Enter and
// Escape handling through default and cancel buttons; and, when its script
// asks, a guard that keeps the level's first moments on screen free of
// presses aimed at what lay there before (a question is never answered by
// the double click that opened it).

#include <map>
#include <vector>

#include "base/TClock.h"
#include "base/TMath.h"
#include "gui/TPressGuard.h"
#include "gui/TWindow.h"

class TTask;
class TTaskList;

class TModalWindow : public TWindow {
public:
    static const TWindowClass kClass;  // not creatable by type

    TModalWindow();
    ~TModalWindow() override;

    const char* GetClassName() const override { return "TModalWindow"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); }
    bool OnAttach() override;
    void PostChildrenInit(TWindowStyle& style) override;
    bool OnMessage(TMessage* message) override;
    bool OnChar(int character) override;
    bool OnKeyDown(int key, int modifiers) override;
    void OnSetFocus(TWindow* previousFocus) override;
    // Binds a key to a button name; an empty name removes the binding.
    virtual void RegisterHotkey(const TString& key, const TString& button);

    void AddTask(TTask* task);
    void RunTasks(int phase);
    void ClearTasks();
    TTaskList& GetTasks() { return *mTasks; }
    TClock& GetClock() { return mClock; }
    const TClock& GetClock() const { return mClock; }

    void SetDefaultFocus(TWindow* window);
    TWindow* GetDefaultFocus() const { return mDefaultFocus; }
    // Keeps the set of windows that cover this level opaquely; the level's
    // own opaque flag follows whether the set is empty.
    void SetCoveredBy(TWindow* window, bool covers);
    size_t CoveringCount() const { return mCovering.size(); }
    // Presses the button of that name in this level, or logs.
    void PressHotkeyButton(const TString& buttonName);

    // The button bound to a canonical key name ("" when none).
    TString GetHotkey(const TString& normalizedKey) const;

    // The guard counts on this level's clock, from its first frame on top.
    TPressGuard& GetPressGuard() { return mPressGuard; }
    // The window manager drew a frame with this level on top.
    void MarkShown() { mPressGuard.Shown(mClock.GetTime()); }
    // A left press now does not reach the level.
    bool IsEarlyPress() const { return mPressGuard.IsEarly(mClock.GetTime()); }

private:
    TTaskList* mTasks;
    TWindow* mDefaultFocus = nullptr;
    std::vector<TWindow*> mCovering;
    TClock mClock;
    std::map<TString, TString> mHotkeys;
    TPressGuard mPressGuard;
};

// The root level: named "_screen_", opaque, paints its background while it
// is the top level.
class TScreen : public TModalWindow {
public:
    static const TWindowClass kClass;  // not creatable by type

    TScreen();
    const char* GetClassName() const override { return "TScreen"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TModalWindow::IsKindOf(id); }
    void Draw() override;

    const TVec4& GetBackground() const { return mBackground; }

private:
    TVec4 mBackground{0, 0, 0, 0};
};

// Hot-key names: lower-cased; "@" with a character stands for that key with
// any modifiers ("@X"); otherwise the prefixes "shift-", "ctrl-", "alt-"
// (in that order; "control-" counts as "ctrl-") and the upper-cased last
// character ("shift-ctrl-S").
TString NormalizeHotkeyName(const TString& text);

// Finds the shown default and cancel buttons of a level.
class FindDefault : public TWindowSpider {
public:
    bool Visit(TWindow* window) override;
    TWindow* defaultButton = nullptr;
    TWindow* cancelButton = nullptr;
};
