#pragma once
// The current player's progress record: open and passed sublevels, best
// results, shop cash, minigame stocks, garments, bought upgrades and a few
// one-shot flags of the screens. It is stored and loaded whole, as raw bytes,
// so the member layout below is the stored format (little-endian, IEEE
// floats); the offsets are checked at compile time in the .cpp file.
//
// Levels are 0..9 and sublevels 0..4 everywhere; operations given an index
// outside those ranges change nothing and log it.

#include <cstddef>
#include <cstdint>

namespace QVR::Tovereld2 {

struct GameUserData {
    static constexpr int kLevelCount = 10;
    static constexpr int kSublevelCount = 5;
    static constexpr int kMinigameCount = 3;
    static constexpr int kTreatmentCount = 3;
    static constexpr int kGarmentCount = 17;
    static constexpr int kUpgradeCount = 59;
    static constexpr int kMeditationStageCount = 3;
    // The stored item's size.
    static constexpr std::size_t kSize = 948;

    GameUserData() { Reset(); }

    // Writes every reset value: only sublevel (0, 0) open, no best scores,
    // nothing bought, every garment seen.
    void Reset();

    // ---- sublevels
    // 0 (locked) for indices outside the record.
    int GetSublevelState(int level, int sublevel) const;
    void SetSublevelState(int level, int sublevel, int state);
    bool IsSublevelOpen(int level, int sublevel) const { return GetSublevelState(level, sublevel) > 0; }
    // Passed with one of the outcomes 5..8.
    bool IsSublevelPassed(int level, int sublevel) const { return GetSublevelState(level, sublevel) > 4; }
    // Raises the furthest point reached (highestLevel, highestSublevel).
    void OnNotifyNewSublevelReached(int level, int sublevel);

    // ---- level selector
    // Called each time the selector is built: notes a newly reached furthest
    // point in newLevelFlag.
    void UpdateNewLevelFlag();
    bool IsNewLevelUnlocked() const { return newLevelFlag != 0; }

    // ---- garments
    // 17 and above are ignored.
    void UnlockGarment(uint16_t index);
    void ClearWornGarments();
    // A garment id's flags; false for an id outside the record.
    bool IsGarmentWorn(int id) const { return IsGarment(id) && garmentWorn[id] != 0; }
    bool IsGarmentUnlocked(int id) const { return IsGarment(id) && garmentUnlocked[id] != 0; }
    // Who may wear what, wherever she is dressed: a default garment is
    // everyone's, any other only once a sublevel has unlocked it. A locked
    // garment marked worn (a record from before locks were kept) stays off.
    bool IsGarmentWearable(int id, bool isDefault) const { return isDefault || IsGarmentUnlocked(id); }
    static bool IsGarment(int id) { return id >= 0 && id < kGarmentCount; }

    // ---- cheats of the level selector
    // Opens every locked sublevel, every minigame and every garment.
    void UnlockAll();
    // Opens the first locked sublevel from `level` on, moving highestLevel
    // up one for each level passed over whose sublevels are all open.
    void OpenNextLockedSublevel(int level);

    // ---- minigame best scores, by the place in the minigame list
    // Places 0-2 are the record's own slots; later minigames keep their best
    // in the current player's item "minigamebest<place>" beside "userdata",
    // written at once. -1: none stored. A place that is no minigame's
    // (negative, or kNoMinigame for an unknown name) reads -1 and writes
    // nothing (logged).
    static constexpr int kNoMinigame = 1000;
    float GetMinigameBestScore(int index) const;
    // False when nothing was written.
    bool SetMinigameBestScore(int index, float score);
    // The minigame's unlocked value (unlocked above 0), kept the same way in
    // the item "minigameunlocked<place>" for later minigames; 0 for a place
    // that is no minigame's.
    int32_t GetMinigameUnlocked(int index) const;
    // False when nothing was written.
    bool SetMinigameUnlocked(int index, int32_t value);
    // The unlocked value of a minigame whose tutorial round the player has
    // been through: the button stays enabled (above 0), and the round plays
    // without its tutorial from then on.
    static constexpr int32_t kMinigameTutorialDone = 2;
    bool IsMinigameTutorialDone(int index) const { return GetMinigameUnlocked(index) >= kMinigameTutorialDone; }
    // False when nothing was written.
    bool MarkMinigameTutorialDone(int index) { return SetMinigameUnlocked(index, kMinigameTutorialDone); }

    // ---- stored form
    // Resets the record, then copies a stored item of at most kSize bytes
    // over it (a shorter one keeps the reset values past its end); a longer
    // item is ignored. Index fields out of range take their reset values.
    // False when the item was ignored.
    bool Load(const void* data, std::size_t size);
    // The kSize bytes to store.
    const void* Data() const { return this; }

    static bool IsLevel(int level) { return level >= 0 && level < kLevelCount; }
    static bool IsSublevel(int sublevel) { return sublevel >= 0 && sublevel < kSublevelCount; }

    // ---- the record, in stored order
    int32_t reserved0;
    int32_t highestLevel;
    int32_t highestSublevel;
    float reserved12;
    float totalEarnings;
    float cash;
    int32_t incenseStock;
    float bestScore[kLevelCount][kSublevelCount];
    int32_t sublevelState[kLevelCount][kSublevelCount];
    int32_t minigameUnlocked[kMinigameCount];
    float minigameBestScore[kMinigameCount];
    uint32_t treatmentStock[kTreatmentCount];  // chocolate, butter, aloe
    int32_t teaStock;
    int32_t treatmentUnlocked[kTreatmentCount];
    int32_t evidenceCount;
    int32_t tutorialEventCount;
    float stolenMoney;
    int32_t stolenTreatments[kTreatmentCount];
    uint8_t garmentWorn[kGarmentCount];
    uint8_t garmentUnlocked[kGarmentCount];
    uint8_t garmentSeen[kGarmentCount];
    uint8_t dressUpStoryShown;
    uint16_t upgradeBought[kUpgradeCount];
    uint8_t gap674[2];
    int32_t upgradeVariation[kUpgradeCount];  // -1 none, 0 tech, 1 eco
    uint16_t shiatsuPriceBonus;
    uint8_t meditationStageDone[kMeditationStageCount];
    uint8_t gap917[3];
    int32_t newGarmentPending;
    int32_t lastUnlockedGarment;
    uint8_t levelSelectorWelcomeShown;
    uint8_t gap929[3];
    int32_t lastSeenLevel;
    int32_t lastSeenSublevel;
    uint8_t newLevelFlag;
    uint8_t gap941[3];
    int32_t pendingLevelStory;  // 0: none

private:
    // Index fields of a loaded record that would index past the record.
    void RepairIndices();
};

}  // namespace QVR::Tovereld2
