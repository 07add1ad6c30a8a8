/*
 * Runs one round of choosing a tanning level on a bar that the script builds. The constructor
 * exposes the bar function to the script, and the script has to call it before SetupOptions, which
 * fills the bar and records in mOptions which button sits in which slot. When the round ends, the
 * gauge's slot is looked up in that map, and the button found decides the result text and is sent
 * on to the stations.
 */
#include "game/spa/stations/TanningBedMinigame.h"

#include "base/DebugLog.h"
#include "game/core/entities/MessageDispatcher.h"
#include "game/spa/customers/Customer.h"
#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/stations/StationMinigameBar.h"
#include "game/spa/stations/StationStates.h"
#include "game/spa/stations/TanningBedButton.h"
#include "graphics/TTexture.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Tovereld2 {

namespace {

const char* const kOptionPictures[TanningBedButton::kLevels] = {
    "common/stations/minigames/tanningbed/low",
    "common/stations/minigames/tanningbed/medium",
    "common/stations/minigames/tanningbed/high",
};

}  // namespace

TanningBedMinigame::TanningBedMinigame(Customer* customer, Station* station)
    : StationMinigameActivity(customer, station) {
    if (lua_State* L = GetScriptState()) BindBarFunction(L);
}

TanningBedMinigame::~TanningBedMinigame() = default;

// An empty name stands for a level outside 0 to 2; GetOptionTexture turns it into null instead of
// asking for a texture.
TString TanningBedMinigame::OptionTextureName(int level) {
    return level >= 0 && level < TanningBedButton::kLevels ? kOptionPictures[level] : "";
}

std::shared_ptr<TTexture> TanningBedMinigame::GetOptionTexture(int level) const {
    const TString name = OptionTextureName(level);
    return name.IsEmpty() ? nullptr : TTexture::Get(name, 0);
}

void TanningBedMinigame::CreateStationMinigameBar(TLuaTable* table) {
    // The first bar stays: a later call from the script changes nothing, so the slots in mOptions
    // keep matching it.
    if (mBar || !table) return;
    mBar = new StationMinigameBar(table->GetString("background", TString()),
                                  TruncateScriptNumber(table->GetNumber("direction", 0)),
                                  TruncateScriptNumber(table->GetNumber("optionCount", 0)));
    mBar->SetPosition(TVec3(static_cast<float>(table->GetNumber("px", 0)), static_cast<float>(table->GetNumber("py", 0)),
                            1));
    GetBackground()->AddChild(mBar);
    mBar->CreateGauge(table->GetString("gauge", TString()), static_cast<float>(table->GetNumber("speed", 0)), true);
}

void TanningBedMinigame::SetupOptions() {
    if (!mBar) {
        DebugLog("[QVR]: TanningBedMinigame: the script made no bar; no levels to choose");
        return;
    }
    StationHost* host = GetStation() ? GetStation()->GetHost() : nullptr;
    if (!host) return;
    for (TanningBedButton* button : host->GetTanningBedButtons()) {
        if (!button) continue;
        // A button of level 1 pairs "button2" with "medium". The bar picks the slot; a button that
        // gets kNoSlot stays out of the map and cannot be chosen. The map holds plain pointers, so
        // the buttons must outlive their use here.
        const int slot =
            mBar->AddOptionPair(TanningBedButton::TextureName(button->GetLevel()), OptionTextureName(button->GetLevel()));
        if (slot != StationMinigameBar::kNoSlot) mOptions[slot] = button;
    }
}

void TanningBedMinigame::OnOptionsReady() {
    if (mBar) mBar->Relayout();
}

TanningBedButton* TanningBedMinigame::GetButtonUnderGauge() const {
    if (!mBar) return nullptr;
    auto it = mOptions.find(mBar->GetGaugeSlot());
    return it == mOptions.end() ? nullptr : it->second;
}

// Without a bar the round may still end, or it could never be finished; FinishRound then finds no
// button and returns without a result text or message.
bool TanningBedMinigame::CanFinishRound() { return !mBar || GetButtonUnderGauge() != nullptr; }

void TanningBedMinigame::FinishRound() {
    TanningBedButton* button = GetButtonUnderGauge();
    if (!button) return;
    Customer* customer = GetCustomer();
    // Only an exact match is good: a customer who wants 2 and gets the button of level 1 counts as
    // bad, and so does a missing customer.
    const bool wished = customer && button->GetLevel() == customer->GetWantedTanLevel();
    SetResultText(wished ? "stationminigame_result_good" : "stationminigame_result_bad");

    // The message goes out for a bad choice too. Without a station, host or dispatcher only the
    // result text is set.
    StationHost* host = GetStation() ? GetStation()->GetHost() : nullptr;
    Core::MessageDispatcher* dispatcher = host ? host->GetDispatcher() : nullptr;
    if (!dispatcher) return;
    for (Station* station : host->GetStations())
        if (station) dispatcher->Send(0, button, station, kMsgTanningLevelChosen, 0);
}

}  // namespace QVR::Tovereld2
