#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/DebugLog.h"
#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "fs/StringCipher.h"
#include "fs/TPrefs.h"
#include "fs/TXmlNode.h"
#include "support/LogCapture.h"
#include "support/VfsFixture.h"
#include "support/WaitFor.h"
#include "support/WriteFaults.h"

using vfstest::PutU32;
using writefaults::WritesFail;

namespace {

constexpr char kGameKey[] = "wjqkvmzrKPTF";
constexpr char kInstall[] = "/Games/Spa";  // stored lower-cased

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string Enciphered(const std::string& plain, const char* tail = StringCipher::kBuiltInKeyTail) {
    StringCipher cipher(kGameKey, tail);
    const int need = cipher.Encrypt(plain.data(), static_cast<int>(plain.size()), nullptr, 0, false);
    std::string out(static_cast<size_t>(need), '\0');
    cipher.Encrypt(plain.data(), static_cast<int>(plain.size()), out.data(), need, false);
    return out;
}

// Chunk builders for hand-made files.
std::string Chunk(const char* tag, const std::string& payload) {
    std::string out(tag, 4);
    PutU32(out, static_cast<uint32_t>(payload.size()));
    return out + payload;
}
std::string KeyChunk(const std::string& key) { return Chunk("IKEY", Enciphered(key + std::string(1, '\0'))); }
std::string UserChunk(unsigned slot) {
    return Chunk("USER", std::string{static_cast<char>(slot & 0xFF), static_cast<char>(slot >> 8)});
}
std::string ValueChunk(const std::string& name, const std::string& value, int nameLength = -1) {
    const unsigned n = nameLength >= 0 ? static_cast<unsigned>(nameLength) : static_cast<unsigned>(name.size() + 1);
    std::string plain{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)};
    plain += name + std::string(1, '\0') + value;
    return Chunk("KVPR", Enciphered(plain));
}

struct ChunkView {
    std::string tag;
    uint32_t length;
    std::string plain;  // deciphered unless "USER"
};

// Splits a file into its chunks; stops at anything malformed.
std::vector<ChunkView> ParseChunks(const std::string& file) {
    std::vector<ChunkView> out;
    StringCipher cipher(kGameKey);
    size_t at = 0;
    while (at + 8 <= file.size()) {
        ChunkView c;
        c.tag = file.substr(at, 4);
        c.length = static_cast<uint8_t>(file[at + 4]) | static_cast<uint8_t>(file[at + 5]) << 8 |
                   static_cast<uint8_t>(file[at + 6]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(file[at + 7])) << 24;
        if (at + 8 + c.length > file.size()) break;
        c.plain = file.substr(at + 8, c.length);
        if (c.tag != "USER") {
            std::string plain(c.plain.size(), '\0');
            cipher.Decrypt(c.plain.data(), static_cast<int>(c.plain.size()), plain.data(),
                           static_cast<int>(plain.size()), false);
            plain.resize(static_cast<size_t>(cipher.GetLastLength()));
            c.plain = plain;
        }
        out.push_back(c);
        at += 8 + c.length;
    }
    return out;
}

// The chunk as "TAG text": IKEY its key, USER its slot, KVPR name=value.
std::string Describe(const ChunkView& c) {
    if (c.tag == "USER") return "USER " + std::to_string(static_cast<uint8_t>(c.plain[0]) | static_cast<uint8_t>(c.plain[1]) << 8);
    if (c.tag == "IKEY") return "IKEY " + std::string(c.plain.c_str());
    const size_t n = static_cast<uint8_t>(c.plain[0]) | static_cast<uint8_t>(c.plain[1]) << 8;
    std::string value = c.plain.substr(2 + n);
    for (char& ch : value)
        if (ch == '\0') ch = '0';  // zero bytes shown as '0'
    return "KVPR " + std::string(c.plain.c_str() + 2) + "=" + value;
}

// A store as the game keeps it: in the shared slot the current player, the
// window mode and five high scores; three players with their options, a
// 948-byte progress record and progress items of minigames past the record.
// Every value but the players' names differs from one era to the next, so a
// loaded store tells which save it came from, and whether it mixes two.
using Values = std::map<std::string, std::string>;
constexpr int kPlayers = 3;
const char* const kPlayerNames[kPlayers] = {"Ann", "Bo", "Cy"};

Values EraValues(int era, int user) {
    auto text = [](const std::string& t) { return t + std::string(1, '\0'); };
    auto bytes = [&](size_t n, int salt) {
        std::string out(n, '\0');
        for (size_t i = 0; i < n; ++i) out[i] = static_cast<char>(i * 7 + era * 31 + salt);
        return out;
    };
    Values v;
    if (user < 0) {
        v["currentuser"] = text(kPlayerNames[era % kPlayers]);
        v["fullscreen"] = text(std::to_string(era % 2));
        for (int i = 0; i < 5; ++i) v["hs" + std::to_string(i)] = bytes(20, 100 + i);
        return v;
    }
    v["name"] = text(kPlayerNames[user]);
    v["firsttime"] = text(std::to_string(era % 2));
    v["soundvolume"] = text(std::to_string(100 * era + user));
    v["musicvolume"] = text(std::to_string(200 * era + user));
    v["trashcanenabled"] = text(std::to_string((era + user) % 2));
    v["minigamebest3"] = bytes(4, user);
    v["minigameunlocked4"] = bytes(4, 10 + user);
    v["userdata"] = bytes(948, 20 + user);
    return v;
}

void WriteEra(TPrefs& prefs, int era) {
    for (int user = -1; user < kPlayers; ++user)
        for (const auto& [name, value] : EraValues(era, user))
            prefs.SetBinary(name.c_str(), value.data(), static_cast<int>(value.size()), user, false);
}

// The values a user has of the names an era knows.
Values ValuesOf(const TPrefs& prefs, int user) {
    Values out;
    for (const auto& [name, unused] : EraValues(0, user)) {
        const int size = prefs.GetBinary(name.c_str(), nullptr, 0, user);
        if (size <= 0) continue;
        std::string value(static_cast<size_t>(size), '\0');
        prefs.GetBinary(name.c_str(), value.data(), size, user);
        out[name] = value;
    }
    return out;
}

// The era whose values the store holds, every one of them; -1 otherwise.
int EraOf(const TPrefs& prefs) {
    if (prefs.GetUserCount() != kPlayers) return -1;
    for (int era = 0; era < 8; ++era) {
        bool all = true;
        for (int user = -1; user < kPlayers && all; ++user) all = ValuesOf(prefs, user) == EraValues(era, user);
        if (all) return era;
    }
    return -1;
}

// Whether every value a user has comes from that user in the era.
bool FromEra(const Values& values, int era, int user) {
    const Values whole = EraValues(era, user);
    for (const auto& [name, value] : values) {
        const auto it = whole.find(name);
        if (it == whole.end() || it->second != value) return false;
    }
    return true;
}

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ShutdownFileSystem();
        TPlatform::ClearConfig();
        TPlatform::SetConfig("encryptionkey", kGameKey);
        TPlatform::SetConfig("installkey", kInstall);
        tmp.MakeFolder("assets");
        tmp.MakeFolder("user");
        InitLog((tmp / "log").c_str());
        Init();
    }
    void TearDown() override {
        InitLog(nullptr);
        ShutdownFileSystem();
        TPlatform::ClearConfig();
    }
    void Init() {
        ShutdownFileSystem();
        TFileSystemSetup setup = vfstest::FolderSetup(tmp);
        setup.commonFolder = (tmp / "user/common").c_str();
        InitFileSystem(setup);
    }
    // Places install.txt among the assets (the index is rebuilt).
    void SetInstallText(const std::string& text) {
        tmp.Write("assets/install.txt", text);
        Init();
    }
    std::string PrefsPath() const { return tmp / "user/prefs.dat"; }
    std::string PrefsFile() const { return ReadFile(PrefsPath()); }
    void WritePrefs(const std::string& bytes) const { tmp.Write("user/prefs.dat", bytes); }
    std::string Log() const { return ReadFile(tmp / "log/logfile.txt"); }
    std::string BackupPath() const { return PrefsPath() + ".bak"; }
    void WriteBackup(const std::string& bytes) const { tmp.Write("user/prefs.dat.bak", bytes); }
    // One save of the game in an era: the store loads the file, every value
    // changes, and the store saves.
    static void SaveEra(int era) {
        TPrefs prefs(true);
        WriteEra(prefs, era);
        ASSERT_TRUE(prefs.Save());
    }

    vfstest::TempFolder tmp;
};

