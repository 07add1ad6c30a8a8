#pragma once
// The stone massage's minigame: a thermometer whose mercury rises and falls
// over four stones, with the level's two pots beside it. The press stops it;
// the stone under the mercury's top picks a pot, its own pot on the outer
// stones (message 12, full effect) or the nearer pot on the inner ones
// (message 13), and every station of the level hears of it.

#include <map>

#include "game/spa/stations/StationMinigameActivity.h"

namespace QVR::Tovereld2 {

class StoneMassageBar;
class StoneMassagePot;

class StoneMassageMinigame : public StationMinigameActivity {
    QVR_GAME_CLASS(StoneMassageMinigame, StationMinigameActivity)

    static constexpr const char* kArrowPicture = "common/stations/minigames/stonemassage/arrow";

    // Binds "CreateStationMinigameBar" to this game.
    StoneMassageMinigame(Customer* customer, Station* station);
    ~StoneMassageMinigame() override;

    // The whole activity frame, then the arrow follows the mercury's top.
    void Update() override;
    TString GetMinigameName() const override { return "stonemassage"; }
    // The level's pots in order: the first takes the lowest stone, the
    // second the top one.
    void SetupOptions() override;
    void OnOptionsReady() override;
    void FinishRound() override;

    // "CreateStationMinigameBar"(table): the thermometer, once.
    void CreateStationMinigameBar(TLuaTable* table);
    // "stationminigame_result_good" when the pot is the customer's wish,
    // else "stationminigame_result_bad".
    TString GetPotResult(const StoneMassagePot* pot) const;

    StoneMassageBar* GetBar() const { return mBar; }
    Core::Entity* GetArrow() const { return mArrow; }
    const std::map<int, StoneMassagePot*>& GetOptions() const { return mOptions; }
    // The pot the stone of that key gives, and whether it is the pot's own
    // stone; null for a stone without a pot (or no stone).
    StoneMassagePot* PotForSlot(int slot, bool* directHit) const;

protected:
    // A press over no stone, or a stone whose pot is missing, is ignored.
    bool CanFinishRound() override;

private:
    void BindBarFunction(lua_State* L);

    StoneMassageBar* mBar = nullptr;  // a child of the background
    Core::Entity* mArrow;             // the game's until the bar takes it to the background
    bool mArrowPlaced = false;
    std::map<int, StoneMassagePot*> mOptions;
};

}  // namespace QVR::Tovereld2
