#pragma once
// The kinds' station configurations are shared by the whole process: a test
// that reads a configuration file keeps one of these, which puts every kind
// back as it was when the test ends.

#include <vector>

#include "game/spa/stations/StationConfigReader.h"
#include "game/spa/stations/StationKindConfig.h"

class StationConfigSnapshot {
public:
    StationConfigSnapshot() {
        for (const char* table : QVR::Tovereld2::kStationConfigTables)
            if (auto* config = QVR::Tovereld2::StationKindConfig::ForTable(table)) mSaved.emplace_back(config, *config);
    }
    ~StationConfigSnapshot() {
        for (auto& [config, saved] : mSaved) *config = saved;
    }
    StationConfigSnapshot(const StationConfigSnapshot&) = delete;
    StationConfigSnapshot& operator=(const StationConfigSnapshot&) = delete;

private:
    std::vector<std::pair<QVR::Tovereld2::StationKindConfig*, QVR::Tovereld2::StationKindConfig>> mSaved;
};
