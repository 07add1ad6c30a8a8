// Player profiles over a real preferences store in a temporary user folder.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/TPlatform.h"
#include "fs/StringCipher.h"
#include "fs/TPrefs.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/core/scripting/GuiScript.h"
#include "sound/TSoundManager.h"
#include "sound/virtual/VirtualAudioDevice.h"
#include "support/GameTestSupport.h"
#include "support/ScriptTestSupport.h"
#include "support/WriteFaults.h"

using namespace QVR::Core;
using QVR::Tovereld2::GameUserData;

namespace {

constexpr char kGameKey[] = "wjqkvmzrKPTF";
constexpr int kRecordSize = static_cast<int>(GameUserData::kSize);

// The game object, whose progress record the profiles load and store.
class ProgressGame : public gametest::GameScope {
public:
    ProgressGame() : data((*this)->GetUserData()) {}
    GameUserData& data;
};

std::vector<uint8_t> Bytes(const GameUserData& record) {
    const auto* p = static_cast<const uint8_t*>(record.Data());
    return std::vector<uint8_t>(p, p + kRecordSize);
}

// A record that differs from a reset one, and from other seeds', early and
// late in its bytes.
GameUserData Record(uint8_t seed) {
    GameUserData r;
    r.highestLevel = seed % 10;
    r.cash = 10.0f * seed;
    r.SetSublevelState(seed % 10, 2, 5 + seed % 4);
    r.teaStock = seed;
    r.upgradeBought[seed % 59] = 1;
    r.pendingLevelStory = seed % 10;
    return r;
}

class ProfilesTest : public ScriptTest {
protected:
    ProfilesTest() {
        TPlatform::SetConfig("encryptionkey", kGameKey);
        TPlatform::SetConfig("installkey", "/games/spa");
        sound = std::make_unique<TSoundManager>(std::make_unique<VirtualAudioDevice>(1024), false);
        EXPECT_TRUE(sound->Init());
        BaseGame::Destroy();
    }
    ~ProfilesTest() override {
        UserProfiles::Destroy();
        SetGuiScriptOverride(nullptr);
        sound.reset();
        TPlatform::ClearConfig();
    }

    std::string PrefsPath() const { return tmp / "user/prefs.dat"; }
    std::string File() const { return tmp.Read("user/prefs.dat"); }
    // The saves gone, the file and its backup: the next store is a new one.
    void RemoveSaves() const {
        std::filesystem::remove(PrefsPath());
        std::filesystem::remove(PrefsPath() + ".bak");
    }
    // What is on disk, through a store of its own.
    static std::unique_ptr<TPrefs> OnDisk() { return std::make_unique<TPrefs>(false); }
    float Group(int group) const { return sound->GetGroupVolume(group); }

    // Players named in order, the last one current.
    static std::unique_ptr<UserProfiles> WithPlayers(std::initializer_list<const char*> names) {
        auto profiles = std::make_unique<UserProfiles>(nullptr);
        for (const char* name : names) EXPECT_TRUE(profiles->InsertUser(name)) << name;
        return profiles;
    }

