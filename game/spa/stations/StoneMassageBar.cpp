/*
 * Builds the thermometer and tells which stone its marker is on. CreateGauge makes the stones, the
 * gauge and the mercury; AddOptionPair then spends one queued position and one free slot on each
 * option, so the positions have to be queued before it. GetGaugeSlot tests the marker against the
 * stones and returns a stone's key.
 */
#include "game/spa/stations/StoneMassageBar.h"

#include <cmath>

#include "base/DebugLog.h"
#include "game/spa/stations/StationMinigameGauge.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "gui/TWindow.h"

namespace QVR::Tovereld2 {

StoneMassageBar::StoneMassageBar(const TString& texture, int orientation, int optionCount)
    : StationMinigameBar(texture, orientation, optionCount) {}

StoneMassageBar::~StoneMassageBar() = default;

void StoneMassageBar::CreateGauge(const TString& texture, float speed, bool /*keepInside*/) {
    mStone0 = NewPictureEntity(kStonePictures[0]);
    mStone1 = NewPictureEntity(kStonePictures[1]);
    mStone2 = NewPictureEntity(kStonePictures[2]);
    mStone3 = NewPictureEntity(kStonePictures[3]);
    // Key 1 belongs to no stone, and GetGaugeSlot relies on that to report a miss.
    mStones = {{0, mStone0}, {4, mStone1}, {3, mStone2}, {2, mStone3}};
    // Each stone gets a quarter of the height, spread evenly around the middle. A height of 400
    // gives d = 100 and centres at -150, -50, 50 and 150.
    const float d = static_cast<float>(GetHeight()) * 0.25f;
    mStone0->SetPosition(TVec3(0, -1.5f * d, 1));
    mStone1->SetPosition(TVec3(0, -0.5f * d, 1));
    mStone2->SetPosition(TVec3(0, 0.5f * d, 1));
    mStone3->SetPosition(TVec3(0, 1.5f * d, 1));
    for (Core::Entity* stone : {mStone0, mStone2, mStone1, mStone3}) AddChild(stone);

    auto* gauge = new StationMinigameBarGauge(texture, this);
    gauge->SetSpeed(speed);
    AddChild(gauge);
    SetGauge(gauge);
    auto sprite = GetSprite();
    const float barHeight =
        sprite && sprite->GetTexture() ? static_cast<float>(sprite->GetTexture()->GetHeight()) : 0.0f;
    gauge->SetPosition(TVec3(0, barHeight / 2.0f, 1));

    mMercury = NewPictureEntity(kMercuryPicture);
    AddChild(mMercury);
}

int StoneMassageBar::AddOptionPair(const TString& first, const TString& /*second*/) {
    // Both lists are checked before anything is made, so a refused option uses up neither a slot
    // nor a position.
    if (GetFreeSlots().empty() || mOptionPositions.empty()) {
        DebugLog("[QVR]: StoneMassageBar: no free slot or position left for an option; it is not added");
        return kNoSlot;
    }
    Core::Entity* option = NewPictureEntity(first);
    if (auto sprite = option->GetSprite()) sprite->params.matrix.Scale(GetOptionScale(), GetOptionScale());
    option->SetPosition(mOptionPositions.front());
    mOptionPositions.pop_front();
    const int slot = GetFreeSlots().front();
    TakeSlot(slot, option);
    AddChild(option);
    return slot;
}

int StoneMassageBar::GetGaugeSlot() {
    const TVec3 marker = GetMarkerPosition();
    const TPoint point{static_cast<int>(std::trunc(marker.x)), static_cast<int>(std::trunc(marker.y))};
    // The map is walked in key order 0, 2, 3, 4, so where two stones overlap the lower key wins.
    for (auto& [key, stone] : mStones)
        if (stone->HitTest(point, TDrawParams(), -1)) return key;
    return 1;
}

void StoneMassageBar::PlaceMercury(const TVec3& position) {
    if (mMercury) mMercury->SetPosition(position);
}

TVec3 StoneMassageBar::GetMarkerPosition() {
    auto* gauge = static_cast<StationMinigameBarGauge*>(GetGauge());
    // Without a gauge the bar's own origin stands in for the marker.
    return gauge ? gauge->GetMarkerPosition() : TVec3(0, 0, 1);
}

Core::Entity* StoneMassageBar::GetStone(int key) const {
    auto it = mStones.find(key);
    return it == mStones.end() ? nullptr : it->second;
}

}  // namespace QVR::Tovereld2
