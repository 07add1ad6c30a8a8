/*
 * Makes both the clickable icons of the dress-up screen and the pictures the figure wears, one
 * type told apart by mModel. An icon reads its data from a script table, works out from the
 * player's record whether it is locked or new, and answers the mouse by glowing, describing itself
 * or dressing the figure. MakeModel derives a worn copy, which keeps a pointer back to its icon so
 * that the wearing marker can be placed there. Textures, record and markers are reached through
 * mGame, which is checked for null before use.
 */
#include "game/minigames/customization/Garment.h"

#include "base/DebugLog.h"
#include "game/core/activities/ParticleHelpers.h"
#include "game/core/drawing/TextSprite.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/scripting/ScriptConstructorRegistry.h"
#include "game/core/widgets/WidgetSupport.h"
#include "game/minigames/customization/CustomizableVeza.h"
#include "game/minigames/customization/CustomizeVezaGame.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "gui/TWindow.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::CustomizationMiniGame {

namespace {
const QVR::Core::ScriptConstructorRegistration kRegistration("Garment", &Garment::Construct);
}

void Garment::Construct(TLuaTable* description) {
    CustomizeVezaGame* game = CustomizeVezaGame::Current();
    if (!game) {
        DebugLog("Garment: no dress-up screen running, nothing made");
        return;
    }
    auto* garment = new Garment(game, false);
    garment->ReadDescription(description);
    // AddEntity gives the garment to the layer; the list entry is a second, unowned pointer, and
    // the list's order decides which default FindDefaultGarment meets first.
    game->AddEntity(garment);
    game->AddGarment(garment);
}

Garment::Garment(CustomizeVezaGame* game, bool model) : Entity(TSprite::Create(0)), mGame(game), mModel(model) {
    // A model is only a picture on the figure.
    if (mModel) SetInputEnabled(false);
}

Garment::~Garment() {
    // The screen was given only a raw pointer to the particles, so it must drop that before the
    // unique_ptr frees them. Models have no highlight, so the first test already fails for them
    // and mGame is not used.
    if (mHighlight && mGame) mGame->RemoveFrontParticleSystem(mHighlight.get());
}

std::shared_ptr<TTexture> Garment::Find(const TString& name) const {
    return mGame ? mGame->FindTexture(name) : nullptr;
}

void Garment::ReadDescription(TLuaTable* description) {
    if (!description) return;
    mTextureName = description->GetString("texture", "");
    const float x = static_cast<float>(description->GetNumber("x", 0));
    const float y = static_cast<float>(description->GetNumber("y", 0));
    mOffsetX = static_cast<float>(description->GetNumber("offsetX", 0));
    mOffsetY = static_cast<float>(description->GetNumber("offsetY", 0));
    const double id = description->GetNumber("id", 0);
    // The range is tested on the double, as converting a value that does not fit is undefined: -1
    // and 70000 both become 65535, an id without flags.
    mId = id >= 0 && id <= 65535 ? static_cast<uint16_t>(id) : uint16_t(65535);
    // A missing type becomes -1, which has no wear operation and no marker.
    mType = static_cast<int>(description->GetNumber("garmentType", -1));
    mDefault = description->GetBool("default", false);

    QVR::Tovereld2::GameUserData* record = mGame ? mGame->GetUserData() : nullptr;
    // The record keeps 17 flags a garment array; a larger id would reach the
    // next array, so such a garment never reads or writes a flag.
    if (!HasFlags())
        DebugLog("Garment: id %d of \"%s\" is beyond the %d garment flags; shown locked", mId, mTextureName.CStr(),
                 kIdCount);
    const bool unlocked = record && record->IsGarmentUnlocked(mId);
    // Without a player only the defaults are anyone's.
    mLocked = record ? !record->IsGarmentWearable(mId, mDefault) : !mDefault;

    const TString image = TString(kTextureFolder) + mTextureName + (mLocked ? "_locked" : "");
    std::shared_ptr<TTexture> texture = Find(image);
    float width = 0, height = 0;
    if (texture) {
        GetSprite()->SetTexture(texture);
        width = static_cast<float>(texture->GetWidth());
        height = static_cast<float>(texture->GetHeight());
    } else {
        DebugLog("Garment: no picture \"%s\"", image.CStr());
    }
    // Behind the icon, so it rings it instead of covering it in white.
    mGlow = TSprite::Create(-1, mGame && texture ? mGame->GetGlowTexture(texture) : nullptr);
    mGlow->SetVisible(false);
    GetSprite()->AddChild(mGlow);
    // The table's x and y name the picture's top-left corner, while the position is its centre: x
    // 100 with a width of 40 gives 120. Without a picture the corner itself is used.
    SetPosition(TVec3(x + width / 2, y + height / 2, 1));

    // Marks a garment as new when its icon is first made after the unlocking; setting the seen
    // flag keeps highlight and badge off at later visits. The particles need the position set
    // above, and a true unlocked implies that record is not null.
    if (unlocked && !mDefault && record->garmentSeen[mId] == 0) {
        mHighlight = std::make_unique<TLuaParticleSystem>();
        QVR::Core::RunWindowParticles(true, mHighlight.get(), GetPosition(), kHighlightScript);
        if (mGame) mGame->AttachFrontParticles(mHighlight.get(), GetPosition().x, GetPosition().y);
        record->garmentSeen[mId] = 1;
        AddSaleOverlay(height);
    }
}

