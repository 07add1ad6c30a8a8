#pragma once
// The pointer position of the last mouse-move event the game loop saw, in
// window pixels; (0, 0) before the first one.

namespace QVR::Core {

class MousePosition {
public:
    static MousePosition& Instance();

    int GetX() const { return mX; }
    int GetY() const { return mY; }
    void Set(int x, int y) {
        mX = x;
        mY = y;
    }

private:
    MousePosition() = default;
    int mX = 0;
    int mY = 0;
};

}  // namespace QVR::Core
