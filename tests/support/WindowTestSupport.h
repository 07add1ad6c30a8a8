/*
 * Lets a test push events through a real window manager and read back which windows were offered
 * them. WindowTest builds the manager and its screen; Send and Click pass events to HandleEvent,
 * and windows constructed with &events append their input calls to that one vector, so its order
 * is the order of delivery across windows. What a RecWindow answers is set beforehand through its
 * public fields. FakeButton does the same for callers that need a TButtonRole, counting presses
 * and actions.
 */
#pragma once
// Windows that record what reaches them, a stand-in button, and a fixture
// with a window manager, a 640 x 480 screen, a script state for style
// tables and a fake engine clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/TEvent.h"
#include "gui/TMessage.h"
#include "gui/TModalWindow.h"
#include "gui/TWidgetRoles.h"
#include "gui/TWindow.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowStyle.h"
#include "script/TLuaObjectWrapper.h"
#include "support/ScriptTestSupport.h"

// Records every input call as "<name>:<call>(<x>,<y>)" into a shared log;
// handles the calls listed in `handles`.
class RecWindow : public TWindow {
public:
    RecWindow(std::vector<std::string>* log, const char* name, TRect rect) : mLog(log) {
        SetName(name);
        SetPosition(rect.left, rect.top);
        SetSize(rect.Width(), rect.Height());
    }
    // Entries are bare call names as passed to Note, without window name or coordinates: "down",
    // or "keyA" for key code 65.
    std::vector<std::string> handles;
    std::vector<std::string> messages;  // "type:name" of messages offered
    bool consumeMessages = false;
    bool attachResult = true;

    bool OnAttach() override { return attachResult; }
    bool OnMouseDown(const TPoint& p) override { return Note("down", p); }
    bool OnMouseUp(const TPoint& p) override { return Note("up", p); }
    bool OnMouseMove(const TPoint& p) override { return Note("move", p); }
    bool OnMouseButton(const TPoint& p, int) override { return Note("button", p); }
    bool OnMouseLeave() override { return Note("leave", {}); }
    bool OnKeyDown(int key, int) override { return Note("key" + std::string(1, static_cast<char>(key)), {}); }
    bool OnChar(int c) override { return Note("char" + std::string(1, static_cast<char>(c)), {}); }
    bool OnTextInput(const TString& text) override { return Note("text" + std::string(text.CStr()), {}); }
    void OnSetFocus(TWindow*) override { Note("focus", {}); }
    // Goes into the window's own list, not the shared log, and is answered by consumeMessages
    // rather than by handles.
    bool OnMessage(TMessage* m) override {
        messages.push_back(std::to_string(m->type) + ":" + m->name.CStr());
        return consumeMessages;
    }
    bool OnTaskAnimate() override {
        ++animations;
        return true;
    }
    int animations = 0;

private:
    // Logs the call whether or not it is handled, then returns true only when handles lists it. A
    // null log turns the recording off but not the answer; a given one must outlive the window.
    bool Note(const std::string& call, const TPoint& p) {
        if (mLog)
            mLog->push_back(std::string(Name().CStr()) + ":" + call + "(" + std::to_string(p.x) + "," +
                            std::to_string(p.y) + ")");
        for (const auto& h : handles)
            if (h == call) return true;
        return false;
    }
    std::vector<std::string>* mLog;
};

// A button as the modal levels see it.
class FakeButton : public TWindow, public TButtonRole {
public:
    FakeButton(const char* name, TRect rect) {
        SetName(name);
        SetPosition(rect.left, rect.top);
        SetSize(rect.Width(), rect.Height());
    }
    bool isDefault = false;
    bool isCancel = false;
    bool actionResult = true;
    int presses = 0;
    int actions = 0;
    bool toggled = false;
    TString label;
    std::unique_ptr<TLuaFunction> command;

    bool Press() override {
        ++presses;
        return true;
    }
    bool DoAction() override {
        ++actions;
        return actionResult;
    }
    bool IsDefaultButton() const override { return isDefault; }
    bool IsCancelButton() const override { return isCancel; }
    bool GetToggleState() const override { return toggled; }
    void SetToggleState(bool on) override { toggled = on; }
    TString GetButtonLabel() override { return label; }
    void SetButtonLabel(const TString& text) override { label = text; }
    // Takes ownership of f and deletes the command held before.
    void SetCommand(TLuaFunction* f) override { command.reset(f); }
};

inline TEvent MakeEvent(int type, int x = 0, int y = 0, int data = 0, int flags = 0) {
    TEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.data = data;
    e.flags = flags;
    return e;
}

class WindowTest : public ScriptTest {
protected:
    WindowTest() {
        wm = new TWindowManager();
        // A quit request is only counted, so the test carries on and can check quits.
        wm->postQuit = [this] { ++quits; };
        screen = new TScreen();
        wm->SetScreen(screen);
        screen->SetSize(640, 480);
    }
    // A derived fixture that has to delete wm earlier must set it to null, as WidgetTest does, so
    // that this delete does nothing. events is destroyed after this body, so windows may still log
    // while the manager goes.
    ~WindowTest() override { delete wm; }

    // A style over a table built from Lua text ("return {...}").
    std::unique_ptr<TLuaTable> Table(const std::string& text) {
        // The text becomes the right side of an assignment, so it must be a Lua expression such as
        // {x = 1}. The raw get then replaces the pushed name with the value, which is left on top
        // of the stack for TLuaTable.
        EXPECT_EQ(script->DoLuaString(("gTmp = " + text).c_str()), 0) << text;
        lua_pushliteral(L, "gTmp");
        lua_rawget(L, LUA_GLOBALSINDEX);
        return std::make_unique<TLuaTable>(L);
    }

    // A modal level pushed over the current top.
    TModalWindow* Push(const char* name) {
        auto* m = new TModalWindow();
        m->SetName(name);
        wm->PushModal(m);
        return m;
    }

    void Send(const TEvent& e) { wm->HandleEvent(e); }
    void Click(int x, int y) {
        Send(MakeEvent(kEventLeftDown, x, y));
        Send(MakeEvent(kEventLeftUp, x, y));
    }

    // What RecWindows record.
    std::vector<std::string> events;
    TWindowManager* wm = nullptr;
    TScreen* screen = nullptr;
    int quits = 0;
};
