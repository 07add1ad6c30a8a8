#pragma once
// Window messages: a type code, a name and an optional target window.
// Widgets create them, the window manager queues and routes them up the tree,
// and whatever no window consumes ends in the GUI script's queues. Whoever
// holds a message owns it: after TWindowManager::PostMessage the manager
// does, after PushLuaMessage the Lua collector does.
//
// In Lua a message is a boxed pointer whose metatable is the registry entry
// "kzMessageMetatable"; only such values are taken as messages.

#include "base/TString.h"
#include "script/TLuaObjectWrapper.h"

struct lua_State;
class TWindow;

using TMessageClassId = const void*;

class TMessage {
public:
    enum Type : int {
        kGeneric = 0,
        kCloseWindow = 1,       // name: id text of the modal level to close
        kDefaultAction = 2,     // Enter or Escape without a usable button
        kButtonPress = 3,       // name: the button
        kPressAnyKey = 4,       // "mouse:up" or "raw:" and the key character
        kQuitNow = 5,           // ends the application when delivered
        kModalClosed = 6,       // name: id text of the closed level
        kTextEditChanged = 7,
        kCommandOnly = 8,       // "LuaAction:" and the button's name
        kSliderValChanged = 9,
        kSliderMouseUp = 10,
        kSliderPageUp = 11,
        kSliderPageDown = 12,
        kUserMessageBase = 1000,
    };

    static TMessageClassId ClassId();

    TMessage(int type, const TString& name, TWindow* target) : type(type), name(name), target(target) {}
    virtual ~TMessage() = default;
    TMessage(const TMessage&) = delete;
    TMessage& operator=(const TMessage&) = delete;

    virtual const char* GetClassName() const { return "TMessage"; }
    virtual bool IsKindOf(TMessageClassId id) const { return id == ClassId(); }

    int type;
    TString name;
    TWindow* target;  // not owning; null: the focus window or the top level
};

// Registry key of the message metatable.
extern const char kMessageMetatableKey[];

// Creates the message metatable in the registry (once per state): `__gc`
// deletes the message, `__index` answers "type" and "name".
void InstallMessageMetatable(lua_State* L);
// Pushes the message as a Lua message; Lua owns it from now on.
void PushLuaMessage(lua_State* L, TMessage* message);
// The message held by the value at `index`; null unless it is a Lua message
// (a userdata carrying the message metatable).
TMessage* ToLuaMessage(lua_State* L, int index);

// Handle on a Lua message value.
class TLuaMessage : public TLuaObjectWrapper {
public:
    using TLuaObjectWrapper::TLuaObjectWrapper;
    // The message held by the value; null when it holds none.
    TMessage* GetMessage() const;
};

// Carries a message made in Lua through the window manager's queue: type,
// name and target are copied from the Lua message, which the wrapper keeps
// alive.
class TLuaMessageWrapper : public TMessage {
public:
    static TMessageClassId ClassId();

    // Takes (pops) the Lua message on top of the stack.
    explicit TLuaMessageWrapper(lua_State* L);

    const char* GetClassName() const override { return "TLuaMessageWrapper"; }
    bool IsKindOf(TMessageClassId id) const override { return id == ClassId() || TMessage::IsKindOf(id); }

    TLuaMessage& GetLuaMessage() { return mLuaMessage; }

private:
    TLuaMessage mLuaMessage;
};
