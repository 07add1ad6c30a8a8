#pragma once
// The gardener's basket: a back and a front picture with the icons of the
// last two caught products between them.

#include <memory>
#include <vector>

#include "game/core/entities/MovableEntity.h"

class TSprite;

namespace QVR::SandalwoodMinigame {

class Sandalwood;
class TreeProduct;

class Basket : public QVR::Core::MovableEntity {
public:
    static constexpr const char* kFront = "level/sandalwood/texture/basquet_front";
    static constexpr const char* kBack = "level/sandalwood/texture/basquet_back";
    static constexpr size_t kMaxIcons = 2;

    // Registers with the garden.
    explicit Basket(Sandalwood* game);
    ~Basket() override;
    void Update() override {}

    // The product's command icon goes in; the oldest of three leaves.
    void AddCaughtProduct(const TreeProduct& product);
    void ClearIcons();

    const std::vector<std::shared_ptr<TSprite>>& GetIcons() const { return mIcons; }
    const std::shared_ptr<TSprite>& GetFront() const { return mFront; }
    const std::shared_ptr<TSprite>& GetBack() const { return mBack; }

private:
    Sandalwood* mGame;
    std::vector<std::shared_ptr<TSprite>> mIcons;  // oldest first
    std::shared_ptr<TSprite> mFront;
    std::shared_ptr<TSprite> mBack;
};

}  // namespace QVR::SandalwoodMinigame
