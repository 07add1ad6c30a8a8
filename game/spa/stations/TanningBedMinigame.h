#pragma once
// The tanning bed's minigame: a bar with one option per tanning-bed button
// of the level. The press stops the gauge on a level; the button there goes
// to every station of the level as message 15.

#include <map>
#include <memory>

#include "game/spa/stations/StationMinigameActivity.h"

class TTexture;

namespace QVR::Tovereld2 {

class StationMinigameBar;
class TanningBedButton;

class TanningBedMinigame : public StationMinigameActivity {
    QVR_GAME_CLASS(TanningBedMinigame, StationMinigameActivity)

    // Binds "CreateStationMinigameBar" to this game.
    TanningBedMinigame(Customer* customer, Station* station);
    ~TanningBedMinigame() override;

    TString GetMinigameName() const override { return "tanningbed"; }
    // Each button of the level: its picture inside its level's picture.
    void SetupOptions() override;
    void OnOptionsReady() override;
    void FinishRound() override;
    // The outer picture of a level: low, medium, high; none for another.
    virtual std::shared_ptr<TTexture> GetOptionTexture(int level) const;

    // "CreateStationMinigameBar"(table): the bar and its gauge, once.
    void CreateStationMinigameBar(TLuaTable* table);

    // The picture name GetOptionTexture loads.
    static TString OptionTextureName(int level);
    StationMinigameBar* GetBar() const { return mBar; }
    const std::map<int, TanningBedButton*>& GetOptions() const { return mOptions; }
    // The button in the slot under the gauge, or null.
    TanningBedButton* GetButtonUnderGauge() const;

protected:
    // A press over a slot without button is ignored.
    bool CanFinishRound() override;

private:
    void BindBarFunction(lua_State* L);

    StationMinigameBar* mBar = nullptr;  // a child of the background
    std::map<int, TanningBedButton*> mOptions;
};

}  // namespace QVR::Tovereld2