TEST_F(PrefsTest, TwoUsersRoundTripWithTheExactChunkSequence) {
    {
        TPrefs prefs(true);
        prefs.SetInt("current", 1, -1, false);
        prefs.SetString("name", "Ann", 0, false);
        prefs.SetString("name", "Bo", 1, false);
        const uint8_t record[5] = {1, 0, 2, 0, 255};
        prefs.SetBinary("userdata", record, 5, 1, false);
        prefs.SetString("ab", "xy", -1, false);  // 2 + "ab\0" + "xy\0": exactly 8 plain bytes
        EXPECT_EQ(prefs.GetUserCount(), 2);
        ASSERT_TRUE(prefs.Save());
    }
    const std::vector<ChunkView> chunks = ParseChunks(PrefsFile());
    std::vector<std::string> seen;
    for (const ChunkView& c : chunks) seen.push_back(Describe(c));
    const std::vector<std::string> expected = {
        "IKEY /games/spa", "IKEY /games/spa", "USER 0", "KVPR ab=xy0", "KVPR current=10",
        "USER 1",          "KVPR name=Ann0",  "USER 2", "KVPR name=Bo0", "KVPR userdata=\x01" "0\x02" "0\xff",
        "IKEY ",  // the seal: an empty key to any reader that does not know it
    };
    EXPECT_EQ(seen, expected);
    for (const ChunkView& c : chunks) {
        if (c.tag == "USER") {
            EXPECT_EQ(c.length, 2u);
        } else {
            EXPECT_EQ(c.length % 8, 0u);
            EXPECT_EQ(c.length, c.plain.size() - c.plain.size() % 8 + 8) << Describe(c);
        }
    }
    EXPECT_EQ(chunks[3].length, 16u) << "8 plain bytes take a whole block of padding";
    EXPECT_EQ(PrefsFile().size(), [&] {
        size_t n = 0;
        for (const ChunkView& c : chunks) n += 8 + c.length;
        return n;
    }()) << "nothing but chunks";

    TPrefs back(true);
    EXPECT_FALSE(back.IsDamaged());
    EXPECT_EQ(back.GetUserCount(), 2);
    EXPECT_EQ(back.GetInt("current", 0, -1), 1);
    EXPECT_STREQ(back.GetString("name", "", 0).CStr(), "Ann");
    EXPECT_STREQ(back.GetString("name", "", 1).CStr(), "Bo");
    uint8_t record[5] = {};
    EXPECT_EQ(back.GetBinary("userdata", record, 5, 1), 0);
    EXPECT_EQ(record[4], 255);
}

TEST_F(PrefsTest, GettersFollowTheirConventions) {
    TPrefs prefs(true);
    prefs.SetBinary("blob", "\x01\x02\x03", 3, 0, false);
    prefs.SetString("text", "hi", 0, false);
    prefs.SetBinary("zeros", "a\0b", 3, 0, false);

    EXPECT_STREQ(prefs.GetString("text", "d", 0).CStr(), "hi");
    EXPECT_STREQ(prefs.GetString("none", "d", 0).CStr(), "d");
    EXPECT_STREQ(prefs.GetString("text", "d", 5).CStr(), "d") << "no slot";
    EXPECT_STREQ(prefs.GetString("text", "d", -7).CStr(), "d");
    EXPECT_STREQ(prefs.GetString("zeros", "", 0).CStr(), "a") << "text ends at the first zero byte";
    EXPECT_STREQ(prefs.GetString("blob", "", 0).CStr(), "\x01\x02\x03") << "no zero: bounded by the value";
    EXPECT_EQ(prefs.GetInt("none", -4, 0), -4);
    EXPECT_EQ(prefs.GetInt("text", 9, 0), 0);

    char buf[8] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(prefs.GetBinary("blob", nullptr, 0, 0), 3);
    EXPECT_EQ(prefs.GetBinary("blob", buf, 2, 0), 3) << "too small: the size, nothing copied";
    EXPECT_EQ(buf[0], 'x');
    EXPECT_EQ(prefs.GetBinary("blob", buf, 8, 0), 0);
    EXPECT_EQ(buf[2], 3);
    EXPECT_EQ(prefs.GetBinary("none", buf, 8, 0), -1);
    buf[0] = 'k';
    EXPECT_EQ(prefs.GetBinary("blob", buf, 8, 3), 0) << "no slot: 0 and the caller's defaults stay";
    EXPECT_EQ(buf[0], 'k');
}

TEST_F(PrefsTest, SlotsGrowOnDemandAndDeletingShiftsLaterUsersDown) {
    TPrefs prefs(true);
    prefs.SetString("name", "u0", 0, false);
    prefs.SetString("shared", "s", -1, false);
    prefs.SetString("name", "u3", 3, false);
    EXPECT_EQ(prefs.GetUserCount(), 4);
    EXPECT_STREQ(prefs.GetString("name", "none", 1).CStr(), "none");
    EXPECT_EQ(prefs.GetBinary("name", nullptr, 0, 2), -1) << "slot 3 exists, empty";

    for (int bad : {-2, 4, 100}) prefs.DeleteUser(bad);
    EXPECT_EQ(prefs.GetUserCount(), 4);
    prefs.DeleteUser(0);
    EXPECT_EQ(prefs.GetUserCount(), 3);
    EXPECT_STREQ(prefs.GetString("name", "", 2).CStr(), "u3");
    EXPECT_STREQ(prefs.GetString("shared", "", -1).CStr(), "s");

    // Users the file format cannot hold are refused instead of written.
    EXPECT_FALSE(prefs.SetInt("x", 1, -2, false));
    EXPECT_FALSE(prefs.SetInt("x", 1, TPrefs::kMaxSlot, false));
    EXPECT_TRUE(prefs.SetInt("x", 1, TPrefs::kMaxSlot - 1, false));
    EXPECT_EQ(prefs.GetUserCount(), TPrefs::kMaxSlot);
    ASSERT_TRUE(prefs.Save());
    TPrefs back(false);
    EXPECT_FALSE(back.IsDamaged());
    EXPECT_EQ(back.GetInt("x", 0, TPrefs::kMaxSlot - 1), 1) << "the highest slot still loads";
}

TEST_F(PrefsTest, InstallKeysPartitionTheUsers) {
    {
        TPrefs prefs(true);
        prefs.SetString("name", "old", 0, true);
    }
    struct Case {
        const char* installKey;
        const char* installText;  // null: no install.txt
        const char* expectKey;
        const char* expectName;  // user 0's name, "" when not visible
    };
    const Case cases[] = {
        {"/Moved/Elsewhere", nullptr, "/moved/elsewhere", ""},
        {"/Moved/Elsewhere", "", "/games/spa", "old"},  // empty install.txt adopts the stored key
        {"/Moved/Elsewhere", "/GAMES/SPA", "/games/spa", "old"},
        {"/Games/Spa", "Key\n", "key\n", ""},  // the line break is part of the key
        {"", nullptr, "unknown", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installKey + std::string(" / ") + (c.installText ? c.installText : "(none)"));
        TPlatform::SetConfig("installkey", c.installKey);
        remove((tmp / "assets/install.txt").c_str());
        if (c.installText) SetInstallText(c.installText);
        else Init();
        TPrefs prefs(false);
        EXPECT_STREQ(prefs.GetInstallKey().CStr(), c.expectKey);
        EXPECT_STREQ(prefs.GetString("name", "", 0).CStr(), c.expectName);
    }

    // A second installation keeps its own users beside the first.
    TPlatform::SetConfig("installkey", "/other");
    remove((tmp / "assets/install.txt").c_str());
    Init();
    {
        TPrefs prefs(true);
        prefs.SetString("name", "new", 0, true);
    }
    TPlatform::SetConfig("installkey", kInstall);
    TPrefs first(false);
    EXPECT_STREQ(first.GetString("name", "", 0).CStr(), "old");
}

