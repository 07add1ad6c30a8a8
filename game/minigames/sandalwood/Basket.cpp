/*
 * Draws the basket as a small sprite tree under the entity's own sprite: back on layer -1, caught
 * icons on layer 0, front on layer 1. The child list and mIcons have to agree, so a change that
 * drops an icon rebuilds the children from the members.
 */
#include "game/minigames/sandalwood/Basket.h"

#include "game/minigames/sandalwood/Sandalwood.h"
#include "game/minigames/sandalwood/TreeProduct.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"

namespace QVR::SandalwoodMinigame {

namespace {

std::shared_ptr<TTexture> Texture(Sandalwood* game, const char* name) {
    return game ? game->FindTexture(name) : nullptr;
}

}  // namespace

Basket::Basket(Sandalwood* game)
    : MovableEntity(TSprite::Create(0)),
      mGame(game),
      mFront(TSprite::Create(1, Texture(game, kFront))),
      mBack(TSprite::Create(-1, Texture(game, kBack))) {
    GetSprite()->AddChild(mFront);
    GetSprite()->AddChild(mBack);
    // The hotspot is the bottom centre of the front picture: 200 by 120 gives (100, 120). Without
    // the texture it is not set here.
    if (std::shared_ptr<TTexture> front = mFront->GetTexture())
        SetHotspot(TVec2(static_cast<float>(front->GetWidth() / 2), static_cast<float>(front->GetHeight())));
    if (mGame) mGame->SetBasket(this);
}

Basket::~Basket() = default;

void Basket::AddCaughtProduct(const TreeProduct& product) {
    const TString name =
        Sandalwood::BuildProductTextureName(product.GetKind(), product.GetVariant(), "command", TString());
    std::shared_ptr<TTexture> texture = Texture(mGame, name.CStr());
    if (!texture) return;
    std::shared_ptr<TSprite> icon = TSprite::Create(0, texture);
    // Raised by a third of its height, so an icon 90 high sits at y -30.
    icon->params.matrix[2].y = -static_cast<float>(texture->GetHeight() / 3);
    mIcons.push_back(icon);
    GetSprite()->AddChild(icon);
    if (mIcons.size() <= kMaxIcons) return;
    mIcons.erase(mIcons.begin());
    // This takes the front and back off as well, so they are added again. The sprites survive it
    // because the members still share ownership.
    GetSprite()->RemoveAllChildren();
    GetSprite()->AddChild(mFront);
    GetSprite()->AddChild(mBack);
    for (const std::shared_ptr<TSprite>& kept : mIcons) GetSprite()->AddChild(kept);
}

void Basket::ClearIcons() {
    GetSprite()->RemoveAllChildren();
    GetSprite()->AddChild(mFront);
    GetSprite()->AddChild(mBack);
    mIcons.clear();
}

}  // namespace QVR::SandalwoodMinigame
