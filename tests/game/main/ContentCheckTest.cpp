// The shipped game's content holds together: every picture, sound, script,
// animation and string label that a shipped script or table names exists
// and loads, and every shipped script compiles. Names are read from the
// scripts' string constants: a constant with a folder of the asset tree or a
// file extension names an asset (one joined with ".." names the start of
// one), and the constants of the keys that carry string labels name labels.
// A failure lists every fault found.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "fs/FileIndex.h"
#include "fs/TStringTable.h"
#include "fs/TXmlNode.h"
#include "graphics/ImageCodecs.h"
#include "lua/lauxlib.h"
#include "lua/lua.h"
#include "sound/TOggDataSource.h"
#include "support/AssetOverlay.h"
#include "support/ScriptTestSupport.h"
#include "support/VfsFixture.h"


namespace {

namespace fs = std::filesystem;

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// A string constant of a script, with what stands around it.
struct Constant {
    std::string text;
    std::string key;  // the table key or function it is given to ("label = ..."), else empty
    bool joined = false;  // followed by ".." (the start of a longer name)
    bool joinedTo = false;  // preceded by ".." (the end of one)
    int line = 0;
};

// The string constants of Lua source, comments and long brackets skipped.
std::vector<Constant> Constants(const std::string& src) {
    std::vector<Constant> out;
    int line = 1;
    size_t i = 0;
    auto skipLong = [&](size_t from) {  // at "[[": past the closing "]]"
        const size_t end = src.find("]]", from + 2);
        for (size_t k = from; k < std::min(end, src.size()); ++k) line += src[k] == '\n';
        return end == std::string::npos ? src.size() : end + 2;
    };
    // The word or call just before position `at`: "label =", "GetString(".
    auto keyBefore = [&](size_t at) {
        size_t k = at;
        while (k > 0 && std::isspace(static_cast<unsigned char>(src[k - 1]))) --k;
        if (k == 0 || (src[k - 1] != '=' && src[k - 1] != '(')) return std::string();
        if (src[k - 1] == '=' && k >= 2 && (src[k - 2] == '=' || src[k - 2] == '~')) return std::string();
        --k;
        while (k > 0 && std::isspace(static_cast<unsigned char>(src[k - 1]))) --k;
        size_t start = k;
        while (start > 0 && (std::isalnum(static_cast<unsigned char>(src[start - 1])) || src[start - 1] == '_')) --start;
        return src.substr(start, k - start);
    };
    auto nextNonSpace = [&](size_t at) {
        while (at < src.size() && std::isspace(static_cast<unsigned char>(src[at]))) ++at;
        return at;
    };
    auto prevNonSpace = [&](size_t at) {
        while (at > 0 && std::isspace(static_cast<unsigned char>(src[at - 1]))) --at;
        return at;
    };
    while (i < src.size()) {
        const char c = src[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == '-' && i + 1 < src.size() && src[i + 1] == '-') {
            if (src.compare(i + 2, 2, "[[") == 0) {
                i = skipLong(i + 2);
            } else {
                while (i < src.size() && src[i] != '\n') ++i;
            }
        } else if (c == '[' && i + 1 < src.size() && src[i + 1] == '[') {
            i = skipLong(i);
        } else if (c == '"' || c == '\'') {
            Constant k;
            k.line = line;
            k.key = keyBefore(i);
            const size_t before = prevNonSpace(i);
            k.joinedTo = before >= 2 && src.compare(before - 2, 2, "..") == 0;
            size_t j = i + 1;
            for (; j < src.size() && src[j] != c && src[j] != '\n'; ++j) {
                if (src[j] == '\\' && j + 1 < src.size()) ++j;
                k.text += src[j];
            }
            i = j + 1;
            const size_t after = nextNonSpace(i);
            k.joined = src.compare(after, 2, "..") == 0;
            out.push_back(std::move(k));
        } else {
            ++i;
        }
    }
    return out;
}

const char* const kExtensions[] = {".png", ".jpg", ".jp2", ".xml", ".lua", ".ogg", ".anm", ".mvec", ".mesh", ".txt"};

// The keys and calls whose string is a string-table label (a "#" in front
// means the text itself). Animation styles use "label" for their keyframes.
bool IsLabelKey(const std::string& key, const std::string& script) {
    static const std::set<std::string> kKeys = {"label", "ContentText", "TitleText", "Title", "purchaseHint",
                                                "DependentMsg", "GetString", "hint"};
    if (key == "label" && (script.rfind("scripts/styles/", 0) == 0 || EndsWith(script, "animations.lua")))
        return false;
    return kKeys.count(key) != 0;
}

// Keys whose picture name is the start of several: the code adds a number
// or a word (balloon tiles and items, factory ingredients and bottles).
bool IsPrefixKey(const std::string& key) { return key == "textureName" || key == "filledTextureName"; }

class ContentCheckTest : public ScriptTest {
protected:
    // Reads the asset tree at `folder`: its files, its top folders and its
    // string table; with the tests' demo folder laid over it.
    void Scan(const fs::path& folder, const fs::path& demo = {}) {
        root = folder;
        ScanAssetFolder(root.c_str(), ".");
        for (const fs::path& tree : {root, demo}) {
            if (tree.empty()) continue;
            for (const auto& entry : fs::recursive_directory_iterator(tree)) {
                if (!entry.is_regular_file()) continue;
                const std::string name = Lower(fs::relative(entry.path(), tree).generic_string());
                files.insert(name);
                if (tree == demo) overlaid.insert(name);
            }
            for (const auto& entry : fs::directory_iterator(tree))
                if (entry.is_directory()) folders.insert(Lower(entry.path().filename().string()));
        }
        strings.Load("strings.xml");
        if (!demo.empty()) {
            this->demo = demo;
            testassets::LayOver(demo.string());
            strings.Merge(testassets::kEngineDemoStrings);
        }
    }

