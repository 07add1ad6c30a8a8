#pragma once
// The players of the game and their options in the preferences store
// ("user:prefs.dat"): each player has a name, a first-time flag, sound and
// music volumes, the trash-can option and the progress record "userdata";
// the shared slot holds the current player's name, the window mode and the
// five best scores. Window scripts reach it through twelve script functions.
//
// Every operation sets its values and then saves once, so the file never
// holds half an operation. Writes for the current player store nothing while
// there is none: another player's slot is never touched in its place.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/TString.h"
#include "script/TLuaBinding.h"

class TPrefs;
class TScript;

namespace QVR::Tovereld2 {
struct GameUserData;
}

namespace QVR::Core {

// Player name -> user index in the store.
using PlayerSlotMap = std::map<TString, uint16_t>;

// One line of the high-score table, stored as 20 raw bytes: the name (at
// most 15 bytes, zero-padded and always terminated) and the score as a
// little-endian single-precision float.
struct HighScoreEntry {
    static constexpr int kSize = 20;
    static constexpr int kMaxNameBytes = 15;

    char name[16] = {};
    float score = 0.0f;

    // The name cut to kMaxNameBytes without splitting a UTF-8 character.
    void SetName(const TString& text);
    TString GetName() const { return TString(name); }
    // A row no score has filled yet: the table keeps its five rows, these
    // among them, but they stand for nobody.
    bool IsEmpty() const { return name[0] == '\0' && score == 0.0f; }
    void ToBytes(uint8_t* out) const;
    // False (entry unchanged) unless bytes are exactly kSize long and hold a
    // finite score.
    bool FromBytes(const uint8_t* bytes, int size);
};
static_assert(sizeof(HighScoreEntry) == HighScoreEntry::kSize);

class UserProfiles {
public:
    static constexpr int kHighScoreCount = 5;
    static constexpr int kDefaultVolume = 850;

    // The program's profiles, created on first use over the GUI script.
    static UserProfiles& Instance();
    // The program's profiles, or null before their first use.
    static UserProfiles* Peek();
    // Deletes the program's profiles; nothing is saved.
    static void Destroy();
    // The saved full-screen choice for the display set-up: false (no choice)
    // while no player exists. Creates the profiles.
    static bool GetSavedFullScreenChoice(bool* fullScreen);

    // Loads the store and applies the current player's volumes; publishes the
    // script functions to script when it is not null. A store that had to be
    // recovered from damage is saved at once, so the damaged file is kept
    // aside and the next start finds a sound one.
    explicit UserProfiles(TScript* script);
    ~UserProfiles();
    UserProfiles(const UserProfiles&) = delete;
    UserProfiles& operator=(const UserProfiles&) = delete;

    // ---- players (script functions of the same names)
    // The name without the blanks around it (spaces, no-break spaces and
    // other white space): a name of only blanks is an empty one. Script
    // function "TrimName".
    static TString TrimName(const TString& name);
    // Whether a player has the name, blanks around it not counted, on either
    // side: a name stored with blanks around it is found without them. A
    // stored name is never rewritten; two that differ only in their blanks
    // stay two players, each reached by its index and, as the current
    // player, by its exact stored name.
    bool UserExists(const TString& name) const;
    // Adds a player after the last one and makes it current, under the name
    // without the blanks around it. Refuses (false, nothing stored) a name
    // that is empty then or already in use.
    bool InsertUser(const TString& name);
    int UserCount() const;
    // The user's name; "" for an index without a player.
    TString GetUserName(int index) const;
    // Removes a player; later players move down one index and the first
    // player becomes current. An index without a player changes nothing.
    void DeleteUser(int index);
    // Makes a player current; an index without a player leaves no current
    // player and stores nothing.
    void ChangeUser(int index);
    const TString& GetCurrentUser() const { return mCurrentUser; }
    // The current player's index in the store; none while there is no
    // current player.
    std::optional<int> GetCurrentUserIndex() const;

    // ---- progress
    // The current player's stored record into the game object's, over a
    // reset record (see GameUserData::Load); without a current player or a
    // stored record the game's record is reset.
    void LoadUserData();
    // Resets the game object's record.
    void ClearUserData();
    // Stores the record whole for the current player and saves; false
    // (nothing stored) without a current player.
    bool SaveUserData(const Tovereld2::GameUserData& record);
    // Why the last SaveUserData stored nothing, for the log: "no current
    // player", or the failed save and its system error.
    TString DescribeUnsavedRecord() const;
    // The best score of a minigame past the record's slots, kept in the
    // current player's item "minigamebest<index>"; -1 without one. Like the
    // unlocked value below it is part of the player's progress and counts
    // only while the player has a stored record: a record lost to a damaged
    // file takes these along instead of leaving them behind.
    float GetExtraMinigameBest(int index) const;
    // Stores it for the current player; false without one. It is saved
    // with the record by the next SaveUserData, so that no file (nor its
    // backup) holds it beside a record of another moment.
    bool SetExtraMinigameBest(int index, float score);
    // The same for its unlocked value, in "minigameunlocked<index>"; 0
    // without one.
    int32_t GetExtraMinigameUnlocked(int index) const;
    bool SetExtraMinigameUnlocked(int index, int32_t value);
    bool FirstTimePlayed() const;
    void MarkAsPlayed();