// "install.txt" names a program folder: a text up to a path's length is
// the install key; a longer one names none and is refused (said in the
// log), and the program's own key stays, whatever its length: it is read no
// further than that.
TEST_F(PrefsTest, AnInstallTextLongerThanAPathIsRefused) {
    {
        TPrefs prefs(true);
        prefs.SetString("name", "old", 0, true);
    }
    const std::string longest(TPrefs::kMaxInstallText, 'k');
    const struct {
        const char* what;
        std::string text;
        std::string expectKey;
    } cases[] = {
        {"a path's length", longest, longest},
        {"one byte more", longest + "k", "/games/spa"},
        {"five million bytes", std::string(5000000, 'k'), "/games/spa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetInstallText(c.text);
        const size_t logged = Log().size();
        {
            TPrefs prefs(true);
            EXPECT_EQ(prefs.GetInstallKey().View(), c.expectKey);
            ASSERT_TRUE(prefs.SetString("seen", "yes", 0, true)) << "saved under the key it plays with";
        }
        const std::string said = Log().substr(logged);
        EXPECT_EQ(said.find("install.txt is longer than a path") != std::string::npos, c.expectKey != c.text) << said;
        TPrefs back(false);
        EXPECT_EQ(back.GetInstallKey().View(), c.expectKey);
        EXPECT_STREQ(back.GetString("seen", "", 0).CStr(), "yes");
    }
    remove((tmp / "assets/install.txt").c_str());
    Init();
    EXPECT_STREQ(TPrefs(false).GetString("name", "", 0).CStr(), "old") << "the program's own players stay";
}

// A save never writes a file its own reader refuses: a chunk longer than
// the reader takes (here an install key of four megabytes, as a long
// "installkey" setting gives) fails the save, told, and leaves the file
// and its backup as they were. A key one byte shorter saves and reads back.
TEST_F(PrefsTest, ASaveNeverWritesAFileItsReaderRefuses) {
    {
        TPrefs prefs(true);
        prefs.SetString("name", "old", 0, true);
        prefs.SetString("name", "older", 0, true);
    }
    const std::string file = PrefsFile();
    const std::string backup = ReadFile(BackupPath());
    // The first key chunk holds the key, its zero byte and four bytes more.
    const size_t fits = TPrefs::kMaxChunkLength - 1 - 1 - 4;
    const std::string tooLong(fits + 1, 'k');
    TPlatform::SetConfig("installkey", tooLong.c_str());
    {
        TPrefs prefs(true);
        EXPECT_FALSE(prefs.SetString("name", "new", 0, true));
        EXPECT_EQ(prefs.GetSaveError(), EFBIG);
        EXPECT_FALSE(prefs.Save()) << "every save";
    }
    EXPECT_EQ(PrefsFile(), file);
    EXPECT_EQ(ReadFile(BackupPath()), backup);
    EXPECT_NE(Log().find("the install key of 4194299 bytes is too long"), std::string::npos) << Log().substr(0, 2000);

    const std::string longest(fits, 'k');
    TPlatform::SetConfig("installkey", longest.c_str());
    {
        TPrefs prefs(true);
        ASSERT_TRUE(prefs.SetString("name", "new", 0, true));
    }
    const TPrefs back(false);
    EXPECT_FALSE(back.IsDamaged());
    EXPECT_STREQ(back.GetString("name", "", 0).CStr(), "new");
    TPlatform::SetConfig("installkey", kInstall);
    EXPECT_STREQ(TPrefs(false).GetString("name", "", 0).CStr(), "older");
}

TEST_F(PrefsTest, FailedSaveKeepsTheOldFileAndReportsIt) {
    {
        TPrefs prefs(true);
        prefs.SetString("name", "kept", 0, true);
    }
    const std::string before = PrefsFile();
    // A folder that holds something where the temporary file must go is
    // never removed: the write fails, even for a privileged user.
    tmp.Write("user/prefs.dat.tmp/inside", "held");
    TPrefs prefs(true);
    EXPECT_FALSE(prefs.SetString("name", "lost", 0, true));
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(prefs.GetSaveError(), ENOTEMPTY);
    EXPECT_EQ(PrefsFile(), before);
    EXPECT_EQ(ReadFile(PrefsPath() + ".tmp/inside"), "held");
    EXPECT_NE(Log().find("ERROR: TPrefs::Save: cannot create"), std::string::npos) << Log();

    std::filesystem::remove_all(PrefsPath() + ".tmp");
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(prefs.GetSaveError(), 0);
    EXPECT_STREQ(TPrefs(false).GetString("name", "", 0).CStr(), "lost");
    EXPECT_EQ(ReadFile(PrefsPath() + ".tmp"), "<missing>");

    TPrefs readOnly(false);
    readOnly.SetString("name", "never", 0, false);
    EXPECT_TRUE(readOnly.Save());
    EXPECT_STREQ(TPrefs(false).GetString("name", "", 0).CStr(), "lost");
}

// The data folder replaced by a plain file: nothing under it can be made.
// The save says why; the store keeps its values for the next try.
TEST_F(PrefsTest, AFolderThatCannotBeReachedFailsTheSaveWithItsCause) {
    TPrefs prefs(true);
    ASSERT_TRUE(prefs.SetString("name", "first", 0, true));
    std::filesystem::remove_all(tmp / "user");
    tmp.Write("user", "not a folder");
    EXPECT_FALSE(prefs.SetString("name", "second", 0, true));
    EXPECT_EQ(prefs.GetSaveError(), ENOTDIR);
    EXPECT_NE(Log().find("Not a directory"), std::string::npos) << Log();
    std::filesystem::remove(tmp / "user");
    EXPECT_TRUE(prefs.Save()) << "a folder that went is made again";
    EXPECT_STREQ(TPrefs(false).GetString("name", "", 0).CStr(), "second");
}

// On a full disk the temporary file holds the space the failure's log line
// needs, so the file goes before the line is written.
TEST_F(PrefsTest, FullDiskRemovesTheTemporaryFileBeforeLogging) {
    {
        TPrefs prefs(true);
        prefs.SetString("name", "kept", 0, true);
    }
    const std::string before = PrefsFile();
    const std::string temp = PrefsPath() + ".tmp";
    WritesFail full(ENOSPC);
    bool logged = false, tempThereWhenLogged = false;
    SetLogObserver([&](const std::string& line) {
        if (line.find("ERROR: TPrefs::Save: cannot write") == std::string::npos) return;
        logged = true;
        struct stat st;
        tempThereWhenLogged = lstat(temp.c_str(), &st) == 0;
    });
    TPrefs prefs(true);
    EXPECT_FALSE(prefs.SetString("name", "lost", 0, true));
    SetLogObserver(nullptr);
    EXPECT_EQ(prefs.GetSaveError(), ENOSPC);
    EXPECT_TRUE(logged);
    EXPECT_FALSE(tempThereWhenLogged);
    EXPECT_NE(Log().find("No space left on device"), std::string::npos) << Log();
    EXPECT_EQ(PrefsFile(), before);
}

TEST_F(PrefsTest, DamagedFileKeepsWhatWasReadAndIsCopiedAsideBeforeTheNextSave) {
    const std::string good = KeyChunk("/games/spa") + KeyChunk("/games/spa") + UserChunk(0) + ValueChunk("a", "1") +
                             UserChunk(1) + ValueChunk("name", "Ann");
    const std::string damaged = good + ValueChunk("lost", "x").substr(0, 11);
    WritePrefs(damaged);
    TPrefs prefs(true);
    EXPECT_TRUE(prefs.IsDamaged());
    EXPECT_STREQ(prefs.GetString("name", "", 0).CStr(), "Ann");
    EXPECT_EQ(ReadFile(PrefsPath() + ".bad"), "<missing>") << "nothing is written before a save";
    ASSERT_TRUE(prefs.SetInt("score", 5, 0, true));
    EXPECT_EQ(ReadFile(PrefsPath() + ".bad"), damaged);
    EXPECT_NE(Log().find("kept as"), std::string::npos) << Log();
    EXPECT_FALSE(prefs.IsDamaged());

    TPrefs back(true);
    EXPECT_FALSE(back.IsDamaged());
    EXPECT_EQ(back.GetInt("score", 0, 0), 5);
    back.SetInt("score", 6, 0, true);
    EXPECT_EQ(ReadFile(PrefsPath() + ".bad"), damaged) << "a sound file does not replace the copy";
}

// The copy of a damaged file goes through a side file like every save: a
// copy that fails leaves the one kept from an earlier run, and the save fails.
TEST_F(PrefsTest, FailedCopyOfADamagedFileKeepsTheEarlierCopy) {
    const std::string damaged = KeyChunk("/games/spa") + KeyChunk("/games/spa") + UserChunk(0) + ValueChunk("a", "1") +
                                ValueChunk("lost", "x").substr(0, 11);
    WritePrefs(damaged);
    tmp.Write("user/prefs.dat.bad", "kept from an earlier run");
    TPrefs prefs(true);
    ASSERT_TRUE(prefs.IsDamaged());
    {
        // The earlier copy holds the first name, so the new one goes to the
        // next, and cannot be written there.
        WritesFail full(ENOSPC);
        EXPECT_FALSE(prefs.SetInt("score", 5, 0, true));
    }
    EXPECT_EQ(prefs.GetSaveError(), ENOSPC);
    EXPECT_EQ(ReadFile(PrefsPath() + ".bad"), "kept from an earlier run");
    EXPECT_EQ(ReadFile(PrefsPath() + ".bad.2"), "<missing>") << "the name is given back";
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(PrefsPath() + ".bad.2.tmp")));
    EXPECT_EQ(PrefsFile(), damaged);
}