void Garment::AddSaleOverlay(float imageHeight) {
    std::shared_ptr<TTexture> texture = TTexture::Get(kSaleOverlay);
    mSaleOverlay = new Entity(TSprite::Create(1, texture));
    mSaleOverlay->SetInputEnabled(false);
    // Measured from the icon's centre: a picture 60 high gives y 35, which is 5 below its lower
    // edge.
    mSaleOverlay->SetPosition(TVec3(0, imageHeight / 2 + 5, 1));
    AddChild(mSaleOverlay);
    const float w = texture ? static_cast<float>(texture->GetWidth()) : 0;
    const float h = texture ? static_cast<float>(texture->GetHeight()) : 0;
    mNewLabel = QVR::Core::TextSprite::Create(1, static_cast<int>(w), static_cast<int>(h), 0, kFont);
    mNewLabel->SetText(QVR::Core::LocalizeLabel("new"));
    mNewLabel->SetFontSize(12);
    mNewLabel->SetColor(TVec4(0, 0, 0, 1));
    // One line centred on the badge: left-aligned from the badge's left
    // edge, the word started a few pixels off the badge.
    mNewLabel->SetWrap(false);
    mNewLabel->SetSizingMode(QVR::Core::TextSprite::kFitCentre);
    mNewLabel->params.SetPosition(TVec2(0, -(h / 2 - 8)));
    mSaleOverlay->GetSprite()->AddChild(mNewLabel);
    mNewLabel->Render();
}

void Garment::RerenderLabel() {
    if (!mNewLabel) return;
    mNewLabel->MarkChanged();
    mNewLabel->Render();
}

void Garment::ShowHighlight() {
    // Models have no glow, since it is made in ReadDescription, which MakeModel does not call.
    if (!mGlow) return;
    if (std::shared_ptr<TTexture> icon = GetSprite()->GetTexture(); icon && mGame)
        mGlow->SetTexture(mGame->GetGlowTexture(icon));
    mGlow->SetVisible(true);
}

void Garment::HideHighlight() {
    if (mGlow) mGlow->SetVisible(false);
}

bool Garment::OnMouseDownOwn(const TPoint& point) {
    if (mModel) return false;
    if (!GetSprite()->HitTest(point.x, point.y, GetParentWorldTransform(), -1, 0)) return false;
    // A garment not won yet is not hers to wear: the click only tells what
    // it is and how it is won.
    if (mLocked) {
        Describe();
        return true;
    }
    // Only dresses the figure; the description comes from OnMouseMoveOwn as the pointer moves over
    // the icon.
    if (CustomizableVeza* figure = mGame ? mGame->GetFigure() : nullptr) figure->Wear(this);
    return true;
}

void Garment::Describe() const {
    if (mGame) mGame->ShowDescription(mTextureName, mLocked ? mGame->LockedNote(mId) : TString());
}

bool Garment::OnMouseMoveOwn(const TPoint& point) {
    if (mModel) return false;
    if (GetSprite()->HitTest(point.x, point.y, GetParentWorldTransform(), -1, 0)) {
        ShowHighlight();
        Describe();
    } else {
        // A move that misses the picture is what puts the glow out when the pointer leaves the
        // icon within the game window.
        HideHighlight();
    }
    return true;
}

void Garment::MarkAsWorn() const {
    if (mGame) mGame->PlaceWearingMarker(mType, GetPosition());
}

TString Garment::GetModelTexture() const { return TString(kTextureFolder) + mTextureName + "_model"; }

// Copies the fields instead of reading the table again, so no glow or highlight is made and no
// seen flag changes. The caller owns the result until it is added to the figure. Without a picture
// there is still a model, which counts as worn. The icon must outlive it, as mIcon points back.
Garment* Garment::MakeModel() const {
    auto* model = new Garment(mGame, true);
    model->mTextureName = mTextureName;
    model->mType = mType;
    model->mId = mId;
    model->mDefault = mDefault;
    model->mOffsetX = mOffsetX;
    model->mOffsetY = mOffsetY;
    model->mLocked = mLocked;
    model->mIcon = this;
    if (std::shared_ptr<TTexture> texture = Find(GetModelTexture())) model->GetSprite()->SetTexture(texture);
    model->SetPosition(TVec3(mOffsetX, mOffsetY, 1));
    return model;
}

}  // namespace QVR::CustomizationMiniGame
