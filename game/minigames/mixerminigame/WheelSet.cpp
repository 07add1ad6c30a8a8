/*
 * Builds wheels from script tables and keeps one list of wanted colours in step with their slots.
 * CreateWheel enters a new wheel's colours, a refilled wheel exchanges its own through
 * RemoveWanted and AddWanted, and Reset starts the list afresh. Containers stay with this set
 * until a layer takes them.
 */
#include "game/minigames/mixerminigame/WheelSet.h"

#include <algorithm>

#include "base/DebugLog.h"
#include "game/minigames/mixerminigame/MixerHost.h"
#include "game/minigames/mixerminigame/MixingWheel.h"
#include "game/minigames/mixerminigame/Slot.h"
#include "game/minigames/mixerminigame/WheelContainer.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::MixerMinigame {

WheelSet::~WheelSet() {
    // The parent is read through each pointer, so containers a layer has taken must still exist
    // when this set goes. Wheels need no delete of their own, being children of their containers.
    for (WheelContainer* container : mContainers)
        if (!container->GetParent()) delete container;
}

void WheelSet::CreateWheel(TLuaTable* description) {
    if (!description) {
        DebugLog("ERROR: mixer: CreateWheel needs a table; no wheel made");
        return;
    }
    const auto number = [&](const char* key) { return static_cast<float>(description->GetNumber(key, 0)); };
    const float scale = number("scale");
    const int slotCount = static_cast<int>(description->GetNumber("slotCount", 0));
    // The wheel picture is scaled by radius / scale, and the slots share the
    // ring: neither works without a scale or a slot.
    if (scale == 0.0f || slotCount < 1) {
        DebugLog("ERROR: mixer: CreateWheel with scale %g and slotCount %d; no wheel made", scale, slotCount);
        return;
    }

    auto* container = new WheelContainer(number("x"), number("y"));
    container->SetSpeed(number("speed"));
    container->SetMaxSpeed(number("maxSpeed"));
    container->SetSpeedIncrement(number("speedIncrement"));
    container->SetAcceleration(number("acceleration"));

    auto* wheel = new MixingWheel(mHost, container, description->GetString("texture"),
                                  description->GetString("slotTexture"), number("radius"), slotCount,
                                  number("slotOffset"), scale);
    // From here the container owns the wheel and the slots; mWheels only refers to them.
    container->AddWheel(wheel);

    mWheels.push_back(wheel);
    // The wheel's constructor chose these colours without listing them. Without this step a later
    // refill would look for entries that were never there.
    for (const Slot* slot : wheel->GetSlots()) mWanted.push_back(slot->GetWantedColour());
    mContainers.push_back(container);
}

void WheelSet::AddToLayer() {
    if (!mHost) return;
    // Goes through every container each time, so it belongs after the last CreateWheel and should
    // run once.
    for (WheelContainer* container : mContainers) mHost->AddToMainLayer(container);
}

bool WheelSet::WantsColour(const TString& name) const {
    return std::find(mWanted.begin(), mWanted.end(), name) != mWanted.end();
}

void WheelSet::RemoveWanted(const TString& name) {
    const auto it = std::find(mWanted.begin(), mWanted.end(), name);
    // One entry stands for one slot: removing green from green, orange, green leaves orange,
    // green, because a second slot still wants it.
    if (it != mWanted.end()) mWanted.erase(it);
}

void WheelSet::AddWanted(const TString& name) { mWanted.push_back(name); }

void WheelSet::Reset() {
    // Must come before the wheels are filled, since FillAll only adds. Two wheels of eight slots
    // then leave exactly 16 entries.
    mWanted.clear();
    for (MixingWheel* wheel : mWheels) wheel->FillAll(*this);
    for (WheelContainer* container : mContainers) container->ResetSpeed();
}

}  // namespace QVR::MixerMinigame
