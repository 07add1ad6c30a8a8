#pragma once
// What the window system itself asks of the widget classes (buttons, text,
// images, layered windows). Modal levels press buttons for hot keys, Enter
// and Escape, and the GUI script reads and sets labels, images, layers and
// toggle states by window name; a widget class takes part by deriving from
// the matching role next to its window base class.

#include "base/TString.h"

class TLuaFunction;
class TWindow;

// A button that Enter or Escape press for its level: the level's default
// and cancel buttons, whatever widget class draws them.
class TKeyButtonRole {
public:
    virtual ~TKeyButtonRole() = default;
    static TKeyButtonRole* Of(TWindow* window);

    // Fires the action as a click does; true when that handled the key.
    virtual bool DoAction() = 0;
    virtual bool IsDefaultButton() const = 0;
    virtual bool IsCancelButton() const = 0;
};

// The engine's button.
class TButtonRole : public TKeyButtonRole {
public:
    static TButtonRole* Of(TWindow* window);

    // The button's press (sound, toggle, action, messages); true when done.
    virtual bool Press() = 0;
    virtual bool GetToggleState() const = 0;
    virtual void SetToggleState(bool on) = 0;
    virtual TString GetButtonLabel() = 0;
    virtual void SetButtonLabel(const TString& text) = 0;
    // A new command for the button; the button owns it.
    virtual void SetCommand(TLuaFunction* command) = 0;
};

// The static text window and those derived from it.
class TLabelRole {
public:
    virtual ~TLabelRole() = default;
    static TLabelRole* Of(TWindow* window);
    virtual void SetLabel(const TString& text) = 0;
    virtual TString GetLabel() = 0;
};

// The image window.
class TImageRole {
public:
    virtual ~TImageRole() = default;
    static TImageRole* Of(TWindow* window);
    // Loads the image of that path; scale applies to drawing.
    virtual void SetImage(const TString& path, float scale) = 0;
    virtual bool HasImage() const = 0;
};

// Windows that show one numbered layer of their children at a time.
class TLayerRole {
public:
    virtual ~TLayerRole() = default;
    static TLayerRole* Of(TWindow* window);
    // -1 shows every layer.
    virtual void SelectLayer(int layer) = 0;
};
