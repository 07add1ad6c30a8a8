#include "game/core/profiles/UserProfiles.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "base/TPlatform.h"
#include "fs/TPrefs.h"
#include "game/core/object/BaseGame.h"
#include "game/core/object/SoundGroups.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/scripting/GuiScript.h"
#include "gui/TModalWindow.h"
#include "gui/TWindowManager.h"
#include "script/TScript.h"
#include "sound/TSoundManager.h"

namespace QVR::Core {

namespace {

std::unique_ptr<UserProfiles> gInstance;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Bytes a UTF-8 sequence takes by its lead byte; 1 for anything else.
int SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// How many of text's first `length` bytes to keep so that at most `max`
// remain and the last character is whole. Cut again, the kept bytes stay as
// they are: in a damaged name the byte before a dropped piece may itself
// begin an unfinished character, and it goes too.
size_t Utf8Prefix(const char* text, size_t length, size_t max) {
    size_t n = std::min(length, max);
    for (;;) {
        size_t start = n;
        while (start > 0 && IsContinuation(static_cast<unsigned char>(text[start - 1]))) --start;
        if (start == 0) return n;  // only stray continuation bytes: nothing to complete
        const size_t lead = start - 1;
        if (lead + static_cast<size_t>(SequenceLength(static_cast<unsigned char>(text[lead]))) <= n) return n;
        n = lead;
    }
}

TString HighScoreKey(int index) { return TString::Format("hs%i", index); }

// Rows of one player: her name as the table keeps it.
bool SameName(const HighScoreEntry& a, const HighScoreEntry& b) { return strcmp(a.name, b.name) == 0; }

TString MinigameBestKey(int index) { return TString::Format("minigamebest%i", index); }

TString MinigameUnlockedKey(int index) { return TString::Format("minigameunlocked%i", index); }

}  // namespace

// ---- high-score entries

void HighScoreEntry::SetName(const TString& text) {
    const size_t n = Utf8Prefix(text.CStr(), static_cast<size_t>(text.Length()), kMaxNameBytes);
    memset(name, 0, sizeof name);
    memcpy(name, text.CStr(), n);
}

void HighScoreEntry::ToBytes(uint8_t* out) const {
    memcpy(out, name, sizeof name);
    out[kMaxNameBytes] = 0;
    uint32_t bits = 0;
    memcpy(&bits, &score, sizeof bits);
    for (int i = 0; i < 4; ++i) out[16 + i] = static_cast<uint8_t>(bits >> (8 * i));
}

bool HighScoreEntry::FromBytes(const uint8_t* bytes, int size) {
    if (size != kSize) return false;
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(bytes[16 + i]) << (8 * i);
    float value = 0.0f;
    memcpy(&value, &bits, sizeof value);
    // No score of ours is infinite or NaN; such a value would break the
    // table's order.
    if (!std::isfinite(value)) return false;
    char text[16];
    memcpy(text, bytes, sizeof text);
    text[kMaxNameBytes] = 0;
    SetName(TString(text));
    score = value;
    return true;
}

// ---- the program's profiles

UserProfiles& UserProfiles::Instance() {
    if (!gInstance) gInstance = std::make_unique<UserProfiles>(GetGuiScript());
    return *gInstance;
}

UserProfiles* UserProfiles::Peek() { return gInstance.get(); }

void UserProfiles::Destroy() { gInstance.reset(); }

bool UserProfiles::GetSavedFullScreenChoice(bool* fullScreen) {
    UserProfiles& profiles = Instance();
    if (profiles.UserCount() == 0) return false;
    *fullScreen = profiles.GetFullScreen();
    return true;
}

UserProfiles::UserProfiles(TScript* script) : mPrefs(std::make_unique<TPrefs>(true)) {
    if (script) RegisterScriptFunctions(script->GetState());
    if (mPrefs->GetRecovery() != TPrefs::Recovery::kNone) {
        mNoticeDue = true;
        Save();
    } else if (mPrefs->GetSaveError() != 0) {
        // An old-style file could not be rewritten as it was loaded.
        Save();
    }
    ReadPlayerSlots();
    mCurrentUser = mPrefs->GetString("currentuser", "", -1);
    LoadHighScores();
    ApplyVolumes();
}

UserProfiles::~UserProfiles() = default;

void UserProfiles::ReadPlayerSlots() {
    mPlayerSlots.clear();
    const int count = mPrefs->GetUserCount();
    for (int i = 0; i < count; ++i) {
        const TString name = GetUserName(i);
        // A player whose name was lost is nobody's to pick; the first of two
        // of one name keeps it.
        if (!name.IsEmpty()) mPlayerSlots.emplace(name, static_cast<uint16_t>(i));
    }
}

void UserProfiles::LoadHighScores() {
    mHighScores.assign(kHighScoreCount, HighScoreEntry());
    for (int i = 0; i < kHighScoreCount; ++i) {
        const TString key = HighScoreKey(i);
        uint8_t bytes[HighScoreEntry::kSize];
        if (mPrefs->GetBinary(key, nullptr, 0, -1) == HighScoreEntry::kSize &&
            mPrefs->GetBinary(key, bytes, sizeof bytes, -1) == 0)
            mHighScores[static_cast<size_t>(i)].FromBytes(bytes, HighScoreEntry::kSize);
    }
    // A table written before each player had one row may hold her older,
    // smaller totals too: only her best (the first of equal ones) is shown,
    // the others keep their order, and empty rows fill the end.
    std::vector<HighScoreEntry> table;
    for (size_t i = 0; i < mHighScores.size(); ++i) {
        const HighScoreEntry& row = mHighScores[i];
        bool beaten = false;
        for (size_t j = 0; j < mHighScores.size() && !beaten && row.name[0] != '\0'; ++j) {
            const HighScoreEntry& other = mHighScores[j];
            beaten = j != i && SameName(row, other) &&
                     (other.score > row.score || (other.score == row.score && j < i));
        }
        if (!beaten) table.push_back(row);
    }
    table.resize(kHighScoreCount);
    mHighScores = std::move(table);
}

// ---- players

TString UserProfiles::TrimName(const TString& name) {
    const char* text = name.CStr();
    int start = 0, end = name.Length();
    // The blanks a keyboard types: ASCII white space and the no-break space.
    const auto blankAt = [text](int i, int limit) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
        if (c == 0xC2 && i + 1 < limit && static_cast<unsigned char>(text[i + 1]) == 0xA0) return 2;
        return 0;
    };
    while (start < end) {
        const int n = blankAt(start, end);
        if (n == 0) break;
        start += n;
    }
    while (end > start) {
        if (blankAt(end - 1, end) == 1) {
            --end;
        } else if (end - 2 >= start && blankAt(end - 2, end) == 2) {
            end -= 2;
        } else {
            break;
        }
    }
    return name.Substr(start, end - start);
}

