/*
 * Plays a number of rounds in which a gauge is stopped as near as possible to a marked hand.
 * CreateStationMinigameBar keeps the script's settings in members so that CreateBar can build a
 * like bar for each later round. OnMouseDown sends each press but the last through FinishRound,
 * which measures first and then replaces the bar, since the measurement reads the current bar and
 * its marks. The last press calls EndGame instead.
 */
#include "game/spa/stations/MassageTableMinigame.h"

#include <algorithm>
#include <cmath>

#include "base/DebugLog.h"
#include "game/core/entities/MessageDispatcher.h"
#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/stations/StationMassageTable.h"
#include "game/spa/stations/StationMinigameBar.h"
#include "game/spa/stations/StationMinigameGauge.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Tovereld2 {

MassageTableMinigame::MassageTableMinigame(Customer* customer, Station* station)
    : StationMinigameActivity(customer, station) {
    if (lua_State* L = GetScriptState()) BindScriptFunctions(L);
}

void MassageTableMinigame::CreateStationMinigameBar(TLuaTable* table) {
    if (mBar) return;
    auto number = [table](const char* key) { return table ? table->GetNumber(key, 0.0) : 0.0; };
    const double repeat = number("repeatCount");
    // Fewer than one round would end on the first press and divide by zero.
    if (!(repeat >= 1)) DebugLog("[QVR]: MassageTableMinigame: repeatCount %g counts as 1", repeat);
    // The range fits 16 bits and is never zero: 3.7 becomes 3, NaN and 0 become 1, and 70000
    // becomes 65535.
    mRepeatCount = static_cast<uint16_t>(std::clamp(std::isnan(repeat) ? 1.0 : std::trunc(repeat), 1.0, 65535.0));
    mRoundsLeft = mRepeatCount;
    mBarOffset = TVec2(static_cast<float>(number("pxOffset")), static_cast<float>(number("pyOffset")));
    mBarPicture = table ? table->GetString("background", TString()) : TString();
    mGaugePicture = table ? table->GetString("gauge", TString()) : TString();
    mBarPosition = TVec2(static_cast<float>(number("px")), static_cast<float>(number("py")));
    mSpeed = static_cast<float>(number("speed"));
    mDirection = TruncateScriptNumber(number("direction"));
    mOptionCount = static_cast<uint16_t>(static_cast<uint32_t>(TruncateScriptNumber(number("optionCount"))));
    CreateBar(TVec3(mBarPosition.x, mBarPosition.y, 1));
}

void MassageTableMinigame::CreateBar(const TVec3& position) {
    // The previous bar is not deleted; it remains a child of the background, and only this pointer
    // moves on.
    mBar = new StationMinigameBar(mBarPicture, mDirection, mOptionCount);
    mBar->SetPosition(position);
    GetBackground()->AddChild(mBar);
    mBar->CreateGauge(mGaugePicture, mSpeed, true);
}

TString MassageTableMinigame::GetResultText() const {
    auto* table = dynamic_cast<StationMassageTable*>(GetStation());
    return table ? table->GetResultLabel() : TString();
}

void MassageTableMinigame::SetupOptions() {
    if (!mBar) {
        DebugLog("[QVR]: MassageTableMinigame: the script made no bar");
        return;
    }
    // A random value of 0.5 gives 1.5, cut to 1, the second of the three hands.
    const int target = static_cast<int>(StationMinigameRandom() * kHands);
    for (int i = 0; i < kHands; ++i) {
        const int slot = mBar->AddOptionPair(TString::Format("%s%d", kHandPicture, i == target ? 1 : 3), TString());
        // Marks are keyed by the slot the bar returns, not by i, because MeasureDistance asks the
        // bar for a position by slot.
        if (slot != StationMinigameBar::kNoSlot) mMarks[slot] = i == target;
    }
}

void MassageTableMinigame::OnOptionsReady() {
    if (mBar) mBar->Relayout();
}

// Without a marked slot the distance is taken to the origin; without a bar it is 0.
float MassageTableMinigame::MeasureDistance() const {
    const TVec3 gauge = mBar ? mBar->GetGaugePosition() : TVec3(0, 0, 0);
    TVec3 target(0, 0, 0);
    for (const auto& [slot, marked] : mMarks)
        if (marked) {
            target = mBar->GetCenteredSlotPosition(slot);
            break;
        }
    const float dx = gauge.x - target.x, dy = gauge.y - target.y, dz = gauge.z - target.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void MassageTableMinigame::EndRound() {
    ++mRoundsDone;
    mDistance += MeasureDistance();
    // Until the last round mDistance is a sum. Distances of 10, 20 and 30 with a repeat count of 3
    // add up to 60, and the third call turns that into 20.
    if (mRoundsDone < mRepeatCount) return;
    if (Station* station = GetStation()) station->ReportTutorialEvent(kTutorialMeasured);
    mDistance /= static_cast<float>(mRepeatCount);
}

void MassageTableMinigame::NextRound() {
    if (!mBar) return;
    // Must come before CreateBar, which makes mBar point to the new bar; the old gauge could no
    // longer be reached through it.
    mBar->StopGauge();
    // The marks belong to the old bar's slots and would mix with the new ones.
    mMarks.clear();
    // Offsets add up, as each bar starts from the one before: px 100 with pxOffset 20 gives 100,
    // 120, 140.
    CreateBar(mBar->GetPosition() + TVec3(mBarOffset.x, mBarOffset.y, 0));
    SetupOptions();
    OnOptionsReady();
}

void MassageTableMinigame::FinishRound() {
    if (!mBar) return;
    EndRound();
    NextRound();
}

bool MassageTableMinigame::OnMouseDown(const TPoint& point) {
    if (IsEarlyPress()) return false;
    // Calls BaseActivity directly, passing over any press handling of StationMinigameActivity.
    Core::BaseActivity::OnMouseDown(point);
    if (!HitsGame(point)) return false;
    // With three rounds the first two presses lower the count from 3 to 1, and the third ends the
    // game. If no bar was made the count is 0, so the first press that hits ends it.
    if (mRoundsLeft > 1) {
        FinishRound();
        --mRoundsLeft;
        return true;
    }
    EndGame();
    return true;
}

// Runs from OnGameFinished, with no sender in the message.
void MassageTableMinigame::NotifyMassageDone() {
    Station* table = GetStation();
    StationHost* host = table ? table->GetHost() : nullptr;
    Core::MessageDispatcher* dispatcher = host ? host->GetDispatcher() : nullptr;
    if (!dispatcher) return;
    for (Station* station : host->GetStations()) dispatcher->Send(0, nullptr, station, kMsgMassageFinished, 0);
}

}  // namespace QVR::Tovereld2
