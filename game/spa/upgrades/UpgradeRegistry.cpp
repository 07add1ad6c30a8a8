/*
 * Holds the upgrade catalogue by entity name and works out which item is on offer at a given level
 * and sublevel. RegisterUpgrade checks each script table, sorts the item into its entity's list
 * and gives it an index into the player's progress record. Purchases and chosen versions live in
 * that record alone, reached through Record(), so each query reflects its present state. OfferIn
 * decides a single entity's offer, and the questions about offers and later levels are built on
 * it.
 */
#include "game/spa/upgrades/UpgradeRegistry.h"

#include <cmath>

#include "base/DebugLog.h"
#include "game/core/entities/UpgradeState.h"
#include "game/core/object/BaseGame.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/profiles/UpgradeCatalogue.h"
#include "game/spa/level/LuaTableWalk.h"
#include "script/TLuaBinding.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Tovereld2 {

namespace {

// Not owned: whoever sets it must keep the record alive until it is replaced. Null brings back the
// game's own record.
GameUserData* gRecordOverride = nullptr;

// The catalogue installs itself as the game object's loader.
const bool gInstalled = [] {
    Core::UpgradeCatalogue::SetLoader(&UpgradeRegistry::LoadInstance);
    return true;
}();

GameUserData& Record() {
    if (gRecordOverride) return *gRecordOverride;
    if (Core::BaseGame* game = Core::BaseGame::Instance()) return game->GetUserData();
    // No player: nothing is bought, and what is marked is forgotten.
    static GameUserData none;
    none.Reset();
    return none;
}

// Truncated toward zero; out-of-range numbers read as the rejected 1000.
uint32_t ScriptPoint(double value) {
    // 3.9 reads as 3 and -0.5 as 0. The finite test also stops NaN, which would slip past both
    // comparisons and make the cast undefined.
    if (!std::isfinite(value) || value >= 1000.0 || value <= -1.0) return 1000;
    return static_cast<uint32_t>(static_cast<int32_t>(value));
}

uint32_t ScriptPriority(double value) {
    // Unusable numbers become 0, which means not recommended. A negative one wraps: -1 becomes
    // 4294967295, far above the limit at which the shop starts its search.
    if (!std::isfinite(value) || std::fabs(value) >= 4294967296.0) return 0;
    return static_cast<uint32_t>(static_cast<int64_t>(value));
}

bool UnlockedAt(const UpgradeEntry& entry, uint32_t level, uint32_t sublevel) {
    // An item at level 1, sublevel 2 is unlocked at (1, 2) and at (2, 0), but not at (1, 1). The
    // sublevel counts just within the same level.
    return entry.level < level || (entry.level == level && entry.sublevel <= sublevel);
}

// Before the first entry whose level is higher, or equal with a higher
// sublevel or a higher state (alternatives, not an order).
bool GoesBefore(const UpgradeEntry& added, const UpgradeEntry& listed) {
    if (added.level < listed.level) return true;
    // Within one level a lower state is enough: an item with sublevel 1 and state 1 goes before a
    // listed one with sublevel 0 and state 2.
    return added.level == listed.level && (added.sublevel < listed.sublevel || added.state < listed.state);
}

}  // namespace

// Mentioning gInstalled counts as a use of it; its value does not matter.
UpgradeRegistry::UpgradeRegistry() : mBindings(std::make_unique<TLuaBindings>()) { (void)gInstalled; }
UpgradeRegistry::~UpgradeRegistry() = default;

UpgradeRegistry& UpgradeRegistry::Instance() {
    static UpgradeRegistry registry;
    return registry;
}

void UpgradeRegistry::LoadInstance() { Instance().Load(); }

void UpgradeRegistry::SetRecordOverride(GameUserData* record) { gRecordOverride = record; }

int UpgradeRegistry::GetChosenVariation(const UpgradeEntry& entry) const {
    return ChosenVariation(Record(), entry.index);
}

// An index outside the record's array counts as not bought, so it is not read.
bool UpgradeRegistry::IsBought(const GameUserData& record, int index) {
    return index >= 0 && index < GameUserData::kUpgradeCount && record.upgradeBought[index] != 0;
}

int UpgradeRegistry::ChosenVariation(const GameUserData& record, int index) {
    if (index < 0 || index >= GameUserData::kUpgradeCount) return -1;
    // The record may hold any number; whatever lies outside -1 to 1 is read as -1, no choice made.
    const int32_t variation = record.upgradeVariation[index];
    return variation >= -1 && variation <= 1 ? variation : -1;
}

// The count goes back to 0 as well, so the next registrations take the record's places from the
// start again. The script bindings stay.
void UpgradeRegistry::Clear() {
    mCount = 0;
    mEntries.clear();
    mDependencies.clear();
}

