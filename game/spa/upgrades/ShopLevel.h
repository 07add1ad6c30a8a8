#pragma once
// What the upgrade shop needs of the spa level it opens over. The level
// implements it; the shop reaches the level's layers, asset map and entity
// removal through the level's own activity.

#include <cstdint>

#include "base/TMath.h"
#include "base/TString.h"

namespace QVR::Core {
class BaseActivity;
class Entity;
}  // namespace QVR::Core

namespace QVR::Tovereld2 {

class ShopLevel {
public:
    virtual ~ShopLevel() = default;
    virtual Core::BaseActivity& GetLevelActivity() = 0;
    // Null when the level has none.
    virtual Core::Entity* GetHeroine() = 0;
    virtual Core::Entity* GetJanitor() = 0;
    virtual void DimHud() = 0;
    virtual void RestoreHud() = 0;
    virtual void SetUpgradeScreenOpen(bool open) = 0;
    virtual void SetWorkersColor(const TVec4& rgba) = 0;
    virtual int GetHudDockHeight() = 0;
    virtual uint16_t GetRecommendedEcoStations() = 0;
    // The sublevel's "purchaseHint" label; empty for none.
    virtual TString GetPurchaseHint() = 0;
};

// The bought upgrades of the current player on the level's main-layer
// entities: each gets its highest bought state and its chosen variation
// (marked as a station with a variation, so that it looks the one bought).
void ApplyBoughtUpgrades(Core::BaseActivity& level);

// At the start of a sublevel without the shop, and when the shop closes:
// the entities the player does not own (upgrade state -1) leave the floor.
void RemoveUnownedEntities(Core::BaseActivity& level);

// At a sublevel's start: when the catalogue offers something new at that
// point (not only the free swap between variations) the shop is made,
// given the level's purchase story, pushed on the game's activity list and
// the workers dimmed. False when no shop opened (also when its window
// script could not run: the shop ended at once).
bool OpenUpgradeShopIfDue(ShopLevel& level, int levelIndex, int sublevel);

}  // namespace QVR::Tovereld2
