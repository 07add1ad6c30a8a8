#pragma once
// The tea table: serves no customer itself. Its work is the set-up, in
// which the heroine or the hired food helper brews a batch of cups; the
// cups stand on the table for the player to drag to customers, and when
// the last is served the table waits to be set up again. A batch uses one
// tea from the player's stock while there is some; the badge on the table
// shows what is left.

#include <memory>
#include <vector>

#include "game/spa/stations/Station.h"

class TSprite;

namespace QVR::Tovereld2 {

class Food;
class Marker;

class StationFoodTable : public Station {
    QVR_GAME_CLASS(StationFoodTable, Station)

    static constexpr const char* kConfigTable = "StationFoodTable";
    static constexpr const char* kTeaTable = "common/decorations/tea_table";
    static constexpr const char* kQuantityMarker = "common/stations/overlays/quantity";

    explicit StationFoodTable(StationHost* host);
    ~StationFoodTable() override;

    // The station keys, then "workingBarOffsetX", "cupsPositions",
    // "tableOffsetX", "tableOffsetY" and "zLayer" (the cups' z).
    void ReadDescription(TLuaTable* description) override;
    bool SetUpgradeState(int state) override;
    bool OnMouseDownOwn(const TPoint& point) override;
    void Draw(const TDrawParams& params) override;

    int GetKind() const override { return kFoodTable; }
    const char* GetTypeName() const override { return "foodtable"; }
    bool WorkerServes() override { return true; }
    bool WorksOnWorkerArrival() override { return false; }
    bool NeedsWorker() override { return false; }
    bool AcceptsVeza() override;
    bool OnSetupStart() override;
    void StartSetupTimer(uint32_t duration) override;
    void StopSetup() override;
    void Reset() override;
    TString GetSetupSoundName() override { return "core_make_tea"; }

    uint16_t GetBaseSetupTime() override;
    int GetBaseCapacity() override;
    const StationUpgradeRecord* GetUpgradeRecord(uint32_t index) override;

    // A cup was given to a customer.
    void OnCupServed(Food* cup);

    // The cups of a batch: the capacity with the increments of the level.
    int GetBatchSize() { return GetCapacity(); }
    const std::vector<Food*>& GetCups() const { return mCups; }
    int GetCupsReady() const { return mCupsReady; }
    int GetTeaStock() const { return mTeaStock; }
    bool HasTea() const { return mHasTea; }
    Marker* GetQuantityMarker() const { return mQuantityMarker.get(); }
    const std::vector<TVec2>& GetCupPositions() const { return mCupPositions; }
    std::shared_ptr<TSprite> GetTeaTableSprite() const { return mTeaTable; }

    static void CreateFromScript(TLuaTable* description);

private:
    void ShowMarker();
    void RemoveCups();

    std::vector<Food*> mCups;
    int mCupsReady = 0;
    std::unique_ptr<Marker> mQuantityMarker;
    int mTeaStock = 0;
    bool mHasTea = false;
    std::vector<TVec2> mCupPositions;
    uint16_t mCupZ = 0;
    std::shared_ptr<TSprite> mTeaTable;
    std::shared_ptr<TSprite> mShadow;
};

}  // namespace QVR::Tovereld2
