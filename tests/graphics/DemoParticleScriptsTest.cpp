// Every particle script of the game and of the tests' demo screens loads,
// spawns once its owner turns it on, and runs without a script error.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fs/FileIndex.h"
#include "graphics/TLuaParticleSystem.h"
#include "script/TScript.h"
#include "support/AssetOverlay.h"
#include "support/LogCapture.h"

namespace {

namespace fs = std::filesystem;

// A script of a particle system says how many particles it holds.
std::vector<std::string> DemoParticleScripts() {
    std::vector<std::string> out;
    for (const fs::path& root : {fs::path(QVR_ASSETS_DIR), fs::path(testassets::kEngineDemo)}) {
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".lua") continue;
            std::ifstream in(entry.path());
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            if (text.find("SetNumParticles(") != std::string::npos)
                out.push_back(fs::relative(entry.path(), root).generic_string());
        }
    }
    return out;
}

TEST(DemoParticleScripts, EveryOneRunsWithoutAScriptError) {
    TFileSystemSetup files;
    files.assetsFolder = QVR_ASSETS_DIR;
    InitFileSystem(files);
    testassets::LayOver(testassets::kEngineDemo);
    const std::vector<std::string> scripts = DemoParticleScripts();
    EXPECT_GT(scripts.size(), 20u);
    for (const std::string& file : scripts) {
        ClearCapturedLog();
        TLuaParticleSystem system;
        ASSERT_TRUE(system.Load(file.c_str())) << file;
        system.GetScript()->DoLuaString("gActive = true");
        for (int i = 0; i < 10; ++i) system.Update(100);
        for (const std::string& line : CapturedLog())
            EXPECT_EQ(line.find("Lua error"), std::string::npos) << file << ": " << line;
    }
    ShutdownFileSystem();
}

}  // namespace
