/*
 * Runs one round of the thermometer game, from the script's table to the message that stations
 * receive. The constructor binds the script function that makes the bar; SetupOptions then gives
 * the level's pots their slots on it, so the bar has to exist by then. Update keeps the arrow
 * level with the marker. CanFinishRound and FinishRound both turn the marker's stone into a pot
 * through PotForSlot, and FinishRound sets the verdict before it tells the stations.
 */
#include "game/spa/stations/StoneMassageMinigame.h"

#include <cstdint>

#include "base/DebugLog.h"
#include "game/core/entities/MessageDispatcher.h"
#include "game/spa/customers/Customer.h"
#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/stations/StationStates.h"
#include "game/spa/stations/StoneMassageBar.h"
#include "game/spa/stations/StoneMassagePot.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Tovereld2 {

namespace {

constexpr const char* kGood = "stationminigame_result_good";
constexpr const char* kNormal = "stationminigame_result_normal";
constexpr const char* kBad = "stationminigame_result_bad";

// The stone keys of the thermometer, top to bottom: 0, 4, 3, 2.
constexpr int kTopStone = 0;
constexpr int kUpperInnerStone = 4;
constexpr int kLowerInnerStone = 3;
constexpr int kLowestStone = 2;

}  // namespace

StoneMassageMinigame::StoneMassageMinigame(Customer* customer, Station* station)
    : StationMinigameActivity(customer, station), mArrow(NewPictureEntity(kArrowPicture)) {
    if (lua_State* L = GetScriptState()) BindBarFunction(L);
}

StoneMassageMinigame::~StoneMassageMinigame() {
    // Once on the background, the main layer frees it.
    if (!mArrowPlaced) delete mArrow;
}

void StoneMassageMinigame::CreateStationMinigameBar(TLuaTable* table) {
    // A second call changes nothing, which keeps the first bar and stops the arrow from being
    // added to the background twice.
    if (mBar || !table) return;
    // The option count keeps its low 16 bits.
    const int optionCount =
        static_cast<uint16_t>(static_cast<uint32_t>(TruncateScriptNumber(table->GetNumber("optionCount", 0))));
    // Through the 16-bit cut above, a script count of 65538 arrives here as 2 and -1 as 65535.
    mBar = new StoneMassageBar(table->GetString("background", TString()),
                               TruncateScriptNumber(table->GetNumber("direction", 0)),
                               optionCount);
    mBar->SetPosition(TVec3(static_cast<float>(table->GetNumber("px", 0)), static_cast<float>(table->GetNumber("py", 0)),
                            1));
    GetBackground()->AddChild(mBar);
    mBar->CreateGauge(table->GetString("gauge", TString()), static_cast<float>(table->GetNumber("speed", 0)), true);
    // AddOptionPair reads the scale while it makes an option, so the scale is set before
    // SetupOptions runs.
    mBar->SetOptionScale(static_cast<float>(table->GetNumber("optionScale", 1.0)));
    // Positions are taken in the order they are queued: the first pot added gets option1, the next
    // one option2.
    mBar->AddOptionPosition(TVec3(static_cast<float>(table->GetNumber("option1PosX", 0)),
                                  static_cast<float>(table->GetNumber("option1PosY", 0)), 1));
    mBar->AddOptionPosition(TVec3(static_cast<float>(table->GetNumber("option2PosX", 0)),
                                  static_cast<float>(table->GetNumber("option2PosY", 0)), 1));
    // This has to follow CreateGauge, since PlaceMercury does nothing while there is no mercury
    // picture.
    mBar->PlaceMercury(TVec3(static_cast<float>(table->GetNumber("mercuryPosX", 0)),
                             static_cast<float>(table->GetNumber("mercuryPosY", 0)), 1));
    GetBackground()->AddChild(mArrow);
    mArrowPlaced = true;
}

void StoneMassageMinigame::Update() {
    Core::BaseActivity::Update();
    if (mBar) mArrow->SetPosition(TVec3(0, mBar->GetMarkerPosition().y, 1));
}

void StoneMassageMinigame::SetupOptions() {
    if (!mBar) {
        DebugLog("[QVR]: StoneMassageMinigame: the script made no thermometer; no pots to choose");
        return;
    }
    StationHost* host = GetStation() ? GetStation()->GetHost() : nullptr;
    if (!host) return;
    for (StoneMassagePot* pot : host->GetStoneMassagePots()) {
        if (!pot) continue;
        const int slot = mBar->AddOptionPair(StoneMassagePot::TextureName(pot->GetType()), TString());
        // A pot that got no slot stays out of mOptions, so no stone can pick it.
        if (slot != StationMinigameBar::kNoSlot) mOptions[slot] = pot;
    }
}

void StoneMassageMinigame::OnOptionsReady() {
    if (mBar) mBar->Relayout();
}

// A missing pot or a missing customer counts as bad.
TString StoneMassageMinigame::GetPotResult(const StoneMassagePot* pot) const {
    Customer* customer = GetCustomer();
    return pot && customer && pot->GetType() == customer->GetStonePreference() ? kGood : kBad;
}

// A pot on the stone itself comes first; only then do the inner stones borrow from their outer
// neighbour. With pots in slots 2 and 0, stone 3 gives the pot of slot 2 with directHit false, and
// slot 1 gives null. Callers that don't need the flag pass null for it.
StoneMassagePot* StoneMassageMinigame::PotForSlot(int slot, bool* directHit) const {
    auto option = [this](int key) {
        auto it = mOptions.find(key);
        return it == mOptions.end() ? nullptr : it->second;
    };
    if (StoneMassagePot* own = option(slot)) {
        if (directHit) *directHit = true;
        return own;
    }
    if (directHit) *directHit = false;
    // The inner stones give the nearer pot.
    if (slot == kLowerInnerStone) return option(kLowestStone);
    if (slot == kUpperInnerStone) return option(kTopStone);
    return nullptr;
}

bool StoneMassageMinigame::CanFinishRound() {
    // Without a thermometer the press ends the game without a verdict.
    return !mBar || PotForSlot(mBar->GetGaugeSlot(), nullptr) != nullptr;
}

void StoneMassageMinigame::FinishRound() {
    if (!mBar) return;
    bool directHit = false;
    StoneMassagePot* pot = PotForSlot(mBar->GetGaugeSlot(), &directHit);
    if (!pot) return;
    const TString verdict = GetPotResult(pot);
    // Only a good verdict is lowered by an inner stone. For a customer who wants hot, the hot
    // pot's own stone gives good, the inner stone beside it gives normal, and the cold pot gives
    // bad from either of its stones.
    SetResultText(directHit || verdict != TString(kGood) ? verdict : TString(kNormal));

    StationHost* host = GetStation() ? GetStation()->GetHost() : nullptr;
    // The verdict is already set here, so without a host the round still has a result, though no
    // station hears of it.
    if (!host) return;
    if (host->IsTutorialRunning()) host->ReportTutorialEntityEvent(44, pot);
    Core::MessageDispatcher* dispatcher = host->GetDispatcher();
    if (!dispatcher) return;
    // The message tells only how the pot was hit, not whether it suits the customer.
    const int message = directHit ? kMsgPotOnOwnStone : kMsgPotOnInnerStone;
    for (Station* station : host->GetStations())
        if (station) dispatcher->Send(0, pot, station, message, 0);
}

}  // namespace QVR::Tovereld2
