/*
 * Picks and places the spoonful on offer and keeps a raw pointer to it, mCurrent. NewIngredient
 * replaces that pointer, DropIngredient takes the spoon away, and Forget, called from the spoon's
 * destructor, keeps the pointer from dangling. The shared link works the other way round, telling
 * spoons when the dispenser has gone.
 */
#include "game/minigames/mixerminigame/IngredientDispenser.h"

#include "game/minigames/mixerminigame/ColorTable.h"
#include "game/minigames/mixerminigame/Ingredient.h"
#include "game/minigames/mixerminigame/MixerHost.h"
#include "game/minigames/mixerminigame/WheelSet.h"
#include "graphics/TSprite.h"

namespace QVR::MixerMinigame {

namespace {

const TVec4 kGlowColour(1.0f, 1.0f, 1.0f, 1.0f);

}  // namespace

IngredientDispenser::IngredientDispenser(MixerHost* host, MixingTool* tool, const TVec3& spoonOffset)
    : Entity(TSprite::Create(0, host ? host->GetMixerTexture(kJarTexture) : nullptr)),
      mHost(host),
      mMixingTool(tool),
      mSpoonOffset(spoonOffset),
      mLink(std::make_shared<IngredientDispenser*>(this)) {
    if (mHost) mHost->AddToMainLayer(this);
    mPaint = new Entity(TSprite::Create(0));
    AddChild(mPaint);
    RefreshGlow();
}

IngredientDispenser::~IngredientDispenser() { *mLink = nullptr; }

void IngredientDispenser::RefreshGlow() {
    if (!mHost) return;
    const std::shared_ptr<TTexture> paint = mHost->GetMixerTexture(kPaintTexture);
    mPaint->GetSprite()->SetTexture(
        paint ? mHost->GetMixerGlow(paint, kGlowSize, kGlowColour, kGlowStrength, kGlowPasses) : nullptr);
}

void IngredientDispenser::NewIngredient() {
    if (!mHost) return;
    WheelSet& wheels = mHost->GetWheelSet();
    // Leaving here keeps mCurrent as it was, possibly a spoon that is already fading out.
    if (wheels.GetWanted().empty()) return;
    mCurrent = new Ingredient(this, mMixingTool);
    const TVec3 at = GetPosition();
    mCurrent->SetPosition(TVec3(at.x + mSpoonOffset.x, at.y + mSpoonOffset.y, 1.0f));
    ColorTable& colours = mHost->GetColours();
    // Every wanted colour is made from some base colour, so this ends.
    for (;;) {
        // Base colours are drawn at random and rejected until one can be mixed into a wanted
        // colour. If only one base colour qualifies, the draw is repeated until it comes up.
        const TString base = colours.RandomBaseColour(mHost->GetRandom());
        bool useful = false;
        for (const TString& mixed : colours.GetMixedColours(base))
            if (wheels.WantsColour(mixed)) {
                useful = true;
                break;
            }
        if (!useful) continue;
        mCurrent->SetColour(base);
        TVec4 rgba;
        if (colours.GetBaseRgba(base, &rgba)) mPaint->GetSprite()->params.colour = rgba;
        mHost->AddToMainLayer(mCurrent);
        mHost->TriggerReminder(Tovereld2::ReminderEvent::kSpoonfulOffered);
        mHost->TutorialEvent(57, mCurrent);
        return;
    }
}

void IngredientDispenser::DropIngredient() {
    if (!mCurrent) return;
    Ingredient* ingredient = mCurrent;
    // Cleared before Remove, so the dispenser no longer points at a spoon that is on its way out.
    mCurrent = nullptr;
    ingredient->SetVisible(false);
    // The spoon may be in the player's hand at this moment, so the drag is ended before it is
    // removed.
    Core::DraggableEntity::ClearDragged();
    ingredient->Remove();
}

void IngredientDispenser::Forget(Ingredient* ingredient) {
    if (mCurrent == ingredient) mCurrent = nullptr;
}

}  // namespace QVR::MixerMinigame