    // ---- options
    // Stores "fullscreen" from the platform's current mode.
    void SaveWindowMode();
    bool GetFullScreen() const;
    // Stores the volumes (x 1000, truncated) for the current player; the
    // caller applies them.
    void SetVolumes(float sound, float music);
    float GetSoundVolume() const;
    float GetMusicVolume() const;
    void SetTrashCanEnabled(int enabled);
    int IsTrashCanEnabled() const;
    // Gives the effects and music groups the current player's volumes.
    void ApplyVolumes();

    // ---- damaged saves
    // Labels of the texts that tell the player at start that the saved file
    // was damaged: the save before was restored, or only part could be read.
    static constexpr const char kRestoredNotice[] = "progress_restored";
    static constexpr const char kDamagedNotice[] = "progress_damaged";
    // The label of this start's notice; "" when the saved file was sound.
    // Script function "ProgressNotice".
    TString GetProgressNotice() const;
    // True the first time it is asked while there is a notice: the player is
    // told once.
    bool TakeProgressNoticeDue();
    // The dialog that tells it (opened over the main menu).
    static constexpr const char kProgressNoticeDialog[] = "scripts/windows/dialogs/progressnotice.lua";
    // The notice is still to be told, or on screen: the player learns first
    // what became of the saved game, then anything else about saving.
    bool IsProgressNoticePending() const;

    // ---- saves that fail
    // Every save goes to disk at once; one that fails (no permission, a full
    // disk, the folder gone) leaves the file on disk as it was, and the game
    // goes on with its values in memory. The next save tries again.
    // Labels of the reasons the player is told, in plain words.
    static constexpr const char kSaveDeniedReason[] = "savefailed_denied";
    static constexpr const char kSaveFullReason[] = "savefailed_full";
    static constexpr const char kSaveMissingReason[] = "savefailed_missing";
    static constexpr const char kSaveOtherReason[] = "savefailed_other";
    // The data folder was replaced while the game ran and another copy of
    // the game holds it, or saved there.
    static constexpr const char kSaveReplacedReason[] = "savefailed_replaced";
    // No data folder could be had at the start: nothing is saved in this
    // run, and the words say so rather than promise another try.
    static constexpr const char kSaveNoFolderReason[] = "savefailed_nofolder";
    // The reason's label for an errno value of a failed save.
    static const char* SaveFailureReasonFor(int error);
    // The label of the reason of the failure the player is told of: that of
    // the first save to fail after the last one that worked, kept once told;
    // "" while none failed. Script function "SaveFailureReason".
    TString GetSaveFailureReason() const;
    // True once per run, the first time it is asked after a save failed and
    // no later save worked: the player is told once.
    bool TakeSaveFailureDue();
    bool IsSaveFailureDue() const { return mSaveFailureDue; }

    // Writes the store as it is, once more (before a quit nobody could
    // confirm); false when the save failed, which is told as any other.
    // Script function "SaveProfiles".
    bool SaveNow() { return Save(); }

    // ---- high scores
    // Enters a score above the lowest one under the current player's name.
    // A player keeps one row, her best: a better score replaces her row, a
    // score not above it changes nothing.
    void SubmitHighScore(float score);
    const std::vector<HighScoreEntry>& GetHighScores() const { return mHighScores; }

private:
    void RegisterScriptFunctions(lua_State* L);
    TString TrimNameOf(const TString& name) const { return TrimName(name); }
    // Writes the store to disk; a failure is remembered for the player.
    bool Save();
    void ReadPlayerSlots();
    void LoadHighScores();
    // Stores "currentuser", saves and applies the volumes.
    void SaveCurrentUser();
    void ReleaseHeroineTexture();
    int GetCurrentInt(const char* key, int def) const;
    // Stores an integer for the current player and saves; nothing without one.
    void SetCurrentInt(const char* key, int value);
    // The player has a stored progress record; their other progress items
    // count only with it.
    bool HasStoredRecord(int user) const;

    PlayerSlotMap mPlayerSlots;
    TString mCurrentUser;
    std::unique_ptr<TPrefs> mPrefs;
    std::vector<HighScoreEntry> mHighScores;
    TLuaBindings mBindings;
    bool mNoticeDue = false;
    bool mSaveFailureDue = false;
    bool mSaveFailureTold = false;
    int mSaveError = 0;  // errno of the first failed save of this run
    bool mSaveHasPlace = true;
};

}  // namespace QVR::Core
