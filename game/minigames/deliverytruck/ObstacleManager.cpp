/*
 * Turns the parallel lists of a placement into obstacles standing on the city's blocks, and takes
 * them away again. The city and the manager's own list hold the same pointers, so Remove drops an
 * obstacle from both before deleting it. Clear repeats Remove on the front entry until the list is
 * empty.
 */
#include "game/minigames/deliverytruck/ObstacleManager.h"

#include <algorithm>

#include "base/DebugLog.h"
#include "game/minigames/deliverytruck/Block.h"
#include "game/minigames/deliverytruck/City.h"
#include "game/minigames/deliverytruck/ItemPlacement.h"
#include "game/minigames/deliverytruck/Obstacle.h"

namespace QVR::SpaDeliveryTruck {

ObstacleManager::ObstacleManager(City* parent) : mParent(parent) {}

ObstacleManager::~ObstacleManager() = default;

void ObstacleManager::CreateObstacles(const ItemPlacement& placement) {
    for (size_t i = 0; i < placement.Size(); ++i) {
        const TVec3& cell = placement.cells[i];
        // Without a city every entry takes the skip branch, so mParent is not null in the rest of
        // the loop.
        Block* block = mParent ? mParent->GetBlock(cell.x, cell.y) : nullptr;
        if (!block) {
            DebugLog("ERROR: ObstacleManager: no block at (%g, %g) for an obstacle; skipped", cell.x, cell.y);
            continue;
        }
        const TString& texture = placement.textures[i];
        auto* obstacle = new Obstacle(mParent->GetHost(), texture.IsEmpty() ? TString(kDefaultTexture) : texture,
                                      placement.powers[i]);
        obstacle->SetPosition(block->GetPosition());
        obstacle->SetPermanent(placement.firstFlags[i]);
        mParent->AddChild(obstacle);
        mItems.push_back(obstacle);
    }
}

void ObstacleManager::Remove(Obstacle* obstacle) {
    auto it = std::find(mItems.begin(), mItems.end(), obstacle);
    // The search compares pointers only: nothing of the obstacle is touched before it is known to
    // be in the list.
    if (it == mItems.end()) return;
    if (mParent) mParent->RemoveChild(obstacle);
    mItems.erase(it);
    delete obstacle;
}

void ObstacleManager::Clear() {
    while (!mItems.empty()) Remove(mItems.front());
}

}  // namespace QVR::SpaDeliveryTruck
