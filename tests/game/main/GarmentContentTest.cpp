// The shipped garments hold together: each garment of level/vezasclothes.lua
// has a picture of its own on the spa floor and on the dress-up figure (no
// two of a type alike), the heroine at the spa wears the colour the dress-up
// screen shows, and the days that give garments each give one the player
// does not own yet. A failure lists every fault found.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fs/FileIndex.h"
#include "graphics/ImageCodecs.h"
#include "lua/lauxlib.h"
#include "lua/lua.h"
#include "support/ScriptTestSupport.h"
#include "support/VfsFixture.h"

namespace {

namespace fs = std::filesystem;

struct GarmentInfo {
    std::string name;
    int type = 0;
    bool isDefault = false;
};

const char* const kSpaFolders[] = {"robes", "shoes", "shirts", "pants", "gloves"};

// A picture's opaque pixels, counted by colour (0xRRGGBB).
struct Picture {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // row by row, as decoded
    std::map<uint32_t, size_t> colours;
    size_t opaque = 0;
};

Picture Read(const std::string& file) {
    Picture p;
    TDecodedImage image;
    if (!DecodePng(TString(file.c_str()), image)) return p;
    p.ok = true;
    p.width = image.width;
    p.height = image.height;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint32_t px = image.pixels[static_cast<size_t>(y) * image.pitch + x];
            p.pixels.push_back(px);
            if ((px >> 24) != 0xFF) continue;
            ++p.colours[px & 0xFFFFFF];
            ++p.opaque;
        }
    return p;
}

