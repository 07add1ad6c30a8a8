#pragma once
// The road's driver: scripted input through SDL's event queue and the
// stops of the road walked one frame at a time (see RoadTest.cpp).

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/TPlatformData.h"
#include "base/TPlatform.h"
#include "game/core/entities/Entity.h"
#include "game/core/object/BaseGame.h"
#include "game/core/object/ScreenTransitions.h"
#include "game/core/profiles/GameUserData.h"
#include "game/spa/level/BaseLevel.h"
#include "gui/TModalWindow.h"
#include "gui/TWindowManager.h"
#include "support/VfsFixture.h"

namespace road {

using QVR::Core::BaseGame;


// What the first start did and saw.
struct RoadSeen {
    std::string failedWaitingFor;  // the screen a step waited for in vain
    std::vector<std::string> reached;
    size_t stops = 0;  // on the road
    int frames = 0;
    float cashBeforePurchase = -1;
    float soundVolume = -1;
    int customersDragged = 0;
    int stationClicks = 0;
    int sublevelState = -1;
    bool cheated = false;
    bool dressedUp = false;
    bool saved = false;
    std::string purchaseNote;
    bool boughtAny = false;
    float cashAfterPurchase = -1;
    size_t offers = 0;
    // The minigames from the selector (RoadMinigames.cpp): the buttons the
    // cheat showed, the record before the first minigame, and per minigame
    // played (by activity name) its statistics window's texts by child name
    // ("window": the window's class), its result, the score it keeps as its
    // best on a success, and that best as read back through the profile
    // store once the selector was up again.
    std::vector<std::string> minigameButtons;
    QVR::Tovereld2::GameUserData beforeMinigames{};
    std::map<std::string, std::map<std::string, std::string>> minigameStats;
    std::map<std::string, int> minigameResult;
    std::map<std::string, float> minigameScore;
    std::map<std::string, float> minigameBestRead;
    // What the floor's shiatsu mat charges on the day after the minigames.
    float matPrice = -1;
};

// Scripted input: SDL events queued in order, with frames left between them
// so the game sees a press and a release apart, and a pointer that really
// moves (SDL learns the pointer's place from the display, not from pushed
// events).
class ScriptedInput {
public:
    explicit ScriptedInput(SDL_Window* window) : mWindow(window) {}

    // With `thenClose`, the window's close button goes in at once after the
    // release, in the same frame.
    void Click(TPoint at, bool thenClose = false) {
        // The pointer arrives as a hand moves it: a window that held the
        // mouse lets go on the first move, the target sees the next.
        Move(TPoint(at.x + 3, at.y + 2));
        Wait(1);
        Move(at);
        Wait(2);
        Button(SDL_MOUSEBUTTONDOWN, at);
        Wait(2);
        Button(SDL_MOUSEBUTTONUP, at);
        if (thenClose) Close();
        Wait(2);
    }
    void Drag(TPoint from, TPoint to) {
        Move(TPoint(from.x + 3, from.y + 2));
        Wait(1);
        Move(from);
        Wait(2);
        Button(SDL_MOUSEBUTTONDOWN, from);
        Wait(3);
        for (int i = 1; i <= 8; ++i) {
            Move(TPoint(from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8));
            Wait(1);
        }
        Wait(2);
        Button(SDL_MOUSEBUTTONUP, to);
        Wait(2);
    }
    void Key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
            SDL_Event e{};
            e.type = type;
            e.key.windowID = SDL_GetWindowID(mWindow);
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = key;
            e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
            e.key.keysym.mod = mod;
            Push(e);
            Wait(1);
        }
    }
    void Type(const std::string& text) {
        for (char c : text) {
            SDL_Event e{};
            e.type = SDL_TEXTINPUT;
            e.text.windowID = SDL_GetWindowID(mWindow);
            e.text.text[0] = c;
            Push(e);
            Wait(1);
        }
    }
    void Focus() {
        WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        // A click this soon after the focus came would be the one that gave it.
        Wait(30);
    }
    // The window's close button.
    void Close() { WindowEvent(SDL_WINDOWEVENT_CLOSE); }
    void Wait(int frames) { mQueue.push_back({kWait, {}, {}, frames}); }
    // Runs `then` once the input queued before it has gone in.
    void Call(std::function<void()> then) { mQueue.push_back({kCall, {}, {}, 0, std::move(then)}); }

    // Runs queued input up to the next wait; true once nothing is left.
    bool Pump() {
        while (!mQueue.empty()) {
            Action& a = mQueue.front();
            if (a.kind == kWait) {
                if (a.frames-- > 0) return false;
                mQueue.pop_front();
                continue;
            }
            if (a.kind == kMove) {
                int ww = 0, wh = 0;
                SDL_GetWindowSize(mWindow, &ww, &wh);
                SDL_WarpMouseInWindow(mWindow, a.at.x * ww / 1024, a.at.y * wh / 768);
            } else if (a.kind == kCall) {
                a.then();
            } else {
                SDL_PushEvent(&a.event);
            }
            mQueue.pop_front();
        }
        return true;
    }
    bool Idle() const { return mQueue.empty(); }