bool UserProfiles::UserExists(const TString& name) const {
    // Stored names are compared trimmed too: a file from before names were
    // trimmed, or an edited one, may keep blanks around a name.
    const TString wanted = TrimName(name);
    return std::any_of(mPlayerSlots.begin(), mPlayerSlots.end(),
                       [&wanted](const auto& slot) { return TrimName(slot.first) == wanted; });
}

int UserProfiles::UserCount() const { return mPrefs->GetUserCount(); }

TString UserProfiles::GetUserName(int index) const {
    if (index < 0 || index >= UserCount()) return TString();
    return mPrefs->GetString("name", "", index);
}

std::optional<int> UserProfiles::GetCurrentUserIndex() const {
    if (mCurrentUser.IsEmpty()) return std::nullopt;
    const auto it = mPlayerSlots.find(mCurrentUser);
    if (it == mPlayerSlots.end() || it->second >= UserCount()) return std::nullopt;
    return it->second;
}

bool UserProfiles::InsertUser(const TString& typed) {
    // A name of blanks would greet nobody and show as an empty row; a second
    // player of one name would share the first one's slot.
    const TString name = TrimName(typed);
    if (name.IsEmpty() || UserExists(name)) return false;
    const int index = UserCount();
    if (!mPrefs->SetString("name", name, index, false)) return false;
    mPrefs->SetInt("firsttime", 1, index, false);
    mPlayerSlots.emplace(name, static_cast<uint16_t>(index));
    mCurrentUser = name;
    ReleaseHeroineTexture();
    SaveCurrentUser();
    return true;
}

void UserProfiles::ChangeUser(int index) {
    mCurrentUser = GetUserName(index);
    if (mCurrentUser.IsEmpty()) {
        ApplyVolumes();
        return;
    }
    ReleaseHeroineTexture();
    SaveCurrentUser();
}

void UserProfiles::DeleteUser(int index) {
    // Out of range it would still switch players.
    if (index < 0 || index >= UserCount()) return;
    mPrefs->DeleteUser(index);
    // Later players moved down one index in the store.
    ReadPlayerSlots();
    mCurrentUser = GetUserName(0);
    SaveCurrentUser();
}

void UserProfiles::SaveCurrentUser() {
    mPrefs->SetString("currentuser", mCurrentUser, -1, false);
    Save();
    ApplyVolumes();
}

void UserProfiles::ReleaseHeroineTexture() {
    if (BaseGame* game = BaseGame::Instance()) game->ReleaseHeroineTexture();
}