    fs::path PathOf(const std::string& file) const { return (overlaid.count(file) ? demo : root) / file; }

    bool IsFile(const std::string& name) const { return files.count(Lower(name)) != 0; }

    // The file a name stands for: itself, or with one of the extensions the
    // engine tries; empty when there is none.
    std::string Resolve(const std::string& name) const {
        if (IsFile(name)) return Lower(name);
        for (const char* ext : kExtensions)
            if (IsFile(name + ext)) return Lower(name + ext);
        return std::string();
    }

    bool IsStartOfFile(const std::string& start) const {
        const std::string lower = Lower(start);
        const auto it = files.lower_bound(lower);
        return it != files.end() && it->compare(0, lower.size(), lower) == 0;
    }

    bool IsStartOfLabel(const std::string& start) const {
        const auto it = strings.Labels().lower_bound(start.c_str());
        return it != strings.Labels().end() && std::string(it->first.CStr()).compare(0, start.size(), start) == 0;
    }

    bool HasLabel(const std::string& label) const {
        return strings.Labels().count(label.c_str()) != 0 || strings.Labels().count(Lower(label).c_str()) != 0;
    }

    // Why the file does not load, or empty when it does.
    std::string Load(const std::string& file) {
        const TString name(file.c_str());
        TDecodedImage image;
        if (EndsWith(file, ".png")) return DecodePng(name, image) ? "" : "does not decode";
        if (EndsWith(file, ".jpg")) return DecodeJpeg(name, image) ? "" : "does not decode";
        if (EndsWith(file, ".jp2")) return DecodeJpeg2000(name, image) ? "" : "does not decode";
        if (EndsWith(file, ".ogg")) {
            TOggDataSource sound;
            return sound.Open(name, false) && sound.GetDuration() > 0 ? "" : "does not decode";
        }
        if (EndsWith(file, ".lua")) return Compile(file);
        if (EndsWith(file, ".xml")) {
            TXmlNode xml;
            if (!xml.LoadFile(name)) return "does not parse";
            // An animation names its picture beside it.
            if (const TXmlNode* sequence = xml.FindChild("sequence"))
                for (const TXmlNode* img : sequence->Children()) {
                    if (img->GetName() != TString("img")) continue;
                    TString value;
                    const std::string picture = img->GetAttribute(value, "name").CStr();
                    const std::string folder = fs::path(file).parent_path().generic_string();
                    if (!IsFile(folder.empty() ? picture : folder + "/" + picture))
                        return "names the missing picture \"" + picture + "\"";
                }
            return "";
        }
        return "";
    }

