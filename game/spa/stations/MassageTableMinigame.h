#pragma once
// The massage table's game: over several rounds the player stops a gauge on
// the marked hand of a fresh bar; the mean distance between gauge and mark
// decides how long the massage takes (StationMassageTable). Earlier bars stay
// on screen with their gauges frozen.

#include <cstdint>
#include <map>

#include "base/TMath.h"
#include "game/spa/stations/StationMinigameActivity.h"

namespace QVR::Tovereld2 {

class StationMinigameBar;

class MassageTableMinigame : public StationMinigameActivity {
    QVR_GAME_CLASS(MassageTableMinigame, StationMinigameActivity)

    static constexpr const char* kHandPicture = "common/stations/minigames/massagetable/hand";
    static constexpr int kMsgMassageFinished = 16;
    static constexpr int kTutorialMeasured = 8;
    static constexpr int kHands = 3;

    // Binds "CreateStationMinigameBar" to this game.
    MassageTableMinigame(Customer* customer, Station* station);

    // One press per round; the last one ends the game.
    bool OnMouseDown(const TPoint& point) override;
    TString GetMinigameName() const override { return "massagetable"; }
    // The hosting table's label, written when it starts working.
    TString GetResultText() const override;
    void SetupOptions() override;
    void OnOptionsReady() override;
    // EndRound, then NextRound.
    void FinishRound() override;

    // "CreateStationMinigameBar"(table): reads the keys and makes the first
    // bar, once.
    void CreateStationMinigameBar(TLuaTable* table);
    // A new current bar at the position with its gauge.
    void CreateBar(const TVec3& position);
    // Gauge to the first marked hand of the current bar, over x, y and z.
    float MeasureDistance() const;
    void EndRound();
    void NextRound();
    // Message 16 to every station of the level.
    void NotifyMassageDone();

    // The sum of the round distances; after the last round, their mean.
    float GetMeanDistance() const { return mDistance; }
    int GetRoundsLeft() const { return mRoundsLeft; }
    int GetRepeatCount() const { return mRepeatCount; }
    StationMinigameBar* GetBar() const { return mBar; }
    const std::map<int32_t, bool>& GetMarks() const { return mMarks; }

protected:
    void OnGameFinished() override { NotifyMassageDone(); }

private:
    void BindScriptFunctions(lua_State* L);

    uint16_t mRoundsLeft = 0;
    uint16_t mRepeatCount = 0;
    TVec2 mBarOffset{0, 0};
    TString mBarPicture;
    TString mGaugePicture;
    TVec2 mBarPosition{0, 0};
    float mSpeed = 0.0f;
    int32_t mDirection = 0;
    uint16_t mOptionCount = 0;
    float mDistance = 0.0f;
    uint16_t mRoundsDone = 0;
    StationMinigameBar* mBar = nullptr;  // the current bar, a child of the background
    std::map<int32_t, bool> mMarks;
};

}  // namespace QVR::Tovereld2