// An entry in the file's place that cannot be read as a file is damage, as a
// cut file is: the save before comes back from the backup (a pipe is never
// waited on), and the next save moves the entry aside whole, so that saving
// works again and the entry keeps whatever it held. A backup in that state
// is moved aside the same way.
TEST_F(PrefsTest, AnEntryThatIsNoFileIsMovedAsideAndSavingWorksAgain) {
    namespace fs = std::filesystem;
    const struct Kind {
        const char* what;
        std::function<void(const std::string&)> make;
        std::function<bool(const std::string&)> is;  // the entry, moved aside
    } kinds[] = {
        {"a folder",
         [&](const std::string& at) {
             ASSERT_EQ(mkdir(at.c_str(), 0755), 0);
             tmp.Write(at.substr(tmp.Path().size() + 1) + "/inside", "held");
         },
         [](const std::string& at) {
             return fs::is_directory(fs::symlink_status(at)) && ReadFile(at + "/inside") == "held";
         }},
        {"a link to nothing", [](const std::string& at) { ASSERT_EQ(symlink("gone", at.c_str()), 0); },
         [](const std::string& at) {
             return fs::is_symlink(fs::symlink_status(at)) && fs::read_symlink(at) == "gone";
         }},
        {"a pipe", [](const std::string& at) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); },
         [](const std::string& at) { return fs::is_fifo(fs::symlink_status(at)); }},
    };
    SaveEra(1);
    const std::string good = PrefsFile();
    const std::string cut = good.substr(0, good.size() / 2);
    for (const Kind& kind : kinds) {
        const struct {
            const char* where;
            TPrefs::Recovery recovery;
            std::function<void()> place;
            int eraLoaded;                    // -1: no whole era
            std::vector<std::string> kinds;   // kept names the entry is moved to
            std::map<std::string, std::string> copies;  // kept names holding copies
        } cases[] = {
            {"in the file's place, the backup sound", TPrefs::Recovery::kBackup,
             [&] { WriteBackup(good); kind.make(PrefsPath()); }, 1, {".bad"}, {}},
            {"in the file's place, no backup", TPrefs::Recovery::kPartial, [&] { kind.make(PrefsPath()); }, -1,
             {".bad"}, {}},
            {"in the backup's place, the file cut", TPrefs::Recovery::kPartial,
             [&] { WritePrefs(cut); kind.make(BackupPath()); }, -1, {".bak.bad"}, {{".bad", cut}}},
            {"in both places", TPrefs::Recovery::kPartial,
             [&] { kind.make(PrefsPath()); kind.make(BackupPath()); }, -1, {".bad", ".bak.bad"}, {}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind.what) + " " + c.where);
            fs::remove_all(tmp / "user");
            tmp.MakeFolder("user");
            c.place();
            // A load or a save that waits on a pipe would wait for good.
            ASSERT_TRUE(testwait::InChildWithin([&] {
                TPrefs prefs(true);
                EXPECT_TRUE(prefs.IsDamaged());
                EXPECT_EQ(prefs.GetRecovery(), c.recovery);
                EXPECT_EQ(EraOf(prefs), c.eraLoaded);
                ASSERT_TRUE(prefs.SetString("name", "Noor", 0, true)) << Log();
                EXPECT_EQ(prefs.GetSaveError(), 0);
                ASSERT_TRUE(prefs.SetString("name", "Tess", 0, true)) << "the next save keeps a backup";
            }));
            for (const std::string& name : c.kinds) EXPECT_TRUE(kind.is(PrefsPath() + name)) << name;
            for (const auto& [name, bytes] : c.copies) EXPECT_EQ(ReadFile(PrefsPath() + name), bytes) << name;
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(PrefsPath())));
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(BackupPath())));
            const TPrefs back(false);
            EXPECT_FALSE(back.IsDamaged()) << "the next start finds a sound file";
            EXPECT_STREQ(back.GetString("name", "", 0).CStr(), "Tess");
            if (c.eraLoaded == 1) {
                EXPECT_EQ(back.GetInt("soundvolume", 0, 1), 101) << "nothing of the save before is lost";
            }
        }
    }
    EXPECT_NE(Log().find("cannot be read: Is a directory"), std::string::npos) << Log();
    EXPECT_NE(Log().find("was moved aside as"), std::string::npos) << Log();
}

// A damaged file's copy, or an entry moved aside, takes the first free
// kept-copy name; once every other name is taken the last one holds it,
// whatever kind of entry an earlier run left there, short of a folder that
// holds anything: that stays, and the copy goes to the next name after it.
// No kept copy ever stops a save.
TEST_F(PrefsTest, DamagedEntriesTakeTheFirstFreeKeptName) {
    namespace fs = std::filesystem;
    auto keptSuffix = [](int n) { return n == 1 ? std::string(".bad") : ".bad." + std::to_string(n); };
    enum Kind { kFile, kLink, kEmptyFolder, kFolder };
    const char* const kindNames[] = {"a file", "a link", "an empty folder", "a folder"};
    // An entry of a kind that holds `mark`, and whether one is there.
    auto make = [&](Kind kind, const std::string& at, const std::string& mark) {
        const std::string relative = at.substr(tmp.Path().size() + 1);
        if (kind == kFile) {
            tmp.Write(relative, mark);
        } else if (kind == kLink) {
            ASSERT_EQ(symlink(mark.c_str(), at.c_str()), 0);
        } else {
            ASSERT_EQ(mkdir(at.c_str(), 0755), 0);
            if (kind == kFolder) tmp.Write(relative + "/inside", mark);
        }
    };
    auto is = [](Kind kind, const std::string& at, const std::string& mark) {
        const fs::file_status status = fs::symlink_status(at);
        switch (kind) {
            case kFile: return fs::is_regular_file(status) && ReadFile(at) == mark;
            case kLink: return fs::is_symlink(status) && fs::read_symlink(at) == mark;
            case kEmptyFolder: return fs::is_directory(status) && fs::is_empty(at);
            case kFolder: return fs::is_directory(status) && ReadFile(at + "/inside") == mark;
        }
        return false;
    };
    const int last = TPrefs::kMaxKeptCopies;
    const struct {
        Kind entry;   // in the file's place (a file there holds no chunks)
        int taken;    // names 1 to this are held by earlier copies, files but the last
        Kind atLast;  // what holds the last name when every name is taken
        int expected;  // the name the entry goes to
    } cases[] = {
        {kLink, 0, kFile, 1},
        {kLink, 1, kFile, 2},
        {kLink, last - 2, kFile, last - 1},
        {kLink, last - 1, kFile, last},
        {kLink, last, kFile, last},
        {kFolder, last - 2, kFile, last - 1},
        {kFolder, last, kFile, last},
        {kLink, last, kEmptyFolder, last},
        {kFolder, last, kEmptyFolder, last},
        {kLink, last, kFolder, last + 1},
        {kFolder, last, kFolder, last + 1},
        {kFile, last - 2, kFile, last - 1},
        {kFile, last, kFile, last},
        {kFile, last, kEmptyFolder, last},
        {kFile, last, kFolder, last + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << kindNames[c.entry] << " in the file's place, " << c.taken
                                        << " names taken, the last by " << kindNames[c.atLast]);
        fs::remove_all(tmp / "user");
        tmp.MakeFolder("user");
        auto earlier = [&](int n) { return n == last ? c.atLast : kFile; };
        for (int n = 1; n <= c.taken; ++n) make(earlier(n), PrefsPath() + keptSuffix(n), "earlier");
        make(c.entry, PrefsPath(), "entry");
        TPrefs prefs(true);
        ASSERT_TRUE(prefs.IsDamaged());
        EXPECT_TRUE(prefs.Save()) << Log();
        EXPECT_EQ(prefs.GetSaveError(), 0);
        EXPECT_FALSE(TPrefs(false).IsDamaged()) << "a sound file took its place";
        for (int n = 1; n <= last + 1; ++n) {
            const std::string kept = PrefsPath() + keptSuffix(n);
            if (n == c.expected)
                EXPECT_TRUE(is(c.entry, kept, "entry")) << n;
            else if (n <= c.taken)
                EXPECT_TRUE(is(earlier(n), kept, "earlier")) << n;
            else
                EXPECT_FALSE(fs::exists(fs::symlink_status(kept))) << n;
        }
    }
}

