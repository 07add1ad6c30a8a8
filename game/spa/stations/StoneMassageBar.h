#pragma once
// The stone massage's bar: four stones stacked along it, a mercury column
// for the gauge and the two pot options at positions the game script gives.
// The stone under the column's top is the answer.

#include <list>
#include <map>

#include "game/spa/stations/StationMinigameBar.h"

namespace QVR::Tovereld2 {

class StoneMassageBar : public StationMinigameBar {
public:
    static constexpr const char* kStonePictures[4] = {
        "common/stations/minigames/stonemassage/0", "common/stations/minigames/stonemassage/1",
        "common/stations/minigames/stonemassage/2", "common/stations/minigames/stonemassage/3"};
    static constexpr const char* kMercuryPicture = "common/stations/minigames/stonemassage/mercurio";

    StoneMassageBar(const TString& texture, int orientation, int optionCount);
    ~StoneMassageBar() override;

    // The stones, the mercury column (speed) and the mercury picture; the
    // flag is not used.
    void CreateGauge(const TString& texture, float speed, bool keepInside) override;
    // The first picture at the first queued position in the first free slot;
    // kNoSlot when no slot or position is left.
    int AddOptionPair(const TString& first, const TString& second) override;
    int GetGaugeSlot() override;
    void LayoutOptions() override {}

    void AddOptionPosition(const TVec3& position) { mOptionPositions.push_back(position); }
    void PlaceMercury(const TVec3& position);
    TVec3 GetMarkerPosition();
    Core::Entity* GetStone(int key) const;

private:
    std::map<int32_t, Core::Entity*> mStones;  // children
    std::list<TVec3> mOptionPositions;
    Core::Entity* mStone0 = nullptr;
    Core::Entity* mStone1 = nullptr;
    Core::Entity* mStone2 = nullptr;
    Core::Entity* mStone3 = nullptr;
    Core::Entity* mMercury = nullptr;
};

}  // namespace QVR::Tovereld2