int UserProfiles::GetCurrentInt(const char* key, int def) const {
    const std::optional<int> index = GetCurrentUserIndex();
    return index ? mPrefs->GetInt(key, def, *index) : def;
}

void UserProfiles::SetCurrentInt(const char* key, int value) {
    const std::optional<int> index = GetCurrentUserIndex();
    if (!index) return;
    mPrefs->SetInt(key, value, *index, false);
    Save();
}

// ---- progress

void UserProfiles::LoadUserData() {
    BaseGame* game = BaseGame::Instance();
    Tovereld2::GameUserData* record = game ? &game->GetUserData() : nullptr;
    if (!record) return;
    const std::optional<int> index = GetCurrentUserIndex();
    const int size = index ? mPrefs->GetBinary("userdata", nullptr, 0, *index) : 0;
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max(size, 0)));
    // The record judges the stored size: at most its own loads over a reset
    // record, anything longer leaves it reset.
    if (size > 0 && mPrefs->GetBinary("userdata", bytes.data(), size, *index) == 0)
        record->Load(bytes.data(), bytes.size());
    else
        record->Reset();
}

void UserProfiles::ClearUserData() {
    if (BaseGame* game = BaseGame::Instance()) game->GetUserData().Reset();
}

bool UserProfiles::SaveUserData(const Tovereld2::GameUserData& record) {
    const std::optional<int> index = GetCurrentUserIndex();
    if (!index) return false;
    return mPrefs->SetBinary("userdata", record.Data(), static_cast<int>(Tovereld2::GameUserData::kSize), *index,
                             false) &&
           Save();
}

TString UserProfiles::DescribeUnsavedRecord() const {
    if (!GetCurrentUserIndex()) return "no current player";
    if (const int error = mPrefs->GetSaveError()) return TString::Format("the save failed: %s", strerror(error));
    return "the store refused it";
}

bool UserProfiles::HasStoredRecord(int user) const { return mPrefs->GetBinary("userdata", nullptr, 0, user) > 0; }

float UserProfiles::GetExtraMinigameBest(int index) const {
    const std::optional<int> user = GetCurrentUserIndex();
    uint8_t bytes[4];
    if (!user || !HasStoredRecord(*user) || mPrefs->GetBinary(MinigameBestKey(index), nullptr, 0, *user) != 4 ||
        mPrefs->GetBinary(MinigameBestKey(index), bytes, 4, *user) != 0)
        return -1.0f;
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    float value = 0.0f;
    memcpy(&value, &bits, sizeof value);
    return std::isfinite(value) ? value : -1.0f;
}

bool UserProfiles::SetExtraMinigameBest(int index, float score) {
    const std::optional<int> user = GetCurrentUserIndex();
    if (!user) return false;
    uint32_t bits = 0;
    memcpy(&bits, &score, sizeof bits);
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    return mPrefs->SetBinary(MinigameBestKey(index), bytes, 4, *user, false);
}

int32_t UserProfiles::GetExtraMinigameUnlocked(int index) const {
    const std::optional<int> user = GetCurrentUserIndex();
    uint8_t bytes[4];
    if (!user || !HasStoredRecord(*user) || mPrefs->GetBinary(MinigameUnlockedKey(index), nullptr, 0, *user) != 4 ||
        mPrefs->GetBinary(MinigameUnlockedKey(index), bytes, 4, *user) != 0)
        return 0;
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

bool UserProfiles::SetExtraMinigameUnlocked(int index, int32_t value) {
    const std::optional<int> user = GetCurrentUserIndex();
    if (!user) return false;
    const uint32_t bits = static_cast<uint32_t>(value);
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    return mPrefs->SetBinary(MinigameUnlockedKey(index), bytes, 4, *user, false);
}

bool UserProfiles::FirstTimePlayed() const { return GetCurrentInt("firsttime", -1) == 1; }

void UserProfiles::MarkAsPlayed() { SetCurrentInt("firsttime", 0); }

// ---- damaged saves

TString UserProfiles::GetProgressNotice() const {
    switch (mPrefs->GetRecovery()) {
    case TPrefs::Recovery::kBackup: return kRestoredNotice;
    case TPrefs::Recovery::kPartial: return kDamagedNotice;
    case TPrefs::Recovery::kNone: break;
    }
    return TString();
}

bool UserProfiles::TakeProgressNoticeDue() {
    const bool due = mNoticeDue;
    mNoticeDue = false;
    return due;
}

bool UserProfiles::IsProgressNoticePending() const {
    if (mNoticeDue) return true;
    const TWindowManager* wm = GetWindowManager();
    if (!wm) return false;
    const auto& modals = wm->GetModalStack();
    return std::any_of(modals.begin(), modals.end(),
                       [](const TModalWindow* m) { return m && m->Name() == TString(kProgressNoticeDialog); });
}

// ---- saves that fail

bool UserProfiles::Save() {
    if (mPrefs->Save()) {
        // What failed before is on disk now: nothing left to tell.
        mSaveFailureDue = false;
        return true;
    }
    if (!mSaveFailureTold && !mSaveFailureDue) {
        mSaveFailureDue = true;
        mSaveError = mPrefs->GetSaveError();
        mSaveHasPlace = mPrefs->HasPlace();
    }
    return false;
}

const char* UserProfiles::SaveFailureReasonFor(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS: return kSaveDeniedReason;
    case ENOSPC:
    case EDQUOT: return kSaveFullReason;
    case ENOENT:
    case ENOTDIR: return kSaveMissingReason;
    case EWOULDBLOCK: return kSaveReplacedReason;
    default: return kSaveOtherReason;
    }
}

