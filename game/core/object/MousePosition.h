#pragma once
// The pointer as the game loop saw it: the position of the last mouse-move
// event, in window pixels ((0, 0) before the first one), and the last left
// press handed on to the windows: where and when (engine time), and whether
// the game area took it as a press on the game's own field. The game area
// reads that press to tell a press that continues a click begun elsewhere.
//
// A press is open only while the loop hands it to the windows; the game
// area can mark only that press as its field's, so a press handed to the
// game area some other way (a direct call) marks nothing and cannot leave
// its mark on the next press.

namespace QVR::Core {

class MousePosition {
public:
    struct Press {
        int x = 0;
        int y = 0;
        unsigned time = 0;
        bool onField = false;
    };

    static MousePosition& Instance();

    int GetX() const { return mX; }
    int GetY() const { return mY; }
    void Set(int x, int y) {
        mX = x;
        mY = y;
    }

    // The loop, around handing a left press to the windows: Open before,
    // Close after (with the engine time it was done with), which makes it
    // the last press.
    void OpenPress(int x, int y);
    void ClosePress(unsigned time);
    // The game area, while it handles a press: its field takes the open
    // press. Nothing when no press is open.
    void TakenByField() {
        if (mOpen) mOpenPress.onField = true;
    }
    // The last left press handed on, or null before the first (and after
    // ForgetPresses). An open press is not the last one until it closes.
    const Press* GetLastPress() const { return mHasPress ? &mPress : nullptr; }
    // A new game area knows nothing of the presses before it.
    void ForgetPresses() { mHasPress = false; }

private:
    MousePosition() = default;
    int mX = 0;
    int mY = 0;
    Press mPress;
    bool mHasPress = false;
    Press mOpenPress;
    bool mOpen = false;
};

}  // namespace QVR::Core
