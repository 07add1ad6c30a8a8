#pragma once
// A picture or animation a level script stands on the spa floor: its
// hotspot is the bottom centre of its picture, so it stands on its
// position. A name with ".xml" after its first character is an animation
// that plays "DoAnim"; any other name is the running activity's picture.

#include <memory>

#include "base/TString.h"
#include "game/core/entities/Entity.h"

class TLuaTable;

namespace QVR::Tovereld2 {

class Decoration : public Core::Entity {
    QVR_GAME_CLASS(Decoration, Core::Entity)

    // Without the picture or animation the decoration has no sprite.
    explicit Decoration(const TString& textureName);

    // Script constructor "Decoration"(table): "textureName" and the entity
    // keys; the decoration joins the running activity's main layer. Nothing
    // is made without a name, a picture or a running activity.
    static void CreateFromScript(TLuaTable* description);

protected:
    // Takes the sprite as it is, with the bottom-centre hotspot.
    explicit Decoration(std::shared_ptr<TSprite> sprite);

private:
    static std::shared_ptr<TSprite> MakeSprite(const TString& textureName);
};

}  // namespace QVR::Tovereld2