    std::string Compile(const std::string& file) {
        const std::string text = vfstest::ReadFile(PathOf(file));
        const std::string chunk = "@" + file;
        const int status = luaL_loadbuffer(L, text.data(), text.size(), chunk.c_str());
        std::string why;
        if (status != 0) why = lua_tostring(L, -1) ? lua_tostring(L, -1) : "does not compile";
        lua_settop(L, 0);
        return why;
    }

    fs::path root, demo;
    std::set<std::string> files, folders, overlaid;
    TStringTable strings;

    // Every fault of the scanned tree's scripts (or of the demo folder's
    // alone), in script order; the files that were loaded go to `loaded`.
    std::vector<std::string> Check(std::set<std::string>& loaded, bool demoOnly = false) {
        std::vector<std::string> faults;
        for (const std::string& script : files) {
            if (!EndsWith(script, ".lua") || (demoOnly && !overlaid.count(script))) continue;
            const std::string where = script + ":";
            if (const std::string why = Compile(script); !why.empty()) faults.push_back(where + " " + why);
            const std::string folder = fs::path(script).parent_path().generic_string();
            for (const Constant& k : Constants(vfstest::ReadFile(PathOf(script)))) {
                const std::string at = where + std::to_string(k.line) + ": ";
                const std::string& text = k.text;
                if (text.empty() || k.joinedTo || text.find('%') != std::string::npos) continue;
                if (IsLabelKey(k.key, script) && text[0] != '#' && text.find(' ') == std::string::npos &&
                    text.find('/') == std::string::npos && text.find('.') == std::string::npos) {
                    if (k.joined) {
                        if (!IsStartOfLabel(text))
                            faults.push_back(at + "no string label begins with \"" + text + "\"");
                        continue;
                    }
                    if (!HasLabel(text)) faults.push_back(at + "the string label \"" + text + "\" is not in strings.xml");
                    if (k.key == "Title" && !HasLabel(text + "_desc"))
                        faults.push_back(at + "the string label \"" + text + "_desc\" is not in strings.xml");
                    continue;
                }
                if (text.find(' ') != std::string::npos || text.find('\n') != std::string::npos) continue;
                // A sound's group may follow its name ("x.ogg?group=2").
                const std::string name = text.substr(0, text.find('?'));
                const size_t slash = name.find('/');
                const bool inTree = slash != std::string::npos && folders.count(Lower(name.substr(0, slash))) != 0;
                bool hasExtension = false;
                for (const char* ext : kExtensions) hasExtension = hasExtension || EndsWith(Lower(name), ext);
                if (!inTree && !hasExtension) continue;
                if (k.joined) {
                    if (!IsStartOfFile(name)) faults.push_back(at + "no asset begins with \"" + name + "\"");
                    continue;
                }
                if (EndsWith(name, "/")) continue;
                std::string file = Resolve(name);
                // An activity's script is its name, or its name and a sublevel.
                if (file.empty() && k.key == "script") file = Resolve(name + "1.lua");
                // Particle scripts may name their pictures beside them; window
                // scripts are named inside their folder.
                if (file.empty() && !inTree && !folder.empty()) file = Resolve(folder + "/" + name);
                if (file.empty() && !inTree) file = Resolve("scripts/windows/" + name);
                if (file.empty() && IsPrefixKey(k.key) && IsStartOfFile(name)) continue;
                if (file.empty()) {
                    faults.push_back(at + "\"" + name + "\" names no asset");
                    continue;
                }
                if (!loaded.insert(file).second) continue;
                if (const std::string why = Load(file); !why.empty()) faults.push_back(at + "\"" + file + "\" " + why);
            }
        }
        return faults;
    }

