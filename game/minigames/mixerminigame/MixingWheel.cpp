/*
 * Spreads slots around a wheel and gives them random wanted colours, at creation and again
 * whenever the wheel is renewed. The constructor only makes the slots; the container adopts them
 * through HandOverSlots, and the set copies their first colours into its wanted list. From then on
 * renewing changes slot and list together.
 */
#include "game/minigames/mixerminigame/MixingWheel.h"

#include "game/minigames/mixerminigame/ColorTable.h"
#include "game/minigames/mixerminigame/MixerHost.h"
#include "game/minigames/mixerminigame/Slot.h"
#include "game/minigames/mixerminigame/WheelSet.h"
#include "graphics/TSprite.h"

namespace QVR::MixerMinigame {

MixingWheel::MixingWheel(MixerHost* host, WheelContainer* container, const TString& texture,
                         const TString& slotTexture, float radius, int slotCount, float slotOffset, float scale)
    : Entity(TSprite::Create(0, host ? host->GetMixerTexture(texture) : nullptr)), mHost(host), mContainer(container) {
    GetSprite()->params.matrix.Scale(radius / scale);
    CreateSlots(slotTexture, radius, slotCount, slotOffset);
}

MixingWheel::~MixingWheel() {
    // Slots that were handed over are the container's children; deleting them here as well would
    // free them twice.
    if (mOwnsSlots)
        for (Slot* slot : mSlots) delete slot;
}

const std::vector<Slot*>& MixingWheel::HandOverSlots() {
    mOwnsSlots = false;
    return mSlots;
}

void MixingWheel::CreateSlots(const TString& slotTexture, float radius, int slotCount, float slotOffset) {
    if (slotCount < 1) return;
    // Eight slots stand about 0.785 radians apart, the first at angle 0.
    const float step = kFullTurn / static_cast<float>(slotCount);
    for (int i = 0; i < slotCount; ++i) {
        auto* slot = new Slot(mHost, slotTexture, mContainer, static_cast<float>(i) * step, radius - slotOffset);
        if (mHost) slot->SetWantedColour(mHost->GetColours().RandomWantedColour(mHost->GetRandom()));
        mSlots.push_back(slot);
    }
}

void MixingWheel::Renew(WheelSet& wheels, bool removeEmpty) {
    for (Slot* slot : mSlots) {
        // A filled slot's colour left the list when it was filled.
        if (removeEmpty && !slot->IsFilled()) wheels.RemoveWanted(slot->GetWantedColour());
        // The old colour has to be off the list by now: the next two calls overwrite the wanted
        // name and the filled mark that the removal depends on.
        const TString colour = mHost ? mHost->GetColours().RandomWantedColour(mHost->GetRandom()) : TString();
        slot->SetWantedColour(colour);
        slot->Empty();
        wheels.AddWanted(colour);
    }
}

void MixingWheel::Refill(WheelSet& wheels) { Renew(wheels, true); }

// Removing here would be wrong after the list was cleared: a second wheel's old colour could match
// and take out an entry the first wheel has just added.
void MixingWheel::FillAll(WheelSet& wheels) { Renew(wheels, false); }

bool MixingWheel::IsComplete() const {
    for (const Slot* slot : mSlots)
        if (!slot->IsFilled()) return false;
    return true;
}

}  // namespace QVR::MixerMinigame
