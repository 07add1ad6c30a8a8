#include "app/TSdlWindowSystem.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>

#include "app/DisplayConnection.h"
#include "app/VirtualKeys.h"
#include "base/DebugLog.h"
#include "graphics/TDisplayHooks.h"
#include "graphics/opengl/TGLDisplayDevice.h"

namespace {

struct KeyRow {
    int sdl;
    int vk;
    bool extended;
};

// Keys found by keycode.
const KeyRow kKeycodeRows[] = {
    {SDLK_BACKSPACE, kVkBack, false},   {SDLK_TAB, kVkTab, false},
    {SDLK_RETURN, kVkReturn, false},    {SDLK_ESCAPE, kVkEscape, false},
    {SDLK_SPACE, kVkSpace, false},      {SDLK_PAUSE, kVkPause, false},
    {SDLK_CAPSLOCK, kVkCapital, false}, {SDLK_PAGEUP, kVkPrior, true},
    {SDLK_PAGEDOWN, kVkNext, true},     {SDLK_END, kVkEnd, true},
    {SDLK_HOME, kVkHome, true},         {SDLK_LEFT, kVkLeft, true},
    {SDLK_UP, kVkUp, true},             {SDLK_RIGHT, kVkRight, true},
    {SDLK_DOWN, kVkDown, true},         {SDLK_PRINTSCREEN, kVkSnapshot, true},
    {SDLK_INSERT, kVkInsert, true},     {SDLK_DELETE, kVkDelete, true},
    {SDLK_HELP, kVkHelp, false},        {SDLK_LGUI, kVkLWin, true},
    {SDLK_RGUI, kVkRWin, true},         {SDLK_APPLICATION, kVkApps, true},
    {SDLK_LSHIFT, kVkShift, false},     {SDLK_RSHIFT, kVkShift, false},
    {SDLK_LCTRL, kVkControl, false},    {SDLK_RCTRL, kVkControl, true},
    {SDLK_LALT, kVkMenu, false},        {SDLK_RALT, kVkMenu, true},
    {SDLK_NUMLOCKCLEAR, kVkNumLock, true}, {SDLK_SCROLLLOCK, kVkScroll, false},
    {SDLK_KP_MULTIPLY, kVkMultiply, false}, {SDLK_KP_PLUS, kVkAdd, false},
    {SDLK_KP_MINUS, kVkSubtract, false},    {SDLK_KP_DIVIDE, kVkDivide, true},
    {SDLK_KP_ENTER, kVkReturn, true},       {SDLK_KP_COMMA, kVkSeparator, false},
    {SDLK_SEMICOLON, kVkOem1, false},   {SDLK_EQUALS, kVkOemPlus, false},
    {SDLK_PLUS, kVkOemPlus, false},     {SDLK_COMMA, kVkOemComma, false},
    {SDLK_MINUS, kVkOemMinus, false},   {SDLK_PERIOD, kVkOemPeriod, false},
    {SDLK_SLASH, kVkOem2, false},       {SDLK_BACKQUOTE, kVkOem3, false},
    {SDLK_LEFTBRACKET, kVkOem4, false}, {SDLK_BACKSLASH, kVkOem5, false},
    {SDLK_RIGHTBRACKET, kVkOem6, false}, {SDLK_QUOTE, kVkOem7, false},
    {SDLK_LESS, kVkOem102, false},
};

// Punctuation keys of other layouts, found by their position.
const KeyRow kScancodeRows[] = {
    {SDL_SCANCODE_SEMICOLON, kVkOem1, false},   {SDL_SCANCODE_EQUALS, kVkOemPlus, false},
    {SDL_SCANCODE_COMMA, kVkOemComma, false},   {SDL_SCANCODE_MINUS, kVkOemMinus, false},
    {SDL_SCANCODE_PERIOD, kVkOemPeriod, false}, {SDL_SCANCODE_SLASH, kVkOem2, false},
    {SDL_SCANCODE_GRAVE, kVkOem3, false},       {SDL_SCANCODE_LEFTBRACKET, kVkOem4, false},
    {SDL_SCANCODE_BACKSLASH, kVkOem5, false},   {SDL_SCANCODE_RIGHTBRACKET, kVkOem6, false},
    {SDL_SCANCODE_APOSTROPHE, kVkOem7, false},  {SDL_SCANCODE_NONUSBACKSLASH, kVkOem102, false},
};

// The keypad without num lock: navigation keys, not extended.
const KeyRow kKeypadNavigation[] = {
    {SDLK_KP_0, kVkInsert, false}, {SDLK_KP_1, kVkEnd, false},  {SDLK_KP_2, kVkDown, false},
    {SDLK_KP_3, kVkNext, false},   {SDLK_KP_4, kVkLeft, false}, {SDLK_KP_5, 0x0C, false},
    {SDLK_KP_6, kVkRight, false},  {SDLK_KP_7, kVkHome, false}, {SDLK_KP_8, kVkUp, false},
    {SDLK_KP_9, kVkPrior, false},  {SDLK_KP_PERIOD, kVkDelete, false},
};

const KeyRow* FindRow(const KeyRow* rows, size_t count, int sdl) {
    for (size_t i = 0; i < count; ++i)
        if (rows[i].sdl == sdl) return &rows[i];
    return nullptr;
}

int ModifiersFrom(SDL_Keymod mod) {
    int m = 0;
    if (mod & KMOD_SHIFT) m |= 1;
    if (mod & KMOD_CTRL) m |= 2;
    if (mod & KMOD_ALT) m |= 4;
    return m;
}

uint32_t TimerCallback(uint32_t interval, void* param) {
    SDL_Event e{};
    e.type = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(param));
    SDL_PushEvent(&e);
    return interval;
}

}  // namespace