    static std::string List(const std::vector<std::string>& faults) {
        std::string list;
        for (const std::string& fault : faults) list += fault + "\n";
        return list;
    }
};

TEST_F(ContentCheckTest, EverythingTheShippedScriptsNameIsThereAndLoads) {
    Scan(QVR_ASSETS_DIR);
    std::set<std::string> loaded;
    const std::vector<std::string> faults = Check(loaded);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << List(faults);
    EXPECT_GT(loaded.size(), 100u) << "the scripts name the game's assets";
}

// The demo screens that only tests open, laid over the game's assets as the
// tests lay them, with their strings.
TEST_F(ContentCheckTest, EverythingTheTestsDemoScreensNameIsThereAndLoads) {
    Scan(QVR_ASSETS_DIR, testassets::kEngineDemo);
    std::set<std::string> loaded;
    const std::vector<std::string> faults = Check(loaded, true);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << List(faults);
    EXPECT_GT(loaded.size(), 20u) << "the demo screens name their pictures";
}

// What only the demo screens open lies in the tests' folder: every file of
// the game's assets that they load is named by a shipped script or table or
// by the program itself too.
TEST_F(ContentCheckTest, NothingInTheAssetsIsThereOnlyForTheTestsDemoScreens) {
    Scan(QVR_ASSETS_DIR, testassets::kEngineDemo);
    std::set<std::string> byDemo;
    Check(byDemo, true);
    std::string shipped;
    const fs::path source = fs::path(QVR_ASSETS_DIR).parent_path();
    for (const char* tree : {"assets", "game", "src"})
        for (const auto& entry : fs::recursive_directory_iterator(source / tree)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".lua" || ext == ".xml" || ext == ".cpp" || ext == ".h"))
                shipped += Lower(vfstest::ReadFile(entry.path()));
        }
    std::vector<std::string> faults;
    for (const std::string& file : byDemo) {
        if (overlaid.count(file)) continue;
        const std::string name = fs::path(file).replace_extension().generic_string();
        if (shipped.find("\"" + name) == std::string::npos && shipped.find("'" + name) == std::string::npos)
            faults.push_back(file);
    }
    EXPECT_GT(byDemo.size(), faults.size());
    EXPECT_TRUE(faults.empty()) << "only the demo screens open:\n" << List(faults);
}

// Words a player read as something else: a results row names what its
// figure counts, the notices say what decides the day, and the second
// city's tutorial claims no first catch (its player may have caught moles
// in the first).
TEST_F(ContentCheckTest, TheShippedWordsSayWhatTheirFiguresCount) {
    Scan(QVR_ASSETS_DIR);
    struct Case {
        const char* label;
        const char* says;
        const char* never;  // what the figure is not
    };
    const Case cases[] = {
        {"stats_angry", "who got angry", "gone"},                      // they stayed and paid too
        {"stats_teas_gathered", "on the truck", "delivered"},          // the load, delivered or not
        {"stats_ingredients_gathered", "after crashes", "gathered"},   // crashes are taken off
        {"stats_dreams", "by mistake", nullptr},                       // the relaxing ones popped
        {"spa_time_up_inside", "still inside", nullptr},               // closing time ends no day
        {"howto_basics", "by the end of the day", "before closing"},  // payments after closing count
        {"meditation_ended_relaxed", "relaxed", "Time"},               // a full bar ends the round
        {"tutorial_complete_1_0", "mole", "first"},                    // true whatever was caught before
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(HasLabel(c.label)) << c.label;
        const std::string text = strings.GetString(c.label).CStr();
        EXPECT_NE(text.find(c.says), std::string::npos) << c.label << ": " << text;
        if (c.never) {
            EXPECT_EQ(text.find(c.never), std::string::npos) << c.label << ": " << text;
        }
    }
}