private:
    enum Kind { kEvent, kMove, kWait, kCall };
    struct Action {
        Kind kind;
        SDL_Event event;
        TPoint at;
        int frames;
        std::function<void()> then = nullptr;
    };
    void WindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = SDL_GetWindowID(mWindow);
        Push(e);
    }
    void Push(const SDL_Event& e) { mQueue.push_back({kEvent, e, {}, 0}); }
    void Move(TPoint at) { mQueue.push_back({kMove, {}, at, 0}); }
    void Button(Uint32 type, TPoint at) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(mWindow, &ww, &wh);
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(mWindow);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = at.x * ww / 1024;
        e.button.y = at.y * wh / 768;
        Push(e);
    }

    SDL_Window* mWindow;
    std::deque<Action> mQueue;
};

// One stop of the road: the screen waited for, how it is known, what is done
// there, and what is done meanwhile while waiting (every `every` frames).
struct Stop {
    std::string screen;
    std::function<bool()> arrived;
    std::function<void()> act;
    int budget = 3000;
    std::function<void()> meanwhile = nullptr;
    int every = 60;
};

// Walks the road from the platform's idle pass, one frame at a time. A stop
// whose screen does not come within its frame budget ends the run, naming it.
class RoadDriver : public TTask {
public:
    RoadDriver(TPlatform* platform, std::vector<Stop> (*build)(RoadDriver&), RoadSeen* seen)
        : mPlatform(platform), mInput(platform->data->window.GetWindow()), mSeen(seen) {
        mStops = build(*this);
        mSeen->stops = mStops.size();
        mInput.Focus();
    }

    // Once a frame, before it is drawn.
    bool IsReady(int phase) override { return phase == 1; }
    bool Run() override {
        ++mSeen->frames;
        TWindowManager* wm = mPlatform->GetWindowManager();
        TModalWindow* top = wm ? wm->GetTopModal() : nullptr;
        const std::string screen = top ? top->Name().CStr() : "";
        mSettled = (screen == mLastScreen && wm && wm->QueuedMessageCount() == 0) ? mSettled + 1 : 0;
        mLastScreen = screen;
        if (!mInput.Pump() || mDone) return true;
        if (mNext >= mStops.size()) {
            mDone = true;
            return true;
        }
        Stop& stop = mStops[mNext];
        // A fresh question is read before it is answered: its first moments
        // take no press.
        const bool readable = !(top && top->IsEarlyPress());
        if (mSettled >= 5 && readable && stop.arrived()) {
            mSeen->reached.push_back(stop.screen);
            std::fprintf(stderr, "road: %s at frame %d\n", stop.screen.c_str(), mSeen->frames);
            ++mNext;
            mWaited = 0;
            mSettled = 0;
            if (stop.act) stop.act();
            return true;
        }
        if (++mWaited > stop.budget) {
            mSeen->failedWaitingFor = stop.screen + " (top window: " + screen + ")";
            mDone = true;
            TPlatform::PostQuit(0);
            return true;
        }
        if (stop.meanwhile && mSettled >= 5 && mWaited % stop.every == 0) stop.meanwhile();
        return true;
    }

