#pragma once
// A level's configuration scripts set values the whole process shares: the
// station kinds' configurations and the customer kinds' velocities and
// offsets. A test that reads them keeps one of these, which puts every kind
// back as it was when the test ends.

#include <vector>

#include "game/spa/customers/CustomerKindTables.h"
#include "game/spa/stations/StationConfigReader.h"
#include "game/spa/stations/StationKindConfig.h"

class LevelConfigSnapshot {
public:
    LevelConfigSnapshot() : mCustomerKinds(QVR::Tovereld2::CustomerKindTables::Instance()) {
        for (const char* table : QVR::Tovereld2::kStationConfigTables)
            if (auto* config = QVR::Tovereld2::StationKindConfig::ForTable(table)) mSaved.emplace_back(config, *config);
    }
    ~LevelConfigSnapshot() {
        for (auto& [config, saved] : mSaved) *config = saved;
        QVR::Tovereld2::CustomerKindTables::Instance() = mCustomerKinds;
    }
    LevelConfigSnapshot(const LevelConfigSnapshot&) = delete;
    LevelConfigSnapshot& operator=(const LevelConfigSnapshot&) = delete;

private:
    std::vector<std::pair<QVR::Tovereld2::StationKindConfig*, QVR::Tovereld2::StationKindConfig>> mSaved;
    QVR::Tovereld2::CustomerKindTables mCustomerKinds;
};