// Returns false without storing anything when a required field is missing or unusable, or when the
// record has no place left. An index is used up just by an item that passes.
bool UpgradeRegistry::RegisterUpgrade(TLuaTable* table) {
    if (!IsScriptTable(table)) return false;
    const TString name = table->GetString("EntityName", TString());
    const TString stateText = table->GetString("UpgradeState", TString());
    const TString title = table->GetString("Title", TString());
    if (name.IsEmpty() || stateText.IsEmpty() || title.IsEmpty()) return false;
    // A missing number defaults to 1000, which is the value refused below.
    const uint32_t level = ScriptPoint(table->GetNumber("Level", 1000));
    const uint32_t sublevel = ScriptPoint(table->GetNumber("SubLevel", 1000));
    if (level >= 1000 || sublevel >= 1000) return false;
    const double cost = table->GetNumber("Cost", 0);
    // Written as a negation so that NaN is refused along with zero and negative costs.
    if (!(cost > 0)) return false;
    if (mCount >= GameUserData::kUpgradeCount) {
        DebugLog("ERROR: UpgradeRegistry::RegisterUpgrade: %s: the progress record holds %i upgrades; this one is "
                 "not stored",
                 name.CStr(), GameUserData::kUpgradeCount);
        return false;
    }

    UpgradeEntry entry;
    // Scripts count from 1 and the catalogue from 0. A script level of 0 wraps to 4294967295 and
    // so sorts behind the real ones.
    entry.level = level - 1;
    entry.sublevel = sublevel - 1;
    entry.state = Core::ParseUpgradeState(stateText);
    entry.title = title;
    entry.cost = static_cast<float>(cost);
    entry.priority = ScriptPriority(table->GetNumber("Priority", 0));
    // The index follows the order of registration, not the place in the sorted list. Registering
    // in another order would tie items to other places in an existing record.
    entry.index = mCount++;
    if (std::unique_ptr<TLuaTable> eco{table->GetTable("Eco")}) {
        // An eco version without a price would be bought for nothing and
        // never show the cash short: the item is sold as its tech one alone.
        const double ecoCost = eco->GetNumber("Cost", 0);
        if (ecoCost > 0) {
            entry.ecoTitle = eco->GetString("Title", TString());
            entry.ecoCost = static_cast<float>(ecoCost);
            entry.hasEco = true;
        } else {
            DebugLog("[QVR]: UpgradeRegistry::RegisterUpgrade: %s (%s): its Eco table has no Cost above 0; it is "
                     "sold without an eco version",
                     name.CStr(), title.CStr());
        }
    }
    Entries& entries = mEntries[name];
    // Skips the entries the new one need not precede, so equal items keep the order in which they
    // were registered.
    auto at = entries.begin();
    while (at != entries.end() && !GoesBefore(entry, *at)) ++at;
    entries.insert(at, entry);

    const TString dependentOn = table->GetString("DependentOn", TString());
    // emplace keeps what is already there, so the first dependency registered for an entity holds
    // and later ones are ignored.
    if (!dependentOn.IsEmpty())
        mDependencies.emplace(name, Dependency{dependentOn, table->GetString("DependentMsg", TString())});
    return true;
}

bool UpgradeRegistry::FindUpgrade(const TString& name, int* state, int* variation) const {
    return FindUpgrade(Record(), name, state, variation);
}

bool UpgradeRegistry::FindUpgrade(const GameUserData& record, const TString& name, int* state,
                                  int* variation) const {
    // Set before any return, so a caller reads -1 on failure. The variation is written on success
    // alone.
    if (state) *state = -1;
    auto found = mEntries.find(name);
    if (found == mEntries.end()) return false;
    // The highest state among the bought entries wins: with states 1 and 2 bought the answer is 2.
    // Entries whose state is 0 or less are passed over.
    const UpgradeEntry* best = nullptr;
    for (const UpgradeEntry& entry : found->second)
        if (IsBought(record, entry.index) && entry.state > 0 && (!best || entry.state > best->state)) best = &entry;
    if (!best) return false;
    if (state) *state = best->state;
    if (variation) *variation = ChosenVariation(record, best->index);
    return true;
}

std::optional<UpgradeEntry> UpgradeRegistry::NextAvailable(const Entries& entries, const GameUserData& record,
                                                           uint32_t level, uint32_t sublevel) const {
    // Both start at 0, so with nothing unlocked or bought the searches below look at level 0.
    uint32_t latestUnlocked = 0, highestBought = 0;
    for (const UpgradeEntry& entry : entries) {
        if (UnlockedAt(entry, level, sublevel) && entry.level > latestUnlocked) latestUnlocked = entry.level;
        if (IsBought(record, entry.index) && entry.level > highestBought) highestBought = entry.level;
    }
    // An unbought item on the latest unlocked level comes first. With levels 0 and 1 unlocked and
    // level 0 bought, the item of level 1 is returned; once that is bought too, the second loop
    // returns the first entry of level 1, now as a swap.
    for (const UpgradeEntry& entry : entries)
        if (entry.level == latestUnlocked && !IsBought(record, entry.index)) return entry;
    for (const UpgradeEntry& entry : entries)
        if (entry.level == highestBought) return entry;
    return std::nullopt;
}

