#pragma once
// The treatment table's game: one picture per treatment jar of the spa on a
// bar; the gauge stopped on a picture hands that jar to the stations (message
// 7), and the table that waits for a treatment applies it. The verdict is
// good when the jar's type is the one the customer's wish bubble shows.

#include <cstdint>
#include <map>

#include "game/spa/stations/StationMinigameActivity.h"

namespace QVR::Tovereld2 {

class StationMinigameBar;
class Treatment;

class BodyWrapMinigame : public StationMinigameActivity {
    QVR_GAME_CLASS(BodyWrapMinigame, StationMinigameActivity)

    // More jars than this offer the first three, stocked ones preferred.
    static constexpr int kMaxOptions = 3;
    static constexpr int kMsgTreatmentGiven = 7;
    static constexpr int kTutorialChosen = 19;

    // Binds "CreateStationMinigameBar" to this game.
    BodyWrapMinigame(Customer* customer, Station* station);

    TString GetMinigameName() const override { return "bodywrap"; }
    void SetupOptions() override;
    void OnOptionsReady() override;
    void FinishRound() override;
    // The option picture of a jar type, basic or stocked; empty for an
    // unknown type.
    virtual TString GetOptionTexture(int type, bool stocked) const;

    // "CreateStationMinigameBar"(table): the bar and its gauge, once.
    void CreateStationMinigameBar(TLuaTable* table);

    StationMinigameBar* GetBar() const { return mBar; }
    const std::map<int32_t, Treatment*>& GetOptions() const { return mOptions; }

protected:
    // A press over a slot without a jar is ignored.
    bool CanFinishRound() override;
    // The treatment type the customer wishes for; -1 without a customer.
    virtual int GetWantedTreatment() const;

private:
    void BindScriptFunctions(lua_State* L);
    // The jar in a free slot, with its stocked or basic picture.
    void AddJar(Treatment* jar, bool stockedPicture);

    StationMinigameBar* mBar = nullptr;  // a child of the background
    std::map<int32_t, Treatment*> mOptions;
};

}  // namespace QVR::Tovereld2