// A pipe beside the file, where a save writes its temporary file or looks
// for a free kept-copy name, holds nothing: no save waits on it.
TEST_F(PrefsTest, PipesBesideTheFileHoldNoSaveUp) {
    namespace fs = std::filesystem;
    const std::string damaged = KeyChunk("/games/spa") + KeyChunk("/games/spa") + UserChunk(0) + ValueChunk("a", "1") +
                                ValueChunk("lost", "x").substr(0, 11);
    const struct {
        const char* where;
        const char* pipe;       // beside prefs.dat
        const char* keptAs;     // where the damaged file is kept; "" when sound
    } cases[] = {
        {"the temporary file", ".tmp", ""},
        {"the backup's temporary file", ".bak.tmp", ""},
        {"a kept copy's name", ".bad", ".bad.2"},
        {"a kept copy's temporary file", ".bad.tmp", ".bad"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        fs::remove_all(tmp / "user");
        tmp.MakeFolder("user");
        if (*c.keptAs) {
            WritePrefs(damaged);
        } else {
            TPrefs first(true);
            ASSERT_TRUE(first.SetString("name", "Ann", 0, true));
        }
        ASSERT_EQ(mkfifo((PrefsPath() + c.pipe).c_str(), 0644), 0);
        // A save that waits on the pipe would wait for good.
        EXPECT_TRUE(testwait::InChildWithin([&] {
            TPrefs prefs(true);
            ASSERT_TRUE(prefs.SetString("name", "Bo", 0, true)) << Log();
        }));
        EXPECT_STREQ(TPrefs(false).GetString("name", "", 0).CStr(), "Bo");
        if (*c.keptAs) {
            EXPECT_EQ(ReadFile(PrefsPath() + c.keptAs), damaged);
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(PrefsPath() + ".tmp")));
    }
}

