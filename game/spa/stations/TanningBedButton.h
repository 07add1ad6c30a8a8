#pragma once
// A tanning level (low, medium, high): a hidden prop of the level. It is
// never shown on the floor; it lends its picture and its level to the
// tanning bed's minigame, and the bed tans at the level of the button
// chosen there.

#include <memory>

#include "game/core/entities/Entity.h"

class TLuaTable;
class TSprite;
class TTexture;

namespace QVR::Tovereld2 {

class StationHost;

class TanningBedButton : public Core::Entity {
    QVR_GAME_CLASS(TanningBedButton, Core::Entity)

    enum Level : int { kLow = 0, kMedium = 1, kHigh = 2, kLevels = 3 };
    static constexpr const char* kMissingTexture = "test/missing";

    // Joins the host's button list and main layer, hidden.
    TanningBedButton(StationHost* host, int level);
    ~TanningBedButton() override;

    // A white glow.
    void ShowHighlight() override;
    void HideHighlight() override;
    // Some tanning bed of the level is ready for a button.
    bool AcceptsDragged() override;

    int GetLevel() const { return mLevel; }
    std::shared_ptr<TSprite> GetGlowSprite() const { return mGlow; }

    // The picture of a level.
    static const char* TextureName(int level);

    // "TanningBedButton"(table): "type" (the level, default -1), then the
    // entity keys.
    static void CreateFromScript(TLuaTable* description);

private:
    std::shared_ptr<TTexture> FetchGlow() const;

    StationHost* mHost;
    std::shared_ptr<TSprite> mGlow;
    int mLevel;
};

}  // namespace QVR::Tovereld2
