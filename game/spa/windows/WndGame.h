#pragma once
// The game area: exactly one is open while an activity runs. Its animation
// drives the game object every 8 ms; it draws the current activity and hands
// it the mouse and the keys. While something is dragged it holds the
// pointer, so the release comes back here; a window opened over the game
// takes the pointer away, and the drag ends with what was dragged put back.
//
// The activity gets only the clicks that begin on it: a press that goes on
// a click begun on a window over the game (the second press of a double
// click on a notice's OK, which the first click closed) goes nowhere, and a
// release whose press the activity did not get does not reach it either.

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
    // The pointer was taken away (a level opened over the game) while a
    // drag held it: the drag is broken off.
    bool OnMouseLeave() override;
    // A key the game takes does not type its character as well.
    bool OnKeyDown(int key, int modifiers) override;

    // A second press within this time and distance of the first is one
    // double click.
    static constexpr unsigned kDoubleClickMs = 500;
    static constexpr int kDoubleClickSlop = 8;

private:
    // Holds the pointer exactly while something is dragged.
    void HoldPointerWhileDragging();
    // The press at `p` continues a click whose press went to another window.
    bool ContinuesClickElsewhere(const TPoint& p) const;
};

}  // namespace QVR::Core
