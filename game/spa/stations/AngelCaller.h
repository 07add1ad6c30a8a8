#pragma once
// The angel caller works by itself: every 35 to 45 seconds of play it
// chimes for its working time, and meanwhile every customer in the spa
// relaxes. It cannot be clicked or highlighted.

#include <memory>

#include "game/spa/stations/Station.h"

class TAnimatedSprite;
class TSound;

namespace QVR::Tovereld2 {

class AngelCaller : public Station {
    QVR_GAME_CLASS(AngelCaller, Station)

    static constexpr const char* kConfigTable = "StationAngelCaller";
    static constexpr const char* kChimeSound = "audio/sfx/core/core_wind_chime_upgrade.ogg";
    static constexpr int kMinimumInterval = 35000;
    static constexpr int kMaximumInterval = 45000;

    explicit AngelCaller(StationHost* host);
    ~AngelCaller() override;

    void Update() override;
    bool OnMouseDownOwn(const TPoint&) override { return false; }
    bool OnMouseMoveOwn(const TPoint&) override { return false; }

    int GetKind() const override { return kAngelCaller; }
    const char* GetTypeName() const override { return "angelcaller"; }
    uint16_t GetBaseWorkingTime() override;
    float GetBaseRelaxationFactor() override;
    const StationUpgradeRecord* GetUpgradeRecord(uint32_t index) override;
    // The animated picture of the level: "0" for level -1, "1" for 0, else
    // the level.
    void BuildSpriteName(std::shared_ptr<TSprite>& sprite, const TString& state) override;

    void ScheduleNextChime();
    void StartChime(uint32_t now);
    void StopChime();

    bool IsChiming() const { return mChiming; }
    bool IsWaitingForStart() const { return mWaitingForStart; }
    uint32_t GetNextChimeTime() const { return mNextChime; }
    uint32_t GetChimeEndTime() const { return mChimeEnd; }
    std::shared_ptr<TAnimatedSprite> GetAnimatedSprite() const { return mAnimated; }

    static void CreateFromScript(TLuaTable* description);

private:
    AngelCaller(StationHost* host, std::shared_ptr<TAnimatedSprite> sprite);
    // Customer messages 7 (enters) or 6 (leaves a relaxing area) to all.
    void TellCustomers(int message);

    std::shared_ptr<TAnimatedSprite> mAnimated;
    uint32_t mNextChime = 0;
    uint32_t mChimeEnd = 0;
    bool mChiming = false;
    bool mWaitingForStart = true;
    std::shared_ptr<TSound> mChimeSound;
};

}  // namespace QVR::Tovereld2
