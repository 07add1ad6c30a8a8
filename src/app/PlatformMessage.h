#pragma once
// One window-system message as the window layer hands it to the event pump:
// what happened, stripped of the window system's own encoding.

#include <cstdint>

struct TPlatformMessage {
    enum Kind : uint8_t {
        kNone,
        kKeyDown,      // vk, extended, modifiers
        kKeyUp,        // vk, extended, modifiers
        kSysKeyDown,   // a key pressed with Alt held: vk, extended, modifiers
        kSysKeyUp,
        kChar,         // codePoint, modifiers
        kSysChar,      // a character typed with Alt held
        kMouseMove,    // x, y
        kButtonDown,   // button, x, y, modifiers
        kButtonUp,     // button, x, y, modifiers
        kWheel,        // wheel (signed), x, y, modifiers
        kMouseActivate,// a click lands on the window while it lacks the focus
        kMouseLeave,   // the pointer left the window (leave tracking armed)
        kMouseHover,   // the pointer rested (hover tracking armed)
        kPaint,        // the window needs redrawing
        kClose,        // the user asked to close the window
        kQuit,         // the process was asked to quit
        kSize,         // on: restored or maximised; off: minimised
        kPosChanged,   // on: the window is visible on screen; off: hidden
        kActivateApp,  // on: the application gained the foreground
        kDisplayChange,
        kTimer,
        kOther,
    };
    enum Button : uint8_t { kLeft, kRight, kMiddle, kExtra1, kExtra2 };

    Kind kind = kNone;
    Button button = kLeft;
    bool on = false;
    bool extended = false;
    int vk = 0;
    uint32_t codePoint = 0;
    int wheel = 0;
    int x = 0;
    int y = 0;
    int modifiers = 0;  // 1 shift, 2 ctrl, 4 alt held
};
