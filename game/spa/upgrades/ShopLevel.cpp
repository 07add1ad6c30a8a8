#include "game/spa/upgrades/ShopLevel.h"

#include <vector>

#include "base/DebugLog.h"
#include "game/core/activities/BaseActivity.h"
#include "game/core/entities/Entity.h"
#include "game/core/object/BaseGame.h"
#include "game/spa/upgrades/UpgradeActivity.h"
#include "game/spa/upgrades/UpgradeRegistry.h"

namespace QVR::Tovereld2 {

void ApplyBoughtUpgrades(Core::BaseActivity& level) {
    const UpgradeRegistry& catalogue = UpgradeRegistry::Instance();
    Core::Entity* layer = level.GetMainLayer();
    for (unsigned i = 0; layer && i < layer->GetChildCount(); ++i) {
        Core::Entity* entity = layer->GetChild(i);
        int state = -1, variation = -1;
        if (!catalogue.FindUpgrade(entity->GetName(), &state, &variation)) continue;
        // A chosen variation makes it a station with two versions, drawn as
        // the one bought ("2_1" the eco mat) on every later day too.
        if (variation != -1) {
            entity->MarkEco();
            entity->SetEcoLevel(variation);
        }
        entity->SetUpgradeState(state);
    }
}

void RemoveUnownedEntities(Core::BaseActivity& level) {
    Core::Entity* layer = level.GetMainLayer();
    std::vector<Core::Entity*> unowned;
    for (unsigned i = 0; layer && i < layer->GetChildCount(); ++i)
        if (layer->GetChild(i)->GetUpgradeState() == -1) unowned.push_back(layer->GetChild(i));
    if (unowned.empty()) return;
    for (Core::Entity* entity : unowned) {
        DebugLog("[QVR]: [%s] is not owned and not for sale today; it leaves the floor",
                 entity->GetName().CStr());
        level.RemoveEntity(entity);
    }
    level.FlushRemovedEntities();
}

bool OpenUpgradeShopIfDue(ShopLevel& level, int levelIndex, int sublevel) {
    Core::BaseGame* game = Core::BaseGame::Instance();
    // The swap between variations alone would open the shop before every
    // later day for nothing new; it is on offer in every shop that opens.
    if (!game || !UpgradeRegistry::Instance().HasNewUpgradesAt(levelIndex, sublevel)) return false;
    auto* shop = new UpgradeActivity(level, levelIndex, sublevel);
    shop->SetPurchaseStory(level.GetLevelActivity().GetPurchaseStory());
    game->GetActivityManager().PushActivity(shop);
    if (shop->IsBroken()) {
        // Told to the player at its start: the day goes on without it.
        game->GetActivityManager().PopActivity();
        return false;
    }
    level.SetWorkersColor(TVec4(0.55f, 0.55f, 0.55f, 1.0f));
    return true;
}

}  // namespace QVR::Tovereld2
