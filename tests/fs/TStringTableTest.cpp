/*
 * Builds small spreadsheet XML files in a temporary folder, loads them into a string table and
 * checks the labels, the expanded texts and the log output. Row and Sheet assemble the markup, the
 * fixture writes it to disk and hands back a path, and the tests pass that path to Load or Merge
 * before querying the table. Configuration and the mounted file system are shared beyond a single
 * test, so the fixture resets both. The startup test also needs the file system initialised with
 * its folders before the table can find files by itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "fs/TStringTable.h"
#include "fs/Zxml.h"
#include "support/VfsFixture.h"

namespace {

// Label and text go in unescaped, so a test can pass entities or nested markup and have the parser
// see them; a literal ampersand must be written as an entity.
std::string Row(const std::string& label, const std::string& text) {
    return "<Row><Cell><Data ss:Type=\"String\">" + label + "</Data></Cell><Cell><Data ss:Type=\"String\">" + text +
           "</Data></Cell></Row>\n";
}

std::string Sheet(const std::string& rows) {
    return "<?xml version=\"1.0\"?>\n<Workbook><Worksheet ss:Name=\"Sheet1\"><Table>\n" + rows +
           "</Table></Worksheet></Workbook>\n";
}

class StringTableTest : public ::testing::Test {
protected:
    void SetUp() override { TPlatform::ClearConfig(); }
    // Runs for tests that never call InitFileSystem too, so ShutdownFileSystem has to tolerate a
    // file system that was not started.
    void TearDown() override {
        TPlatform::ClearConfig();
        ShutdownFileSystem();
    }
    TString Write(const std::string& name, const std::string& bytes) {
        tmp.Write(name, bytes);
        return TString(("::" + (tmp / name)).c_str());
    }
    vfstest::TempFolder tmp;
    TStringTable table;
};

TEST_F(StringTableTest, ReadsLabelAndTextCellsOfEachRow) {
    // Seven rows give six labels, because the row without cells adds none. The references 195 and
    // 169 must each become one byte, C3 and A9, which together are the UTF-8 form of an accented
    // e; encoding them as separate code points would give four bytes. Nested markup in a Data cell
    // yields an empty text, and the last row is left unclosed yet still counts.
    const std::string sheet = Sheet(Row("MENU_PLAY", "Play &amp; win caf&#195;&#169;") +
                                    "<Row><Cell><Data>ONLY_LABEL</Data></Cell></Row>\n"
                                    "<Row></Row>\n" +
                                    Row("FORMATTED", "<Font>bold</Font>") + Row("Case", "upper") +
                                    Row("case", "lower") + "<Row ss:Index=\"9\"><Cell><Data>LAST</Data></Cell>");
    ASSERT_TRUE(table.Load(Write("strings.xml", sheet)));
    struct Case {
        const char* label;
        const char* text;
    };
    const Case cases[] = {
        {"MENU_PLAY", "Play & win caf\xC3\xA9"}, {"ONLY_LABEL", ""}, {"FORMATTED", ""},
        {"Case", "upper"},                       {"case", "lower"},  {"LAST", ""},
    };
    for (const Case& c : cases) {
        // Has to be an ASSERT: at() on the next line throws if the label is absent.
        ASSERT_EQ(table.Labels().count(c.label), 1u) << c.label;
        EXPECT_EQ(table.Labels().at(c.label), TString(c.text)) << c.label;
    }
    EXPECT_EQ(table.Labels().size(), 6u);
}

// GetString reads an argument that begins with "%" as a label;
// GetStringWithText puts every argument in as it stands (a player's name),
// and expands the label's own escapes alike.
TEST_F(StringTableTest, ExpandsEscapes) {
    ASSERT_TRUE(table.Load(Write("strings.xml", Sheet(Row("COINS", "You have %1% coins") + Row("THIRD", "a%3%b") +
                                                      Row("SIXTH", "x%6%") + Row("ZERO", "%0%") +
                                                      Row("LEADING", "%001%") + Row("PCT", "100%%") +
                                                      Row("TRAIL", "100%") + Row("HELLO", "Hello %NAME%") +
                                                      Row("NAME", "Ann %1%") + Row("BADREF", "%NOPE%") +
                                                      Row("GOT", "Got %1%") + Row("OPEN", "Score %1") +
                                                      Row("EMPTY", "") + Row("BOTH", "%1% and %1%, %HELLO%")))));
    struct Case {
        const char* label;
        std::vector<const char*> args;
        const char* result;
        const char* withText;  // null: as result
    };
    // A number between percent signs picks an argument from 1 to 5: %001% is 1, while %0% and %6%
    // turn the whole result into the ##### marker. An argument that was not given expands to
    // nothing, so a%3%b with two arguments is ab. In BOTH, GetString fails as a whole on the
    // argument %x, whereas GetStringWithText inserts it twice and still looks up HELLO, leaving
    // that text's own %NAME% unexpanded.
    const Case cases[] = {
        {"COINS", {"12"}, "You have 12 coins", nullptr},
        {"COINS", {}, "You have  coins", nullptr},
        {"THIRD", {"1", "2"}, "ab", nullptr},
        {"SIXTH", {"1"}, "#####", nullptr},
        {"ZERO", {"1"}, "#####", nullptr},
        {"LEADING", {"one"}, "one", nullptr},
        {"PCT", {}, "100%", nullptr},
        {"TRAIL", {}, "100%", nullptr},
        {"HELLO", {"Bob"}, "Hello Ann %1%", nullptr},  // substituted texts are not expanded again
        {"BADREF", {}, "#####", nullptr},
        {"GOT", {"%NAME%"}, "Got Ann %1%", "Got %NAME%"},
        {"GOT", {"%%"}, "Got %", "Got %%"},
        {"GOT", {"%NOPE%"}, "#####", "Got %NOPE%"},
        {"GOT", {"%x"}, "#####", "Got %x"},
        {"GOT", {"%"}, "#####", "Got %"},
        {"GOT", {"50%"}, "Got 50%", nullptr},
        {"BOTH", {"%x"}, "#####", "%x and %x, Hello %NAME%"},
        {"OPEN", {"12"}, "Score 121", nullptr},  // unmatched: substituted, then the digits as text
        {"EMPTY", {}, "", nullptr},
        {"ABSENT", {}, "#####", nullptr},
    };
    for (const Case& c : cases) {
        // Slots beyond the case's arguments stay default-constructed and stand for omitted
        // arguments. A case may list five at most, or the copy loop would run past the array.
        TString a[5];
        for (size_t i = 0; i < c.args.size(); ++i) a[i] = c.args[i];
        const std::string what = std::string(c.label) + " with " + std::to_string(c.args.size()) + " arguments";
        EXPECT_EQ(std::string(table.GetString(c.label, a[0], a[1], a[2], a[3], a[4]).CStr()), c.result) << what;
        EXPECT_EQ(std::string(table.GetStringWithText(c.label, a[0], a[1], a[2], a[3], a[4]).CStr()),
                  c.withText ? c.withText : c.result)
            << what << " as text";
    }
}

TEST_F(StringTableTest, LogsMissingLabelsAndUnmatchedPercents) {
    // Must exist before the lookups, since their messages are what the test searches for.
    vfstest::LogCapture log;
    ASSERT_TRUE(table.Load(Write("strings.xml", Sheet(Row("TRAIL", "50%")))));
    table.GetString("TRAIL");
    table.GetString("ABSENT");
    EXPECT_TRUE(log.Contains("Non-matched percent (%) escape found in string TRAIL, '50%'"));
    EXPECT_TRUE(log.Contains(" ##### : Missing string for label 'ABSENT'"));
}

TEST_F(StringTableTest, StringTestModeMasksEverythingButSpaces) {
    ASSERT_TRUE(table.Load(Write("strings.xml", Sheet(Row("PLAY", "Play %1%")))));
    // Set after Load, so the mode has to take effect on a table that is already filled. Masking
    // follows substitution: Play %1% with now becomes Play now, then xxxx xxx.
    TPlatform::SetConfig("stringtest", "1");
    EXPECT_EQ(table.GetString("PLAY", "now"), TString("xxxx xxx"));
    EXPECT_EQ(table.GetString("ABSENT"), TString("#####")) << "the marker is not masked";
}

TEST_F(StringTableTest, LoadEmptiesAndMergeOverrides) {
    const TString a = Write("a.xml", Sheet(Row("X", "a") + Row("Y", "a")));
    const TString b = Write("b.xml", Sheet(Row("Y", "b") + Row("Z", "b")));
    ASSERT_TRUE(table.Load(a));
    ASSERT_TRUE(table.Merge(b));
    EXPECT_EQ(table.GetString("X"), TString("a"));
    EXPECT_EQ(table.GetString("Y"), TString("b"));
    EXPECT_EQ(table.GetString("Z"), TString("b"));

    EXPECT_FALSE(table.Merge("::/nonexistent.xml"));
    EXPECT_EQ(table.Labels().size(), 3u) << "a failed merge keeps the table";
    ASSERT_TRUE(table.Load(b));
    EXPECT_EQ(table.GetString("X"), TString("#####"));
    // Unlike a failed Merge, a failed Load leaves nothing behind, because the old entries are
    // dropped either way.
    EXPECT_FALSE(table.Load("::/nonexistent.xml"));
    EXPECT_TRUE(table.Labels().empty());
}

TEST_F(StringTableTest, PackedFilesAndCorruptOnes) {
    const std::string sheet = Sheet(Row("PACKED", "yes"));
    // The packed file carries the same .xml extension as the plain ones, so callers load both
    // kinds in the same way.
    ASSERT_TRUE(table.Load(Write("p.xml", PackZxml(sheet.data(), sheet.size()))));
    EXPECT_EQ(table.GetString("PACKED"), TString("yes"));

    std::string lying = PackZxml(sheet.data(), sheet.size());
    lying[4] = static_cast<char>(lying[4] + 40);  // packed size beyond the bytes present
    vfstest::LogCapture log;
    // Merge rather than Load, so that the entry read from the good file can show that a corrupt
    // one leaves the table untouched.
    EXPECT_FALSE(table.Merge(Write("bad.xml", lying)));
    EXPECT_EQ(table.Labels().size(), 1u);
    EXPECT_TRUE(log.Contains("bad.xml")) << log.Text();
}

TEST_F(StringTableTest, StartupLoadsUserThenCommonFilesInIndexOrder) {
    TFileSystemSetup setup = vfstest::FolderSetup(tmp);
    setup.commonFolder = (tmp / "common").c_str();
    // Each label traces one step of the override order: A goes from assets to user a to common, B
    // from user a to user b, C from assets straight to common, and BASE is never replaced.
    tmp.Write("assets/strings.xml", Sheet(Row("BASE", "base") + Row("A", "assets") + Row("C", "assets")));
    tmp.Write("user/string_a.xml", Sheet(Row("A", "user a") + Row("B", "user a")));
    // The mixed-case name checks that file names match regardless of case; the next three files
    // must be skipped for their name, their subfolder and their extension.
    tmp.Write("user/Strings_B.XML", Sheet(Row("B", "user b")));
    tmp.Write("user/other.xml", Sheet(Row("OTHER", "no")));
    tmp.Write("user/sub/strings.xml", Sheet(Row("SUB", "no")));
    tmp.Write("user/strings.txt", Sheet(Row("TXT", "no")));
    tmp.Write("common/strings_c.xml", Sheet(Row("A", "common") + Row("C", "common")));
    InitFileSystem(setup);
    EXPECT_TRUE(table.LoadStartupStrings());
    EXPECT_EQ(table.GetString("BASE"), TString("base"));
    EXPECT_EQ(table.GetString("B"), TString("user b")) << "string_a.xml sorts before strings_b.xml";
    EXPECT_EQ(table.GetString("A"), TString("common")) << "common files merge last";
    EXPECT_EQ(table.GetString("C"), TString("common"));
    for (const char* absent : {"OTHER", "SUB", "TXT"}) EXPECT_EQ(table.Labels().count(absent), 0u) << absent;

    // The first file system is shut down before the second setup is mounted; TearDown closes the
    // second.
    ShutdownFileSystem();
    setup.assetsFolder = (tmp / "none").c_str();
    InitFileSystem(setup);
    EXPECT_FALSE(table.LoadStartupStrings()) << "reports the missing strings.xml";
    EXPECT_EQ(table.GetString("A"), TString("common"));
}

TEST_F(StringTableTest, ExportsMovieLabels) {
    struct Case {
        std::vector<const char*> labels;
        std::vector<const char*> exported;
    };
    // Matching is case-sensitive and the output is sorted by byte value, so flash12 precedes
    // flash1_2 because 2 sorts before the underscore. flash1_2 is exported in the second case but
    // not beside the FLASH_ labels of the first, and flashlight is not exported although it starts
    // with flash.
    const Case cases[] = {
        {{"FLASH_B", "X", "flash1_2", "FLASH_A"}, {"FLASH_A", "FLASH_B"}},
        {{"flashlight", "flash1_2", "X", "flash", "flash12", "Flash1"}, {"flash", "flash12", "flash1_2"}},
        {{"X"}, {}},
    };
    for (const Case& c : cases) {
        std::string rows;
        for (const char* l : c.labels) rows += Row(l, "t");
        TStringTable t;
        ASSERT_TRUE(t.Load(Write("f.xml", Sheet(rows))));
        // Seeded with one element to check that the export appends to the caller's vector instead
        // of clearing it; the comparison therefore starts at index 1.
        std::vector<TString> out{"kept"};
        t.ExportFlashStrings(out);
        std::vector<std::string> got;
        for (size_t i = 1; i < out.size(); ++i) got.emplace_back(out[i].CStr());
        EXPECT_EQ(out[0], TString("kept"));
        EXPECT_EQ(got, std::vector<std::string>(c.exported.begin(), c.exported.end()));
    }
}

}  // namespace
