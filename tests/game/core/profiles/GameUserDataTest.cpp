#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/core/profiles/GameUserData.h"
#include "support/VfsFixture.h"

using QVR::Tovereld2::GameUserData;

namespace {

using RecordBytes = std::vector<uint8_t>;

RecordBytes BytesOf(const GameUserData& record) {
    const auto* p = static_cast<const uint8_t*>(record.Data());
    return RecordBytes(p, p + GameUserData::kSize);
}

void PutI32(RecordBytes& b, size_t offset, int32_t v) { std::memcpy(&b[offset], &v, 4); }
void PutF32(RecordBytes& b, size_t offset, float v) { std::memcpy(&b[offset], &v, 4); }

// The reset image written out from the stored format's table, field by
// field, independently of the struct.
RecordBytes ResetImage() {
    RecordBytes b(948, 0);
    PutI32(b, 0, -1);
    PutF32(b, 12, -1.0f);
    for (int i = 0; i < 50; ++i) PutF32(b, 28 + 4 * i, -1.0f);  // bestScore
    PutI32(b, 228, 1);                                            // sublevelState[0][0]
    for (int i = 0; i < 3; ++i) PutF32(b, 440 + 4 * i, -1.0f);    // minigameBestScore
    PutF32(b, 488, -1.0f);                                        // stolenMoney
    for (int i = 0; i < 17; ++i) b[538 + i] = 1;                  // garmentSeen
    for (int i = 0; i < 59; ++i) PutI32(b, 676 + 4 * i, -1);      // upgradeVariation
    PutI32(b, 924, 13);                                           // lastUnlockedGarment
    b[940] = 1;                                                   // newLevelFlag
    return b;
}

std::string Dump(const RecordBytes& a, const RecordBytes& b) {
    std::string out;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) out += " @" + std::to_string(i) + ":" + std::to_string(a[i]) + "/" + std::to_string(b[i]);
    return out;
}

TEST(ProgressRecord, ResetWritesTheGoldenImage) {
    GameUserData record;
    const RecordBytes golden = ResetImage();
    EXPECT_EQ(BytesOf(record), golden) << Dump(BytesOf(record), golden);

    // Reset puts back every byte, the gaps included.
    std::memset(static_cast<void*>(&record), 0xA5, sizeof(record));
    record.Reset();
    EXPECT_EQ(BytesOf(record), golden) << Dump(BytesOf(record), golden);

    EXPECT_EQ(record.GetSublevelState(0, 0), 1);
    EXPECT_EQ(record.GetSublevelState(0, 1), 0);
    EXPECT_TRUE(record.IsNewLevelUnlocked());
    EXPECT_EQ(record.lastUnlockedGarment, 13);
}

TEST(ProgressRecord, StatesOpenAndPassed) {
    GameUserData record;
    struct Case {
        int state;
        bool open, passed;
    };
    const Case cases[] = {{0, false, false}, {1, true, false}, {4, true, false}, {5, true, true},
                          {6, true, true},   {7, true, true},  {8, true, true}};
    for (const Case& c : cases) {
        record.SetSublevelState(2, 3, c.state);
        EXPECT_EQ(record.GetSublevelState(2, 3), c.state);
        EXPECT_EQ(record.IsSublevelOpen(2, 3), c.open) << c.state;
        EXPECT_EQ(record.IsSublevelPassed(2, 3), c.passed) << c.state;
    }
}