std::optional<UpgradeEntry> UpgradeRegistry::OfferIn(const Entries& entries, const GameUserData& record,
                                                     uint32_t level, uint32_t sublevel) const {
    // The list order decides. An entry with a chosen version hands the decision to NextAvailable;
    // one bought without a version is skipped; otherwise the first unlocked, unbought entry is the
    // offer.
    for (const UpgradeEntry& entry : entries) {
        if (ChosenVariation(record, entry.index) != -1) return NextAvailable(entries, record, level, sublevel);
        if (UnlockedAt(entry, level, sublevel) && !IsBought(record, entry.index)) return entry;
    }
    return std::nullopt;
}

std::optional<UpgradeEntry> UpgradeRegistry::GetOffer(const TString& name, int level, int sublevel) const {
    if (name.IsEmpty()) return std::nullopt;
    auto found = mEntries.find(name);
    if (found == mEntries.end()) return std::nullopt;
    // Negative arguments turn into very large unsigned ones here, so a level of -1 lies past the
    // real levels and unlocks them.
    return OfferIn(found->second, Record(), static_cast<uint32_t>(level), static_cast<uint32_t>(sublevel));
}

// Tries each level and sublevel against the present record, so the answer can change after a
// purchase.
bool UpgradeRegistry::HasAnyOffer(const TString& name) const {
    for (int level = 0; level < kLevels; ++level)
        for (int sublevel = 0; sublevel < kSublevels; ++sublevel)
            if (GetOffer(name, level, sublevel)) return true;
    return false;
}

void UpgradeRegistry::FindNextOfferPoint(const TString& name, int level, int sublevel, int* outLevel,
                                         int* outSublevel) const {
    // The search starts one step after the given point; from the last sublevel it moves to
    // sublevel 0 of the next level.
    int startLevel = level, startSublevel = sublevel + 1;
    if (sublevel >= kSublevels - 1) {
        startLevel = level + 1;
        startSublevel = 0;
    }
    // The starting sublevel applies to the first level searched; later levels begin at 0. Both
    // outputs are -1 if no point has an offer.
    for (int l = std::max(startLevel, 0); l < kLevels; ++l)
        for (int s = l == startLevel ? std::max(startSublevel, 0) : 0; s < kSublevels; ++s)
            if (GetOffer(name, l, s)) {
                *outLevel = l;
                *outSublevel = s;
                return;
            }
    *outLevel = -1;
    *outSublevel = -1;
}

std::optional<UpgradeEntry> UpgradeRegistry::GetNextOffer(const TString& name, int level, int sublevel) const {
    int nextLevel = -1, nextSublevel = -1;
    FindNextOfferPoint(name, level, sublevel, &nextLevel, &nextSublevel);
    if (nextLevel < 0) return std::nullopt;
    return GetOffer(name, nextLevel, nextSublevel);
}

bool UpgradeRegistry::HasOfferAt(int level, int sublevel, bool newOnly) const {
    const GameUserData& record = Record();
    for (const auto& [name, entries] : mEntries) {
        const std::optional<UpgradeEntry> offer =
            OfferIn(entries, record, static_cast<uint32_t>(level), static_cast<uint32_t>(sublevel));
        // An offer may be an item already owned, given as a free swap; newOnly leaves those out.
        if (offer && !(newOnly && IsBought(record, offer->index))) return true;
    }
    return false;
}

bool UpgradeRegistry::HasUpgradesAt(int level, int sublevel) const { return HasOfferAt(level, sublevel, false); }

bool UpgradeRegistry::HasNewUpgradesAt(int level, int sublevel) const { return HasOfferAt(level, sublevel, true); }

std::optional<UpgradeRegistry::Dependency> UpgradeRegistry::FindDependency(const TString& name) const {
    auto found = mDependencies.find(name);
    if (found == mDependencies.end()) return std::nullopt;
    return found->second;
}

bool UpgradeRegistry::IsBlockedByDependency(const TString& name, TString* message) const {
    std::optional<Dependency> dependency = FindDependency(name);
    // Any bought state of the other entity lifts the block. Whether that entity is itself blocked
    // is not asked.
    if (!dependency || FindUpgrade(dependency->first, nullptr, nullptr)) return false;
    // Written just when the entity is blocked, so the caller's text is otherwise unchanged.
    if (message) *message = dependency->second;
    return true;
}

// Marks the first entry with this state; an unknown name or state changes nothing. The index needs
// no check, as RegisterUpgrade keeps it below the size of the record's arrays.
void UpgradeRegistry::MarkBought(const TString& name, int state, int variation) {
    auto found = mEntries.find(name);
    if (found == mEntries.end()) return;
    for (const UpgradeEntry& entry : found->second) {
        if (entry.state != state) continue;
        GameUserData& record = Record();
        record.upgradeBought[entry.index] = 1;
        // A variation of -1 leaves the recorded choice as it was instead of clearing it.
        if (variation != -1) record.upgradeVariation[entry.index] = variation;
        return;
    }
}

}  // namespace QVR::Tovereld2
