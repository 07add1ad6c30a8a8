/*
 * Holds one global pointer without owning it; Set simply replaces it.
 */
#include "game/core/GameObjectLink.h"

namespace QVR::Core {

namespace {
GameObjectLink* gGame = nullptr;
}

GameObjectLink* GameObjectLink::Get() { return gGame; }
void GameObjectLink::Set(GameObjectLink* game) { gGame = game; }

}  // namespace QVR::Core