TEST(ProgressRecord, IndicesOutsideTheRecordChangeNothing) {
    vfstest::LogCapture log;
    GameUserData record;
    const RecordBytes before = BytesOf(record);
    const int bad[][2] = {{10, 0}, {-1, 0}, {0, 5}, {0, -1}, {100000, 2}};
    for (const auto& index : bad) {
        record.SetSublevelState(index[0], index[1], 7);
        record.OnNotifyNewSublevelReached(index[0], index[1]);
        EXPECT_EQ(record.GetSublevelState(index[0], index[1]), 0);
        EXPECT_FALSE(record.IsSublevelOpen(index[0], index[1]));
    }
    record.OpenNextLockedSublevel(10);
    record.OpenNextLockedSublevel(-1);
    record.UnlockGarment(17);
    record.UnlockGarment(0xFFFF);
    EXPECT_EQ(BytesOf(record), before);
    EXPECT_TRUE(log.Contains("GameUserData::SetSublevelState: level 10, sublevel 0 is outside the record"));
    EXPECT_TRUE(log.Contains("GameUserData::UnlockGarment: garment 17 is outside the record"));
}

TEST(ProgressRecord, FurthestPointOnlyRises) {
    struct Step {
        int level, sublevel;
        int highestLevel, highestSublevel;  // after the call
    };
    const Step steps[] = {
        {0, 3, 0, 3},  // same level, further sublevel
        {0, 1, 0, 3},  // same level, earlier sublevel
        {1, 4, 1, 4},  // next level
        {2, 0, 2, 0},  // a further level takes its sublevel even when lower
        {1, 2, 2, 0},  // an earlier level changes nothing
        {2, 0, 2, 0},  // the same point
        {9, 4, 9, 4},  // the last sublevel
    };
    GameUserData record;
    for (const Step& s : steps) {
        record.OnNotifyNewSublevelReached(s.level, s.sublevel);
        EXPECT_EQ(record.highestLevel, s.highestLevel) << s.level << "," << s.sublevel;
        EXPECT_EQ(record.highestSublevel, s.highestSublevel) << s.level << "," << s.sublevel;
    }
}

TEST(ProgressRecord, NewLevelFlag) {
    GameUserData record;
    // A new player keeps the welcome flag.
    record.UpdateNewLevelFlag();
    EXPECT_TRUE(record.IsNewLevelUnlocked());
    record.newLevelFlag = 0;
    record.UpdateNewLevelFlag();
    EXPECT_FALSE(record.IsNewLevelUnlocked());

    struct Step {
        int highestLevel, highestSublevel;
        bool flag;
        int lastSeenLevel, lastSeenSublevel;
    };
    const Step steps[] = {
        {0, 1, true, 0, 1},   // raised: announced and remembered
        {0, 1, false, 0, 1},  // no change: cleared
        {0, 1, false, 0, 1},
        {1, 0, true, 1, 0},   // a new level with a lower sublevel
        {1, 0, false, 1, 0},
        {9, 4, true, 9, 4},
        {9, 4, false, 9, 4},
    };
    for (const Step& s : steps) {
        record.highestLevel = s.highestLevel;
        record.highestSublevel = s.highestSublevel;
        record.UpdateNewLevelFlag();
        EXPECT_EQ(record.IsNewLevelUnlocked(), s.flag) << s.highestLevel << "," << s.highestSublevel;
        EXPECT_EQ(record.lastSeenLevel, s.lastSeenLevel);
        EXPECT_EQ(record.lastSeenSublevel, s.lastSeenSublevel);
    }

    // The comparison is unsigned: a negative last-seen value counts as far
    // beyond, so nothing is announced.
    record.lastSeenLevel = -1;
    record.lastSeenSublevel = -1;
    record.newLevelFlag = 1;
    record.UpdateNewLevelFlag();
    EXPECT_FALSE(record.IsNewLevelUnlocked());
}

TEST(ProgressRecord, Garments) {
    GameUserData record;
    record.UnlockGarment(16);
    EXPECT_EQ(record.garmentUnlocked[16], 1);
    EXPECT_EQ(record.garmentSeen[16], 0);
    EXPECT_EQ(record.garmentSeen[15], 1);

    const RecordBytes before = BytesOf(record);
    record.UnlockGarment(17);
    EXPECT_EQ(BytesOf(record), before);

    std::memset(record.garmentWorn, 1, sizeof(record.garmentWorn));
    record.ClearWornGarments();
    for (uint8_t worn : record.garmentWorn) EXPECT_EQ(worn, 0);
}

