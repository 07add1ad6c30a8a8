/*
 * Keeps one player's progress in a flat record whose bytes in memory are also its stored form.
 * Load resets the record, copies the stored bytes over it and then repairs the index fields, so a
 * short or partly bad item still ends in usable values. Methods that take a level check it before
 * touching the arrays. Minigame places 0 to 2 use the record's own slots, while 3 to 999 are
 * forwarded to UserProfiles, which keeps them as separate items of the current player.
 */
#include "game/core/profiles/GameUserData.h"

#include <bit>
#include <cstring>
#include <type_traits>

#include "base/DebugLog.h"
#include "game/core/profiles/UserProfiles.h"

namespace QVR::Tovereld2 {

// The layout is the stored format: any change here breaks saved players.
static_assert(std::endian::native == std::endian::little, "the record is stored little-endian");
// Standard layout is what makes offsetof dependable below; trivial copyability is what permits
// memset and memcpy on the whole object in Reset and Load.
static_assert(std::is_standard_layout_v<GameUserData> && std::is_trivially_copyable_v<GameUserData>);
static_assert(sizeof(float) == 4);
static_assert(sizeof(GameUserData) == GameUserData::kSize);
static_assert(offsetof(GameUserData, reserved0) == 0);
static_assert(offsetof(GameUserData, highestLevel) == 4);
static_assert(offsetof(GameUserData, highestSublevel) == 8);
static_assert(offsetof(GameUserData, reserved12) == 12);
static_assert(offsetof(GameUserData, totalEarnings) == 16);
static_assert(offsetof(GameUserData, cash) == 20);
static_assert(offsetof(GameUserData, incenseStock) == 24);
static_assert(offsetof(GameUserData, bestScore) == 28);
static_assert(offsetof(GameUserData, sublevelState) == 228);
static_assert(offsetof(GameUserData, minigameUnlocked) == 428);
static_assert(offsetof(GameUserData, minigameBestScore) == 440);
static_assert(offsetof(GameUserData, treatmentStock) == 452);
static_assert(offsetof(GameUserData, teaStock) == 464);
static_assert(offsetof(GameUserData, treatmentUnlocked) == 468);
static_assert(offsetof(GameUserData, evidenceCount) == 480);
static_assert(offsetof(GameUserData, tutorialEventCount) == 484);
static_assert(offsetof(GameUserData, stolenMoney) == 488);
static_assert(offsetof(GameUserData, stolenTreatments) == 492);
static_assert(offsetof(GameUserData, garmentWorn) == 504);
static_assert(offsetof(GameUserData, garmentUnlocked) == 521);
static_assert(offsetof(GameUserData, garmentSeen) == 538);
static_assert(offsetof(GameUserData, dressUpStoryShown) == 555);
static_assert(offsetof(GameUserData, upgradeBought) == 556);
// The gap fields spell out alignment padding: upgradeBought ends at 556 + 59 * 2 = 674, and the
// int32_t array after it needs a multiple of 4, so two bytes fill up to 676.
static_assert(offsetof(GameUserData, gap674) == 674);
static_assert(offsetof(GameUserData, upgradeVariation) == 676);
static_assert(offsetof(GameUserData, shiatsuPriceBonus) == 912);
static_assert(offsetof(GameUserData, meditationStageDone) == 914);
static_assert(offsetof(GameUserData, gap917) == 917);
static_assert(offsetof(GameUserData, newGarmentPending) == 920);
static_assert(offsetof(GameUserData, lastUnlockedGarment) == 924);
static_assert(offsetof(GameUserData, levelSelectorWelcomeShown) == 928);
static_assert(offsetof(GameUserData, gap929) == 929);
static_assert(offsetof(GameUserData, lastSeenLevel) == 932);
static_assert(offsetof(GameUserData, lastSeenSublevel) == 936);
static_assert(offsetof(GameUserData, newLevelFlag) == 940);
static_assert(offsetof(GameUserData, gap941) == 941);
static_assert(offsetof(GameUserData, pendingLevelStory) == 944);

namespace {

// Shared by Reset and RepairIndices so that both give the same value; it has to stay a valid
// garment id, 0 to 16.
constexpr int32_t kResetLastUnlockedGarment = 13;

// The operation name serves only the log line. A caller that has just a level passes 0 as the
// sublevel.
bool CheckIndices(const char* operation, int level, int sublevel) {
    if (GameUserData::IsLevel(level) && GameUserData::IsSublevel(sublevel)) return true;
    DebugLog("GameUserData::%s: level %d, sublevel %d is outside the record; ignored", operation, level, sublevel);
    return false;
}

}  // namespace

void GameUserData::Reset() {
    // Clears the gap bytes too, so the stored image holds no leftover memory. The lines after it
    // set only the fields whose reset value is not zero, and must therefore follow it.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    reserved0 = -1;
    reserved12 = -1.0f;
    for (auto& level : bestScore)
        for (float& score : level) score = -1.0f;
    sublevelState[0][0] = 1;
    for (float& score : minigameBestScore) score = -1.0f;
    stolenMoney = -1.0f;
    for (int32_t& variation : upgradeVariation) variation = -1;
    // Seen starts at 1 because UnlockGarment clears it, which singles out the newly unlocked
    // garments.
    std::memset(garmentSeen, 1, sizeof(garmentSeen));
    lastUnlockedGarment = kResetLastUnlockedGarment;
    newLevelFlag = 1;
}

int GameUserData::GetSublevelState(int level, int sublevel) const {
    if (!CheckIndices("GetSublevelState", level, sublevel)) return 0;
    return sublevelState[level][sublevel];
}

// The state itself is stored unchecked, and the furthest point does not move; that is left to
// OnNotifyNewSublevelReached.
void GameUserData::SetSublevelState(int level, int sublevel, int state) {
    if (!CheckIndices("SetSublevelState", level, sublevel)) return;
    sublevelState[level][sublevel] = state;
}

// Compares level first and sublevel second, and never moves back: from (2, 4), reaching (3, 0)
// gives (3, 0), while reaching (1, 4) changes nothing.
void GameUserData::OnNotifyNewSublevelReached(int level, int sublevel) {
    if (!CheckIndices("OnNotifyNewSublevelReached", level, sublevel)) return;
    if (level > highestLevel) {
        highestLevel = level;
        highestSublevel = sublevel;
    } else if (level == highestLevel && sublevel > highestSublevel) {
        highestSublevel = sublevel;
    }
}

// The flag lasts from one call to the next. With last seen (1, 4) and highest (2, 0), 1 >= 2
// fails, so (2, 0) is noted and the flag set; a second call without further progress finds both
// equal and clears it.
void GameUserData::UpdateNewLevelFlag() {
    const bool seen = static_cast<uint32_t>(lastSeenLevel) >= static_cast<uint32_t>(highestLevel) &&
                      static_cast<uint32_t>(lastSeenSublevel) >= static_cast<uint32_t>(highestSublevel);
    if (seen) {
        // A new player keeps the welcome of the first sublevel.
        if (highestLevel != 0 || highestSublevel != 0) newLevelFlag = 0;
        return;
    }
    lastSeenLevel = highestLevel;
    lastSeenSublevel = highestSublevel;
    newLevelFlag = 1;
}

// The index is unsigned, so one upper bound check is enough. Unlocking a garment again marks it
// unseen again.
void GameUserData::UnlockGarment(uint16_t index) {
    if (index >= kGarmentCount) {
        DebugLog("GameUserData::UnlockGarment: garment %d is outside the record; ignored", index);
        return;
    }
    garmentUnlocked[index] = 1;
    garmentSeen[index] = 0;
}

void GameUserData::ClearWornGarments() { std::memset(garmentWorn, 0, sizeof(garmentWorn)); }

void GameUserData::UnlockAll() {
    for (int level = 0; level < kLevelCount; ++level) {
        // Only locked entries change, so a sublevel already passed keeps its outcome.
        for (int32_t& state : sublevelState[level])
            if (state == 0) state = 1;
        highestLevel = level;
    }
    for (int32_t& unlocked : minigameUnlocked)
        if (unlocked == 0) unlocked = 1;
    std::memset(garmentUnlocked, 1, sizeof(garmentUnlocked));
}

// Opens at most one sublevel per call. If all of level 2 and (3, 0) are open, a call with level 2
// opens (3, 1).
void GameUserData::OpenNextLockedSublevel(int level) {
    if (!CheckIndices("OpenNextLockedSublevel", level, 0)) return;
    for (;;) {
        for (int32_t& state : sublevelState[level]) {
            if (state == 0) {
                state = 1;
                return;
            }
        }
        // Ends the search at the last level, before the index could leave the array; nothing is
        // opened then.
        if (level >= kLevelCount - 1) return;
        ++level;
        ++highestLevel;
    }
}

float GameUserData::GetMinigameBestScore(int index) const {
    if (index >= 0 && index < kMinigameCount) return minigameBestScore[index];
    // Also reads -1 when there is no current player or that player has no stored record, the same
    // answer as an unset slot.
    if (index >= kMinigameCount && index < kNoMinigame) return Core::UserProfiles::Instance().GetExtraMinigameBest(index);
    return -1.0f;
}

// For places 0 to 2, true means only that the slot in memory changed; it reaches the store when
// UserProfiles::SaveUserData writes the whole record.
bool GameUserData::SetMinigameBestScore(int index, float score) {
    if (index >= 0 && index < kMinigameCount) {
        minigameBestScore[index] = score;
        return true;
    }
    if (index >= kMinigameCount && index < kNoMinigame)
        return Core::UserProfiles::Instance().SetExtraMinigameBest(index, score);
    DebugLog("GameUserData: minigame %d is not among the minigames; its best score is not stored", index);
    return false;
}

int32_t GameUserData::GetMinigameUnlocked(int index) const {
    if (index >= 0 && index < kMinigameCount) return minigameUnlocked[index];
    if (index >= kMinigameCount && index < kNoMinigame) return Core::UserProfiles::Instance().GetExtraMinigameUnlocked(index);
    return 0;
}

// Splits the places as SetMinigameBestScore does, so a value for places 0 to 2 likewise waits for
// the record to be saved.
bool GameUserData::SetMinigameUnlocked(int index, int32_t value) {
    if (index >= 0 && index < kMinigameCount) {
        minigameUnlocked[index] = value;
        return true;
    }
    if (index >= kMinigameCount && index < kNoMinigame)
        return Core::UserProfiles::Instance().SetExtraMinigameUnlocked(index, value);
    DebugLog("GameUserData: minigame %d is not among the minigames; its unlocked value is not stored", index);
    return false;
}

bool GameUserData::Load(const void* data, std::size_t size) {
    // Comes before the size check, so a rejected item leaves a fresh record instead of the
    // previous player's progress.
    Reset();
    if (!data || size > kSize) {
        if (data) DebugLog("GameUserData: a stored record of %zu bytes is not a record; the progress is reset", size);
        return false;
    }
    // Bytes past the item's end keep their reset values: a 940-byte item stops just before
    // newLevelFlag, which stays 1.
    std::memcpy(static_cast<void*>(this), data, size);
    // Must follow the copy, since the stored bytes may hold any index.
    RepairIndices();
    return true;
}

void GameUserData::RepairIndices() {
    struct Field {
        const char* name;
        int32_t* value;
        int32_t count;  // valid: 0..count-1
        int32_t reset;
    };
    const Field fields[] = {
        {"highestLevel", &highestLevel, kLevelCount, 0},
        {"highestSublevel", &highestSublevel, kSublevelCount, 0},
        {"lastSeenLevel", &lastSeenLevel, kLevelCount, 0},
        {"lastSeenSublevel", &lastSeenSublevel, kSublevelCount, 0},
        {"pendingLevelStory", &pendingLevelStory, kLevelCount, 0},
        {"lastUnlockedGarment", &lastUnlockedGarment, kGarmentCount, kResetLastUnlockedGarment},
    };
    // Each field is judged alone and reset, not clamped: a stored highestLevel of 12 becomes 0,
    // not 9, and highestSublevel keeps its value if that is in range.
    for (const Field& field : fields) {
        if (*field.value >= 0 && *field.value < field.count) continue;
        DebugLog("GameUserData: stored %s %d is out of range; reset to %d", field.name, *field.value, field.reset);
        *field.value = field.reset;
    }
}

}  // namespace QVR::Tovereld2
