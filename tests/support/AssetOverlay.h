#pragma once
// A test's own configuration laid over the shipped assets: every file of an
// overlay folder (under tests/data) takes the place of the asset of the same
// name in the file index, and the shipped file stays readable as
// "shipped/<name>", so that an overlay script can run it and change a few
// values. Shipped assets stay the game a player gets; short rounds and the
// like live in the overlays.

#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>

#include "fs/FileIndex.h"

namespace testassets {

// Spa days and minigame rounds of a few seconds, for play-throughs that
// only need to reach the end.
inline const std::string kShortRounds = std::string(QVR_TEST_DATA_DIR) + "/shortrounds";

// Window scripts with a syntax error, which cannot be opened: the spa
// level's pause window, the quit question, the upgrade shop's window, the
// main menu.
inline const std::string kBrokenPauseWindow = std::string(QVR_TEST_DATA_DIR) + "/brokenwindows/pause";
inline const std::string kBrokenQuitQuestion = std::string(QVR_TEST_DATA_DIR) + "/brokenwindows/quit";
inline const std::string kBrokenShopWindow = std::string(QVR_TEST_DATA_DIR) + "/brokenwindows/shop";
inline const std::string kBrokenMainMenu = std::string(QVR_TEST_DATA_DIR) + "/brokenwindows/menu";
// The level selector failing part-way, inside its minigame buttons.
inline const std::string kBrokenLevelSelector = std::string(QVR_TEST_DATA_DIR) + "/brokenwindows/selector";
// Any folder of brokenwindows: a window script with a syntax error, or the
// shipped script run with a handler that fails (each folder's script says
// which).
inline std::string BrokenWindows(const char* folder) {
    return std::string(QVR_TEST_DATA_DIR) + "/brokenwindows/" + folder;
}

// What only tests open: the engine's demo screens (widgets, framework
// widgets, the cross-promotion panel, a story), their pictures and
// animations, pictures of every codec, damaged ones and meshes.
inline const std::string kEngineDemo = std::string(QVR_TEST_DATA_DIR) + "/enginedemo";
// The demo screens' strings, for a test to merge over the shipped table
// once the folder is laid over.
inline const char* const kEngineDemoStrings = "demostrings.xml";

// Lays the folder over the index built from the assets. Call after the
// assets were scanned and before any overlaid script runs.
inline void LayOver(const std::string& folder) {
    namespace fs = std::filesystem;
    TStringMap& index = GetFileIndex();
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::string name = fs::relative(it->path(), folder).generic_string();
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const TString key(name.c_str());
        if (auto shipped = index.find(key); shipped != index.end())
            index[TString("shipped/") + key] = shipped->second;
        index[key] = TString(it->path().string().c_str());
    }
}

}  // namespace testassets