// Both files filled with random bytes: each is kept before anything writes
// over it, under a name no earlier kept copy holds, and a copy already kept
// with the same bytes is not made again. Once every name is taken the last
// holds the latest copy: how many were kept before never stops a save.
TEST_F(PrefsTest, BothDamagedFilesAreKeptBesideEarlierCopies) {
    std::mt19937 rng(110);
    auto noise = [&](size_t size) {
        std::string bytes(size, '\0');
        for (char& b : bytes) b = static_cast<char>(rng());
        return bytes;
    };
    const std::string damaged = noise(700), damagedBackup = noise(500);
    // Names 1 to n held by earlier copies, and with the two copies after the
    // saves when the file's goes to name `to`.
    auto taken = [](int n) {
        std::map<std::string, std::string> names;
        for (int i = 1; i <= n; ++i)
            names[i == 1 ? ".bad" : ".bad." + std::to_string(i)] = "earlier " + std::to_string(i);
        return names;
    };
    auto takenAfter = [&](int n, int to) {
        std::map<std::string, std::string> names = taken(n);
        names[".bad." + std::to_string(to)] = damaged;
        names[".bak.bad"] = damagedBackup;
        return names;
    };
    const int last = TPrefs::kMaxKeptCopies;
    const struct {
        const char* what;
        std::map<std::string, std::string> before;  // kept copies from earlier runs
        std::map<std::string, std::string> after;   // every kept copy after the saves
    } cases[] = {
        {"no earlier copies", {}, {{".bad", damaged}, {".bak.bad", damagedBackup}}},
        {"earlier copies of other files",
         {{".bad", "earlier"}, {".bad.2", "earlier 2"}, {".bak.bad", "earlier backup"}},
         {{".bad", "earlier"}, {".bad.2", "earlier 2"}, {".bad.3", damaged},
          {".bak.bad", "earlier backup"}, {".bak.bad.2", damagedBackup}}},
        {"the same files kept by an earlier run",
         {{".bad", "earlier"}, {".bad.2", damaged}, {".bak.bad", damagedBackup}},
         {{".bad", "earlier"}, {".bad.2", damaged}, {".bak.bad", damagedBackup}}},
        {"all but the last two names taken", taken(last - 2), takenAfter(last - 2, last - 1)},
        {"all but the last name taken", taken(last - 1), takenAfter(last - 1, last)},
        {"every name taken by earlier copies", taken(last), takenAfter(last, last)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(tmp / "user");
        tmp.MakeFolder("user");
        WritePrefs(damaged);
        WriteBackup(damagedBackup);
        for (const auto& [suffix, bytes] : c.before) tmp.Write("user/prefs.dat" + suffix, bytes);
        {
            TPrefs prefs(true);
            ASSERT_EQ(prefs.GetRecovery(), TPrefs::Recovery::kPartial);
            // Two saves: the second writes the first one's file as the backup.
            ASSERT_TRUE(prefs.SetString("name", "Noor", 0, true));
            ASSERT_TRUE(prefs.SetString("name", "Tess", 0, true));
        }
        const TPrefs back(false);
        EXPECT_STREQ(back.GetString("name", "", 0).CStr(), "Tess");
        EXPECT_EQ(back.GetRecovery(), TPrefs::Recovery::kNone);
        std::map<std::string, std::string> kept;
        for (const auto& entry : std::filesystem::directory_iterator(tmp / "user")) {
            const std::string name = entry.path().filename();
            if (name.find(".bad") != std::string::npos) kept[name.substr(9)] = ReadFile(entry.path());
        }
        std::string names;
        for (const auto& [suffix, bytes] : kept) names += " " + suffix;
        EXPECT_TRUE(kept == c.after) << "kept:" << names;
    }
}

TEST_F(PrefsTest, ReaderStopsOrSkipsAtBadChunks) {
    const std::string head = KeyChunk("/games/spa") + KeyChunk("/games/spa");
    const std::string kGarbled(16, '\x7f');  // whole blocks whose padding does not decipher
    std::string longChunk = "KVPR";
    PutU32(longChunk, TPrefs::kMaxChunkLength + 1);
    struct Case {
        const char* what;
        std::string file;
        const char* expectA;  // user 0's "a" after loading
        const char* expectB;  // user 0's "b" after loading
        bool damaged;
    };
    const Case cases[] = {
        {"sound", head + UserChunk(1) + ValueChunk("a", "1") + ValueChunk("b", "2"), "1", "2", false},
        {"slot 1024 accepted", head + UserChunk(1) + ValueChunk("a", "1") + UserChunk(1024) + UserChunk(1) + ValueChunk("b", "2"), "1", "2", false},
        {"slot 1025 stops", head + UserChunk(1) + ValueChunk("a", "1") + UserChunk(1025) + UserChunk(1) + ValueChunk("b", "2"), "1", "", true},
        {"name longer than payload", head + UserChunk(1) + ValueChunk("a", "1") + ValueChunk("b", "2", 40), "1", "", true},
        {"value before any user", head + ValueChunk("a", "1") + UserChunk(1) + ValueChunk("b", "2"), "", "2", true},
        {"value after a key switch", head + UserChunk(1) + KeyChunk("/other") + ValueChunk("a", "1") + KeyChunk("/games/spa") + UserChunk(1) + ValueChunk("b", "2"), "", "2", true},
        {"short user payload", head + UserChunk(1) + ValueChunk("a", "1") + Chunk("USER", "\x01") + ValueChunk("b", "2"), "1", "", true},
        {"zero length", head + UserChunk(1) + ValueChunk("a", "1") + Chunk("KVPR", "") + ValueChunk("b", "2"), "1", "", true},
        {"length beyond the limit", head + UserChunk(1) + ValueChunk("a", "1") + longChunk, "1", "", true},
        {"unknown tag", head + UserChunk(1) + ValueChunk("a", "1") + Chunk("ZZZZ", Enciphered("q")) + ValueChunk("b", "2"), "1", "", true},
        // A whole chunk that does not decipher costs only itself.
        {"undecipherable value", head + UserChunk(1) + ValueChunk("a", "1") + Chunk("KVPR", kGarbled) + ValueChunk("b", "2"), "1", "2", true},
        {"undecipherable unknown tag", head + UserChunk(1) + ValueChunk("a", "1") + Chunk("ZZZZ", kGarbled) + ValueChunk("b", "2"), "1", "", true},
        // Users after a key that does not decipher belong to no known
        // installation: skipped until the next readable key.
        {"undecipherable key", head + UserChunk(1) + ValueChunk("a", "1") + Chunk("IKEY", kGarbled) + UserChunk(1) + ValueChunk("b", "2"), "1", "", true},
        {"undecipherable key, then a readable one", head + Chunk("IKEY", kGarbled) + UserChunk(1) + ValueChunk("a", "1") + KeyChunk("/games/spa") + UserChunk(1) + ValueChunk("b", "2"), "", "2", true},
        {"undecipherable first key", Chunk("IKEY", kGarbled) + KeyChunk("/games/spa") + UserChunk(1) + ValueChunk("a", "1"), "1", "", true},
        {"tags by first letter", head + Chunk("Uxxx", std::string("\x01\x00", 2)) + ValueChunk("a", "1"), "1", "", false},
        {"no key first", UserChunk(1) + ValueChunk("a", "1"), "", "", true},
        // The writer never leaves an empty file; a cut does.
        {"empty file", "", "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WritePrefs(c.file);
        TPrefs prefs(false);
        EXPECT_STREQ(prefs.GetString("a", "", 0).CStr(), c.expectA);
        EXPECT_STREQ(prefs.GetString("b", "", 0).CStr(), c.expectB);
        EXPECT_EQ(prefs.IsDamaged(), c.damaged);
    }
}

// The committed fixtures freeze the file format and the cipher's key tail: a
// change that breaks stored players' files fails here. The first was written
// before files were sealed; saving it gives the second, which any reader of
// the chunk rules still reads to the same values.
TEST_F(PrefsTest, GoldenFilesStillLoadAndSaveToTheSameBytes) {
    const std::string golden = ReadFile(std::string(QVR_TEST_DATA_DIR) + "/prefs/golden-prefs.dat");
    const std::string sealed = ReadFile(std::string(QVR_TEST_DATA_DIR) + "/prefs/golden-prefs-sealed.dat");
    ASSERT_NE(golden, "<missing>");
    ASSERT_NE(sealed, "<missing>");
    auto check = [](const TPrefs& prefs) {
        EXPECT_FALSE(prefs.IsDamaged());
        EXPECT_EQ(prefs.GetUserCount(), 2);
        EXPECT_EQ(prefs.GetInt("currentuser", -1, -1), 1);
        EXPECT_STREQ(prefs.GetString("windowed", "", -1).CStr(), "1");
        EXPECT_STREQ(prefs.GetString("name", "", 0).CStr(), "Anna");
        EXPECT_STREQ(prefs.GetString("name", "", 1).CStr(), "Bj\xc3\xb6rn");
        std::vector<uint8_t> record(948);
        ASSERT_EQ(prefs.GetBinary("userdata", record.data(), 948, 1), 0);
        for (size_t i = 0; i < record.size(); ++i) ASSERT_EQ(record[i], static_cast<uint8_t>(i * 7)) << i;
    };
    for (const std::string* file : {&golden, &sealed}) {
        SCOPED_TRACE(file == &golden ? "unsealed" : "sealed");
        WritePrefs(*file);
        {
            TPrefs prefs(true);
            check(prefs);
            ASSERT_TRUE(prefs.Save());
        }
        EXPECT_TRUE(PrefsFile() == sealed) << "saving the loaded store gives the sealed file";
        EXPECT_TRUE(ReadFile(PrefsPath() + ".bak") == *file) << "the loaded file is the backup";
    }

    std::vector<std::string> before, after;
    for (const ChunkView& c : ParseChunks(golden)) before.push_back(Describe(c));
    for (const ChunkView& c : ParseChunks(sealed)) after.push_back(Describe(c));
    before.push_back("IKEY ");
    EXPECT_EQ(after, before) << "the same chunks to a reader that knows no seal, and an empty key last";

    TPlatform::SetConfig(TPrefs::kKeyTailSetting, "xy9");
    TPrefs otherTail(false);
    EXPECT_TRUE(otherTail.IsDamaged()) << "another key tail cannot read it";
    EXPECT_EQ(otherTail.GetUserCount(), 0);
    EXPECT_EQ(Log().find("xy9"), std::string::npos) << "key material is never logged";
}

TEST_F(PrefsTest, TruncatedAndRandomFilesLoadSafely) {
    const std::string golden = ReadFile(std::string(QVR_TEST_DATA_DIR) + "/prefs/golden-prefs.dat");
    ASSERT_NE(golden, "<missing>");
    // A cut between chunks leaves a shorter sound file; any other is damage.
    std::vector<size_t> boundaries = {0};
    for (const ChunkView& c : ParseChunks(golden)) boundaries.push_back(boundaries.back() + 8 + c.length);
    for (size_t cut = 0; cut < golden.size(); ++cut) {
        WritePrefs(golden.substr(0, cut));
        TPrefs prefs(false);
        EXPECT_LE(prefs.GetUserCount(), 2);
        // A file of the old form has no seal: only an empty one tells.
        const bool atBoundary = std::find(boundaries.begin(), boundaries.end(), cut) != boundaries.end();
        EXPECT_EQ(prefs.IsDamaged(), !atBoundary || cut == 0) << cut;
    }
    std::mt19937 rng(12345);
    for (int round = 0; round < 300; ++round) {
        std::string bytes = golden;
        if (round % 3 == 0) {
            bytes.assign(rng() % 400, '\0');
            for (char& b : bytes) b = static_cast<char>(rng());
            if (round % 2 == 0 && bytes.size() > 8) bytes.replace(0, 4, "IKEY");
        } else {
            for (int flips = 1 + static_cast<int>(rng() % 4); flips > 0; --flips)
                bytes[rng() % bytes.size()] = static_cast<char>(rng());
        }
        WritePrefs(bytes);
        TPrefs prefs(false);
        char buf[948];
        prefs.GetBinary("userdata", buf, sizeof buf, 1);
        prefs.GetString("name", "", 0);
    }
}

// A cut or garbled file, as a crash, a full disk or a copy gone wrong leaves
// it, gives way to the save before it, whole.
TEST_F(PrefsTest, ADamagedFileGivesWayToTheBackupWhole) {
    SaveEra(1);
    SaveEra(2);
    const std::string newer = PrefsFile();
    const std::string older = ReadFile(BackupPath());
    EXPECT_EQ(EraOf(TPrefs(false)), 2);
    WritePrefs(older);
    ASSERT_EQ(EraOf(TPrefs(false)), 1) << "the backup is the save before";

    auto expectBackup = [&](const std::string& damaged, const std::string& what) {
        SCOPED_TRACE(what);
        WritePrefs(damaged);
        TPrefs prefs(false);
        EXPECT_TRUE(prefs.IsDamaged());
        EXPECT_EQ(prefs.GetRecovery(), TPrefs::Recovery::kBackup);
        EXPECT_EQ(EraOf(prefs), 1);
    };
    // Every 64 bytes, and at every chunk's end, where only the seal tells.
    std::vector<size_t> cuts;
    for (size_t cut = 0; cut < newer.size(); cut += 64) cuts.push_back(cut);
    size_t end = 0;
    for (const ChunkView& c : ParseChunks(newer)) cuts.push_back(end += 8 + c.length);
    cuts.pop_back();  // the whole file
    for (size_t cut : cuts) expectBackup(newer.substr(0, cut), "cut at " + std::to_string(cut));
    std::mt19937 rng(78);
    for (int round = 0; round < 20; ++round) {
        std::string noise(rng() % (2 * newer.size()), '\0');
        for (char& b : noise) b = static_cast<char>(rng());
        expectBackup(noise, "random bytes " + std::to_string(round));
        // One byte changed anywhere, even where it still deciphers.
        std::string flipped = newer;
        flipped[rng() % flipped.size()] ^= static_cast<char>(1 + rng() % 255);
        expectBackup(flipped, "one byte changed, round " + std::to_string(round));
    }
    EXPECT_NE(Log().find("is damaged; the previous save was restored from user:prefs.dat.bak"), std::string::npos)
        << Log();

    // The next save keeps the damaged file aside and leaves the backup; the
    // one after keeps its own file as the backup.
    const std::string damaged = newer.substr(0, newer.size() / 2);
    WritePrefs(damaged);
    {
        TPrefs prefs(true);
        ASSERT_TRUE(prefs.Save());
        EXPECT_EQ(ReadFile(PrefsPath() + ".bad"), damaged);
        EXPECT_EQ(ReadFile(BackupPath()), older);
        const std::string restored = PrefsFile();
        EXPECT_EQ(EraOf(TPrefs(false)), 1);
        ASSERT_TRUE(prefs.SetInt("fullscreen", 1, -1, true));
        EXPECT_EQ(ReadFile(BackupPath()), restored);
    }
}

// A file that is gone while its backup stands was lost since the backup was
// written: the backup comes back and is told, and no later save writes a
// store that never held its players over it. A damaged backup is kept
// aside with what could be read of it; with neither file the store is new.
TEST_F(PrefsTest, AMissingFileComesBackFromItsBackup) {
    SaveEra(1);
    SaveEra(2);
    const std::string older = ReadFile(BackupPath());
    const struct {
        const char* what;
        std::string backup;  // "<missing>": none
        TPrefs::Recovery recovery;
        int era;  // -1: no whole era
    } cases[] = {
        {"a sound backup", older, TPrefs::Recovery::kBackup, 1},
        {"a damaged backup", older.substr(0, older.size() / 2), TPrefs::Recovery::kPartial, -1},
        {"no backup", "<missing>", TPrefs::Recovery::kNone, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(tmp / "user");
        tmp.MakeFolder("user");
        if (c.backup != "<missing>") WriteBackup(c.backup);
        {
            TPrefs prefs(true);
            EXPECT_FALSE(prefs.IsDamaged());
            EXPECT_EQ(prefs.GetRecovery(), c.recovery);
            EXPECT_EQ(EraOf(prefs), c.era);
            if (c.era < 0) {
                EXPECT_EQ(prefs.GetUserCount() > 0, c.backup != "<missing>") << "what could be read is kept";
            }
            // Two saves: the second writes the first one's file as the backup.
            ASSERT_TRUE(prefs.SetString("currentuser", "Bo", -1, true)) << Log();
            ASSERT_TRUE(prefs.SetString("currentuser", "Cy", -1, true));
        }
        const TPrefs back(false);
        EXPECT_EQ(back.GetRecovery(), TPrefs::Recovery::kNone);
        EXPECT_STREQ(back.GetString("currentuser", "", -1).CStr(), "Cy");
        TPlatform::SetConfig("installkey", kInstall);
        if (c.era == 1) {
            EXPECT_EQ(back.GetInt("soundvolume", 0, 1), 101) << "the players came back";
            WritePrefs(ReadFile(BackupPath()));
            EXPECT_EQ(TPrefs(false).GetInt("soundvolume", 0, 1), 101) << "and the backup holds them too";
        }
        EXPECT_EQ(ReadFile(BackupPath() + ".bad"), c.recovery == TPrefs::Recovery::kPartial ? c.backup : "<missing>");
    }
    EXPECT_NE(Log().find("ERROR: TPrefs: user:prefs.dat is missing; the previous save was restored from "
                         "user:prefs.dat.bak"),
              std::string::npos)
        << Log();
}

// A full disk after a damaged save: the entry in the file's place leaves it
// only once its successor is written, and comes back when the successor
// cannot take its place. Every start in between finds the players of the
// backup; once space is free the save goes through.
TEST_F(PrefsTest, ADamagedEntryLeavesItsPlaceOnlyForItsSuccessor) {
    namespace fs = std::filesystem;
    SaveEra(1);
    const std::string backup = PrefsFile();
    std::filesystem::remove(PrefsPath());
    WriteBackup(backup);
    tmp.Write("user/prefs.dat/inside", "held");
    auto entryInPlace = [&] {
        return fs::is_directory(fs::symlink_status(PrefsPath())) && ReadFile(PrefsPath() + "/inside") == "held";
    };
    std::optional<WritesFail> full;
    const struct {
        const char* what;
        std::function<void()> fail;
    } failures[] = {
        {"the disk is full", [&] { full.emplace(ENOSPC); }},
        {"the file cannot take the entry's place", [&] { writefaults::FailNextRenameOnto(PrefsPath()); }},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        TPrefs prefs(true);
        EXPECT_EQ(prefs.GetRecovery(), TPrefs::Recovery::kBackup);
        EXPECT_EQ(EraOf(prefs), 1);
        f.fail();
        EXPECT_FALSE(prefs.Save());
        full.reset();
        EXPECT_TRUE(entryInPlace());
        EXPECT_FALSE(fs::exists(fs::symlink_status(PrefsPath() + ".bad")));
        EXPECT_FALSE(fs::exists(fs::symlink_status(PrefsPath() + ".tmp")));
        EXPECT_EQ(ReadFile(BackupPath()), backup);
    }
    {
        TPrefs prefs(true);
        EXPECT_EQ(prefs.GetRecovery(), TPrefs::Recovery::kBackup) << "the next start is told again";
        ASSERT_TRUE(prefs.Save()) << Log();
    }
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(PrefsPath() + ".bad")));
    EXPECT_EQ(ReadFile(PrefsPath() + ".bad/inside"), "held");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(PrefsPath())));
    EXPECT_EQ(EraOf(TPrefs(false)), 1);
    EXPECT_NE(Log().find("is back in its place"), std::string::npos) << Log();
}