int VirtualKeyFromSdl(int keycode, int scancode, bool numLock, bool* extended) {
    *extended = false;
    if (keycode >= 'a' && keycode <= 'z') return keycode - 'a' + 'A';
    if (keycode >= '0' && keycode <= '9') return keycode;
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return kVkF1 + (keycode - SDLK_F1);
    if (keycode >= SDLK_F13 && keycode <= SDLK_F24) return kVkF1 + 12 + (keycode - SDLK_F13);
    if (!numLock) {
        if (const KeyRow* r = FindRow(kKeypadNavigation, std::size(kKeypadNavigation), keycode)) return r->vk;
    }
    if (keycode >= SDLK_KP_1 && keycode <= SDLK_KP_9) return kVkNumpad0 + 1 + (keycode - SDLK_KP_1);
    if (keycode == SDLK_KP_0) return kVkNumpad0;
    if (keycode == SDLK_KP_PERIOD) return kVkDecimal;
    if (const KeyRow* r = FindRow(kKeycodeRows, std::size(kKeycodeRows), keycode)) {
        *extended = r->extended;
        return r->vk;
    }
    if (const KeyRow* r = FindRow(kScancodeRows, std::size(kScancodeRows), scancode)) return r->vk;
    // Letters of other alphabets: the position's Latin letter, as a keyboard
    // of that layout would report it.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + (scancode - SDL_SCANCODE_A);
    return 0;
}

TSdlWindowSystem::TSdlWindowSystem(TickSource ticks) : mTicks(ticks) {}

TSdlWindowSystem::~TSdlWindowSystem() {
    StopTimer();
    DestroyWindow();
    if (mVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS);
}

bool TSdlWindowSystem::InitVideo() {
    if (mVideo) return true;
    // A closed window is a request the game answers, never a quit by itself.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // While a button is held the window keeps the mouse, so a release
    // outside it still arrives (a dragged thing is let go).
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
    // The click that brings the window forward is input too: SDL would drop
    // a press that comes with the focus.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        DebugLog("Error: no video: %s", SDL_GetError());
        return false;
    }
    mVideo = true;
    mTimerEvent = SDL_RegisterEvents(1);
    return true;
}

void TSdlWindowSystem::GetDesktopSize(int* width, int* height) const {
    *width = 0;
    *height = 0;
    SDL_DisplayMode mode;
    if (mVideo && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        *width = mode.w;
        *height = mode.h;
    }
}

bool TSdlWindowSystem::CreateWindow(const char* title, int width, int height) {
    if (!mVideo) return false;
    const uint32_t flags = SDL_WINDOW_HIDDEN;
    TGLDisplayDevice::PrepareWindowAttributes();
    mWindow = SDL_CreateWindow(title, 0, 0, width, height, flags | SDL_WINDOW_OPENGL);
    if (!mWindow) mWindow = SDL_CreateWindow(title, 0, 0, width, height, flags);
    if (!mWindow) {
        DebugLog("Error: could not create the main window: %s", SDL_GetError());
        return false;
    }
    mInputFd = DisplayConnectionFd(mWindow);
    mMonitors = DisplayHooks().monitors(mWindow);
    mLastDesktopCheck = mTicks();
    return true;
}

void TSdlWindowSystem::DestroyWindow() {
    if (!mWindow) return;
    SDL_DestroyWindow(mWindow);
    mWindow = nullptr;
    mInputFd = -1;
}