TString UserProfiles::GetSaveFailureReason() const {
    if (!mSaveFailureDue && !mSaveFailureTold) return TString();
    return TString(mSaveHasPlace ? SaveFailureReasonFor(mSaveError) : kSaveNoFolderReason);
}

bool UserProfiles::TakeSaveFailureDue() {
    if (!mSaveFailureDue) return false;
    mSaveFailureDue = false;
    mSaveFailureTold = true;
    return true;
}

// ---- options

void UserProfiles::SaveWindowMode() {
    TPlatform* platform = TPlatform::GetInstance();
    mPrefs->SetInt("fullscreen", platform && platform->IsFullscreen() ? 1 : 0, -1, false);
    Save();
}

bool UserProfiles::GetFullScreen() const { return mPrefs->GetInt("fullscreen", 0, -1) == 1; }

void UserProfiles::SetVolumes(float sound, float music) {
    const std::optional<int> index = GetCurrentUserIndex();
    if (!index) return;
    // In double: 0.29f is stored as 289, as a float product would give 290.
    mPrefs->SetInt("soundvolume", static_cast<int>(static_cast<double>(sound) * 1000.0), *index, false);
    mPrefs->SetInt("musicvolume", static_cast<int>(static_cast<double>(music) * 1000.0), *index, false);
    Save();
}

float UserProfiles::GetSoundVolume() const {
    return static_cast<float>(GetCurrentInt("soundvolume", kDefaultVolume)) / 1000.0f;
}

float UserProfiles::GetMusicVolume() const {
    return static_cast<float>(GetCurrentInt("musicvolume", kDefaultVolume)) / 1000.0f;
}

void UserProfiles::SetTrashCanEnabled(int enabled) { SetCurrentInt("trashcanenabled", enabled); }

int UserProfiles::IsTrashCanEnabled() const { return GetCurrentInt("trashcanenabled", 0); }

void UserProfiles::ApplyVolumes() {
    TSoundManager* sound = TSoundManager::GetInstance();
    if (!sound) return;
    sound->SetGroupVolume(SoundGroups::Effects(), GetSoundVolume());
    sound->SetGroupVolume(SoundGroups::Music(), GetMusicVolume());
}

// ---- high scores

void UserProfiles::SubmitHighScore(float score) {
    HighScoreEntry entry;
    entry.SetName(mCurrentUser);
    entry.score = score;
    // A player has one row, her best: the totals she passed on the way to it
    // are parts of it. Her row makes room for a better one.
    std::vector<HighScoreEntry> table = mHighScores;
    if (entry.name[0] != '\0') {
        for (const HighScoreEntry& row : table)
            if (SameName(row, entry) && !(row.score < score)) return;
        std::erase_if(table, [&](const HighScoreEntry& row) { return SameName(row, entry); });
        table.resize(kHighScoreCount);
    }
    // The last entry below the new score makes room; an equal score does not
    // enter.
    int slot = -1;
    for (int i = kHighScoreCount - 1; i >= 0 && slot < 0; --i)
        if (table[static_cast<size_t>(i)].score < score) slot = i;
    if (slot < 0) return;
    table[static_cast<size_t>(slot)] = entry;
    // Stable: a new score equal to older ones goes below them.
    std::stable_sort(table.begin(), table.end(),
                     [](const HighScoreEntry& a, const HighScoreEntry& b) { return a.score > b.score; });
    mHighScores = std::move(table);
    for (int i = 0; i < kHighScoreCount; ++i) {
        uint8_t bytes[HighScoreEntry::kSize];
        mHighScores[static_cast<size_t>(i)].ToBytes(bytes);
        mPrefs->SetBinary(HighScoreKey(i), bytes, sizeof bytes, -1, false);
    }
    Save();
}

}  // namespace QVR::Core
