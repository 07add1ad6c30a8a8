#pragma once
// The game area: exactly one is open while an activity runs. Its animation
// drives the game object every 8 ms; it draws the current activity and hands
// it the mouse and the keys.

#include "game/spa/windows/WndQvr.h"

namespace QVR::Core {

class WndGame : public WndQvr {
public:
    static const TWindowClass kClass;
    static TWindow* Create();

    const char* GetClassName() const override { return "WndGame"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || WndQvr::IsKindOf(id); }
    void Init(TWindowStyle& style) override;
    void PostChildrenInit(TWindowStyle& style) override;
    void Draw() override;
    bool OnTaskAnimate() override;
    bool OnMouseDown(const TPoint& p) override;
    // Only code 1 (right button pressed) reaches the activity.
    bool OnMouseButton(const TPoint& p, int button) override;
    bool OnMouseUp(const TPoint& p) override;
    bool OnMouseMove(const TPoint& p) override;
    // A key the game takes does not type its character as well.
    bool OnKeyDown(int key, int modifiers) override;
};

}  // namespace QVR::Core
