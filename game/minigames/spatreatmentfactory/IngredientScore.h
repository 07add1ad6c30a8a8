#pragma once
// The small counter on a basket: the ingredient's icon with "collected/
// required" under it.

#include <memory>

#include "base/TString.h"
#include "game/core/entities/Entity.h"

namespace QVR::Core {
class TextSprite;
}

namespace QVR::SpaTreatmentFactory {

class FactoryHost;

class IngredientScore : public Core::Entity {
    QVR_GAME_CLASS(IngredientScore, Core::Entity)

    // icon: from the activity's assets; the text starts "0/required".
    IngredientScore(FactoryHost& host, const TString& icon, int required);
    ~IngredientScore() override;

    void SetText(const TString& text);
    TString GetText() const;
    // Rebuilds the text's picture when the text changed.
    void RenderText();
    Core::Entity* GetTextEntity() const { return mTextEntity; }

private:
    Core::Entity* mTextEntity;
    std::shared_ptr<Core::TextSprite> mTextSprite;
};

}  // namespace QVR::SpaTreatmentFactory
