// The road's minigames: each from its selector button to its statistics.

#include "RoadDriver.h"

namespace road {

void AddMinigames(RoadDriver&, std::vector<Stop>&) {}

}  // namespace road
