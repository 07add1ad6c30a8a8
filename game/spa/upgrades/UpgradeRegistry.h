#pragma once
// The upgrade catalogue: what the shop sells, read from "level/upgrades.lua"
// (one RegisterUpgrade call per item), keyed by the level entities' names.
// It holds no player state: the bought flags and chosen variations live in
// the current player's progress record at each item's index.

#include <list>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "base/TString.h"
#include "game/spa/upgrades/UpgradeEntry.h"

class TLuaBindings;
class TLuaTable;

namespace QVR::Tovereld2 {

struct GameUserData;

class UpgradeRegistry {
public:
    static constexpr const char* kScript = "level/upgrades.lua";
    static constexpr int kLevels = 10;
    static constexpr int kSublevels = 5;

    using Dependency = std::pair<TString, TString>;  // prerequisite entity, message label

    static UpgradeRegistry& Instance();
    // Installed as the game object's catalogue loader.
    static void LoadInstance();

    // Empties the catalogue, publishes RegisterUpgrade in the GUI script and
    // runs the catalogue script; the script's result.
    bool Load();
    // Empties the catalogue (items and prerequisites).
    void Clear();

    // The script function: false (nothing stored) for a rejected table.
    bool RegisterUpgrade(TLuaTable* table);

    // The highest bought state above 0 and its chosen variation; false
    // (state -1, variation untouched) when there is none.
    bool FindUpgrade(const TString& name, int* state, int* variation) const;
    // The same for the given player's record.
    bool FindUpgrade(const GameUserData& record, const TString& name, int* state, int* variation) const;
    std::optional<UpgradeEntry> GetOffer(const TString& name, int level, int sublevel) const;
    bool HasAnyOffer(const TString& name) const;
    // The first later point with an offer, or (-1, -1).
    void FindNextOfferPoint(const TString& name, int level, int sublevel, int* outLevel, int* outSublevel) const;
    std::optional<UpgradeEntry> GetNextOffer(const TString& name, int level, int sublevel) const;
    bool HasUpgradesAt(int level, int sublevel) const;
    // Some entity has an offer there that is not bought yet: something new
    // for sale, not only the free swap between the variations of what was
    // bought, which stays on offer at every point once chosen.
    bool HasNewUpgradesAt(int level, int sublevel) const;
    bool IsBlockedByDependency(const TString& name, TString* message) const;
    std::optional<Dependency> FindDependency(const TString& name) const;
    // The first item of the entity with that state becomes bought, with the
    // variation unless it is -1.
    void MarkBought(const TString& name, int state, int variation);

    // The player state read and written: the game object's record, or the
    // given one (tests; null: the game object's again).
    static void SetRecordOverride(GameUserData* record);
    // A damaged record's flag and variation are read safely.
    static bool IsBought(const GameUserData& record, int index);
    static int ChosenVariation(const GameUserData& record, int index);
    // The current player's chosen variation of the item; -1 for none.
    int GetChosenVariation(const UpgradeEntry& entry) const;

    int GetUpgradeCount() const { return mCount; }

private:
    using Entries = std::list<UpgradeEntry>;

    UpgradeRegistry();
    ~UpgradeRegistry();
    UpgradeRegistry(const UpgradeRegistry&) = delete;
    UpgradeRegistry& operator=(const UpgradeRegistry&) = delete;

    std::optional<UpgradeEntry> OfferIn(const Entries& entries, const GameUserData& record, uint32_t level,
                                        uint32_t sublevel) const;
    // Some entity has an offer at the point (one not bought yet, with newOnly).
    bool HasOfferAt(int level, int sublevel, bool newOnly) const;
    std::optional<UpgradeEntry> NextAvailable(const Entries& entries, const GameUserData& record, uint32_t level,
                                              uint32_t sublevel) const;

    int mCount = 0;
    std::map<TString, Dependency> mDependencies;
    std::map<TString, Entries> mEntries;
    std::unique_ptr<TLuaBindings> mBindings;
};

}  // namespace QVR::Tovereld2
