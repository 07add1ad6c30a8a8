#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/TPlatform.h"
#include "fs/DataFolders.h"
#include "fs/FileIndex.h"
#include "fs/TFile.h"
#include "fs/TFileMap.h"
#include "support/VfsFixture.h"

using vfstest::ArchiveEntry;
using vfstest::MakeArchive;
using vfstest::PutU32;

namespace {

const char* const kUnopened = "<unopened>";

std::string ReadAll(const char* name, int mode = kFileReadBinary) {
    TFile f;
    if (!f.Open(name, mode)) return kUnopened;
    std::string out;
    char buf[7];  // small on purpose: several reads per file
    for (int n; (n = f.Read(buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    return out;
}

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ShutdownFileSystem();
        TPlatform::ClearConfig();
        // Capitals and a space in every real folder: locations keep their case.
        setup.assetsFolder = (tmp / "Game Assets").c_str();
        setup.userFolder = (tmp / "UserData").c_str();
        setup.commonFolder = (tmp / "UserData/common").c_str();
        setup.desktopFolder = (tmp / "Desk").c_str();
        setup.exclusionFolder = tmp.Path().c_str();
        tmp.MakeFolder("Game Assets");
        tmp.MakeFolder("UserData/common");
        tmp.MakeFolder("Desk");
    }
    void TearDown() override {
        ShutdownFileSystem();
        TPlatform::ClearConfig();
    }
    void Init() { InitFileSystem(setup); }
    void WriteAsset(const std::string& rel, const std::string& bytes) { tmp.Write("Game Assets/" + rel, bytes); }

    vfstest::TempFolder tmp;
    TFileSystemSetup setup;
};

TEST_F(FileSystemTest, LooseFileBeatsArchivesAndLaterArchiveBeatsEarlier) {
    WriteAsset("a.kzp", MakeArchive({{"x.png", "from a"}, {"only-a.txt", "A"}, {"loose.txt", "archived"}}));
    WriteAsset("b.kzp", MakeArchive({{"x.png", "from b"}, {"Scripts/Config.lua", "cfg"}}));
    WriteAsset("loose.txt", "loose");
    Init();
    EXPECT_EQ(ReadAll("x.png"), "from b");
    EXPECT_EQ(ReadAll("only-a.txt"), "A");
    EXPECT_EQ(ReadAll("loose.txt"), "loose");
    EXPECT_EQ(ReadAll("scripts/config.lua"), "cfg") << "entry names are lower-cased";
    EXPECT_EQ(ReadAll("SCRIPTS/CONFIG.LUA"), "cfg");
    EXPECT_TRUE(TFile::Exists("a.kzp")) << "the archives are indexed like any file";
    EXPECT_EQ(ResolvePath("x.png", true).CharAt(0), '@');
}

TEST_F(FileSystemTest, MixedCaseNamesOnDiskResolveThroughLowerCaseKeys) {
    WriteAsset("Levels/Level1.XML", "<level/>");
    tmp.Write("UserData/Saves/Slot A.dat", "slot");
    Init();
    EXPECT_EQ(ReadAll("levels/level1.xml"), "<level/>");
    EXPECT_EQ(ReadAll("LEVELS/Level1.xml"), "<level/>");
    EXPECT_EQ(ReadAll("assets/levels/level1.xml"), "<level/>");
    EXPECT_EQ(ReadAll("assets\\levels/level1.xml"), "<level/>");
    EXPECT_EQ(ReadAll("levels\\level1.xml"), kUnopened) << "backslashes are not separators";
    EXPECT_EQ(ReadAll("user:saves/slot a.dat"), "slot");
    EXPECT_EQ(ResolvePath("levels/level1.xml", true), TString((tmp / "Game Assets/Levels/Level1.XML").c_str()));
}

TEST_F(FileSystemTest, NativePathsKeepTheirCaseAndAreNotCached) {
    tmp.Write("Native/File.TXT", "native");
    Init();
    const std::string name = "::" + (tmp / "Native/File.TXT");
    EXPECT_EQ(ReadAll(name.c_str()), "native");
    EXPECT_EQ(GetFileIndex().count(TString(name.c_str())), 0u);
    EXPECT_EQ(ReadAll(("::" + (tmp / "Native/file.txt")).c_str()), kUnopened);
}

TEST_F(FileSystemTest, ExclusionListHidesNamesAndFolders) {
    tmp.Write("final.txt", "Hidden.txt\tdev\r\nuser:secret.txt\n");
    WriteAsset("hidden.txt", "h");
    WriteAsset("dev/tool.lua", "t");
    WriteAsset("shown.txt", "s");
    tmp.Write("UserData/secret.txt", "secret");
    Init();
    EXPECT_EQ(ReadAll("hidden.txt"), kUnopened);
    EXPECT_EQ(ReadAll("dev/tool.lua"), kUnopened) << "an excluded folder hides its tree";
    EXPECT_EQ(ReadAll("shown.txt"), "s");
    EXPECT_TRUE(IsExcluded("USER:Secret.txt"));

    // Excluded for reading, but a write resolves and is then cached.
    EXPECT_EQ(ReadAll("user:secret.txt"), kUnopened);
    EXPECT_FALSE(ResolvePath("user:secret.txt", false).IsEmpty());
    EXPECT_EQ(ReadAll("user:secret.txt"), "secret");
}

TEST_F(FileSystemTest, ExclusionFileChoiceAndLimits) {
    struct Case {
        const char* what;
        bool firstpeek;
        std::string finalText, firstpeekText;
        bool hidden;
    };
    const Case cases[] = {
        {"final.txt applies", false, "a.txt", "", true},
        {"firstpeek.txt replaces it", true, "a.txt", "other.txt", false},
        {"firstpeek.txt applies", true, "", "a.txt", true},
        {"-* drops the names before it", false, "a.txt -* b.txt", "", false},
        {"100000 bytes or more is ignored whole", false, "a.txt" + std::string(100000, ' '), "", false},
        {"just under the limit is read", false, "a.txt" + std::string(99994, ' '), "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShutdownFileSystem();
        TPlatform::ClearConfig();
        if (c.firstpeek) TPlatform::SetConfig("firstpeek", "1");
        tmp.Write("final.txt", c.finalText);
        tmp.Write("firstpeek.txt", c.firstpeekText);
        WriteAsset("a.txt", "a");
        Init();
        EXPECT_EQ(ReadAll("a.txt") == kUnopened, c.hidden);
    }
}

TEST_F(FileSystemTest, ReadExclusionListAddsRemovesAndClears) {
    EXPECT_FALSE(ReadExclusionList("A.txt b.txt", true));
    EXPECT_TRUE(IsExcluded("a.txt"));
    EXPECT_FALSE(ReadExclusionList("a.txt", false));
    EXPECT_FALSE(IsExcluded("a.txt"));
    EXPECT_TRUE(IsExcluded("b.txt"));
    EXPECT_TRUE(ReadExclusionList("c.txt\n-*\nd.txt", true));
    EXPECT_FALSE(IsExcluded("b.txt"));
    EXPECT_FALSE(IsExcluded("c.txt"));
    EXPECT_TRUE(IsExcluded("d.txt"));
}

TEST_F(FileSystemTest, DataFolderPrefixes) {
    tmp.Write("UserData/a.txt", "user a");
    tmp.Write("UserData/common/c.txt", "common c");
    tmp.Write("Desk/d.txt", "desk d");
    Init();
    EXPECT_EQ(ReadAll("user:a.txt"), "user a");
    EXPECT_EQ(ReadAll("common:c.txt"), "common c");
    EXPECT_EQ(ReadAll("desktop:d.txt"), "desk d");
    EXPECT_EQ(ReadAll("user:missing.txt"), kUnopened);
    EXPECT_EQ(GetFileIndex().count("user:missing.txt"), 0u) << "a failed read is not cached";

    // Writing creates the missing folders below the data folder.
    {
        TFile f;
        ASSERT_TRUE(f.Open("user:Profiles/New/p.dat", kFileWriteBinary));
        EXPECT_EQ(f.Write("abc", 3), 3);
    }
    EXPECT_EQ(ReadAll("user:profiles/new/p.dat"), "abc");
    {
        TFile f;
        ASSERT_TRUE(f.Open("user:profiles/new/p.dat", kFileAppendBinary));
        f.Write("de", 2);
    }
    EXPECT_EQ(ReadAll("user:Profiles/New/p.dat"), "abcde");
    EXPECT_EQ(ReadAll(("::" + (tmp / "UserData/Profiles/New/p.dat")).c_str()), "abcde");
}

TEST_F(FileSystemTest, DataFoldersDoNotResolveBeforeTheyAreSet) {
    EXPECT_TRUE(ResolvePath("user:x.txt", false).IsEmpty());
    EXPECT_TRUE(ResolvePath("desktop:x.txt", false).IsEmpty());
    TFile f;
    EXPECT_FALSE(f.Open("user:x.txt", kFileWriteBinary));
}

TEST_F(FileSystemTest, EmbeddedModeSkipsTheDataFolders) {
    tmp.Write("UserData/a.txt", "a");
    TPlatform::SetConfig("activex", "1");
    Init();
    EXPECT_EQ(GetFileIndex().count("user:a.txt"), 0u);
    EXPECT_EQ(ReadAll("user:a.txt"), "a") << "the prefix rule still finds it";
}

TEST_F(FileSystemTest, EnumerateTopLevelAndWholeTree) {
    tmp.Write("UserData/a.txt", "");
    tmp.Write("UserData/Sub/b.txt", "");
    tmp.Write("UserData/z.txt", "");
    WriteAsset("top.txt", "");
    WriteAsset("scripts/config.lua", "");
    WriteAsset(".svn/entries", "");
    Init();
    auto collect = [](const char* prefix, bool whole) {
        std::vector<std::string> names;
        TString name;
        while (EnumerateFiles(prefix, &name, whole)) names.emplace_back(name.CStr());
        return names;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(collect("user:", false), (V{"user:a.txt", "user:z.txt"}));
    EXPECT_EQ(collect("USER:", true), (V{"user:a.txt", "user:sub/b.txt", "user:z.txt"}));
    EXPECT_EQ(collect("scripts/", false), (V{"scripts/config.lua"}));
    const V top = collect("", false);
    EXPECT_NE(std::find(top.begin(), top.end(), "top.txt"), top.end());
    EXPECT_EQ(std::find(top.begin(), top.end(), "scripts/config.lua"), top.end());
    EXPECT_EQ(std::find(top.begin(), top.end(), ".svn/entries"), top.end());
    EXPECT_EQ(collect("nothing", true), V{});
}

TEST_F(FileSystemTest, ArchiveEntryReadsStopAtTheEntryEnd) {
    WriteAsset("data.kzp", MakeArchive({{"first.bin", "0123456789"}, {"second.bin", "ABCDEFGHIJ"}}));
    Init();
    TFile f;
    ASSERT_TRUE(f.Open("first.bin", kFileReadBinary));
    EXPECT_EQ(f.GetSize(), 10);
    char buf[16] = {};
    f.Seek(6, kSeekStart);
    EXPECT_EQ(f.Read(buf, 10), 4);
    EXPECT_EQ(std::string(buf, 4), "6789") << "never the next entry's bytes";
    EXPECT_TRUE(f.Eof());

    f.Seek(6, kSeekStart);
    EXPECT_FALSE(f.Eof()) << "a seek inside the entry clears the end flag";
    EXPECT_EQ(f.Read(buf, 4), 4);
    EXPECT_FALSE(f.Eof()) << "reading exactly to the end is not past it";

    f.Seek(-3, kSeekEnd);
    EXPECT_EQ(f.Tell(), 7);
    f.Seek(-2, kSeekCurrent);
    EXPECT_EQ(f.Tell(), 5);
    f.Seek(100, kSeekCurrent);
    EXPECT_EQ(f.Tell(), 10);
    f.Seek(-20, kSeekCurrent);
    EXPECT_EQ(f.Tell(), 10) << "before the start counts as beyond the end";
    EXPECT_EQ(f.Write("x", 1), 0);
}

TEST_F(FileSystemTest, TextModeDropsCarriageReturnsForEveryKind) {
    const std::string text = "a\r\nb\r\r\nc";
    WriteAsset("disk.txt", text);
    WriteAsset("pack.kzp", MakeArchive({{"packed.txt", text}}));
    Init();
    RegisterMemoryFile("mem.txt", text.data(), static_cast<unsigned>(text.size()));
    for (const char* name : {"disk.txt", "packed.txt", "mem.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadAll(name, kFileReadText), "a\nb\nc");
        EXPECT_EQ(ReadAll(name, kFileReadBinary), text);
        TFile f;
        ASSERT_TRUE(f.Open(name, kFileReadText));
        char buf[3];
        ASSERT_EQ(f.Read(buf, 3), 3) << "the count is of bytes stored";
        EXPECT_EQ(std::string(buf, 3), "a\nb");
    }
    RegisterMemoryFile("mem.txt", nullptr, 0);
}

TEST_F(FileSystemTest, MemoryFiles) {
    static const char kBlock[] = "abcd";
    Init();
    RegisterMemoryFile("Mem/Block.bin", kBlock, 4);
    TFile f;
    EXPECT_FALSE(f.Open("mem/block.bin", kFileWriteBinary)) << "memory blocks are read-only";
    EXPECT_FALSE(f.IsOpen());
    ASSERT_TRUE(f.Open("mem/block.bin", kFileReadBinary));
    char c = 0;
    f.Ungetc();
    EXPECT_EQ(f.Tell(), 4) << "stepping back from the start lands at the end";
    EXPECT_TRUE(f.Eof());
    f.Seek(1, kSeekStart);
    EXPECT_EQ(f.Read(&c, 1), 1);
    EXPECT_EQ(c, 'b');
    f.Ungetc();
    EXPECT_EQ(f.Read(&c, 1), 1);
    EXPECT_EQ(c, 'b');
    f.Close();
    RegisterMemoryFile("mem/block.bin", nullptr, 0);
    EXPECT_FALSE(TFile::Exists("mem/block.bin"));
}

TEST_F(FileSystemTest, BuiltInCursorIsRegisteredUnlessTheAssetsHaveOne) {
    Init();
    TFile f;
    ASSERT_TRUE(f.Open("__systemcursor__.png", kFileReadBinary));
    unsigned char sig[8] = {};
    EXPECT_EQ(f.Read(sig, 8), 8);
    EXPECT_EQ(memcmp(sig, "\x89PNG\r\n\x1a\n", 8), 0);
    f.Close();

    ShutdownFileSystem();
    WriteAsset("__systemcursor__.png", "own");
    Init();
    EXPECT_EQ(ReadAll("__systemcursor__.png"), "own");
}

TEST_F(FileSystemTest, DiskFileUngetcAndHeapHandles) {
    WriteAsset("d.txt", "xyz");
    Init();
    TFile* f = OpenFile("d.txt", kFileReadBinary);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(FileGetc(f), 'x');
    FileUngetc(f);
    EXPECT_EQ(FileGetc(f), 'x');
    EXPECT_EQ(FileGetc(f), 'y');
    EXPECT_EQ(FileGetc(f), 'z');
    EXPECT_EQ(FileGetc(f), -1);
    EXPECT_TRUE(FileEof(f));
    FileSeek(f, 1, kSeekStart);
    EXPECT_EQ(FileTell(f), 1);
    EXPECT_FALSE(FileIsClosed(f));
    CloseFile(f);
    EXPECT_EQ(OpenFile("missing.txt", kFileReadBinary), nullptr);
    CloseFile(nullptr);

    TFile closed;
    char b;
    EXPECT_EQ(closed.Read(&b, 1), 0);
    EXPECT_EQ(closed.Write(&b, 1), 0);
    EXPECT_EQ(closed.Tell(), -1);
    EXPECT_EQ(closed.GetSize(), 0);
    EXPECT_TRUE(closed.Eof());
}

// Bytes of an archive whose table is damaged in one way or another.
struct CorruptArchive {
    const char* what;
    std::string bytes;
    std::vector<std::string> readable;  // names that must mount and read back
    std::vector<std::string> absent;
    const char* logged = nullptr;  // part of the log line expected
};

std::vector<CorruptArchive> CorruptArchives() {
    std::vector<CorruptArchive> cases;
    {
        // Three entries announced, the table stops inside the second.
        std::string b = "KZPK";
        PutU32(b, 3);
        b.push_back(5);
        b += "a.txt";
        PutU32(b, 0);
        PutU32(b, 4);
        b.push_back(5);
        b += "b.t";
        cases.push_back({"table cut short", b, {"a.txt"}, {"b.txt"}, "table cut short after 1 of 3 entries"});
    }
    {
        // big.txt reaches past the file; wrap.txt's offset + size wraps in 32 bits.
        std::string b = "KZPK";
        PutU32(b, 3);
        const auto entry = [&b](const std::string& name, uint32_t offset, uint32_t size) {
            b.push_back(static_cast<char>(name.size()));
            b += name;
            PutU32(b, offset);
            PutU32(b, size);
        };
        entry("ok.txt", 8 + 3 * 9 + 6 + 7 + 8, 4);
        entry("big.txt", 8 + 3 * 9 + 6 + 7 + 8, 0x7F000000u);
        entry("wrap.txt", 0xFFFFFFF0u, 0x20);
        b += "fine";
        cases.push_back({"entries past the end", b, {"ok.txt"}, {"big.txt", "wrap.txt"}, "entry wrap.txt lies past the end"});
    }
    {
        std::string b = "KZPK";
        PutU32(b, 0x80000001u);
        b.push_back(5);
        b += "n.txt";
        PutU32(b, 0);
        PutU32(b, 1);
        cases.push_back({"negative count", b, {}, {"n.txt"}});
    }
    cases.push_back({"no count", "KZPK\x01", {}, {}});
    cases.push_back({"short magic", "KZ", {}, {}});
    cases.push_back({"wrong magic", "ZKPK" + MakeArchive({{"w.txt", "w"}}).substr(4), {}, {"w.txt"}});
    cases.push_back({"empty archive", MakeArchive({}), {}, {}});
    return cases;
}

TEST_F(FileSystemTest, CorruptArchivesMountTheValidEntriesOnly) {
    for (const CorruptArchive& c : CorruptArchives()) {
        SCOPED_TRACE(c.what);
        ShutdownFileSystem();
        WriteAsset("bad.kzp", c.bytes);
        vfstest::LogCapture log;
        Init();
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        }
        for (const std::string& name : c.readable) EXPECT_NE(ReadAll(name.c_str()), kUnopened) << name;
        for (const std::string& name : c.absent) EXPECT_FALSE(TFile::Exists(name.c_str())) << name;
    }
}

TEST_F(FileSystemTest, ArchiveTableEdges) {
    const std::string longName(255, 'n');
    WriteAsset("a.kzp", MakeArchive({}));
    WriteAsset("b.kzp", MakeArchive({{longName, "long"}}));
    Init();
    EXPECT_EQ(GetArchiveTable().size(), 2u) << "an empty archive still takes a number";
    EXPECT_EQ(ReadAll(longName.c_str()), "long");

    // A remount reuses the number and rewrites the entries; an entry opened
    // before keeps reading the old mapping.
    TFile before;
    ASSERT_TRUE(before.Open(longName.c_str(), kFileReadBinary));
    WriteAsset("b.kzp", MakeArchive({{longName, "changed"}}));
    MountArchive(GetFileIndex(), TString("::") + setup.assetsFolder + "/b.kzp");
    EXPECT_EQ(GetArchiveTable().size(), 2u);
    EXPECT_EQ(ReadAll(longName.c_str()), "changed");
    char buf[4];
    EXPECT_EQ(before.Read(buf, 4), 4);
}

TEST_F(FileSystemTest, ArchiveWhoseMappingIsGoneFailsToOpenItsEntries) {
    WriteAsset("a.kzp", MakeArchive({{"e.txt", "e"}}));
    Init();
    GetArchiveTable()[0].data.reset();
    EXPECT_TRUE(TFile::Exists("e.txt"));
    EXPECT_EQ(ReadAll("e.txt"), kUnopened);
}

TEST_F(FileSystemTest, ForgedLocationsOutsideTheMappingAreRefused) {
    WriteAsset("a.kzp", MakeArchive({{"e.txt", "e"}}));
    Init();
    for (const char* loc : {"@0:4,100", "@0:99999999999,1", "@7:0,1", "@0", "@0:1", "&0,4", "&12", "@x:1,1"}) {
        GetFileIndex()["forged"] = loc;
        EXPECT_EQ(ReadAll("forged"), kUnopened) << loc;
    }
}

TEST_F(FileSystemTest, PackerOutputMountsWithEveryEntry) {
    tmp.Write("src/Scripts/Config.lua", "cfg");
    tmp.Write("src/top.txt", std::string("\0\1\2", 3));
    tmp.Write("src/a/b/c/deep.bin", std::string(70000, 'd'));
    const std::string cmd = std::string(QVR_BINARY_DIR) + "/tools/kzpack '" + setup.assetsFolder.CStr() + "/p.kzp' '" +
                            (tmp / "src") + "' > /dev/null";
    ASSERT_EQ(system(cmd.c_str()), 0);
    Init();
    EXPECT_EQ(ReadAll("scripts/config.lua"), "cfg");
    EXPECT_EQ(ReadAll("top.txt"), std::string("\0\1\2", 3));
    EXPECT_EQ(ReadAll("a/b/c/deep.bin"), std::string(70000, 'd'));
    EXPECT_EQ(ResolvePath("a/b/c/deep.bin", true).CharAt(0), '@');
}

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "HOME"}) {
            const char* old = getenv(v);
            saved.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
        }
        setenv("HOME", tmp.Path().c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
        TPlatform::ClearConfig();
    }
    void TearDown() override {
        for (auto& [name, value] : saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        TPlatform::ClearConfig();
    }
    vfstest::TempFolder tmp;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(DataFolderTest, UserAndCommonFoldersFollowXdg) {
    char buf[512];
    ASSERT_EQ(GetDataFolder(false, "game", buf, sizeof buf), 0);
    EXPECT_EQ(std::string(buf), tmp / ".local/share/Quillaxon/game/");
    struct stat st;
    EXPECT_EQ(stat(buf, &st), 0) << "created";

    TPlatform::SetConfig("publisher", "pub");
    setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
    ASSERT_EQ(GetDataFolder(true, "game", buf, sizeof buf), 0);
    EXPECT_EQ(std::string(buf), tmp / "data/pub/game/common/");
    EXPECT_EQ(stat(buf, &st), 0);

    const int needed = static_cast<int>((tmp / "data/pub/game/").size()) + 1;
    EXPECT_EQ(GetDataFolder(false, "game", buf, needed - 1), needed);
    EXPECT_EQ(GetDataFolder(false, "game", buf, needed), 0) << "the size returned is enough";
    EXPECT_EQ(GetDataFolder(false, nullptr, buf, sizeof buf), -1);
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    ASSERT_EQ(GetDataFolder(false, "game", buf, sizeof buf), 0);
    EXPECT_EQ(std::string(buf), tmp / ".local/share/pub/game/");
}

TEST_F(DataFolderTest, DesktopFromUserDirsOrHome) {
    char buf[512];
    ASSERT_EQ(GetDesktopFolder(buf, sizeof buf), 0);
    EXPECT_EQ(std::string(buf), tmp / "Desktop");
    struct stat st;
    EXPECT_NE(lstat((tmp / "Desktop").c_str(), &st), 0) << "named, not made";
    tmp.Write("Desktop", "a file in its place");
    EXPECT_EQ(GetDesktopFolder(buf, sizeof buf), -1) << "no desktop";

    tmp.Write(".config/user-dirs.dirs", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    ASSERT_EQ(GetDesktopFolder(buf, sizeof buf), 0);
    EXPECT_EQ(std::string(buf), tmp / "Schreibtisch");
    EXPECT_EQ(GetDesktopFolder(buf, 4), static_cast<int>((tmp / "Schreibtisch").size()) + 1);
    EXPECT_EQ(GetDesktopFolder(nullptr, 4), -1);
}

TEST(PathTextTest, FullPathAndWideText) {
    EXPECT_EQ(GetFullPath("/a/./b/../c//d/"), TString("/a/c/d"));
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(GetFullPath("x/y"), TString((std::string(cwd) + "/x/y").c_str()));
    EXPECT_TRUE(GetFullPath("").IsEmpty());

    const TString text("caf\xC3\xA9 \xF0\x9F\x98\x80");
    const char16_t* wide = Utf8ToWide(text);
    EXPECT_EQ(std::u16string(wide), std::u16string(u"caf\u00e9 \U0001F600"));
    EXPECT_EQ(WideToUtf8(wide), text);
    EXPECT_EQ(std::u16string(Utf8ToWide(TString())), std::u16string());
}

}  // namespace
