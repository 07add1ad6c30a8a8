#pragma once
// The host window of a station minigame over the spa level: it keeps the
// screen redrawing while the minigame runs, and closing it ends the minigame.

#include "game/spa/windows/WndQvr.h"

namespace QVR::Tovereld2 {

class WndStationMinigame : public Core::WndQvr {
public:
    static const TWindowClass kClass;
    static TWindow* Create();

    // Ends the game object's overlay activity, when there is a game object.
    ~WndStationMinigame() override;

    const char* GetClassName() const override { return "WndStationMinigame"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || WndQvr::IsKindOf(id); }
    void PostChildrenInit(TWindowStyle& style) override;
    bool OnTaskAnimate() override;
};

}  // namespace QVR::Tovereld2
