#pragma once
// The host window of a station minigame over the spa level: it keeps the
// screen redrawing while the minigame runs, and closing it ends the minigame.

#include "game/spa/windows/WndQvr.h"

namespace QVR::Tovereld2 {

class StationMinigameActivity;

class WndStationMinigame : public Core::WndQvr {
public:
    static const TWindowClass kClass;
    static TWindow* Create();

    WndStationMinigame();
    // Ends the game object's overlay activity, when there is a game object:
    // only its own game once one was set (none after SetGame(null)).
    ~WndStationMinigame() override;

    // The game this window hosts; null: the game let it go.
    void SetGame(StationMinigameActivity* game);
    StationMinigameActivity* GetGame() const { return mGame; }
    // "pressGuardTime": the milliseconds after the panel shows in which a
    // press does not answer it (StationMinigameActivity::kPressGuardTime
    // without the key).
    int GetPressGuardTime() const { return mPressGuardTime; }

    const char* GetClassName() const override { return "WndStationMinigame"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || WndQvr::IsKindOf(id); }
    void PostChildrenInit(TWindowStyle& style) override;
    bool OnTaskAnimate() override;

private:
    StationMinigameActivity* mGame = nullptr;
    bool mGameSet = false;
    int mPressGuardTime;
};

}  // namespace QVR::Tovereld2