bool Alike(const Picture& a, const Picture& b) {
    return a.ok && b.ok && a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

uint32_t MostCommon(const Picture& p) {
    uint32_t best = 0;
    size_t count = 0;
    for (const auto& [colour, n] : p.colours)
        if (n > count) best = colour, count = n;
    return best;
}

// The share of the picture's opaque pixels within a few steps of a colour.
double Share(const Picture& p, uint32_t colour) {
    if (p.opaque == 0) return 0;
    size_t near = 0;
    for (const auto& [c, n] : p.colours) {
        bool close = true;
        for (int shift : {0, 8, 16}) {
            const int a = static_cast<int>((c >> shift) & 0xFF), b = static_cast<int>((colour >> shift) & 0xFF);
            close = close && std::abs(a - b) <= 3;
        }
        if (close) near += n;
    }
    return static_cast<double>(near) / static_cast<double>(p.opaque);
}

std::string Hex(uint32_t colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", colour);
    return text;
}

class GarmentContentTest : public ScriptTest {
protected:
    // Runs a script of the tree in the test's state; false when it fails.
    bool RunFile(const fs::path& root, const std::string& file) {
        const std::string text = vfstest::ReadFile(root / file);
        const std::string chunk = "@" + file;
        const bool ok = !text.empty() && luaL_loadbuffer(L, text.data(), text.size(), chunk.c_str()) == 0 &&
                        lua_pcall(L, 0, 0, 0) == 0;
        lua_settop(L, 0);
        return ok;
    }

    // Lines a Lua expression builds: the garment list and the days' awards,
    // read from the tables as the game reads them.
    std::vector<std::string> Lines(const char* global) {
        std::vector<std::string> out;
        std::istringstream in(String(global));
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) out.push_back(line);
        return out;
    }

    // Every fault of the garments of the asset tree at root.
    std::vector<std::string> Faults(const fs::path& root) {
        ScanAssetFolder(root.c_str(), ".");
        std::vector<std::string> faults;

        Run("gGarments = '' function SetVezasClothes(list) "
            "  for _, g in ipairs(list) do gGarments = gGarments .. (g.textureName or '') .. ' ' .. "
            "    (g.garmentType or 0) .. ' ' .. (g.default and 1 or 0) .. '\\n' end end");
        if (!RunFile(root, "level/vezasclothes.lua")) return {"level/vezasclothes.lua does not run"};
        std::vector<GarmentInfo> list;
        for (const std::string& line : Lines("gGarments")) {
            std::istringstream fields(line);
            GarmentInfo g;
            int isDefault = 0;
            fields >> g.name >> g.type >> isDefault;
            g.isDefault = isDefault != 0;
            list.push_back(g);
        }

        // Pictures: the spa sheet and the dress-up model of each garment.
        std::vector<Picture> spa, model;
        for (const GarmentInfo& g : list) {
            const std::string spaFile = std::string("common/characters/veza/clothes/") +
                                        (g.type >= 0 && g.type < 5 ? kSpaFolders[g.type] : "?") + "/" + g.name + ".png";
            const std::string modelFile = "level/customization/texture/" + g.name + "_model.png";
            spa.push_back(Read(spaFile));
            model.push_back(Read(modelFile));
            for (const auto& [picture, file] : {std::pair{&spa.back(), spaFile}, std::pair{&model.back(), modelFile}})
                if (!picture->ok) faults.push_back(g.name + ": " + file + " is missing or does not decode");
            if (spa.back().ok && model.back().ok && Share(model.back(), MostCommon(spa.back())) < 0.1)
                faults.push_back(g.name + ": her colour at the spa (" + Hex(MostCommon(spa.back())) +
                                 ") is not the dress-up model's (" + Hex(MostCommon(model.back())) + ")");
        }
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = i + 1; j < list.size(); ++j) {
                if (list[i].type != list[j].type) continue;
                const std::string both = list[i].name + " and " + list[j].name;
                if (Alike(spa[i], spa[j])) faults.push_back(both + " look the same at the spa");
                if (Alike(model[i], model[j]))
                    faults.push_back(both + " look the same on the dress-up figure");
            }

        // The days' garments: one a player does not own yet, each once.
        Run("gAwards = ''");
        if (!RunFile(root, "scripts/activities/activityinitialization.lua"))
            return {"scripts/activities/activityinitialization.lua does not run"};
        Run("local lines = {} "
            "for name, t in pairs(_G) do "
            "  if type(t) == 'table' and type(name) == 'string' then "
            "    for k = 1, 5 do local sub = t['sub' .. k] "
            "      if type(sub) == 'table' and type(sub.garmentToUnlock) == 'number' and sub.garmentToUnlock >= 0 then "
            "        table.insert(lines, name .. '.sub' .. k .. ' ' .. sub.garmentToUnlock) end end end end "
            "table.sort(lines) gAwards = table.concat(lines, '\\n')");
        std::map<int, std::string> givenBy;
        for (const std::string& line : Lines("gAwards")) {
            std::istringstream fields(line);
            std::string day;
            int id = -1;
            fields >> day >> id;
            const std::string at = day + ": garmentToUnlock " + std::to_string(id);
            if (id >= static_cast<int>(list.size())) {
                faults.push_back(at + " is not in the garment list");
                continue;
            }
            const GarmentInfo& g = list[static_cast<size_t>(id)];
            if (g.isDefault) faults.push_back(at + " (" + g.name + ") is a default garment, which every player owns");
            if (!givenBy.emplace(id, day).second)
                faults.push_back(at + " (" + g.name + ") is given by " + givenBy[id] + " too");
        }
        return faults;
    }

    static std::string List(const std::vector<std::string>& faults) {
        std::string list;
        for (const std::string& fault : faults) list += fault + "\n";
        return list;
    }
};

TEST_F(GarmentContentTest, ShippedGarmentsLookApartMatchTheDressUpScreenAndComeOncePerDay) {
    const std::vector<std::string> faults = Faults(QVR_ASSETS_DIR);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << List(faults);
    EXPECT_GE(Lines("gGarments").size(), 17u);
    EXPECT_GE(Lines("gAwards").size(), 5u) << "the first level's days give garments";
}

// The check on a small tree with the faults: two robes alike at the spa, one
// of them blue there and red on the dress-up figure, pants without their spa
// picture; days that give a default garment, one garment twice and one that
// does not exist.
TEST_F(GarmentContentTest, GarmentsAlikeOrUnlikeTheirDressUpModelAndBadAwardsAreReported) {
    const std::vector<std::string> expected = {
        "robe_b: her colour at the spa (#4f7fc4) is not the dress-up model's (#b04a5a)",
        "pants_a: common/characters/veza/clothes/pants/pants_a.png is missing or does not decode",
        "robe_a and robe_b look the same at the spa",
        "demo.sub1: garmentToUnlock 0 (robe_a) is a default garment, which every player owns",
        "demo.sub3: garmentToUnlock 1 (robe_b) is given by demo.sub2 too",
        "demo.sub4: garmentToUnlock 9 is not in the garment list",
    };
    EXPECT_EQ(Faults(std::string(QVR_TEST_DATA_DIR) + "/garmentcheck"), expected);
}

}  // namespace