    // ---- what the stops use
    TWindow* Top() const {
        TWindowManager* wm = mPlatform->GetWindowManager();
        return wm ? wm->GetTopModal() : nullptr;
    }
    bool TopIs(const char* script) const {
        TWindow* top = Top();
        return top && top->Name() == TString("scripts/windows/") + script;
    }
    TWindow* Find(const char* name) const {
        TWindowManager* wm = mPlatform->GetWindowManager();
        TWindow* root = wm ? wm->GetScreen() : nullptr;
        TWindow* found = root ? root->FindChild(name, -1) : nullptr;
        return found && found->IsShown() ? found : nullptr;
    }
    TWindow* FindOnTop(const char* name) const {
        TWindow* top = Top();
        TWindow* found = top ? top->FindChild(name, -1) : nullptr;
        return found && found->IsShown() ? found : nullptr;
    }
    static TPoint Centre(TWindow* w) {
        const TRect r = w->GetScreenRect();
        return TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    static TPoint Centre(QVR::Core::Entity* e) {
        const TRect r = e->GetBounds(e->GetParentWorldTransform());
        return TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Clicks the named window of the top screen (anywhere when not there).
    bool Press(const char* name) {
        TWindow* w = FindOnTop(name);
        if (!w) w = Find(name);
        if (!w) return false;
        mInput.Click(Centre(w));
        return true;
    }
    ScriptedInput& Input() { return mInput; }
    RoadSeen& Seen() { return *mSeen; }
    TPlatform* Platform() { return mPlatform; }

private:
    TPlatform* mPlatform;
    ScriptedInput mInput;
    RoadSeen* mSeen;
    std::vector<Stop> mStops;
    size_t mNext = 0;
    int mWaited = 0;
    std::string mLastScreen;
    int mSettled = 0;
    bool mDone = false;
};

inline BaseGame* Game() { return BaseGame::Instance(); }
inline bool Fading() {
    QVR::Core::ScreenTransitions* fades = QVR::Core::ScreenTransitions::Get();
    return fades && fades->IsRunning();
}
inline QVR::Tovereld2::BaseLevel* Level() {
    BaseGame* game = Game();
    return game ? QVR::Core::GameCast<QVR::Tovereld2::BaseLevel>(game->GetCurrentActivity()) : nullptr;
}
// The level selector stands on top, no activity runs and no fade is on.
inline bool SelectorUp(RoadDriver& d) {
    return d.FindOnTop("WndLevelSelectorX") && !Game()->GetCurrentActivity() && !Fading();
}

// Presses the button that moves on from a screen that may come between two
// stops; true when one was answered.
bool AnswerInterposed(RoadDriver& d);
// The first stop of a new player's road: the name asked for, typed.
Stop NameEntry(RoadDriver& d, const std::string& screen);
// Answers the new garment's offer, when it is on top; true when it was.
bool AnswerGarmentOffer(RoadDriver& d);
// Plays the spa floor as a player would (RoadTest.cpp).
void PlaySpa(RoadDriver& d);
// Moves on from a day's end to its statistics: the closing bell's window,
// the closed sign, the last customers served (RoadTest.cpp).
void TowardsTheStatistics(RoadDriver& d);

// Runs the program on the assets with the tests' short rounds, a player
// folder of `home` and the platform clock stepped one frame per idle pass;
// the task `makeDriver` makes walks it. Returns the program's status.
int RunGame(const vfstest::TempFolder& home, TTask* (*makeDriver)(TPlatform*), const std::string& extra);
// Loads the video driver and GL for the whole test program.
::testing::AssertionResult KeepVideoLoaded();

// The minigames from their selector buttons to their statistics (RoadMinigames.cpp).
void AddMinigames(RoadDriver& d, std::vector<Stop>& road);
// After the second start: the stocks and best scores the record keeps are
// what the minigames' statistics showed (RoadMinigames.cpp).
// `best` holds each minigame's best score by index as a second start read
// it through the profile store.
void CheckMinigames(const RoadSeen& seen, const QVR::Tovereld2::GameUserData& record, const std::vector<float>& best);

}  // namespace road
