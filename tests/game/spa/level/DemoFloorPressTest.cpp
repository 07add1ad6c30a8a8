// A press on the demo spa's floor goes to what the player sees under the
// pointer. The floor is the second day's with every upgrade bought, so all
// the shop sells stands on it. At every shown point of a station, prop or
// decoration no other station takes a press (as the station's own press
// tests it: its drawn picture, or for the janitor's stations the bounds of
// its whole sprite tree, hidden glow and pulse too), and a press at the
// centre of a station's picture reaches that station.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/core/entities/Entity.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/props/Decoration.h"
#include "game/spa/props/Treatment.h"
#include "game/spa/stations/JacuzziBottle.h"
#include "game/spa/stations/Station.h"
#include "game/spa/upgrades/UpgradeActivity.h"
#include "graphics/TSprite.h"
#include "support/HeadlessGame.h"

using QVR::Core::Entity;
using QVR::Tovereld2::Station;

namespace {

class DemoFloorPressTest : public headless::HeadlessGame {
protected:
    // The second day with everything bought, its dialogs closed.
    QVR::Tovereld2::BaseLevel* StartFullFloor() {
        QVR::Tovereld2::GameUserData& record = game->GetUserData();
        for (uint16_t& bought : record.upgradeBought) bought = 1;
        if (!StartSublevel("demo_spa", 1)) return nullptr;
        for (int i = 0; i < 200; ++i) {
            if (QVR::Tovereld2::UpgradeActivity* shop = QVR::Tovereld2::UpgradeActivity::Current(); shop && GameOnTop())
                shop->DestroyUpgradeWindow();
            if (!GameOnTop()) wm->PopModal();
            Frame();
        }
        return GameOnTop() ? Level() : nullptr;
    }
};

// The level's things that stand still: stations, props and decorations
// (not the walkers, nor the cups a table makes).
bool StandsStill(Entity* e) {
    return dynamic_cast<Station*>(e) || dynamic_cast<QVR::Tovereld2::Treatment*>(e) ||
           dynamic_cast<QVR::Tovereld2::JacuzziBottle*>(e) || dynamic_cast<QVR::Tovereld2::Decoration*>(e);
}

// Stations that refuse every press, whatever their state.
bool RefusesPresses(Station* s) {
    switch (s->GetKind()) {
    case Station::kWaitingChair:
    case Station::kChangingRoomOut:
    case Station::kShower:
    case Station::kCashRegisterSlot:
        return true;
    default:
        return false;
    }
}

bool Shown(Entity* e, const TPoint& p) {
    return e->GetSprite()->HitTest(p.x, p.y, e->GetParentWorldTransform(), 128, -1);
}

std::string NameOf(Entity* e) {
    if (!e->GetName().IsEmpty()) return e->GetName().CStr();
    const TVec3 at = e->GetPosition();
    return std::string(e->GetClassName()) + " at " + std::to_string(static_cast<int>(at.x)) + "," +
           std::to_string(static_cast<int>(at.y));
}

TEST_F(DemoFloorPressTest, APressGoesToTheThingUnderThePointer) {
    QVR::Tovereld2::BaseLevel* floor = StartFullFloor();
    ASSERT_NE(floor, nullptr) << log.Text();
    std::vector<Entity*> still;  // front first, as a press asks them
    Entity* layer = floor->GetMainLayer();
    for (unsigned i = layer->GetChildCount(); i-- > 0;) {
        Entity* e = layer->GetChild(i);
        if (StandsStill(e) && e->GetSprite() && e->GetSprite()->IsVisible()) still.push_back(e);
    }
    std::vector<Station*> pressed;
    for (Entity* e : still)
        if (auto* s = dynamic_cast<Station*>(e); s && !RefusesPresses(s)) pressed.push_back(s);
    ASSERT_GT(pressed.size(), 12u);
    for (const char* name : {"incense2", "angelcaller1", "massagetable1", "jacuzzi1"}) {
        bool found = false;
        for (Entity* e : still) found = found || e->GetName() == name;
        EXPECT_TRUE(found) << name << " stands on the floor";
    }

    // The thing the player sees at a point: the first shown one, front first.
    auto seen = [&](const TPoint& p) -> Entity* {
        for (Entity* e : still)
            if (Shown(e, p)) return e;
        return nullptr;
    };
    // The first point of each pair: what was pressed, and the station it reached.
    std::map<std::pair<Entity*, Station*>, TPoint> reached;
    for (Entity* thing : still) {
        const TRect area = thing->GetSprite()->GetBounds(thing->GetParentWorldTransform(), -1);
        for (int y = area.top; y < area.bottom; y += 3)
            for (int x = area.left; x < area.right; x += 3) {
                const TPoint p{x, y};
                if (seen(p) != thing) continue;
                for (Station* s : pressed)
                    if (s != thing && s->IsPressHit(p)) reached.emplace(std::make_pair(thing, s), p);
            }
    }
    std::vector<std::string> faults;
    for (const auto& [pair, p] : reached)
        faults.push_back("a press on " + NameOf(pair.first) + " (at " + std::to_string(p.x) + "," +
                         std::to_string(p.y) + ") goes to " + NameOf(pair.second));
    for (Station* s : pressed) {
        const TRect own = s->GetSprite()->GetBounds(s->GetParentWorldTransform(), 0);
        const TPoint centre{(own.left + own.right) / 2, (own.top + own.bottom) / 2};
        Entity* top = seen(centre);
        if (top != s || !s->IsPressHit(centre))
            faults.push_back("a press at the centre of " + NameOf(s) + " misses it" +
                             (top && top != s ? " (" + NameOf(top) + " lies over it)" : std::string()));
    }
    std::string list;
    for (const std::string& fault : faults) list += fault + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << list;
}

}  // namespace