// The one rule the dress-up screen and the heroine both dress by: a default
// garment is anyone's, any other only once unlocked; an id past the record's
// flags reads nothing of the next array.
TEST(ProgressRecord, WhoMayWearAGarment) {
    GameUserData record;
    record.UnlockGarment(4);
    record.garmentWorn[16] = 1;
    record.garmentSeen[0] = 1;  // the byte after the unlocked flags, read as garment 17's
    const struct {
        int id;
        bool isDefault;
        bool worn, unlocked, wearable;
    } cases[] = {
        {4, false, false, true, true},    {4, true, false, true, true},     {5, false, false, false, false},
        {5, true, false, false, true},    {16, false, true, false, false},  {17, false, false, false, false},
        {17, true, false, false, true},   {-1, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + (c.isDefault ? " default" : ""));
        EXPECT_EQ(record.IsGarmentWorn(c.id), c.worn);
        EXPECT_EQ(record.IsGarmentUnlocked(c.id), c.unlocked);
        EXPECT_EQ(record.IsGarmentWearable(c.id, c.isDefault), c.wearable);
    }
}

TEST(ProgressRecord, UnlockAllOpensLockedOnly) {
    GameUserData record;
    record.SetSublevelState(0, 0, 6);
    record.SetSublevelState(4, 2, 8);
    record.minigameUnlocked[1] = 3;
    record.garmentSeen[2] = 0;
    record.highestSublevel = 2;
    record.UnlockAll();
    for (int level = 0; level < 10; ++level)
        for (int sublevel = 0; sublevel < 5; ++sublevel) {
            const int expected = level == 0 && sublevel == 0 ? 6 : level == 4 && sublevel == 2 ? 8 : 1;
            EXPECT_EQ(record.GetSublevelState(level, sublevel), expected) << level << "," << sublevel;
        }
    EXPECT_EQ(record.highestLevel, 9);
    EXPECT_EQ(record.highestSublevel, 2);
    EXPECT_EQ(record.minigameUnlocked[0], 1);
    EXPECT_EQ(record.minigameUnlocked[1], 3);
    EXPECT_EQ(record.minigameUnlocked[2], 1);
    for (uint8_t unlocked : record.garmentUnlocked) EXPECT_EQ(unlocked, 1);
    EXPECT_EQ(record.garmentSeen[2], 0);
    EXPECT_EQ(record.garmentSeen[3], 1);
}

TEST(ProgressRecord, OpenNextLockedSublevel) {
    // Within the level: the first locked sublevel, even behind a gap.
    GameUserData record;
    record.SetSublevelState(0, 1, 5);
    record.OpenNextLockedSublevel(0);
    EXPECT_EQ(record.GetSublevelState(0, 2), 1);
    EXPECT_EQ(record.GetSublevelState(0, 3), 0);
    EXPECT_EQ(record.highestLevel, 0);

    // A level with all five open or passed: sublevel 0 of the next one,
    // and highestLevel goes up by one (from wherever it was).
    for (int k = 0; k < 5; ++k) record.SetSublevelState(0, k, k % 2 ? 1 : 7);
    record.highestLevel = 3;
    record.OpenNextLockedSublevel(0);
    EXPECT_EQ(record.GetSublevelState(1, 0), 1);
    EXPECT_EQ(record.highestLevel, 4);

    // Across two full levels.
    GameUserData two;
    for (int level = 0; level < 2; ++level)
        for (int k = 0; k < 5; ++k) two.SetSublevelState(level, k, 1);
    two.OpenNextLockedSublevel(0);
    EXPECT_EQ(two.GetSublevelState(2, 0), 1);
    EXPECT_EQ(two.highestLevel, 2);

    // Level 9 full: no level 10, nothing opens.
    GameUserData last;
    for (int k = 0; k < 5; ++k) last.SetSublevelState(9, k, 5);
    last.highestLevel = 9;
    const RecordBytes before = BytesOf(last);
    last.OpenNextLockedSublevel(9);
    EXPECT_EQ(BytesOf(last), before);

    // Level 9 with a locked sublevel still opens it.
    last.SetSublevelState(9, 4, 0);
    last.OpenNextLockedSublevel(9);
    EXPECT_EQ(last.GetSublevelState(9, 4), 1);
}

