#pragma once
// The option bar of a station minigame: a picture with two to four option
// slots, option pictures placed in random free slots, and a gauge sliding
// along it. Coordinates are local to the parent (the game's background), in
// pixels, y downwards. The gauge is the bar's child; the tree update moves it.

#include <cstdint>
#include <map>
#include <vector>

#include "base/TMath.h"
#include "base/TString.h"
#include "game/core/entities/Entity.h"

namespace QVR::Tovereld2 {

class StationMinigameGauge;

class StationMinigameBar : public Core::Entity {
public:
    // Answered by AddOption/AddOptionPair when no free slot is left.
    static constexpr int kNoSlot = -1;

    // orientation 0: slots along x; 1: along y; others lay nothing out.
    StationMinigameBar(const TString& texture, int orientation, int optionCount);
    ~StationMinigameBar() override;

    virtual void CreateGauge(const TString& texture, float speed, bool keepInside);
    // The option in a random free slot (a second picture wraps the first);
    // the slot, or kNoSlot (nothing added) when none is free.
    virtual int AddOptionPair(const TString& first, const TString& second);
    virtual int AddOption(const TString& texture);
    // The slot the gauge is over (1 for a NaN coordinate or an odd orientation).
    virtual int GetGaugeSlot();
    // Moves every option to its slot's position.
    virtual void LayoutOptions();

    // The slot numbers enter the free slots again; the slot size follows the
    // bar's length, then the options are laid out.
    void Relayout();
    TVec3 GetSlotPosition(int slot) const;
    // The three-slot horizontal row alone (zero for any other bar).
    TVec3 GetCenteredSlotPosition(int slot) const;

    void SetOptionScale(float scale) { mOptionScale = scale; }
    void SetOptionX(float x) { mOptionX = x; }
    int GetOrientation() const { return mOrientation; }
    int GetOptionCount() const { return mOptionCount; }
    float GetSlotSize() const { return mSlotSize; }
    TVec3 GetGaugePosition() const;
    void StopGauge();
    StationMinigameGauge* GetGauge() const { return mGauge; }
    const std::vector<int32_t>& GetFreeSlots() const { return mFreeSlots; }
    const std::map<int32_t, Core::Entity*>& GetOptions() const { return mOptions; }
    // The option entity in that slot, or null.
    Core::Entity* GetOption(int slot) const;

protected:
    void FillFreeSlots();
    // A random free slot from the game's generator; kNoSlot (logged) when none.
    int DrawFreeSlot();
    void TakeSlot(int slot, Core::Entity* option);
    void SetGauge(StationMinigameGauge* gauge) { mGauge = gauge; }
    float GetOptionScale() const { return mOptionScale; }

private:
    StationMinigameGauge* mGauge = nullptr;  // a child
    int32_t mOrientation;
    std::vector<int32_t> mFreeSlots;
    std::map<int32_t, Core::Entity*> mOptions;  // children
    float mSlotSize = 0.0f;
    uint16_t mOptionCount;
    float mOptionScale = 1.0f;
    float mOptionX = 0.0f;
};

// An entity showing the picture of that name (no sprite when it is missing),
// for the bars, gauges and games.
Core::Entity* NewPictureEntity(const TString& texture);
// The game object's generator; 0 without a game object.
double StationMinigameRandom();
// A script number truncated toward zero into the int range (NaN: 0).
int TruncateScriptNumber(double value);

}  // namespace QVR::Tovereld2
