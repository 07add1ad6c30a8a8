/*
 * Feeds Lua table literals to Entity::ReadDescription and checks what the keys do to the entity,
 * to its upgrade slots and to the game's user data. A test builds its table through the script
 * fixture, reads it into a fresh entity and compares the accessors afterwards. The last entity
 * test opens a game scope partway through, because the same description has further effects once a
 * game object exists. ParseUpgradeState is checked by itself against a table of exact strings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/core/entities/Entity.h"
#include "game/core/entities/UpgradeState.h"
#include "graphics/TSprite.h"
#include "script/TLuaObjectWrapper.h"
#include "support/GameTestSupport.h"
#include "support/ScriptTestSupport.h"

using QVR::Core::Entity;

namespace {

// Counts the upgrade and eco-level slots it receives.
class SlotEntity : public Entity {
public:
    SlotEntity() : Entity(TSprite::Create(0)) {}
    bool SetUpgradeState(int state) override {
        // Logged before the base call, which still stores the value, so a test can check both the
        // order of the calls and the resulting state.
        slots.push_back("upgrade " + std::to_string(state));
        return Entity::SetUpgradeState(state);
    }
    bool SetEcoLevel(int level) override {
        slots.push_back("eco " + std::to_string(level));
        return Entity::SetEcoLevel(level);
    }
    std::vector<std::string> slots;
};

class EntityDescriptionTest : public ScriptTest {
protected:

    // Assigns the literal to the global gTmp and wraps the value found there. A literal that fails
    // to run is reported with its text, but the test goes on.
    std::unique_ptr<TLuaTable> Table(const std::string& text) {
        EXPECT_EQ(script->DoLuaString(("gTmp = " + text).c_str()), 0) << text;
        lua_pushliteral(L, "gTmp");
        // The raw read replaces the key on top of the stack with the table, which is where the
        // wrapper picks it up.
        lua_rawget(L, LUA_GLOBALSINDEX);
        return std::make_unique<TLuaTable>(L);
    }
    // The temporary table lives until the end of the full expression, so it outlasts the
    // ReadDescription call.
    void Read(Entity& e, const std::string& text) { e.ReadDescription(Table(text).get()); }
};

TEST_F(EntityDescriptionTest, PositionNeedsBothCoordinates) {
    // A position is taken over when both keys are present and usable: a y of -1 is ignored like a
    // missing key, while 0 counts as a coordinate.
    const std::pair<const char*, TVec3> cases[] = {
        {"{ x = 10 }", TVec3(7, 8, 1)},
        {"{ y = 10 }", TVec3(7, 8, 1)},
        {"{ x = 10, y = -1 }", TVec3(7, 8, 1)},
        {"{ x = 10.5, y = 0 }", TVec3(10.5f, 0, 1)},
        {"{ x = 0, y = 20 }", TVec3(0, 20, 1)},
    };
    for (const auto& [text, expected] : cases) {
        Entity e(TSprite::Create(0));
        // A start position other than zero tells an ignored description from one that was read as
        // zeros.
        e.SetPosition(TVec3(7, 8, 1));
        Read(e, text);
        EXPECT_EQ(e.GetPosition(), expected) << text;
    }
    // An entity without a sprite has nowhere to put the position, but the name must still be read.
    Entity none(nullptr);
    Read(none, "{ x = 10, y = 20, EntityName = 'bare' }");
    EXPECT_STREQ(none.GetName().CStr(), "bare");
}

TEST_F(EntityDescriptionTest, DepthNamesAndFlags) {
    Entity e(TSprite::Create(0));
    // The depth taken from y drops the fraction: 99.9 gives 99.
    e.SetPosition(TVec3(0, 99.9f, 1));
    e.SetName("kept");
    Read(e, "{}");
    EXPECT_EQ(e.GetZ(), 99) << "no zLayer: depth from y";
    EXPECT_STREQ(e.GetName().CStr(), "kept") << "an empty name keeps the old one";
    EXPECT_FALSE(e.IsHiddenInPurchaseScreen());

    // A zLayer replaces the depth from y, which would still be 99, and loses its fraction too: 3.9
    // gives 3.
    Read(e, "{ zLayer = 3.9, EntityName = 'shower1', hideInPurchaseScreen = true }");
    EXPECT_EQ(e.GetZ(), 3);
    EXPECT_STREQ(e.GetName().CStr(), "shower1");
    EXPECT_TRUE(e.IsHiddenInPurchaseScreen());
    EXPECT_EQ(e.GetUpgradeState(), 0);
    EXPECT_FALSE(e.IsEco());
}

TEST_F(EntityDescriptionTest, UpgradeStateAndEcoGoThroughTheSlots) {
    SlotEntity e;
    Read(e, "{ UpgradeState = 'not', EcoUpgrade = true }");
    // Eco is applied before the upgrade state, although the table names them the other way round.
    EXPECT_EQ(e.slots, (std::vector<std::string>{"eco 1", "upgrade -1"}));
    EXPECT_TRUE(e.IsEco());
    EXPECT_EQ(e.GetEcoLevel(), 1);
    EXPECT_EQ(e.GetUpgradeState(), -1);

    SlotEntity plain;
    // An empty string calls no slot at all, rather than passing on state 0.
    Read(plain, "{ UpgradeState = '' }");
    EXPECT_TRUE(plain.slots.empty());
}

TEST_F(EntityDescriptionTest, TheGameObjectHearsOfEveryDescription) {
    Entity before(TSprite::Create(0));
    Read(before, "{ EntityName = 'incense1', EcoUpgrade = true }");  // no game object: nothing happens
    EXPECT_TRUE(before.IsEco());

    gametest::GameScope game;
    QVR::Tovereld2::GameUserData& record = game->GetUserData();
    Entity radio(TSprite::Create(0));
    Read(radio, "{ EntityName = 'radio1', EcoUpgrade = false }");
    // Entry 51 is still 0, so the incense1 read before the game existed was not made up for later.
    EXPECT_EQ(record.upgradeBought[40], 0);
    EXPECT_EQ(record.upgradeBought[51], 0);
    EXPECT_EQ(record.upgradeVariation[40], -1);

    Entity incense(TSprite::Create(0));
    // The name alone marks entry 51; no eco key is needed.
    Read(incense, "{ EntityName = 'incense1' }");
    EXPECT_EQ(record.upgradeBought[51], 1);
    EXPECT_EQ(record.upgradeBought[40], 0);

    // An eco description raises entry 40 to 2 from 0 or 1 and picks the eco
    // variation only when none was chosen.
    struct Case {
        uint16_t bought;
        int32_t variation;
        uint16_t boughtAfter;
        int32_t variationAfter;
    };
    // In the second row the count rises from 1 to 2 but the chosen variation 0 stays. In the third
    // the count is already 2, yet the missing variation becomes 1. A count of 3 is not lowered.
    const Case cases[] = {{0, -1, 2, 1}, {1, 0, 2, 0}, {2, -1, 2, 1}, {3, 0, 3, 0}};
    for (const Case& c : cases) {
        record.upgradeBought[40] = c.bought;
        record.upgradeVariation[40] = c.variation;
        Entity eco(TSprite::Create(0));
        Read(eco, "{ EcoUpgrade = true }");
        EXPECT_EQ(record.upgradeBought[40], c.boughtAfter) << c.bought;
        EXPECT_EQ(record.upgradeVariation[40], c.variationAfter) << c.bought;
    }
}

TEST(UpgradeStateTest, ParseTable) {
    // The match is exact in case, spacing and form. Unknown text gives 0, the same result as "0".
    const std::pair<const char*, int> cases[] = {
        {"not", -1}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5},
        {"0", 0},    {"6", 0}, {"NOT", 0}, {"", 0}, {" 1", 0}, {"1.0", 0},
    };
    for (const auto& [text, state] : cases) EXPECT_EQ(QVR::Core::ParseUpgradeState(text), state) << text;
}

}  // namespace
