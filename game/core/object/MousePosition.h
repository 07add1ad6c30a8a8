#pragma once
// The pointer as the game loop saw it: the position of the last mouse-move
// event, in window pixels ((0, 0) before the first one), and the last left
// press handed on to the windows: where and when (engine time), and whether
// the game area took it as a press on the game's own field. The game area
// reads that press to tell a press that continues a click begun elsewhere.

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

    // The loop, once a left press has gone through the windows.
    void Pressed(int x, int y, unsigned time);
    // The game area, while it handles a press: its field takes it.
    void TakenByField() { mTakenByField = true; }
    // The last left press handed on, or null before the first (and after
    // ForgetPresses).
    const Press* GetLastPress() const { return mHasPress ? &mPress : nullptr; }
    // A new game area knows nothing of the presses before it.
    void ForgetPresses() {
        mHasPress = false;
        mTakenByField = false;
    }

private:
    MousePosition() = default;
    int mX = 0;
    int mY = 0;
    Press mPress;
    bool mHasPress = false;
    bool mTakenByField = false;
};

}  // namespace QVR::Core