TEST(ProgressRecord, LoadCopiesOverAResetRecord) {
    GameUserData stored;
    stored.cash = 250.5f;
    stored.highestLevel = 2;
    stored.SetSublevelState(2, 1, 6);
    stored.pendingLevelStory = 2;
    stored.lastUnlockedGarment = 4;
    stored.newLevelFlag = 0;
    const RecordBytes image = BytesOf(stored);

    // The whole record round-trips.
    GameUserData loaded;
    loaded.teaStock = 9;
    EXPECT_TRUE(loaded.Load(image.data(), image.size()));
    EXPECT_EQ(BytesOf(loaded), image);

    // A 100-byte item: its bytes, then the reset tail.
    GameUserData shorter;
    shorter.teaStock = 9;
    EXPECT_TRUE(shorter.Load(image.data(), 100));
    RecordBytes expected = ResetImage();
    std::memcpy(expected.data(), image.data(), 100);
    EXPECT_EQ(BytesOf(shorter), expected) << Dump(BytesOf(shorter), expected);
    EXPECT_EQ(shorter.cash, 250.5f);
    EXPECT_EQ(shorter.teaStock, 0);

    // 949 bytes are not a record: the record stays reset.
    RecordBytes longer = image;
    longer.push_back(0);
    GameUserData ignored;
    ignored.cash = 3.0f;
    EXPECT_FALSE(ignored.Load(longer.data(), longer.size()));
    EXPECT_EQ(BytesOf(ignored), ResetImage());

    // An empty item is a reset record.
    GameUserData empty;
    empty.cash = 3.0f;
    EXPECT_TRUE(empty.Load(image.data(), 0));
    EXPECT_EQ(BytesOf(empty), ResetImage());
}

TEST(ProgressRecord, LoadResetsIndexFieldsOutOfRange) {
    vfstest::LogCapture log;
    struct Case {
        int32_t GameUserData::*field;
        int32_t stored, loaded;
    };
    const Case cases[] = {
        {&GameUserData::highestLevel, 9, 9},
        {&GameUserData::highestLevel, 10, 0},
        {&GameUserData::highestLevel, -1, 0},
        {&GameUserData::highestSublevel, 4, 4},
        {&GameUserData::highestSublevel, 5, 0},
        {&GameUserData::lastSeenLevel, 12, 0},
        {&GameUserData::lastSeenSublevel, -3, 0},
        {&GameUserData::pendingLevelStory, 9, 9},
        {&GameUserData::pendingLevelStory, 10, 0},
        {&GameUserData::lastUnlockedGarment, 16, 16},
        {&GameUserData::lastUnlockedGarment, 17, 13},
        {&GameUserData::lastUnlockedGarment, -1, 13},
    };
    for (const Case& c : cases) {
        GameUserData stored;
        stored.*c.field = c.stored;
        stored.cash = 42.0f;
        const RecordBytes image = BytesOf(stored);
        GameUserData loaded;
        ASSERT_TRUE(loaded.Load(image.data(), image.size()));
        EXPECT_EQ(loaded.*c.field, c.loaded) << c.stored;
        EXPECT_EQ(loaded.cash, 42.0f);  // the rest of the record is kept
    }
    EXPECT_TRUE(log.Contains("GameUserData: stored lastUnlockedGarment 17 is out of range; reset to 13"));
}

}  // namespace
