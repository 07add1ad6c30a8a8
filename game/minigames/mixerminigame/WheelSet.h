#pragma once
// The mixer's wheels: their containers in creation order, the wheels, and
// one list of every colour still wanted by an empty slot (a colour wanted
// by two slots is listed twice). The dispenser consults the list so that it
// only hands out useful base colours. "CreateWheel" builds a wheel here.

#include <vector>

#include "base/TString.h"

class TLuaTable;

namespace QVR::MixerMinigame {

class MixerHost;
class MixingWheel;
class WheelContainer;

class WheelSet {
public:
    explicit WheelSet(MixerHost* host) : mHost(host) {}
    // Deletes the containers no layer took.
    ~WheelSet();
    WheelSet(const WheelSet&) = delete;
    WheelSet& operator=(const WheelSet&) = delete;

    // "CreateWheel"(table): a container with its wheel and slots. A "scale"
    // of 0 or a "slotCount" below 1 makes no wheel.
    void CreateWheel(TLuaTable* description);
    // Every container so far joins the host's main layer.
    void AddToLayer();

    bool WantsColour(const TString& name) const;
    // The first equal entry goes.
    void RemoveWanted(const TString& name);
    void AddWanted(const TString& name);
    // Empties the list and gives every wheel new colours at base speed.
    void Reset();

    const std::vector<WheelContainer*>& GetContainers() const { return mContainers; }
    const std::vector<MixingWheel*>& GetWheels() const { return mWheels; }
    const std::vector<TString>& GetWanted() const { return mWanted; }

private:
    MixerHost* mHost;
    std::vector<WheelContainer*> mContainers;
    std::vector<MixingWheel*> mWheels;
    std::vector<TString> mWanted;
};

}  // namespace QVR::MixerMinigame
