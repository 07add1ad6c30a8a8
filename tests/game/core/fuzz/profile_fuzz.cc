// libFuzzer target: what a damaged or hand-edited save gives the profile
// layer. The input is cut into values of one store ("userdata" records of
// any length, players' names, high-score entries, the records of minigames
// past the progress record's own places, options); the store is written
// and read back by the player profiles as at a start of the game.
// - The progress record loads over a reset record and repairs its indices;
//   the screens' operations on it stay inside it, and a repaired record
//   loads again unchanged.
// - High-score entries come back terminated and finite; a score entered
//   then leaves the table in order, and the table reads back as written.
// - Every stored player is found by her name, blanks around it or not, so
//   typing it makes no second player; made current, each one's index is her
//   own (of two of one exact name, the first's).
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "fs/TPrefs.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/profiles/UserProfiles.h"
#include "support/FuzzSupport.h"

using QVR::Core::HighScoreEntry;
using QVR::Core::UserProfiles;
using QVR::Tovereld2::GameUserData;

namespace {

// Takes the input apart front to back; past its end everything reads 0.
class Input {
public:
    Input(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    bool Done() const { return mAt >= mSize; }
    uint8_t Byte() { return mAt < mSize ? mData[mAt++] : 0; }
    uint16_t U16() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
    uint32_t U32() { return static_cast<uint32_t>(U16() | (static_cast<uint32_t>(U16()) << 16)); }
    std::vector<uint8_t> Bytes(size_t n) {
        const size_t k = std::min(n, mSize - std::min(mAt, mSize));
        std::vector<uint8_t> out(mData + mAt, mData + mAt + k);
        mAt += k;
        return out;
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
};

TString Text(const std::vector<uint8_t>& bytes) {
    return TString(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

void CheckRecord(const std::vector<uint8_t>& stored) {
    // The profiles load no empty stored value: it leaves the record reset.
    if (stored.empty()) return;
    GameUserData record;
    const bool loaded = record.Load(stored.data(), stored.size());
    if (loaded != (stored.size() <= GameUserData::kSize)) __builtin_trap();
    if (!GameUserData::IsLevel(record.highestLevel) || !GameUserData::IsSublevel(record.highestSublevel) ||
        !GameUserData::IsLevel(record.lastSeenLevel) || !GameUserData::IsSublevel(record.lastSeenSublevel) ||
        record.lastUnlockedGarment < 0 || record.lastUnlockedGarment >= GameUserData::kGarmentCount)
        __builtin_trap();
    // Repaired, the record is one the game itself could have stored.
    GameUserData again;
    again.Load(record.Data(), GameUserData::kSize);
    if (std::memcmp(again.Data(), record.Data(), GameUserData::kSize) != 0) __builtin_trap();

    int open = 0;
    for (int level = -1; level <= GameUserData::kLevelCount; ++level)
        for (int sublevel = -1; sublevel <= GameUserData::kSublevelCount; ++sublevel)
            open += record.IsSublevelOpen(level, sublevel) + record.IsSublevelPassed(level, sublevel);
    for (int i = 0; i < GameUserData::kMinigameCount; ++i)
        open += record.GetMinigameUnlocked(i) > 0 && record.GetMinigameBestScore(i) > 0.0f;
    record.UpdateNewLevelFlag();
    record.OnNotifyNewSublevelReached(record.highestLevel, record.highestSublevel);
    record.UnlockGarment(static_cast<uint16_t>(record.lastUnlockedGarment));
    for (int level = 0; level < GameUserData::kLevelCount; ++level) record.OpenNextLockedSublevel(level);
    record.UnlockAll();
    record.ClearWornGarments();
    if (!GameUserData::IsLevel(record.highestLevel) || !GameUserData::IsSublevel(record.highestSublevel) ||
        !GameUserData::IsLevel(record.lastSeenLevel) || !GameUserData::IsSublevel(record.lastSeenSublevel))
        __builtin_trap();
    volatile int sink = open;
    (void)sink;
}

void CheckEntry(const std::vector<uint8_t>& bytes) {
    HighScoreEntry entry;
    if (!entry.FromBytes(bytes.data(), static_cast<int>(bytes.size()))) return;
    if (!std::isfinite(entry.score) || std::strlen(entry.name) > HighScoreEntry::kMaxNameBytes) __builtin_trap();
    uint8_t out[HighScoreEntry::kSize];
    entry.ToBytes(out);
    HighScoreEntry back;
    if (!back.FromBytes(out, HighScoreEntry::kSize) || std::strcmp(back.name, entry.name) != 0 ||
        back.score != entry.score)
        __builtin_trap();
}

bool SameTable(const std::vector<HighScoreEntry>& a, const std::vector<HighScoreEntry>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::strcmp(a[i].name, b[i].name) != 0 || !(a[i].score == b[i].score)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TPlatform::SetConfig("encryptionkey", "wjqkvmzrKPTF");
    TPlatform::SetConfig("installkey", "/games/spa");
    TFileSystemSetup setup;
    setup.assetsFolder = (fuzzsupport::ScratchFolder() + "/assets").c_str();
    setup.userFolder = fuzzsupport::ScratchFolder().c_str();
    SetFileSystemFolders(setup);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzsupport::ScratchFolder() + "/prefs.dat";
    unlink(path.c_str());
    Input in(data, size);
    std::vector<std::vector<uint8_t>> records;
    float submitted = 0.0f;
    {
        TPrefs store(true);
        while (!in.Done()) {
            const int user = in.Byte() % 3;
            switch (in.Byte() % 8) {
                case 0: {  // a progress record of any length, up to past the record's own
                    records.push_back(in.Bytes(in.U16() % 1100));
                    const std::vector<uint8_t>& r = records.back();
                    store.SetBinary("userdata", r.data(), static_cast<int>(r.size()), user, false);
                    break;
                }
                case 1: {  // a name; values are never empty as the store writes them
                    const std::vector<uint8_t> name = in.Bytes(1 + in.Byte() % 24);
                    store.SetString("name", Text(name), user, false);
                    break;
                }
                case 2:
                    store.SetString("currentuser", Text(in.Bytes(1 + in.Byte() % 24)), -1, false);
                    break;
                case 3: {  // a high-score entry, of any length
                    const std::vector<uint8_t> entry = in.Bytes(1 + in.Byte() % 24);
                    CheckEntry(entry);
                    store.SetBinary(TString::Format("hs%d", in.Byte() % 6), entry.data(),
                                    static_cast<int>(entry.size()), -1, false);
                    break;
                }
                case 4: {  // a record of a minigame past the progress record's places
                    const std::vector<uint8_t> value = in.Bytes(1 + in.Byte() % 6);
                    const int place = in.Byte() % 6;
                    store.SetBinary(TString::Format(in.Byte() & 1 ? "minigamebest%d" : "minigameunlocked%d", place),
                                    value.data(), static_cast<int>(value.size()), user, false);
                    break;
                }
                case 5: {
                    static const char* const kOptions[] = {"soundvolume", "musicvolume", "firsttime",
                                                            "trashcanenabled"};
                    store.SetInt(kOptions[in.Byte() % 4], static_cast<int>(in.U32()), user, false);
                    break;
                }
                case 6:
                    store.SetInt("fullscreen", static_cast<int>(in.U32()), -1, false);
                    break;
                default: {
                    const uint32_t bits = in.U32();
                    std::memcpy(&submitted, &bits, sizeof submitted);
                    break;
                }
            }
        }
        if (!store.Save()) return 0;
    }
    for (const std::vector<uint8_t>& r : records) CheckRecord(r);

    UserProfiles profiles(nullptr);
    const int players = profiles.UserCount();
    for (int i = 0; i < players; ++i) {
        const TString name = profiles.GetUserName(i);
        if (name.IsEmpty()) continue;
        if (!profiles.UserExists(name) || !profiles.UserExists(UserProfiles::TrimName(name)) ||
            profiles.InsertUser(TString(" ") + name + " "))
            __builtin_trap();
    }
    profiles.GetCurrentUserIndex();
    for (int i = 0; i < players; ++i) {
        const TString name = profiles.GetUserName(i);
        int first = 0;
        while (profiles.GetUserName(first) != name) ++first;
        profiles.ChangeUser(i);
        if (profiles.GetCurrentUserIndex() != (name.IsEmpty() ? std::nullopt : std::optional<int>(first)))
            __builtin_trap();
    }
    profiles.FirstTimePlayed();
    float options = profiles.GetSoundVolume() + profiles.GetMusicVolume();
    options += static_cast<float>(profiles.IsTrashCanEnabled() + profiles.GetFullScreen());
    for (int place = 0; place < 6; ++place)
        options += profiles.GetExtraMinigameBest(place) + static_cast<float>(profiles.GetExtraMinigameUnlocked(place));
    volatile float sink = options;
    (void)sink;
    for (const HighScoreEntry& entry : profiles.GetHighScores())
        if (!std::isfinite(entry.score) || std::strlen(entry.name) > HighScoreEntry::kMaxNameBytes) __builtin_trap();

    // A score the game could make enters in order and is kept as entered.
    if (std::isfinite(submitted)) {
        const std::vector<HighScoreEntry> before = profiles.GetHighScores();
        profiles.SubmitHighScore(submitted);
        const std::vector<HighScoreEntry>& table = profiles.GetHighScores();
        if (!SameTable(before, table)) {
            for (size_t i = 1; i < table.size(); ++i)
                if (table[i - 1].score < table[i].score) __builtin_trap();
            UserProfiles reread(nullptr);
            if (!SameTable(reread.GetHighScores(), table)) __builtin_trap();
        }
    }
    unlink(path.c_str());
    unlink((path + ".bad").c_str());
    return 0;
}
