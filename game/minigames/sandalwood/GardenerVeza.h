#pragma once
// The heroine as the garden's gardener: she follows the mouse along the
// bottom of the screen, running while far, walking when near, idling once
// within 10 pixels, and turning when the mouse crosses to her other side.
// Her basket is a child entity, so it moves with her; while she turns it
// follows the turn's "basket" anchors.

#include <cstdint>
#include <memory>

#include "base/TMath.h"
#include "base/TString.h"
#include "game/core/entities/MovableEntity.h"

class TAnimatedSprite;
class TAnimatedTexture;
class TLuaTable;
class TSprite;

namespace QVR::SandalwoodMinigame {

class Basket;
class Sandalwood;

class GardenerVeza : public QVR::Core::MovableEntity {
    QVR_GAME_CLASS(GardenerVeza, MovableEntity)

    static constexpr const char* kTexture = "level/sandalwood/texture/gardenerveza";
    static constexpr const char* kShadowTexture = "level/sandalwood/texture/shadow";
    static constexpr const char* kBasketAnchor = "basket";
    enum : int { kFacingRight = 0, kFacingLeft = 1 };

    // Script constructor "GardenerVeza": "VelocityXPercentaje" is the
    // fraction of the way covered per update (0 without it).
    static void Create(TLuaTable* description);

    // Registers with the garden (into its main layer), makes the basket and
    // stands at her start.
    explicit GardenerVeza(Sandalwood* game);
    ~GardenerVeza() override;

    // One step towards the target per update (not scaled by frame time).
    void Update() override;
    // The pointer's x becomes the target.
    bool OnMouseMoveOwn(const TPoint& point) override;

    // At (400, 600 - her height), facing right, the basket empty beside her.
    void Reset();
    void SetSpeedFactor(float factor) { mSpeedFactor = factor; }

    float GetSpeedFactor() const { return mSpeedFactor; }
    const TVec3& GetTarget() const { return mTarget; }
    const TString& GetAnimation() const { return mAnimation; }
    int GetFacing() const { return mFacing; }
    Basket* GetBasket() const { return mBasket; }
    const std::shared_ptr<TAnimatedSprite>& GetBody() const { return mBody; }
    const std::shared_ptr<TSprite>& GetShadow() const { return mShadow; }
    // Where the basket stands when she is not turning.
    TVec3 GetBasketHome() const;
    // The sprite is mirrored (faces left).
    bool IsMirrored() const;

private:
    void Play(const TString& animation);
    // The basket at the anchor of the frame, when the frame has one.
    void PlaceBasketAtAnchor(int frame);
    int TextureWidth() const;
    int TextureHeight() const;

    Sandalwood* mGame;
    TVec3 mTarget;
    float mSpeedFactor = 1.0f;
    TString mAnimation = "Idle";
    Basket* mBasket = nullptr;  // a child entity
    int32_t mFacing = kFacingRight;
    std::shared_ptr<TSprite> mShadow;
    std::shared_ptr<TAnimatedSprite> mBody;  // the own sprite
    std::shared_ptr<TAnimatedTexture> mTexture;
};

}  // namespace QVR::SandalwoodMinigame
