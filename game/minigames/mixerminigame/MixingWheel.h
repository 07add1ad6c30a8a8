#pragma once
// A wheel picture with its ring of slots, evenly spread, each wanting a
// random mixed colour. The wheel and its slots are children of the wheel's
// container, which turns them.

#include <vector>

#include "base/TString.h"
#include "game/core/entities/Entity.h"

namespace QVR::MixerMinigame {

class MixerHost;
class Slot;
class WheelContainer;
class WheelSet;

class MixingWheel : public Core::Entity {
public:
    // The step between slots: this fixed value, not 2 pi.
    static constexpr float kFullTurn = 6.28318f;

    // The wheel picture scaled by radius / scale; slotCount slots at
    // radius - slotOffset. scale must not be 0, slotCount at least 1.
    MixingWheel(MixerHost* host, WheelContainer* container, const TString& texture, const TString& slotTexture,
                float radius, int slotCount, float slotOffset, float scale);
    ~MixingWheel() override;

    // Every slot empties with a new wanted colour; the wanted list loses the
    // colours of the slots that were still empty and gains the new ones.
    void Refill(WheelSet& wheels);
    // The same for a wanted list that was emptied first.
    void FillAll(WheelSet& wheels);
    // Every slot filled (true without slots).
    bool IsComplete() const;

    // In angle order.
    const std::vector<Slot*>& GetSlots() const { return mSlots; }
    WheelContainer* GetContainer() const { return mContainer; }
    // The slots for the container to adopt as its children.
    const std::vector<Slot*>& HandOverSlots();

private:
    void CreateSlots(const TString& slotTexture, float radius, int slotCount, float slotOffset);
    void Renew(WheelSet& wheels, bool removeEmpty);

    MixerHost* mHost;
    std::vector<Slot*> mSlots;  // children of the container once handed over
    bool mOwnsSlots = true;
    WheelContainer* mContainer;
};

}  // namespace QVR::MixerMinigame
