/*
 * Dresses the heroine's figure by keeping one model per slot as a child and swapping models when
 * an icon is worn. A click reaches Wear, which picks the operation for the icon's type; that
 * removes conflicting models, asks the icon for a new one and places it in the child order. The
 * operations for single types leave the markers alone, so code that calls them directly must end
 * with ShowWornMarkers. Worn ids travel to and from the progress record in SaveWornGarments and
 * WearSavedClothes.
 */
#include "game/minigames/customization/CustomizableVeza.h"

#include <utility>

#include "base/DebugLog.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/scripting/ScriptConstructorRegistry.h"
#include "game/minigames/customization/CustomizeVezaGame.h"
#include "game/minigames/customization/Garment.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "script/TLuaBinding.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"

namespace QVR::CustomizationMiniGame {

namespace {

const QVR::Core::ScriptConstructorRegistration kRegistration("CustomizableVeza", &CustomizableVeza::Construct);

// These numbers are shared data: a garment's script gives its type as one of them and the screen
// keys its markers by them, so renumbering here alone would fill the wrong slot.
enum GarmentType { kRobe = 0, kShoes = 1, kShirt = 2, kPants = 3, kGloves = 4 };

}  // namespace

void CustomizableVeza::Construct(TLuaTable* description) {
    CustomizeVezaGame* game = CustomizeVezaGame::Current();
    if (!game) {
        DebugLog("CustomizableVeza: no dress-up screen running, nothing made");
        return;
    }
    auto* figure = new CustomizableVeza(game);
    figure->ReadDescription(description);
    game->SetFigure(figure);
}

CustomizableVeza::CustomizableVeza(CustomizeVezaGame* game)
    : Entity(TSprite::Create(0)), mGame(game), mBindings(std::make_unique<TLuaBindings>()) {
    if (std::shared_ptr<TTexture> body = game ? game->FindTexture(kTexture) : nullptr) GetSprite()->SetTexture(body);
    SetHotspot(TVec2(0, 0));
    // "SetDefaultClothes" acts on the newest figure.
    if (TScript* script = game ? game->GetScript() : nullptr)
        mBindings->Global(script->GetState(), "SetDefaultClothes", this, &CustomizableVeza::SetDefaultClothes);
}

// The script's global function holds this object, so it is revoked before the figure goes.
CustomizableVeza::~CustomizableVeza() { mBindings->Revoke(); }

Garment* CustomizableVeza::Model(Garment* icon) { return icon->MakeModel(); }

// Takes the slot by reference, so the member itself becomes null and later checks do not meet a
// deleted model.
void CustomizableVeza::TakeOff(Garment*& model) {
    if (!model) return;
    RemoveChild(model);
    delete model;
    model = nullptr;
}

void CustomizableVeza::WearRobe(Garment* icon) {
    if (mRobe && mRobe->GetId() == icon->GetId()) return;
    TakeOff(mRobe);
    TakeOff(mShirt);
    TakeOff(mPants);
    mRobe = Model(icon);
    AddChild(mRobe);
}

// Shirt and pants each put the other's default on when it is missing; the
// default goes on by its own part only, or each would call the other for ever.
void CustomizableVeza::WearShirt(Garment* icon) {
    TakeOff(mRobe);
    if (!mPants)
        if (Garment* pants = FindDefaultGarment(kPants)) PutOnPants(pants);
    PutOnShirt(icon);
}

void CustomizableVeza::PutOnShirt(Garment* icon) {
    if (mShirt && mShirt->GetId() == icon->GetId()) return;
    TakeOff(mShirt);
    mShirt = Model(icon);
    AddChild(mShirt);
}

void CustomizableVeza::WearPants(Garment* icon) {
    TakeOff(mRobe);
    if (!mShirt)
        if (Garment* shirt = FindDefaultGarment(kShirt)) PutOnShirt(shirt);
    PutOnPants(icon);
}

void CustomizableVeza::PutOnPants(Garment* icon) {
    if (mPants && mPants->GetId() == icon->GetId()) return;
    TakeOff(mPants);
    mPants = Model(icon);
    // The pants take the shirt's place and push it one up: with shoes at 0 and a shirt at 1, the
    // pants land at 1 and the shirt moves to 2.
    if (mShirt)
        InsertChild(mPants, IndexOfChild(mShirt));
    else
        AddChild(mPants);
    if (mShoes) InsertChild(mShoes, 0);
}

void CustomizableVeza::WearShoes(Garment* icon) {
    if (mShoes && mShoes->GetId() == icon->GetId()) return;
    TakeOff(mShoes);
    mShoes = Model(icon);
    if (mPants)
        InsertChild(mShoes, IndexOfChild(mPants));
    else
        AddChild(mShoes);
}

void CustomizableVeza::WearGloves(Garment* icon) {
    // A second click takes them off.
    const bool again = mGloves && mGloves->GetId() == icon->GetId();
    // The ids were compared above because this deletes the model whose id is needed.
    TakeOff(mGloves);
    if (again) return;
    mGloves = Model(icon);
    InsertChild(mGloves, 0);
}

void CustomizableVeza::Wear(Garment* icon) {
    if (!icon) return;
    switch (icon->GetType()) {
        case kRobe: WearRobe(icon); break;
        case kShoes: WearShoes(icon); break;
        case kShirt: WearShirt(icon); break;
        case kPants: WearPants(icon); break;
        case kGloves: WearGloves(icon); break;
        default: break;
    }
    // One click can change several slots, as when a shirt removes the robe and brings default
    // pants, so all five markers are set again.
    ShowWornMarkers();
}

Garment* CustomizableVeza::FindDefaultGarment(int type) const {
    if (!mGame) return nullptr;
    for (Garment* garment : mGame->GetGarments())
        if (garment->IsDefault() && garment->GetType() == type) return garment;
    return nullptr;
}

// Expects a figure without gloves on, as wearing the same gloves again would take them off. A
// skipped locked garment sets none of the flags below, so its slot can still get a default.
void CustomizableVeza::WearSavedClothes() {
    const QVR::Tovereld2::GameUserData* record = mGame ? mGame->GetUserData() : nullptr;
    bool shoes = false, pants = false, robe = false, shirt = false;
    if (record)
        for (Garment* garment : mGame->GetGarments()) {
            if (!record->IsGarmentWorn(garment->GetId())) continue;
            // Worn in a record from before locked garments were refused.
            if (garment->IsLocked()) {
                DebugLog("CustomizableVeza: garment %d \"%s\" is marked worn but still locked; not put on",
                         garment->GetId(), garment->GetTextureName().CStr());
                continue;
            }
            Wear(garment);
            shoes |= garment->GetType() == kShoes;
            pants |= garment->GetType() == kPants;
            robe |= garment->GetType() == kRobe;
            shirt |= garment->GetType() == kShirt;
        }
    // A saved robe rules out default pants and shirt, which would remove it. With only a shirt
    // saved, WearShirt has already put the default pants on, and this call finds the same id and
    // changes nothing.
    if (!pants && !robe)
        if (Garment* d = FindDefaultGarment(kPants)) WearPants(d);
    if (!shirt && !robe)
        if (Garment* d = FindDefaultGarment(kShirt)) WearShirt(d);
    if (!shoes)
        if (Garment* d = FindDefaultGarment(kShoes)) WearShoes(d);
    ShowWornMarkers();
}

void CustomizableVeza::SetDefaultClothes() {
    TakeOff(mGloves);
    TakeOff(mPants);
    TakeOff(mShoes);
    TakeOff(mShirt);
    TakeOff(mRobe);
    // WearPants also brings the default shirt while none is worn, so the WearShirt after it then
    // finds that id already on and does nothing.
    if (Garment* d = FindDefaultGarment(kPants)) WearPants(d);
    if (Garment* d = FindDefaultGarment(kShirt)) WearShirt(d);
    if (Garment* d = FindDefaultGarment(kShoes)) WearShoes(d);
    ShowWornMarkers();
}

void CustomizableVeza::ShowWornMarkers() {
    if (!mGame) return;
    const std::pair<int, Garment*> worn[] = {
        {kRobe, mRobe}, {kShoes, mShoes}, {kShirt, mShirt}, {kPants, mPants}, {kGloves, mGloves}};
    for (const auto& [type, model] : worn)
        if (model && model->GetIcon())
            model->GetIcon()->MarkAsWorn();
        else
            mGame->HideWearingMarker(type);
}

void CustomizableVeza::SaveWornGarments() {
    QVR::Tovereld2::GameUserData* record = mGame ? mGame->GetUserData() : nullptr;
    if (!record) return;
    record->ClearWornGarments();
    for (int id : GetWornIds()) record->garmentWorn[id] = 1;
}

std::set<int> CustomizableVeza::GetWornIds() const {
    std::set<int> ids;
    // A model whose id has no flag is left out, which keeps the ids that SaveWornGarments uses as
    // an index within the array.
    for (Garment* model : {mRobe, mShirt, mPants, mGloves, mShoes})
        if (model && model->HasFlags()) ids.insert(model->GetId());
    return ids;
}

}  // namespace QVR::CustomizationMiniGame