// The check itself: the constants of a script are read as names, and a
// tree whose scripts name a missing picture, sound or label, a picture that
// does not decode, or that holds a script that does not compile gets every
// fault reported, beside the script and its line.
TEST_F(ContentCheckTest, AMissingOrBrokenAssetIsReportedWithItsScriptAndLine) {
    const std::vector<Constant> k = Constants(
        "-- \"not/a/name\" in a comment\n"
        "Bitmap { image = \"common/gui/panel\", label = 'stats_continue' }\n"
        "--[[ 'skipped' ]] Generator(\"level/x/generator\" .. type)\n"
        "x = a .. \".png\"\n");
    ASSERT_EQ(k.size(), 4u);
    EXPECT_EQ(k[0].text, "common/gui/panel");
    EXPECT_EQ(k[0].key, "image");
    EXPECT_EQ(k[0].line, 2);
    EXPECT_EQ(k[1].text, "stats_continue");
    EXPECT_EQ(k[1].key, "label");
    EXPECT_EQ(k[2].text, "level/x/generator");
    EXPECT_TRUE(k[2].joined);
    EXPECT_EQ(k[2].line, 3);
    EXPECT_TRUE(k[3].joinedTo);

    vfstest::TempFolder tree;
    const std::string shipped = QVR_ASSETS_DIR;
    tree.Write("strings.xml", vfstest::ReadFile(shipped + "/strings.xml"));
    tree.Write("common/gui/panel.png", vfstest::ReadFile(shipped + "/common/gui/panel.png"));
    tree.Write("audio/sfx/sfx_pop.ogg", vfstest::ReadFile(shipped + "/audio/sfx/sfx_pop.ogg"));
    tree.Write("common/gui/broken.png", "not a picture");
    tree.Write("scripts/windows/a.lua",
               "Bitmap { image = \"common/gui/panel\", label = 'stats_continue' }\n"
               "Bitmap { image = \"common/gui/gone\", label = 'no_such_label' }\n"
               "PlaySound(\"audio/sfx/sfx_pop.ogg\") PlaySound(\"audio/sfx/gone.ogg\")\n"
               "Bitmap { image = \"common/gui/broken\" } Bitmap { image = \"common/gui/gone\" }\n");
    tree.Write("scripts/windows/b.lua", "Bitmap { image = \n");
    Scan(tree.Path());
    std::set<std::string> loaded;
    const std::vector<std::string> faults = Check(loaded);
    const std::vector<std::string> expected = {
        "scripts/windows/a.lua:2: \"common/gui/gone\" names no asset",
        "scripts/windows/a.lua:2: the string label \"no_such_label\" is not in strings.xml",
        "scripts/windows/a.lua:3: \"audio/sfx/gone.ogg\" names no asset",
        "scripts/windows/a.lua:4: \"common/gui/broken.png\" does not decode",
        "scripts/windows/a.lua:4: \"common/gui/gone\" names no asset",
    };
    ASSERT_GE(faults.size(), expected.size()) << List(faults);
    EXPECT_EQ(std::vector<std::string>(faults.begin(), faults.begin() + 5), expected) << List(faults);
    ASSERT_EQ(faults.size(), 6u) << List(faults);
    EXPECT_EQ(faults[5].rfind("scripts/windows/b.lua: ", 0), 0u) << "does not compile: " << faults[5];
    EXPECT_EQ(loaded, (std::set<std::string>{"common/gui/panel.png", "audio/sfx/sfx_pop.ogg", "common/gui/broken.png"}));
}

}  // namespace
