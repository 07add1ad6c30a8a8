#pragma once
// A reminder pop-up that removes itself after its life time, counted on the
// top modal window's clock so that it waits while another window covers it;
// a life time of 0 is none: it stays until it is closed (a lesson, which
// stays to be read until the player closes it or what it names is over).
// It stands over the game: a click on it reaches nothing beneath, and closes
// it when its description says "closeOnClick" (a reminder, which the next
// click in the spa closes too, and a lesson). Such a window takes no press
// before it is drawn nor in its first moments on screen: the press was
// aimed at what lay there before (the second click of a double click on the
// cross of a lesson that gave way to this one).

#include <cstdint>

#include "game/spa/windows/WndOverGame.h"
#include "gui/TPressGuard.h"

namespace QVR::Tovereld2 {

class WndReminder : public WndOverGame {
public:
    static const TWindowClass kClass;
    static TWindow* Create();

    const char* GetClassName() const override { return "WndReminder"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || WndOverGame::IsKindOf(id); }
    void Init(TWindowStyle& style) override;
    void PostChildrenInit(TWindowStyle& style) override;
    bool OnTaskAnimate() override;
    void Draw() override;
    bool OnMouseDown(const TPoint& p) override;

    int32_t GetLifeTime() const { return mLifeTime; }
    // It was put out of sight (a window covers the game): seen again, its
    // first moments take no press once more.
    void Unseen() { mPressGuard.Hidden(); }
    // A press now does not close it.
    bool IsEarlyPress() const;

private:
    // Leaves the tree now; the manager deletes it at the next event.
    void Go();
    // The guard's time: its modal level's clock, which stands still while
    // another level covers it.
    int GuardTime() const;

    int32_t mShownAt = 0;
    int32_t mLifeTime = 2000;
    bool mCloseOnClick = false;
    bool mGone = false;
    TPressGuard mPressGuard;
};

}  // namespace QVR::Tovereld2