// Whatever stands where a save writes its own files (a link, also one to a
// file outside the data folder or to nothing, an empty folder) is never
// followed nor written into: the save makes new files, touches nothing
// outside, and leaves the file and its backup plain files. A folder in the
// backup's place is kept aside like a damaged file.
TEST_F(PrefsTest, NothingWhereASaveWritesIsFollowedOrWrittenInto) {
    namespace fs = std::filesystem;
    const std::string outside = tmp / "outside.txt";
    const std::string damaged = KeyChunk("/games/spa") + KeyChunk("/games/spa") + UserChunk(0) + ValueChunk("a", "1") +
                                ValueChunk("lost", "x").substr(0, 11);
    auto linkOutside = [&](const std::string& at) { ASSERT_EQ(symlink(outside.c_str(), at.c_str()), 0); };
    auto linkToNothing = [](const std::string& at) { ASSERT_EQ(symlink("gone", at.c_str()), 0); };
    auto emptyFolder = [](const std::string& at) { ASSERT_EQ(mkdir(at.c_str(), 0755), 0); };
    const struct {
        const char* what;
        const char* at;  // beside prefs.dat
        std::function<void(const std::string&)> place;
        bool damagedFile;
    } cases[] = {
        {"a link out of the folder at the side file", ".tmp", linkOutside, false},
        {"a link to nothing at the side file", ".tmp", linkToNothing, false},
        {"an empty folder at the side file", ".tmp", emptyFolder, false},
        {"a link out of the folder at the backup's side file", ".bak.tmp", linkOutside, false},
        {"a link out of the folder at a kept copy's side file", ".bad.tmp", linkOutside, true},
        {"a link out of the folder at the backup", ".bak", linkOutside, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(tmp / "user");
        tmp.MakeFolder("user");
        tmp.Write("outside.txt", "not the game's");
        if (c.damagedFile) {
            WritePrefs(damaged);
        } else {
            TPrefs first(true);
            ASSERT_TRUE(first.SetString("name", "Ann", 0, true));
        }
        c.place(PrefsPath() + c.at);
        {
            TPrefs prefs(true);
            ASSERT_TRUE(prefs.SetString("name", "Bo", 0, true)) << Log();
        }
        EXPECT_EQ(ReadFile(outside), "not the game's");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(PrefsPath())));
        EXPECT_STREQ(TPrefs(false).GetString("name", "", 0).CStr(), "Bo");
        EXPECT_FALSE(fs::exists(fs::symlink_status(PrefsPath() + ".tmp")));
        if (!c.damagedFile) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(BackupPath())));
        } else {
            EXPECT_EQ(ReadFile(PrefsPath() + ".bad"), damaged);
        }
    }
    // A folder in the backup's place holds no backup: it is kept aside whole
    // and the backup written.
    fs::remove_all(tmp / "user");
    tmp.MakeFolder("user");
    {
        TPrefs first(true);
        ASSERT_TRUE(first.SetString("name", "Ann", 0, true));
    }
    const std::string annFile = PrefsFile();
    tmp.Write("user/prefs.dat.bak/inside", "held");
    {
        TPrefs prefs(true);
        ASSERT_TRUE(prefs.SetString("name", "Bo", 0, true)) << Log();
    }
    EXPECT_EQ(ReadFile(BackupPath()), annFile);
    EXPECT_EQ(ReadFile(BackupPath() + ".bad/inside"), "held");
}

