// The demo station assets that stationart writes: the particle scripts obey
// the two switches stations set, the overlays play their named animations.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "graphics/ImageCodecs.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TLuaParticleSystem.h"
#include "script/TScript.h"
#include "support/StationTestSupport.h"

namespace stationtest {
namespace {

std::string DemoFile(const std::string& name) {
    std::ifstream in(std::string(QVR_ASSETS_DIR) + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class StationArtTest : public StationTest {
protected:
    // The demo file copied into the test's assets.
    void Copy(const std::string& name) {
        const std::string bytes = DemoFile(name);
        ASSERT_FALSE(bytes.empty()) << name << " is missing: run tools/stationart";
        WriteAsset(name, bytes);
    }
    // Frames of 100 ms until the system is done; false after `limit` frames.
    static bool RunsOut(TLuaParticleSystem& ps, int limit) {
        for (int i = 0; i < limit && !ps.IsDone(); ++i) ps.Update(100);
        return ps.IsDone();
    }
};

TEST_F(StationArtTest, ParticleScriptsEndOnlyOnceBothSwitchesAreOff) {
    Copy("particlesystems/sparkle.png");
    for (const char* name : {"common/stations/massagetable/working_particles.lua",
                             "common/stations/jacuzzi/setup_particles.lua"}) {
        SCOPED_TRACE(name);
        Copy(name);
        TLuaParticleSystem ps;
        ASSERT_TRUE(ps.Load(name));
        for (int i = 0; i < 5; ++i) ps.Update(100);
        EXPECT_GT(ps.GetParticleCount(), 0u);

        ps.GetScript()->DoLuaString("gActive = false");
        EXPECT_FALSE(RunsOut(ps, 40)) << "continueWave keeps the system going";
        EXPECT_EQ(ps.GetParticleCount(), 0u) << "but nothing new comes";
        ps.GetScript()->DoLuaString("continueWave = false");
        EXPECT_TRUE(RunsOut(ps, 2));
    }
}

TEST_F(StationArtTest, GreenPointLeavesComeInOneBurst) {
    Copy("particlesystems/leaf.png");
    Copy("particlesystems/eco_particles.lua");
    TLuaParticleSystem ps;
    ASSERT_TRUE(ps.Load("particlesystems/eco_particles.lua"));
    ps.Update(16);
    const unsigned burst = ps.GetParticleCount();
    EXPECT_GT(burst, 0u);
    ps.Update(16);
    EXPECT_EQ(ps.GetParticleCount(), burst);
    EXPECT_TRUE(RunsOut(ps, 30)) << "done with the last leaf";
}

TEST_F(StationArtTest, OverlaysPlayTheirAnimations) {
    struct Row {
        const char* overlay;
        const char* function;
    };
    for (const Row& r : {Row{"working_overlay", "function Work()"}, Row{"setup_overlay", "function Setup()"}}) {
        const std::string base = std::string("common/stations/shower/") + r.overlay;
        Copy(base + ".xml");
        Copy(base + ".png");
        const std::shared_ptr<TAnimatedTexture> texture = TAnimatedTexture::Get(base.c_str());
        ASSERT_TRUE(texture) << base;
        EXPECT_EQ(texture->GetFrameCount(), 4);
        EXPECT_NE(std::string(texture->GetScript().CStr()).find(r.function), std::string::npos);
    }
}

// A bought upgrade shows on the floor: each level's picture of a station
// differs from the one below it in a good part of its pixels (a rim and a
// star, a rain head ...), not in a dot.
TEST_F(StationArtTest, EachUpgradeChangesAGoodPartOfThePicture) {
    namespace fs = std::filesystem;
    int kinds = 0;
    for (const auto& folder : fs::directory_iterator(std::string(QVR_ASSETS_DIR) + "/common/stations")) {
        const std::string type = folder.path().filename().string();
        if (!fs::exists(folder.path() / "2.png")) continue;
        ++kinds;
        for (const auto& [from, to] : {std::pair{"1", "2"}, std::pair{"2", "3"}}) {
            SCOPED_TRACE(type + ": " + from + " to " + to);
            TDecodedImage a, b;
            const std::string base = "common/stations/" + type + "/";
            Copy(base + from + ".png");
            Copy(base + to + ".png");
            ASSERT_TRUE(DecodePng((base + from + ".png").c_str(), a));
            ASSERT_TRUE(DecodePng((base + to + ".png").c_str(), b));
            ASSERT_EQ(a.width, b.width);
            ASSERT_EQ(a.height, b.height);
            int shown = 0, changed = 0;
            for (int y = 0; y < a.height; ++y)
                for (int x = 0; x < a.width; ++x) {
                    const uint8_t* p = a.At(x, y);
                    const uint8_t* q = b.At(x, y);
                    if (p[3] < 128 && q[3] < 128) continue;
                    ++shown;
                    int most = 0;
                    for (int c = 0; c < 4; ++c) most = std::max(most, std::abs(p[c] - q[c]));
                    changed += most >= 48;
                }
            EXPECT_GE(changed * 100, shown * 6) << changed << " of " << shown << " pixels differ";
        }
    }
    EXPECT_GE(kinds, 15);
}

// The two changing rooms read apart on the floor, and a customer's wish for
// one shows that one: every colour that fills a good part of a wish's icon
// (the room's own colour and its sign's) is painted on that room and on no
// other changing room.
TEST_F(StationArtTest, EachChangingRoomWearsTheSignItsWishesShow) {
    // Opaque colours (0xRRGGBB) and how many pixels show each.
    auto colours = [this](const std::string& name) {
        std::map<uint32_t, int> counts;
        TDecodedImage image;
        Copy(name);
        EXPECT_TRUE(DecodePng(name.c_str(), image)) << name;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const uint32_t argb = image.pixels[static_cast<size_t>(y) * image.pitch + x];
                if ((argb >> 24) == 255) ++counts[argb & 0xffffff];
            }
        return counts;
    };
    const std::pair<const char*, const char*> rooms[] = {{"changingroomin", "changingin"},
                                                         {"changingroomout", "changingout"}};
    for (const auto& [room, wish] : rooms) {
        const auto own = colours(std::string("common/stations/") + room + "/1.png");
        const auto icon = colours(std::string("common/characters/ideas/") + wish + ".png");
        int shown = 0, checked = 0;
        for (const auto& entry : icon) shown += entry.second;
        for (const auto& [colour, pixels] : icon) {
            // Not the blends along the edges.
            if (pixels * 40 < shown) continue;
            ++checked;
            char hex[8];
            std::snprintf(hex, sizeof hex, "%06x", colour);
            EXPECT_TRUE(own.count(colour)) << wish << "'s " << hex << " is not on " << room;
            for (const auto& other : rooms) {
                if (other.first == std::string(room)) continue;
                EXPECT_FALSE(colours(std::string("common/stations/") + other.first + "/1.png").count(colour))
                    << wish << "'s " << hex << " is on " << other.first << " too";
            }
        }
        EXPECT_GE(checked, 3) << wish << ": the room's colour and its sign's";
    }
}

}  // namespace
}  // namespace stationtest
