/*
 * Makes tea packs from the parallel lists of a placement and puts them on the city's blocks. Each
 * pack is held by both the city and the manager's list, and its particles may be listed with the
 * host, so Remove undoes all of these before the delete. Clear goes through Remove for every pack
 * for the same reason.
 */
#include "game/minigames/deliverytruck/TeaPackManager.h"

#include <algorithm>

#include "base/DebugLog.h"
#include "game/minigames/deliverytruck/Block.h"
#include "game/minigames/deliverytruck/City.h"
#include "game/minigames/deliverytruck/ItemPlacement.h"
#include "game/minigames/deliverytruck/TeaPack.h"

namespace QVR::SpaDeliveryTruck {

TeaPackManager::TeaPackManager(City* parent) : mParent(parent) {}

TeaPackManager::~TeaPackManager() = default;

void TeaPackManager::CreateTeaPacks(const ItemPlacement& placement) {
    for (size_t i = 0; i < placement.Size(); ++i) {
        const TVec3& cell = placement.cells[i];
        Block* block = mParent ? mParent->GetBlock(cell.x, cell.y) : nullptr;
        if (!block) {
            DebugLog("ERROR: TeaPackManager: no block at (%g, %g) for a tea pack; skipped", cell.x, cell.y);
            continue;
        }
        const TString& texture = placement.textures[i];
        auto* pack = new TeaPack(mParent->GetHost(), texture.IsEmpty() ? TString(kDefaultTexture) : texture,
                                 placement.powers[i]);
        pack->SetPosition(block->GetPosition());
        pack->SetAdvanced(placement.secondFlags[i]);
        // Must come after SetPosition, because RunParticles reads the pack's position when it is
        // called.
        if (placement.firstFlags[i]) pack->RunParticles(kWorkingParticles, TVec3(0.0f, 0.0f, 1.0f));
        mParent->AddChild(pack);
        mItems.push_back(pack);
    }
}

void TeaPackManager::Remove(TeaPack* pack) {
    auto it = std::find(mItems.begin(), mItems.end(), pack);
    if (it == mItems.end()) return;
    if (mParent) mParent->RemoveChild(pack);
    // The pack owns the particle system, so the host has to let go of it while the pack still
    // exists.
    pack->StopParticles();
    mItems.erase(it);
    delete pack;
}

void TeaPackManager::Clear() {
    while (!mItems.empty()) Remove(mItems.front());
}

}  // namespace QVR::SpaDeliveryTruck