// With the backup damaged too, what can be read of both is kept, but every
// user's values, and the shared ones, come from one of the two files.
TEST_F(PrefsTest, WhenBothFilesAreDamagedEachUserComesFromOneOfThem) {
    SaveEra(1);
    SaveEra(2);
    const std::string newer = PrefsFile();
    const std::string older = ReadFile(BackupPath());
    std::vector<ChunkView> chunks = ParseChunks(newer);
    // The start of the last player's progress record, the last value before
    // the seal.
    size_t recordAt = 0;
    for (size_t i = 0; i + 1 < chunks.size(); ++i) recordAt += 8 + chunks[i].length;
    recordAt -= 8 + chunks[chunks.size() - 2].length;
    ASSERT_EQ(Describe(chunks[chunks.size() - 2]).substr(0, 14), "KVPR userdata=");
    // The backup with a byte changed in the middle of Ann's record: it still
    // deciphers, but the seal no longer matches.
    std::string olderGarbled = older;
    size_t at = 0;
    for (const ChunkView& c : ParseChunks(older)) {
        if (Describe(c).substr(0, 14) == "KVPR userdata=") {
            olderGarbled[at + 8 + c.length / 2] ^= 0x40;
            break;
        }
        at += 8 + c.length;
    }
    ASSERT_NE(olderGarbled, older);

    // A cut inside Cy's record: Cy comes whole from the backup, which holds
    // Cy whole; Ann, whole in the newer file, and the others from there.
    WritePrefs(newer.substr(0, recordAt + 100));
    WriteBackup(olderGarbled);
    {
        TPrefs prefs(false);
        EXPECT_EQ(prefs.GetRecovery(), TPrefs::Recovery::kPartial);
        ASSERT_EQ(prefs.GetUserCount(), kPlayers);
        EXPECT_EQ(ValuesOf(prefs, -1), EraValues(2, -1));
        EXPECT_EQ(ValuesOf(prefs, 0), EraValues(2, 0));
        EXPECT_EQ(ValuesOf(prefs, 1), EraValues(2, 1));
        EXPECT_EQ(ValuesOf(prefs, 2), EraValues(1, 2));
    }
    EXPECT_NE(Log().find("is damaged too; kept what could be read"), std::string::npos) << Log();

    // Any cut of the newer file with a cut, unreadable or missing backup. (A
    // value changed in place in both files cannot be told from a sound one.)
    std::string noise(older.size(), '\0');
    std::mt19937 rng(78);
    for (char& b : noise) b = static_cast<char>(rng());
    const std::vector<std::pair<std::string, std::string>> backups = {
        {"random bytes", noise},
        {"cut at a third", older.substr(0, older.size() / 3)},
        {"cut at two thirds", older.substr(0, 2 * older.size() / 3)},
        {"missing", ""},
    };
    for (const auto& [what, backup] : backups) {
        if (backup.empty()) remove(BackupPath().c_str());
        else WriteBackup(backup);
        for (size_t cut = 0; cut < newer.size(); cut += 64) {
            SCOPED_TRACE(what + ", newer cut at " + std::to_string(cut));
            WritePrefs(newer.substr(0, cut));
            TPrefs prefs(false);
            EXPECT_EQ(prefs.GetRecovery(), TPrefs::Recovery::kPartial);
            EXPECT_LE(prefs.GetUserCount(), kPlayers);
            for (int user = -1; user < prefs.GetUserCount(); ++user) {
                const Values values = ValuesOf(prefs, user);
                EXPECT_TRUE(FromEra(values, 2, user) || FromEra(values, 1, user)) << "user " << user;
            }
        }
    }
}

// A save killed at any of its writes, flushes and renames leaves the state
// before it or the state it saved, never a mix; and the backup on disk is
// the save before whichever of the two that is, or the one before that.
TEST_F(PrefsTest, AKillDuringASaveLeavesTheLastGoodStateOrTheNewOne) {
    SaveEra(0);
    SaveEra(1);
    const std::string before = PrefsFile();
    const std::string backupBefore = ReadFile(BackupPath());
    int kills = 0;
    for (int at = 0; at < 100; ++at) {
        SCOPED_TRACE("killed at call " + std::to_string(at));
        WritePrefs(before);
        WriteBackup(backupBefore);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TPrefs prefs(true);
            WriteEra(prefs, 2);
            writefaults::KillAtCall(at);
            _exit(prefs.Save() ? 0 : 1);
        }
        int status = 0;
        if (!testwait::ChildEnded(child, &status, testwait::kStepDeadline)) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            FAIL() << "the save blocked";
        }
        const bool finished = WIFEXITED(status);
        if (finished) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
        } else {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        }

        TPrefs after(false);
        EXPECT_FALSE(after.IsDamaged());
        const int era = EraOf(after);
        EXPECT_TRUE(era == 1 || era == 2) << era;
        if (finished) {
            EXPECT_EQ(era, 2);
        }
        // The file damaged after that: the backup takes over, whole.
        WritePrefs(PrefsFile().substr(0, PrefsFile().size() / 2));
        TPrefs fallback(false);
        EXPECT_EQ(fallback.GetRecovery(), TPrefs::Recovery::kBackup);
        const int backupEra = EraOf(fallback);
        if (era == 2) {
            EXPECT_EQ(backupEra, 1) << "the backup was in place before the new file";
        } else {
            EXPECT_TRUE(backupEra == 0 || backupEra == 1) << backupEra;
        }
        if (finished) break;
        ++kills;
    }
    // The backup's write, flush, rename and folder flush, then the file's.
    EXPECT_EQ(kills, 8);
}

// An empty value has no bytes at all; reading it as text must not touch
// them.
TEST_F(PrefsTest, AnEmptyValueReadsAsEmptyText) {
    {
        TPrefs prefs(true);
        ASSERT_TRUE(prefs.SetBinary("empty", nullptr, 0, 0, true));
    }
    TPrefs back(false);
    EXPECT_FALSE(back.IsDamaged());
    EXPECT_STREQ(back.GetString("empty", "default", 0).CStr(), "");
    EXPECT_EQ(back.GetInt("empty", 7, 0), 0);
    EXPECT_EQ(back.GetBinary("empty", nullptr, 0, 0), 0);
}

// The older XML form, with and without an encryption key.
class LegacyPrefsTest : public PrefsTest {
protected:
    static std::string InnerDocument() {
        TXmlNode doc;
        TXmlNode* install = doc.AddChild("install");
        install->SetAttribute("kzinstallkey", "/GAMES/SPA");
        install->AddChild("shared")->SetAttribute("currentuser", "0");
        TXmlNode* user = install->AddChild("user");
        user->SetAttribute("name", "Old <Ann>");
        TXmlNode* other = doc.AddChild("install");
        other->SetAttribute("kzinstallkey", "/elsewhere");
        other->AddChild("shared");
        other->AddChild("user")->SetAttribute("name", "Far");
        return doc.ToString().CStr();
    }
    static std::string Wrapped(const std::string& inner, int checksumDelta) {
        StringCipher cipher(kGameKey);
        const int need = cipher.Encrypt(inner.data(), static_cast<int>(inner.size()), nullptr, 0, true);
        std::string text(static_cast<size_t>(need), '\0');
        cipher.Encrypt(inner.data(), static_cast<int>(inner.size()), text.data(), need, true);
        text.resize(static_cast<size_t>(need - 1));
        uint32_t checksum = 0;
        for (size_t i = 0; i < inner.size(); ++i)
            checksum ^= static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(inner[i]))) << (8 * (i % 4));
        TXmlNode doc;
        doc.AddChild("data1")->SetAttribute("data", text.c_str());
        doc.AddChild("data2")->SetAttribute("data", std::to_string(static_cast<int32_t>(checksum + checksumDelta)).c_str());
        return doc.ToString().CStr();
    }
};

TEST_F(LegacyPrefsTest, EncipheredFileLoadsAndIsRewrittenAsChunks) {
    const std::string inner = InnerDocument();
    ASSERT_EQ(inner.substr(0, 2), "<>");
    WritePrefs(Wrapped(inner, 0));
    {
        TPrefs prefs(true);
        EXPECT_FALSE(prefs.IsDamaged());
        EXPECT_EQ(prefs.GetUserCount(), 1);
        EXPECT_STREQ(prefs.GetString("name", "", 0).CStr(), "Old <Ann>");
        EXPECT_EQ(prefs.GetInt("currentuser", -1, -1), 0);
    }
    EXPECT_EQ(PrefsFile().substr(0, 4), "IKEY") << "rewritten at once";
    TPrefs back(false);
    EXPECT_STREQ(back.GetString("name", "", 0).CStr(), "Old <Ann>");
    TPlatform::SetConfig("installkey", "/elsewhere");
    EXPECT_STREQ(TPrefs(false).GetString("name", "", 0).CStr(), "Far");
}

TEST_F(LegacyPrefsTest, ChecksumMismatchLoadsNoUsersAndKeepsTheFile) {
    const std::string legacy = Wrapped(InnerDocument(), 1);
    WritePrefs(legacy);
    TPrefs prefs(true);
    EXPECT_EQ(prefs.GetUserCount(), 0);
    EXPECT_EQ(ReadFile(PrefsPath() + ".bad"), legacy) << "the rewrite did not lose the old file";
}

TEST_F(LegacyPrefsTest, PlainFileWithoutKeyAndInstallTextChoosesThePartition) {
    TPlatform::SetConfig("encryptionkey", "");
    TPlatform::SetConfig("installkey", "/somewhere");
    WritePrefs(InnerDocument());
    SetInstallText("");
    TPrefs prefs(true);
    EXPECT_STREQ(prefs.GetInstallKey().CStr(), "/games/spa") << "the first install element's key";
    EXPECT_STREQ(prefs.GetString("name", "", 0).CStr(), "Old <Ann>");
    EXPECT_NE(Log().find("ERROR: No encryption key set before TPrefs construction!"), std::string::npos);
}

}  // namespace
