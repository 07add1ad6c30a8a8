/*
 * Lets the player pick a treatment by stopping a gauge on a bar of jar pictures. The script first
 * makes the bar, then SetupOptions fills it and records in mOptions which slot stands for which
 * jar, and OnOptionsReady lays it out. CanFinishRound and FinishRound both look up the gauge's
 * slot in that map, so its keys must be the slot numbers the bar gave out. The chosen jar goes to
 * the stations whatever the verdict is.
 */
#include "game/spa/stations/BodyWrapMinigame.h"

#include <vector>

#include "base/DebugLog.h"
#include "game/core/entities/MessageDispatcher.h"
#include "game/spa/customers/Customer.h"
#include "game/spa/props/Treatment.h"
#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/stations/StationMinigameBar.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Tovereld2 {

BodyWrapMinigame::BodyWrapMinigame(Customer* customer, Station* station)
    : StationMinigameActivity(customer, station) {
    if (lua_State* L = GetScriptState()) BindScriptFunctions(L);
}

void BodyWrapMinigame::CreateStationMinigameBar(TLuaTable* table) {
    if (mBar) return;
    // With a null table every number is 0 and every string empty, but the bar is still made.
    auto number = [table](const char* key) { return table ? table->GetNumber(key, 0.0) : 0.0; };
    const TString background = table ? table->GetString("background", TString()) : TString();
    const TString gauge = table ? table->GetString("gauge", TString()) : TString();
    // The option count keeps its low 16 bits.
    const int optionCount = static_cast<uint16_t>(static_cast<uint32_t>(TruncateScriptNumber(number("optionCount"))));
    mBar = new StationMinigameBar(background, TruncateScriptNumber(number("direction")), optionCount);
    mBar->SetPosition(TVec3(static_cast<float>(number("px")), static_cast<float>(number("py")), 1));
    GetBackground()->AddChild(mBar);
    mBar->CreateGauge(gauge, static_cast<float>(number("speed")), false);
    mBar->SetOptionScale(static_cast<float>(number("optionScale")));
    mBar->SetOptionX(static_cast<float>(number("optionPosX")));
}

// Type 1, for example, gives the "butter" picture when stocked and "citric" when not.
TString BodyWrapMinigame::GetOptionTexture(int type, bool stocked) const {
    static const char* const kBasic[] = {"mud", "citric", "seaweed"};
    static const char* const kStocked[] = {"chocolate", "butter", "aloe"};
    if (type < 0 || type > 2) return TString();
    return TString("common/stations/minigames/bodywrap/") + (stocked ? kStocked[type] : kBasic[type]);
}

// A jar the bar has no slot for is left out of mOptions and so cannot be chosen. The map holds
// plain pointers, so the jars must outlive their use here.
void BodyWrapMinigame::AddJar(Treatment* jar, bool stockedPicture) {
    const int slot = mBar->AddOption(GetOptionTexture(static_cast<int>(jar->GetType()), stockedPicture));
    if (slot != StationMinigameBar::kNoSlot) mOptions[slot] = jar;
}

void BodyWrapMinigame::SetupOptions() {
    StationHost* host = GetStation() ? GetStation()->GetHost() : nullptr;
    if (!host) return;
    if (!mBar) {
        DebugLog("[QVR]: BodyWrapMinigame: the script made no bar; no treatments offered");
        return;
    }
    const std::vector<Treatment*> jars = host->GetTreatments();
    // A small spa shows its jars as they are listed, each as the basic kind.
    if (jars.size() <= static_cast<size_t>(kMaxOptions)) {
        for (Treatment* jar : jars) AddJar(jar, false);
        return;
    }
    // Example: of five jars with types 0, 1, 2, 0, 1 just the last two are stocked. The bar then
    // offers the fourth jar as "chocolate", the fifth as "butter" and the third, unstocked, as
    // "seaweed".
    std::vector<Treatment*> stocked;
    for (Treatment* jar : jars)
        if (jar->IsAvailable()) stocked.push_back(jar);
    // The first three jars, each replaced by the first stocked jar of its type.
    for (int i = 0; i < kMaxOptions; ++i) {
        Treatment* jar = jars[static_cast<size_t>(i)];
        bool replaced = false;
        for (Treatment* s : stocked)
            if (s->GetType() == jar->GetType()) {
                jar = s;
                replaced = true;
                break;
            }
        // The flag is also true when the jar itself was stocked, since it then finds itself or an
        // equal in the list; it selects the picture.
        AddJar(jar, replaced);
    }
}

void BodyWrapMinigame::OnOptionsReady() {
    if (mBar) mBar->Relayout();
}

// Without a bar the press is let through, and FinishRound then returns at once.
bool BodyWrapMinigame::CanFinishRound() { return !mBar || mOptions.count(mBar->GetGaugeSlot()) > 0; }

int BodyWrapMinigame::GetWantedTreatment() const { return GetCustomer() ? GetCustomer()->GetWishedTreatment() : -1; }

void BodyWrapMinigame::FinishRound() {
    if (!mBar) return;
    const auto option = mOptions.find(mBar->GetGaugeSlot());
    if (option == mOptions.end()) return;
    Treatment* jar = option->second;
    // Without a customer the wish is -1, which matches none of the types 0 to 2.
    const bool liked = static_cast<int>(jar->GetType()) == GetWantedTreatment();
    SetResultText(liked ? "stationminigame_result_good" : "stationminigame_result_bad");
    Station* table = GetStation();
    StationHost* host = table ? table->GetHost() : nullptr;
    if (!host) return;
    host->ReportTutorialEntityEvent(kTutorialChosen, jar);
    Core::MessageDispatcher* dispatcher = host->GetDispatcher();
    if (!dispatcher) return;
    for (Station* station : host->GetStations()) dispatcher->Send(0, jar, station, kMsgTreatmentGiven, 0);
}

}  // namespace QVR::Tovereld2
