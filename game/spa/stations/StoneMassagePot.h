#pragma once
// A pot of hot or cold stones: a hidden prop of the level. It is never shown
// on the floor; it lends its picture and its type to the stone massage's
// minigame, and the stone massage marks it as chosen on its own stone or
// from an inner one (the customer reads how strongly it works).

#include <memory>

#include "game/core/entities/Entity.h"

class TLuaTable;
class TSprite;
class TTexture;

namespace QVR::Tovereld2 {

class StationHost;

class StoneMassagePot : public Core::Entity {
    QVR_GAME_CLASS(StoneMassagePot, Core::Entity)

    enum Type : int { kCold = 0, kHot = 1, kTypes = 2 };
    static constexpr const char* kMissingTexture = "test/missing";

    // Joins the host's pot list and main layer, hidden. A type other than
    // cold or hot shows the missing picture and matches no wish.
    StoneMassagePot(StationHost* host, int type);
    ~StoneMassagePot() override;

    void ShowHighlight() override;
    void HideHighlight() override;
    // Some stone massage of the level is ready for a pot.
    bool AcceptsDragged() override;

    int GetType() const { return mType; }
    void SetDirectHit(bool directHit) { mDirectHit = directHit; }
    bool IsDirectHit() const { return mDirectHit; }
    std::shared_ptr<TSprite> GetGlowSprite() const { return mGlow; }

    // The picture of a type.
    static const char* TextureName(int type);
    // What a pot of that type costs the customer; 0 until a pot of the type
    // brings its "cost", and for any other type.
    static float GetCost(int type);
    static void SetCost(int type, float cost);

    // "StoneMassagePot"(table): "type" (default -1), the entity keys, "cost".
    static void CreateFromScript(TLuaTable* description);

private:
    std::shared_ptr<TTexture> FetchGlow() const;

    StationHost* mHost;
    int mType;
    std::shared_ptr<TSprite> mGlow;
    bool mDirectHit = false;
};

}  // namespace QVR::Tovereld2