void TSdlWindowSystem::ShowWindow(int width, int height) {
    if (!mWindow) return;
    SDL_SetWindowSize(mWindow, width, height);
    SDL_ShowWindow(mWindow);
}

void TSdlWindowSystem::SetTitle(const char* utf8) {
    if (mWindow) SDL_SetWindowTitle(mWindow, utf8);
}

TString TSdlWindowSystem::GetTitle() const { return mWindow ? TString(SDL_GetWindowTitle(mWindow)) : TString(); }

bool TSdlWindowSystem::IsForeground() const {
    return mWindow && (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void TSdlWindowSystem::RaiseWindow() {
    if (mWindow) SDL_RaiseWindow(mWindow);
}

void TSdlWindowSystem::BringToFront() {
    if (!mWindow) return;
    if (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(mWindow);
    SDL_ShowWindow(mWindow);
    SDL_RaiseWindow(mWindow);
    // Raised is not yet in front for the keys and clicks: without a window
    // manager to hand it over, the window takes the input focus itself.
    SDL_SetWindowInputFocus(mWindow);
}

void TSdlWindowSystem::TakeFocus() {
    if (!mWindow) return;
    SDL_RaiseWindow(mWindow);
    SDL_SetWindowInputFocus(mWindow);
}

void TSdlWindowSystem::GetWindowSize(int* width, int* height) const {
    *width = 0;
    *height = 0;
    if (mWindow) SDL_GetWindowSize(mWindow, width, height);
}

uint32_t TSdlWindowSystem::GetWindowId() const { return mWindow ? SDL_GetWindowID(mWindow) : 0; }

bool TSdlWindowSystem::SetClipboardText(const char* text) { return mVideo && SDL_SetClipboardText(text) == 0; }

bool TSdlWindowSystem::HasClipboardText() const { return mVideo && SDL_HasClipboardText(); }

TString TSdlWindowSystem::GetClipboardText() const {
    if (!mVideo) return TString();
    char* text = SDL_GetClipboardText();
    TString result(text ? text : "");
    SDL_free(text);
    return result;
}

bool TSdlWindowSystem::TakeQuit() {
    const bool posted = mQuitPosted;
    mQuitPosted = false;
    return posted;
}

void TSdlWindowSystem::WaitForMessage(int ms) {
    if (!mVideo || !mPending.empty()) return;
    if (mInputFd < 0) {
        // Waiting without taking the event leaves SDL's queue in a state where
        // the next poll misses it; take it and keep its messages instead.
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, ms)) Translate(event);
        return;
    }
    // SDL's timed wait asks the X server for events (several system calls)
    // before and after it waits, on top of the poll that follows this wait;
    // the idle loop waits a thousand times a second. Here the wait is on the
    // connection itself, ending early when input arrives, and the next poll
    // takes it. Events other threads put in SDL's queue end it at once.
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
    pollfd input{mInputFd, POLLIN, 0};
    poll(&input, 1, ms);
}

bool TSdlWindowSystem::ArmHover() {
    mHoverArmed = true;
    mHoverStart = mTicks();
    mHoverX = mMouseX;
    mHoverY = mMouseY;
    return true;
}

bool TSdlWindowSystem::ArmLeave() {
    mLeaveArmed = true;
    return true;
}

int TSdlWindowSystem::GetModifiers() const { return ModifiersFrom(SDL_GetModState()) & 3; }

void TSdlWindowSystem::StartTimer(int intervalMs) {
    if (!mVideo || mTimerId) return;
    mTimerId = SDL_AddTimer(static_cast<uint32_t>(intervalMs), TimerCallback,
                            reinterpret_cast<void*>(static_cast<uintptr_t>(mTimerEvent)));
}

void TSdlWindowSystem::StopTimer() {
    if (mTimerId) SDL_RemoveTimer(mTimerId);
    mTimerId = 0;
}

void TSdlWindowSystem::CheckHover() {
    if (!mHoverArmed || mTicks() - mHoverStart < kHoverTime) return;
    mHoverArmed = false;
    TPlatformMessage msg;
    msg.kind = TPlatformMessage::kMouseHover;
    msg.x = mMouseX;
    msg.y = mMouseY;
    Queue(msg);
}

void TSdlWindowSystem::CheckDesktop() {
    if (!mWindow || mTicks() - mLastDesktopCheck < kDesktopCheckInterval) return;
    mLastDesktopCheck = mTicks();
    std::vector<TRect> monitors = DisplayHooks().monitors(mWindow);
    // A desktop that cannot be asked has not changed.
    if (monitors.empty() || monitors == mMonitors) return;
    mMonitors = std::move(monitors);
    TPlatformMessage msg;
    msg.kind = TPlatformMessage::kDisplayChange;
    Queue(msg);
}

bool TSdlWindowSystem::ButtonOf(uint8_t sdlButton, TPlatformMessage::Button* button) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: *button = TPlatformMessage::kLeft; return true;
    case SDL_BUTTON_RIGHT: *button = TPlatformMessage::kRight; return true;
    case SDL_BUTTON_MIDDLE: *button = TPlatformMessage::kMiddle; return true;
    case SDL_BUTTON_X1: *button = TPlatformMessage::kExtra1; return true;
    case SDL_BUTTON_X2: *button = TPlatformMessage::kExtra2; return true;
    default: return false;
    }
}

