#pragma once
// The input event record the platform's event pump hands to the game loop
// and the window manager.

#include <cstdint>

struct TEvent {
    int type = 0;   // TEventType
    int data = 0;   // key code, character, code point, button code or state
    int x = 0;      // cursor position, 16-bit signed range
    int y = 0;
    int flags = 0;  // TEventFlags
};
static_assert(sizeof(TEvent) == 20, "TEvent is five ints");

enum TEventType : int {
    kEventIdle = 1,
    kEventOther = 2,        // no engine meaning, or a swallowed click
    kEventClose = 3,        // the user asked to close the window
    kEventQuit = 4,
    kEventLeftDown = 5,
    kEventMouseButton = 6,  // data: TMouseButtonCode
    kEventLeftUp = 7,
    kEventMouseMove = 8,
    kEventMouseLeave = 9,   // left the window, or lost the capture
    kEventMouseHover = 10,
    kEventKeyDown = 11,     // data: engine key code
    kEventKeyUp = 12,
    kEventChar = 13,        // data: one 8-bit character (narrow window)
    kEventWideChar = 14,    // data: Unicode code point (wide window)
    kEventRedraw = 15,
    kEventDisplayReset = 17,
    kEventActivate = 18,    // data: 1 active, 0 inactive
    kEventFullScreen = 19,  // data: 1 when the display now runs full screen
};

enum TEventFlags : int {
    kEventShift = 1,
    kEventCtrl = 2,
    kEventAlt = 4,
    kEventExtended = 8,
};

// Data of kEventMouseButton.
enum TMouseButtonCode : int {
    kRightUp = 0,
    kRightDown = 1,
    kMiddleUp = 2,
    kMiddleDown = 3,
    kExtra1Down = 4,
    kExtra2Down = 5,
    kWheelForward = 6,
    kWheelBackward = 7,
};

// Engine key codes that differ from the virtual-key codes they come from;
// every other key keeps its virtual-key code (letters 'A'..'Z', digits,
// function keys from 0x70, ...).
enum TKeyCode : int {
    kKeyUp = -128,
    kKeyDown = -127,
    kKeyLeft = -126,
    kKeyRight = -125,
    kKeyInsert = -124,
    kKeyPageUp = -123,
    kKeyPageDown = -122,
    kKeyDelete = -1,
    kKeyBackspace = 8,
    kKeyTab = 9,
    kKeyEnter = 13,
    kKeyEscape = 27,
    // These keep their virtual-key codes.
    kKeyEnd = 0x23,
    kKeyHome = 0x24,
};

// Whether the platform follows a press of the key with the control character
// it types: Backspace, Tab, Enter and Escape do, unless ctrl or alt is held.
inline bool KeyTypesControlCharacter(int key, int modifiers) {
    if (modifiers & (kEventCtrl | kEventAlt)) return false;
    return key == kKeyBackspace || key == kKeyTab || key == kKeyEnter || key == kKeyEscape;
}
