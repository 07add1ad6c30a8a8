#pragma once
// The shop tests' own catalogue (tests/data/shopcatalogue), on the demo
// floor's entities, and the indices of its offers.

#include <string>

#include "support/VfsFixture.h"

namespace shoptest {

constexpr int kAngelCaller = 0, kShower = 1, kShiatsu = 2;

inline std::string DemoCatalogue() {
    return vfstest::ReadFile(std::string(QVR_TEST_DATA_DIR) + "/shopcatalogue/level/upgrades.lua");
}

}  // namespace shoptest