void TSdlWindowSystem::ClampToWindow(int* x, int* y) const {
    int width = 0, height = 0;
    GetWindowSize(&width, &height);
    if (width <= 0 || height <= 0) return;
    *x = std::clamp(*x, 0, width - 1);
    *y = std::clamp(*y, 0, height - 1);
}

namespace {

// A release of the held `button` that has reached the window but waits in
// SDL's queue. A release behind a new press of that button belongs to the
// new click, not to the held one.
bool ReleaseQueued(uint8_t button) {
    static_assert(SDL_MOUSEBUTTONUP == SDL_MOUSEBUTTONDOWN + 1);
    SDL_PumpEvents();
    SDL_Event queued[64];
    const int n = SDL_PeepEvents(queued, 64, SDL_PEEKEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP);
    for (int i = 0; i < n; ++i)
        if (queued[i].button.button == button) return queued[i].type == SDL_MOUSEBUTTONUP;
    return false;
}

}  // namespace

void TSdlWindowSystem::ReleaseLostButtons() {
    if (!mButtonsHeld) return;
    // The pointer comes back, or the window gets the focus again, with a
    // button up whose release went elsewhere: it is released here. The
    // button state is the one of now, so a release that came back with the
    // pointer may still wait behind this event: that one counts instead.
    const uint32_t down = SDL_GetGlobalMouseState(nullptr, nullptr);
    for (uint8_t b = SDL_BUTTON_LEFT; b <= SDL_BUTTON_X2; ++b) {
        const uint32_t bit = SDL_BUTTON(b);
        if (!(mButtonsHeld & bit) || (down & bit) || ReleaseQueued(b)) continue;
        mButtonsHeld &= ~bit;
        TPlatformMessage up;
        up.kind = TPlatformMessage::kButtonUp;
        ButtonOf(b, &up.button);
        up.x = mMouseX;
        up.y = mMouseY;
        ClampToWindow(&up.x, &up.y);
        Queue(up);
    }
}

bool TSdlWindowSystem::PeekMessage(TPlatformMessage* msg) {
    if (mPending.empty() && mVideo) {
        SDL_Event event;
        if (SDL_PollEvent(&event)) Translate(event);
    }
    if (mPending.empty()) CheckHover();
    if (mPending.empty()) CheckDesktop();
    if (mPending.empty()) {
        if (!TakeQuit()) return false;
        msg->kind = TPlatformMessage::kQuit;
        return true;
    }
    *msg = mPending.front();
    mPending.pop_front();
    return true;
}

