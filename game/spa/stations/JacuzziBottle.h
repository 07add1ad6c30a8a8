#pragma once
// A bath additive the level script puts in the room (a shelf bottle).
// Pressing it while a filled jacuzzi waits makes a copy the player drags to
// the first jacuzzi of the level; the copy poured in stays there until a
// bath uses it up (the shelf bottle leaves the level) or the jacuzzi gives
// it back. A shelf bottle never moves itself.

#include <memory>

#include "game/core/entities/DraggableEntity.h"

class TSprite;
class TTexture;

namespace QVR::Tovereld2 {

class StationHost;
class StationJacuzzi;

class JacuzziBottle : public Core::DraggableEntity {
    QVR_GAME_CLASS(JacuzziBottle, Core::DraggableEntity)

    enum Type : int { kBubbles = 0, kRose = 1, kSalt = 2, kTypes = 3 };
    static constexpr const char* kShadowTexture = "common/stations/jacuzzi/shadow";
    static constexpr const char* kMissingTexture = "test/missing";

    // The host lists a shelf bottle (not a copy) and puts it in the level.
    JacuzziBottle(StationHost* host, int type);
    ~JacuzziBottle() override;

    void ShowHighlight() override;
    void HideHighlight() override;
    // Some jacuzzi of the level is ready for a bottle.
    bool AcceptsDragged() override;
    // On a shelf bottle: the copy to drag, when a filled jacuzzi waits.
    bool OnMouseDownOwn(const TPoint& point) override;
    bool OnMouseMoveOwn(const TPoint& point) override;
    void OnDragBegin(const TPoint& point) override;
    // On the copy: poured into the first jacuzzi under it, else back.
    void OnDrop(const TPoint& point) override;

    // The copy goes and its shelf bottle is shown again.
    static void ReturnToShelf(JacuzziBottle* copy);
    // The bath used the copy: its shelf bottle leaves the level with it.
    static void Consume(JacuzziBottle* copy);
    // A mole takes the bottle: it leaves the level, and a copy of it that a
    // jacuzzi holds goes with it.
    static void RemoveFromLevel(JacuzziBottle* bottle);

    int GetType() const { return mType; }
    bool IsCopyOut() const { return mCopyOut; }
    // The shelf bottle of a copy; null on a shelf bottle.
    JacuzziBottle* GetShelf() const { return mShelf; }
    JacuzziBottle* GetCopy() const { return mCopy; }
    std::shared_ptr<TSprite> GetGlowSprite() const { return mGlow; }
    std::shared_ptr<TSprite> GetShadowSprite() const { return mShadow; }

    // The per-type cost the level script gives; nothing uses it.
    static float GetCost(int type);
    // The picture of a type.
    static const char* TextureName(int type);

    static void CreateFromScript(TLuaTable* description);

private:
    std::shared_ptr<TTexture> FetchGlow() const;
    // The first jacuzzi of the level, or null.
    StationJacuzzi* FirstJacuzzi() const;

    StationHost* mHost;
    int mType;
    std::shared_ptr<TSprite> mGlow;
    bool mCopyOut = false;
    std::shared_ptr<TSprite> mShadow;
    JacuzziBottle* mShelf = nullptr;
    JacuzziBottle* mCopy = nullptr;
};

}  // namespace QVR::Tovereld2
