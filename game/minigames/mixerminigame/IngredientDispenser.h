#pragma once
// Hands out one spoonful at a time: a base colour that can still make some
// colour a wheel wants. Its paint glows in the colour on offer.

#include <cstdint>
#include <memory>

#include "game/core/entities/Entity.h"

namespace QVR::MixerMinigame {

class Ingredient;
class MixerHost;
struct MixingTool;

class IngredientDispenser : public Core::Entity {
public:
    static constexpr const char* kJarTexture = "level/mixer/texture/ingredient_jar";
    static constexpr const char* kPaintTexture = "level/mixer/texture/ingredient_paint";
    static constexpr uint8_t kGlowSize = 12;
    static constexpr float kGlowStrength = 4.0f;
    static constexpr uint8_t kGlowPasses = 1;

    // On the host's main layer.
    IngredientDispenser(MixerHost* host, MixingTool* tool, const TVec3& spoonOffset);
    ~IngredientDispenser() override;

    // Nothing while no wheel wants a colour.
    void NewIngredient();
    // The current spoon goes at once.
    void DropIngredient();
    void RefreshGlow();
    // A spoon that goes is forgotten.
    void Forget(Ingredient* ingredient);
    // Null once the dispenser is gone; its spoons may outlive it.
    const std::shared_ptr<IngredientDispenser*>& GetLink() const { return mLink; }

    MixerHost* GetHost() const { return mHost; }
    MixingTool* GetMixingTool() const { return mMixingTool; }
    Ingredient* GetCurrentIngredient() const { return mCurrent; }
    Core::Entity* GetPaint() const { return mPaint; }
    const TVec3& GetSpoonOffset() const { return mSpoonOffset; }

private:
    MixerHost* mHost;
    MixingTool* mMixingTool;
    Core::Entity* mPaint = nullptr;  // a child
    Ingredient* mCurrent = nullptr;  // owned by the main layer
    TVec3 mSpoonOffset;
    std::shared_ptr<IngredientDispenser*> mLink;
};

}  // namespace QVR::MixerMinigame
