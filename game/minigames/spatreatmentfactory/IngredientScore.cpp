/*
 * Shows an ingredient icon with a progress text below it, starting at "0/5" when five are
 * required. The text sprite is shared with a child entity, so it moves with the icon. SetText only
 * replaces the string; RenderText must run afterwards to redraw it.
 */
#include "game/minigames/spatreatmentfactory/IngredientScore.h"

#include <cstdio>

#include "game/core/drawing/TextSprite.h"
#include "game/minigames/spatreatmentfactory/FactoryHost.h"
#include "graphics/TSprite.h"

namespace QVR::SpaTreatmentFactory {

IngredientScore::IngredientScore(FactoryHost& host, const TString& icon, int required)
    : Core::Entity(TSprite::Create(1, host.GetTexture(icon))),
      mTextSprite(Core::TextSprite::Create(1, 300, 40, 0, TString())) {
    GetSprite()->params.matrix.Scale(0.8f, 0.8f);
    mTextSprite->SetFontSize(20);
    mTextSprite->SetVisible(true);
    char text[32];
    std::snprintf(text, sizeof text, "0/%d", required);
    mTextSprite->SetText(text);
    mTextEntity = new Core::Entity(mTextSprite);
    mTextEntity->SetPosition(TVec3(-15.0f, 40.0f, 1.0f));
    AddChild(mTextEntity);
}

IngredientScore::~IngredientScore() = default;

void IngredientScore::SetText(const TString& text) { mTextSprite->SetText(text); }

TString IngredientScore::GetText() const { return mTextSprite->GetText(); }

// Redraws only after a change, so calling it every frame costs little.
void IngredientScore::RenderText() {
    if (mTextSprite->IsChanged()) mTextSprite->Render();
}

}  // namespace QVR::SpaTreatmentFactory