void TSdlWindowSystem::Translate(const SDL_Event& event) {
    using M = TPlatformMessage;
    M msg;
    msg.kind = M::kOther;
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const SDL_Keysym& key = event.key.keysym;
        const bool down = event.type == SDL_KEYDOWN;
        msg.vk = VirtualKeyFromSdl(key.sym, key.scancode, (key.mod & KMOD_NUM) != 0, &msg.extended);
        msg.modifiers = ModifiersFrom(static_cast<SDL_Keymod>(key.mod));
        const bool alt = (msg.modifiers & 4) != 0 || (!down && msg.vk == kVkMenu);
        if (msg.vk == 0) {
            msg.kind = M::kOther;
        } else if (down) {
            msg.kind = alt ? M::kSysKeyDown : M::kKeyDown;
        } else {
            msg.kind = alt ? M::kSysKeyUp : M::kKeyUp;
        }
        Queue(msg);
        // Control characters typed with these keys; text input only carries
        // printable ones.
        if (down && !(msg.modifiers & 6)) {
            int c = 0;
            if (msg.vk == kVkBack) c = 8;
            else if (msg.vk == kVkTab) c = 9;
            else if (msg.vk == kVkReturn) c = 13;
            else if (msg.vk == kVkEscape) c = 27;
            if (c) {
                M ch;
                ch.kind = M::kChar;
                ch.codePoint = static_cast<uint32_t>(c);
                ch.modifiers = msg.modifiers;
                ch.extended = msg.extended;
                Queue(ch);
            }
        }
        return;
    }
    case SDL_TEXTINPUT: {
        const int modifiers = ModifiersFrom(SDL_GetModState());
        const char* p = event.text.text;
        while (*p) {
            const unsigned lead = static_cast<unsigned char>(*p);
            const int len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            const int cp = DecodeUtf8Char(p);
            if (cp <= 0) {  // a broken sequence: skip its first byte
                ++p;
                continue;
            }
            p += len;
            M ch;
            ch.kind = (modifiers & 4) ? M::kSysChar : M::kChar;
            ch.codePoint = static_cast<uint32_t>(cp);
            ch.modifiers = modifiers;
            Queue(ch);
        }
        return;
    }
    case SDL_MOUSEMOTION:
        mMouseX = event.motion.x;
        mMouseY = event.motion.y;
        if (mHoverArmed && (abs(mMouseX - mHoverX) > kHoverDistance || abs(mMouseY - mHoverY) > kHoverDistance)) {
            mHoverStart = mTicks();
            mHoverX = mMouseX;
            mHoverY = mMouseY;
        }
        msg.kind = M::kMouseMove;
        msg.x = mMouseX;
        msg.y = mMouseY;
        Queue(msg);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        mMouseX = event.button.x;
        mMouseY = event.button.y;
        msg.x = mMouseX;
        msg.y = mMouseY;
        msg.modifiers = ModifiersFrom(SDL_GetModState()) & 3;
        if (!ButtonOf(event.button.button, &msg.button)) {
            Queue(msg);
            return;
        }
        const uint32_t held = SDL_BUTTON(event.button.button);
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            mButtonsHeld |= held;
            // A click on the window while another has the keyboard: the
            // window is to come forward with it (the click itself is input).
            if (!mHasFocus) {
                M act;
                act.kind = M::kMouseActivate;
                Queue(act);
            }
            msg.kind = M::kButtonDown;
        } else {
            // Its release was made up already (or its press never came here).
            if (!(mButtonsHeld & held)) return;
            mButtonsHeld &= ~held;
            // A release outside the window counts at its edge, where the
            // pointer left: what was dragged is let go there.
            ClampToWindow(&msg.x, &msg.y);
            msg.kind = M::kButtonUp;
        }
        Queue(msg);
        return;
    }
    case SDL_MOUSEWHEEL: {
        int delta = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
        if (delta != 0) {
            msg.kind = M::kWheel;
            msg.wheel = delta;
            msg.x = mMouseX;
            msg.y = mMouseY;
            msg.modifiers = ModifiersFrom(SDL_GetModState()) & 3;
        }
        Queue(msg);
        return;
    }
    case SDL_QUIT:
        msg.kind = M::kQuit;
        Queue(msg);
        return;
    case SDL_DISPLAYEVENT:
        msg.kind = M::kDisplayChange;
        Queue(msg);
        return;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: msg.kind = M::kClose; break;
        // A window of another size shows nothing of the old picture's place.
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: msg.kind = M::kPaint; break;
        case SDL_WINDOWEVENT_ENTER:
            ReleaseLostButtons();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            ReleaseLostButtons();
            mHasFocus = true;
            msg.kind = M::kActivateApp;
            msg.on = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            mHasFocus = false;
            msg.kind = M::kActivateApp;
            msg.on = false;
            break;
        case SDL_WINDOWEVENT_SHOWN:
            msg.kind = M::kPosChanged;
            msg.on = true;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            msg.kind = M::kPosChanged;
            msg.on = false;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: {
            const bool visible = event.window.event != SDL_WINDOWEVENT_MINIMIZED;
            msg.kind = M::kPosChanged;
            msg.on = visible;
            Queue(msg);
            msg.kind = M::kSize;
            break;
        }
        case SDL_WINDOWEVENT_LEAVE:
            mHoverArmed = false;
            if (mLeaveArmed) {
                mLeaveArmed = false;
                msg.kind = M::kMouseLeave;
                msg.x = mMouseX;
                msg.y = mMouseY;
            }
            break;
        default: break;
        }
        Queue(msg);
        return;
    default:
        if (mTimerEvent && event.type == mTimerEvent) msg.kind = M::kTimer;
        Queue(msg);
        return;
    }
}
