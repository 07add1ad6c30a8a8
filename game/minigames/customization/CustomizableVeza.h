#pragma once
// The heroine's figure on the dress-up screen: her picture (drawn from its
// top-left corner) carrying one model per worn garment type. The wear rules
// keep robe against shirt and pants, and the layer order shoes, pants,
// shirt bottom to top, with gloves under everything. After every change the
// screen's "wearing" markers stand on exactly the icons worn.

#include <memory>
#include <set>

#include "game/core/entities/Entity.h"

class TLuaBindings;

namespace QVR::CustomizationMiniGame {

class CustomizeVezaGame;
class Garment;

class CustomizableVeza : public QVR::Core::Entity {
    QVR_GAME_CLASS(CustomizableVeza, Entity)

    static constexpr const char* kTexture = "level/customization/texture/vezadressed";

    // Script constructor "CustomizableVeza"; binds "SetDefaultClothes".
    static void Construct(TLuaTable* description);

    explicit CustomizableVeza(CustomizeVezaGame* game);
    ~CustomizableVeza() override;

    void ReadDescription(TLuaTable* description) override { Entity::ReadDescription(description); }

    // Each takes the clicked icon; the markers are left to Wear.
    void WearRobe(Garment* icon);
    void WearShoes(Garment* icon);
    void WearShirt(Garment* icon);
    void WearPants(Garment* icon);
    void WearGloves(Garment* icon);
    // The wear operation of the icon's type, then the markers; another type
    // does nothing.
    void Wear(Garment* icon);
    // The first default icon of the type in the screen's list, or null.
    Garment* FindDefaultGarment(int type) const;
    // The worn flags of the progress record (a locked garment's skipped),
    // then defaults where missing.
    void WearSavedClothes();
    // Everything off, then the default pants, shirt and shoes.
    void SetDefaultClothes();
    // Worn flags := the models worn now.
    void SaveWornGarments();
    // The ids of the models worn now, as Save would keep them.
    std::set<int> GetWornIds() const;
    // Each type's marker onto the icon of the model worn; a type not worn
    // shows none (a robe taken off by a shirt loses its marker).
    void ShowWornMarkers();

    Garment* GetRobe() const { return mRobe; }
    Garment* GetShirt() const { return mShirt; }
    Garment* GetPants() const { return mPants; }
    Garment* GetGloves() const { return mGloves; }
    Garment* GetShoes() const { return mShoes; }

private:
    // The parts of shirt and pants after the rules that bind them together.
    void PutOnShirt(Garment* icon);
    void PutOnPants(Garment* icon);
    void TakeOff(Garment*& model);
    Garment* Model(Garment* icon);

    CustomizeVezaGame* mGame;
    // Children of the figure.
    Garment* mRobe = nullptr;
    Garment* mShirt = nullptr;
    Garment* mPants = nullptr;
    Garment* mGloves = nullptr;
    Garment* mShoes = nullptr;
    std::unique_ptr<TLuaBindings> mBindings;
};

}  // namespace QVR::CustomizationMiniGame