    std::unique_ptr<TSoundManager> sound;
};

TEST_F(ProfilesTest, AnEmptyStoreHasNoPlayerAndDefaultVolumes) {
    UserProfiles profiles(nullptr);
    EXPECT_EQ(profiles.UserCount(), 0);
    EXPECT_STREQ(profiles.GetCurrentUser().CStr(), "");
    EXPECT_FALSE(profiles.GetCurrentUserIndex());
    EXPECT_FALSE(profiles.FirstTimePlayed());
    EXPECT_FLOAT_EQ(profiles.GetSoundVolume(), 0.85f);
    EXPECT_FLOAT_EQ(profiles.GetMusicVolume(), 0.85f);
    EXPECT_FLOAT_EQ(Group(1000), 0.85f) << "applied at construction";
    EXPECT_FLOAT_EQ(Group(1001), 0.85f);
    EXPECT_FALSE(profiles.GetFullScreen());
    ASSERT_EQ(profiles.GetHighScores().size(), 5u);
    for (const HighScoreEntry& e : profiles.GetHighScores()) {
        EXPECT_STREQ(e.name, "");
        EXPECT_EQ(e.score, 0.0f);
    }
    EXPECT_STREQ(profiles.GetUserName(0).CStr(), "");
    EXPECT_EQ(File(), "") << "reading writes nothing";
}

TEST_F(ProfilesTest, InsertChangeAndDeleteKeepIndicesInStepWithTheStore) {
    {
        auto profiles = WithPlayers({"Ann", "Bo"});
        // A third player goes after the last one and becomes current.
        ASSERT_TRUE(profiles->InsertUser("Cy"));
        EXPECT_EQ(profiles->UserCount(), 3);
        EXPECT_EQ(profiles->GetCurrentUserIndex(), 2);
        EXPECT_STREQ(profiles->GetCurrentUser().CStr(), "Cy");
        EXPECT_TRUE(profiles->FirstTimePlayed());
        profiles->MarkAsPlayed();
        EXPECT_FALSE(profiles->FirstTimePlayed());
        profiles->SetVolumes(0.25f, 0.75f);
        profiles->ChangeUser(1);
        EXPECT_STREQ(profiles->GetCurrentUser().CStr(), "Bo");
        EXPECT_TRUE(profiles->FirstTimePlayed());
    }
    // A new object reads the same state back.
    UserProfiles profiles(nullptr);
    EXPECT_EQ(profiles.UserCount(), 3);
    EXPECT_STREQ(profiles.GetCurrentUser().CStr(), "Bo");
    EXPECT_EQ(profiles.GetCurrentUserIndex(), 1);
    EXPECT_STREQ(profiles.GetUserName(2).CStr(), "Cy");
    EXPECT_TRUE(profiles.UserExists("Ann"));
    EXPECT_FALSE(profiles.UserExists("ann"));

    // Deleting the middle one: the third moves down to 1, the first becomes
    // current.
    profiles.DeleteUser(1);
    EXPECT_EQ(profiles.UserCount(), 2);
    EXPECT_FALSE(profiles.UserExists("Bo"));
    EXPECT_STREQ(profiles.GetUserName(1).CStr(), "Cy");
    EXPECT_STREQ(profiles.GetCurrentUser().CStr(), "Ann");
    EXPECT_EQ(profiles.GetCurrentUserIndex(), 0);
    profiles.ChangeUser(1);
    EXPECT_EQ(profiles.GetCurrentUserIndex(), 1);
    EXPECT_FALSE(profiles.FirstTimePlayed()) << "Cy's own values moved with her";
    EXPECT_FLOAT_EQ(profiles.GetSoundVolume(), 0.25f);
    EXPECT_FLOAT_EQ(Group(1001), 0.75f) << "changing applies the player's volumes";
    {
        UserProfiles again(nullptr);
        EXPECT_EQ(again.UserCount(), 2);
        EXPECT_STREQ(again.GetCurrentUser().CStr(), "Cy");
        EXPECT_EQ(again.GetCurrentUserIndex().value_or(-1), 1);
    }

    // An index without a player: no current player, nothing stored.
    const std::string before = File();
    profiles.ChangeUser(7);
    EXPECT_STREQ(profiles.GetCurrentUser().CStr(), "");
    EXPECT_FALSE(profiles.GetCurrentUserIndex());
    EXPECT_FLOAT_EQ(Group(1000), 0.85f) << "the defaults apply";
    EXPECT_EQ(File(), before);
    EXPECT_STREQ(UserProfiles(nullptr).GetCurrentUser().CStr(), "Cy");

    // Deleting outside the players changes nothing, not even the current one.
    profiles.ChangeUser(1);
    const std::string withCy = File();
    for (int bad : {2, 5, -1, -100}) profiles.DeleteUser(bad);
    EXPECT_EQ(profiles.UserCount(), 2);
    EXPECT_STREQ(profiles.GetCurrentUser().CStr(), "Cy");
    EXPECT_EQ(File(), withCy);

    // Deleting every player leaves none and no current name.
    profiles.DeleteUser(0);
    profiles.DeleteUser(0);
    EXPECT_EQ(profiles.UserCount(), 0);
    EXPECT_STREQ(profiles.GetCurrentUser().CStr(), "");
    UserProfiles empty(nullptr);
    EXPECT_EQ(empty.UserCount(), 0);
    EXPECT_STREQ(empty.GetCurrentUser().CStr(), "");
    EXPECT_FALSE(empty.UserExists("Cy"));
}

TEST_F(ProfilesTest, InsertRefusesEmptyAndTakenNamesSoNoProgressIsShared) {
    auto profiles = WithPlayers({"Ann"});
    const GameUserData annRecord = Record(3);
    ASSERT_TRUE(profiles->SaveUserData(annRecord));
    ASSERT_TRUE(profiles->InsertUser("Bo"));
    const std::string before = File();
    EXPECT_FALSE(profiles->InsertUser("Ann"));
    EXPECT_FALSE(profiles->InsertUser(""));
    EXPECT_EQ(profiles->UserCount(), 2);
    EXPECT_STREQ(profiles->GetCurrentUser().CStr(), "Bo") << "a refused name changes no player";
    EXPECT_EQ(File(), before);
    std::vector<uint8_t> stored(kRecordSize);
    ASSERT_EQ(OnDisk()->GetBinary("userdata", stored.data(), kRecordSize, 0), 0);
    EXPECT_EQ(stored, Bytes(annRecord));
}

// Blanks around a name go; a name of blanks is an empty one. A name with
// letters beyond ASCII is stored as typed and comes back so after a restart,
// in the players, as the current one and in the high scores.
TEST_F(ProfilesTest, NamesLoseTheirBlanksAndKeepTheirLettersOverARestart) {
    const struct {
        const char* typed;
        const char* trimmed;
    } trims[] = {
        {"   ", ""},
        {" \xC2\xA0\t", ""},  // a no-break space is a blank too
        {"  Zo\xC3\xAB ", "Zo\xC3\xAB"},
        {"Anna Maria", "Anna Maria"},
        {"\xC2\xA0\xC3\xA9\xC2\xA0", "\xC3\xA9"},
        {"\xC3\xA0", "\xC3\xA0"},  // "a" with a grave accent ends in the no-break space's last byte
    };
    for (const auto& t : trims) EXPECT_STREQ(UserProfiles::TrimName(t.typed).CStr(), t.trimmed) << t.typed;

    {
        auto profiles = WithPlayers({"Ann"});
        const std::string before = File();
        EXPECT_FALSE(profiles->InsertUser("   "));
        EXPECT_FALSE(profiles->InsertUser("\xC2\xA0"));
        EXPECT_FALSE(profiles->InsertUser(" Ann ")) << "a name in use, blanks apart";
        EXPECT_TRUE(profiles->UserExists("Ann  "));
        EXPECT_EQ(File(), before) << "a refused name stores nothing";
        ASSERT_TRUE(profiles->InsertUser(" Zo\xC3\xAB "));
        profiles->SubmitHighScore(50);
    }
    UserProfiles again(nullptr);
    EXPECT_EQ(again.UserCount(), 2);
    EXPECT_STREQ(again.GetUserName(1).CStr(), "Zo\xC3\xAB");
    EXPECT_STREQ(again.GetCurrentUser().CStr(), "Zo\xC3\xAB");
    EXPECT_EQ(again.GetCurrentUserIndex().value_or(-1), 1);
    EXPECT_STREQ(again.GetHighScores()[0].GetName().CStr(), "Zo\xC3\xAB");
}

// A file from before names were trimmed (or an edited one) keeps blanks
// around names. Such a player is found by her name without them, so typing
// it makes no second player; her stored name stays as it is. Two names that
// differ only in their blanks stay two players: each is reached by its
// index, and its progress goes to its own slot.
TEST_F(ProfilesTest, NamesStoredWithBlanksAroundThemAreFoundAndStayTheirOwnPlayers) {
    const GameUserData plain = Record(1), blanked = Record(2);
    {
        TPrefs prefs(true);
        const char* stored[] = {"Ann", " Ann", "Bo\t", "\xC2\xA0"};
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(prefs.SetString("name", stored[i], i, false));
        ASSERT_TRUE(prefs.SetBinary("userdata", plain.Data(), kRecordSize, 0, false));
        ASSERT_TRUE(prefs.SetBinary("userdata", blanked.Data(), kRecordSize, 1, false));
        ASSERT_TRUE(prefs.SetString("currentuser", " Ann", -1, true));
    }
    auto profiles = std::make_unique<UserProfiles>(nullptr);
    for (const char* name : {"Ann", " Ann", "Bo", "Bo\t", "  Bo ", ""})
        EXPECT_TRUE(profiles->UserExists(name)) << "'" << name << "'";
    EXPECT_FALSE(profiles->UserExists("Cy"));
    const std::string before = File();
    for (const char* typed : {"Ann", "Bo", " Bo"}) EXPECT_FALSE(profiles->InsertUser(typed)) << typed;
    EXPECT_EQ(File(), before) << "a name in use, blanks apart, stores nothing";
    EXPECT_EQ(profiles->UserCount(), 4);

    EXPECT_EQ(profiles->GetCurrentUserIndex().value_or(-1), 1) << "the current player by her exact stored name";
    const GameUserData later = Record(5);
    ASSERT_TRUE(profiles->SaveUserData(later));
    profiles->ChangeUser(0);
    EXPECT_EQ(profiles->GetCurrentUserIndex().value_or(-1), 0);
    profiles->ChangeUser(2);
    EXPECT_EQ(profiles->GetCurrentUserIndex().value_or(-1), 2);
    EXPECT_STREQ(profiles->GetCurrentUser().CStr(), "Bo\t") << "stored names are never rewritten";

    profiles->DeleteUser(0);
    EXPECT_STREQ(profiles->GetCurrentUser().CStr(), " Ann");
    EXPECT_EQ(profiles->GetCurrentUserIndex().value_or(-1), 0);
    EXPECT_TRUE(profiles->UserExists("Ann"));
    profiles.reset();
    std::unique_ptr<TPrefs> disk = OnDisk();
    EXPECT_STREQ(disk->GetString("name", "", 0).CStr(), " Ann");
    EXPECT_STREQ(disk->GetString("name", "", 1).CStr(), "Bo\t");
    std::vector<uint8_t> stored(kRecordSize);
    ASSERT_EQ(disk->GetBinary("userdata", stored.data(), kRecordSize, 0), 0);
    EXPECT_EQ(stored, Bytes(later)) << "saved into her own slot, not Ann's";
}

// Without a current player (no name, or a name that is nobody's) writes for
// it store nothing: never into another player's slot, never a nameless one.
TEST_F(ProfilesTest, WritesWithoutACurrentPlayerStoreNothing) {
    const char* stale[] = {"", "Zed"};
    for (const char* current : stale) {
        SCOPED_TRACE(std::string("current '") + current + "'");
        RemoveSaves();
        {
            auto seed = WithPlayers({"Ann"});
        }
        {
            TPrefs prefs(true);
            ASSERT_TRUE(prefs.SetString("currentuser", current, -1, true));
        }
        const std::string before = File();
        UserProfiles profiles(nullptr);
        EXPECT_STREQ(profiles.GetCurrentUser().CStr(), current);
        EXPECT_FALSE(profiles.GetCurrentUserIndex());
        profiles.SetVolumes(0.1f, 0.2f);
        profiles.SetTrashCanEnabled(1);
        profiles.MarkAsPlayed();
        EXPECT_FALSE(profiles.SaveUserData(Record(9)));
        EXPECT_STREQ(profiles.DescribeUnsavedRecord().CStr(), "no current player");
        EXPECT_EQ(File(), before);
        EXPECT_EQ(profiles.UserCount(), 1);
        EXPECT_FLOAT_EQ(profiles.GetSoundVolume(), 0.85f);
        EXPECT_FALSE(profiles.FirstTimePlayed());
        EXPECT_EQ(profiles.IsTrashCanEnabled(), 0);
        UserProfiles again(nullptr);
        again.ChangeUser(0);
        EXPECT_TRUE(again.FirstTimePlayed()) << "Ann's own flag is untouched";
        EXPECT_FLOAT_EQ(again.GetSoundVolume(), 0.85f);
    }
}

TEST_F(ProfilesTest, VolumesAreStoredTruncatedInThousandths) {
    struct Case {
        float sound, music;
        int storedSound, storedMusic;
        float readSound, readMusic;
    };
    const Case cases[] = {
        {0.5f, 0.33f, 500, 330, 0.5f, 0.33f},
        // Truncated in double from the float: 0.29f is 0.28999999...
        {0.29f, 1.0f, 289, 1000, 0.289f, 1.0f},
        {0.0f, 0.999f, 0, 999, 0.0f, 0.999f},
    };
    auto profiles = WithPlayers({"Ann"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedSound);
        profiles->SetVolumes(c.sound, c.music);
        auto disk = OnDisk();
        EXPECT_EQ(disk->GetInt("soundvolume", -1, 0), c.storedSound);
        EXPECT_EQ(disk->GetInt("musicvolume", -1, 0), c.storedMusic);
        EXPECT_FLOAT_EQ(profiles->GetSoundVolume(), c.readSound);
        EXPECT_FLOAT_EQ(profiles->GetMusicVolume(), c.readMusic);
        // Storing does not apply; a new start or ApplyVolumes does.
        sound->SetGroupVolume(1000, 0.01f);
        UserProfiles restarted(nullptr);
        EXPECT_FLOAT_EQ(Group(1000), c.readSound);
        EXPECT_FLOAT_EQ(Group(1001), c.readMusic);
    }
    profiles->SetTrashCanEnabled(1);
    EXPECT_EQ(UserProfiles(nullptr).IsTrashCanEnabled(), 1);
}

using ScoreTable = std::vector<std::pair<std::string, float>>;

ScoreTable TableOf(const UserProfiles& profiles) {
    ScoreTable out;
    for (const HighScoreEntry& e : profiles.GetHighScores()) out.emplace_back(e.name, e.score);
    return out;
}

// Each player's score by her index: she becomes current and submits it.
void SubmitAs(UserProfiles& profiles, int user, float score) {
    profiles.ChangeUser(user);
    profiles.SubmitHighScore(score);
}

TEST_F(ProfilesTest, HighScoresKeepTheBestFiveStably) {
    auto profiles = WithPlayers({"Ann", "Bo", "Cy", "Di", "Ed", "New", "Gus", "Hal"});
    const float first[] = {20, 100, 60, 40, 80};
    for (int user = 0; user < 5; ++user) SubmitAs(*profiles, user, first[user]);
    EXPECT_EQ(TableOf(*profiles), (ScoreTable{{"Bo", 100}, {"Ed", 80}, {"Cy", 60}, {"Di", 40}, {"Ann", 20}}));

    SubmitAs(*profiles, 5, 70);
    EXPECT_EQ(TableOf(*profiles), (ScoreTable{{"Bo", 100}, {"Ed", 80}, {"New", 70}, {"Cy", 60}, {"Di", 40}}));
    profiles->ChangeUser(6);
    const std::string before = File();
    profiles->SubmitHighScore(40);  // equal to the lowest: does not enter
    EXPECT_EQ(File(), before);
    profiles->SubmitHighScore(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(File(), before);
    SubmitAs(*profiles, 7, 60);  // below the old 60
    const ScoreTable expected{{"Bo", 100}, {"Ed", 80}, {"New", 70}, {"Cy", 60}, {"Hal", 60}};
    EXPECT_EQ(TableOf(*profiles), expected);
    EXPECT_EQ(TableOf(UserProfiles(nullptr)), expected) << "kept across starts";

    // Stored as 20 raw bytes: the name zero-padded, the score little-endian.
    auto disk = OnDisk();
    EXPECT_EQ(disk->GetBinary("hs2", nullptr, 0, -1), 20);
    uint8_t bytes[20];
    ASSERT_EQ(disk->GetBinary("hs2", bytes, 20, -1), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 16), std::string("New\0\0\0\0\0\0\0\0\0\0\0\0\0", 16));
    EXPECT_EQ(std::vector<uint8_t>(bytes + 16, bytes + 20), (std::vector<uint8_t>{0x00, 0x00, 0x8c, 0x42}));
}

// Every passed day submits the player's running total: her earlier totals
// are parts of the later one, so she keeps one row, her best, and the
// others' rows keep their places and order.
TEST_F(ProfilesTest, APlayerKeepsOneHighScoreRowHoldingHerBest) {
    auto profiles = WithPlayers({"Noor", "Tess"});
    SubmitAs(*profiles, 0, 229.91f);
    SubmitAs(*profiles, 1, 463.10f);
    SubmitAs(*profiles, 0, 660.47f);
    SubmitAs(*profiles, 1, 875.15f);
    SubmitAs(*profiles, 1, 1475.15f);
    const ScoreTable both{{"Tess", 1475.15f}, {"Noor", 660.47f}, {"", 0}, {"", 0}, {"", 0}};
    EXPECT_EQ(TableOf(*profiles), both);
    profiles->ChangeUser(0);
    const std::string before = File();
    for (float notBetter : {500.0f, 660.47f}) {
        profiles->SubmitHighScore(notBetter);
        EXPECT_EQ(TableOf(*profiles), both) << notBetter;
        EXPECT_EQ(File(), before) << notBetter;
    }

    // A full table of five players: a better total moves her row, pushes no
    // one out, and goes below equal scores.
    profiles.reset();
    RemoveSaves();
    auto full = WithPlayers({"Ann", "Bo", "Cy", "Di", "Ed"});
    const float scores[] = {100, 80, 60, 40, 20};
    for (int user = 0; user < 5; ++user) SubmitAs(*full, user, scores[user]);
    SubmitAs(*full, 4, 90);
    EXPECT_EQ(TableOf(*full), (ScoreTable{{"Ann", 100}, {"Ed", 90}, {"Bo", 80}, {"Cy", 60}, {"Di", 40}}));
    SubmitAs(*full, 3, 200);
    EXPECT_EQ(TableOf(*full), (ScoreTable{{"Di", 200}, {"Ann", 100}, {"Ed", 90}, {"Bo", 80}, {"Cy", 60}}));
    SubmitAs(*full, 2, 100);
    const ScoreTable expected{{"Di", 200}, {"Ann", 100}, {"Cy", 100}, {"Ed", 90}, {"Bo", 80}};
    EXPECT_EQ(TableOf(*full), expected);
    // A total equal to her best changes nothing, not even her place among
    // equal scores.
    full->ChangeUser(0);
    const std::string unchanged = File();
    full->SubmitHighScore(100);
    EXPECT_EQ(TableOf(*full), expected);
    EXPECT_EQ(File(), unchanged);
    EXPECT_EQ(TableOf(UserProfiles(nullptr)), expected) << "kept across starts";
}

// A table stored before, with several rows of one player, shows her best
// once; the other rows keep their order and empty rows fill the end. Reading
// writes nothing; the next score stores the table in order, her best once.
TEST_F(ProfilesTest, AStoredTableWithSeveralRowsOfOnePlayerShowsHerBestOnce) {
    const struct {
        const char* what;
        ScoreTable stored;
        ScoreTable shown;
    } cases[] = {
        {"one row each", {{"Ann", 50}, {"Bo", 40}, {"", 0}, {"", 0}, {"", 0}},
         {{"Ann", 50}, {"Bo", 40}, {"", 0}, {"", 0}, {"", 0}}},
        {"one player's running totals",
         {{"Tess", 1475.15f}, {"Tess", 875.15f}, {"Noor", 660.47f}, {"Tess", 463.10f}, {"Noor", 229.91f}},
         {{"Tess", 1475.15f}, {"Noor", 660.47f}, {"", 0}, {"", 0}, {"", 0}}},
        {"out of order, equal rows",
         {{"Ann", 50}, {"Bo", 10}, {"Ann", 50}, {"Bo", 70}, {"Cy", 5}},
         {{"Ann", 50}, {"Bo", 70}, {"Cy", 5}, {"", 0}, {"", 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            TPrefs prefs(true);
            for (int i = 0; i < 5; ++i) {
                HighScoreEntry entry;
                entry.SetName(c.stored[static_cast<size_t>(i)].first.c_str());
                entry.score = c.stored[static_cast<size_t>(i)].second;
                uint8_t bytes[HighScoreEntry::kSize];
                entry.ToBytes(bytes);
                ASSERT_TRUE(prefs.SetBinary(TString::Format("hs%i", i), bytes, sizeof bytes, -1, true));
            }
        }
        const std::string before = File();
        auto profiles = WithPlayers({});
        EXPECT_EQ(TableOf(*profiles), c.shown);
        EXPECT_EQ(File(), before);
    }
    auto profiles = WithPlayers({"Di"});
    profiles->SubmitHighScore(1);
    const ScoreTable expected{{"Bo", 70}, {"Ann", 50}, {"Cy", 5}, {"Di", 1}, {"", 0}};
    EXPECT_EQ(TableOf(*profiles), expected);
    auto disk = OnDisk();
    for (int i = 0; i < 5; ++i) {
        uint8_t bytes[HighScoreEntry::kSize];
        ASSERT_EQ(disk->GetBinary(TString::Format("hs%i", i), bytes, sizeof bytes, -1), 0);
        EXPECT_STREQ(reinterpret_cast<const char*>(bytes), expected[static_cast<size_t>(i)].first.c_str()) << i;
    }
}

TEST_F(ProfilesTest, HighScoreNamesAreCutToFifteenBytesOnACharacterBoundary) {
    struct Case {
        const char* name;
        const char* stored;
    };
    const Case cases[] = {
        {"Abcdefghijklmnopqrst", "Abcdefghijklmno"},  // 20 characters -> 15
        {"Abcdefghijklmno", "Abcdefghijklmno"},
        // "\xc3\xa9" would take bytes 15 and 16: it goes whole.
        {"Abcdefghijklmn\xc3\xa9z", "Abcdefghijklmn"},
        {"Abcdefghijklm\xc3\xa9z", "Abcdefghijklm\xc3\xa9"},
        {"\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac", "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveSaves();
        auto profiles = WithPlayers({c.name});
        profiles->SubmitHighScore(5);
        EXPECT_STREQ(profiles->GetHighScores()[0].name, c.stored);
        EXPECT_STREQ(UserProfiles(nullptr).GetHighScores()[0].name, c.stored);
    }
}

// A name read from a damaged block is kept as read: written and read again
// it loses nothing more, so the table does not shrink a name on every save.
TEST_F(ProfilesTest, ADamagedHighScoreNameReadsBackAsItWasRead) {
    struct Case {
        const char* name;  // the block's 16 name bytes, cut at the first zero
        const char* kept;
    };
    const Case cases[] = {
        {"B\xde\xde\xde\xde\xde\xde\xde\xde\xde\xde\xde\xde\xde\xde", "B"},  // unfinished lead bytes
        {"Ab\xc3\xe2", "Ab"},
        {"Abcdefghijklm\xc3\xa9\xe2", "Abcdefghijklm\xc3\xa9"},  // cut at 15 bytes
        {"\x80\x80\xde", "\x80\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept);
        uint8_t block[HighScoreEntry::kSize] = {};
        memcpy(block, c.name, std::min<size_t>(strlen(c.name), 16));
        HighScoreEntry entry;
        ASSERT_TRUE(entry.FromBytes(block, HighScoreEntry::kSize));
        EXPECT_STREQ(entry.name, c.kept);
        entry.ToBytes(block);
        HighScoreEntry again;
        ASSERT_TRUE(again.FromBytes(block, HighScoreEntry::kSize));
        EXPECT_STREQ(again.name, entry.name);
    }
}

TEST_F(ProfilesTest, DamagedHighScoreBlocksReadAsEmptyEntries) {
    auto block = [](const char* name, float score, size_t size) {
        std::vector<uint8_t> b(size, 0);
        memcpy(b.data(), name, std::min<size_t>(strlen(name), 16));
        uint32_t bits;
        memcpy(&bits, &score, 4);
        for (int i = 0; i < 4 && 16 + i < static_cast<int>(size); ++i) b[16 + i] = static_cast<uint8_t>(bits >> (8 * i));
        return b;
    };
    {
        TPrefs prefs(true);
        const std::vector<std::vector<uint8_t>> blocks = {
            block("Ann", 90, 19),                                      // short
            block("Bo", 80, 21),                                       // long
            block("ABCDEFGHIJKLMNOP", 70, 20),                         // no terminating zero
            block("Cy", std::numeric_limits<float>::infinity(), 20),  // no score of ours
            block("Abcdefghijklmn\xc3", 50, 20),                       // a character cut in half
        };
        for (size_t i = 0; i < blocks.size(); ++i)
            prefs.SetBinary(TString::Format("hs%i", static_cast<int>(i)), blocks[i].data(),
                            static_cast<int>(blocks[i].size()), -1, false);
        ASSERT_TRUE(prefs.Save());
    }
    UserProfiles profiles(nullptr);
    const auto& scores = profiles.GetHighScores();
    ASSERT_EQ(scores.size(), 5u);
    EXPECT_STREQ(scores[0].name, "");
    EXPECT_EQ(scores[0].score, 0.0f);
    EXPECT_STREQ(scores[1].name, "");
    EXPECT_STREQ(scores[2].name, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(scores[2].score, 70.0f);
    EXPECT_STREQ(scores[3].name, "");
    EXPECT_EQ(scores[3].score, 0.0f);
    EXPECT_STREQ(scores[4].name, "Abcdefghijklmn");
    EXPECT_EQ(scores[4].score, 50.0f);
}

TEST_F(ProfilesTest, ProgressGoesThroughTheGameObjectsRecord) {
    auto profiles = WithPlayers({"Ann"});
    // Without a game object there is nobody to load into.
    profiles->LoadUserData();
    profiles->ClearUserData();

    ProgressGame game;
    const GameUserData record = Record(1);
    ASSERT_TRUE(profiles->SaveUserData(record));
    profiles->LoadUserData();
    EXPECT_EQ(Bytes(game.data), Bytes(record));

    // A shorter stored item loads over a reset record; a longer or empty one
    // leaves it reset. Loading stores nothing.
    const std::vector<uint8_t> stored = Bytes(Record(2));
    struct Case {
        size_t size;
        bool loads;
    };
    for (const Case c : {Case{100, true}, Case{kRecordSize - 1, true}, Case{kRecordSize + 1, false}, Case{0, false}}) {
        SCOPED_TRACE(c.size);
        std::vector<uint8_t> item = stored;
        item.resize(c.size, 0x55);
        {
            TPrefs prefs(true);
            ASSERT_TRUE(prefs.SetBinary("userdata", item.data(), static_cast<int>(item.size()), 0, true));
        }
        UserProfiles reread(nullptr);
        game.data = Record(7);
        const std::string before = File();
        reread.LoadUserData();
        std::vector<uint8_t> expected = Bytes(GameUserData());
        if (c.loads) std::copy(item.begin(), item.end(), expected.begin());
        EXPECT_EQ(Bytes(game.data), expected);
        EXPECT_EQ(File(), before) << "nothing stored";
    }

    profiles->ClearUserData();
    EXPECT_EQ(Bytes(game.data), Bytes(GameUserData()));

    // No current player: a reset record.
    profiles->ChangeUser(3);
    game.data = Record(4);
    profiles->LoadUserData();
    EXPECT_EQ(Bytes(game.data), Bytes(GameUserData()));

    // A new or changed player drops the heroine's picture.
    for (const char* name : {"common/characters/veza/veza.xml", "common/characters/veza/veza.png"}) {
        std::ifstream in(std::string(QVR_ASSETS_DIR) + "/" + name, std::ios::binary);
        PutFile(name, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    ASSERT_NE(game->GetHeroineTexture(), nullptr);
    profiles->InsertUser("Bo");
    EXPECT_FALSE(game->HasHeroineTexture()) << "a new player";
    game->GetHeroineTexture();
    profiles->ChangeUser(0);
    EXPECT_FALSE(game->HasHeroineTexture()) << "another player";
}

// Builds a store of three players, then garbles one chunk of the middle
// player in the file as a disk fault would. Without a backup to fall back
// to, what can be read is kept.
TEST_F(ProfilesTest, WithoutABackupADamagedPlayerChunkCostsOnlyItself) {
    const GameUserData annRecord = Record(11), cyRecord = Record(33);
    {
        auto profiles = WithPlayers({"Ann"});
        profiles->SetVolumes(0.4f, 0.6f);
        profiles->SaveUserData(annRecord);
        profiles->InsertUser("Bo");
        profiles->SetVolumes(0.1f, 0.1f);
        profiles->InsertUser("Cy");
        profiles->SetVolumes(0.75f, 0.3f);
        profiles->SaveUserData(cyRecord);
        profiles->SubmitHighScore(42);
    }
    // Find Bo's "name" chunk and fill its payload with whole blocks that do
    // not decipher.
    std::string file = File();
    StringCipher cipher(kGameKey);
    bool garbled = false;
    for (size_t at = 0; at + 8 <= file.size() && !garbled;) {
        uint32_t length = 0;
        for (int i = 0; i < 4; ++i) length |= static_cast<uint32_t>(static_cast<uint8_t>(file[at + 4 + i])) << (8 * i);
        ASSERT_LE(at + 8 + length, file.size());
        if (file.compare(at, 4, "KVPR") == 0) {
            std::string plain(length, '\0');
            cipher.Decrypt(file.data() + at + 8, static_cast<int>(length), plain.data(), static_cast<int>(length), false);
            plain.resize(static_cast<size_t>(cipher.GetLastLength()));
            if (plain.compare(2, std::string::npos, std::string("name\0Bo\0", 8)) == 0) {
                file.replace(at + 8, length, std::string(length, '\x7f'));
                garbled = true;
            }
        }
        at += 8 + length;
    }
    ASSERT_TRUE(garbled);
    tmp.Write("user/prefs.dat", file);
    ASSERT_EQ(remove((PrefsPath() + ".bak").c_str()), 0);

    auto check = [&](UserProfiles& profiles) {
        EXPECT_EQ(profiles.UserCount(), 3);
        EXPECT_TRUE(profiles.UserExists("Ann"));
        EXPECT_TRUE(profiles.UserExists("Cy"));
        EXPECT_STREQ(profiles.GetUserName(1).CStr(), "") << "only Bo's name is lost";
        EXPECT_STREQ(profiles.GetCurrentUser().CStr(), "Cy");
        EXPECT_FLOAT_EQ(profiles.GetSoundVolume(), 0.75f);
        EXPECT_EQ(profiles.GetHighScores()[0].score, 42.0f);
        ProgressGame game;
        profiles.LoadUserData();
        EXPECT_EQ(Bytes(game.data), Bytes(cyRecord));
        profiles.ChangeUser(0);
        EXPECT_FLOAT_EQ(profiles.GetMusicVolume(), 0.6f);
        profiles.LoadUserData();
        EXPECT_EQ(Bytes(game.data), Bytes(annRecord));
        profiles.ChangeUser(1);
        EXPECT_STREQ(profiles.GetCurrentUser().CStr(), "") << "a nameless player cannot be picked";
        profiles.ChangeUser(2);
    };
    {
        UserProfiles profiles(nullptr);
        check(profiles);
    }
    // The file was saved at once (and again by the changes above), keeping
    // everyone; the damaged file was copied aside before it was replaced.
    EXPECT_EQ(tmp.Read("user/prefs.dat.bad"), file);
    EXPECT_FALSE(OnDisk()->IsDamaged());
    UserProfiles after(nullptr);
    check(after);
}

// A damaged file: the progress of the save before comes back, the store is
// saved at once so the next start finds a sound file, and the player is told
// once, by the notice's label.
TEST_F(ProfilesTest, ADamagedFileBringsBackTheSaveBeforeAndIsToldOnce) {
    ProgressGame game;
    {
        auto profiles = WithPlayers({"Ann"});
        ASSERT_TRUE(profiles->SaveUserData(Record(1)));
        ASSERT_TRUE(profiles->SaveUserData(Record(2)));
        EXPECT_STREQ(profiles->GetProgressNotice().CStr(), "");
        EXPECT_FALSE(profiles->TakeProgressNoticeDue());
    }
    const std::string damaged = File().substr(0, File().size() / 2);
    tmp.Write("user/prefs.dat", damaged);
    {
        UserProfiles profiles(script);
        EXPECT_STREQ(profiles.GetProgressNotice().CStr(), UserProfiles::kRestoredNotice);
        Run("notice = ProgressNotice()");
        EXPECT_EQ(String("notice"), UserProfiles::kRestoredNotice);
        EXPECT_TRUE(profiles.TakeProgressNoticeDue());
        EXPECT_FALSE(profiles.TakeProgressNoticeDue()) << "told once";
        EXPECT_STREQ(profiles.GetCurrentUser().CStr(), "Ann");
        profiles.LoadUserData();
        EXPECT_EQ(Bytes(game.data), Bytes(Record(1))) << "the save before, whole";
        EXPECT_EQ(tmp.Read("user/prefs.dat.bad"), damaged);
        EXPECT_FALSE(OnDisk()->IsDamaged()) << "saved at once";
    }
    UserProfiles next(nullptr);
    EXPECT_STREQ(next.GetProgressNotice().CStr(), "");
    EXPECT_FALSE(next.TakeProgressNoticeDue());

    // Both files damaged: what could be read, and the other notice.
    tmp.Write("user/prefs.dat", damaged);
    tmp.Write("user/prefs.dat.bak", damaged);
    UserProfiles both(nullptr);
    EXPECT_STREQ(both.GetProgressNotice().CStr(), UserProfiles::kDamagedNotice);
    EXPECT_TRUE(both.TakeProgressNoticeDue());
}

// A folder in the file's place: the save before comes back and is told once,
// the folder is kept aside at once, and from then on every save works: the
// next start finds the progress of this run, and no notice.
TEST_F(ProfilesTest, AFolderInTheFilesPlaceIsToldOnceAndSavingWorksAgain) {
    ProgressGame game;
    {
        auto profiles = WithPlayers({"Ann"});
        ASSERT_TRUE(profiles->SaveUserData(Record(1)));
        ASSERT_TRUE(profiles->SaveUserData(Record(2)));
    }
    std::filesystem::remove(PrefsPath());
    ASSERT_EQ(mkdir(PrefsPath().c_str(), 0755), 0);
    {
        UserProfiles profiles(script);
        EXPECT_STREQ(profiles.GetProgressNotice().CStr(), UserProfiles::kRestoredNotice);
        EXPECT_TRUE(profiles.TakeProgressNoticeDue());
        EXPECT_FALSE(profiles.IsSaveFailureDue()) << "the save at start worked";
        EXPECT_TRUE(std::filesystem::is_directory(PrefsPath() + ".bad"));
        profiles.LoadUserData();
        EXPECT_EQ(Bytes(game.data), Bytes(Record(1)));
        ASSERT_TRUE(profiles.SaveUserData(Record(3)));
        EXPECT_TRUE(profiles.InsertUser("Bo"));
        EXPECT_FALSE(profiles.IsSaveFailureDue());
    }
    UserProfiles next(nullptr);
    EXPECT_FALSE(next.TakeProgressNoticeDue()) << "told once, not at every start";
    EXPECT_EQ(next.UserCount(), 2);
    EXPECT_STREQ(next.GetCurrentUser().CStr(), "Bo");
    next.ChangeUser(0);
    next.LoadUserData();
    EXPECT_EQ(Bytes(game.data), Bytes(Record(3)));
}

// A minigame's progress item outside the record counts only with the record,
// and is saved with it: a record lost to damage does not leave minigames of
// it behind, and no file, nor the backup, holds items of one moment beside
// the record of another.
TEST_F(ProfilesTest, MinigameItemsCountOnlyWithTheirPlayersRecordAndAreSavedWithIt) {
    auto profiles = WithPlayers({"Ann"});
    ASSERT_TRUE(profiles->SetExtraMinigameUnlocked(4, 1));
    ASSERT_TRUE(profiles->SetExtraMinigameBest(5, 12.5f));
    EXPECT_EQ(profiles->GetExtraMinigameUnlocked(4), 0);
    EXPECT_EQ(profiles->GetExtraMinigameBest(5), -1.0f);
    EXPECT_EQ(OnDisk()->GetBinary("minigameunlocked4", nullptr, 0, 0), -1) << "not saved alone";
    ASSERT_TRUE(profiles->SaveUserData(Record(3)));
    EXPECT_EQ(profiles->GetExtraMinigameUnlocked(4), 1);
    EXPECT_EQ(profiles->GetExtraMinigameBest(5), 12.5f);
    EXPECT_EQ(OnDisk()->GetBinary("minigameunlocked4", nullptr, 0, 0), 4) << "saved with the record";

    // The next item and record: the backup keeps the save before, the item
    // of that moment with its record and without the later item.
    ASSERT_TRUE(profiles->SetExtraMinigameUnlocked(5, 1));
    ASSERT_TRUE(profiles->SaveUserData(Record(4)));
    EXPECT_EQ(OnDisk()->GetBinary("minigameunlocked5", nullptr, 0, 0), 4);
    tmp.Write("user/prefs.dat", tmp.Read("user/prefs.dat.bak"));
    auto before = OnDisk();
    EXPECT_EQ(before->GetBinary("minigameunlocked4", nullptr, 0, 0), 4);
    EXPECT_EQ(before->GetBinary("minigameunlocked5", nullptr, 0, 0), -1);
    std::vector<uint8_t> stored(kRecordSize);
    ASSERT_EQ(before->GetBinary("userdata", stored.data(), kRecordSize, 0), 0);
    EXPECT_EQ(stored, Bytes(Record(3)));
}

TEST_F(ProfilesTest, AFailedSaveLeavesTheOldFileReadable) {
    {
        auto profiles = WithPlayers({"Ann"});
    }
    const std::string before = File();
    {
        writefaults::WritesFail full(ENOSPC);
        UserProfiles profiles(nullptr);
        EXPECT_TRUE(profiles.InsertUser("Bo")) << "the player exists for this run";
        profiles.SubmitHighScore(10);
        EXPECT_EQ(File(), before);
        UserProfiles reread(nullptr);
        EXPECT_EQ(reread.UserCount(), 1);
        EXPECT_STREQ(reread.GetCurrentUser().CStr(), "Ann");
    }
}

// A save that fails is the player's to know: once a run, with its reason in
// plain words, while the game goes on with what it has in memory; every
// later save tries again and writes everything at once. A save that works
// before the player was told leaves nothing to tell.
TEST_F(ProfilesTest, AFailedSaveIsToldOnceWithItsReasonAndLaterSavesTryAgain) {
    ProgressGame game;
    {
        auto profiles = WithPlayers({"Ann"});
    }
    const std::string before = File();
    const std::string temp = PrefsPath() + ".tmp";
    UserProfiles profiles(script);
    EXPECT_FALSE(profiles.IsSaveFailureDue());
    EXPECT_STREQ(profiles.GetSaveFailureReason().CStr(), "");

    {
        // A disk that takes nothing more.
        writefaults::WritesFail full(ENOSPC);
        profiles.SetVolumes(0.5f, 0.25f);
    }
    EXPECT_TRUE(profiles.IsSaveFailureDue());
    EXPECT_STREQ(profiles.GetSaveFailureReason().CStr(), UserProfiles::kSaveFullReason);
    EXPECT_EQ(File(), before);
    EXPECT_FLOAT_EQ(profiles.GetSoundVolume(), 0.5f) << "the game goes on with the new value";
    ASSERT_TRUE(profiles.SaveUserData(Record(1)));
    EXPECT_FALSE(profiles.IsSaveFailureDue()) << "saved after all: nothing to tell";

    // A folder that holds something where the file must be written.
    ASSERT_EQ(mkdir(temp.c_str(), 0755), 0);
    std::ofstream(temp + "/inside") << "held";
    EXPECT_FALSE(profiles.SaveUserData(Record(2)));
    EXPECT_STREQ(profiles.DescribeUnsavedRecord().CStr(), "the save failed: Directory not empty");
    Run("reason = SaveFailureReason()");
    EXPECT_EQ(String("reason"), UserProfiles::kSaveOtherReason);
    EXPECT_TRUE(profiles.TakeSaveFailureDue());
    EXPECT_FALSE(profiles.TakeSaveFailureDue()) << "told once";
    profiles.SubmitHighScore(50);
    EXPECT_FALSE(profiles.IsSaveFailureDue()) << "once a run";
    std::filesystem::remove_all(temp);

    profiles.MarkAsPlayed();
    EXPECT_FALSE(profiles.IsSaveFailureDue());
    std::unique_ptr<TPrefs> disk = OnDisk();
    EXPECT_EQ(disk->GetInt("soundvolume", 0, 0), 500) << "every value of the run was saved";
    EXPECT_EQ(disk->GetInt("firsttime", -1, 0), 0);
    uint8_t stored[kRecordSize];
    ASSERT_EQ(disk->GetBinary("userdata", stored, kRecordSize, 0), 0);
    EXPECT_EQ(std::vector<uint8_t>(stored, stored + kRecordSize), Bytes(Record(2)));
    EXPECT_EQ(profiles.GetHighScores()[0].score, 50.0f);
}

TEST_F(ProfilesTest, ScriptFunctionsReachTheProfilesAndDieWithThem) {
    ProgressGame game;
    {
        UserProfiles profiles(script);
        Run("added = InsertUser('Ann') and InsertUser('Bo') and not InsertUser('Ann') and 1 or 0");
        Run("count = UserCount() name1 = GetUserName(1.9) current = GetCurrentUser()");
        EXPECT_EQ(Number("added"), 1);
        EXPECT_EQ(Number("count"), 2);
        EXPECT_EQ(String("name1"), "Bo") << "numbers are truncated";
        EXPECT_EQ(String("current"), "Bo");
        Run("first = FirstTimePlayed() and 1 or 0 MarkAsPlayed() after = FirstTimePlayed() and 1 or 0");
        EXPECT_EQ(Number("first"), 1);
        EXPECT_EQ(Number("after"), 0);
        Run("exists = UserExists('Ann') and not UserExists('Cy') and 1 or 0");
        EXPECT_EQ(Number("exists"), 1);
        Run("trimmed = TrimName('  Cy ')");
        EXPECT_EQ(String("trimmed"), "Cy");
        Run("ChangeUser(0) changed = GetCurrentUser() DeleteUser(0) left = GetCurrentUser() n = UserCount()");
        EXPECT_EQ(String("changed"), "Ann");
        EXPECT_EQ(String("left"), "Bo");
        EXPECT_EQ(Number("n"), 1);
        game.data.cash = 5.0f;
        Run("SaveWindowMode() LoadUserData()");
        EXPECT_EQ(Bytes(game.data), Bytes(GameUserData())) << "Bo has no record yet";
        game.data.cash = 5.0f;
        Run("ClearUserData()");
        EXPECT_EQ(Bytes(game.data), Bytes(GameUserData()));
        EXPECT_FALSE(profiles.GetFullScreen()) << "no platform: windowed";
        EXPECT_EQ(OnDisk()->GetInt("fullscreen", -1, -1), 0);
    }
    EXPECT_NE(script->DoLuaString("UserCount()"), 0) << "a dead object is not reached";
}

TEST_F(ProfilesTest, TheProgramsProfilesGiveTheSavedWindowModeOnceAPlayerExists) {
    SetGuiScriptOverride(script);
    bool full = true;
    EXPECT_FALSE(UserProfiles::GetSavedFullScreenChoice(&full)) << "no player: the script decides";
    EXPECT_TRUE(full);
    UserProfiles::Instance().InsertUser("Ann");
    Run("n = UserCount()");
    EXPECT_EQ(Number("n"), 1) << "published to the GUI script";
    ASSERT_TRUE(UserProfiles::GetSavedFullScreenChoice(&full));
    EXPECT_FALSE(full);
    {
        TPrefs prefs(true);
        prefs.SetInt("fullscreen", 1, -1, true);
    }
    UserProfiles::Destroy();
    ASSERT_TRUE(UserProfiles::GetSavedFullScreenChoice(&full));
    EXPECT_TRUE(full);
}

// Best scores of minigames: the first three places in the record's bytes
// 440-451, later ones in the player's own item, an unknown name nowhere.
TEST_F(ProfilesTest, MinigameBestScoresStayInsideTheirPlaces) {
    UserProfiles::Instance().InsertUser("Ann");
    ProgressGame game;
    GameUserData& record = game.data;
    record.treatmentStock[0] = 7;
    record.treatmentStock[2] = 9;
    record.teaStock = 11;
    auto stored = [] {
        std::vector<uint8_t> bytes(GameUserData::kSize);
        EXPECT_EQ(OnDisk()->GetBinary("userdata", bytes.data(), kRecordSize, 0), 0);
        return bytes;
    };
    auto floatAt = [](const std::vector<uint8_t>& bytes, size_t at) {
        float v = 0;
        std::memcpy(&v, bytes.data() + at, sizeof v);
        return v;
    };

    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(record.GetMinigameBestScore(i), -1.0f);
        EXPECT_TRUE(record.SetMinigameBestScore(i, 10.5f + i));
    }
    ASSERT_TRUE(UserProfiles::Instance().SaveUserData(record));
    const std::vector<uint8_t> before = stored();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(floatAt(before, 440 + 4 * i), 10.5f + i);

    EXPECT_EQ(record.GetMinigameBestScore(4), -1.0f);
    EXPECT_TRUE(record.SetMinigameBestScore(4, 17.5f));
    EXPECT_FALSE(record.SetMinigameBestScore(1000, 99.0f));
    EXPECT_FALSE(record.SetMinigameBestScore(-1, 99.0f));
    EXPECT_EQ(record.GetMinigameBestScore(1000), -1.0f);
    EXPECT_TRUE(log.Contains("minigame 1000 is not among the minigames"));
    ASSERT_TRUE(UserProfiles::Instance().SaveUserData(record));
    EXPECT_EQ(stored(), before) << "the stocks at 452-467 and the rest untouched";

    // Another start of the program: everything read back.
    UserProfiles::Destroy();
    UserProfiles::Instance().LoadUserData();
    EXPECT_EQ(record.teaStock, 11);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(record.GetMinigameBestScore(i), 10.5f + i);
    EXPECT_EQ(record.GetMinigameBestScore(4), 17.5f);
    EXPECT_EQ(record.GetMinigameBestScore(3), -1.0f);
    // Another player has none.
    UserProfiles::Instance().InsertUser("Bo");
    EXPECT_EQ(record.GetMinigameBestScore(4), -1.0f);
}

}  // namespace
